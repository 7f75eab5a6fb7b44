// Label arrangement.
//
// Free labels: n labels of 2 x 1 scattered (seeded) over a square whose
// area grows with n, so that each label overlaps about the same number of
// others at every n. Calculate is timed from the scattered input each
// iteration (the centres are put back with the timer paused); the counters
// give the overlapping pairs before and after. The reference beside it is a
// plain pairwise overlap count over arrays of doubles: the least work of the
// counting step alone, which the arrangement does once and then again, pair
// by pair, in its moves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "scene/labels/LabelArrangeFreeAlg.h"

using namespace Ovo;

namespace {

struct FreeScatter {
  explicit FreeScatter(int n) {
    std::mt19937_64 rng(2710);
    const double side = 2.0 * std::sqrt(static_cast<double>(n));
    std::uniform_real_distribution<double> pos(0.0, side);
    for (int i = 0; i < n; ++i) {
      x.push_back(pos(rng));
      y.push_back(pos(rng));
    }
  }
  std::vector<double> x, y;
};

constexpr double kHalfWidth = 1.0;
constexpr double kHalfHeight = 0.5;

std::int64_t OverlappingPairs(const LabelArrangeFreeAlg& alg) {
  std::vector<const LabelRectFree*> labels;
  const VynPtrListBase2<LabelRectFree>& input = alg.GetInput();
  for (POSITION pos = input.GetHeadPosition(); pos != nullptr;) labels.push_back(input.GetNext(pos));
  std::int64_t pairs = 0;
  for (std::size_t i = 0; i < labels.size(); ++i)
    for (std::size_t j = i + 1; j < labels.size(); ++j)
      if (labels[i]->IsInterference(labels[j])) ++pairs;
  return pairs;
}

void Scatter(LabelArrangeFreeAlg& alg, const FreeScatter& s) {
  POSITION pos = alg.GetInput().GetHeadPosition();
  for (std::size_t i = 0; pos != nullptr; ++i) {
    LabelRectFree* l = alg.GetInput().GetNext(pos);
    l->m_centre.Set(s.x[i], s.y[i]);
  }
}

void BM_FreeArrangementCalculate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const FreeScatter scatter(n);
  LabelArrangeFreeAlg alg;
  alg.CreateLabels(n);
  for (int i = 0; i < n; ++i) {
    LabelRectFree* l = alg.SelectInput(i);
    l->m_anchor.Set(scatter.x[static_cast<std::size_t>(i)], scatter.y[static_cast<std::size_t>(i)]);
    l->m_dHalfWidth = kHalfWidth;
    l->m_dHalfHeight = kHalfHeight;
  }
  Scatter(alg, scatter);
  const std::int64_t before = OverlappingPairs(alg);
  for (auto _ : state) {
    state.PauseTiming();
    Scatter(alg, scatter);
    state.ResumeTiming();
    benchmark::DoNotOptimize(alg.Calculate());
  }
  state.counters["pairs_before"] = static_cast<double>(before);
  state.counters["pairs_after"] = static_cast<double>(OverlappingPairs(alg));
  state.SetComplexityN(n);
}
BENCHMARK(BM_FreeArrangementCalculate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_FreePairCountReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const FreeScatter s(n);
  std::int64_t pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    for (std::size_t i = 0; i < s.x.size(); ++i)
      for (std::size_t j = i + 1; j < s.x.size(); ++j)
        if (2.0 * kHalfWidth - std::fabs(s.x[i] - s.x[j]) > 1e-10 &&
            2.0 * kHalfHeight - std::fabs(s.y[i] - s.y[j]) > 1e-10)
          ++pairs;
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs_before"] = static_cast<double>(pairs);
  state.SetComplexityN(n);
}
BENCHMARK(BM_FreePairCountReference)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// ---- arrangement around polygons (cases below this line)
