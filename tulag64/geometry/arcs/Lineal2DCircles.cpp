// The member of Lineal2D that answers a circle: the circle tangent to the
// line at its origin.
#include "geometry/arcs/Circle2D.h"
#include "geometry/lines/Lineal2D.h"

OVO_NAMESPACE_BEGIN

void Lineal2D::GetTangentialCircle(double r, bool left, Circle2D& c) const {
  Point2D n;
  n.MakeOrtho(m_dir, left);
  c.m_centre.Set(m_origin.m_x + r * n.m_x, m_origin.m_y + r * n.m_y);
  c.m_radius = r;
}

OVO_NAMESPACE_END
