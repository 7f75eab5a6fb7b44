// Element grids: the point lists of the cells, layers, removals, walks by
// position, points outside the box and grids without cells, and close pairs
// checked against a brute-force search of seeded clouds at every frame,
// also with the cloud moved by fractions of a cell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/grids/GridElem.h"
#include "tests/support/CellIndex.h"
#include "tests/support/Frames.h"

namespace {

using Ovo::GridElem;
using Ovo::GridRectElem;
using Ovo::NPair;
using Ovo::Point2D;
using Ovo::RangePos;
using Ovo::RangeR12D;
using testutil::Frame;
using testutil::Frames;
using testutil::Str;

using IndexPair = std::pair<int, int>;  // point indices, first < second
using PairSet = std::set<IndexPair>;

// The pairs a grid offers, in the order offered.
struct PairLog {
  struct Entry {
    Point2D* first;
    Point2D* second;
    double distance;
  };
  // CompileNearPoints reports through Insert. Pairs with a null point are dropped, so the entries
  // can be dereferenced without tests.
  void Insert(Point2D* a, Point2D* b, double d) {
    if (a != nullptr && b != nullptr) entries.push_back({a, b, d});
  }
  std::vector<Entry> entries;
};

// GetNext moves p to null after the last entry. A cell without a list has a null head and gives an
// empty vector.
std::vector<Point2D*> Entries(const GridRectElem& cell) {
  std::vector<Point2D*> out;
  for (POSITION p = cell.GetHeadPosition(0); p != nullptr;) out.push_back(cell.GetNext(0, p));
  return out;
}

// ---- one cell

struct CellCase {
  const char* name;
  std::vector<Point2D> points;
  double tolerance;
  IndexPair nearPair;                  // CompileNearPoints; (-1, -1) for none
  std::vector<IndexPair> duplicates;  // FindNextDuplicate, call by call
};

void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

// In later_pairs_in_order, point 0 is about 1 away from points 1 and 2 but 1e-6 from point 3, so
// (0, 3) comes first; the walk goes on with point 1 and finds (1, 2). In three_at_one_place all
// three pairs are duplicates, but the near-point search stops at (0, 1).
const CellCase kCells[] = {
    {"first_near_pair", {{0, 0}, {5, 5}, {0, 0.0001}}, 0.001, {0, 2}, {{0, 2}}},
    {"three_at_one_place", {{2, 3}, {2, 3}, {2, 3}}, 0.001, {0, 1}, {{0, 1}, {0, 2}, {1, 2}}},
    // a distance equal to the tolerance is near, not a duplicate
    {"distance_equal_to_tolerance", {{0, 0}, {0.5, 0}}, 0.5, {0, 1}, {}},
    {"later_pairs_in_order", {{0, 0}, {1, 0}, {1, 1e-6}, {0, 1e-6}}, 1e-5, {0, 3}, {{0, 3}, {1, 2}}},
    {"none_near", {{0, 0}, {1, 0}, {0, 1}}, 0.5, {-1, -1}, {}},
    {"single_point", {{0, 0}}, 1, {-1, -1}, {}},
    {"no_point", {}, 1, {-1, -1}, {}},
};

class CellPairTest : public testing::TestWithParam<CellCase> {};

TEST_P(CellPairTest, FirstNearPairAndEveryDuplicateInListOrder) {
  // Copied because the cell takes non-const pointers and the parameter is const. The pointers stay
  // valid because c.points is not resized, and a point's index is its distance from the first
  // element.
  CellCase c = GetParam();
  GridRectElem cell;
  for (Point2D& p : c.points) cell.Add(0, &p);
  auto index = [&](const Point2D* p) { return static_cast<int>(p - c.points.data()); };

  // Asked twice, the cell reports its first near pair twice.
  for (int call = 0; call < 2; ++call) {
    PairLog log;
    const bool found = cell.CompileNearPoints(c.tolerance, log);
    ASSERT_EQ(found, c.nearPair.first >= 0) << "call " << call;
    if (!found) {
      EXPECT_TRUE(log.entries.empty());
      continue;
    }
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(IndexPair(index(log.entries[0].first), index(log.entries[0].second)), c.nearPair);
    EXPECT_EQ(log.entries[0].distance, log.entries[0].first->Dist(log.entries[0].second));
  }

  std::vector<IndexPair> duplicates;
  // A fresh RangePos starts the walk, and each call resumes from the two positions it holds, so
  // the same object must be passed throughout.
  RangePos pair;
  while (cell.FindNextDuplicate(0, c.tolerance, pair)) {
    duplicates.push_back({index(cell.GetAt(0, pair.m_first)), index(cell.GetAt(0, pair.m_second))});
    // Three points have 3 pairs, well under the limit of 9; the limit only stops a walk that
    // repeats itself.
    ASSERT_LE(duplicates.size(), c.points.size() * c.points.size()) << "the walk must end";
  }
  EXPECT_EQ(duplicates, c.duplicates);
  EXPECT_FALSE(cell.FindNextDuplicate(0, c.tolerance, pair)) << "stays at the end";
}

INSTANTIATE_TEST_SUITE_P(Table, CellPairTest, testing::ValuesIn(kCells),
                         [](const testing::TestParamInfo<CellCase>& i) { return std::string(i.param.name); });

TEST(GridRectElemTest, ListIsMadeOnTheFirstAdditionAndCopiesHaveTheirOwn) {
  Point2D a(0, 0), b(1, 1);
  GridRectElem cell;
  EXPECT_FALSE(cell.HasList());
  EXPECT_EQ(cell.GetHeadPosition(0), nullptr);
  POSITION none = nullptr;
  EXPECT_EQ(cell.GetNext(0, none), nullptr);
  cell.Add(0, nullptr);
  EXPECT_FALSE(cell.HasList());
  cell.Add(0, &a);
  cell.Add(0, &b);
  // The copy has its own list but refers to the same a and b, so a removal from one list must not
  // show in the other.
  GridRectElem copy(cell);
  ASSERT_TRUE(copy.HasList());
  EXPECT_NE(copy.m_pElements, cell.m_pElements);
  EXPECT_EQ(Entries(copy), (std::vector<Point2D*>{&a, &b}));
  copy.Remove(&a);
  EXPECT_EQ(Entries(cell), (std::vector<Point2D*>{&a, &b}));
  GridRectElem assigned;
  assigned = copy;
  EXPECT_EQ(Entries(assigned), std::vector<Point2D*>{&b});
  // Assigning a cell without a list must take the old list away, not just empty it.
  assigned = GridRectElem();
  EXPECT_FALSE(assigned.HasList());
}

TEST(GridRectElemTest, RemovalsAndListing) {
  Point2D a(0, 0), b(1, 1), c(2, 2);
  GridRectElem cell;
  for (Point2D* p : {&a, &b, &a, &c}) cell.Add(0, p);
  cell.Remove(0, &a);  // the first entry only
  EXPECT_EQ(Entries(cell), (std::vector<Point2D*>{&b, &a, &c}));
  // GetNext moves second from b on to the remaining a, so RemoveAt takes out that entry, and b and
  // c are left.
  POSITION second = cell.GetHeadPosition(0);
  cell.GetNext(0, second);
  cell.RemoveAt(0, second);
  EXPECT_EQ(Entries(cell), (std::vector<Point2D*>{&b, &c}));

  GridRectElem::List list;
  list.AddTail(&c);
  // The cell now holds b, c, c and the list holds c. Only b is new to the list, so it is appended
  // and both entries for c are skipped.
  cell.Add(0, &c);
  cell.ListElements(list);
  std::vector<Point2D*> listed;
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) listed.push_back(list.GetNext(p));
  EXPECT_EQ(listed, (std::vector<Point2D*>{&c, &b})) << "unique, at the tail";

  // Emptying keeps the list object, whereas RemoveAll gives it up.
  cell.RemoveAllElems(0);
  EXPECT_TRUE(cell.HasList());
  EXPECT_EQ(cell.GetCount(0), 0);
  cell.RemoveAll(0);
  EXPECT_FALSE(cell.HasList());
}

// ---- the grid

// [0, 3] x [0, 3] in 3 x 3 cells of 1, through the frame.
void MakeGrid(GridElem& g, const Frame& f, int n = 3) {
  g.SetRange(0, f.X(0), f.X(3));
  g.SetRange(1, f.Y(0), f.Y(3));
  g.SetDimensions(n, n);
  g.Init();
}

TEST(GridElemTest, OnlyLayerZeroHoldsPoints) {
  Point2D a(0.5, 0.5), b(1.5, 0.5), c(1.6, 0.6);
  GridElem g;
  MakeGrid(g, {1, 0, 0});
  for (Point2D* p : {&a, &b, &c}) g.Add(0, p);
  Point2D d(2.5, 2.5);
  // Layer 5 takes nothing: d would belong to cell (2, 2), which therefore still has no list.
  g.Add(5, &d);
  EXPECT_EQ(g.GetCount(0), 3);
  // The grid ignores the layer when it counts, but a single cell answers 0 for layer 5, as the
  // checks on cell (1, 0) show.
  EXPECT_EQ(g.GetCount(5), 3) << "layer 0 counted whatever the layer";
  EXPECT_FALSE(g.Get(2, 2)->HasList());
  EXPECT_EQ(g.Get(1, 0)->GetCount(5), 0);
  EXPECT_EQ(g.Get(1, 0)->GetCount(0), 2);
  // Each of these four removals would change the count if the layer were ignored, so the 3
  // afterwards shows that it is tested.
  g.Remove(5, &a);
  g.RemoveAllElems(5);
  g.Get(1, 0)->RemoveAll(5);
  g.Get(1, 0)->Remove(5, &b);
  EXPECT_EQ(g.GetCount(0), 3);
  NPair cell(1, 0);
  RangePos pair;
  // b and c are about 0.14 apart, so at a tolerance of 1 only the layer can make the search fail.
  // With layer 0 it succeeds in cell (1, 0), and cell stays there for the walk below.
  EXPECT_FALSE(g.FondNextDuplicate(5, 1.0, cell, pair));
  EXPECT_FALSE(g.Get(1, 0)->FindNextDuplicate(5, 1.0, pair));
  EXPECT_TRUE(g.FondNextDuplicate(0, 1.0, cell, pair));
  // The positional accessors ignore the layer.
  POSITION p = g.Get(1, 0)->GetHeadPosition(7);
  EXPECT_EQ(g.GetNext(9, cell, p), &b);
  EXPECT_EQ(g.GetNext(9, cell, p), &c);
  EXPECT_EQ(p, nullptr);
}

TEST(GridElemTest, ResetFreesTheListsAndRemoveAllElemsEmptiesThem) {
  Point2D a(0.5, 0.5), b(2.5, 2.5);
  GridElem g;
  MakeGrid(g, {1, 0, 0});
  g.Add(0, &a);
  g.Add(0, &b);
  g.RemoveAllElems(0);
  EXPECT_EQ(g.GetCount(0), 0);
  EXPECT_TRUE(g.Get(0, 0)->HasList());
  EXPECT_TRUE(g.Get(2, 2)->HasList());
  g.Add(0, &a);
  g.Reset();
  EXPECT_EQ(g.GetCount(0), 0);
  NPair k(0, 0);
  do EXPECT_FALSE(g.GetAt(k)->HasList()) << Str(k);
  while (g.Increment(k));
}

TEST(GridElemTest, CopyHasItsOwnCellsAndListsOfTheSamePoints) {
  Point2D a(0.5, 0.5), b(2.5, 0.5);
  GridElem g;
  MakeGrid(g, {1, 0, 0});
  g.Add(0, &a);
  g.Add(0, &b);
  // The points themselves are not copied: both grids refer to the same a and b, which must outlive
  // them. Taking a out of the copy leaves the entry in g.
  GridElem c(g);
  EXPECT_EQ(c.GetCount(0), 2);
  ASSERT_NE(c.Get(0, 0), g.Get(0, 0));
  EXPECT_NE(c.Get(0, 0)->m_pElements, g.Get(0, 0)->m_pElements);
  EXPECT_EQ(Entries(*c.Get(2, 0)), std::vector<Point2D*>{&b});
  c.Remove(0, &a);
  EXPECT_EQ(g.Get(0, 0)->GetCount(0), 1);
  // One cell is too few for the 9 to be copied, so the assignment must make a larger array with
  // its own cell indices.
  GridElem d;
  d.SetDimensions(1, 1);
  d = c;
  EXPECT_EQ(d.GetRows(), 3);
  EXPECT_EQ(d.GetCount(0), 1);
  EXPECT_EQ(d.Get(2, 2)->m_index, NPair(2, 2));
}

TEST(GridElemTest, RemovalByPointAndByPosition) {
  Point2D a(0.5, 0.5), b(0.6, 0.6);
  GridElem g;
  MakeGrid(g, {1, 0, 0});
  g.Add(0, &a);
  g.Add(0, &b);
  g.Add(0, &a);
  // Remove derives the cell from the coordinates of the point, so a point must not be moved to
  // another cell while a grid holds it. Of the entries a, b, a it drops the first.
  g.Remove(0, &a);
  EXPECT_EQ(Entries(*g.Get(0, 0)), (std::vector<Point2D*>{&b, &a}));
  g.RemoveAt(0, NPair(0, 0), g.Get(0, 0)->GetHeadPosition(0));
  EXPECT_EQ(Entries(*g.Get(0, 0)), std::vector<Point2D*>{&a});
  // The position belongs to cell (0, 0), so following it without checking the index (5, 0) would
  // remove the last entry.
  g.RemoveAt(0, NPair(5, 0), g.Get(0, 0)->GetHeadPosition(0));  // not a cell
  EXPECT_EQ(g.GetCount(0), 1);
}

TEST(GridElemTest, PositionRecordsWalkOneCell) {
  Point2D a(1.5, 1.5), b(1.6, 1.4);
  GridElem g;
  MakeGrid(g, {1, 0, 0});
  g.Add(0, &a);
  g.Add(0, &b);
  // A position has meaning only with the cell whose list it points into, so the record holds both.
  // GetNext moves the position on, while GetAtPosn only reads it.
  GridElem::XPosn x;
  x.m_cell = NPair(1, 1);
  x.m_position = g.Get(1, 1)->GetHeadPosition(0);
  EXPECT_EQ(g.GetAtPosn(x), &a);
  EXPECT_EQ(g.GetAtPosn(x), &a) << "does not move";
  EXPECT_EQ(g.GetNext(x), &a);
  EXPECT_EQ(g.GetNext(x), &b);
  EXPECT_EQ(x.m_position, nullptr);
  EXPECT_EQ(g.GetNext(x), nullptr);
  EXPECT_EQ(g.GetAtPosn(x), nullptr);
  x.m_cell = NPair(0, 0);  // a cell without a list
  // The position is valid in cell (1, 1), but cell (0, 0) has no list, and the answer must be null
  // rather than the point a.
  x.m_position = g.Get(1, 1)->GetHeadPosition(0);
  EXPECT_EQ(g.GetAtPosn(x), nullptr);
  x.m_cell = NPair(3, 0);  // not a cell
  EXPECT_EQ(g.GetNext(x), nullptr);
}

// Points beyond the box go to the nearest border cell (each index clamped),
// and are found there again by Remove.
struct OutsideCase {
  const char* name;
  double x, y;  // unit coordinates on [0, 3] x [0, 3]
  NPair cell;
};

void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

// In left_of_middle only x is clamped: -4 becomes i = 0, while y = 1.5 keeps j = 1. In
// just_beyond_upper_end, 3.001 would give index 3 and is pulled back to 2.
const OutsideCase kOutside[] = {
    {"far_below", -1e6, -1e6, {0, 0}},
    {"far_above", 1e6, 1e6, {2, 2}},
    {"left_of_middle", -4, 1.5, {0, 1}},
    {"above_right_column", 2.5, 40, {2, 2}},
    {"just_beyond_upper_end", 3.001, 0.5, {2, 0}},
};

class OutsideTest : public testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideTest, PointOutsideTheBoxGoesToTheNearestBorderCell) {
  const OutsideCase& c = GetParam();
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    GridElem g;
    MakeGrid(g, f);
    Point2D p(f.X(c.x), f.Y(c.y));
    g.Add(0, &p);
    EXPECT_EQ(g.GetCount(0), 1);
    EXPECT_EQ(g.Get(c.cell.i, c.cell.j)->GetCount(0), 1) << Str(c.cell);
    // Remove must clamp the way Add does; otherwise it would miss the cell, and the grid would
    // keep a pointer to a point that is about to go.
    g.Remove(0, &p);
    EXPECT_EQ(g.GetCount(0), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OutsideTest, testing::ValuesIn(kOutside),
                         [](const testing::TestParamInfo<OutsideCase>& i) { return std::string(i.param.name); });

TEST(GridElemTest, GridWithoutABoxKeepsItsPointsInTheFirstCell) {
  // The box was never set: every coordinate has cell index -1 on its axis.
  GridElem g;
  g.SetDimensions(3, 3);
  g.Init();
  // NaN equals nothing, itself included, so q can be removed only if the search within the cell
  // does not rest on comparing coordinates. Both points reach cell (0, 0) because index -1 is
  // clamped to 0.
  Point2D p(1, 1), q(std::numeric_limits<double>::quiet_NaN(), 2);
  g.Add(0, &p);
  g.Add(0, &q);
  EXPECT_EQ(g.Get(0, 0)->GetCount(0), 2);
  g.Remove(0, &q);
  g.Remove(0, &p);
  EXPECT_EQ(g.GetCount(0), 0);
}

TEST(GridElemTest, GridWhoseCellsWereRefusedTakesNothingAndFindsNothing) {
  // The points coincide, so a grid that had kept them would report a pair in the searches below.
  Point2D a(1, 1), b(1, 1);
  GridElem g;
  g.SetRange(0, 0, 3);
  g.SetRange(1, 0, 3);
  EXPECT_TRUE(g.SetDimensions(1 << 16, 1 << 16)) << "more cells than an int index addresses";
  EXPECT_FALSE(g.HasCells());
  g.Init();
  g.Add(0, &a);
  g.Add(0, &b);
  EXPECT_EQ(g.GetCount(0), 0);
  g.Remove(0, &a);
  g.RemoveAt(0, NPair(0, 0), nullptr);
  g.RemoveAllElems(0);
  g.Reset();
  PairLog log;
  EXPECT_FALSE(g.CompileNearPoints(1.0, log));
  NPair cell(0, 0);
  RangePos pair;
  EXPECT_FALSE(g.FondNextDuplicate(0, 1.0, cell, pair));
  GridElem::XPosn x;
  EXPECT_EQ(g.GetNext(x), nullptr);
  EXPECT_EQ(g.GetAtPosn(x), nullptr);
  EXPECT_EQ(g.Get(0, 0), nullptr);
  g.CalcuateDimensions(4);
  EXPECT_TRUE(g.HasCells()) << "sized again, the grid has cells";
}

// ---- near pairs of clouds, against brute force

// A seeded cloud on [0, 100] x [0, 100] (unit coordinates): scattered
// points, companions within 0.9 of the tolerance of some of them and exact
// duplicates of others.
std::vector<Point2D> Cloud(const Frame& f, double tol, unsigned seed, double dx = 0, double dy = 0) {
  // The generator is local and seeded, so equal arguments give the same cloud, and clouds that
  // differ only in dx and dy have matching point indices. Another standard library may draw other
  // numbers from these distributions, so a test has to check the properties of the cloud that it
  // needs.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 100.0), angle(0.0, 6.283185307179586), r(0.0, 0.9);
  std::vector<Point2D> pts;
  // There will be 200 scattered points, 100 companions (even k) and 20 duplicates (odd multiples
  // of 5), 320 in all.
  pts.reserve(400);
  for (int k = 0; k < 200; ++k) {
    const double x = u(rng), y = u(rng);
    pts.emplace_back(f.X(x + dx), f.Y(y + dy));
    if (k % 2 == 0) {
      // tol is in unit coordinates here, and f scales it with the point. Staying within 0.9 of it
      // leaves room for rounding, so a companion does not slip past the tolerance at a large
      // offset.
      const double a = angle(rng), d = r(rng) * tol;
      pts.emplace_back(f.X(x + dx + d * std::cos(a)), f.Y(y + dy + d * std::sin(a)));
    } else if (k % 5 == 0) {
      pts.emplace_back(f.X(x + dx), f.Y(y + dy));
    }
  }
  return pts;
}

// The grid over a box, sized for the points and filled in point order.
void Fill(GridElem& g, const RangeR12D& box, std::vector<Point2D>& pts) {
  // CalcuateDimensions shares the cells by the sides of the box, so the box comes first, and Init
  // must follow the sizing. The grid keeps pointers into pts: the vector must outlive their use
  // and must not grow. Adding in point order makes each cell's list ascend by index, which the
  // expected near pairs rely on.
  g.m_box = box;
  g.CalcuateDimensions(static_cast<int>(pts.size()));
  g.Init();
  for (Point2D& p : pts) g.Add(0, &p);
}

RangeR12D BoxOf(const std::vector<Point2D>& pts, double margin) {
  RangeR12D box;
  for (const Point2D& p : pts) box.Include(&p);
  // The margin keeps the outermost points off the border, so that their cells do not depend on
  // clamping.
  box.Expand(margin);
  return box;
}

int Index(const std::vector<Point2D>& pts, const Point2D* p) { return static_cast<int>(p - pts.data()); }

IndexPair Ordered(int a, int b) { return a < b ? IndexPair(a, b) : IndexPair(b, a); }

// All pairs with distance below (strict) or not above the tolerance.
PairSet BruteForce(const std::vector<Point2D>& pts, double tol, bool strict) {
  PairSet out;
  for (size_t a = 0; a < pts.size(); ++a)
    for (size_t b = a + 1; b < pts.size(); ++b) {
      const double d = pts[a].Dist(&pts[b]);
      // The strict form matches FondNextDuplicate, which leaves out a distance equal to the
      // tolerance; the other form matches CompileNearPoints.
      if (strict ? d < tol : d <= tol) out.insert({static_cast<int>(a), static_cast<int>(b)});
    }
  return out;
}

NPair CellOf(const GridElem& g, const Point2D& p) {
  const double v[2] = {p.m_x, p.m_y};
  return g.GetIndex(v);
}

// Every pair FondNextDuplicate yields from cell (0, 0) on.
PairSet Duplicates(const GridElem& g, const std::vector<Point2D>& pts, double tol, size_t* calls) {
  PairSet out;
  // cell and pair together hold the state of the walk. Each call resumes from them and leaves cell
  // at the cell of the pair found, which is needed to read its positions. The set drops repeats,
  // so a caller compares calls with its size to detect a pair yielded twice.
  NPair cell(0, 0);
  RangePos pair;
  *calls = 0;
  while (g.FondNextDuplicate(0, tol, cell, pair)) {
    const GridRectElem* c = g.Get(cell.i, cell.j);
    out.insert(Ordered(Index(pts, c->GetAt(0, pair.m_first)), Index(pts, c->GetAt(0, pair.m_second))));
    if (++*calls > pts.size() * pts.size()) break;
  }
  return out;
}

// What the network's merge does beyond the grid: every cell with itself and
// its neighbours on both axes (Advance refuses to leave the grid).
PairSet NeighbourPairs(const GridElem& g, const std::vector<Point2D>& pts, double tol) {
  PairSet out;
  NPair c(0, 0);
  do {
    // Three values per axis give 9 targets, the cell itself among them. This finds all near pairs
    // only while the tolerance is below the cell size; otherwise a pair could lie two cells apart.
    for (int dx : {Ovo::eTriNo, Ovo::eTriUndef, Ovo::eTriYes})
      for (int dy : {Ovo::eTriNo, Ovo::eTriUndef, Ovo::eTriYes}) {
        // Advance changes its argument, so each target starts again from c. At the corner (0, 0)
        // of a grid with several cells on each axis, 4 of the 9 targets remain.
        NPair n = c;
        // Advance returns false for eTriUndef as well, so without this test staying on an axis
        // would be taken for a refusal, and the cell itself would be skipped.
        if (dx != Ovo::eTriUndef && !g.Advance(n, 0, dx)) continue;
        if (dy != Ovo::eTriUndef && !g.Advance(n, 1, dy)) continue;
        // p != q compares pointers, which leaves out a point with itself but keeps exact
        // duplicates. A pair in two cells turns up from both sides, and the set merges it.
        for (Point2D* p : Entries(*g.Get(c.i, c.j)))
          for (Point2D* q : Entries(*g.Get(n.i, n.j)))
            if (p != q && p->Dist(q) <= tol) out.insert(Ordered(Index(pts, p), Index(pts, q)));
      }
  } while (g.Increment(c));
  return out;
}

TEST(GridElemCloudTest, NearPairsAndDuplicatesMatchBruteForceAtEveryFrame) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = 0.5 * f.s;
    // Cloud takes the tolerance in unit coordinates, while the grid and Dist work in scaled ones,
    // hence 0.5 here and 0.5 * f.s above.
    std::vector<Point2D> pts = Cloud(f, 0.5, 17);
    GridElem g;
    Fill(g, BoxOf(pts, 1e-3 * f.s), pts);
    ASSERT_EQ(g.GetCount(0), static_cast<int>(pts.size()));
    // 320 points give 2 * 17 = 34 cells along both axes together, so about 17 over a side of 100,
    // or 5.9 per cell against the 5 of ten tolerances.
    ASSERT_GT(g.GetBoxSize(), 10 * tol) << "the tolerance is small against the cells";

    // Duplicates: every pair strictly below the tolerance within one cell,
    // each once.
    PairSet sameCell, crossCell;
    // The conditional yields one of the two sets, and the pair goes into that one. Only pairs
    // within one cell can come from the grid's own search.
    for (const IndexPair& p : BruteForce(pts, tol, true))
      (CellOf(g, pts[p.first]) == CellOf(g, pts[p.second]) ? sameCell : crossCell).insert(p);
    ASSERT_GT(sameCell.size(), 50u);
    ASSERT_GT(crossCell.size(), 0u) << "the cloud must have pairs across grid lines";
    size_t calls = 0;
    EXPECT_EQ(Duplicates(g, pts, tol, &calls), sameCell);
    EXPECT_EQ(calls, sameCell.size()) << "each pair once";

    // Near pairs: per cell, in the walk's order, the first pair in list
    // (here: point) order not above the tolerance.
    std::map<NPair, std::vector<int>> members;  // ascending point indices
    // Filled by ascending a, so each vector has the order of the cell's list.
    for (size_t a = 0; a < pts.size(); ++a) members[CellOf(g, pts[a])].push_back(static_cast<int>(a));
    std::vector<IndexPair> expected;
    NPair c(0, 0);
    do {
      const std::vector<int>& m = members[c];
      IndexPair first(-1, -1);
      // The break leaves the inner loop and first.first ends the outer one, so a cell with many
      // near pairs contributes just one, as CompileNearPoints does.
      for (size_t a = 0; a < m.size() && first.first < 0; ++a)
        for (size_t b = a + 1; b < m.size(); ++b)
          if (pts[m[a]].Dist(&pts[m[b]]) <= tol) {
            first = {m[a], m[b]};
            break;
          }
      if (first.first >= 0) expected.push_back(first);
    } while (g.Increment(c));
    PairLog log;
    EXPECT_TRUE(g.CompileNearPoints(tol, log));
    std::vector<IndexPair> got;
    // Not passed through Ordered: the order within the pair is part of what is compared.
    for (const PairLog::Entry& e : log.entries) got.push_back({Index(pts, e.first), Index(pts, e.second)});
    EXPECT_EQ(got, expected);

    // The cells and their neighbours hold every near pair.
    EXPECT_EQ(NeighbourPairs(g, pts, tol), BruteForce(pts, tol, false));
  }
}

TEST(GridElemCloudTest, NearPointsInNeighbouringCellsAreNotReportedByTheGrid) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    // The points are 0.0002 apart across the line at x = 1, well under the tolerance of 0.001, but
    // belong to cells (0, 0) and (1, 0).
    std::vector<Point2D> pts = {Point2D(f.X(0.9999), f.Y(0.5)), Point2D(f.X(1.0001), f.Y(0.5))};
    GridElem g;
    MakeGrid(g, f);
    for (Point2D& p : pts) g.Add(0, &p);
    const double tol = 1e-3 * f.s;
    // Rounding at a large offset could put both on one side of the line, and the test would then
    // prove nothing.
    ASSERT_NE(CellOf(g, pts[0]), CellOf(g, pts[1]));
    PairLog log;
    EXPECT_FALSE(g.CompileNearPoints(tol, log));
    size_t calls = 0;
    EXPECT_TRUE(Duplicates(g, pts, tol, &calls).empty());
    EXPECT_EQ(NeighbourPairs(g, pts, tol), PairSet{IndexPair(0, 1)});
  }
}

TEST(GridElemCloudTest, CloudMovedByFractionsOfACell) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = 0.5 * f.s;
    std::vector<Point2D> base = Cloud(f, 0.5, 29);
    GridElem g0;
    const RangeR12D box0 = BoxOf(base, 1e-3 * f.s);
    Fill(g0, box0, base);
    size_t calls = 0;
    const PairSet inCells = Duplicates(g0, base, tol, &calls);
    const PairSet all = BruteForce(base, tol, false);
    const double cell = g0.GetBoxSize(0) / f.s;  // in unit coordinates
    // A box that holds the cloud at every shift.
    RangeR12D fixed = box0;
    // The largest shift is 0.75 of a cell, so one cell of room at the upper ends is enough; no
    // shift goes downwards.
    fixed[0].SetMax(fixed[0].GetMax() + cell * f.s);
    fixed[1].SetMax(fixed[1].GetMax() + cell * f.s);
    bool changed = false;
    for (double t : {0.25, 0.5, 0.75}) {
      for (const auto& [ax, ay] : {std::pair{1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{1.0, 1.0}}) {
        SCOPED_TRACE("shift " + std::to_string(t) + " of a cell along (" + std::to_string(ax) + ", " +
                     std::to_string(ay) + ")");
        const double dx = t * cell * ax, dy = t * cell * ay;
        // The same seed draws the same numbers, so each index names the same point, moved, and
        // pairs can be compared with those of base.
        std::vector<Point2D> moved = Cloud(f, 0.5, 29, dx, dy);
        // The box moves with the points: the same cells, the same pairs.
        GridElem g;
        RangeR12D box = box0;
        // The shift is scaled because the box is in frame coordinates, while dx and dy are in unit
        // ones.
        box.Translate(dx * f.s, dy * f.s);
        Fill(g, box, moved);
        EXPECT_EQ(Duplicates(g, moved, tol, &calls), inCells);
        EXPECT_EQ(NeighbourPairs(g, moved, tol), all);
        // The box stays: the grid lines cut other pairs, and the cells with
        // their neighbours still hold every near pair.
        GridElem h;
        Fill(h, fixed, moved);
        // A single shift may leave the pairs within cells as they were, so one difference over the
        // nine shifts satisfies the check at the end. The neighbour search must give the same
        // pairs either way.
        if (Duplicates(h, moved, tol, &calls) != inCells) changed = true;
        EXPECT_EQ(NeighbourPairs(h, moved, tol), all);
      }
    }
    EXPECT_TRUE(changed) << "some shift moves pairs across grid lines";
  }
}

}  // namespace
