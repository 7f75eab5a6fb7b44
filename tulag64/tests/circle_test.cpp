// Circles: chord measures, intersections with lines, circles and rectangles at
// every scale and offset, distances, and arcs of the circle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/base/Rect.h"
#include "geometry/lines/MLine.h"
#include "support/FakeControl.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::Frame;
using testutil::Frames;

// An arc with its own ends: from p to q with curvature k (the shorter arc
// unless asked otherwise), not initialised.
struct Arc {
  Point2D p, q;
  MArc arc;
  Arc(double px, double py, double qx, double qy, double k) : p(px, py), q(qx, qy), arc(&p, &q) { arc.SetR(1.0 / k); }
};

// A segment with its own ends.
struct Seg {
  Point2D p, q;
  MLine line;
  Seg(double px, double py, double qx, double qy) : p(px, py), q(qx, qy), line(&p, &q) {}
};

// Radial errors of a point against a circle.
double OffCircle(const Circle2D& c, const Point2D& p) { return c.DistPt(p, nullptr, nullptr); }

}  // namespace

// ---------------------------------------------------------------- Circle2DBase

TEST(Circle2DBase, ChordConversions) {
  Circle2DBase r2(2.0);
  EXPECT_DOUBLE_EQ(r2.ArcAngleToArcLength(0.5), 1.0);
  EXPECT_DOUBLE_EQ(r2.ChordDeviationToArcLength(2.0), 6.28318530717958) << "half the circumference";
  EXPECT_DOUBLE_EQ(r2.ChordDeviationToArcLength(1.0), 2.0 * (2.0 * std::asin(std::sqrt(3.0) / 2.0)));
  EXPECT_DOUBLE_EQ(r2.ChordDistToCenterToArcAngle(0.0), 2.0 * std::asin(1.0));
  EXPECT_DOUBLE_EQ(r2.ChordDistToCenterToLength(0.0), 4.0);
  EXPECT_DOUBLE_EQ(r2.ChordDistToCenterToLength(2.0), 0.0);
  EXPECT_EQ(r2.ChordDistToCenterToArcAngle(2.5), 1e307);
  EXPECT_EQ(r2.ChordDistToCenterToLength(2.5), 1e307);

  Circle2DBase r1(1.0);
  EXPECT_DOUBLE_EQ(r1.ChordDeviationToLength(1.0), 2.0);
  EXPECT_DOUBLE_EQ(r1.ChordDeviationToLength(5.0), 2.0) << "the deviation is clamped to the radius";
  EXPECT_DOUBLE_EQ(r1.ChordDeviationToLength(-1.0), 0.0);
  EXPECT_DOUBLE_EQ(r1.ChordDeviationToLength(1.0 - std::sqrt(0.75)), 1.0);

  Circle2DBase zero(0.0);
  EXPECT_EQ(zero.ChordDeviationToLength(0.1), 1e307);
  EXPECT_EQ(zero.ChordDistToCenterToArcAngle(0.0), 1e307);
  EXPECT_EQ(Circle2DBase().GetR(), 1.0);
}

// ---------------------------------------------------------------- simple queries

TEST(Circle2D, PointLocationIsOnTheDifferenceOfSquares) {
  const Circle2D c(0, 0, 10);
  EXPECT_EQ(c.GetPointLocation(Point2D(10 + 1e-11, 0), 1e-10), Circle2D::eLocnOutside)
      << "R² - d² is about -2e-10";
  EXPECT_EQ(c.GetPointLocation(Point2D(10 + 1e-12, 0), 1e-10), Circle2D::eLocnOn);
  EXPECT_EQ(c.GetPointLocation(Point2D(3, 4), 1e-10), Circle2D::eLocnInside);
  EXPECT_EQ(c.GetPointLocation(Point2D(6, 8), 1e-10), Circle2D::eLocnOn);
  EXPECT_EQ(c.GetPointLocation(Point2D(6, 8.1), 1e-10), Circle2D::eLocnOutside);
}

TEST(Circle2D, PolarPointsTangentsAndPointDistance) {
  const Circle2D c(1, 2, 2);
  Point2D p(7, 7);
  p.SetMark(0x55);
  c.GetPointPolar(TUL_PI_2, p);
  ExpectPoint(p, 1, 4, 1e-14);
  EXPECT_EQ(p.GetMark(), 0x55) << "only the coordinates change";
  EXPECT_DOUBLE_EQ(c.GetPolarAngle(Point2D(1, 4)), std::atan2(1.0, 0.0));
  EXPECT_DOUBLE_EQ(c.GetPolarAngle(Point2D(-1, 2)), std::atan2(0.0, -2.0)) << "the seam at pi stays at +pi";
  EXPECT_NEAR(c.GetArea(), 4 * TUL_PI, 1e-14);

  Lineal2D t;
  c.GetTangent(Point2D(3, 2), t);
  ExpectPoint(t.GetOrigin(), 3, 2, 0);
  ExpectPoint(t.GetDirection(), 0, 1, 1e-15);  // counter-clockwise
  c.GetTangent(Point2D(1, 0), t);
  ExpectPoint(t.GetDirection(), 1, 0, 1e-15);

  bool unique = false;
  Point2D near(-5, -5);
  EXPECT_DOUBLE_EQ(c.DistPt(Point2D(4, 6), &unique, &near), 3.0);
  EXPECT_TRUE(unique);
  ExpectPoint(near, 1 + 1.2, 2 + 1.6, 1e-14);
  EXPECT_DOUBLE_EQ(c.DistPt(Point2D(1.5, 2), &unique, &near), 1.5) << "from inside";
  ExpectPoint(near, 3, 2, 1e-14);
  near.Set(-5, -5);
  EXPECT_DOUBLE_EQ(c.DistPt(Point2D(1, 2), &unique, &near), 2.0);
  EXPECT_FALSE(unique) << "every point of the circle is nearest to the centre";
  ExpectPoint(near, -5, -5, 0);
}

TEST(Circle2D, DefineFromThreePoints) {
  Circle2D c(3.0);
  const Point2D arc[3] = {Point2D(0, 0), Point2D(1, 1), Point2D(2, 0)};
  ASSERT_TRUE(c.DefineFromThreePoints(arc));
  ExpectPoint(c.m_centre, 1, 0, 1e-14);
  EXPECT_NEAR(c.m_radius, 1.0, 1e-14);

  const Point2D far[3] = {Point2D(1e6, 0), Point2D(1e6 + 3e3, 4e3), Point2D(1e6, 1e4)};
  ASSERT_TRUE(c.DefineFromThreePoints(far));
  for (const Point2D& p : far) EXPECT_NEAR(c.m_centre.Dist(&p), c.m_radius, 1e-9);

  c.m_radius = 7.0;
  const Point2D collinear[3] = {Point2D(0, 0), Point2D(1, 1), Point2D(2, 2)};
  EXPECT_FALSE(c.DefineFromThreePoints(collinear));
  EXPECT_EQ(c.m_radius, 7.0);
  const Point2D repeated[3] = {Point2D(0, 0), Point2D(0, 0), Point2D(2, 2)};
  EXPECT_FALSE(c.DefineFromThreePoints(repeated));
  EXPECT_EQ(c.m_radius, 7.0);
}

// ---------------------------------------------------------------- circle and line

TEST(Circle2D, IntersectLineTable) {
  struct Case {
    double px, py, qx, qy;
    int n;
    double x0, y0, x1, y1;
  } const cases[] = {
      {-2, 0.5, 2, 0.5, 2, std::sqrt(0.75), 0.5, -std::sqrt(0.75), 0.5},
      {2, 0.5, -2, 0.5, 2, std::sqrt(0.75), 0.5, -std::sqrt(0.75), 0.5},  // the order does not follow the line
      {-2, 1, 2, 1, 1, 0, 1, 0, 0},
      {-2, -1, 2, -1, 1, 0, -1, 0, 0},
      {-2, 0, 2, 0, 2, -1, 0, 1, 0},  // through the centre: along the line
      {2, 0, -2, 0, 2, 1, 0, -1, 0},
      {-2, 1.5, 2, 1.5, 0, 0, 0, 0, 0},
      {0.5, -3, 0.5, 3, 2, 0.5, -std::sqrt(0.75), 0.5, std::sqrt(0.75)},
      {0.1, 0.1, 0.2, 0.1, 2, std::sqrt(0.99), 0.1, -std::sqrt(0.99), 0.1},  // carrier line, not the segment
  };
  for (const Frame& f : Frames()) {
    const Circle2D c(f.X(0), f.Y(0), f.s);
    for (const Case& k : cases) {
      Seg s(f.X(k.px), f.Y(k.py), f.X(k.qx), f.Y(k.qy));
      Point2D pts[2];
      const std::string what = f.Name() + " line " + std::to_string(k.py);
      ASSERT_EQ(c.Intersect(s.line, pts), k.n) << what;
      EXPECT_EQ(c.Intersect(s.line, nullptr), k.n) << what;
      if (k.n >= 1) ExpectPoint(pts[0], f.X(k.x0), f.Y(k.y0), f.Tol(), what);
      if (k.n == 2) ExpectPoint(pts[1], f.X(k.x1), f.Y(k.y1), f.Tol(), what);
    }
  }
}

TEST(Circle2D, LineTangencyBandIsAbsolute) {
  // The band |d - R| < 1e-10 is a length: the same at every scale that can
  // resolve it.
  for (double s : {1e-3, 1.0, 1e3}) {
    const Circle2D c(0, 0, s);
    for (double gap : {-2e-10, -5e-11, 5e-11, 2e-10}) {
      Seg line(-2 * s, s + gap, 2 * s, s + gap);
      const int want = gap > 1e-10 ? 0 : (gap < -1e-10 ? 2 : 1);
      EXPECT_EQ(c.Intersect(line.line, nullptr), want) << "scale " << s << " gap " << gap;
    }
  }
}

TEST(Circle2D, DegenerateLinesMeetNothing) {
  const Circle2D c(0, 0, 1);
  Seg point(1, 0, 1, 0);
  Point2D pts[2];
  EXPECT_EQ(c.Intersect(point.line, pts), 0);
  MLine open;
  EXPECT_EQ(c.Intersect(open, pts), 0);
  EXPECT_EQ(c.IntersectSegment(open, pts, nullptr, nullptr), 0);
  bool unique = true;
  EXPECT_EQ(c.Dist(open, &unique, nullptr, nullptr), 1e307);
}

TEST(Circle2D, IntersectSegmentKeepsThePointsOnTheSegment) {
  const Circle2D c(0, 0, 1);
  struct Case {
    double px, py, qx, qy;
    int n;
    bool inside;
    double x0, y0;  // first kept point
    MLine::ELocn l0;
  } const cases[] = {
      {-2, 0, 2, 0, 2, false, -1, 0, MLine::eLocnInside},
      {0, 0, 2, 0, 1, false, 1, 0, MLine::eLocnInside},      // the first crossing lies before P
      {-2, 0, 0, 0, 1, false, -1, 0, MLine::eLocnInside},    // the second lies beyond Q
      {-0.5, 0, 0.5, 0, 0, true, 0, 0, MLine::eLocnUndef},   // wholly inside
      {1.5, 0, 3, 0, 0, false, 0, 0, MLine::eLocnUndef},     // wholly beyond
      {-1, 0, 1, 0, 2, false, -1, 0, MLine::eLocnAtP},        // ends on the circle
      {-2, 1, 2, 1, 1, false, 0, 1, MLine::eLocnInside},     // tangent
      {0.5, 1, 2, 1, 0, false, 0, 0, MLine::eLocnUndef},     // tangent off the segment
  };
  for (const Case& k : cases) {
    Seg s(k.px, k.py, k.qx, k.qy);
    Point2D pts[2];
    MLine::ELocn locs[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
    bool inside = !k.inside;
    const int n = c.IntersectSegment(s.line, pts, locs, &inside);
    const std::string what = std::to_string(k.px) + " " + std::to_string(k.qx) + " " + std::to_string(k.py);
    ASSERT_EQ(n, k.n) << what;
    EXPECT_EQ(inside, k.inside) << what;
    EXPECT_EQ(c.IsSegmentIntersection(s.line, false), k.n > 0 || k.inside) << what;
    if (n >= 1) {
      ExpectPoint(pts[0], k.x0, k.y0, 1e-14, what);
      EXPECT_EQ(locs[0], k.l0) << what;
    }
    Point2D cp[2];
    MLine::ELocn cl[2];
    ASSERT_EQ(c.IntersectCurvedSegment(s.line, cp, cl), k.n) << what;
    if (n >= 1) {
      ExpectPoint(cp[0], k.x0, k.y0, 1e-14, what);
      EXPECT_EQ(cl[0], k.l0) << what;
    }
  }
  // Null outputs are not written.
  Seg s(0, 0, 2, 0);
  EXPECT_EQ(c.IntersectSegment(s.line, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(c.IntersectCurvedSegment(s.line, nullptr, nullptr), 1);
}

// ---------------------------------------------------------------- circle and circle

TEST(Circle2D, IntersectCircleTable) {
  const double r175 = std::sqrt(1.75);
  struct Case {
    double x1, y1, r1, x2, y2, r2;
    int n;
    double ax, ay, bx, by;
  } const cases[] = {
      {0, 0, 2, 3, 0, 2, 2, 1.5, -r175, 1.5, r175},    // crossing: pts[0] right of c1 -> c2
      {3, 0, 2, 0, 0, 2, 2, 1.5, r175, 1.5, -r175},    // the other way round
      {0, 0, 2, 0, 3, 2, 2, r175, 1.5, -r175, 1.5},    // centre line along +y
      {0, 0, 1, 2.5, 0, 2, 2, 0.65, -std::sqrt(1 - 0.65 * 0.65), 0.65, std::sqrt(1 - 0.65 * 0.65)},  // larger other
      {0, 0, 2, 4, 0, 2, 1, 2, 0, 0, 0},               // external tangency
      {0, 0, 3, 1, 0, 2, 1, 3, 0, 0, 0},               // internal tangency
      {1, 0, 2, 0, 0, 3, 1, 3, 0, 0, 0},               // internal tangency, smaller first
      {0, 0, 3, -1, 0, 2, 1, -3, 0, 0, 0},
      {0, 0, 2, 0, 0, 2, Circle2D::kIntersectAll, 0, 0, 0, 0},  // coincident
      {0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0},               // concentric
      {0, 0, 1, 3, 0, 1, 0, 0, 0, 0, 0},               // apart
      {0, 0, 3, 0.5, 0, 1, 0, 0, 0, 0, 0},             // one inside the other
  };
  for (const Frame& f : Frames()) {
    for (const Case& k : cases) {
      const Circle2D a(f.X(k.x1), f.Y(k.y1), f.s * k.r1);
      const Circle2D b(f.X(k.x2), f.Y(k.y2), f.s * k.r2);
      const std::string what = f.Name() + " circles (" + std::to_string(k.x1) + "," + std::to_string(k.r1) + ") (" +
                               std::to_string(k.x2) + "," + std::to_string(k.r2) + ")";
      Point2D pts[2];
      ASSERT_EQ(a.Intersect(b, pts), k.n) << what;
      EXPECT_EQ(a.Intersect(b, nullptr), k.n) << what;
      if (k.n == 1 || k.n == 2) ExpectPoint(pts[0], f.X(k.ax), f.Y(k.ay), f.Tol(), what);
      if (k.n == 2) {
        ExpectPoint(pts[1], f.X(k.bx), f.Y(k.by), f.Tol(), what);
        // pts[0] right, pts[1] left of the centre line.
        const Point2D d = b.m_centre - a.m_centre;
        EXPECT_LT(d.CrossProd(pts[0] - a.m_centre), 0) << what;
        EXPECT_GT(d.CrossProd(pts[1] - a.m_centre), 0) << what;
      }
    }
  }
}

TEST(Circle2D, IntersectCircleTangencyBandIsAbsolute) {
  // |D - (R1 + R2)| and |D - |R1 - R2|| below 1e-10 count as touching. At
  // 1e6 the coordinates cannot hold a gap of 1e-10, so that scale is left out.
  for (double s : {1e-3, 1.0, 1e3}) {
    for (double gap : {-2e-10, -5e-11, 5e-11, 2e-10}) {
      const int want = gap > 1e-10 ? 0 : (gap < -1e-10 ? 2 : 1);
      const Circle2D a(0, 0, 2 * s);
      const Circle2D outside(4 * s + gap, 0, 2 * s);
      Point2D pts[2];
      EXPECT_EQ(a.Intersect(outside, pts), want) << "external, scale " << s << " gap " << gap;
      if (want == 2) {
        EXPECT_LT(OffCircle(a, pts[0]) + OffCircle(outside, pts[0]), 1e-9);
        EXPECT_LT(OffCircle(a, pts[1]) + OffCircle(outside, pts[1]), 1e-9);
        EXPECT_LT(pts[0].m_y, 0);
        EXPECT_GT(pts[1].m_y, 0);
      }
      const Circle2D big(0, 0, 3 * s);
      const Circle2D inner(s - gap, 0, 2 * s);
      EXPECT_EQ(big.Intersect(inner, pts), want) << "internal, scale " << s << " gap " << gap;
      EXPECT_EQ(inner.Intersect(big, pts), want) << "internal, reversed, scale " << s << " gap " << gap;
    }
  }
}

TEST(Circle2D, IntersectCircleRefinesSteepCrossings) {
  // Near R1² = D² + R2² the common points lie almost above the other centre
  // and the foot offset is the root of a small difference: the points are
  // recomputed from the angles and refined onto both circles.
  for (const Frame& f : Frames()) {
    for (double dr : {1e-4, 1e-7, -1e-7, -1e-4}) {
      const Circle2D a(f.X(0), f.Y(0), 5 * f.s);
      const Circle2D b(f.X(4), f.Y(0), (3 + dr) * f.s);
      Point2D pts[2];
      const std::string what = f.Name() + " dr " + std::to_string(dr);
      ASSERT_EQ(a.Intersect(b, pts), 2) << what;
      // Both circles pass within a few ulp of the coordinates of the points.
      const double tol = std::max(Circle2D::kTolCentre, f.Tol(1) * 10);
      for (int i = 0; i < 2; ++i) {
        EXPECT_LT(OffCircle(a, pts[i]), tol) << what << " point " << i;
        EXPECT_LT(OffCircle(b, pts[i]), tol) << what << " point " << i;
      }
      EXPECT_LT(pts[0].m_y, f.oy);
      EXPECT_GT(pts[1].m_y, f.oy);
    }
  }
}

TEST(Circle2D, PointCirclesAndNearlyCoincidentCentres) {
  const Circle2D c(0, 0, 2);
  EXPECT_EQ(c.Intersect(Circle2D(0, 2, 0), nullptr), 1) << "a point on the circle";
  EXPECT_EQ(c.Intersect(Circle2D(0, 1, 0), nullptr), 0);
  EXPECT_EQ(Circle2D(0, 2, 0).Intersect(c, nullptr), 1) << "the larger circle answers";
  EXPECT_EQ(c.Intersect(Circle2D(5e-10, 0, 2 + 5e-11), nullptr), Circle2D::kIntersectAll);
  EXPECT_EQ(c.Intersect(Circle2D(5e-10, 0, 2.5), nullptr), 0);
}

TEST(Circle2D, FindIntersectIterativeConvergesFromNearby) {
  const Circle2D a(0, 0, 2);
  const Circle2D b(3, 0, 2);
  for (double dx : {0.05, -0.1, 0.0}) {
    Point2D p(1.5 + dx, std::sqrt(1.75) + 0.07);
    a.FindIntersectIterative(b, p);
    EXPECT_LT(OffCircle(a, p), 1e-9);
    EXPECT_LT(OffCircle(b, p), 1e-9);
    ExpectPoint(p, 1.5, std::sqrt(1.75), 1e-8);
  }
  // Circles without a common point: the best of the tried points stays
  // (never farther from the two circles than the start).
  const Circle2D far(10, 0, 1);
  Point2D p(5, 0);
  const double before = OffCircle(a, p) + OffCircle(far, p);
  a.FindIntersectIterative(far, p);
  EXPECT_LE(OffCircle(a, p) + OffCircle(far, p), before + 1e-12);
  EXPECT_TRUE(std::isfinite(p.m_x) && std::isfinite(p.m_y));
}

TEST(Circle2D, FindInternalAngleRange) {
  const Circle2D c(0, 0, 1);
  Range r;
  c.FindInternalAngleRange(Circle2D(1, 0, 1), r);
  EXPECT_NEAR(r.GetMin(), -TUL_PI / 3, 1e-12);
  EXPECT_NEAR(r.GetMax(), TUL_PI / 3, 1e-12);
  EXPECT_FALSE(r.IsExternal());

  // The centre of the other circle to the left: the inner part is the arc
  // from the first point round through pi, the other arc of [a0, a1].
  c.FindInternalAngleRange(Circle2D(-1, 0, 1), r);
  EXPECT_NEAR(r.GetMin(), 2 * TUL_PI / 3, 1e-12);
  EXPECT_NEAR(r.GetMax(), -2 * TUL_PI / 3, 1e-12);
  EXPECT_FALSE(r.IsExternal());

  // A large circle covering most of this one: its centre is inside.
  c.FindInternalAngleRange(Circle2D(1.5, 0, 2), r);
  EXPECT_FALSE(r.IsExternal());
  EXPECT_TRUE(r.In(0.0));

  c.FindInternalAngleRange(Circle2D(5, 0, 1), r);
  EXPECT_TRUE(r.IsEmpty()) << "apart";
  c.FindInternalAngleRange(Circle2D(0.2, 0, 3), r);
  EXPECT_TRUE(r.IsFull()) << "inside the other";
  c.FindInternalAngleRange(Circle2D(2, 0, 1), r);
  EXPECT_DOUBLE_EQ(r.GetMin(), 0.0) << "touching from outside: the one angle";
  EXPECT_DOUBLE_EQ(r.GetMax(), 0.0);
  c.FindInternalAngleRange(Circle2D(0.5, 0, 1.5), r);
  EXPECT_TRUE(r.IsFull()) << "touching from inside";
  c.FindInternalAngleRange(Circle2D(0, 0, 1), r);
  EXPECT_TRUE(r.IsFull()) << "coinciding circles";
}

TEST(Circle2D, DistBetweenCircles) {
  bool unique = true;
  Point2D a, b;
  EXPECT_DOUBLE_EQ(Circle2D(0, 0, 1).Dist(Circle2D(5, 0, 1), unique, &a, &b), 3.0);
  ExpectPoint(a, 1, 0, 1e-15);
  ExpectPoint(b, 4, 0, 1e-15);
  EXPECT_TRUE(unique);

  // The smaller circle first: the larger answers, the points stay with their circles.
  EXPECT_DOUBLE_EQ(Circle2D(5, 0, 1).Dist(Circle2D(0, 0, 2), unique, &a, &b), 2.0);
  ExpectPoint(a, 4, 0, 1e-15);
  ExpectPoint(b, 2, 0, 1e-15);

  // One inside the other.
  EXPECT_DOUBLE_EQ(Circle2D(0, 0, 5).Dist(Circle2D(1, 0, 1), unique, &a, &b), 3.0);
  ExpectPoint(a, 5, 0, 1e-15);
  ExpectPoint(b, 2, 0, 1e-15);

  // Crossing: the two common points and the negative gap.
  EXPECT_DOUBLE_EQ(Circle2D(0, 0, 2).Dist(Circle2D(3, 0, 2), unique, &a, &b), -1.0);
  ExpectPoint(a, 1.5, -std::sqrt(1.75), 1e-14);
  ExpectPoint(b, 1.5, std::sqrt(1.75), 1e-14);
  EXPECT_DOUBLE_EQ(Circle2D(0, 0, 2).Dist(Circle2D(3, 0, 2), unique, nullptr, nullptr), -1.0);

  // Concentric: no direction, not unique.
  a.Set(9, 9);
  EXPECT_DOUBLE_EQ(Circle2D(0, 0, 2).Dist(Circle2D(0, 0, 1), unique, &a, &b), -3.0);
  EXPECT_FALSE(unique);
  ExpectPoint(a, 9, 9, 0);
}

TEST(Circle2D, DistToSegments) {
  const Circle2D c(0, 0, 1);
  struct Case {
    double px, py, qx, qy;
    double dist;
    bool unique;  // the value written (starts true)
    double cx, cy, lx, ly;
  } const cases[] = {
      {-2, 3, 2, 3, 2, true, 0, 1, 0, 3},                                // foot on the segment, outside
      {-2, 0.5, 2, 0.5, -0.5, false, -std::sqrt(0.75), 0.5, std::sqrt(0.75), 0.5},  // cuts the circle
      {2, 2, 4, 2, 2 * std::sqrt(2.0) - 1, true, std::sqrt(0.5), std::sqrt(0.5), 2, 2},  // P nearer
      {4, 2, 2, 2, 2 * std::sqrt(2.0) - 1, true, std::sqrt(0.5), std::sqrt(0.5), 2, 2},  // Q nearer
      {3, 0, 3, 0, 2, true, 1, 0, 3, 0},                                 // a point
  };
  for (const Case& k : cases) {
    Seg s(k.px, k.py, k.qx, k.qy);
    bool unique = true;
    Point2D onC, onL;
    EXPECT_NEAR(c.Dist(s.line, &unique, &onC, &onL), k.dist, 1e-14) << k.px << " " << k.py;
    EXPECT_EQ(unique, k.unique) << k.px << " " << k.py;
    ExpectPoint(onC, k.cx, k.cy, 1e-14);
    ExpectPoint(onL, k.lx, k.ly, 1e-14);
  }
  // The foot lies off the segment and the ends are equally far from the
  // circle (one inside, one outside): not unique, the start answers.
  Seg tie(0.5, 0, 1.5, 0);
  bool unique = true;
  Point2D onC, onL;
  EXPECT_DOUBLE_EQ(c.Dist(tie.line, &unique, &onC, &onL), 0.5);
  EXPECT_FALSE(unique);
  ExpectPoint(onC, 1, 0, 1e-15);
  ExpectPoint(onL, 0.5, 0, 0);
}

// ---------------------------------------------------------------- circle and arc

TEST(Circle2D, ArcsAnswerWithTheirCircleInitialisedFirst) {
  const Circle2D c(0, 0, 2);
  // The upper half of the circle about (3, 0) with radius 2, never
  // initialised: its centre is still (0, 0), which would coincide with c.
  Arc a(5, 0, 1, 0, 0.5);
  ASSERT_FALSE(a.arc.IsInitOK());
  Point2D pts[2];
  ASSERT_EQ(c.Intersect(a.arc, pts), 2);
  ExpectPoint(pts[0], 1.5, -std::sqrt(1.75), 1e-14);
  ExpectPoint(pts[1], 1.5, std::sqrt(1.75), 1e-14);
  EXPECT_TRUE(a.arc.IsInitOK());
  ExpectPoint(a.arc.GetCentre(), 3, 0, 1e-14);

  // An arc of the circle itself.
  Arc same(2, 0, -2, 0, 0.5);
  EXPECT_EQ(c.Intersect(same.arc, pts), Circle2D::kIntersectAll);
  MLine::ELocn locs[2];
  EXPECT_EQ(c.IntersectCurvedSegment(same.arc, pts, locs), Circle2D::kIntersectAll) << "passed on unchanged";

  // A straight arc is its chord.
  Arc flat(-3, 1, 3, 1, 0.0);
  flat.arc.MakeFlat();
  ASSERT_EQ(c.Intersect(flat.arc, pts), 2);
  ExpectPoint(pts[0], std::sqrt(3.0), 1, 1e-14);
}

TEST(Circle2D, DistToAnArcIsTheDistanceOfTheCircles) {
  const Circle2D c(0, 0, 1);
  Arc a(6, 0, 4, 0, 1);  // circle about (5, 0), radius 1, not initialised
  bool unique = true;
  Point2D onC, onL;
  EXPECT_NEAR(c.Dist(a.arc, &unique, &onC, &onL), 3.0, 1e-14);
  ExpectPoint(onC, 1, 0, 1e-14);
  ExpectPoint(onL, 4, 0, 1e-14);
  EXPECT_TRUE(unique);
  EXPECT_NEAR(c.Dist(a.arc, nullptr, nullptr, nullptr), 3.0, 1e-14);
  EXPECT_EQ(a.p.m_x, 6.0) << "the arc's ends are not touched";
  EXPECT_EQ(a.q.m_x, 4.0);
}

TEST(Circle2D, GetArcMakesACounterClockwiseArc) {
  const Circle2D c(1, 1, 2);
  Point2D p, q;
  MArc arc(&p, &q);
  c.GetArc(0, TUL_PI_2, arc);
  ExpectPoint(p, 3, 1, 1e-14);
  ExpectPoint(q, 1, 3, 1e-14);
  EXPECT_DOUBLE_EQ(arc.GetCurvature(), 0.5);
  EXPECT_NEAR(arc.GetCentralAngle(), TUL_PI_2, 1e-12);

  // Three quarters of a turn stays the long arc.
  c.GetArc(0, -TUL_PI_2, arc);
  ExpectPoint(q, 1, -1, 1e-14);
  EXPECT_NEAR(arc.GetCentralAngle(), 1.5 * TUL_PI, 1e-9);
  EXPECT_NEAR(arc.GetLength(), 2 * 1.5 * TUL_PI, 1e-8);

  // Refused: zero radius and invalid angles, the arc unchanged.
  for (const auto& bad : {Circle2D(0, 0, 0.0), Circle2D(0, 0, 5e-11)}) {
    try {
      bad.GetArc(0, 1, arc);
      ADD_FAILURE() << "no exception";
    } catch (GeometryException* e) {
      char buf[64] = {};
      e->GetErrorMessage(buf, sizeof buf);
      EXPECT_STREQ(buf, "Zero radius Circle2D");
      e->Delete();
    }
  }
  try {
    c.GetArc(0, 3 * TUL_PI, arc);
    ADD_FAILURE() << "no exception";
  } catch (GeometryException* e) {
    e->Delete();
  }
  ExpectPoint(q, 1, -1, 1e-14);
  EXPECT_DOUBLE_EQ(arc.GetCurvature(), 0.5);
}

// The arc's setters and the circle's arc builder refuse the same angles
// with the same exception, from the one angle check.
TEST(Circle2D, GetArcRefusesTheAnglesTheArcRefuses) {
  const double bad[] = {std::nan(""), INFINITY, -INFINITY, 1e307, TUL_2PI + 1e-9, -TUL_2PI - 1e-9, 3 * TUL_PI};
  const Circle2D c(1, 1, 2);
  for (const double a : bad) {
    for (const bool alpha : {true, false}) {
      const char* method = alpha ? "SetAlpha" : "SetBetta";
      Point2D p, q;
      MArc arc(&p, &q);
      std::string fromArc, fromCircle;
      try {
        alpha ? arc.SetAlpha(a) : arc.SetBetta(a);
      } catch (GeometryException* e) {
        fromArc = e->GetMessageA() + "/" + e->GetClassName() + "/" + e->GetMethodName();
        e->Delete();
      }
      try {
        alpha ? c.GetArc(a, 0.5, arc) : c.GetArc(0.5, a, arc);
      } catch (GeometryException* e) {
        fromCircle = e->GetMessageA() + "/" + e->GetClassName() + "/" + e->GetMethodName();
        e->Delete();
      }
      EXPECT_EQ(fromArc, std::string("Invalind angle/MArc/") + method) << a;
      EXPECT_EQ(fromCircle, fromArc) << a;
    }
  }
  // The limits themselves pass both.
  Point2D p, q;
  MArc arc(&p, &q);
  EXPECT_NO_THROW(arc.SetAlpha(TUL_2PI));
  EXPECT_NO_THROW(c.GetArc(-TUL_2PI, TUL_2PI, arc));
}

TEST(Circle2D, IntersectRectangleGivesTheArcInside) {
  const Rect rect(4, 2);
  struct Case {
    double cx, cy, r;
    int n;
    double px, py, qx, qy;
  } const cases[] = {
      {0, 0, 1, 2, 1, 0, 0, 1},          // about corner 0: the quarter inside
      {4, 2, 1, 2, 3, 2, 4, 1},          // about corner 2
      {2, 0, 1, 2, 3, 0, 1, 0},          // on side 0: opposite points, the half towards the centre
      {2, 2, 1, 2, 1, 2, 3, 2},          // on side 2: the lower half
      {2, 1, 0.5, 0, 0, 0, 0, 0},        // wholly inside: no crossing
      {10, 10, 1, 0, 0, 0, 0, 0},        // far away
      {2, -1, 1, 1, 2, 0, 2, 0},         // touches side 0 from below
      {2, 1, 0.0, 3, 0, 0, 0, 0},        // no radius
  };
  for (const Case& k : cases) {
    const Circle2D c(k.cx, k.cy, k.r);
    MArc arc(eLineCreateOwned);
    arc.GetP()->Set(-7, -7);
    arc.GetQ()->Set(-7, -7);
    const int n = c.IntersectRectangle(rect, arc);
    const std::string what = "circle (" + std::to_string(k.cx) + ", " + std::to_string(k.cy) + ")";
    ASSERT_EQ(n, k.n) << what;
    if (n == 1 || n == 2) {
      ExpectPoint(*arc.GetP(), k.px, k.py, 1e-12, what);
      ExpectPoint(*arc.GetQ(), k.qx, k.qy, 1e-12, what);
      EXPECT_DOUBLE_EQ(arc.GetCurvature(), 1.0 / k.r);
    }
    if (n == 2) {
      // The arc initialises itself inside the rectangle.
      Point2D mid;
      arc.GetPoint(0.5, mid);
      EXPECT_TRUE(rect.In(mid)) << what;
      EXPECT_NEAR(c.m_centre.Dist(&mid), k.r, 1e-12) << what;
    }
  }
  // A stale initialised arc is initialised again from its new ends.
  MArc arc(eLineCreateOwned);
  Circle2D(10, 10, 3).GetArc(0, 1, arc);
  ASSERT_TRUE(arc.IsInitOK());
  ASSERT_EQ(Circle2D(0, 0, 1).IntersectRectangle(rect, arc), 2);
  Point2D mid;
  arc.GetPoint(0.5, mid);
  ExpectPoint(mid, std::sqrt(0.5), std::sqrt(0.5), 1e-12);

  MArc open;
  EXPECT_EQ(Circle2D(0, 0, 1).IntersectRectangle(rect, open), 3) << "no ends to write";
}

TEST(Rect, SampleInsideArc) {
  const Rect rect(4, 2);
  double out[6] = {9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(rect.SampleInsideArc(Point2D(0, 0), 1, 3, out));
  for (int i = 0; i < 3; ++i) {
    const double a = (i + 1) * TUL_PI_2 / 4;
    EXPECT_NEAR(out[2 * i], std::cos(a), 1e-12);
    EXPECT_NEAR(out[2 * i + 1], std::sin(a), 1e-12);
  }
  // The rectangle the call is made on counts: the same circle about (4, 0)
  // crosses a 4 x 2 rectangle but not a 1 x 1 one.
  EXPECT_TRUE(rect.SampleInsideArc(Point2D(4, 0), 1, 1, out));
  EXPECT_NEAR(out[0], 4 - std::sqrt(0.5), 1e-12);
  EXPECT_FALSE(Rect().SampleInsideArc(Point2D(4, 0), 1, 1, out));

  EXPECT_TRUE(rect.SampleInsideArc(Point2D(0, 0), 1, 0, nullptr)) << "n = 0 writes nothing";
  EXPECT_FALSE(rect.SampleInsideArc(Point2D(0, 0), 1, -1, out));
  EXPECT_FALSE(rect.SampleInsideArc(Point2D(2, 1), 0.5, 2, out)) << "no crossing: no arc to sample";
}

TEST(Lineal2D, TangentialCircle) {
  const Lineal2D l(Point2D(1, 1), Point2D(1, 5));  // upwards
  Circle2D c;
  l.GetTangentialCircle(2, true, c);
  ExpectPoint(c.m_centre, -1, 1, 1e-15);
  EXPECT_EQ(c.m_radius, 2.0);
  l.GetTangentialCircle(2, false, c);
  ExpectPoint(c.m_centre, 3, 1, 1e-15);
  // The line is the circle's tangent at the origin.
  Point2D pts[2];
  Point2D a(1, -3), b(1, 5);
  MLine line(&a, &b);
  EXPECT_EQ(c.Intersect(line, pts), 1);
  ExpectPoint(pts[0], 1, 1, 1e-15);
}

// ---------------------------------------------------------------- dump

TEST(Circle2D, DumpShowsThirtySevenPointsAboutTheCentre) {
  fakes::FakeControl control;
  const Circle2D c(3, -1, 2);
  c.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  EXPECT_EQ(control.debugger.shown[0].name.rfind("Circle2D ", 0), 0u);
  EXPECT_EQ(control.debugger.shown[0].name.size(), std::string("Circle2D 01234567").size());
  EXPECT_EQ(control.debugger.shown[0].option, -1);
  ASSERT_EQ(control.generator.sections.size(), 1u);
  const auto& rows = control.generator.sections[0]->points->rows;
  ASSERT_EQ(rows.size(), 37u);
  for (const auto& row : rows) EXPECT_NEAR(std::hypot(row[0] - 3, row[1] + 1), 2.0, 1e-14);
  EXPECT_NEAR(rows[9][0], 3.0, 1e-14);
  EXPECT_NEAR(rows[9][1], 1.0, 1e-14);
}
