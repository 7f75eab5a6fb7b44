// The member of Point2D that answers a 2D range.
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"

OVO_NAMESPACE_BEGIN

bool Point2D::InRange(const Range2D& range) const { return range.m_x.In(m_x) && range.m_y.In(m_y); }

OVO_NAMESPACE_END
