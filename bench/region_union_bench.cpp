// Union of N overlapping regions with arcs (rounded boxes, slots, filleted
// L shapes, circles of two arcs; each overlapping its neighbours by about
// half its width), N = 10, 100, 1000, on the same seeded inputs:
// - ours on the arcs (Set2D::Unite, one region after the other) and on the
//   flattened polygons;
// - Clipper (integer coordinates, 1e6 units per drawing unit), GEOS
//   (OverlayNG unary union) and CGAL's exact General_polygon_set_2 with
//   circle-segment traits on the arcs (aggregated join).
// Peers without arcs get the arcs flattened to chords of one deviation
// (kDeviation of the unit drawing). Every run reports, beside its time, the
// result's area against CGAL's exact area of the arc union (relative
// error, which for the flattened inputs includes the chords' loss) and its
// region and hole counts: read no speed ratio without them.
#include <benchmark/benchmark.h>
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LinearRing.h>
#include <geos/geom/MultiPolygon.h>
#include <geos/geom/Polygon.h>
#include <geos/operation/overlayng/UnaryUnionNG.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/networks/Place.h"
#include "geometry/networks/PointSet.h"
#include "tests/support/ArcRegions.h"
#include "tests/support/ArcRegionsExact.h"

namespace {

using testutil::ArcLoop;
using testutil::ArcRegion;

constexpr unsigned kSeed = 20261219;
// Largest distance of a chord from its arc, in drawing units (shapes are
// about 1 across).
constexpr double kDeviation = 1e-4;
constexpr double kClipperScale = 1e6;

using Ring = std::vector<std::pair<double, double>>;

// The loop with each arc replaced by chords no farther than the deviation
// from it.
Ring Flatten(const ArcLoop& l, double dev) {
  Ring out;
  for (size_t i = 0; i < l.size(); ++i) {
    const testutil::ArcVertex& a = l[i];
    const testutil::ArcVertex& b = l[(i + 1) % l.size()];
    out.emplace_back(a.x, a.y);
    if (a.k == 0.0) continue;
    const testutil::EdgeArc e = testutil::ArcOf(a, b);
    const double step = 2 * std::acos(std::fmax(-1.0, 1 - dev / e.r));
    const int n = std::max(1, static_cast<int>(std::ceil(e.theta / step)));
    const double a0 = std::atan2(a.y - e.cy, a.x - e.cx);
    const double sgn = a.k > 0 ? 1 : -1;
    for (int j = 1; j < n; ++j) {
      const double t = a0 + sgn * e.theta * j / n;
      out.emplace_back(e.cx + e.r * std::cos(t), e.cy + e.r * std::sin(t));
    }
  }
  return out;
}

ArcLoop AsLoop(const Ring& r) {
  ArcLoop out;
  for (const auto& [x, y] : r) out.push_back({x, y, 0});
  return out;
}

struct Input {
  std::vector<ArcRegion> shapes;
  std::vector<Ring> flat;
  testutil::ExactMeasure exact;
};

const Input& GetInput(int n) {
  static std::map<int, Input> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return it->second;
  Input in;
  in.shapes = testutil::UnionShapes(n, kSeed);
  std::vector<testutil::ExactGps::PolygonWithHoles> pwh;
  for (const ArcRegion& s : in.shapes) {
    in.flat.push_back(Flatten(s.outer, kDeviation));
    pwh.push_back(testutil::ExactRegion(s));
  }
  testutil::ExactGps::Set set;
  set.join(pwh.begin(), pwh.end());
  in.exact = testutil::Measure(set);
  return cache.emplace(n, std::move(in)).first->second;
}

void Report(benchmark::State& state, const Input& in, double area, int regions, int holes) {
  state.counters["area_rel_err"] = std::fabs(area - in.exact.area) / in.exact.area;
  state.counters["regions"] = regions;
  state.counters["holes"] = holes;
  state.counters["exact_regions"] = in.exact.regions;
  state.counters["exact_holes"] = in.exact.holes;
}

void MeasureOurs(Ovo::Set2D& s, double& area, int& regions, int& holes) {
  area = 0;
  regions = 0;
  holes = 0;
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) {
    auto* r = dynamic_cast<Ovo::Place2D*>(s.GetNext(pos));
    if (r == nullptr) continue;
    ++regions;
    holes += static_cast<int>(r->GetArea().GetHoles().GetSize());
    area += testutil::AreaOf(r->GetArea());
  }
}

void OursOn(benchmark::State& state, bool arcs) {
  const Input& in = GetInput(static_cast<int>(state.range(0)));
  double area = 0;
  int regions = 0, holes = 0;
  for (auto _ : state) {
    Ovo::Set2D s;
    for (size_t i = 0; i < in.shapes.size(); ++i)
      s.Unite(testutil::NewRegion(arcs ? in.shapes[i] : ArcRegion{AsLoop(in.flat[i]), {}}));
    state.PauseTiming();
    MeasureOurs(s, area, regions, holes);
    state.ResumeTiming();
  }
  Report(state, in, area, regions, holes);
}

void BM_OursArcs(benchmark::State& state) { OursOn(state, true); }
void BM_OursFlattened(benchmark::State& state) { OursOn(state, false); }

void BM_Clipper(benchmark::State& state) {
  const Input& in = GetInput(static_cast<int>(state.range(0)));
  double area = 0;
  int regions = 0, holes = 0;
  for (auto _ : state) {
    ClipperLib::Clipper c;
    for (const Ring& r : in.flat) {
      ClipperLib::Path p;
      for (const auto& [x, y] : r) p.emplace_back(std::llround(x * kClipperScale), std::llround(y * kClipperScale));
      c.AddPath(p, ClipperLib::ptSubject, true);
    }
    ClipperLib::PolyTree tree;
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    state.PauseTiming();
    area = 0;
    regions = holes = 0;
    for (ClipperLib::PolyNode* n = tree.GetFirst(); n != nullptr; n = n->GetNext()) {
      const double a = std::fabs(ClipperLib::Area(n->Contour)) / (kClipperScale * kClipperScale);
      if (n->IsHole()) {
        ++holes;
        area -= a;
      } else {
        ++regions;
        area += a;
      }
    }
    state.ResumeTiming();
  }
  Report(state, in, area, regions, holes);
}

void BM_GeosOverlayNG(benchmark::State& state) {
  const Input& in = GetInput(static_cast<int>(state.range(0)));
  auto factory = geos::geom::GeometryFactory::create();
  std::vector<std::unique_ptr<geos::geom::Geometry>> polys;
  for (const Ring& r : in.flat) {
    auto seq = std::make_unique<geos::geom::CoordinateArraySequence>();
    for (const auto& [x, y] : r) seq->add(geos::geom::Coordinate(x, y));
    seq->add(geos::geom::Coordinate(r.front().first, r.front().second));
    polys.push_back(factory->createPolygon(factory->createLinearRing(std::move(seq))));
  }
  std::unique_ptr<geos::geom::MultiPolygon> all = factory->createMultiPolygon(std::move(polys));
  double area = 0;
  int regions = 0, holes = 0;
  for (auto _ : state) {
    std::unique_ptr<geos::geom::Geometry> u = geos::operation::overlayng::UnaryUnionNG::Union(all.get());
    state.PauseTiming();
    area = u->getArea();
    regions = static_cast<int>(u->getNumGeometries());
    holes = 0;
    for (size_t i = 0; i < u->getNumGeometries(); ++i)
      holes += static_cast<int>(dynamic_cast<const geos::geom::Polygon*>(u->getGeometryN(i))->getNumInteriorRing());
    state.ResumeTiming();
  }
  Report(state, in, area, regions, holes);
}

void BM_CgalExactArcs(benchmark::State& state) {
  const Input& in = GetInput(static_cast<int>(state.range(0)));
  testutil::ExactMeasure m;
  for (auto _ : state) {
    std::vector<testutil::ExactGps::PolygonWithHoles> pwh;
    for (const ArcRegion& s : in.shapes) pwh.push_back(testutil::ExactRegion(s));
    testutil::ExactGps::Set set;
    set.join(pwh.begin(), pwh.end());
    state.PauseTiming();
    m = testutil::Measure(set);
    state.ResumeTiming();
  }
  Report(state, in, m.area, m.regions, m.holes);
}

}  // namespace

BENCHMARK(BM_OursArcs)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursArcs)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
// The flattened inputs carry 16 to 80 times the arcs' elements: N = 1000
// takes longer than a benchmark run can wait (N = 100 takes about 18 s).
BENCHMARK(BM_OursFlattened)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Clipper)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosOverlayNG)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgalExactArcs)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
