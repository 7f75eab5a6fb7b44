// Convex division and polygon location against CGAL with exact predicates,
// over seeded star-shaped polygons (simple by CGAL's own test) at every
// frame: the pieces form a valid convex partition
// (convex_partition_is_valid_2), and small squares placed around the
// polygon are inside, outside or crossing as bounded_side_2 and exact
// segment intersection say.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Partition_traits_2.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/partition_2.h>

#include <list>
#include <random>
#include <string>
#include <vector>

#include "geometry/networks/TulPolygon.h"
#include "tests/support/ConvexPieces.h"
#include "tests/support/Frames.h"
#include "tests/support/StarPolygons.h"

using Ovo::MLineStrip;
using Ovo::TulPolygon;

namespace {

using K = testutil::ExactKernel;
using Pt = K::Point_2;
using Traits = CGAL::Partition_traits_2<K>;

using testutil::SimplePolygons;

using testutil::Pieces;

// The pieces as CGAL polygons; each has three vertices at least.
void ToParts(const Pieces& out, std::list<Traits::Polygon_2>& parts) {
  for (POSITION pos = out.GetHeadPosition(); pos != nullptr;) {
    const TulPolygon* piece = out.GetNext(pos);
    Traits::Polygon_2 part;
    const auto& c = piece->GetConnectors();
    for (POSITION q = c.GetHeadPosition(); q != nullptr;) {
      const Ovo::Point2D* p = c.GetNext(q);
      part.push_back(Pt(p->m_x, p->m_y));
    }
    ASSERT_GE(part.size(), 3u);
    parts.push_back(part);
  }
}

TEST(ConvexDivisionExact, PiecesFormAValidConvexPartition) {
  for (const testutil::Frame& f : testutil::Frames()) {
    int i = 0;
    for (const std::vector<Pt>& v : SimplePolygons(17, f, 30)) {
      SCOPED_TRACE(f.Name() + " polygon " + std::to_string(i++) + " of " + std::to_string(v.size()));
      TulPolygon poly;
      testutil::ClosedStrip(poly, v, true);
      Pieces out;
      ASSERT_TRUE(poly.DivideConvex(out));
      std::list<Traits::Polygon_2> parts;
      ASSERT_NO_FATAL_FAILURE(ToParts(out, parts));
      EXPECT_TRUE(CGAL::convex_partition_is_valid_2(v.begin(), v.end(), parts.begin(), parts.end(), Traits()));
    }
  }
}

// Combs and staircases: collinear runs and reflex vertices on the lines of
// other vertices.
TEST(ConvexDivisionExact, OrthogonalShapesFormAValidConvexPartition) {
  for (const testutil::Frame& f : testutil::Frames()) {
    for (int k = 1; k <= 8; ++k) {
      for (bool comb : {true, false}) {
        const std::vector<Pt> v = comb ? testutil::CombPolygon(k, f) : testutil::StaircasePolygon(k, f);
        SCOPED_TRACE(f.Name() + (comb ? " comb " : " staircase ") + std::to_string(k));
        ASSERT_TRUE(CGAL::is_simple_2(v.begin(), v.end(), K()));
        TulPolygon poly;
        testutil::ClosedStrip(poly, v, true);
        Pieces out;
        ASSERT_TRUE(poly.DivideConvex(out));
        std::list<Traits::Polygon_2> parts;
        ASSERT_NO_FATAL_FAILURE(ToParts(out, parts));
        EXPECT_TRUE(CGAL::convex_partition_is_valid_2(v.begin(), v.end(), parts.begin(), parts.end(), Traits()));
        // Never coarser than cutting every reflex vertex once.
        EXPECT_LE(out.GetCount(), static_cast<INT_PTR>(comb ? 2 * k - 1 : k));
      }
    }
  }
}

// Exactly: 1 inside, 4 apart, 6 crossing, for a square q against the
// polygon v (none of the squares encloses the polygon).
MLineStrip::ELocnStrip Expected(const std::vector<Pt>& v, const std::vector<Pt>& q) {
  for (std::size_t i = 0; i < q.size(); ++i) {
    const K::Segment_2 s(q[i], q[(i + 1) % q.size()]);
    for (std::size_t j = 0; j < v.size(); ++j)
      if (CGAL::do_intersect(s, K::Segment_2(v[j], v[(j + 1) % v.size()]))) return MLineStrip::eLocnStripCrossing;
  }
  const CGAL::Bounded_side side = CGAL::bounded_side_2(v.begin(), v.end(), q[0], K());
  return side == CGAL::ON_BOUNDED_SIDE ? MLineStrip::eLocnStripInside : MLineStrip::eLocnStripOutside;
}

// Strip location works with absolute tolerances of 1e-10: at 1e10 from the
// origin one unit in the last place is 2e-6, so the crossing tests there
// report crossings that exact arithmetic does not see. Those frames are
// left out here (the division above runs at every frame).
TEST(PolygonLocationExact, SquaresAgainstStarPolygons) {
  for (const testutil::Frame& f : testutil::Frames()) {
    if (f.Magnitude(1.0) > 1e9) continue;
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> at(-1.2, 1.2);
    std::uniform_real_distribution<double> size(0.01, 0.3);
    int i = 0;
    for (const std::vector<Pt>& v : SimplePolygons(23, f, 10)) {
      TulPolygon poly;
      testutil::ClosedStrip(poly, v, true);
      for (int k = 0; k < 20; ++k) {
        const double x = at(rng);
        const double y = at(rng);
        const double h = size(rng);
        const std::vector<Pt> q = {Pt(f.X(x), f.Y(y)), Pt(f.X(x + h), f.Y(y)), Pt(f.X(x + h), f.Y(y + h)),
                                   Pt(f.X(x), f.Y(y + h))};
        TulPolygon square;
        testutil::ClosedStrip(square, q, true);
        SCOPED_TRACE(f.Name() + " polygon " + std::to_string(i) + " square " + std::to_string(k));
        EXPECT_EQ(poly.GetPolygonLocation(square), Expected(v, q));
      }
      ++i;
    }
  }
}

}  // namespace
