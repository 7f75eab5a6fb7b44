// Point location in triangles against CGAL's exact orientation predicate on
// seeded triangles and points (10 % placed within ten tolerances of an edge
// or a corner), at scales 1e-3 to 1e6, at the origin and 1e5 away from it;
// the location tolerance follows the scale (1e-10 at unit scale).
//
// Reading the results. CGAL answers inside (left of all three sides),
// outside (right of one) or on the boundary, exactly for the doubles given.
// The library puts a point on an edge within its tolerance of the edge's
// line and at a corner within ten tolerances of it, measuring with feet and
// differences of the coordinates, which carry their rounding (a few eps of
// the coordinates' magnitude: 1e-11 at 1e5 from the origin, more than the
// tolerance of the scale 1e-3 there). A point within the tolerance plus
// that rounding of a side's line, or within ten tolerances of a corner, may
// be given as on the boundary or as CGAL has it ("within band").
// Outside every band the answers must agree, and no point of these
// non-degenerate triangles may be undetermined (6).
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "geometry/grids/Tri2DPoint.h"
#include "geometry/grids/Triangle2D.h"
#include "tests/support/Frames.h"
#include "tests/support/RandomTriangles.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Real = long double;

constexpr std::uint64_t kSeed = 0x7a1e2026;

enum class Where { kInside, kBoundary, kOutside };

Where Exact(const double* c, double px, double py) {
  const K::Point_2 p(px, py);
  bool collinear = false;
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    const CGAL::Orientation o =
        CGAL::orientation(K::Point_2(c[2 * k], c[2 * k + 1]), K::Point_2(c[2 * n], c[2 * n + 1]), p);
    if (o == CGAL::RIGHT_TURN) return Where::kOutside;
    if (o == CGAL::COLLINEAR) collinear = true;
  }
  return collinear ? Where::kBoundary : Where::kInside;
}

Where FromLocn(int locn) {
  if (locn == Tri2DPoint::eLocnInside) return Where::kInside;
  if (locn == Tri2DPoint::eLocnOutside) return Where::kOutside;
  return Where::kBoundary;
}

// The point lies in the library's tolerance bands: within tol (and the
// coordinates' rounding) of a side's line or within 10 tol of a corner
// (exactly, for the given doubles).
bool InBand(const double* c, double px, double py, double tol) {
  const Real slack = 1 + 1e-9L;
  const Real rounding = 4 * DBL_EPSILON * std::max({std::fabs(px), std::fabs(py), std::fabs(c[0]), std::fabs(c[1])});
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    const Real ax = c[2 * k], ay = c[2 * k + 1], bx = c[2 * n], by = c[2 * n + 1];
    const Real len = std::hypot(bx - ax, by - ay);
    const Real line = std::fabs((bx - ax) * (Real(py) - ay) - (by - ay) * (Real(px) - ax)) / len;
    if (line < tol * slack + rounding) return true;
    if (std::hypot(Real(px) - ax, Real(py) - ay) < 10 * tol * slack) return true;
  }
  return false;
}

}  // namespace

TEST(TriLocationExact, AgreesWithExactOrientationOutsideTheBands) {
  long total = 0, band = 0, agreeInBand = 0, nearPoints = 0;
  for (const testutil::Frame& f : testutil::FarFrames()) {
    const double tol = 1e-10 * f.s;
    const testutil::TriangleQueries q = testutil::MakeTriangleQueries(f, 1500, 6, tol, kSeed);
    Point2D corners[3];
    Triangle2D t(&corners[0], &corners[1], &corners[2]);
    int shown = 0;
    for (int i = 0; i < q.Count(); ++i) {
      const double* c = &q.corners[static_cast<size_t>(6 * q.owner[static_cast<size_t>(i)])];
      for (int k = 0; k < 3; ++k) corners[k].Set(c[2 * k], c[2 * k + 1]);
      const double px = q.points[static_cast<size_t>(2 * i)], py = q.points[static_cast<size_t>(2 * i + 1)];
      Tri2DPoint r(Point2D(px, py), tol);
      t.GetPointLocation(r);
      const Where exact = Exact(c, px, py);
      const Where ours = FromLocn(r.m_locn);
      ++total;
      nearPoints += q.near[static_cast<size_t>(i)] ? 1 : 0;
      EXPECT_NE(r.m_locn, Tri2DPoint::eLocnUndef) << f.Name() << " point " << i;
      if (InBand(c, px, py, tol)) {
        ++band;
        agreeInBand += ours == exact ? 1 : 0;
        EXPECT_TRUE(ours == exact || ours == Where::kBoundary) << f.Name() << " point " << i;
        continue;
      }
      if (ours != exact && shown++ < 5)
        ADD_FAILURE() << f.Name() << " point " << i << " (" << px << ", " << py << "): location " << r.m_locn
                      << " against exact " << static_cast<int>(exact) << " (seed " << kSeed << ")";
    }
  }
  std::printf("[ exact    ] %ld points, %ld placed near the boundary, %ld within band (%ld of them as exact)\n",
              total, nearPoints, band, agreeInBand);
  EXPECT_GT(band, total / 50) << "the near points reach the bands";
}
