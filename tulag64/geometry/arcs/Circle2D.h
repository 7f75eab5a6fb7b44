// Full circles as light value types. Circle2DBase holds a radius and
// converts between the measures of a chord (distance from the centre,
// length, sagitta) and of its arc (angle, length). Circle2D adds a centre and
// answers point location, tangents, distances and intersections with lines,
// segments, arcs, circles and rectangles. Neither is an element: no stamp, no
// undo stack, no persistence.
//
// Intersection counts: 0, 1 or 2 points, kIntersectAll (2147483647) for two
// coinciding circles (or an arc on the circle); IntersectRectangle also
// answers 3 when it cannot decide. Output arrays belong to the caller (two
// points for a line, a segment, an arc or a circle); a null output is not
// written.
#pragma once

#include <cstdint>

#include "geometry/base/Point2D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class MArc;
class Rect;
class Rectangle;

class Circle2DBase {
 public:
  Circle2DBase() = default;
  explicit Circle2DBase(double r) : m_radius(r) {}
  Circle2DBase(const Circle2DBase&) = default;
  Circle2DBase& operator=(const Circle2DBase&) = default;

  double GetR() const { return m_radius; }
  void SetR(double r) { m_radius = r; }

  // a·R.
  double ArcAngleToArcLength(double a) const { return a * m_radius; }
  // Central angle of the chord at distance d from the centre; 1e307 unless
  // R > 1e-10 and R >= d.
  double ChordDistToCenterToArcAngle(double d) const;
  // Length of that chord, 2·sqrt(R² - d²); 1e307 under the same condition.
  double ChordDistToCenterToLength(double d) const;
  // Length of the arc whose chord lies dev inside the circle (dev is the
  // sagitta); half the circumference once dev reaches R - 1e-10.
  double ChordDeviationToArcLength(double dev) const;
  // Length of the chord of sagitta dev (dev clamped into [0, R]); 1e307 for
  // R <= 1e-10.
  double ChordDeviationToLength(double dev) const;

  double m_radius = 1.0;
};

class Circle2D : public Circle2DBase {
 public:
  enum ELocn : int { eLocnInside = 0, eLocnOn = 1, eLocnOutside = 2 };

  // The count of common points of two coinciding circles: the same
  // "infinitely many" as for lines on one carrier.
  static constexpr int kIntersectAll = MLine::kIntersectCollinear;
  // Coincident centres, points on both circles (on squares) and the
  // convergence distance of FindIntersectIterative.
  static constexpr double kTolCentre = 1e-9;

  // Radius 1 about (0, 0).
  Circle2D() = default;
  explicit Circle2D(double r) : Circle2DBase(r) {}
  Circle2D(const Point2D& centre, double r);
  Circle2D(double x, double y, double r);
  Circle2D(const Circle2D& o) : Circle2DBase(o) { m_centre.Copy(o.m_centre, false); }
  Circle2D& operator=(const Circle2D& o) {
    Copy(o);
    return *this;
  }
  virtual ~Circle2D() = default;

  // Radius, and the centre's coordinates (Point2D::Copy without push).
  void Copy(const Circle2D& o);

  const Point2D& GetCentre() const { return m_centre; }
  void SetCentre(double x, double y) { m_centre.Set(x, y); }

  double GetArea() const;
  // out's coordinates := c + R·(cos a, sin a); nothing else of out changes.
  void GetPointPolar(double a, Point2D& out) const;
  // atan2 of p about the centre, in (-pi, pi].
  double GetPolarAngle(const Point2D& p) const;
  // The tangent at a point of the circle, running counter-clockwise: origin
  // `at`, direction (at - c) turned by +90 degrees.
  void GetTangent(const Point2D& at, Lineal2D& out) const;
  // On the difference of squares v = R² - |p - c|²: v > tol inside, v < -tol
  // outside, otherwise on the circle.
  ELocn GetPointLocation(const Point2D& p, double tol) const;
  // ||p - c| - R|. unique: p is not the centre (farther than 1e-10); near:
  // the nearest point of the circle (left alone for the centre).
  double DistPt(const Point2D& p, bool* unique, Point2D* near) const;
  // The circle through pts[0], pts[1], pts[2]; false for two equal
  // consecutive points or collinear points (the radius is then unchanged).
  bool DefineFromThreePoints(const Point2D* pts);
  // Makes arc a counter-clockwise arc of this circle from angle alpha to
  // angle betta (beyond half a turn when they are so far apart): centre and
  // curvature 1/R, then the arc's existing ends move onto the circle at the
  // two angles. The arc is initialised by it. Throws a GeometryException
  // for a radius not above 1e-10 or an invalid angle; the arc is then
  // unchanged.
  void GetArc(double alpha, double betta, MArc& arc) const;

  // ---- intersections
  // With the carrier line of a straight line, or with the circle of a
  // curved arc (initialised first). With F the foot of the centre on the
  // line and v the direction from the centre to F turned by +90 degrees (the
  // line's direction when the line passes through the centre): pts[0] =
  // F - h·v, pts[1] = F + h·v. A line without ends or shorter than 1e-10
  // meets nothing.
  int Intersect(const MLine& line, Point2D* pts) const;
  // pts[0] lies to the right and pts[1] to the left of the directed line
  // from this centre to the other centre.
  int Intersect(const Circle2D& other, Point2D* pts) const;
  // The intersection points that lie on the element seg itself (location
  // up to 4), packed, with their locations on seg. On a straight element
  // the points lie on its carrier by construction and are located by their
  // parameter alone, with a slack of 1e-10 or, where larger, the rounding of
  // the coordinates (DoubleTul::Slack); an arc locates them itself.
  int IntersectCurvedSegment(const MLine& seg, Point2D* pts, MLine::ELocn* locs) const;
  // The same for a segment; inside tells whether seg lies wholly inside the
  // circle (no crossing, the chord covering it).
  int IntersectSegment(const MLine& seg, Point2D* pts, MLine::ELocn* locs, bool* inside) const;
  // seg meets the circle or lies wholly inside it; the flag is not used.
  bool IsSegmentIntersection(const MLine& seg, bool unused = false) const;
  // An arc of the circle between two points where it crosses the boundary of
  // the rectangle [0, w] x [0, h]: 0 no point (the arc unchanged), 1 one
  // point (both ends on it), 2 an arc, 3 a radius below 1e-10, an arc
  // without ends, or two opposite points the rectangle cannot order. The
  // curvature becomes 1/R and the ends are written into the arc's existing
  // end points; the arc is marked for re-initialisation, which gives the
  // shorter counter-clockwise arc from start to end (for opposite points
  // the half circle on the side of the rectangle's centre).
  int IntersectRectangle(const Rect& rect, MArc& arc) const;
  // The points where the circle cuts the sides of the rectangle, side by
  // side from side 0, a corner counted once (as the start of the next
  // side): up to 8 into pts (the caller's array; only counted for null).
  // Defined with the rectangles (grids/RectTriangleUsers.cpp).
  BYTE GetIntersection(const Rectangle& rect, Point2D* pts) const;
  // Refines p towards a common point of both circles: at most ten steps to
  // the crossing of the tangents at the nearest points of both circles (a
  // Newton step), converged at 1e-9 from both; without convergence the
  // point nearest to both circles of those tried.
  void FindIntersectIterative(const Circle2D& other, Point2D& p) const;
  // The polar angles (about this centre) of the part of this circle inside
  // other: empty, full, a single angle or the counter-clockwise range from
  // the first to the second intersection (external for the other arc).
  // A circle coinciding with other gives the full range.
  void FindInternalAngleRange(const Circle2D& other, Range& out) const;

  // ---- distances
  // Signed distance between two circles: the gap when apart, the gap inside
  // when one holds the other, the (negative) gap for crossing circles, -1
  // for a half chord below sqrt(1e-10). a on this circle, b on other.
  double Dist(const Circle2D& other, bool& unique, Point2D* a, Point2D* b) const;
  // Signed distance between the circle and a line or a curved arc (whose
  // circle answers; its extent is not considered). A straight line: the
  // segment's distance when the centre's foot lies on it (negative when it
  // cuts the circle: onCircle and onLine are then the two crossings of the
  // carrier line and unique false), else the nearer end's. 1e307 for a line
  // without ends.
  double Dist(const MLine& line, bool* unique, Point2D* onCircle, Point2D* onLine) const;

  // A line-strip dump of 37 points about the centre, black, named
  // "Circle2D %08x".
  void Dp() const;

  Point2D m_centre;

 private:
  // The carrier-line intersection (no arc dispatch).
  int IntersectCarrier(const MLine& line, Point2D* pts) const;
  double DistToStraight(const MLine& line, bool* unique, Point2D* onCircle, Point2D* onLine) const;
  // Points at c2 + q·u -+ h·n.
  static void PlaceCrossings(const Point2D& c2, const Point2D& u, double q, double h, Point2D* pts);
};

OVO_NAMESPACE_END
