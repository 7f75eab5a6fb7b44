// Line and network scene items drawn through the render context onto the
// raster and the recording DCs:
// - a model of n strip items (network items of one strip of 20 elements
//   each: half run along arcs, half are drawn interpolated; no angle
//   labels), n = 100, 1,000 and 10,000; items processed are items;
// - a network of m lines with its angle labels (a jittered grid, three
//   lines per node), m = 1,000, 10,000 and 100,000: drawn with the labels
//   made (items are lines), and the labels made again (items are nodes).
// The reference strokes the very segments a recorded draw produced (the
// network's without its labels), at the same pixels, with Cairo directly
// (1 pixel, no antialiasing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "cairo_segments.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/render/RC2D.h"
#include "tulbl64/numeric.h"

namespace {

using Ovo::Model2D;
using Ovo::RC2D;
using Ovo::SceneItem2D;
using Ovo::SceneItem2DNetwork;

constexpr int kW = 1024, kH = 768;
constexpr int kElements = 20;

struct Rng {
  std::uint32_t s = 12345;
  double Next() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) * (1.0 / 16777216.0);
  }
};

// n strip items on a square field: every second one runs along an arc of
// 20 chords, every other pair is drawn interpolated.
std::unique_ptr<Model2D> MakeStripModel(int n) {
  auto model = std::make_unique<Model2D>();
  model->SetByVal(true);
  Rng rng;
  const double field = 100.0 * std::sqrt(static_cast<double>(n));
  for (int i = 0; i < n; ++i) {
    auto* item = new SceneItem2DNetwork;
    const double x0 = rng.Next() * field, y0 = rng.Next() * field;
    const bool arc = i % 2 == 0;
    double prev[2] = {x0, y0};
    for (int k = 1; k <= kElements; ++k) {
      double next[2];
      if (arc) {
        const double a = k * Ovo::TUL_PI / kElements;
        next[0] = x0 + 40.0 * (1.0 - std::cos(a));
        next[1] = y0 + 40.0 * std::sin(a);
      } else {
        next[0] = prev[0] + 4.0 + 2.0 * rng.Next();
        next[1] = prev[1] + (k % 2 == 0 ? 6.0 : -6.0) * rng.Next();
      }
      item->m_network.AddLine(prev, next);
      prev[0] = next[0];
      prev[1] = next[1];
    }
    item->SetInterpolated(i % 4 >= 2);
    model->AddTail(static_cast<SceneItem2D*>(item));
  }
  return model;
}

// A jittered grid of about m / 3 nodes: right, up and diagonal lines from
// each node, stopped at m lines.
std::unique_ptr<SceneItem2DNetwork> MakeGridNetwork(int m) {
  auto net = std::make_unique<SceneItem2DNetwork>();
  const int side = static_cast<int>(std::ceil(std::sqrt(m / 3.0))) + 1;
  Rng rng;
  std::vector<double> xs(static_cast<size_t>(side * side)), ys(xs.size());
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      xs[static_cast<size_t>(j * side + i)] = 10.0 * i + 3.0 * rng.Next();
      ys[static_cast<size_t>(j * side + i)] = 10.0 * j + 3.0 * rng.Next();
    }
  std::vector<Ovo::Point2D*> nodes(xs.size());
  // Listed directly: AddPoint's search for an existing node is linear.
  for (size_t k = 0; k < xs.size(); ++k) {
    nodes[k] = new Ovo::Point2D(xs[k], ys[k]);
    net->m_network.GetNodes().AddTail(nodes[k]);
  }
  int lines = 0;
  for (int j = 0; j + 1 < side && lines < m; ++j)
    for (int i = 0; i + 1 < side && lines < m; ++i) {
      Ovo::Point2D* p = nodes[static_cast<size_t>(j * side + i)];
      for (int d : {1, side, side + 1}) {
        if (lines == m) break;
        net->m_network.AddLine(p, nodes[static_cast<size_t>(j * side + i + d)]);
        ++lines;
      }
    }
  return net;
}

void FitView(RC2D& rc, CDC* dc, const Ovo::RangeR12D& box, bool labels = true) {
  rc.m_pDC = dc;
  rc.m_bAngleLabels = labels;
  rc.m_rangeScene = box;
  const float f[2] = {0.02f, 0.02f};
  const CRect r(0, 0, kW, kH);
  rc.FitIntoWindow(f, &r);
  rc.SetCurrentFont(Ovo::FontSpecs("Arial", 80));
}

Ovo::RangeR12D BoxOf(const Model2D& model) {
  Ovo::RangeR12D box;
  model.GetBoundingRectangle(box);
  return box;
}

Ovo::RangeR12D BoxOf(SceneItem2DNetwork& net) {
  Ovo::RangeR12D box;
  net.GetBoundingRectangle(box);
  return box;
}

// ---- strip items

void BM_StripItems_Raster(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto model = MakeStripModel(n);
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH));
  RC2D rc;
  FitView(rc, &dc, BoxOf(*model), false);
  model->Draw(&rc);  // the interpolated items' strips are compiled once
  for (auto _ : state) model->Draw(&rc);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_StripItems_Recording(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto model = MakeStripModel(n);
  const Ovo::RangeR12D box = BoxOf(*model);
  {
    RC2D rc;
    FitView(rc, nullptr, box, false);
    model->Draw(&rc);
  }
  for (auto _ : state) {
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    RC2D rc;
    FitView(rc, &dc, box, false);
    model->Draw(&rc);
    benchmark::DoNotOptimize(dc.m_hDC);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// ---- the labelled network

void BM_Network_Raster(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  auto net = MakeGridNetwork(m);
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH));
  dc.SetBkMode(TRANSPARENT);
  RC2D rc;
  FitView(rc, &dc, BoxOf(*net));
  net->Draw(&rc);  // the labels are made once
  for (auto _ : state) net->Draw(&rc);
  state.SetItemsProcessed(state.iterations() * m);
  state.counters["labels"] = static_cast<double>(net->GetChildCount());
}

void BM_Network_Recording(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  auto net = MakeGridNetwork(m);
  const Ovo::RangeR12D box = BoxOf(*net);
  {
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    RC2D rc;
    FitView(rc, &dc, box);
    net->Draw(&rc);
  }
  for (auto _ : state) {
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    RC2D rc;
    FitView(rc, &dc, box);
    net->Draw(&rc);
    benchmark::DoNotOptimize(dc.m_hDC);
  }
  state.SetItemsProcessed(state.iterations() * m);
}

// Making the labels: node records, the smallest corner at each node, the
// label measured on the device and fitted into its corner.
void BM_Network_MakeLabels(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  auto net = MakeGridNetwork(m);
  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  RC2D rc;
  FitView(rc, &dc, BoxOf(*net));
  for (auto _ : state) net->CompileAngles(&rc, Ovo::Point2D());
  state.SetItemsProcessed(state.iterations() * net->m_network.GetNodes().GetCount());
  state.counters["labels"] = static_cast<double>(net->GetChildCount());
}

// ---- the reference: the recorded segments stroked with Cairo

template <class Draw>
std::vector<int> RecordedSegments(const Ovo::RangeR12D& box, Draw draw) {
  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  RC2D rc;
  FitView(rc, &dc, box, false);
  draw(rc);
  std::vector<int> px;
  POINT cur{0, 0};
  for (const ovo::gdi::Record& r : *ovo::gdi::GetRecording(dc.m_hDC)) {
    if (r.op == ovo::gdi::Op::MoveTo) cur = r.points[0];
    if (r.op != ovo::gdi::Op::LineTo) continue;
    px.insert(px.end(), {static_cast<int>(cur.x), static_cast<int>(cur.y), static_cast<int>(r.points[0].x),
                         static_cast<int>(r.points[0].y)});
    cur = r.points[0];
  }
  return px;
}

void StrokeWithCairo(benchmark::State& state, const std::vector<int>& px, int items) {
  const CairoSegments cairo(kW, kH);
  for (auto _ : state) cairo.Stroke(px);
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["segments"] = static_cast<double>(px.size() / 4);
}

void BM_StripItems_Cairo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto model = MakeStripModel(n);
  const std::vector<int> px = RecordedSegments(BoxOf(*model), [&](RC2D& rc) { model->Draw(&rc); });
  StrokeWithCairo(state, px, n);
}

void BM_Network_Cairo(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  auto net = MakeGridNetwork(m);
  const std::vector<int> px = RecordedSegments(BoxOf(*net), [&](RC2D& rc) { net->Draw(&rc); });
  StrokeWithCairo(state, px, m);
}

}  // namespace

BENCHMARK(BM_StripItems_Cairo)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripItems_Raster)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripItems_Recording)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Network_Cairo)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Network_Raster)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Network_Recording)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Network_MakeLabels)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
