// Clean-up of a line network beside GEOS on the same, already noded input:
// a grid of unit cells drawn line by line, every line with ends of its own
// moved by up to 1e-9 or 1e-4 of the cell size, and 10 % of the lines
// dangling spurs into the cells; n = 1,000, 10,000 and 100,000 lines. The
// snap distance is 1e-3 of the cell size for both sides.
//
// - Network/Merge: NetworkMLineCleaner::MergeNearPoints (tol, false) on the
//   network as built (nodes, node and edge records with positions).
// - Network/DeadEnds: NetworkMLine::RemoveDeadEnds on the merged network.
// - Geos/SnapMerge: SnapRoundingNoder at the same snap distance (a precision
//   grid of tol, whose pixel centres hold the grid's corners), its noded
//   substrings, then LineMerger over them.
// - Geos/Dangles: Polygonizer over the snap-rounded lines, its dangles.
//
// Building the inputs (network, segment strings, line strings) is not
// timed. Counters: "nodes" and "edges" after the merge (GEOS: distinct
// substring ends, substrings; "merged": LineMerger's strings), "dangles"
// (lines RemoveDeadEnds took out; the Polygonizer's dangles). Both sides
// should agree on every count.
#include <benchmark/benchmark.h>

#include <geos/geom/Coordinate.h>
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/geom/GeometryFactory.h>
#include <geos/geom/LineString.h>
#include <geos/geom/PrecisionModel.h>
#include <geos/noding/NodedSegmentString.h>
#include <geos/noding/snapround/SnapRoundingNoder.h>
#include <geos/operation/linemerge/LineMerger.h>
#include <geos/operation/polygonize/Polygonizer.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/NetworkMLineCleaner.h"

using namespace Ovo;

namespace {

constexpr double kTol = 1e-3;  // snap distance, cell = 1

using Seg = std::array<double, 4>;

// The segments of a grid of about 0.9 n lines plus 0.1 n spurs.
const std::vector<Seg>& GetInput(std::size_t n, double jitter) {
  static std::map<std::pair<std::size_t, double>, std::vector<Seg>> inputs;
  std::vector<Seg>& segs = inputs[{n, jitter}];
  if (!segs.empty()) return segs;
  std::mt19937_64 rng(20261219 + n);
  std::uniform_real_distribution<double> u(-jitter, jitter);
  auto j = [&](double v) { return v + u(rng); };
  // 2 k (k - 1) grid lines for k x k corners.
  const std::size_t gridLines = n - n / 10;
  int k = 2;
  while (static_cast<std::size_t>(2 * (k + 1) * k) <= gridLines) ++k;
  for (int x = 0; x < k && segs.size() < gridLines; ++x) {
    for (int y = 0; y < k && segs.size() < gridLines; ++y) {
      if (x + 1 < k) segs.push_back({j(x), j(y), j(x + 1), j(y)});
      if (y + 1 < k && segs.size() < gridLines) segs.push_back({j(x), j(y), j(x), j(y + 1)});
    }
  }
  std::uniform_int_distribution<int> corner(0, k - 2);
  std::set<std::pair<int, int>> spurred;
  while (segs.size() < n) {
    const int x = corner(rng);
    const int y = corner(rng);
    if (!spurred.insert({x, y}).second) continue;
    segs.push_back({j(x), j(y), x + 0.3, y + 0.2});
  }
  return segs;
}

// A network of the segments, each with ends of its own, listed as nodes;
// records and positions ready. Frees, when done, what the clean-up took out.
class Built {
 public:
  explicit Built(const std::vector<Seg>& segs) {
    points.reserve(2 * segs.size());
    lines.reserve(segs.size());
    for (const Seg& s : segs) {
      auto* p = new Point2D(s[0], s[1]);
      auto* q = new Point2D(s[2], s[3]);
      net.GetNodes().AddTail(p);
      net.GetNodes().AddTail(q);
      points.push_back(p);
      points.push_back(q);
      lines.push_back(net.AddLine(p, q));
    }
    net.InitEx2(true, true);
  }
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
  ~Built() {
    std::unordered_set<const void*> listed;
    for (POSITION p = net.GetHeadPosition(); p != nullptr;) listed.insert(net.GetNext(p));
    for (POSITION p = net.GetNodes().GetHeadPosition(); p != nullptr;) listed.insert(net.GetNodes().GetNext(p));
    for (MLine* l : lines)
      if (listed.count(l) == 0) MLineEx::DeleteEx(l);
    for (Point2D* p : points) {
      if (listed.count(p) != 0) continue;
      p->ClearExLayer();
      delete p;
    }
  }

  NetworkMLine net;

 private:
  std::vector<Point2D*> points;
  std::vector<MLine*> lines;
};

void NetworkMerge(benchmark::State& state, double jitter) {
  const auto& segs = GetInput(static_cast<std::size_t>(state.range(0)), jitter);
  double nodes = 0;
  double edges = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Built b(segs);
      NetworkMLineCleaner cleaner(&b.net);
      state.ResumeTiming();
      cleaner.MergeNearPoints(kTol, false);
      state.PauseTiming();
      nodes = static_cast<double>(b.net.GetNodes().GetCount());
      edges = static_cast<double>(b.net.GetCount());
    }
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.counters["edges"] = edges;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segs.size()));
}

void NetworkDeadEnds(benchmark::State& state, double jitter) {
  const auto& segs = GetInput(static_cast<std::size_t>(state.range(0)), jitter);
  double dangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      Built b(segs);
      NetworkMLineCleaner(&b.net).MergeNearPoints(kTol, false);
      const auto before = b.net.GetCount();
      state.ResumeTiming();
      b.net.RemoveDeadEnds();
      state.PauseTiming();
      dangles = static_cast<double>(before - b.net.GetCount());
    }
    state.ResumeTiming();
  }
  state.counters["dangles"] = dangles;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segs.size()));
}

using geos::geom::Coordinate;
using geos::geom::CoordinateArraySequence;
using geos::noding::NodedSegmentString;
using geos::noding::SegmentString;

std::vector<SegmentString*> GeosStrings(const std::vector<Seg>& segs) {
  std::vector<SegmentString*> out;
  out.reserve(segs.size());
  for (const Seg& s : segs) {
    auto* cs = new CoordinateArraySequence();
    cs->add(Coordinate(s[0], s[1]));
    cs->add(Coordinate(s[2], s[3]));
    out.push_back(new NodedSegmentString(cs, nullptr));
  }
  return out;
}

void FreeStrings(std::vector<SegmentString*>& strings) {
  for (SegmentString* s : strings) delete s;
  strings.clear();
}

// Snap-rounds the strings: the noded substrings (the caller's).
std::vector<SegmentString*> SnapRound(std::vector<SegmentString*>& input, const geos::geom::PrecisionModel& pm) {
  geos::noding::snapround::SnapRoundingNoder noder(&pm);
  noder.computeNodes(&input);
  std::unique_ptr<std::vector<SegmentString*>> noded(noder.getNodedSubstrings());
  return *noded;
}

std::vector<std::unique_ptr<geos::geom::LineString>> ToLines(const std::vector<SegmentString*>& strings,
                                                             const geos::geom::GeometryFactory& factory) {
  std::vector<std::unique_ptr<geos::geom::LineString>> out;
  out.reserve(strings.size());
  for (const SegmentString* s : strings) out.emplace_back(factory.createLineString(*s->getCoordinates()));
  return out;
}

void GeosSnapMerge(benchmark::State& state, double jitter) {
  const auto& segs = GetInput(static_cast<std::size_t>(state.range(0)), jitter);
  const geos::geom::PrecisionModel pm(1.0 / kTol);
  const auto factory = geos::geom::GeometryFactory::create(&pm);
  double nodes = 0;
  double edges = 0;
  double merged = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SegmentString*> input = GeosStrings(segs);
    state.ResumeTiming();
    std::vector<SegmentString*> noded = SnapRound(input, pm);
    const auto lines = ToLines(noded, *factory);
    geos::operation::linemerge::LineMerger merger;
    for (const auto& l : lines) merger.add(l.get());
    const auto strings = merger.getMergedLineStrings();
    state.PauseTiming();
    std::set<std::pair<double, double>> ends;
    for (const SegmentString* s : noded) {
      ends.insert({s->getCoordinate(0).x, s->getCoordinate(0).y});
      ends.insert({s->getCoordinate(s->size() - 1).x, s->getCoordinate(s->size() - 1).y});
    }
    nodes = static_cast<double>(ends.size());
    edges = static_cast<double>(noded.size());
    merged = static_cast<double>(strings.size());
    FreeStrings(noded);
    FreeStrings(input);
    state.ResumeTiming();
  }
  state.counters["nodes"] = nodes;
  state.counters["edges"] = edges;
  state.counters["merged"] = merged;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segs.size()));
}

void GeosDangles(benchmark::State& state, double jitter) {
  const auto& segs = GetInput(static_cast<std::size_t>(state.range(0)), jitter);
  const geos::geom::PrecisionModel pm(1.0 / kTol);
  const auto factory = geos::geom::GeometryFactory::create(&pm);
  double dangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SegmentString*> input = GeosStrings(segs);
    std::vector<SegmentString*> noded = SnapRound(input, pm);
    const auto lines = ToLines(noded, *factory);
    state.ResumeTiming();
    geos::operation::polygonize::Polygonizer polygonizer;
    for (const auto& l : lines) polygonizer.add(static_cast<const geos::geom::Geometry*>(l.get()));
    dangles = static_cast<double>(polygonizer.getDangles().size());
    state.PauseTiming();
    FreeStrings(noded);
    FreeStrings(input);
    state.ResumeTiming();
  }
  state.counters["dangles"] = dangles;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * segs.size()));
}

// Few iterations: the untimed set-up of every iteration dominates the run.
void Register(const char* name, void (*fn)(benchmark::State&, double)) {
  for (const double jitter : {1e-9, 1e-4}) {
    const std::string full = std::string(name) + (jitter < 1e-6 ? "/jitter_1e-9" : "/jitter_1e-4");
    auto* b = benchmark::RegisterBenchmark(full.c_str(), fn, jitter);
    b->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3);
  }
}

const int kRegistered = [] {
  Register("Network/Merge", NetworkMerge);
  Register("Geos/SnapMerge", GeosSnapMerge);
  Register("Network/DeadEnds", NetworkDeadEnds);
  Register("Geos/Dangles", GeosDangles);
  return 0;
}();

}  // namespace
