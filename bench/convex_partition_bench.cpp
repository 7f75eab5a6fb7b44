// Convex division of polygons: TulPolygon::DivideConvex beside CGAL's
// Hertel-Mehlhorn partition (approx_convex_partition_2) and its optimal
// partition (optimal_convex_partition_2, up to 200 vertices), on the same
// seeded inputs:
// - star polygons of n = 10, 100, 1,000 and 5,000 vertices (angles about the
//   centre strictly increasing, radii in [0.2, 1]: simple by construction),
//   counter-clockwise (tests/support/StarPolygons.h);
// - orthogonal combs of t teeth (4 t vertices: n = 12, 100, 1,000 and
//   5,000), the teeth 1 wide, 1 apart and 4 high on a base 1 high.
//
// Each run reports "pieces" (the piece count of one division) and "valid"
// (1 when CGAL's convex_partition_is_valid_2, with exact predicates, accepts
// the pieces as a convex partition of the polygon), both computed once
// outside the timed loop, and "vertices" per second.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Partition_traits_2.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/partition_2.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/VynPtrList.h"
#include "geometry/networks/TulPolygon.h"
#include "tests/support/Frames.h"
#include "tests/support/StarPolygons.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Traits = CGAL::Partition_traits_2<K>;
using Pt = Traits::Point_2;
using CgalPolygon = Traits::Polygon_2;

enum Shape : std::int64_t { kStar = 0, kComb = 1 };

const std::vector<Pt>& Input(std::int64_t shape, std::int64_t n) {
  static std::map<std::pair<std::int64_t, std::int64_t>, std::vector<Pt>> cache;
  auto& v = cache[{shape, n}];
  if (v.empty()) {
    const testutil::Frame unit{1, 0, 0};
    std::mt19937 rng(20261219u + static_cast<unsigned>(n));
    v = shape == kStar ? testutil::StarPolygon(rng, static_cast<int>(n), unit)
                       : testutil::CombPolygon(static_cast<int>(n / 4), unit);
  }
  return v;
}

struct Pieces : VynPtrListBase2<TulPolygon> {
  ~Pieces() override {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
    RemoveAll();
  }
};

void Divide(const std::vector<Pt>& v, Pieces& out) {
  TulPolygon poly;
  for (const Pt& p : v) poly.AddPointNoLine(p.x(), p.y());
  poly.SetClosed(eTriYes);
  poly.DivideConvex(out);
}

bool Valid(const std::vector<Pt>& v, const std::list<CgalPolygon>& parts) {
  return CGAL::convex_partition_is_valid_2(v.begin(), v.end(), parts.begin(), parts.end(), Traits());
}

void Report(benchmark::State& state, const std::vector<Pt>& v, const std::list<CgalPolygon>& parts) {
  state.counters["pieces"] = static_cast<double>(parts.size());
  state.counters["valid"] = Valid(v, parts) ? 1.0 : 0.0;
  state.counters["vertices"] =
      benchmark::Counter(static_cast<double>(v.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DivideConvex(benchmark::State& state) {
  const std::vector<Pt>& v = Input(state.range(0), state.range(1));
  for (auto _ : state) {
    Pieces out;
    Divide(v, out);
    benchmark::DoNotOptimize(out.GetCount());
  }
  Pieces out;
  Divide(v, out);
  std::list<CgalPolygon> parts;
  for (POSITION pos = out.GetHeadPosition(); pos != nullptr;) {
    const TulPolygon* piece = out.GetNext(pos);
    CgalPolygon part;
    for (POSITION q = piece->GetConnectors().GetHeadPosition(); q != nullptr;) {
      const Point2D* p = piece->GetConnectors().GetNext(q);
      part.push_back(Pt(p->m_x, p->m_y));
    }
    parts.push_back(part);
  }
  Report(state, v, parts);
}

template <bool kOptimal>
void BM_Cgal(benchmark::State& state) {
  const std::vector<Pt>& v = Input(state.range(0), state.range(1));
  auto run = [&](std::list<CgalPolygon>& parts) {
    if constexpr (kOptimal)
      CGAL::optimal_convex_partition_2(v.begin(), v.end(), std::back_inserter(parts), Traits());
    else
      CGAL::approx_convex_partition_2(v.begin(), v.end(), std::back_inserter(parts), Traits());
  };
  for (auto _ : state) {
    std::list<CgalPolygon> parts;
    run(parts);
    benchmark::DoNotOptimize(parts.size());
  }
  std::list<CgalPolygon> parts;
  run(parts);
  Report(state, v, parts);
}

void Sizes(benchmark::internal::Benchmark* b, std::int64_t limit) {
  for (std::int64_t shape : {kStar, kComb}) {
    for (std::int64_t n : {10, 100, 1000, 5000}) {
      const std::int64_t size = shape == kComb ? 4 * ((n + 3) / 4) : n;
      if (size <= limit) b->Args({shape, size});
    }
  }
  b->ArgNames({"comb", "n"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_DivideConvex)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, 1 << 30); });
BENCHMARK(BM_Cgal<false>)->Name("BM_CgalApprox")->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, 1 << 30); });
BENCHMARK(BM_Cgal<true>)->Name("BM_CgalOptimal")->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, 200); });

}  // namespace
