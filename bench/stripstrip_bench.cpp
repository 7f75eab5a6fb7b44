// Strip-strip intersection of two closed strips of n elements each:
// StripStripIntersContext::GetIntersections (without collinear handling, no
// record list) beside a naive all-pairs loop over the element intersection
// (MArc::IntersectSegSeg for a pair with an arc, MLine::IntersectSegSeg for
// two segments), GEOS's overlay (intersection of the two rings as
// LineStrings, the points of the result counted) and CGAL's sweep
// (compute_intersection_points over the segments of both rings, exact
// constructions kernel with the segment traits).
//
// Inputs, seeded: two wavy closed curves around the same centre (radius
// 1e4, with n / 25 and n / 25 + 7 waves of 2 % and 1.5 % of the radius at
// n = 1,000, the amplitudes shrinking as 1 / n so that the elements keep
// their shape; every vertex moved radially by up to 1 % of the element
// length), so that they cross about 0.08 n times; about a quarter of the
// elements are arcs bulging to either side (radius 1.5 to 4 chords). GEOS and CGAL take the arcs
// flattened by MArc::SampleDeviation with a chord deviation of 1e-4 of the
// arc's radius.
//
// Counters: "found", the intersections a method counts; "vs_ctx", found
// minus the context's count on the same strips (0 = agreement; the
// flattened peers may differ where two curves cross within the chord
// deviation of an arc); "elements" per strip and, for the flattened peers,
// "segments" (both rings together). The context walks every element of
// the second strip against the whole first strip, so it grows with n^2 like
// the naive loop: both run at n = 1,000 and 10,000 only (100,000 would take
// about 100 times as long as 10,000), and at 100,000 the peers report
// "found" without "vs_ctx".
#include <benchmark/benchmark.h>

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Surface_sweep_2_algorithms.h>

#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/Geometry.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LineString.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripStripIntersContext.h"
#include "strip_curves.h"

using namespace Ovo;

namespace {

using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using Traits = CGAL::Arr_segment_traits_2<EK>;
using benchcurves::BuildCurve;
using benchcurves::Elements;
using benchcurves::Flatten;
using benchcurves::IsArc;
using benchcurves::OwnedStrip;

constexpr double kFlatten = 1e-4;  // chord deviation, share of the arc's radius
constexpr std::size_t kQuadraticMax = 10000;  // largest n for the context and the naive loop

struct Inputs {
  OwnedStrip first, second;
  std::vector<MLine*> firstElems, secondElems;
  std::vector<char> firstArc, secondArc;
  std::vector<std::pair<double, double>> firstRing, secondRing;
  int contextCount = -1;  // -1: not computed (n above kQuadraticMax)
  std::size_t Segments() const { return firstRing.size() + secondRing.size() - 2; }
};

const Inputs& Data(std::size_t n) {
  static std::map<std::size_t, std::unique_ptr<Inputs>> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return *it->second;
  auto in = std::make_unique<Inputs>();
  const double waves = static_cast<double>(n / 25);
  const double scale = 1000.0 / static_cast<double>(n);  // the same shape at every n
  BuildCurve(in->first.s, n, 0.02 * scale, waves, 0.3, 20261219);
  BuildCurve(in->second.s, n, 0.015 * scale, waves + 7.0, 1.7, 20261220);
  in->firstElems = Elements(in->first.s);
  in->secondElems = Elements(in->second.s);
  for (MLine* e : in->firstElems) in->firstArc.push_back(IsArc(e) ? 1 : 0);
  for (MLine* e : in->secondElems) in->secondArc.push_back(IsArc(e) ? 1 : 0);
  in->firstRing = Flatten(in->first.s, kFlatten);
  in->secondRing = Flatten(in->second.s, kFlatten);
  if (n <= kQuadraticMax)
    in->contextCount = StripStripIntersContext(&in->first.s, &in->second.s).GetIntersections(false, nullptr);
  return *cache.emplace(n, std::move(in)).first->second;
}

void Report(benchmark::State& state, const Inputs& in, int found, bool flattened) {
  state.counters["found"] = found;
  if (in.contextCount >= 0) state.counters["vs_ctx"] = found - in.contextCount;
  state.counters["elements"] = static_cast<double>(in.firstElems.size());
  if (flattened) state.counters["segments"] = static_cast<double>(in.Segments());
}

void BM_StripStripContext(benchmark::State& state) {
  const Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  auto& mut = const_cast<Inputs&>(in);
  int found = 0;
  for (auto _ : state) {
    found = StripStripIntersContext(&mut.first.s, &mut.second.s).GetIntersections(false, nullptr);
    benchmark::DoNotOptimize(found);
  }
  Report(state, in, found, false);
}

// Every element of the first strip against every element of the second.
void BM_NaiveElementPairs(benchmark::State& state) {
  const Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  int found = 0;
  Point2D pts[2];
  MLine::ELocn l0[2], l1[2];
  for (auto _ : state) {
    found = 0;
    for (std::size_t i = 0; i < in.firstElems.size(); ++i) {
      const MLine& a = *in.firstElems[i];
      for (std::size_t j = 0; j < in.secondElems.size(); ++j) {
        const MLine& b = *in.secondElems[j];
        int k = 0;
        if (in.firstArc[i] != 0)
          k = a.IntersectSegSeg(b, pts, l0, l1);
        else if (in.secondArc[j] != 0)
          k = b.IntersectSegSeg(a, pts, l1, l0);
        else
          k = a.MLine::IntersectSegSeg(b, pts, l0, l1);
        if (k == 1 || k == 2) found += k;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  Report(state, in, found, false);
}

std::unique_ptr<geos::geom::LineString> GeosRing(const geos::geom::GeometryFactory& f,
                                                 const std::vector<std::pair<double, double>>& ring) {
  auto seq = std::make_unique<geos::geom::CoordinateArraySequence>(ring.size(), 2);
  for (std::size_t i = 0; i < ring.size(); ++i) seq->setAt(geos::geom::Coordinate(ring[i].first, ring[i].second), i);
  return f.createLineString(std::move(seq));
}

void BM_GeosIntersection(benchmark::State& state) {
  const Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  const geos::geom::GeometryFactory::Ptr factory = geos::geom::GeometryFactory::create();
  const auto a = GeosRing(*factory, in.firstRing);
  const auto b = GeosRing(*factory, in.secondRing);
  int found = 0;
  for (auto _ : state) {
    const std::unique_ptr<geos::geom::Geometry> x = a->intersection(b.get());
    found = 0;
    for (std::size_t i = 0; i < x->getNumGeometries(); ++i)
      if (x->getGeometryN(i)->getGeometryTypeId() == geos::geom::GEOS_POINT) ++found;
    benchmark::DoNotOptimize(found);
  }
  Report(state, in, found, true);
}

void BM_CgalSweep(benchmark::State& state) {
  const Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  std::vector<Traits::Curve_2> segments;
  segments.reserve(in.Segments());
  for (const auto* ring : {&in.firstRing, &in.secondRing})
    for (std::size_t i = 0; i + 1 < ring->size(); ++i)
      segments.emplace_back(EK::Point_2((*ring)[i].first, (*ring)[i].second),
                            EK::Point_2((*ring)[i + 1].first, (*ring)[i + 1].second));
  int found = 0;
  for (auto _ : state) {
    std::vector<EK::Point_2> pts;
    CGAL::compute_intersection_points(segments.begin(), segments.end(), std::back_inserter(pts), false);
    found = static_cast<int>(pts.size());
    benchmark::DoNotOptimize(found);
  }
  Report(state, in, found, true);
}

}  // namespace

BENCHMARK(BM_StripStripContext)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveElementPairs)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosIntersection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgalSweep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
