// The record of a point located against a Triangle2D: the query (point,
// tolerances, switches) and the result, with the per-corner and per-side
// quantities computed on the way so that callers can ask for more without
// recomputing them (Triangle2D::UpdateSideDistances).
//
// Tolerances: a corner is hit within 10 * m_tolerance of it; a side test
// measures the distance to the side only when the point's direction from
// the side's start lies within m_angleTolerance of the side (or the point
// is near that start), so the band along an edge widens from a distance
// near the corners to an angle further out. Cached values: 1e307 marks an
// angle not computed, -1 a distance not computed.
#pragma once

#include <cstdint>

#include "geometry/base/Point2D.h"
#include "platform/afxwin.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Point2DInfo;

class Tri2DPoint : public CObject {
 public:
  enum ELocn : std::int32_t {
    eLocnInside = 0,
    eLocnEdge = 1,      // m_index: the side
    eLocnCorner = 2,    // m_index: the corner
    eLocnBoundary = 3,  // on the boundary, not resolved (m_bQuick)
    eLocnOutside = 5,
    eLocnUndef = 6,     // a side without length, or no consistent answer
  };

  Tri2DPoint() { Reset(); }
  Tri2DPoint(const Point2D& p, double tolerance);
  Tri2DPoint(const Point2D& p, double tolerance, double angleTolerance);
  // Every field of the other.
  Tri2DPoint(const Tri2DPoint& other);
  Tri2DPoint& operator=(const Tri2DPoint& other);
  ~Tri2DPoint() override = default;

  // Every field but the point to its default.
  void Reset();
  // The other's results (location, index, side position, point, angular
  // tolerance, the four arrays); the switches and m_tolerance are kept.
  void Copy(const Tri2DPoint& other);
  // The point and both tolerances into a line query record.
  void GetPtInfo(Point2DInfo& info) const;
  bool IsCornerHit() const { return m_locn == eLocnCorner; }
  // On an edge; a corner counts unless excludeCorner.
  bool IsOnEdge(bool excludeCorner) const {
    return m_locn == eLocnEdge || (!excludeCorner && m_locn == eLocnCorner);
  }
  bool IsValidSidePosn() const { return m_bWantSidePosn && m_sidePosn >= TUL_TOL && m_index >= 0; }

  Point2D m_point;
  ELocn m_locn = eLocnInside;
  std::int32_t m_index = -1;
  // Compute m_sidePosn, the distance from the edge's start corner.
  bool m_bWantSidePosn = false;
  // Stop after the side tests: inside (0) or on the boundary (3).
  bool m_bQuick = false;
  double m_sidePosn = 0.0;
  // Move the point onto the corner or edge found.
  bool m_bSnap = false;
  double m_tolerance = TUL_TOL;
  double m_angleTolerance = 0.0002;
  double m_cornerAngles[3] = {TUL_UNSET, TUL_UNSET, TUL_UNSET};
  double m_sideAngles[3] = {TUL_UNSET, TUL_UNSET, TUL_UNSET};
  double m_sideDists[3] = {-1.0, -1.0, -1.0};
  double m_cornerDists[3] = {-1.0, -1.0, -1.0};
};

OVO_NAMESPACE_END
