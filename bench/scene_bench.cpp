// A 2D model of 10,000 items, half texts and half circles with their radius
// leaders, drawn through Model2D::Draw onto the raster and the recording
// DCs. Items processed are scene items.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fit_view.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/afxstr.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/items/SceneItemCircle.h"
#include "scene/render/RC2D.h"

namespace {

// Times drawing of one shared scene, built on first request before any timed loop starts and
// reused by the benchmarks. The raster runs set up one device and one render context outside the
// loop, so they time the draw calls alone, each painting over the last. The recording run makes
// both inside the loop, so its time also includes creating the device and fitting the view.
constexpr int kItems = 10000;
constexpr int kW = 1024, kH = 768;

// A fixed pseudo-random scene in [0,1000] x [0,750] geometry units.
struct Scene {
  Ovo::Model2D model;
  Ovo::RangeR12D box;
  Scene() {
    model.SetByVal(true);
    std::uint32_t s = 12345;
    // The state wraps modulo 2^32, and its upper 24 bits scaled by 2^-24 give a value from 0 up
    // to, but not including, 1.
    auto next = [&s]() {
      s = s * 1664525u + 1013904223u;
      return (s >> 8) * (1.0 / 16777216.0);
    };
    for (int i = 0; i < kItems; ++i) {
      const Ovo::Point2D p(next() * 1000.0, next() * 750.0);
      if (i % 2 == 0) {
        Ovo::SceneItem2DText* t = model.AddNewText();
        CString text;
        text.Format("T%d", i);
        t->SetText(text);
        t->SetLocation(p);
        t->SetSpecs(Ovo::FontSpecs("Arial", 80));
      } else {
        // Radii run from 2 to just under 22.
        auto* c = new Ovo::SceneItemCircle(2.0 + next() * 20.0);
        c->SetLocation(p);
        model.AddTail(static_cast<Ovo::SceneItem2D*>(c));
      }
    }
    // Spans the range of the locations, not the measured extents of the items, so the fitted view
    // does not depend on radii or text sizes.
    box = Ovo::RangeR12D(0, 1000, 0, 750);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void SetUp(Ovo::RC2D& rc, CDC* dc) { FitView(rc, dc, TheScene().box, kW, kH); }

void BM_Model2D_Raster(benchmark::State& state) {
  Scene& sc = TheScene();
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH));
  dc.SetBkMode(TRANSPARENT);
  Ovo::RC2D rc;
  SetUp(rc, &dc);
  for (auto _ : state) sc.model.Draw(&rc);
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_Model2D_Recording(benchmark::State& state) {
  Scene& sc = TheScene();
  for (auto _ : state) {
    // A new device for each pass keeps one draw's records from piling up on the last.
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    Ovo::RC2D rc;
    SetUp(rc, &dc);
    sc.model.Draw(&rc);
    benchmark::DoNotOptimize(dc.m_hDC);
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

// The same model without the radius leaders: circles and texts only.
void BM_Model2D_Raster_NoLeaders(benchmark::State& state) {
  Scene& sc = TheScene();
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH));
  dc.SetBkMode(TRANSPARENT);
  Ovo::RC2D rc;
  SetUp(rc, &dc);
  rc.m_bRadiusLabels = false;
  for (auto _ : state) sc.model.Draw(&rc);
  state.SetItemsProcessed(state.iterations() * kItems);
}

BENCHMARK(BM_Model2D_Raster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model2D_Raster_NoLeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model2D_Recording)->Unit(benchmark::kMillisecond);

}  // namespace
