// Ellipse: focal definition, points and normals, point location, growth
// through a point, oblique coordinates and XML.
#include "geometry/networks/Ellipse.h"

#include <cmath>

// Computes with an axis-aligned ellipse around the origin, given by its two semi-axes. Points come
// from the eccentric angle or, through the two coordinate functions, from one known coordinate.
// The oblique functions build on these and work mainly on the lower half. GetPointAtDistance, and
// GetOblique through it, also need the reference point that Init derives from the current axes, so
// Init has to run again after the axes change.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Ellipse, CObject)

namespace {
// Three quarters of a turn, the last quadrant's start for normal angles.
constexpr double kThreeHalfPi = 4.712388980384685;

// Brings the result of atan2, which lies in [-pi, pi], into the range of a full turn.
double ToFullTurn(double angle) { return angle < 0.0 ? angle + TUL_2PI : angle; }

// An axis that a loaded ellipse may take.
bool IsAxis(double v) { return std::isfinite(v) && v > 0.0; }
}  // namespace

void Ellipse::Construct() { *this = Ellipse(); }

void Ellipse::Copy(const Ellipse& other) {
  m_b = other.m_b;
  m_a = other.m_a;
  m_refX = other.m_refX;
  m_refY = other.m_refY;
  m_spare = other.m_spare;
}

bool Ellipse::DefineFromFocalDistAndLength2A(double c, double len2a) {
  // Resets the reference point as well, and a is already replaced when the call fails. For example
  // c = 3 and len2a = 10 give a = 5 and b = 4.
  Construct();
  m_a = len2a / 2.0;
  if (c > m_a) return false;
  m_b = std::sqrt(m_a * m_a - c * c);
  return true;
}

double Ellipse::GetFocalDistance() const { return m_a >= m_b ? std::sqrt(m_a * m_a - m_b * m_b) : 0.0; }

void Ellipse::GetFocalPoints(Point2D& f1, Point2D& f2) const {
  const double c = GetFocalDistance();
  f1.Set(-c, 0.0);
  f2.Set(c, 0.0);
}

bool Ellipse::IsCirce() const { return std::fabs(m_a - m_b) < TUL_TOL; }

void Ellipse::Init() { GetPoint(NormalAngleToParam(kReferenceNormalAngle), m_refX, m_refY); }

void Ellipse::GetPoint(double t, double& x, double& y) const {
  x = m_a * std::cos(t);
  y = m_b * std::sin(t);
}

void Ellipse::GetPoint(double t, Point2D& p) const {
  double x = 0.0, y = 0.0;
  GetPoint(t, x, y);
  p.Set(x, y);
}

double Ellipse::GetRad(double t) const {
  double x = 0.0, y = 0.0;
  GetPoint(t, x, y);
  return std::hypot(x, y);
}

double Ellipse::GetAngle(double t1, double t2) const {
  Point2D p1, p2;
  GetPoint(t1, p1);
  GetPoint(t2, p2);
  return p1.Angle(p2);
}

// This normal is a * b times the one from the Point2D overload: same direction, different length.
void Ellipse::GetNormal(double t, double& nx, double& ny) const {
  nx = m_b * std::cos(t);
  ny = m_a * std::sin(t);
}

void Ellipse::GetNormal(double t, Point2D& n) const {
  Point2D p;
  GetPoint(t, p);
  GetNormalAt(p, n);
}

void Ellipse::GetNormalAt(const Point2D& p, Point2D& n) const { n.Set(p.m_x / (m_a * m_a), p.m_y / (m_b * m_b)); }

double Ellipse::GetNormalAngle(double t) const {
  double nx = 0.0, ny = 0.0;
  GetNormal(t, nx, ny);
  return ToFullTurn(std::atan2(ny, nx));
}

// The normal (b cos t, a sin t) gives tan t = b tan(theta) / a. The tangent loses the quadrant, so
// the signs of x and y are set from theta, which must lie in [0, 2 pi). With a = 2 and b = 1,
// theta = 3 pi / 4 leads to atan2(1, -2), about 2.678.
double Ellipse::NormalAngleToParam(double theta) const {
  double y = std::fabs(std::tan(theta) * m_b);
  double x = m_a;
  if (theta > TUL_PI_2 && theta <= TUL_PI) {
    x = -x;
  } else if (theta > TUL_PI && theta <= kThreeHalfPi) {
    x = -x;
    y = -y;
  } else if (theta > kThreeHalfPi) {
    y = -y;
  }
  return ToFullTurn(std::atan2(y, x));
}

double Ellipse::GetFirstCoord(double y) const {
  if (std::fabs(m_b - y) < TUL_TOL) return TUL_TOL;
  const double r = y / m_b;
  return m_a * std::sqrt(1.0 - r * r);
}

// The caller keeps |x| within a; beyond the tolerance at x = a the root has a negative argument
// and yields NaN.
double Ellipse::GetSecondCoord(double x, bool lower) const {
  if (std::fabs(m_a - x) < TUL_TOL) return -TUL_TOL;
  const double r = x / m_a;
  const double y = m_b * std::sqrt(1.0 - r * r);
  return lower ? -y : y;
}

int Ellipse::GetPointLocation(double x, double y) const {
  const double s = y * y / (m_b * m_b) + x * x / (m_a * m_a) - 1.0;
  if (s < -TUL_TOL) return 1;
  if (s > TUL_TOL) return -1;
  return 0;
}

int Ellipse::GetPointLocation(const Point2D& p, double tol) const {
  if (m_a <= tol) return 0;
  // A flat ellipse has no interior, so this branch answers only 0 or 1, and it avoids dividing by
  // a vanishing b.
  if (m_b < tol) {
    if (std::fabs(p.m_x) > m_a) return 1;
    return std::fabs(p.m_y) >= tol ? 1 : 0;
  }
  const double s = p.m_x * p.m_x / (m_a * m_a) + p.m_y * p.m_y / (m_b * m_b);
  if (s < 1.0 - tol) return -1;
  if (s > 1.0 + tol) return 1;
  return 0;
}

void Ellipse::Include(Point2D& p) {
  if (GetPointLocation(p, TUL_TOL) <= 0) return;
  Point2D f1, f2;
  GetFocalPoints(f1, f2);
  // The distances from a point to the foci add up to 2a of the confocal ellipse through it. With a
  // = 5 and b = 4 the foci are at 3 and -3; the point (3, 8) gives 8 + 10 = 18, so a becomes 9 and
  // b sqrt(72).
  DefineFromFocalDistAndLength2A(GetFocalDistance(), p.Dist(&f1) + p.Dist(&f2));
}

double Ellipse::GetPointAtDistance(double c, double d, bool upper) const {
  static const char* const kNoSolution = "Ellipse::GetPointAtDistance(c,d) no solution";
  double hi = 0.0, lo = 0.0;
  if (upper) {
    hi = GetSecondCoord(d, true);
    lo = -m_b - d;
  } else if (d > m_refX) {
    hi = m_b + d;
    lo = std::sqrt(d * d - m_refX * m_refX) - m_refY;
  } else {
    hi = GetSecondCoord(d, true);
    lo = d - m_b;
  }
  if (c > hi || c < lo) throw CString(kNoSolution);
  // Putting x² = a² - k² y² into the circle x² + (y - c)² = d² leaves A y² + B y + C = 0. With a =
  // 5, b = 4, c = -3, d = 4.5 and upper set, A = -0.5625, B = 6 and C = 13.75, and y is about
  // -1.94. For a > b, A is negative, so adding the root gives the smaller solution.
  const double k = m_a / m_b;
  const double A = 1.0 - k * k;
  const double B = -2.0 * c;
  const double C = m_a * m_a + c * c - d * d;
  if (std::fabs(A) > TUL_TOL) {
    const double disc = B * B - 4.0 * A * C;
    if (disc < 0.0) throw CString(kNoSolution);
    const double root = std::sqrt(disc);
    return ((upper ? root : -root) - B) * 0.5 / A;
  }
  // For a circle the square term vanishes and the equation is linear; if c is zero too, no single
  // y is determined and b is answered.
  if (std::fabs(B) >= TUL_TOL) return -C / B;
  return m_b;
}

double Ellipse::GetOblique(double c, double d, bool upper) const {
  return TUL_PI - std::acos((GetPointAtDistance(c, d, upper) - c) / d);
}

// The magnitude of the lower point's y at x = d sin t, less or plus d |cos t|. With a = 5, b = 4,
// d = 5 and sin t = 0.6, v is -3.2 and u is 4, giving -0.8 when negative is set and 7.2 otherwise.
double Ellipse::GetAxialDist(double t, double d, bool negative) const {
  const double u = std::fabs(std::cos(t)) * d;
  const double v = GetSecondCoord(std::sin(t) * d, true);
  return negative ? -v - u : u - v;
}

void Ellipse::ObliqueToPoint(double t, double d, double& x, double& y) const {
  x = std::sin(t) * d;
  y = GetSecondCoord(x, true);
}

double Ellipse::PointToOblique(double x, double /*unused*/, double d, bool second) const {
  if (std::fabs(x) > d) throw CString("Ellipse::PointToOblique() no solution");
  const double alpha = std::asin(x / d);
  // Two angles share one sine: x = 1 and d = 2 give pi / 6, or 5 pi / 6 as the second.
  if (!second) return alpha;
  const double r = TUL_PI - std::fabs(alpha);
  return x < 0.0 ? -r : r;
}

void Ellipse::TangentToPoint(double theta, double& x, double& y) const {
  const double T = std::tan(theta);
  y = -m_a * m_b / std::sqrt(m_b * m_b * T * T + m_a * m_a);
  x = GetFirstCoord(y);
  if (theta != 0.0) x = -x;
}

XmlElement Ellipse::PersistXML(PCExBase& pc) {
  XmlElement root = pc.PersistElement("Ell", true);
  if (!root) return XmlElement();
  // Filled from the current axes because the same PersistData call writes them when storing.
  double ab[2] = {m_a, m_b};
  const bool read = pc.PersistData("ElR", ab, 2, true);
  pc.PopElement(false);
  if (pc.IsStoring()) return root;
  if (!read || !IsAxis(ab[0]) || !IsAxis(ab[1])) return XmlElement();
  m_a = ab[0];
  m_b = ab[1];
  return root;
}

OVO_NAMESPACE_END
