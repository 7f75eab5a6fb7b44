// Triangles of the plane. Triangle2D holds three Point2D corners, usually
// shared with a mesh, a strip or a grid; TriangleMetric holds sides and angles
// without coordinates; Triangle2DPlot is a triangle's profile along one axis
// (which values of the other coordinate it covers at each abscissa).
//
// Numbering: corner k is Corn (k), k = 0, 1, 2. Side k runs from corner k to
// corner (k + 1) mod 3; the angle at corner k lies between side (k - 1) mod 3,
// which arrives there, and side k, which leaves it; the side opposite corner
// k is side (k + 1) mod 3. Side parameter t: (1 - t) corner k + t corner k+1.
// Areas are signed: positive for a clockwise triangle, negative for a
// counter-clockwise one. Angles are radians.
//
// Ownership: a triangle made with Triangle2D (true) owns its three points
// and frees them with itself; every other triangle references points that
// outlive it. Copies (the copy constructor, assignment, CopyShallow) only
// reference the other's points. DivideSide refuses an owning triangle (it
// would hand a point it frees to another triangle); what DivideSide creates
// is the caller's.
//
// Side tests run on one library-wide scratch line (m_lineTmp), so the
// operations that use it (GetApexToSideProjection, the point location of
// Tri2DPoint.h) are not reentrant.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/VynPtrList.h"
#include "platform/afxcoll.h"
#include "platform/afxwin.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class Circle2D;
class Corner2D;
class Lineal2D;
class MLine;
class RangeR12D;
class Segment2D;
class Tri2DPoint;

class Triangle2D : public CObject {
 public:
  // The result of GetFilletBlendPoints.
  struct FilletContext {
    Point2D blendPoints[2];
    // How far along side 2 (arriving at corner 0) the blend may reach; when
    // negative, the length of that side is taken and stored.
    double sideLimit = -1.0;
    // The length of side 0, set on success.
    double secondSideLength = -1.0;
    // The distance from corner 0 to the blend points.
    double blendDistance = -1.0;
  };

  // No corners, not owning.
  Triangle2D() = default;
  // With true: three new points at (0, 0), owned; with false no corners.
  explicit Triangle2D(bool create);
  Triangle2D(Point2D* p0, Point2D* p1, Point2D* p2);
  // Three consecutive points of an array.
  explicit Triangle2D(Point2D* points);
  // CopyShallow: the other's corner pointers, not owning.
  Triangle2D(const Triangle2D& other);
  Triangle2D& operator=(const Triangle2D& other);
  // Frees the corners when it owns them.
  ~Triangle2D() override;

  // ---- corners
  // No corners, not owning (owned corners are freed first).
  void Construct();
  // The other's corner pointers, not owning (owned corners are freed first).
  void CopyShallow(const Triangle2D& other);
  // The first three points of a list of at least three become the corners
  // (referenced); a shorter list changes nothing.
  void Copy(VynPtrList<Point2D>& list);
  Point2D* operator[](int k) const { return m_pCorners[k]; }
  Point2D* Corn(int k) const { return m_pCorners[k]; }
  bool OwnsCorners() const { return m_bOwnsCorners; }
  // Corner k := (x, y) (Point2D::Set) when it exists.
  void SetCorn(int k, double x, double y);
  // Exchanges corners 1 and 2.
  void SwapOrientation();
  // Corner k exists and lies within 1e-10 of (x, y) on both coordinates.
  bool IsCorner(int k, double x, double y) const;
  // Without a map: each corner is inserted into the list kept in increasing
  // pointer order, once. With a map: each corner not yet in the map is
  // appended to the list and entered with 1 (the vertices of many triangles
  // once each, in order of first appearance).
  void ListVertices(CTypedPtrList<CObList, Point2D*>& list, CMapPtrToWord* map) const;

  // ---- sides
  // The line's two end points take the coordinates of corners k and k+1
  // (MLine::SetP / SetQ: a missing end is made); nothing when a corner is
  // missing.
  void GetSide(int k, MLine& line) const;
  // The line's ends become the corner objects themselves (shared).
  void GetSideRef(int k, MLine& line) const;
  // The segment from corner k to k+1: Segment2D::SetQ's answer; false when
  // a corner is missing.
  bool GetSide(int k, Segment2D& seg) const;
  // v := corner k+1 - corner k; nothing when a corner is missing.
  void GetSideVector(int k, Point2D& v) const;
  // 1e307 when a corner is missing.
  double GetSideLength(int k) const;
  // The point at side parameter t.
  void GetSidePoint(int k, double t, Point2D& p) const;
  // The point at distance d from corner k along side k; false (p unchanged)
  // when the side is shorter than 1e-10 or d exceeds its length by more
  // than 1e-10.
  bool GetSidePointNat(int k, double d, Point2D& p) const;
  // The index of the longest side (the first on ties), its length into
  // length when given.
  int GetLongestSide(double* length = nullptr) const;

  // ---- measures
  // Distance from the opposite corner to the line of side k; 1e307 when
  // side k is shorter than 1e-10.
  double GetHeight(int k) const;
  // Distance from the opposite corner to the line of side k and its foot
  // into p (on the scratch line); for a side shorter than 1e-10 the distance
  // to corner k, p that corner.
  double GetApexToSideProjection(int k, Point2D& p) const;
  // Half the cross product of side vectors 0 and 2: positive clockwise.
  double GetArea() const;
  // Counter-clockwise (Point2D::GetOrientation of the corners above 1e-10).
  bool GetOrientation() const;
  // The unsigned angle at corner k; -3 pi for k of 3 or more; 3 pi
  // (TUL_BAD_ANGLE) when a side at the corner has no length.
  double GetCornerAngle(int k) const;
  // The shortest admissible side next to corner k: 1e307 for an angle below
  // 1e-10, 0.0001 / tan (angle) up to pi/4 - 1e-10, 0.0001 above.
  double GetCornerValidToler(int k) const;
  // The larger of GetCornerValidToler of corners k and k+1.
  double GetMinSideLength(int k) const;
  // Every side is at least 1e-6 long.
  bool IsValidGeom() const;
  // The three corners' coordinates on the axis (0 x, 1 y).
  void GetAxisProjections(int axis, double values[3]) const;
  // Emptied, then the three corners included.
  void GetBoundingRectangle(RangeR12D& range) const;
  // a corner 0 + b corner 1 + c corner 2 after Normalize (a, b, c).
  void GetPointBaricentr(double a, double b, double c, Point2D& p) const;
  // When the sum differs from 1 by at least 1e-10, each weight is divided by
  // it: true. Otherwise false, unchanged; also false, unchanged, for a sum
  // below 1e-10 in size, which has no normalised form.
  static bool Normalize(double& a, double& b, double& c);
  // Distance from p to the outline: the smallest of the side segments' and
  // the corners' distances (a later candidate only when strictly smaller);
  // the nearest point into nearest when given. 1e307 without corners.
  double Dist(const Point2D& p, Point2D* nearest = nullptr) const;
  // The corner at corner k: side 1 referencing corners k-1 and k, side 2
  // corners k and k+1. The corner must have both sides, owning no ends
  // (their end pointers are replaced); false otherwise, unchanged.
  bool GetCorner(int k, Corner2D& corner) const;
  // The circle through corners s+1, s-1 and s, s the longest side
  // (Circle2D::DefineFromThreePoints and its answer).
  bool GetCircumscribedCircle(Circle2D& circle) const;
  // The fillet of the radius at corner 0 (first line side 2, second line
  // side 0); true when its blend distance fits within sideLimit and side 0.
  bool GetFilletBlendPoints(double radius, FilletContext& context) const;
  // Splits side k at parameter t. The point (a new one set to
  // GetSidePoint (k, t) when null; the caller's either way) becomes corner
  // (k+1) mod 3 of this triangle and corner k of the new one (keepStart), or
  // corner k of this one and corner (k+1) mod 3 of the new one; the new
  // triangle, a shallow copy, is returned, the caller's. An owning triangle
  // is refused: null, nothing made, nothing changed.
  Triangle2D* DivideSide(int k, double t, bool keepStart, Point2D* point);

  // ---- solving corners from measures (corner 0 at (0, 0), corner 1 on +x)
  // The side next to angle B, for side a between the angles B and C:
  // a sin C / sin (pi - B - C); 1e307 when |a|, |A| or |pi - A| is at most
  // 1e-10 or |sin A| below 1e-10.
  static double SolveSideAndAngles(double a, double B, double C);
  // Corners (0, 0), (a, 0), s (cos B, sin B), s = SolveSideAndAngles.
  void SolveSideAngles(double a, double B, double C);
  // Corners (0, 0), (a, 0) and the point at distance b and polar angle.
  void SolveAngleAndSides(double a, double b, double angle);

  // ---- mesher operations on side 0 under an angle bound: 1 a point was
  // found, 0 no point is needed, -1 no valid point (ETri).
  int GetValidCollapsePoint(double alpha, Point2D& p) const;
  // The third argument is not used.
  int GetValidDivisionPoint0(double alpha, Point2D& p, double unused) const;
  int GetValidDivisionPoint(double alpha, double beta, double minDistance, Point2D& p) const;
  // The roots of the aspect quadratic as lengths into out (two values, the
  // larger first); answers how many were written, the others untouched
  // (with the solver, scene/GeometryJoins.cpp).
  int GetAspectPoint(double v, double phi, double out[2]) const;

  // ---- point location (Tri2DPoint.h; on the scratch line, not reentrant).
  // The triangle must be counter-clockwise: its inside lies left of every
  // side.
  void GetPointLocation(Tri2DPoint& record) const;
  // The location code of a fresh record with that point and tolerance.
  int GetPointLocation(const Point2D& p, double tolerance) const;
  // Where a ray from its origin goes: 0 into the triangle, 1 along an edge
  // (along: the way the edge runs), 5 away, 6 undetermined (also for an
  // origin that is neither inside, on an edge nor at a corner).
  int GetRayLocation(const Lineal2D& ray, bool* along) const;
  // For each side not yet measured whose side angle is at most maxAngle:
  // its distance into the record; true when any was computed.
  bool UpdateSideDistances(Tri2DPoint& record, double maxAngle) const;

  // A line strip of the three corners (red, green, blue) named "Triangle2D";
  // nothing without a generator or a debugger.
  void Dp() const;

  // The library's scratch side line (created with owned ends at start-up).
  static MLine& m_lineTmp;

 private:
  static int Next(int k) { return (k + 1) % 3; }
  static int Prev(int k) { return (k + 2) % 3; }
  bool HasSide(int k) const { return m_pCorners[k] != nullptr && m_pCorners[Next(k)] != nullptr; }
  void FreeOwned();
  // The scratch line := side k, coordinates exactly (no stamp, no 1e-10
  // equality): the side under test.
  void ScratchSide(int k) const;

  Point2D* m_pCorners[3] = {nullptr, nullptr, nullptr};
  bool m_bOwnsCorners = false;
};

// A triangle's sides and angles without coordinates; -1 marks a value still
// to be computed. Side k and angle k follow Triangle2D's numbering.
struct TriangleMetric {
  TriangleMetric() { Reset(); }
  TriangleMetric(double a, double b, double c) { SetSides(a, b, c); }

  void Reset();
  void ResetAngles();
  // The sides; the angles reset.
  void SetSides(double a, double b, double c);
  // Sides a, sqrt (a^2 + b^2), b: the right angle at corner 0.
  void DefineRightFromCathets(double a, double b);
  // A known angle, else pi minus the two others when known, else the law of
  // cosines when all sides exceed 1e-10 (stored); -1 when it cannot be had.
  double GetAngle(int k);

  double sides[3];
  double angles[3];
};

// The profile of a triangle along axis `axis` (the abscissa; the other
// coordinate is the ordinate). The cover query sets `first`, `last` and the
// knots, then calls Init and CalculateRanges.
struct Triangle2DPlot {
  Triangle2DPlot() = default;
  Triangle2DPlot(Triangle2D* t, std::uint8_t a);
  Triangle2DPlot(const Triangle2DPlot&) = default;
  Triangle2DPlot& operator=(const Triangle2DPlot&) = default;
  ~Triangle2DPlot() = default;

  // The defaults.
  void Construct();
  // The middle corner, the corners' coordinates, the abscissa range and
  // (for a triangle wider than 1e-10) the slopes.
  void Init();
  // The ordinates the triangle covers at abscissa x, ordered (the ends'
  // rounding never makes it empty).
  void GetValueRangeAt(double x, RangeR1& range) const;
  // One range per knot and end, then range i united with i+1 so that range
  // i covers strip i; the strip holding the middle corner takes its
  // ordinate.
  void CalculateRanges();

  std::uint8_t axis = 0;
  Triangle2D* triangle = nullptr;
  std::uint8_t first = 0, last = 1, middle = 2;
  double xMiddle = 0.0, yMiddle = 0.0, xFirst = 0.0, yFirst = 0.0, xLast = 0.0, yLast = 0.0;
  double slopeLong = 0.0;
  double yLongAtMiddle = 0.0;
  bool middleAbove = true;
  // 1e307 for an edge not wider than 1e-10.
  double slopeFirst = 0.0, slopeLast = 0.0;
  Grid1D knots;
  // Made by CalculateRanges; none before.
  std::vector<RangeR1> ranges;
  RangeR1 abscissaRange;
};

OVO_NAMESPACE_END
