// Capsule2DOriented: copies, containment and scaling of the oriented capsule.
#include "geometry/networks/Capsule2D.h"

#include <cmath>

#include "tulbl64/ranges.h"

// Places a stadium shape by its frame. Containment moves the point into local coordinates, where
// the core lies on the x axis; scaling must move the frame too, because its origin is one core
// end.
OVO_NAMESPACE_BEGIN

Capsule2DOriented::Capsule2DOriented() { Construct(); }

Capsule2DOriented::Capsule2DOriented(bool byValue) {
  Construct();
  if (byValue) SetByVal(true, true);
}

Capsule2DOriented::Capsule2DOriented(const Capsule2DOriented& other)
    : Object2DOriented(other), m_radius(other.m_radius), m_length(other.m_length) {}

Capsule2DOriented& Capsule2DOriented::operator=(const Capsule2DOriented& other) {
  Object2DOriented::operator=(other);
  m_radius = other.m_radius;
  m_length = other.m_length;
  return *this;
}

void Capsule2DOriented::Construct() {
  m_radius = 0.0;
  m_length = 0.0;
}

bool Capsule2DOriented::IsIn(const Ovo2d& p, bool local) const {
  Ovo2d q(p);
  if (!local) m_frame.ToLocal(q);
  if (!RangeR1::In(q.m_y, -m_radius, m_radius, TUL_TOL)) return false;
  if (RangeR1::In(q.m_x, 0.0, m_length, TUL_TOL)) return true;
  // Beyond the core only the nearer end cap can hold the point.
  const double endX = q.m_x <= 0.5 * m_length ? 0.0 : m_length;
  const double dx = q.m_x - endX;
  return std::sqrt(dx * dx + q.m_y * q.m_y) < m_radius + TUL_TOL;
}

void Capsule2DOriented::Scale(double f) {
  if (std::fabs(f - 1.0) < TUL_TOL) return;
  // Uses the old length, so it must come first: length 10 and f 2 give offset -5.
  m_frame.Offset((1.0 - f) * m_length * 0.5);
  m_length *= f;
  m_radius *= f;
}

OVO_NAMESPACE_END
