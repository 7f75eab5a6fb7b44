// The unit parameter square: numbering, location, border walks, crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/grids/UniQuad.h"
#include "geometry/lines/Lineal2D.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;

// Checks the border conventions of the unit square against small tables of literal points, lines
// and expected results. Corners run clockwise from the origin, and side i leads from corner i to
// corner (i + 1) % 4, so the expected values in the later tests rest on the numbering fixed in the
// first ones. Point lookups are probed on both sides of a tolerance near 1e-10. Line and ray tests
// then check crossing counts as well as coordinates, and the last tests cover steps and sample
// points around a corner or border point. The tests share no changing state and can run in any
// order.
constexpr double kEps = 1e-12;
const double kRoot2 = std::sqrt(2.0);

// Builds a line from its origin and direction. Callers also pass directions that are not of unit
// length, such as (1, 2), so the expected values are points on the line rather than distances
// along it.
Lineal2D Line(double ox, double oy, double dx, double dy) {
  Lineal2D l;
  l.SetOrigin(Point2D(ox, oy));
  l.SetDirection(dx, dy);
  return l;
}

}  // namespace

// Both lookups return 4 for a point on no side, but they treat corners differently. GetSide
// prefers the vertical sides, so (0, 1) gives 0 and (1, 0) gives 2. GetSideNo gives the side that
// starts at the corner, here 1 and 3.
TEST(UniQuad, SideOfPoints) {
  struct Case {
    double x, y;
    int side;
    int sideNo;
  };
  // The last rows probe the limits: y = 1e-11 still counts as side 3, while x = 1 - 1e-10 is
  // already off side 2. A point at x = -3 still yields side 0, so a side number alone does not
  // show that the point lies in the square.
  const Case cases[] = {
      {0, 0, 0, 0},     {0, 1, 0, 1},     {1, 1, 2, 2},   {1, 0, 2, 3},       {0.5, 1, 1, 1},
      {0.5, 0, 3, 3},   {0.5, 0.5, 4, 4}, {-3, 0.5, 0, 0}, {0.5, 1e-11, 3, 3}, {0.9999999999, 0.5, 4, 4},
  };
  for (const Case& c : cases) {
    const Point2D p(c.x, c.y);
    EXPECT_EQ(UniQuad::GetSide(p), c.side) << c.x << "," << c.y;
    EXPECT_EQ(UniQuad::GetSideNo(p), c.sideNo) << c.x << "," << c.y;
  }
}

// The border is a band around the exact edge, reaching a little to both sides of it. IsInside
// includes the band and IsInsideOpen leaves it out, so a boundary point is one that is inside but
// not open.
TEST(UniQuad, LocationOfPoints) {
  struct Case {
    double x, y;
    UniQuad::ELocn locn;
    bool inside, open;
  };
  // Being 5e-11 outside in both coordinates still makes a corner, while 2e-10 below the square is
  // outside. A distance of exactly 1e-10 inwards no longer belongs to the band.
  const Case cases[] = {
      {1e-11, 0.5, UniQuad::eLocnBorder, true, false},
      {1e-11, 1e-11, UniQuad::eLocnCorner, true, false},
      {0.5, 0.5, UniQuad::eLocnInside, true, true},
      {1e-10, 0.9999999999, UniQuad::eLocnInside, true, true},
      {1.0000000002, 0.5, UniQuad::eLocnOutside, false, false},
      {-5e-11, 1.00000000005, UniQuad::eLocnCorner, true, false},
      {0.5, -2e-10, UniQuad::eLocnOutside, false, false},
  };
  for (const Case& c : cases) {
    const Point2D p(c.x, c.y);
    EXPECT_EQ(UniQuad::GetPointLocation(p), c.locn) << c.x << "," << c.y;
    EXPECT_EQ(UniQuad::IsInside(p), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(UniQuad::IsInsideOpen(p), c.open) << c.x << "," << c.y;
    EXPECT_EQ(UniQuad::IsOnBoundary(p), c.inside && !c.open) << c.x << "," << c.y;
  }
}

// Normals point into the square: side 0 lies at x = 0 and has the normal (1, 0).
TEST(UniQuad, CornersAndSideNumbering) {
  const double corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const double normals[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    Point2D c, a, b, n;
    UniQuad::GetCorner(i, c);
    ExpectPoint(c, corners[i][0], corners[i][1], kEps);
    EXPECT_EQ(UniQuad::GetCorner(c), i);
    // The point is the corner pulled towards the centre, for example (0, 0) becomes (0.3, 0.3), so
    // the nearest corner is found without the point being on it.
    EXPECT_EQ(UniQuad::GetNearestCorner(Point2D(0.5 + 0.4 * (c.m_x - 0.5), 0.5 + 0.4 * (c.m_y - 0.5))), i);
    UniQuad::GetSideEnds(i, a, b);
    ExpectPoint(a, corners[i][0], corners[i][1], kEps);
    ExpectPoint(b, corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], kEps);
    // Corner i lies on side i and on the side before it.
    EXPECT_TRUE(UniQuad::IsOnSide(i, c));
    EXPECT_TRUE(UniQuad::IsOnSide((i + 3) % 4, c));
    EXPECT_FALSE(UniQuad::IsOnSide((i + 2) % 4, c));
    UniQuad::GetSideNormal(i, n);
    ExpectPoint(n, normals[i][0], normals[i][1], kEps);
    // Side parameter 0 is the start corner, 1 the end corner; the running
    // coordinate moves by the running direction.
    Point2D p0, p1;
    UniQuad::GetSidePt(i, 0.25, p0);
    UniQuad::GetSidePt(i, 0.75, p1);
    // GetSideCoord names the coordinate that varies along the side, 0 for x and 1 for y. On side 2
    // the parameters 0.25 and 0.75 give y = 0.75 and 0.25, a change of -0.5 that matches a running
    // direction of -1.
    const int k = UniQuad::GetSideCoord(i);
    EXPECT_NEAR((k == 0 ? p1.m_x - p0.m_x : p1.m_y - p0.m_y), 0.5 * UniQuad::GetSideDirection(i), kEps);
    EXPECT_EQ(UniQuad::GetSide(p0), i);
  }
  EXPECT_EQ(UniQuad::GetOppos(3), 1);
  EXPECT_EQ(UniQuad::GetOppos(2), 0);
  EXPECT_EQ(UniQuad::GetOpposite(UniQuad::eSideX0), UniQuad::eSideX1);
  EXPECT_EQ(UniQuad::GetOpposite(UniQuad::eSideY1), UniQuad::eSideY0);
  EXPECT_EQ(UniQuad::nToSide(2), UniQuad::eSideX1);
  EXPECT_EQ(UniQuad::GetSideCoord(0), 1);
  EXPECT_EQ(UniQuad::GetSideCoord(3), 0);
  EXPECT_EQ(UniQuad::GetCorner(Point2D(0.5, 0)), -1);
  EXPECT_EQ(UniQuad::GetNearestCorner(Point2D(0.5, 0.5)), 0);  // ties: lowest number
  // A point far from the square has no nearest corner, so callers must be ready for -1 here too.
  EXPECT_EQ(UniQuad::GetNearestCorner(Point2D(20, 20)), -1);
  // Any other side number leaves the normal as it was.
  Point2D n(7, 7);
  UniQuad::GetSideNormal(4, n);
  ExpectPoint(n, 7, 7, kEps);
}

// A corner belongs to both sides that meet there, so comparing single side numbers is not enough.
// Corners 0 and 3 carry different numbers yet share side 3. The common side is -1 exactly where
// SameClosedSide is false.
TEST(UniQuad, CommonAndSameClosedSide) {
  struct Case {
    Point2D a, b;
    int common;
    bool same;
  };
  const Case cases[] = {
      {Point2D(0, 0.2), Point2D(0, 0.8), 0, true},  // one side
      {Point2D(0, 0), Point2D(1, 0), 3, true},      // adjacent corners
      {Point2D(0, 0), Point2D(1, 1), -1, false},    // opposite corners
      {Point2D(0, 1), Point2D(0, 0.5), 0, true},    // corner 1 and the side ending there
      {Point2D(0, 0), Point2D(0, 0.5), 0, true},    // corner 0 numbered as side 0, which starts there
      {Point2D(1, 1), Point2D(0.5, 1), 1, true},    // corner 2 and side 1, which ends there
      {Point2D(0, 0), Point2D(0.5, 1), -1, false},  // corner 0 and the side across
      {Point2D(0, 0.5), Point2D(0.5, 1), -1, false},
      {Point2D(0, 0.5), Point2D(1, 0.5), -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UniQuad::GetCommonSide(c.a, c.b), c.common) << c.a.m_x << "," << c.a.m_y << " " << c.b.m_x << "," << c.b.m_y;
    EXPECT_EQ(UniQuad::SameClosedSide(c.a, c.b), c.same) << c.a.m_x << "," << c.a.m_y << " " << c.b.m_x << "," << c.b.m_y;
  }
}

// The counter k is the walk's only state and each successful call advances it by one. With 2
// points per side, the start corner and the midpoint, the walk has 4 * 2 = 8 points and no corner
// appears twice.
TEST(UniQuad, BorderWalk) {
  const double expected[8][2] = {{0, 0}, {0, 0.5}, {0, 1}, {0.5, 1}, {1, 1}, {1, 0.5}, {1, 0}, {0.5, 0}};
  int k = 0;
  Point2D p;
  for (const auto& e : expected) {
    ASSERT_TRUE(UniQuad::GetNextEdgePoint(k, 2, p));
    ExpectPoint(p, e[0], e[1], kEps);
  }
  EXPECT_EQ(k, 8);
  p.m_x = 42;
  // Past the end the call fails and leaves both the counter and the point alone, which the marker
  // 42 shows.
  EXPECT_FALSE(UniQuad::GetNextEdgePoint(k, 2, p));
  EXPECT_EQ(k, 8);
  EXPECT_EQ(p.m_x, 42);
  int k0 = 0;
  EXPECT_FALSE(UniQuad::GetNextEdgePoint(k0, 0, p));

  // Scaled about the centre.
  k = 2;
  // Index 2 is corner 1 at (0, 1). Its offset from the centre, (-0.5, 0.5), is halved, which gives
  // (0.25, 0.75).
  ASSERT_TRUE(UniQuad::GetNextEdgePoint(k, 2, 0.5, p));
  ExpectPoint(p, 0.25, 0.75, kEps);
}

TEST(UniQuad, LatticeAndCornerOffsets) {
  Point2D p;
  // The index runs along x first. In a 3 by 3 lattice, 5 is column 2 of row 1, so the point is
  // (2/2, 1/2).
  ASSERT_TRUE(UniQuad::GetEnumPoint(5, 3, 3, p));
  ExpectPoint(p, 1.0, 0.5, kEps);
  ASSERT_TRUE(UniQuad::GetEnumPoint(6, 3, 3, p));
  ExpectPoint(p, 0.0, 1.0, kEps);
  // A lattice with a single column is refused, and p keeps the value from the call before.
  EXPECT_FALSE(UniQuad::GetEnumPoint(0, 1, 3, p));
  ExpectPoint(p, 0.0, 1.0, kEps);

  // A negative offset goes back along the side that ends at the corner, a positive one forward
  // along the side that starts there. From corner 0 that is side 3, hence (0.25, 0).
  UniQuad::GetPtNearCorner(0, -0.25, p);
  ExpectPoint(p, 0.25, 0.0, kEps);
  UniQuad::GetPtNearCorner(2, 0.25, p);
  ExpectPoint(p, 1.0, 0.75, kEps);
}

TEST(UniQuad, MovesAlongAndOffTheBorder) {
  Point2D p(0, 0.3);
  // The point crosses to the opposite side and keeps its running coordinate, as if the shared edge
  // were seen from the adjoining square.
  UniQuad::TransformParamToNeib(p);
  ExpectPoint(p, 1, 0.3, kEps);
  p = Point2D(0.3, 1);
  UniQuad::TransformParamToNeib(p);
  ExpectPoint(p, 0.3, 0, kEps);

  struct Project {
    double x, y;
    double px, py;
    int side;
  };
  // The first and third points are equally far from two sides, and there the horizontal side wins:
  // (0.2, 0.2) goes to side 3 and not to side 0.
  const Project cases[] = {{0.2, 0.2, 0.2, 0, 3}, {0.1, 0.3, 0, 0.3, 0}, {0.8, 0.8, 0.8, 1, 1}, {0.9, 0.3, 1, 0.3, 2}};
  for (const Project& c : cases) {
    Point2D q(c.x, c.y);
    EXPECT_EQ(UniQuad::ProjectToBorder(q), c.side) << c.x << "," << c.y;
    ExpectPoint(q, c.px, c.py, kEps);
  }

  // Along side 1 towards corner 2, never past it.
  Point2D q;
  UniQuad::GetNearSidePoint(Point2D(0.7, 1), 0.1, q);
  ExpectPoint(q, 0.8, 1, kEps);
  UniQuad::GetNearSidePoint(Point2D(0.7, 1), 0.5, q);
  ExpectPoint(q, 1, 1, kEps);
  // Side 2 runs downwards.
  p = Point2D(1, 0.5);
  UniQuad::TranslateSidePoint(0.2, p);
  ExpectPoint(p, 1, 0.3, kEps);
  p = Point2D(0.5, 0.5);
  // A point off the border is moved downwards too, not refused.
  UniQuad::TranslateSidePoint(0.2, p);
  ExpectPoint(p, 0.5, 0.3, kEps);

  UniQuad::GetInsidePoint(Point2D(0.5, 1), 0.1, q);
  ExpectPoint(q, 0.5, 0.9, kEps);
  // Only a border point is pushed along the inward normal; an interior point comes back unchanged.
  UniQuad::GetInsidePoint(Point2D(0.5, 0.5), 0.1, q);
  ExpectPoint(q, 0.5, 0.5, kEps);

  p = Point2D(-0.5, 1.5);
  // Each coordinate is clamped to the range 0 to 1 by itself.
  UniQuad::ToUniQuad(p);
  ExpectPoint(p, 0, 1, kEps);
}

// A count of 3 means that the line runs along a side, so callers must not read it as a number of
// points. A corner counts once although two sides meet there: the diagonal gives 2 crossings, not
// 4.
TEST(UniQuad, LineCrossings) {
  struct Case {
    Lineal2D line;
    int count;
    double p0x, p0y, p1x, p1y;  // checked for counts 1 and 2
  };
  const Case cases[] = {
      {Line(0, 0.3, 0, 1), 3, 0, 0, 0, 0},                       // along side 0
      {Line(0.3, 0, 1, 0), 3, 0, 0, 0, 0},                       // through corners 0 and 3
      {Line(0, 0, 1, 1), 2, 0, 0, 1, 1},                         // the diagonal
      {Line(1, 1, 1, -1), 1, 1, 1, 0, 0},                        // touching corner 2
      {Line(0.5, -0.5, -1, 1), 1, 0, 0, 0, 0},                   // touching corner 0
      {Line(0.5, 0.5, 1, 0), 2, 0, 0.5, 1, 0.5},                 // across
      {Line(0.25, 0, 1, 2), 2, 0.25, 0, 0.75, 1},                // bottom to top, no corner
      {Line(0, 0.5, 1, 1), 2, 0, 0.5, 0.5, 1},                   // sides 0 and 1
      {Line(2, 2, 1, 0), 0, 0, 0, 0, 0},                         // misses
  };
  for (const Case& c : cases) {
    Point2D p[2];
    const int n = UniQuad::GetIntersection(c.line, p);
    EXPECT_EQ(n, c.count) << c.line.m_origin.m_x << "," << c.line.m_origin.m_y;
    // The points are compared in order along the line's direction, so a swapped pair fails.
    if (n == 1 || n == 2) ExpectPoint(p[0], c.p0x, c.p0y, 1e-9);
    if (n == 2) ExpectPoint(p[1], c.p1x, c.p1y, 1e-9);
  }
}

TEST(UniQuad, RayCrossings) {
  struct Case {
    Lineal2D ray;
    int count;
    double x, y;  // p[0] when count > 0
  };
  // Starting inside leaves one hit, the exit, while starting outside gives the entry first.
  const Case cases[] = {
      {Line(0.5, 0.5, 1, 0), 1, 1, 0.5},        // from inside: where it leaves
      {Line(-1, 0.5, 1, 0), 2, 0, 0.5},         // from outside: the nearer hit first
      {Line(2, 0.5, 1, 0), 0, 0, 0},            // the square behind the ray
      {Line(0.5, 0.5, 1, 1), 1, 1, 1},          // from inside through corner 2
      {Line(0.5, 0.5, -1, -1), 1, 0, 0},        // from inside through corner 0
      {Line(-1, -1, 1, 1), 2, 0, 0},            // from outside through corners 0 then 2
      {Line(0.5, -0.5, -1, 1), 1, 0, 0},        // touching corner 0 ahead
      {Line(-1, 0, 1, 0), 3, 0, 0},             // along side 3 through two corners
      {Line(0, 0.5, 1, 0), 2, 1, 0.5},          // from the border inwards
      {Line(1, 0.5, 1, 0), 1, 0, 0.5},          // from the border outwards
  };
  for (const Case& c : cases) {
    Point2D p[2];
    const int n = UniQuad::GetRayIntersection(c.ray, p);
    EXPECT_EQ(n, c.count) << c.ray.m_origin.m_x << "," << c.ray.m_origin.m_y;
    if (n == 1 || n == 2) ExpectPoint(p[0], c.x, c.y, 1e-9);
  }
  // Without an output array the result is 0, even though this ray does leave the square.
  EXPECT_EQ(UniQuad::GetRayIntersection(Line(0.5, 0.5, 1, 0), nullptr), 0);

  // The start must be inside, or on the border with the direction pointing inwards. The last ray
  // would hit the square but starts outside it, so it does not qualify.
  EXPECT_TRUE(UniQuad::LookingInside(Line(0.5, 0.5, 1, 0)));
  EXPECT_TRUE(UniQuad::LookingInside(Line(0, 0.5, 1, 0)));
  EXPECT_FALSE(UniQuad::LookingInside(Line(0, 0.5, -1, 0)));
  EXPECT_FALSE(UniQuad::LookingInside(Line(-1, 0.5, 1, 0)));
}

// The order of the two neighbours sets the sign. A left turn from the first edge to the second
// gives the bisector, and swapping them gives its opposite.
TEST(UniQuad, StepFromCorner) {
  Point2D q(9, 9);
  ASSERT_TRUE(UniQuad::MakeStepFromCorner(Point2D(0, 0), Point2D(1, 0), Point2D(0, 1), 1, q));
  ExpectPoint(q, 1 / kRoot2, 1 / kRoot2, kEps);
  ASSERT_TRUE(UniQuad::MakeStepFromCorner(Point2D(0, 0), Point2D(0, 1), Point2D(1, 0), 1, q));
  ExpectPoint(q, -1 / kRoot2, -1 / kRoot2, kEps);
  // Opposite neighbours: the step is the second edge turned left.
  ASSERT_TRUE(UniQuad::MakeStepFromCorner(Point2D(0, 0), Point2D(-1, 0), Point2D(2, 0), 0.5, q));
  ExpectPoint(q, 0, 0.5, kEps);
  q = Point2D(9, 9);
  // A neighbour that coincides with the corner has no edge direction, so the step fails and q is
  // kept.
  EXPECT_FALSE(UniQuad::MakeStepFromCorner(Point2D(0, 0), Point2D(0, 0), Point2D(1, 0), 1, q));
  ExpectPoint(q, 9, 9, kEps);
}

TEST(UniQuad, ProxySamplesStayInside) {
  for (int corner = 0; corner < 4; ++corner) {
    std::vector<double> xy(6, -1);
    // The output is packed as x, y pairs, so the caller must provide 2 * 3 doubles for 3 samples.
    UniQuad::SampleCornerProxy(corner, 0.1, 3, xy.data());
    Point2D c;
    UniQuad::GetCorner(corner, c);
    for (int k = 0; k < 3; ++k) {
      const Point2D p(xy[2 * k], xy[2 * k + 1]);
      EXPECT_NEAR(std::hypot(p.m_x - c.m_x, p.m_y - c.m_y), 0.1, kEps);
      EXPECT_TRUE(UniQuad::IsInsideOpen(p)) << corner << " " << k;
    }
    // The middle sample lies on the diagonal.
    EXPECT_NEAR(std::fabs(xy[2] - c.m_x), std::fabs(xy[3] - c.m_y), kEps);
  }
  std::vector<double> xy(4, -1);
  // The requested radius 0.2 would reach beyond corner 2, which is only 0.05 away, so it is cut to
  // 0.9999 * 0.05 = 0.049995.
  UniQuad::SampleSidePointProxy(Point2D(1, 0.95), 0.2, 2, xy.data());
  // The radius is held below the distance to corner 2.
  for (int k = 0; k < 2; ++k) {
    const Point2D p(xy[2 * k], xy[2 * k + 1]);
    EXPECT_NEAR(std::hypot(p.m_x - 1, p.m_y - 0.95), 0.9999 * 0.05, 1e-9);
    EXPECT_TRUE(UniQuad::IsInsideOpen(p)) << k;
  }
  // From the upward direction the half circle turns through the inward
  // normal (-1, 0) in steps of 60 degrees.
  EXPECT_NEAR(xy[0], 1 - 0.049995 * std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(xy[1], 0.95 + 0.049995 / 2, 1e-9);
  EXPECT_NEAR(xy[3], 0.95 - 0.049995 / 2, 1e-9);

  // A sample count of 0 writes nothing, and a null output is accepted as well.
  std::vector<double> untouched(2, 5);
  UniQuad::SampleCornerProxy(0, 0.1, 0, untouched.data());
  UniQuad::SampleSidePointProxy(Point2D(0, 0.5), 0.1, 0, untouched.data());
  EXPECT_EQ(untouched, (std::vector<double>{5, 5}));
  UniQuad::SampleCornerProxy(0, 0.1, 3, nullptr);
}
