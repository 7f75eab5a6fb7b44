// Triangle cover sets and cell polygons: the 2 x 2 and 3 x 3 grid tables,
// proximity covers and covered sets; seeded triangles whose cell polygons
// (and the cells they cover whole) tile the part of the triangle inside the
// grid's box, checked against a clip of the triangle by the box, for
// triangles inside, across and outside the box, at every scale and offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/grids/Grid2D.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/lines/Lineal2D.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::Frame;
using testutil::Frames;

using Tri = testutil::OwnTriangle;

// Both ranges start at the frame's origin, and callers pass equal counts and extents, so each cell
// is one frame unit wide. In the index (i, j), i runs along x: cell (1, 0) starts at x = 1, y = 0.
void MakeGrid(Grid2D& g, const Frame& f, int rows, int cols, double x1, double y1) {
  g.SetRange(0, f.X(0), f.X(x1));
  g.SetRange(1, f.Y(0), f.Y(y1));
  g.SetDimensions(rows, cols);
  g.Init();
}

// The set's own order is kept, so comparing the result also fixes the order in which cells were
// found. A test that does not care about order sorts the result first.
std::vector<std::pair<int, int>> Indices(const RectSet<GridRect>& set) {
  std::vector<std::pair<int, int>> out;
  for (INT_PTR k = 0; k < set.GetSize(); ++k) out.emplace_back(set[k]->m_index.i, set[k]->m_index.j);
  return out;
}

// A cell vertex expected: point (unit frame), entry and, for boundary
// points, the side (or corner) number; side -1 is not checked.
struct Vertex {
  double x, y;
  int entry;
  // For a grid corner inserted into the polygon (entry -1) this holds the corner number instead.
  // Cell corners count counter-clockwise from the lower left, sides counter-clockwise from the
  // bottom.
  int side = -1;
};

// The starting vertex and the direction count too: vertex k is compared with want[k], with no
// search for a rotated match.
void ExpectPolygon(const Frame& f, const GridRect& cell, const std::vector<Vertex>& want) {
  // The count is asserted first so that the loop does not read points the cell does not hold. A
  // failed ASSERT leaves this helper, but the calling test goes on.
  ASSERT_EQ(cell.m_nCount, want.size()) << "cell (" << cell.m_index.i << ", " << cell.m_index.j << ")";
  for (size_t k = 0; k < want.size(); ++k) {
    const PointRect& p = cell.m_points[k];
    SCOPED_TRACE("vertex " + std::to_string(k));
    EXPECT_NEAR(p.point.m_x, f.X(want[k].x), 4 * f.Tol());
    EXPECT_NEAR(p.point.m_y, f.Y(want[k].y), 4 * f.Tol());
    EXPECT_EQ(p.entry, want[k].entry);
    if (want[k].side >= 0) {
      EXPECT_EQ(p.side, want[k].side);
    }
  }
}

// Shoelace about the first vertex (no cancellation far from the origin).
double PolygonArea(const std::vector<std::pair<double, double>>& v) {
  // A fan of triangles from vertex 0: the unit square gives 1 for k = 1 and 1 for k = 2, half of
  // which is 1. Counter-clockwise outlines come out positive, and fewer than three vertices give
  // 0.
  double a = 0;
  for (size_t k = 1; k + 1 < v.size(); ++k) {
    const double px = v[k].first - v[0].first, py = v[k].second - v[0].second;
    const double qx = v[k + 1].first - v[0].first, qy = v[k + 1].second - v[0].second;
    a += px * qy - qx * py;
  }
  return 0.5 * a;
}

// The triangle clipped by the box (Sutherland-Hodgman): the reference area.
double ClippedArea(std::vector<std::pair<double, double>> poly, const RangeR12D& box) {
  // Edges 0 to 3 are x min, x max, y min and y max. Each pass clips what the previous one left,
  // and an emptied polygon ends the loop.
  for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
    const int axis = edge / 2;
    const bool upper = edge % 2 == 1;
    const double limit = upper ? box[axis].m_max : box[axis].m_min;
    auto inside = [&](const std::pair<double, double>& p) {
      const double v = axis == 0 ? p.first : p.second;
      // The limit itself counts as inside. A vertex on it whose neighbour is outside is pushed
      // twice, once as itself and once as the crossing, which adds nothing to the area.
      return upper ? v <= limit : v >= limit;
    };
    std::vector<std::pair<double, double>> out;
    for (size_t k = 0; k < poly.size(); ++k) {
      const auto& p = poly[k];
      const auto& q = poly[(k + 1) % poly.size()];
      if (inside(p)) out.push_back(p);
      if (inside(p) != inside(q)) {
        const double pv = axis == 0 ? p.first : p.second, qv = axis == 0 ? q.first : q.second;
        // The divisor cannot be zero: one end is inside and the other is not, so their coordinates
        // differ. From pv = 3 to qv = 5 with limit 4, s is 0.5.
        const double s = (limit - pv) / (qv - pv);
        // The interpolated coordinate on the clipping axis may miss the limit by rounding, so it
        // is overwritten with the limit afterwards.
        std::pair<double, double> r(p.first + s * (q.first - p.first), p.second + s * (q.second - p.second));
        (axis == 0 ? r.first : r.second) = limit;
        out.push_back(r);
      }
    }
    poly = out;
  }
  return poly.size() < 3 ? 0.0 : PolygonArea(poly);
}

// Sum over the cover set: a cell's polygon, or the whole cell when the
// outline does not cross it.
double CoverArea(Grid2D& g, const RectSet<GridRect>& set) {
  // Areas are summed with their sign, so a cell polygon running clockwise lowers the sum and shows
  // up as a mismatch with the clipped area.
  double sum = 0;
  for (INT_PTR k = 0; k < set.GetSize(); ++k) {
    const GridRect& c = *set[k];
    EXPECT_LE(c.m_nCount, GridRect::kMaxPoints);
    // Zero points means the whole cell is taken, so a cell wrongly put in the set without a
    // polygon adds its full area and is noticed.
    if (c.m_nCount == 0) {
      RangeR12D r;
      g.GetCellRange(&c, r);
      sum += r.GetDimension(0) * r.GetDimension(1);
      continue;
    }
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < c.m_nCount; ++i) v.emplace_back(c.m_points[i].point.m_x, c.m_points[i].point.m_y);
    sum += PolygonArea(v);
  }
  return sum;
}

}  // namespace

// ---------------------------------------------------------------- the 2 x 2 grid

TEST(Grid2D, CoverAndPolygonsOnTheTwoByTwoGrid) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Grid2D g;
    MakeGrid(g, f, 2, 2, 2, 2);

    Tri small(f, 0.2, 0.2, 0.8, 0.2, 0.2, 0.8);
    RectSet<GridRect> set;
    ASSERT_TRUE(g.GetCoverSet(small.t, true, set));
    EXPECT_EQ(Indices(set), (std::vector<std::pair<int, int>>{{0, 0}}));
    ExpectPolygon(f, g.Get(0, 0), {{0.2, 0.2, -1}, {0.8, 0.2, -1}, {0.2, 0.8, -1}});
    EXPECT_TRUE(g.IsCovered(small.t, set));
    // The counter-example for IsCovered: a set that holds just the opposite cell leaves the
    // triangle uncovered.
    RectSet<GridRect> far;
    far.Add(&g.Get(1, 1));
    EXPECT_FALSE(g.IsCovered(small.t, far));

    // Polygons live in the grid's cells, not in the set, so they must be cleared before the next
    // triangle or old points could mix with the new ones.
    g.Reset();
    // The slanted edge falls from (0.5, 0.75) to (1.5, 0.25) and meets x = 1 at y = 0.5. Cell (0,
    // 0) gets a quadrilateral of area 0.1875 and cell (1, 0) a triangle of 0.0625, together the
    // triangle's 0.25.
    Tri across(f, 0.5, 0.25, 1.5, 0.25, 0.5, 0.75);
    RectSet<GridRect> two;
    g.GetCoverSet(across.t, true, two);
    EXPECT_EQ(Indices(two), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    ExpectPolygon(f, g.Get(0, 0), {{0.5, 0.25, -1}, {1, 0.25, 0, 1}, {1, 0.5, 1, 1}, {0.5, 0.75, -1}});
    // The two points on x = 1 appear in both cells with opposite roles: where the outline leaves
    // cell (0, 0) through side 1 (entry 0), it enters cell (1, 0) through side 3 (entry 1), and
    // the reverse on the way back.
    ExpectPolygon(f, g.Get(1, 0), {{1, 0.25, 1, 3}, {1.5, 0.25, -1}, {1, 0.5, 0, 3}});
    EXPECT_EQ(g.Get(0, 1).m_nCount, 0);

    g.Reset();
    // Three equal corners have no outline to cut, yet the cell holding them must still be found,
    // whether or not polygons are requested.
    Tri point(f, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5);
    for (bool polygons : {false, true}) {
      RectSet<GridRect> one;
      g.GetCoverSet(point.t, polygons, one);
      EXPECT_EQ(Indices(one), (std::vector<std::pair<int, int>>{{0, 0}}));
      EXPECT_EQ(g.Get(0, 0).m_nCount, 0) << "no polygon for a point";
    }
  }
}

TEST(Grid2D, ProximityCoverTakesTheNeighboursWithinTolerance) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Grid2D g;
    MakeGrid(g, f, 2, 2, 2, 2);
    // The point's own cell comes first, then the x neighbour, the y neighbour and the diagonal
    // one. At (0.95, 0.95) a tolerance of 0.1 reaches 1.05 on both axes, so four cells are
    // expected; at (1.05, 1.5) it reaches back to x = 0.95 but crosses no line in y.
    const struct {
      double x, y;
      std::vector<std::pair<int, int>> cells;
    } cases[] = {
        {0.95, 0.5, {{0, 0}, {1, 0}}},
        {0.95, 0.95, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {0.5, 0.5, {{0, 0}}},
        {0.05, 0.05, {{0, 0}}},  // near the box's corner: no cell beyond
        {1.05, 1.5, {{1, 1}, {0, 1}}},
    };
    for (const auto& c : cases) {
      RectSet<GridRect> set;
      ASSERT_TRUE(g.GetProximityCover(Point2D(f.X(c.x), f.Y(c.y)), 0.1 * f.s, set));
      EXPECT_EQ(Indices(set), c.cells) << c.x << ", " << c.y;
    }
  }
}

// ---------------------------------------------------------------- the 3 x 3 grid

TEST(Grid2D, PolygonsOnTheThreeByThreeGridWithCorners) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Grid2D g;
    MakeGrid(g, f, 3, 3, 3, 3);
    // The long edge is x + y = 2.5, which passes beyond the grid corner (1, 1). That corner is
    // inside the triangle, so it must be inserted into the polygons of the four cells meeting
    // there.
    Tri t(f, 0.5, 0.5, 2, 0.5, 0.5, 2);
    ASSERT_TRUE(g.CreatePolygons(t.t));
    ExpectPolygon(f, g.Get(0, 0), {{0.5, 0.5, -1}, {1, 0.5, 0}, {1, 1, -1, 2}, {0.5, 1, 1}});
    // The triangle's corner at x = 2 lies on the line between cells (1, 0) and (2, 0). It belongs
    // to the first, and the second stays empty.
    ExpectPolygon(f, g.Get(1, 0), {{1, 0.5, 1}, {2, 0.5, -1}, {1.5, 1, 0}, {1, 1, -1, 3}});
    ExpectPolygon(f, g.Get(1, 1), {{1.5, 1, 1}, {1, 1.5, 0}, {1, 1, -1, 0}});
    ExpectPolygon(f, g.Get(0, 1), {{1, 1.5, 1}, {0.5, 2, -1}, {0.5, 1, 0}, {1, 1, -1, 1}});
    for (auto [i, j] : {std::pair{2, 0}, {0, 2}, {2, 2}, {1, 2}, {2, 1}}) EXPECT_EQ(g.Get(i, j).m_nCount, 0);
    RectSet<GridRect> set;
    // Without this the polygons made by CreatePolygons would still be in the cells, and the zero
    // count checked below would say nothing about the call with false.
    g.Reset();
    g.GetCoverSet(t.t, false, set);
    // Sorted because this check is about which cells are covered, not about the order of
    // discovery.
    std::vector<std::pair<int, int>> got = Indices(set);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(g.Get(0, 0).m_nCount, 0) << "without polygons";
  }
}

// ---------------------------------------------------------------- tiling and the box

TEST(Grid2D, CellPolygonsTileTheTriangleInsideTheBox) {
  std::mt19937_64 rng(0x7c0fe2026);
  std::uniform_real_distribution<double> u(-0.5, 4.5);  // about a fifth reaches beyond the box [0, 4]^2
  int checked = 0, across = 0;
  for (const Frame& f : Frames()) {
    Grid2D g;
    MakeGrid(g, f, 4, 4, 4, 4);
    for (int n = 0; n < 60; ++n) {
      double c[6];
      for (double& v : c) v = u(rng);
      // A negative cross product means clockwise. Exchanging corners 1 and 2 makes the triangle
      // counter-clockwise, so that the clipped area is positive.
      if ((c[2] - c[0]) * (c[5] - c[1]) - (c[3] - c[1]) * (c[4] - c[0]) < 0) {
        std::swap(c[2], c[4]);
        std::swap(c[3], c[5]);
      }
      Tri t(f, c[0], c[1], c[2], c[3], c[4], c[5]);
      // Slivers are skipped. The absolute value is needed because GetArea is negative for
      // counter-clockwise triangles.
      if (std::fabs(t.t.GetArea()) < 0.05 * f.s * f.s) continue;
      SCOPED_TRACE(f.Name() + ", triangle " + std::to_string(n));
      g.Reset();
      RectSet<GridRect> set;
      g.GetCoverSet(t.t, true, set);
      const double want = ClippedArea({{t.p[0].m_x, t.p[0].m_y}, {t.p[1].m_x, t.p[1].m_y}, {t.p[2].m_x, t.p[2].m_y}},
                                      g.m_box);
      EXPECT_NEAR(CoverArea(g, set), want, 1e-9 * f.s * f.s + 1e-12 * want) << "cover cells " << set.GetSize();
      ++checked;
      // GetArea has the opposite sign to want, so the sum is minus the area outside the box: a
      // triangle of area 2 with 1.5 inside gives 1.5 - 2 = -0.5, and one wholly inside gives about
      // 0.
      across += std::fabs(want + t.t.GetArea()) > 1e-9 * f.s * f.s;
    }
  }
  // These two counts keep the test from passing emptily if the area filter or the random range
  // should drop too many triangles.
  EXPECT_GT(checked, 300);
  EXPECT_GT(across, 30) << "enough triangles reach beyond the box";
}

struct BoxCase {
  const char* name;
  double x0, y0, x1, y1, x2, y2;
  int cells;  // the cover set's size
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of BoxCase.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

TEST(Grid2D, TrianglesOutsideTheBoxCoverNothingAndAcrossItOnlyItsCells) {
  // In the last case the long edge x + y = 5 passes beyond the corner (2, 2), so no cell is cut
  // and the area 4 comes from four whole cells. Across the right and top, the part inside is the
  // square from 1.5 to 2, with area 0.25.
  const BoxCase cases[] = {
      {"wholly outside, beyond x", 3, 0.5, 5, 0.5, 4, 1.5, 0},
      {"wholly outside, below", 0.5, -3, 1.5, -3, 1, -1, 0},
      {"a point outside", 5, 5, 5, 5, 5, 5, 0},
      {"across the left side", -1, 0.25, 0.5, 0.25, -1, 0.75, 1},
      {"across the right side and the top", 1.5, 1.5, 3, 1.5, 1.5, 3, 1},
      {"containing the box", -5, -5, 10, -5, -5, 10, 4},
  };
  for (const Frame& f : Frames()) {
    Grid2D g;
    MakeGrid(g, f, 2, 2, 2, 2);
    for (const BoxCase& c : cases) {
      SCOPED_TRACE(f.Name() + ", " + c.name);
      g.Reset();
      Tri t(f, c.x0, c.y0, c.x1, c.y1, c.x2, c.y2);
      RectSet<GridRect> set;
      // The result is true even when nothing is covered, so callers must look at the set's size to
      // learn whether the triangle missed the grid.
      ASSERT_TRUE(g.GetCoverSet(t.t, true, set));
      EXPECT_EQ(set.GetSize(), c.cells);
      const double want = ClippedArea({{t.p[0].m_x, t.p[0].m_y}, {t.p[1].m_x, t.p[1].m_y}, {t.p[2].m_x, t.p[2].m_y}},
                                      g.m_box);
      EXPECT_NEAR(CoverArea(g, set), want, 1e-9 * f.s * f.s);
    }
  }
  Grid2D empty;  // no cells: nothing to cover, nothing addressed
  Tri t(Frame{1, 0, 0}, 0, 0, 1, 0, 0, 1);
  RectSet<GridRect> set;
  EXPECT_TRUE(empty.GetCoverSet(t.t, true, set));
  EXPECT_EQ(set.GetSize(), 0);
  EXPECT_TRUE(empty.GetProximityCover(Point2D(0, 0), 1, set));
  EXPECT_EQ(set.GetSize(), 0);
}

TEST(GridRect, PointsAndCornersStopAtSeven) {
  GridRect c;
  PointRect side;
  side.locn = Rect::eLocnSide;
  // Even k are entering points (entry 1), odd k leaving ones (entry 0). The eighth and ninth calls
  // find the cell full.
  for (int k = 0; k < 9; ++k) c.AddPoint(side, k % 2 == 0);
  EXPECT_EQ(c.m_nCount, 7) << "a full cell ignores further points";
  EXPECT_EQ(c.m_points[0].entry, 1);
  EXPECT_EQ(c.m_points[1].entry, 0);
  PointRect inside;
  inside.locn = Rect::eLocnInside;
  c.Reset();
  // The entering flag is true here but has no effect, because a point inside the cell is neither
  // an entry nor an exit.
  c.AddPoint(inside, true);
  EXPECT_EQ(c.m_points[0].entry, -1) << "a corner of the triangle inside the cell";
  const bool both[2] = {true, true}, one[2] = {false, true}, none[2] = {false, false};
  EXPECT_EQ(GridRect::GetLocation(both), 3);
  EXPECT_EQ(GridRect::GetLocation(one), 2);
  EXPECT_EQ(GridRect::GetLocation(none), 4);

  // Leaving on the bottom, entering on the top: corners 1 and 2 go between;
  // six points and two corners would make eight: the count stops at 7.
  const Ovo::Rectangle box(0, 1, 0, 1);
  GridRect full;
  // Points 2 and 3 lie on the bottom and the top of the unit box, the other four inside it. Just
  // point 3 is added as entering.
  const double xy[6][2] = {{0.5, 0.5}, {0.6, 0.4}, {0.7, 0.0}, {0.8, 1.0}, {0.6, 0.6}, {0.55, 0.55}};
  for (int k = 0; k < 6; ++k) {
    PointRect p;
    box.GetPointLocation(xy[k], p);
    full.AddPoint(p, k == 3);
  }
  // AddCorners works between a leaving and the following entering point, so this arrangement is
  // confirmed before it is called.
  ASSERT_EQ(full.m_points[2].entry, 0);
  ASSERT_EQ(full.m_points[3].entry, 1);
  full.AddCorners(box);
  EXPECT_EQ(full.m_nCount, 7);
  EXPECT_TRUE(full.m_points[3].IsLocation(1, 0)) << "corner 1 after the leaving point";
  EXPECT_TRUE(full.m_points[4].IsLocation(1, 1));
}

TEST(Grid2D, GetInBoxTakesTheCellTheSegmentMovesInto) {
  Grid2D g;
  MakeGrid(g, Frame{1, 0, 0}, 3, 3, 3, 3);
  // Each axis is decided separately by the segment's direction, and the result is true when an
  // index was lowered for it. From (1, 1.5) to (0, 1.5) x drops to cell 0, while y = 1.5 is inside
  // row 1 whatever the direction. At x = 3 the index 2 is merely the last one there is, so the
  // result is false.
  const struct {
    double x, y, qx, qy;
    int i, j;
    bool lowered;
  } cases[] = {
      {1, 1, 2, 2, 1, 1, false},      // on two grid lines, moving up: the cells above
      {1, 1, 0, 0, 0, 0, true},       // moving down on both: the cells below
      {1, 1.5, 0, 1.5, 0, 1, true},   // down along x only
      {1, 1.5, 1, 2.5, 1, 1, false},  // along the grid line x = 1, upwards
      {3, 1.5, 2, 1.5, 2, 1, false},  // the box's upper end, moving down: still the last cell
      {3, 3, 2, 2, 2, 2, false},
  };
  for (const auto& c : cases) {
    GridPoint2D at;
    EXPECT_EQ(g.GetInBox(Segment2D(Point2D(c.x, c.y), Point2D(c.qx, c.qy)), at), c.lowered) << c.x << ", " << c.y;
    EXPECT_EQ(at.m_location[0].index, c.i) << c.x << ", " << c.y;
    EXPECT_EQ(at.m_location[1].index, c.j) << c.x << ", " << c.y;
  }
}
