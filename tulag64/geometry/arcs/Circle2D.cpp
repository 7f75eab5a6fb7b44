// Circle2DBase and Circle2D: chord and sagitta measures, intersections with
// lines, circles and rectangles, distances, arcs of the circle and the dump.
#include "geometry/arcs/Circle2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/DumpSection.h"
#include "geometry/base/GeometryException.h"
#include "geometry/base/Rect.h"
#include "geometry/base/LibState.h"

OVO_NAMESPACE_BEGIN

namespace {


// Angle between the sides a and b of a triangle with the third side c, by
// the law of cosines (the cosine clamped against rounding).
double AngleBetween(double a, double b, double c) {
  const double cs = (a * a + b * b - c * c) * 0.5 / (a * b);
  return std::acos(std::clamp(cs, -1.0, 1.0));
}

void Put(Point2D* p, double x, double y) {
  if (p != nullptr) {
    p->m_x = x;
    p->m_y = y;
  }
}

// The circle of a curved arc, initialised first so that an arc whose centre
// and angles are not yet computed (fresh, loaded, edited) is not taken with a
// stale centre. False for straight lines and straight arcs, and for arcs whose
// circle cannot be found (their chord stands for them).
bool CurvedArcCircle(const MLine& line, Circle2D& c) {
  if (line.IsStraight()) return false;
  const auto* arc = dynamic_cast<const MArc*>(&line);
  if (arc == nullptr) return false;
  if (!const_cast<MArc*>(arc)->InitSafe(true)) return false;
  c.m_radius = 1.0 / std::fabs(MArc::GetCurv(*arc));
  c.m_centre.Set(arc->GetCentre().m_x, arc->GetCentre().m_y);
  return true;
}

// Where a crossing point of a straight line's carrier lies along the line.
// The point is on the carrier by construction, so only its parameter counts:
// a cross product tested against 1e-10 would file points of a carrier a
// million units long left or right of it by rounding alone. The slack is the
// parameter's own rounding where that exceeds the absolute tolerance.
MLine::ELocn LocateOnCarrier(const MLine& line, const Point2D& pt) {
  const Point2D& p = *line.GetP();
  const Point2D& q = *line.GetQ();
  const double dx = q.m_x - p.m_x;
  const double dy = q.m_y - p.m_y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double s = ((pt.m_x - p.m_x) * dx + (pt.m_y - p.m_y) * dy) / length;
  const double tol = DoubleTul::Slack(std::max({std::fabs(s), length, p.NormInf(), q.NormInf(), pt.NormInf()}));
  if (s > length + tol) return MLine::eLocnBeyondQ;
  if (s < -tol) return MLine::eLocnBeforeP;
  if (s > tol && s < length - tol) return MLine::eLocnInside;
  if (std::fabs(length - s) < tol) return MLine::eLocnAtQ;
  return MLine::eLocnAtP;
}

// The location of a crossing point found by Intersect (seg): along the
// carrier for a straight element, the element's own location for an arc.
MLine::ELocn LocateCrossing(const MLine& seg, const Point2D& pt) {
  if (seg.IsStraight()) return LocateOnCarrier(seg, pt);
  return seg.GetPointLocation(pt, TUL_TOL);
}

}  // namespace

// ---------------------------------------------------------------- Circle2DBase

double Circle2DBase::ChordDistToCenterToArcAngle(double d) const {
  const double r = m_radius;
  if (!(r > TUL_TOL && r >= d)) return TUL_UNSET;
  return 2.0 * std::asin(std::sqrt(r * r - d * d) / r);
}

double Circle2DBase::ChordDistToCenterToLength(double d) const {
  const double r = m_radius;
  if (!(r > TUL_TOL && r >= d)) return TUL_UNSET;
  return 2.0 * std::sqrt(r * r - d * d);
}

double Circle2DBase::ChordDeviationToArcLength(double dev) const {
  if (dev > m_radius - TUL_TOL) return m_radius * TUL_PI;
  return ArcAngleToArcLength(ChordDistToCenterToArcAngle(m_radius - dev));
}

double Circle2DBase::ChordDeviationToLength(double dev) const {
  if (!(m_radius > TUL_TOL)) return TUL_UNSET;
  return ChordDistToCenterToLength(m_radius - RangeR1::ToRange(0.0, m_radius, dev));
}

// ---------------------------------------------------------------- Circle2D: simple queries

Circle2D::Circle2D(const Point2D& centre, double r) : Circle2DBase(r) { m_centre = centre; }

Circle2D::Circle2D(double x, double y, double r) : Circle2DBase(r) { m_centre.Set(x, y); }

void Circle2D::Copy(const Circle2D& o) {
  m_radius = o.m_radius;
  m_centre.Copy(o.m_centre, false);
}

double Circle2D::GetArea() const { return m_radius * TUL_PI * m_radius; }

void Circle2D::GetPointPolar(double a, Point2D& out) const {
  out.m_x = m_centre.m_x + m_radius * std::cos(a);
  out.m_y = m_centre.m_y + m_radius * std::sin(a);
}

double Circle2D::GetPolarAngle(const Point2D& p) const {
  return std::atan2(p.m_y - m_centre.m_y, p.m_x - m_centre.m_x);
}

void Circle2D::GetTangent(const Point2D& at, Lineal2D& out) const {
  out.SetOrigin(at);
  Point2D d(at.m_x - m_centre.m_x, at.m_y - m_centre.m_y);
  d.MakeOrtho();
  out.SetDirection(d.m_x, d.m_y);
}

Circle2D::ELocn Circle2D::GetPointLocation(const Point2D& p, double tol) const {
  const double dx = p.m_x - m_centre.m_x;
  const double dy = p.m_y - m_centre.m_y;
  const double v = m_radius * m_radius - (dx * dx + dy * dy);
  if (v > tol) return eLocnInside;
  if (v < -tol) return eLocnOutside;
  return eLocnOn;
}

double Circle2D::DistPt(const Point2D& p, bool* unique, Point2D* near) const {
  const double dx = p.m_x - m_centre.m_x;
  const double dy = p.m_y - m_centre.m_y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (unique != nullptr) *unique = d > TUL_TOL;
  if (near != nullptr && d > TUL_TOL) Put(near, m_centre.m_x + m_radius * dx / d, m_centre.m_y + m_radius * dy / d);
  return std::fabs(d - m_radius);
}

bool Circle2D::DefineFromThreePoints(const Point2D* pts) {
  Lineal2D bis[2];
  for (int i = 0; i < 2; ++i) {
    Point2D d(pts[i + 1].m_x - pts[i].m_x, pts[i + 1].m_y - pts[i].m_y);
    if (!d.Normalize()) return false;
    d.MakeOrtho();
    bis[i].m_dir.Set(d.m_x, d.m_y);
    bis[i].m_origin.Combine(pts[i], pts[i + 1], 0.5);
  }
  if (!bis[0].GetIntersection(bis[1], m_centre)) return false;
  m_radius = m_centre.Dist(&pts[0]);
  return true;
}

// ---------------------------------------------------------------- intersections

void Circle2D::PlaceCrossings(const Point2D& c2, const Point2D& u, double q, double h, Point2D* pts) {
  // n = u turned by +90 degrees: (-u.y, u.x).
  const double fx = c2.m_x + q * u.m_x;
  const double fy = c2.m_y + q * u.m_y;
  Put(&pts[0], fx + h * u.m_y, fy - h * u.m_x);
  Put(&pts[1], fx - h * u.m_y, fy + h * u.m_x);
}

int Circle2D::IntersectCarrier(const MLine& line, Point2D* pts) const {
  if (!line.MLine::IsValid() || line.MLine::GetLength() < TUL_TOL) return 0;
  Point2D foot;
  const double d = line.MLine::Dist(m_centre, &foot, false);
  const double r = m_radius;
  if (d > r + TUL_TOL) return 0;
  if (std::fabs(d - r) < TUL_TOL) {
    Put(pts, foot.m_x, foot.m_y);
    return 1;
  }
  if (pts == nullptr) return 2;
  // Along the line from the foot. The direction is the line's own: the
  // radial direction from the centre to the foot, turned by +90 degrees, is
  // the same line but known only to the coordinates' rounding over d, which
  // for a carrier passing near the centre of a large circle puts the points
  // visibly off the line. Its sense is kept (pts[0] before pts[1] turning
  // counter-clockwise about the centre) wherever it can be told.
  Point2D v;
  line.GetDir(v, true);
  if (d > TUL_TOL) {
    const double ux = foot.m_x - m_centre.m_x;
    const double uy = foot.m_y - m_centre.m_y;
    if (ux * v.m_y - uy * v.m_x < 0.0) v.Set(-v.m_x, -v.m_y);
  }
  const double h = std::sqrt(r * r - d * d);
  Put(&pts[0], foot.m_x - h * v.m_x, foot.m_y - h * v.m_y);
  Put(&pts[1], foot.m_x + h * v.m_x, foot.m_y + h * v.m_y);
  return 2;
}

int Circle2D::Intersect(const Circle2D& other, Point2D* pts) const {
  const double r1 = m_radius;
  const double r2 = other.m_radius;
  if (r2 > r1) {
    const int n = other.Intersect(*this, pts);
    if (pts != nullptr && n == 2) pts[0].Swap(pts[1]);
    return n;
  }
  if (r2 < TUL_TOL) return GetPointLocation(other.m_centre, TUL_TOL) == eLocnOn ? 1 : 0;

  const Point2D& c1 = m_centre;
  const Point2D& c2 = other.m_centre;
  const double dx = c2.m_x - c1.m_x;
  const double dy = c2.m_y - c1.m_y;
  const double dd = std::sqrt(dx * dx + dy * dy);
  if (dd < kTolCentre) return std::fabs(r1 - r2) < TUL_TOL ? kIntersectAll : 0;
  if (dd > r1 + r2 + TUL_TOL) return 0;
  if (std::fabs(r1 - r2) - TUL_TOL > dd) return 0;

  const Point2D u(dx / dd, dy / dd);
  if (std::fabs(dd - std::fabs(r1 - r2)) < TUL_TOL) {
    Put(pts, c2.m_x + r2 * u.m_x, c2.m_y + r2 * u.m_y);
    return 1;
  }
  if (std::fabs(dd - (r1 + r2)) < TUL_TOL) {
    Put(pts, c1.m_x + r1 * u.m_x, c1.m_y + r1 * u.m_y);
    return 1;
  }
  if (pts == nullptr) return 2;

  // The triangle c1, c2, X with the sides D, R2, R1: x the angle at c1.
  const double x = AngleBetween(r1, dd, r2);
  double h;
  if (x > TUL_PI_2 - 1e-4) {
    h = std::sin(x) * r1;
  } else {
    const double s = 0.5 * (r1 + r2 + dd);
    h = 2.0 * std::sqrt(std::max(0.0, s * (s - dd) * (s - r1) * (s - r2))) / dd;
  }
  const bool footBetween = dd * dd > r1 * r1 - h * h;
  double q = 0.0;
  if (r2 > h) {
    q = std::sqrt(r2 * r2 - h * h);
    if (footBetween) q = -q;
  }
  PlaceCrossings(c2, u, q, h, pts);

  if (q != 0.0 && std::fabs(q) / std::max(r1, r2) < 0.02) {
    const bool onAll = GetPointLocation(pts[0], kTolCentre) == eLocnOn &&
                       other.GetPointLocation(pts[0], kTolCentre) == eLocnOn &&
                       GetPointLocation(pts[1], kTolCentre) == eLocnOn &&
                       other.GetPointLocation(pts[1], kTolCentre) == eLocnOn;
    if (!onAll) {
      if (footBetween) {
        q = std::cos(x) * r1 - dd;
      } else {
        const double y = AngleBetween(r2, r1, dd);  // the angle at X
        q = std::sin(TUL_PI_2 - x - y) * r2;
      }
      PlaceCrossings(c2, u, q, h, pts);
      for (int i = 0; i < 2; ++i)
        if (GetPointLocation(pts[i], kTolCentre) != eLocnOn) FindIntersectIterative(other, pts[i]);
    }
  }
  return 2;
}

void Circle2D::FindIntersectIterative(const Circle2D& other, Point2D& p) const {
  double best = TUL_UNSET;
  Point2D bestPoint(p.m_x, p.m_y);
  for (int it = 0; it < 10; ++it) {
    Point2D a(p.m_x, p.m_y);
    Point2D b(p.m_x, p.m_y);
    const double d1 = DistPt(p, nullptr, &a);
    const double d2 = other.DistPt(p, nullptr, &b);
    if (d1 < kTolCentre && d2 < kTolCentre) return;
    if (d1 + d2 < best) {
      best = d1 + d2;
      bestPoint.Set(p.m_x, p.m_y);
    }
    // The crossing of the two tangents (a Newton step on both circles); for
    // parallel tangents the mean of the two nearest points, weighted towards
    // the circle the point is farther from.
    Lineal2D ta;
    Lineal2D tb;
    GetTangent(a, ta);
    other.GetTangent(b, tb);
    if (!ta.GetIntersection(tb, p)) p.Combine(a, b, d2 / (d1 + d2));
  }
  p.m_x = bestPoint.m_x;
  p.m_y = bestPoint.m_y;
}

int Circle2D::IntersectCurvedSegment(const MLine& seg, Point2D* pts, MLine::ELocn* locs) const {
  Point2D tmp[2];
  const int n = Intersect(seg, tmp);
  if (n != 1 && n != 2) return n;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const MLine::ELocn l = LocateCrossing(seg, tmp[i]);
    if (i == 0 && locs != nullptr) locs[0] = l;
    if (l > MLine::eLocnOnLine) continue;
    if (pts != nullptr) Put(&pts[kept], tmp[i].m_x, tmp[i].m_y);
    if (locs != nullptr) locs[kept] = l;
    ++kept;
  }
  return kept;
}

int Circle2D::IntersectSegment(const MLine& seg, Point2D* pts, MLine::ELocn* locs, bool* inside) const {
  if (inside != nullptr) *inside = false;
  Point2D own[2];
  Point2D* p = pts != nullptr ? pts : own;
  MLine::ELocn ownLocs[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
  MLine::ELocn* l = locs != nullptr ? locs : ownLocs;
  const int n = Intersect(seg, p);
  if (n != 1 && n != 2) return n;
  l[0] = LocateCrossing(seg, p[0]);
  if (l[0] <= MLine::eLocnOnLine) {
    if (n == 1) return 1;
    l[1] = LocateCrossing(seg, p[1]);
    return l[1] <= MLine::eLocnOnLine ? 2 : 1;
  }
  if (n == 1) return 0;
  l[1] = LocateCrossing(seg, p[1]);
  if (l[1] <= MLine::eLocnOnLine) {
    Put(&p[0], p[1].m_x, p[1].m_y);
    l[0] = l[1];
    return 1;
  }
  if (inside != nullptr)
    *inside = (l[0] == MLine::eLocnBeforeP && l[1] == MLine::eLocnBeyondQ) ||
              (l[0] == MLine::eLocnBeyondQ && l[1] == MLine::eLocnBeforeP);
  return 0;
}

bool Circle2D::IsSegmentIntersection(const MLine& seg, bool /*unused*/) const {
  bool inside = false;
  return IntersectSegment(seg, nullptr, nullptr, &inside) > 0 || inside;
}

void Circle2D::FindInternalAngleRange(const Circle2D& other, Range& out) const {
  Point2D pts[2];
  const int n = Intersect(other, pts);
  const bool centreOut = other.GetPointLocation(m_centre, TUL_TOL) != eLocnInside;
  if (n == kIntersectAll) {
    out.SetFull();
  } else if (n == 0) {
    if (centreOut)
      out.SetEmpty();
    else
      out.SetFull();
  } else if (n == 1) {
    if (centreOut) {
      const double a = GetPolarAngle(pts[0]);
      out.Set(a, a);
    } else {
      out.SetFull();
    }
  } else {
    const double a0 = GetPolarAngle(pts[0]);
    const double a1 = GetPolarAngle(pts[1]);
    out.Set(a0, a1);
    Point2D mid;
    GetPointPolar(S1::GetSegmentPoint(a0, a1, 0.5, true), mid);
    if (other.GetPointLocation(mid, TUL_TOL) != eLocnInside) out.SetExternal(true);
  }
}

// ---------------------------------------------------------------- distances

double Circle2D::Dist(const Circle2D& other, bool& unique, Point2D* a, Point2D* b) const {
  const double r1 = m_radius;
  const double r2 = other.m_radius;
  if (r2 > r1) return other.Dist(*this, unique, b, a);
  const Point2D& c1 = m_centre;
  const double dx = other.m_centre.m_x - c1.m_x;
  const double dy = other.m_centre.m_y - c1.m_y;
  const double dd = std::sqrt(dx * dx + dy * dy);
  const double gap = dd - r1 - r2;
  if (dd < TUL_TOL) {
    unique = false;
    return gap;
  }
  const double ux = dx / dd;
  const double uy = dy / dd;
  if (gap > -TUL_TOL) {
    Put(a, c1.m_x + r1 * ux, c1.m_y + r1 * uy);
    Put(b, c1.m_x + (dd - r2) * ux, c1.m_y + (dd - r2) * uy);
    return gap;
  }
  if (r1 - r2 > dd) {
    Put(a, c1.m_x + r1 * ux, c1.m_y + r1 * uy);
    Put(b, c1.m_x + (dd + r2) * ux, c1.m_y + (dd + r2) * uy);
    return r1 - dd - r2;
  }
  if (a == nullptr && b == nullptr) return gap;
  const double x = (r1 * r1 + dd * dd - r2 * r2) / (2.0 * dd);
  const double h2 = r1 * r1 - x * x;
  if (h2 <= TUL_TOL) return -1.0;
  const double h = std::sqrt(h2);
  const double mx = c1.m_x + x * ux;
  const double my = c1.m_y + x * uy;
  Put(a, mx + h * uy, my - h * ux);
  Put(b, mx - h * uy, my + h * ux);
  return gap;
}

double Circle2D::DistToStraight(const MLine& line, bool* unique, Point2D* onCircle, Point2D* onLine) const {
  Point2D own;
  Point2D* foot = onLine != nullptr ? onLine : &own;
  const Point2D& p = *line.GetP();
  const double length = line.GetLength();
  if (length < TUL_TOL) {
    Put(foot, p.m_x, p.m_y);
    return DistPt(p, unique, onCircle);
  }
  const double s = line.MLine::FindPtToLineProjection(m_centre, foot);
  if (s > -TUL_TOL && s < length + TUL_TOL) {
    Point2D w(foot->m_x - m_centre.m_x, foot->m_y - m_centre.m_y);
    const double dc = w.Norm();
    w.Normalize();
    if (dc > m_radius) {
      Put(onCircle, m_centre.m_x + m_radius * w.m_x, m_centre.m_y + m_radius * w.m_y);
      return dc - m_radius;
    }
    if (onCircle != nullptr || onLine != nullptr) {
      const double mx = m_centre.m_x + dc * w.m_x;
      const double my = m_centre.m_y + dc * w.m_y;
      const double h = std::sqrt(m_radius * m_radius - dc * dc);
      Point2D dir;
      line.GetDir(dir, true);
      Put(onCircle, mx - h * dir.m_x, my - h * dir.m_y);
      Put(onLine, mx + h * dir.m_x, my + h * dir.m_y);
    }
    if (unique != nullptr) *unique = false;
    return dc - m_radius;
  }
  const Point2D& q = *line.GetQ();
  bool u0 = true;
  bool u1 = true;
  Point2D a0;
  Point2D a1;
  const double d0 = DistPt(p, &u0, &a0);
  const double d1 = DistPt(q, &u1, &a1);
  if (unique != nullptr) *unique = std::fabs(d0 - d1) < TUL_TOL ? false : (u0 && u1);
  if (d0 > d1) {
    Put(onCircle, a1.m_x, a1.m_y);
    Put(foot, q.m_x, q.m_y);
    return d1;
  }
  Put(onCircle, a0.m_x, a0.m_y);
  Put(foot, p.m_x, p.m_y);
  return d0;
}

int Circle2D::Intersect(const MLine& line, Point2D* pts) const {
  Circle2D arcCircle;
  if (CurvedArcCircle(line, arcCircle)) return Intersect(arcCircle, pts);
  return IntersectCarrier(line, pts);
}

double Circle2D::Dist(const MLine& line, bool* unique, Point2D* onCircle, Point2D* onLine) const {
  if (!line.MLine::IsValid()) return TUL_UNSET;
  Circle2D arcCircle;
  if (CurvedArcCircle(line, arcCircle)) {
    bool own = true;
    Point2D ownOnLine;
    return Dist(arcCircle, unique != nullptr ? *unique : own, onCircle, onLine != nullptr ? onLine : &ownOnLine);
  }
  return DistToStraight(line, unique, onCircle, onLine);
}

// ---------------------------------------------------------------- arcs of the circle

void Circle2D::GetArc(double alpha, double betta, MArc& arc) const {
  if (!(m_radius > TUL_TOL))
    throw new GeometryException(GeometryException::eTypeGeneral, "Zero radius Circle2D", "Circle2D", "GetArc");
  // The angles are checked before anything changes, so that a refused
  // angle leaves the arc as it was.
  CheckArcAngle(alpha, "SetAlpha");
  CheckArcAngle(betta, "SetBetta");
  arc.Define(m_centre, m_radius);
  arc.SetAlpha(alpha);
  arc.SetBetta(betta);
}

int Circle2D::IntersectRectangle(const Rect& rect, MArc& arc) const {
  if (m_radius < TUL_TOL) return 3;
  if (arc.GetP() == nullptr || arc.GetQ() == nullptr) return 3;
  MLine side(eLineCreateOwned);
  Point2D found[2];
  int count = 0;
  for (int i = 0; i < 4 && count < 2; ++i) {
    rect.GetSide(i, side);
    Point2D tmp[2];
    const int n = IntersectCarrier(side, tmp);
    for (int j = 0; j < n && j < 2 && count < 2; ++j) {
      if (!rect.In(tmp[j])) continue;
      if (count == 1 && tmp[j] == found[0]) continue;
      found[count++].Set(tmp[j].m_x, tmp[j].m_y);
    }
  }
  if (count == 0) return 0;
  arc.SetR(m_radius);
  // The arc computes its centre and angles from the new ends when it is
  // next used: the shorter counter-clockwise arc from start to end.
  arc.ResetMin();
  arc.SetLongArc(false);
  if (count == 1) {
    arc.GetP()->Copy(found[0], false);
    arc.GetQ()->Copy(found[0], false);
    return 1;
  }
  double sign = m_centre.GetOrientation(&found[0], &found[1]);
  if (sign == 0.0) {
    // Opposite points: the half circle on the side of the rectangle's centre.
    const double s = rect.GetOrientation(found[0], found[1]);
    if (s == 0.0) return 3;
    sign = -s;
  }
  const Point2D& start = sign > 0 ? found[0] : found[1];
  const Point2D& end = sign > 0 ? found[1] : found[0];
  arc.GetP()->Copy(start, false);
  arc.GetQ()->Copy(end, false);
  return 2;
}

// ---------------------------------------------------------------- dump

void Circle2D::Dp() const {
  DumpSection d(eObjTypeLineStrip);
  if (!d.IsValid()) return;
  // The section is placed at the centre through its frame when it has one;
  // otherwise the points are given about the centre directly.
  double ox = m_centre.m_x;
  double oy = m_centre.m_y;
  IFrame* frame = nullptr;
  if (SUCCEEDED(d.GetSection()->QueryInterface(IID_IFrame, reinterpret_cast<void**>(&frame))) && frame != nullptr) {
    const bool placed = SUCCEEDED(frame->SetOrigin(ox, oy, 0.0));
    frame->Release();
    if (!placed) return;
    ox = oy = 0.0;
  }
  std::vector<DumpSection::Xyz> points;
  points.reserve(37);
  for (int i = 0; i <= 36; ++i) {
    const double a = i * 0.17453292519943278;
    points.push_back({ox + m_radius * std::cos(a), oy + m_radius * std::sin(a), 0.0});
  }
  if (!d.SetPoints(points)) return;
  for (int c = 0; c < 3; ++c)
    if (!d.SetMaterialColor(c, 0.0, 0.0, 0.0)) return;
  char name[64];
  std::snprintf(name, sizeof name, "Circle2D %08x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFFFFu));
  if (!d.SetName(name)) return;
  ShowDump(d.Detach(), this, -1);
}

OVO_NAMESPACE_END
