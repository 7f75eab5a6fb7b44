// The model's stored form: storing and loading models of 4 to 400 solids
// (a box fused with a cylinder, each entity placed by its own frame) beside
// Open CASCADE's own BREP text of the same shapes written and read one by
// one: the floor the stored form cannot go below, since it carries that
// text per entity. The ratio shows what the framing, the length checks and
// the fresh model taken over cost on top.
#include <benchmark/benchmark.h>

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>

#include <sstream>
#include <string>
#include <vector>

#include "support/TestShapes.h"
#include "tulgme64/Model.h"

using namespace Ovo;

namespace {

void Fill(Model& m, int n) {
  const TopoDS_Shape solid = testshapes::BoxWithCylinder();
  for (int i = 0; i < n; ++i) {
    auto* e = new Entity("solid " + std::to_string(i), new BRepGeometry(solid));
    e->SetFrame(Frame(SMat(50.0 * i, 0, 0), SMat(1, 0, 0), SMat(0, 1, 0)));
    m.AddEntity(e);
  }
}

std::vector<std::string> ShapeTexts(const Model& m) {
  std::vector<std::string> texts;
  for (int i = 0; i < m.GetEntityCount(); ++i) {
    std::ostringstream out;
    BRepTools::Write(static_cast<const BRepGeometry*>(m.GetEntity(i)->GetGeometry())->GetShape(), out,
                     Standard_False, Standard_False, TopTools_FormatVersion_CURRENT);
    texts.push_back(out.str());
  }
  return texts;
}

void BM_ModelPersistStore(benchmark::State& state) {
  Model m;
  Fill(m, static_cast<int>(state.range(0)));
  VynBlob blob;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.Persist(blob, true, Model::kVersion));
  }
  state.counters["bytes"] = static_cast<double>(blob.GetSize());
}

void BM_BRepTextWrite(benchmark::State& state) {
  Model m;
  Fill(m, static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const std::string& t : ShapeTexts(m)) bytes += t.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_ModelPersistLoad(benchmark::State& state) {
  Model m;
  Fill(m, static_cast<int>(state.range(0)));
  VynBlob blob;
  m.Persist(blob, true, Model::kVersion);
  for (auto _ : state) {
    Model back;
    if (!back.Persist(blob, false, Model::kVersion)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(back.GetEntityCount());
  }
}

void BM_BRepTextRead(benchmark::State& state) {
  Model m;
  Fill(m, static_cast<int>(state.range(0)));
  const std::vector<std::string> texts = ShapeTexts(m);
  BRep_Builder builder;
  for (auto _ : state) {
    for (const std::string& t : texts) {
      std::istringstream in(t);
      TopoDS_Shape s;
      BRepTools::Read(s, in, builder);
      benchmark::DoNotOptimize(s.IsNull());
    }
  }
}

}  // namespace

BENCHMARK(BM_ModelPersistStore)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BRepTextWrite)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelPersistLoad)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BRepTextRead)->Arg(4)->Arg(40)->Arg(400)->Unit(benchmark::kMillisecond);
