// Rectangles: the [0, 2] x [0, 1] tables for location, sides, distances,
// line, ray and segment crossings, placement and edge positions, at every
// scale and offset; triangle intersection, contact and moving apart,
// outline lengths, circles cutting rectangles and rectangles fitted into
// corners.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/grids/Rectangle.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "tests/support/Geometry.h"

using namespace Ovo;
// Ovo::Rectangle is spelt out: the drawing function of that name is global.

namespace {

// A line through a corner is told from one that misses it in the 1e-10
// band of the one-coordinate locations; where the rounding of the
// coordinates reaches that band such a case may go either way.
bool ResolvesTheBand(const testutil::Frame& f) { return f.Magnitude() * DBL_EPSILON < 1e-11; }

using testutil::ExpectPoint;
using testutil::Frame;
using testutil::Frames;

// [x0, x1] x [y0, y1] mapped through a frame.
Ovo::Rectangle Box(const Frame& f, double x0, double x1, double y0, double y1) {
  // The arguments go range by range, x first and then y, not corner by corner.
  return Ovo::Rectangle(f.X(x0), f.X(x1), f.Y(y0), f.Y(y1));
}
Point2D At(const Frame& f, double x, double y) { return Point2D(f.X(x), f.Y(y)); }

// The direction is not mapped through the frame, because only its angle matters. Parameters along
// the line are expected as distances, so they scale with f.s whatever the length of (dx, dy).
Lineal2D Line(const Frame& f, double x, double y, double dx, double dy) {
  Lineal2D l;
  l.SetOrigin(At(f, x, y));
  l.SetDirection(dx, dy);
  return l;
}

using Tri = testutil::OwnTriangle;

}  // namespace

// ---------------------------------------------------------------- location and sides

struct LocCase {
  const char* name;
  double x, y;
  // As the table uses it: 1 inside, 2 on a side, 3 at a corner, 5 outside.
  int locn;
  // Sides count counterclockwise from the bottom: 0 bottom, 1 right, 2 top, 3 left. 5 stands for
  // no single side, which covers inside and outside points and also corners, where two sides meet.
  int side;        // GetSide (point)
  // Measured counterclockwise from the corner where the side starts: (1.5, 1) on the top is 0.5
  // from corner 2 at (2, 1), and (0, 0.75) on the left is 0.25 from corner 3 at (0, 1). A corner
  // gives 0.
  double sideDist; // -1: not asked
};
void PrintTo(const LocCase& c, std::ostream* os) { *os << c.name; }

TEST(Rectangle, PointLocationAndSidesAtEveryScale) {
  const LocCase cases[] = {
      {"inside", 1, 0.5, 1, 5, -1},
      {"on the bottom", 1, 0, 2, 0, 1},
      {"on the right", 2, 0.25, 2, 1, 0.25},
      {"on the top", 1.5, 1, 2, 2, 0.5},
      {"on the left", 0, 0.75, 2, 3, 0.25},
      {"at corner 2", 2, 1, 3, 5, 0},
      {"at corner 0", 0, 0, 3, 5, 0},
      {"outside", 3, 3, 5, 5, -1},
  };
  for (const Frame& f : Frames()) {
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    for (const LocCase& c : cases) {
      SCOPED_TRACE(f.Name() + ", " + c.name);
      const Point2D p = At(f, c.x, c.y);
      EXPECT_EQ(r.GetPointLocation(p), c.locn);
      EXPECT_EQ(r.GetSide(p), c.side);
      PointRect rec;
      // The record carries the request as well as the answer, so the flag has to be set before the
      // call.
      rec.wantSideDist = true;
      const double xy[2] = {p.m_x, p.m_y};
      r.GetPointLocation(xy, rec);
      // The record's locn only tells whether a coordinate sits on an end of its range, so the
      // outside point (3, 3) reads 1 just like an inner one. IsInside is what separates the two.
      EXPECT_EQ(rec.locn, c.locn == 5 ? 1 : c.locn) << "the record reads ends only";
      if (c.sideDist >= 0) {
        EXPECT_NEAR(rec.sideDist, c.sideDist * f.s, f.Tol());
      }
      // Points on a side or at a corner count as inside.
      EXPECT_EQ(rec.IsInside(), c.locn == 5 ? eTriNo : eTriYes);
    }
  }
}

TEST(PointRect, CornerAndSideRules) {
  PointRect r;
  r.locX = RangeR1::eLocnAtMin;
  r.locY = RangeR1::eLocnAtMax;
  // Update derives locn and side from the two axis locations, so it has to follow each change to
  // them. x at its minimum and y at its maximum is the upper left corner, number 3.
  r.Update();
  EXPECT_EQ(r.locn, Rect::eLocnCorner);
  EXPECT_EQ(r.side, 3);
  r.locX = RangeR1::eLocnAtMax;
  r.locY = RangeR1::eLocnInside;
  r.Update();
  EXPECT_EQ(r.locn, Rect::eLocnSide);
  EXPECT_EQ(r.side, 1);
  // An axis location of 0 is neither inside nor at an end, so the answer must be undefined rather
  // than yes or no.
  r.locX = 0;
  EXPECT_EQ(r.IsInside(), eTriUndef);
  // Fills the record from a corner number alone, without a point to locate. For a corner, side
  // holds the corner number.
  r.SetIsCorner(2, Ovo::Rectangle(0, 2, 0, 1));
  EXPECT_TRUE(r.IsLocation(2, 1));
  EXPECT_EQ(r.side, 2);
  EXPECT_EQ(r.entry, -1);
}

// ---------------------------------------------------------------- distances

TEST(Rectangle, DistancesAtEveryScale) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    const double tol = f.Tol();
    // (-7, -7) is a marker that no frame result is compared with, used to show whether the call
    // wrote the point.
    Point2D near(-7, -7);
    // The nearest point is corner 2 at (2, 1), so the offsets are 1 and 2 and the distance is the
    // root of 5.
    EXPECT_NEAR(r.Dist(At(f, 3, 3), &near), std::sqrt(5.0) * f.s, tol);
    ExpectPoint(near, f.X(2), f.Y(1), tol);
    // x = 1 lies within the rectangle's x range, so only the y offset 3 - 1 = 2 counts and the
    // nearest point keeps that x.
    EXPECT_NEAR(r.Dist(At(f, 1, 3), &near), 2 * f.s, tol);
    ExpectPoint(near, f.X(1), f.Y(1), tol);
    // The calls above wrote near, so the marker has to be restored before checking that an inner
    // point leaves it alone.
    near.Set(-7, -7);
    EXPECT_EQ(r.Dist(At(f, 1, 0.5), &near), 0.0);
    ExpectPoint(near, -7, -7, 0, "not written inside");
    // The boundary distance is signed, negative inside, and takes the nearest side: 0.5 to the top
    // or bottom here, 0.1 to the right side for x = 1.9 below.
    EXPECT_NEAR(r.DistBoundary(At(f, 1, 0.5)), -0.5 * f.s, tol);
    EXPECT_NEAR(r.DistBoundary(At(f, 1.9, 0.5)), -0.1 * f.s, tol);
    EXPECT_NEAR(r.DistBoundary(At(f, 1, 3)), 2 * f.s, tol);

    Point2D a, b;
    // The first point lies on r and the second on the other rectangle. The y ranges overlap, so
    // the gap is 3 - 2 = 1 along x.
    EXPECT_NEAR(r.Dist(Box(f, 3, 4, 0, 1), &a, &b), f.s, tol);
    ExpectPoint(a, f.X(2), f.Y(0), tol, "both at the lower end of the overlap");
    ExpectPoint(b, f.X(3), f.Y(0), tol);
    EXPECT_NEAR(r.Dist(Box(f, 3, 4, 2, 3), &a, &b), std::sqrt(2.0) * f.s, tol);
    ExpectPoint(a, f.X(2), f.Y(1), tol, "the facing corners");
    ExpectPoint(b, f.X(3), f.Y(2), tol);
    EXPECT_NEAR(r.Dist(Box(f, -4, -3, 0.5, 3)), 3 * f.s, tol) << "the other on the left";
    // Overlapping rectangles give exactly -1 at every scale: it is a code, not a depth, so it must
    // not be used as a length.
    EXPECT_EQ(r.Dist(Box(f, 1, 3, 0.5, 2)), -1.0);
  }
}

// ---------------------------------------------------------------- crossings

struct LineCase {
  const char* name;
  double x, y, dx, dy;
  // 0 for no crossing, 1 for a single point, 2 for two points, 3 for a line running along a side.
  // 3 is a code and not a count; its two points are the ends of that side.
  int result;
  // Runs differently from result: 1 a single corner, 2 along a side, 3 a crossing through two
  // points, 4 none.
  unsigned kind;
  double p1x, p1y, p2x, p2y;  // when the result gives them
  int kindOnly;               // the answer without a record
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

TEST(Rectangle, LineIntersectionAtEveryScale) {
  const LineCase cases[] = {
      {"horizontal through the middle", 0, 0.5, 1, 0, 2, 3, 0, 0.5, 2, 0.5, 2},
      {"along the bottom", 0, 0, 1, 0, 3, 2, 0, 0, 2, 0, 3},
      {"along the left side", 0, 0, 0, 1, 3, 2, 0, 0, 0, 1, 3},
      {"above", 0, 5, 1, 0, 0, 4, 0, 0, 0, 0, 0},
      {"the diagonal", 0, 0, 2, 1, 2, 3, 0, 0, 2, 1, 2},
      {"steep, through bottom and top", 0.5, 0, 1, 4, 2, 3, 0.5, 0, 0.75, 1, 2},
      {"through the bottom and the right side", 1, 0, 1, 0.5, 2, 3, 1, 0, 2, 0.5, 2},
      {"touching corner 2 only", 3, 0, -1, 1, 1, 1, 2, 1, 0, 0, 2},
  };
  for (const Frame& f : Frames()) {
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    for (const LineCase& c : cases) {
      SCOPED_TRACE(f.Name() + ", " + c.name);
      // Only the case that touches a single corner depends on the band; the others are checked in
      // every frame.
      if (c.result == 1 && !ResolvesTheBand(f)) continue;
      const Lineal2D l = Line(f, c.x, c.y, c.dx, c.dy);
      RectIntersInfo info;
      ASSERT_EQ(r.GetLineIntersection(l, &info), c.result);
      EXPECT_EQ(info.kind, c.kind);
      // Without a record the touched corner is not narrowed down to one point, so that case
      // answers 2 here and 1 above.
      EXPECT_EQ(r.GetLineIntersection(l, nullptr), c.kindOnly);
      if (c.result >= 1) ExpectPoint(info.p1, f.X(c.p1x), f.Y(c.p1y), 4 * f.Tol());
      if (c.result >= 2) ExpectPoint(info.p2, f.X(c.p2x), f.Y(c.p2y), 4 * f.Tol());
    }
  }
}

TEST(Rectangle, SingleCrossingGivesBothParameterEndsItsParameter) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    // Through corner 2 only, from (3, 0): the crossing lies sqrt 2 along.
    RangeR1 t(-5, -5);
    // Leaves out the rest of this frame, including the checks below that do not touch a corner.
    if (!ResolvesTheBand(f)) continue;
    ASSERT_EQ(r.GetLineIntersection(Line(f, 3, 0, -1, 1), t), 1);
    EXPECT_NEAR(t.m_min, std::sqrt(2.0) * f.s, 4 * f.Tol());
    EXPECT_NEAR(t.m_max, std::sqrt(2.0) * f.s, 4 * f.Tol()) << "not the parameter of (0, 0)";
    // Starting at x = -1, the line meets x = 0 after 1 and x = 2 after 3.
    ASSERT_EQ(r.GetLineIntersection(Line(f, -1, 0.5, 1, 0), t), 2);
    EXPECT_NEAR(t.m_min, f.s, 4 * f.Tol());
    EXPECT_NEAR(t.m_max, 3 * f.s, 4 * f.Tol());
    RangeR1 kept(-5, -5);
    EXPECT_EQ(r.GetLineIntersection(Line(f, 0, 5, 1, 0), kept), 0);
    EXPECT_EQ(kept.m_min, -5.0) << "unchanged without a crossing";
    RectIntersInfo sorted;
    // The line starts at x = 5 and runs left, so the right side must come first although its x is
    // the larger one.
    ASSERT_EQ(r.GetLineIntersectionSorted(Line(f, 5, 0.5, -1, 0), &sorted), 2);
    EXPECT_NEAR(sorted.p1.m_x, f.X(2), 4 * f.Tol()) << "met first along the line";
  }
}

TEST(Rectangle, RayAndSegmentCrossingsAtEveryScale) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    const double tol = 4 * f.Tol();
    Point2D p;
    ASSERT_TRUE(r.GetRayIntersection(Line(f, 1, 0.5, 1, 0), p));
    ExpectPoint(p, f.X(2), f.Y(0.5), tol);
    // The start itself is not a crossing: from the right side outwards nothing is left to meet,
    // while inwards the same start reaches the opposite side.
    EXPECT_FALSE(r.GetRayIntersection(Line(f, 2, 0.5, 1, 0), p)) << "already on the side ahead";
    ASSERT_TRUE(r.GetRayIntersection(Line(f, 2, 0.5, -1, 0), p));
    ExpectPoint(p, f.X(0), f.Y(0.5), tol);
    // The top is 0.5 away in y and the right side 1 away in x, so the diagonal ray leaves at (1.5,
    // 1).
    ASSERT_TRUE(r.GetRayIntersection(Line(f, 1, 0.5, 1, 1), p));
    ExpectPoint(p, f.X(1.5), f.Y(1), tol, "the top is reached first");

    Segment2D seg(At(f, 1, 0.5), At(f, 5, 0.5));
    RectIntersInfo info;
    // Unlike a whole line, the segment counts only crossings between its ends: it starts inside,
    // so the left side is never met.
    ASSERT_EQ(r.GetSegmentIntersection(seg, &info), 1);
    ExpectPoint(info.p1, f.X(2), f.Y(0.5), tol);
    EXPECT_EQ(r.GetSegmentIntersection(Segment2D(At(f, -1, 0.5), At(f, 3, 0.5)), nullptr), 2);
    EXPECT_EQ(r.GetSegmentIntersection(Segment2D(At(f, 0.5, 0.5), At(f, 1.5, 0.5)), nullptr), 0);
    EXPECT_EQ(r.GetSegmentIntersection(Segment2D(At(f, 0.5, 0), At(f, 1.5, 0)), nullptr), 3) << "along a side";
    // Works as a ray from the segment's start that must reach the outline before the segment's
    // end. The one below stops at x = 1.5, short of the side at x = 2.
    ASSERT_TRUE(r.GetSegmRayIntersection(seg, p));
    ExpectPoint(p, f.X(2), f.Y(0.5), tol);
    EXPECT_FALSE(r.GetSegmRayIntersection(Segment2D(At(f, 1, 0.5), At(f, 1.5, 0.5)), p)) << "ends inside";
  }
}

// ---------------------------------------------------------------- triangles

struct TriCase {
  const char* name;
  double x0, y0, x1, y1, x2, y2;
  bool expected;
};
void PrintTo(const TriCase& c, std::ostream* os) { *os << c.name; }

// No single test covers these cases: a containing triangle has no edge crossing the rectangle,
// while the sliver and the spike have no corner of either shape inside the other. Touching counts
// as intersecting, and the vertex order must not matter.
TEST(Rectangle, IntersectionWithTrianglesIncludesCrossingEdges) {
  const TriCase cases[] = {
      {"containing the rectangle", -5, -5, 10, -5, -5, 10, true},
      {"containing it, clockwise", -5, -5, -5, 10, 10, -5, true},
      {"a corner inside", 1, 0.5, 5, 0.5, 5, 5, true},
      {"a sliver across, no corner inside either", -1, 0.4, 3, 0.4, 3, 0.6, true},
      {"a spike through two sides", 1, -1, 1.2, -1, 1.1, 3, true},
      {"touching at a corner", 2, 1, 3, 1, 3, 2, true},
      {"apart", 3, 0, 4, 0, 4, 1, false},
      {"apart beyond the diagonal", 1.5, 3, 3, 1.5, 3, 3, false},
  };
  for (const Frame& f : Frames()) {
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    for (const TriCase& c : cases) {
      SCOPED_TRACE(f.Name() + ", " + c.name);
      Tri t(f, c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
      EXPECT_EQ(r.IsIntersection(t.t), c.expected);
    }
  }
}

// ---------------------------------------------------------------- placement

TEST(Rectangle, PositionPutsTheCornerAtThePoint) {
  const Rect size(2, 1);
  const struct {
    int corner;
    double x0, x1, y0, y1;
  } cases[] = {{0, 5, 7, 5, 6}, {1, 3, 5, 5, 6}, {2, 3, 5, 4, 5}, {3, 5, 7, 4, 5}};
  for (const auto& c : cases) {
    Ovo::Rectangle r;
    // The chosen corner lands on the point and the rectangle extends away from it: corner 0 grows
    // right and up, corner 2 left and down, giving [3, 5] x [4, 5].
    r.Position(c.corner, Point2D(5, 5), size);
    // Small whole numbers are exact in a double, so a tolerance of 0 is enough.
    EXPECT_TRUE(r.IsSame(Ovo::Rectangle(c.x0, c.x1, c.y0, c.y1), 0)) << "corner " << c.corner << ": " << r.ToString();
    Point2D at;
    r.GetCorner(c.corner, at);
    ExpectPoint(at, 5, 5, 0);
  }
}

TEST(Rectangle, ContactInDirectionAndMovingApartAtEveryScale) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    const double tol = 4 * f.Tol();
    RangeR12D other = Box(f, 0, 1, 0, 1);
    r.MakeContactInDirection(Ovo2d(1, 0), other);
    EXPECT_TRUE(other.IsSame(Box(f, 2, 3, 0, 1), tol)) << other.ToString();
    // The centres end up offset along (1, 1). Contact in y needs 0.5 + 0.5 = 1 and in x 1 + 0.5 =
    // 1.5; the smaller is reached first, so the centre goes from (1, 0.5) to (2, 1.5). The
    // position left by the previous call has no influence.
    r.MakeContactInDirection(Ovo2d(1, 1), other);
    EXPECT_TRUE(other.IsSame(Box(f, 1.5, 2.5, 1, 2), tol)) << "on top, shifted along x: " << other.ToString();
    EXPECT_TRUE(other.IsContact(r));

    RangeR12D a = Box(f, 0, 1, 0, 1);
    // The overlap is 0.5 in x and 1 in y, and the move takes the shorter way out: 0.5 to the left.
    // The result tells whether a move was needed.
    ASSERT_TRUE(a.MoveAwayFrom(Box(f, 0.5, 1.5, 0, 1)));
    EXPECT_TRUE(a.IsSame(Box(f, -0.5, 0.5, 0, 1), tol)) << a.ToString();
    EXPECT_FALSE(a.MoveAwayFrom(Box(f, 0.5, 1.5, 0, 1))) << "touching is apart";
    RangeR12D same = Box(f, 0, 1, 0, 1);
    ASSERT_TRUE(same.MoveAwayFrom(Box(f, 0, 1, 0, 1)));
    EXPECT_TRUE(same.IsSame(Box(f, -1, 0, 0, 1), tol)) << "equal centres: to the left";
  }
}

TEST(Rectangle, MeasuresScalingAndStrip) {
  Ovo::Rectangle r(1, 3, 0, 1);
  // Multiplies the width by 2 and the height by 3 and keeps the lower left corner at (1, 0). The
  // division below shrinks by 4 and 3 in the same way.
  r *= Ovo::Rectangle(0, 2, 0, 3);
  EXPECT_TRUE(r.IsSame(Ovo::Rectangle(1, 5, 0, 3), 0));
  r /= Ovo::Rectangle(0, 4, 0, 3);
  EXPECT_TRUE(r.IsSame(Ovo::Rectangle(1, 2, 0, 1), 0));
  r *= Ovo::Rectangle(0, 0, 0, 3);  // not valid: nothing
  EXPECT_TRUE(r.IsSame(Ovo::Rectangle(1, 2, 0, 1), 0));
  EXPECT_FALSE(Ovo::Rectangle(0, 0, 0, 1).IsValidGeom());
  EXPECT_TRUE(Ovo::Rectangle(true).IsSame(Ovo::Rectangle(0, 1, 0, 1), 0));
  EXPECT_TRUE(Ovo::Rectangle(false).IsEmpty());
  testutil::HeldStrip h;
  Ovo::Rectangle(0, 2, 0, 1).GetStrip(h.s);
  // The strip is closed without repeating its first corner, so there are four connectors and not
  // five.
  ASSERT_EQ(h.s.GetConnectors().GetCount(), 4);
  EXPECT_TRUE(h.s.IsClosed());
  ExpectPoint(*h.s.GetConnectors().GetTail(), 0, 1, 0, "corner 3 last");
}

// ---------------------------------------------------------------- outline positions

TEST(RectangleEdgePosition, CornerPositionsByRatio) {
  RectangleEdgePosition e;
  // A new position lies on no side, with the same code 5 that GetSide gives.
  EXPECT_EQ(e.side, 5);
  EXPECT_EQ(e.point.m_x, 1e307);
  // The limit for a corner lies between 5e-8 and 2e-7, and negative values count as corners too.
  for (double ratio : {-1.0, 5e-8, 0.0}) {
    e.ratio = ratio;
    EXPECT_TRUE(e.IsCorner()) << ratio;
  }
  for (double ratio : {0.5, 2e-7}) {
    e.ratio = ratio;
    EXPECT_FALSE(e.IsCorner()) << ratio;
  }
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    RangeR12D box = Box(f, 0, 2, 0, 1);
    RectangleEdgePosition right;
    right.side = 1;
    right.ratio = 0.5 * f.s;  // a distance along the side
    Point2D p;
    box.GetEdgePoint(right, p);
    ExpectPoint(p, f.X(2), f.Y(0.5), f.Tol());
    // Moves the box without resizing it until that edge point is at (10, 10): the right side goes
    // to x = 10, and y reaches 0.5 to either side of 10.
    box.SetPositionByEdgePoint(right, At(f, 10, 10));
    EXPECT_TRUE(box.IsSame(Box(f, 8, 10, 9.5, 10.5), 4 * f.Tol())) << box.ToString();
  }
}

TEST(Rectangle, EdgePathIsALengthWalkedClockwiseFromCorner3) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);  // W = 2, H = 1
    const double tol = 4 * f.Tol();
    // The path runs against the side numbering: top 0 to 2, right 2 to 3, bottom 3 to 5, left 5 to
    // 6. So (0, 0.5) is 2 + 1 + 2 + 0.5 = 5.5.
    const struct {
      double x, y, path;
    } cases[] = {
        {0, 1, 0},      {2, 1, 2},       {2, 0, 3},      {0, 0, 5},      // the corners
        {0.5, 1, 0.5},  {2, 0.25, 2.75}, {1.5, 0, 3.5},  {0, 0.5, 5.5},  // one per side
    };
    for (const auto& c : cases) EXPECT_NEAR(r.GetEdgePath(At(f, c.x, c.y)), c.path * f.s, tol) << c.x << ", " << c.y;
    EXPECT_EQ(r.GetEdgePath(At(f, 1, 0.5)), -1.0) << "not on the outline";
    // Lengths throughout: the path grows by the distance walked.
    const double a = r.GetEdgePath(At(f, 2, 0.9));
    const double b = r.GetEdgePath(At(f, 2, 0.4));
    EXPECT_NEAR(b - a, 0.5 * f.s, tol);
  }
}

// ---------------------------------------------------------------- circles and corners

TEST(Circle2D, GetIntersectionWithRectangleCountsCornersOnce) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const Ovo::Rectangle r = Box(f, 0, 2, 0, 1);
    // A circle can cut each of the four sides twice, so eight points is the upper bound.
    Point2D pts[8];
    // The radius 0.75 exceeds the distance 0.5 to the bottom and top but not the distance 1 to the
    // left and right, so all four points lie on the horizontal sides.
    const Circle2D through(f.X(1), f.Y(0.5), 0.75 * f.s);
    ASSERT_EQ(through.GetIntersection(r, pts), 4);
    const double dx = std::sqrt(0.75 * 0.75 - 0.25);
    std::vector<std::pair<double, double>> want = {{1 - dx, 0}, {1 + dx, 0}, {1 + dx, 1}, {1 - dx, 1}};
    for (int i = 0; i < 4; ++i) {
      // The order of the points is left open here, so each one is looked up among the expected
      // ones.
      const auto hit = std::find_if(want.begin(), want.end(), [&](const auto& w) {
        return std::fabs(pts[i].m_x - f.X(w.first)) < 1e-9 * f.s + f.Tol() &&
               std::fabs(pts[i].m_y - f.Y(w.second)) < 1e-9 * f.s + f.Tol();
      });
      EXPECT_NE(hit, want.end()) << "point " << i << " (" << pts[i].m_x << ", " << pts[i].m_y << ")";
    }
    const Circle2D corners(f.X(1), f.Y(1), std::sqrt(2.0) * f.s);  // through corners 0 and 1
    // Each of these corners belongs to two sides and would be found twice. The circle meets the
    // line of the top at 1 - 1.41 and 1 + 1.41, both beyond the side.
    ASSERT_EQ(corners.GetIntersection(r, pts), 2);
    ExpectPoint(pts[0], f.X(0), f.Y(0), 1e-9 * f.s + f.Tol());
    ExpectPoint(pts[1], f.X(2), f.Y(0), 1e-9 * f.s + f.Tol());
    // A null array is accepted when only the count is wanted.
    EXPECT_EQ(Circle2D(f.X(1), f.Y(0.5), 0.25 * f.s).GetIntersection(r, nullptr), 0) << "inside";
  }
}

namespace {

// A corner at the apex between directions d1 (back along side 1) and d2
// (along side 2), sides 2 long, with the points it references.
struct CornerAt {
  // Members are initialised in the order of their declaration, so the points must stay ahead of
  // the sides, and the sides ahead of the corner. As the sides refer to these points, the object
  // has to stay in place while the corner is used.
  Point2D a, apex, b;
  MLine s1{&a, &apex}, s2{&apex, &b};
  Corner2D corner{&s1, &s2};
  CornerAt(const Point2D& at, double phi1, double phi2, double len)
      : a(at.m_x + len * std::cos(phi1), at.m_y + len * std::sin(phi1)),
        apex(at),
        b(at.m_x + len * std::cos(phi2), at.m_y + len * std::sin(phi2)) {}
};

// Cross product of the direction of polar angle phi with p - apex, scaled.
double Side(const Point2D& apex, double phi, const Point2D& p) {
  // (cos, sin) has length 1, so this is the signed distance of p from the line, positive on its
  // left: for phi = 0, a point 1 above the apex gives 1.
  return std::cos(phi) * (p.m_y - apex.m_y) - std::sin(phi) * (p.m_x - apex.m_x);
}

}  // namespace

TEST(Corner2D, FitRectangleInTheQuadrantAndInAnObtuseCorner) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const Rect size(0.5 * f.s, 0.25 * f.s);
    // The positive axes: side 1 comes down the y axis, side 2 leaves along x.
    CornerAt axes(At(f, 1, 1), TUL_PI_2, 0.0, f.s);
    Ovo::Rectangle out;
    ASSERT_TRUE(axes.corner.FitRectangle(size, out));
    EXPECT_TRUE(out.IsSame(Box(f, 1, 1.5, 1, 1.25), 4 * f.Tol())) << out.ToString();

    // An obtuse corner holding no whole quadrant: 0.3 to 2.5 rad.
    const double phi2 = 0.3, phi1 = 2.5;
    // The opening is 2.2 rad, more than a right angle, but 0 to 1.57 starts before 0.3 and 1.57 to
    // 3.14 ends after 2.5. An upright rectangle therefore cannot sit with a corner at the apex and
    // has to move up until it touches both sides.
    CornerAt obtuse(At(f, 1, 1), phi1, phi2, 4 * f.s);
    ASSERT_TRUE(obtuse.corner.FitRectangle(size, out));
    const double tol = 1e-9 * f.s + 4 * f.Tol();
    double onSide1 = 1e307, onSide2 = 1e307;
    // The opening is less than pi, so the region is convex, and four corners inside mean the whole
    // rectangle is inside.
    for (int k = 0; k < 4; ++k) {
      Point2D c;
      out.GetCorner(k, c);
      const double left2 = Side(obtuse.apex, phi2, c);    // inside: left of side 2
      const double right1 = -Side(obtuse.apex, phi1, c);  // inside: right of the ray back along side 1
      EXPECT_GT(left2, -tol) << "corner " << k;
      EXPECT_GT(right1, -tol) << "corner " << k;
      // The smallest corner distance to each side is kept; a value near zero shows contact, so a
      // rectangle merely floating inside the corner would not pass.
      onSide1 = std::min(onSide1, std::fabs(right1));
      onSide2 = std::min(onSide2, std::fabs(left2));
    }
    EXPECT_LT(onSide1, tol) << "touches side 1";
    EXPECT_LT(onSide2, tol) << "touches side 2";
    // The fit may only move the rectangle, not shrink it.
    EXPECT_NEAR(out.GetDimension(0), size.m_width, 4 * f.Tol());

    // Both sides leave the apex in the same direction, so there is no area to hold a rectangle and
    // the fit must report failure.
    CornerAt flat(At(f, 1, 1), 0.0, 0.0, f.s);  // no opening
    EXPECT_FALSE(flat.corner.FitRectangle(size, out));
  }
}
