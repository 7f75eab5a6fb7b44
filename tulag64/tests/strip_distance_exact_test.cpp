// Distances of line strips against outside references: CGAL's squared
// distances with exact constructions for straight strips (seeded star
// polygons, closed and open, element strips and point strips, from points
// and from segments), and Open CASCADE's projection of a point onto a
// trimmed circle for strips of arcs. Both run at every frame and measure the
// very doubles the strip is given.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax22d.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_exact_constructions_kernel;

struct Drawing {
  std::vector<double> x, y;
};

// n vertices at increasing angles about the frame's origin with radii in
// [0.2, 1] (unit drawing), mapped through the frame.
Drawing Star(std::mt19937& rng, int n, const testutil::Frame& f) {
  std::uniform_real_distribution<double> jitter(0.1, 0.9);
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  Drawing d;
  for (int i = 0; i < n; ++i) {
    const double a = (i + jitter(rng)) * TUL_2PI / n;
    const double r = radius(rng);
    d.x.push_back(f.X(r * std::cos(a)));
    d.y.push_back(f.Y(r * std::sin(a)));
  }
  return d;
}

std::vector<K::Segment_2> Sides(const Drawing& d, bool closed) {
  std::vector<K::Segment_2> out;
  const size_t n = d.x.size();
  for (size_t i = 0; i + 1 < n; ++i) out.emplace_back(K::Point_2(d.x[i], d.y[i]), K::Point_2(d.x[i + 1], d.y[i + 1]));
  if (closed) out.emplace_back(K::Point_2(d.x[n - 1], d.y[n - 1]), K::Point_2(d.x[0], d.y[0]));
  return out;
}

template <class G>
double Reference(const std::vector<K::Segment_2>& sides, const G& g) {
  K::FT best = -1;
  for (const K::Segment_2& s : sides) {
    const K::FT d = CGAL::squared_distance(s, g);
    if (best < 0 || d < best) best = d;
  }
  return std::sqrt(CGAL::to_double(best));
}

}  // namespace

TEST(StripDistanceExact, PointsAndSegmentsAgreeWithCgal) {
  std::mt19937 rng(1147);
  int compared = 0;
  for (const testutil::Frame& f : testutil::Frames()) {
    // Distances are differences of coordinates of this size.
    const double tol = 1e-14 * f.Magnitude(3.0);
    for (int round = 0; round < 12; ++round) {
      const int n = 3 + round * 3;
      const Drawing d = Star(rng, n, f);
      const bool closed = round % 3 != 2;
      const bool pointStrip = round % 2 == 1;
      SCOPED_TRACE(f.Name() + " n " + std::to_string(n) + (closed ? " closed" : " open") +
                   (pointStrip ? " point strip" : " element strip"));
      testutil::HeldStrip h;
      for (int i = 0; i < n; ++i) {
        if (pointStrip)
          h.s.AddPointNoLine(d.x[static_cast<size_t>(i)], d.y[static_cast<size_t>(i)]);
        else
          h.s.AddPoint(d.x[static_cast<size_t>(i)], d.y[static_cast<size_t>(i)]);
      }
      if (pointStrip)
        h.s.SetClosed(closed ? eTriYes : eTriNo);
      else if (closed)
        h.s.CloseLoopEx(MLine::eTypeLine);
      const std::vector<K::Segment_2> sides = Sides(d, closed);
      std::uniform_real_distribution<double> u(-1.5, 1.5);
      for (int q = 0; q < 25; ++q) {
        const double qx = f.X(u(rng));
        const double qy = f.Y(u(rng));
        const double want = Reference(sides, K::Point_2(qx, qy));
        Point2D near;
        const double got = h.s.Dist(Point2D(qx, qy), &near);
        EXPECT_NEAR(got, want, tol) << "point " << q;
        // The nearest point is on the strip, at that distance.
        EXPECT_NEAR(Reference(sides, K::Point_2(near.m_x, near.m_y)), 0.0, tol) << "point " << q;
        EXPECT_NEAR(std::hypot(near.m_x - qx, near.m_y - qy), want, tol) << "point " << q;
        ++compared;

        // A segment from the query point to a second one.
        const double rx = f.X(u(rng));
        const double ry = f.Y(u(rng));
        testutil::OwnLine seg(qx, qy, rx, ry);
        BiNear2DSet pair;
        const double wantSeg = Reference(sides, K::Segment_2(K::Point_2(qx, qy), K::Point_2(rx, ry)));
        EXPECT_NEAR(h.s.Dist(seg.line, &pair), wantSeg, tol) << "segment " << q;
        if (wantSeg > tol) {
          EXPECT_NEAR(pair.m_first.Dist(&pair.m_second), wantSeg, tol) << "segment " << q;
          EXPECT_EQ(h.s.IsCloserThan(seg.line, wantSeg * (1 + 1e-9) + 2e-10), true);
          EXPECT_EQ(h.s.IsCloserThan(seg.line, wantSeg * (1 - 1e-9)), false);
        }
        ++compared;
      }
    }
  }
  std::printf("distances compared with CGAL: %d\n", compared);
  EXPECT_EQ(compared, 12 * 12 * 25 * 2);
}

namespace {

// The circle of an arc from p to q with curvature k, taken from the
// convention alone: the shorter arc, run counter-clockwise for k > 0, so
// its centre lies left of the chord p->q for k > 0 and right of it for
// k < 0.
Handle(Geom2d_TrimmedCurve) ArcCurve(double px, double py, double qx, double qy, double k) {
  const double r = 1.0 / std::fabs(k);
  const double dx = qx - px;
  const double dy = qy - py;
  const double len = std::hypot(dx, dy);
  const double h = std::sqrt(std::max(0.0, r * r - 0.25 * len * len));
  const double side = k > 0 ? 1.0 : -1.0;
  const double cx = 0.5 * (px + qx) - side * h * dy / len;
  const double cy = 0.5 * (py + qy) + side * h * dx / len;
  Handle(Geom2d_Circle) c = new Geom2d_Circle(gp_Ax22d(gp_Pnt2d(cx, cy), gp_Dir2d(1, 0), gp_Dir2d(0, 1)), r);
  const double a = std::atan2(py - cy, px - cx);
  double b = std::atan2(qy - cy, qx - cx);
  if (k > 0) {
    while (b < a) b += TUL_2PI;
    return new Geom2d_TrimmedCurve(c, a, b);
  }
  double a2 = a;
  while (a2 < b) a2 += TUL_2PI;
  return new Geom2d_TrimmedCurve(c, b, a2);
}

double CurveDistance(const Handle(Geom2d_TrimmedCurve)& arc, double x, double y) {
  const gp_Pnt2d p(x, y);
  double best = p.Distance(arc->StartPoint());
  best = std::min(best, p.Distance(arc->EndPoint()));
  Geom2dAPI_ProjectPointOnCurve proj(p, arc);
  if (proj.NbPoints() > 0) best = std::min(best, proj.LowerDistance());
  return best;
}

}  // namespace

TEST(StripDistanceExact, ArcStripsAgreeWithOpenCascade) {
  std::mt19937 rng(1130);
  int compared = 0;
  for (const testutil::Frame& f : testutil::Frames()) {
    const double tol = 1e-12 * f.Magnitude(3.0);
    for (int round = 0; round < 8; ++round) {
      const int n = 3 + round * 2;
      const Drawing d = Star(rng, n, f);
      SCOPED_TRACE(f.Name() + " n " + std::to_string(n));
      // Every side an arc whose radius is 0.6 to 4 times its chord, either
      // way round; the last one closes the loop.
      std::uniform_real_distribution<double> stretch(0.6, 4.0);
      std::vector<Handle(Geom2d_TrimmedCurve)> arcs;
      testutil::HeldStrip h;
      h.s.AddPoint(d.x[0], d.y[0]);
      for (int i = 1; i <= n; ++i) {
        const size_t a = static_cast<size_t>(i - 1);
        const size_t b = static_cast<size_t>(i % n);
        const double chord = std::hypot(d.x[b] - d.x[a], d.y[b] - d.y[a]);
        const double k = (i % 2 == 0 ? 1.0 : -1.0) / (stretch(rng) * chord);
        arcs.push_back(ArcCurve(d.x[a], d.y[a], d.x[b], d.y[b], k));
        if (i < n)
          ASSERT_NE(h.s.AddArc(d.x[b], d.y[b], k), nullptr);
        else
          ASSERT_NE(h.s.CloseLoopArc(k), nullptr);
      }
      std::uniform_real_distribution<double> u(-1.5, 1.5);
      for (int q = 0; q < 25; ++q) {
        const double qx = f.X(u(rng));
        const double qy = f.Y(u(rng));
        double want = std::numeric_limits<double>::max();
        for (const auto& arc : arcs) want = std::min(want, CurveDistance(arc, qx, qy));
        Point2D near;
        EXPECT_NEAR(h.s.Dist(Point2D(qx, qy), &near), want, tol) << "point " << q;
        double onStrip = std::numeric_limits<double>::max();
        for (const auto& arc : arcs) onStrip = std::min(onStrip, CurveDistance(arc, near.m_x, near.m_y));
        EXPECT_NEAR(onStrip, 0.0, tol) << "point " << q;
        ++compared;
      }
    }
  }
  std::printf("arc distances compared with Open CASCADE: %d\n", compared);
  EXPECT_EQ(compared, 12 * 8 * 25);
}
