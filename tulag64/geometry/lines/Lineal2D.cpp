// Lineal2D and Segment2D: the infinite line and the light segment:
// construction, directions, projections, intersections and distances.
#include "geometry/lines/Lineal2D.h"

#include <algorithm>
#include <cmath>

// Describes a line by an origin and a unit direction, so that a dot product with the direction is
// a signed distance along the line and a cross product one across it. Projection and intersection
// are the two base steps; the segment adds a length and compares the resulting parameter with the
// stretch from 0 to that length. These results hold only while the direction has unit length. When
// both ends are set, the origin must come first, because SetQ measures from it.
OVO_NAMESPACE_BEGIN

namespace {
// The slack of t, the parameter on seg of the crossing p with a line of
// direction dir: the absolute tolerance, or where it is larger (segments of
// a million units and beyond) the rounding of the coordinates and lengths it
// was computed from, which the crossing carries along the line divided by
// the sine of the crossing angle.
double ParamSlack(const Segment2D& seg, const Point2D& dir, const Point2D& p, double t) {
  const double m = std::max({std::fabs(t), seg.m_length, seg.m_origin.NormInf(), p.NormInf()});
  const double sine = std::fabs(seg.m_dir.m_x * dir.m_y - seg.m_dir.m_y * dir.m_x);
  // A flat crossing angle magnifies the error: a sine of 0.5 doubles the scale. The lower bound on
  // the sine keeps the division away from zero.
  return DoubleTul::Slack(m / std::max(sine, TUL_TOL));
}
}  // namespace

// ---------------------------------------------------------------- Lineal2D

Lineal2D::Lineal2D(const Point2D& p, const Point2D& q) {
  m_origin.Copy(p, false);
  m_dir.Set(q.m_x - p.m_x, q.m_y - p.m_y);
  m_dir.Normalize();
}

Lineal2D::Lineal2D(const Lineal2D& o) { Copy(o); }

Lineal2D& Lineal2D::operator=(const Lineal2D& o) {
  if (this != &o) Copy(o);
  return *this;
}

void Lineal2D::Copy(const Lineal2D& o) {
  m_origin.Copy(o.m_origin, false);
  m_dir.Copy(o.m_dir, false);
}

bool Lineal2D::SetQ(const Point2D& q) {
  m_dir.Set(q.m_x - m_origin.m_x, q.m_y - m_origin.m_y);
  return m_dir.Normalize();
}

void Lineal2D::SetDirection(double x, double y) {
  m_dir.Set(x, y);
  m_dir.Normalize();
}

void Lineal2D::GetPoint(double t, Point2D& p) const {
  p.Set(m_origin.m_x + t * m_dir.m_x, m_origin.m_y + t * m_dir.m_y);
}

void Lineal2D::GetPoint(double v, int axis, Point2D& p) const {
  const int a = axis == 0 ? 0 : 1;
  const int b = 1 - a;
  const double da = a == 0 ? m_dir.m_x : m_dir.m_y;
  // A line perpendicular to the axis has no single point at v; p is then left as it was.
  if (std::fabs(da) < TUL_TOL) return;
  const double oa = a == 0 ? m_origin.m_x : m_origin.m_y;
  const double db = b == 0 ? m_dir.m_x : m_dir.m_y;
  const double ob = b == 0 ? m_origin.m_x : m_origin.m_y;
  // Origin (1, 2), direction (0.6, 0.8) and v = 4 on axis 0 give 3 * 0.8 / 0.6 + 2 = 6.
  const double w = (v - oa) * db / da + ob;
  if (a == 0)
    p.Set(v, w);
  else
    p.Set(w, v);
}

double Lineal2D::GetValAt(double v, unsigned char axis) const {
  const bool alongX = axis == 0;
  const double da = alongX ? m_dir.m_x : m_dir.m_y;
  if (std::fabs(da) < TUL_TOL) return TUL_UNSET;
  const double oa = alongX ? m_origin.m_x : m_origin.m_y;
  const double db = alongX ? m_dir.m_y : m_dir.m_x;
  const double ob = alongX ? m_origin.m_y : m_origin.m_x;
  return (v - oa) * db / da + ob;
}

void Lineal2D::GetNormal(Point2D& n) const { n.MakeOrtho(m_dir, true); }

unsigned char Lineal2D::GetProjectableAxis() const {
  return std::fabs(m_dir.m_x) < std::fabs(m_dir.m_y) ? 1 : 0;
}

double Lineal2D::FindPtToLineProjection(const Point2D& pt, Point2D* foot) const {
  const double t = (pt.m_x - m_origin.m_x) * m_dir.m_x + (pt.m_y - m_origin.m_y) * m_dir.m_y;
  if (foot != nullptr) GetPoint(t, *foot);
  return t;
}

double Lineal2D::Dist(const Point2D& pt, Point2D* foot) const {
  Point2D f;
  FindPtToLineProjection(pt, &f);
  if (foot != nullptr) foot->Set(f.m_x, f.m_y);
  return std::hypot(pt.m_x - f.m_x, pt.m_y - f.m_y);
}

Lineal2D::ELocn Lineal2D::GetPointLocation(const Point2D& pt, double tol) const {
  // The cross product is the signed distance from the line, positive on the left.
  const double c = m_dir.m_x * (pt.m_y - m_origin.m_y) - m_dir.m_y * (pt.m_x - m_origin.m_x);
  // This is a wide first sieve; the distance to the foot makes the decision. A point between tol
  // and 10 tol away falls through and is told left or right by the sign.
  if (std::fabs(c) < 10.0 * tol) {
    Point2D foot;
    const double t = FindPtToLineProjection(pt, &foot);
    if (std::hypot(pt.m_x - foot.m_x, pt.m_y - foot.m_y) < tol) {
      // Within tol of the origin (either way, ends included) is at the origin.
      if (t > tol) return eLocnAhead;
      if (t < -tol) return eLocnBehind;
      return eLocnOrigin;
    }
  }
  return c > 0.0 ? eLocnLeft : eLocnRight;
}

bool Lineal2D::GetIntersection(const Lineal2D& o, Point2D& p) const {
  Point2D n;
  GetNormal(n);
  const double dp = n.m_x * o.m_dir.m_x + n.m_y * o.m_dir.m_y;
  // Parallel lines, coincident ones included, report no crossing and leave p unchanged.
  if (std::fabs(dp) < TUL_TOL) return false;
  // s is the distance along o at which the offset from this line vanishes. For the x axis and a
  // line from (2, 3) with direction (0, -1) it is 3, and the crossing is (2, 0).
  const double s = (n.m_x * (m_origin.m_x - o.m_origin.m_x) + n.m_y * (m_origin.m_y - o.m_origin.m_y)) / dp;
  p.Set(o.m_origin.m_x + s * o.m_dir.m_x, o.m_origin.m_y + s * o.m_dir.m_y);
  return true;
}

// The origin slides along the line, not sideways, so the line covers the same points and only its
// parameters shift.
void Lineal2D::Offset(double d) {
  m_origin.Set(m_origin.m_x + d * m_dir.m_x, m_origin.m_y + d * m_dir.m_y);
}

// The origins and directions themselves are compared: the same line described from another origin,
// or run the other way, is not the same here.
bool Lineal2D::IsSame(const Lineal2D& o, double tol) const {
  return m_origin.IsSame(&o.m_origin, tol) && m_dir.IsSame(&o.m_dir, tol);
}

bool Lineal2D::IsValid() const { return m_dir.IsUnitary(TUL_TOL); }

// ---------------------------------------------------------------- Segment2D

Segment2D::Segment2D(const Point2D& p, const Point2D& q) {
  m_origin.Copy(p, false);
  SetQ(q);
}

Segment2D::Segment2D(const Segment2D& o) : Lineal2D(o), m_length(o.m_length) {}

Segment2D& Segment2D::operator=(const Segment2D& o) {
  if (this != &o) {
    Lineal2D::Copy(o);
    m_length = o.m_length;
  }
  return *this;
}

bool Segment2D::SetQ(const Point2D& q) {
  m_dir.Set(q.m_x - m_origin.m_x, q.m_y - m_origin.m_y);
  m_length = m_dir.Norm();
  // On this return the direction still holds the raw difference, not a unit vector, so projections
  // on the segment need a true result first.
  if (m_length < TUL_TOL) return false;
  m_dir.Set(m_dir.m_x / m_length, m_dir.m_y / m_length);
  return true;
}

bool Segment2D::SetP(const Point2D& p) {
  const double moved = std::hypot(p.m_x - m_origin.m_x, p.m_y - m_origin.m_y);
  m_origin.Copy(p, false);
  // The direction is kept and the distance moved is taken off the length, so Q stays in place only
  // when p lies ahead on the segment. With length 10, a p 3 along leaves 7, while one 12 along
  // leaves -2 and gives false.
  m_length -= moved;
  return m_length > -TUL_TOL;
}

bool Segment2D::SetEnds(const Point2D& p, const Point2D& q) {
  m_origin.Copy(p, false);
  return SetQ(q);
}

void Segment2D::GetQ(Point2D& q) const { GetPoint(m_length, q); }

void Segment2D::Slide(double d) { Offset(d); }

Segment2D::ELocn Segment2D::GetLocation(const Point2D& pt, double tol) const {
  // Only the position along the line counts; how far pt lies to the side is not looked at.
  const double t = FindPtToLineProjection(pt);
  if (t > m_length + tol) return eLocnBeyond;
  if (t < -tol) return eLocnBefore;
  // Within tol of the start, also exactly at tol, is at the start; a
  // segment shorter than 2 tol therefore reports its start first.
  if (t <= tol) return eLocnAtStart;
  return t < m_length - tol ? eLocnInside : eLocnAtEnd;
}

double Segment2D::DistSegm(const Point2D& pt, Point2D* near) const {
  Point2D foot;
  // The foot on the infinite line is found first, and its location decides what counts as nearest.
  // For the segment from (0, 0) to (4, 0) and the point (7, 4) the foot (7, 0) is beyond the end,
  // so the distance is taken to (4, 0) and is 5.
  const double d = Lineal2D::Dist(pt, &foot);
  switch (GetLocation(foot, TUL_TOL)) {
    case eLocnInside:
    case eLocnAtStart:
    case eLocnAtEnd:
      if (near != nullptr) near->Set(foot.m_x, foot.m_y);
      return d;
    case eLocnBefore:
      if (near != nullptr) near->Set(m_origin.m_x, m_origin.m_y);
      return std::hypot(pt.m_x - m_origin.m_x, pt.m_y - m_origin.m_y);
    case eLocnBeyond: {
      Point2D q;
      GetQ(q);
      if (near != nullptr) near->Set(q.m_x, q.m_y);
      return std::hypot(pt.m_x - q.m_x, pt.m_y - q.m_y);
    }
  }
  return TUL_UNSET;
}

void Segment2D::GetProjectionRange(const Lineal2D& line, RangeR1& r) const {
  Point2D q;
  GetQ(q);
  r.Set(line.FindPtToLineProjection(m_origin), line.FindPtToLineProjection(q));
}

bool Segment2D::GetIntersectionInfLine(const Lineal2D& line, Point2D& p, double* tThis, double* tLine) const {
  if (!GetIntersection(line, p)) return false;
  // The crossing and both parameters are also filled in when the answer is false because the
  // crossing is off the segment; parallel lines leave them untouched.
  if (tLine != nullptr) *tLine = line.FindPtToLineProjection(p);
  const double t = FindPtToLineProjection(p);
  if (tThis != nullptr) *tThis = t;
  return RangeR1::In(t, 0.0, m_length, ParamSlack(*this, line.m_dir, p, t));
}

bool Segment2D::GetIntersectionSegmSegm(const Segment2D& o, bool clamp, Point2D& p, double* tThis,
                                        double* tOther) const {
  if (!GetIntersection(o, p)) return false;
  const double to = o.FindPtToLineProjection(p);
  if (tOther != nullptr) *tOther = to;
  // The crossing must lie on o with or without clamp. When it does not, tOther has been written
  // but tThis has not.
  if (!RangeR1::In(to, 0.0, o.m_length, ParamSlack(o, m_dir, p, to))) return false;
  const double t = FindPtToLineProjection(p);
  if (!clamp) {
    if (tThis != nullptr) *tThis = t;
    return RangeR1::In(t, 0.0, m_length, ParamSlack(*this, o.m_dir, p, t));
  }
  // With clamp the crossing may lie off this segment and the answer is still true; p remains the
  // crossing with the infinite line.
  if (tThis != nullptr) *tThis = RangeR1::ToRange(0.0, m_length, t);
  return true;
}

bool Segment2D::Intersect(const Segment2D& o) {
  Point2D oq;
  o.GetQ(oq);
  // Only projections on this segment's line are compared, so o is expected to lie on the same
  // line; a sideways gap goes unnoticed.
  const double s0 = FindPtToLineProjection(o.m_origin);
  const double s1 = FindPtToLineProjection(oq);
  // The stretch of o on this segment's parameter, whichever way o runs.
  const double lo = std::max(0.0, std::min(s0, s1));
  // With length 10 and an o running from 12 back to 6, lo is 6 and hi is 10, which leaves a
  // stretch of 4.
  const double hi = std::min(m_length, std::max(s0, s1));
  // Segments touching end to end far from the origin meet at parameters
  // whose rounding exceeds the absolute tolerance.
  const double slack = DoubleTul::Slack(std::max({std::fabs(s0), std::fabs(s1), m_length, m_origin.NormInf(),
                                                  o.m_origin.NormInf(), oq.NormInf()}));
  if (lo > hi + slack) return false;
  Slide(lo);
  // Segments that just touch can give hi slightly below lo within the slack; the length is then
  // held at 0.
  m_length = std::max(0.0, hi - lo);
  return true;
}

OVO_NAMESPACE_END
