// Where an end of an arc may go while the curvature stays: the moving end
// must stay within the circle of radius 2/|k| (the diameter) about the fixed
// end. The ranges below cut that constraint circle with a coordinate line,
// with the polar radius or with a caller's line. A straight arc puts no limit.
#include <cmath>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"

OVO_NAMESPACE_BEGIN

namespace {
// -(pi - 1.5e-10) to pi: the near-full turn of an end that the polar angle
// does not limit.
constexpr double kAngleFullMin = -(TUL_PI - 1.5 * TUL_TOL);
constexpr double kAngleFullMax = TUL_PI;

// The circle (c, radius) cut with the carrier of the line through o along
// the unit direction u: 0, 1 (tangent within 1e-10) or 2 points; with two,
// pts[0] lies before pts[1] along u.
int CutCircle(const Point2D& c, double radius, const Point2D& o, const Point2D& u, Point2D pts[2]) {
  const double s = (c.m_x - o.m_x) * u.m_x + (c.m_y - o.m_y) * u.m_y;
  const Point2D foot(o.m_x + s * u.m_x, o.m_y + s * u.m_y);
  const double d = c.Dist(&foot);
  if (d > radius + TUL_TOL) return 0;
  if (std::fabs(d - radius) < TUL_TOL) {
    pts[0].Set(foot.m_x, foot.m_y);
    return 1;
  }
  const double h = std::sqrt(radius * radius - d * d);
  pts[0].Set(foot.m_x - h * u.m_x, foot.m_y - h * u.m_y);
  pts[1].Set(foot.m_x + h * u.m_x, foot.m_y + h * u.m_y);
  return 2;
}

void PutEnd(MLine& line, bool first, const Point2D& at) {
  Point2D* e = line.GetEnd(first);
  if (e == nullptr) {
    if (first)
      line.SetP(at);
    else
      line.SetQ(at);
    return;
  }
  e->m_x = at.m_x;
  e->m_y = at.m_y;
}
}  // namespace

bool MArc::GetConstraint(bool end, const Point2D*& moving, const Point2D*& fixed, double& radius) const {
  moving = end ? GetP() : GetQ();
  fixed = end ? GetQ() : GetP();
  if (moving == nullptr || fixed == nullptr || IsStraight()) return false;
  radius = 2.0 / std::fabs(m_dCurvature);
  return true;
}

void MArc::GetRange(const double* var, Range& out) const {
  if (var == nullptr) return;
  if (var == &m_dCurvature) {
    const double length = MLine::GetLength();
    if (length < TUL_TOL)
      out.SetFull();
    else
      out.Set(-2.0 / length, 2.0 / length);
    return;
  }
  const Point2D* p = GetP();
  const Point2D* q = GetQ();
  if (p == nullptr || q == nullptr) return;
  const bool isX = var == &p->m_x || var == &q->m_x;
  const bool isY = var == &p->m_y || var == &q->m_y;
  if (!isX && !isY) return;
  if (std::fabs(m_dCurvature) < TUL_TOL) {
    out.SetFull();
    return;
  }
  const double diameter = 2.0 / std::fabs(m_dCurvature);
  const double across = isX ? q->m_y - p->m_y : q->m_x - p->m_x;
  double s2 = diameter * diameter - across * across;
  if (s2 < 0.0) {
    // The other coordinate already puts the end beyond the diameter.
    if (s2 < -TUL_TOL) {
      out.SetEmpty();
      return;
    }
    s2 = 0.0;
  }
  const double s = std::sqrt(s2);
  const bool ofP = var == &p->m_x || var == &p->m_y;
  const Point2D* other = ofP ? q : p;
  const double o = isX ? other->m_x : other->m_y;
  out.Set(o - s, o + s);
}

void MArc::GetEndCoordRange(int coord, bool end, Range& out) const {
  const Point2D* moving = nullptr;
  const Point2D* fixed = nullptr;
  double radius = 0.0;
  if (!GetConstraint(end, moving, fixed, radius)) {
    out.SetFull();
    return;
  }
  const int axis = coord == 0 ? 0 : 1;
  const Point2D along(axis == 0 ? 1.0 : 0.0, axis == 0 ? 0.0 : 1.0);
  Point2D pts[2];
  const int n = CutCircle(*fixed, radius, *moving, along, pts);
  if (n == 0) {
    out.Reset();
    return;
  }
  const Point2D& last = n == 1 ? pts[0] : pts[1];
  out.SetUnordered(pts[0][axis], last[axis]);
}

void MArc::GetEndPolarRadRange(bool /*end*/, Range& out) const {
  if (IsStraight()) {
    out.SetFull();
    return;
  }
  out.Set(0.0, 2.0 / std::fabs(m_dCurvature));
}

void MArc::GetEndRange(bool end, RangeMulti& out) const {
  if (out.GetCount() < 2) out.SetCount(2);
  GetEndCoordRange(0, end, out[0]);
  GetEndCoordRange(1, end, out[1]);
}

void MArc::GetEndRange(bool end, MLine& line) const {
  const Point2D* moving = nullptr;
  const Point2D* fixed = nullptr;
  double radius = 0.0;
  if (!GetConstraint(end, moving, fixed, radius)) {
    // No constraint circle: the whole carrier is admissible.
    line.SetData(3);
    return;
  }
  Point2D u;
  if (line.GetP() == nullptr || line.GetQ() == nullptr || !line.GetDir(u, true)) {
    line.SetData(0);
    return;
  }
  Point2D pts[2];
  const int n = CutCircle(*fixed, radius, *line.GetP(), u, pts);
  line.SetData(static_cast<std::uint64_t>(n));
  if (n == 0) return;
  if (n == 1) {
    PutEnd(line, true, pts[0]);
    PutEnd(line, false, pts[0]);
    return;
  }
  const bool swap = FindPtToLineProjection(pts[1], nullptr) < FindPtToLineProjection(pts[0], nullptr);
  PutEnd(line, true, pts[swap ? 1 : 0]);
  PutEnd(line, false, pts[swap ? 0 : 1]);
}

bool MArc::GetCircle(Circle2D& c) const {
  if (std::fabs(m_dCurvature) < TUL_TOL) return false;
  if (!InitConst()) return false;
  c.SetR(1.0 / std::fabs(m_dCurvature));
  c.SetCentre(m_centre.m_x, m_centre.m_y);
  return true;
}

bool MArc::GetValidCicle(int end, Circle2D& c) const {
  const Point2D* about = end == 1 ? GetQ() : GetP();
  if (about == nullptr || IsStraight()) return false;
  c.SetR(2.0 / std::fabs(m_dCurvature));
  c.SetCentre(about->m_x, about->m_y);
  return true;
}

void MArc::GetEndPolarAngleRange(bool end, Range& out) const {
  out.SetScalarType(Range::eScalarAngle);
  const Point2D* moving = end ? GetP() : GetQ();
  Circle2D constraint;
  // The constraint circle is about the fixed end: Q (1) when P moves.
  if (moving == nullptr || !GetValidCicle(end ? 1 : 0, constraint)) {
    out.Set(kAngleFullMin, kAngleFullMax);
    return;
  }
  const double rho = std::hypot(moving->m_x, moving->m_y);
  if (rho < TUL_TOL) {
    out.Set(kAngleFullMin, kAngleFullMax);
    return;
  }
  const Circle2D polar(0.0, 0.0, rho);
  polar.FindInternalAngleRange(constraint, out);
}

void MArc::GetEndCoordRangePolar(int coord, bool end, Range& out) const {
  if (coord == 0)
    GetEndPolarRadRange(end, out);
  else
    GetEndPolarAngleRange(end, out);
}

void MArc::GetEndCoordRange(int coord, bool end, bool cartesian, Range& out) const {
  if (cartesian)
    GetEndCoordRange(coord, end, out);
  else
    GetEndCoordRangePolar(coord, end, out);
}

void MArc::GetConnectorRange(int coord, bool end, const MLine& other, bool cartesian, Range& out) const {
  const auto* otherArc = dynamic_cast<const MArc*>(&other);
  if (IsStraight()) {
    // The shared connector is other's opposite end.
    if (otherArc != nullptr && !otherArc->IsStraight())
      otherArc->GetConnectorRange(coord, !end, *this, cartesian, out);
    else
      out.SetFull();
    return;
  }
  GetEndCoordRange(coord, end, cartesian, out);
  if (otherArc == nullptr) return;
  const bool angle = coord != 0 && !cartesian;
  Range t;
  if (angle) t.SetScalarType(Range::eScalarAngle);
  otherArc->GetEndCoordRange(coord, !end, cartesian, t);
  if (!angle) {
    out.Intersect(t);
    return;
  }
  RangeMulti pieces;
  pieces.IntersectS1(out, t);
  const Point2D* connector = end ? GetP() : GetQ();
  if (connector == nullptr) return;
  Range piece;
  if (pieces.FindRange(std::atan2(connector->m_y, connector->m_x), piece)) out = piece;
}

void MArc::GetConnectorRange(const MLine* other, RangeMulti& out) const {
  if (other == nullptr) {
    GetEndRange(false, out);
    return;
  }
  // The shared connector: P when it is other's Q, else Q (other's P).
  const bool end = GetP() != nullptr && GetP() == other->GetQ();
  const Point2D* connector = end ? GetP() : GetQ();
  const bool cartesian = connector == nullptr || connector->IsCartesian();
  if (out.GetCount() < 2) out.SetCount(2);
  out[0] = Range();
  out[1] = Range();
  GetConnectorRange(0, end, *other, cartesian, out[0]);
  GetConnectorRange(1, end, *other, cartesian, out[1]);
}

OVO_NAMESPACE_END
