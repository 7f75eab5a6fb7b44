// Orientation of closed line strips against CGAL's polygon orientation with
// exact predicates, over seeded star-shaped polygons (simple by CGAL's own
// test) at every frame, as element strips and as point strips, in both
// senses. CGAL decides exactly for the very doubles the strip is given.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Polygon = CGAL::Polygon_2<K>;

// n vertices at increasing angles about the frame's origin with radii in
// [0.2, 1] (unit drawing), mapped through the frame.
std::vector<K::Point_2> StarPolygon(std::mt19937& rng, int n, const testutil::Frame& f) {
  std::uniform_real_distribution<double> jitter(0.1, 0.9);
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  std::vector<K::Point_2> out;
  for (int i = 0; i < n; ++i) {
    const double a = (i + jitter(rng)) * TUL_2PI / n;
    const double r = radius(rng);
    out.emplace_back(f.X(r * std::cos(a)), f.Y(r * std::sin(a)));
  }
  return out;
}

ETri Orientation(const std::vector<K::Point_2>& pts, bool pointStrip) {
  testutil::HeldStrip h;
  for (const K::Point_2& p : pts) {
    if (pointStrip)
      h.s.AddPointNoLine(p.x(), p.y());
    else
      h.s.AddPoint(p.x(), p.y());
  }
  if (pointStrip)
    h.s.SetClosed(eTriYes);
  else
    h.s.CloseLoopEx(MLine::eTypeLine);
  return h.s.GetOrientation();
}

}  // namespace

TEST(StripOrientationExact, SimplePolygonsAgreeWithCgal) {
  std::mt19937 rng(1142);
  int compared = 0;
  for (const testutil::Frame& f : testutil::Frames()) {
    for (int round = 0; round < 40; ++round) {
      const int n = 3 + round % 38;
      std::vector<K::Point_2> pts = StarPolygon(rng, n, f);
      if (round % 2 == 1) std::reverse(pts.begin(), pts.end());
      const Polygon poly(pts.begin(), pts.end());
      if (!poly.is_simple()) continue;
      const ETri expected = poly.orientation() == CGAL::COUNTERCLOCKWISE ? eTriYes : eTriNo;
      for (const bool pointStrip : {false, true}) {
        SCOPED_TRACE(f.Name() + " n " + std::to_string(n) + (pointStrip ? " point strip" : " element strip"));
        EXPECT_EQ(Orientation(pts, pointStrip), expected);
        ++compared;
      }
    }
  }
  std::printf("orientation compared with CGAL on %d strips\n", compared);
  EXPECT_GT(compared, 12 * 40);
}
