// Grid2DDword: a cell grid (LocalGrid2D.h) whose cells, GridRectDword, each
// hold one unsigned 64-bit value (0 by default). After resizing, Reset
// gives every cell the value 0 again.
#pragma once

#include <cstdint>

#include "geometry/grids/LocalGrid2D.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class GridRectDword : public GridRectBase {
 public:
  GridRectDword() = default;
  GridRectDword(const GridRectDword&) = default;
  GridRectDword& operator=(const GridRectDword&) = default;
  ~GridRectDword() override = default;

  void Set(std::uint64_t value) { m_value = value; }

  std::uint64_t m_value = 0;
};

class Grid2DDword : public LocalGrid2D<GridRectDword> {
 public:
  Grid2DDword() = default;
  Grid2DDword(const Grid2DDword&) = default;
  Grid2DDword& operator=(const Grid2DDword&) = default;
  ~Grid2DDword() override = default;

  using LocalGrid2D<GridRectDword>::CalcuateDimensions;

  // Cell (i, j); null without cells or outside the grid.
  GridRectDword* Get(int i, int j) { return GetPtr(i, j); }
  // Every cell's value := 0.
  void Reset();
};

extern template class Matr<GridRectDword>;
extern template class LocalGrid2D<GridRectDword>;
extern template class RectSet<GridRectDword>;
extern template class RectList<GridRectDword>;

OVO_NAMESPACE_END
