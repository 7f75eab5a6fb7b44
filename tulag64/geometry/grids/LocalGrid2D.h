// Cell grids: an axis-aligned box divided into equal cells, so that geometry
// can be sorted into cells and found again by position.
//
// Matr<T>: the owned matrix of cells. rows is the number of cells along x
// (dimension 0), cols along y (dimension 1); cell (i, j) is element
// i * cols + j. A new matrix has no cells.
// LocalGrid2D<T>: lays the matrix over a box (x range, y range) and does the
// cell arithmetic: every mapping between coordinates and cells goes through
// the axis's RangeR1 divided into n equal segments (n the axis's cell
// count). Knot k is the lower boundary of cell k (knots 0..n). A coordinate
// within 1e-10 of an inner knot lies "on" it and belongs to the cell above;
// coordinates outside the box give the nearest border cell (the base
// library clamps); an empty box or an axis without cells gives index -1.
// A point is an array of two doubles (x, y) unless a Point2D is named.
// GridRectBase: the base of every cell type; it knows its own index once
// Init has run.
// RectSet<T> / RectList<T>: sets and lists of cell pointers that carry
// cells between the queries; they never own the cells.
//
// Set-up: the box (SetRange or m_box), the dimensions (SetDimensions, or
// CalcuateDimensions of the derived grids), then Init. Changing the
// dimensions keeps an array that is large enough together with its old cell
// contents, so owners reset their cells after resizing.
//
// When the cell array cannot be made (memory refused, or a count that the
// int cell index cannot address) the grid has no cells and its dimensions
// are 0 x 0; every query guards that case: GetAt and GetPtr give null, In,
// IsInClosed and InRange(index) give false, walks end at once.
//
// Copies (constructors and assignments) take the dimensions, the box and
// the initialised flag and give the copy its own cells, copies of the
// source's; no two grids share an array.
//
// What T needs: derived from GridRectBase, default-constructible and
// copy-assignable (copies carry the cell's contents).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/lines/Lineal2D.h"
#include "platform/afxcoll.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

// The base of every cell: its own place (i, j) in the grid, set by Init.
class GridRectBase : public CObject {
 public:
  GridRectBase() = default;
  GridRectBase(const GridRectBase&) = default;
  GridRectBase& operator=(const GridRectBase&) = default;
  ~GridRectBase() override = default;

  NPair m_index;
};

// The result of LocalGrid2D::GetPointLocation: the queried point and, per
// axis, the cell index and whether the coordinate lies on a grid line.
struct GridPoint2D {
  Ovo2d m_point;
  Grid1DLocation m_location[2];
};

// An array of cell pointers (the class library's pointer array, growing by
// 10). Add appends whatever it is given; AddUnique appends only a cell that
// is not null and not yet present (linear search from the start).
template <class T>
class RectSet : public CTypedPtrArray<CPtrArray, T*> {
 public:
  RectSet() { this->SetSize(0, 10); }

  INT_PTR AddUnique(T* cell) {
    if (cell == nullptr || Find(cell) >= 0) return -1;
    return this->Add(cell);
  }
  // Index of the first entry holding the cell; -1 when absent.
  INT_PTR Find(const T* cell) const {
    for (INT_PTR k = 0; k < this->GetSize(); ++k)
      if (this->GetAt(k) == cell) return k;
    return -1;
  }
};

// A list of cell pointers (the class library's pointer list), appended at
// the tail.
template <class T>
class RectList : public CTypedPtrList<CPtrList, T*> {
 public:
  RectList() : CTypedPtrList<CPtrList, T*>(10) {}
};

// The owned matrix of cells.
template <class T>
class Matr {
 public:
  Matr() = default;
  Matr(const Matr& other) { CopyCells(other); }
  Matr& operator=(const Matr& other) {
    if (this != &other) CopyCells(other);
    return *this;
  }
  virtual ~Matr() { delete[] m_pCells; }

  // Sizes the matrix; true when a new array was made (also when it could not
  // be made: the matrix then has no cells and dimensions 0 x 0).
  // - the same dimensions as now: nothing, false;
  // - a count that fits into the current rows * cols keeps the array, its
  //   cells and their contents: false;
  // - otherwise the old cells are destroyed and rows * cols default cells
  //   are made: true.
  // Counts below 1 free the cells and leave 0 x 0 (false).
  bool SetDimensions(int rows, int cols) {
    if (rows == m_nRows && cols == m_nCols) return false;
    if (rows < 1 || cols < 1) {
      FreeCells();
      return false;
    }
    const std::int64_t count = static_cast<std::int64_t>(rows) * cols;
    if (m_pCells != nullptr && count <= static_cast<std::int64_t>(m_nRows) * m_nCols) {
      m_nRows = rows;
      m_nCols = cols;
      return false;
    }
    FreeCells();
    if (count <= kMaxCells) m_pCells = new (std::nothrow) T[static_cast<std::size_t>(count)];
    if (m_pCells != nullptr) {
      m_nRows = rows;
      m_nCols = cols;
    }
    return true;
  }
  bool HasCells() const { return m_pCells != nullptr; }

  // Dimension 0 gives rows, any other cols; GetSize is GetDim(0).
  int GetDim(int dim) const { return dim == 0 ? m_nRows : m_nCols; }
  int GetSize() const { return m_nRows; }
  int GetRows() const { return m_nRows; }
  int GetCols() const { return m_nCols; }

  // Cell (i, j) without a bounds test: the matrix must have cells and the
  // indices must lie within its dimensions.
  T& Elem(int i, int j) { return m_pCells[static_cast<std::size_t>(i) * m_nCols + j]; }
  const T& Elem(int i, int j) const { return m_pCells[static_cast<std::size_t>(i) * m_nCols + j]; }
  // Cell (i, j); null without cells or outside the dimensions.
  T* GetPtr(int i, int j) {
    return HasCells() && i >= 0 && i < m_nRows && j >= 0 && j < m_nCols ? &Elem(i, j) : nullptr;
  }
  const T* GetPtr(int i, int j) const { return const_cast<Matr*>(this)->GetPtr(i, j); }

 protected:
  // The largest array made: the cell index i * cols + j is an int.
  static constexpr std::int64_t kMaxCells = std::numeric_limits<int>::max();

  T* m_pCells = nullptr;
  int m_nRows = 0;
  int m_nCols = 0;

 private:
  void FreeCells() {
    delete[] m_pCells;
    m_pCells = nullptr;
    m_nRows = 0;
    m_nCols = 0;
  }
  void CopyCells(const Matr& other) {
    FreeCells();
    if (other.m_pCells == nullptr) return;
    const std::size_t count = static_cast<std::size_t>(other.m_nRows) * other.m_nCols;
    m_pCells = new (std::nothrow) T[count];
    if (m_pCells == nullptr) return;
    std::copy(other.m_pCells, other.m_pCells + count, m_pCells);
    m_nRows = other.m_nRows;
    m_nCols = other.m_nCols;
  }
};

template <class T>
class LocalGrid2D : public Matr<T> {
  static_assert(std::is_base_of_v<GridRectBase, T>, "grid cells derive from GridRectBase");

 public:
  LocalGrid2D() = default;
  LocalGrid2D(const LocalGrid2D&) = default;
  LocalGrid2D& operator=(const LocalGrid2D&) = default;
  ~LocalGrid2D() override = default;

  // The cell of the point, one index per axis (see the file comment for
  // points outside the box).
  virtual NPair GetIndex(const double v[2]) const {
    bool onKnot = false;
    return NPair(GetLayer(0, v[0], onKnot), GetLayer(1, v[1], onKnot));
  }

  // ---- set-up
  // Clears the initialised flag, then Matr::SetDimensions.
  bool SetDimensions(int rows, int cols) {
    m_bInitialised = false;
    return Matr<T>::SetDimensions(rows, cols);
  }
  // Axis 0 or 1 takes [lo, hi] as given; other axes are ignored.
  void SetRange(int axis, double lo, double hi) {
    if (axis == 0 || axis == 1) m_box[axis].Set(lo, hi);
  }
  // Unless initialised: every cell gets its index (walking from (0, 0) with
  // Increment), then the grid is initialised. Nothing without cells.
  void Init() {
    if (m_bInitialised || !this->HasCells()) return;
    NPair index(0, 0);
    do {
      this->Elem(index.i, index.j).m_index = index;
    } while (Increment(index));
    m_bInitialised = true;
  }
  bool IsInitialised() const { return m_bInitialised; }
  // The next index of the walk: i grows first, from (rows-1, j) it moves to
  // (0, j+1). False (index unchanged) after (rows-1, cols-1) and without
  // cells.
  bool Increment(NPair& index) const {
    if (!this->HasCells()) return false;
    if (index.i < this->m_nRows - 1) {
      ++index.i;
      return true;
    }
    if (index.j < this->m_nCols - 1) {
      index.i = 0;
      ++index.j;
      return true;
    }
    return false;
  }

  // ---- cells by index
  // The cell; null without cells or outside the grid.
  T* GetAt(const NPair& index) { return this->GetPtr(index.i, index.j); }
  const T* GetAt(const NPair& index) const { return this->GetPtr(index.i, index.j); }

  // ---- cells by position
  void GetInd(const double v[2], NPair& index) const { index = GetIndex(v); }
  // The cell index of v along the axis, clamped into 0..n-1; -1 when the
  // axis has no cell.
  int GetIndexSafe(int axis, double v) const {
    const int n = this->GetDim(axis);
    if (n < 1) return -1;
    bool onKnot = false;
    return std::clamp(m_box[axis].GetSegment(v, n, onKnot), 0, n - 1);
  }
  // The cell index of v along the axis and whether v lies on a knot.
  int GetLayer(int axis, double v, bool& onKnot) const { return m_box[axis].GetSegment(v, this->GetDim(axis), onKnot); }
  double GetKnot(int axis, int k) const { return m_box[axis].GetPoint(k, this->GetDim(axis)); }
  // The lower corner of the cell.
  void GetBoxLocation(const NPair& index, double xy[2]) const {
    xy[0] = GetKnot(0, index.i);
    xy[1] = GetKnot(1, index.j);
  }
  // The cell of the point (through GetIndex) and its index; null when the
  // index is outside the grid.
  T* GetBox(const double v[2], NPair& index) {
    index = GetIndex(v);
    return GetAt(index);
  }
  T* GetBox(const double v[2]) {
    NPair index;
    return GetBox(v, index);
  }
  // Appends the point's cell to the list; nothing for a null point or a
  // point without a cell.
  void GetBox(const double* v, RectList<T>& list) {
    if (v == nullptr) return;
    if (T* cell = GetBox(v)) list.AddTail(cell);
  }
  // The cell of the point with the on-knot flag of each axis.
  T* GetBox(const Point2D& p, bool onKnot[2]) {
    return GetAt(NPair(GetLayer(0, p.m_x, onKnot[0]), GetLayer(1, p.m_y, onKnot[1])));
  }
  T* GetBox(const double v[2], bool onKnot[2]) {
    return GetAt(NPair(GetLayer(0, v[0], onKnot[0]), GetLayer(1, v[1], onKnot[1])));
  }

  // ---- cell geometry
  void GetRect(const NPair& index, RangeR12D& range) const {
    RangeR1 r;
    m_box[0].GetSegment(index.i, this->m_nRows, r);
    range.SetRange(0, r);
    m_box[1].GetSegment(index.j, this->m_nCols, r);
    range.SetRange(1, r);
  }
  void GetRect(const double v[2], RangeR12D& range) const { GetRect(GetIndex(v), range); }
  void GetRectCenter(const NPair& index, Ovo2d& centre) const {
    RangeR12D r;
    GetRect(index, r);
    centre.Set(r[0].GetCenter(), r[1].GetCenter());
  }
  // The cell size along the axis; 0 when the axis has no cell.
  double GetBoxSize(int axis) const {
    const int n = this->GetDim(axis);
    return n < 1 ? 0.0 : m_box[axis].GetLength() / n;
  }
  // The larger of the two cell sizes.
  double GetBoxSize() const { return std::max(GetBoxSize(0), GetBoxSize(1)); }
  // The cells are square: their sizes differ by at most 1e-10.
  bool IsValid() const { return std::fabs(GetBoxSize(0) - GetBoxSize(1)) <= TUL_TOL; }
  // The axis's range and cell count as a Grid1D.
  void GetProjection(int axis, Grid1D& grid) const { grid.Set(m_box[axis], this->GetDim(axis)); }
  void GetPointLocation(const double v[2], GridPoint2D& location) const {
    location.m_point.Set(v[0], v[1]);
    for (int axis = 0; axis < 2; ++axis) {
      Grid1DLocation& l = location.m_location[axis];
      l.index = GetLayer(axis, v[axis], l.onKnot);
    }
  }

  // ---- tests
  // The grid has cells and the point's cell is the given one.
  bool In(const Point2D& p, const NPair& index) const {
    const double v[2] = {p.m_x, p.m_y};
    return In(v, index);
  }
  bool In(const double v[2], const NPair& index) const { return this->HasCells() && GetIndex(v) == index; }
  // 0 <= index < n on both axes (false without cells).
  bool InRange(const NPair& index) const {
    return this->HasCells() && index.i >= 0 && index.i < this->m_nRows && index.j >= 0 && index.j < this->m_nCols;
  }
  // The point lies in the closed box within 1e-10; false for null.
  bool InRange(const double* v) const { return v != nullptr && m_box.In(v); }
  // Both ends of the segment pass InRange.
  bool InRange(const Segment2D& s) const {
    Point2D q;
    s.GetQ(q);
    const double a[2] = {s.m_origin.m_x, s.m_origin.m_y};
    const double b[2] = {q.m_x, q.m_y};
    return InRange(a) && InRange(b);
  }
  // More than tolerance inside the box; false for null.
  bool InOpenRange(const double* v, double tolerance) const { return v != nullptr && m_box.IsInOpen(v, tolerance); }
  // The index is a cell of the grid and its closed box holds the point.
  bool IsInClosed(const double v[2], const NPair& index) const {
    if (!InRange(index)) return false;
    RangeR12D r;
    GetRect(index, r);
    return r.In(v);
  }

  // ---- neighbours and sets of cells
  // Moves the index one cell along axis 0 or 1: eTriYes up when below n-1,
  // eTriNo down when above 0; true when it moved. Any other direction or
  // axis: false.
  bool Advance(NPair& index, int axis, int direction) const {
    if (axis != 0 && axis != 1) return false;
    int& k = axis == 0 ? index.i : index.j;
    const int n = this->GetDim(axis);
    if (direction == eTriYes && k < n - 1) {
      ++k;
      return true;
    }
    if (direction == eTriNo && k > 0) {
      --k;
      return true;
    }
    return false;
  }
  // Appends the cells (k, v) for every v of the range, or (v, k) when swap
  // is set, without a test for duplicates; indices outside the grid are
  // skipped.
  void Add(RectSet<T>& set, int k, const RangeInt& range, bool swap) {
    for (int v = range.m_min; v <= range.m_max; ++v)
      if (T* cell = swap ? this->GetPtr(v, k) : this->GetPtr(k, v)) set.Add(cell);
  }
  // Appends the cells (i, j), i over the x range and j over the y range, i
  // in the outer loop; indices outside the grid are skipped.
  void ListRectangularSet(const RangeInt2D& ranges, RectList<T>& list) {
    for (int i = ranges.m_x.m_min; i <= ranges.m_x.m_max; ++i)
      for (int j = ranges.m_y.m_min; j <= ranges.m_y.m_max; ++j)
        if (T* cell = this->GetPtr(i, j)) list.AddTail(cell);
  }
  // The cells that cover the box (per axis Grid1D::GetCoverSet); nothing
  // when the box misses the grid on either axis.
  void ListCover(const RangeR12D& box, RectList<T>& list) {
    RangeInt2D ranges;
    Grid1D g;
    GetProjection(0, g);
    if (!g.GetCoverSet(box[0], ranges.m_x)) return;
    GetProjection(1, g);
    if (!g.GetCoverSet(box[1], ranges.m_y)) return;
    ListRectangularSet(ranges, list);
  }
  // The first cell of the set whose closed box (by its stored index) holds
  // the point; null when none does.
  T* FindCover(const double v[2], const RectSet<T>& set) const {
    for (INT_PTR k = 0; k < set.GetSize(); ++k) {
      T* cell = set.GetAt(k);
      if (cell != nullptr && IsInClosed(v, cell->m_index)) return cell;
    }
    return nullptr;
  }

  // ---- triangles
  // Each of six sample points of the triangle (barycentric weights (1, 0,
  // 0), (0, 1, 0), (0, 0, 1), (0.172, 0.3, 0.7), (0.02, 0.8, 0.3), (0.11,
  // 0.22, 0.78), scaled to sum 1) lies in the closed box of a cell of the
  // set; false at the first that none holds.
  bool IsCovered(const Triangle2D& t, const RectSet<T>& set) const {
    static constexpr double kWeights[6][3] = {{1, 0, 0},         {0, 1, 0},        {0, 0, 1},
                                              {0.172, 0.3, 0.7}, {0.02, 0.8, 0.3}, {0.11, 0.22, 0.78}};
    for (const auto& w : kWeights) {
      Point2D p;
      t.GetPointBaricentr(w[0], w[1], w[2], p);
      const double v[2] = {p.m_x, p.m_y};
      if (FindCover(v, set) == nullptr) return false;
    }
    return true;
  }

  RangeR12D m_box;

 protected:
  // Sizes the grid for about n items: 2 * trunc(sqrt(n)) cells shared
  // between the axes in proportion to the box's sides, at least one each
  // (n = 10 in a square box gives 3 x 3, n = 0 gives 1 x 1). Nothing when
  // the box's two lengths add up to less than 1e-10. The derived grids make
  // it public.
  void CalcuateDimensions(int n) {
    const float s = std::sqrt(static_cast<float>(std::max(n, 0)));
    const int total = 2 * static_cast<int>(s);
    const double lx = m_box[0].GetLength(), ly = m_box[1].GetLength();
    if (!(lx + ly >= TUL_TOL)) return;
    const int rows = std::max(1, static_cast<int>(lx / (lx + ly) * total));
    const int cols = std::max(1, total - rows);
    SetDimensions(rows, cols);
  }

  bool m_bInitialised = false;
};

OVO_NAMESPACE_END
