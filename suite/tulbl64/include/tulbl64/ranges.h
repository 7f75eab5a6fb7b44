// One-dimensional ranges of the base library: the real interval RangeR1 and
// its kin (scalar Range, angular RangeS1, RangeEx with subtraction, sets of
// intervals SetR1, integer RangeInt, list-position pairs RangePos, arrays of
// ranges RangeMulti), the affine map between two intervals MapAffine and the
// regular grid of an interval Grid1D.
#pragma once

#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class PCExBase;

// A closed real interval [m_min, m_max]. Empty when m_min > m_max (a default
// range is empty: [1e307, -1e307]).
//
// Set(a, b) stores the ends as given (a range set with a > b is empty);
// SetUnordered and MakeValid order them.
//
// GetPointLocation(v, tol) codes:
//   0 not determined (empty range, NaN)
//   1 strictly inside (more than tol from both ends)
//   2 at the lower end (within tol of m_min)
//   3 at the upper end (within tol of m_max)
//   4 within tol of both ends (a range not longer than 2 tol)
//   6 below the range (v < m_min - tol)
//   7 above the range (v > m_max + tol)
// So 1 is inside, 2 to 4 at an end, 6 and 7 (5 and more) outside.
//
// FindLimit(v, tol): 0 at the lower end, 1 at the upper end (the lower end is
// tested first), 2 at neither, 3 for an empty range.
class RangeR1 {
 public:
  enum ELocn : int {
    eLocnUndef = 0,
    eLocnInside = 1,
    eLocnAtMin = 2,
    eLocnAtMax = 3,
    eLocnAtBoth = 4,
    eLocnBelow = 6,
    eLocnAbove = 7,
  };
  // Bits of m_nFlags.
  enum : BYTE {
    eFlagExternal = 0x01,  // the range stands for its complement (angles: the other arc)
    eFlagFull = 0x02,      // angular ranges: the whole turn
    eFlagDegrees = 0x04,   // angular scalar ranges shown in degrees
  };

  RangeR1() = default;
  RangeR1(double a, double b) : m_min(a), m_max(b) {}
  RangeR1(const RangeR1&) = default;
  RangeR1& operator=(const RangeR1&) = default;
  virtual ~RangeR1() = default;

  // The ends as given (no ordering); keeps the flags.
  virtual void Set(double a, double b);

  void SetUnordered(double a, double b);
  void Copy(const RangeR1& o) { *this = o; }
  // Empty, flags cleared.
  void Reset();
  // Empty, flags kept.
  void SetEmpty();
  bool IsEmpty() const { return !(m_min <= m_max); }
  // Orders the two ends.
  void MakeValid();

  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  void SetMin(double v) { m_min = v; }
  void SetMax(double v) { m_max = v; }
  // 0 gives the lower end, anything else the upper one.
  double GetLimit(BYTE which) const { return which == 0 ? m_min : m_max; }
  double GetEnd(bool upper) const { return upper ? m_max : m_min; }

  BYTE GetFlags() const { return m_nFlags; }
  void SetFlags(BYTE f) { m_nFlags = f; }
  void SetExternal(bool b);
  bool IsExternal() const { return (m_nFlags & eFlagExternal) != 0; }

  // Grows to hold v (an empty range becomes [v, v]); true when it grew.
  bool Include(double v);
  // Grows to hold the other range; true when it changed. Empty others change nothing.
  bool Unite(const RangeR1& o);
  RangeR1& operator+=(const RangeR1& o) {
    Unite(o);
    return *this;
  }
  // Intersection; false (and this range empty) when it is empty.
  bool Intersect(const RangeR1& o);
  // The ranges share a point (closed); with open, they overlap by more than 1e-10.
  bool IsIntersection(const RangeR1& o, bool open = false) const;
  // Either range is empty or they do not meet (with open, touching counts as not meeting).
  bool IsEmptyIntersection(const RangeR1& o, bool open = false) const;
  // The other range lies within this one (tolerance 1e-10).
  bool IsIn(const RangeR1& o) const;
  // This range lies within the other one.
  bool IsInsideOf(const RangeR1& o) const { return o.IsIn(*this); }
  bool IsSame(const RangeR1& o, double tol = TUL_TOL) const;
  // Not longer than tol; the second form also has its centre within tol of z.
  bool IsSingleton(double tol = TUL_TOL) const;
  bool IsSingleton(double z, double tol) const;
  // This range starts at or after the other's end (within 1e-10).
  bool IsAfter(const RangeR1& o) const;
  // -1 when either range is empty; 1 when this range lies at or after the
  // other's upper end (closed: touching counts); 0 otherwise.
  int IsAfterClosed(const RangeR1& o) const;
  // Gap between the two ranges, 0 when they meet; 1e307 when either is empty.
  double GetDist(const RangeR1& o) const;

  double GetLength() const { return IsEmpty() ? 0.0 : m_max - m_min; }
  double GetSize() const { return GetLength(); }
  double GetCenter() const { return 0.5 * (m_min + m_max); }
  void SetCenter(double c);
  void Translate(double d);
  void Expand(double d);
  // Length grows by the factor (1 + k) about the centre.
  void Inflate(double k);
  // Length multiplied by k about the centre.
  void Scale(double k);
  // Both ends multiplied by f, then ordered.
  RangeR1& operator*=(double f);
  // This range becomes the other, grown by m at both ends, united into it.
  void AddMargin(const RangeR1& o, double m);
  // Moves this range so that its centre is the other's centre.
  void Center(const RangeR1& o) { SetCenter(o.GetCenter()); }
  void SetLength(double len) { m_max = m_min + len; }
  void SetLengthKeepCenter(double len);
  void SetMinKeepLength(double v);
  // Moves the range, length kept, so that limit `which` (0 lower) lies at v.
  void SetLimitKeepLength(BYTE which, double v);

  // Position of v: 0 at the lower end, 1 at the upper one (outside values
  // beyond); 0 for a range shorter than 1e-10.
  double GetRatio(double v) const { return GetRatio(v, m_min, m_max); }
  static double GetRatio(double v, double lo, double hi);
  double GetNormalised(double v) const { return GetRatio(v); }
  // Point at ratio t.
  double GetPoint(double t) const { return m_min + t * (m_max - m_min); }
  // Knot k of n equal segments (k / n of the way); m_min for n < 1.
  double GetPoint(int k, int n) const;
  // Cell index of v among n equal segments, clamped into 0..n-1; onKnot tells
  // whether v lies within 1e-10 of a segment boundary (the cell above the
  // boundary is given, the last cell for the upper end). -1 for n < 1 or an
  // empty range.
  int GetSegment(double v, int n, bool& onKnot) const;
  // The range of segment k of n.
  void GetSegment(int k, int n, RangeR1& out) const;
  // v replaced by its ratio; false (v unchanged) when v lies outside the range
  // beyond 1e-10 or the range is empty. A range shorter than 1e-10 gives 0.
  bool ToUnitRange(double& v) const;
  // Clamp.
  double ToRange(double v) const;
  static double ToRange(double lo, double hi, double v);
  // v mapped from this range onto the target (linear; the target's centre
  // when this range is shorter than 1e-10).
  double Map(double v, const RangeR1& target) const { return Map(v, *this, target); }
  static double Map(double v, const RangeR1& from, const RangeR1& to);
  // This range's ends mapped from `from` onto `to`, then ordered.
  void Map(const RangeR1& from, const RangeR1& to);

  bool In(double v, double tol = TUL_TOL) const;
  static bool In(double v, double a, double b, double tol = TUL_TOL);
  // More than tol inside both ends.
  bool InOpen(double v, double tol = TUL_TOL) const;
  int GetPointLocation(double v, double tol = TUL_TOL) const;
  int FindLimit(double v, double tol = TUL_TOL) const;
  // eTriYes when v is within tol of the upper end, eTriNo of the lower end,
  // eTriUndef otherwise (or empty).
  int IsNearLimit(double v, double tol = TUL_TOL) const;

  // "[min,max]" with %g, "[]" when empty.
  std::string ToString() const;
  // Values "Mn", "Mx" (doubles) and "Fl" (flags) of the current element.
  bool PersistXML(PCExBase& pc);

  double m_min = TUL_UNSET;
  double m_max = -TUL_UNSET;
  BYTE m_nFlags = 0;
};

// A RangeR1 with a scalar type: real numbers or angles. Full and empty states.
//
// Angle ranges are the counter-clockwise sweep from m_min to m_max (as
// RangeS1; the other arc when external, the whole turn when full). The ends
// need not be ordered: [3, -3] is the short arc across the seam at +-PI. An
// angle range is empty only while an end is not set (beyond +-1e306, as in a
// default range) and it is not full. IsEmpty, SetEmpty, Include and
// operator+= follow the scalar type; the other operations inherited from
// RangeR1 see the raw ends.
class Range : public RangeR1 {
 public:
  enum EScalarType : BYTE { eScalarReal = 0, eScalarAngle = 1 };

  Range() = default;
  Range(double a, double b, EScalarType t = eScalarReal) : RangeR1(a, b), m_nScalarType(t) {}
  ~Range() override = default;
  Range(const Range&) = default;
  Range& operator=(const Range&) = default;

  void Set(double a, double b) override;

  EScalarType GetScalarType() const { return m_nScalarType; }
  void SetScalarType(EScalarType t) { m_nScalarType = t; }
  bool IsAngle() const { return m_nScalarType == eScalarAngle; }
  void SetDegrees(bool b);
  bool IsDegrees() const { return (m_nFlags & eFlagDegrees) != 0; }

  // No limit: [-1e307, 1e307] for real ranges, the whole turn for angles.
  void SetFull();
  bool IsFull() const;
  void Copy(const Range& o) { *this = o; }
  using RangeR1::Copy;
  // Real: RangeR1::In. Angles: the counter-clockwise sweep from m_min to
  // m_max (complement when external, everything when full).
  bool In(double v, double tol = TUL_TOL) const;

  // Real: RangeR1::IsEmpty. Angles: see the class comment.
  bool IsEmpty() const;
  // The ends unset (RangeR1::SetEmpty) and the full flag cleared; the
  // other flags are kept.
  void SetEmpty();
  // Grows to hold v; true when it grew. Real: RangeR1::Include. Angles: an
  // empty range becomes [v, v] (v reduced into one turn); a value already in
  // (within 1e-10) changes nothing; otherwise the end nearer to v along the
  // circle moves to it (the end angle when both are as near). The grown
  // range is stored as the arc it covers, start reduced into one turn and
  // end = start + sweep, external flag cleared; a sweep reaching the whole
  // turn (within 1e-10) makes the range full. NaN changes nothing.
  bool Include(double v);
  // Union. Real: RangeR1::Unite. Angles: the shortest arc covering both
  // (stored as for Include); the whole turn when they cover the circle
  // between them or either is full. An empty other changes nothing; an
  // empty range takes the other.
  Range& operator+=(const Range& o);
  using RangeR1::operator+=;

  // Angles: start and sweep of the arc covered (the whole turn when full, the
  // other arc when external). False for an empty range.
  bool GetArc(double& start, double& sweep) const;

 private:
  // Stores the covered arc (start, sweep) as the range's ends.
  void SetArc(double start, double sweep);

  EScalarType m_nScalarType = eScalarReal;
};

// An interval of angles: the counter-clockwise sweep from the start angle
// (m_min) to the end angle (m_max). The ends are kept as given. A sweep whose
// raw length end - start is at least 2PI - 1e-10, or the full flag, is the
// whole turn. With the external flag the range stands for the other arc.
// The numeric operations inherited from RangeR1 (IsEmpty, Unite, Intersect,
// GetPointLocation ...) see the raw ends; a sweep across the seam has start >
// end and looks empty to them, so angular code uses the operations below.
class RangeS1 : public RangeR1 {
 public:
  RangeS1() = default;
  RangeS1(double start, double end) : RangeR1(start, end) {}
  ~RangeS1() override = default;
  RangeS1(const RangeS1&) = default;
  RangeS1& operator=(const RangeS1&) = default;

  // Start and end; clears the full flag.
  void Set(double start, double end) override;
  double GetStart() const { return m_min; }
  double GetEnd() const { return m_max; }

  void SetFull(double start = 0.0);
  bool IsFull() const;
  // The raw numeric interval is longer than half a turn (|end - start| > PI
  // + 1e-10): its ends lie across the seam of the angle it was meant as, and
  // one of them must move by a turn.
  bool IsSingular() const;
  // Angular length of the sweep in [0, 2PI]; external ranges give the other arc's.
  double GetLength() const;
  double GetDiff() const { return GetLength(); }
  // Fraction of the sweep from the start to a (0 for a sweep shorter than 1e-10).
  double GetRatio(double a) const;
  // Angle at fraction t of the sweep.
  double GetPoint(double t) const;
  bool In(double a, double tol = TUL_TOL) const;
  // Intersection of two angular ranges: up to two pieces, in order along
  // this range from its start. Returns the count.
  static int Intersect(const RangeS1& a, const RangeS1& b, RangeS1 out[2]);
  // This range becomes the first piece of the intersection; false when none.
  bool Intersect(const RangeS1& o);

 private:
  // Start and length of the arc covered (taking the external flag into account).
  void GetArc(double& start, double& len) const;
};

// A RangeR1 that can be reduced by another range.
class RangeEx : public RangeR1 {
 public:
  RangeEx() = default;
  RangeEx(double a, double b) : RangeR1(a, b) {}
  ~RangeEx() override = default;
  RangeEx(const RangeEx&) = default;
  RangeEx& operator=(const RangeEx&) = default;
  RangeEx& operator=(const RangeR1& o) {
    RangeR1::operator=(o);
    return *this;
  }

  // Removes r from this range; returns the number of pieces left (0, 1, 2).
  // 0: this range is empty. 1: this range is the piece. 2: this range is the
  // lower piece and r receives the upper one. Pieces shorter than 1e-10 are
  // dropped. lowerCut (when given) tells whether the part removed touched
  // this range's lower end (the piece left keeps the upper end); with two
  // pieces it is false. A range r that misses this one leaves 1 piece and
  // lowerCut false.
  int Subtract(RangeR1& r, bool* lowerCut = nullptr);
};

// A set of disjoint closed intervals, kept ordered.
class SetR1 {
 public:
  SetR1() = default;
  virtual ~SetR1() = default;
  SetR1(const SetR1&) = default;
  SetR1& operator=(const SetR1&) = default;

  int GetSize() const { return static_cast<int>(m_ranges.size()); }
  int GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_ranges.empty(); }
  // Resizes (new entries empty) without ordering.
  void SetSize(int n);
  void RemoveAll() { m_ranges.clear(); }
  const RangeR1& GetAt(int i) const { return m_ranges.at(static_cast<size_t>(i)); }
  RangeR1& GetAt(int i) { return m_ranges.at(static_cast<size_t>(i)); }
  const RangeR1& operator[](int i) const { return GetAt(i); }
  // Entry i := the template's flags with ends (min(a, b), max(a, b)); no
  // reordering (call Normalize when the entries were filled out of order).
  void SetRange2(int i, double a, double b, const RangeR1* tmpl = nullptr);
  // Orders the entries and merges those that meet; drops empty ones.
  void Normalize();
  // Adds a range (merged with those it meets).
  void Unite(const RangeR1& r);
  void Unite(const SetR1& s);
  // Keeps only the parts inside r; true when anything is left.
  bool Intersect(const RangeR1& r);
  // out := the parts of `within` that no entry covers; true when not empty.
  bool GetComplimentarySet(const RangeR1& within, SetR1& out) const;
  // Total length.
  double GetLength() const;
  bool In(double v, double tol = TUL_TOL) const;

 private:
  std::vector<RangeR1> m_ranges;
};

// Slots along an axis (label places of a dimension chain), kept in the order
// they were added. Slots may overlap until Arrange spreads them: lengths and
// order are kept, each slot then starts at least `gap` after the end of the
// one before it, and the slots move as little as possible (the sum of the
// squared shifts is the least that satisfies the gaps).
class SetR1Spaced {
 public:
  int GetSize() const { return static_cast<int>(m_slots.size()); }
  bool IsEmpty() const { return m_slots.empty(); }
  void RemoveAll() { m_slots.clear(); }
  // Appends the slot [start, start + length] (a negative length counts as 0);
  // returns its index.
  int Add(double start, double length);
  const RangeR1& GetAt(int i) const { return m_slots.at(static_cast<size_t>(i)); }
  RangeR1& GetAt(int i) { return m_slots.at(static_cast<size_t>(i)); }
  // Moves slot i to start at `start`, its length kept.
  void MoveTo(int i, double start);
  // Index of the middle slot (size / 2); -1 when there is none.
  int GetCenter() const { return m_slots.empty() ? -1 : GetSize() / 2; }
  // Spreads the slots; a negative gap counts as 0.
  void Arrange(double gap);

 private:
  std::vector<RangeR1> m_slots;
};

// A closed integer interval [m_min, m_max]; empty when m_min > m_max (a
// default range is empty).
class RangeInt {
 public:
  RangeInt() = default;
  RangeInt(int a, int b) : m_min(a), m_max(b) {}
  virtual ~RangeInt() = default;
  RangeInt(const RangeInt&) = default;
  RangeInt& operator=(const RangeInt&) = default;

  // Ends as given.
  virtual void Set(int a, int b) {
    m_min = a;
    m_max = b;
  }
  void SetUnordered(int a, int b);
  void SetEmpty() {
    m_min = 1;
    m_max = 0;
  }
  bool IsEmpty() const { return m_min > m_max; }
  // Number of integers held.
  int GetCount() const { return IsEmpty() ? 0 : m_max - m_min + 1; }
  bool In(int k) const { return k >= m_min && k <= m_max; }
  bool Include(int k);
  bool Unite(const RangeInt& o);
  bool Intersect(const RangeInt& o);
  // This range := the integers of a that b does not hold; returns the number
  // of pieces. With two pieces (b strictly inside a) this range is the lower
  // one.
  int Uncover(const RangeInt& a, const RangeInt& b);
  bool operator==(const RangeInt& o) const { return m_min == o.m_min && m_max == o.m_max; }

  int m_min = 1;
  int m_max = 0;
};

// A pair of list positions: the first and the last (or second) of a run.
struct RangePos {
  POSITION m_first = nullptr;
  POSITION m_second = nullptr;
  RangePos() = default;
  RangePos(POSITION a, POSITION b) : m_first(a), m_second(b) {}
  void Reset() { m_first = m_second = nullptr; }
  bool IsSet() const { return m_first != nullptr && m_second != nullptr; }
  bool IsEmpty() const { return m_first == nullptr && m_second == nullptr; }
};

// An array of scalar ranges: entries 0 and 1 are the x and y ranges of a
// cartesian constraint, or the pieces of an angular one. Starts with two full
// real entries.
class RangeMulti {
 public:
  RangeMulti();
  virtual ~RangeMulti() = default;
  RangeMulti(const RangeMulti&) = default;
  RangeMulti& operator=(const RangeMulti&) = default;

  // First virtual operation: back to "no limit": two full real entries.
  virtual void Reset();
  void SetFull() { Reset(); }
  // One entry: the whole turn as an angle range.
  void SetFullAngle();
  bool IsFull() const;

  int GetCount() const { return static_cast<int>(m_ranges.size()); }
  void SetCount(int n);
  Range& operator[](int i) { return m_ranges.at(static_cast<size_t>(i)); }
  const Range& operator[](int i) const { return m_ranges.at(static_cast<size_t>(i)); }
  void RemoveAll() { m_ranges.clear(); }
  void Add(const Range& r) { m_ranges.push_back(r); }

  // The entries become the pieces of the intersection of two angle ranges
  // (as RangeS1, the ccw sweep from min to max); returns the count (0 to 2).
  int IntersectS1(const RangeR1& a, const RangeR1& b);
  // Index of the first entry that holds v (angle entries angularly); -1 when none.
  int FindRange(double v, double tol = TUL_TOL) const;
  bool FindRange(double v, Range& out, double tol = TUL_TOL) const;

 private:
  std::vector<Range> m_ranges;
};

// One-dimensional affine map from a source interval onto a target interval.
class MapAffine {
 public:
  MapAffine() = default;
  MapAffine(const RangeR1& src, const RangeR1& dst) : m_src(src), m_dst(dst) {}
  virtual ~MapAffine() = default;
  MapAffine(const MapAffine&) = default;
  MapAffine& operator=(const MapAffine&) = default;

  void Set(const RangeR1& src, const RangeR1& dst) {
    m_src.Copy(src);
    m_dst.Copy(dst);
  }
  // which 0 the source, 1 the target.
  void SetRange(int which, const RangeR1& r);
  void GetRange(int which, RangeR1& r) const;
  const RangeR1& GetSource() const { return m_src; }
  const RangeR1& GetTarget() const { return m_dst; }

  // Linear image of v; a source shorter than 1e-10 maps everything to the
  // target's centre.
  double Map(double v) const { return RangeR1::Map(v, m_src, m_dst); }
  // Inverse map (target to source), with the same rule.
  double MapInverse(double v) const { return RangeR1::Map(v, m_dst, m_src); }
  // Both ends mapped, then ordered.
  void Map(const RangeR1& in, RangeR1& out) const;
  // Scale factor target length / source length (0 for a degenerate source).
  double GetScale() const;
  // Same map, redefined on a new source: target := image of r, source := r.
  void MoveSource(const RangeR1& r);

 private:
  RangeR1 m_src{0.0, 1.0};
  RangeR1 m_dst{0.0, 1.0};
};

// Location of a coordinate on a Grid1D: the cell index and whether the
// coordinate lies on a grid line.
struct Grid1DLocation {
  int index = -1;
  bool onKnot = false;
};

// A regular grid of an interval: n equal cells of a range; knot k is the
// lower boundary of cell k (knots 0..n). A grid can also carry a selection of
// inner knots within an outer range (GetInternalKnots), which splits that
// range into strips: strip 0 from the outer range's start to the first
// selected knot, ..., the last strip from the last selected knot to its end.
//
// Conventions: a knot counts as inner to a range only when it lies more than
// 1e-10 inside it; the cover of a range runs from the cell above its lower
// end to the cell below its upper end when that end lies on a knot, so a
// strip between consecutive knots is covered by exactly one cell.
class Grid1D {
 public:
  Grid1D() = default;
  Grid1D(const RangeR1& r, int n) { Set(r, n); }
  virtual ~Grid1D() = default;
  Grid1D(const Grid1D&) = default;
  Grid1D& operator=(const Grid1D&) = default;

  void Set(const RangeR1& r, int n);
  const RangeR1& GetRange() const { return m_range; }
  int GetSegmentCount() const { return m_n; }
  double GetCellSize() const;
  // Knot k of the whole grid (0..n).
  double GetKnot(int k) const { return m_range.GetPoint(k, m_n); }
  Grid1DLocation Locate(double v) const;

  // Selects the knots strictly inside r (see above) and makes r the outer
  // range; out receives the selection (a copy of this grid). Returns the
  // number of selected knots.
  int GetInternalKnots(const RangeR1& r, Grid1D& out) const;
  // Number of selected knots.
  int GetKnotCount() const { return m_nLast >= m_nFirst ? m_nLast - m_nFirst + 1 : 0; }
  // Selected knot i (0 based).
  double GetInternalKnot(int i) const { return GetKnot(m_nFirst + i); }
  // Abscissa i of the selection with the outer ends: 0 the outer start,
  // 1..m the selected knots, m + 1 the outer end.
  double GetKnotAll(int i) const;
  // Strip (0..m) that holds v; -1 outside the outer range.
  int FindRangeAll(double v) const;
  // The cells that cover r, clamped into 0..n-1; false (out empty) when r
  // is empty, misses the grid or the grid has no cell.
  bool GetCoverSet(const RangeR1& r, RangeInt& out) const;

 private:
  RangeR1 m_range{0.0, 1.0};
  int m_n = 1;
  int m_nFirst = 0;  // selected inner knots m_nFirst..m_nLast
  int m_nLast = -1;
  RangeR1 m_outer;
};

OVO_NAMESPACE_END
