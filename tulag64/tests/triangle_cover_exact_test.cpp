// Cell polygons of triangles against CGAL's exact intersection of each
// triangle with each cell (exact-constructions kernel) on seeded triangles
// over a 5 x 5 grid, a fifth of them reaching beyond its box, at scales
// 1e-3 to 1e6, at the origin and 1e5 away from it. Every cell of the cover
// set must hold the exact area of its part of the triangle (its polygon's
// area, or the whole cell when the outline does not cross it), and every
// cell outside the set none of it, within the rounding of the coordinates.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geometry/grids/Grid2D.h"
#include "geometry/grids/Triangle2D.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using EK = CGAL::Exact_predicates_exact_constructions_kernel;

constexpr std::uint64_t kSeed = 0xce11c0e2026;

// The area of triangle and cell in common, exactly, then rounded.
double ExactArea(const EK::Triangle_2& t, const EK::Iso_rectangle_2& r) {
  const auto result = CGAL::intersection(t, r);
  if (!result) return 0.0;
  if (const auto* tri = boost::get<EK::Triangle_2>(&*result)) return CGAL::to_double(CGAL::abs(tri->area()));
  if (const auto* poly = boost::get<std::vector<EK::Point_2>>(&*result)) {
    EK::FT a = 0;
    for (size_t k = 1; k + 1 < poly->size(); ++k)
      a += CGAL::area((*poly)[0], (*poly)[k], (*poly)[k + 1]);
    return CGAL::to_double(CGAL::abs(a));
  }
  return 0.0;  // a point or a segment
}

double CellArea(Grid2D& g, GridRect& c) {
  RangeR12D r;
  g.GetCellRange(&c, r);
  if (c.m_nCount == 0) return r.GetDimension(0) * r.GetDimension(1);
  double a = 0;
  const Ovo2d& o = c.m_points[0].point;
  for (int k = 1; k + 1 < c.m_nCount; ++k) {
    const Ovo2d& p = c.m_points[k].point;
    const Ovo2d& q = c.m_points[k + 1].point;
    a += (p.m_x - o.m_x) * (q.m_y - o.m_y) - (q.m_x - o.m_x) * (p.m_y - o.m_y);
  }
  return 0.5 * a;
}

}  // namespace

TEST(TriangleCoverExact, CellAreasAgreeWithExactIntersection) {
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(-0.5, 5.5);
  long cells = 0, polygons = 0, triangles = 0;
  for (const testutil::Frame& f : testutil::FarFrames()) {
    Grid2D g;
    g.SetRange(0, f.X(0), f.X(5));
    g.SetRange(1, f.Y(0), f.Y(5));
    g.SetDimensions(5, 5);
    g.Init();
    // The vertices carry the rounding of the coordinates (a few eps of their
    // magnitude), times a cell's perimeter in area.
    const double tol = 1e-9 * f.s * f.s + 16 * DBL_EPSILON * f.Magnitude(5) * 4 * f.s;
    for (int n = 0; n < 120; ++n) {
      double c[6];
      for (double& v : c) v = u(rng);
      if ((c[2] - c[0]) * (c[5] - c[1]) - (c[3] - c[1]) * (c[4] - c[0]) < 0) {
        std::swap(c[2], c[4]);
        std::swap(c[3], c[5]);
      }
      testutil::OwnTriangle t(f, c[0], c[1], c[2], c[3], c[4], c[5]);
      if (std::fabs(t.t.GetArea()) < 0.05 * f.s * f.s) continue;
      ++triangles;
      g.Reset();
      RectSet<GridRect> set;
      g.GetCoverSet(t.t, true, set);
      const EK::Triangle_2 exact(EK::Point_2(t.p[0].m_x, t.p[0].m_y), EK::Point_2(t.p[1].m_x, t.p[1].m_y),
                                 EK::Point_2(t.p[2].m_x, t.p[2].m_y));
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
          GridRect& cell = g.Get(i, j);
          RangeR12D r;
          g.GetCellRange(&cell, r);
          const double want = ExactArea(exact, EK::Iso_rectangle_2(r[0].m_min, r[1].m_min, r[0].m_max, r[1].m_max));
          const bool inSet = set.Find(&cell) >= 0;
          const double got = inSet ? CellArea(g, cell) : 0.0;
          ++cells;
          polygons += cell.m_nCount > 0;
          EXPECT_NEAR(got, want, tol) << f.Name() << ", triangle " << n << ", cell (" << i << ", " << j << ")"
                                      << (inSet ? "" : ", not in the cover set") << " (seed " << kSeed << ")";
        }
    }
  }
  std::printf("[ exact    ] %ld triangles, %ld cells compared, %ld cell polygons\n", triangles, cells, polygons);
}
