// The unit parameter square [0,1] x [0,1]: numbering of its corners and
// sides, location of parameter points, walks and samples along its border,
// crossings of lines and rays with it.
//
// Corners: 0 (0,0), 1 (0,1), 2 (1,1), 3 (1,0). Side i runs from corner i to
// corner (i+1) mod 4: side 0 is x = 0, side 1 y = 1, side 2 x = 1, side 3
// y = 0; 4 stands for no side. The side parameter t runs from 0 at the
// side's start corner to 1 at its end corner. Every bound has a margin of
// 1e-10. A parameter point is a Point2D whose x is the first and y the
// second parameter; only its two coordinates are read and written.
#pragma once

#include "geometry/base/Point2D.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Lineal2D;

class UniQuad {
 public:
  enum ESide : int {
    eSideX0 = 0,  // x = 0, corner 0 to corner 1
    eSideY1 = 1,  // y = 1, corner 1 to corner 2
    eSideX1 = 2,  // x = 1, corner 2 to corner 3
    eSideY0 = 3,  // y = 0, corner 3 to corner 0
    eSideNone = 4,
  };

  enum ELocn : int {
    eLocnInside = 0,  // strictly inside
    eLocnBorder = 1,  // on the border, not at a corner
    eLocnCorner = 2,
    eLocnOutside = 4,
  };

  UniQuad() = default;
  UniQuad(const UniQuad&) = default;
  UniQuad& operator=(const UniQuad&) = default;
  virtual ~UniQuad() = default;

  // Closed square: -1e-10 <= x, y <= 1 + 1e-10.
  static bool IsInside(const Point2D& p);
  // Open square: 1e-10 <= x, y <= 1 - 1e-10.
  static bool IsInsideOpen(const Point2D& p);
  static bool IsOnBoundary(const Point2D& p) { return IsInside(p) && !IsInsideOpen(p); }
  // x is tested before y: a corner gets side 0 or 2, a point outside the
  // first side whose test it passes.
  static ESide GetSide(const Point2D& p);
  // Only the coordinate across side i is tested; false for other numbers.
  static bool IsOnSide(int side, const Point2D& p);
  // The lowest side holding both points; -1 when none.
  static int GetCommonSide(const Point2D& a, const Point2D& b);
  // The first corner (0 to 3) closer than 1e-10 to p; -1 when none.
  static int GetCorner(const Point2D& p);
  // p := corner i (0-3).
  static void GetCorner(int corner, Point2D& p);
  // The nearest corner, the lower number on ties; -1 when every corner is
  // 10 or more away.
  static int GetNearestCorner(const Point2D& p);
  // The corner number at a corner, else the side number (0-4).
  static int GetSideNo(const Point2D& p);
  static ELocn GetPointLocation(const Point2D& p);

  // Opposite side, or diagonally opposite corner: 0-2, 1-3.
  static int GetOppos(int i) { return (i + 2) & 3; }
  static ESide GetOpposite(ESide s) { return s == eSideNone ? eSideNone : static_cast<ESide>(GetOppos(s)); }
  // Side n (0-3); eSideNone for other numbers.
  static ESide nToSide(int n) { return n >= 0 && n < 4 ? static_cast<ESide>(n) : eSideNone; }
  // a := corner i, b := corner (i+1) mod 4.
  static void GetSideEnds(int side, Point2D& a, Point2D& b);
  // Index of the coordinate that varies along the side: 1 (y) for sides 0
  // and 2, 0 (x) for sides 1 and 3.
  static int GetSideCoord(int side) { return (side + 1) & 1; }
  // +1 for sides 0 and 1, -1 for the others.
  static double GetSideDirection(int side) { return side == 0 || side == 1 ? 1.0 : -1.0; }
  // p := the inward normal of side 0-3; other numbers leave p unchanged.
  static void GetSideNormal(int side, Point2D& p);
  // p := the point at side parameter t; numbers other than 0-2 mean side 3.
  static void GetSidePt(int side, double t, Point2D& p);
  // Signed offset t along the border from corner c: forward along side c
  // when t >= 0, backward along the side ending at c when t < 0.
  static void GetPtNearCorner(int corner, double t, Point2D& p);
  // Point k of a lattice of nx columns and ny rows, row by row from y = 0;
  // false (p unchanged) unless nx >= 2 and ny >= 2.
  static bool GetEnumPoint(int k, int nx, int ny, Point2D& p);
  // Border walk: k = 0, 1, 2 ... gives n points per side from each side's
  // start corner, sides 0 to 3, then false. k grows on success; false
  // leaves p unchanged.
  static bool GetNextEdgePoint(int& k, int n, Point2D& p);
  // The same walk on the square scaled by `scale` about (0.5, 0.5).
  static bool GetNextEdgePoint(int& k, int n, double scale, Point2D& p);

  // Moves p by d along its side (an inner point moves down by d).
  static void TranslateSidePoint(double d, Point2D& p);
  // q := p moved towards the end corner of its side by d, never past it.
  static void GetNearSidePoint(const Point2D& p, double d, Point2D& q);
  // q := p + d times the inward normal of its side (q = p inside).
  static void GetInsidePoint(const Point2D& p, double d, Point2D& q);
  // Parameters in the neighbouring square across p's side: sides 0 and 2
  // flip x, every other case flips y.
  static void TransformParamToNeib(Point2D& p);
  // Clamps both coordinates into [0, 1].
  static void ToUniQuad(Point2D& p);
  // Moves p onto the nearer of the two sides of its quadrant (the
  // horizontal one on a tie) and answers that side.
  static int ProjectToBorder(Point2D& p);
  // The ray starts strictly inside, or its point at parameter 1e-5 lies in
  // the closed square.
  static bool LookingInside(const Lineal2D& ray);
  // Two border points lie on one closed side.
  static bool SameClosedSide(const Point2D& a, const Point2D& b);

  // Crossings of an infinite line with the border, into p[0] and p[1]:
  // 0 none, 1 one touching point, 2 two distinct border points, 3 the line
  // runs along a side (p not set when it lies on a side line).
  static int GetIntersection(const Lineal2D& line, Point2D p[2]);
  // The same for a ray; when positive, p[0] is the nearest crossing ahead
  // (the point where a ray from inside leaves). 0 for a null p.
  static int GetRayIntersection(const Lineal2D& ray, Point2D* p);

  // q := c + d along the bisector of the polygon corner c between its
  // neighbours a and b (pointing to the side that (c, a, b) turns to);
  // false (q unchanged) when a or b coincides with c.
  static bool MakeStepFromCorner(const Point2D& c, const Point2D& a, const Point2D& b, double d, Point2D& q);
  // n points (x, y pairs into xy) evenly spaced on the quarter circle of
  // radius r about corner c inside the square, without its ends.
  static void SampleCornerProxy(int corner, double r, int n, double* xy);
  // n points evenly spaced on the half circle about the border point p
  // inside the square, without its ends; the radius stays below the
  // distance to the nearest corner.
  static void SampleSidePointProxy(const Point2D& p, double r, int n, double* xy);
};

OVO_NAMESPACE_END
