// A 2D scene of 100,000 segments and 10,000 texts drawn through the render
// context RC2D onto the raster and the recording DCs; the same segments
// (at the same pixel end points) stroked with Cairo directly are the
// reference. Items processed are segments.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "cairo_segments.h"
#include "fit_view.h"
#include "platform/afxgdi.h"
#include "platform/afxstr.h"
#include "scene/render/RC2D.h"

namespace {

constexpr int kSegments = 100000;
constexpr int kTexts = 10000;
constexpr int kW = 1024, kH = 768;

struct Segment {
  double x0, y0, x1, y1;
};
struct Label {
  double x, y;
  CString text;
};

// A fixed pseudo-random scene in [0,1000] x [0,750] geometry units: short
// and long segments, a few reaching far outside the view.
struct Scene {
  std::vector<Segment> segments;
  std::vector<Label> labels;
  Scene() {
    std::uint32_t s = 12345;
    auto next = [&s]() {
      s = s * 1664525u + 1013904223u;
      return (s >> 8) * (1.0 / 16777216.0);
    };
    segments.reserve(kSegments);
    for (int i = 0; i < kSegments; ++i) {
      const double x = next() * 1000.0, y = next() * 750.0;
      const double len = (i % 10 == 0) ? 400.0 : 20.0;
      segments.push_back({x, y, x + (next() - 0.5) * len, y + (next() - 0.5) * len});
    }
    for (int i = 0; i < kTexts; ++i) {
      CString t;
      t.Format("P%d", i);
      labels.push_back({next() * 1000.0, next() * 750.0, t});
    }
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

void SetUp(Ovo::RC2D& rc, CDC* dc) { FitView(rc, dc, Ovo::RangeR12D(0, 1000, 0, 750), kW, kH); }

void DrawScene(Ovo::RC2D& rc, bool texts) {
  const Scene& sc = TheScene();
  for (const Segment& g : sc.segments) {
    rc.MoveTo(g.x0, g.y0);
    rc.LineTo(g.x1, g.y1);
  }
  if (texts)
    for (const Label& l : sc.labels) rc.TextOutA(l.x, l.y, l.text);
}

void RasterRun(benchmark::State& state, bool texts) {
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH));
  dc.SetBkMode(TRANSPARENT);
  Ovo::RC2D rc;
  SetUp(rc, &dc);
  for (auto _ : state) DrawScene(rc, texts);
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void RecordingRun(benchmark::State& state, bool texts) {
  for (auto _ : state) {
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    Ovo::RC2D rc;
    SetUp(rc, &dc);
    DrawScene(rc, texts);
    benchmark::DoNotOptimize(dc.m_hDC);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_RC2D_Raster_Segments(benchmark::State& state) { RasterRun(state, false); }
void BM_RC2D_Raster_Scene(benchmark::State& state) { RasterRun(state, true); }
void BM_RC2D_Recording_Segments(benchmark::State& state) { RecordingRun(state, false); }
void BM_RC2D_Recording_Scene(benchmark::State& state) { RecordingRun(state, true); }

// The reference: the same segments, converted once to the pixels RC2D gives
// them, stroked one by one with Cairo (1 pixel, no antialiasing).
void BM_Cairo_Segments(benchmark::State& state) {
  Ovo::RC2D rc;
  SetUp(rc, nullptr);
  std::vector<int> px;
  px.reserve(4 * kSegments);
  for (const Segment& g : TheScene().segments) {
    int a[2], b[2];
    rc.VDtoGDI(g.x0, g.y0, a);
    rc.VDtoGDI(g.x1, g.y1, b);
    px.insert(px.end(), {a[0], a[1], b[0], b[1]});
  }
  const CairoSegments cairo(kW, kH);
  for (auto _ : state) cairo.Stroke(px);
  state.SetItemsProcessed(state.iterations() * kSegments);
}

BENCHMARK(BM_Cairo_Segments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RC2D_Raster_Segments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RC2D_Raster_Scene)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RC2D_Recording_Segments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RC2D_Recording_Scene)->Unit(benchmark::kMillisecond);

}  // namespace
