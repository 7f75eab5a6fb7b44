// Grid2DDword: resetting the values; the cell-grid templates instantiated
// for the value cells.
#include "geometry/grids/Grid2DDword.h"

OVO_NAMESPACE_BEGIN

template class Matr<GridRectDword>;
template class LocalGrid2D<GridRectDword>;
template class RectSet<GridRectDword>;
template class RectList<GridRectDword>;

void Grid2DDword::Reset() {
  if (!HasCells()) return;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) Elem(i, j).Set(0);
}

OVO_NAMESPACE_END
