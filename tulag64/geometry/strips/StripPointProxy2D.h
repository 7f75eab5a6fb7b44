// A point of a strip seen as a corner, so that two strips can be compared
// at a shared point: the two sides are the element before and the element
// after the point. Inside an element both sides are that element (the proxy
// is internal) and the ratio says where on it the point lies.
#pragma once

#include "geometry/arcs/Corner2D.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class StripPointProxy2D : public Corner2D {
 public:
  StripPointProxy2D() = default;
  explicit StripPointProxy2D(bool standalone) : Corner2D(standalone) {}
  StripPointProxy2D(MLine* side1, MLine* side2) : Corner2D(side1, side2) {}
  StripPointProxy2D(const StripPointProxy2D& o) : Corner2D(o), m_ratio(o.m_ratio) {}
  StripPointProxy2D& operator=(const StripPointProxy2D& o) {
    Corner2D::operator=(o);
    m_ratio = o.m_ratio;
    return *this;
  }
  ~StripPointProxy2D() override = default;

  // Both sides set and the same element.
  bool IsInternal() const { return m_pSide1 != nullptr && m_pSide1 == m_pSide2; }
  // One of the two locations is inside the corner (1), the other outside (6).
  static bool IsIntersection(ELocn a, ELocn b) {
    return (a == eLocnLeft && b == eLocnRight) || (a == eLocnRight && b == eLocnLeft);
  }
  // For an internal proxy: line becomes the part of the element before the
  // point (second clear) or after it (second set); line needs both ends.
  void GetLineInternal(MLine& line, bool second) const;
  // The two half elements into the corner's sides (made by CreateLines).
  void GetCorner(Corner2D& corner) const;
  // Internal: the element's point at the ratio; otherwise the apex.
  void GetPoint2(Point2D& point) const;
  // The other proxy's strip against this one at the shared point
  // (ECornerLocn); apex, when given, receives the other's point that decides
  // the answer, or null.
  ECornerLocn GetProxyLocation(StripPointProxy2D& other, Point2D** apex);

  double m_ratio = 0.0;
};

OVO_NAMESPACE_END
