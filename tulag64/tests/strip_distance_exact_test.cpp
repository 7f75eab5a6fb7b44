// Distances of line strips against CGAL's squared distances computed with
// exact constructions: seeded star polygons (closed and open, element
// strips and point strips) at every frame, from points and from segments
// scattered around them. CGAL measures the very doubles the strip is given.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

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
