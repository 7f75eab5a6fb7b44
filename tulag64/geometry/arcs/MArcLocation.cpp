// Metric and topological queries of the arc: distances from a point and to
// another element, point location, the angle subtended at a point, the
// relations between two elements, and the reversal of direction.
#include <algorithm>
#include <cmath>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/lines/BiNear2DSet.h"

OVO_NAMESPACE_BEGIN

namespace {

// The tolerance about the circle of the oriented location (10^3 * 1e-10).
constexpr double kLocnTol = 1e3 * TUL_TOL;

bool OnElement(MLine::ELocn l) { return l >= MLine::eLocnInside && l <= MLine::eLocnOnLine; }

const MArc* AsArc(const MLine& l) {
  return l.IsKindOf(RUNTIME_CLASS(MArc)) ? static_cast<const MArc*>(&l) : nullptr;
}

bool IsCurvedArc(const MLine& l) { return AsArc(l) != nullptr && !l.IsStraight(); }

// The location against the chord alone (MLine's own queries reach the
// arc's length and distance through the virtual protocol).
MLine::ELocn ChordLocation(const MLine& arc, const Point2D& p) {
  const MLine chord(arc.GetP(), arc.GetQ());
  return chord.GetPointLocation(p, TUL_TOL);
}

// 1e-10, relative to the larger of the two values beyond 1.
double RelTol(double a, double b) { return TUL_TOL * std::max(1.0, std::max(std::fabs(a), std::fabs(b))); }

}  // namespace

// ---- distance from a point

double MArc::Dist(const Point2D& p, Point2D* near, bool asRatio) const { return Dist(p, near, asRatio, false); }

double MArc::DistSegm(const Point2D& p, Point2D* near) const { return Dist(p, near, false); }

double MArc::Dist(const Point2D& p, Point2D* near, bool asRatio, bool strict) const {
  if (m_dCurvature >= -TUL_TOL || GetP() == nullptr || GetQ() == nullptr)
    return DistCore(p, near, asRatio, strict, false);
  // A clockwise arc is measured as the counter-clockwise arc on the same
  // circle from Q to P, a local copy with its own ends: the arc may be a
  // strip's element or a network's line that others read meanwhile.
  InitConst();
  Point2D start(GetQ()->m_x, GetQ()->m_y);
  Point2D end(GetP()->m_x, GetP()->m_y);
  MArc ccw(&start, &end);
  ccw.m_dCurvature = -m_dCurvature;
  ccw.m_dAlpha = m_dBetta;
  ccw.m_dBetta = m_dAlpha;
  ccw.m_centre.Set(m_centre.m_x, m_centre.m_y);
  ccw.m_bLong = m_bLong;
  ccw.SetUpToDate(IsUpToDate());
  return ccw.DistCore(p, near, asRatio, strict, true);
}

double MArc::DistCore(const Point2D& p, Point2D* near, bool asRatio, bool strict, bool reversed) const {
  InitConst();
  Point2D local;
  Point2D& out = near != nullptr ? *near : local;
  if (IsStraight()) {
    if (GetP() == nullptr || GetQ() == nullptr || MLine::GetLength() < TUL_TOL)
      throw new GeometryException(GeometryException::eTypeGeneral, "Attempted projection on a zero length arc", "MArc",
                                  "Dist(Point2D&,Point2D*,bool)");
    if (!asRatio) return MLine::DistSegm(p, &out);
    const double d = MLine::Dist(p, &out, true);
    if (out.m_y < -TUL_TOL) {
      if (strict) return -1.0;
      out.m_y = 0.0;
      return p.Dist(GetP());
    }
    if (out.m_y > 1.0000000001) {
      if (strict) return -1.0;
      out.m_y = 1.0;
      return p.Dist(GetQ());
    }
    return d;
  }
  const double r = 1.0 / std::fabs(m_dCurvature);
  const double rho = GetPolarRadius(&p);
  if (strict && std::fabs(rho - r) > 0.5 * r) return -1.0;
  if (asRatio) out.m_x = -1.0;
  // The ratio of an end as the caller's arc counts it.
  const double atP = reversed ? 1.0 : 0.0;
  const double atQ = reversed ? 0.0 : 1.0;
  if (p.Dist(&m_centre) <= RelTol(r, 0.0)) {
    // Every point of the circle is as near; the start answers. As a ratio
    // record the start's parameter (not its coordinates).
    if (asRatio)
      out.m_y = atP;
    else
      out.Set(GetP()->m_x, GetP()->m_y);
    return r;
  }
  const double a = GetPolarAngle(&p);
  if (S1::InRange(a, m_dAlpha, m_dBetta, m_dCurvature > -TUL_TOL)) {
    if (!asRatio) {
      GetPointPolar(a, out);
      return p.Dist(&out);
    }
    double t = std::fabs(m_dBetta - m_dAlpha) <= TUL_TOL ? 0.0 : RangeS1(m_dAlpha, m_dBetta).GetRatio(a);
    if (reversed) t = 1.0 - t;
    out.m_y = t;
    return std::fabs(r - rho);
  }
  if (strict) return -1.0;
  const double d0 = p.Dist(GetP());
  const double d1 = p.Dist(GetQ());
  if (d1 < d0) {
    if (asRatio)
      out.m_y = atQ;
    else
      out.Set(GetQ()->m_x, GetQ()->m_y);
    return d1;
  }
  if (asRatio)
    out.m_y = atP;
  else
    out.Set(GetP()->m_x, GetP()->m_y);
  return d0;
}

// ---- distance to another element

double MArc::GetDist(const MLine& other, BiNear2DSet* pair) const {
  if (IsStraight()) {
    if (!IsCurvedArc(other)) return MLine::GetDist(other, pair);
    // The curved other answers; the record keeps the pair as (this, other).
    const bool was = pair != nullptr ? pair->SetReversed(!pair->m_bReversed) : false;
    const double d = other.GetDist(*this, pair);
    if (pair != nullptr) pair->SetReversed(was);
    return d;
  }
  if (GetP() == nullptr || GetQ() == nullptr) return -1.0;
  // The circles of both arcs are read initialised: an arc loaded from a
  // file carries no centre until it is.
  Circle2D c;
  if (!GetCircle(c)) return -1.0;
  if (const MArc* arc = AsArc(other)) arc->InitConst();
  bool unique = true;
  Point2D a;
  Point2D b;
  const double d = c.Dist(other, &unique, &a, &b);
  if (pair != nullptr && !unique) pair->SetUnique(false);
  if (OnElement(GetPointLocation(a, TUL_TOL))) {
    if (pair != nullptr) pair->Insert(a, b, d);
    return d;
  }
  if (d < 0.0 && OnElement(GetPointLocation(b, TUL_TOL))) {
    // b lies on both: the elements meet there.
    if (pair != nullptr) pair->Insert(b, b, 0.0);
    return 0.0;
  }
  // The ends of this arc against the other element (as a segment, not its
  // carrier line).
  Point2D b0;
  Point2D b1;
  const double d0 = other.DistSegm(*GetP(), &b0);
  const double d1 = other.DistSegm(*GetQ(), &b1);
  if (std::fabs(d1 - d0) < TUL_TOL) {
    if (pair != nullptr) {
      pair->SetUnique(false);
      const Point2D* os = other.GetP();
      if (os != nullptr && b0.Dist(os) > b1.Dist(os))
        pair->Insert(*GetQ(), b1, d1);
      else
        pair->Insert(*GetP(), b0, d0);
    }
    return d0;
  }
  if (d1 > d0) {
    if (pair != nullptr) pair->Insert(*GetP(), b0, d0);
    return d0;
  }
  if (pair != nullptr) pair->Insert(*GetQ(), b1, d1);
  return d1;
}

double MArc::Dist(const MLine& other, Point2D* a, Point2D* b) const {
  BiNear2DSet record;
  const double d = GetDist(other, &record);
  if (a != nullptr) a->Set(record.m_first.m_x, record.m_first.m_y);
  if (b != nullptr) b->Set(record.m_second.m_x, record.m_second.m_y);
  return d;
}

// ---- point location

MLine::ELocn MArc::GetPointLocationOriented(const Point2D& p) const {
  if (IsStraight()) return ChordLocation(*this, p);
  InitConst();
  const double d = p.Dist(&m_centre);
  const double r = 1.0 / std::fabs(m_dCurvature);
  const bool ccw = m_dCurvature > 0.0;
  if (d < r - kLocnTol) return ccw ? eLocnLeft : eLocnRight;
  if (d > r + kLocnTol) return ccw ? eLocnRight : eLocnLeft;
  const double a = GetPolarAngle(&p);
  if (!S1::InRange(a, m_dAlpha, m_dBetta, m_dCurvature >= 0.0)) return eLocnBeyondQ;
  if (std::fabs(m_dCurvature) > 0.001) {
    if (S1::IsSame(a, m_dAlpha, kLocnTol)) return eLocnAtP;
    if (S1::IsSame(a, m_dBetta, kLocnTol)) return eLocnAtQ;
  } else {
    if (p.Dist(GetP()) < 1e-9) return eLocnAtP;
    if (p.Dist(GetQ()) < 1e-9) return eLocnAtQ;
  }
  return eLocnInside;
}

MLine::ELocn MArc::GetPointLocation(const Point2D& p, double) const { return GetPointLocationOriented(p); }

MLine::ELocn MArc::GetPointLocationUnsig(const Point2D& p) const {
  if (IsStraight()) return ChordLocation(*this, p);
  InitConst();
  const double d = p.Dist(&m_centre);
  const double r = 1.0 / std::fabs(m_dCurvature);
  const double tol = RelTol(d, r);
  if (r - d > tol) return eLocnLeft;
  if (d - r > tol) return eLocnRight;
  const double a = GetPolarAngle(&p);
  if (!S1::InRange(a, m_dAlpha, m_dBetta, m_dCurvature >= 0.0)) return a > m_dBetta ? eLocnBeyondQ : eLocnBeforeP;
  if (S1::IsSame(a, m_dAlpha)) return eLocnAtP;
  if (S1::IsSame(a, m_dBetta)) return eLocnAtQ;
  return eLocnInside;
}

MArc::EArcLocn MArc::ToArcLocn(ELocn l) {
  switch (l) {
    case eLocnInside:
      return eArcOn;
    case eLocnAtP:
    case eLocnAtQ:
    case eLocnOnLine:
      return eArcAtEnd;
    case eLocnBeforeP:
    case eLocnBeyondQ:
      return eArcOnCircle;
    case eLocnLeft:
      return eArcInside;
    default:
      return eArcOutside;
  }
}

bool MArc::InsideCircle(const Point2D& p, bool* onCircle, bool) const {
  InitConst();
  const double d = p.Dist(&m_centre);
  const double r = 1.0 / std::fabs(m_dCurvature);
  if (d >= r + TUL_TOL) return false;
  if (onCircle != nullptr) *onCircle = d > r - TUL_TOL;
  return true;
}

bool MArc::IsInSlice(const Point2D& p) const {
  InitConst();
  return S1::InRange(GetPolarAngle(&p), m_dAlpha, m_dBetta, m_dCurvature > 0.0);
}

bool MArc::Insident(const Point2D& p) const {
  if (IsStraight()) return MLine::Insident(p);
  InitConst();
  const double d = p.Dist(&m_centre);
  const double r = 1.0 / std::fabs(m_dCurvature);
  if (std::fabs(d - r) > RelTol(d, r)) return false;
  return IsInSlice(p);
}

bool MArc::IsInChordBiangle(const Point2D& p, ELocnChordBiangle* where) const {
  ELocnChordBiangle w = eBiangleOutside;
  const ELocn l = ChordLocation(*this, p);
  if (l == eLocnInside)
    w = eBiangleOnChord;
  else if (l == eLocnAtP)
    w = eBiangleAtP;
  else if (l == eLocnAtQ)
    w = eBiangleAtQ;
  else if (!IsStraight()) {
    bool on = false;
    if (InsideCircle(p, &on)) {
      // The arc runs on the right of its chord when counter-clockwise: the
      // region is the part of the disc on that side (for an arc beyond half
      // a turn that part also reaches outside the arc's angle range).
      if (on) {
        if (IsInSlice(p)) w = eBiangleOnArc;
      } else if (m_dCurvature > 0.0 ? l == eLocnRight : l == eLocnLeft) {
        w = eBiangleInside;
      }
    }
  }
  if (where != nullptr) *where = w;
  return w != eBiangleOutside;
}

bool MArc::IsFull(double tol) const {
  if (std::fabs(m_dCurvature) < TUL_TOL || GetP() == nullptr || GetQ() == nullptr) return false;
  return MLine::GetLength() >= 2.0 / std::fabs(m_dCurvature) - tol;
}

// ---- angle subtended at a point

double MArc::GetAngleChange2(Point2D& p, ELocnChordBiangle* where, bool a, bool b) {
  ELocnChordBiangle local = eBiangleOutside;
  ELocnChordBiangle& w = where != nullptr ? *where : local;
  if (GetP() == nullptr || GetQ() == nullptr) return 0.0;
  bool flag = false;
  const double s = MLine::GetAngleChange(*GetP(), *GetQ(), p, flag, a, b);
  if ((flag || s > 1e306) && !p.IsSame(GetP(), TUL_TOL) && !p.IsSame(GetQ(), TUL_TOL)) {
    w = eBiangleOnChord;
    return s;
  }
  if (s < -1e306) {
    w = eBiangleAtP;
    return s;
  }
  const bool in = IsInChordBiangle(p, &w);
  if (!in || IsStraight()) return s;
  switch (w) {
    case eBiangleOnArc:
      return m_dCurvature > 0.0 ? TUL_PI : -TUL_PI;
    case eBiangleAtP:
    case eBiangleAtQ: {
      Point2D chord(GetQ()->m_x - GetP()->m_x, GetQ()->m_y - GetP()->m_y);
      Point2D tangent;
      GetTangent(w == eBiangleAtP ? *GetP() : *GetQ(), tangent);
      return chord.Angle(tangent);
    }
    default:
      return m_dCurvature > 0.0 ? s + TUL_2PI : s - TUL_2PI;
  }
}

double MArc::GetAngleChange(Point2D& p, bool& onElement, bool a, bool b) {
  ELocnChordBiangle w = eBiangleOutside;
  const double r = GetAngleChange2(p, &w, a, b);
  onElement = w == eBiangleOnArc || w == eBiangleAtP || w == eBiangleAtQ;
  return r;
}

// ---- relations

bool MArc::Coinside(const MLine& other) const {
  if (!MLine::Coinside(other)) return false;
  const MArc* arc = AsArc(other);
  if (arc == nullptr) return IsStraight();
  const double k = *GetP() == *other.GetP() ? arc->m_dCurvature : -arc->m_dCurvature;
  return std::fabs(m_dCurvature - k) < TUL_TOL;
}

bool MArc::IsReverse(MLine& other) {
  Point2D t1;
  Point2D t0;
  if (!GetTangentAt(1.0, t1) || !other.GetTangentAt(0.0, t0)) return false;
  t1 += t0;
  return t1.IsZero(TUL_TOL) && std::fabs(GetCurv(other) + m_dCurvature) < TUL_TOL;
}

bool MArc::IsSameCircle(const MLine& other) const {
  if (other.IsStraight() || IsStraight()) return false;
  const MArc* arc = AsArc(other);
  if (arc == nullptr) return false;
  InitConst();
  arc->InitConst();
  return m_centre == arc->m_centre && std::fabs(m_dCurvature - arc->m_dCurvature) < TUL_TOL;
}

bool MArc::IsTangential(const MLine& other) const {
  if (IsStraight()) {
    if (IsCurvedArc(other)) return AsArc(other)->IsTangential(*this);
    return MLine::IsCollinear(other);
  }
  const Point2D* s = other.GetP();
  if (s == nullptr || !OnElement(GetPointLocation(*s, TUL_TOL))) return false;
  InitConst();
  Point2D radial(s->m_x - m_centre.m_x, s->m_y - m_centre.m_y);
  Point2D dir;
  MArc::GetTangentAt(other, *s, dir);
  if (!radial.Normalize() || !dir.Normalize()) return false;
  return radial.IsOrtho(dir, TUL_TOL);
}

bool MArc::GetCollinearRange(MLine& other, RangeR1& out) {
  if (IsStraight() || other.GetP() == nullptr || other.GetQ() == nullptr) return false;
  InitSafe(true);
  // Both as counter-clockwise sweeps on this circle.
  const bool ccw = m_dCurvature > 0.0;
  const RangeS1 mine = ccw ? RangeS1(m_dAlpha, m_dBetta) : RangeS1(m_dBetta, m_dAlpha);
  const double oa = GetPolarAngle(other.GetP());
  const double ob = GetPolarAngle(other.GetQ());
  RangeS1 theirs = GetCurv(other) >= 0.0 ? RangeS1(oa, ob) : RangeS1(ob, oa);
  RangeS1 common = mine;
  if (!common.Intersect(theirs)) return false;
  const double k = std::fabs(m_dCurvature);
  double s0 = S1::diff(common.GetStart(), m_dAlpha, ccw) / k;
  double s1 = S1::diff(common.GetEnd(), m_dAlpha, ccw) / k;
  // An end at the arc's own end angle measured the long way round; an end
  // within the rounding of the polar angles (which grows with the
  // coordinates) of the arc's length is that end.
  const double length = GetLength();
  const double reach = DoubleTul::Slack(16 * std::max({std::fabs(m_centre.m_x), std::fabs(m_centre.m_y), std::fabs(GetP()->m_x),
                                                       std::fabs(GetP()->m_y), std::fabs(GetQ()->m_x), std::fabs(GetQ()->m_y)}));
  if (s0 > length + reach) s0 = 0.0;
  if (s1 > length + reach) s1 = 0.0;
  s0 = std::min(s0, length);
  s1 = std::min(s1, length);
  out.Set(std::min(s0, s1), std::max(s0, s1));
  return true;
}

// ---- direction

void MArc::SwapEnds() {
  MLine::SwapEnds();
  std::swap(m_dAlpha, m_dBetta);
  m_dCurvature = -m_dCurvature;
}

void MArc::Reverse(bool) { MLine::Reverse(true); }

OVO_NAMESPACE_END
