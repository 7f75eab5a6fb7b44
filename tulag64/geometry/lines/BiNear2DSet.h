// The nearest pair of two curves: the two points, their distance and whether
// the pair is unique (no second pair at the same distance within 1e-10).
#pragma once

#include "geometry/base/Point2D.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class BiNear2DSet {
 public:
  BiNear2DSet() = default;
  BiNear2DSet(const BiNear2DSet&) = default;
  BiNear2DSet& operator=(const BiNear2DSet&) = default;

  void Reset();
  // Keeps the nearer pair; a pair at the kept distance within 1e-10 only
  // clears the unique flag. With the reversed flag the pair is stored as
  // (b, a).
  void Insert(const Point2D& a, const Point2D& b, double d);
  void Insert(const Point2D* pair, double d) { Insert(pair[0], pair[1], d); }
  // Sets the reversed flag; answers the previous value.
  bool SetReversed(bool reversed);
  // A distance is kept and matches the two points within 1e-10.
  bool IsValid() const;

  bool IsUnique() const { return m_bUnique; }
  void SetUnique(bool unique) { m_bUnique = unique; }
  double GetDist() const { return m_dist; }

  Point2D m_first;
  Point2D m_second;
  bool m_bUnique = true;
  double m_dist = TUL_UNSET;
  bool m_bReversed = false;
  bool m_bFurther = false;
};

OVO_NAMESPACE_END
