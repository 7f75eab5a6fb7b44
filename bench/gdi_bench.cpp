// Raw LineTo throughput: 100,000 segments on the raster and recording DCs,
// against the same segments stroked with Cairo directly.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "cairo_segments.h"
#include "platform/gdi.h"

namespace {

constexpr int kSegments = 100000;
constexpr int kW = 1024, kH = 768;

// The steps share no factor with the sizes, so the points repeat only after 3072 calls. Vertex(30)
// is (86, 426), and Vertex(0) is the origin, which makes the first segment a single point.
POINT Vertex(int i) { return {(i * 37) % kW, (i * 91) % kH}; }

void BM_RasterLineTo(benchmark::State& state) {
  HDC dc = OvoCreateRasterDC(kW, kH);
  for (auto _ : state) {
    // LineTo starts from the current position, so each pass must return to the origin to draw the
    // same segments.
    MoveToEx(dc, 0, 0, nullptr);
    for (int i = 0; i < kSegments; ++i) {
      const POINT p = Vertex(i);
      LineTo(dc, p.x, p.y);
    }
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
  DeleteDC(dc);
}
BENCHMARK(BM_RasterLineTo)->Unit(benchmark::kMillisecond);

void BM_RecordingLineTo(benchmark::State& state) {
  for (auto _ : state) {
    // A new context for each pass keeps records from piling up; creating and deleting it is timed
    // too.
    HDC dc = OvoCreateRecordingDC(nullptr);
    MoveToEx(dc, 0, 0, nullptr);
    for (int i = 0; i < kSegments; ++i) {
      const POINT p = Vertex(i);
      LineTo(dc, p.x, p.y);
    }
    DeleteDC(dc);
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_RecordingLineTo)->Unit(benchmark::kMillisecond);

void BM_CairoDirect(benchmark::State& state) {
  const CairoSegments cairo(kW, kH);
  cairo_t* cr = cairo.Context();
  for (auto _ : state) {
    // cairo_stroke clears the path, so the last point is carried here.
    POINT prev{0, 0};
    for (int i = 0; i < kSegments; ++i) {
      const POINT p = Vertex(i);
      cairo_move_to(cr, prev.x + 0.5, prev.y + 0.5);
      cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
      cairo_stroke(cr);
      prev = p;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_CairoDirect)->Unit(benchmark::kMillisecond);

}  // namespace
