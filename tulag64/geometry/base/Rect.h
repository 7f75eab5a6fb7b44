// The size of a rectangle, standing for [0, width] x [0, height], with the
// corner and side numbering of boxes (see RangeR12D.h): corner 0 (0, 0),
// 1 (width, 0), 2 (width, height), 3 (0, height); side k from corner k to
// corner (k + 1) mod 4. Corners and sides are passed as small unsigned
// numbers; the static side and corner arithmetic serves every box.
#pragma once

#include "platform/wintypes.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLine;
class Point2D;

class Rect {
 public:
  // Location of a point: the values of Range2D::ELocn.
  enum ELocn : int {
    eLocnInside = 1,   // strictly inside
    eLocnSide = 2,     // on a side, not at a corner
    eLocnCorner = 3,   // at a corner
    eLocnOutside = 5,
  };
  // GetSide (corner, corner) of two corners that name no side.
  static constexpr BYTE kNoSide = 5;

  Rect() = default;
  Rect(double w, double h) : m_width(w), m_height(h) {}
  Rect(const Rect&) = default;
  Rect& operator=(const Rect&) = default;
  virtual ~Rect() = default;

  // Within the closed rectangle, tolerance 1e-10.
  bool In(const Point2D& p) const;
  // At least 1e-10 inside every side.
  bool IsInsideOpen(const Point2D& p) const;
  // The first corner within 1e-10 of p in the order (0, 0) -> 0,
  // (0, height) -> 1, (width, height) -> 2, (width, 0) -> 3; -1 for none.
  // This numbering runs clockwise, against that of GetCorner (k, p).
  int GetCorner(const Point2D& p) const;
  ELocn GetPointLocation(const Point2D& p) const;
  // p := corner k (Point2D::Set); any k beyond 2 gives corner 3 (0, height).
  void GetCorner(BYTE k, Point2D& p) const;
  // The line's ends (by coordinates) := corners k and (k + 1) mod 4; k
  // outside 0 to 3, or a line without both ends, leaves the line unchanged.
  void GetSide(int k, MLine& line) const;
  // v := corner b - corner a.
  void GetVect(BYTE a, BYTE b, Point2D& v) const;
  // p := corner k + t (corner k+1 - corner k).
  void GetSidePoint(BYTE k, double t, Point2D& p) const;
  // p := corner k + d along side k (unit direction).
  void GetSidePointParam(BYTE k, double d, Point2D& p) const;
  double GetDiagLength() const;
  double GetDiagAngle() const;
  // Orientation of a and b about the centre: +1, -1 or 0.
  double GetOrientation(const Point2D& a, const Point2D& b) const;
  // The circle about c with radius r clipped to this rectangle: when it
  // crosses the boundary, n points of the arc inside (the arc between two
  // crossings, at t = 1/(n + 1) ... n/(n + 1)) as (x, y) pairs into out.
  // False, nothing written, for n < 0 and when the circle does not cross
  // the boundary or the arc cannot be decided.
  bool SampleInsideArc(const Point2D& c, double r, int n, double* out) const;

  // 0 for sides 0 and 2 (horizontal: the x axis), 1 otherwise.
  static BYTE GetAxis(BYTE side);
  // The side between two corners; kNoSide when they are the same corner.
  static BYTE GetSide(BYTE c1, BYTE c2);
  static bool IsHorizontalSide(BYTE c1, BYTE c2);
  static BYTE OppositeSide(BYTE side) { return static_cast<BYTE>((side + 2) % 4); }
  // The corner where side s1 meets side s2: s2 when it follows s1, else s1.
  static BYTE GetCornerBetweenSides(BYTE s1, BYTE s2);
  // Direction of a side (0, pi/2, pi, -pi/2 for sides 0 to 3), reversed
  // (reduced into one turn) when not forward.
  static double GetSidePolarAngle(BYTE side, bool forward);
  static void GetSideVector(BYTE side, bool forward, Point2D& v);
  // The corner that a direction touches: the quadrant of v, one back (flag
  // false) or one on (flag true), modulo 4.
  static BYTE GetTouchCorner(const Point2D& v, bool flag);
  // Point location of closed strips: 1 -> 3 inside, 2 -> 1 on an element,
  // 3 -> 2 at a vertex, 5 -> 4 outside, anything else 0.
  static int ELocnToStripLocn(int locn);
  // Codes 1 to 4.
  static bool IsIn(int locn) { return locn >= 1 && locn <= 4; }
  // Codes 2 and 3.
  static bool IsEdgePoint(int locn) { return locn == 2 || locn == 3; }

  double m_width = 1.0;
  double m_height = 1.0;
};

OVO_NAMESPACE_END
