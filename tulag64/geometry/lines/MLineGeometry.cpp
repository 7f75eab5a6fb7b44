// Geometry of the straight segment: parameters, points, directions and
// normals, locations of points and lines, distances and sampling.
#include <algorithm>
#include <cmath>

#include "geometry/base/GeometryException.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/Vertex2D.h"

// Answers questions about the segment from P to Q by reading the two end points afresh in each
// call, so a moved end takes effect at once. A place on the line is given either as a fraction t,
// 0 at P and 1 at Q, or as a natural parameter s, the length from P. Distances rest on
// FindPtToLineProjection, which works on the endless carrier line; DistSegm limits its result to
// the ends, and GetDist builds on both. A line shorter than TUL_TOL has no direction, and the
// projection throws for it, so DistSegm and GetDist test for that case first. Only MakeInfinite
// changes the line's own points.
OVO_NAMESPACE_BEGIN

namespace {
// Angles between this and a half turn count as a reversal, not as a turn to the left; the negated
// value bounds right turns in the same way.
constexpr double kPiLow = TUL_PI - TUL_TOL;

// A null target means the caller does not want the point, as when GetDist asks for a parameter
// without its foot.
void Put(Point2D* p, double x, double y) {
  if (p == nullptr) return;
  p->m_x = x;
  p->m_y = y;
}

double At(const Point2D& p, int axis) { return axis == 0 ? p.m_x : p.m_y; }

// Stepped from the nearer end, so that an end comes out exactly at t = 0
// and t = 1 and a coordinate that both ends share is kept exactly.
double Lerp(double p, double q, double t) { return t <= 0.5 ? p + t * (q - p) : q + (1.0 - t) * (p - q); }

}  // namespace

// ---- parameters and points

double MLine::GetLength() const {
  if (m_pP == nullptr || m_pQ == nullptr) return 0.0;
  return m_pP->Dist(m_pQ);
}

// The result is signed: on a line of length 10, a = 0.75 and b = 0.25 give -5.
double MLine::GetLength(double a, double b) { return GetLength() * (b - a); }

void MLine::GetPoint(double t, Point2D& pt) const {
  pt.m_x = Lerp(m_pP->m_x, m_pQ->m_x, t);
  pt.m_y = Lerp(m_pP->m_y, m_pQ->m_y, t);
}

void MLine::GetPoint(double t, double* xy) {
  xy[0] = Lerp(m_pP->m_x, m_pQ->m_x, t);
  xy[1] = Lerp(m_pP->m_y, m_pQ->m_y, t);
}

// On a line shorter than TUL_TOL only s near 0 has an answer, which is P; for any other s pt keeps
// the value it came with.
void MLine::GetPointNatural(double s, Point2D& pt) const {
  const double length = GetLength();
  if (length >= TUL_TOL)
    GetPoint(s / length, pt);
  else if (std::fabs(s) < TUL_TOL)
    pt.Copy(*m_pP, false);
}

bool MLine::GetUnitDir(Point2D& d) const {
  d.m_x = m_pQ->m_x - m_pP->m_x;
  d.m_y = m_pQ->m_y - m_pP->m_y;
  return d.Normalize();
}

// Projects pt on the carrier and does not clamp: with P (0, 0), Q (10, 0) and pt (15, 3) the dot
// product is 15 and the answer 1.5.
double MLine::GetPointPosition(const Point2D& pt) {
  const double length = GetLength();
  if (length < TUL_TOL) return 0.0;
  Point2D d;
  GetUnitDir(d);
  return (pt - *m_pP).Prod(d) / length;
}

double MLine::GetNatParam(const Point2D& pt) {
  const double length = GetLength();
  if (length < TUL_TOL) return 0.0;
  return GetPointPosition(pt) * length;
}

// Takes s as a length along other, finds the point there and projects it on this line, so the two
// lines need not share a carrier or a direction.
double MLine::ConvertParam(double s, MLine& other) {
  Point2D pt;
  other.GetPointNatural(s, pt);
  return GetNatParam(pt);
}

// The answer is the natural parameter of the foot, negative before P and above the length beyond
// Q. The exception is thrown as a pointer, so a handler has to catch GeometryException*.
double MLine::FindPtToLineProjection(const Point2D& pt, Point2D* foot) const {
  Point2D d;
  if (GetLength() < TUL_TOL || !GetUnitDir(d))
    throw new GeometryException(GeometryException::eTypeGeneral, "Attempted projection on a zero length line", "MLine",
                                "FindPtToLineProjection(Point2D&,Point2D*)");
  const double s = (pt - *m_pP).Prod(d);
  Put(foot, m_pP->m_x + s * d.m_x, m_pP->m_y + s * d.m_y);
  return s;
}

// Each end owns a band of TUL_TOL to either side of it. The outside tests come first, and on a
// line so short that the bands overlap Q is answered before P.
MLine::ELocn MLine::ParamToLocation(double s) const {
  const double length = GetLength();
  if (s > length + TUL_TOL) return eLocnBeyondQ;
  if (s < -TUL_TOL) return eLocnBeforeP;
  if (s > TUL_TOL && s < length - TUL_TOL) return eLocnInside;
  if (std::fabs(length - s) < TUL_TOL) return eLocnAtQ;
  return eLocnAtP;
}

// A positive dist goes to the left of the direction P to Q, a negative one to the right: on P (0,
// 0), Q (10, 0), t = 0.5 and dist = 2 give (5, 2).
void MLine::GetNearPoint(double t, double dist, Point2D& pt) {
  GetPoint(t, pt);
  double n[2] = {0.0, 0.0};
  GetNormalNatural(t * GetLength(), n);
  pt.m_x += dist * n[0];
  pt.m_y += dist * n[1];
}

void MLine::GetVertex(double t, Vertex2D* v) {
  if (v == nullptr) return;
  GetPoint(t, v->m_pos);
  GetRightHandNormalNatural(t * GetLength(), v->m_normal);
}

// ---- directions and normals

bool MLine::GetDir(Point2D& v, bool normalise) const {
  // Without normalise v keeps the full length of the line, and the answer only tells whether that
  // length is more than nothing.
  v.m_x = m_pQ->m_x - m_pP->m_x;
  v.m_y = m_pQ->m_y - m_pP->m_y;
  return normalise ? v.Normalize() : !v.IsZero(TUL_TOL);
}

bool MLine::GetTangentAt(double /*t*/, Point2D& v) { return GetUnitDir(v); }

bool MLine::GetNormal(Point2D& n) const {
  n.m_x = m_pP->m_y - m_pQ->m_y;
  n.m_y = m_pQ->m_x - m_pP->m_x;
  return n.Normalize();
}

// Leaves the normal as long as the line itself, unlike GetNormalNatural, which scales it to 1: P
// (0, 0), Q (10, 0) gives (0, 10).
void MLine::GetNormal(double /*t*/, double* n) {
  n[0] = m_pP->m_y - m_pQ->m_y;
  n[1] = m_pQ->m_x - m_pP->m_x;
}

bool MLine::GetNormalNatural(double /*s*/, double* n) const {
  if (n == nullptr) return false;
  n[0] = m_pP->m_y - m_pQ->m_y;
  n[1] = m_pQ->m_x - m_pP->m_x;
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1]);
  // By now n has been overwritten with the unscaled difference, so a false answer does not mean
  // that n is unchanged.
  if (length < TUL_TOL) return false;
  n[0] /= length;
  n[1] /= length;
  return true;
}

bool MLine::GetRightHandNormalNatural(double s, double* n) const {
  if (!GetNormalNatural(s, n)) return false;
  n[0] = -n[0];
  n[1] = -n[1];
  return true;
}

double MLine::GetDerivativeAt(double /*t*/) { return (m_pQ->m_y - m_pP->m_y) / (m_pQ->m_x - m_pP->m_x); }

// Gives y = k[0] * x + k[1]; P (1, 2), Q (3, 6) yields 2 and 0. An upright line has no such form:
// the answer is false and k is not written.
bool MLine::FindEquation(double* k) const {
  if (zEqual(m_pP->m_x, m_pQ->m_x)) return false;
  k[0] = (m_pQ->m_y - m_pP->m_y) / (m_pQ->m_x - m_pP->m_x);
  k[1] = m_pP->m_y - k[0] * m_pP->m_x;
  return true;
}

// ---- values along the axes

double MLine::GetVal(double v, unsigned char axis) const {
  // Interpolates on the carrier without regard to the ends: P (0, 0), Q (10, 5), v = 4 on axis 0
  // gives 2. A line at right angles to the axis has no single value there and answers TUL_UNSET.
  const int a = axis == 0 ? 0 : 1;
  const int o = 1 - a;
  const double pa = At(*m_pP, a);
  const double qa = At(*m_pQ, a);
  if (zEqual(pa, qa)) return TUL_UNSET;
  return At(*m_pP, o) + (At(*m_pQ, o) - At(*m_pP, o)) * (v - pa) / (qa - pa);
}

double MLine::GetValAt(double x) { return GetVal(x, 0); }

// When both ends have the same value on the axis, Q is taken, here and in GetMinVal, so other then
// receives Q's coordinate from both.
double MLine::GetMaxVal(int axis, double* other) {
  const Point2D* e = At(*m_pP, axis) > At(*m_pQ, axis) ? m_pP : m_pQ;
  if (other != nullptr) *other = At(*e, 1 - axis);
  return At(*e, axis);
}

double MLine::GetMinVal(int axis, double* other) {
  const Point2D* e = At(*m_pP, axis) < At(*m_pQ, axis) ? m_pP : m_pQ;
  if (other != nullptr) *other = At(*e, 1 - axis);
  return At(*e, axis);
}

void MLine::GetProjection(unsigned char axis, RangeR1& r) const {
  const int a = axis == 0 ? 0 : 1;
  r.m_min = std::min(At(*m_pP, a), At(*m_pQ, a));
  r.m_max = std::max(At(*m_pP, a), At(*m_pQ, a));
}

void MLine::GetConnectorRange(int /*end*/, const MLine& /*other*/, Range& r) const { r.SetFull(); }

void MLine::GetEndRange(bool first, RangeMulti& r) const { (first ? m_pP : m_pQ)->GetRange(r); }

// ---- location and orientation

MLine::ELocn MLine::ConvertLocn(int rangeLocn) {
  // The range's codes 0 to 5, in the order of the line's.
  static constexpr ELocn kFromRange[] = {eLocnInside, eLocnAtP, eLocnAtQ, eLocnOnLine, eLocnBeforeP, eLocnBeyondQ};
  if (rangeLocn >= 0 && rangeLocn <= 5) return kFromRange[rangeLocn];
  return eLocnAtQ;
}

bool MLine::IsIntersection(ELocn a, ELocn b) {
  return (a == eLocnLeft && b == eLocnRight) || (a == eLocnRight && b == eLocnLeft);
}

// d has length 1, so c is the signed distance from the carrier, positive on the left. A point
// close to the segment itself gets the wider margin of 10 * tol; elsewhere tol alone separates the
// sides from the places before P and beyond Q.
MLine::ELocn MLine::GetPointLocation(const Point2D& pt, double tol) const {
  Point2D d;
  if (GetLength() < TUL_TOL || !GetUnitDir(d)) return eLocnUndef;
  const Point2D v = pt - *m_pP;
  const double c = d.CrossProd(v);
  if (std::fabs(c) < 100.0 * tol && GetDistPoint(pt, nullptr, false) < 10.0 * tol) return ParamToLocation(d.Prod(v));
  if (c > tol) return eLocnLeft;
  if (c < -tol) return eLocnRight;
  return ParamToLocation(d.Prod(v));
}

MLine::ELocn MLine::GetPointLocationOriented(const Point2D& pt) const { return GetPointLocation(pt, TUL_TOL); }

// The cross product equals the line's length times the distance of pt from the carrier, so the
// same offset weighs more on a longer line. Points past the ends count as well.
bool MLine::Insident(const Point2D& pt) const {
  return std::fabs((*m_pP - pt).CrossProd(*m_pQ - pt)) < TUL_TOL;
}

// Gives -1 when pt is null or not strictly within the line's extent on the chosen axis, which also
// keeps GetVal away from a line without extent there. For the line (0, 0) to (10, 10) and pt (5,
// 3), below gives 1 because 3 is less than 5; a point on the line gives 0 for either value of
// below.
int MLine::IsPointBelow(const Point2D* pt, bool below, bool alongX) const {
  if (pt == nullptr) return -1;
  const unsigned char axis = alongX ? 0 : 1;
  RangeR1 r;
  GetProjection(axis, r);
  if (!r.InOpen(At(*pt, axis), TUL_TOL)) return -1;
  const double v = GetVal(At(*pt, axis), axis);
  const double w = At(*pt, 1 - axis);
  if (below) return v - TUL_TOL > w ? 1 : 0;
  return w > v + TUL_TOL ? 1 : 0;
}

// Compares directions alone: parallel lines lying apart are accepted, and so are lines running
// opposite ways.
bool MLine::IsCollinear(const MLine& other) const {
  Point2D d;
  Point2D e;
  if (!GetUnitDir(d) || !other.GetUnitDir(e)) return false;
  return std::fabs(d.CrossProd(e)) <= TUL_TOL;
}

// The sign of the dot product tells opposite from equal directions only for lines already known to
// be parallel; on its own it accepts every angle clearly wider than a right one.
bool MLine::IsCollinearOpposite(const MLine& other) const {
  Point2D d;
  Point2D e;
  if (!GetUnitDir(d) || !other.GetUnitDir(e)) return false;
  return d.Prod(e) < -TUL_TOL;
}

bool MLine::IsReverse(MLine& other) {
  if (!other.IsStraight()) return false;
  Point2D d;
  Point2D e;
  GetUnitDir(d);
  other.GetUnitDir(e);
  e.SwapDirection();
  return d == e;
}

MLine::ELineOrient MLine::GetInfLineOrientation(const MLine& other) const {
  Point2D d;
  Point2D e;
  if (!GetUnitDir(d) || !other.GetUnitDir(e)) return eOrientZero;
  if (d.IsCollinear(e, 0.0)) {
    // The directions already agree, so one point of other settles whether the carriers are the
    // same. The codes from eLocnInside to eLocnBeyondQ all mean a point on the carrier.
    const ELocn l = GetPointLocation(*other.m_pP, TUL_TOL);
    return l >= eLocnInside && l <= eLocnBeyondQ ? eOrientSameCarrier : eOrientParallel;
  }
  return eOrientCrossing;
}

MLine::ELineOrient2 MLine::GetLineOrientation(const MLine& other) const {
  Point2D d;
  Point2D e;
  if (!GetUnitDir(d) || !other.GetUnitDir(e)) return eOrient2Zero;
  const double a = d.GetAngleOriented(e);
  if (a > TUL_TOL && a < kPiLow) return eOrient2Left;
  if (a > -kPiLow && a < -TUL_TOL) return eOrient2Right;
  // What is left lies within TUL_TOL of either zero or a half turn, so any threshold well between
  // the two tells them apart.
  return std::fabs(a) > 100.0 * TUL_TOL ? eOrient2Opposite : eOrient2Same;
}

// Compares the direction in which other sets out with this line's direction at its start or end. A
// clear turn gives the same side in the answer and in kind. If the tangents line up, the
// curvatures choose the side, while kind still records whether other runs on (eLocnBeyondQ) or
// turns back (eLocnBeforeP).
MLine::ELocn MLine::GetLineLocation(MLine& other, bool atStart, ELocn* kind) {
  Point2D to;
  Point2D t;
  if (!other.GetTangentAt(0.0, to) || !GetTangentAt(atStart ? 0.0 : 1.0, t)) return eLocnUndef;
  const double a = t.GetAngleOriented(to);
  if (a > TUL_TOL && a < kPiLow) {
    if (kind != nullptr) *kind = eLocnLeft;
    return eLocnLeft;
  }
  if (a > -kPiLow && a < -TUL_TOL) {
    if (kind != nullptr) *kind = eLocnRight;
    return eLocnRight;
  }
  const double k = GetCurvature();
  double ko = other.GetCurvature();
  const bool opposite = std::fabs(a) > 100.0 * TUL_TOL;
  // Seen against its own direction a curve bends to the other side, so the sign is turned before
  // the two curvatures are compared.
  if (opposite) ko = -ko;
  if (kind != nullptr) *kind = opposite ? eLocnBeforeP : eLocnBeyondQ;
  if (ko > k + TUL_TOL) return eLocnLeft;
  if (k - TUL_TOL > ko) return eLocnRight;
  return opposite ? eLocnBeforeP : eLocnBeyondQ;
}

double MLine::GetAngleChange(Point2D& c, bool& flag, bool a, bool b) {
  return GetAngleChange(*m_pP, *m_pQ, c, flag, a, b);
}

// Measures the angle through which p to q is seen from c. With a the segment is taken to run
// endlessly back past p, with b endlessly on past q. For c (0, 0), p (1, 0), q (1, 1) the sizes
// are a quarter of pi for neither, three quarters for a, a half for b and pi for both. Two equal
// points answer 0 before flag is written.
double MLine::GetAngleChange(const Point2D& p, const Point2D& q, const Point2D& c, bool& flag, bool a, bool b) {
  if (p.IsSame(&q, TUL_TOL)) return 0.0;
  const Point2D va = p - c;
  const Point2D vb = q - c;
  const Point2D vd = q - p;
  if (!a && !b) {
    double r = va.GetAngleOriented2(vb);
    flag = false;
    if (r == TUL_UNSET) {
      // No angle could be formed, so the place of c decides: 0 at an end, a half turn when the
      // distances to p and q add up to that between them, which puts c on the segment.
      flag = true;
      if (c.IsSame(&p, TUL_TOL) || c.IsSame(&q, TUL_TOL))
        r = 0.0;
      else
        r = std::fabs(p.Dist(&q) - (q.Dist(&c) + p.Dist(&c))) <= TUL_TOL ? TUL_PI : 0.0;
    } else if (std::fabs(r - TUL_PI) < 0.001 || std::fabs(r + TUL_PI) < 0.001) {
      // The nearly half turn is only a first sieve; the distance decides. From 0.0001 beside the
      // middle of a segment of length 10 the angle is within 0.00004 of pi, yet flag stays false.
      const MLine seg(const_cast<Point2D*>(&p), const_cast<Point2D*>(&q));
      flag = seg.DistSegm(c, nullptr) < TUL_TOL;
    }
    return r;
  }
  const double r = va.GetAngleOriented2(vd);
  if (r == TUL_UNSET) {
    flag = true;
    return a ? TUL_PI : 0.0;
  }
  // An endless line fills a half turn from wherever it is seen; only the sign depends on which
  // side c lies.
  if (a && b) {
    flag = true;
    return r > -TUL_TOL ? TUL_PI : -TUL_PI;
  }
  flag = false;
  const bool onAxis = std::fabs(r) <= TUL_TOL || std::fabs(r - TUL_PI) <= TUL_TOL || std::fabs(r + TUL_PI) <= TUL_TOL;
  if (onAxis) {
    // Here c is on the carrier, and flag tells whether the part covered contains it: for b it must
    // lie ahead of p, for a not beyond q.
    if (b)
      flag = std::fabs(r - TUL_PI) <= TUL_TOL || std::fabs(r + TUL_PI) <= TUL_TOL;
    else
      flag = vb.Prod(vd) > -TUL_TOL;
  }
  if (b) return r;
  // The sweep for a starts from the far direction behind p, which is q to p, and ends at q.
  Point2D back(vd);
  back.SwapDirection();
  return back.GetAngleOriented2(vb);
}

bool MLine::Coinside(const MLine& other) const {
  if (m_pP == nullptr || m_pQ == nullptr || other.m_pP == nullptr || other.m_pQ == nullptr) return false;
  if (*m_pP == *other.m_pP) return *m_pQ == *other.m_pQ;
  if (*m_pP == *other.m_pQ) return *m_pQ == *other.m_pP;
  return false;
}

// ---- distances

double MLine::Dist(const Point2D& pt, Point2D* near, bool withParam) const {
  // Measures to the endless carrier, so the foot may lie outside the segment. With withParam near
  // does not receive a point but -1 and the fraction t of the foot. A line too short for a
  // direction throws from the projection.
  Point2D foot;
  const double s = FindPtToLineProjection(pt, &foot);
  const double d = pt.Dist(&foot);
  if (near != nullptr) {
    if (withParam) {
      const double length = GetLength();
      Put(near, -1.0, length < TUL_TOL ? 0.0 : s / length);
    } else {
      Put(near, foot.m_x, foot.m_y);
    }
  }
  return d;
}

double MLine::DistSegm(const Point2D& pt, Point2D* near) const {
  // This limit is wider than the one at which the projection throws, so a segment shrunk to a
  // point is answered here as a plain point distance.
  if (m_pP->IsSame(m_pQ, 1e-9)) {
    Put(near, m_pP->m_x, m_pP->m_y);
    return pt.Dist(m_pP);
  }
  Point2D foot;
  const double s = FindPtToLineProjection(pt, &foot);
  const double length = GetLength();
  if (s <= -TUL_TOL || s >= length + TUL_TOL) {
    const double dp = pt.Dist(m_pP);
    const double dq = pt.Dist(m_pQ);
    const Point2D* e = dq < dp ? m_pQ : m_pP;
    Put(near, e->m_x, e->m_y);
    return std::min(dp, dq);
  }
  Put(near, foot.m_x, foot.m_y);
  return pt.Dist(&foot);
}

double MLine::GetDist(const MLine& other, BiNear2DSet* rec) const {
  // The straight computation does not hold for a curved element: a curved
  // element answers with its own override, and without one the distance is
  // not known (never the distance of its chord, and no endless hand-over
  // between two curved elements).
  if (!IsStraight()) return -1.0;
  if (!other.IsStraight()) return other.GetDist(*this, rec);
  if (!IsValid() || !other.IsValid()) return -1.0;

  // Parallel segments are dealt with apart, since the crossing formula below would divide by zero
  // or by rounding alone.
  const ELineOrient orient = GetInfLineOrientation(other);
  if (orient == eOrientParallel || orient == eOrientSameCarrier) {
    const double length = GetLength();
    // The pair is worked out with or without a record: the distance of
    // parallel segments is that of their nearest points, not of their
    // carrier lines.
    Point2D a;
    Point2D b;
    Point2D foot;
    const double s1 = FindPtToLineProjection(*other.m_pP, &foot);
    const double s2 = FindPtToLineProjection(*other.m_pQ, nullptr);
    // The stretch of this line that other covers. With this line (0, 0) to (10, 0) and other (4,
    // 3) to (14, 3), s1 = 4 and s2 = 14 give lo = 4 and hi = 10, and the pair is (4, 0) and (4,
    // 3), 3 apart.
    const double lo = std::max(0.0, std::min(s1, s2));
    const double hi = std::min(length, std::max(s1, s2));
    if (lo <= hi) {
      if (rec != nullptr) rec->SetUnique(false);
      GetPoint(lo / length, a);
      other.Dist(a, &b, false);
    } else if (std::min(s1, s2) > length) {
      // The other lies beyond Q: Q faces the other's nearer end.
      a = *m_pQ;
      // The end of other with the smaller parameter is nearer: for (12, 3) to (20, 3) against a
      // line ending in Q (10, 0) the pair is (10, 0) and (12, 3).
      b = s1 <= s2 ? *other.m_pP : *other.m_pQ;
    } else {
      // Other lies wholly before P, so its end with the larger parameter is the nearer one.
      a = *m_pP;
      b = s1 >= s2 ? *other.m_pP : *other.m_pQ;
    }
    const double d = a.Dist(&b);
    if (rec != nullptr) rec->Insert(a, b, d);
    return d;
  }

  // Crossing segments are 0 apart, at their crossing point.
  if (orient == eOrientCrossing) {
    const Point2D d1 = *m_pQ - *m_pP;
    const Point2D d2 = *other.m_pQ - *other.m_pP;
    const Point2D w = *other.m_pP - *m_pP;
    const double denom = d1.CrossProd(d2);
    // Solves P + t * d1 = other's P + u * d2. For (0, 0) to (10, 0) and (4, -2) to (4, 6), denom
    // is 80, t = 32 / 80 = 0.4 and u = 20 / 80 = 0.25; both lie within 0 to 1, so the segments
    // meet at (4, 0).
    if (denom != 0.0) {
      const double t = w.CrossProd(d2) / denom;
      const double u = w.CrossProd(d1) / denom;
      if (t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0) {
        Point2D x;
        GetPoint(t, x);
        // Nearly parallel carriers give parameters of rounding alone: the
        // crossing counts only where the point lies on both segments.
        const double on = DoubleTul::Slack(
            std::max({m_pP->NormInf(), m_pQ->NormInf(), other.m_pP->NormInf(), other.m_pQ->NormInf()}));
        if (DistSegm(x, nullptr) <= on && other.DistSegm(x, nullptr) <= on) {
          if (rec != nullptr) rec->Insert(x, x, 0.0);
          return 0.0;
        }
      }
    }
  }

  // The nearest of the four end-to-segment distances; pairs are (point of
  // this line, point of the other). The smallest wins outright; the 1e-10
  // margin only decides whether a second, different pair ties with it.
  struct Candidate {
    Point2D a, b;
    double d;
  };
  // Two segments that do not cross are nearest at an end of one of them, so these four pairs are
  // enough. A crossing rejected above as rounding also ends up here.
  Candidate c[4];
  c[0].a = *m_pP;
  c[0].d = other.DistSegm(*m_pP, &c[0].b);
  c[1].a = *m_pQ;
  c[1].d = other.DistSegm(*m_pQ, &c[1].b);
  c[2].b = *other.m_pP;
  c[2].d = DistSegm(*other.m_pP, &c[2].a);
  c[3].b = *other.m_pQ;
  c[3].d = DistSegm(*other.m_pQ, &c[3].a);
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (c[i].d < c[best].d) best = i;
  // The same pair reached from both lines (an end and its foot) differs by
  // rounding only.
  const double same = DoubleTul::Slack(
      std::max({m_pP->NormInf(), m_pQ->NormInf(), other.m_pP->NormInf(), other.m_pQ->NormInf()}));
  bool unique = true;
  for (int i = 0; i < 4; ++i)
    if (std::fabs(c[i].d - c[best].d) <= TUL_TOL &&
        (c[i].a.DistMax(&c[best].a) > same || c[i].b.DistMax(&c[best].b) > same))
      unique = false;
  if (rec != nullptr) {
    rec->Insert(c[best].a, c[best].b, c[best].d);
    if (!unique) rec->SetUnique(false);
  }
  return c[best].d;
}

void MLine::Mirror(Point2D& pt) const {
  Point2D foot;
  FindPtToLineProjection(pt, &foot);
  pt.m_x = 2.0 * foot.m_x - pt.m_x;
  pt.m_y = 2.0 * foot.m_y - pt.m_y;
}

// The end then holds a direction of length 1 pointing away from the line instead of a position,
// and its flag tells the two apart. The point is changed in place, so every line sharing it sees
// the change. An end already infinite is left alone, because its coordinates are no longer a
// position.
void MLine::MakeInfinite(unsigned char end) {
  Point2D* e = end == 0 ? m_pP : m_pQ;
  if (e == nullptr || e->IsInfinite()) return;
  Point2D d;
  if (!GetUnitDir(d)) return;
  if (end == 0) d.SwapDirection();
  e->m_x = d.m_x;
  e->m_y = d.m_y;
  e->SetInfinite(true);
}

// ---- sampling

int MLine::Sample(Vertex2D*& buf, double step, int& capacity) {
  // Fills buf with the points strictly between the ends and gives their number; the ends are left
  // to the caller. Length 10 and step 3 make 4 intervals and 3 points, at t = 0.25, 0.5 and 0.75.
  // A line no longer than one step gives 0.
  const double length = GetLength(0.0, 1.0);
  if (length < TUL_TOL || step < TUL_TOL) return -1;
  // Taking TUL_TOL off keeps an exact multiple from gaining an interval: length 9 with step 3
  // gives 3, not 4. The count stays a double until it has passed the limit, since casting too
  // large a value to int is undefined.
  const double intervals = std::trunc((length - TUL_TOL) / step) + 1.0;
  // A step too fine for the line would ask for more samples than any caller
  // can hold.
  if (!(intervals <= kMaxSampleIntervals)) return -1;
  const int m = static_cast<int>(intervals);
  const int n = m - 1;
  const int needed = static_cast<int>(1.6 * m);
  // buf must be null or come from new[], as it is replaced when too small and its old contents are
  // lost. The spare room above m saves allocations when later lines need slightly more.
  if (capacity < needed) {
    delete[] buf;
    buf = new Vertex2D[static_cast<std::size_t>(needed)];
    capacity = needed;
  }
  if (buf == nullptr) return -1;
  for (int i = 1; i <= n; ++i) GetVertex(static_cast<double>(i) / m, &buf[i - 1]);
  return n;
}

// A straight line is exact with its two ends, so tol adds no points between them; x and y go into
// xy as consecutive values.
bool MLine::SampleDeviation(double tol, bool skipFirst, bool skipLast, CArray<double, double>& xy) {
  const double h = std::min(0.01, 0.1 * tol);
  // A line this short counts as one point, added unless skipFirst is set, and skipLast plays no
  // part. The limit is a tenth of tol but at most 0.01: tol 0.05 gives 0.005, tol 1 gives 0.01.
  if (m_pP->DistSquare(*m_pQ) < h * h) {
    if (!skipFirst) {
      xy.Add(m_pP->m_x);
      xy.Add(m_pP->m_y);
    }
    return true;
  }
  if (!skipFirst) {
    xy.Add(m_pP->m_x);
    xy.Add(m_pP->m_y);
  }
  if (!skipLast) {
    xy.Add(m_pQ->m_x);
    xy.Add(m_pQ->m_y);
  }
  return true;
}

OVO_NAMESPACE_END

OVO_NAMESPACE_BEGIN

Point2DInfo MLine::GetPointLocationMin(const Point2D& pt, double tol) const {
  Point2DInfo info(pt, tol);
  info.m_angleTolerance = 10.0 * tol;
  GetPointLocn(info);
  return info;
}

// Uses the angle at P as a cheap sieve and measures the distance only when that angle is small or
// m_bMeasureAlways is set. Where nothing was measured, the value behind m_pDist stays -1.
MLine::ELocn MLine::GetPointLocn(Point2DInfo& info) const {
  if (info.m_pDist != nullptr) *info.m_pDist = -1.0;
  const Point2D v(info.m_x - m_pP->m_x, info.m_y - m_pP->m_y);
  if (v.NormInf() < TUL_TOL) {
    if (info.m_bMeasureAlways && info.m_pDist != nullptr) *info.m_pDist = 0.0;
    return eLocnAtP;
  }
  const Point2D d(m_pQ->m_x - m_pP->m_x, m_pQ->m_y - m_pP->m_y);
  if (d.NormInf() < TUL_TOL) return eLocnUndef;
  const double c = d.CrossProd(v);
  info.m_angle = std::fabs(d.Angle(v));
  // Keeps the sieve wider than the distance tolerance: 1e-6 against an angle tolerance of 1e-8
  // raises the latter to 1e-5. The change stays in the caller's info.
  if (info.m_tolerance > info.m_angleTolerance) info.m_angleTolerance = 10.0 * info.m_tolerance;
  if (!info.m_bMeasureAlways && !(info.m_angle < info.m_angleTolerance)) return c > 0.0 ? eLocnLeft : eLocnRight;
  // d was found long enough above, so the projection inside Dist has a direction to work with. The
  // distance is to the carrier, not to the segment.
  const double dist = Dist(info, nullptr, false);
  if (info.m_pDist != nullptr) *info.m_pDist = dist;
  if (dist < info.m_tolerance) return eLocnOnLine;
  return c >= 0.0 ? eLocnLeft : eLocnRight;
}

// Folds the places of all points into one answer: a side once some point lies there and none on
// the other, and undecided for an empty list or when no point lies clearly to a side. The scan
// stops as soon as both sides occur, so touched then speaks only for the points seen up to there.
MLine::ELineLocn MLine::GetStripLocation(VynPtrList<Point2D>& pts, bool* touched) const {
  if (touched != nullptr) *touched = false;
  int running = 0;
  for (POSITION pos = pts.GetHeadPosition(); pos != nullptr;) {
    const Point2D* p = pts.GetNext(pos);
    if (p == nullptr) continue;
    const int l = GetPointLocation(*p, TUL_TOL);
    if (l == 0) continue;
    if (l <= 4 && touched != nullptr) *touched = true;
    if (running == 0) {
      running = l;
    } else if (l == eLocnLeft || l == eLocnRight) {
      // A point on the carrier gives way to the first point that lies to a side; after that only a
      // different side changes the outcome.
      if (running < eLocnLeft)
        running = l;
      else if (running != l)
        return eLineLocnBoth;
    }
  }
  if (running == eLocnLeft) return eLineLocnLeft;
  if (running == eLocnRight) return eLineLocnRight;
  return eLineLocnUndecided;
}

OVO_NAMESPACE_END
