// Mesh quality and meshing time on the shared corpus (mesh_corpus.h):
// Open CASCADE's incremental mesher swept over its deflection against our
// structured (u, v) grid swept over its cell count, compared at matched
// achieved deviation (1e-3 of the bounding-box diagonal), then the mesh
// request through the triangulation module, cold (the modeller's B-Rep
// triangulator meshes) and from the cache.
//
// Run in Release on one core (the program pins itself to the core it
// starts on); the summary table is printed before the timings. Times of
// the incremental mesher cover the meshing call only (the face's old
// triangulation is removed outside the timing), as medians of 5 runs.
#include <benchmark/benchmark.h>

#include <BRepMesh_IncrementalMesh.hxx>
#include <sched.h>

#include <cstdio>
#include <functional>

#include "mesh_corpus.h"
#include "tulgme64/Geometry.h"
#include "tulmod64/ModellerModule.h"
#include "tultri64/TriangulationModule.h"

using namespace meshbench;

namespace {

constexpr double kTarget = 1e-3;  // of the diagonal
constexpr double kAngular = 0.5;  // the modeller's angular deflection

Soup MeshWithOcc(const TopoDS_Face& face, double deflection) {
  BRepTools::Clean(face);
  BRepMesh_IncrementalMesh(face, deflection, false, kAngular, false);
  return FaceSoup(face);
}

// Cells along u and v in proportion to the surface's extents, about k along
// the longer one.
std::pair<int, int> GridCells(const Surface& s, double k) {
  const auto d = s.Domain();
  double lu = 0, lv = 0;
  const int n = 64;
  for (int i = 0; i < n; ++i) {
    lu += (s.Point(d[0] + (d[1] - d[0]) * (i + 1) / n, 0.5 * (d[2] + d[3])) - s.Point(d[0] + (d[1] - d[0]) * i / n, 0.5 * (d[2] + d[3]))).Norm();
    lv += (s.Point(0.5 * (d[0] + d[1]), d[2] + (d[3] - d[2]) * (i + 1) / n) - s.Point(0.5 * (d[0] + d[1]), d[2] + (d[3] - d[2]) * i / n)).Norm();
  }
  const double big = std::max(lu, lv);
  return {std::max(3, static_cast<int>(std::ceil(k * lu / big))), std::max(1, static_cast<int>(std::ceil(k * lv / big)))};
}

struct Point {
  double knob;
  Quality q;
};

// Count and smallest angle at the target deviation, interpolated in log-log
// between the two sweep points around it; false when the sweep does not
// bracket it.
bool AtTarget(const std::vector<Point>& sweep, double target, double& count, double& minAngle, double& knob) {
  for (std::size_t i = 0; i + 1 < sweep.size(); ++i) {
    const Quality& a = sweep[i].q;
    const Quality& b = sweep[i + 1].q;
    if ((a.maxDev - target) * (b.maxDev - target) > 0 || a.maxDev == b.maxDev) continue;
    const double t = (std::log(target) - std::log(a.maxDev)) / (std::log(b.maxDev) - std::log(a.maxDev));
    count = std::exp(std::log(a.triangles) + t * (std::log(b.triangles) - std::log(a.triangles)));
    minAngle = a.minAngleDeg + t * (b.minAngleDeg - a.minAngleDeg);
    knob = std::exp(std::log(sweep[i].knob) + t * (std::log(sweep[i + 1].knob) - std::log(sweep[i].knob)));
    return true;
  }
  return false;
}

void PrintQuality(const char* mesher, double knob, const Quality& q, double diag) {
  std::printf("  %-8s knob %-9.3g tris %7d  maxdev/diag %.3e rms/diag %.3e  normal %6.2f deg  minangle %6.2f deg  slivers %5.1f%%  cracks %d  overused %d  collapsed %d  inward %5.1f%%\n",
              mesher, knob, q.triangles, q.maxDev / diag, q.rmsDev / diag, q.maxNormalDeg, q.minAngleDeg, 100 * q.sliverShare,
              q.cracks, q.overused, q.collapsed, 100 * q.againstShare);
}

struct Matched {
  std::string name;
  TopoDS_Face face;
  double deflection = 0;  // the mesher's knob at the target
  double gridK = 0;       // the grid's knob at the target
  double diag = 0;
};
std::vector<Matched> g_matched;

void Summary() {
  auto corpus = MakeCorpus();
  std::printf("Mesh quality at matched achieved deviation (target %.0e of the bounding-box diagonal)\n", kTarget);
  for (const auto& s : corpus) {
    const TopoDS_Face face = s->MakeFace();
    const double diag = s->Diagonal();
    const double eq = Equivalence(*s, face);
    std::printf("\n%s: diagonal %.4g, descriptions agree within %.2e%s\n", s->Name(), diag, eq, eq < 1e-7 ? "" : "  (ABOVE 1e-7)");
    std::vector<Point> occ, grid;
    for (double rel : {3e-2, 1e-2, 3e-3, 1e-3, 3e-4, 1e-4, 3e-5}) {
      occ.push_back({rel * diag, Evaluate(*s, MeshWithOcc(face, rel * diag))});
      PrintQuality("BRepMesh", rel * diag, occ.back().q, diag);
    }
    for (double k : {4.0, 8.0, 16.0, 32.0, 64.0, 128.0, 256.0, 512.0}) {
      const auto [nu, nv] = GridCells(*s, k);
      grid.push_back({k, Evaluate(*s, GridSoup(*s, nu, nv))});
      PrintQuality("grid", k, grid.back().q, diag);
    }
    double cOcc, aOcc, kOcc, cGrid, aGrid, kGrid;
    const bool okOcc = AtTarget(occ, kTarget * diag, cOcc, aOcc, kOcc);
    const bool okGrid = AtTarget(grid, kTarget * diag, cGrid, aGrid, kGrid);
    if (okOcc && okGrid) {
      std::printf("  at target: BRepMesh %.0f triangles (min angle %.1f deg), grid %.0f triangles (min angle %.1f deg), grid/BRepMesh %.2f\n",
                  cOcc, aOcc, cGrid, aGrid, cGrid / cOcc);
      g_matched.push_back({s->Name(), face, kOcc, kGrid, diag});
    } else {
      std::printf("  at target: not bracketed (BRepMesh %s, grid %s)\n", okOcc ? "yes" : "no", okGrid ? "yes" : "no");
    }
  }
  std::printf("\n");
  std::fflush(stdout);
}

void RegisterTimings() {
  for (const Matched& m : g_matched) {
    for (double scale : {1.0, 0.1, 0.01}) {
      // Deviation d, d/10, d/100: about n, 10n, 100n triangles.
      const double deflection = m.deflection * scale;
      const std::string tag = m.name + "/dev_x" + std::to_string(scale).substr(0, 4);
      benchmark::RegisterBenchmark(("BRepMesh/" + tag).c_str(), [m, deflection](benchmark::State& st) {
        TopoDS_Face face = m.face;
        int tris = 0;
        for (auto _ : st) {
          st.PauseTiming();
          BRepTools::Clean(face);
          st.ResumeTiming();
          BRepMesh_IncrementalMesh mesher(face, deflection, false, kAngular, false);
          benchmark::DoNotOptimize(mesher.IsDone());
        }
        TopLoc_Location loc;
        const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
        tris = tri.IsNull() ? 0 : tri->NbTriangles();
        st.counters["triangles"] = tris;
      })->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
      // The grid's count grows as the square of k: k x sqrt(10) per step.
      const double k = m.gridK / std::sqrt(scale);
      benchmark::RegisterBenchmark(("Grid/" + tag).c_str(), [m, k](benchmark::State& st) {
        auto corpus = MakeCorpus();
        const Surface* s = nullptr;
        for (const auto& c : corpus)
          if (m.name == c->Name()) s = c.get();
        const auto [nu, nv] = GridCells(*s, k);
        std::size_t tris = 0;
        for (auto _ : st) {
          Soup soup = GridSoup(*s, nu, nv);
          tris = soup.size();
          benchmark::DoNotOptimize(soup.data());
        }
        st.counters["triangles"] = static_cast<double>(tris);
      })->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    }
  }
}

// The mesh request on each corpus face, cold (the cache emptied and the
// face's triangulation removed before each request) and from the cache.
void RegisterRequests() {
  using namespace Ovo;
  dynaModuleModeller.StartTul_OCC_AppDll();
  DynaModuleTriangulation::StartModule();
  for (const Matched& m : g_matched) {
    for (bool cold : {true, false}) {
      benchmark::RegisterBenchmark(("MeshRequest/" + m.name + (cold ? "/cold" : "/cache_hit")).c_str(), [m, cold](benchmark::State& st) {
        auto* g = new BRepGeometry(m.face);
        g->AddRef();
        TriangulationManager* cache = dynaModuleTriangulation.GetStandaloneTriangulationManager(true);
        Dictionary d;
        d.SetString("What", "Mesh");
        d.SetPointer("Geometry", g);
        int tris = 0;
        // Each run has its own geometry: a cache hit is timed after one
        // request outside the timing has filled the cache.
        if (!cold) dynaModuleTriangulation.Execute(&DMID_TRIANGULATION, "Get", &d);
        for (auto _ : st) {
          if (cold) {
            st.PauseTiming();
            cache->Clear();
            st.ResumeTiming();
          }
          dynaModuleTriangulation.Execute(&DMID_TRIANGULATION, "Get", &d);
          auto* mesh = static_cast<Mesh*>(d.GetPointer("Mesh"));
          tris = mesh ? mesh->GetElementCount() : 0;
          benchmark::DoNotOptimize(mesh);
        }
        st.counters["triangles"] = tris;
        cache->Clear();
        g->Release();
      })->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(sched_getcpu(), &set);
  sched_setaffinity(0, sizeof set, &set);
  benchmark::Initialize(&argc, argv);
  Summary();
  RegisterTimings();
  RegisterRequests();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
