// UniQuad: the unit parameter square: sides and corners, points on and near
// the border, and lines through it.
#include "geometry/grids/UniQuad.h"

#include <algorithm>
#include <cmath>

#include "geometry/lines/Lineal2D.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ranges.h"

// Locates points against the unit square's border, moves and samples points along it, and cuts
// lines and rays with it. Side i starts at corner i, so neighbours are found modulo 4 and corner
// and side numbers can be compared. The moving, normal and sampling methods first ask GetSide or
// the corner searches where a point lies. GetRayIntersection filters by position the points
// GetIntersection finds, which uses SameClosedSide to tell a crossing from a run along a side.
// Results go into the caller's points; no state is kept.
OVO_NAMESPACE_BEGIN

namespace {
constexpr double kLow = -TUL_TOL;         // closed square, lower bound
constexpr double kHigh = 1.0 + TUL_TOL;   // closed square, upper bound
constexpr double kOpenHigh = 1.0 - TUL_TOL;
constexpr double kQuarterPi = TUL_PI_2 / 2.0;
// Must stay well above the 1e-10 margin, or a ray leaving straight outward would still test as
// inside the closed square.
constexpr double kLookAhead = 1e-5;

constexpr double kCorners[4][2] = {{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}};
constexpr double kNormals[4][2] = {{1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}, {0.0, 1.0}};

// The square's operations touch nothing of a point but its coordinates.
void Put(Point2D& p, double x, double y) {
  p.m_x = x;
  p.m_y = y;
}

double Coord(const Point2D& p, int axis) { return axis == 0 ? p.m_x : p.m_y; }

double DistTo(const Point2D& p, const double c[2]) { return std::hypot(p.m_x - c[0], p.m_y - c[1]); }

bool InClosed(double v) { return v >= kLow && v <= kHigh; }
bool InOpen(double v) { return v >= TUL_TOL && v <= kOpenHigh; }

// Coordinates more than 1e-10 apart.
bool Distinct(const Point2D& a, const Point2D& b) {
  return std::fabs(a.m_x - b.m_x) > TUL_TOL || std::fabs(a.m_y - b.m_y) > TUL_TOL;
}

double PolarAngle(double x, double y) { return std::atan2(y, x); }
}  // namespace

bool UniQuad::IsInside(const Point2D& p) {
  return InClosed(p.m_x) && InClosed(p.m_y);
}

bool UniQuad::IsInsideOpen(const Point2D& p) {
  return InOpen(p.m_x) && InOpen(p.m_y);
}

UniQuad::ESide UniQuad::GetSide(const Point2D& p) {
  if (p.m_x < TUL_TOL) return eSideX0;
  if (p.m_x > kOpenHigh) return eSideX1;
  if (p.m_y < TUL_TOL) return eSideY0;
  if (p.m_y > kOpenHigh) return eSideY1;
  return eSideNone;
}

bool UniQuad::IsOnSide(int side, const Point2D& p) {
  switch (side) {
    case 0:
      return p.m_x < TUL_TOL;
    case 1:
      return p.m_y > kOpenHigh;
    case 2:
      return p.m_x > kOpenHigh;
    case 3:
      return p.m_y < TUL_TOL;
    default:
      return false;
  }
}

// A corner lies on two sides but GetSide names one, so each side is tested separately. For (0, 0)
// and (0.5, 0), side 0 fails on the second point and side 3 is the answer.
int UniQuad::GetCommonSide(const Point2D& a, const Point2D& b) {
  for (int s = 0; s < 4; ++s)
    if (IsOnSide(s, a) && IsOnSide(s, b)) return s;
  return -1;
}

int UniQuad::GetCorner(const Point2D& p) {
  for (int c = 0; c < 4; ++c)
    if (DistTo(p, kCorners[c]) < TUL_TOL) return c;
  return -1;
}

void UniQuad::GetCorner(int corner, Point2D& p) {
  const double* c = kCorners[corner & 3];
  Put(p, c[0], c[1]);
}

int UniQuad::GetNearestCorner(const Point2D& p) {
  int best = -1;
  double bestDist = 10.0;
  for (int c = 0; c < 4; ++c) {
    const double d = DistTo(p, kCorners[c]);
    if (d < bestDist) {
      bestDist = d;
      best = c;
    }
  }
  return best;
}

int UniQuad::GetSideNo(const Point2D& p) {
  const int c = GetCorner(p);
  return c >= 0 ? c : GetSide(p);
}

UniQuad::ELocn UniQuad::GetPointLocation(const Point2D& p) {
  if (IsInsideOpen(p)) return eLocnInside;
  if (!IsInside(p)) return eLocnOutside;
  return GetCorner(p) >= 0 ? eLocnCorner : eLocnBorder;
}

void UniQuad::GetSideEnds(int side, Point2D& a, Point2D& b) {
  GetCorner(side, a);
  GetCorner(side + 1, b);
}

void UniQuad::GetSideNormal(int side, Point2D& p) {
  if (side < 0 || side > 3) return;
  Put(p, kNormals[side][0], kNormals[side][1]);
}

void UniQuad::GetSidePt(int side, double t, Point2D& p) {
  switch (side) {
    case 0:
      Put(p, 0.0, t);
      break;
    case 1:
      Put(p, t, 1.0);
      break;
    case 2:
      Put(p, 1.0, 1.0 - t);
      break;
    default:
      Put(p, 1.0 - t, 0.0);
      break;
  }
}

// A negative offset counts back from the end of the preceding side, hence 1 + t. Corner 0 with t =
// -0.25 becomes side 3 at 0.75, the point (0.25, 0).
void UniQuad::GetPtNearCorner(int corner, double t, Point2D& p) {
  if (t >= 0.0)
    GetSidePt(corner, t, p);
  else
    GetSidePt(ZGroup::Factorize(4, corner - 1), 1.0 + t, p);
}

bool UniQuad::GetEnumPoint(int k, int nx, int ny, Point2D& p) {
  // A single column or row would divide by zero below. With nx = 4 and ny = 3, k = 5 is the point
  // (1/3, 1/2); k is not checked against nx * ny.
  if (nx < 2 || ny < 2) return false;
  Put(p, static_cast<double>(k % nx) / (nx - 1), static_cast<double>(k / nx) / (ny - 1));
  return true;
}

bool UniQuad::GetNextEdgePoint(int& k, int n, Point2D& p) {
  if (n < 1) return false;
  // The quotient is the side, the remainder the step on it: for n = 4, k = 6 gives side 1 at t =
  // 0.5, the point (0.5, 1). Each side leaves its end corner to the next one, so no corner comes
  // twice.
  const int s = static_cast<int>(static_cast<float>(k) / static_cast<float>(n));
  if (s >= 4) return false;
  GetSidePt(s, static_cast<double>(k - s * n) / n, p);
  ++k;
  return true;
}

bool UniQuad::GetNextEdgePoint(int& k, int n, double scale, Point2D& p) {
  if (!GetNextEdgePoint(k, n, p)) return false;
  Put(p, 0.5 + scale * (p.m_x - 0.5), 0.5 + scale * (p.m_y - 0.5));
  return true;
}

void UniQuad::TranslateSidePoint(double d, Point2D& p) {
  const ESide s = GetSide(p);
  if (s == eSideNone) {
    p.m_y -= d;
    return;
  }
  const double step = GetSideDirection(s) * d;
  if (GetSideCoord(s) == 0)
    p.m_x += step;
  else
    p.m_y += step;
}

void UniQuad::GetNearSidePoint(const Point2D& p, double d, Point2D& q) {
  const ESide s = GetSide(p);
  // From (0, 0.9), d = 0.3 is cut to 0.1. Corners 1 and 3 count as the ends of sides 0 and 2, so a
  // positive d leaves a point there in place.
  const double toEnd = DistTo(p, kCorners[(s + 1) & 3]);
  Put(q, p.m_x, p.m_y);
  TranslateSidePoint(std::min(d, toEnd), q);
}

void UniQuad::GetInsidePoint(const Point2D& p, double d, Point2D& q) {
  Point2D n(0.0, 0.0);
  GetSideNormal(GetSide(p), n);
  Put(q, p.m_x + d * n.m_x, p.m_y + d * n.m_y);
}

void UniQuad::TransformParamToNeib(Point2D& p) {
  const ESide s = GetSide(p);
  if (s == eSideX0 || s == eSideX1)
    p.m_x = 1.0 - p.m_x;
  else
    p.m_y = 1.0 - p.m_y;
}

void UniQuad::ToUniQuad(Point2D& p) {
  Put(p, RangeR1::ToRange(0.0, 1.0, p.m_x), RangeR1::ToRange(0.0, 1.0, p.m_y));
}

int UniQuad::ProjectToBorder(Point2D& p) {
  const bool right = p.m_x >= 0.5;
  const bool upper = p.m_y >= 0.5;
  // Beyond a side the distance is negative, so that side wins over one not passed. (0.9, 0.2) has
  // distances 0.1 and 0.2 and moves to (1, 0.2); the other coordinate keeps its value.
  const double dv = right ? 1.0 - p.m_x : p.m_x;
  const double dh = upper ? 1.0 - p.m_y : p.m_y;
  if (dv < dh) {
    p.m_x = right ? 1.0 : 0.0;
    return right ? eSideX1 : eSideX0;
  }
  p.m_y = upper ? 1.0 : 0.0;
  return upper ? eSideY1 : eSideY0;
}

bool UniQuad::LookingInside(const Lineal2D& ray) {
  if (IsInsideOpen(ray.GetOrigin())) return true;
  Point2D ahead;
  ray.GetPoint(kLookAhead, ahead);
  return IsInside(ahead);
}

bool UniQuad::SameClosedSide(const Point2D& a, const Point2D& b) {
  const int sa = GetSideNo(a);
  const int sb = GetSideNo(b);
  if (sa == sb) return true;
  const bool cornerA = GetCorner(a) >= 0;
  const bool cornerB = GetCorner(b) >= 0;
  if (!cornerA && !cornerB) return false;
  if (cornerA && cornerB) return ZGroup::IsNextTo(4, sa, sb);
  const int c = cornerA ? sa : sb;
  const int s = cornerA ? sb : sa;
  // Equal numbers already covered the side that starts at corner c; this covers the one that ends
  // there. For corner 0 and side 3, 3 - 0 + 1 = 4 reduces to 0.
  return ZGroup::Factorize(4, s - c + 1) == 0;
}

int UniQuad::GetIntersection(const Lineal2D& line, Point2D p[2]) {
  // The side lines x = 0, x = 1, y = 0, y = 1.
  static constexpr int kAxis[4] = {0, 0, 1, 1};
  static constexpr double kValue[4] = {0.0, 1.0, 0.0, 1.0};
  const Point2D& o = line.GetOrigin();
  const Point2D& dir = line.GetDirection();
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    const int axis = kAxis[i];
    const double across = Coord(dir, axis);
    const double start = Coord(o, axis);
    // A line parallel to this side line would divide by nearly zero; it either lies on the side
    // line or has no crossing with it.
    if (std::fabs(across) < TUL_TOL) {
      if (std::fabs(start - kValue[i]) <= TUL_TOL) return 3;
      continue;
    }
    const double t = (kValue[i] - start) / across;
    // The candidate goes into the next free slot and is overwritten if rejected, so after an
    // answer of 1 the content of p[1] has no meaning.
    Put(p[n], o.m_x + t * dir.m_x, o.m_y + t * dir.m_y);
    if (!IsInside(p[n])) continue;
    if (n == 0) {
      n = 1;
      continue;
    }
    // A corner lies on two side lines: the same point found twice.
    if (!Distinct(p[0], p[1])) continue;
    ToUniQuad(p[0]);
    ToUniQuad(p[1]);
    return SameClosedSide(p[0], p[1]) ? 3 : 2;
  }
  if (n == 1) ToUniQuad(p[0]);
  return n;
}

int UniQuad::GetRayIntersection(const Lineal2D& ray, Point2D* p) {
  if (p == nullptr) return 0;
  const int n = GetIntersection(ray, p);
  if (n != 2) return n;
  // The signs tell which points lie ahead of the origin. From (0.5, 0.5) towards +x, p[0] = (0,
  // 0.5) is behind and p[1] = (1, 0.5) ahead, so the last branch copies p[1] into p[0] and answers
  // 1.
  const double t0 = ray.FindPtToLineProjection(p[0]);
  const double t1 = ray.FindPtToLineProjection(p[1]);
  if (t0 < -TUL_TOL && t1 < -TUL_TOL) return 0;
  if (t0 < TUL_TOL && t1 < TUL_TOL) return 1;
  if (t0 >= TUL_TOL && t1 >= TUL_TOL) {
    if (t0 > t1) Put(p[0], p[1].m_x, p[1].m_y);
    return 2;
  }
  if (t1 > 0.0) Put(p[0], p[1].m_x, p[1].m_y);
  return t0 < -TUL_TOL || t1 < -TUL_TOL ? 1 : 2;
}

bool UniQuad::MakeStepFromCorner(const Point2D& c, const Point2D& a, const Point2D& b, double d, Point2D& q) {
  Point2D u(a.m_x - c.m_x, a.m_y - c.m_y);
  Point2D v(b.m_x - c.m_x, b.m_y - c.m_y);
  if (!u.Normalize() || !v.Normalize()) return false;
  Point2D w((u.m_x + v.m_x) / 2.0, (u.m_y + v.m_y) / 2.0);
  if (!w.Normalize()) {
    Put(w, -v.m_y, v.m_x);
  } else if (c.GetOrientation(&a, &b) < 0.0) {
    // A clockwise turn from a to b takes the reflex side. With c = (0, 0), a = (1, 0), b = (0, 1)
    // the direction is about (0.707, 0.707); exchanging a and b reverses it.
    Put(w, -w.m_x, -w.m_y);
  }
  Put(q, c.m_x + d * w.m_x, c.m_y + d * w.m_y);
  return true;
}

void UniQuad::SampleCornerProxy(int corner, double r, int n, double* xy) {
  if (n <= 0 || xy == nullptr) return;
  const double* c = kCorners[corner & 3];
  const double* o = kCorners[GetOppos(corner)];
  const double start = PolarAngle(o[0] - c[0], o[1] - c[1]) - kQuarterPi;
  // Dividing by n + 1 leaves out the arc's ends, which fall on the two sides. About corner 0 the
  // arc starts at angle 0, so n = 2 gives 30 and 60 degrees.
  const double step = TUL_PI_2 / (n + 1);
  for (int k = 1; k <= n; ++k) {
    const double a = start + k * step;
    *xy++ = c[0] + r * std::cos(a);
    *xy++ = c[1] + r * std::sin(a);
  }
}

void UniQuad::SampleSidePointProxy(const Point2D& p, double r, int n, double* xy) {
  if (n <= 0 || xy == nullptr) return;
  const int c = GetNearestCorner(p);
  double radius = r;
  if (c >= 0) {
    const double dist = DistTo(p, kCorners[c]);
    // A larger half circle would reach past the corner and leave the square. At a corner itself a
    // positive r shrinks to 0 and the samples coincide with p.
    if (r > dist) radius = 0.9999 * dist;
  }
  Point2D normal(0.0, 0.0);
  GetSideNormal(GetSide(p), normal);
  const double start = PolarAngle(normal.m_x, normal.m_y) - TUL_PI_2;
  const double step = TUL_PI / (n + 1);
  for (int k = 1; k <= n; ++k) {
    const double a = start + k * step;
    *xy++ = p.m_x + radius * std::cos(a);
    *xy++ = p.m_y + radius * std::sin(a);
  }
}

OVO_NAMESPACE_END
