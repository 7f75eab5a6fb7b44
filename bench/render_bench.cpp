// The software renderer at 800 x 600 against BRepMesh, the mesher it calls.
//
// Models: a compound of g x g boxes (12 triangles each whatever the
// deflection) of about 2,000, 20,000 and 200,000 triangles, and one sphere
// filling the view, meshed at the view's deflection.
// - BM_BRepMesh: BRepMesh_IncrementalMesh alone (InParallel false) on a
//   fresh copy of the model's topology, as the renderer meshes it.
// - BM_RenderCold: a render with an empty mesh cache (copy, meshing, edge
//   sampling and rasterisation).
// - BM_RenderWarm: a render with the meshes cached (rasterisation only).
// The sphere's runs also report the triangles and the largest distance of
// a triangle's centroid from the sphere, in pixels (the deflection of
// SoftRenderer::kDeflectionPixels).
#include <benchmark/benchmark.h>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <map>

#include "tulgd64/SoftRenderer.h"
#include "tulgd64/ViewVolume.h"

namespace {

using namespace Ovo;

constexpr int kW = 800;
constexpr int kH = 600;

TopoDS_Shape Boxes(int g) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (int i = 0; i < g; ++i)
    for (int j = 0; j < g; ++j) b.Add(c, BRepPrimAPI_MakeBox(gp_Pnt(i * 2.0, j * 2.0, (i + j) % 3), 1.5, 1.5, 1).Shape());
  return c;
}

// Grid sides for about 2,000, 20,000 and 200,000 triangles.
int Side(int64_t triangles) { return static_cast<int>(std::lround(std::sqrt(triangles / 12.0))); }

struct Scene {
  Model model;
  Frustum view;
  explicit Scene(const TopoDS_Shape& shape) {
    model.AddEntity(new Entity("bench", new BRepGeometry(shape)));
    Frame eye;
    eye.SetOrigin(SMat(-50, -80, 120));
    view.SetFrame(eye);
    view.LookAt(SMat(0, 0, 0), SMat(0, 0, 1));
    SMat lo, hi;
    model.GetBox(lo, hi);
    FitViewVolume(view, lo, hi, kW, kH);
  }
  double Deflection() const {
    SMat lo, hi;
    model.GetBox(lo, hi);
    return SoftRenderer::ViewDeflection(view, kW, kH, lo.Dist(hi));
  }
};

const TopoDS_Shape& BoxesFor(int64_t triangles) {
  static std::map<int64_t, TopoDS_Shape> shapes;
  auto it = shapes.find(triangles);
  if (it == shapes.end()) it = shapes.emplace(triangles, Boxes(Side(triangles))).first;
  return it->second;
}

void MeshOnce(const TopoDS_Shape& shape, double deflection) {
  BRepBuilderAPI_Copy copy(shape, false, false);
  BRepMesh_IncrementalMesh mesh(copy.Shape(), deflection, false, 0.5, false);
  benchmark::DoNotOptimize(mesh.IsDone());
}

void BM_BRepMesh(benchmark::State& state) {
  Scene s(BoxesFor(state.range(0)));
  const double d = s.Deflection();
  for (auto _ : state) MeshOnce(BoxesFor(state.range(0)), d);
  state.counters["triangles"] = static_cast<double>(Side(state.range(0)) * Side(state.range(0)) * 12);
}

void BM_RenderCold(benchmark::State& state) {
  Scene s(BoxesFor(state.range(0)));
  SoftRenderer r;
  for (auto _ : state) {
    r.GetCache().Clear();
    r.Render(&s.model, s.view, kW, kH, {});
  }
  state.counters["triangles"] = static_cast<double>(r.GetTriangleCount());
}

void BM_RenderWarm(benchmark::State& state) {
  Scene s(BoxesFor(state.range(0)));
  SoftRenderer r;
  r.Render(&s.model, s.view, kW, kH, {});
  for (auto _ : state) r.Render(&s.model, s.view, kW, kH, {});
  state.counters["triangles"] = static_cast<double>(r.GetTriangleCount());
}

// ---------------------------------------------------------------- sphere

constexpr double kRadius = 10;

const TopoDS_Shape& Sphere() {
  static const TopoDS_Shape s = BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), kRadius).Shape();
  return s;
}

void SphereCounters(benchmark::State& state, const Scene& s) {
  const ShapeMesh mesh = MeshCache::MeshShape(Sphere(), s.Deflection());
  double worst = 0;
  for (const auto& t : mesh.triangles) {
    const SMat c = (mesh.nodes[static_cast<size_t>(t[0])] + mesh.nodes[static_cast<size_t>(t[1])] +
                    mesh.nodes[static_cast<size_t>(t[2])]) *
                   (1.0 / 3);
    worst = std::max(worst, kRadius - c.Norm());
  }
  state.counters["triangles"] = static_cast<double>(mesh.triangles.size());
  state.counters["deviation_px"] = worst / (2 * s.view.GetHalfWidth() / kW);
}

void BM_BRepMesh_Sphere(benchmark::State& state) {
  Scene s(Sphere());
  const double d = s.Deflection();
  for (auto _ : state) MeshOnce(Sphere(), d);
  SphereCounters(state, s);
}

void BM_RenderCold_Sphere(benchmark::State& state) {
  Scene s(Sphere());
  SoftRenderer r;
  for (auto _ : state) {
    r.GetCache().Clear();
    r.Render(&s.model, s.view, kW, kH, {});
  }
  SphereCounters(state, s);
}

void BM_RenderWarm_Sphere(benchmark::State& state) {
  Scene s(Sphere());
  SoftRenderer r;
  r.Render(&s.model, s.view, kW, kH, {});
  for (auto _ : state) r.Render(&s.model, s.view, kW, kH, {});
  SphereCounters(state, s);
}

}  // namespace

BENCHMARK(BM_BRepMesh)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCold)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWarm)->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BRepMesh_Sphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCold_Sphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWarm_Sphere)->Unit(benchmark::kMillisecond);
