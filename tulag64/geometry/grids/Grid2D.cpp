// GridRect (cell polygons: points and corners) and Grid2D (triangle cover
// sets, outline walks, proximity covers); the grid templates instantiated
// for GridRect.
#include "geometry/grids/Grid2D.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/grids/Triangle2D.h"
#include "geometry/lines/Lineal2D.h"
#include "platform/segclip.h"

// Finds which cells of a grid a triangle or a point neighbourhood covers, and cuts the triangle's
// outline into one polygon per cell. The cover set comes from slicing the triangle into strips one
// column wide; the polygons come from walking its three sides from cell to cell. The walk stores
// boundary crossings in the cells, marked as entering or leaving, and once the whole outline is
// done the cell corners lying between a leave and the next entry are filled in. Points live in the
// cells themselves and are appended, so polygons from an earlier triangle stay until the grid is
// reset.
OVO_NAMESPACE_BEGIN

template class Matr<GridRect>;
template class LocalGrid2D<GridRect>;
template class RectSet<GridRect>;
template class RectList<GridRect>;

// ---------------------------------------------------------------- GridRect

void GridRect::AddPoint(const PointRect& point, bool entering) {
  // A full polygon drops further points silently, so the caller gets a truncated outline and no
  // error.
  if (m_nCount >= kMaxPoints) return;
  PointRect& p = m_points[m_nCount++];
  p.Copy(point);
  const bool onBoundary = p.locn == Rect::eLocnSide || p.locn == Rect::eLocnCorner;
  // AddCorners relies on this mark: 1 where the outline enters the cell, 0 where it leaves, -1 for
  // a point inside, which never opens or closes a gap.
  p.entry = onBoundary ? (entering ? 1 : 0) : -1;
}

void GridRect::CopyPoints(int to, int from) {
  if (to < kMaxPoints && from < kMaxPoints && to >= 0 && from >= 0 && to != from) m_points[to].Copy(m_points[from]);
}

int GridRect::GetLocation(const bool flags[2]) {
  if (flags[0] && flags[1]) return 3;
  if (flags[0] || flags[1]) return 2;
  return 4;
}

void GridRect::AddCorners(const Rectangle& rect) {
  if (m_nCount < 2) return;
  // The lambda captures n by reference, so later searches wrap at the grown count after corners
  // are inserted.
  int n = m_nCount;
  // The first point from `from` on (cyclically, `from` itself included)
  // with the entry; -1 when the search reaches `stop` first.
  auto find = [&](int from, int entry, int stop) {
    for (int k = 0; k < n; ++k) {
      const int i = (from + k) % n;
      if (i == stop) return -1;
      if (m_points[i].entry == entry) return i;
    }
    return -1;
  };
  int l0 = -1;
  for (int i = 0; i < n && l0 < 0; ++i)
    if (m_points[i].entry == 0) l0 = i;
  // With no leaving point the outline never goes out through the boundary, so there is no gap to
  // fill.
  if (l0 < 0) return;
  int L = l0;
  // Three rounds suffice because each of the triangle's three sides can cut the cell off at most
  // once.
  for (int round = 0; round < 3; ++round) {
    const int E = find((L + 1) % n, 1, l0);
    if (E < 0) return;
    const int sL = m_points[L].side % 4;
    // A corner counts as the end of the side before it, so an entry exactly on a corner does not
    // get that corner inserted a second time.
    const int sE = m_points[E].locn == Rect::eLocnCorner ? (m_points[E].side + 3) % 4 : m_points[E].side % 4;
    // Number of corners passed going round from side sL to side sE. Leaving on side 3 and entering
    // on side 1 gives (1 - 3) % 4 = -2, then +4 = 2: corners 0 and 1 are inserted.
    const int gap = ((sE - sL) % 4 + 4) % 4;
    int after = E;
    if (gap > 0) {
      // Runs from the top down so that no point is overwritten before it has moved; points pushed
      // past kMaxPoints are lost.
      for (int i = n - 1; i > L; --i)
        if (i + gap < kMaxPoints) CopyPoints(i + gap, i);
      for (int g = 1; g <= gap; ++g)
        if (L + g < kMaxPoints) m_points[L + g].SetIsCorner(static_cast<std::uint8_t>((sL + g) % 4), rect);
      if (n + gap > kMaxPoints) {
        m_nCount = kMaxPoints;
        return;
      }
      n += gap;
      m_nCount = static_cast<std::uint8_t>(n);
      // The insertion moved everything behind L, so indices kept from before it must move too.
      if (E > L) after += gap;
      if (l0 > L) l0 += gap;
    }
    L = find((after + 1) % n, 0, l0);
    if (L < 0) return;
  }
}

// ---------------------------------------------------------------- Grid2D

void Grid2D::GetCellRange(const GridRect* cell, RangeR12D& range) const {
  if (cell != nullptr) GetRect(cell->m_index, range);
}

void Grid2D::GetCellRect(const GridRect* cell, Rectangle& rect) const { GetCellRange(cell, rect); }

void Grid2D::Reset() {
  // The do-while visits index (0, 0) before any test, so an empty grid has to be turned away here.
  if (!HasCells()) return;
  NPair index(0, 0);
  do {
    Elem(index.i, index.j).Reset();
  } while (Increment(index));
}

bool Grid2D::GetInBox(const Segment2D& seg, GridPoint2D& at) const {
  const double v[2] = {seg.GetOrigin().m_x, seg.GetOrigin().m_y};
  GetPointLocation(v, at);
  bool lowered = false;
  for (int axis = 0; axis < 2; ++axis) {
    Grid1DLocation& l = at.m_location[axis];
    // On the grid line below its cell (not the box's upper end), moving down.
    if (l.onKnot && l.index > 0 && seg.GetDirection()[axis] < -TUL_TOL &&
        std::fabs(v[axis] - GetKnot(axis, l.index)) <= TUL_TOL) {
      // A point on a grid line belongs to two cells. Moving down from the lower line of cell 3,
      // the segment runs through cell 2, so the index drops to 2; otherwise the walk would pick a
      // cell it is just leaving.
      --l.index;
      lowered = true;
    }
  }
  return lowered;
}

bool Grid2D::CreatePolygons(const Triangle2D& t) {
  if (!HasCells()) return true;
  RectSet<GridRect> touched;
  GridRect* prev = nullptr;
  GridRect* first = nullptr;
  // A straight line crosses each row and column line at most once, so this bounds the steps and
  // stops a walk that rounding keeps from advancing.
  const int limit = GetRows() + GetCols() + 1;
  for (int k = 0; k < 3; ++k) {
    const Point2D* a = t.Corn(k);
    const Point2D* b = t.Corn((k + 1) % 3);
    if (a == nullptr || b == nullptr) continue;
    // Only the part inside the box is walked.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b->m_x - a->m_x, dy = b->m_y - a->m_y;
    if (!ovo::ClipSegmentParams(a->m_x, a->m_y, dx, dy, m_box[0].m_min, m_box[1].m_min, m_box[0].m_max,
                                m_box[1].m_max, t0, t1)) {
      // The outline is outside the box here, so the next side must not be joined to the last cell
      // left.
      prev = nullptr;
      continue;
    }
    const bool clippedStart = t0 > 0.0;
    const bool clippedEnd = t1 < 1.0;
    double x0 = a->m_x + t0 * dx, y0 = a->m_y + t0 * dy, x1 = a->m_x + t1 * dx, y1 = a->m_y + t1 * dy;
    // A clipped end lies on the box's side: put it there exactly.
    const double round = 8 * DBL_EPSILON * (std::fabs(a->m_x) + std::fabs(a->m_y) + std::fabs(dx) + std::fabs(dy));
    // Clamps into the box, then snaps to a side within rounding, so the clipped point is
    // recognised as lying on the boundary.
    auto onBox = [&](double& x, double& y) {
      m_box.ToRange(x, y);
      for (int axis = 0; axis < 2; ++axis) {
        double& v = axis == 0 ? x : y;
        if (std::fabs(v - m_box[axis].m_min) <= round) v = m_box[axis].m_min;
        if (std::fabs(v - m_box[axis].m_max) <= round) v = m_box[axis].m_max;
      }
    };
    if (clippedStart) onBox(x0, y0);
    if (clippedEnd) onBox(x1, y1);
    if (clippedStart) prev = nullptr;  // the outline comes back from outside
    const Point2D end(x1, y1);
    Segment2D seg;
    seg.SetOrigin(Point2D(x0, y0));
    if (!seg.SetQ(end)) continue;
    for (int step = 0; step <= limit; ++step) {
      GridPoint2D at;
      GetInBox(seg, at);
      GridRect* cell = GetAt(NPair(at.m_location[0].index, at.m_location[1].index));
      if (cell == nullptr) break;
      Rectangle rect;
      GetCellRect(cell, rect);
      if (cell == prev) {
        // The previous side ended on this cell's boundary and the next one turns back into the
        // same cell. The shared corner is already stored as a leave; clearing its mark makes it a
        // plain vertex, so no cell corners are inserted there.
        if (cell->m_nCount > 0) cell->m_points[cell->m_nCount - 1].entry = -1;
      } else {
        PointRect start;
        const double xy[2] = {seg.GetOrigin().m_x, seg.GetOrigin().m_y};
        rect.GetPointLocation(xy, start);
        cell->AddPoint(start, true);
        touched.AddUnique(cell);
      }
      prev = nullptr;
      Point2D exit;
      bool leaves = rect.GetSegmRayIntersection(seg, exit);
      // An end on the cell's boundary is where the side leaves, also when
      // rounding puts the ray's exit a little beyond it.
      const Rect::ELocn endLocn = rect.GetPointLocation(end);
      if (!leaves && (endLocn == Rect::eLocnSide || endLocn == Rect::eLocnCorner)) {
        exit.Set(end.m_x, end.m_y);
        leaves = true;
      }
      // The side ends inside the cell. Its end is not stored now, because the next side adds the
      // same corner as its start.
      if (!leaves) {
        if (first == nullptr) first = cell;
        break;
      }
      // Ended when what remains is below 1e-10, or below the rounding of the
      // coordinates where that is larger; the end then keeps its own
      // coordinates.
      const double slack = std::max(TUL_TOL, 8 * DBL_EPSILON * (std::fabs(end.m_x) + std::fabs(end.m_y)));
      const bool ended = exit.Dist(&end) < slack;
      if (ended) exit.Set(end.m_x, end.m_y);
      // The next step starts from the exit point, and GetInBox then picks the neighbouring cell by
      // direction.
      seg.SetP(exit);
      // Back at corner 0, which the first cell holds already.
      if (!(ended && k == 2 && cell == first && !clippedEnd)) {
        PointRect leave;
        const double xy[2] = {exit.m_x, exit.m_y};
        rect.GetPointLocation(xy, leave);
        cell->AddPoint(leave, false);
        touched.AddUnique(cell);
      }
      prev = cell;
      if (first == nullptr) first = cell;
      if (ended) break;
    }
  }
  // Corners wait until all three sides are walked, since a gap may close only with a point added
  // by the last side.
  for (INT_PTR i = 0; i < touched.GetSize(); ++i) {
    Rectangle rect;
    GetCellRect(touched[i], rect);
    touched[i]->AddCorners(rect);
  }
  return true;
}

bool Grid2D::GetCoverSet(const Triangle2D& t, bool createPolygons, RectSet<GridRect>& set) {
  if (!HasCells() || t.Corn(0) == nullptr || t.Corn(1) == nullptr || t.Corn(2) == nullptr) return true;
  RangeR12D bb;
  t.GetBoundingRectangle(bb);
  const int a = bb.GetDimension(0) >= bb.GetDimension(1) ? 0 : 1;
  const int b = 1 - a;
  // The longer extent is tested, so a short one means that all three corners coincide within
  // tolerance.
  if (bb[a].GetLength() < TUL_TOL) {
    // One point: its cell, when it lies in the box; no polygon.
    const double v[2] = {t.Corn(0)->m_x, t.Corn(0)->m_y};
    if (InRange(v))
      if (GridRect* cell = GetBox(v)) set.Add(cell);
    return true;
  }
  Triangle2DPlot plot(const_cast<Triangle2D*>(&t), static_cast<std::uint8_t>(a));
  double lo = TUL_UNSET, hi = -TUL_UNSET;
  for (int k = 0; k < 3; ++k) {
    const double v = t.Corn(k)->Get(a);
    if (v < lo) {
      lo = v;
      plot.first = static_cast<std::uint8_t>(k);
    }
    if (v > hi) {
      hi = v;
      plot.last = static_cast<std::uint8_t>(k);
    }
  }
  plot.Init();
  Grid1D alongA, alongB;
  GetProjection(a, alongA);
  GetProjection(b, alongB);
  // Grid lines inside the triangle's extent cut it into strips, each within one column: m knots
  // give m + 1 strips. For an extent of 0.5 to 2.5 and lines at 1 and 2, the strip middles are
  // 0.75, 1.5 and 2.25.
  alongA.GetInternalKnots(bb[a], plot.knots);
  plot.CalculateRanges();
  const int m = plot.knots.GetKnotCount();
  for (int s = 0; s <= m; ++s) {
    // The strip's column by its middle: strips beyond the box cover nothing.
    const double mid = 0.5 * (plot.knots.GetKnotAll(s) + plot.knots.GetKnotAll(s + 1));
    if (!m_box[a].In(mid, 0.0)) continue;
    RangeInt cells;
    if (!alongB.GetCoverSet(plot.ranges[static_cast<size_t>(s)], cells)) continue;
    // The strip's ends may lie on grid lines shared by two columns, while its middle belongs to
    // just one. The last argument tells whether the strips run along axis 1, which swaps the roles
    // of row and column.
    Add(set, GetIndexSafe(a, mid), cells, a == 1);
  }
  if (createPolygons) CreatePolygons(t);
  return true;
}

bool Grid2D::GetProximityCover(const Point2D& p, double tolerance, RectSet<GridRect>& set) {
  const double v[2] = {p.m_x, p.m_y};
  NPair index;
  GridRect* cell = GetBox(v, index);
  // A point without a cell leaves the set as it was and still returns true.
  if (cell == nullptr) return true;
  set.AddUnique(cell);
  Rectangle box;
  GetRect(index, box);
  int near[2];
  box.IsNearBoundary(p, tolerance, near);
  for (int axis = 0; axis < 2; ++axis) {
    // Works on a copy, so that a step along one axis does not shift the start of the next.
    NPair moved = index;
    if (near[axis] != eTriUndef && Advance(moved, axis, near[axis])) set.AddUnique(GetAt(moved));
  }
  NPair diagonal = index;
  // Near a cell corner the diagonal neighbour is within reach as well, giving up to four cells; a
  // failed step along either axis leaves it out.
  if (near[0] != eTriUndef && near[1] != eTriUndef && Advance(diagonal, 0, near[0]) &&
      Advance(diagonal, 1, near[1]))
    set.AddUnique(GetAt(diagonal));
  return true;
}

OVO_NAMESPACE_END
