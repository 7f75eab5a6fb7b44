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
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <cstdint>
#include <vector>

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

}  // namespace

BENCHMARK(BM_Library)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CgalOrientation)->Unit(benchmark::kMillisecond)->Iterations(5);
