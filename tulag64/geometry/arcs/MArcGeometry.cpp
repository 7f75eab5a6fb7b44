// Geometry of the arc: angles and lengths, parameters, points, normals and
// tangents, the arc as a graph y(x), extents, areas, sampling and sub-arcs.
// A straight arc answers as its chord; everything else initialises first.
#include <algorithm>
#include <cmath>

#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"

// Turns an arc's ends and signed curvature into lengths, points, directions, extents and sample
// points. The curvature is one over the radius, positive for a counter-clockwise arc and negative
// for a clockwise one. The centre and the polar angles m_dAlpha (at P) and m_dBetta (at Q) are
// derived state that InitSafe, Init or InitConst brings up to date; GetPolarAngle, GetNormal and
// the natural parameter conversions read it as it stands, so they need an arc already initialised.
// GetPoint maps a parameter to an angle and the angle to the circle. Sampling rests on it:
// SampleDeviation turns a deviation into a step, and Sample2D walks the arc with that step.
OVO_NAMESPACE_BEGIN

namespace {
constexpr double kMinSampleChord = 1e8 * TUL_TOL;  // 0.01

double At(const Point2D& p, int axis) { return axis == 0 ? p.m_x : p.m_y; }

// The length the sampling limit of 0.01 applies to: the arc's own length.
// A near-full circle on a chord of 0.009 is more than six units long and
// needs dozens of chords. Arcs without a circle (straight, a chord below the
// shortest one that gets a centre, a chord beyond the diameter) measure
// their chord, as short arcs always did.
double SampledLength(MArc& arc) {
  const double chord = arc.MLine::GetLength();
  // InitSafe has to succeed before GetLength is asked, because GetCentralAngle throws on an arc
  // that is not up to date.
  if (arc.IsStraight() || chord < MArc::m_minChord || !arc.InitSafe(true)) return chord;
  return arc.GetLength();
}
}  // namespace

// ---- angles and measures

double MArc::GetPolarAngle(const Point2D* p) const {
  if (p == nullptr) return 0.0;
  return S1::Factorize(std::atan2(p->m_y - m_centre.m_y, p->m_x - m_centre.m_x));
}

double MArc::GetPolarRadius(const Point2D* p) const {
  if (p == nullptr) return 0.0;
  return m_centre.Dist(p);
}

// Hands out the stored angles in the order of travel, from P to Q, without initialising.
void MArc::GetAngleRange(RangeS1& r) { r.Set(m_dAlpha, m_dBetta); }

double MArc::GetCentralAngle() {
  if (IsStraight()) return 0.0;
  InitSafe(true);
  if (!IsUpToDate())
    throw new GeometryException(GeometryException::eTypeSelfIntersection, "Zero length arc", "MArc",
                                "GetCentralAngle()");
  // The sweep is measured the way the arc runs, then negated for a clockwise arc, so the result
  // carries the sign of the curvature.
  const double a = S1::diff(m_dBetta, m_dAlpha, m_dCurvature > -TUL_TOL);
  return m_dCurvature < -TUL_TOL ? -a : a;
}

double MArc::GetLength() const {
  if (GetP() != nullptr && GetQ() != nullptr && *GetP() == *GetQ()) return 0.0;
  if (IsStraight()) return MLine::GetLength();
  return std::fabs(const_cast<MArc*>(this)->GetCentralAngle() / m_dCurvature);
}

double MArc::GetLength(double t0, double t1) {
  if (IsStraight()) return MLine::GetLength(t0, t1);
  return GetLength() * (t1 - t0);
}

double MArc::GetArcLength(const Point2D& a, const Point2D& b) const {
  if (IsStraight()) {
    // Along the chord: the signed distance of b's foot from a's.
    Point2D d;
    if (!MLine::GetDir(d, true)) return 0.0;
    return (b.m_x - a.m_x) * d.m_x + (b.m_y - a.m_y) * d.m_y;
  }
  // Angle difference and curvature are both signed: on a clockwise arc of curvature -0.25, an
  // angle falling by 0.5 gives -0.5 / -0.25 = 2, a positive length along the travel.
  return (GetPolarAngle(&b) - GetPolarAngle(&a)) / m_dCurvature;
}

double MArc::GetDeviation() {
  if (IsStraight()) return 0.0;
  const double r = GetRadius();
  const double half = 0.5 * MLine::GetLength();
  // Pythagoras on the radius and half the chord: radius 5 and chord 6 give 5 - sqrt(25 - 9) = 1.
  return r - std::sqrt(r * r - half * half);
}

double MArc::GetChordArea() {
  if (std::fabs(m_dCurvature) <= TUL_TOL) return TUL_UNSET;
  const double x = 0.5 * std::fabs(GetCentralAngle());
  const double r = 1.0 / std::fabs(m_dCurvature);
  // Sector minus triangle, with x half the sweep. Beyond half a turn the cosine is negative and
  // the triangle is added instead, so the formula holds there too. A half circle of radius 2 gives
  // 4 · π/2 = 2π.
  return r * r * (x - std::sin(x) * std::cos(x));
}

double MArc::GetSliceArea() {
  // Clockwise and straight arcs both answer TUL_UNSET; only a positive curvature has a slice area
  // here.
  if (!(m_dCurvature > TUL_TOL)) return TUL_UNSET;
  const double r = 1.0 / m_dCurvature;
  return r * r * GetCentralAngle() / 2.0;
}

void MArc::GetChord(MLine& out) const { out.Copy(static_cast<const MLine&>(*this)); }

// ---- points and parameters

void MArc::GetPoint(double t, double* xy) {
  const Point2D* p = GetP();
  const Point2D* q = GetQ();
  if (p == nullptr || q == nullptr)
    throw new GeometryException(GeometryException::eTypeGeneral, "Invalid Arc", "MArc", "GetPoint(double,double*)");
  // Coincident ends answer P for whatever t is given, ahead of the steps that would need a chord
  // direction or a circle.
  if (*p == *q) {
    xy[0] = p->m_x;
    xy[1] = p->m_y;
    return;
  }
  if (IsStraight()) {
    MLine::GetPoint(t, xy);
    return;
  }
  // Without a circle only the ends are known: t within TUL_TOL of 0 or 1, or beyond them, still
  // gets its end point, and a parameter in between throws.
  if (!InitSafe(true)) {
    const Point2D* e = nullptr;
    if (t > 1.0 - TUL_TOL)
      e = q;
    else if (t < TUL_TOL)
      e = p;
    if (e == nullptr)
      throw new GeometryException(GeometryException::eTypeGeneral, "Invalid Arc", "MArc", "GetPoint(double,double*)");
    xy[0] = e->m_x;
    xy[1] = e->m_y;
    return;
  }
  GetPointPolar(S1::GetSegmentPoint(m_dAlpha, m_dBetta, t, m_dCurvature > 0.0), xy);
}

void MArc::GetPoint(double t, Point2D& pt) const {
  // Seeded from pt so that the caller's coordinates survive if nothing is written to xy.
  double xy[2] = {pt.m_x, pt.m_y};
  const_cast<MArc*>(this)->GetPoint(t, xy);
  pt.m_x = xy[0];
  pt.m_y = xy[1];
}

// The point is written before the range test, so it is usable even when the result is false for an
// angle off the arc; GetPoint and DistCore ignore the result for that reason. At curvature 0
// nothing is written.
bool MArc::GetPointPolar(double angle, double* xy) const {
  if (m_dCurvature == 0.0) return false;
  InitConst();
  const double r = 1.0 / std::fabs(m_dCurvature);
  xy[0] = m_centre.m_x + r * std::cos(angle);
  xy[1] = m_centre.m_y + r * std::sin(angle);
  return RangeR1::In(angle, m_dAlpha, m_dBetta, TUL_TOL);
}

bool MArc::GetPointPolar(double angle, Point2D& pt) const {
  double xy[2] = {pt.m_x, pt.m_y};
  const bool r = GetPointPolar(angle, xy);
  pt.m_x = xy[0];
  pt.m_y = xy[1];
  return r;
}

double MArc::GetPointPosition(const Point2D& pt) {
  if (IsStraight()) return MLine::GetPointPosition(pt);
  InitSafe(true);
  const double d = S1::diff(GetPolarAngle(&pt), m_dAlpha, m_dCurvature > -TUL_TOL);
  const double a = GetCentralAngle();
  if (std::fabs(a) < TUL_TOL) return 0.0;
  // The share of the sweep at which the ray from the centre through pt is met; the distance from
  // the circle plays no part. A point past Q gives more than 1: on a counter-clockwise quarter
  // starting at angle 0, a point at angle π gives 2.
  return std::fabs(d / a);
}

// The natural parameter s is the length travelled from P. The signed curvature makes the angle
// fall along a clockwise arc. With m_dAlpha 0 and curvature 0.5, s = 2 gives an angle of 1. The
// result is not wrapped to a standard range.
double MArc::NaturalParamToPolarAngle(double s) const {
  if (IsStraight()) return 0.0;
  return m_dAlpha + s * m_dCurvature;
}

double MArc::PolarAngleToNaturalParam(double angle) const {
  if (IsStraight()) return 0.0;
  return (angle - m_dAlpha) / m_dCurvature;
}

// ---- normals and tangents

void MArc::GetNormal(const Point2D& p, Point2D& out) const {
  if (IsStraight()) {
    MLine::GetNormal(out);
    return;
  }
  // The radial vector from the centre, neither scaled to unit length nor turned by the direction
  // of travel, unlike GetNormalNatural.
  out.m_x = p.m_x - m_centre.m_x;
  out.m_y = p.m_y - m_centre.m_y;
}

bool MArc::GetNormalNatural(double t, double* n) const {
  if (IsStraight()) return MLine::GetNormalNatural(t, n);
  if (n == nullptr) return false;
  InitConst();
  Point2D at;
  GetPoint(t, at);
  Point2D radial(at.m_x - m_centre.m_x, at.m_y - m_centre.m_y);
  // A point falling on the centre has no radial direction; n is then left unwritten.
  if (!radial.Normalize()) return false;
  // The left normal of the direction of travel: towards the centre when the
  // arc runs counter-clockwise, away from it otherwise. (On an arc of more
  // than half a turn the chord no longer tells the sides apart.)
  const double sigma = m_dCurvature > 0.0 ? -1.0 : 1.0;
  n[0] = sigma * radial.m_x;
  n[1] = sigma * radial.m_y;
  return true;
}

bool MArc::GetNormalNatural(double t, Point2D& n) const {
  double xy[2] = {n.m_x, n.m_y};
  const bool r = GetNormalNatural(t, xy);
  n.m_x = xy[0];
  n.m_y = xy[1];
  return r;
}

bool MArc::GetTangentAt(double t, Point2D& v) {
  Point2D n;
  if (!GetNormalNatural(t, n)) return false;
  v.MakeOrtho(n, false);
  return !n.IsZero();
}

void MArc::GetTangent(const Point2D& p, Point2D& out) const {
  if (IsStraight()) {
    MLine::GetDir(out, true);
    return;
  }
  Point2D r;
  GetNormal(p, r);
  // The radial vector turned a quarter towards the direction of travel: at radial (1, 0) a
  // counter-clockwise arc heads for (0, 1), a clockwise one for (0, -1).
  if (m_dCurvature > 0.0) {
    out.m_x = -r.m_y;
    out.m_y = r.m_x;
  } else {
    out.m_x = r.m_y;
    out.m_y = -r.m_x;
  }
  out.Normalize();
}

void MArc::GetTangentAt(const MLine& line, const Point2D& p, Point2D& out) {
  if (line.IsKindOf(RUNTIME_CLASS(MArc))) {
    static_cast<const MArc&>(line).GetTangent(p, out);
    return;
  }
  line.GetDir(out, true);
}

// ---- the arc as a graph y(x)

bool MArc::IsProjectable(int axis) {
  if (!InitSafe(false)) return false;
  if (IsStraight()) {
    Point2D d;
    MLine::GetDir(d, true);
    return std::fabs(At(d, axis == 0 ? 0 : 1)) > TUL_TOL;
  }
  const bool ccw = m_dCurvature > 0.0;
  if (axis == 0)
    return !S1::InOpenRange(0.0, m_dAlpha, m_dBetta, ccw) && !S1::InOpenRange(TUL_PI, m_dAlpha, m_dBetta, ccw);
  if (axis == 1)
    return !S1::InOpenRange(TUL_PI_2, m_dAlpha, m_dBetta, ccw) && !S1::InOpenRange(-TUL_PI_2, m_dAlpha, m_dBetta, ccw);
  return true;
}

double MArc::GetValAt2(double x, bool upper) {
  if (IsStraight()) return MLine::GetValAt(x);
  InitSafe(true);
  const double dx = x - m_centre.m_x;
  const double q = 1.0 / (m_dCurvature * m_dCurvature) - dx * dx;
  // At the leftmost or rightmost point rounding can push q just below zero; both branches meet
  // there at the height of the centre.
  if (q < 0.0 && q > -TUL_TOL) return m_centre.m_y;
  const double s = std::sqrt(q);
  return upper ? m_centre.m_y + s : m_centre.m_y - s;
}

double MArc::GetValAt(double x) {
  if (IsStraight()) return MLine::GetValAt(x);
  InitSafe(true);
  if (!IsProjectable(0))
    throw new GeometryException(GeometryException::eTypeGeneral, "Unprojectable arc", "MArc", "GetValAt(double)");
  const double px = GetP()->m_x;
  const double qx = GetQ()->m_x;
  // A projectable arc stays on one half of its circle, so its direction names the half: clockwise
  // from left to right, or counter-clockwise from right to left, runs over the top.
  const bool upper = (m_dCurvature <= 0.0 && px <= qx) || (m_dCurvature > 0.0 && px > qx);
  return GetValAt2(x, upper);
}

double MArc::GetDerivativeAt(double x) {
  if (IsStraight()) return MLine::GetDerivativeAt(x);
  const double y = GetValAt(x);
  const double dx = x - m_centre.m_x;
  const double dy = y - m_centre.m_y;
  if (std::fabs(dy) < TUL_TOL) {
    if (dx < -TUL_TOL) return TUL_UNSET;
    if (dx > TUL_TOL) return -TUL_UNSET;
  }
  // Implicit differentiation of the circle equation: at offset (3, 4) from the centre the slope is
  // -3/4. Where dy vanishes the tangent is vertical, and the lines above answer before the
  // division.
  return -dx / dy;
}

// ---- extents

double MArc::GetMaxVal(int axis, double* other) {
  if (IsStraight()) return MLine::GetMaxVal(axis, other);
  if (!InitSafe(false)) {
    // A chord too short for a centre counts as the single point P. A longer one without a circle
    // has no extent and answers -TUL_UNSET, the opposite sign to GetMinVal.
    if (MLine::GetLength() < m_minChord) {
      if (other != nullptr) *other = At(*GetP(), axis == 0 ? 1 : 0);
      return At(*GetP(), axis == 0 ? 0 : 1);
    }
    if (other != nullptr) *other = -TUL_UNSET;
    return -TUL_UNSET;
  }
  const double r = 1.0 / std::fabs(m_dCurvature);
  const bool ccw = m_dCurvature > 0.0;
  if (axis == 0) {
    if (S1::InRange(0.0, m_dAlpha, m_dBetta, ccw)) {
      if (other != nullptr) *other = m_centre.m_y;
      return m_centre.m_x + r;
    }
  } else if (S1::InRange(TUL_PI_2, m_dAlpha, m_dBetta, ccw)) {
    if (other != nullptr) *other = m_centre.m_x;
    return m_centre.m_y + r;
  }
  return MLine::GetMaxVal(axis != 0 ? 1 : 0, other);
}

double MArc::GetMinVal(int axis, double* other) {
  if (IsStraight()) return MLine::GetMinVal(axis, other);
  if (!InitSafe(false)) {
    if (MLine::GetLength() < m_minChord) {
      if (other != nullptr) *other = At(*GetP(), axis == 0 ? 1 : 0);
      return At(*GetP(), axis == 0 ? 0 : 1);
    }
    if (other != nullptr) *other = TUL_UNSET;
    return TUL_UNSET;
  }
  const double r = 1.0 / std::fabs(m_dCurvature);
  const bool ccw = m_dCurvature > 0.0;
  if (axis == 0) {
    if (S1::InRange(TUL_PI, m_dAlpha, m_dBetta, ccw)) {
      if (other != nullptr) *other = m_centre.m_y;
      return m_centre.m_x - r;
    }
  } else if (S1::InRange(-TUL_PI_2, m_dAlpha, m_dBetta, ccw)) {
    if (other != nullptr) *other = m_centre.m_x;
    return m_centre.m_y - r;
  }
  return MLine::GetMinVal(axis != 0 ? 1 : 0, other);
}

void MArc::GetRange(int axis, Range& r) const {
  auto* self = const_cast<MArc*>(this);
  r.Set(self->GetMinVal(axis, nullptr), self->GetMaxVal(axis, nullptr));
}

// A mirror image turns the other way, so the curvature changes sign along with the y values. The
// angles come last, once ends, curvature and centre are all mirrored.
void MArc::ReflectX() {
  GetP()->m_y = -GetP()->m_y;
  GetQ()->m_y = -GetQ()->m_y;
  m_dCurvature = -m_dCurvature;
  m_centre.m_y = -m_centre.m_y;
  // A straight arc has no angles about a centre to follow the ends.
  if (!IsStraight()) SetSweepAngle();
}

double MArc::GetProj(int axis) {
  // The true extent on the axis: the circle's extreme points count only
  // where the arc passes through them.
  const int a = axis == 2 ? 1 : 0;
  return GetMaxVal(a, nullptr) - GetMinVal(a, nullptr);
}

double MArc::GetMaxDimens() { return std::max(GetProj(1), GetProj(2)); }

// Height of the arc plus the gap between the x axis and its nearer end: ends at y = 1 and y = 3
// with no bulge beyond them give 2 + 1 = 3.
double MArc::GetAxialWidth() { return GetProj(2) + std::min(std::fabs(GetP()->m_y), std::fabs(GetQ()->m_y)); }

double MArc::Profile(double x) {
  InitSafe(true);
  const double w = GetQ()->m_x - GetP()->m_x;
  // Failures in this method are thrown as CString by value, whereas other methods here throw a
  // GeometryException pointer, so a caller needs a handler for each.
  if (x < 1e-6 || x > w + 1e-6) throw CString(" CCircAxialSect::Profile(x): x out of section range");
  if (IsStraight()) return x + GetP()->m_x;
  const double r = 1.0 / m_dCurvature;
  const double dx = m_centre.m_x - x;
  const double d = r * r - dx * dx;
  if (d < 0.0) throw CString("CCircAxialSect::Profile(): Negative determinant ");
  return m_centre.m_y + std::sqrt(d);
}

// ---- circle through three points

bool MArc::FindEquation(const Point2D& m, double eq[4]) const {
  const Point2D* rows[3] = {GetP(), &m, GetQ()};
  double s[3], x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = rows[i]->m_x;
    y[i] = rows[i]->m_y;
    s[i] = x[i] * x[i] + y[i] * y[i];
  }
  auto det = [](const double* a, const double* b, const double* c) {
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
  };
  const double one[3] = {1.0, 1.0, 1.0};
  // Columns as rows of the transposed determinant (same value).
  eq[0] = det(x, y, one);
  eq[1] = -det(s, y, one);
  eq[2] = det(s, x, one);
  eq[3] = -det(s, x, y);
  return true;
}

// ---- sampling

bool MArc::Sample(double step, CArray<double, double>& values) {
  if (GetP() == nullptr || GetQ() == nullptr) return false;
  if (SampledLength(*this) < kMinSampleChord) return false;
  if (!(step > TUL_TOL)) return false;
  if (!IsUpToDate()) Init();
  // One interval more than the whole steps that fit, so the spacing stays within step: length 1
  // and step 0.3 give 4 intervals of 0.25 and 5 values. Only x is stored.
  const double count = std::floor(GetLength() / step) + 1.0;
  // Tested as a double before the cast to int; the negated form also rejects NaN. Too fine a step
  // is refused here, where Sample2D limits the count instead.
  if (!(count <= kMaxSampleIntervals)) return false;
  const int n = static_cast<int>(count);
  values.SetSize(n + 1);
  Point2D at;
  for (int i = 0; i <= n; ++i) {
    GetPoint(static_cast<double>(i) / n, at);
    values[i] = at.m_x;
  }
  return true;
}

// Writes x, y pairs. Skipping the first or last point lets a caller chain elements without
// doubling their joints. A step that is too small leaves out untouched, while missing ends empty
// it.
void MArc::Sample2D(double step, bool skipFirst, bool skipLast, CArray<double, double>& out) {
  if (!(step > TUL_TOL)) return;
  if (GetP() == nullptr || GetQ() == nullptr) {
    out.SetSize(0);
    return;
  }
  if (SampledLength(*this) < kMinSampleChord) {
    // An arc this short is reduced to its start point, so only skipFirst matters here.
    if (!skipFirst) {
      out.SetSize(2);
      out[0] = GetP()->m_x;
      out[1] = GetP()->m_y;
    } else {
      out.SetSize(0);
    }
    return;
  }
  if (!IsUpToDate()) Init();
  const double length = GetLength();
  // The count is bounded: a step far below the length (a huge circle, a
  // deviation near the rounding of the radius) must not ask for billions of
  // points.
  int n = 1;
  if (!std::isfinite(length))
    n = 1;
  else if (length / step >= kMaxSampleIntervals)
    n = kMaxSampleIntervals;
  else
    n = std::max(1, DoubleTul::Ceil(length, step));
  const int first = skipFirst ? 1 : 0;
  const int last = skipLast ? n - 1 : n;
  // With one interval and both ends skipped, last is 0 and first is 1, which gives zero points.
  const int points = std::max(0, last - first + 1);
  out.SetSize(2 * points);
  Point2D at;
  int k = 0;
  for (int i = first; i <= last; ++i) {
    GetPoint(static_cast<double>(i) / n, at);
    out[k++] = at.m_x;
    out[k++] = at.m_y;
  }
}

double MArc::ChordDeviationToArcLength(double r, double dev) {
  if (!(r > TUL_TOL)) return 0.0;
  if (dev > r - TUL_TOL) return r * TUL_PI;
  // Half the chord is sqrt(r² - (r - dev)²) = sqrt(dev (2r - dev)); this
  // form keeps its precision when dev is far below r.
  const double halfChord = std::sqrt(dev * (2.0 * r - dev));
  // Half the chord over the radius is the sine of half the sweep. Radius 5 and deviation 1 give
  // half a chord of 3, and 2 · asin(0.6) · 5 is about 6.44. The cap at 1 keeps rounding from
  // pushing asin out of its domain.
  return 2.0 * std::asin(std::min(1.0, halfChord / r)) * r;
}

bool MArc::SampleDeviation(double dev, bool skipFirst, bool skipLast, CArray<double, double>& xy) {
  if (!(dev > TUL_TOL)) return false;
  if (GetP() == nullptr || GetQ() == nullptr) return false;
  if (IsStraight()) return MLine::SampleDeviation(dev, skipFirst, skipLast, xy);
  // An arc without a circle (chord beyond the diameter) has no points.
  if (MLine::GetLength() >= kMinSampleChord && !InitSafe(true)) return false;
  double step = ChordDeviationToArcLength(GetRadius(), dev);
  // A step that cannot be formed samples like the half circle: at least the
  // ends and a bounded count of points in between.
  if (!(step > TUL_TOL) || !std::isfinite(step)) step = GetRadius() * TUL_PI;
  // If the radius gives no usable step either, the chord serves. The floor of twice TUL_TOL keeps
  // the step above the limit under which Sample2D returns without writing.
  if (!(step > TUL_TOL) || !std::isfinite(step)) step = std::max(MLine::GetLength(), 2.0 * TUL_TOL);
  Sample2D(step, skipFirst, skipLast, xy);
  return true;
}

// ---- sub-arcs and derived curves

int MArc::InitFromRange(const RangeS1& range, double r, MArc& second) {
  if (r <= TUL_TOL) return 0;
  const double a = range.GetStart();
  const double b = range.GetEnd();
  const double length = range.GetLength();
  auto build = [r](MArc& arc, double from, double to) {
    arc.m_centre.Set(0.0, 0.0);
    arc.GetP()->m_x = r * std::cos(from);
    arc.GetP()->m_y = r * std::sin(from);
    arc.GetQ()->m_x = r * std::cos(to);
    arc.GetQ()->m_y = r * std::sin(to);
    arc.m_dCurvature = 1.0 / r;
    arc.m_dAlpha = from;
    arc.m_dBetta = to;
    arc.m_bLong = false;
    // Centre, angles and curvature are all set directly above, so the arc is marked as
    // initialised.
    arc.SetUpToDate(true);
  };
  if (length < TUL_PI + TUL_TOL) {
    build(*this, a, b);
    return 1;
  }
  const double m = S1::Factorize(a + TUL_PI);
  build(*this, a, m);
  if (second.GetP() == nullptr || second.GetQ() == nullptr) return 0;
  build(second, m, b);
  return 2;
}

// Fills out with the curve traced by a direction vector of this arc, drawn from the origin. A
// straight arc has a constant direction, so both ends of out coincide. For a curved one the vector
// runs along the unit circle, its angle a fixed turn away from the arc's own.
void MArc::GetDiffVectorCurve(EDiffVect kind, MArc& out) {
  const int k = static_cast<int>(kind);
  if (IsStraight()) {
    out.m_dCurvature = 0.0;
    if (GetP() != nullptr && GetQ() != nullptr && out.GetP() != nullptr && out.GetQ() != nullptr) {
      Point2D d;
      MLine::GetTangentAt(0.0, d);
      d.Rotate((k - 1) * TUL_PI_2);
      out.GetP()->Set(d.m_x, d.m_y);
      out.GetQ()->Set(d.m_x, d.m_y);
    }
    return;
  }
  InitSafe(true);
  const double sigma = m_dCurvature > -TUL_TOL ? 1.0 : -1.0;
  out.m_dCurvature = sigma;
  out.m_centre.Set(0.0, 0.0);
  // Each order adds a quarter turn in the direction of travel: order 1 turns the radial angle into
  // the tangent's.
  double rho = k * sigma * TUL_PI_2;
  // For a clockwise arc the eDiffSecond vector keeps the radial angles and points away from the
  // centre, the same side GetNormalNatural gives such an arc.
  if (sigma < 0.0 && kind == eDiffSecond) rho = 0.0;
  out.m_dAlpha = S1::Factorize(m_dAlpha + rho);
  out.m_dBetta = S1::Factorize(m_dBetta + rho);
  out.Update();
  out.SetUpToDate(true);
}

OVO_NAMESPACE_END
