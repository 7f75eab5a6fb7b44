// Places against areas and as pieces of lines: point and line locations
// against an area with and without holes, region containment, collinear
// ranges, trimming, end moves, splitting, and the common part of two
// collinear lines or of two arcs on one circle as a line place.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
#include "geometry/networks/Area.h"
#include "geometry/networks/Place.h"
#include "tests/support/FakeControl.h"
#include "tests/support/Frames.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"
#include "tests/support/StripShapes.h"

using Ovo::Area;
using Ovo::MArc;
using Ovo::MLine;
using Ovo::MLineStrip;
using Ovo::Place;
using Ovo::Place0D;
using Ovo::Place1D;
using Ovo::Place2D;
using Ovo::Point2D;
using Ovo::RangeEx;
using Ovo::RangeR1;
using testutil::Frame;

namespace {

// The square [0, 10]^2, counter-clockwise, with a hole [3, 6]^2 when asked
// (counter-clockwise unless said otherwise); the strips' elements are freed
// at the end.
struct SquareArea {
  Area area;
  MLineStrip hole;
  SquareArea(const Frame& f, bool withHole, bool clockwiseHole = false) {
    testutil::Polygon(area, f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    if (withHole) {
      if (clockwiseHole)
        testutil::Polygon(hole, f, {{3, 3}, {3, 6}, {6, 6}, {6, 3}});
      else
        testutil::Polygon(hole, f, {{3, 3}, {6, 3}, {6, 6}, {3, 6}});
      area.GetHoles().Add(&hole);
    }
  }
  ~SquareArea() {
    area.ClearAll();
    hole.ClearAll();
  }
};

struct PointLocCase {
  const char* name;
  double x, y;
  int plain;     // against the square: 1 inside, 2 boundary, 4 outside
  int withHole;  // against the square with its hole (either sense)
};
void PrintTo(const PointLocCase& c, std::ostream* os) { *os << c.name; }

// The places that copy the area share its strips: they only drop their
// lists when they go.
TEST(PlaceLocation, PointAgainstAnArea) {
  const std::vector<PointLocCase> cases = {
      {"inside", 1, 5, 1, 1},       {"on_edge", 10, 4, 2, 2},     {"at_vertex", 0, 0, 2, 2},
      {"outside", 11, 5, 4, 4},     {"beyond_corner", -1, -1, 4, 4},
      // Inside the hole is outside the area, its edge is boundary.
      {"in_hole", 4.5, 4.5, 1, 4}, {"on_hole_edge", 6, 4, 1, 2}, {"hole_vertex", 3, 3, 1, 2},
  };
  for (const Frame& f : testutil::Frames()) {
    for (int variant = 0; variant < 3; ++variant) {
      // No hole; a counter-clockwise hole; a clockwise hole.
      SquareArea a(f, variant > 0, variant == 2);
      Place2D region;
      region.GetArea().Copy(a.area);
      for (const PointLocCase& c : cases) {
        const int expected = variant == 0 ? c.plain : c.withHole;
        SCOPED_TRACE(::testing::PrintToString(c) + " variant " + std::to_string(variant) + " " + f.Name());
        Point2D p(f.X(c.x), f.Y(c.y));
        Place0D place(&p);
        EXPECT_EQ(place.GetLocationWRT(a.area), expected);
        // The region holds what is inside or on the boundary.
        EXPECT_EQ(region.IsIn(p), expected != 4);
      }
      Place0D none;
      EXPECT_EQ(none.GetLocationWRT(a.area), 0);
    }
  }
}

struct LineLocCase {
  const char* name;
  double x1, y1, x2, y2;
  int location;  // against the square with its hole
};
void PrintTo(const LineLocCase& c, std::ostream* os) { *os << c.name; }

TEST(PlaceLocation, LineAgainstAnAreaWithAHole) {
  const std::vector<LineLocCase> cases = {
      {"in_region", 1, 1, 2, 8, 1},
      {"outside", 11, 1, 12, 8, 4},
      {"crossing_outer", 5, 1, 12, 1, 6},
      {"along_outer_edge", 2, 0, 7, 0, 2},
      // Inside the hole is outside the area.
      {"in_hole", 4, 4, 5, 5, 4},
      {"crossing_hole", 1, 4, 5, 4, 6},
      {"along_hole_edge", 3, 4, 3, 5, 2},
  };
  for (const Frame& f : testutil::Frames()) {
    for (bool clockwiseHole : {false, true}) {
      SquareArea a(f, true, clockwiseHole);
      for (const LineLocCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c) + (clockwiseHole ? " clockwise hole " : " ") + f.Name());
        Place1D place(0, f.X(c.x1), f.Y(c.y1), f.X(c.x2), f.Y(c.y2));
        EXPECT_EQ(place.GetLocationWRT(a.area), c.location);
      }
      Place1D none;
      EXPECT_EQ(none.GetLocationWRT(a.area), 0);
    }
  }
}

TEST(PlaceRegion, CopySharesTheAreaAndSetClosedSelectsEveryLoop) {
  const Frame f{1, 0, 0};
  SquareArea a(f, true);
  Place2D src;
  src.GetArea().Copy(a.area);
  Place2D dst;
  dst.Copy(&src);
  EXPECT_EQ(dst.GetArea().GetCount(), 4);
  EXPECT_EQ(dst.GetArea().GetHead(), a.area.GetHead());
  ASSERT_EQ(dst.GetArea().GetHoles().GetSize(), 1);
  Point2D inHole(4.5, 4.5);
  Point2D inRegion(1, 1);
  EXPECT_TRUE(dst.IsIn(inRegion));
  dst.SetClosed(true);
  EXPECT_TRUE(a.area.GetHead()->IsSelected());
  EXPECT_TRUE(a.hole.GetHead()->IsSelected());
  dst.SetClosed(false);
  EXPECT_FALSE(a.hole.GetTail()->IsSelected());
  std::unique_ptr<Place> rep(src.Replicate());
  auto* r2 = dynamic_cast<Place2D*>(rep.get());
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->GetArea().GetCount(), 4);
  EXPECT_FALSE(r2->IsIn(inHole));
}

TEST(PlaceRegion, DumpShowsTheArea) {
  fakes::FakeControl control;
  SquareArea a(Frame{1, 0, 0}, true);
  Place2D region;
  region.GetArea().Copy(a.area);
  region.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  // The outer loop and the hole.
  EXPECT_EQ(control.generator.sections.size(), 2u);
}

// ---- pieces of a line

TEST(PlacePieces, ParamAndCollinearRanges) {
  for (const Frame& f : testutil::Frames()) {
    Place1D line(0, f.X(0), f.Y(0), f.X(4), f.Y(0));
    RangeEx r;
    r.SetFlags(RangeR1::eFlagExternal);
    line.GetParamRange(r);
    EXPECT_EQ(r.GetMin(), 0.0);
    EXPECT_NEAR(r.GetMax(), 4 * f.s, f.Tol()) << f.Name();
    EXPECT_EQ(r.GetFlags(), 0);

    // A collinear piece running against the line, reaching past its start.
    Place1D piece(0, f.X(3), f.Y(0), f.X(-1), f.Y(0));
    EXPECT_TRUE(line.GetCollinearRange(&piece, r));
    EXPECT_NEAR(r.GetMin(), 0.0, f.Tol()) << f.Name();
    EXPECT_NEAR(r.GetMax(), 3 * f.s, f.Tol()) << f.Name();
    Point2D pt(f.X(1), f.Y(0));
    Place0D point(&pt);
    EXPECT_FALSE(line.GetCollinearRange(&point, r));
    Place1D none;
    EXPECT_FALSE(line.GetCollinearRange(&none, r));
  }
}

// Trimming keeps the kind of element: an arc stays on its circle.
TEST(PlacePieces, ModifyToRangeTrimsToTheNaturalRange) {
  for (const Frame& f : testutil::Frames()) {
    Place1D line(0, f.X(0), f.Y(0), f.X(4), f.Y(3));
    RangeR1 r(1 * f.s, 4 * f.s);
    line.ModifyToRange(r);
    testutil::ExpectPoint(*line.Ln()->GetP(), f.X(0.8), f.Y(0.6), f.Tol(), f.Name());
    testutil::ExpectPoint(*line.Ln()->GetQ(), f.X(3.2), f.Y(2.4), f.Tol(), f.Name());

    // A counter-clockwise arc of radius 1 about (0, 0) from 0 to 150 degrees.
    auto* arc = new MArc(Ovo::eLineCreateOwned);
    const double d = Ovo::TUL_PI / 180;
    arc->SetP(f.X(1), f.Y(0));
    arc->SetQ(f.X(std::cos(150 * d)), f.Y(std::sin(150 * d)));
    arc->SetR(f.s);
    Place1D curved(arc);
    RangeEx ra(45 * d * f.s, 135 * d * f.s);
    curved.ModifyToRangeEx(ra);
    const double c = std::sqrt(0.5);
    const double tol = 1e-12 * f.s + 4 * f.Tol();
    testutil::ExpectPoint(*arc->GetP(), f.X(c), f.Y(c), tol, f.Name());
    testutil::ExpectPoint(*arc->GetQ(), f.X(-c), f.Y(c), tol, f.Name());
    EXPECT_NEAR(arc->GetLength(), 90 * d * f.s, tol) << f.Name();
    EXPECT_NEAR(arc->GetCurvature(), 1 / f.s, 1e-9 / f.s) << f.Name();
  }
}

TEST(PlacePieces, SetEndMovesOnlyTheNamedEnd) {
  Place1D line(0, 0, 0, 1, 1);
  line.SetEnd(0, -2, 3);
  line.SetEnd(1, 5, 6);
  line.SetEnd(2, 9, 9);
  testutil::ExpectPoint(*line.Ln()->GetP(), -2, 3, 0.0);
  testutil::ExpectPoint(*line.Ln()->GetQ(), 5, 6, 0.0);
  Place1D none;
  none.SetEnd(0, 1, 1);
  EXPECT_EQ(none.Ln(), nullptr);
}

// Splitting: each part has ends of its own, so both places free theirs.
TEST(PlacePieces, SubtractSplitsIntoTwoOwnedParts) {
  ASSERT_TRUE(testutil::NoLeaksSoFar());
  for (const Frame& f : testutil::Frames()) {
    for (unsigned char type : {0, 1}) {
      auto line = std::make_unique<Place1D>(type, f.X(0), f.Y(0), f.X(2), f.Y(0));
      if (type == 1) static_cast<MArc*>(line->Ln())->SetR(1.25 * f.s);
      const double whole = line->Ln()->GetLength();
      Point2D cut;
      line->Ln()->GetPoint(0.25, cut);
      std::unique_ptr<Place1D> second(line->Subtract(cut));
      ASSERT_NE(second, nullptr);
      ASSERT_NE(second->Ln(), nullptr);
      EXPECT_EQ(testutil::IsArc(second->Ln()), type == 1);
      EXPECT_TRUE(second->OwnsElem());
      testutil::ExpectPoint(*line->Ln()->GetQ(), cut.m_x, cut.m_y, f.Tol(), f.Name());
      testutil::ExpectPoint(*second->Ln()->GetP(), cut.m_x, cut.m_y, f.Tol(), f.Name());
      testutil::ExpectPoint(*second->Ln()->GetQ(), f.X(2), f.Y(0), 0.0, f.Name());
      EXPECT_NE(line->Ln()->GetQ(), second->Ln()->GetP());
      EXPECT_NEAR(line->Ln()->GetLength() + second->Ln()->GetLength(), whole, 1e-9 * f.s) << f.Name();
      // Either part can go first.
      line.reset();
      EXPECT_NEAR(second->Ln()->GetLength(), 0.75 * whole, 1e-6 * f.s) << f.Name();
    }
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
  Place1D none;
  Point2D p(1, 1);
  EXPECT_EQ(none.Subtract(p), nullptr);
}

// A line whose ends are shared (not its own) splits at a point both parts
// share, as the point sets want for their welding.
TEST(PlacePieces, SubtractOfASharedLineSharesTheCut) {
  Point2D p(0, 0), q(4, 0);
  auto* shared = new MLine(&p, &q);
  Place1D line(shared);
  Point2D at(1, 0);
  std::unique_ptr<Place1D> second(line.Subtract(at));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(line.Ln()->GetQ(), second->Ln()->GetP());
  EXPECT_EQ(second->Ln()->GetQ(), &q);
  EXPECT_EQ(line.Ln()->GetP(), &p);
  delete line.Ln()->GetQ();  // the cut point: owned by neither part
}

// ---- common parts as line places

struct CollinearCase {
  const char* name;
  double a[4];  // this line
  double b[4];  // the other line
  bool common;
  double lo[2], hi[2];  // ends of the common part, along this line
};
void PrintTo(const CollinearCase& c, std::ostream* os) { *os << c.name; }

TEST(PlaceCommonPart, CollinearSegments) {
  const std::vector<CollinearCase> cases = {
      {"overlap", {0, 0, 4, 2}, {2, 1, 6, 3}, true, {2, 1}, {4, 2}},
      {"opposite_overlap", {0, 0, 4, 2}, {6, 3, 2, 1}, true, {2, 1}, {4, 2}},
      {"inside", {0, 0, 4, 2}, {1, 0.5, 3, 1.5}, true, {1, 0.5}, {3, 1.5}},
      {"covering", {1, 0.5, 3, 1.5}, {-2, -1, 6, 3}, true, {1, 0.5}, {3, 1.5}},
      {"same", {0, 0, 4, 2}, {0, 0, 4, 2}, true, {0, 0}, {4, 2}},
      // Touching at one end: a single common point, lo = hi.
      {"touching_ends", {0, 0, 4, 0}, {4, 0, 8, 0}, true, {4, 0}, {4, 0}},
      {"disjoint", {0, 0, 4, 2}, {5, 2.5, 8, 4}, false, {0, 0}, {0, 0}},
  };
  for (const Frame& f : testutil::Frames()) {
    for (const CollinearCase& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c) + " " + f.Name());
      testutil::OwnLine a(f.X(c.a[0]), f.Y(c.a[1]), f.X(c.a[2]), f.Y(c.a[3]));
      testutil::OwnLine b(f.X(c.b[0]), f.Y(c.b[1]), f.X(c.b[2]), f.Y(c.b[3]));
      Place1D place;
      EXPECT_EQ(a.line.GetCollinearIntersection(b.line, place), c.common);
      if (!c.common) {
        EXPECT_EQ(place.Ln(), nullptr);
        continue;
      }
      ASSERT_NE(place.Ln(), nullptr);
      EXPECT_FALSE(testutil::IsArc(place.Ln()));
      const double tol = 4 * f.Tol();
      testutil::ExpectPoint(*place.Ln()->GetP(), f.X(c.lo[0]), f.Y(c.lo[1]), tol);
      testutil::ExpectPoint(*place.Ln()->GetQ(), f.X(c.hi[0]), f.Y(c.hi[1]), tol);
      EXPECT_NE(place.Ln()->GetP(), a.line.GetP());
    }
  }
}

// A place holding an arc gets a straight line for the common part of two
// segments, and a straight arc is measured as its chord.
TEST(PlaceCommonPart, PlaceTakesTheKindOfThisLine) {
  testutil::OwnLine a(0, 0, 4, 0);
  testutil::OwnLine b(1, 0, 6, 0);
  Place1D place(1);
  ASSERT_TRUE(a.line.GetCollinearIntersection(b.line, place));
  EXPECT_FALSE(testutil::IsArc(place.Ln()));
  testutil::ExpectPoint(*place.Ln()->GetP(), 1, 0, 1e-12);

  MArc flat(Ovo::eLineCreateOwned);
  flat.SetP(0, 0);
  flat.SetQ(4, 0);
  flat.MakeFlat();
  Place1D fromFlat;
  ASSERT_TRUE(flat.GetCollinearIntersection(b.line, fromFlat));
  testutil::ExpectPoint(*fromFlat.Ln()->GetP(), 1, 0, 1e-12);
  testutil::ExpectPoint(*fromFlat.Ln()->GetQ(), 4, 0, 1e-12);
}

struct ArcCommonCase {
  const char* name;
  // Counter-clockwise (ccw) or clockwise arcs of the unit circle about
  // (0, 0), given by their start and end angles in degrees.
  double a0, a1;
  bool ccwA;
  double b0, b1;
  bool ccwB;
  bool common;
  double from, to;  // the common sub-arc's start and end angles, in this arc's sense
};
void PrintTo(const ArcCommonCase& c, std::ostream* os) { *os << c.name; }

MArc* UnitArc(const Frame& f, double from, double to, bool ccw) {
  const double d = Ovo::TUL_PI / 180;
  auto* arc = new MArc(Ovo::eLineCreateOwned);
  arc->SetP(f.X(std::cos(from * d)), f.Y(std::sin(from * d)));
  arc->SetQ(f.X(std::cos(to * d)), f.Y(std::sin(to * d)));
  arc->SetR(ccw ? f.s : -f.s);
  const double sweep = ccw ? std::fmod(to - from + 720, 360) : std::fmod(from - to + 720, 360);
  arc->SetLongArc(sweep > 180);
  return arc;
}

TEST(PlaceCommonPart, ArcsOnOneCircle) {
  const std::vector<ArcCommonCase> cases = {
      {"overlap", 0, 90, true, 45, 135, true, true, 45, 90},
      {"other_runs_back", 0, 90, true, 135, 45, false, true, 45, 90},
      {"inside", 0, 120, true, 30, 60, true, true, 30, 60},
      {"this_clockwise", 90, 0, false, 45, 135, true, true, 90, 45},
      {"disjoint", 0, 60, true, 90, 150, true, false, 0, 0},
  };
  const double d = Ovo::TUL_PI / 180;
  for (const Frame& f : testutil::Frames()) {
    for (const ArcCommonCase& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c) + " " + f.Name());
      std::unique_ptr<MArc> a(UnitArc(f, c.a0, c.a1, c.ccwA));
      std::unique_ptr<MArc> b(UnitArc(f, c.b0, c.b1, c.ccwB));
      Place1D place;
      EXPECT_EQ(a->GetCollinearIntersection(*b, place), c.common);
      if (!c.common) {
        EXPECT_EQ(place.Ln(), nullptr);
        continue;
      }
      ASSERT_NE(place.Ln(), nullptr);
      ASSERT_TRUE(testutil::IsArc(place.Ln()));
      const double tol = 1e-9 * f.s + 4 * f.Tol();
      testutil::ExpectPoint(*place.Ln()->GetP(), f.X(std::cos(c.from * d)), f.Y(std::sin(c.from * d)), tol);
      testutil::ExpectPoint(*place.Ln()->GetQ(), f.X(std::cos(c.to * d)), f.Y(std::sin(c.to * d)), tol);
      EXPECT_NEAR(place.Ln()->GetCurvature(), a->GetCurvature(), 1e-9 / f.s);
      // The sub-arc runs on the circle: its middle is at radius 1.
      Point2D mid;
      place.Ln()->GetPoint(0.5, mid);
      EXPECT_NEAR(std::hypot(mid.m_x - f.X(0), mid.m_y - f.Y(0)), f.s, tol);
    }
  }
}

}  // namespace

namespace {

// A region that owns its loops frees them (the outer loop's elements and
// connectors, the hole strips with theirs); one that shares them does not.
TEST(PlaceRegion, OwnedLoopsGoWithThePlace) {
  ASSERT_TRUE(testutil::NoLeaksSoFar());
  const Frame f{1e3, 1e5, -1e5};
  {
    Place* region = new Place2D;
    Area& area = static_cast<Place2D*>(region)->GetArea();
    testutil::Polygon(area, f, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto* hole = new MLineStrip;
    testutil::Polygon(*hole, f, {{3, 3}, {3, 6}, {6, 6}, {6, 3}});
    area.GetHoles().Add(hole);
    region->SetOwnsElem(true);
    Point2D in(f.X(1), f.Y(1));
    EXPECT_TRUE(region->IsIn(in));
    delete region;
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
  SquareArea shared(f, true);
  {
    auto* region = new Place2D;
    region->GetArea().Copy(shared.area);
    EXPECT_FALSE(region->OwnsElem());
    Place::DeleteKeepingElem(region);
    Place2D copied;
    copied.GetArea().Copy(shared.area);
    auto* other = new Place2D;
    other->Copy(&copied);
    EXPECT_FALSE(other->OwnsElem());
    delete other;
  }
  // The shared strips are whole.
  EXPECT_EQ(shared.area.GetCount(), 4);
  EXPECT_EQ(shared.hole.GetCount(), 4);
  EXPECT_EQ(shared.hole.GetConnectors().GetCount(), 4);
}

}  // namespace
