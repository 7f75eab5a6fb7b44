// Near pairs of a point cloud: the element grid (GridElem) beside GEOS's
// STR tree, on the same seeded clouds of n = 1,000, 10,000 and 100,000
// points in a square: 70 % scattered, 20 % companions of a scattered point
// within 0.9 of the tolerance, 10 % exact duplicates. The tolerance is a
// hundredth of the mean spacing.
//
// - GridElem/Duplicates: box, CalcuateDimensions, Init, Add, then every
//   close pair within one cell through FondNextDuplicate (what the grid
//   itself promises; pairs across grid lines are not found).
// - GridElem/Neighbours: the same grid, then every cell with itself and its
//   eight neighbours (Advance, Get, GetNext): all pairs within the
//   tolerance, as a network merge needs them.
// - Geos/Strtree: a TemplateSTRtree of the points, queried with each
//   point's envelope grown by the tolerance, then the distance test: all
//   pairs within the tolerance.
//
// Each run builds its structure and finds its pairs. Counters: "pairs"
// found; "missed" against the brute-force count of pairs within the
// tolerance (computed once per size by sorting on x), so the neighbour scan
// and GEOS show 0, and the grid alone shows the pairs that cross grid lines.
#include <benchmark/benchmark.h>

#include <geos/geom/Envelope.h>
#include <geos/index/strtree/TemplateSTRtree.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/grids/GridElem.h"

using namespace Ovo;

namespace {

struct Cloud {
  std::vector<Point2D> points;
  double tol = 0;
  std::size_t pairs = 0;  // brute force: pairs not farther apart than tol
};

std::size_t BruteForcePairs(const std::vector<Point2D>& pts, double tol) {
  std::vector<const Point2D*> byX;
  byX.reserve(pts.size());
  for (const Point2D& p : pts) byX.push_back(&p);
  std::sort(byX.begin(), byX.end(), [](const Point2D* a, const Point2D* b) { return a->m_x < b->m_x; });
  std::size_t n = 0;
  for (std::size_t a = 0; a < byX.size(); ++a)
    for (std::size_t b = a + 1; b < byX.size() && byX[b]->m_x - byX[a]->m_x <= tol; ++b)
      if (byX[a]->Dist(byX[b]) <= tol) ++n;
  return n;
}

const Cloud& GetCloud(std::size_t n) {
  static std::map<std::size_t, Cloud> clouds;
  Cloud& c = clouds[n];
  if (!c.points.empty()) return c;
  const double side = 1000.0;
  c.tol = 0.01 * side / std::sqrt(static_cast<double>(n));
  std::mt19937_64 rng(20261219 + n);
  std::uniform_real_distribution<double> u(0.0, side), angle(0.0, 6.283185307179586), r(0.0, 0.9);
  c.points.reserve(n);
  while (c.points.size() < n) {
    const double x = u(rng), y = u(rng);
    c.points.emplace_back(x, y);
    const std::size_t k = c.points.size() % 10;
    if (k < 2 && c.points.size() < n) {
      const double a = angle(rng), d = r(rng) * c.tol;
      c.points.emplace_back(x + d * std::cos(a), y + d * std::sin(a));
    } else if (k == 2 && c.points.size() < n) {
      c.points.emplace_back(x, y);
    }
  }
  c.pairs = BruteForcePairs(c.points, c.tol);
  return c;
}

// The grid over the points' box, sized for them and filled in order.
void FillGrid(GridElem& g, std::vector<Point2D>& pts) {
  RangeR12D box;
  for (const Point2D& p : pts) box.Include(&p);
  box.Expand(1e-3 * box.GetMaxDimension());
  g.m_box = box;
  g.CalcuateDimensions(static_cast<int>(pts.size()));
  g.Init();
  for (Point2D& p : pts) g.Add(0, &p);
}

// Pairs of a point of a with a point of b (with same, a point of a with
// the points after it) not farther apart than tol.
std::size_t CellPairs(const GridRectElem& a, const GridRectElem& b, double tol, bool same) {
  std::size_t n = 0;
  for (POSITION pa = a.GetHeadPosition(0); pa != nullptr;) {
    const Point2D* p = a.GetNext(0, pa);
    for (POSITION pb = same ? pa : b.GetHeadPosition(0); pb != nullptr;)
      if (p->Dist(b.GetNext(0, pb)) <= tol) ++n;
  }
  return n;
}

void Report(benchmark::State& state, const Cloud& c, std::size_t found) {
  state.counters["pairs"] = static_cast<double>(found);
  state.counters["missed"] = static_cast<double>(c.pairs > found ? c.pairs - found : 0);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * c.points.size()));
}

void GridElemDuplicates(benchmark::State& state) {
  const Cloud& c = GetCloud(static_cast<std::size_t>(state.range(0)));
  std::vector<Point2D> pts = c.points;
  std::size_t found = 0;
  for (auto _ : state) {
    GridElem g;
    FillGrid(g, pts);
    found = 0;
    NPair cell(0, 0);
    RangePos pair;
    // FondNextDuplicate takes pairs strictly below the tolerance; the
    // clouds hold no pair at exactly the tolerance.
    while (g.FondNextDuplicate(0, c.tol, cell, pair)) ++found;
    benchmark::DoNotOptimize(found);
  }
  Report(state, c, found);
}

void GridElemNeighbours(benchmark::State& state) {
  const Cloud& c = GetCloud(static_cast<std::size_t>(state.range(0)));
  std::vector<Point2D> pts = c.points;
  std::size_t found = 0;
  for (auto _ : state) {
    GridElem g;
    FillGrid(g, pts);
    found = 0;
    NPair k(0, 0);
    do {
      const GridRectElem& a = *g.Get(k.i, k.j);
      found += CellPairs(a, a, c.tol, true);
      // The four neighbours after this cell (right, upper left, up, upper
      // right) take each pair of cells once.
      for (const auto& [dx, dy] : {std::pair{eTriYes, eTriUndef}, std::pair{eTriNo, eTriYes},
                                   std::pair{eTriUndef, eTriYes}, std::pair{eTriYes, eTriYes}}) {
        NPair n = k;
        if (dx != eTriUndef && !g.Advance(n, 0, dx)) continue;
        if (dy != eTriUndef && !g.Advance(n, 1, dy)) continue;
        found += CellPairs(a, *g.Get(n.i, n.j), c.tol, false);
      }
    } while (g.Increment(k));
    benchmark::DoNotOptimize(found);
  }
  Report(state, c, found);
}

void GeosStrtree(benchmark::State& state) {
  const Cloud& c = GetCloud(static_cast<std::size_t>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    geos::index::strtree::TemplateSTRtree<const Point2D*> tree;
    for (const Point2D& p : c.points) tree.insert(geos::geom::Envelope(p.m_x, p.m_x, p.m_y, p.m_y), &p);
    found = 0;
    for (const Point2D& p : c.points) {
      const geos::geom::Envelope e(p.m_x - c.tol, p.m_x + c.tol, p.m_y - c.tol, p.m_y + c.tol);
      tree.query(e, [&](const Point2D* q) {
        if (q > &p && p.Dist(q) <= c.tol) ++found;
      });
    }
    benchmark::DoNotOptimize(found);
  }
  Report(state, c, found);
}

BENCHMARK(GridElemDuplicates)->Name("GridElem/Duplicates")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(GridElemNeighbours)->Name("GridElem/Neighbours")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(GeosStrtree)->Name("Geos/Strtree")->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
