// Straight segments: ownership of the ends, copies, archive and XML forms,
// dumps, locations, distances and sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/base/GeometryException.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/Vertex2D.h"
#include "platform/afxwin.h"
#include "platform/xmldom.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/FakeControl.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {


using testutil::Append;
using testutil::AppendDouble;
using testutil::Load;
using testutil::LoadCause;
using testutil::Store;


using Seg = testutil::OwnLine;

}  // namespace

// ---- construction and ownership

TEST(MLine, CreationModes) {
  // Each row gives the ends a mode creates and whether the line frees them. eLineCreateBoth and
  // eLineCreateOwned both make two ends; only the second passes them to the destructor, so having
  // ends and owning them are separate facts.
  struct Case {
    ELineCreate mode;
    bool p, q, owns;
  };
  const Case cases[] = {{eLineCreateNone, false, false, false},
                        {eLineCreateP, true, false, false},
                        {eLineCreateQ, false, true, false},
                        {eLineCreateBoth, true, true, false},
                        {eLineCreateOwned, true, true, true}};
  for (const Case& c : cases) {
    auto* line = new MLine(c.mode);
    EXPECT_EQ(line->GetP() != nullptr, c.p) << c.mode;
    EXPECT_EQ(line->GetQ() != nullptr, c.q) << c.mode;
    EXPECT_EQ(line->OwnsEnds(), c.owns) << c.mode;
    // The pointers are read before the delete because the line cannot be asked afterwards. For
    // modes that leave an end out the pointer is null, and deleting null does nothing.
    Point2D* p = line->GetP();
    Point2D* q = line->GetQ();
    delete line;
    // Ends the line does not own survive it (ASan reports a double free or a
    // leak otherwise).
    if (!c.owns) {
      delete p;
      delete q;
    }
  }
  MLine plain;
  EXPECT_EQ(plain.GetElemType(), Elemt::eElemTypeMLine);
  EXPECT_EQ(plain.GetName(), CString("2D line"));
  EXPECT_EQ(plain.GetAttribState(), eLineCreateNone);
  // Called through a const reference, so only const members are candidates in overload resolution.
  // A line without ends counts as not valid.
  EXPECT_FALSE(static_cast<const MLine&>(plain).IsValid());
}

// The two-argument factory fills Q alone and leaves P null; the four-argument one makes both ends.
// The caller has to free these points, and the line goes last because the pointers are fetched
// from it.
TEST(MLine, FactoriesMakeEndsTheLineDoesNotOwn) {
  MLine* a = MLine::CreateMLine(1.0, 2.0);
  EXPECT_EQ(a->GetP(), nullptr);
  ASSERT_NE(a->GetQ(), nullptr);
  EXPECT_TRUE(a->GetQ()->Is(1.0, 2.0));
  EXPECT_FALSE(a->OwnsEnds());
  delete a->GetQ();
  delete a;
  MLine* b = MLine::CreateMLine(0.0, 0.0, 3.0, 4.0);
  // The differences are 3 and 4, so the length is the root of 25. That is exact in floating point,
  // which is why a plain equality holds.
  EXPECT_EQ(b->GetLength(), 5.0);
  EXPECT_EQ(b->GetAttribState(), eLineCreateBoth);
  delete b->GetP();
  delete b->GetQ();
  delete b;
}

TEST(MLine, EndAccessByIdentityAndPosition) {
  Point2D p(0.0, 0.0);
  Point2D q(4.0, 0.0);
  Point2D r(4.0, 3.0);
  Point2D elsewhere(4.0, 5e-11);
  MLine a(&p, &q);
  MLine b(&q, &r);
  EXPECT_EQ(a.FindEnd2(&q), 1);
  // FindEnd2 compares addresses and answers -1 for a stranger. FindEnd, on the next line, answers
  // 1 for the same stranger r, so its result does not prove that the point belongs to the line.
  EXPECT_EQ(a.FindEnd2(&r), -1);
  EXPECT_EQ(a.FindEnd(&r), 1);
  // The point is a separate object 5e-11 away from q, close enough for the geometric search to
  // take it for end 1.
  EXPECT_EQ(a.FindEndGeometric(&elsewhere), 1);
  // The value 7 is no end index. It must become 1 when the other end is found and must still be 7
  // after the failed lookup of r, which shows that a failure leaves the output alone.
  unsigned char which = 7;
  EXPECT_EQ(a.GetOtherEnd(&p, &which), &q);
  EXPECT_EQ(which, 1);
  which = 7;
  EXPECT_EQ(a.GetOtherEnd(&r, &which), nullptr);
  EXPECT_EQ(which, 7);
  // For a point that is neither end GetAnotherEnd falls back to P, where GetOtherEnd returned
  // null.
  EXPECT_EQ(a.GetAnotherEnd(&r), &p);
  EXPECT_EQ(a.GetLinkingConnector(b), &q);
  // Of a's four coordinates only q's x is 4, so with these arguments the call reads x from Q.
  EXPECT_EQ(a.GetEndCoord(0, false), 4.0);
  // With one point as both ends the search reports the first match, end 0, and the line fails the
  // stricter validity check.
  MLine degenerate(&p, &p);
  EXPECT_EQ(degenerate.FindEndGeometric(&p), 0);
  EXPECT_FALSE(degenerate.IsValidEx());
  EXPECT_TRUE(a.IsValidEx());
}

// BifurcateEnd puts a new point with the same coordinates in place of the chosen end and hands
// back the pointer it replaced, so other users of q no longer move together with this line.
TEST(MLine, BifurcateGivesTheLineItsOwnEnd) {
  Point2D p(1.0, 1.0);
  Point2D q(2.0, 1.0);
  MLine a(&p, &q);
  Point2D* old = a.BifurcateEnd(1);
  EXPECT_EQ(old, &q);
  // This must stop the test on failure: the delete below would otherwise be applied to q, which
  // lives on the stack.
  ASSERT_NE(a.GetQ(), &q);
  EXPECT_TRUE(a.GetQ()->Is(2.0, 1.0));
  // The new point is freed by hand. The line borrowed its ends when it was built, and its
  // destructor must not free this one as well.
  delete a.GetQ();
}

// The second pair of points are different objects at the same places, so the comparison goes by
// position and not by address. One common end is not enough, as the last check shows.
TEST(MLine, CoinsideInEitherOrder) {
  Point2D p(0.0, 0.0), q(1.0, 1.0), p2(0.0, 0.0), q2(1.0, 1.0), r(2.0, 2.0);
  const MLine a(&p, &q);
  EXPECT_TRUE(a.Coinside(MLine(&q2, &p2)));
  EXPECT_TRUE(a.Coinside(MLine(&p2, &q2)));
  EXPECT_FALSE(a.Coinside(MLine(&p2, &r)));
}

// ---- copying

TEST(MLine, CopyOfAnOwningLineOutlivesTheOriginal) {
  // On the heap so that it can be destroyed in the middle of the test, while both copies are still
  // in use.
  auto* original = new MLine(eLineCreateOwned);
  original->SetP(1.0, 2.0);
  original->SetQ(3.0, 4.0);
  original->SetData(42);
  MLine copy(*original);
  // Owned ends have to be duplicated. If the copy took the pointers together with the ownership,
  // both destructors would free the same two points.
  EXPECT_NE(copy.GetP(), original->GetP());
  EXPECT_TRUE(copy.OwnsEnds());
  EXPECT_EQ(copy.GetData(), 42u);
  // This target starts without ends, so the assignment has to create points and not merely write
  // coordinates into existing ones.
  MLine assigned;
  assigned = *original;
  EXPECT_NE(assigned.GetQ(), original->GetQ());
  delete original;
  // Reading the copies after the original is gone (ASan: no use after free).
  EXPECT_TRUE(copy.GetP()->Is(1.0, 2.0));
  EXPECT_TRUE(copy.GetQ()->Is(3.0, 4.0));
  EXPECT_TRUE(assigned.GetQ()->Is(3.0, 4.0));
}

TEST(MLine, CopyOfANonOwningLineSharesTheEnds) {
  Point2D p(0.0, 0.0), q(1.0, 0.0);
  MLine a(&p, &q);
  a.SetData(9);
  const MLine b(a);
  // Borrowed ends are passed on as pointers and no ownership comes with them. The points are on
  // the stack here, so a copy that believed it owned them would free memory that was never
  // allocated.
  EXPECT_EQ(b.GetP(), &p);
  EXPECT_EQ(b.GetQ(), &q);
  EXPECT_FALSE(b.OwnsEnds());
  EXPECT_EQ(b.GetData(), 9u);
  // An owning target copies coordinates instead of pointers.
  MLine owner(eLineCreateOwned);
  // The target's own points stay in place and only receive the values. Taking a's pointers would
  // lose track of the points it has to free.
  owner = a;
  EXPECT_NE(owner.GetP(), &p);
  EXPECT_TRUE(owner.GetQ()->Is(1.0, 0.0));
  // Lines that share both ends already: nothing beyond the element base.
  MLine c(&p, &q);
  // The result tells whether the ends changed: false here because both pointers are already equal,
  // true for d below, whose Q moves from r to q. The cast selects the overload that takes the
  // element base.
  EXPECT_FALSE(c.Copy(static_cast<const Elemt*>(&a)));
  Point2D r(5.0, 5.0);
  MLine d(&p, &r);
  EXPECT_TRUE(d.Copy(static_cast<const Elemt*>(&a)));
  EXPECT_EQ(d.GetQ(), &q);
}

TEST(MLine, CopyWithModeFreesTheOwnedEndsItReplaces) {
  Point2D p(0.0, 0.0), q(1.0, 0.0);
  const MLine src(&p, &q);
  MLine line(eLineCreateOwned);
  // Copying a line onto itself must do nothing. Freeing the owned ends first and then taking over
  // the same pointers would leave the line with dangling ends.
  EXPECT_FALSE(line.Copy(&line, eLineCreateBoth));
  EXPECT_TRUE(line.OwnsEnds());
  // This overload answers false even though both ends are replaced, so its result cannot be read
  // as a change flag here. Ownership drops to none because the new points belong to the test.
  EXPECT_FALSE(line.Copy(&src, eLineCreateBoth));
  EXPECT_EQ(line.GetP(), &p);
  EXPECT_EQ(line.GetQ(), &q);
  EXPECT_FALSE(line.OwnsEnds());
  // The replaced points were freed (ASan would report them as leaks).
}

TEST(MLine, CopyAfterBorrowingOneEndLeavesTheLenderAlone) {
  // The line borrows src's P and keeps its own Q; a later copy must share
  // the borrowed end, not write into it, and write only into its own Q.
  Point2D p(1.0, 2.0), q(3.0, 4.0);
  const MLine src(&p, &q);
  Point2D r(7.0, 7.0), s(8.0, 9.0);
  const MLine other(&r, &s);
  auto* line = new MLine(eLineCreateOwned);
  // Remembered so that later checks can tell a write into this point from its replacement by
  // another one.
  Point2D* ownQ = line->GetQ();
  // Ownership is kept for each end separately. Taking P from src makes end 0 borrowed and frees
  // the old P, while end 1 remains the line's own.
  EXPECT_FALSE(line->Copy(&src, eLineCreateP));
  EXPECT_EQ(line->GetP(), &p);
  EXPECT_FALSE(line->OwnsEnd(0));
  EXPECT_TRUE(line->OwnsEnd(1));
  ASSERT_TRUE(line->Copy(other));
  EXPECT_TRUE(p.Is(1.0, 2.0)) << "the lender's point was written";
  EXPECT_TRUE(q.Is(3.0, 4.0));
  // One copy treats the two ends differently: the borrowed P is pointed at r, while the owned Q
  // keeps its address and takes the coordinates (8, 9).
  EXPECT_EQ(line->GetP(), &r);
  EXPECT_EQ(line->GetQ(), ownQ);
  EXPECT_TRUE(ownQ->Is(8.0, 9.0));
  // Assignment takes the same path.
  *line = src;
  // P now points to p again. If the assignment had written through the borrowed pointer, r would
  // have become (1, 2).
  EXPECT_EQ(line->GetP(), &p);
  EXPECT_TRUE(r.Is(7.0, 7.0));
  EXPECT_TRUE(ownQ->Is(3.0, 4.0));
  // The line frees its own Q only (ASan: no leak, no free of a borrowed end).
  delete line;
  EXPECT_TRUE(p.Is(1.0, 2.0));
}

// ---- archive and XML

TEST(MLineArchive, GoldenVectorOfUnsharedEnds) {
  Point2D p(1.0, 2.0), q(3.0, 4.0);
  MLine line(&p, &q);
  // The expected bytes below fix the stored order: class record, ownership byte, first point,
  // second point. The name Point2D is spelled out for the first end only; the second refers back
  // to that class. Any change in this order makes existing archives unreadable.
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&line); });
  std::vector<BYTE> expected;
  Append(expected, {0xFF, 0xFF, 0x13, 0x00, 0x05, 0x00});
  Append(expected, "MLine");
  Append(expected, {0x00, 0xFF, 0xFF, 0x13, 0x00, 0x07, 0x00});
  Append(expected, "Point2D");
  AppendDouble(expected, 1.0);
  AppendDouble(expected, 2.0);
  Append(expected, {0x31, 0x03, 0x80});
  AppendDouble(expected, 3.0);
  AppendDouble(expected, 4.0);
  Append(expected, {0x31});
  // Comparing the complete vectors also catches extra bytes at the end, which a reader that stops
  // early would not notice.
  EXPECT_EQ(bytes, expected);
}

TEST(MLineArchive, SharedEndIsWrittenOnceAndLoadedAsOneObject) {
  Point2D p(1.0, 2.0);
  MLine loop(&p, &p);
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&loop); });
  // Stops the test before the subtractions below, because size() is unsigned and would wrap round
  // on a shorter vector.
  ASSERT_GE(bytes.size(), 2u);
  // The stream ends in a two-byte reference to the point already written instead of a second set
  // of coordinates.
  EXPECT_EQ(bytes[bytes.size() - 2], 0x04);
  EXPECT_EQ(bytes[bytes.size() - 1], 0x00);

  Point2D a(0.0, 0.0), b(1.0, 0.0), c(1.0, 1.0);
  MLine first(&a, &b), second(&b, &c);
  // Both lines go through one archive, since objects are recognised as already written only within
  // the same archive. Point b is then stored with the first line and referred to by the second.
  const auto two = Store([&](CArchive& ar) { ar << &first << &second; });
  MLine* l1 = nullptr;
  MLine* l2 = nullptr;
  Load(two, [&](CArchive& ar) { ar >> l1 >> l2; });
  ASSERT_NE(l1, nullptr);
  ASSERT_NE(l2, nullptr);
  // Equality of pointers, not of coordinates: the joint must come back as a single object, or
  // moving it would pull the two lines apart.
  EXPECT_EQ(l1->GetQ(), l2->GetP());
  EXPECT_TRUE(l2->GetQ()->Is(1.0, 1.0));
  // Four ends but three points. The joint is deleted once, through l1; the loaded lines do not own
  // their ends and free none of them.
  delete l1->GetP();
  delete l1->GetQ();
  delete l2->GetQ();
  delete l1;
  delete l2;
}

TEST(MLineArchive, OwnedEndsRoundTrip) {
  Seg s(1.0, 1.0, 2.0, 3.0);
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&s.line); });
  // The class record takes 6 bytes plus the 5 letters of the name, indices 0 to 10, so the
  // ownership byte is at 11. For the borrowed ends of the golden vector the same place holds 0x00.
  EXPECT_EQ(bytes[11], 0x01);  // the owns-ends byte after the class record
  MLine* loaded = nullptr;
  Load(bytes, [&](CArchive& ar) { ar >> loaded; });
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->OwnsEnds());
  EXPECT_TRUE(loaded->GetQ()->Is(2.0, 3.0));
  delete loaded;  // frees its ends
}

TEST(MLineArchive, TwoLinesClaimingOneSharedPointDoNotBothOwnIt) {
  // Two owning lines that share their joint point: the second reference is
  // written as a back reference to the first line's Q.
  Seg a(0.0, 0.0, 1.0, 0.0);
  MLine b(eLineCreateOwned);
  b.SetQ(2.0, 0.0);
  // The replaced P is kept and put back right after storing. Without that, a and b would both hold
  // the joint when they are destroyed, and b's original point would be lost.
  Point2D* ownP = b.GetP();
  b.SetP(a.line.GetQ());
  const auto bytes = Store([&](CArchive& ar) { ar << &a.line << &b; });
  b.SetP(ownP);
  MLine* l1 = nullptr;
  MLine* l2 = nullptr;
  Load(bytes, [&](CArchive& ar) { ar >> l1 >> l2; });
  ASSERT_NE(l1, nullptr);
  ASSERT_NE(l2, nullptr);
  EXPECT_EQ(l1->GetQ(), l2->GetP());
  // The line that loads the point first becomes its owner. The second line meets it as a reference
  // to a known object and records that end as borrowed, although its ownership byte asks for both.
  EXPECT_TRUE(l1->OwnsEnd(1));
  EXPECT_FALSE(l2->OwnsEnd(0));
  EXPECT_TRUE(l2->OwnsEnd(1));
  // Deleting both frees every point once (ASan: no double free, no leak).
  delete l2;
  // The joint is still alive at this point because l2 only borrowed it; l1 now frees it with its
  // own P.
  delete l1;
}

TEST(MLineArchive, CraftedOwningLineWithOneObjectAsBothEnds) {
  // The stream is put together by hand: the ownership byte is 0x01 as in OwnedEndsRoundTrip, and
  // the second end is the two-byte reference that SharedEndIsWrittenOnceAndLoadedAsOneObject finds
  // at the end of a loop.
  std::vector<BYTE> bytes;
  Append(bytes, {0xFF, 0xFF, 0x13, 0x00, 0x05, 0x00});
  Append(bytes, "MLine");
  Append(bytes, {0x01, 0xFF, 0xFF, 0x13, 0x00, 0x07, 0x00});
  Append(bytes, "Point2D");
  AppendDouble(bytes, 5.0);
  AppendDouble(bytes, 6.0);
  Append(bytes, {0x31, 0x04, 0x00});
  MLine* line = nullptr;
  Load(bytes, [&](CArchive& ar) { ar >> line; });
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetP(), line->GetQ());
  // Ownership goes to the first end only. With both marked as owned the destructor would free the
  // same point twice.
  EXPECT_TRUE(line->OwnsEnd(0));
  EXPECT_FALSE(line->OwnsEnd(1));
  delete line;  // one delete of the one point
}

TEST(MLineArchive, TruncatedSecondEndFreesTheFirst) {
  Point2D p(1.0, 2.0), q(3.0, 4.0);
  MLine line(&p, &q);
  auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&line); });
  // The stored second point ends with the 8 bytes of its y and one more byte. Cutting 5 leaves 4
  // bytes of y, so the load fails when the first end already exists and the second is half read.
  bytes.resize(bytes.size() - 5);
  EXPECT_EQ(LoadCause(bytes,
                      [](CArchive& ar) {
                        MLine* l = nullptr;
                        ar >> l;
                        // Reached only if the load does not throw. On the expected exception l is
                        // still null, so whatever was built has to be released by the loading
                        // code.
                        delete l;
                      }),
            CArchiveException::endOfFile);
}

TEST(MLineArchive, APointWhereALineIsExpectedIsRefused) {
  Point2D p(1.0, 1.0);
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&p); });
  EXPECT_EQ(LoadCause(bytes,
                      [](CArchive& ar) {
                        // The pointer's type decides which class the archive may deliver. A
                        // Point2D is no MLine, so the load stops with badClass instead of
                        // returning an object of the wrong type.
                        MLine* l = nullptr;
                        ar >> l;
                        delete l;
                      }),
            CArchiveException::badClass);
}

TEST(MLine, XmlKeepsOnlyTheElementBase) {
  Point2D p(1.0, 1.0), q(2.0, 2.0);
  MLine line(&p, &q);
  line.SetData(77);
  XmlDocument doc;
  {
    // The writer lives in a block of its own and is destroyed before the text of the document is
    // taken.
    PCExBase pc(doc, true);
    line.PersistXML(pc);
  }
  const std::string text = doc.GetXml();
  EXPECT_NE(text.find("<El"), std::string::npos);
  // No end points are written, so a line read back from XML has its element data but has to
  // receive its ends in some other way.
  EXPECT_EQ(text.find("P2D"), std::string::npos);
  XmlDocument in;
  ASSERT_TRUE(in.LoadXml(text));
  MLine back;
  PCExBase pc(in, false);
  back.PersistXML(pc);
  EXPECT_EQ(back.GetData(), 77u);
}

TEST(MLine, DumpReachesTheViewer) {
  fakes::FakeControl control;
  Point2D p(0.0, 0.0), q(10.0, 0.0);
  MLine line(&p, &q);
  line.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  char expected[64];
  // The viewer's name carries the low 32 bits of the line's address. The mask and the cast make
  // the value fit %x on a 64-bit platform.
  std::snprintf(expected, sizeof expected, "MLine %#8x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&line) & 0xFFFFFFFFu));
  EXPECT_EQ(control.debugger.shown[0].name, expected);
  EXPECT_EQ(control.debugger.shown[0].option, -1);
  ASSERT_EQ(control.generator.sections.size(), 1u);
  const auto* s = control.generator.sections[0];
  EXPECT_EQ(s->type, eObjTypeLineStrip);
  ASSERT_EQ(s->points->rows.size(), 4u);
  EXPECT_EQ(s->points->rows[1][0], 10.0);
  // Arrow head at 0.9 of the way, 0.01 of the length to each side.
  EXPECT_DOUBLE_EQ(s->points->rows[2][0], 9.0);
  EXPECT_DOUBLE_EQ(s->points->rows[2][1], 0.1);
  EXPECT_DOUBLE_EQ(s->points->rows[3][1], -0.1);
  ASSERT_NE(s->index, nullptr);
  // One continuous strip draws the shaft and both barbs: from P to Q, out to barb 2, back to Q and
  // out to barb 3. Passing Q twice saves a second section.
  EXPECT_EQ(s->index->values, (std::vector<int>{0, 1, 2, 1, 3}));
  // Without the arrow head only the two ends are stored. The caller holds a reference to the
  // returned section and has to release it.
  ISection* plain = line.CreateDump(false);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(control.generator.sections.back()->points->rows.size(), 2u);
  plain->Release();
}

// ---- geometry

TEST(MLineGeometry, ParametersAndProjection) {
  Seg s(1.0, 1.0, 5.0, 4.0);  // length 5
  Point2D pt;
  // The unit direction is (0.8, 0.6). A natural parameter is a length, so 2.5 gives (1 + 2, 1 +
  // 1.5) = (3, 2.5).
  s.line.GetPointNatural(2.5, pt);
  EXPECT_TRUE(pt.Is(3.0, 2.5, 1e-15));
  // GetPointPosition answers with a fraction of the line, 0.5 for the middle, while GetNatParam
  // answers with a length, 5 for Q. Mixing them up goes unnoticed only on lines of length 1.
  EXPECT_DOUBLE_EQ(s.line.GetPointPosition(Point2D(3.0, 2.5)), 0.5);
  EXPECT_DOUBLE_EQ(s.line.GetNatParam(Point2D(5.0, 4.0)), 5.0);
  Point2D foot;
  // The offset (-3, 4) from P is perpendicular to (4, 3), as -12 + 12 = 0, so the foot is P itself
  // and the parameter is 0.
  EXPECT_NEAR(s.line.FindPtToLineProjection(Point2D(1.0 - 3.0, 1.0 + 4.0), &foot), 0.0, 1e-14);
  EXPECT_TRUE(foot.Is(1.0, 1.0, 1e-14));
  double n[2];
  EXPECT_TRUE(s.line.GetNormalNatural(0.0, n));
  // The normal is the direction turned a quarter to the left: (0.8, 0.6) becomes (-0.6, 0.8).
  EXPECT_DOUBLE_EQ(n[0], -0.6);
  EXPECT_DOUBLE_EQ(n[1], 0.8);
  // The height over x = 3 is 1 + (3 - 1) · 3/4 = 2.5.
  EXPECT_DOUBLE_EQ(s.line.GetValAt(3.0), 2.5);
  // The largest y is 4, at Q; the place where it occurs goes into n, hence the 5 in n[0].
  EXPECT_DOUBLE_EQ(s.line.GetMaxVal(1, n), 4.0);
  EXPECT_DOUBLE_EQ(n[0], 5.0);

  Seg zero(2.0, 2.0, 2.0, 2.0);
  Point2D out(9.0, 9.0);
  zero.line.GetPointNatural(0.0, out);
  EXPECT_TRUE(out.Is(2.0, 2.0, 0.0));
  // Set again so that the next call can be seen to leave the point alone: a line of zero length
  // has a point at parameter 0 but none at parameter 5.
  out.Set(9.0, 9.0);
  zero.line.GetPointNatural(5.0, out);
  EXPECT_TRUE(out.Is(9.0, 9.0, 0.0));
  EXPECT_EQ(zero.line.GetPointPosition(out), 0.0);
  EXPECT_EQ(zero.line.GetVal(2.0, 0), 1e307);
  bool thrown = false;
  try {
    zero.line.FindPtToLineProjection(out, nullptr);
  } catch (GeometryException* e) {
    thrown = std::string(e->GetMessageA()) == "Attempted projection on a zero length line" &&
             e->GetMethodName() == "FindPtToLineProjection(Point2D&,Point2D*)";
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST(MLineGeometry, ParamToLocationAtTheEnds) {
  Seg s(0.0, 0.0, 10.0, 0.0);
  struct Case {
    double s;
    MLine::ELocn expected;
  };
  // At P the rows put the limit between 5e-11 and 2e-10. Around Q the steps tried are 5e-11 and
  // 2e-9, so a limit that shifts within that wider gap is not noticed there.
  const Case cases[] = {{0.0, MLine::eLocnAtP},         {5e-11, MLine::eLocnAtP},
                        {-5e-11, MLine::eLocnAtP},      {-2e-10, MLine::eLocnBeforeP},
                        {2e-10, MLine::eLocnInside},    {5.0, MLine::eLocnInside},
                        {10.0 - 2e-9, MLine::eLocnInside}, {10.0, MLine::eLocnAtQ},
                        {10.0 + 5e-11, MLine::eLocnAtQ}, {10.0 + 2e-9, MLine::eLocnBeyondQ}};
  for (const Case& c : cases) EXPECT_EQ(s.line.ParamToLocation(c.s), c.expected) << c.s;
}

// A point of an axis-parallel line keeps the shared coordinate exactly and
// the ends come out exactly, however far from the origin: corner tests take
// directions from such points a few ulp from the apex.
TEST(MLineGeometry, PointsOfAnAxisParallelLineStayOnIt) {
  for (const testutil::Frame& f : testutil::Frames()) {
    Seg up(f.X(4), f.Y(0), f.X(4), f.Y(4));
    for (const double t : {0.0, 1e-5, 0.3, 0.5, 0.7, 1.0 - 1e-5, 1.0}) {
      Point2D p;
      up.line.GetPoint(t, p);
      // Exact on purpose of the rule above: a weighted sum (1 - t) · x + t · x may round to a
      // neighbour of x and would fail here.
      EXPECT_EQ(p.m_x, f.X(4)) << t << " " << f.Name();
    }
    Point2D q;
    up.line.GetPoint(1.0, q);
    // Stepping from the start by the full difference can miss the end by a rounding error, so t =
    // 1 has to yield the stored end itself.
    EXPECT_EQ(q.m_y, f.Y(4)) << f.Name();
    up.line.GetPoint(0.0, q);
    EXPECT_EQ(q.m_y, f.Y(0)) << f.Name();
  }
}

TEST(MLineGeometry, PointLocationAroundTheSegment) {
  Seg s(0.0, 0.0, 10.0, 0.0);
  struct Case {
    double x, y;
    MLine::ELocn expected;
  };
  // The side is decided first, with ten times the tolerance; only points near the carrier are then
  // sorted along it, with the plain tolerance. So (12, -0.5) is right and not beyond Q, while
  // (5e-11, 5e-10) counts as P.
  const Case cases[] = {
      {5.0, 5e-10, MLine::eLocnInside},    // within 10·tol of the carrier
      {5.0, 1e-9, MLine::eLocnLeft},       // not below 10·tol
      {5.0, -1e-9, MLine::eLocnRight},
      {5.0, 1.0, MLine::eLocnLeft},
      {0.0, 0.0, MLine::eLocnAtP},
      {5e-11, 5e-10, MLine::eLocnAtP},
      {-2e-10, 0.0, MLine::eLocnBeforeP},
      {-3.0, 0.0, MLine::eLocnBeforeP},
      {10.0, 0.0, MLine::eLocnAtQ},
      {10.0 + 5e-11, -5e-10, MLine::eLocnAtQ},
      {10.0 + 2e-10, 0.0, MLine::eLocnBeyondQ},
      {12.0, 0.0, MLine::eLocnBeyondQ},
      {12.0, -0.5, MLine::eLocnRight},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.line.GetPointLocation(Point2D(c.x, c.y), 1e-10), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(s.line.GetPointLocationOriented(Point2D(5.0, 1e-9)), MLine::eLocnLeft);
  Seg zero(1.0, 1.0, 1.0, 1.0);
  // A line without length has no direction, so neither a side nor a place along it can be named.
  EXPECT_EQ(zero.line.GetPointLocation(Point2D(0.0, 0.0), 1e-10), MLine::eLocnUndef);
  // Insident asks about the endless carrier: x = 20 is far beyond Q and still lies on it, while an
  // offset of 1e-10 is already too much.
  EXPECT_TRUE(s.line.Insident(Point2D(20.0, 0.0)));
  EXPECT_FALSE(s.line.Insident(Point2D(20.0, 1e-10)));
}

TEST(MLineGeometry, LineOrientationsAndLocations) {
  Seg base(0.0, 0.0, 1.0, 0.0);
  Seg left(1.0, 0.0, 1.0, 1.0);
  Seg right(1.0, 0.0, 2.0, -1.0);
  Seg same(1.0, 0.0, 2.0, 0.0);
  Seg back(1.0, 0.0, 0.0, 0.0);
  Seg parallel(0.0, 1.0, 3.0, 1.0);
  EXPECT_EQ(base.line.GetLineOrientation(left.line), MLine::eOrient2Left);
  EXPECT_EQ(base.line.GetLineOrientation(right.line), MLine::eOrient2Right);
  EXPECT_EQ(base.line.GetLineOrientation(same.line), MLine::eOrient2Same);
  EXPECT_EQ(base.line.GetLineOrientation(back.line), MLine::eOrient2Opposite);
  // These answers ignore where the segments begin and end. Both same and parallel have base's
  // direction, and only their distance from its carrier tells them apart.
  EXPECT_EQ(base.line.GetInfLineOrientation(same.line), MLine::eOrientSameCarrier);
  EXPECT_EQ(base.line.GetInfLineOrientation(parallel.line), MLine::eOrientParallel);
  EXPECT_EQ(base.line.GetInfLineOrientation(left.line), MLine::eOrientCrossing);
  MLine::ELocn kind = MLine::eLocnUndef;
  EXPECT_EQ(base.line.GetLineLocation(left.line, false, &kind), MLine::eLocnLeft);
  EXPECT_EQ(kind, MLine::eLocnLeft);
  // The line back lies on base itself, yet the answer names the way it heads from their common
  // point: towards P. The line same heads away from P and gives eLocnBeyondQ.
  EXPECT_EQ(base.line.GetLineLocation(back.line, false, &kind), MLine::eLocnBeforeP);
  EXPECT_EQ(kind, MLine::eLocnBeforeP);
  EXPECT_EQ(base.line.GetLineLocation(same.line, false, &kind), MLine::eLocnBeyondQ);
  EXPECT_TRUE(base.line.IsReverse(back.line));
  EXPECT_FALSE(base.line.IsReverse(same.line));
  // This direction is 120 degrees from base, not 180, and still counts as opposite. The check is
  // therefore no proof that two lines share a carrier.
  Seg at120(0.0, 0.0, -0.5, 0.8660254037844386);
  EXPECT_TRUE(base.line.IsCollinearOpposite(at120.line));
  EXPECT_FALSE(base.line.IsCollinear(at120.line));
  EXPECT_TRUE(MLine::IsIntersection(MLine::eLocnLeft, MLine::eLocnRight));
  EXPECT_FALSE(MLine::IsIntersection(MLine::eLocnLeft, MLine::eLocnLeft));
  // Plain integers map to locations in an order of their own: 0 is inside and 9 is at Q.
  EXPECT_EQ(MLine::ConvertLocn(0), MLine::eLocnInside);
  EXPECT_EQ(MLine::ConvertLocn(9), MLine::eLocnAtQ);
}

TEST(MLineGeometry, AngleChangeSeenFromAPoint) {
  const Point2D p(0.0, 0.0), q(10.0, 0.0);
  bool flag = false;
  const double onSegment = MLine::GetAngleChange(p, q, Point2D(5.0, 0.0), flag, false, false);
  // Seen from the middle the ends lie in opposite directions, a half turn whose sign is not
  // settled, so only its size is compared.
  EXPECT_NEAR(std::fabs(onSegment), TUL_PI, 1e-12);
  EXPECT_TRUE(flag);
  const double far = MLine::GetAngleChange(p, q, Point2D(5.0, 1000.0), flag, false, false);
  EXPECT_GT(far, 0.0);
  // From 1000 above the middle the segment spans 2 · atan(5/1000), about 0.01.
  EXPECT_LT(far, 0.02);
  EXPECT_FALSE(flag);
  // An end point has no direction to itself, so the angle is 0; the flag is what tells this case
  // from a segment seen end on. Each call writes the flag, both to true and to false.
  EXPECT_EQ(MLine::GetAngleChange(p, q, Point2D(0.0, 0.0), flag, false, false), 0.0);
  EXPECT_TRUE(flag);
}

TEST(MLineGeometry, PointDistances) {
  Seg s(0.0, 0.0, 10.0, 0.0);
  Point2D near;
  // The foot (13, 0) lies past Q. Dist measures to the carrier, 4, while DistSegm stops at Q and
  // gets 5 from the offsets 3 and 4.
  const Point2D beyond(13.0, 4.0);
  EXPECT_DOUBLE_EQ(s.line.Dist(beyond, &near, false), 4.0);
  EXPECT_TRUE(near.Is(13.0, 0.0));
  EXPECT_DOUBLE_EQ(s.line.DistSegm(beyond, &near), 5.0);
  EXPECT_TRUE(near.Is(10.0, 0.0));
  EXPECT_DOUBLE_EQ(s.line.DistSegm(Point2D(-3.0, -4.0), &near), 5.0);
  EXPECT_TRUE(near.Is(0.0, 0.0));
  EXPECT_DOUBLE_EQ(s.line.DistSegm(Point2D(4.0, -2.0), &near), 2.0);
  EXPECT_TRUE(near.Is(4.0, 0.0));
  s.line.Dist(Point2D(2.5, 1.0), &near, true);
  EXPECT_EQ(near.m_x, -1.0);
  // With true the output holds line coordinates instead of the foot: m_y is the fraction 2.5/10
  // along the segment.
  EXPECT_DOUBLE_EQ(near.m_y, 0.25);
  Seg tiny(1.0, 1.0, 1.0 + 1e-10, 1.0);
  EXPECT_DOUBLE_EQ(tiny.line.DistSegm(Point2D(4.0, 5.0), &near), 5.0);
}

TEST(MLineGeometry, SegmentDistances) {
  Seg base(0.0, 0.0, 10.0, 0.0);
  struct Case {
    Seg other;
    double dist;
    double ax, ay, bx, by;  // the nearest pair (this line, other)
    bool unique;
  };
  // In the parallel case each pair with x from 3 to 10 is 2 apart; the row expects the one at x =
  // 3, where the overlap begins. For the case apart, the offsets 2 and 1 give the root of 5.
  const Case cases[] = {
      // crossing: 0 at the crossing point
      {Seg(4.0, -1.0, 4.0, 3.0), 0.0, 4.0, 0.0, 4.0, 0.0, true},
      // touching end to middle
      {Seg(4.0, 0.0, 4.0, 3.0), 0.0, 4.0, 0.0, 4.0, 0.0, true},
      // apart, nearest an end of the other
      {Seg(12.0, 1.0, 15.0, 5.0), std::sqrt(5.0), 10.0, 0.0, 12.0, 1.0, true},
      // parallel overlapping: the record is not unique
      {Seg(3.0, 2.0, 20.0, 2.0), 2.0, 3.0, 0.0, 3.0, 2.0, false},
      // collinear, disjoint, same direction: the facing ends
      {Seg(13.0, 0.0, 20.0, 0.0), 3.0, 10.0, 0.0, 13.0, 0.0, true},
      // collinear, disjoint, opposite direction: still the facing ends
      {Seg(20.0, 0.0, 13.0, 0.0), 3.0, 10.0, 0.0, 13.0, 0.0, true},
      {Seg(-2.0, 0.0, -5.0, 0.0), 2.0, 0.0, 0.0, -2.0, 0.0, true},
  };
  for (const Case& c : cases) {
    // A new record for each case, because one that already holds a nearer pair would ignore the
    // pair under test.
    BiNear2DSet rec;
    EXPECT_NEAR(base.line.GetDist(c.other.line, &rec), c.dist, 1e-12);
    EXPECT_NEAR(rec.GetDist(), c.dist, 1e-12);
    EXPECT_TRUE(rec.m_first.Is(c.ax, c.ay, 1e-12)) << rec.m_first.m_x << "," << rec.m_first.m_y;
    EXPECT_TRUE(rec.m_second.Is(c.bx, c.by, 1e-12)) << rec.m_second.m_x << "," << rec.m_second.m_y;
    EXPECT_EQ(rec.IsUnique(), c.unique);
    // The same distance without a record.
    EXPECT_NEAR(base.line.GetDist(c.other.line, nullptr), c.dist, 1e-12);
  }
  MLine invalid;
  // A line without ends answers -1, which is no distance. Callers that look for a minimum have to
  // sort it out first.
  EXPECT_EQ(static_cast<const MLine&>(invalid).GetDist(base.line, nullptr), -1.0);
}

TEST(BiNear2DSet, KeepsTheNearestPair) {
  BiNear2DSet rec;
  EXPECT_FALSE(rec.IsValid());
  rec.Insert(Point2D(0.0, 0.0), Point2D(3.0, 0.0), 3.0);
  EXPECT_TRUE(rec.IsValid());
  // Only 1e-11 farther, this pair counts as a tie: the record loses its uniqueness but keeps the
  // first pair.
  rec.Insert(Point2D(1.0, 0.0), Point2D(4.0, 0.0), 3.0 + 1e-11);
  EXPECT_FALSE(rec.IsUnique());
  EXPECT_TRUE(rec.m_first.Is(0.0, 0.0));
  // The call returns the former setting. From here on inserted pairs are stored swapped, which is
  // why m_first becomes (0, 2) after the next insertion.
  EXPECT_FALSE(rec.SetReversed(true));
  rec.Insert(Point2D(0.0, 0.0), Point2D(0.0, 2.0), 2.0);
  EXPECT_TRUE(rec.m_first.Is(0.0, 2.0));
  EXPECT_FALSE(rec.IsUnique());
  rec.Insert(Point2D(0.0, 0.0), Point2D(0.0, 9.0), 9.0);
  EXPECT_EQ(rec.GetDist(), 2.0);
}

TEST(MLineGeometry, SamplingCountsAndCapacity) {
  Seg s(0.0, 0.0, 10.0, 0.0);
  Vertex2D* buf = nullptr;
  int capacity = 0;
  // 10/3 is rounded up to 4 intervals of 2.5, and only the 3 points between the ends are written.
  // The array grows to 6, more than needed, and its new size comes back in capacity.
  EXPECT_EQ(s.line.Sample(buf, 3.0, capacity), 3);
  EXPECT_EQ(capacity, 6);
  ASSERT_NE(buf, nullptr);
  const double xs[] = {2.5, 5.0, 7.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(buf[i].m_pos[0], xs[i]);
    EXPECT_EQ(buf[i].m_normal[1], -1.0);  // right-hand normal
  }
  Vertex2D* kept = buf;
  // A step of 5 makes two intervals and one inner point. The array is replaced only when it is too
  // small, so pointer and capacity must always be passed on together.
  EXPECT_EQ(s.line.Sample(buf, 5.0, capacity), 1);
  EXPECT_EQ(buf, kept);  // the array was large enough
  EXPECT_EQ(capacity, 6);
  EXPECT_EQ(s.line.Sample(buf, 1e-11, capacity), -1);
  Seg zero(1.0, 1.0, 1.0, 1.0);
  EXPECT_EQ(zero.line.Sample(buf, 1.0, capacity), -1);
  // The array belongs to the caller, whichever call allocated it.
  delete[] buf;

  // A tiny step over a long line is refused rather than allocated.
  Seg longLine(0.0, 0.0, 1e300, 0.0);
  Vertex2D* none = nullptr;
  int cap = 0;
  EXPECT_EQ(longLine.line.Sample(none, 1e-9, cap), -1);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(cap, 0);
  // With a step of 1 this length needs one interval more than the limit allows, and the refusal
  // leaves the array unallocated.
  Seg justOver(0.0, 0.0, MLine::kMaxSampleIntervals + 1.0, 0.0);
  EXPECT_EQ(justOver.line.Sample(none, 1.0, cap), -1);

  CArray<double, double> xy;
  EXPECT_TRUE(s.line.SampleDeviation(0.1, false, true, xy));
  // Two numbers make one point. A straight line has no deviation to follow, so no inner points are
  // added.
  ASSERT_EQ(xy.GetSize(), 2);
  EXPECT_EQ(xy[0], 0.0);
  Seg shortLine(0.0, 0.0, 0.001, 0.0);
  CArray<double, double> one;
  shortLine.line.SampleDeviation(0.1, false, false, one);
  EXPECT_EQ(one.GetSize(), 2);
}

TEST(MLineGeometry, MakeInfiniteAndMirror) {
  Seg s(1.0, 1.0, 4.0, 5.0);
  // The end turns from a place into a direction: (3, 4) divided by 5 is (0.6, 0.8). A second call
  // must not treat that direction as a place and subtract P from it again.
  s.line.MakeInfinite(1);
  EXPECT_TRUE(s.line.GetQ()->IsInfinite());
  EXPECT_TRUE(s.line.GetQ()->Is(0.6, 0.8, 1e-15));
  s.line.MakeInfinite(1);  // already infinite: unchanged
  EXPECT_TRUE(s.line.GetQ()->Is(0.6, 0.8, 1e-15));
  Seg axis(0.0, 0.0, 1.0, 0.0);
  Point2D before(-2.0, 3.0);
  // The point is changed in place; on the x axis as mirror only the sign of y flips.
  axis.line.Mirror(before);
  EXPECT_TRUE(before.Is(-2.0, -3.0, 1e-15));
}
