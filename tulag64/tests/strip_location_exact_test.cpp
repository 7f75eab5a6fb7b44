// Point location in closed line strips against CGAL's bounded_side_2 with
// exact predicates, over seeded star-shaped polygons (simple by CGAL's own
// test) at every frame, as element strips and as point strips, counter-
// clockwise with and without orientation and clockwise with it. The
// queries: random points of the box, the vertices, points beside the edges
// and, where the coordinates resolve them, points by a vertex inside the
// reach of its corner test.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Polygon_2_algorithms.h>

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
using Pt = K::Point_2;

// Distance from q to the polygon's boundary (doubles).
double BoundaryDistance(const std::vector<Pt>& v, double x, double y) {
  double best = HUGE_VAL;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Pt& a = v[i];
    const Pt& b = v[(i + 1) % v.size()];
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double t = std::clamp(((x - a.x()) * dx + (y - a.y()) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - (a.x() + t * dx), y - (a.y() + t * dy)));
  }
  return best;
}

// The queries for one polygon.
std::vector<Pt> Queries(std::mt19937& rng, const std::vector<Pt>& v, const testutil::Frame& f) {
  std::vector<Pt> out;
  std::uniform_real_distribution<double> box(-1.2, 1.2);
  const double margin = 1e-9 * f.Magnitude(1.0);
  for (int i = 0; i < 40; ++i) {
    const double x = f.X(box(rng));
    const double y = f.Y(box(rng));
    if (BoundaryDistance(v, x, y) > margin) out.emplace_back(x, y);
  }
  // Beside each edge's midpoint, on both sides, well beyond the 1e-10 of
  // the elements and beyond the rounding of the coordinates.
  const double beside = std::max(1e-7 * f.s, 1e-9);
  // By a vertex, closer than the corner reach min(10000 tol, 0.001) = 1e-6
  // of tol 1e-10: only where the coordinates resolve it.
  const bool nearVertex = f.Magnitude(1.0) < 1e6;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Pt& a = v[i];
    const Pt& b = v[(i + 1) % v.size()];
    const Pt& c = v[(i + 2) % v.size()];
    out.push_back(b);
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double len = std::hypot(dx, dy);
    const double mx = 0.5 * (a.x() + b.x());
    const double my = 0.5 * (a.y() + b.y());
    for (const double side : {-1.0, 1.0})
      out.emplace_back(mx - side * beside * dy / len, my + side * beside * dx / len);
    if (nearVertex) {
      // Along the bisector of the two edges at b, either way.
      double ux = a.x() - b.x(), uy = a.y() - b.y();
      double wx = c.x() - b.x(), wy = c.y() - b.y();
      const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
      double bx = ux / lu + wx / lw, by = uy / lu + wy / lw;
      const double lb = std::hypot(bx, by);
      if (lb > 1e-3) {
        bx /= lb;
        by /= lb;
        for (const double side : {-1.0, 1.0}) out.emplace_back(b.x() + side * 5e-7 * bx, b.y() + side * 5e-7 * by);
      }
    }
  }
  return out;
}

enum class Sense { kCcw, kCcwOriented, kCwOriented };

// Ours as CGAL's bounded side.
CGAL::Bounded_side AsBoundedSide(MLineStrip::ELocn l, bool outsideIsInside) {
  switch (l) {
    case MLineStrip::eLocnOnElement:
    case MLineStrip::eLocnAtVertex:
      return CGAL::ON_BOUNDARY;
    case MLineStrip::eLocnInside:
      return outsideIsInside ? CGAL::ON_UNBOUNDED_SIDE : CGAL::ON_BOUNDED_SIDE;
    default:
      return outsideIsInside ? CGAL::ON_BOUNDED_SIDE : CGAL::ON_UNBOUNDED_SIDE;
  }
}

}  // namespace

TEST(StripLocationExact, SimplePolygonsAgreeWithCgal) {
  std::mt19937 rng(1147);
  int compared = 0;
  for (const testutil::Frame& f : testutil::Frames()) {
    for (int round = 0; round < 12; ++round) {
      const int n = 3 + (round * 7) % 38;
      std::vector<Pt> v = testutil::StarPolygon(rng, n, f);
      if (!CGAL::is_simple_2(v.begin(), v.end(), K())) continue;
      const std::vector<Pt> queries = Queries(rng, v, f);
      for (const Sense sense : {Sense::kCcw, Sense::kCcwOriented, Sense::kCwOriented}) {
        std::vector<Pt> ring = v;
        if (sense == Sense::kCwOriented) std::reverse(ring.begin(), ring.end());
        for (const bool pointStrip : {false, true}) {
          testutil::HeldStrip h;
          testutil::ClosedStrip(h.s, ring, pointStrip);
          const bool oriented = sense != Sense::kCcw;
          int wrong = 0;
          for (const Pt& q : queries) {
            const CGAL::Bounded_side expected = CGAL::bounded_side_2(v.begin(), v.end(), q, K());
            const MLineStrip::ELocn ours = h.s.GetPointLocation(Point2D(q.x(), q.y()), oriented, nullptr, TUL_TOL);
            if (AsBoundedSide(ours, sense == Sense::kCwOriented) != expected) {
              if (++wrong <= 3)
                ADD_FAILURE() << f.Name() << " n " << n << (pointStrip ? " point strip" : " element strip") << " sense "
                              << static_cast<int>(sense) << ": (" << q.x() << ", " << q.y() << ") ours " << ours
                              << " CGAL " << expected << " dist " << BoundaryDistance(v, q.x(), q.y());
            }
            ++compared;
          }
        }
      }
    }
  }
  std::printf("point locations compared with CGAL: %d\n", compared);
  EXPECT_GT(compared, 12 * 6 * 6 * 40);
}
