// Sampling of arcs by deviation: random arcs of radius 0.1 to 1000 and up to
// a whole turn, sampled with deviations from 1e-4 to 1e-1 of the radius.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/arcs/MArc.h"

using namespace Ovo;

namespace {

struct ArcSet {
  explicit ArcSet(std::size_t n) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> logR(-1.0, 3.0), angle(-3.1, 3.1), sweep(0.05, 6.2), logDev(-4.0, -1.0);
    arcs.reserve(n);
    devs.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double r = std::pow(10.0, logR(rng));
      const double a = angle(rng);
      const double s = sweep(rng);
      auto arc = std::make_unique<MArc>(eLineCreateOwned);
      arc->SetP(r * std::cos(a), r * std::sin(a));
      arc->SetQ(r * std::cos(a + s), r * std::sin(a + s));
      arc->SetR(r);
      arc->Init(s <= TUL_PI);
      arcs.push_back(std::move(arc));
      devs.push_back(r * std::pow(10.0, logDev(rng)));
    }
  }
  std::vector<std::unique_ptr<MArc>> arcs;
  std::vector<double> devs;
};

void BM_ArcSampleDeviation(benchmark::State& state) {
  const ArcSet set(4096);
  CArray<double, double> xy;
  std::size_t i = 0;
  std::int64_t points = 0;
  for (auto _ : state) {
    xy.SetSize(0);
    set.arcs[i]->SampleDeviation(set.devs[i], false, false, xy);
    points += xy.GetSize() / 2;
    benchmark::DoNotOptimize(xy.GetData());
    i = (i + 1) % set.arcs.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["points"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArcSampleDeviation);

// The same arcs sampled after each one lost its centre (an edit): the lazy
// re-initialisation is part of the cost.
void BM_ArcSampleDeviationAfterEdit(benchmark::State& state) {
  const ArcSet set(4096);
  CArray<double, double> xy;
  std::size_t i = 0;
  for (auto _ : state) {
    xy.SetSize(0);
    set.arcs[i]->ResetMin();
    set.arcs[i]->SampleDeviation(set.devs[i], false, false, xy);
    benchmark::DoNotOptimize(xy.GetData());
    i = (i + 1) % set.arcs.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArcSampleDeviationAfterEdit);

}  // namespace
