// Point location in a closed strip of n elements (n = 1,000, 10,000,
// 100,000): MLineStrip::GetPointLocation, orientation-aware, which sums the
// angles the elements subtend (one pass over the elements per query, no
// index), beside CGAL's bounded_side_2 (exact predicates kernel) and GEOS's
// IndexedPointInAreaLocator and plain PointLocator on the polygon with the
// arcs flattened (MArc::SampleDeviation, chord deviation 1e-4 of each arc's
// radius).
//
// Inputs, seeded: the wavy counter-clockwise curve of the strip-strip
// benchmark (strip_curves.h: radius 1e4, a quarter of the elements arcs,
// the same shape at every n) and 100,000 query points: 90 % uniform in the
// curve's box, 10 % within 1e-9 of it (2e-10 to 1e-9 off a straight
// element, either side, so that the flattening does not move the boundary
// under them and the elements' 1e-10 does not call them on it).
//
// The peers that walk the whole boundary per query (ours, CGAL, GEOS's
// plain locator) grow with n per query: they locate the first
// min(100,000, 1e8 / n) queries (100,000, 10,000 and 1,000), the indexed
// locator all 100,000. Counters: "queries" located per iteration (rate:
// items per second), "elements" of the strip, "segments" of the flattened
// ring; "compared", the queries CGAL also locates (the first 1e8 / n), and
// "disagree", those on which the method does not give CGAL's answer
// (inside, outside, on the boundary); "near" and "near_disagree" the same
// for the near-boundary queries among them.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>

#include <geos/algorithm/PointLocator.h>
#include <geos/algorithm/locate/IndexedPointInAreaLocator.h>
#include <geos/geom/Coordinate.h>
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LinearRing.h>
#include <geos/geom/Polygon.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/strips/MLineStrip.h"
#include "strip_curves.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using benchcurves::OwnedStrip;

constexpr double kFlatten = 1e-4;  // chord deviation, share of the arc's radius
constexpr std::size_t kQueries = 100000;
constexpr double kWalkBudget = 1e8;  // element visits per iteration of a walking method

// 1 inside, 0 on the boundary, -1 outside.
using Side = int;

struct Inputs {
  OwnedStrip strip;
  std::vector<std::pair<double, double>> ring;  // flattened, first point repeated
  std::vector<K::Point_2> polygon;              // the ring without the repeat
  std::vector<Point2D> queries;
  std::vector<char> nearBoundary;
  std::vector<Side> cgal;  // CGAL's answers for the first Walked() queries
  std::size_t n = 0;
  std::size_t Walked() const {
    return std::min(kQueries, static_cast<std::size_t>(kWalkBudget / static_cast<double>(n)));
  }
};

Side FromCgal(CGAL::Bounded_side s) { return s == CGAL::ON_BOUNDED_SIDE ? 1 : s == CGAL::ON_BOUNDARY ? 0 : -1; }

Side FromOurs(MLineStrip::ELocn l) {
  return l == MLineStrip::eLocnInside ? 1 : l == MLineStrip::eLocnOutside ? -1 : 0;
}

Side FromGeos(geos::geom::Location l) {
  return l == geos::geom::Location::INTERIOR ? 1 : l == geos::geom::Location::BOUNDARY ? 0 : -1;
}

Inputs& Data(std::size_t n) {
  static std::map<std::size_t, std::unique_ptr<Inputs>> cache;
  auto it = cache.find(n);
  if (it != cache.end()) return *it->second;
  auto in = std::make_unique<Inputs>();
  in->n = n;
  const double waves = static_cast<double>(n / 25);
  const double scale = 1000.0 / static_cast<double>(n);  // the same shape at every n
  benchcurves::BuildCurve(in->strip.s, n, 0.02 * scale, waves, 0.3, 20261219);
  in->ring = benchcurves::Flatten(in->strip.s, kFlatten);
  for (std::size_t i = 0; i + 1 < in->ring.size(); ++i) in->polygon.emplace_back(in->ring[i].first, in->ring[i].second);

  std::mt19937_64 rng(1147 + n);
  const double box = 1.05 * benchcurves::kRadius;
  std::uniform_real_distribution<double> coord(-box, box), unit(0.0, 1.0), offset(2e-10, 1e-9);
  const std::vector<MLine*> elems = benchcurves::Elements(in->strip.s);
  std::vector<MLine*> straight;
  for (MLine* e : elems)
    if (!benchcurves::IsArc(e)) straight.push_back(e);
  std::uniform_int_distribution<std::size_t> pick(0, straight.size() - 1);
  for (std::size_t q = 0; q < kQueries; ++q) {
    if (q % 10 != 9) {
      in->queries.emplace_back(coord(rng), coord(rng));
      in->nearBoundary.push_back(0);
      continue;
    }
    const MLine& e = *straight[pick(rng)];
    Point2D at;
    e.GetPoint(0.05 + 0.9 * unit(rng), at);
    double normal[2] = {0.0, 0.0};
    e.GetNormalNatural(0.0, normal);
    const double d = (unit(rng) < 0.5 ? -1.0 : 1.0) * offset(rng);
    in->queries.emplace_back(at.m_x + d * normal[0], at.m_y + d * normal[1]);
    in->nearBoundary.push_back(1);
  }
  for (std::size_t q = 0; q < in->Walked(); ++q)
    in->cgal.push_back(FromCgal(CGAL::bounded_side_2(in->polygon.begin(), in->polygon.end(),
                                                     K::Point_2(in->queries[q].m_x, in->queries[q].m_y), K())));
  // The orientation is cached before timing.
  in->strip.s.GetOrientation();
  return *cache.emplace(n, std::move(in)).first->second;
}

// The counters of one method whose answers for the first queries are given.
void Report(benchmark::State& state, const Inputs& in, std::size_t located, const std::vector<Side>& answers,
            bool flattened) {
  std::size_t agree = 0, near = 0, nearAgree = 0;
  const std::size_t compared = std::min(answers.size(), in.cgal.size());
  for (std::size_t q = 0; q < compared; ++q) {
    const bool same = answers[q] == in.cgal[q];
    agree += same ? 1 : 0;
    if (in.nearBoundary[q] != 0) {
      ++near;
      nearAgree += same ? 1 : 0;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * located));
  state.counters["queries"] = static_cast<double>(located);
  state.counters["elements"] = static_cast<double>(in.n);
  if (flattened) state.counters["segments"] = static_cast<double>(in.polygon.size());
  state.counters["compared"] = static_cast<double>(compared);
  state.counters["disagree"] = static_cast<double>(compared - agree);
  state.counters["near"] = static_cast<double>(near);
  state.counters["near_disagree"] = static_cast<double>(near - nearAgree);
}

void BM_StripPointLocation(benchmark::State& state) {
  Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  const std::size_t m = in.Walked();
  std::vector<Side> answers(m);
  for (auto _ : state) {
    for (std::size_t q = 0; q < m; ++q) answers[q] = FromOurs(in.strip.s.GetPointLocation(in.queries[q], true));
    benchmark::DoNotOptimize(answers.data());
  }
  Report(state, in, m, answers, false);
}

void BM_CgalBoundedSide(benchmark::State& state) {
  Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  const std::size_t m = in.Walked();
  std::vector<K::Point_2> pts;
  for (std::size_t q = 0; q < m; ++q) pts.emplace_back(in.queries[q].m_x, in.queries[q].m_y);
  std::vector<Side> answers(m);
  for (auto _ : state) {
    for (std::size_t q = 0; q < m; ++q)
      answers[q] = FromCgal(CGAL::bounded_side_2(in.polygon.begin(), in.polygon.end(), pts[q], K()));
    benchmark::DoNotOptimize(answers.data());
  }
  Report(state, in, m, answers, true);
}

std::unique_ptr<geos::geom::Polygon> GeosPolygon(const geos::geom::GeometryFactory& f, const Inputs& in) {
  auto seq = std::make_unique<geos::geom::CoordinateArraySequence>(in.ring.size(), 2);
  for (std::size_t i = 0; i < in.ring.size(); ++i)
    seq->setAt(geos::geom::Coordinate(in.ring[i].first, in.ring[i].second), i);
  return f.createPolygon(f.createLinearRing(std::move(seq)));
}

// The index is built once, outside the timing.
void BM_GeosIndexedLocator(benchmark::State& state) {
  Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  const geos::geom::GeometryFactory::Ptr factory = geos::geom::GeometryFactory::create();
  const auto poly = GeosPolygon(*factory, in);
  geos::algorithm::locate::IndexedPointInAreaLocator locator(*poly);
  std::vector<geos::geom::Coordinate> pts;
  for (const Point2D& p : in.queries) pts.emplace_back(p.m_x, p.m_y);
  locator.locate(&pts[0]);
  std::vector<Side> answers(kQueries);
  for (auto _ : state) {
    for (std::size_t q = 0; q < kQueries; ++q) answers[q] = FromGeos(locator.locate(&pts[q]));
    benchmark::DoNotOptimize(answers.data());
  }
  Report(state, in, kQueries, answers, true);
}

void BM_GeosPointLocator(benchmark::State& state) {
  Inputs& in = Data(static_cast<std::size_t>(state.range(0)));
  const geos::geom::GeometryFactory::Ptr factory = geos::geom::GeometryFactory::create();
  const auto poly = GeosPolygon(*factory, in);
  geos::algorithm::PointLocator locator;
  const std::size_t m = in.Walked();
  std::vector<geos::geom::Coordinate> pts;
  for (std::size_t q = 0; q < m; ++q) pts.emplace_back(in.queries[q].m_x, in.queries[q].m_y);
  std::vector<Side> answers(m);
  for (auto _ : state) {
    for (std::size_t q = 0; q < m; ++q) answers[q] = FromGeos(locator.locate(pts[q], static_cast<const geos::geom::Geometry*>(poly.get())));
    benchmark::DoNotOptimize(answers.data());
  }
  Report(state, in, m, answers, true);
}

}  // namespace

BENCHMARK(BM_StripPointLocation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CgalBoundedSide)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosPointLocator)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GeosIndexedLocator)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
