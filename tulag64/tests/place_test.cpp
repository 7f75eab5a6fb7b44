// Places: the factory, ownership of points and lines (through the place's
// own type, through Place* and through the point sets' keep-element delete),
// validity, accessors, the circle and box regions, replicas and dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/Frame2D.h"
#include "geometry/networks/Place.h"
#include "tests/support/FakeControl.h"
#include "tests/support/Frames.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"

using Ovo::MArc;
using Ovo::MLine;
using Ovo::Place;
using Ovo::Place0D;
using Ovo::Place1D;
using Ovo::Place2D;
using Ovo::PlaceCircle;
using Ovo::PlaceRectangle;
using Ovo::Point2D;
using testutil::Frame;

namespace {

// Builds the title a dump is expected to carry: the class name, a blank and the low 32 bits of the
// object's address in hex. The mask matches the cast to unsigned, so an address such as
// 0x7ffc12345678 gives "0x12345678". The width of 8 counts the "0x" and pads short values on the
// left with blanks.
std::string DumpName(const char* cls, const void* object) {
  char b[64];
  std::snprintf(b, sizeof b, "%s %#8x", cls,
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(object) & 0xFFFFFFFFu));
  return b;
}

// The factory's places start empty: dimension set, no element, nothing owned. The unique_ptr frees
// each one through Place*, as callers of Create have to.
TEST(Place, CreateGivesThePlaceOfEachDimension) {
  for (unsigned char d = 0; d < 3; ++d) {
    std::unique_ptr<Place> p(Place::Create(d));
    ASSERT_NE(p, nullptr) << int(d);
    EXPECT_EQ(p->GetDim(), d);
    EXPECT_EQ(p->GetElem(), nullptr);
    EXPECT_FALSE(p->OwnsElem());
  }
  // The temporary unique_ptr lives until the end of the whole expression, so the cast pointer is
  // compared while its place still exists.
  EXPECT_NE(dynamic_cast<Place0D*>(std::unique_ptr<Place>(Place::Create(0)).get()), nullptr);
  EXPECT_NE(dynamic_cast<Place1D*>(std::unique_ptr<Place>(Place::Create(1)).get()), nullptr);
  EXPECT_NE(dynamic_cast<Place2D*>(std::unique_ptr<Place>(Place::Create(2)).get()), nullptr);
  // 2 is the last dimension the factory knows. The first value past it and the largest a byte can
  // hold both give null, so a caller passing an unchecked byte must test the result.
  EXPECT_EQ(Place::Create(3), nullptr);
  EXPECT_EQ(Place::Create(255), nullptr);
}

// Get0D and Get1D act as checked casts: they hand back the same place when its dimension fits and
// null when it does not. Get0D also takes null, so its result can be tested in one step.
TEST(Place, DimensionAccessorsTellPointFromLine) {
  Point2D pt(1, 2);
  Place0D p0(&pt);
  Place1D p1(0, 0, 0, 1, 0);
  Place2D p2;
  EXPECT_EQ(Place0D::Get0D(&p0), &p0);
  EXPECT_EQ(Place0D::Get0D(&p1), nullptr);
  EXPECT_EQ(Place0D::Get0D(nullptr), nullptr);
  EXPECT_EQ(Place1D::Get1D(&p1), &p1);
  EXPECT_EQ(Place1D::Get1D(&p0), nullptr);
  EXPECT_EQ(Place1D::Get1D(&p2), nullptr);
  EXPECT_EQ(p0.Pt(), &pt);
  EXPECT_EQ(p0.GetElem(), &pt);
  EXPECT_EQ(p1.Ln(), p1.Line());
  EXPECT_EQ(p1.GetElem(), p1.Ln());
}

// Bytes other than 1 in this sample fall back to the straight kind rather than being refused, so
// an unknown type byte still yields a line.
TEST(Place, ByteToLineTypeMapsOneToArc) {
  EXPECT_EQ(Place1D::ByteToELineElemType(1), Ovo::eLineElemArc);
  for (unsigned char b : {0, 2, 5, 255}) EXPECT_EQ(Place1D::ByteToELineElemType(b), Ovo::eLineElemStraight) << int(b);
}

// A line place of a type makes the line of that type from (x1, y1) to
// (x2, y2), with ends of its own.
TEST(Place1DLine, MadeLinesHaveTheTypeAndTheEnds) {
  for (const Frame& f : testutil::Frames()) {
    for (unsigned char type : {0, 1}) {
      Place1D p(type, f.X(1), f.Y(2), f.X(4), f.Y(6));
      ASSERT_NE(p.Ln(), nullptr);
      EXPECT_EQ(p.GetDim(), Place::eDimLine);
      EXPECT_TRUE(p.OwnsElem());
      EXPECT_EQ(testutil::IsArc(p.Ln()), type == 1) << f.Name();
      EXPECT_TRUE(p.Ln()->OwnsEnd(0) && p.Ln()->OwnsEnd(1));
      // The tolerance is zero because the same f.X and f.Y values go in and are compared: the ends
      // must be stored unchanged, for arcs as well as straight lines, even in frames with large
      // offsets.
      testutil::ExpectPoint(*p.Ln()->GetP(), f.X(1), f.Y(2), 0.0, f.Name());
      testutil::ExpectPoint(*p.Ln()->GetQ(), f.X(4), f.Y(6), 0.0, f.Name());
    }
  }
}

// A null line leaves the dimension unset, unlike the place Create(1) makes, which has dimension 1
// and no element. Get1D goes by that dimension, so it answers null here although the object is a
// Place1D.
TEST(Place1DLine, NullLineKeepsTheUnsetDimension) {
  Place1D p(static_cast<MLine*>(nullptr));
  EXPECT_EQ(p.GetDim(), Place::eDimUnset);
  EXPECT_EQ(p.GetElem(), nullptr);
  EXPECT_FALSE(p.OwnsElem());
  EXPECT_FALSE(p.IsValid());
  EXPECT_EQ(Place1D::Get1D(&p), nullptr);
}

// Ownership: a line place frees its line whichever pointer deletes it; the
// point sets' delete keeps the element.
TEST(PlaceOwnership, LinePlaceDeletedThroughTheBaseFreesItsLine) {
  // Checked before anything is made, so that a leak left by earlier code is not blamed on the
  // deletes below.
  ASSERT_TRUE(testutil::NoLeaksSoFar());
  {
    // The static type is Place*, so the arc is freed only if the delete reaches Place1D's own
    // destructor.
    Place* p = new Place1D(1, 0, 0, 2, 0);
    delete p;
  }
  {
    Place* p = new Place1D(MLine::CreateMLine(0, 0, 3, 4));
    // CreateMLine's ends are not owned by the line: the caller keeps them.
    Point2D* ends[2] = {static_cast<Place1D*>(p)->Ln()->GetP(), static_cast<Place1D*>(p)->Ln()->GetQ()};
    // Frees the line together with the place, which is why its two ends had to be read out
    // beforehand.
    delete p;
    delete ends[0];
    delete ends[1];
  }
  {
    Point2D q(5, 6);
    Place* p = new Place0D(q);  // a copy, owned
    EXPECT_NE(static_cast<Place0D*>(p)->Pt(), &q);
    delete p;
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// DeleteKeepingElem frees the place but not its element, so the caller must hold the element's
// pointer beforehand and delete it afterwards. The line made by Place1D owns its ends, so deleting
// the line frees them as well, and the leak check at the end covers both.
TEST(PlaceOwnership, KeepingDeleteLeavesTheElementAlive) {
  auto* p1 = new Place1D(0, 1, 1, 2, 2);
  MLine* line = p1->Ln();
  Place::DeleteKeepingElem(p1);
  // Still alive: reading and freeing it is sound under the sanitizer.
  EXPECT_DOUBLE_EQ(line->GetLength(), std::sqrt(2.0));
  delete line;

  auto* p0 = new Place0D(Point2D(7, 8));
  Point2D* pt = p0->Pt();
  Place::DeleteKeepingElem(p0);
  EXPECT_EQ(pt->m_x, 7.0);
  delete pt;
  // Null is accepted and does nothing.
  Place::DeleteKeepingElem(nullptr);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// Place0D built from a pointer only refers to the point, while one built from a Point2D value
// makes a copy it owns. Here pt lives on the stack, so a place that freed it would break the
// program.
TEST(PlaceOwnership, ReferredPointStaysWithItsOwner) {
  Point2D pt(3, 4);
  {
    Place* p = new Place0D(&pt);
    EXPECT_FALSE(p->OwnsElem());
    delete p;
  }
  EXPECT_EQ(pt.m_x, 3.0);
  // Handing it over makes the place free it.
  auto* owned = new Point2D(1, 1);
  Place0D p(owned);
  // From here on the place frees the point when p goes out of scope, so the test has no delete of
  // its own. Deleting owned as well would free it twice.
  p.SetOwnsElem(true);
  EXPECT_TRUE(p.OwnsElem());
}

// Create keeps a line of the requested type and replaces one of the other.
TEST(Place1DLine, CreateKeepsOrReplacesByType) {
  Place1D p(0, 0, 0, 1, 0);
  MLine* first = p.Ln();
  // The line already has type 0, so the same object stays and pointers to it remain good. Asking
  // for type 1 below replaces it, and first must not be used after that.
  p.Create(0);
  EXPECT_EQ(p.Ln(), first);
  p.Create(1);
  ASSERT_NE(p.Ln(), nullptr);
  EXPECT_TRUE(testutil::IsArc(p.Ln()));
  EXPECT_TRUE(p.OwnsElem());
  // Drops the line but keeps the line dimension, so a null Ln() can go with eDimLine.
  p.Construct();
  EXPECT_EQ(p.Ln(), nullptr);
  EXPECT_EQ(p.GetDim(), Place::eDimLine);
  // p is still alive at this point, so the replaced straight line and the arc dropped by Construct
  // must both have been freed already, not just when p ends.
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// Copies take their own line of the other's kind with the other's geometry.
TEST(Place1DLine, CopiesHaveTheirOwnLine) {
  for (const Frame& f : testutil::Frames()) {
    // A quarter circle of radius f.s from (1, 0) to (0, 1). Curvature is one over the radius, so
    // it is divided by the frame's scale while lengths are multiplied by it.
    testutil::OwnArc arc(f.X(1), f.Y(0), f.X(0), f.Y(1), 1.0 / f.s);
    Place1D src(&arc.arc);
    // A place built from a line pointer owns the line, but this arc belongs to the local OwnArc.
    // Without giving up ownership, src would free an object it did not allocate.
    src.SetOwnsElem(false);
    Place1D copy(src);
    ASSERT_NE(copy.Ln(), nullptr);
    EXPECT_NE(copy.Ln(), src.Ln());
    EXPECT_TRUE(testutil::IsArc(copy.Ln()));
    EXPECT_NEAR(copy.Ln()->GetCurvature(), arc.arc.GetCurvature(), 1e-12 / f.s) << f.Name();
    testutil::ExpectPoint(*copy.Ln()->GetQ(), f.X(0), f.Y(1), 0.0, f.Name());
    EXPECT_NEAR(copy.Ln()->GetLength(), arc.arc.GetLength(), f.Tol()) << f.Name();

    std::unique_ptr<Place> rep(src.Replicate());
    ASSERT_NE(Place1D::Get1D(rep.get()), nullptr);
    EXPECT_NE(Place1D::Get1D(rep.get())->Ln(), src.Ln());
    EXPECT_NEAR(Place1D::Get1D(rep.get())->Ln()->GetLength(), arc.arc.GetLength(), f.Tol()) << f.Name();

    // ReplicateLine gives a line without a place around it, and the caller must free it. The copy
    // owns both its ends, so deleting the line is enough.
    std::unique_ptr<MLine> bare(src.ReplicateLine());
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(testutil::IsArc(bare.get()));
    EXPECT_TRUE(bare->OwnsEnd(0) && bare->OwnsEnd(1));
  }
  Place1D empty;
  // With no line to copy, ReplicateLine answers null, and the copy constructor gives a place
  // without a line.
  EXPECT_EQ(empty.ReplicateLine(), nullptr);
  Place1D fromEmpty(empty);
  EXPECT_EQ(fromEmpty.Ln(), nullptr);
}

// Copy writes through the target's point if it has one and makes an owned point if it has none.
// The coordinates 1000000.25 and -300000 are exact in a double, so they are compared without a
// tolerance.
TEST(Place0DPoint, CopyMakesAPointWhenMissing) {
  Point2D a(1e6 + 0.25, -3e5);
  Place0D src(&a);
  Place0D dst;
  dst.Copy(&src);
  ASSERT_NE(dst.Pt(), nullptr);
  EXPECT_NE(dst.Pt(), &a);
  EXPECT_TRUE(dst.OwnsElem());
  EXPECT_EQ(dst.Pt()->m_x, a.m_x);
  EXPECT_EQ(dst.Pt()->m_y, a.m_y);
  // A copy into a referring place moves the referred point.
  Point2D b(0, 0);
  Place0D ref(&b);
  // The place keeps referring to b, so the new coordinates land in the caller's own point and
  // ownership does not change.
  ref.Copy(&src);
  EXPECT_EQ(b.m_x, a.m_x);
  EXPECT_FALSE(ref.OwnsElem());
  // A line place is not copied into a point place.
  Place1D line(0, 5, 5, 6, 6);
  Place0D none;
  none.Copy(&line);
  EXPECT_EQ(none.Pt(), nullptr);
  std::unique_ptr<Place> rep(src.Replicate());
  ASSERT_NE(Place0D::Get0D(rep.get()), nullptr);
  EXPECT_EQ(Place0D::Get0D(rep.get())->Pt()->m_x, a.m_x);
}

// Validity is a check of the element's kind and geometry.
TEST(PlaceValidity, ChecksTheElementItself) {
  Point2D good(1, 2);
  // A point may hold 1e307, but a place with such a coordinate does not count as valid, just as a
  // place without a point does not.
  Point2D infinite(1e307, 0);
  struct Case {
    const char* name;
    Place* place;
    bool valid;
  };
  Place0D p0good(&good);
  Place0D p0none;
  Place0D p0inf(&infinite);
  Place1D p1good(0, 0, 0, 1, 1);
  Place1D p1zero(0, 2, 2, 2, 2);
  Place1D p1none;
  Place2D p2;
  PlaceCircle pc;
  // A line needs length: from (2, 2) to (2, 2) it is refused although the object exists. The
  // default circle is not valid either, even though its radius is 1.
  const std::vector<Case> cases = {
      {"point", &p0good, true},         {"no_point", &p0none, false}, {"unset_point", &p0inf, false},
      {"line", &p1good, true},          {"zero_line", &p1zero, false}, {"no_line", &p1none, false},
      {"region_without_element", &p2, false}, {"circle", &pc, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.place->IsValid(), c.valid) << c.name;
}

// Points and lines as point sets see them.
TEST(Place0DPoint, IncidenceAndContainment) {
  for (const Frame& f : testutil::Frames()) {
    Point2D a(f.X(1), f.Y(1));
    Point2D same(f.X(1), f.Y(1));
    Point2D other(f.X(1.5), f.Y(1));
    Place0D pa(&a);
    Place0D ps(&same);
    Place0D po(&other);
    Place1D line(0, f.X(0), f.Y(1), f.X(2), f.Y(1));
    EXPECT_TRUE(pa.IsSameGeom(&ps)) << f.Name();
    EXPECT_TRUE(pa.IsIncident(&ps)) << f.Name();
    EXPECT_FALSE(pa.IsSameGeom(&po)) << f.Name();
    // Incidence is not symmetric: the point place denies the line, while the line place below
    // accepts the point because (1, 1) lies inside it.
    EXPECT_FALSE(pa.IsIncident(&line)) << f.Name();
    EXPECT_TRUE(pa.IsIn(same)) << f.Name();
    EXPECT_FALSE(pa.IsIn(other)) << f.Name();
    // The line holds points strictly between its ends only.
    EXPECT_TRUE(line.IsIncident(&pa)) << f.Name();
    EXPECT_TRUE(line.IsIn(other)) << f.Name();
    Point2D end(f.X(2), f.Y(1));
    EXPECT_FALSE(line.IsIn(end)) << f.Name();
    Point2D off(f.X(1), f.Y(1.5));
    EXPECT_FALSE(line.IsIn(off)) << f.Name();
    // A line place is incident to points inside it, not to itself.
    EXPECT_FALSE(line.IsIncident(&line)) << f.Name();
    Point2D any;
    EXPECT_TRUE(pa.GetAny(any));
    EXPECT_EQ(any.m_x, a.m_x);
    EXPECT_TRUE(line.GetAny(any));
    // The line runs from (0, 1) to (2, 1), so the point it offers, (1, 1), is its middle. The
    // tolerance allows for rounding in large frames.
    testutil::ExpectPoint(any, f.X(1), f.Y(1), f.Tol(), f.Name());
  }
  Place0D empty;
  Point2D any(4, 4);
  // An empty place reports failure instead of making up a point, so callers must look at the
  // result before using any.
  EXPECT_FALSE(empty.GetAny(any));
  EXPECT_FALSE(empty.IsIn(any));
}

// Circle and box regions: the boundary is not in.
struct RegionCase {
  const char* name;
  double x, y;
  bool inCircle;  // circle of radius 2 about (1, 1)
  bool inBox;     // box [0, 4] x [0, 2]
};
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

// Each point is tested against both shapes. For example (3, 1) is exactly 2 from the centre (1,
// 1), so it is not in the circle, but lies well within the box. (3.5, 1.9) is about 2.66 from the
// centre, so only the box holds it.
TEST(PlaceRegions, BoundaryIsNotInside) {
  const std::vector<RegionCase> cases = {
      {"centre", 1, 1, true, true},
      {"on_circle", 3, 1, false, true},
      {"on_box_edge", 2, 0, true, false},
      {"box_corner", 0, 0, true, false},
      {"outside_both", 5, 5, false, false},
      {"circle_only", 1, -0.5, true, false},
      {"box_only", 3.5, 1.9, false, true},
  };
  for (const Frame& f : testutil::Frames()) {
    PlaceCircle c;
    c.GetCircle().SetCentre(f.X(1), f.Y(1));
    c.GetCircle().SetR(2 * f.s);
    PlaceRectangle r;
    // Set takes both x limits first and then both y limits, not two corners.
    r.GetBox().Set(f.X(0), f.X(4), f.Y(0), f.Y(2));
    for (const RegionCase& k : cases) {
      SCOPED_TRACE(::testing::PrintToString(k) + " " + f.Name());
      Point2D p(f.X(k.x), f.Y(k.y));
      EXPECT_EQ(c.IsIn(p), k.inCircle);
      EXPECT_EQ(r.IsIn(p), k.inBox);
    }
  }
}

TEST(PlaceRegions, ReplicasAndCopiesKeepTheirKind) {
  PlaceCircle c;
  c.GetCircle().SetCentre(1e5, -2e5);
  c.GetCircle().SetR(3.5);
  std::unique_ptr<Place> rc(c.Replicate());
  // Circle and box share the region dimension, so the kind can only be told by the dynamic type.
  auto* cc = dynamic_cast<PlaceCircle*>(rc.get());
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->GetDim(), Place::eDimRegion);
  EXPECT_EQ(cc->GetCircle().GetR(), 3.5);
  EXPECT_EQ(cc->GetCircle().GetCentre().m_x, 1e5);

  PlaceRectangle r;
  r.GetBox().Set(-1, 3, -2, 4);
  std::unique_ptr<Place> rr(r.Replicate());
  auto* cr = dynamic_cast<PlaceRectangle*>(rr.get());
  ASSERT_NE(cr, nullptr);
  Point2D in(2.5, 3.5);
  EXPECT_TRUE(cr->IsIn(in));

  // A box is not copied into a circle, nor a circle into a box.
  PlaceCircle c2;
  c2.Copy(&r);
  // The box was ignored, so the circle still has its default radius of 1.
  EXPECT_EQ(c2.GetCircle().GetR(), 1.0);
  c2.Copy(&c);
  EXPECT_EQ(c2.GetCircle().GetR(), 3.5);
  PlaceRectangle r2;
  r2.Copy(&c);
  // The circle was ignored and the default box does not hold (2.5, 3.5). After the assignment
  // below it does, so the box's limits have been copied.
  EXPECT_FALSE(r2.IsIn(in));
  r2 = r;
  EXPECT_TRUE(r2.IsIn(in));
  PlaceCircle c3(c);
  EXPECT_EQ(c3.GetCircle().GetCentre().m_y, -2e5);
}

// The circle is treated as a filled disc: the inside segment ends about 0.22 and 0.36 from the
// centre and never reaches the rim, yet it counts as meeting. The outside one stays at y = 1.5,
// beyond the radius of 1. A null line meets nothing.
TEST(PlaceRegions, CircleMeetsSegmentsThatCrossOrLieInside) {
  for (const Frame& f : testutil::Frames()) {
    PlaceCircle c;
    c.GetCircle().SetCentre(f.X(0), f.Y(0));
    c.GetCircle().SetR(f.s);
    testutil::OwnLine crossing(f.X(-2), f.Y(0.5), f.X(2), f.Y(0.5));
    testutil::OwnLine inside(f.X(-0.2), f.Y(0.1), f.X(0.3), f.Y(-0.2));
    testutil::OwnLine outside(f.X(-2), f.Y(1.5), f.X(2), f.Y(1.5));
    EXPECT_TRUE(c.IsIntersection(&crossing.line)) << f.Name();
    EXPECT_TRUE(c.IsIntersection(&inside.line)) << f.Name();
    EXPECT_FALSE(c.IsIntersection(&outside.line)) << f.Name();
    EXPECT_FALSE(c.IsIntersection(nullptr));
  }
}

TEST(PlaceRegions, CircleCentreGoesIntoTheFrame) {
  PlaceCircle c;
  c.GetCircle().SetCentre(3, 4);
  c.GetCircle().SetR(1);
  Ovo::Frame2D frame;  // origin (2, 1), x axis along (0, 1)
  frame.SetOrigin(Point2D(2, 1));
  frame.SetDirection(0, 1);
  // Changes the centre in place. The frame's second axis is the first turned a quarter to the
  // left, here (-1, 0), which gives the -1. Shifting and turning keep lengths, so the radius stays
  // as it was.
  c.ToLocal(frame);
  // (3, 4) - (2, 1) = (1, 3): along the axis 3, across it -1.
  testutil::ExpectPoint(c.GetCircle().GetCentre(), 3, -1, 1e-12);
  EXPECT_EQ(c.GetCircle().GetR(), 1.0);
}

// The fake control has to exist before the dumps are made, since it collects the sections and what
// is shown. Sections are listed in the order of creation, so index 0 belongs to p0 and index 1 to
// p1.
TEST(PlaceDumps, TitledWithThePlaceAddress) {
  fakes::FakeControl control;
  Point2D pt(1, 2);
  Place0D p0(&pt);
  Place1D p1(0, 0, 0, 3, 1);
  ISection* s0 = p0.CreateDump();
  ISection* s1 = p1.CreateDump();
  ASSERT_NE(s0, nullptr);
  ASSERT_NE(s1, nullptr);
  s0->Release();
  s1->Release();
  ASSERT_EQ(control.generator.sections.size(), 2u);
  EXPECT_EQ(control.generator.sections[0]->name, DumpName("Place0D", &p0));
  EXPECT_EQ(control.generator.sections[1]->name, DumpName("Place1D", &p1));
  p0.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  EXPECT_EQ(control.debugger.shown[0].name, DumpName("Place0D", &p0));
  Place0D none;
  // A place without a point and a region place both give no section, so a caller must test for
  // null before releasing it.
  EXPECT_EQ(none.CreateDump(), nullptr);
  Place2D p2;
  EXPECT_EQ(p2.CreateDump(), nullptr);
}

}  // namespace
