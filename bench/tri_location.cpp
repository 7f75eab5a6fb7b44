// Point location in triangles: Triangle2D::GetPointLocation (a Tri2DPoint
// record per point, tolerance 1e-10) beside CGAL's exact orientation
// predicate (exact-predicates kernel, three orientations per point) on the
// same seeded data: 1,000,000 points against 10,000 counter-clockwise
// triangles in the unit square, 100 points each, 10 % of them within 1e-9
// of an edge or a corner (tests/support/RandomTriangles.h).
//
// Counters: "points" per second, and beside the library's time the
// agreement of its inside / boundary / outside answer with CGAL's exact one
// ("agree", 1 = all), for the near points alone ("agree_near"), outside the
// library's tolerance bands ("agree_clear", which must be 1), and the share
// of points the library puts on the boundary ("boundary"), computed once.
//
// Cell polygons: Grid2D::CreatePolygons for n triangles over a grid of about
// n square cells of the unit square (n = 1,000, 10,000, 100,000), each
// triangle spanning about two cells, beside a reference that clips each
// triangle against every cell of its bounding box (Sutherland-Hodgman).
// Counters: "triangles" per second, and "tiling_error", the largest
// difference, relative to the triangle's area, between the area of a
// triangle's cell polygons (with the cells it covers whole) and the
// triangle's own, over 500 of them.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "geometry/grids/Grid2D.h"
#include "geometry/grids/Tri2DPoint.h"
#include "geometry/grids/Triangle2D.h"
#include "tests/support/RandomTriangles.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;

constexpr int kTriangles = 10000;
constexpr int kPerTriangle = 100;
constexpr double kTol = 1e-10;

const testutil::TriangleQueries& Data() {
  static const testutil::TriangleQueries q =
      testutil::MakeTriangleQueries(testutil::Frame{1, 0, 0}, kTriangles, kPerTriangle, kTol, 20261219);
  return q;
}

// 0 inside, 1 boundary, 2 outside.
int Cgal(const double* c, const K::Point_2& p) {
  bool collinear = false;
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    const CGAL::Orientation o =
        CGAL::orientation(K::Point_2(c[2 * k], c[2 * k + 1]), K::Point_2(c[2 * n], c[2 * n + 1]), p);
    if (o == CGAL::RIGHT_TURN) return 2;
    if (o == CGAL::COLLINEAR) collinear = true;
  }
  return collinear ? 1 : 0;
}

int Category(int locn) {
  if (locn == Tri2DPoint::eLocnInside) return 0;
  if (locn == Tri2DPoint::eLocnOutside) return 2;
  return 1;
}

// Within the library's bands: tol of a side's line or 10 tol of a corner.
bool InBand(const double* c, double px, double py) {
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    const long double ax = c[2 * k], ay = c[2 * k + 1], bx = c[2 * n], by = c[2 * n + 1];
    const long double line =
        std::fabs((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / std::hypot(bx - ax, by - ay);
    if (line < kTol * 1.000001L || std::hypot(px - ax, py - ay) < 10 * kTol * 1.000001L) return true;
  }
  return false;
}

// The library's answers, the points walked triangle by triangle (corners set
// once per triangle, as a mesh walk does).
void Locate(const testutil::TriangleQueries& q, std::vector<int>* out, benchmark::State* state) {
  Point2D corners[3];
  Triangle2D t(&corners[0], &corners[1], &corners[2]);
  Tri2DPoint r;
  int current = -1;
  for (int i = 0; i < q.Count(); ++i) {
    const int owner = q.owner[static_cast<size_t>(i)];
    if (owner != current) {
      const double* c = &q.corners[static_cast<size_t>(6 * owner)];
      for (int k = 0; k < 3; ++k) corners[k].Set(c[2 * k], c[2 * k + 1]);
      current = owner;
    }
    r.Reset();
    r.m_point.m_x = q.points[static_cast<size_t>(2 * i)];
    r.m_point.m_y = q.points[static_cast<size_t>(2 * i + 1)];
    t.GetPointLocation(r);
    if (out != nullptr) (*out)[static_cast<size_t>(i)] = r.m_locn;
    if (state != nullptr) benchmark::DoNotOptimize(r.m_locn);
  }
}

void BM_Library(benchmark::State& state) {
  const testutil::TriangleQueries& q = Data();
  for (auto _ : state) Locate(q, nullptr, &state);
  state.counters["points"] = benchmark::Counter(static_cast<double>(q.Count()) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
  std::vector<int> ours(static_cast<size_t>(q.Count()));
  Locate(q, &ours, nullptr);
  double agree = 0, agreeNear = 0, near = 0, clear = 0, agreeClear = 0, boundary = 0;
  for (int i = 0; i < q.Count(); ++i) {
    const auto s = static_cast<size_t>(i);
    const double* c = &q.corners[static_cast<size_t>(6 * q.owner[s])];
    const double px = q.points[2 * s], py = q.points[2 * s + 1];
    const bool same = Category(ours[s]) == Cgal(c, K::Point_2(px, py));
    agree += same;
    boundary += Category(ours[s]) == 1;
    if (q.near[s]) {
      ++near;
      agreeNear += same;
    }
    if (!InBand(c, px, py)) {
      ++clear;
      agreeClear += same;
    }
  }
  state.counters["agree"] = agree / q.Count();
  state.counters["agree_near"] = agreeNear / near;
  state.counters["agree_clear"] = agreeClear / clear;
  state.counters["boundary"] = boundary / q.Count();
}

void BM_CgalOrientation(benchmark::State& state) {
  const testutil::TriangleQueries& q = Data();
  for (auto _ : state) {
    for (int i = 0; i < q.Count(); ++i) {
      const auto s = static_cast<size_t>(i);
      const double* c = &q.corners[static_cast<size_t>(6 * q.owner[s])];
      benchmark::DoNotOptimize(Cgal(c, K::Point_2(q.points[2 * s], q.points[2 * s + 1])));
    }
  }
  state.counters["points"] = benchmark::Counter(static_cast<double>(q.Count()) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------- cell polygons

struct CoverData {
  Grid2D grid;
  std::vector<double> corners;  // six per triangle
};

const CoverData& Cover(int n) {
  static std::map<int, std::unique_ptr<CoverData>> cache;
  auto& slot = cache[n];
  if (slot) return *slot;
  slot = std::make_unique<CoverData>();
  CoverData& d = *slot;
  const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));
  d.grid.SetRange(0, 0, 1);
  d.grid.SetRange(1, 0, 1);
  d.grid.SetDimensions(side, side);
  d.grid.Init();
  std::mt19937_64 rng(static_cast<std::uint64_t>(n) * 7919u);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double size = 2.0 / side;
  while (static_cast<int>(d.corners.size()) < 6 * n) {
    const double cx = size + (1 - 2 * size) * u(rng), cy = size + (1 - 2 * size) * u(rng);
    double c[6];
    for (int k = 0; k < 3; ++k) {
      c[2 * k] = cx + size * (u(rng) - 0.5);
      c[2 * k + 1] = cy + size * (u(rng) - 0.5);
    }
    const double area2 = (c[2] - c[0]) * (c[5] - c[1]) - (c[3] - c[1]) * (c[4] - c[0]);
    if (std::fabs(area2) < 0.05 * size * size) continue;
    if (area2 < 0) {
      std::swap(c[2], c[4]);
      std::swap(c[3], c[5]);
    }
    d.corners.insert(d.corners.end(), c, c + 6);
  }
  return d;
}

double Shoelace(const double* xy, int n) {
  double a = 0;
  for (int k = 1; k + 1 < n; ++k)
    a += (xy[2 * k] - xy[0]) * (xy[2 * k + 3] - xy[1]) - (xy[2 * k + 2] - xy[0]) * (xy[2 * k + 1] - xy[1]);
  return 0.5 * a;
}

void BM_CreatePolygons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CoverData& d = const_cast<CoverData&>(Cover(n));
  Point2D p[3];
  Triangle2D t(&p[0], &p[1], &p[2]);
  for (auto _ : state) {
    state.PauseTiming();
    d.grid.Reset();
    state.ResumeTiming();
    for (int i = 0; i < n; ++i) {
      const double* c = &d.corners[static_cast<size_t>(6 * i)];
      for (int k = 0; k < 3; ++k) p[k].Set(c[2 * k], c[2 * k + 1]);
      d.grid.CreatePolygons(t);
    }
  }
  state.counters["triangles"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The tiling, triangle by triangle: the cells each one touches are reset
  // after it.
  d.grid.Reset();
  double worst = 0;
  for (int i = 0; i < std::min(n, 500); ++i) {
    const double* c = &d.corners[static_cast<size_t>(6 * i)];
    for (int k = 0; k < 3; ++k) p[k].Set(c[2 * k], c[2 * k + 1]);
    RectSet<GridRect> set;
    d.grid.GetCoverSet(t, true, set);
    double sum = 0;
    for (INT_PTR k = 0; k < set.GetSize(); ++k) {
      GridRect& cell = *set[k];
      if (cell.m_nCount == 0) {
        RangeR12D r;
        d.grid.GetCellRange(&cell, r);
        sum += r.GetDimension(0) * r.GetDimension(1);
      } else {
        double xy[2 * GridRect::kMaxPoints];
        for (int j = 0; j < cell.m_nCount; ++j) {
          xy[2 * j] = cell.m_points[j].point.m_x;
          xy[2 * j + 1] = cell.m_points[j].point.m_y;
        }
        sum += Shoelace(xy, cell.m_nCount);
      }
      cell.Reset();
    }
    const double area = -t.GetArea();
    worst = std::max(worst, std::fabs(sum - area) / area);
  }
  state.counters["tiling_error"] = worst;
}

// The reference: each triangle clipped against every cell of its bounding
// box; the polygons' vertex counts are summed so that nothing is dropped.
void BM_ClipEachCell(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const CoverData& d = Cover(n);
  const int side = d.grid.GetRows();
  const double cell = 1.0 / side;
  for (auto _ : state) {
    long vertices = 0;
    for (int i = 0; i < n; ++i) {
      const double* c = &d.corners[static_cast<size_t>(6 * i)];
      const double x0 = std::min({c[0], c[2], c[4]}), x1 = std::max({c[0], c[2], c[4]});
      const double y0 = std::min({c[1], c[3], c[5]}), y1 = std::max({c[1], c[3], c[5]});
      for (int ci = static_cast<int>(x0 / cell); ci <= std::min(side - 1, static_cast<int>(x1 / cell)); ++ci)
        for (int cj = static_cast<int>(y0 / cell); cj <= std::min(side - 1, static_cast<int>(y1 / cell)); ++cj) {
          double poly[2 * 9], next[2 * 9];
          int m = 3;
          std::copy(c, c + 6, poly);
          const double lim[4] = {ci * cell, (ci + 1) * cell, cj * cell, (cj + 1) * cell};
          for (int e = 0; e < 4 && m > 0; ++e) {
            const int axis = e / 2;
            const bool upper = e % 2 == 1;
            int o = 0;
            for (int k = 0; k < m; ++k) {
              const double* a = &poly[2 * k];
              const double* b = &poly[2 * ((k + 1) % m)];
              const bool ina = upper ? a[axis] <= lim[e] : a[axis] >= lim[e];
              const bool inb = upper ? b[axis] <= lim[e] : b[axis] >= lim[e];
              if (ina) {
                next[2 * o] = a[0];
                next[2 * o + 1] = a[1];
                ++o;
              }
              if (ina != inb) {
                const double s = (lim[e] - a[axis]) / (b[axis] - a[axis]);
                next[2 * o] = a[0] + s * (b[0] - a[0]);
                next[2 * o + 1] = a[1] + s * (b[1] - a[1]);
                ++o;
              }
            }
            m = o;
            std::copy(next, next + 2 * m, poly);
          }
          vertices += m;
        }
    }
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["triangles"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_CreatePolygons)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipEachCell)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Library)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CgalOrientation)->Unit(benchmark::kMillisecond)->Iterations(5);
