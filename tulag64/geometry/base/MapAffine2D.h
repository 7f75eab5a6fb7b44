// An axis-separate affine map of the plane between two axis-aligned boxes:
// one one-dimensional affine map for x and one for y.
#pragma once

#include "geometry/base/Ovo2d.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class RangeR12D;

class MapAffine2D {
 public:
  MapAffine2D() = default;
  // Maps the source box onto the target box.
  MapAffine2D(const RangeR12D& source, const RangeR12D& target);
  MapAffine2D(const MapAffine2D&) = default;
  MapAffine2D& operator=(const MapAffine2D&) = default;
  virtual ~MapAffine2D() = default;

  // which 0: the source box, 1: the target box.
  void SetRange(int which, const RangeR12D& box);
  void GetRange(int which, RangeR12D& box) const;
  void Set(const RangeR12D& source, const RangeR12D& target);

  // out := the image of in, axis by axis; out's flag is untouched.
  void Map(const Ovo2d& in, Ovo2d& out) const;
  // Each axis range mapped by its map (ends ordered).
  void Map(const RangeR12D& in, RangeR12D& out) const;
  // Keeps the mapping but defines it on a new source box.
  void MoveSource(const RangeR12D& box);

  // The one-dimensional map of axis 0 (x) or 1 (y).
  const MapAffine& GetMap(int axis) const { return axis == 0 ? m_mapX : m_mapY; }
  MapAffine& GetMap(int axis) { return axis == 0 ? m_mapX : m_mapY; }

 private:
  MapAffine m_mapX;
  MapAffine m_mapY;
};

OVO_NAMESPACE_END
