// The member of RangeR12D that answers a light segment: side i of the box,
// from corner i to corner (i + 1) mod 4.
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"

OVO_NAMESPACE_BEGIN

void RangeR12D::GetSide(int i, Segment2D& side) const {
  if (i < 0 || i > 3) return;
  Point2D p, q;
  GetCorner(i, p);
  GetCorner((i + 1) % 4, q);
  side.SetOrigin(p);
  side.SetQ(q);
}

OVO_NAMESPACE_END
