// Hidden-line projection of models of n solids (a box with a cylinder on
// top, 19 edges each, in a square grid) in a general view: the exact removal
// up to ModelProjector::kPolyFaceCount faces, the polygonal one above. The
// counters give the projected lines and the removal used.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "support/TestShapes.h"
#include "tulgme64/Projection.h"

using namespace Ovo;

namespace {

void BM_ProjectGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Model m;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i)
    m.AddEntity(new Entity("s", new BRepGeometry(testshapes::BoxWithCylinder(60.0 * (i % side), 60.0 * (i / side), 0))));
  const Frame eye(SMat(-500, -500, 800), SMat(1, -1, 0), SMat(1, 1, 2));
  double lines = 0;
  bool polygonal = false;
  for (auto _ : state) {
    ModelProjector proj(eye, ContextProjection());
    std::vector<ProjectedEntity> out;
    benchmark::DoNotOptimize(proj.Project(m, out));
    lines = 0;
    for (const ProjectedEntity& pe : out) lines += static_cast<double>(pe.network->GetCount());
    polygonal = proj.UsedPolygonal();
  }
  state.counters["solids"] = n;
  state.counters["lines"] = lines;
  state.counters["polygonal"] = polygonal ? 1 : 0;
  state.counters["solids/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_ProjectGrid)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
