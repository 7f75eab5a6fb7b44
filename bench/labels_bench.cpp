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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "scene/labels/LabelArrangeAlg.h"
#include "scene/labels/LabelArrangeFreeAlg.h"
#include "scene/labels/SmartRect.h"
#include "tulbl64/numeric.h"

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

// LabelArrangeAlg::Calculate with n labels inside a seeded polygon of 10n
// vertices (a circle of radius n with radial jitter of 0.2, a fifth of the
// smallest label height, so that the outline is mildly concave alike at
// every n), the labels' widths adding up to about half
// the perimeter so that neighbours crowd. The reference beside it places
// every label alone against the outline (nearest point, then the contact
// placement of one label), which is the part of the work each label costs
// without clusters. Counters: the remaining overlap count among placed
// labels ("overlaps"), the labels left unplaced ("unplaced").

namespace {

struct AroundInput {
  std::vector<double> vx, vy;          // outline, counter-clockwise
  std::vector<double> ax, ay, hw, hh;  // labels
};

AroundInput MakeAroundInput(int n) {
  AroundInput in;
  std::mt19937 rng(static_cast<unsigned>(n) * 7919u);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const int v = 10 * n;
  const double r = n;
  for (int i = 0; i < v; ++i) {
    const double a = i * TUL_2PI / v;
    const double rr = r + 0.2 * (u(rng) - 0.5);
    in.vx.push_back(rr * std::cos(a));
    in.vy.push_back(rr * std::sin(a));
  }
  for (int i = 0; i < n; ++i) {
    const double a = u(rng) * TUL_2PI;
    const double d = r * (0.5 + 0.45 * u(rng));
    in.ax.push_back(d * std::cos(a));
    in.ay.push_back(d * std::sin(a));
    in.hw.push_back(1.0 + 1.0 * u(rng));
    in.hh.push_back(0.5 + 0.5 * u(rng));
  }
  return in;
}

void FillAround(LabelArrangeAlg& alg, const AroundInput& in) {
  alg.m_polygon.SetVertexCount(static_cast<int>(in.vx.size()));
  for (size_t i = 0; i < in.vx.size(); ++i) alg.m_polygon.SetVertex(static_cast<int>(i), in.vx[i], in.vy[i]);
  const INT_PTR n = static_cast<INT_PTR>(in.ax.size());
  alg.CreateLabels(n);
  for (INT_PTR i = 0; i < n; ++i) {
    alg.SelectInput(i);
    alg.SetLabel(i, in.ax[i], in.ay[i], in.hw[i], in.hh[i]);
  }
}

// Pairs of placed labels whose boxes overlap by more than 1e-9 (sweep in x).
struct PlacedBox {
  double x0, x1, y0, y1;
};

std::int64_t CountOverlaps(const LabelArrangeAlg& alg, std::int64_t& unplaced) {
  std::vector<PlacedBox> boxes;
  unplaced = 0;
  for (INT_PTR i = 0; i < alg.GetInputCount(); ++i) {
    const SmartRect* l = alg.GetRect(i);
    if (!l->m_bPlaced) {
      ++unplaced;
      continue;
    }
    boxes.push_back({l->m_centre.m_x - l->m_dHalfWidth, l->m_centre.m_x + l->m_dHalfWidth,
                     l->m_centre.m_y - l->m_dHalfHeight, l->m_centre.m_y + l->m_dHalfHeight});
  }
  std::sort(boxes.begin(), boxes.end(), [](const PlacedBox& a, const PlacedBox& b) { return a.x0 < b.x0; });
  std::int64_t count = 0;
  const double tol = 1e-9;
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size() && boxes[j].x0 < boxes[i].x1 - tol; ++j)
      if (boxes[j].y0 < boxes[i].y1 - tol && boxes[i].y0 < boxes[j].y1 - tol) ++count;
  return count;
}

void BM_ArrangeAroundPolygon(benchmark::State& state) {
  const AroundInput in = MakeAroundInput(static_cast<int>(state.range(0)));
  LabelArrangeAlg alg;
  FillAround(alg, in);
  for (auto _ : state) benchmark::DoNotOptimize(alg.Calculate());
  std::int64_t unplaced = 0;
  state.counters["overlaps"] = static_cast<double>(CountOverlaps(alg, unplaced));
  state.counters["unplaced"] = static_cast<double>(unplaced);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArrangeAroundPolygon)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Reference: each label placed alone (nearest outline point, contact
// placement), no clusters.
void BM_ArrangeAroundPolygonAlone(benchmark::State& state) {
  const AroundInput in = MakeAroundInput(static_cast<int>(state.range(0)));
  LabelArrangeAlg alg;
  FillAround(alg, in);
  for (auto _ : state) {
    for (INT_PTR i = 0; i < alg.GetInputCount(); ++i) {
      SmartRect* l = alg.GetRect(i);
      l->Reset();
      l->UpdateNear(alg.m_polygon);
      l->m_pOwner = &alg.m_polygon;
      l->OptimiseIndependent(true, alg.m_polygon);
    }
  }
  std::int64_t unplaced = 0;
  state.counters["overlaps"] = static_cast<double>(CountOverlaps(alg, unplaced));
  state.counters["unplaced"] = static_cast<double>(unplaced);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ArrangeAroundPolygonAlone)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
