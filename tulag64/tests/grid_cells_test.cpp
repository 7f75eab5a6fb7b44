// Cell grids: matrix sizing, the walk, cell arithmetic of every position and
// index query, sets and covers of cells, sizing for a number of items, and
// grids whose cell array could not be made.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/grids/Grid2DDword.h"
#include "geometry/lines/Lineal2D.h"
#include "tests/support/CellIndex.h"
#include "tests/support/Frames.h"

namespace {

using Ovo::Grid1D;
using Ovo::Grid2DDword;
using Ovo::GridPoint2D;
using Ovo::GridRectBase;
using Ovo::GridRectDword;
using Ovo::LocalGrid2D;
using Ovo::NPair;
using Ovo::Ovo2d;
using Ovo::Point2D;
using Ovo::RangeInt;
using Ovo::RangeInt2D;
using Ovo::RangeR12D;
using Ovo::RectList;
using Ovo::RectSet;
using Ovo::Segment2D;
using testutil::Frame;
using testutil::Frames;
using testutil::Str;

// GetNext returns the cell at p and moves p on, to null after the last, so an empty list gives an
// empty vector. List order is kept, and callers compare it.
std::vector<NPair> Indices(const RectList<GridRectDword>& list) {
  std::vector<NPair> out;
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) out.push_back(list.GetNext(p)->m_index);
  return out;
}

// An entry is dereferenced without a test, so a set holding null must not be passed here.
std::vector<NPair> Indices(const RectSet<GridRectDword>& set) {
  std::vector<NPair> out;
  for (INT_PTR k = 0; k < set.GetSize(); ++k) out.push_back(set.GetAt(k)->m_index);
  return out;
}

// The grid of the tables: [0, 10] x [0, 5] in 4 x 2 cells of 2.5, mapped
// through the frame.
void MakeGrid(Grid2DDword& g, const Frame& f) {
  // SetDimensions leaves the grid uninitialised and Init gives the cells their indices, so Init
  // comes last. At a large offset the ends are rounded; tests that need a point exactly on a grid
  // line ask GetKnot instead of computing f.X(2.5).
  g.SetRange(0, f.X(0), f.X(10));
  g.SetRange(1, f.Y(0), f.Y(5));
  g.SetDimensions(4, 2);
  g.Init();
}

// ---- sizing and the walk

TEST(MatrTest, ResizingKeepsAnArrayThatIsLargeEnoughWithItsContents) {
  Grid2DDword g;
  EXPECT_TRUE(g.SetDimensions(5, 5));
  g.Init();
  // Cells are stored row by row: (2, 3) with 5 columns is element 2 * 5 + 3 = 13. With 4 columns
  // the same element is (3, 1), since 3 * 4 + 1 = 13.
  g.Get(2, 3)->Set(77);  // element 13
  EXPECT_TRUE(g.IsInitialised());
  // The result tells whether a new array was asked for, not whether sizing worked. The initialised
  // state is dropped all the same, because the stored indices belong to the old layout.
  EXPECT_FALSE(g.SetDimensions(4, 4)) << "16 cells fit into 25";
  EXPECT_FALSE(g.IsInitialised());
  EXPECT_EQ(g.GetRows(), 4);
  EXPECT_EQ(g.GetCols(), 4);
  EXPECT_EQ(g.GetDim(0), 4);
  EXPECT_EQ(g.GetDim(1), 4);
  EXPECT_EQ(g.GetSize(), 4);
  EXPECT_EQ(g.Get(3, 1)->m_value, 77u) << "the same element 13, contents kept";
  EXPECT_FALSE(g.SetDimensions(4, 4)) << "same dimensions";
  // 36 cells exceed the 25 the array has held since the first call; the shrink to 16 did not
  // reduce its capacity.
  EXPECT_TRUE(g.SetDimensions(6, 6));
  EXPECT_EQ(g.Get(3, 0)->m_value, 0u) << "a new array of default cells";
  g.Reset();
  EXPECT_FALSE(g.SetDimensions(0, 3));
  EXPECT_FALSE(g.HasCells());
  EXPECT_EQ(g.GetRows(), 0);
}

// Increment raises i first, and j when i runs out, although the array itself is stored row by row.
// On the last index it returns false and leaves k as it was. The do-while form is needed because k
// must be used once before the first step.
TEST(LocalGrid2DTest, WalkOfTwoByThreeGridIsColumnByColumn) {
  Grid2DDword g;
  g.SetDimensions(2, 3);
  const std::vector<NPair> expected = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}};
  std::vector<NPair> walk;
  NPair k(0, 0);
  do walk.push_back(k);
  while (g.Increment(k));
  EXPECT_EQ(walk, expected);
  EXPECT_EQ(k, NPair(1, 2)) << "the last index stays";
  g.Init();
  for (const NPair& e : expected) EXPECT_EQ(g.Get(e.i, e.j)->m_index, e) << Str(e);
}

// A range alone makes no cells. Queries must then answer with null, false or -1, even for a point
// such as 0.5 that lies in the range, and Init must not mark the grid initialised.
TEST(LocalGrid2DTest, NewGridHasNoCells) {
  Grid2DDword g;
  g.SetRange(0, 0, 1);
  g.SetRange(1, 0, 1);
  const double v[2] = {0.5, 0.5};
  NPair k(0, 0);
  EXPECT_EQ(g.GetAt(k), nullptr);
  EXPECT_FALSE(g.In(v, k));
  EXPECT_FALSE(g.IsInClosed(v, k));
  EXPECT_FALSE(g.InRange(k));
  EXPECT_FALSE(g.Increment(k));
  EXPECT_EQ(g.GetBox(v), nullptr);
  g.Init();
  EXPECT_FALSE(g.IsInitialised());
  EXPECT_EQ(g.GetIndexSafe(0, 0.5), -1);
}

TEST(LocalGrid2DTest, CopyHasItsOwnCells) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  g.Get(1, 1)->Set(5);
  Grid2DDword c(g);
  EXPECT_EQ(c.GetRows(), 4);
  EXPECT_EQ(c.GetCols(), 2);
  EXPECT_TRUE(c.IsInitialised());
  EXPECT_EQ(c.m_box[0].GetMax(), 10.0);
  // The pointers are compared first: with a shared array the value check that follows would pass
  // for the wrong reason.
  ASSERT_NE(c.Get(1, 1), g.Get(1, 1));
  EXPECT_EQ(c.Get(1, 1)->m_value, 5u);
  EXPECT_EQ(c.Get(3, 1)->m_index, NPair(3, 1));
  c.Get(1, 1)->Set(6);
  EXPECT_EQ(g.Get(1, 1)->m_value, 5u);
  Grid2DDword a;
  // The target begins with 81 cells, more than the 8 to be copied, so the assignment must take
  // over the dimensions and not just the values.
  a.SetDimensions(9, 9);
  a = g;
  EXPECT_EQ(a.GetRows(), 4);
  EXPECT_EQ(a.Get(1, 1)->m_value, 5u);
  ASSERT_NE(a.Get(1, 1), g.Get(1, 1));
}

// ---- queries by position

// A coordinate: a unit coordinate through the frame, or a knot of the grid
// itself (knot >= 0), so that on-knot cases hold at every offset.
struct Coord {
  // Used only while knot is negative. {1} is therefore the unit coordinate 1, while {0, 1} is knot
  // 1 and its 0 is ignored.
  double unit;
  int knot = -1;
};

struct PointCase {
  const char* name;
  Coord x, y;
  // Clamped on each axis: x = -3 gives i = 0 and x = 12 gives i = 3, so a point outside the box
  // still has a cell.
  NPair cell;          // GetIndex
  bool knotX, knotY;   // on-knot flags
  NPair safe;          // GetIndexSafe per axis
  bool inRange;        // closed box
  bool inOpen;         // more than 1e-3 of a cell inside
};

// googletest finds PrintTo by argument lookup and prints the row's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

// For inside_last_cell, 9 / 2.5 = 3.6 gives i = 3 and 4 / 2.5 = 1.6 gives j = 1. upper_corner sits
// on knot 4 of x and knot 2 of y; these are clamped to cell (3, 1), yet the on-knot flags stay
// true. A point on an inner line is still in the open range, since only the outer border limits
// that.
const PointCase kPoints[] = {
    {"inside_first_cell", {1}, {1}, {0, 0}, false, false, {0, 0}, true, true},
    {"inside_last_cell", {9}, {4}, {3, 1}, false, false, {3, 1}, true, true},
    // an inner grid line belongs to the cell above it
    {"on_inner_x_line", {0, 1}, {1}, {1, 0}, true, false, {1, 0}, true, true},
    {"on_inner_lines_both", {0, 2}, {0, 1}, {2, 1}, true, true, {2, 1}, true, true},
    {"lower_corner", {0, 0}, {0, 0}, {0, 0}, true, true, {0, 0}, true, false},
    {"upper_corner", {0, 4}, {0, 2}, {3, 1}, true, true, {3, 1}, true, false},
    {"below_box", {-3}, {-1}, {0, 0}, false, false, {0, 0}, false, false},
    {"above_box", {12}, {9}, {3, 1}, false, false, {3, 1}, false, false},
    {"below_x_above_y", {-0.5}, {7}, {0, 1}, false, false, {0, 1}, false, false},
};

class GridPointTest : public testing::TestWithParam<PointCase> {};

// Queries based on the index accept a point outside the box through clamping, while those based on
// geometry reject it. The checks below keep the two kinds apart.
TEST_P(GridPointTest, EveryPositionQueryAgreesAtEveryFrame) {
  const PointCase& c = GetParam();
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Grid2DDword g;
    MakeGrid(g, f);
    // A knot is read back from this grid, because f.X(2.5) may round to a neighbouring double at a
    // large offset and then miss the line.
    const double v[2] = {c.x.knot >= 0 ? g.GetKnot(0, c.x.knot) : f.X(c.x.unit),
                         c.y.knot >= 0 ? g.GetKnot(1, c.y.knot) : f.Y(c.y.unit)};
    const Point2D p(v[0], v[1]);
    const bool inside = c.inRange;

    EXPECT_EQ(g.GetIndex(v), c.cell);
    // -7 is no index of the grid, so a GetInd that left one axis unwritten would be caught.
    NPair ind(-7, -7);
    g.GetInd(v, ind);
    EXPECT_EQ(ind, c.cell);
    EXPECT_EQ(g.GetIndexSafe(0, v[0]), c.safe.i);
    EXPECT_EQ(g.GetIndexSafe(1, v[1]), c.safe.j);
    // The flags start as the opposite of the expected values, so GetLayer must write them
    // whichever way the answer goes.
    bool kx = !c.knotX, ky = !c.knotY;
    EXPECT_EQ(g.GetLayer(0, v[0], kx), c.cell.i);
    EXPECT_EQ(g.GetLayer(1, v[1], ky), c.cell.j);
    EXPECT_EQ(kx, c.knotX);
    EXPECT_EQ(ky, c.knotY);

    GridPoint2D loc;
    g.GetPointLocation(v, loc);
    EXPECT_EQ(loc.m_point[0], v[0]);
    EXPECT_EQ(loc.m_point[1], v[1]);
    EXPECT_EQ(loc.m_location[0].index, c.cell.i);
    EXPECT_EQ(loc.m_location[1].index, c.cell.j);
    EXPECT_EQ(loc.m_location[0].onKnot, c.knotX);
    EXPECT_EQ(loc.m_location[1].onKnot, c.knotY);

    NPair boxIndex;
    GridRectDword* cell = g.GetBox(v, boxIndex);
    EXPECT_EQ(boxIndex, c.cell);
    EXPECT_EQ(cell, g.Get(c.cell.i, c.cell.j));
    EXPECT_EQ(g.GetBox(v), cell);
    bool flags[2] = {!c.knotX, !c.knotY};
    EXPECT_EQ(g.GetBox(p, flags), cell);
    EXPECT_EQ(flags[0], c.knotX);
    EXPECT_EQ(flags[1], c.knotY);
    RectList<GridRectDword> list;
    g.GetBox(v, list);
    // A null point adds nothing: the list checked next still holds just the cell of the call
    // above.
    g.GetBox(static_cast<const double*>(nullptr), list);
    EXPECT_EQ(Indices(list), std::vector<NPair>{c.cell});

    // In compares cell indices, not coordinates. For below_box, (-3, -1) is clamped to cell (0,
    // 0), so In is true while InRange on the same point is false.
    EXPECT_TRUE(g.In(v, c.cell));
    EXPECT_TRUE(g.In(p, c.cell));
    EXPECT_FALSE(g.In(v, NPair(c.cell.i == 0 ? 1 : 0, c.cell.j)));
    EXPECT_EQ(g.InRange(v), c.inRange);
    EXPECT_EQ(g.InOpenRange(v, 2.5e-3 * f.s), c.inOpen);
    // The closed box of the point's cell holds a point of the box.
    EXPECT_EQ(g.IsInClosed(v, c.cell), inside);
    RangeR12D r;
    // GetRect by position returns the rectangle of the clamped cell. For x = -3 that is the cell
    // from 0 to 2.5, which does not hold the point.
    g.GetRect(v, r);
    EXPECT_EQ(r.In(v), inside);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GridPointTest, testing::ValuesIn(kPoints),
                         [](const testing::TestParamInfo<PointCase>& i) { return std::string(i.param.name); });

TEST(LocalGrid2DTest, NullPointsAreNeitherInRangeNorInOpenRange) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  // InRange is overloaded, and the cast selects the form that takes a coordinate pointer.
  EXPECT_FALSE(g.InRange(static_cast<const double*>(nullptr)));
  EXPECT_FALSE(g.InOpenRange(nullptr, 0.0));
}

TEST(LocalGrid2DTest, SegmentIsInRangeWhenBothEndsAre) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Grid2DDword g;
    MakeGrid(g, f);
    // Only x = 11 of out lies beyond the box; its y = 4 is inside. Both directions are tried so
    // that a check of a single end could not pass.
    const Point2D a(f.X(1), f.Y(1)), b(f.X(9), f.Y(4)), out(f.X(11), f.Y(4));
    EXPECT_TRUE(g.InRange(Segment2D(a, b)));
    EXPECT_TRUE(g.InRange(Segment2D(b, a)));
    EXPECT_FALSE(g.InRange(Segment2D(a, out)));
    EXPECT_FALSE(g.InRange(Segment2D(out, a)));
  }
}

// ---- queries by index

TEST(LocalGrid2DTest, CellGeometryAtEveryFrame) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = f.Tol(10);
    Grid2DDword g;
    MakeGrid(g, f);
    for (int k = 0; k <= 4; ++k) EXPECT_NEAR(g.GetKnot(0, k), f.X(2.5 * k), tol) << k;
    for (int k = 0; k <= 2; ++k) EXPECT_NEAR(g.GetKnot(1, k), f.Y(2.5 * k), tol) << k;
    NPair k(0, 0);
    do {
      SCOPED_TRACE(Str(k));
      double xy[2];
      g.GetBoxLocation(k, xy);
      EXPECT_NEAR(xy[0], f.X(2.5 * k.i), tol);
      EXPECT_NEAR(xy[1], f.Y(2.5 * k.j), tol);
      RangeR12D r;
      g.GetRect(k, r);
      EXPECT_NEAR(r[0].GetMin(), f.X(2.5 * k.i), tol);
      EXPECT_NEAR(r[0].GetMax(), f.X(2.5 * (k.i + 1)), tol);
      EXPECT_NEAR(r[1].GetMin(), f.Y(2.5 * k.j), tol);
      EXPECT_NEAR(r[1].GetMax(), f.Y(2.5 * (k.j + 1)), tol);
      Ovo2d c;
      // The centre lies half a cell, 1.25, above the lower corner: cell (3, 1) gives (8.75, 3.75)
      // in unit coordinates.
      g.GetRectCenter(k, c);
      EXPECT_NEAR(c[0], f.X(2.5 * k.i + 1.25), tol);
      EXPECT_NEAR(c[1], f.Y(2.5 * k.j + 1.25), tol);
      EXPECT_TRUE(g.InRange(k));
    } while (g.Increment(k));
    EXPECT_NEAR(g.GetBoxSize(0), 2.5 * f.s, tol);
    EXPECT_NEAR(g.GetBoxSize(1), 2.5 * f.s, tol);
    EXPECT_NEAR(g.GetBoxSize(), 2.5 * f.s, tol);
    EXPECT_TRUE(g.IsValid()) << "10 x 5 in 4 x 2 cells is square";
    Grid1D p;
    g.GetProjection(1, p);
    EXPECT_EQ(p.GetSegmentCount(), 2);
    EXPECT_EQ(p.GetRange().GetMin(), g.m_box[1].GetMin());
    EXPECT_EQ(p.GetRange().GetMax(), g.m_box[1].GetMax());
    // Cell sizes follow from the range and the dimensions, so no Init is needed here: y now has 5
    // / 4 = 1.25 against 2.5 on x.
    g.SetDimensions(4, 4);
    EXPECT_FALSE(g.IsValid()) << "4 x 4 cells are 2.5 x 1.25";
    EXPECT_NEAR(g.GetBoxSize(), 2.5 * f.s, tol) << "the larger size";
  }
}

TEST(LocalGrid2DTest, IndicesOutsideTheGridAreNotCells) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  // Each axis must be tested by itself. (0, 2) would be element 0 * 2 + 2 = 2 of the array, which
  // belongs to cell (1, 0), so a bound on the element number alone would let it through. (4, 0)
  // gives 8, one past the last element.
  for (const NPair& k : {NPair(-1, 0), NPair(0, -1), NPair(4, 0), NPair(0, 2), NPair(4, 2)}) {
    EXPECT_FALSE(g.InRange(k)) << Str(k);
    EXPECT_EQ(g.GetAt(k), nullptr) << Str(k);
    EXPECT_EQ(g.Get(k.i, k.j), nullptr) << Str(k);
    const double v[2] = {1, 1};
    EXPECT_FALSE(g.IsInClosed(v, k)) << Str(k);
  }
}

TEST(LocalGrid2DTest, SetRangeOfAnotherAxisChangesNothing) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  g.SetRange(2, -100, 100);
  g.SetRange(-1, -100, 100);
  EXPECT_EQ(g.m_box[0].GetMin(), 0.0);
  EXPECT_EQ(g.m_box[0].GetMax(), 10.0);
  EXPECT_EQ(g.m_box[1].GetMin(), 0.0);
  EXPECT_EQ(g.m_box[1].GetMax(), 5.0);
}

struct AdvanceCase {
  const char* name;
  NPair from;
  // eTriNo steps towards 0, eTriYes away from it, and eTriUndef does not move.
  int axis, direction;
  bool moved;
  NPair to;
};

void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

// On the 4 x 2 grid.
const AdvanceCase kAdvance[] = {
    {"x_down_from_0", {0, 1}, 0, Ovo::eTriNo, false, {0, 1}},
    {"x_up_from_last", {3, 0}, 0, Ovo::eTriYes, false, {3, 0}},
    {"y_down_from_0", {2, 0}, 1, Ovo::eTriNo, false, {2, 0}},
    {"y_up_from_last", {2, 1}, 1, Ovo::eTriYes, false, {2, 1}},
    {"x_up", {2, 1}, 0, Ovo::eTriYes, true, {3, 1}},
    {"x_down", {3, 1}, 0, Ovo::eTriNo, true, {2, 1}},
    {"y_up", {1, 0}, 1, Ovo::eTriYes, true, {1, 1}},
    {"y_down", {1, 1}, 1, Ovo::eTriNo, true, {1, 0}},
    {"undecided", {1, 0}, 0, Ovo::eTriUndef, false, {1, 0}},
    {"other_axis", {1, 0}, 2, Ovo::eTriYes, false, {1, 0}},
};

class AdvanceTest : public testing::TestWithParam<AdvanceCase> {};

// A refused step must leave the index as it was. From (3, 0) a step up on x would reach i = 4, so
// false is returned and (3, 0) stays.
TEST_P(AdvanceTest, MovesOneCellAndNeverLeavesTheGrid) {
  const AdvanceCase& c = GetParam();
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  NPair k = c.from;
  EXPECT_EQ(g.Advance(k, c.axis, c.direction), c.moved);
  EXPECT_EQ(k, c.to);
}

INSTANTIATE_TEST_SUITE_P(Table, AdvanceTest, testing::ValuesIn(kAdvance),
                         [](const testing::TestParamInfo<AdvanceCase>& i) { return std::string(i.param.name); });

// ---- sets of cells

TEST(LocalGrid2DTest, AddAppendsARowOrAColumnWithoutTestingForDuplicates) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  RectSet<GridRectDword> set;
  // With false, the number 1 is i and the range runs over j; with true it is j and the range runs
  // over i. The second call therefore yields (0, 1) to (3, 1), and (1, 1) enters the set three
  // times in all.
  g.Add(set, 1, RangeInt(0, 1), false);
  g.Add(set, 1, RangeInt(0, 5), true);  // indices 4 and 5 are outside
  g.Add(set, 1, RangeInt(1, 1), false);
  EXPECT_EQ(Indices(set), (std::vector<NPair>{{1, 0}, {1, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {1, 1}}));
}

TEST(RectSetTest, AddsUniquelyOnlyCellsThatAreNotNullOrPresent) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  RectSet<GridRectDword> set;
  EXPECT_EQ(set.AddUnique(g.Get(1, 0)), 0);
  EXPECT_EQ(set.AddUnique(g.Get(2, 0)), 1);
  EXPECT_EQ(set.AddUnique(g.Get(1, 0)), -1);
  EXPECT_EQ(set.AddUnique(nullptr), -1);
  EXPECT_EQ(set.Find(g.Get(2, 0)), 1);
  EXPECT_EQ(set.Find(g.Get(3, 0)), -1);
  EXPECT_EQ(Indices(set), (std::vector<NPair>{{1, 0}, {2, 0}}));
}

TEST(LocalGrid2DTest, RectangularSetRunsIOuter) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  // The order differs from that of Increment: j changes fastest here, so (1, 1) precedes (2, 0).
  RangeInt2D r;
  r.m_x = RangeInt(1, 2);
  r.m_y = RangeInt(0, 1);
  RectList<GridRectDword> list;
  g.ListRectangularSet(r, list);
  EXPECT_EQ(Indices(list), (std::vector<NPair>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

struct CoverCase {
  const char* name;
  double x0, x1, y0, y1;  // unit box; 2.5 and 5 are grid lines
  std::vector<NPair> cells;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

// In across_both, 4 / 2.5 = 1.6 and 6 / 2.5 = 2.4, so i is 1 and 2; y from 2 to 3 spans the line
// at 2.5, so j is 0 and 1. outside_box must give nothing, although clamping 11 and 12 would lead
// to i = 3.
const CoverCase kCovers[] = {
    {"inside_one_cell", 0.5, 2, 0.5, 2, {{0, 0}}},
    {"across_x_lines", 1, 6, 0.5, 2, {{0, 0}, {1, 0}, {2, 0}}},
    {"across_both", 4, 6, 2, 3, {{1, 0}, {1, 1}, {2, 0}, {2, 1}}},
    {"whole_box", 0, 10, 0, 5, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
    {"beyond_box", -20, 30, 1, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    {"outside_box", 11, 12, 1, 2, {}},
};

class CoverTest : public testing::TestWithParam<CoverCase> {};

TEST_P(CoverTest, ListCoverGivesTheCellsThatCoverABox) {
  const CoverCase& c = GetParam();
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Grid2DDword g;
    MakeGrid(g, f);
    RectList<GridRectDword> list;
    // No row ends on an inner grid line, where rounding in a frame could add or drop a cell.
    // whole_box ends on the box itself, whose ends MakeGrid computes from the same unit values.
    g.ListCover(RangeR12D(f.X(c.x0), f.X(c.x1), f.Y(c.y0), f.Y(c.y1)), list);
    EXPECT_EQ(Indices(list), c.cells);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CoverTest, testing::ValuesIn(kCovers),
                         [](const testing::TestParamInfo<CoverCase>& i) { return std::string(i.param.name); });

TEST(LocalGrid2DTest, CoverEndingOnAGridLineLeavesTheCellBeyond) {
  Grid2DDword g;
  MakeGrid(g, {1e3, 1e7, -1e7});
  RectList<GridRectDword> list;
  // By position, knot 2 of x belongs to i = 2 and knot 1 of y to j = 1, but a cover that merely
  // touches those lines must not list the cells there.
  g.ListCover(RangeR12D(g.GetKnot(0, 1), g.GetKnot(0, 2), g.GetKnot(1, 0), g.GetKnot(1, 1)), list);
  EXPECT_EQ(Indices(list), std::vector<NPair>{NPair(1, 0)});
}

TEST(LocalGrid2DTest, FindCoverGivesTheFirstCellOfTheSetWhoseClosedBoxHoldsThePoint) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Grid2DDword g;
    MakeGrid(g, f);
    RectSet<GridRectDword> set;
    // A null handed to the set must not disturb the search. (1, 0) goes in before (0, 0) so that
    // the order of the set, not that of the grid, decides the point on the line.
    set.Add(nullptr);
    set.Add(g.Get(1, 0));
    set.Add(g.Get(0, 0));
    const double inFirst[2] = {f.X(1), f.Y(1)};
    const double onLine[2] = {g.GetKnot(0, 1), f.Y(1)};
    const double elsewhere[2] = {f.X(9), f.Y(4)};
    EXPECT_EQ(g.FindCover(inFirst, set), g.Get(0, 0));
    EXPECT_EQ(g.FindCover(onLine, set), g.Get(1, 0)) << "both closed boxes hold it";
    EXPECT_EQ(g.FindCover(elsewhere, set), nullptr);
  }
}

// ---- sizing for a number of items

struct SizeCase {
  const char* name;
  double lx, ly;
  int n;
  int rows, cols;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// The sized rows fit one rule. Both dimensions together are twice the truncated root of n; x takes
// its truncated share by length, y gets the rest, and neither goes below 1. For 10 items in 30 by
// 10 the sum is 2 * 3 = 6, x takes 6 * 30 / 40 = 4.5, so 4, and y the remaining 2. For 9801 the
// sum is 198, x takes 148 and y 50.
const SizeCase kSizes[] = {
    {"ten_in_30_by_10", 30, 10, 10, 4, 2},
    {"ten_in_square", 10, 10, 10, 3, 3},
    {"none", 30, 10, 0, 1, 1},
    {"one", 30, 10, 1, 1, 1},
    {"thin_box", 100, 0, 10, 6, 1},
    {"tall_box", 0, 100, 10, 1, 5},
    {"near_ten_thousand", 30, 10, 9801, 148, 50},
    // 99 items give 2 * 9 cells (the root truncated)
    {"just_below_a_square", 10, 10, 99, 9, 9},
    {"zero_size_box", 0, 0, 10, 7, 7},  // unchanged
};

class SizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(SizeTest, CalcuateDimensionsSharesCellsInProportionToTheSides) {
  const SizeCase& c = GetParam();
  // At the origin the sides are exact multiples of the scale, so the
  // proportions (and their truncation) are those of the table.
  for (const Frame& f : Frames()) {
    // Ten items in a square give x exactly 6 / 2 = 3; a side shortened by rounding at an offset
    // could bring that just under 3, truncated to 2.
    if (f.ox != 0 || f.oy != 0) continue;
    SCOPED_TRACE(f.Name());
    Grid2DDword g;
    g.SetRange(0, f.X(0), f.X(c.lx));
    g.SetRange(1, f.Y(0), f.Y(c.ly));
    // 7 by 7 shows whether the call changed anything: with both sides zero there is no proportion
    // to share by, and the dimensions stay.
    g.SetDimensions(7, 7);
    g.Init();
    g.CalcuateDimensions(c.n);
    EXPECT_EQ(g.GetRows(), c.rows);
    EXPECT_EQ(g.GetCols(), c.cols);
    if (c.rows != 7) {
      EXPECT_FALSE(g.IsInitialised());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SizeTest, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.name); });

TEST(Grid2DDwordTest, ResetClearsTheValuesThatResizingKeeps) {
  Grid2DDword g;
  MakeGrid(g, {1, 0, 0});
  NPair k(0, 0);
  do g.GetAt(k)->Set(static_cast<std::uint64_t>(k.i * 10 + k.j + 1));
  while (g.Increment(k));
  // 4 cells fit into the 8 held, so no array is made. With 2 columns before and after, (1, 1)
  // remains element 3 and keeps its value 12.
  g.SetDimensions(2, 2);
  EXPECT_NE(g.Get(1, 1)->m_value, 0u);
  g.Reset();
  k = NPair(0, 0);
  do EXPECT_EQ(g.GetAt(k)->m_value, 0u) << Str(k);
  while (g.Increment(k));
}

// ---- cell arrays that cannot be made

// A cell whose array allocation is refused.
struct RefusedCell : GridRectBase {
  // A null result from a noexcept allocation function makes the new expression yield null without
  // constructing cells. As a class member it also hides the global forms, so a plain new[] of this
  // type would not compile.
  static void* operator new[](std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void operator delete[](void* p) noexcept { ::operator delete[](p); }
};

// Each grid is asked every query; none may touch a missing array.
template <class Grid>
void ExpectNoCells(Grid& g) {
  EXPECT_FALSE(g.HasCells());
  EXPECT_EQ(g.GetRows(), 0);
  EXPECT_EQ(g.GetCols(), 0);
  g.Init();
  EXPECT_FALSE(g.IsInitialised());
  const double v[2] = {1, 1};
  NPair k(0, 0);
  EXPECT_EQ(g.GetAt(k), nullptr);
  EXPECT_EQ(g.GetPtr(0, 0), nullptr);
  EXPECT_EQ(g.GetBox(v), nullptr);
  EXPECT_FALSE(g.Increment(k));
  EXPECT_FALSE(g.InRange(k));
  EXPECT_FALSE(g.In(v, k));
  EXPECT_FALSE(g.IsInClosed(v, k));
  EXPECT_EQ(g.GetIndexSafe(0, 1.0), -1);
  // The box is 10 wide, but there are no cells to divide it among, so the size is given as 0.
  EXPECT_EQ(g.GetBoxSize(), 0.0);
  EXPECT_FALSE(g.Advance(k, 0, Ovo::eTriYes));
  // The cell type is taken from GetAt so that the helper serves both kinds of grid. decltype does
  // not evaluate its operand, so the null is not dereferenced, and the reference that * yields
  // must be stripped for the list.
  RectList<typename std::remove_reference_t<decltype(*g.GetAt(k))>> list;
  g.ListCover(g.m_box, list);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(LocalGrid2DTest, RefusedArrayLeavesAGridWithoutCellsThatAnswersEveryQuery) {
  LocalGrid2D<RefusedCell> g;
  g.SetRange(0, 0, 10);
  g.SetRange(1, 0, 10);
  // True reports the attempt; a caller must ask HasCells to learn whether it succeeded.
  EXPECT_TRUE(g.SetDimensions(3, 3)) << "an array was asked for";
  ExpectNoCells(g);
}

TEST(Grid2DDwordTest, CountBeyondTheCellIndexIsRefusedAndTheGridRecovers) {
  Grid2DDword g;
  g.SetRange(0, 0, 10);
  g.SetRange(1, 0, 10);
  // The grid first has 4 working cells, so the refusal must also give up the old dimensions.
  g.SetDimensions(2, 2);
  // 2^16 * 2^16 = 2^32 cells lie beyond the largest 32-bit int, 2^31 - 1; a product in 32 bits
  // would wrap to 0 and look small.
  EXPECT_TRUE(g.SetDimensions(1 << 16, 1 << 16));
  ExpectNoCells(g);
  g.Reset();
  EXPECT_EQ(g.Get(0, 0), nullptr);
  EXPECT_TRUE(g.SetDimensions(1 << 16, 1 << 16)) << "asked again, refused again";
  EXPECT_TRUE(g.SetDimensions(3, 2));
  g.Init();
  EXPECT_EQ(g.Get(2, 1)->m_index, NPair(2, 1));
}

}  // namespace
