// Point2DInfo: the point with its location record, built from a point.
#include "geometry/lines/Point2DInfo.h"

OVO_NAMESPACE_BEGIN

Point2DInfo::Point2DInfo(const Point2D& pt, double tol) : m_tolerance(tol) { Copy(pt, false); }

OVO_NAMESPACE_END
