// Axis-aligned rectangles with the operations of geometry around boxes:
// Rectangle (over RangeR12D, no field of its own), PointRect (a point's
// location on a rectangle; also the vertex record of cell polygons),
// RectIntersInfo (the crossings of a line) and RectangleEdgePosition (a
// position on the outline).
//
// Numbering as for boxes (RangeR12D.h): corner 0 (x0, y0), 1 (x1, y0),
// 2 (x1, y1), 3 (x0, y1); side k from corner k to corner (k + 1) mod 4:
// 0 bottom, 1 right, 2 top, 3 left. One-coordinate locations are those of
// RangeR1::GetPointLocation at 1e-10: 1 inside, 2 at the low end, 3 at the
// high end, 4 at both, 6 below, 7 above, 0 not determined.
//
// Misses are answered, never thrown: false, 0, -1 and side or corner 5.
#pragma once

#include <cstdint>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/base/Rect.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class Lineal2D;
class MLine;
class MLineStrip;
class Segment2D;
class Triangle2D;

// A point located on a rectangle.
struct PointRect {
  // The number `side` holds when it names neither side nor corner.
  static constexpr std::uint8_t kNone = 5;

  PointRect() = default;
  PointRect(const PointRect&) = default;
  PointRect& operator=(const PointRect&) = default;
  void Copy(const PointRect& o) { *this = o; }

  // x at the low end: corner 0 when y is at the low end, else 3; otherwise
  // corner 2 when y is at the high end, else 1.
  std::uint8_t GetCorner() const;
  // y at the low end: 0; else x at the high end: 1; else y at the high
  // end: 2; else 3.
  std::uint8_t GetSide() const;
  // Corner for a corner location, side for a side location, else 5.
  std::uint8_t GetSideAuto() const;
  // 3 both coordinates at an end, 2 one of them, 1 neither.
  Rect::ELocn GetLocn() const;
  // locn and side from the coordinate locations.
  void Update();
  // ETri: undecided for a coordinate location 0, no for one outside (5 or
  // more), else yes.
  int IsInside() const;
  // Both coordinates within 1e-10.
  bool IsLocation(double x, double y) const;
  // The point becomes corner c of the rectangle (side c, locn 3, both
  // coordinate locations 0, entry -1).
  void SetIsCorner(std::uint8_t c, const RangeR12D& rect);

  std::uint32_t locX = 0;
  std::uint32_t locY = 0;
  Rect::ELocn locn = static_cast<Rect::ELocn>(0);
  std::uint8_t side = 10;
  bool wantSideDist = false;
  // Distance from the start corner of `side` (0 at a corner); -1 not set.
  double sideDist = -1.0;
  Ovo2d point;
  // 1 a clipped outline enters the cell here, 0 it leaves, -1 neither.
  std::int32_t entry = -1;
};

// The crossings of a line with a rectangle.
struct RectIntersInfo {
  enum EKind : std::uint32_t { eKindNone = 0, eKindPoint = 1, eKindSide = 2, eKindTwo = 3, eKindMiss = 4 };

  void Copy(const RectIntersInfo& o);
  void SwapPoints();

  Point2D p1, p2;
  std::uint32_t kind = eKindNone;
};

// A position on a rectangle's outline: a side and a distance along it from
// the side's first corner (`ratio`, as the edge-point operations take it).
struct RectangleEdgePosition {
  void Reset() { *this = RectangleEdgePosition(); }
  void Copy(const RectangleEdgePosition& o) { *this = o; }
  // ratio below -1e-10 or within 1e-7 of 0.
  bool IsCorner() const;

  std::uint8_t side = 5;  // 5: none
  double ratio = -1.0;    // -1: none
  Ovo2d point{TUL_UNSET, TUL_UNSET};
};

class Rectangle : public RangeR12D {
 public:
  // Crossing counts of GetLineIntersection.
  enum EInters : int { eIntersNone = 0, eIntersOne = 1, eIntersTwo = 2, eIntersSide = 3 };

  // Empty ranges.
  Rectangle() = default;
  // With true the unit square, else empty.
  explicit Rectangle(bool unit);
  Rectangle(double x0, double x1, double y0, double y1) : RangeR12D(x0, x1, y0, y1) {}
  explicit Rectangle(const RangeR12D& r) : RangeR12D(r) {}
  Rectangle(const Rectangle& o) = default;
  Rectangle& operator=(const Rectangle& o) = default;
  ~Rectangle() override = default;

  using RangeR12D::Copy;
  using RangeR12D::GetCorner;
  using RangeR12D::GetPointLocation;
  using RangeR12D::GetSide;
  using RangeR12D::IsIntersection;

  // ---- measures and placement
  // Both side lengths at least 1e-10.
  bool IsValidGeom() const;
  // With a valid other: each length multiplied (divided) by the other's on
  // that axis, the lower ends kept.
  Rectangle& operator*=(const Rectangle& o);
  Rectangle& operator/=(const Rectangle& o);
  void GetCorner(int k, double xy[2]) const;
  // The line's ends (Point2D::Set) := corners k and k+1; nothing for a line
  // without both ends.
  void GetSide(int k, MLine& line) const;
  // The side the point lies on (not at a corner), else 5.
  std::uint8_t GetSide(const Point2D& p) const;
  // Rect::GetSidePoint (ratio t) and Rect::GetSidePointParam (distance d) of
  // the size rectangle, moved by (x0, y0).
  void GetSidePoint(int k, double t, Point2D& p) const;
  void GetSidePointParam(int k, double d, Point2D& p) const;
  void ToVynRect(Rect& size) const;
  // p moved by (x0, y0).
  void FromVynRect(Point2D& p) const;
  // Appends new points at corners 0 to 3 to the strip's connectors (the
  // strip owns them) and marks it closed (grids/RectTriangleUsers.cpp).
  void GetStrip(MLineStrip& strip) const;
  // This rectangle := the size with corner k at p.
  void Position(int k, const Point2D& p, const Rect& size);
  // Moves other so that it touches this one in the direction.
  void MakeContactInDirection(const Ovo2d& direction, RangeR12D& other) const;
  // Per axis (ETri): yes near the upper end, no near the lower, undecided.
  void IsNearBoundary(const Point2D& p, double tol, int flags[2]) const;
  // True when a corner of the triangle lies strictly inside, a corner of
  // the rectangle lies inside the triangle (of either orientation), or a
  // side of the triangle meets the outline.
  bool IsIntersection(const Triangle2D& t) const;

  // ---- location and distance
  // 1 inside, 2 on a side, 3 at a corner, 5 outside.
  Rect::ELocn GetPointLocation(const Point2D& p) const;
  // Fills the record (point, coordinate locations, Update; sideDist when
  // asked and the record names a side or corner).
  void GetPointLocation(const double xy[2], PointRect& record) const;
  // Distance to the rectangle as a region (0 inside, nearest then not
  // written).
  double Dist(const Point2D& p, Point2D* nearest = nullptr) const;
  // Dist outside; minus the distance to the nearest side inside.
  double DistBoundary(const Point2D& p) const;
  // The gap between two rectangles and its end points; -1 when they
  // overlap (points then unchanged).
  double Dist(const RangeR12D& other, Point2D* p1 = nullptr, Point2D* p2 = nullptr) const;
  // The length walked clockwise from corner 3 along the outline to a point
  // of it: 0 at corner 3, W at corner 2, W + H at corner 1, 2W + H at corner
  // 0; -1 for a point off the outline.
  double GetEdgePath(const Point2D& p) const;

  // ---- crossings
  // 0 none, 1 one point, 2 two points, 3 along a side. Without info only the
  // kind: 0, 3, or 2 for every other case.
  int GetLineIntersection(const Lineal2D& line, RectIntersInfo* info) const;
  // The line parameters of the crossings: the first and second point as
  // they come; a single crossing gives both ends its parameter. Unchanged
  // for none.
  int GetLineIntersection(const Lineal2D& line, RangeR1& parameters) const;
  int GetLineIntersection(const Segment2D& seg) const;
  // The points in the line's direction.
  int GetLineIntersectionSorted(const Lineal2D& line, RectIntersInfo* info) const;
  // The crossings of the segment's line that lie on the segment, packed.
  int GetSegmentIntersection(const Segment2D& seg, RectIntersInfo* info) const;
  // Where a ray from inside leaves the rectangle; false for a ray starting
  // on the boundary ahead or without direction.
  bool GetRayIntersection(const Lineal2D& ray, Point2D& p) const;
  // GetRayIntersection of the segment's ray, true only when that point lies
  // on the segment after its start.
  bool GetSegmRayIntersection(const Segment2D& seg, Point2D& p) const;

 private:
  Rect Size() const;
};

OVO_NAMESPACE_END
