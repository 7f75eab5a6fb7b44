// Infinite lines, light segments and the point location record.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/Point2DInfo.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;

constexpr double kPointTol = 1e-12;

Lineal2D Line(double px, double py, double qx, double qy) { return Lineal2D(Point2D(px, py), Point2D(qx, qy)); }
Segment2D Segm(double px, double py, double qx, double qy) { return Segment2D(Point2D(px, py), Point2D(qx, qy)); }

}  // namespace

// ---------------------------------------------------------------- Lineal2D

TEST(Lineal2D, ConstructionNormalisesTheDirection) {
  Lineal2D l = Line(1, 1, 4, 5);
  ExpectPoint(l.m_origin, 1, 1, kPointTol);
  ExpectPoint(l.m_dir, 0.6, 0.8, kPointTol);
  EXPECT_TRUE(l.IsValid());

  Lineal2D def;
  EXPECT_FALSE(def.IsValid()) << "the default line has no direction";
  Lineal2D degenerate = Line(2, 2, 2, 2);
  ExpectPoint(degenerate.m_dir, 0, 0, 0);
  EXPECT_FALSE(degenerate.IsValid());

  Lineal2D s = Line(0, 0, 1, 0);
  EXPECT_FALSE(s.SetQ(Point2D(0, 0)));
  EXPECT_TRUE(s.SetQ(Point2D(0, -3)));
  ExpectPoint(s.m_dir, 0, -1, kPointTol);
  s.SetDirection(3, 4);
  ExpectPoint(s.m_dir, 0.6, 0.8, kPointTol);
}

TEST(Lineal2D, CopyAndSameness) {
  Lineal2D a = Line(1, 2, 1, 5);
  Lineal2D b;
  b = a;
  EXPECT_TRUE(b.IsSame(a));
  Lineal2D c(a);
  c.Offset(1e-11);
  EXPECT_TRUE(c.IsSame(a));
  c.Offset(1e-9);
  EXPECT_FALSE(c.IsSame(a));
  EXPECT_TRUE(c.IsSame(a, 1e-8));
}

TEST(Lineal2D, PointsAndProjections) {
  Lineal2D l = Line(1, 0, 1, 2);  // the vertical x = 1, upwards
  Point2D p;
  l.GetPoint(-2.5, p);
  ExpectPoint(p, 1, -2.5, kPointTol);
  Point2D foot;
  EXPECT_DOUBLE_EQ(l.FindPtToLineProjection(Point2D(4, 3), &foot), 3.0);
  ExpectPoint(foot, 1, 3, kPointTol);
  EXPECT_DOUBLE_EQ(l.Dist(Point2D(-2, 7)), 3.0);
  l.Offset(2);
  ExpectPoint(l.m_origin, 1, 2, kPointTol);
  EXPECT_EQ(l.GetProjectableAxis(), 1);
  EXPECT_EQ(Line(0, 0, 2, 1).GetProjectableAxis(), 0);
  EXPECT_EQ(Line(0, 0, 1, 1).GetProjectableAxis(), 0) << "45 degrees projects on x";

  Point2D n;
  Line(0, 0, 2, 0).GetNormal(n);
  ExpectPoint(n, 0, 1, kPointTol);
}

TEST(Lineal2D, PointByCoordinate) {
  Lineal2D diag = Line(0, 1, 2, 3);  // y = x + 1
  Point2D p;
  diag.GetPoint(3.0, 0, p);
  ExpectPoint(p, 3, 4, kPointTol);
  diag.GetPoint(3.0, 1, p);
  ExpectPoint(p, 2, 3, kPointTol);
  EXPECT_DOUBLE_EQ(diag.GetValAt(5.0, 0), 6.0);
  EXPECT_DOUBLE_EQ(diag.GetValAt(5.0, 1), 4.0);

  // A vertical line has no point for a given x: p stays, the value is 1e307.
  Lineal2D vert = Line(1, 0, 1, 2);
  Point2D keep(7, 8);
  vert.GetPoint(3.0, 0, keep);
  ExpectPoint(keep, 7, 8, 0);
  EXPECT_EQ(vert.GetValAt(3.0, 0), 1e307);
  EXPECT_DOUBLE_EQ(vert.GetValAt(3.0, 1), 1.0);
}

TEST(Lineal2D, PointLocationTable) {
  const Lineal2D l = Line(0, 0, 2, 0);
  struct Case {
    double x, y;
    int expected;
  };
  const Case cases[] = {
      {1, 1e-12, 2}, {-1, 0, 1}, {0, 0, 0},  {1, 1, 5},      {1, -1, 6},
      {1, 5e-11, 2},                 // within the distance tolerance
      {1, 5e-10, 5},                 // near the line (|c| < 10 tol) but farther than tol
      {-1, -5e-10, 6},
      {5e-11, 0, 0},  {-5e-11, 0, 0},
      {1e-10, 0, 0},                 // exactly at the tolerance ahead: still at the origin
      {-1e-10, 0, 0},                // and behind
      {2e-10, 0, 2},  {-2e-10, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(l.GetPointLocation(Point2D(c.x, c.y), 1e-10), c.expected) << c.x << ", " << c.y;
}

TEST(Lineal2D, Intersection) {
  Lineal2D xAxis = Line(0, 0, 2, 0);
  Lineal2D vert = Line(1, -1, 1, 1);
  Point2D p;
  ASSERT_TRUE(xAxis.GetIntersection(vert, p));
  ExpectPoint(p, 1, 0, kPointTol);
  ASSERT_TRUE(vert.GetIntersection(xAxis, p));
  ExpectPoint(p, 1, 0, kPointTol);
  ASSERT_TRUE(Line(0, 0, 1, 1).GetIntersection(Line(4, 0, 3, 1), p));
  ExpectPoint(p, 2, 2, kPointTol);

  Point2D untouched(9, 9);
  EXPECT_FALSE(xAxis.GetIntersection(Line(0, 1, -5, 1), untouched));
  ExpectPoint(untouched, 9, 9, 0);
  EXPECT_FALSE(xAxis.GetIntersection(xAxis, untouched)) << "a line is parallel to itself";
}

// ---------------------------------------------------------------- Segment2D

TEST(Segment2D, EndsAndLength) {
  Segment2D s = Segm(1, 1, 4, 5);
  EXPECT_DOUBLE_EQ(s.m_length, 5.0);
  Point2D q;
  s.GetQ(q);
  ExpectPoint(q, 4, 5, kPointTol);
  Segment2D def;
  EXPECT_EQ(def.m_length, 1.0);

  // Coincident ends: false, the direction keeps the raw difference.
  Segment2D z;
  EXPECT_FALSE(z.SetEnds(Point2D(0, 0), Point2D(5e-11, 0)));
  EXPECT_EQ(z.m_dir.m_x, 5e-11);
  EXPECT_LT(z.m_length, 1e-10);

  s.Slide(5);
  ExpectPoint(s.m_origin, 4, 5, kPointTol);
  EXPECT_DOUBLE_EQ(s.m_length, 5.0);
}

TEST(Segment2D, SetPKeepsTheEndOnTheSegment) {
  Segment2D s = Segm(0, 0, 4, 0);
  EXPECT_TRUE(s.SetP(Point2D(1, 0)));
  EXPECT_DOUBLE_EQ(s.m_length, 3.0);
  Point2D q;
  s.GetQ(q);
  ExpectPoint(q, 4, 0, kPointTol);
  ExpectPoint(s.m_dir, 1, 0, kPointTol);

  // Beyond the end: the length becomes negative, false.
  Segment2D t = Segm(0, 0, 4, 0);
  EXPECT_FALSE(t.SetP(Point2D(6, 0)));
  EXPECT_DOUBLE_EQ(t.m_length, -2.0);
  // Onto the end: length 0, still true.
  Segment2D u = Segm(0, 0, 4, 0);
  EXPECT_TRUE(u.SetP(Point2D(4, 0)));
  EXPECT_NEAR(u.m_length, 0.0, 1e-15);
}

// Ends within and beyond the tolerance. The tolerance 0.5 keeps every
// boundary an exact binary value.
TEST(Segment2D, LocationTable) {
  const Segment2D s = Segm(0, 0, 4, 0);
  struct Case {
    double t;
    double tol;
    int expected;
  };
  const Case cases[] = {
      {-1.0, 0.5, 6},  {-0.6, 0.5, 6}, {-0.5, 0.5, 2}, {0.0, 0.5, 2},
      {0.5, 0.5, 2},   // exactly at the tolerance past the start: still the start
      {0.6, 0.5, 1},   {2.0, 0.5, 1},  {3.4, 0.5, 1},  {3.5, 0.5, 3},
      {4.0, 0.5, 3},   {4.5, 0.5, 3},  {4.6, 0.5, 7},  {9.0, 0.5, 7},
      // the library's tolerance
      {0.0, 1e-10, 2}, {5e-11, 1e-10, 2}, {1e-10, 1e-10, 2}, {-1e-10, 1e-10, 2},
      {-2e-10, 1e-10, 6}, {2e-10, 1e-10, 1}, {4.0, 1e-10, 3}, {4.0 + 1e-9, 1e-10, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.GetLocation(Point2D(c.t, 0), c.tol), c.expected) << "t " << c.t << " tol " << c.tol;

  // Only the projection counts, not the distance from the line.
  EXPECT_EQ(s.GetLocation(Point2D(2, 5), 1e-10), 1);
  EXPECT_EQ(s.GetLocation(Point2D(0, -7), 1e-10), 2);
  // A segment shorter than twice the tolerance reports its start first.
  const Segment2D tiny = Segm(0, 0, 0.5, 0);
  EXPECT_EQ(tiny.GetLocation(Point2D(0.3, 0), 0.5), 2);
  EXPECT_EQ(tiny.GetLocation(Point2D(0.6, 0), 0.5), 3);
}

TEST(Segment2D, DistanceTable) {
  const Segment2D s = Segm(0, 0, 4, 0);
  struct Case {
    double x, y;
    double dist, nx, ny;
  };
  const Case cases[] = {
      {5, 1, std::sqrt(2.0), 4, 0},  // beyond the end: to the end
      {-3, 4, 5, 0, 0},              // before the start: to the start
      {2, 3, 3, 2, 0},               // beside: to the foot
      {4, -2, 2, 4, 0},              // level with the end
      {1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Point2D near(99, 99);
    EXPECT_NEAR(s.DistSegm(Point2D(c.x, c.y), &near), c.dist, 1e-12) << c.x << ", " << c.y;
    ExpectPoint(near, c.nx, c.ny, kPointTol);
    EXPECT_NEAR(s.DistSegm(Point2D(c.x, c.y)), c.dist, 1e-12);
  }
}

TEST(Segment2D, ProjectionRangeKeepsItsOrder) {
  const Segment2D s = Segm(5, 1, 1, 1);
  RangeR1 r;
  s.GetProjectionRange(Line(0, 0, 1, 0), r);
  EXPECT_DOUBLE_EQ(r.m_min, 5.0);
  EXPECT_DOUBLE_EQ(r.m_max, 1.0);
}

TEST(Segment2D, IntersectionWithInfiniteLine) {
  const Segment2D s = Segm(0, 0, 4, 0);
  Point2D p;
  double tThis = 0, tLine = 0;
  EXPECT_TRUE(s.GetIntersectionInfLine(Line(2, 3, 2, 1), p, &tThis, &tLine));
  ExpectPoint(p, 2, 0, kPointTol);
  EXPECT_DOUBLE_EQ(tThis, 2.0);
  EXPECT_DOUBLE_EQ(tLine, 3.0);
  // At the end within 1e-10 still counts.
  EXPECT_TRUE(s.GetIntersectionInfLine(Line(4 + 5e-11, 3, 4 + 5e-11, 1), p, &tThis, nullptr));
  // Off the segment: the point is given, the answer is false.
  EXPECT_FALSE(s.GetIntersectionInfLine(Line(5, 3, 5, 1), p, &tThis, nullptr));
  ExpectPoint(p, 5, 0, kPointTol);
  EXPECT_DOUBLE_EQ(tThis, 5.0);
  EXPECT_FALSE(s.GetIntersectionInfLine(Line(0, 1, 1, 1), p)) << "parallel";
}

TEST(Segment2D, SegmentSegmentIntersection) {
  const Segment2D s = Segm(0, 0, 4, 0);
  const Segment2D crossing = Segm(2, -1, 2, 1);
  const Segment2D outsideThis = Segm(6, -1, 6, 1);  // crosses this line beyond its end
  const Segment2D outsideOther = Segm(2, 1, 2, 3);  // this segment crosses o's line off o
  struct Case {
    const Segment2D* o;
    bool clamp;
    bool result;
    double tThis;  // NAN: not written
    double tOther;
  };
  const Case cases[] = {
      {&crossing, false, true, 2.0, 1.0},     {&crossing, true, true, 2.0, 1.0},
      {&outsideThis, false, false, 6.0, 1.0}, {&outsideThis, true, true, 4.0, 1.0},  // clamped to the end
      {&outsideOther, false, false, NAN, -1.0}, {&outsideOther, true, false, NAN, -1.0},
  };
  for (const Case& c : cases) {
    Point2D p;
    double tThis = NAN, tOther = NAN;
    EXPECT_EQ(s.GetIntersectionSegmSegm(*c.o, c.clamp, p, &tThis, &tOther), c.result);
    if (std::isnan(c.tThis))
      EXPECT_TRUE(std::isnan(tThis));
    else
      EXPECT_DOUBLE_EQ(tThis, c.tThis);
    EXPECT_DOUBLE_EQ(tOther, c.tOther);
  }
  Point2D p;
  EXPECT_FALSE(s.GetIntersectionSegmSegm(Segm(0, 1, 4, 1), true, p)) << "parallel";
}

// Intersect keeps the stretch of this segment that o covers, in this
// segment's direction, whichever way o runs and wherever it starts.
TEST(Segment2D, IntersectTable) {
  struct Case {
    double ox0, ox1;  // o along the x axis
    bool result;
    double start, length;
  };
  const Case cases[] = {
      {2, 5, true, 2, 3},      // inside
      {-3, 5, true, 0, 5},     // o starts before: not extended backwards
      {5, 2, true, 2, 3},      // o runs the other way: the length stays positive
      {8, 14, true, 8, 2},     // o runs past the end
      {14, -4, true, 0, 10},   // o covers all, reversed
      {10, 12, true, 10, 0},   // touches the end
      {12, 15, false, 0, 10},  // beyond the end
      {-5, -1, false, 0, 10},  // before the start
      {-1, -5, false, 0, 10},
  };
  for (const Case& c : cases) {
    Segment2D s = Segm(0, 0, 10, 0);
    EXPECT_EQ(s.Intersect(Segm(c.ox0, 0, c.ox1, 0)), c.result) << c.ox0 << " " << c.ox1;
    ExpectPoint(s.m_origin, c.start, 0, kPointTol);
    EXPECT_NEAR(s.m_length, c.length, 1e-12) << c.ox0 << " " << c.ox1;
    ExpectPoint(s.m_dir, 1, 0, kPointTol);
  }
  // On a slanted line as well.
  Segment2D s = Segm(1, 1, 4, 5);
  ASSERT_TRUE(s.Intersect(Segm(7, 9, 2.5, 3)));
  ExpectPoint(s.m_origin, 2.5, 3, kPointTol);
  EXPECT_NEAR(s.m_length, 2.5, 1e-12);
}

// ---------------------------------------------------------------- Point2DInfo

TEST(Point2DInfo, Defaults) {
  Point2DInfo info;
  EXPECT_EQ(info.m_x, 0.0);
  EXPECT_EQ(info.m_y, 0.0);
  EXPECT_EQ(info.m_tolerance, 1e-10);
  EXPECT_EQ(info.m_angleTolerance, 0.0002);
  EXPECT_EQ(info.m_angle, 1e307);
  EXPECT_EQ(info.m_pDist, nullptr);
  EXPECT_FALSE(info.m_bMeasureAlways);
}

TEST(Point2DInfo, FromAPoint) {
  Point2D pt(3, -2, true);
  Point2DInfo info(pt, 1e-6);
  EXPECT_EQ(info.m_x, 3.0);
  EXPECT_EQ(info.m_y, -2.0);
  EXPECT_TRUE(info.m_bInfinite);
  EXPECT_EQ(info.m_tolerance, 1e-6);
  EXPECT_EQ(info.m_angleTolerance, 0.0002);
  EXPECT_EQ(info.GetStackCount(), 0) << "taken without a push";
}

// A query record is located with its own tolerance: at the ends within it,
// beyond them outside it (0.25 keeps every boundary exact).
TEST(Point2DInfo, LocatedAtTheEndsWithItsTolerance) {
  const Segment2D s = Segm(0, 0, 4, 0);
  const Lineal2D l = Line(0, 0, 4, 0);
  struct Case {
    double x, y;
    int segment;  // Segment2D::GetLocation
    int line;     // Lineal2D::GetPointLocation
  };
  const Case cases[] = {
      {0.25, 0, 2, 0},     {-0.25, 0, 2, 0},   {-0.3, 0, 6, 1},  {0.3, 0, 1, 2},
      {0.1, 0.2, 2, 0},    // off the line by less than the tolerance
      {0.1, 0.3, 2, 5},    // off the line by more: on its left
      {3.75, 0, 3, 2},     {3.7, 0, 1, 2},     {4.25, -0.1, 3, 2}, {4.3, 0, 7, 2},
  };
  for (const Case& c : cases) {
    const Point2DInfo info(Point2D(c.x, c.y), 0.25);
    EXPECT_EQ(s.GetLocation(info, info.m_tolerance), c.segment) << c.x << ", " << c.y;
    EXPECT_EQ(l.GetPointLocation(info, info.m_tolerance), c.line) << c.x << ", " << c.y;
  }
}
