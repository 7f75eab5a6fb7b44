// Ray: sliding and projection on the carrying line.
#include "tulmt64/Ray.h"

OVO_NAMESPACE_BEGIN

bool Ray::Slide(double d) {
  SMat u = m_direction;
  if (!u.Normalize()) return false;
  m_origin += u * d;
  return true;
}

SMat Ray::FindPtToLineProjection(const SMat& p) const {
  SMat u = m_direction;
  if (!u.Normalize()) return m_origin;
  return m_origin + u * (p - m_origin).Dot(u);
}

OVO_NAMESPACE_END
