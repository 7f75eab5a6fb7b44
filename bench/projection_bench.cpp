// The model's 2D drawings for models of n solids (benchgrid: 19 edges each
// in the projection): the hidden-line projection (the exact removal up to
// ModelProjector::kPolyFaceCount faces, the polygonal one above) and the
// section by an oblique plane, each beside Open CASCADE's own algorithm on
// the same shapes without our discretisation into networks, so that the
// ratio shows what the networks cost. The counters give the lines drawn and
// the removal used.
#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <HLRBRep_PolyAlgo.hxx>
#include <HLRBRep_PolyHLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "solid_grid.h"
#include "tulgme64/EdgeDrawing.h"
#include "tulgme64/Projection.h"
#include "tulgmxe64/ModelEx.h"

using namespace Ovo;

namespace {

double Lines(Model2D& scene) {
  double lines = 0;
  for (POSITION pos = scene.GetHeadPosition(); pos != nullptr;)
    lines += static_cast<double>(static_cast<SceneItem2DNetwork*>(scene.GetNext(pos))->GetNetwork().GetCount());
  return lines;
}

double Edges(const TopoDS_Shape& s) {
  double n = 0;
  for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next()) ++n;
  return n;
}

void Drawing(benchmark::State& state, int type) {
  const int n = static_cast<int>(state.range(0));
  Model m;
  benchgrid::Fill(m, n);
  ModelEx* ex = ModelEx::GetEx(&m, true);
  const Frame frame = type == ModelEx::eGeomProjection ? benchgrid::Eye() : benchgrid::Plane();
  double lines = 0;
  for (auto _ : state) {
    Model2D scene;
    scene.SetByVal(true);
    benchmark::DoNotOptimize(ex->Project(frame, type, scene, ContextProjection()));
    lines = Lines(scene);
  }
  state.counters["solids"] = n;
  state.counters["lines"] = lines;
  state.counters["solids/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
}

bool Polygonal(const std::vector<PlacedShape>& placed) {
  return MeasurePlacedShapes(placed).faces > ModelProjector::kPolyFaceCount;
}

void BM_ProjectGrid(benchmark::State& state) {
  Drawing(state, ModelEx::eGeomProjection);
  Model m;
  benchgrid::Fill(m, static_cast<int>(state.range(0)));
  std::vector<PlacedShape> placed;
  CollectPlacedShapes(m, placed);
  state.counters["polygonal"] = Polygonal(placed) ? 1 : 0;
}

// The reference: the same removal alone (exact, or polygonal on the same
// mesh), its visible and outline edges extracted per shape (what the
// projection discretises).
void BM_ProjectGridReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Model m;
  benchgrid::Fill(m, n);
  std::vector<PlacedShape> placed;
  CollectPlacedShapes(m, placed);
  const bool polygonal = Polygonal(placed);
  const double deflection = MeasurePlacedShapes(placed).deflection;
  const HLRAlgo_Projector projector(benchgrid::Eye().GetAx3().Ax2());
  double edges = 0;
  for (auto _ : state) {
    edges = 0;
    if (polygonal) {
      Handle(HLRBRep_PolyAlgo) algo = new HLRBRep_PolyAlgo();
      for (const PlacedShape& p : placed) {
        BRepMesh_IncrementalMesh mesh(p.shape, deflection, false, 0.5, false);
        algo->Load(p.shape);
      }
      algo->Projector(projector);
      algo->Update();
      HLRBRep_PolyHLRToShape toShape;
      toShape.Update(algo);
      for (const PlacedShape& p : placed) edges += Edges(toShape.VCompound(p.shape)) + Edges(toShape.OutLineVCompound(p.shape));
    } else {
      Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
      for (const PlacedShape& p : placed) algo->Add(p.shape);
      algo->Projector(projector);
      algo->Update();
      algo->Hide();
      HLRBRep_HLRToShape toShape(algo);
      for (const PlacedShape& p : placed) edges += Edges(toShape.VCompound(p.shape)) + Edges(toShape.OutLineVCompound(p.shape));
    }
  }
  state.counters["solids"] = n;
  state.counters["edges"] = edges;
  state.counters["polygonal"] = polygonal ? 1 : 0;
}

void BM_SectionGrid(benchmark::State& state) { Drawing(state, ModelEx::eGeomIntersection); }

// The reference: the section algorithm alone on each placed shape.
void BM_SectionGridReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Model m;
  benchgrid::Fill(m, n);
  std::vector<PlacedShape> placed;
  CollectPlacedShapes(m, placed);
  const gp_Pln plane(benchgrid::Plane().GetAx3());
  double edges = 0;
  for (auto _ : state) {
    edges = 0;
    for (const PlacedShape& p : placed) {
      BRepAlgoAPI_Section section(p.shape, plane, false);
      section.ComputePCurveOn1(false);
      section.Approximation(true);
      section.Build();
      edges += Edges(section.Shape());
    }
  }
  state.counters["solids"] = n;
  state.counters["edges"] = edges;
}

}  // namespace

BENCHMARK(BM_ProjectGrid)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectGridReference)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionGrid)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionGridReference)->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
