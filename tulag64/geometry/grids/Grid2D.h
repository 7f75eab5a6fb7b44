// The cell grid that answers questions about triangles: which cells a
// triangle covers (its cover set), which cells lie within a tolerance of a
// point, and, in every cell that a triangle's outline crosses, the polygon
// that the triangle cuts out of the cell.
//
// A cell (GridRect) holds its polygon as up to seven PointRect vertices,
// located against the cell's box, in the order the outline walk made them:
// a triangle corner inside the cell (locn 1, entry -1); a point where the
// outline enters the cell (on its boundary, entry 1); a point where it
// leaves (entry 0); a leaving point after which the walk stayed in the cell
// (entry -1); and the cell corners that AddCorners inserts (locn 3, side =
// the corner number, entry -1). For a counter-clockwise triangle the
// vertices run counter-clockwise round the cut polygon. Cells that the
// outline does not cross hold no polygon: they lie wholly inside or outside
// the triangle.
//
// Triangles partly or wholly outside the grid's box: only the part inside
// the box counts. The cover set holds the cells of that part (none for a
// triangle outside the box), and the outline is walked only where it lies
// inside the box, so a border cell's polygon is closed along the box's
// side. Cells are never addressed outside the array; a grid without cells
// answers with empty sets.
#pragma once

#include <cstdint>

#include "geometry/grids/LocalGrid2D.h"
#include "geometry/grids/Rectangle.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Segment2D;
class Triangle2D;

class GridRect : public GridRectBase {
 public:
  static constexpr int kMaxPoints = 7;

  GridRect() = default;
  GridRect(const GridRect&) = default;
  GridRect& operator=(const GridRect&) = default;
  ~GridRect() override = default;

  void Reset() { m_nCount = 0; }
  // Below seven points: the point is copied in, its entry 1 (entering) or 0
  // for a point on the boundary (locn 2 or 3), -1 otherwise. A full cell
  // ignores it.
  void AddPoint(const PointRect& point, bool entering);
  // points[to] := points[from] when both are below 7 and differ.
  void CopyPoints(int to, int from);
  // 3 for two on-grid-line flags, 2 for one, 4 for none.
  static int GetLocation(const bool flags[2]);
  // After each point where the outline leaves, the cell corners met walking
  // the boundary counter-clockwise up to where it enters again (the
  // rectangle is the cell's box). Corners beyond the seventh point are not
  // stored: the count stops at 7.
  void AddCorners(const Rectangle& rect);

  PointRect m_points[kMaxPoints];
  std::uint8_t m_nCount = 0;
};

class Grid2D : public LocalGrid2D<GridRect> {
 public:
  Grid2D() = default;
  Grid2D(const Grid2D&) = default;
  Grid2D& operator=(const Grid2D&) = default;
  ~Grid2D() override = default;

  using LocalGrid2D<GridRect>::GetBox;

  // Cell (i, j) (Matr::Elem: it must exist).
  GridRect& Get(int i, int j) { return Elem(i, j); }
  // The box of a cell by its stored index; nothing for null.
  void GetCellRange(const GridRect* cell, RangeR12D& range) const;
  void GetCellRect(const GridRect* cell, Rectangle& rect) const;
  // Every cell's polygon emptied.
  void Reset();
  // The cell of the segment's start, an index lowered on an axis where the
  // start lies on an inner grid line and the segment moves down: the cell
  // it moves into. True when an index was lowered.
  bool GetInBox(const Segment2D& seg, GridPoint2D& at) const;
  // Stores the triangle's polygon in every cell its outline crosses (after
  // what the cells hold: the owner resets them first). True.
  bool CreatePolygons(const Triangle2D& t);
  // Appends the cells the triangle covers (each once per call), then with
  // createPolygons the polygons. True.
  bool GetCoverSet(const Triangle2D& t, bool createPolygons, RectSet<GridRect>& set);
  // The point's cell and the neighbours it comes within the tolerance of
  // (added uniquely). True; nothing added for a grid without cells.
  bool GetProximityCover(const Point2D& p, double tolerance, RectSet<GridRect>& set);
};

extern template class Matr<GridRect>;
extern template class LocalGrid2D<GridRect>;
extern template class RectSet<GridRect>;
extern template class RectList<GridRect>;

OVO_NAMESPACE_END
