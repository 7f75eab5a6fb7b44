// The near-point pairs of network nodes: the templates for Point2D.
#include "geometry/networks/BiNearSet.h"

#include "geometry/base/Point2D.h"

OVO_NAMESPACE_BEGIN

template struct VynPair<Point2D>;
template class VynPtrListBase2<VynPair<Point2D>>;
template class VynPtrList<VynPair<Point2D>>;
template class BiNearSet<Point2D>;

OVO_NAMESPACE_END
