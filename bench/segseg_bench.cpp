// Segment-segment intersection: MLine::IntersectSegSeg (pair form, with the
// point and both locations) beside CGAL's exact-predicates kernel
// (do_intersect, then intersection) and GEOS's LineIntersector, on the same
// seeded pairs: 85 % random, 10 % near-parallel (turned by 1e-12 to 1e-4 rad
// and shifted across by 1e-14 to 1e-6 of the length, so that some pairs
// fall within the library's 1e-10 tolerance), 5 % exactly collinear
// (integer points on one carrier, overlapping or apart). A collinear count
// is followed by GetCollinearIntersectionSegmSegm, which tells whether the
// segments overlap (the count alone does not).
//
// Counters: "pairs" per second, and beside the times the agreement of each
// method's intersects / does not intersect with CGAL's exact answer, overall
// and for the near-parallel and collinear pairs ("agree", "agree_near",
// "agree_coll"; 1 = all agree), and the pairs it misses or adds ("missed",
// "extra"), computed once per size. The library takes segments whose
// directions differ by less than 1e-10 for parallel: crossings at smaller
// angles are given apart unless the lines are within 1e-10 of each other.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <geos/algorithm/LineIntersector.h>
#include <geos/geom/Coordinate.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "geometry/lines/MLine.h"
#include "geometry/strips/LinesIntersInfo.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;

enum class Kind : std::uint8_t { kRandom, kNearParallel, kCollinear };

struct SegPair {
  double a[4];  // x0 y0 x1 y1
  double b[4];
  Kind kind;
};

std::vector<SegPair> MakePairs(std::size_t n) {
  std::mt19937_64 rng(20261219);
  std::uniform_real_distribution<double> coord(-1000.0, 1000.0), unit(0.0, 1.0), logTurn(-12.0, -4.0),
      sign(-1.0, 1.0), logShift(-14.0, -6.0);
  std::uniform_int_distribution<int> small(-10, 10), step(-50, 50);
  std::vector<SegPair> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    SegPair& p = out[i];
    const std::uint64_t bucket = i % 20;  // 17 random, 2 near-parallel, 1 collinear
    if (bucket == 19) {
      p.kind = Kind::kCollinear;
      const double ox = std::round(coord(rng)), oy = std::round(coord(rng));
      int dx = step(rng), dy = step(rng);
      if (dx == 0 && dy == 0) dx = 1;
      int i0 = small(rng), i1 = small(rng), j0 = small(rng), j1 = small(rng);
      if (i0 == i1) ++i1;
      if (j0 == j1) ++j1;
      p.a[0] = ox + i0 * dx, p.a[1] = oy + i0 * dy, p.a[2] = ox + i1 * dx, p.a[3] = oy + i1 * dy;
      p.b[0] = ox + j0 * dx, p.b[1] = oy + j0 * dy, p.b[2] = ox + j1 * dx, p.b[3] = oy + j1 * dy;
      continue;
    }
    for (double& v : p.a) v = coord(rng);
    if (bucket < 17) {
      p.kind = Kind::kRandom;
      for (double& v : p.b) v = coord(rng);
      continue;
    }
    p.kind = Kind::kNearParallel;
    const double ux = p.a[2] - p.a[0], uy = p.a[3] - p.a[1];
    const double len = std::hypot(ux, uy);
    const double turn = std::pow(10.0, logTurn(rng)) * (sign(rng) < 0 ? -1.0 : 1.0);
    const double c = std::cos(turn), s = std::sin(turn);
    const double vx = c * ux - s * uy, vy = s * ux + c * uy;
    const double t = unit(rng);
    const double shift = sign(rng) * std::pow(10.0, logShift(rng)) * len;
    const double mx = p.a[0] + t * ux - uy / len * shift, my = p.a[1] + t * uy + ux / len * shift;
    const double half = 0.5 * (0.2 + unit(rng));
    p.b[0] = mx - half * vx, p.b[1] = my - half * vy, p.b[2] = mx + half * vx, p.b[3] = my + half * vy;
  }
  return out;
}

const std::vector<SegPair>& Pairs(std::size_t n) {
  static std::map<std::size_t, std::vector<SegPair>> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, MakePairs(n)).first;
  return it->second;
}

// The segment pair of the library, reused for every pair (as callers reuse
// one record pair against changing lines).
struct OvoPair {
  Point2D a0, a1, b0, b1;
  MLine a{&a0, &a1};
  MLine b{&b0, &b1};
  LinesIntersInfo r{true};
  OvoPair() {
    r.m_records[0].m_bWantLocation[0] = true;
    r.m_records[0].m_bWantLocation[1] = true;
  }
  // Whether the segments meet: one crossing, or collinear and overlapping.
  bool Meet(const SegPair& p) {
    a0.m_x = p.a[0], a0.m_y = p.a[1], a1.m_x = p.a[2], a1.m_y = p.a[3];
    b0.m_x = p.b[0], b0.m_y = p.b[1], b1.m_x = p.b[2], b1.m_y = p.b[3];
    const int n = a.IntersectSegSeg(b, r);
    if (n == 1) return true;
    return n == MLine::kIntersectCollinear && a.GetCollinearIntersectionSegmSegm(b, r);
  }
};

bool CgalMeet(const SegPair& p, int* kind) {
  const K::Segment_2 s(K::Point_2(p.a[0], p.a[1]), K::Point_2(p.a[2], p.a[3]));
  const K::Segment_2 t(K::Point_2(p.b[0], p.b[1]), K::Point_2(p.b[2], p.b[3]));
  if (!CGAL::do_intersect(s, t)) return false;
  const auto x = CGAL::intersection(s, t);
  if (kind != nullptr && x) *kind = boost::get<K::Point_2>(&*x) != nullptr ? 1 : 2;
  return true;
}

bool GeosMeet(geos::algorithm::LineIntersector& li, const SegPair& p) {
  const geos::geom::Coordinate a0(p.a[0], p.a[1]), a1(p.a[2], p.a[3]), b0(p.b[0], p.b[1]), b1(p.b[2], p.b[3]);
  li.computeIntersection(a0, a1, b0, b1);
  return li.hasIntersection();
}

struct Agreement {
  double all = 0, nearParallel = 0, collinear = 0;
  double missed = 0;  // pairs CGAL finds meeting that the method gives apart
  double extra = 0;   // pairs the method finds meeting that CGAL gives apart
};

template <class Meet>
Agreement AgreeWithCgal(const std::vector<SegPair>& pairs, Meet meet) {
  std::size_t same[3] = {0, 0, 0}, total[3] = {0, 0, 0}, missed = 0, extra = 0;
  for (const SegPair& p : pairs) {
    const int k = static_cast<int>(p.kind);
    ++total[k];
    const bool mine = meet(p);
    const bool exact = CgalMeet(p, nullptr);
    if (mine == exact)
      ++same[k];
    else if (exact)
      ++missed;
    else
      ++extra;
  }
  auto frac = [](std::size_t a, std::size_t b) { return b == 0 ? 1.0 : static_cast<double>(a) / b; };
  return {frac(same[0] + same[1] + same[2], total[0] + total[1] + total[2]), frac(same[1], total[1]),
          frac(same[2], total[2]), static_cast<double>(missed), static_cast<double>(extra)};
}

void Report(benchmark::State& state, std::size_t n, std::size_t met, const Agreement& a) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
  state.counters["pairs"] = benchmark::Counter(static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate);
  state.counters["met"] = static_cast<double>(met);
  state.counters["agree"] = a.all;
  state.counters["agree_near"] = a.nearParallel;
  state.counters["agree_coll"] = a.collinear;
  state.counters["missed"] = a.missed;
  state.counters["extra"] = a.extra;
}

void BM_OvoIntersectSegSeg(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<SegPair>& pairs = Pairs(n);
  OvoPair ovo;
  std::size_t met = 0;
  for (auto _ : state) {
    met = 0;
    for (const SegPair& p : pairs) met += ovo.Meet(p) ? 1 : 0;
    benchmark::DoNotOptimize(met);
  }
  OvoPair check;
  Report(state, n, met, AgreeWithCgal(pairs, [&](const SegPair& p) { return check.Meet(p); }));
}

void BM_CgalEpick(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<SegPair>& pairs = Pairs(n);
  std::size_t met = 0;
  for (auto _ : state) {
    met = 0;
    int kind = 0;
    for (const SegPair& p : pairs) met += CgalMeet(p, &kind) ? 1 : 0;
    benchmark::DoNotOptimize(kind);
    benchmark::DoNotOptimize(met);
  }
  Report(state, n, met, Agreement{1.0, 1.0, 1.0, 0.0, 0.0});
}

void BM_GeosLineIntersector(benchmark::State& state) {
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<SegPair>& pairs = Pairs(n);
  geos::algorithm::LineIntersector li;
  std::size_t met = 0;
  for (auto _ : state) {
    met = 0;
    for (const SegPair& p : pairs) {
      met += GeosMeet(li, p) ? 1 : 0;
      if (li.getIntersectionNum() > 0) benchmark::DoNotOptimize(li.getIntersection(0));
    }
    benchmark::DoNotOptimize(met);
  }
  geos::algorithm::LineIntersector check;
  Report(state, n, met, AgreeWithCgal(pairs, [&](const SegPair& p) { return GeosMeet(check, p); }));
}

}  // namespace

BENCHMARK(BM_OvoIntersectSegSeg)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgalEpick)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosLineIntersector)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
