// SMat arithmetic.
#include "tulmt64/SMat.h"

#include <cmath>

// Each operator changes the vector in place and returns it, and Normalize scales by the inverse of
// Norm.
OVO_NAMESPACE_BEGIN

SMat& SMat::operator+=(const SMat& o) {
  x += o.x;
  y += o.y;
  z += o.z;
  return *this;
}

SMat& SMat::operator-=(const SMat& o) {
  x -= o.x;
  y -= o.y;
  z -= o.z;
  return *this;
}

SMat& SMat::operator*=(double s) {
  x *= s;
  y *= s;
  z *= s;
  return *this;
}

double SMat::Norm() const { return std::sqrt(x * x + y * y + z * z); }

bool SMat::Normalize(double tol) {
  const double n = Norm();
  // Phrased as !(n > tol) so a NaN length is refused too; a refused vector keeps its components.
  if (!(n > tol) || !std::isfinite(n)) return false;
  *this *= 1.0 / n;
  return true;
}

void SMat::CrossProd(const SMat& a, const SMat& b) {
  // Built aside first, so a or b may be this same vector.
  const SMat c(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  *this = c;
}

bool SMat::IsEqual(const SMat& o, double tol) const {
  return std::fabs(x - o.x) <= tol && std::fabs(y - o.y) <= tol && std::fabs(z - o.z) <= tol;
}

OVO_NAMESPACE_END
