// Arc-arc and arc-segment intersection: MArc::Intersect (point form, the
// arcs initialised beforehand, as strip elements are) beside CGAL's exact
// circular kernel (intersection of Circular_arc_2 with Circular_arc_2 or
// Line_arc_2), Open CASCADE's analytic IntAna2d_AnaIntersection of the full
// conics with the points kept by their parameters on the arcs, and
// Geom2dAPI_InterCurveCurve on trimmed curves, on the same seeded pairs: 80 %
// crossing or apart at random, 20 % near tangency (centre distance or line
// distance R +- 10^-k R, k uniform in [1, 12]).
//
// Counters: "pairs" per second and "agree", the share of pairs whose count
// equals CGAL's exact count (computed once per size; CGAL's own run is 1).
// Disagreement is expected only inside the library's 1e-10 tangency band.
#include <benchmark/benchmark.h>

#include <CGAL/Exact_circular_kernel_2.h>
#include <CGAL/intersections.h>

#include <GCE2d_MakeArcOfCircle.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <IntAna2d_AnaIntersection.hxx>
#include <IntAna2d_IntPoint.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Lin2d.hxx>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"

using namespace Ovo;

namespace {

using CK = CGAL::Exact_circular_kernel_2;
using CHit = std::pair<CK::Circular_arc_point_2, unsigned>;

// An arc of the circle (cx, cy, r) counter-clockwise from a0 sweeping w.
struct ArcDef {
  // Angles are in radians. a0 is not normalised and can lie outside a single turn, so code
  // comparing angles with it must reduce the difference first, as OnSweep does.
  double cx, cy, r, a0, w;
  double Px() const { return cx + r * std::cos(a0); }
  double Py() const { return cy + r * std::sin(a0); }
  // The middle of the sweep, the third point CgalArc needs: the two ends alone would fit both the
  // short and the long arc.
  double Mx() const { return cx + r * std::cos(a0 + 0.5 * w); }
  double My() const { return cy + r * std::sin(a0 + 0.5 * w); }
  double Qx() const { return cx + r * std::cos(a0 + w); }
  double Qy() const { return cy + r * std::sin(a0 + w); }
};

// One first arc with two partners, so the same list serves the arc-arc and the arc-segment runs.
struct Pair {
  ArcDef a, b;   // b: the second arc
  double s[4];   // or the segment
};

// Our arcs with their own ends, initialised.
struct OurArc {
  // The ends come before the arc because members are initialised in declaration order and the arc
  // is constructed from their addresses.
  Point2D p, q;
  MArc arc;
  explicit OurArc(const ArcDef& d) : p(d.Px(), d.Py()), q(d.Qx(), d.Qy()), arc(&p, &q) {
    arc.SetR(d.r);
    // Two ends and a radius fit two arcs; the flag picks the one over half a turn. A sweep of 4
    // sets it, a sweep of 3 does not.
    arc.SetLongArc(d.w > TUL_PI);
    arc.Init();
  }
};

// The same layout as OurArc: the ends are declared, and so initialised, ahead of the line that
// takes their addresses.
struct OurSeg {
  Point2D p, q;
  MLine line;
  OurSeg(const double* s) : p(s[0], s[1]), q(s[2], s[3]), line(&p, &q) {}
};

// The seed does not depend on n and pairs are drawn in sequence, so a smaller set is the beginning
// of a larger one. Adding or moving a draw changes every pair after it.
std::vector<Pair> MakePairs(std::size_t n) {
  std::mt19937_64 rng(20261219);
  std::uniform_real_distribution<double> coord(-100.0, 100.0), rad(1.0, 20.0), ang(-3.1, 3.1), sweep(0.3, 5.5),
      logTiny(-12.0, -1.0), unit(0.0, 1.0);
  std::vector<Pair> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    Pair& p = out[i];
    const double cx = coord(rng), cy = coord(rng), r1 = rad(rng), r2 = rad(rng), th = ang(rng);
    // Up to 1.2 times the sum of the radii, so about one in six of these circle pairs lie too far
    // apart to meet.
    double d = unit(rng) * (r1 + r2) * 1.2;
    // Every fifth pair is put near outer tangency instead. With r1 + r2 = 20 and an exponent of
    // -3, d becomes 19.98 or 20.02.
    if (i % 5 == 4) d = (r1 + r2) * (1 + (unit(rng) < 0.5 ? -1 : 1) * std::pow(10.0, logTiny(rng)));
    const double w1 = sweep(rng), w2 = sweep(rng);
    // The middle of the arc falls at th + 0.5 * ang, within 1.55 radians of the direction to the
    // second centre, so the arcs tend to face each other.
    p.a = {cx, cy, r1, th + 0.5 * ang(rng) - 0.5 * w1, w1};
    const double c2x = cx + d * std::cos(th), c2y = cy + d * std::sin(th);
    // Turned by half a turn, so that the second arc faces back towards the first centre in the
    // same way.
    p.b = {c2x, c2y, r2, th + TUL_PI + 0.5 * ang(rng) - 0.5 * w2, w2};
    // A segment at distance dl from the first centre, across its direction th.
    double dl = unit(rng) * r1 * 1.2;
    // The same fifth of the pairs gets a nearly tangent line: r1 = 10 with an exponent of -3 gives
    // 9.99 or 10.01.
    if (i % 5 == 4) dl = r1 * (1 + (unit(rng) < 0.5 ? -1 : 1) * std::pow(10.0, logTiny(rng)));
    const double fx = cx + dl * std::cos(th), fy = cy + dl * std::sin(th);
    // t0 is never positive and t1 never negative, so the foot (fx, fy) always lies on the segment,
    // while either end may still stop inside the circle.
    const double t0 = -r1 * 2 * unit(rng), t1 = r1 * 2 * unit(rng);
    p.s[0] = fx - t0 * std::sin(th);
    p.s[1] = fy + t0 * std::cos(th);
    p.s[2] = fx - t1 * std::sin(th);
    p.s[3] = fy + t1 * std::cos(th);
  }
  return out;
}

// The returned reference stays valid when other sizes are added, since a std::map does not move
// its elements.
const std::vector<Pair>& Pairs(std::size_t n) {
  static std::map<std::size_t, std::vector<Pair>> cache;
  auto it = cache.find(n);
  if (it == cache.end()) it = cache.emplace(n, MakePairs(n)).first;
  return it->second;
}

// The circle is the one through three points already rounded to double, so it can differ from (cx,
// cy, r) in the last digits.
CK::Circular_arc_2 CgalArc(const ArcDef& d) {
  return CK::Circular_arc_2(CK::Point_2(d.Px(), d.Py()), CK::Point_2(d.Mx(), d.My()), CK::Point_2(d.Qx(), d.Qy()));
}

template <class Hits>
int CountPoints(const Hits& hits) {
  // Only the point alternative of the variant counts; an overlap reported as an arc is passed
  // over. The multiplicity is ignored, so a tangent point counts once.
  int n = 0;
  for (const auto& h : hits)
    if (boost::get<CHit>(&h) != nullptr) ++n;
  return n;
}

// CGAL's exact counts, once per size.
const std::vector<int>& ExactCounts(std::size_t n, bool segments) {
  // The kind is part of the key because the same pairs give different counts against arcs and
  // against segments.
  static std::map<std::pair<std::size_t, bool>, std::vector<int>> cache;
  auto key = std::make_pair(n, segments);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::vector<int> counts;
  for (const Pair& p : Pairs(n)) {
    if (segments) {
      std::vector<CGAL::CK2_Intersection_traits<CK, CK::Circular_arc_2, CK::Line_arc_2>::type> hits;
      CGAL::intersection(CgalArc(p.a), CK::Line_arc_2(CK::Segment_2(CK::Point_2(p.s[0], p.s[1]), CK::Point_2(p.s[2], p.s[3]))),
                         std::back_inserter(hits));
      counts.push_back(CountPoints(hits));
    } else {
      std::vector<CGAL::CK2_Intersection_traits<CK, CK::Circular_arc_2, CK::Circular_arc_2>::type> hits;
      CGAL::intersection(CgalArc(p.a), CgalArc(p.b), std::back_inserter(hits));
      counts.push_back(CountPoints(hits));
    }
  }
  return cache.emplace(key, std::move(counts)).first->second;
}

// Both vectors must follow the order of Pairs and counts must not be empty. Only the numbers of
// points are compared, not their positions: 2, 0, 1 against 2, 1, 1 agrees to two thirds.
void Report(benchmark::State& state, const std::vector<int>& counts, const std::vector<int>& exact) {
  std::size_t same = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) same += counts[i] == exact[i] ? 1 : 0;
  state.counters["agree"] = static_cast<double>(same) / static_cast<double>(counts.size());
  state.counters["pairs"] = benchmark::Counter(static_cast<double>(state.iterations() * counts.size()),
                                               benchmark::Counter::kIsRate);
}

// Within the angular sweep of the arc (counter-clockwise from a0).
bool OnSweep(const ArcDef& d, double angle) {
  // fmod keeps the sign of its first argument, hence the turn added below. For a0 = 3 and angle =
  // 1, t goes from -2 to about 4.28, which is inside a sweep of 4.5.
  double t = std::fmod(angle - d.a0, TUL_2PI);
  if (t < 0) t += TUL_2PI;
  return t <= d.w;
}

void BM_Ours(benchmark::State& state, bool segments) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<Pair>& pairs = Pairs(n);
  std::vector<std::unique_ptr<OurArc>> a, b;
  std::vector<std::unique_ptr<OurSeg>> s;
  for (const Pair& p : pairs) {
    a.push_back(std::make_unique<OurArc>(p.a));
    if (segments)
      s.push_back(std::make_unique<OurSeg>(p.s));
    else
      b.push_back(std::make_unique<OurArc>(p.b));
  }
  std::vector<int> counts(n);
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      Point2D pts[2];
      // The cast gives both branches the type MLine, so one call serves both kinds and binds a
      // reference without copying.
      counts[i] = a[i]->arc.Intersect(segments ? s[i]->line : static_cast<const MLine&>(b[i]->arc), pts);
    }
    benchmark::DoNotOptimize(counts.data());
  }
  // The exact counts are fetched after the loop, so computing them is not timed.
  Report(state, counts, ExactCounts(n, segments));
}

void BM_Cgal(benchmark::State& state, bool segments) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<Pair>& pairs = Pairs(n);
  std::vector<CK::Circular_arc_2> a, b;
  std::vector<CK::Line_arc_2> s;
  for (const Pair& p : pairs) {
    a.push_back(CgalArc(p.a));
    if (segments)
      s.emplace_back(CK::Segment_2(CK::Point_2(p.s[0], p.s[1]), CK::Point_2(p.s[2], p.s[3])));
    else
      b.push_back(CgalArc(p.b));
  }
  std::vector<int> counts(n);
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      if (segments) {
        // A fresh vector for each pair, since the inserter only appends; its allocation is part of
        // the measured time.
        std::vector<CGAL::CK2_Intersection_traits<CK, CK::Circular_arc_2, CK::Line_arc_2>::type> hits;
        CGAL::intersection(a[i], s[i], std::back_inserter(hits));
        counts[i] = CountPoints(hits);
      } else {
        std::vector<CGAL::CK2_Intersection_traits<CK, CK::Circular_arc_2, CK::Circular_arc_2>::type> hits;
        CGAL::intersection(a[i], b[i], std::back_inserter(hits));
        counts[i] = CountPoints(hits);
      }
    }
    benchmark::DoNotOptimize(counts.data());
  }
  Report(state, counts, ExactCounts(n, segments));
}

void BM_OccAnalytic(benchmark::State& state, bool segments) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<Pair>& pairs = Pairs(n);
  std::vector<int> counts(n);
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      const Pair& p = pairs[i];
      // With the axis along +x, the parameter of a point on the circle is its angle from +x, which
      // OnSweep can compare with a0.
      const gp_Circ2d c1(gp_Ax2d(gp_Pnt2d(p.a.cx, p.a.cy), gp_Dir2d(1, 0)), p.a.r);
      IntAna2d_AnaIntersection inter;
      double len = 0;
      if (segments) {
        const double dx = p.s[2] - p.s[0], dy = p.s[3] - p.s[1];
        // gp_Dir2d normalises the direction, so the line's parameter is the distance from the
        // first end and the segment covers 0 to len.
        len = std::hypot(dx, dy);
        inter.Perform(gp_Lin2d(gp_Pnt2d(p.s[0], p.s[1]), gp_Dir2d(dx, dy)), c1);
      } else {
        inter.Perform(c1, gp_Circ2d(gp_Ax2d(gp_Pnt2d(p.b.cx, p.b.cy), gp_Dir2d(1, 0)), p.b.r));
      }
      int c = 0;
      // Coincident or parallel elements have no separate points to filter and leave the count at
      // 0.
      if (inter.IsDone() && !inter.IsEmpty() && !inter.IdenticalElements() && !inter.ParallelElements()) {
        for (int k = 1; k <= inter.NbPoints(); ++k) {
          const IntAna2d_IntPoint& ip = inter.Point(k);
          if (segments) {
            // The line first, the circle second.
            if (ip.ParamOnFirst() < 0 || ip.ParamOnFirst() > len || !OnSweep(p.a, ip.ParamOnSecond())) continue;
          } else if (!OnSweep(p.a, ip.ParamOnFirst()) || !OnSweep(p.b, ip.ParamOnSecond())) {
            continue;
          }
          ++c;
        }
      }
      counts[i] = c;
    }
    benchmark::DoNotOptimize(counts.data());
  }
  Report(state, counts, ExactCounts(n, segments));
}

void BM_OccCurveCurve(benchmark::State& state, bool segments) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<Pair>& pairs = Pairs(n);
  std::vector<Handle(Geom2d_TrimmedCurve)> a, b;
  for (const Pair& p : pairs) {
    const gp_Circ2d c1(gp_Ax2d(gp_Pnt2d(p.a.cx, p.a.cy), gp_Dir2d(1, 0)), p.a.r);
    // The last argument keeps the direction of the circle, so the arc runs counter-clockwise from
    // a0 as in ArcDef.
    a.push_back(GCE2d_MakeArcOfCircle(c1, p.a.a0, p.a.a0 + p.a.w, true).Value());
    if (segments) {
      b.push_back(GCE2d_MakeSegment(gp_Pnt2d(p.s[0], p.s[1]), gp_Pnt2d(p.s[2], p.s[3])).Value());
    } else {
      const gp_Circ2d c2(gp_Ax2d(gp_Pnt2d(p.b.cx, p.b.cy), gp_Dir2d(1, 0)), p.b.r);
      b.push_back(GCE2d_MakeArcOfCircle(c2, p.b.a0, p.b.a0 + p.b.w, true).Value());
    }
  }
  std::vector<int> counts(n);
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      // The constructor already does the intersection; 1e-10 is its tolerance.
      Geom2dAPI_InterCurveCurve inter(a[i], b[i], 1e-10);
      counts[i] = inter.NbPoints();
    }
    benchmark::DoNotOptimize(counts.data());
  }
  Report(state, counts, ExactCounts(n, segments));
}

constexpr std::int64_t kMillion = 1000000;

}  // namespace

BENCHMARK_CAPTURE(BM_Ours, arc_arc, false)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cgal, arc_arc, false)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OccAnalytic, arc_arc, false)->Arg(kMillion)->Unit(benchmark::kMillisecond);
// A tenth of the pairs, and by the fixed seed the first tenth of those the other runs use.
BENCHMARK_CAPTURE(BM_OccCurveCurve, arc_arc, false)->Arg(kMillion / 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ours, arc_segment, true)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cgal, arc_segment, true)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OccAnalytic, arc_segment, true)->Arg(kMillion)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OccCurveCurve, arc_segment, true)->Arg(kMillion / 10)->Unit(benchmark::kMillisecond);
