// Ovo2d: the vector with an infinite flag: norms, products, angles and the
// dump.
#include "geometry/base/Ovo2d.h"

#include <algorithm>
#include <cmath>

#include "geometry/base/DumpSection.h"
#include "geometry/base/LibState.h"

// Computes lengths, directions and angles of a plain pair of doubles that may also stand for a
// point at infinity. Only GetAngleOriented and SetDirectionFrom look at the infinite flag; the
// other calculations use the components alone. Failure is reported by value, as false, TUL_UNSET
// or kUndefinedAngle, so callers must test the result before computing with it.
OVO_NAMESPACE_BEGIN

namespace {
constexpr double kNearOne = 1.0 - TUL_TOL;
}  // namespace

Ovo2d::Ovo2d(const double* xy) {
  if (xy != nullptr) {
    m_x = xy[0];
    m_y = xy[1];
  }
}

void Ovo2d::Copy(const Ovo2d* other) {
  if (other != nullptr) *this = *other;
}

// Unlike the constructor from a pointer, this needs a valid array of two values; the infinite flag
// stays as it was.
void Ovo2d::CopyData(const double* xy) {
  m_x = xy[0];
  m_y = xy[1];
}

void Ovo2d::CopyDataTo(double* xy) const {
  xy[0] = m_x;
  xy[1] = m_y;
}

double Ovo2d::Norm() const {
  if (std::fabs(m_x) > 1e306 || std::fabs(m_y) > 1e306) return TUL_UNSET;
  return std::sqrt(m_x * m_x + m_y * m_y);
}

double Ovo2d::Dist(const Ovo2d* o) const {
  if (o == nullptr) return TUL_UNSET;
  return std::sqrt(DistSquare(*o));
}

double Ovo2d::DistSquare(const Ovo2d& o) const {
  const double dx = m_x - o.m_x;
  const double dy = m_y - o.m_y;
  return dx * dx + dy * dy;
}

bool Ovo2d::Normalise() {
  const double n = Norm();
  if (n < TUL_TOL) return false;
  m_x /= n;
  m_y /= n;
  return true;
}

bool Ovo2d::SetLength(double length) {
  if (!Normalise()) return false;
  Mult(length);
  return true;
}

void Ovo2d::Rotate90degrees(bool left) {
  // x is kept because the next line overwrites it. (1, 0) becomes (0, 1), and the swap for a right
  // turn makes it (0, -1).
  const double x = m_x;
  m_x = -m_y;
  m_y = x;
  if (!left) SwapDirection();
}

bool Ovo2d::Combine(const Ovo2d& a, const Ovo2d& b, double t) {
  // Both results are computed before either is stored, so a or b may be this vector. t is not
  // limited to 0..1: t = 2 extrapolates beyond b.
  const double x = (1.0 - t) * a.m_x + t * b.m_x;
  const double y = (1.0 - t) * a.m_y + t * b.m_y;
  const bool changed = x != m_x || y != m_y;
  m_x = x;
  m_y = y;
  return changed;
}

bool Ovo2d::IsZero(double tol) const { return std::fabs(m_x) <= tol && std::fabs(m_y) <= tol; }

bool Ovo2d::IsUnitary(double tol) const {
  const double s = m_x * m_x + m_y * m_y;
  // Rejects clearly wrong lengths before the square root. Near 1 the square deviates about twice
  // as much as the length, so the factor 100 leaves ample room.
  if (std::fabs(s - 1.0) > 100.0 * tol) return false;
  return std::fabs(std::sqrt(s) - 1.0) < tol;
}

bool Ovo2d::IsSameGeom(const Ovo2d* o, double tol) const {
  if (o == nullptr) return false;
  return std::fabs(m_x - o->m_x) <= tol && std::fabs(m_y - o->m_y) <= tol;
}

bool Ovo2d::IsCollinear(const Ovo2d& o, double tol) const { return std::fabs(CrossProd(o)) <= tol; }

double Ovo2d::GetPolarAngle() const {
  if (Norm() < TUL_TOL) return TUL_UNSET;
  return std::atan2(m_y, m_x);
}

double Ovo2d::Angle(const Ovo2d& o) const {
  const double n = Norm();
  const double no = o.Norm();
  if (n < TUL_TOL || no < TUL_TOL) return kUndefinedAngle;
  const double c = Prod(o) / no / n;
  if (c >= -kNearOne && c <= kNearOne) return std::acos(c);
  return kUndefinedAngle;
}

double Ovo2d::GetAngleOriented(const Ovo2d& o) const {
  if (!m_bInfinite && !o.m_bInfinite) {
    const double cross = CrossProd(o);
    const double n = Norm();
    const double no = o.Norm();
    if (n < TUL_TOL || no < TUL_TOL) return kUndefinedAngle;
    const double x = std::fabs(cross) / (no * n);
    // Rounding can lift the quotient just above 1, where asin has no value; near 1 the right angle
    // is answered directly.
    double a = x > kNearOne ? TUL_PI_2 : std::asin(x);
    // asin yields only 0 to pi/2, so the dot product picks the obtuse case and the cross product
    // the sign. From (1, 0) to (-1, -1): pi/4, then 3 pi/4, then -3 pi/4.
    if (Prod(o) < -TUL_TOL) a = TUL_PI - a;
    if (cross <= -TUL_TOL) a = -a;
    return a;
  }
  if (!m_bInfinite) return o.m_x > 0.0 ? TUL_PI_2 : -TUL_PI_2;
  if (o.m_bInfinite) return m_x * o.m_x > 0.0 ? 0.0 : TUL_PI;
  return m_x > 0.0 ? TUL_PI_2 : -TUL_PI_2;
}

void Ovo2d::SetDirectionFrom(const Ovo2d& o) {
  if (!m_bInfinite && !o.m_bInfinite) {
    // From (1, 1) to this point at (4, 5) the difference (3, 4) becomes (0.6, 0.8). For coinciding
    // points Normalise refuses and the tiny difference stays unscaled.
    m_x -= o.m_x;
    m_y -= o.m_y;
    Normalise();
  } else if (!m_bInfinite) {
    // The other stands at infinity in its direction: coming from there is
    // going the opposite way.
    m_x = -o.m_x;
    // Not normalised here: the result is only as long as the other's components.
    m_y = -o.m_y;
  } else if (!o.m_bInfinite) {
    // This point lies at infinity: its components are already the direction.
    m_bInfinite = false;
  } else {
    m_x = 1.0;
  }
}

ISection* Ovo2d::CreateDump() const {
  return CreatePointDump(m_x, m_y, this);
}

void Ovo2d::Dp(LONG option) const {
  ShowDump(CreateDump(), this, option);
}

OVO_NAMESPACE_END
