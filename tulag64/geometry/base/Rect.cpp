// Rect: locating points, corners, sides and side points, and the static side
// and corner arithmetic of boxes.
#include "geometry/base/Rect.h"

#include <cmath>

#include "geometry/base/Point2D.h"
#include "tulbl64/numeric.h"

// Answers point, corner and side questions in the rectangle's own frame, with corner 0 at the
// origin. CornerXY supplies the corner coordinates from which the corner, vector and side point
// methods are built, so these share one counter-clockwise numbering. Point location combines the
// closed, open and corner tests, all with the same tolerance. The static functions use no size,
// only corner and side numbers.
OVO_NAMESPACE_BEGIN

namespace {

void CornerXY(const Rect& r, BYTE k, double& x, double& y) {
  switch (k) {
    case 0: x = 0.0, y = 0.0; break;
    case 1: x = r.m_width, y = 0.0; break;
    case 2: x = r.m_width, y = r.m_height; break;
    default: x = 0.0, y = r.m_height; break;
  }
}

BYTE Next(BYTE k) { return static_cast<BYTE>((k + 1) % 4); }

}  // namespace

bool Rect::In(const Point2D& p) const {
  return p.m_x >= -TUL_TOL && p.m_x <= m_width + TUL_TOL && p.m_y >= -TUL_TOL && p.m_y <= m_height + TUL_TOL;
}

bool Rect::IsInsideOpen(const Point2D& p) const {
  // A width or height of zero leaves no open interior, since no coordinate can be both at least
  // TUL_TOL and at most -TUL_TOL.
  return p.m_x >= TUL_TOL && p.m_x <= m_width - TUL_TOL && p.m_y >= TUL_TOL && p.m_y <= m_height - TUL_TOL;
}

int Rect::GetCorner(const Point2D& p) const {
  // Corners 1 and 3 are swapped against CornerXY: (m_width, 0) is found as 3 here, but CornerXY
  // places corner 3 at (0, m_height).
  const double corners[4][2] = {{0.0, 0.0}, {0.0, m_height}, {m_width, m_height}, {m_width, 0.0}};
  for (int i = 0; i < 4; ++i) {
    const double dx = p.m_x - corners[i][0], dy = p.m_y - corners[i][1];
    if (std::sqrt(dx * dx + dy * dy) <= TUL_TOL) return i;
  }
  return -1;
}

Rect::ELocn Rect::GetPointLocation(const Point2D& p) const {
  if (IsInsideOpen(p)) return eLocnInside;
  // Past this test the point lies in the tolerance band around the boundary, so only corner or
  // side remains.
  if (!In(p)) return eLocnOutside;
  if (GetCorner(p) >= 0) return eLocnCorner;
  return eLocnSide;
}

void Rect::GetCorner(BYTE k, Point2D& p) const {
  double x = 0.0, y = 0.0;
  CornerXY(*this, k, x, y);
  p.Set(x, y);
}

void Rect::GetVect(BYTE a, BYTE b, Point2D& v) const {
  double xa = 0.0, ya = 0.0, xb = 0.0, yb = 0.0;
  CornerXY(*this, a, xa, ya);
  CornerXY(*this, b, xb, yb);
  v.Set(xb - xa, yb - ya);
}

void Rect::GetSidePoint(BYTE k, double t, Point2D& p) const {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
  CornerXY(*this, k, x0, y0);
  CornerXY(*this, Next(k), x1, y1);
  // t is a fraction and is not clamped: values outside 0 to 1 give points on the side's extension.
  p.Set(x0 + t * (x1 - x0), y0 + t * (y1 - y0));
}

void Rect::GetSidePointParam(BYTE k, double d, Point2D& p) const {
  double x0 = 0.0, y0 = 0.0;
  CornerXY(*this, k, x0, y0);
  Point2D dir;
  GetVect(k, Next(k), dir);
  // A side of zero length gives no direction: the corner itself.
  if (!dir.Normalize()) dir.Set(0.0, 0.0);
  // d is a length: in a 4 x 2 rectangle, d = 0.5 on side 1 gives (4, 0.5), where GetSidePoint with
  // t = 0.5 gives (4, 1).
  p.Set(x0 + d * dir.m_x, y0 + d * dir.m_y);
}

double Rect::GetDiagLength() const { return std::sqrt(m_width * m_width + m_height * m_height); }

double Rect::GetDiagAngle() const { return std::atan2(m_height, m_width); }

double Rect::GetOrientation(const Point2D& a, const Point2D& b) const {
  const Point2D centre(m_width / 2.0, m_height / 2.0);
  return centre.GetOrientation(&a, &b);
}

BYTE Rect::GetAxis(BYTE side) { return (side == 0 || side == 2) ? 0 : 1; }

BYTE Rect::GetSide(BYTE c1, BYTE c2) {
  if (c1 == c2) return kNoSide;
  const BYTE lo = c1 < c2 ? c1 : c2;
  const BYTE hi = c1 < c2 ? c2 : c1;
  // Neighbouring corners share the side numbered by the lower one, as 1 and 2 give side 1; corners
  // 0 and 3 are the exception, joined by the closing side 3.
  if (lo != 0) return lo;
  return hi == 1 ? 0 : 3;
}

bool Rect::IsHorizontalSide(BYTE c1, BYTE c2) {
  const BYTE s = GetSide(c1, c2);
  return s == 0 || s == 2;
}

// Side k starts at corner k, so the following side's number is the shared corner: sides 3 and 0
// meet at corner 0.
BYTE Rect::GetCornerBetweenSides(BYTE s1, BYTE s2) { return ZGroup::IsNextAfter(4, s1, s2) ? s2 : s1; }

double Rect::GetSidePolarAngle(BYTE side, bool forward) {
  double a = 0.0;
  switch (side) {
    case 0: a = 0.0; break;
    case 1: a = TUL_PI_2; break;
    case 2: a = TUL_PI; break;
    default: a = -TUL_PI_2; break;
  }
  return forward ? a : S1::Factorize(a + TUL_PI);
}

void Rect::GetSideVector(BYTE side, bool forward, Point2D& v) { v.SetPolar(1.0, GetSidePolarAngle(side, forward)); }

BYTE Rect::GetTouchCorner(const Point2D& v, bool flag) {
  const int q = v.GetQuadrant(flag);
  return static_cast<BYTE>(ZGroup::Factorize(4, flag ? q + 1 : q - 1));
}

int Rect::ELocnToStripLocn(int locn) {
  switch (locn) {
    case eLocnInside: return 3;
    case eLocnSide: return 1;
    case eLocnCorner: return 2;
    case eLocnOutside: return 4;
    default: return 0;
  }
}

OVO_NAMESPACE_END
