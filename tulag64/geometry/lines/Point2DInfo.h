// The record with which a point is located against a line or a triangle:
// the query point with its tolerances, and what the classification found.
#pragma once

#include "geometry/base/Point2D.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Point2DInfo : public Point2D {
 public:
  Point2DInfo() = default;
  // The point takes pt's coordinates and flags (no push); the other fields
  // keep their defaults.
  Point2DInfo(const Point2D& pt, double tol);
  ~Point2DInfo() override = default;

  double m_tolerance = TUL_TOL;      // below this distance the point is on the line
  double m_angleTolerance = 0.0002;  // below this angle the distance is measured
  double m_angle = TUL_UNSET;        // out: unsigned angle between line and point direction
  double* m_pDist = nullptr;         // out when set: -1, 0 or the distance to the line
  bool m_bMeasureAlways = false;     // measure the distance whatever the angle
};

OVO_NAMESPACE_END
