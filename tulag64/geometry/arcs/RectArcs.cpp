// The members of Rect that answer lines and arcs: a side as a straight
// segment, and points along the part of a circle inside the rectangle.
#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/Rect.h"
#include "geometry/lines/MLine.h"

OVO_NAMESPACE_BEGIN

void Rect::GetSide(int k, MLine& line) const {
  if (k < 0 || k > 3 || line.GetP() == nullptr || line.GetQ() == nullptr) return;
  Point2D from, to;
  GetCorner(static_cast<BYTE>(k), from);
  GetCorner(static_cast<BYTE>((k + 1) % 4), to);
  line.SetP(from.m_x, from.m_y);
  line.SetQ(to.m_x, to.m_y);
}

bool Rect::SampleInsideArc(const Point2D& c, double r, int n, double* out) const {
  if (n < 0 || (n > 0 && out == nullptr)) return false;
  const Circle2D circle(c, r);
  MArc arc(eLineCreateOwned);
  const int count = circle.IntersectRectangle(*this, arc);
  if (count < 1 || count > 2) return false;
  const double step = 1.0 / (n + 1);
  double t = 0.0;
  for (int i = 0; i < n; ++i) {
    t += step;
    arc.GetPoint(t, out + 2 * i);
  }
  return true;
}

OVO_NAMESPACE_END
