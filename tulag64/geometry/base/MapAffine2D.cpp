// MapAffine2D: the affine map between two boxes, one axis map each.
#include "geometry/base/MapAffine2D.h"

#include "geometry/base/RangeR12D.h"

OVO_NAMESPACE_BEGIN

MapAffine2D::MapAffine2D(const RangeR12D& source, const RangeR12D& target) { Set(source, target); }

void MapAffine2D::SetRange(int which, const RangeR12D& box) {
  m_mapX.SetRange(which, box[0]);
  m_mapY.SetRange(which, box[1]);
}

void MapAffine2D::GetRange(int which, RangeR12D& box) const {
  m_mapX.GetRange(which, box[0]);
  m_mapY.GetRange(which, box[1]);
}

void MapAffine2D::Set(const RangeR12D& source, const RangeR12D& target) {
  SetRange(0, source);
  SetRange(1, target);
}

void MapAffine2D::Map(const Ovo2d& in, Ovo2d& out) const {
  // Through locals: in and out may be the same vector.
  const double x = m_mapX.Map(in.m_x);
  const double y = m_mapY.Map(in.m_y);
  out.Set(x, y);
}

void MapAffine2D::Map(const RangeR12D& in, RangeR12D& out) const {
  m_mapX.Map(in[0], out[0]);
  m_mapY.Map(in[1], out[1]);
}

void MapAffine2D::MoveSource(const RangeR12D& box) {
  m_mapX.MoveSource(box[0]);
  m_mapY.MoveSource(box[1]);
}

OVO_NAMESPACE_END
