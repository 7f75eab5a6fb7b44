// A light 2D vector: two components and a flag for a point at infinity,
// without the element base and undo stack of Point2D. Used where many
// vectors are made and dropped (polygon decomposition, strip directions).
#pragma once

#include "talvane.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Ovo2d {
 public:
  // The value of an angle that cannot be computed (3 pi).
  static constexpr double kUndefinedAngle = 9.42477796076937;

  Ovo2d() = default;
  Ovo2d(double x, double y) : m_x(x), m_y(y) {}
  Ovo2d(double x, double y, bool infinite) : m_x(x), m_y(y), m_bInfinite(infinite) {}
  // From two values; a null pointer gives the default vector.
  explicit Ovo2d(const double* xy);
  Ovo2d(const Ovo2d&) = default;
  Ovo2d& operator=(const Ovo2d&) = default;
  virtual ~Ovo2d() = default;

  // All three fields; nothing for null.
  void Copy(const Ovo2d* other);

  // The flag is kept.
  void Set(double x, double y) {
    m_x = x;
    m_y = y;
  }
  void Set(double x, double y, bool infinite) {
    m_x = x;
    m_y = y;
    m_bInfinite = infinite;
  }
  bool IsInfinite() const { return m_bInfinite; }
  void SetInfinite(bool infinite) { m_bInfinite = infinite; }
  void CopyData(const double* xy);
  void CopyDataTo(double* xy) const;
  // 0 gives x, 1 gives y; no bounds check.
  double& operator[](int i) { return i == 0 ? m_x : m_y; }
  double operator[](int i) const { return i == 0 ? m_x : m_y; }

  // Component-wise; the flag is untouched.
  Ovo2d& operator*=(double k) {
    Mult(k);
    return *this;
  }
  void Mult(double k) {
    m_x *= k;
    m_y *= k;
  }
  Ovo2d& operator+=(const Ovo2d& o) {
    m_x += o.m_x;
    m_y += o.m_y;
    return *this;
  }
  Ovo2d& operator-=(const Ovo2d& o) {
    m_x -= o.m_x;
    m_y -= o.m_y;
    return *this;
  }

  // 1e307 when a component lies beyond +-1e306.
  double Norm() const;
  double SqNorm() const { return m_x * m_x + m_y * m_y; }
  double Prod(const Ovo2d& o) const { return m_x * o.m_x + m_y * o.m_y; }
  double CrossProd(const Ovo2d& o) const { return m_x * o.m_y - m_y * o.m_x; }
  // 1e307 for null.
  double Dist(const Ovo2d* o) const;
  double DistSquare(const Ovo2d& o) const;

  // False and unchanged when the norm is below 1e-10.
  bool Normalise();
  // Normalise, then scale to the length; false when normalising failed.
  bool SetLength(double length);
  void SwapDirection() {
    m_x = -m_x;
    m_y = -m_y;
  }
  // Quarter turn: counter-clockwise (-y, x) when left, else clockwise (y, -x).
  void Rotate90degrees(bool left);
  // (1 - t) a + t b; true when a component changed.
  bool Combine(const Ovo2d& a, const Ovo2d& b, double t);

  bool IsZero(double tol = TUL_TOL) const;
  bool IsUnitary(double tol = TUL_TOL) const;
  // Both components within tol; false for null.
  bool IsSameGeom(const Ovo2d* o, double tol = TUL_TOL) const;
  bool IsCollinear(const Ovo2d& o, double tol = TUL_TOL) const;

  // atan2(y, x); 1e307 for a vector shorter than 1e-10.
  double GetPolarAngle() const;
  // Unsigned angle in (0, pi) by acos; kUndefinedAngle for a zero vector and
  // for vectors that are parallel or opposite within 1e-10 in the cosine.
  double Angle(const Ovo2d& o) const;
  // Signed angle from this vector to the other in (-pi, pi]; directions to
  // infinity (flag set) are answered by the side of their x component.
  double GetAngleOriented(const Ovo2d& o) const;
  // This vector (a point, or a point at infinity) becomes the unit direction
  // from the other point to it; see the source for the infinite cases.
  void SetDirectionFrom(const Ovo2d& o);

  // The point-set section of a point with these coordinates, or null.
  ISection* CreateDump() const;
  // Shown with the display option of points and vectors, 1.
  void Dp(LONG option = 1) const;

  double m_x = 0.0;
  double m_y = 0.0;
  bool m_bInfinite = false;
};

OVO_NAMESPACE_END
