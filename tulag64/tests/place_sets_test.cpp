// Places with point sets: the intersection of two elements written into a
// set (crossings, touching ends, collinear parts, arcs on one circle and on
// two), a region's boundary and the removal of pieces by location, and the
// union of two regions (overlapping, apart, nested, sharing an edge,
// identical, with arcs).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
#include "geometry/networks/Area.h"
#include "geometry/networks/Place.h"
#include "geometry/networks/PointSet.h"
#include "tests/support/Frames.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"
#include "tests/support/SetPlaces.h"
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
using Ovo::Set1D;
using testutil::Frame;

namespace {

struct SegCase {
  const char* name;
  double a[4], b[4];
  int points;       // point places added
  int lines;        // line places added
  double x, y;      // the point, or the common part's start
  double x2, y2;    // the common part's end
};
void PrintTo(const SegCase& c, std::ostream* os) { *os << c.name; }

TEST(PlaceSetIntersection, SegmentsAddCrossingsAndCommonParts) {
  const std::vector<SegCase> cases = {
      {"crossing", {0, 0, 4, 4}, {0, 4, 4, 0}, 1, 0, 2, 2, 0, 0},
      {"crossing_skew", {-1, 0, 3, 1}, {1, -2, 1, 3}, 1, 0, 1, 0.5, 0, 0},
      // An end on the other's inside, ends meeting: the point sets find
      // those through their point places.
      {"end_on_inside", {0, 0, 2, 2}, {0, 4, 4, 0}, 0, 0, 0, 0, 0, 0},
      {"inside_on_end", {0, 4, 4, 0}, {0, 0, 2, 2}, 0, 0, 0, 0, 0, 0},
      {"touching_ends", {0, 0, 2, 2}, {2, 2, 4, 0}, 0, 0, 0, 0, 0, 0},
      {"apart", {0, 0, 1, 1}, {3, 0, 4, -1}, 0, 0, 0, 0, 0, 0},
      {"parallel", {0, 0, 4, 0}, {0, 1, 4, 1}, 0, 0, 0, 0, 0, 0},
      {"collinear_overlap", {0, 0, 4, 0}, {3, 0, 1, 0}, 0, 1, 1, 0, 3, 0},
      {"collinear_covering", {1, 1, 2, 2}, {0, 0, 5, 5}, 0, 1, 1, 1, 2, 2},
      {"collinear_touching", {0, 0, 4, 0}, {4, 0, 6, 0}, 0, 0, 0, 0, 0, 0},
      {"collinear_apart", {0, 0, 4, 0}, {5, 0, 6, 0}, 0, 0, 0, 0, 0, 0},
      {"degenerate_other", {0, 0, 4, 0}, {2, 0, 2, 0}, 0, 0, 0, 0, 0, 0},
  };
  for (const Frame& f : testutil::Frames()) {
    for (const SegCase& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c) + " " + f.Name());
      testutil::OwnLine a(f.X(c.a[0]), f.Y(c.a[1]), f.X(c.a[2]), f.Y(c.a[3]));
      testutil::OwnLine b(f.X(c.b[0]), f.Y(c.b[1]), f.X(c.b[2]), f.Y(c.b[3]));
      Set1D set;
      EXPECT_EQ(a.line.CalcIntersection(b.line, set), c.points + c.lines > 0);
      const testutil::SetPlaces got = testutil::ListSetPlaces(set);
      ASSERT_EQ(static_cast<int>(got.points.size()), c.points);
      ASSERT_EQ(static_cast<int>(got.lines.size()), c.lines);
      const double tol = 8 * f.Tol();
      if (c.points == 1) testutil::ExpectPoint(got.points[0], f.X(c.x), f.Y(c.y), tol);
      if (c.lines == 1) {
        EXPECT_FALSE(testutil::IsArc(got.lines[0]));
        testutil::ExpectPoint(*got.lines[0]->GetP(), f.X(c.x), f.Y(c.y), tol);
        testutil::ExpectPoint(*got.lines[0]->GetQ(), f.X(c.x2), f.Y(c.y2), tol);
        // New elements, the set's.
        EXPECT_NE(got.lines[0]->GetP(), a.line.GetP());
      }
    }
  }
}

// Arcs: points of elements on other circles (ends included), the common
// sub-arc of arcs on one circle; a line asked about an arc lets the arc
// answer.
TEST(PlaceSetIntersection, ArcsAddPointsOrTheCommonSubArc) {
  const double d = Ovo::TUL_PI / 180;
  for (const Frame& f : testutil::Frames()) {
    // Arcs locate points on themselves within an absolute 1e-10, which the
    // rounding of coordinates beyond about 1e8 exceeds.
    if (f.Magnitude() > 1e8) continue;
    SCOPED_TRACE(f.Name());
    const double tol = 1e-9 * f.s + 8 * f.Tol();
    // The counter-clockwise arc of the unit circle from 0 to 150 degrees.
    testutil::OwnArc arc(f.X(1), f.Y(0), f.X(std::cos(150 * d)), f.Y(std::sin(150 * d)), 1 / f.s);
    // A chord line at y = 0.5 crosses it twice.
    testutil::OwnLine chord(f.X(-2), f.Y(0.5), f.X(2), f.Y(0.5));
    for (int order = 0; order < 2; ++order) {
      Set1D set;
      EXPECT_TRUE(order == 0 ? arc.arc.CalcIntersection(chord.line, set) : chord.line.CalcIntersection(arc.arc, set));
      const testutil::SetPlaces got = testutil::ListSetPlaces(set);
      ASSERT_EQ(got.points.size(), 2u) << order;
      const double h = std::sqrt(0.75);
      const bool firstRight = got.points[0].m_x > got.points[1].m_x;
      testutil::ExpectPoint(got.points[firstRight ? 0 : 1], f.X(h), f.Y(0.5), tol);
      testutil::ExpectPoint(got.points[firstRight ? 1 : 0], f.X(-h), f.Y(0.5), tol);
    }
    // A line below the arc meets nothing.
    testutil::OwnLine below(f.X(-2), f.Y(-0.5), f.X(2), f.Y(-0.5));
    Set1D none;
    EXPECT_FALSE(arc.arc.CalcIntersection(below.line, none));
    EXPECT_TRUE(none.IsEmpty());
    // An arc of another circle that does not reach it.
    testutil::OwnArc far(f.X(5), f.Y(0), f.X(6), f.Y(1), 1 / f.s);
    EXPECT_FALSE(arc.arc.CalcIntersection(far.arc, none));
    EXPECT_TRUE(none.IsEmpty());
    // An arc of the same circle from 90 to 200 degrees: the common part
    // runs from 90 to 150 degrees.
    testutil::OwnArc same(f.X(0), f.Y(1), f.X(std::cos(200 * d)), f.Y(std::sin(200 * d)), 1 / f.s);
    Set1D common;
    ASSERT_TRUE(arc.arc.CalcIntersection(same.arc, common));
    const testutil::SetPlaces got = testutil::ListSetPlaces(common);
    ASSERT_EQ(got.lines.size(), 1u);
    ASSERT_TRUE(testutil::IsArc(got.lines[0]));
    testutil::ExpectPoint(*got.lines[0]->GetP(), f.X(0), f.Y(1), tol);
    testutil::ExpectPoint(*got.lines[0]->GetQ(), f.X(std::cos(150 * d)), f.Y(std::sin(150 * d)), tol);
    EXPECT_NEAR(got.lines[0]->GetLength(), 60 * d * f.s, tol);
    // Arcs of one circle that only touch at an end add nothing.
    testutil::OwnArc after(f.X(std::cos(150 * d)), f.Y(std::sin(150 * d)), f.X(-1), f.Y(-0.0), 1 / f.s);
    Set1D touching;
    EXPECT_FALSE(arc.arc.CalcIntersection(after.arc, touching));
    EXPECT_TRUE(touching.IsEmpty());
  }
}

// ---- regions

// The area enclosed by a loop of lines and arcs (counter-clockwise
// positive): the polygon of the ends, taken about the frame's origin so that
// far offsets do not cancel, plus each arc's circular segment.
double LoopArea(MLineStrip& loop, const Frame& f) {
  double a = 0;
  for (POSITION pos = loop.GetHeadPosition(); pos != nullptr;) {
    MLine* e = loop.GetNext(pos);
    const double px = e->GetP()->m_x - f.ox, py = e->GetP()->m_y - f.oy;
    const double qx = e->GetQ()->m_x - f.ox, qy = e->GetQ()->m_y - f.oy;
    a += 0.5 * (px * qy - qx * py);
    if (testutil::IsArc(e) && !e->IsStraight()) {
      const double k = e->GetCurvature();
      const double r = 1 / std::fabs(k);
      const double theta = e->GetLength() * std::fabs(k);
      a += (k > 0 ? 1 : -1) * 0.5 * r * r * (theta - std::sin(theta));
    }
  }
  return a;
}

double RegionArea(Place2D& region, const Frame& f) {
  Area& area = region.GetArea();
  double a = std::fabs(LoopArea(area, f));
  for (INT_PTR i = 0; i < area.GetHoles().GetSize(); ++i) a -= std::fabs(LoopArea(*area.GetHoles().GetAt(i), f));
  return a;
}

// A region owning a loop through the points (counter-clockwise), closed by
// lines, or by an arc of curvature k from the last point to the first.
std::unique_ptr<Place2D> Region(const Frame& f, const testutil::Pts& pts, double k = 0) {
  auto r = std::make_unique<Place2D>();
  for (const auto& [x, y] : pts) r->GetArea().AddPoint(f.X(x), f.Y(y));
  if (k == 0)
    r->GetArea().CloseLoopEx(MLine::eTypeLine);
  else
    r->GetArea().CloseLoopArc(k / f.s);
  r->SetOwnsElem(true);
  return r;
}

// The part above y = level of the disc of radius 0.8 whose chord from
// (0.25, 1.5) to (1.75, 1.5) cuts off the cap of the arc cases.
double CapAbove(double level) {
  const double r = 0.8;
  const double cy = 1.5 - std::sqrt(r * r - 0.75 * 0.75);
  const double d = level - cy;
  return r * r * std::acos(d / r) - d * std::sqrt(r * r - d * d);
}

struct UniteCase {
  const char* name;
  testutil::Pts a, b;
  double arcB;   // curvature of b's closing arc (0: lines)
  bool united;
  double area;   // of the union
  int holes;
};
void PrintTo(const UniteCase& c, std::ostream* os) { *os << c.name; }

TEST(PlaceRegionUnion, UnitesOverlappingNestedAndEdgeSharingRegions) {
  const testutil::Pts square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const std::vector<UniteCase> cases = {
      {"overlapping", square, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 0, true, 7, 0},
      {"apart", square, {{3, 0}, {4, 0}, {4, 1}, {3, 1}}, 0, false, 0, 0},
      {"touching_at_a_corner", square, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}, 0, false, 0, 0},
      // A region with one inside it gives the outer region, either way.
      {"inner_second", {{-1, -1}, {3, -1}, {3, 3}, {-1, 3}}, square, 0, true, 16, 0},
      {"inner_first", square, {{-1, -1}, {3, -1}, {3, 3}, {-1, 3}}, 0, true, 16, 0},
      {"shared_edge", square, {{2, 0}, {3, 0}, {3, 2}, {2, 2}}, 0, true, 6, 0},
      {"identical", square, square, 0, true, 4, 0},
      // A circular cap standing on y = 1.5 (chord 1.5, radius 0.8) that
      // pokes out through the square's top edge.
      {"arc_through_an_edge", square, {{0.25, 1.5}, {1.75, 1.5}}, 1 / 0.8, true, 4 + CapAbove(2.0), 0},
  };
  for (const Frame& f : testutil::Frames()) {
    for (const UniteCase& c : cases) {
      SCOPED_TRACE(::testing::PrintToString(c) + " " + f.Name());
      auto a = Region(f, c.a);
      auto b = Region(f, c.b, c.arcB);
      const double areaA = RegionArea(*a, f), areaB = RegionArea(*b, f);
      Place2D result;
      ASSERT_EQ(result.Unite(*a, *b), c.united);
      // The inputs are left as they were.
      EXPECT_NEAR(RegionArea(*a, f), areaA, 1e-9 * f.s * f.s);
      EXPECT_NEAR(RegionArea(*b, f), areaB, 1e-9 * f.s * f.s);
      if (!c.united) {
        EXPECT_EQ(result.GetArea().GetCount(), 0);
        EXPECT_FALSE(result.OwnsElem());
        continue;
      }
      EXPECT_TRUE(result.OwnsElem());
      EXPECT_EQ(result.GetArea().GetHoles().GetSize(), c.holes);
      EXPECT_NEAR(RegionArea(result, f), c.area * f.s * f.s, 1e-9 * f.s * f.s);
    }
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(PlaceRegionUnion, UniteWithOneRegionKeepsTheResultInThisPlace) {
  const Frame f{1, 0, 0};
  auto a = Region(f, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  auto b = Region(f, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  ASSERT_TRUE(a->Unite(*b));
  EXPECT_NEAR(RegionArea(*a, f), 7, 1e-12);
  Point2D in(2.5, 2.5);
  EXPECT_TRUE(a->IsIn(in));
  auto far = Region(f, {{10, 10}, {11, 10}, {11, 11}, {10, 11}});
  EXPECT_FALSE(a->Unite(*far));
  EXPECT_NEAR(RegionArea(*a, f), 7, 1e-12);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(PlaceRegionSets, BoundaryAndRemovalByLocation) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    auto region = Region(f, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    Set1D boundary;
    region->GetBoundary(boundary);
    // A point place at each corner and a line place per side, new elements.
    EXPECT_EQ(boundary.GetPlaceCount(0), 4);
    EXPECT_EQ(boundary.GetPlaceCount(1), 4);
    for (POSITION pos = boundary.GetHeadPosition(); pos != nullptr;) {
      Place1D* l = Place1D::Get1D(boundary.GetNext(pos));
      if (l != nullptr) {
        EXPECT_NE(l->Ln(), region->GetArea().GetHead());
      }
    }
    Set1D pieces;
    pieces.AddLine(MLine::CreateMLine(f.X(1), f.Y(1), f.X(2), f.Y(3)));     // inside
    pieces.AddLine(MLine::CreateMLine(f.X(5), f.Y(1), f.X(6), f.Y(3)));     // outside
    pieces.AddLine(MLine::CreateMLine(f.X(1), f.Y(0), f.X(3), f.Y(0)));     // on the boundary
    pieces.AddLine(MLine::CreateMLine(f.X(1), f.Y(1), f.X(6), f.Y(1)));     // crossing
    region->RemovePlacesFrom(pieces, Ovo::eTriNo);
    EXPECT_EQ(pieces.GetPlaceCount(1), 3);
    region->RemovePlacesFrom(pieces, Ovo::eTriYes);
    EXPECT_EQ(pieces.GetPlaceCount(1), 2);
    region->RemovePlacesFrom(pieces, Ovo::eTriUndef);
    ASSERT_EQ(pieces.GetPlaceCount(1), 1);
    // What is left crosses the boundary.
    Place1D* left = Place1D::Get1D(pieces.GetHead());
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->Ln()->GetLength(), 5 * f.s, 4 * f.Tol());
  }
}

}  // namespace
