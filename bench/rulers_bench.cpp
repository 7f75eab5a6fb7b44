// Rulers and grid of the 2D view over a projected model: a square grid of n
// solids (a box with a cylinder on top, about 17 edges each) projected in a
// general view into network items, then the rulers arranged (ticks
// collected from every node, placed, merged, the view fitted) and drawn,
// and the grid drawn, on the raster and the recording device. The
// projection itself is timed by projection_bench.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "GridGDI.h"
#include "Rulers.h"
#include "platform/afxgdi.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/render/RC2D.h"
#include "support/TestShapes.h"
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
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < n; ++i)
      m.AddEntity(new Entity("s", new BRepGeometry(testshapes::BoxWithCylinder(60.0 * (i % side), 60.0 * (i / side), 0))));
    ModelProjector(Frame(SMat(-500, -500, 800), SMat(1, -1, 0), SMat(1, 1, 2)), ContextProjection()).Project(m, *scene);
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

// One paint: a fresh layout of the rulers, their drawing and the grid.
void Paint(Model2D& scene, CDC& dc, int& ticks) {
  RC2D rc;
  rc.m_pDC = &dc;
  rc.m_rcClip = CRect(0, 0, kW, kH);
  rc.m_pModel = &scene;
  RangeR12D box;
  scene.GetBoundingRectangle(box);
  rc.m_rangeView = box;
  Rulers rulers;
  if (!rulers.Arrange(&rc, &scene, nullptr, nullptr, nullptr)) return;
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

void BM_RulersAndGridRecording(benchmark::State& state) {
  Model2D& scene = Drawing(static_cast<int>(state.range(0)));
  int ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CDC dc;
    dc.Attach(OvoCreateRecordingDC(nullptr));
    state.ResumeTiming();
    Paint(scene, dc, ticks);
  }
  state.counters["nodes"] = Nodes(scene);
  state.counters["ticks"] = ticks;
}

}  // namespace

BENCHMARK(BM_RulersAndGridRaster)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulersAndGridRecording)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
