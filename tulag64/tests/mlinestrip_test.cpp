// Line strips: building and chain invariants, point strips against element
// strips, the interface part and the reference count, copies, the data-word
// and selection fan-outs, the XML form and the dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/LibState.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/afxexcept.h"
#include "tests/support/FakeControl.h"
#include "tests/support/Geometry.h"
#include "tests/support/StripShapes.h"
#include "tulbl64/persist.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;
using testutil::IsArc;

// Element k runs from connector k to connector k + 1 (back to 0 when closed).
void ExpectChainOnConnectors(const MLineStrip& s) {
  const int n = static_cast<int>(s.GetCount());
  const int m = s.GetConnectorCount();
  for (int k = 0; k < n; ++k) {
    EXPECT_EQ(s.GetElement(k)->GetP(), s.GetConnector(k)) << "element " << k;
    // These are pointer comparisons, so two points with equal coordinates would not pass. On an
    // open strip m is n + 1 and the modulo never wraps; on a closed one m equals n, so the last
    // element's Q must be connector 0. Without elements the loop body never runs.
    EXPECT_EQ(s.GetElement(k)->GetQ(), s.GetConnector((k + 1) % m)) << "element " << k;
  }
}

using testutil::LoadXml;
using testutil::StoreXml;

}  // namespace

// ---- building and invariants

struct BuildCase {
  const char* name;
  // Gets an empty strip and may hold expectations of its own, for calls that have to be refused or
  // return null on the way.
  std::function<void(MLineStrip&)> build;
  int elements;
  int connectors;
  bool closed;
  std::vector<int> arcs;  // indices of the elements that are arcs
};

// Each case builds on a fresh strip, then passes through the same checks: counts, closed state,
// the pointer chain and the kind of each element.
TEST(MLineStripBuild, ChainInvariantsAfterBuilding) {
  const std::vector<BuildCase> cases = {
      {"one point, no element", [](MLineStrip& s) { s.AddPoint(0, 0); }, 0, 1, false, {}},
      {"three points", [](MLineStrip& s) {
         // The first point only sets a connector; each later one brings an element with it, so
         // three points give two elements.
         s.AddPoint(0, 0);
         s.AddPoint(1, 0);
         s.AddPoint(1, 1);
       }, 2, 3, false, {}},
      {"arc between lines", [](MLineStrip& s) {
         // Element 0 ends at (1, 0), the arc becomes element 1 on to (2, 0), and the last line is
         // element 2. Curvature 0.5 means radius 2, so the chord of 1 fits.
         s.AddPoint(0, 0);
         s.AddPoint(1, 0);
         s.AddArc(2, 0, 0.5);
         s.AddPoint(3, 0, MLine::eTypeLine);
       }, 3, 4, false, {1}},
      {"closed by a line", [](MLineStrip& s) {
         // Closing adds the element from (1, 1) back to (0, 0) but no connector, which leaves
         // three of each.
         s.AddPoint(0, 0);
         s.AddPoint(1, 0);
         s.AddPoint(1, 1);
         s.CloseLoopEx(MLine::eTypeLine);
       }, 3, 3, true, {}},
      {"closed by an arc", [](MLineStrip& s) {
         s.AddPoint(0, 0);
         s.AddPoint(1, 0);
         s.AddPoint(1, 1);
         // A strip explicitly marked as open can still be closed afterwards: the arc is added as
         // element 2 and the closed state changes with it.
         s.SetClosed(eTriNo);
         s.CloseLoopArc(0.3);
       }, 3, 3, true, {2}},
      {"added at the head", [](MLineStrip& s) {
         s.AddPoint(0, 0);
         s.AddPoint(1, 0);
         // The last argument puts the point in front of (0, 0). The new arc is therefore element
         // 0, and the line that was there moves to index 1.
         s.AddPoint(-1, 0, MLine::eTypeArc, true);
       }, 2, 3, false, {0}},
      {"point on a closed strip refused", [](MLineStrip& s) {
         s.AddPoint(0, 0);
         s.AddPoint(1, 0);
         s.AddPoint(1, 1);
         s.CloseLoopEx(MLine::eTypeLine);
         // A closed chain has no free end to continue from. Both calls return null, and the counts
         // expected below show that nothing was added.
         EXPECT_EQ(s.AddPoint(5, 5), nullptr);
         EXPECT_EQ(s.AddArc(5, 5, 1.0), nullptr);
       }, 3, 3, true, {}},
      {"lines added from outside", [](MLineStrip& s) {
         auto* a = new Point2D(0, 0);
         auto* b = new Point2D(1, 0);
         s.AddLine(new MLine(a, b));
         // A line that comes without a P is started at the strip's last connector; otherwise the
         // chain check on element 1 would fail.
         s.AddLine(new MLine(nullptr, new Point2D(1, 1)));
       }, 2, 3, false, {}},
      {"outside line without Q closes", [](MLineStrip& s) {
         auto* a = new Point2D(0, 0);
         auto* b = new Point2D(1, 0);
         s.AddLine(new MLine(a, b));
         // Passing b itself, not an equal point, is what joins this line to the one before it.
         s.AddLine(new MLine(b, new Point2D(1, 1)));
         // The arc brings no end points, so it gets the last connector as P and the first as Q.
         // That closes the strip with three connectors, not four.
         s.AddLine(new MArc(eLineCreateNone));
       }, 3, 3, true, {2}},
      {"open point strip, elements made", [](MLineStrip& s) {
         for (int i = 0; i < 4; ++i) s.AddPointNoLine(i, i * i);
         // The state must be decided before CreateLines, which makes nothing while it is
         // undecided. Open, the four points give three elements.
         s.SetClosed(eTriNo);
         EXPECT_NE(s.CreateLines(), nullptr);
       }, 3, 4, false, {}},
      {"closed point strip, elements made", [](MLineStrip& s) {
         for (int i = 0; i < 4; ++i) s.AddPointNoLine(i, i * i);
         // The same four points marked as closed give a fourth element, from point 3 back to point
         // 0.
         s.SetClosed(eTriYes);
         EXPECT_NE(s.CreateElements(), nullptr);
       }, 4, 4, true, {}},
      {"undecided point strip joined for a dump", [](MLineStrip& s) {
         for (int i = 0; i < 3; ++i) s.AddPointNoLine(i, 1);
         EXPECT_EQ(s.CreateLines(), nullptr);  // closed state -1: not a fixed point strip
         // CreateLines2 accepts the undecided state and joins the points as an open strip: three
         // points, two elements.
         EXPECT_NE(s.CreateLines2(), nullptr);
       }, 2, 3, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Held h;
    c.build(h.s);
    EXPECT_EQ(h.s.GetCount(), c.elements);
    EXPECT_EQ(h.s.GetConnectorCount(), c.connectors);
    EXPECT_EQ(h.s.IsClosed(), c.closed);
    EXPECT_TRUE(h.s.IsValidMin(false));
    if (c.elements > 0) {
      // A closed strip has as many connectors as elements, an open one has one more, for its free
      // end.
      EXPECT_EQ(c.connectors, c.closed ? c.elements : c.elements + 1);
    }
    ExpectChainOnConnectors(h.s);
    for (int k = 0; k < c.elements; ++k) {
      const bool arc = std::find(c.arcs.begin(), c.arcs.end(), k) != c.arcs.end();
      EXPECT_EQ(IsArc(h.s.GetElement(k)), arc) << "element " << k;
    }
  }
}

TEST(MLineStripBuild, ArcTakesItsCurvatureAndIsInitialised) {
  Held h;
  h.s.AddPoint(0, 0);
  MArc* arc = h.s.AddArc(2, 0, 0.5);
  ASSERT_NE(arc, nullptr);
  EXPECT_DOUBLE_EQ(arc->GetCurvature(), 0.5);
  // No Init call is made here, so AddArc itself must leave the arc ready for use.
  EXPECT_TRUE(arc->IsInitOK());
  // Radius 2 over the chord from (0, 0) to (2, 0): centre on x = 1, at
  // distance sqrt(3) from the chord.
  EXPECT_NEAR(arc->GetCentre().m_x, 1.0, 1e-9);
  // The distance follows from radius 2 and half the chord, 1: sqrt(4 - 1). The absolute value
  // leaves open on which side of the chord the centre lies.
  EXPECT_NEAR(std::fabs(arc->GetCentre().m_y), std::sqrt(3.0), 1e-9);
}

TEST(MLineStripBuild, CloseLoopAlreadyClosedAddsNothing) {
  Held h;
  // The triangle is three points with the closed state set and no elements yet, so there is
  // nothing a closing element could be attached to.
  h.s.DefineTriangle(Point2D(0, 0), Point2D(1, 0), Point2D(0, 1));
  EXPECT_TRUE(h.s.IsPointStrip(false));
  EXPECT_TRUE(h.s.IsClosed());
  EXPECT_EQ(h.s.CloseLoopEx(MLine::eTypeArc), nullptr);  // no elements
  h.s.CreateLines();
  EXPECT_EQ(h.s.GetCount(), 3);
  // Now the third element already leads back to the first point. Neither kind may add a fourth,
  // and null tells the caller that nothing was made.
  EXPECT_EQ(h.s.CloseLoopEx(MLine::eTypeLine), nullptr);
  EXPECT_EQ(h.s.CloseLoopEx(MLine::eTypeArc), nullptr);
  EXPECT_EQ(h.s.GetCount(), 3);
}

TEST(MLineStripBuild, PointRetLinePassWithOneMorePoint) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  h.s.AddPoint(2, 0);
  MLine* e0 = h.s.GetElement(0);
  MLine* e1 = h.s.GetElement(1);
  // Both positions are passed by reference and moved on by each call, so one pair of variables
  // serves the whole pass over the strip.
  POSITION c = h.s.GetConnectors().GetHeadPosition();
  POSITION e = h.s.GetHeadPosition();
  // A call moves the connector at c to the new coordinates, steps c on and returns the element
  // that ends there. No element ends at the head of an open strip, hence null.
  EXPECT_EQ(h.s.PointRetLine(c, 10, 1, e, MLine::eTypeLine), nullptr);  // the head connector
  EXPECT_EQ(h.s.PointRetLine(c, 11, 1, e, MLine::eTypeLine), e0);
  EXPECT_EQ(h.s.PointRetLine(c, 12, 1, e, MLine::eTypeLine), e1);
  EXPECT_EQ(c, nullptr);
  // With c at null the existing connectors are used up, so this call appends a point and an
  // element of the given type. It leaves e at the new tail and c back at the head.
  MLine* added = h.s.PointRetLine(c, 13, 1, e, MLine::eTypeArc);
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(IsArc(added));
  EXPECT_EQ(e, h.s.GetTailPosition());
  EXPECT_EQ(c, h.s.GetConnectors().GetHeadPosition());
  ASSERT_EQ(h.s.GetConnectorCount(), 4);
  // The three old connectors were moved to x = 10, 11 and 12, and the appended one lies at 13.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.s.GetConnector(i)->Is(10 + i, 1)) << i;
  EXPECT_TRUE(h.s.IsValidMin(false));
}

// ---- point strips against element strips

TEST(MLineStripPoints, PointStripAndElementStripAgree) {
  // The same 4 by 3 rectangle is built twice, once as bare points and once as a chain of elements,
  // and both must end up with equal geometry.
  const double xy[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  Held points;
  Held chain;
  for (const auto& p : xy) {
    points.s.AddPointNoLine(p[0], p[1]);
    chain.s.AddPoint(p[0], p[1]);
  }
  points.s.SetClosed(eTriYes);
  chain.s.CloseLoopEx(MLine::eTypeLine);
  ASSERT_NE(points.s.CreateLines(), nullptr);
  ASSERT_EQ(points.s.GetCount(), chain.s.GetCount());
  ASSERT_EQ(points.s.GetConnectorCount(), chain.s.GetConnectorCount());
  for (int k = 0; k < static_cast<int>(chain.s.GetCount()); ++k) {
    const MLine* a = points.s.GetElement(k);
    const MLine* b = chain.s.GetElement(k);
    // Each strip has its own point objects, so coordinates are compared here and not pointers.
    EXPECT_TRUE(a->GetP()->IsSame(b->GetP())) << k;
    EXPECT_TRUE(a->GetQ()->IsSame(b->GetQ())) << k;
    EXPECT_DOUBLE_EQ(a->GetLength(), b->GetLength());
  }
  EXPECT_EQ(points.s.IsClosed(), chain.s.IsClosed());
  // Back to the bare points, which stay.
  Point2D* first = points.s.GetConnector(0);
  // Only the elements go. The same pointer at index 0 shows that the connectors were kept and not
  // made anew.
  points.s.DeleteLines();
  EXPECT_TRUE(points.s.IsPointStrip(false));
  EXPECT_EQ(points.s.GetConnectorCount(), 4);
  EXPECT_EQ(points.s.GetConnector(0), first);
}

TEST(MLineStripPoints, ElementsOfAPointStripAreFreedByEveryPath) {
  // Elements made for a point strip, then edited and cleared: each element
  // is freed on its own, whichever path deletes it (the sanitizer watches).
  Held h;
  for (int i = 0; i < 4; ++i) h.s.AddPointNoLine(i, 0);
  h.s.SetClosed(eTriNo);
  ASSERT_NE(h.s.CreateLines(), nullptr);
  // Elements made by CreateLines can be extended like any others: the three between the four
  // points become four.
  ASSERT_NE(h.s.AddPoint(9, 9), nullptr);
  EXPECT_EQ(h.s.GetCount(), 4);
  EXPECT_TRUE(h.s.Delete(h.s.GetEndElem(true)));
  EXPECT_TRUE(h.s.IsValidMin(false));
  h.s.ClearAll();
  EXPECT_TRUE(h.s.IsEmptyStrip());
}

// ---- template operations reached through the strip

TEST(MLineStripEdit, ConnectorDeletionKeepsAClosedStripAtThreePoints) {
  Held tri;
  Held square;
  for (const auto& p : {Point2D(0, 0), Point2D(1, 0), Point2D(1, 1)}) tri.s.AddPoint(p, MLine::eTypeLine);
  for (const auto& p : {Point2D(0, 0), Point2D(1, 0), Point2D(1, 1), Point2D(0, 1)}) square.s.AddPoint(p, MLine::eTypeLine);
  tri.s.CloseLoopEx(MLine::eTypeLine);
  square.s.CloseLoopEx(MLine::eTypeArc);
  // Deleting a corner would leave a closed strip of two points, so the call is refused and the
  // triangle stays whole.
  EXPECT_FALSE(tri.s.DeleteConnector(tri.s.GetConnector(1)));
  EXPECT_EQ(tri.s.GetConnectorCount(), 3);
  Point2D* corner = square.s.GetConnector(2);
  // Element 1 runs from (1, 0) to (1, 1). When its end corner is deleted, this same object is kept
  // and stretched to the next corner, (0, 1).
  MLine* before = square.s.GetElement(1);
  ASSERT_TRUE(square.s.DeleteConnector(corner));
  EXPECT_EQ(square.s.GetCount(), 3);
  EXPECT_EQ(square.s.GetConnectorCount(), 3);
  EXPECT_TRUE(square.s.IsClosed());
  EXPECT_TRUE(square.s.IsValidMin(false));
  EXPECT_TRUE(before->GetQ()->Is(0, 1));
}

TEST(MLineStripEdit, CutWithANewPointGivesBothPartsTheirOwnPoint) {
  Held h;
  for (int i = 0; i < 4; ++i) h.s.AddPoint(i, 0);
  Held rest;
  Point2D* c = h.s.GetConnector(2);
  // The cut at x = 2 leaves the elements 0-1 and 1-2 in this strip and moves 2-3 to the other.
  EXPECT_EQ(h.s.Cut(c, rest.s), 2);
  EXPECT_EQ(h.s.GetCount(), 2);
  EXPECT_EQ(rest.s.GetCount(), 1);
  EXPECT_EQ(h.s.GetLastPoint(), c);
  // The first part keeps the connector itself and the second gets a new point at the same place,
  // so neither strip refers to a point of the other.
  EXPECT_NE(rest.s.GetFirstPoint(), c);
  EXPECT_TRUE(rest.s.GetFirstPoint()->IsSame(c));
  EXPECT_TRUE(h.s.IsValidMin(false));
  EXPECT_TRUE(rest.s.IsValidMin(false));
}

// ---- reference count and interface part

TEST(MLineStripCom, CountAndInterfacePart) {
  // Made on the heap without the Held wrapper, because this test counts the references down to
  // zero itself.
  auto* s = new MLineStrip;
  Point2D* kept = s->AddPoint(1, 2);
  EXPECT_EQ(s->GetRefCount(), 1u);
  // A non-null start value, so that the null check below proves that a refused query clears the
  // pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(s->QueryInterface(IID_IList64, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(s->QueryInterface(IID_IStripIntern, nullptr), static_cast<HRESULT>(0x8002000F));
  ASSERT_EQ(s->QueryInterface(IID_IStripIntern, &out), S_OK);
  auto* part = static_cast<IStripIntern*>(out);
  // The part has no count of its own: references taken through it are added to the strip's count.
  EXPECT_EQ(s->GetRefCount(), 2u);
  void* unk = nullptr;
  ASSERT_EQ(part->QueryInterface(IID_IUnknown, &unk), S_OK);
  EXPECT_EQ(unk, out);
  EXPECT_EQ(s->GetRefCount(), 3u);
  // The refused query adds no reference; otherwise the releases below would not return 2 and then
  // 1.
  EXPECT_EQ(part->QueryInterface(IID_IElement, &unk), E_NOINTERFACE);
  EXPECT_TRUE(part->IsStripIntern());
  EXPECT_EQ(part->FindConnector(kept), s->GetConnectors().GetHeadPosition());
  // Null arguments are answered with false.
  EXPECT_FALSE(part->Init(nullptr));
  EXPECT_FALSE(part->IsEnd(nullptr));
  EXPECT_EQ(part->Release(), 2u);
  EXPECT_EQ(part->Release(), 1u);
  // The last release deletes the strip, not its points.
  EXPECT_EQ(s->Release(), 0u);
  EXPECT_TRUE(kept->Is(1, 2));
  delete kept;
}

TEST(MLineStripCom, PartRefusesAConnectorMoveThatAnArcCannotFollow) {
  Held h;
  h.s.AddPoint(0, 0);
  MArc* arc = h.s.AddArc(1, 0, 1.0);  // radius 1 over a chord of 1
  ASSERT_NE(arc, nullptr);
  IStripIntern* part = h.s.GetStripIntern();
  Point2D* q = h.s.GetConnector(1);
  EXPECT_TRUE(part->IsEnd(q));
  EXPECT_TRUE(part->IsValid());
  // A chord of 3 is longer than the diameter: refused, the point stays.
  EXPECT_EQ(part->ModifyConnector(q, Point2D(3, 0)), -1);
  EXPECT_TRUE(q->Is(1, 0));
  EXPECT_EQ(part->ModifyConnector(q, Point2D(1.5, 0)), 1);
  EXPECT_TRUE(q->Is(1.5, 0));
  Point2D stray(1.5, 0);
  // The stray point has the same coordinates as the connector but is another object. Connectors
  // are recognised by address, so nothing moves.
  EXPECT_EQ(part->ModifyConnector(&stray, Point2D(0, 5)), -1);  // not a connector
  EXPECT_TRUE(stray.Is(1.5, 0));
}

// ---- copies

TEST(MLineStripCopy, CopyIsDeepAndKeepsKinds) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddArc(1, 0, -0.8);
  h.s.AddPoint(1, 1);
  h.s.CloseLoopEx(MLine::eTypeLine);
  h.s.GetElement(1)->SetData(77);
  MLineStrip* copy = new MLineStrip(h.s);
  // The orientation cache starts out undecided in a copy.
  EXPECT_EQ(copy->GetCachedOrientation(), eTriUndef);
  ASSERT_EQ(copy->GetCount(), h.s.GetCount());
  ASSERT_EQ(copy->GetConnectorCount(), h.s.GetConnectorCount());
  EXPECT_EQ(copy->IsClosed(), h.s.IsClosed());
  EXPECT_TRUE(copy->IsValidMin(false));
  for (int k = 0; k < copy->GetConnectorCount(); ++k) {
    // Different objects with the same coordinates: changing or deleting the points of one strip
    // must not touch the other.
    EXPECT_NE(copy->GetConnector(k), h.s.GetConnector(k));
    EXPECT_TRUE(copy->GetConnector(k)->IsSame(h.s.GetConnector(k)));
  }
  for (int k = 0; k < static_cast<int>(copy->GetCount()); ++k) {
    EXPECT_NE(copy->GetElement(k), h.s.GetElement(k));
    EXPECT_EQ(IsArc(copy->GetElement(k)), IsArc(h.s.GetElement(k)));
    EXPECT_DOUBLE_EQ(copy->GetElement(k)->GetCurvature(), h.s.GetElement(k)->GetCurvature());
  }
  // Releasing a strip does not delete its points, so they have to be cleared first.
  copy->ClearAll();
  EXPECT_EQ(copy->Release(), 0u);
}

TEST(MLineStripCopy, ReplicateWithSelectionCopiesFlagsAndWords) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  h.s.AddPoint(2, 0);
  h.s.GetElement(1)->SetSelected(true);
  h.s.GetElement(0)->SetData(5);
  h.s.GetConnector(2)->SetSelected(true);
  Held r;
  ASSERT_TRUE(r.s.Replicate(h.s, nullptr, true));
  EXPECT_TRUE(r.s.GetElement(1)->IsSelected());
  // The flags are copied element by element: only element 1 was selected in the source.
  EXPECT_FALSE(r.s.GetElement(0)->IsSelected());
  EXPECT_EQ(r.s.GetElement(0)->GetData(), 5u);
  EXPECT_TRUE(r.s.GetConnector(2)->IsSelected());
  Held plain;
  // With false as the last argument the selection is left behind.
  plain.s.Replicate(h.s, nullptr, false);
  EXPECT_FALSE(plain.s.GetElement(1)->IsSelected());
}

// ---- data words, selection, modification time

TEST(MLineStripData, WordsSelectionAndTimes) {
  Held h;
  for (int i = 0; i < 4; ++i) h.s.AddPoint(i, 0);
  // One word for each element, in chain order; four points make three elements.
  const std::uint64_t words[3] = {1, 2, 3};
  h.s.SetData(words);
  // The saved words are a copy of their own, so overwriting the strip with 9 does not change them
  // and they can be written back.
  auto saved = h.s.PushData();
  h.s.SetDataAll(9);
  EXPECT_EQ(h.s.GetElement(2)->GetData(), 9u);
  h.s.SetData(saved.get());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(h.s.GetElement(k)->GetData(), words[k]);

  // Null stands for "nothing selected", so a caller must test the result before indexing it.
  EXPECT_EQ(h.s.PushSelected(false, true), nullptr);
  h.s.GetConnector(1)->SetSelected(true);
  h.s.SetSelected(true, false);
  EXPECT_TRUE(h.s.IsAnyPointSelected());
  auto flags = h.s.PushSelected(true, true);
  ASSERT_NE(flags, nullptr);
  EXPECT_TRUE(flags[1]);
  // Connector 0 is not flagged, so the SetSelected call above with false as its second argument
  // left the points alone.
  EXPECT_FALSE(flags[0]);
  // This push also cleared the selection after saving it, so the pop below has something to
  // restore.
  EXPECT_FALSE(h.s.IsAnyPointSelected());
  // The pop hands back the array it was given; the array still belongs to flags.
  EXPECT_EQ(h.s.PopSelected(true, flags.get()), flags.get());
  EXPECT_TRUE(h.s.GetConnector(1)->IsSelected());
  h.s.SnapSelectionToPoints();
  // Connector 1 is the only selected point. An element that merely touches it, such as 0 or 1,
  // does not count as selected after snapping.
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(h.s.GetElement(k)->IsSelected());

  const DWORD before = timeGetTime();
  EXPECT_FALSE(h.s.IsModified(before));
  h.s.GetConnector(3)->SetModifiedNow();
  EXPECT_TRUE(h.s.IsModified(before));
  // The strip reports the time of its connector that was changed last.
  EXPECT_EQ(h.s.GetTimeModified(), h.s.GetConnector(3)->GetTimeModified());
  Held empty;
  EXPECT_EQ(empty.s.GetTimeModified(), 0u);
}

// ---- XML

TEST(MLineStripXml, RoundTripKeepsChainKindsAndArcSides) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    Held h;
    h.s.AddPoint(0, 0);
    MArc* longArc = h.s.AddArc(2, 0, 0.6);
    ASSERT_NE(longArc, nullptr);
    // Two arcs of the same curvature fit on one chord, a short and a long one. An angle of 4.5,
    // above pi, picks the long one, so the curvature alone would not be enough to restore it.
    ASSERT_EQ(longArc->SetCentralAngle(4.5, false), 1);  // beyond half a turn
    longArc->Init();
    h.s.AddPoint(2, 2);
    h.s.AddArc(0.5, 2.5, -0.4);
    // Open, the strip has an arc, a line and an arc over four points; closing adds a line as the
    // fourth element.
    if (closed) h.s.CloseLoopEx(MLine::eTypeLine);
    h.s.GetElement(0)->SetData(42);
    const std::string xml = StoreXml(h.s);

    Held back;
    ASSERT_TRUE(LoadXml(back.s, xml)) << xml;
    ASSERT_EQ(back.s.GetCount(), h.s.GetCount());
    ASSERT_EQ(back.s.GetConnectorCount(), h.s.GetConnectorCount());
    EXPECT_EQ(back.s.IsClosed(), closed);
    EXPECT_TRUE(back.s.IsValidMin(false));
    ExpectChainOnConnectors(back.s);
    // The tolerance of 0.0 demands that coordinates come back from the text exactly.
    for (int k = 0; k < back.s.GetConnectorCount(); ++k)
      EXPECT_TRUE(back.s.GetConnector(k)->IsSame(h.s.GetConnector(k), 0.0)) << "point " << k;
    for (int k = 0; k < static_cast<int>(back.s.GetCount()); ++k) {
      MLine* a = back.s.GetElement(k);
      MLine* b = h.s.GetElement(k);
      ASSERT_EQ(IsArc(a), IsArc(b)) << "element " << k;
      EXPECT_EQ(a->GetData(), b->GetData());
      if (!IsArc(a)) continue;
      EXPECT_EQ(a->GetCurvature(), b->GetCurvature());
      EXPECT_EQ(static_cast<MArc*>(a)->IsLongArc(), static_cast<MArc*>(b)->IsLongArc());
      // Curvature is compared exactly above, but the length is a computed value and gets a small
      // tolerance.
      EXPECT_NEAR(a->GetLength(), b->GetLength(), 1e-9);
    }
    // The comparison in the loop would also pass if both arcs were short; this pins the long side
    // itself.
    EXPECT_TRUE(static_cast<MArc*>(back.s.GetElement(0))->IsLongArc());
  }
}

TEST(MLineStripXml, StoringFixesTheClosedState) {
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  ASSERT_EQ(h.s.GetClosedState(), eTriUndef);
  StoreXml(h.s);
  // Storing changes its source: an undecided strip is settled as open, because the file form holds
  // a definite state.
  EXPECT_EQ(h.s.GetClosedState(), eTriNo);
}

TEST(MLineStripXml, PointStripRoundTrip) {
  Held h;
  h.s.DefineTriangle(Point2D(0, 0), Point2D(3, 0), Point2D(0, 4));
  const std::string xml = StoreXml(h.s);
  // Without elements no element list is written, and on loading its absence makes the result a
  // point strip again.
  EXPECT_EQ(xml.find("Lns"), std::string::npos);
  Held back;
  ASSERT_TRUE(LoadXml(back.s, xml));
  EXPECT_TRUE(back.s.IsPointStrip(false));
  EXPECT_TRUE(back.s.IsClosed());
  ASSERT_EQ(back.s.GetConnectorCount(), 3);
  EXPECT_TRUE(back.s.GetConnector(2)->Is(0, 4));
}

TEST(MLineStripXml, FourPointsOpenWithTheSecondAnArc) {
  // "T" holds one number for each element, 0 for a line and 1 for an arc. Four points with "Cl" at
  // 0 need three of them, and the children follow in the same order.
  const std::string xml =
      "<Ovo><MLS Cl=\"0\"><LsP>"
      "<P2D Cd=\"0 0\"/><P2D Cd=\"1 0\"/><P2D Cd=\"2 0\"/><P2D Cd=\"3 0\"/>"
      "</LsP><Lns T=\"0 1 0\"><El/><MAr Cvr=\"0.5\"><El/></MAr><El/></Lns></MLS></Ovo>";
  Held h;
  ASSERT_TRUE(LoadXml(h.s, xml));
  ASSERT_EQ(h.s.GetCount(), 3);
  EXPECT_FALSE(IsArc(h.s.GetElement(0)));
  EXPECT_TRUE(IsArc(h.s.GetElement(1)));
  EXPECT_FALSE(IsArc(h.s.GetElement(2)));
  EXPECT_DOUBLE_EQ(h.s.GetElement(1)->GetCurvature(), 0.5);
  EXPECT_TRUE(h.s.GetElement(0)->GetP()->Is(0, 0));
  EXPECT_TRUE(h.s.GetElement(2)->GetQ()->Is(3, 0));
  EXPECT_FALSE(h.s.IsClosed());
}

TEST(MLineStripXml, MalformedInputLeavesTheStripAsItWas) {
  // Each text breaks off at a different stage of loading. The fourth, for example, has three
  // points in an open strip, so two elements, but names only one kind.
  const char* bad[] = {
      "<Ovo/>",                                              // no strip
      "<Ovo><MLS Cl=\"0\"/></Ovo>",                          // no point list
      "<Ovo><MLS Cl=\"1\"><LsP/></MLS></Ovo>",               // no points
      "<Ovo><MLS Cl=\"0\"><LsP><P2D Cd=\"0 0\"/><P2D Cd=\"1 0\"/><P2D Cd=\"2 0\"/></LsP>"
      "<Lns T=\"0\"><El/><El/></Lns></MLS></Ovo>",           // "T" too short
      "<Ovo><MLS Cl=\"1\"><LsP><P2D Cd=\"0 0\"/><P2D Cd=\"1 0\"/><P2D Cd=\"2 0\"/></LsP>"
      "<Lns><El/><El/><El/></Lns></MLS></Ovo>",              // "T" missing
  };
  for (const char* xml : bad) {
    SCOPED_TRACE(xml);
    Held h;
    h.s.AddPoint(5, 5);
    h.s.AddArc(6, 5, 0.5);
    // The pointers are kept so that a strip rebuilt with equal values would fail as well: the old
    // objects themselves must survive.
    Point2D* first = h.s.GetConnector(0);
    MLine* arc = h.s.GetElement(0);
    EXPECT_FALSE(LoadXml(h.s, xml));
    ASSERT_EQ(h.s.GetCount(), 1);
    ASSERT_EQ(h.s.GetConnectorCount(), 2);
    EXPECT_EQ(h.s.GetConnector(0), first);
    EXPECT_EQ(h.s.GetElement(0), arc);
    EXPECT_TRUE(first->Is(5, 5));
    // Most of these texts carry a "Cl" value, yet the state is still undecided, so a failed load
    // must not pass it on to the strip.
    EXPECT_EQ(h.s.GetClosedState(), eTriUndef);
  }
}

TEST(MLineStripXml, ListedChildrenAreReadInOrder) {
  XmlDocument doc;
  ASSERT_TRUE(doc.LoadXml("<R><A v=\"1\"/><B v=\"9\"/><A v=\"2\"/><A v=\"3\"/></R>"));
  PCExBase pc(doc, false);
  int v = 0;
  // The index counts only children of the requested name. The B between them is skipped, so index
  // 2 is the A with value 3.
  pc.SetChildIndex(2);
  ASSERT_TRUE(pc.PersistElement("A", false));
  pc.PersistInt("v", v);
  pc.PopElement();
  EXPECT_EQ(v, 3);
  ASSERT_TRUE(pc.PersistElement("A", false));  // the index served one call
  pc.PersistInt("v", v);
  pc.PopElement();
  EXPECT_EQ(v, 1);
  pc.SetChildIndex(3);
  // There are three A children, so index 3 is past the end and the call fails.
  EXPECT_FALSE(pc.PersistElement("A", false));
}

// ---- dumps

TEST(MLineStripDump, StraightClosedStrip) {
  // Stands in for the debugger and the section generator and records what the dump hands to them.
  fakes::FakeControl control;
  Held h;
  h.s.AddPoint(0, 0);
  h.s.AddPoint(1, 0);
  h.s.AddPoint(1, 1);
  h.s.CloseLoopEx(MLine::eTypeLine);
  h.s.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  EXPECT_EQ(control.debugger.shown[0].name, DumpSectionName("MLineStrip", &h.s));
  EXPECT_EQ(control.debugger.shown[0].option, 1);
  const auto* sec = control.generator.sections.back();
  EXPECT_EQ(sec->type, eObjTypeLineStrip);
  ASSERT_EQ(sec->points->rows.size(), 3u);
  EXPECT_EQ(sec->points->rows[2][0], 1.0);
  EXPECT_EQ(sec->points->rows[2][1], 1.0);
  // The closed outline is drawn by naming vertex 0 again at the end, so the three points need no
  // duplicate.
  EXPECT_EQ(sec->index->values, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_TRUE(sec->colorPerVertex);
  ASSERT_EQ(sec->colors->rows.size(), 3u);
  EXPECT_EQ(sec->colors->rows[0], (std::array<double, 3>{0, 0, 0}));
  // Colours belong to the vertices and show the direction of the strip: black at the first point,
  // blue at the last.
  EXPECT_EQ(sec->colors->rows[2], (std::array<double, 3>{0, 0, 1}));
}

TEST(MLineStripDump, PointStripIsJoinedAndArcStripIsRed) {
  fakes::FakeControl control;
  Held points;
  for (int i = 0; i < 3; ++i) points.s.AddPointNoLine(i, 2 * i);
  ISection* s = points.s.CreateDump();
  ASSERT_NE(s, nullptr);
  // The caller owns a reference to the returned section; the fake generator's list is still read
  // after this release.
  s->Release();
  EXPECT_EQ(points.s.GetCount(), 0);  // the strip itself keeps its points only
  const auto* joined = control.generator.sections.back();
  // The index does not return to 0: an undecided point strip is drawn as open.
  EXPECT_EQ(joined->index->values, (std::vector<int>{0, 1, 2}));

  Held arcs;
  arcs.s.AddPoint(0, 0);
  arcs.s.AddArc(1, 0, 0.5);
  // The point strip above has already left sections in the list, so those of the arc strip are
  // found relative to this size.
  const size_t before = control.generator.sections.size();
  s = arcs.s.CreateDump();
  ASSERT_NE(s, nullptr);
  s->Release();
  // The strip's section, then the arc's own one.
  ASSERT_EQ(control.generator.sections.size(), before + 2);
  EXPECT_EQ(control.generator.sections[before + 1]->points->rows.size(), 34u);
  const auto* strip = control.generator.sections[before];
  ASSERT_EQ(strip->points->rows.size(), 2u);
  ASSERT_FALSE(strip->colors->rows.empty());
  EXPECT_EQ(strip->colors->rows[0], (std::array<double, 3>{1, 0, 0}));
}

TEST(MLineStripDump, DumpPointArray) {
  fakes::FakeControl control;
  // Coordinates lie flat as x, y pairs: the four values are the points (1, 2) and (3, 4), and the
  // dump fills in z as 0.
  CArray<double, double> xy;
  for (double v : {1.0, 2.0, 3.0, 4.0}) xy.Add(v);
  theStateAnGeo.DumpPointArray(xy);
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  // Searching backwards from position 0 can only match at the start, so this tests the prefix and
  // leaves the rest of the name open.
  EXPECT_EQ(control.debugger.shown[0].name.rfind("MLineStrip ", 0), 0u);
  const auto* sec = control.generator.sections.back();
  ASSERT_EQ(sec->points->rows.size(), 2u);
  EXPECT_EQ(sec->points->rows[1], (std::array<double, 3>{3, 4, 0}));

  // Three values leave an x without its y, which must be reported as an invalid argument.
  xy.RemoveAt(3);
  bool thrown = false;
  try {
    theStateAnGeo.DumpPointArray(xy);
  } catch (CException* e) {
    thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    // MFC exceptions are thrown by pointer and freed by the catcher, so the kind has to be read
    // before this call.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  // Still the one dump from before: the odd array was refused before anything was shown.
  EXPECT_EQ(control.debugger.shown.size(), 1u);
}
