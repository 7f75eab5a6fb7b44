// Element grids: a cell grid (LocalGrid2D.h) whose cells hold lists of
// points, so that points can be found by position and pairs of points
// closer than a tolerance found cell by cell.
//
// Layers: every operation takes a layer number; only layer 0 holds points.
// Additions, removals and per-cell counts of another layer do nothing or
// give 0; the positional accessors (GetAt, GetNext) ignore the layer, and
// GridElem::GetCount counts layer 0 whatever layer it is given.
//
// Ownership: the cells reference their points and never delete them. The
// owner removes a point here (Remove) before it destroys it, and after the
// points move it calls Reset and adds them again.
//
// Points outside the box: Add and Remove clamp each coordinate's cell index
// into the grid (GetIndexSafe), so a point beyond the box goes to the
// nearest border cell and is found there again; a grid without cells takes
// nothing.
//
// Near pairs are found within one cell: two near points on either side of a
// grid line are not reported by CompileNearPoints or FondNextDuplicate. An
// owner that needs every near pair also examines the neighbouring cells
// (Advance, Get, GridRectElem::GetHeadPosition and GetNext); a pair closer
// than the smaller of the two cell sizes always lies in one cell or in two
// cells that touch, at a side or a corner.
//
// What a pair set needs (CompileNearPoints): Insert(Point2D* first,
// Point2D* second, double distance), which appends the pair.
#pragma once

#include "geometry/base/Point2D.h"
#include "geometry/base/VynPtrList.h"
#include "geometry/grids/LocalGrid2D.h"
#include "platform/afxwin.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

template <class S>
concept NearPairSet = requires(S& set, Point2D* p, double d) { set.Insert(p, p, d); };

class GridRectElem : public GridRectBase {
 public:
  using List = VynPtrListBase2<Point2D>;

  GridRectElem() = default;
  // The copy gets its own list with the same entries.
  GridRectElem(const GridRectElem& other);
  GridRectElem& operator=(const GridRectElem& other);
  // Empties and frees the list (the points stay).
  ~GridRectElem() override;

  // Layer 0 and a point given: the list is made when there is none (blocks
  // of 10) and the point is appended at its tail.
  void Add(BYTE layer, Point2D* element);
  // Layer 0: removes the first entry holding the point.
  void Remove(BYTE layer, const Point2D* element);
  // Removes the first entry holding the point.
  void Remove(const Point2D* element);
  // Layer 0: removes the entry at a position of this cell's list.
  void RemoveAt(BYTE layer, POSITION position);
  // Layer 0: frees the list; the cell has none afterwards.
  void RemoveAll(BYTE layer);
  // Layer 0: empties the list and keeps it.
  void RemoveAllElems(BYTE layer);
  // Layer 0: the number of entries; 0 for another layer or without a list.
  int GetCount(BYTE layer) const;
  bool HasList() const { return m_pElements != nullptr; }

  // Positions of the list; null without a list or at the end.
  POSITION GetHeadPosition(BYTE layer) const;
  // The entry at the position; null without a list or for a null position.
  Point2D* GetAt(BYTE layer, POSITION position) const;
  // The entry at the position, which moves to the next entry (null at the
  // end); null without a list or for a null position.
  Point2D* GetNext(BYTE layer, POSITION& position) const;

  // Appends every entry to the list at its tail unless it is there already.
  void ListElements(List& list) const;

  // The cell's first near pair: for every entry p in list order and every
  // entry q after it, the first pair at a distance not above the tolerance
  // is inserted into the set as (p, q, distance) and the answer is true.
  // False without such a pair. A cell reports at most one pair per call;
  // its owner merges the pair and asks again.
  template <NearPairSet S>
  bool CompileNearPoints(double tolerance, S& set) const {
    if (m_pElements == nullptr) return false;
    for (POSITION pp = m_pElements->GetHeadPosition(); pp != nullptr;) {
      Point2D* p = m_pElements->GetNext(pp);
      for (POSITION pq = pp; pq != nullptr;) {
        Point2D* q = m_pElements->GetNext(pq);
        const double d = p->Dist(q);
        if (d <= tolerance) {
          set.Insert(p, q, d);
          return true;
        }
      }
    }
    return false;
  }
  // The cell's next close pair, strictly below the tolerance: pairs (p, q),
  // q after p, are visited in the order of CompileNearPoints, beginning
  // after the pair whose list positions the position pair holds (from the
  // start when it does not hold two); the pair found is recorded there.
  // False for another layer, without a list or without a further pair.
  bool FindNextDuplicate(BYTE layer, double tolerance, RangePos& pair) const;

  List* m_pElements = nullptr;
};

class GridElem : public LocalGrid2D<GridRectElem> {
 public:
  // A position in the grid: a layer, a cell and a position in its list.
  struct XPosn {
    BYTE m_layer = 0;
    NPair m_cell;
    POSITION m_position = nullptr;
  };

  GridElem() = default;
  GridElem(const GridElem&) = default;
  GridElem& operator=(const GridElem&) = default;
  ~GridElem() override = default;

  using LocalGrid2D<GridRectElem>::CalcuateDimensions;

  // Layer 0 and a point given: the point's cell (indices clamped into the
  // grid) appends it; nothing without cells.
  void Add(BYTE layer, Point2D* element);
  // Layer 0: the point's cell (clamped as by Add) removes its first entry of
  // the point.
  void Remove(BYTE layer, const Point2D* element);
  // Removes the entry at a position of a cell; nothing outside the grid.
  void RemoveAt(BYTE layer, const NPair& cell, POSITION position);
  // Layer 0: every cell's list emptied.
  void RemoveAllElems(BYTE layer);
  // Every cell's list freed.
  void Reset();
  // The entries of all cells (layer 0, whatever layer is given); 0 without
  // cells.
  int GetCount(BYTE layer) const;
  // Cell (i, j); null without cells or outside the grid.
  GridRectElem* Get(int i, int j) { return GetPtr(i, j); }
  const GridRectElem* Get(int i, int j) const { return GetPtr(i, j); }

  // The entry at a position of the cell, the position moved on within that
  // cell; null when the cell is outside the grid or has no list.
  Point2D* GetNext(BYTE layer, const NPair& cell, POSITION& position) const;
  Point2D* GetNext(XPosn& posn) const { return GetNext(posn.m_layer, posn.m_cell, posn.m_position); }
  // The entry at the position, which does not move.
  Point2D* GetAtPosn(const XPosn& posn) const;

  // Every cell, walking from (0, 0) in the order of Increment, adds its
  // first near pair (GridRectElem::CompileNearPoints); true when any did.
  // Pairs of points in different cells are not found.
  template <NearPairSet S>
  bool CompileNearPoints(double tolerance, S& set) const {
    if (!HasCells()) return false;
    bool found = false;
    NPair index(0, 0);
    do {
      if (Elem(index.i, index.j).CompileNearPoints(tolerance, set)) found = true;
    } while (Increment(index));
    return found;
  }
  // The next close pair of the grid from the cell on: while the cell has no
  // further pair (GridRectElem::FindNextDuplicate) the cell index moves on
  // with Increment and the position pair is cleared. True with the cell and
  // the position pair designating the pair; false for another layer, a cell
  // outside the grid, at the end of the grid or after kMaxMoves moves.
  bool FondNextDuplicate(BYTE layer, double tolerance, NPair& cell, RangePos& pair) const;

  static constexpr long long kMaxMoves = 100000000;

 private:
  // The point's cell with both indices clamped into the grid; null without
  // cells.
  GridRectElem* CellOf(const Point2D& p);
};

extern template class Matr<GridRectElem>;
extern template class LocalGrid2D<GridRectElem>;
extern template class RectSet<GridRectElem>;
extern template class RectList<GridRectElem>;

OVO_NAMESPACE_END
