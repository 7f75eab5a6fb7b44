// Range2D, RangeR12D and RangeInt2D: boxes, their corners and sides, aspect
// ratios, XML form and dump.
#include "geometry/base/RangeR12D.h"

#include <algorithm>
#include <cmath>

#include "geometry/base/DumpSection.h"
#include "geometry/base/LibState.h"
#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "platform/saturate.h"
#include "tulbl64/persist.h"

// Boxes along the axes, held as one range for x and one for y. Box operations pass the work to the
// two ranges and combine the answers, so a box is empty as soon as one axis is. Range2D and
// RangeR12D share the helpers below for locating a point, converting to the unit square and
// ordering corners. Aspect means height divided by width throughout, and the aspect setters change
// a length about its centre. The bounding rectangle overloads turn fractions into margins, stretch
// a copy to the wanted aspect and finish in ExpandKeepAspect, which scales both axes by one
// factor.
OVO_NAMESPACE_BEGIN

namespace {

// Aspects and widths at or below this are treated as degenerate.
constexpr double kAspectMin = 1e-5;

// Located in a range: 1 inside, 2 to 4 at an end, 5 and more outside; an
// empty range (or NaN, code 0) counts as outside.
int LocateIn(const RangeR1& r, double v) {
  const int l = r.GetPointLocation(v, TUL_TOL);
  return l == RangeR1::eLocnUndef ? 5 : l;
}

// Merges the two axis codes from LocateIn. Outside is tested before corner and side, because one
// axis outside settles it: codes 2 and 5 give outside, 2 and 4 a corner, 1 and 3 a side.
Range2D::ELocn Combine(int lx, int ly) {
  if (lx == 1 && ly == 1) return Range2D::eLocnInside;
  if (lx >= 5 || ly >= 5) return Range2D::eLocnOutside;
  if (lx >= 2 && lx <= 4 && ly >= 2 && ly <= 4) return Range2D::eLocnCorner;
  return Range2D::eLocnSide;
}

// ToUnitRange converts its argument in place, so x may already be converted when y fails. Without
// clamp that half-converted pair is what the caller is left with, so x and y are usable only when
// the result is true.
bool ToUnitSquare(const RangeR1& rx, const RangeR1& ry, double& x, double& y, bool clamp) {
  const double x0 = x, y0 = y;
  if (rx.ToUnitRange(x) && ry.ToUnitRange(y)) return true;
  if (!clamp) return false;
  // Clamp the values as given, not a half-converted pair.
  x = rx.ToRange(x0);
  y = ry.ToRange(y0);
  return rx.ToUnitRange(x) && ry.ToUnitRange(y);
}

// Corners run counter-clockwise with y pointing up, starting at (min x, min y). The side numbers
// of GetSidePosition follow the same order: side i goes from corner i to the next one.
void Corners(const RangeR1& rx, const RangeR1& ry, double c[4][2]) {
  c[0][0] = rx.m_min, c[0][1] = ry.m_min;
  c[1][0] = rx.m_max, c[1][1] = ry.m_min;
  c[2][0] = rx.m_max, c[2][1] = ry.m_max;
  c[3][0] = rx.m_min, c[3][1] = ry.m_max;
}

// Length of a range changed about its centre.
void SetLen(RangeR1& r, double len) { r.SetLengthKeepCenter(len); }

}  // namespace

// ---------------------------------------------------------------- Range2D
void Range2D::Copy(const Range2D& o) {
  m_x.Copy(o.m_x);
  m_y.Copy(o.m_y);
}

Range2D& Range2D::operator+=(const Range2D& o) {
  m_x += o.m_x;
  m_y += o.m_y;
  return *this;
}

void Range2D::CopyTo(RangeR12D& box) const {
  box.m_x.Copy(m_x);
  box.m_y.Copy(m_y);
}

void Range2D::SetEmpty() {
  m_x.SetEmpty();
  m_y.SetEmpty();
}

bool Range2D::IsEmpty() const { return m_x.IsEmpty() || m_y.IsEmpty(); }

void Range2D::Reset() {
  // The qualified call runs RangeR1's own Reset, whatever the type of the axis member declares
  // under that name.
  m_x.RangeR1::Reset();
  m_y.RangeR1::Reset();
}

bool Range2D::Include(double x, double y) {
  // Both results are stored before they are combined; calling inside the || would skip the y axis
  // whenever x had grown. The Unite methods do the same.
  const bool gx = m_x.Include(x);
  const bool gy = m_y.Include(y);
  return gx || gy;
}

bool Range2D::Unite(const Range2D& o) {
  const bool cx = m_x.RangeR1::Unite(o.m_x);
  const bool cy = m_y.RangeR1::Unite(o.m_y);
  return cx || cy;
}

bool Range2D::In(const double v[2]) const { return m_x.In(v[0]) && m_y.In(v[1]); }

void Range2D::ToRange(double& x, double& y) const {
  x = m_x.ToRange(x);
  y = m_y.ToRange(y);
}

void Range2D::GetDimensions(double dims[2]) const {
  dims[0] = m_x.GetLength();
  dims[1] = m_y.GetLength();
}

double Range2D::GetDiagLengthSq() const {
  const double a = m_x.GetSize(), b = m_y.GetSize();
  return a * a + b * b;
}

double Range2D::GetDiagLength() const { return std::sqrt(GetDiagLengthSq()); }

void Range2D::GetCorners(double corners[4][2]) const { Corners(m_x, m_y, corners); }

Range2D::ELocn Range2D::GetPointLocation(double x, double y) const {
  return Combine(LocateIn(m_x, x), LocateIn(m_y, y));
}

bool Range2D::ToUniQuad(double& x, double& y, bool clamp) const { return ToUnitSquare(m_x, m_y, x, y, clamp); }

// ---------------------------------------------------------------- RangeR12D
RangeR12D::RangeR12D(double a, double b) { Set(2, a, b); }

RangeR12D::RangeR12D(double x0, double x1, double y0, double y1) { Set(x0, x1, y0, y1); }

RangeR12D::RangeR12D(const CRect& rc) { Copy(rc); }

RangeR12D::RangeR12D(const RangeR12D& o) : CObject(o) { Copy(o); }

RangeR12D& RangeR12D::operator=(const RangeR12D& o) {
  Copy(o);
  return *this;
}

void RangeR12D::Copy(const RangeR12D& o) {
  m_x.Copy(o.m_x);
  m_y.Copy(o.m_y);
}

void RangeR12D::Copy(const CRect& rc) {
  m_x.Set(static_cast<double>(rc.left), static_cast<double>(rc.right));
  m_y.Set(static_cast<double>(rc.top), static_cast<double>(rc.bottom));
}

void RangeR12D::CopyTo(CRect& rc) const {
  // A plain cast of a double beyond the 32-bit range is undefined behaviour, hence the saturating
  // conversion.
  rc.left = ovo::SaturateToInt32(m_x.m_min);
  rc.right = ovo::SaturateToInt32(m_x.m_max);
  rc.top = ovo::SaturateToInt32(m_y.m_min);
  rc.bottom = ovo::SaturateToInt32(m_y.m_max);
}

// Axis 0 sets x alone, 1 sets y alone, and any other value sets both, which is how the two-value
// constructor builds a square box with axis 2. SetRange differs: it ignores other values.
void RangeR12D::Set(BYTE axis, double a, double b) {
  if (axis != 1) m_x.Set(a, b);
  if (axis != 0) m_y.Set(a, b);
}

void RangeR12D::Set(double x0, double x1, double y0, double y1) {
  Set(0, x0, x1);
  Set(1, y0, y1);
}

void RangeR12D::SetRange(BYTE axis, const RangeR1& r) {
  if (axis == 0) m_x.Copy(r);
  else if (axis == 1) m_y.Copy(r);
}

void RangeR12D::Swap() { std::swap(m_x, m_y); }

// A quarter turn about the origin: the ranges change places and one is negated. The point (4, 1)
// goes to (-1, 4) with ccw and to (1, -4) without.
void RangeR12D::Rotate(bool ccw) {
  RangeR1 x = m_x;
  m_x = m_y;
  m_y = x;
  if (ccw) m_x *= -1.0;
  else m_y *= -1.0;
}

std::string RangeR12D::ToString() const { return m_x.ToString() + "," + m_y.ToString(); }

void RangeR12D::Reset() {
  m_x.Reset();
  m_y.Reset();
}

void RangeR12D::SetEmpty() {
  m_x.SetEmpty();
  m_y.SetEmpty();
}

bool RangeR12D::IsEmpty() const { return m_x.IsEmpty() || m_y.IsEmpty(); }

int RangeR12D::FindNonEmpty() const {
  if (!m_x.IsEmpty()) return 0;
  if (!m_y.IsEmpty()) return 1;
  return -1;
}

void RangeR12D::Include(double x, double y) {
  m_x.Include(x);
  m_y.Include(y);
}

void RangeR12D::Include(const Point2D* p) {
  if (p != nullptr) Include(p->m_x, p->m_y);
}

bool RangeR12D::Unite(const RangeR12D& o) {
  const bool cx = m_x.Unite(o.m_x);
  const bool cy = m_y.Unite(o.m_y);
  return cx || cy;
}

bool RangeR12D::Intersect(const RangeR12D& o) {
  // When x fails, y is not touched, so after a false result the box may be only partly
  // intersected. Callers that still need it work on a copy, as IsOpenIntersection does.
  if (!m_x.Intersect(o.m_x)) return false;
  return m_y.Intersect(o.m_y);
}

RangeR12D& RangeR12D::operator+=(const RangeR12D& o) {
  m_x += o.m_x;
  m_y += o.m_y;
  return *this;
}

void RangeR12D::Translate(double dx, double dy) {
  m_x.Translate(dx);
  m_y.Translate(dy);
}

void RangeR12D::SetCenter(double cx, double cy) {
  m_x.SetCenter(cx);
  m_y.SetCenter(cy);
}

void RangeR12D::Expand(double d) {
  m_x.Expand(d);
  m_y.Expand(d);
}

void RangeR12D::Expand(double dx, double dy) {
  m_x.Expand(dx);
  m_y.Expand(dy);
}

void RangeR12D::Scale(double k) {
  m_x.Inflate(k);
  m_y.Inflate(k);
}

void RangeR12D::Scale2(double k) {
  m_x.Scale(k);
  m_y.Scale(k);
}

void RangeR12D::AddMargin(const RangeR12D& o, double m) {
  m_x.AddMargin(o.m_x, m);
  m_y.AddMargin(o.m_y, m);
}

void RangeR12D::Center(const RangeR12D& o) {
  m_x.Center(o.m_x);
  m_y.Center(o.m_y);
}

void RangeR12D::Center2(const RangeR12D& o) {
  m_x.SetCenter(o.m_x.GetCenter());
  m_y.SetCenter(o.m_y.GetCenter());
}

void RangeR12D::Map(const RangeR12D& a, const RangeR12D& b) {
  m_x.Map(a.m_x, b.m_x);
  m_y.Map(a.m_y, b.m_y);
}

void RangeR12D::Map(double& x, double& y, const RangeR12D& target) const {
  x = m_x.Map(x, target.m_x);
  y = m_y.Map(y, target.m_y);
}

void RangeR12D::Normalise(Point2D& p) const {
  p.m_x = m_x.GetNormalised(p.m_x);
  p.m_y = m_y.GetNormalised(p.m_y);
}

void RangeR12D::ToRange(double& x, double& y) const {
  x = m_x.ToRange(x);
  y = m_y.ToRange(y);
}

void RangeR12D::FromUniQuad(double& x, double& y) const {
  x = m_x.GetPoint(x);
  y = m_y.GetPoint(y);
}

bool RangeR12D::ToUniQuad(double& x, double& y, bool clamp) const { return ToUnitSquare(m_x, m_y, x, y, clamp); }

OVO2D RangeR12D::GetPoint(double tx, double ty) const { return OVO2D{m_x.GetPoint(tx), m_y.GetPoint(ty)}; }

void RangeR12D::GetPoint(double tx, double ty, Point2D& p) const {
  p.m_x = m_x.GetPoint(tx);
  p.m_y = m_y.GetPoint(ty);
}

Ovo2d RangeR12D::GetPoint(int i, int n, int j, int m) const { return Ovo2d(m_x.GetPoint(i, n), m_y.GetPoint(j, m)); }

void RangeR12D::GetCenter(Ovo2d& c) const { c.Set(m_x.GetCenter(), m_y.GetCenter()); }

void RangeR12D::GetDimensions(double dims[2]) const {
  dims[0] = m_x.GetLength();
  dims[1] = m_y.GetLength();
}

double RangeR12D::GetDiagLengthSq() const {
  const double a = m_x.GetSize(), b = m_y.GetSize();
  return a * a + b * b;
}

double RangeR12D::GetDiagLength() const { return std::sqrt(GetDiagLengthSq()); }

double RangeR12D::GetMaxDimension() const { return std::max(m_x.GetLength(), m_y.GetLength()); }

double RangeR12D::GetMinDim() const { return std::min(m_x.GetLength(), m_y.GetLength()); }

double RangeR12D::GetDimension(BYTE axis) const { return axis == 0 ? m_x.GetLength() : m_y.GetLength(); }

bool RangeR12D::In(const double v[2]) const { return IsIn(v[0], v[1]); }

bool RangeR12D::IsIn(double x, double y) const { return m_x.In(x, TUL_TOL) && m_y.In(y, TUL_TOL); }

bool RangeR12D::IsInOpen(const double v[2], double tol) const { return m_x.InOpen(v[0], tol) && m_y.InOpen(v[1], tol); }

bool RangeR12D::IsIn(const RangeR12D& o) const { return m_x.IsIn(o.m_x) && m_y.IsIn(o.m_y); }

bool RangeR12D::IsInsideOf(const RangeR12D& o) const { return m_x.IsInsideOf(o.m_x) && m_y.IsInsideOf(o.m_y); }

bool RangeR12D::IsIntersection(const RangeR12D& o, bool open) const {
  return m_x.IsIntersection(o.m_x, open) && m_y.IsIntersection(o.m_y, open);
}

// One axis without a common part is enough to separate the boxes, hence || here against && in
// IsIntersection.
bool RangeR12D::IsEmptyIntersection(const RangeR12D& o) const {
  return m_x.IsEmptyIntersection(o.m_x, false) || m_y.IsEmptyIntersection(o.m_y, false);
}

bool RangeR12D::IsSame(const RangeR12D& o, double tol) const { return m_x.IsSame(o.m_x, tol) && m_y.IsSame(o.m_y, tol); }

void RangeR12D::MakeValid(double len) {
  // Empty ranges stay empty; only a range that has a position but almost no length is given the
  // length len.
  for (RangeR1* r : {&m_x, &m_y})
    if (!r->IsEmpty() && r->GetLength() < TUL_TOL) r->SetLength(len);
}

// ---------------------------------------------------------------- aspect
double RangeR12D::GetRatio() const {
  // A box without width has no ratio and reports TUL_UNSET. GetAspectRatio does the same with its
  // own limit, kAspectMin.
  const double x = m_x.GetLength();
  if (x < TUL_TOL) return TUL_UNSET;
  return m_y.GetLength() / x;
}

double RangeR12D::GetAspectRatio() const {
  const double x = m_x.GetLength();
  if (x < kAspectMin) return TUL_UNSET;
  return m_y.GetLength() / x;
}

// The largest rectangle of aspect a that fits in the box. When a exceeds the box's own ratio the
// height is the limit, otherwise the width: a 4 by 2 box gives 2 by 2 for a = 1 and w = 4, h = 1
// for a = 0.25.
void RangeR12D::FitRectangle(double a, double& w, double& h) const {
  if (a > GetRatio()) {
    h = m_y.GetLength();
    // A flat box has ratio 0, so even a tiny positive a gets here; the test keeps it from being a
    // divisor.
    w = a > TUL_TOL ? h / a : TUL_UNSET;
  } else {
    w = m_x.GetLength();
    h = w * a;
  }
}

void RangeR12D::SetAspect(double a, BYTE axis) {
  // Written as a negated comparison so that NaN is refused too, like zero and negative aspects.
  // The other aspect setters rely on the same form.
  if (!(a > kAspectMin)) return;
  // Axis 1 keeps the height and derives the width, any other value keeps the width. With a = 1 a 4
  // by 2 box becomes 2 by 2 or 4 by 4.
  if (axis == 1) SetLen(m_x, m_y.GetLength() / a);
  else SetLen(m_y, m_x.GetLength() * a);
}

void RangeR12D::SetAspectRatio(double a) {
  if (!(a > kAspectMin)) return;
  const double x = m_x.GetLength(), y = m_y.GetLength();
  if (!(x > kAspectMin)) return;
  // Only the side that is too long for the aspect is shortened, so the box never grows: 4 by 2
  // becomes 2 by 2 for a = 1 and 4 by 1 for a = 0.25.
  if (y / x > a) SetLen(m_y, x * a);
  else SetLen(m_x, y / a);
}

void RangeR12D::SetAspectRatio(double a, bool fit) {
  if (!(a > kAspectMin)) return;
  if (fit) {
    // A box that is practically a point has no length to derive the other from, so it first gets
    // width 1.
    if (GetMaxDimension() < 100.0 * TUL_TOL) SetLen(m_x, 1.0);
    // The reverse of the one-argument version: the side that is too short is lengthened, so the
    // old box stays covered. 4 by 2 with a = 1 becomes 4 by 4.
    if (a > GetRatio()) SetLen(m_y, m_x.GetLength() * a);
    else SetLen(m_x, m_y.GetLength() / a);
  } else {
    // Without fit the present ratio plays no part: a below 1.1 keeps the width, a larger one keeps
    // the height, and the box may shrink or grow.
    if (a < 1.1) SetLen(m_y, m_x.GetLength() * a);
    else SetLen(m_x, m_y.GetLength() / a);
  }
}

void RangeR12D::SetAspectRatio2(double a) {
  if (!(a > kAspectMin)) return;
  const double x = m_x.GetLength(), y = m_y.GetLength();
  if (!(x > kAspectMin) || DoubleTul::IsEqual(a, y / x)) return;
  // Keeps the sum of width and height. The new width is (x + y) / (a + 1) and the height takes the
  // rest: for 4 by 2 and a = 1, d is 6 / 2 - 4 = -1, giving 3 by 3.
  const double d = (x + y) / (a + 1.0) - x;
  SetLen(m_x, x + d);
  SetLen(m_y, y - d);
}

void RangeR12D::SetLength(BYTE axis, double len, bool keepCentre, bool /*unused*/) {
  if (axis > 1) return;
  // The ratio must be read before either length changes, since the other axis is derived from it.
  // A 4 by 2 box set to width 8 has r = 0.5 and gets height 4. The tests against 1e306 below leave
  // the other axis alone when the ratio is unset.
  const double r = GetAspectRatio();
  auto apply = [keepCentre](RangeR1& range, double l) {
    if (keepCentre) range.SetLengthKeepCenter(l);
    else range.SetLength(l);
  };
  if (axis == 0) {
    apply(m_x, len);
    if (r < 1e306) apply(m_y, len * r);
  } else {
    apply(m_y, len);
    // A flat box (ratio 0) has no width to derive.
    if (r < 1e306 && r > 0.0) apply(m_x, len / r);
  }
}

void RangeR12D::ExpandKeepAspect(const double margins[2]) {
  if (margins[0] < TUL_TOL && margins[1] < TUL_TOL) return;
  const double x = m_x.GetLength(), y = m_y.GetLength();
  // An axis without length gives no factor.
  double k = 0.0;
  // Each axis asks for the factor that gives it its margin on both ends, and the larger one wins.
  // For a 4 by 2 box with margins of 1 the factors are 6 / 4 = 1.5 and 4 / 2 = 2, so both lengths
  // double. If neither axis has length, k stays 0 and the box is unchanged.
  if (x >= TUL_TOL) k = std::max(k, (x + 2.0 * margins[0]) / x);
  if (y >= TUL_TOL) k = std::max(k, (y + 2.0 * margins[1]) / y);
  if (k > 0.0) Scale2(k);
}

// The margins array is input and output: stretching an axis to reach the aspect overwrites that
// axis's margin with half the growth. A 4 by 2 box with aspect 1 is stretched to 4 by 4,
// margins[1] becomes 1, and ExpandKeepAspect then enlarges the result. Aspects within 0.001 of the
// box's own, or not above kAspectMin, cause no stretching.
void RangeR12D::GetBoundingRectangle(double margins[2], double aspect, RangeR12D& out) const {
  out.Copy(*this);
  const double a = GetAspectRatio();
  const double x = m_x.GetLength(), y = m_y.GetLength();
  if (aspect > kAspectMin && std::fabs(a - aspect) > 0.001) {
    if (a > aspect) {
      SetLen(out.m_x, y / aspect);
      const double m = (out.m_x.GetLength() - x) / 2.0;
      margins[0] = m > 0.0 ? m : 0.0;
    } else {
      SetLen(out.m_y, x * aspect);
      const double m = (out.m_y.GetLength() - y) / 2.0;
      margins[1] = m > 0.0 ? m : 0.0;
    }
  }
  out.ExpandKeepAspect(margins);
}

void RangeR12D::GetBoundingRectangle2(const double factors[2], double aspect, RangeR12D& out) const {
  // Factors are fractions of the box's lengths: 0.1 on a 4 by 2 box gives margins 0.4 and 0.2. The
  // local array takes the overwriting, so the caller's factors stay as they are.
  double margins[2] = {factors[0] * m_x.GetLength(), factors[1] * m_y.GetLength()};
  GetBoundingRectangle(margins, aspect, out);
}

void RangeR12D::GetBoundingRectangle(double f, double aspect, RangeR12D& out) const {
  const double factors[2] = {f, f};
  GetBoundingRectangle2(factors, aspect, out);
}

// ---------------------------------------------------------------- corners
void RangeR12D::GetCorner(int i, Point2D& p) const {
  // An index of 4 or more leaves p unchanged, while a negative one means the last corner, so
  // stepping back from corner 0 wraps round but stepping past 3 does not.
  if (i >= 4) return;
  if (i < 0) i = 3;
  double c[4][2];
  Corners(m_x, m_y, c);
  p.Set(c[i][0], c[i][1]);
}

void RangeR12D::GetCorners(double corners[4][2]) const { Corners(m_x, m_y, corners); }

// Sides 0 and 2 lie at a fixed y, sides 1 and 3 at a fixed x; values above 3 are answered as side
// 3.
double RangeR12D::GetSidePosition(BYTE side) const {
  switch (side) {
    case 0: return m_y.GetLimit(0);
    case 1: return m_x.GetLimit(1);
    case 2: return m_y.GetLimit(1);
    default: return m_x.GetLimit(0);
  }
}

Range2D::ELocn RangeR12D::GetPointLocation(double x, double y) const {
  return Combine(LocateIn(m_x, x), LocateIn(m_y, y));
}

bool RangeR12D::IsOpenIntersection(const RangeR12D& o, double tol) const {
  // Intersect changes the box it is called on, so a copy is cut. Boxes that share just an edge or
  // corner leave an overlap without width or height, which fails the test against tol.
  RangeR12D c(*this);
  if (!c.Intersect(o) || c.IsEmpty()) return false;
  return c.GetMinDim() > tol;
}

// The boxes meet but overlap by no more than TUL_TOL in at least one direction, like x ranges 0 to
// 1 and 1 to 2 with equal y ranges.
bool RangeR12D::IsContact(const RangeR12D& o) const { return !IsOpenIntersection(o, TUL_TOL) && !IsEmptyIntersection(o); }

// Following the corner order, sides 0 and 1 run towards larger coordinates and sides 2 and 3
// towards smaller ones. A side above 3 gives false either way.
bool RangeR12D::IsPositiveDirect(BYTE side, bool positive) {
  if (positive) return side == 0 || side == 1;
  return side == 2 || side == 3;
}

// For sides 0 to 3 this is IsPositiveDirect with positive = !reversed, given as 1 or 0.
BYTE RangeR12D::GetLimitFirst(BYTE side, bool reversed) {
  if (reversed) return side >= 2 ? 1 : 0;
  return side <= 1 ? 1 : 0;
}

// ---------------------------------------------------------------- XML, dump
XmlElement RangeR12D::PersistXML(PCExBase& pc) {
  // Loading goes into copies, so that a missing element leaves the box as it was.
  RangeR1 x(m_x), y(m_y);
  // Every element that was opened must be popped on each way out, including Rg2 when C0 or C1 is
  // missing; otherwise the caller would go on at the wrong level.
  XmlElement root = pc.PersistElement("Rg2", true);
  if (!root) return XmlElement();
  if (!pc.PersistElement("C0", true)) {
    pc.PopElement(false);
    return XmlElement();
  }
  x.PersistXML(pc);
  pc.PopElement(false);
  if (!pc.PersistElement("C1", true)) {
    pc.PopElement(false);
    return XmlElement();
  }
  y.PersistXML(pc);
  pc.PopElement(false);
  pc.PopElement(false);
  // Reached only after both axes went through, so the box never ends up with one new axis and one
  // old.
  m_x = x;
  m_y = y;
  return root;
}

ISection* RangeR12D::BuildDump(const std::string* name) const {
  DumpSection d(eObjTypeLineStrip);
  const double x0 = m_x.m_min, x1 = m_x.m_max, y0 = m_y.m_min, y1 = m_y.m_max;
  // The first corner is repeated as a fifth point to close the line strip. If any step fails, the
  // result is null.
  if (!d.SetPoints({{x0, y0, 0.0}, {x1, y0, 0.0}, {x1, y1, 0.0}, {x0, y1, 0.0}, {x0, y0, 0.0}}) ||
      !d.SetColorRow(0, 0.0, 0.0, 1.0) || !d.SetMaterialColor(0, 0.0, 0.0, 0.0) ||
      !d.SetMaterialColor(1, 0.0, 0.0, 0.0) || !d.SetMaterialColor(2, 0.0, 0.0, 1.0))
    return nullptr;
  if (name != nullptr && !d.SetName(*name)) return nullptr;
  return d.Detach();
}

ISection* RangeR12D::CreateDump() const { return BuildDump(nullptr); }

void RangeR12D::Dp(LONG option) const {
  const std::string name = DumpSectionName("RangeR12D", this);
  ShowDump(BuildDump(&name), this, option);
}

// ---------------------------------------------------------------- RangeInt2D
void RangeInt2D::Copy(const CRect& rc) {
  // The sides of a CRect are integers already, so they need none of the saturation that
  // RangeR12D::CopyTo applies.
  m_x.Set(rc.left, rc.right);
  m_y.Set(rc.top, rc.bottom);
}

void RangeInt2D::Uncover(const RangeInt2D& a, const RangeInt2D& b) {
  m_x.Uncover(a.m_x, b.m_x);
  m_y.Uncover(a.m_y, b.m_y);
}

OVO_NAMESPACE_END
