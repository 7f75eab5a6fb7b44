// Real, angle, multi and integer ranges, sets of ranges, the affine map of a
// range and the one-dimensional grid.
#include "tulbl64/ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tulbl64/persist.h"

// Implements closed ranges on the line and on the circle, and what is built from them: sets of
// ranges, an affine map, a grid of equal cells and a row of spaced slots. RangeR1 holds two limits
// and treats inverted ones as empty. Range adds a scalar type, and for angles hands the work to
// RangeS1, where an arc runs counter-clockwise from m_min to m_max or, if External, over the rest
// of the circle. Arcs are brought to a start and a sweep by GetArc before they are compared or
// joined.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- RangeR1
void RangeR1::Set(double a, double b) {
  m_min = a;
  m_max = b;
}

void RangeR1::SetUnordered(double a, double b) {
  if (a <= b) Set(a, b);
  else Set(b, a);
}

void RangeR1::Reset() {
  // Inverted limits mark the empty range. Unlike SetEmpty, Reset also drops the flags.
  m_min = TUL_UNSET;
  m_max = -TUL_UNSET;
  m_nFlags = 0;
}

void RangeR1::SetEmpty() {
  m_min = TUL_UNSET;
  m_max = -TUL_UNSET;
}

// Not to be called on an empty range: swapping its inverted limits would make it cover nearly
// everything.
void RangeR1::MakeValid() {
  if (m_min > m_max) std::swap(m_min, m_max);
}

void RangeR1::SetExternal(bool b) {
  if (b) m_nFlags = static_cast<BYTE>(m_nFlags | eFlagExternal);
  else m_nFlags = static_cast<BYTE>(m_nFlags & ~eFlagExternal);
}

namespace {
// Widens [lo, hi] to take in [a, b]; true when it grew.
template <class T>
bool GrowTo(T& lo, T& hi, T a, T b) {
  bool grew = false;
  if (a < lo) {
    lo = a;
    grew = true;
  }
  if (b > hi) {
    hi = b;
    grew = true;
  }
  return grew;
}

}  // namespace

bool RangeR1::Include(double v) {
  // NaN would fail both comparisons in GrowTo, but an empty range would take it as both limits.
  if (std::isnan(v)) return false;
  if (IsEmpty()) {
    m_min = m_max = v;
    return true;
  }
  return GrowTo(m_min, m_max, v, v);
}

bool RangeR1::Unite(const RangeR1& o) {
  if (o.IsEmpty()) return false;
  if (IsEmpty()) {
    m_min = o.m_min;
    m_max = o.m_max;
    return true;
  }
  return GrowTo(m_min, m_max, o.m_min, o.m_max);
}

bool RangeR1::Intersect(const RangeR1& o) {
  if (IsEmpty() || o.IsEmpty()) {
    SetEmpty();
    return false;
  }
  double lo = std::max(m_min, o.m_min);
  double hi = std::min(m_max, o.m_max);
  // The comparison is exact, so ranges that share one point intersect in a singleton and return
  // true. A gap, however small, empties this range.
  if (lo > hi) {
    SetEmpty();
    return false;
  }
  m_min = lo;
  m_max = hi;
  return true;
}

bool RangeR1::IsIntersection(const RangeR1& o, bool open) const {
  if (IsEmpty() || o.IsEmpty()) return false;
  double lo = std::max(m_min, o.m_min);
  double hi = std::min(m_max, o.m_max);
  // For [0,1] and [1,2] the closed test is true and the open one false: open needs a common part
  // longer than the tolerance, closed forgives a gap of that size.
  return open ? hi - lo > TUL_TOL : hi >= lo - TUL_TOL;
}

bool RangeR1::IsEmptyIntersection(const RangeR1& o, bool open) const { return !IsIntersection(o, open); }

// True when o lies within this range, not the other way round.
bool RangeR1::IsIn(const RangeR1& o) const {
  if (IsEmpty() || o.IsEmpty()) return false;
  return o.m_min >= m_min - TUL_TOL && o.m_max <= m_max + TUL_TOL;
}

bool RangeR1::IsSame(const RangeR1& o, double tol) const {
  if (IsEmpty() || o.IsEmpty()) return IsEmpty() && o.IsEmpty();
  return std::fabs(m_min - o.m_min) <= tol && std::fabs(m_max - o.m_max) <= tol;
}

bool RangeR1::IsSingleton(double tol) const { return !IsEmpty() && m_max - m_min <= tol; }

bool RangeR1::IsSingleton(double z, double tol) const {
  return IsSingleton(tol) && std::fabs(GetCenter() - z) <= tol;
}

bool RangeR1::IsAfter(const RangeR1& o) const {
  if (IsEmpty() || o.IsEmpty()) return false;
  return m_min >= o.m_max - TUL_TOL;
}

int RangeR1::IsAfterClosed(const RangeR1& o) const {
  // -1 means undecidable, so the result must not be used as a plain bool.
  if (IsEmpty() || o.IsEmpty()) return -1;
  return m_min >= o.m_max ? 1 : 0;
}

double RangeR1::GetDist(const RangeR1& o) const {
  // An empty operand gives TUL_UNSET and not 0, which would read as touching.
  if (IsEmpty() || o.IsEmpty()) return TUL_UNSET;
  if (m_min > o.m_max) return m_min - o.m_max;
  if (o.m_min > m_max) return o.m_min - m_max;
  return 0.0;
}

void RangeR1::SetCenter(double c) {
  double h = 0.5 * GetLength();
  m_min = c - h;
  m_max = c + h;
}

void RangeR1::Translate(double d) {
  m_min += d;
  m_max += d;
}

void RangeR1::Expand(double d) {
  m_min -= d;
  m_max += d;
}

// k is the relative growth of the whole length, half of it on either side: k = 0.1 turns [0,10]
// into [-0.5,10.5].
void RangeR1::Inflate(double k) { SetLengthKeepCenter(GetLength() * (1.0 + k)); }

void RangeR1::Scale(double k) { SetLengthKeepCenter(GetLength() * k); }

RangeR1& RangeR1::operator*=(double f) {
  // Leaves before MakeValid, which would turn the inverted limits of an empty range into a valid
  // one.
  if (IsEmpty()) return *this;
  m_min *= f;
  m_max *= f;
  // A negative factor reverses the order of the limits.
  MakeValid();
  return *this;
}

// Grows this range until it covers o widened by m on both sides; where it already reaches further
// it stays as it is.
void RangeR1::AddMargin(const RangeR1& o, double m) {
  if (o.IsEmpty()) return;
  RangeR1 g(o.m_min - m, o.m_max + m);
  Unite(g);
}

void RangeR1::SetLengthKeepCenter(double len) {
  double c = GetCenter();
  m_min = c - 0.5 * len;
  m_max = c + 0.5 * len;
}

void RangeR1::SetMinKeepLength(double v) {
  double len = GetLength();
  m_min = v;
  m_max = v + len;
}

void RangeR1::SetLimitKeepLength(BYTE which, double v) {
  double len = GetLength();
  // 0 pins the lower limit; any other value pins the upper one.
  if (which == 0) {
    m_min = v;
    m_max = v + len;
  } else {
    m_max = v;
    m_min = v - len;
  }
}

double RangeR1::GetRatio(double v, double lo, double hi) {
  double len = hi - lo;
  // Uses fabs because hi may be below lo, which gives a ratio running the other way. The result is
  // not clamped to 0..1.
  if (std::fabs(len) < TUL_TOL) return 0.0;
  return (v - lo) / len;
}

// k is not limited to 0..n: on [0,8] with n = 4, k = 5 gives 10.
double RangeR1::GetPoint(int k, int n) const {
  if (n < 1) return m_min;
  return m_min + (m_max - m_min) * static_cast<double>(k) / static_cast<double>(n);
}

// Finds which of n equal cells holds v. On [0,10] with n = 5, v = 4 gives u = 2, so cell 2 with
// onKnot set. A v of 10 rounds to knot 5 and is clamped to cell 4, with onKnot still true.
int RangeR1::GetSegment(double v, int n, bool& onKnot) const {
  onKnot = false;
  if (n < 1 || IsEmpty()) return -1;
  double len = m_max - m_min;
  // Too short to divide by: the range counts as one cell, and v is on a knot if it matches the
  // lower limit.
  if (len < TUL_TOL) {
    onKnot = std::fabs(v - m_min) <= TUL_TOL;
    return 0;
  }
  double u = (v - m_min) / len * n;
  int k = zStickyFloor(u, 0.0);
  // On a knot within 1e-10 (in coordinates): the cell above it.
  double cell = len / n;
  int nearest = zRound(u);
  // The distance is taken in coordinates and not in cells, so the tolerance does not depend on the
  // cell size.
  if (std::fabs(v - (m_min + cell * nearest)) <= TUL_TOL) {
    onKnot = true;
    k = nearest;
  }
  // Values outside the range end up in the first or last cell; a caller that cares has to test In
  // first.
  if (k < 0) k = 0;
  if (k > n - 1) k = n - 1;
  return k;
}

void RangeR1::GetSegment(int k, int n, RangeR1& out) const { out.Set(GetPoint(k, n), GetPoint(k + 1, n)); }

bool RangeR1::ToUnitRange(double& v) const {
  if (IsEmpty() || !In(v)) return false;
  if (m_max - m_min < TUL_TOL) {
    v = 0.0;
    return true;
  }
  v = (v - m_min) / (m_max - m_min);
  return true;
}

double RangeR1::ToRange(double v) const { return ToRange(m_min, m_max, v); }

double RangeR1::ToRange(double lo, double hi, double v) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

double RangeR1::Map(double v, const RangeR1& from, const RangeR1& to) {
  double len = from.m_max - from.m_min;
  // A source without length has no slope, so the middle of the target is used.
  if (std::fabs(len) < TUL_TOL) return to.GetCenter();
  return to.m_min + (v - from.m_min) / len * (to.m_max - to.m_min);
}

void RangeR1::Map(const RangeR1& from, const RangeR1& to) {
  if (IsEmpty()) return;
  double a = Map(m_min, from, to);
  double b = Map(m_max, from, to);
  // If one of the two ranges is reversed the images swap, and SetUnordered puts them back in
  // order.
  SetUnordered(a, b);
}

bool RangeR1::In(double v, double tol) const { return !IsEmpty() && v >= m_min - tol && v <= m_max + tol; }

bool RangeR1::In(double v, double a, double b, double tol) {
  double lo = std::min(a, b);
  double hi = std::max(a, b);
  return v >= lo - tol && v <= hi + tol;
}

bool RangeR1::InOpen(double v, double tol) const { return !IsEmpty() && v > m_min + tol && v < m_max - tol; }

int RangeR1::GetPointLocation(double v, double tol) const {
  if (IsEmpty() || std::isnan(v)) return eLocnUndef;
  // The limits are tested before below and above, so a v slightly outside still counts as at the
  // limit. Both hold when the range is about as short as the tolerance.
  bool atMin = std::fabs(v - m_min) <= tol;
  bool atMax = std::fabs(v - m_max) <= tol;
  if (atMin && atMax) return eLocnAtBoth;
  if (atMin) return eLocnAtMin;
  if (atMax) return eLocnAtMax;
  if (v < m_min) return eLocnBelow;
  if (v > m_max) return eLocnAbove;
  return eLocnInside;
}

// Returns 0 for the lower limit, 1 for the upper, 2 for neither and 3 for an empty range.
int RangeR1::FindLimit(double v, double tol) const {
  if (IsEmpty()) return 3;
  if (std::fabs(v - m_min) <= tol) return 0;
  if (std::fabs(v - m_max) <= tol) return 1;
  return 2;
}

int RangeR1::IsNearLimit(double v, double tol) const {
  if (IsEmpty()) return eTriUndef;
  // The upper limit comes first, so a singleton answers eTriYes, while FindLimit reports its lower
  // limit.
  if (std::fabs(v - m_max) <= tol) return eTriYes;
  if (std::fabs(v - m_min) <= tol) return eTriNo;
  return eTriUndef;
}

std::string RangeR1::ToString() const {
  if (IsEmpty()) return "[]";
  char buf[80];
  // %g keeps six significant digits, so this text is for display and does not restore the limits.
  std::snprintf(buf, sizeof buf, "[%g,%g]", m_min, m_max);
  return buf;
}

bool RangeR1::PersistXML(PCExBase& pc) {
  bool ok = pc.PersistDouble("Mn", m_min);
  // The call stands before && ok so that the upper limit is still handled when the lower one
  // failed.
  ok = pc.PersistDouble("Mx", m_max) && ok;
  int flags = m_nFlags;
  // The flags are optional: without them loading still succeeds and the current flags stay.
  if (pc.PersistInt("Fl", flags)) m_nFlags = static_cast<BYTE>(flags);
  return ok;
}

// ---------------------------------------------------------------- Range
void Range::Set(double a, double b) {
  m_min = a;
  m_max = b;
  // Explicit limits end the full state; otherwise IsFull would go on ignoring them.
  m_nFlags = static_cast<BYTE>(m_nFlags & ~eFlagFull);
}

void Range::SetDegrees(bool b) {
  if (b) m_nFlags = static_cast<BYTE>(m_nFlags | eFlagDegrees);
  else m_nFlags = static_cast<BYTE>(m_nFlags & ~eFlagDegrees);
}

void Range::SetFull() {
  if (IsAngle()) {
    m_min = -TUL_PI;
    m_max = TUL_PI;
  } else {
    m_min = -TUL_UNSET;
    m_max = TUL_UNSET;
  }
  // External must go, since it would select the complement of the full range.
  m_nFlags = static_cast<BYTE>((m_nFlags | eFlagFull) & ~eFlagExternal);
}

bool Range::IsFull() const {
  if (m_nFlags & eFlagFull) return true;
  if (IsAngle()) return RangeS1(m_min, m_max).IsFull();
  return m_min <= -1e306 && m_max >= 1e306;
}

bool Range::In(double v, double tol) const {
  if (IsFull()) return true;
  if (!IsAngle()) return RangeR1::In(v, tol);
  RangeS1 s(m_min, m_max);
  // The flags carry External over, so that In tests the outer arc where needed.
  s.SetFlags(m_nFlags);
  return s.In(v, tol);
}

bool Range::IsEmpty() const {
  if (!IsAngle()) return RangeR1::IsEmpty();
  if (m_nFlags & eFlagFull) return false;
  // Order says nothing for angles: 3 to -3 is a valid short arc across PI. An angle range is
  // therefore empty when a limit fails DoubleTul::IsValid.
  return !(DoubleTul::IsValid(m_min) && DoubleTul::IsValid(m_max));
}

void Range::SetEmpty() {
  RangeR1::SetEmpty();
  // For angles IsEmpty returns false while the full flag is set, so it has to be cleared too.
  m_nFlags = static_cast<BYTE>(m_nFlags & ~eFlagFull);
}

// Gives an angle range as a counter-clockwise start and sweep. An External range with limits 0 and
// PI/2 starts at PI/2 and sweeps 3PI/2. When empty it returns false and leaves both outputs unset.
bool Range::GetArc(double& start, double& sweep) const {
  if (IsEmpty()) return false;
  if (IsFull()) {
    start = m_min;
    sweep = TUL_2PI;
    return true;
  }
  RangeS1 s(m_min, m_max);
  s.SetFlags(m_nFlags);
  sweep = s.GetLength();
  start = IsExternal() ? m_max : m_min;
  return true;
}

void Range::SetArc(double start, double sweep) {
  if (sweep >= TUL_2PI - TUL_TOL) {
    SetFull();
    return;
  }
  const double s = S1::Factorize(start);
  m_min = s;
  // The end is not wrapped: start 3 with sweep 1 is stored as 3 to 4. The result is always a plain
  // arc, never External.
  m_max = s + sweep;
  m_nFlags = static_cast<BYTE>(m_nFlags & ~(eFlagFull | eFlagExternal));
}

bool Range::Include(double v) {
  if (!IsAngle()) return RangeR1::Include(v);
  if (std::isnan(v)) return false;
  if (IsEmpty()) {
    const double a = S1::Factorize(v);
    m_min = m_max = a;
    m_nFlags = static_cast<BYTE>(m_nFlags & ~(eFlagFull | eFlagExternal));
    return true;
  }
  if (IsFull() || In(v)) return false;
  double start = 0.0, sweep = 0.0;
  GetArc(start, sweep);
  // Past the end counter-clockwise, or before the start clockwise.
  const double ahead = S1::diff(v, start + sweep, true);
  const double behind = S1::diff(start, v, true);
  // Extends on the cheaper side. For the arc 0 to 1 and v = -0.5, ahead is about 4.78 and behind
  // 0.5, so the arc becomes -0.5 with a sweep of 1.5.
  if (ahead <= behind) SetArc(start, sweep + ahead);
  else SetArc(v, sweep + behind);
  return true;
}

Range& Range::operator+=(const Range& o) {
  if (!IsAngle()) {
    RangeR1::Unite(o);
    return *this;
  }
  if (o.IsEmpty() || IsFull()) return *this;
  if (IsEmpty()) {
    double s = 0.0, len = 0.0;
    // Taking the arc over through SetArc turns an External operand into the equivalent plain arc.
    o.GetArc(s, len);
    SetArc(s, len);
    return *this;
  }
  if (o.IsFull()) {
    SetFull();
    return *this;
  }
  double s1 = 0.0, l1 = 0.0, s2 = 0.0, l2 = 0.0;
  GetArc(s1, l1);
  o.GetArc(s2, l2);
  // Covering arc starting at this range's start, or at the other's.
  const double fromThis = std::max(l1, S1::diff(s2, s1, true) + l2);
  const double fromOther = std::max(l2, S1::diff(s1, s2, true) + l1);
  if (fromThis <= fromOther) SetArc(s1, fromThis);
  else SetArc(s2, fromOther);
  return *this;
}

// ---------------------------------------------------------------- RangeS1
void RangeS1::Set(double start, double end) {
  m_min = start;
  m_max = end;
  m_nFlags = static_cast<BYTE>(m_nFlags & ~eFlagFull);
}

void RangeS1::SetFull(double start) {
  m_min = start;
  m_max = start + TUL_2PI;
  m_nFlags = static_cast<BYTE>((m_nFlags | eFlagFull) & ~eFlagExternal);
}

bool RangeS1::IsFull() const {
  if (m_nFlags & eFlagFull) return true;
  return m_max - m_min >= TUL_2PI - TUL_TOL;
}

// Looks at the raw limits and not at the arc: 3 to -3 is singular although its arc is only about
// 0.28 long.
bool RangeS1::IsSingular() const { return std::fabs(m_max - m_min) > TUL_PI + TUL_TOL; }

void RangeS1::GetArc(double& start, double& len) const {
  if (IsFull()) {
    start = m_min;
    len = TUL_2PI;
    return;
  }
  double sweep = S1::diff(m_max, m_min, true);
  if (IsExternal()) {
    start = m_max;
    // The complement runs from m_max on round to m_min.
    len = TUL_2PI - sweep;
  } else {
    start = m_min;
    len = sweep;
  }
}

double RangeS1::GetLength() const {
  double s, len;
  GetArc(s, len);
  return len;
}

double RangeS1::GetRatio(double a) const {
  double s, len;
  GetArc(s, len);
  if (len < TUL_TOL) return 0.0;
  // An angle outside the arc gives a ratio above 1, never a negative one.
  return S1::diff(a, s, true) / len;
}

double RangeS1::GetPoint(double t) const {
  double s, len;
  GetArc(s, len);
  return S1::Factorize(s + t * len);
}

bool RangeS1::In(double a, double tol) const {
  if (IsFull()) return true;
  // Excludes only the open inner arc, so both limits belong to the external range as well.
  if (IsExternal()) return !S1::InOpenRange(a, m_min, m_max, true, tol);
  return S1::InRange(a, m_min, m_max, true, tol);
}

// Two arcs can meet in two separate pieces. Take a from 0 and b from PI, both 3PI/2 long: o is PI,
// the earlier copy of b gives 0 to PI/2 and the later one PI to 3PI/2. The return value is the
// number of entries filled in out.
int RangeS1::Intersect(const RangeS1& a, const RangeS1& b, RangeS1 out[2]) {
  double sa, la, sb, lb;
  a.GetArc(sa, la);
  b.GetArc(sb, lb);
  if (la >= TUL_2PI) {
    out[0] = b;
    return 1;
  }
  if (lb >= TUL_2PI) {
    out[0] = a;
    return 1;
  }
  // Work in offsets from a's start: a is [0, la]; b is [o, o + lb] and the
  // same one turn earlier.
  double o = S1::diff(sb, sa, true);
  int n = 0;
  const double starts[2] = {o - TUL_2PI, o};
  double pieces[2][2];
  for (double st : starts) {
    double lo = std::max(0.0, st);
    double hi = std::min(la, st + lb);
    if (hi >= lo - TUL_TOL) {
      // A gap within the tolerance counts as touching and becomes a single point.
      if (hi < lo) hi = lo;
      pieces[n][0] = lo;
      pieces[n][1] = hi;
      ++n;
    }
  }
  // Two touching ends of one piece (b wrapping round to meet itself) merge.
  if (n == 2 && pieces[1][0] - pieces[0][1] <= TUL_TOL) {
    pieces[0][1] = pieces[1][1];
    n = 1;
  }
  for (int i = 0; i < n; ++i) {
    out[i] = RangeS1(S1::Factorize(sa + pieces[i][0]), S1::Factorize(sa + pieces[i][1]));
  }
  return n;
}

bool RangeS1::Intersect(const RangeS1& o) {
  RangeS1 out[2];
  int n = Intersect(*this, o, out);
  // Without a common part this range stays as it was, unlike RangeR1::Intersect, which empties it.
  // Of two pieces the first is kept.
  if (n == 0) return false;
  *this = out[0];
  return true;
}

// ---------------------------------------------------------------- RangeEx
int RangeEx::Subtract(RangeR1& r, bool* lowerCut) {
  if (lowerCut) *lowerCut = false;
  if (IsEmpty()) return 0;
  if (r.IsEmpty() || r.m_max < m_min || r.m_min > m_max) return 1;
  double lo1 = m_min, hi1 = r.m_min;  // piece below r
  double lo2 = r.m_max, hi2 = m_max;  // piece above r
  bool below = hi1 - lo1 > TUL_TOL;
  bool above = hi2 - lo2 > TUL_TOL;
  if (below && above) {
    m_max = hi1;
    r.Set(lo2, hi2);
    return 2;
  }
  if (below) {
    m_max = hi1;
    return 1;
  }
  if (above) {
    m_min = lo2;
    if (lowerCut) *lowerCut = true;
    return 1;
  }
  SetEmpty();
  return 0;
}

// ---------------------------------------------------------------- SetR1
void SetR1::SetSize(int n) { m_ranges.resize(n < 0 ? 0 : static_cast<size_t>(n)); }

void SetR1::SetRange2(int i, double a, double b, const RangeR1* tmpl) {
  RangeR1& e = GetAt(i);
  // The template goes first, so that its limits cannot overwrite a and b.
  if (tmpl) e.Copy(*tmpl);
  e.SetUnordered(a, b);
}

// Brings the set into its regular form: no empty entries, ascending and disjoint. Once sorted by
// lower limit, a range can only join the last merged one, so one pass is enough: [0,2], [5,6],
// [1,3] become [0,3], [5,6].
void SetR1::Normalize() {
  std::vector<RangeR1> v;
  for (const RangeR1& r : m_ranges)
    if (!r.IsEmpty()) v.push_back(r);
  std::sort(v.begin(), v.end(), [](const RangeR1& a, const RangeR1& b) { return a.m_min < b.m_min; });
  std::vector<RangeR1> merged;
  for (const RangeR1& r : v) {
    if (!merged.empty() && r.m_min <= merged.back().m_max + TUL_TOL) {
      // A range lying inside the previous one must not shorten it.
      if (r.m_max > merged.back().m_max) merged.back().m_max = r.m_max;
    } else {
      merged.push_back(r);
    }
  }
  m_ranges.swap(merged);
}

void SetR1::Unite(const RangeR1& r) {
  if (r.IsEmpty()) return;
  m_ranges.push_back(r);
  Normalize();
}

void SetR1::Unite(const SetR1& s) {
  for (const RangeR1& r : s.m_ranges) m_ranges.push_back(r);
  Normalize();
}

bool SetR1::Intersect(const RangeR1& r) {
  std::vector<RangeR1> v;
  // Iterates over copies, because Intersect changes its object and empties it on a miss.
  for (RangeR1 e : m_ranges)
    if (e.Intersect(r)) v.push_back(e);
  m_ranges.swap(v);
  return !m_ranges.empty();
}

// Collects the gaps that the set leaves in within. For [0,10] and the set [2,3], [5,12], cur moves
// from 0 to 3 to 12 and out receives [0,2] and [3,5]. Returns false when nothing is left
// uncovered.
bool SetR1::GetComplimentarySet(const RangeR1& within, SetR1& out) const {
  out.RemoveAll();
  if (within.IsEmpty()) return false;
  SetR1 me(*this);
  // The sweep relies on ascending, disjoint ranges; a copy is sorted because this method is const.
  me.Normalize();
  double cur = within.m_min;
  for (const RangeR1& r : me.m_ranges) {
    if (r.m_max < cur) continue;
    if (r.m_min > within.m_max) break;
    if (r.m_min - cur > TUL_TOL) out.m_ranges.emplace_back(cur, std::min(r.m_min, within.m_max));
    cur = std::max(cur, r.m_max);
  }
  if (within.m_max - cur > TUL_TOL) out.m_ranges.emplace_back(cur, within.m_max);
  return !out.IsEmpty();
}

// Adds up the entries as they are, so overlaps count twice unless the set has been normalized.
double SetR1::GetLength() const {
  double s = 0.0;
  for (const RangeR1& r : m_ranges) s += r.GetLength();
  return s;
}

bool SetR1::In(double v, double tol) const {
  for (const RangeR1& r : m_ranges)
    if (r.In(v, tol)) return true;
  return false;
}

// ---------------------------------------------------------------- RangeInt
void RangeInt::SetUnordered(int a, int b) {
  if (a <= b) Set(a, b);
  else Set(b, a);
}

bool RangeInt::Include(int k) {
  if (IsEmpty()) {
    m_min = m_max = k;
    return true;
  }
  return GrowTo(m_min, m_max, k, k);
}

bool RangeInt::Unite(const RangeInt& o) {
  if (o.IsEmpty()) return false;
  if (IsEmpty()) {
    *this = o;
    return true;
  }
  return GrowTo(m_min, m_max, o.m_min, o.m_max);
}

bool RangeInt::Intersect(const RangeInt& o) {
  if (IsEmpty() || o.IsEmpty()) {
    SetEmpty();
    return false;
  }
  int lo = std::max(m_min, o.m_min), hi = std::min(m_max, o.m_max);
  if (lo > hi) {
    SetEmpty();
    return false;
  }
  m_min = lo;
  m_max = hi;
  return true;
}

// Sets this range to what b leaves of a. The limits are inclusive, hence the steps of one: a =
// 0..9 and b = 3..5 give 0..2. The return value 2 says that an upper part, here 6..9, remains too
// but is not stored.
int RangeInt::Uncover(const RangeInt& a, const RangeInt& b) {
  if (a.IsEmpty()) {
    SetEmpty();
    return 0;
  }
  if (b.IsEmpty() || b.m_max < a.m_min || b.m_min > a.m_max) {
    Set(a.m_min, a.m_max);
    return 1;
  }
  bool below = b.m_min > a.m_min;
  bool above = b.m_max < a.m_max;
  if (below) {
    Set(a.m_min, b.m_min - 1);
    return above ? 2 : 1;
  }
  if (above) {
    Set(b.m_max + 1, a.m_max);
    return 1;
  }
  SetEmpty();
  return 0;
}

// ---------------------------------------------------------------- RangeMulti
RangeMulti::RangeMulti() { Reset(); }

void RangeMulti::Reset() {
  m_ranges.assign(2, Range());
  m_ranges[0].SetFull();
  m_ranges[1].SetFull();
}

void RangeMulti::SetFullAngle() {
  Range r;
  // The type must be set before SetFull, which chooses its limits by IsAngle.
  r.SetScalarType(Range::eScalarAngle);
  r.SetFull();
  m_ranges.assign(1, r);
}

bool RangeMulti::IsFull() const {
  for (const Range& r : m_ranges)
    if (!r.IsFull()) return false;
  // A list without ranges is not full.
  return !m_ranges.empty();
}

void RangeMulti::SetCount(int n) { m_ranges.resize(n < 0 ? 0 : static_cast<size_t>(n)); }

int RangeMulti::IntersectS1(const RangeR1& a, const RangeR1& b) {
  RangeS1 sa(a.m_min, a.m_max), sb(b.m_min, b.m_max);
  sa.SetFlags(a.m_nFlags);
  sb.SetFlags(b.m_nFlags);
  RangeS1 out[2];
  int n = RangeS1::Intersect(sa, sb, out);
  // Cleared only after a and b have been copied into sa and sb, so they may be elements of this
  // list.
  m_ranges.clear();
  for (int i = 0; i < n; ++i) {
    Range r(out[i].m_min, out[i].m_max, Range::eScalarAngle);
    if (out[i].IsFull()) r.SetFull();
    m_ranges.push_back(r);
  }
  return n;
}

// The first match wins where ranges overlap; -1 means none contains v.
int RangeMulti::FindRange(double v, double tol) const {
  for (size_t i = 0; i < m_ranges.size(); ++i)
    if (m_ranges[i].In(v, tol)) return static_cast<int>(i);
  return -1;
}

bool RangeMulti::FindRange(double v, Range& out, double tol) const {
  int i = FindRange(v, tol);
  if (i < 0) return false;
  out = m_ranges[static_cast<size_t>(i)];
  return true;
}

// ---------------------------------------------------------------- MapAffine
void MapAffine::SetRange(int which, const RangeR1& r) {
  if (which == 0) m_src.Copy(r);
  else m_dst.Copy(r);
}

void MapAffine::GetRange(int which, RangeR1& r) const { r.Copy(which == 0 ? m_src : m_dst); }

void MapAffine::Map(const RangeR1& in, RangeR1& out) const {
  if (in.IsEmpty()) {
    out.SetEmpty();
    return;
  }
  // A falling map swaps the two images.
  out.SetUnordered(Map(in.m_min), Map(in.m_max));
}

double MapAffine::GetScale() const {
  double len = m_src.m_max - m_src.m_min;
  if (std::fabs(len) < TUL_TOL) return 0.0;
  return (m_dst.m_max - m_dst.m_min) / len;
}

void MapAffine::MoveSource(const RangeR1& r) {
  RangeR1 img;
  // Both images are computed before either range changes, since Map depends on m_src and m_dst.
  // Moving the source from [0,10] onto [2,4] with target [0,100] gives the target [20,40], so the
  // mapping itself is preserved.
  img.Set(Map(r.m_min), Map(r.m_max));
  m_dst.Set(img.m_min, img.m_max);
  m_src.Set(r.m_min, r.m_max);
}

// ---------------------------------------------------------------- Grid1D
void Grid1D::Set(const RangeR1& r, int n) {
  m_range.Copy(r);
  m_n = n;
  m_nFirst = 0;
  // A last index below the first stands for no internal knots.
  m_nLast = -1;
  m_outer.Copy(r);
}

double Grid1D::GetCellSize() const { return m_n < 1 ? 0.0 : m_range.GetLength() / m_n; }

Grid1DLocation Grid1D::Locate(double v) const {
  Grid1DLocation loc;
  loc.index = m_range.GetSegment(v, m_n, loc.onKnot);
  return loc;
}

// Copies the grid to out and marks the knots strictly inside r. For [0,10] in 5 cells and r =
// [2,7] these are 4 and 6, so first is 2 and last 3; the knot at 2 lies on the end of r and is
// left out.
int Grid1D::GetInternalKnots(const RangeR1& r, Grid1D& out) const {
  out = *this;
  out.m_outer.Copy(r);
  out.m_nFirst = 0;
  out.m_nLast = -1;
  if (m_n < 1 || r.IsEmpty() || m_range.IsEmpty()) return 0;
  int first = -1, last = -2;
  for (int k = 0; k <= m_n; ++k) {
    double x = GetKnot(k);
    if (r.InOpen(x, TUL_TOL)) {
      if (first < 0) first = k;
      last = k;
    }
  }
  if (first >= 0) {
    out.m_nFirst = first;
    out.m_nLast = last;
  }
  return out.GetKnotCount();
}

// Numbers the ends together with the knots: 0 is the outer minimum, 1 to m are the internal knots,
// and anything above m is the outer maximum.
double Grid1D::GetKnotAll(int i) const {
  int m = GetKnotCount();
  if (i <= 0) return m_outer.m_min;
  if (i > m) return m_outer.m_max;
  return GetInternalKnot(i - 1);
}

int Grid1D::FindRangeAll(double v) const {
  if (!m_outer.In(v, TUL_TOL)) return -1;
  int m = GetKnotCount();
  for (int s = 0; s <= m; ++s)
    if (v <= GetKnotAll(s + 1)) return s;
  // Reached when v exceeds the outer maximum by no more than the tolerance.
  return m;
}

bool Grid1D::GetCoverSet(const RangeR1& r, RangeInt& out) const {
  out.SetEmpty();
  if (m_n < 1 || r.IsEmpty() || m_range.IsEmpty() || !m_range.IsIntersection(r)) return false;
  bool onKnot = false;
  int c0 = m_range.GetSegment(r.m_min, m_n, onKnot);
  // onKnot is overwritten here on purpose: only the upper end matters below. For [0,10] in 5 cells
  // and r = [2,6], c1 is 3 on a knot and drops to 2, which gives cells 1 to 2.
  int c1 = m_range.GetSegment(r.m_max, m_n, onKnot);
  // The difference, not m_max - 1e-10: beyond about 1e6 that rounds back to
  // m_max, and a range ending at the grid's end would lose its last cell.
  if (onKnot && c1 > 0 && m_range.m_max - r.m_max > TUL_TOL) --c1;
  // A single point on a knot would otherwise end one cell before it starts.
  if (c1 < c0) c1 = c0;
  out.Set(c0, c1);
  return true;
}

// ---- SetR1Spaced --------------------------------------------------------------

int SetR1Spaced::Add(double start, double length) {
  m_slots.emplace_back(start, start + std::max(0.0, length));
  return GetSize() - 1;
}

void SetR1Spaced::MoveTo(int i, double start) {
  RangeR1& r = GetAt(i);
  const double len = r.GetLength();
  r.Set(start, start + len);
}

// With offsets o(i) = the lengths and gaps of the slots before i, slot i may
// start at o(i) + y(i) for any non-decreasing y. The nearest such y to the
// wanted y(i) = start(i) - o(i) is their isotonic regression: pools of
// neighbours that would cross are merged and placed at their mean.
void SetR1Spaced::Arrange(double gap) {
  const size_t n = m_slots.size();
  if (n < 2) return;
  gap = std::max(0.0, gap);
  std::vector<double> offset(n, 0.0);
  // Slots are taken in index order, not sorted by position.
  for (size_t i = 1; i < n; ++i) offset[i] = offset[i - 1] + m_slots[i - 1].GetLength() + gap;
  struct Pool {
    double sum;
    size_t count;
    double Mean() const { return sum / static_cast<double>(count); }
  };
  std::vector<Pool> pools;
  pools.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    pools.push_back({m_slots[i].GetMin() - offset[i], 1});
    // Repeats because a merge can lower the mean below that of the pool before. Two slots of
    // length 2 at 0 and 1 without gap have wanted shifts 0 and -1; they merge to -0.5 and start at
    // -0.5 and 1.5.
    while (pools.size() > 1 && pools[pools.size() - 2].Mean() > pools.back().Mean()) {
      Pool last = pools.back();
      pools.pop_back();
      pools.back().sum += last.sum;
      pools.back().count += last.count;
    }
  }
  size_t i = 0;
  for (const Pool& p : pools) {
    const double y = p.Mean();
    // i runs on across the pools, which hold consecutive slots in order.
    for (size_t k = 0; k < p.count; ++k, ++i) {
      // Slots that already keep their gaps stay exactly where they were.
      if (p.count > 1) MoveTo(static_cast<int>(i), offset[i] + y);
    }
  }
}

OVO_NAMESPACE_END
