// Light straight lines held by value: Lineal2D, an infinite line through an
// origin with a unit direction (parameter t gives origin + t direction), and
// Segment2D, a Lineal2D with a length that runs from the origin to
// origin + length direction.
#pragma once

#include "geometry/base/Point2D.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class Circle2D;
class MLine;

class Lineal2D {
 public:
  // Location of a point against the line (GetPointLocation).
  enum ELocn : int {
    eLocnOrigin = 0,  // on the line, at the origin
    eLocnBehind = 1,  // on the line, t < 0
    eLocnAhead = 2,   // on the line, t > 0
    eLocnLeft = 5,
    eLocnRight = 6,
  };

  // Direction and origin (0, 0): not a valid line until a direction is set.
  Lineal2D() = default;
  // Through p towards q; coincident points leave a zero direction.
  Lineal2D(const Point2D& p, const Point2D& q);
  Lineal2D(const Lineal2D& o);
  Lineal2D& operator=(const Lineal2D& o);
  virtual ~Lineal2D() = default;

  // Origin and direction of o (no push on the points).
  void Copy(const Lineal2D& o);
  // Direction towards q; false when q is the origin.
  bool SetQ(const Point2D& q);
  // The direction (x, y), normalised.
  void SetDirection(double x, double y);
  void SetOrigin(const Point2D& p) { m_origin.Copy(p, false); }
  const Point2D& GetOrigin() const { return m_origin; }
  const Point2D& GetDirection() const { return m_dir; }

  // p = origin + t direction.
  void GetPoint(double t, Point2D& p) const;
  // The point of the line whose coordinate `axis` (0 x, 1 y) is v; p is left
  // unchanged when the line runs (within 1e-10) parallel to that axis.
  void GetPoint(double v, int axis, Point2D& p) const;
  // The other coordinate of that point; 1e307 when it does not exist.
  double GetValAt(double v, unsigned char axis) const;
  // The left normal of the direction.
  void GetNormal(Point2D& n) const;
  // 1 when the line is steeper than 45 degrees, else 0.
  unsigned char GetProjectableAxis() const;
  // Parameter of the perpendicular foot of pt, written to foot when given.
  double FindPtToLineProjection(const Point2D& pt, Point2D* foot = nullptr) const;
  // Distance from pt to the line; the foot is written when given.
  double Dist(const Point2D& pt, Point2D* foot = nullptr) const;
  ELocn GetPointLocation(const Point2D& pt, double tol = TUL_TOL) const;
  // Intersection of the two infinite lines; false (p unchanged) when they
  // are parallel.
  bool GetIntersection(const Lineal2D& o, Point2D& p) const;
  // The line slides along itself by d.
  void Offset(double d);
  bool IsSame(const Lineal2D& o, double tol = TUL_TOL) const;
  // The direction is a unit vector within 1e-10.
  bool IsValid() const;
  // c := the circle of radius r touching the line at the origin, on its
  // left or right side.
  void GetTangentialCircle(double r, bool left, Circle2D& c) const;
  // Shows the piece from the origin to GetPoint(len) in the debug viewer,
  // as a line dump named "Lineal2D".
  void Dp(double len) const;

  Point2D m_dir;     // unit direction
  Point2D m_origin;  // the point at parameter 0
};

class Segment2D : public Lineal2D {
 public:
  // Location of a point's projection along the segment (GetLocation).
  enum ELocn : int {
    eLocnInside = 1,
    eLocnAtStart = 2,
    eLocnAtEnd = 3,
    eLocnBefore = 6,
    eLocnBeyond = 7,
  };

  Segment2D() = default;
  Segment2D(const Point2D& p, const Point2D& q);
  Segment2D(const Segment2D& o);
  Segment2D& operator=(const Segment2D& o);
  ~Segment2D() override = default;

  // Direction and length towards q; false when q lies within 1e-10 of the
  // start (the direction then keeps the unnormalised difference).
  bool SetQ(const Point2D& q);
  // Moves the start to p keeping the end where it is when p lies on the
  // segment (the direction does not change); false when the length has
  // become negative.
  bool SetP(const Point2D& p);
  bool SetEnds(const Point2D& p, const Point2D& q);
  // The segment of the line's ends; nothing for a null line.
  void Copy(const MLine* l);
  // The line's P takes the start, its Q the end.
  void ToLine(MLine& l) const;
  // The end, origin + length direction.
  void GetQ(Point2D& q) const;
  double GetLength() const { return m_length; }
  void SetLength(double length) { m_length = length; }
  // The start slides by d along the line; the length stays.
  void Slide(double d);

  // Where pt's projection falls along the segment; its distance from the
  // line is not looked at.
  ELocn GetLocation(const Point2D& pt, double tol = TUL_TOL) const;
  // Distance from pt to the segment; the nearest point when near is given.
  double DistSegm(const Point2D& pt, Point2D* near = nullptr) const;
  // r = (parameter of the start on line, parameter of the end on line).
  void GetProjectionRange(const Lineal2D& line, RangeR1& r) const;
  // Crossing with an infinite line; true when it lies on this segment.
  bool GetIntersectionInfLine(const Lineal2D& line, Point2D& p, double* tThis = nullptr,
                              double* tLine = nullptr) const;
  // Crossing with another segment: false when the crossing lies off o; with
  // clamp the parameter on this segment is clamped to it and the result is
  // true, without clamp it is whether the crossing lies on this segment.
  // "On" a segment: a parameter within 1e-10 of [0, length] or, where
  // larger, within the rounding of the coordinates over the sine of the
  // crossing angle (DoubleTul::Slack), so that segments touching end to end
  // a million units out still meet. GetIntersectionInfLine alike.
  bool GetIntersectionSegmSegm(const Segment2D& o, bool clamp, Point2D& p, double* tThis = nullptr,
                               double* tOther = nullptr) const;
  // Restricts this segment to the stretch that the collinear segment o
  // covers of it, keeping this segment's direction; false (unchanged) when
  // they do not overlap by the same slack (a common end is an overlap).
  bool Intersect(const Segment2D& o);

  double m_length = 1.0;
};

OVO_NAMESPACE_END
