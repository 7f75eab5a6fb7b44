// GridRectElem and GridElem: the cells' point lists, additions and
// removals by position, walks and close pairs; the cell-grid templates
// instantiated for the point cells.
#include "geometry/grids/GridElem.h"

// Sorts point pointers into grid cells by coordinate and searches each cell's list for pairs
// closer than a tolerance. GridElem turns a point into a cell through CellOf and hands the work to
// that cell, so the grid needs its box and dimensions before points are added. A cell makes its
// list only when the first point arrives, and its methods treat a missing list as an empty one.
// The pair search keeps no state of its own: the caller holds the cell index and the position pair
// and passes them back to continue.
OVO_NAMESPACE_BEGIN

template class Matr<GridRectElem>;
template class LocalGrid2D<GridRectElem>;
template class RectSet<GridRectElem>;
template class RectList<GridRectElem>;

// ---- GridRectElem

GridRectElem::GridRectElem(const GridRectElem& other) : GridRectBase(other) {
  if (other.m_pElements != nullptr) {
    m_pElements = new List;
    m_pElements->AppendPtrList(*other.m_pElements);
  }
}

// Matr copies a grid by assigning cell to cell, so each cell must end up with a list of its own; a
// shared list would be deleted by two destructors.
GridRectElem& GridRectElem::operator=(const GridRectElem& other) {
  if (this == &other) return *this;
  GridRectBase::operator=(other);
  if (other.m_pElements == nullptr) {
    // A source without a list leaves this cell without one too, so HasList agrees between the two.
    RemoveAll(0);
  } else {
    if (m_pElements == nullptr) m_pElements = new List;
    m_pElements->CopyPtrList(*other.m_pElements);
  }
  return *this;
}

GridRectElem::~GridRectElem() { RemoveAll(0); }

void GridRectElem::Add(BYTE layer, Point2D* element) {
  if (layer != 0 || element == nullptr) return;
  if (m_pElements == nullptr) m_pElements = new List;
  m_pElements->AddTail(element);
}

void GridRectElem::Remove(BYTE layer, const Point2D* element) {
  if (layer == 0) Remove(element);
}

void GridRectElem::Remove(const Point2D* element) {
  if (m_pElements != nullptr) m_pElements->Remove(element);
}

void GridRectElem::RemoveAt(BYTE layer, POSITION position) {
  if (layer == 0 && m_pElements != nullptr && position != nullptr) m_pElements->RemoveAt(position);
}

void GridRectElem::RemoveAll(BYTE layer) {
  if (layer != 0) return;
  delete m_pElements;
  m_pElements = nullptr;
}

void GridRectElem::RemoveAllElems(BYTE layer) {
  if (layer == 0 && m_pElements != nullptr) m_pElements->RemoveAll();
}

int GridRectElem::GetCount(BYTE layer) const {
  return layer == 0 && m_pElements != nullptr ? static_cast<int>(m_pElements->GetCount()) : 0;
}

POSITION GridRectElem::GetHeadPosition(BYTE /*layer*/) const {
  return m_pElements == nullptr ? nullptr : m_pElements->GetHeadPosition();
}

Point2D* GridRectElem::GetAt(BYTE /*layer*/, POSITION position) const {
  return m_pElements == nullptr || position == nullptr ? nullptr : m_pElements->GetAt(position);
}

Point2D* GridRectElem::GetNext(BYTE /*layer*/, POSITION& position) const {
  return m_pElements == nullptr || position == nullptr ? nullptr : m_pElements->GetNext(position);
}

void GridRectElem::ListElements(List& list) const {
  if (m_pElements == nullptr) return;
  for (POSITION p = m_pElements->GetHeadPosition(); p != nullptr;) list.AddEx(m_pElements->GetNext(p), false, true);
}

bool GridRectElem::FindNextDuplicate(BYTE layer, double tolerance, RangePos& pair) const {
  if (layer != 0 || m_pElements == nullptr) return false;
  POSITION pp = nullptr, pq = nullptr;
  if (pair.IsSet()) {
    pp = pair.m_first;
    pq = pair.m_second;
    // The recorded positions must still be in this list, so an entry removed since the last call
    // makes the pair unusable. If the second was the tail, pq becomes null and the search goes on
    // with the next first element.
    m_pElements->GetNext(pq);  // past the recorded second element
  } else {
    pp = m_pElements->GetHeadPosition();
    if (pp == nullptr) return false;
    pq = pp;
    m_pElements->GetNext(pq);
  }
  while (pp != nullptr) {
    const Point2D* p = m_pElements->GetAt(pp);
    for (; pq != nullptr; m_pElements->GetNext(pq)) {
      // The test is strict, so a tolerance of 0 finds nothing, not even coinciding points.
      if (p->Dist(m_pElements->GetAt(pq)) < tolerance) {
        pair.m_first = pp;
        pair.m_second = pq;
        return true;
      }
    }
    m_pElements->GetNext(pp);
    if (pp == nullptr) break;
    // The second element restarts just behind the new first one, so no pair is met twice: entries
    // A, B, C give AB, AC, BC.
    pq = pp;
    m_pElements->GetNext(pq);
  }
  return false;
}

// ---- GridElem

GridRectElem* GridElem::CellOf(const Point2D& p) {
  if (!HasCells()) return nullptr;
  return GetPtr(GetIndexSafe(0, p.m_x), GetIndexSafe(1, p.m_y));
}

void GridElem::Add(BYTE layer, Point2D* element) {
  if (layer != 0 || element == nullptr) return;
  if (GridRectElem* cell = CellOf(*element)) cell->Add(0, element);
}

void GridElem::Remove(BYTE layer, const Point2D* element) {
  if (layer != 0 || element == nullptr) return;
  // The cell is found from the point's present coordinates. With cells 1 wide from 0, a point
  // added at x = 0.5 and since moved to 1.5 is sought in cell 1, and its entry in cell 0 stays.
  if (GridRectElem* cell = CellOf(*element)) cell->Remove(element);
}

void GridElem::RemoveAt(BYTE layer, const NPair& cell, POSITION position) {
  if (GridRectElem* c = GetAt(cell)) c->RemoveAt(layer, position);
}

void GridElem::RemoveAllElems(BYTE layer) {
  if (layer != 0 || !HasCells()) return;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) Elem(i, j).RemoveAllElems(0);
}

void GridElem::Reset() {
  if (!HasCells()) return;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) Elem(i, j).RemoveAll(0);
}

int GridElem::GetCount(BYTE /*layer*/) const {
  if (!HasCells()) return 0;
  int n = 0;
  for (int i = 0; i < m_nRows; ++i)
    for (int j = 0; j < m_nCols; ++j) n += Elem(i, j).GetCount(0);
  return n;
}

Point2D* GridElem::GetNext(BYTE layer, const NPair& cell, POSITION& position) const {
  const GridRectElem* c = GetAt(cell);
  return c == nullptr ? nullptr : c->GetNext(layer, position);
}

Point2D* GridElem::GetAtPosn(const XPosn& posn) const {
  const GridRectElem* c = GetAt(posn.m_cell);
  return c == nullptr ? nullptr : c->GetAt(posn.m_layer, posn.m_position);
}

bool GridElem::FondNextDuplicate(BYTE layer, double tolerance, NPair& cell, RangePos& pair) const {
  if (layer != 0 || GetAt(cell) == nullptr) return false;
  // Increment yields only existing cells, so GetAt is not null here. List positions belong to one
  // cell's list, which is why the pair is cleared before the next cell is searched.
  for (long long moves = 0; !GetAt(cell)->FindNextDuplicate(layer, tolerance, pair);) {
    if (!Increment(cell) || ++moves >= kMaxMoves) return false;
    pair.Reset();
  }
  return true;
}

OVO_NAMESPACE_END
