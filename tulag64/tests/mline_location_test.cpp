// Where a point lies against a straight segment and a strip, and distances
// between segments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"

using namespace Ovo;

namespace {
struct Line {
  Point2D p{0.0, 0.0};
  Point2D q{10.0, 0.0};
  MLine line{&p, &q};
};
}  // namespace

TEST(MLinePointLocn, ClassifiesByAngleThenDistance) {
  Line l;
  struct Case {
    double x, y, tol;
    bool measureAlways;
    MLine::ELocn expected;
  };
  const std::vector<Case> cases = {
      {0.0, 0.0, 1e-10, false, MLine::eLocnAtP},
      {5.0, 1.0, 1e-10, false, MLine::eLocnLeft},       // steep: decided by the angle
      {5.0, -1.0, 1e-10, false, MLine::eLocnRight},
      {5.0, 1e-12, 1e-10, false, MLine::eLocnOnLine},   // flat and close: on the line
      {5.0, 1e-8, 1e-10, false, MLine::eLocnLeft},      // flat but beyond the tolerance
      {5.0, -1e-8, 1e-10, false, MLine::eLocnRight},
      {5.0, 1.0, 2.0, true, MLine::eLocnOnLine},        // measured: within 2 of the line
      // Behind P the unsigned angle is near pi: the angle decides, by the side.
      {-5.0, 1e-12, 1e-10, false, MLine::eLocnLeft},
      {-5.0, 1e-12, 1e-10, true, MLine::eLocnOnLine},  // measured: on the carrier line
  };
  for (const Case& c : cases) {
    Point2DInfo info(Point2D(c.x, c.y), c.tol);
    info.m_bMeasureAlways = c.measureAlways;
    double dist = 0.0;
    info.m_pDist = &dist;
    EXPECT_EQ(l.line.GetPointLocn(info), c.expected) << c.x << "," << c.y;
  }
  // The distance output: -1 when the angle decided, the distance otherwise.
  Point2DInfo steep(Point2D(5.0, 1.0), 1e-10);
  double d = 0.0;
  steep.m_pDist = &d;
  l.line.GetPointLocn(steep);
  EXPECT_EQ(d, -1.0);
  EXPECT_NEAR(steep.m_angle, std::atan2(1.0, 5.0), 1e-12);
  Point2DInfo flat(Point2D(5.0, 1e-12), 1e-10);
  flat.m_pDist = &d;
  l.line.GetPointLocn(flat);
  EXPECT_NEAR(d, 1e-12, 1e-15);
}

TEST(MLinePointLocn, DegenerateLineAndMinimumRecord) {
  Point2D p(1.0, 1.0), q(1.0, 1.0);
  MLine zero(&p, &q);
  Point2DInfo info(Point2D(2.0, 2.0), 1e-10);
  EXPECT_EQ(zero.GetPointLocn(info), MLine::eLocnUndef);

  Line l;
  const Point2DInfo r = l.line.GetPointLocationMin(Point2D(3.0, 4.0), 1e-6);
  EXPECT_DOUBLE_EQ(r.m_angleTolerance, 1e-5);
  EXPECT_NEAR(r.m_angle, std::atan2(4.0, 3.0), 1e-12);
}

TEST(MLineStripLocation, SidesOfAPointSet) {
  Line l;
  struct Case {
    std::vector<std::pair<double, double>> pts;
    MLine::ELineLocn expected;
    bool touched;
  };
  const std::vector<Case> cases = {
      {{{1, 1}, {2, 3}}, MLine::eLineLocnLeft, false},
      {{{1, -1}, {2, -3}}, MLine::eLineLocnRight, false},
      {{{1, 1}, {2, -3}}, MLine::eLineLocnBoth, false},
      {{{5, 0}, {2, -3}}, MLine::eLineLocnRight, true},  // one on the line, the rest right
      {{{5, 0}, {0, 0}}, MLine::eLineLocnUndecided, true},
      {{}, MLine::eLineLocnUndecided, false},
  };
  for (const Case& c : cases) {
    std::vector<Point2D> storage;
    storage.reserve(c.pts.size());
    VynPtrList<Point2D> list;
    for (const auto& [x, y] : c.pts) {
      storage.emplace_back(x, y);
      list.AddTail(&storage.back());
    }
    bool touched = !c.touched;
    EXPECT_EQ(l.line.GetStripLocation(list, &touched), c.expected);
    EXPECT_EQ(touched, c.touched);
    list.RemoveAll();
  }
}

TEST(MLineDistance, CurvedElementsAreMeasuredAsCurves) {
  // Curved elements measure their own distances (never that of their
  // chords), in either order, and between two of them.
  Point2D a(0.0, 0.0), b(2.0, 0.0), c(0.0, 1.0), d(2.0, 1.0);
  MArc arc1(&a, &b);
  MArc arc2(&c, &d);
  arc1.SetCurv(0.5, false);
  arc2.SetCurv(0.5, false);
  MLine straight(&c, &d);
  // The arcs bulge downwards; the nearest pair, from dense samples of both.
  double sampled = 1e300;
  for (int i = 0; i <= 2000; ++i) {
    Point2D p;
    arc1.GetPoint(i / 2000.0, p);
    for (int j = 0; j <= 2000; ++j) {
      Point2D q;
      arc2.GetPoint(j / 2000.0, q);
      sampled = std::min(sampled, p.Dist(&q));
    }
  }
  const double between = arc1.GetDist(arc2, nullptr);
  EXPECT_LE(between, sampled + 1e-12);
  EXPECT_GT(between, sampled - 1e-5);
  EXPECT_LT(between, 1.0) << "not the chords' distance";
  // Straight against curved: the arc's ends are nearest, at distance 1.
  EXPECT_NEAR(straight.GetDist(arc1, nullptr), 1.0, 1e-12);
  EXPECT_NEAR(arc1.GetDist(straight, nullptr), 1.0, 1e-12);
  // Two straight lines still measure: parallel at distance 1.
  MLine bottom(&a, &b);
  EXPECT_NEAR(bottom.GetDist(straight, nullptr), 1.0, 1e-12);
}
