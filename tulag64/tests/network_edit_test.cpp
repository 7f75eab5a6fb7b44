// Line network editing and clean-up: breaking along a band of either axis,
// dead ends, folded corners, zero-length lines, removals without edge
// records, extension along a strip, and near-node merging (chains, jittered
// grids, the same input shifted against the node grid's cell lines) checked
// against a plain rendering of the merge rule and of dead-end removal. The
// network invariants (NetworkCheck) are asserted after every operation;
// the tables run at scales 1e-3 to 1e6 and far from the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/grids/GridElem.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/NetworkMLineCleaner.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Frames.h"
#include "tests/support/NetworkCheck.h"

using namespace Ovo;

namespace {

using testutil::Frame;
using testutil::NetworkCheck;

struct Seg {
  double x0, y0, x1, y1;
};

// A network built from segments through a frame (ends found or made by
// AddPoint). Elements the operations take out are the test's: the drawing
// frees every element it has seen that the network no longer lists.
class Drawing {
 public:
  Drawing(const Frame& f, const std::vector<Seg>& segs, bool edgeRecords = true) {
    for (const Seg& s : segs) {
      const double a[2] = {f.X(s.x0), f.Y(s.y0)};
      const double b[2] = {f.X(s.x1), f.Y(s.y1)};
      net.AddLine(a, b);
    }
    if (edgeRecords)
      net.InitEx2(true, true);
    else
      net.InitEx();
    Remember();
  }
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  ~Drawing() {
    std::unordered_set<void*> listed;
    for (POSITION p = net.GetHeadPosition(); p != nullptr;) listed.insert(net.GetNext(p));
    for (POSITION p = net.GetNodes().GetHeadPosition(); p != nullptr;) listed.insert(net.GetNodes().GetNext(p));
    for (POSITION p = net.GetBreakPoints().GetHeadPosition(); p != nullptr;) listed.insert(net.GetBreakPoints().GetNext(p));
    for (MLine* l : lines)
      if (listed.count(l) == 0) MLineEx::DeleteEx(l);
    for (Point2D* p : nodes) {
      if (listed.count(p) != 0) continue;
      p->ClearExLayer();
      delete p;
    }
  }
  // Notes every element the network lists now.
  void Remember() {
    for (POSITION p = net.GetHeadPosition(); p != nullptr;) lines.insert(net.GetNext(p));
    for (POSITION p = net.GetNodes().GetHeadPosition(); p != nullptr;) nodes.insert(net.GetNodes().GetNext(p));
  }
  // An element the network destroyed itself.
  void Forget(MLine* l) { lines.erase(l); }

  NetworkMLine net;

 private:
  std::unordered_set<MLine*> lines;
  std::unordered_set<Point2D*> nodes;
};

// ---- plain networks: node coordinates in list order, lines as node indices

struct Plain {
  std::vector<std::array<double, 2>> nodes;
  std::vector<std::pair<int, int>> lines;
};

Plain Snapshot(const NetworkMLine& net) {
  Plain out;
  std::map<const Point2D*, int> index;
  for (POSITION p = net.GetNodes().GetHeadPosition(); p != nullptr;) {
    const Point2D* n = net.GetNodes().GetNext(p);
    index[n] = static_cast<int>(out.nodes.size());
    out.nodes.push_back({n->m_x, n->m_y});
  }
  for (POSITION p = net.GetHeadPosition(); p != nullptr;) {
    const MLine* l = net.GetNext(p);
    const auto a = index.find(l->GetP());
    const auto b = index.find(l->GetQ());
    out.lines.emplace_back(a == index.end() ? -1 : a->second, b == index.end() ? -1 : b->second);
  }
  return out;
}

double Dist(const std::array<double, 2>& a, const std::array<double, 2>& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }

// The merge rule read literally, one pair per pass: the first node p (list
// order) with a later node q within tol (the first such q) goes into q;
// lines at p move to q and the lines joining them go; until no pair is
// left. placesOnly: p absorbs the first later near q instead (every node
// carries a place here).
Plain ReferenceMerge(Plain in, double tol, bool placesOnly) {
  std::vector<int> alive(in.nodes.size(), 1);
  std::vector<int> lineAlive(in.lines.size(), 1);
  for (;;) {
    int gone = -1;
    int keep = -1;
    for (size_t p = 0; p < in.nodes.size() && gone < 0; ++p) {
      if (alive[p] == 0) continue;
      for (size_t q = p + 1; q < in.nodes.size(); ++q) {
        if (alive[q] == 0 || Dist(in.nodes[p], in.nodes[q]) > tol) continue;
        keep = static_cast<int>(placesOnly ? p : q);
        gone = static_cast<int>(placesOnly ? q : p);
        break;
      }
    }
    if (gone < 0) break;
    for (size_t k = 0; k < in.lines.size(); ++k) {
      if (lineAlive[k] == 0) continue;
      auto& [a, b] = in.lines[k];
      const bool joins = (a == gone && b == keep) || (a == keep && b == gone);
      if (joins) {
        lineAlive[k] = 0;
        continue;
      }
      if (a == gone) a = keep;
      if (b == gone) b = keep;
    }
    alive[static_cast<size_t>(gone)] = 0;
  }
  Plain out;
  std::vector<int> renumber(in.nodes.size(), -1);
  for (size_t p = 0; p < in.nodes.size(); ++p) {
    if (alive[p] == 0) continue;
    renumber[p] = static_cast<int>(out.nodes.size());
    out.nodes.push_back(in.nodes[p]);
  }
  for (size_t k = 0; k < in.lines.size(); ++k)
    if (lineAlive[k] != 0) out.lines.emplace_back(renumber[static_cast<size_t>(in.lines[k].first)], renumber[static_cast<size_t>(in.lines[k].second)]);
  return out;
}

// The nodes left when those of fewer than two lines go, repeatedly, with
// their lines (degrees counted over the plain lines).
Plain ReferenceDeadEnds(Plain in) {
  std::vector<int> alive(in.nodes.size(), 1);
  std::vector<int> lineAlive(in.lines.size(), 1);
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<int> degree(in.nodes.size(), 0);
    for (size_t k = 0; k < in.lines.size(); ++k) {
      if (lineAlive[k] == 0) continue;
      ++degree[static_cast<size_t>(in.lines[k].first)];
      ++degree[static_cast<size_t>(in.lines[k].second)];
    }
    for (size_t p = 0; p < in.nodes.size(); ++p) {
      if (alive[p] == 0 || degree[p] >= 2) continue;
      alive[p] = 0;
      changed = true;
      for (size_t k = 0; k < in.lines.size(); ++k)
        if (in.lines[k].first == static_cast<int>(p) || in.lines[k].second == static_cast<int>(p)) lineAlive[k] = 0;
    }
  }
  Plain out;
  for (size_t k = 0; k < in.lines.size(); ++k)
    if (lineAlive[k] != 0) out.lines.push_back(in.lines[k]);
  for (size_t p = 0; p < in.nodes.size(); ++p)
    if (alive[p] != 0) out.nodes.push_back(in.nodes[p]);
  return out;
}

// Same nodes (coordinates within tol, in order) and the same lines.
::testing::AssertionResult SamePlain(const Plain& a, const Plain& b, double tol) {
  std::ostringstream fault;
  if (a.nodes.size() != b.nodes.size()) fault << "node counts " << a.nodes.size() << " and " << b.nodes.size() << "; ";
  for (size_t k = 0; k < std::min(a.nodes.size(), b.nodes.size()); ++k)
    if (Dist(a.nodes[k], b.nodes[k]) > tol) {
      fault << "node " << k << " differs; ";
      break;
    }
  if (a.lines != b.lines) fault << "lines differ (" << a.lines.size() << " and " << b.lines.size() << "); ";
  if (fault.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault.str();
}

// The segments of the network, each as its two ends in line order.
std::vector<Seg> SegmentsOf(const NetworkMLine& net) {
  std::vector<Seg> out;
  for (POSITION p = net.GetHeadPosition(); p != nullptr;) {
    const MLine* l = net.GetNext(p);
    out.push_back({l->GetP()->m_x, l->GetP()->m_y, l->GetQ()->m_x, l->GetQ()->m_y});
  }
  return out;
}

// Every expected segment (mapped through the frame, either orientation) is
// matched by one segment of the network, and there are no others.
::testing::AssertionResult HasSegments(const NetworkMLine& net, const Frame& f, std::vector<Seg> expected, double tol) {
  std::vector<Seg> have = SegmentsOf(net);
  std::ostringstream fault;
  if (have.size() != expected.size()) fault << have.size() << " lines, expected " << expected.size() << "; ";
  for (const Seg& e : expected) {
    const Seg m{f.X(e.x0), f.Y(e.y0), f.X(e.x1), f.Y(e.y1)};
    auto same = [&](const Seg& s) {
      auto near = [tol](double a, double b) { return std::fabs(a - b) <= tol; };
      return (near(s.x0, m.x0) && near(s.y0, m.y0) && near(s.x1, m.x1) && near(s.y1, m.y1)) ||
             (near(s.x0, m.x1) && near(s.y0, m.y1) && near(s.x1, m.x0) && near(s.y1, m.y0));
    };
    const auto it = std::find_if(have.begin(), have.end(), same);
    if (it == have.end()) {
      fault << "no line (" << e.x0 << ", " << e.y0 << ") - (" << e.x1 << ", " << e.y1 << "); ";
      continue;
    }
    have.erase(it);
  }
  if (fault.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault.str();
}

Seg Swap(const Seg& s) { return {s.y0, s.x0, s.y1, s.x1}; }

// ---------------------------------------------------------------- Break

// A rectangle 10 x 4 with a diagonal, its top drawn from right to left; the
// band [4, 6] of x, gap 1.
const std::vector<Seg> kBox = {{0, 0, 10, 0}, {10, 0, 10, 4}, {10, 4, 0, 4}, {0, 4, 0, 0}, {0, 0, 10, 4}};

struct BreakCase {
  const char* name;
  unsigned char axis;
  bool nodeInBand;  // a further line ends inside the band
};
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

const BreakCase kBreakCases[] = {
    {"x_band_crossed", 0, false},
    {"y_band_crossed", 1, false},
    {"x_band_with_node", 0, true},
    {"y_band_with_node", 1, true},
};

class BreakTest : public ::testing::TestWithParam<std::tuple<BreakCase, Frame>> {};

TEST_P(BreakTest, CutsTheBandOutAndClosesUpToTheGap) {
  const auto& [c, f] = GetParam();
  // Drawn in (along, across) and swapped for the y axis.
  auto orient = [&c](Seg s) { return c.axis == 0 ? s : Swap(s); };
  std::vector<Seg> segs;
  for (const Seg& s : kBox) segs.push_back(orient(s));
  if (c.nodeInBand) segs.push_back(orient({0, 2, 5, 2}));
  Drawing d(f, segs);
  ASSERT_TRUE(NetworkCheck(d.net));
  const std::vector<Seg> before = SegmentsOf(d.net);
  RangeR1 band;
  band.Set(f.s * 4 + (c.axis == 0 ? f.ox : f.oy), f.s * 6 + (c.axis == 0 ? f.ox : f.oy));
  const bool broken = d.net.Break(c.axis, band, f.s * 1);
  d.Remember();
  EXPECT_TRUE(NetworkCheck(d.net));
  const double tol = f.Tol(10);
  if (c.nodeInBand) {
    EXPECT_FALSE(broken);
    EXPECT_EQ(d.net.GetBreakPoints().GetCount(), 0);
    std::vector<Seg> expected;
    for (const Seg& s : segs) expected.push_back(s);
    EXPECT_TRUE(HasSegments(d.net, f, expected, tol));
    EXPECT_EQ(SegmentsOf(d.net).size(), before.size());
    return;
  }
  ASSERT_TRUE(broken);
  // Three lines cross the band: six break points, three new lines; what
  // lay beyond x = 6 moved by -(6 - 4 - 1).
  EXPECT_EQ(d.net.GetBreakPoints().GetCount(), 6);
  std::vector<Seg> expected;
  for (const Seg& s : std::vector<Seg>{{0, 0, 4, 0}, {5, 0, 9, 0}, {9, 0, 9, 4}, {4, 4, 0, 4}, {5, 4, 9, 4}, {0, 4, 0, 0}, {0, 0, 4, 1.6}, {5, 2.4, 9, 4}})
    expected.push_back(orient(s));
  EXPECT_TRUE(HasSegments(d.net, f, expected, tol));
  // The break points lie on the band's edges: A at lo, B at lo + gap.
  int atLo = 0;
  int atGap = 0;
  for (POSITION p = d.net.GetBreakPoints().GetHeadPosition(); p != nullptr;) {
    const Point2D* b = d.net.GetBreakPoints().GetNext(p);
    const double along = c.axis == 0 ? b->m_x : b->m_y;
    if (std::fabs(along - band.m_min) <= tol) ++atLo;
    if (std::fabs(along - (band.m_min + f.s)) <= tol) ++atGap;
  }
  EXPECT_EQ(atLo, 3);
  EXPECT_EQ(atGap, 3);
}

// Nodes that Break moved are found in the cells where they lie now: the
// grid filled before is filled again by the next UpdateGrid.
TEST(NetworkBreak, MovedNodesAreFoundInTheirNewCells) {
  for (const Frame& f : testutil::Frames()) {
    std::vector<Seg> segs;
    for (int k = 0; k < 30; ++k) segs.push_back({static_cast<double>(k), 0, static_cast<double>(k), 1});
    Drawing d(f, segs);
    d.net.UpdateGrid();
    RangeR1 band;
    band.Set(f.X(10.2), f.X(10.8));
    ASSERT_TRUE(d.net.Break(0, band, 0.1 * f.s)) << f.Id();
    EXPECT_TRUE(NetworkCheck(d.net)) << f.Id();
    d.net.UpdateGrid();
    const GridElem* g = d.net.GetGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_GT(g->GetRows(), 3) << f.Id();
    EXPECT_EQ(g->GetCount(0), d.net.GetNodes().GetCount()) << f.Id();
    for (POSITION p = d.net.GetNodes().GetHeadPosition(); p != nullptr;) {
      Point2D* n = d.net.GetNodes().GetNext(p);
      const GridRectElem* cell = g->Get(g->GetIndexSafe(0, n->m_x), g->GetIndexSafe(1, n->m_y));
      ASSERT_NE(cell, nullptr);
      bool found = false;
      for (POSITION q = cell->GetHeadPosition(0); q != nullptr;)
        if (cell->GetNext(0, q) == n) found = true;
      EXPECT_TRUE(found) << f.Id() << " node (" << n->m_x << ", " << n->m_y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Bands, BreakTest, ::testing::Combine(::testing::ValuesIn(kBreakCases), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id();
                         });

// ---------------------------------------------------------------- dead ends

struct DeadEndCase {
  const char* name;
  std::vector<Seg> segs;
  size_t linesLeft;
};
void PrintTo(const DeadEndCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DeadEndCase>& DeadEndCases() {
  static const std::vector<DeadEndCase> cases = {
      // A tree goes entirely.
      {"tree", {{0, 0, 1, 0}, {1, 0, 2, 1}, {1, 0, 2, -1}, {2, 1, 3, 1}, {2, 1, 2, 2}, {2, -1, 3, -2}}, 0},
      // A closed loop stays entirely.
      {"loop", {{0, 0, 2, 0}, {2, 0, 2, 2}, {2, 2, 0, 2}, {0, 2, 0, 0}}, 4},
      // Spurs and a branching tail go, the loop stays.
      {"loop_with_spurs", {{0, 0, 2, 0}, {2, 0, 2, 2}, {2, 2, 0, 2}, {0, 2, 0, 0}, {0, 0, -1, -1}, {-1, -1, -2, -1}, {-1, -1, -1, -3}, {2, 2, 3, 3}}, 4},
      // Two loops meeting at one node, with a tail at the pinch.
      {"pinched", {{0, 0, 1, 1}, {1, 1, 0, 2}, {0, 2, 0, 0}, {1, 1, 2, 0}, {2, 0, 2, 2}, {2, 2, 1, 1}, {1, 1, 1, 3}}, 6},
      // Two loops and the path between them stay; a spur off the path goes.
      {"bridge", {{0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 0}, {1, 0, 3, 0}, {3, 0, 4, 0}, {4, 0, 4, 1}, {4, 1, 3, 0}, {2, 0, 2, 0.5}}, 7},
  };
  return cases;
}

class DeadEndTest : public ::testing::TestWithParam<std::tuple<DeadEndCase, Frame>> {};

TEST_P(DeadEndTest, RemovesWhatNoCycleHolds) {
  const auto& [c, f] = GetParam();
  Drawing d(f, c.segs);
  const Plain expected = ReferenceDeadEnds(Snapshot(d.net));
  ASSERT_EQ(expected.lines.size(), c.linesLeft);
  const bool removed = d.net.RemoveDeadEnds();
  d.Remember();
  EXPECT_TRUE(NetworkCheck(d.net));
  EXPECT_EQ(removed, c.linesLeft != c.segs.size());
  EXPECT_EQ(static_cast<size_t>(d.net.GetCount()), c.linesLeft);
  EXPECT_EQ(static_cast<size_t>(d.net.GetNodes().GetCount()), expected.nodes.size());
  // Every node left lies on two or more lines, at a place the reference keeps.
  for (POSITION p = d.net.GetNodes().GetHeadPosition(); p != nullptr;) {
    Point2D* n = d.net.GetNodes().GetNext(p);
    EXPECT_GE(Point2DEx::GetEx(n)->GetCount(), 2);
    const auto it = std::find_if(expected.nodes.begin(), expected.nodes.end(), [&](const auto& e) { return Dist(e, {n->m_x, n->m_y}) <= f.Tol(4); });
    EXPECT_NE(it, expected.nodes.end());
  }
  // Removal by position leaves positions that name the rebuilt list: a
  // second call finds nothing and a node can still be taken out.
  EXPECT_FALSE(d.net.RemoveDeadEnds());
  EXPECT_TRUE(NetworkCheck(d.net));
}

INSTANTIATE_TEST_SUITE_P(Networks, DeadEndTest, ::testing::Combine(::testing::ValuesIn(DeadEndCases()), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id();
                         });

TEST(NetworkDeadEnds, RandomForestsWithLoopsMatchTheReference) {
  std::mt19937 rng(20261219);
  for (int round = 0; round < 20; ++round) {
    // Random lines among 40 places in rows of 8: loops, trees and their
    // mixtures.
    auto place = [](int k) { return std::array<double, 2>{k % 8 + 0.01 * k, static_cast<double>(k / 8)}; };
    std::uniform_int_distribution<int> u(0, 39);
    std::vector<Seg> segs;
    std::set<std::pair<int, int>> used;
    while (segs.size() < 45) {
      const int a = u(rng);
      const int b = u(rng);
      if (a == b || !used.insert({std::min(a, b), std::max(a, b)}).second) continue;
      segs.push_back({place(a)[0], place(a)[1], place(b)[0], place(b)[1]});
    }
    Drawing d(Frame{1.0, 0, 0}, segs);
    const Plain expected = ReferenceDeadEnds(Snapshot(d.net));
    d.net.RemoveDeadEnds();
    d.Remember();
    ASSERT_TRUE(NetworkCheck(d.net)) << "round " << round;
    EXPECT_EQ(static_cast<size_t>(d.net.GetCount()), expected.lines.size()) << "round " << round;
    EXPECT_EQ(static_cast<size_t>(d.net.GetNodes().GetCount()), expected.nodes.size()) << "round " << round;
  }
}

// ---------------------------------------------------------------- near nodes

// Gives every node record a point place (the places are not read here).
void GivePlaces(NetworkMLine& net) {
  static char place;
  for (POSITION p = net.GetNodes().GetHeadPosition(); p != nullptr;)
    Point2DEx::GetEx(net.GetNodes().GetNext(p))->SetPlace(reinterpret_cast<Place0D*>(&place));
}

// Merges in the given mode and checks the network against the reference.
void MergeAndCompare(Drawing& d, double tol, bool placesOnly, double coordTol, const std::string& what) {
  if (placesOnly) GivePlaces(d.net);
  const Plain expected = ReferenceMerge(Snapshot(d.net), tol, placesOnly);
  NetworkMLineCleaner cleaner(&d.net);
  cleaner.MergeNearPoints(tol, placesOnly);
  EXPECT_TRUE(NetworkCheck(d.net)) << what;
  EXPECT_TRUE(SamePlain(Snapshot(d.net), expected, coordTol)) << what;
  // No line of zero length is left behind by a merge.
  EXPECT_TRUE(d.net.IsValid()) << what;
}

class MergeTest : public ::testing::TestWithParam<Frame> {};

// Nodes 0.6 tol apart in a row, each also on a long spoke: each goes into
// the next, so the chain ends in its last node, which keeps every spoke;
// the short lines between them are gone.
TEST_P(MergeTest, ChainsEndInTheirLastNode) {
  const Frame& f = GetParam();
  const double t = 1e-3;
  std::vector<Seg> segs;
  for (int k = 0; k < 4; ++k) {
    const double a = 0.6 * t * k;
    const double th = 0.5 + 1.3 * k;
    segs.push_back({a, 0, 10 * std::cos(th), 10 * std::sin(th)});
    if (k > 0) segs.push_back({0.6 * t * (k - 1), 0, a, 0});
  }
  Drawing d(f, segs);
  MergeAndCompare(d, t * f.s, false, 0.0, "chain " + f.Id());
  EXPECT_EQ(d.net.GetCount(), 4);
  EXPECT_EQ(d.net.GetNodes().GetCount(), 5);
  Point2D* hub = d.net.FindPointGeom(f.X(1.8 * t), f.Y(0));
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(Point2DEx::GetEx(hub)->GetCount(), 4);
}

// With places: the first node absorbs the next, which was its only near
// one; the chain's third node is more than tol from the first and stays.
TEST_P(MergeTest, PlacesMergeIntoTheEarlierNode) {
  const Frame& f = GetParam();
  const double t = 1e-3;
  std::vector<Seg> segs;
  for (int k = 0; k < 4; ++k) {
    const double th = 0.5 + 1.3 * k;
    segs.push_back({0.6 * t * k, 0, 10 * std::cos(th), 10 * std::sin(th)});
  }
  Drawing d(f, segs);
  MergeAndCompare(d, t * f.s, true, 0.0, "places " + f.Id());
  // (0, 1) merge, then (2, 3): two hubs of two spokes each.
  EXPECT_EQ(d.net.GetCount(), 4);
  EXPECT_EQ(d.net.GetNodes().GetCount(), 6);
}

// A jittered grid: every line has ends of its own, moved by up to 1e-4 of
// the cell size; merging at 1e-3 of it joins each corner's ends into one
// node and gives the plain grid back.
TEST_P(MergeTest, JitteredGridMergesToItsCorners) {
  const Frame& f = GetParam();
  const int n = 6;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> jit(-1e-4, 1e-4);
  auto j = [&](double v) { return v + jit(rng); };
  std::vector<Seg> segs;
  for (int x = 0; x <= n; ++x) {
    for (int y = 0; y <= n; ++y) {
      if (x < n) segs.push_back({j(x), j(y), j(x + 1), j(y)});
      if (y < n) segs.push_back({j(x), j(y), j(x), j(y + 1)});
    }
  }
  for (const bool places : {false, true}) {
    Drawing d(f, segs);
    MergeAndCompare(d, 1e-3 * f.s, places, 0.0, (places ? "places " : "positions ") + f.Id());
    EXPECT_EQ(d.net.GetNodes().GetCount(), (n + 1) * (n + 1));
    EXPECT_EQ(d.net.GetCount(), 2 * n * (n + 1));
  }
}

// Nothing within tol: one pass, nothing changes.
TEST_P(MergeTest, NothingNearChangesNothing) {
  const Frame& f = GetParam();
  Drawing d(f, kBox);
  const Plain before = Snapshot(d.net);
  NetworkMLineCleaner cleaner(&d.net);
  EXPECT_FALSE(cleaner.MergeNearPoints(1e-3 * f.s, false));
  EXPECT_TRUE(NetworkCheck(d.net));
  EXPECT_TRUE(SamePlain(Snapshot(d.net), before, 0.0));
}

// Two nodes joined by a line shorter than tol: the merge takes that line out
// of the network (it would run from the node to itself), and the clean-up
// (places merged, folds removed) leaves a valid network.
TEST_P(MergeTest, MergeTakesOutTheLineJoiningTheMergedNodes) {
  const Frame& f = GetParam();
  const double t = 1e-3;
  const std::vector<Seg> segs = {{0, 0, 0.5 * t, 0}, {0, 0, -3, 1}, {0, 0, -3, -1}, {0.5 * t, 0, 3, 1}, {0.5 * t, 0, 3, -1}};
  for (const bool places : {false, true}) {
    Drawing d(f, segs);
    if (places) {
      GivePlaces(d.net);
      NetworkMLineCleaner(&d.net).Clean(t * f.s);
    } else {
      d.net.MergeNearPointsGeom(t * f.s);
    }
    EXPECT_TRUE(NetworkCheck(d.net)) << places;
    EXPECT_TRUE(d.net.IsValid()) << places;
    EXPECT_EQ(d.net.GetCount(), 4) << places;
    EXPECT_EQ(d.net.GetNodes().GetCount(), 5) << places;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, MergeTest, ::testing::ValuesIn(testutil::Frames()), [](const auto& param) { return param.param.Id(); });

// Near pairs laid on the node grid's cell lines and then the same pairs
// shifted by 0.25, 0.5 and 0.75 of a cell (the drawing's frame, and so the
// grid, stays): the merged network is the same each time, and the
// reference's. A merge that looked inside one cell only would keep the
// pairs that straddle a cell line.
TEST(NetworkMerge, ShiftedAgainstTheGridMergesTheSame) {
  for (const Frame& f : testutil::Frames()) {
    for (const bool places : {false, true}) {
      const double tol = 0.05;
      // The frame: a square [0, 100]^2 of four lines.
      const std::vector<Seg> frame = {{0, 0, 100, 0}, {100, 0, 100, 100}, {100, 100, 0, 100}, {0, 100, 0, 0}};
      // Pairs: two lines meeting nearly at (x, y) (ends dx, dy apart),
      // and chains of three.
      struct Near {
        double x, y, dx, dy;
        bool chain;
      };
      std::vector<Near> pairs;
      auto build = [&](double shift) {
        std::vector<Seg> segs = frame;
        for (const Near& p : pairs) {
          const double x = p.x + shift;
          const double y = p.y + shift;
          segs.push_back({x - 3, y - 2, x, y});
          segs.push_back({x + p.dx, y + p.dy, x + 3, y - 1});
          if (p.chain) segs.push_back({x + 2 * p.dx, y + 2 * p.dy, x + 1, y + 3});
        }
        return segs;
      };
      // The grid of a drawing with as many nodes, for its cell lines.
      std::mt19937 rng(11);
      std::uniform_real_distribution<double> u(10, 80);
      for (int k = 0; k < 40; ++k) pairs.push_back({u(rng), u(rng), 0.02, 0.01, k % 4 == 0});
      double cell[2];
      std::vector<double> knots[2];
      {
        Drawing probe(f, build(0));
        probe.net.UpdateGrid();
        const GridElem* g = probe.net.GetGrid();
        ASSERT_NE(g, nullptr);
        for (int a = 0; a < 2; ++a) {
          cell[a] = g->GetBoxSize(a) / f.s;
          const double o = a == 0 ? f.ox : f.oy;
          for (int k = 1; k < g->GetDim(a); ++k) knots[a].push_back((g->GetKnot(a, k) - o) / f.s);
        }
        ASSERT_GT(tol, 0.0);
        ASSERT_LT(0.05, 0.2 * std::min(cell[0], cell[1]));
      }
      // Move the pairs onto the cell lines: straddling x lines, y lines and
      // corners, 0.01 either side.
      for (size_t k = 0; k < pairs.size(); ++k) {
        Near& p = pairs[k];
        const double kx = knots[0][(3 * k) % knots[0].size()];
        const double ky = knots[1][(5 * k) % knots[1].size()];
        if (k % 3 != 1) p.x = kx - 0.01;
        if (k % 3 != 0) p.y = ky - 0.005;
      }
      Plain first;
      for (const double part : {0.0, 0.25, 0.5, 0.75}) {
        const double shift = part * std::min(cell[0], cell[1]);
        Drawing s(f, build(shift));
        const std::string what = f.Id() + (places ? " places" : " positions") + " shift " + std::to_string(part);
        MergeAndCompare(s, tol * f.s, places, 0.0, what);
        Plain merged = Snapshot(s.net);
        // Back to the unshifted drawing: the frame's nodes stay.
        for (auto& n : merged.nodes) {
          const double x = (n[0] - f.ox) / f.s;
          const double y = (n[1] - f.oy) / f.s;
          const bool onFrame = (std::fabs(x) < 1e-6 || std::fabs(x - 100) < 1e-6) && (std::fabs(y) < 1e-6 || std::fabs(y - 100) < 1e-6);
          n = onFrame ? std::array<double, 2>{x, y} : std::array<double, 2>{x - shift, y - shift};
        }
        if (part == 0.0) {
          first = merged;
          // Each pair became one node, each chain too.
          size_t drawn = 4;
          size_t merges = 0;
          for (const Near& p : pairs) {
            drawn += p.chain ? 6 : 4;
            merges += p.chain ? 2 : 1;
          }
          EXPECT_GE(drawn - merged.nodes.size(), merges) << what;
        } else {
          EXPECT_TRUE(SamePlain(merged, first, 1e-9)) << what;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- folds

struct FoldCase {
  const char* name;
  std::vector<Seg> segs;  // all from the node (0, 0)
  double maxDist;
  bool moved;
  std::vector<Seg> after;
};
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

const std::vector<FoldCase>& FoldCases() {
  static const std::vector<FoldCase> cases = {
      // The longer of two collinear lines moves onto the shorter one's end.
      {"collinear", {{0, 0, 10, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}, 1e-3, true, {{4, 0, 10, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}},
      // Two lines to the same far end: one goes (and nothing moved).
      {"duplicate", {{0, 0, 4, 0}, {0, 0, 4, 0}, {0, 0, 0, 5}}, 1e-3, false, {{0, 0, 4, 0}, {0, 0, 0, 5}}},
      // Within the fold angle but farther than maxDist from the longer line.
      {"too_far", {{0, 0, 10, 0}, {0, 0, 4, 2e-6}, {0, 0, 0, 5}}, 1e-7, false, {{0, 0, 10, 0}, {0, 0, 4, 2e-6}, {0, 0, 0, 5}}},
      // A clear corner is no fold.
      {"corner", {{0, 0, 10, 0}, {0, 0, 4, 1}, {0, 0, 0, 5}}, 1.0, false, {{0, 0, 10, 0}, {0, 0, 4, 1}, {0, 0, 0, 5}}},
  };
  return cases;
}

class FoldTest : public ::testing::TestWithParam<std::tuple<FoldCase, Frame>> {};

TEST_P(FoldTest, RemoveFoldedCorner) {
  const auto& [c, f] = GetParam();
  Drawing d(f, c.segs);
  // The two lines to (4, 0) of the duplicate case share their ends.
  Point2DEx* node = Point2DEx::GetEx(d.net.FindPointGeom(f.X(0), f.Y(0)));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(d.net.RemoveFoldedCorner(node, c.maxDist * f.s), c.moved);
  EXPECT_TRUE(NetworkCheck(d.net));
  EXPECT_TRUE(HasSegments(d.net, f, c.after, f.Tol(10)));
  // The whole network's pass finds nothing more.
  EXPECT_FALSE(d.net.RemoveFoldedCornersCore(c.maxDist * f.s));
  EXPECT_TRUE(NetworkCheck(d.net));
}

INSTANTIATE_TEST_SUITE_P(Corners, FoldTest, ::testing::Combine(::testing::ValuesIn(FoldCases()), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& param) {
                           return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id();
                         });

// ---------------------------------------------------------------- removals

// A zero-length line between two nodes at one place: removing it through
// one node's record also takes it out of the other's, before it is
// destroyed.
TEST(NetworkRemovals, ZeroLineLeavesBothRecordsBeforeItIsDestroyed) {
  Drawing d(Frame{1.0, 0, 0}, {{0, 0, 5, 0}, {0, 0, 0, 5}});
  Point2D* p = d.net.FindPointGeom(0, 0);
  auto* twin = new Point2D(0, 0);
  d.net.GetNodes().AddTail(twin);
  MLine* zero = d.net.AddLine(p, twin);
  const double far[2] = {-5, 0};
  d.net.AddLine(twin, d.net.AddPoint(far));
  d.net.SetRecordsReady(false);
  d.net.InitEx2(true, true);
  d.net.UpdatePositions();
  d.Remember();
  ASSERT_TRUE(NetworkCheck(d.net));
  ASSERT_GE(Point2DEx::GetEx(twin)->FindSegment(zero), 0);
  d.net.RemoveZeroLines(Point2DEx::GetEx(p));
  d.Forget(zero);
  EXPECT_TRUE(NetworkCheck(d.net));
  EXPECT_EQ(Point2DEx::GetEx(twin)->GetCount(), 1);
  EXPECT_EQ(d.net.GetCount(), 3);
}

// A line that a moved node makes zero-length: OnLineModified destroys it
// after both ends' records dropped it; RemoveZeroLines (bool) only takes
// such lines out (the test frees them), also out of the records.
TEST(NetworkRemovals, ZeroLinesAfterANodeMoved) {
  for (const bool destroy : {true, false}) {
    Drawing d(Frame{1.0, 0, 0}, {{0, 0, 1, 0}, {1, 0, 1, 5}, {0, 0, 0, 5}, {3, 0, 4, 0}});
    Point2D* b = d.net.FindPointGeom(1, 0);
    MLine* line = d.net.GetHead();
    ASSERT_EQ(line->GetQ(), b);
    b->m_x = 0.0;
    if (destroy) {
      d.net.OnLineModified(MLineEx::GetEx(line)->GetPosition());
      d.Forget(line);
    } else {
      d.net.RemoveZeroLines(false);
    }
    EXPECT_TRUE(NetworkCheck(d.net)) << destroy;
    EXPECT_EQ(d.net.GetCount(), 3) << destroy;
    EXPECT_EQ(Point2DEx::GetEx(b)->GetCount(), 1) << destroy;
    EXPECT_EQ(Point2DEx::GetEx(d.net.FindPointGeom(0, 5))->GetCount(), 1) << destroy;
  }
}

// Without edge records the lines of a removed node are found by search and
// leave the far ends' records.
TEST(NetworkRemovals, ProxyWithoutEdgeRecords) {
  Drawing d(Frame{1.0, 0, 0}, {{0, 0, 5, 0}, {0, 0, 0, 5}, {5, 0, 0, 5}}, false);
  ASSERT_TRUE(NetworkCheck(d.net));
  d.net.RemoveProxy(d.net.FindPointGeom(0, 0));
  EXPECT_TRUE(NetworkCheck(d.net));
  EXPECT_EQ(d.net.GetCount(), 1);
  EXPECT_EQ(d.net.GetNodes().GetCount(), 2);
  EXPECT_EQ(d.net.FindPointGeom(0, 0), nullptr);
}

// Three collinear lines of a strip become one; the joints and the absorbed
// lines leave the network and the far end's record lists the survivor.
TEST(NetworkEditing, ExtendLinesJoinsCollinearElements) {
  for (const Frame& f : testutil::Frames()) {
    Drawing d(f, {{0, 0, 1, 0}, {1, 0, 3, 0}, {3, 0, 4, 0}, {4, 0, 4, 2}, {0, 0, 4, 2}});
    MLineStrip strip;
    for (POSITION p = d.net.GetHeadPosition(); p != nullptr;) {
      MLine* l = d.net.GetNext(p);
      if (strip.GetCount() < 4) strip.AddElem(l, true);
    }
    d.net.ExtendLines(&strip);
    strip.RemoveAll();
    EXPECT_TRUE(NetworkCheck(d.net)) << f.Id();
    EXPECT_TRUE(HasSegments(d.net, f, {{0, 0, 4, 0}, {4, 0, 4, 2}, {0, 0, 4, 2}}, f.Tol(4))) << f.Id();
    EXPECT_EQ(d.net.GetNodes().GetCount(), 3) << f.Id();
  }
}

// ---------------------------------------------------------------- internal lines

// A square with a diagonal, a line from a side inwards and a line of its
// own inside: tracing the outer boundary and taking out what lies within
// leaves the square.
TEST(NetworkInternalLines, WithinTheOuterBoundaryGoes) {
  for (const Frame& f : testutil::Frames()) {
    // The bottom side is drawn as two lines meeting at (2, 0).
    const std::vector<Seg> square = {{0, 0, 2, 0}, {2, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}};
    std::vector<Seg> segs = square;
    segs.insert(segs.end(), {{0, 0, 4, 4}, {2, 0, 2, 1}, {1, 3, 2, 3.5}});
    Drawing d(f, segs);
    d.net.RemoveInternalLines();
    EXPECT_TRUE(NetworkCheck(d.net)) << f.Id();
    EXPECT_TRUE(HasSegments(d.net, f, square, f.Tol(4))) << f.Id();
  }
}

struct InternalCase {
  const char* name;
  bool insideOnly;
  std::vector<Seg> after;
};

// Against a given boundary (the square's four sides): lines inside go,
// and without insideOnly also lines on the boundary that are not its own;
// a line outside stays, and so do the boundary's own lines.
TEST(NetworkInternalLines, AgainstAGivenBoundary) {
  const std::vector<Seg> square = {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}};
  const std::vector<Seg> others = {{0, 0, 4, 4}, {4, 0, 6, -1}, {4, 4, 4, 0}};
  const InternalCase cases[] = {
      {"inside_only", true, {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}, {4, 0, 6, -1}, {4, 4, 4, 0}}},
      {"inside_and_on", false, {{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 4}, {0, 4, 0, 0}, {4, 0, 6, -1}}},
  };
  for (const InternalCase& c : cases) {
    for (const Frame& f : testutil::Frames()) {
      std::vector<Seg> segs = square;
      segs.insert(segs.end(), others.begin(), others.end());
      Drawing d(f, segs);
      MLineStrip boundary;
      POSITION p = d.net.GetHeadPosition();
      for (size_t k = 0; k < square.size(); ++k) boundary.AddElem(d.net.GetNext(p), true);
      ASSERT_TRUE(boundary.IsClosed());
      d.net.RemoveInternalLines(boundary, c.insideOnly);
      boundary.RemoveAll();
      EXPECT_TRUE(NetworkCheck(d.net)) << c.name << " " << f.Id();
      EXPECT_TRUE(HasSegments(d.net, f, c.after, f.Tol(6))) << c.name << " " << f.Id();
    }
  }
}

// An open boundary locates nothing: every line stays.
TEST(NetworkInternalLines, OpenBoundaryTakesNothingOut) {
  Drawing d(Frame{1.0, 0, 0}, {{0, 0, 4, 0}, {4, 0, 4, 4}, {1, 1, 2, 1}});
  MLineStrip boundary;
  POSITION p = d.net.GetHeadPosition();
  boundary.AddElem(d.net.GetNext(p), true);
  boundary.AddElem(d.net.GetNext(p), true);
  d.net.RemoveInternalLines(boundary, false);
  boundary.RemoveAll();
  EXPECT_TRUE(NetworkCheck(d.net));
  EXPECT_EQ(d.net.GetCount(), 3);
}

}  // namespace
