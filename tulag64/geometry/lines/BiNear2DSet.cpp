// BiNear2DSet: keeping the nearest pair and checking it.
#include "geometry/lines/BiNear2DSet.h"

#include <cmath>

// Keeps the closest pair of points offered through Insert, with its distance, and checks that the
// two still agree.
OVO_NAMESPACE_BEGIN

void BiNear2DSet::Reset() {
  m_first.Set(0.0, 0.0);
  m_second.Set(0.0, 0.0);
  m_bUnique = true;
  m_dist = TUL_UNSET;
  m_bReversed = false;
  m_bFurther = false;
}

void BiNear2DSet::Insert(const Point2D& a, const Point2D& b, double d) {
  // A tie within 1e-10 keeps the pair found first and only records that it is not the sole nearest
  // one.
  if (std::fabs(d - m_dist) <= TUL_TOL) {
    m_bUnique = false;
    return;
  }
  if (d > m_dist) return;
  m_dist = d;
  m_first.Set((m_bReversed ? b : a).m_x, (m_bReversed ? b : a).m_y);
  m_second.Set((m_bReversed ? a : b).m_x, (m_bReversed ? a : b).m_y);
}

bool BiNear2DSet::SetReversed(bool reversed) {
  const bool old = m_bReversed;
  m_bReversed = reversed;
  return old;
}

bool BiNear2DSet::IsValid() const {
  // A distance this large means that no real pair has been kept.
  if (m_dist > 1e306) return false;
  return std::fabs(m_first.Dist(&m_second) - m_dist) <= TUL_TOL;
}

OVO_NAMESPACE_END
