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
#include "tests/support/StarPolygons.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using K = testutil::ExactKernel;
using Polygon = CGAL::Polygon_2<K>;

ETri Orientation(const std::vector<K::Point_2>& pts, bool pointStrip) {
  testutil::HeldStrip h;
  testutil::ClosedStrip(h.s, pts, pointStrip);
  return h.s.GetOrientation();
}

}  // namespace

TEST(StripOrientationExact, SimplePolygonsAgreeWithCgal) {
  std::mt19937 rng(1142);
  int compared = 0;
  for (const testutil::Frame& f : testutil::Frames()) {
    for (int round = 0; round < 40; ++round) {
      const int n = 3 + round % 38;
      std::vector<K::Point_2> pts = testutil::StarPolygon(rng, n, f);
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
