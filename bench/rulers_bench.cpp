// Rulers and grid of the 2D view over a projected model: a square grid of n
// solids (benchgrid, about 17 edges each) projected in a general view into
// network items, then the rulers arranged (ticks collected from every node,
// placed, merged, the view fitted) and drawn, and the grid drawn, on the
// raster and the recording device; and the same drawing arranged aligned
// to a template view (type 1, the template the same drawing arranged
// alone), beside the plain recording run. The projection itself is timed
// by projection_bench.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "GridGDI.h"
#include "Rulers.h"
#include "platform/afxgdi.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/render/RC2D.h"
#include "solid_grid.h"
#include "tulgme64/Projection.h"

using namespace Ovo;

namespace {

constexpr int kW = 1200, kH = 900;

// The projected drawing of n solids, made once per size.
Model2D& Drawing(int n) {
  static int made = -1;
  static std::unique_ptr<Model2D> scene;
  if (made != n) {
    scene = std::make_unique<Model2D>();
    scene->SetByVal(true);
    Model m;
    benchgrid::Fill(m, n);
    ModelProjector(benchgrid::Eye(), ContextProjection()).Project(m, *scene);
    made = n;
  }
  return *scene;
}

int Nodes(Model2D& scene) {
  int nodes = 0;
  for (POSITION pos = scene.GetHeadPosition(); pos != nullptr;)
    nodes += static_cast<int>(static_cast<SceneItem2DNetwork*>(scene.GetNext(pos))->GetNetwork().GetNodes().GetCount());
  return nodes;
}

void Setup(RC2D& rc, Model2D& scene, CDC& dc) {
  rc.m_pDC = &dc;
  rc.m_rcClip = CRect(0, 0, kW, kH);
  rc.m_pModel = &scene;
  RangeR12D box;
  scene.GetBoundingRectangle(box);
  rc.m_rangeView = box;
}

// One paint: a fresh layout of the rulers (aligned to the template when
// there is one), their drawing and the grid.
void Paint(Model2D& scene, CDC& dc, int& ticks, const Rulers* templRulers = nullptr, const RC2D* templRc = nullptr) {
  RC2D rc;
  Setup(rc, scene, dc);
  if (templRc != nullptr) {
    // As the 2D view sets it up: the template's x range followed.
    rc.m_abRuler[RC2D::eRulerAlignType] = 1;
    rc.m_rangeRulers = templRc->m_rangeView;
    rc.m_rangeRulers[1].SetExternal(false);
    rc.m_rangeRulers[1].SetEmpty();
  }
  Rulers rulers;
  if (!rulers.Arrange(&rc, &scene, templRulers, templRc, nullptr)) return;
  rulers.Draw(&rc);
  GridGDI grid;
  grid.SetRange(rc.m_rangeView);
  grid.Draw(&rc);
  ticks = rulers.m_sides[0].m_chain.GetTickCount() + rulers.m_sides[1].m_chain.GetTickCount();
}

void BM_RulersAndGridRaster(benchmark::State& state) {
  Model2D& scene = Drawing(static_cast<int>(state.range(0)));
  CDC dc;
  dc.Attach(OvoCreateRasterDC(kW, kH, 96));
  int ticks = 0;
  for (auto _ : state) Paint(scene, dc, ticks);
  state.counters["nodes"] = Nodes(scene);
  state.counters["ticks"] = ticks;
}

// Paints onto a fresh recording device each time (made outside the timing).
void RecordingRuns(benchmark::State& state, Model2D& scene, const Rulers* templRulers, const RC2D* templRc) {
  int ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    state.ResumeTiming();
    Paint(scene, dc, ticks, templRulers, templRc);
  }
  state.counters["nodes"] = Nodes(scene);
  state.counters["ticks"] = ticks;
}

void BM_RulersAndGridRecording(benchmark::State& state) {
  RecordingRuns(state, Drawing(static_cast<int>(state.range(0))), nullptr, nullptr);
}

void BM_RulersAndGridAlignedRecording(benchmark::State& state) {
  Model2D& scene = Drawing(static_cast<int>(state.range(0)));
  CDC templDc;
  templDc.Attach(OvoCreateRecordingDC(nullptr));
  RC2D templRc;
  Setup(templRc, scene, templDc);
  Rulers templ;
  if (!templ.Arrange(&templRc, &scene, nullptr, nullptr, nullptr)) {
    state.SkipWithError("the template does not arrange");
    return;
  }
  RecordingRuns(state, scene, &templ, &templRc);
}

}  // namespace

BENCHMARK(BM_RulersAndGridRaster)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulersAndGridRecording)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulersAndGridAlignedRecording)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
