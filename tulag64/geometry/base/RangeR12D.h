// Axis-aligned 2D extents: RangeR12D, the library's box (two real intervals,
// x then y), Range2D (two scalar ranges: a plain 2D range, or a polar sector
// when the second range holds angles) and RangeInt2D (two integer ranges).
//
// Corners and sides of a box are numbered counter-clockwise from the lower
// left corner:
//   corner 0 (min x, min y), 1 (max x, min y), 2 (max x, max y), 3 (min x, max y);
//   side k runs from corner k to corner (k + 1) mod 4: 0 bottom (towards +x),
//   1 right (towards +y), 2 top (towards -x), 3 left (towards -y).
// Ratios and aspects are height over width; 1e307 stands for a ratio that has
// no finite value.
#pragma once

#include <string>

#include "platform/afx.h"
#include "platform/afxgdi.h"
#include "platform/xmldom.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class MArc;
class PCExBase;
class Point2D;
class Ovo2d;
class Segment2D;
class RangeR12D;
struct RectangleEdgePosition;

// A plain pair of coordinates.
struct OVO2D {
  double x;
  double y;
};

// Two scalar ranges. With an angle second range the pair is a polar sector
// (radius range, angle range).
class Range2D {
 public:
  // Location of a point against a 2D range or a box.
  enum ELocn : int {
    eLocnInside = 1,   // strictly inside
    eLocnSide = 2,     // on a side, not at a corner
    eLocnCorner = 3,   // at a corner
    eLocnOutside = 5,  // outside (also: the box has an empty range)
  };

  Range2D() = default;
  Range2D(const Range2D&) = default;
  Range2D& operator=(const Range2D&) = default;
  virtual ~Range2D() = default;

  void Copy(const Range2D& o);
  // Range::operator+= per axis (angle ranges unite along the circle).
  Range2D& operator+=(const Range2D& o);
  // The ranges' ends copied into the box as they stand.
  void CopyTo(RangeR12D& box) const;
  // With an angle y range, the cartesian box of the polar sector (radii in
  // x, angles in y) about the origin; otherwise CopyTo.
  void CopyToEx(RangeR12D& box) const;
  // The x range's scalar type.
  Range::EScalarType GetScalarType() const { return m_x.GetScalarType(); }

  void SetEmpty();
  // Either range empty (by its scalar type).
  bool IsEmpty() const;
  // Both ranges back to the default empty range (flags cleared, types kept).
  void Reset();
  // Range::Include on x, then on y; true when either grew.
  bool Include(double x, double y);
  // RangeR1::Unite per axis; true when either changed.
  bool Unite(const Range2D& o);
  // Range::In on x, and on y only when x is in.
  bool In(const double v[2]) const;

  // The point clamped into the ranges.
  void ToRange(double& x, double& y) const;
  void GetDimensions(double dims[2]) const;
  double GetDiagLengthSq() const;
  double GetDiagLength() const;
  // The four corners in numbering order.
  void GetCorners(double corners[4][2]) const;
  ELocn GetPointLocation(double x, double y) const;
  // See RangeR12D::ToUniQuad.
  bool ToUniQuad(double& x, double& y, bool clamp) const;

  Range m_x;
  Range m_y;
};

// The library's box: an x range and a y range. The default box is empty.
class RangeR12D : public CObject {
 public:
  RangeR12D() = default;
  // The square [a, b] x [a, b].
  RangeR12D(double a, double b);
  RangeR12D(double x0, double x1, double y0, double y1);
  // x (left, right), y (top, bottom), through the ranges' virtual Set.
  explicit RangeR12D(const CRect& rc);
  RangeR12D(const RangeR12D& o);
  RangeR12D& operator=(const RangeR12D& o);
  ~RangeR12D() override = default;

  // 0 the x range, 1 the y range; callers pass nothing else.
  RangeR1& operator[](int i) { return i == 0 ? m_x : m_y; }
  const RangeR1& operator[](int i) const { return i == 0 ? m_x : m_y; }

  // ---- setting and conversion
  void Copy(const RangeR12D& o);
  void Copy(const CRect& rc);
  // left := x min, right := x max, top := y min, bottom := y max, each
  // truncated towards zero and saturated at the 32-bit limits (NaN gives 0).
  void CopyTo(CRect& rc) const;
  // Axis 0 the x range, 1 the y range, 2 or more both (the ranges' virtual Set).
  void Set(BYTE axis, double a, double b);
  void Set(double x0, double x1, double y0, double y1);
  // Copies r into axis 0 or 1; nothing for other axes.
  void SetRange(BYTE axis, const RangeR1& r);
  // Exchanges the x and the y range.
  void Swap();
  // The box turned a quarter about the origin, counter-clockwise when ccw.
  void Rotate(bool ccw);
  // The two ranges' texts joined with ",".
  std::string ToString() const;

  // ---- per-axis operations (x first)
  void Reset();
  void SetEmpty();
  // Either range empty.
  bool IsEmpty() const;
  // 0 when x is not empty, else 1 when y is not empty, else -1.
  int FindNonEmpty() const;
  void Include(double x, double y);
  // Nothing for null.
  void Include(const Point2D* p);
  void Include(const RangeR12D& o) { Unite(o); }
  // The arc's bounding box taken in.
  void IncludeArc(MArc& arc);
  // Both ranges united; true when either changed.
  bool Unite(const RangeR12D& o);
  // Stops at the first range whose intersection fails (false); the y range
  // is then left as it was.
  bool Intersect(const RangeR12D& o);
  RangeR12D& operator+=(const RangeR12D& o);
  void Translate(double dx, double dy);
  void SetCenter(double cx, double cy);
  void Expand(double d);
  void Expand(double dx, double dy);
  // Each length grows by the factor (1 + k) about its centre.
  void Scale(double k);
  // Each length multiplied by k about its centre.
  void Scale2(double k);
  void AddMargin(const RangeR12D& o, double m);
  // RangeR1::Center per axis.
  void Center(const RangeR12D& o);
  // This box takes the other's centre; its sizes are kept.
  void Center2(const RangeR12D& o);
  // This box's ends mapped from a onto b.
  void Map(const RangeR12D& a, const RangeR12D& b);
  // The point mapped from this box into the target box.
  void Map(double& x, double& y, const RangeR12D& target) const;
  // The point's coordinates replaced by their ratios in the ranges.
  void Normalise(Point2D& p) const;
  // The point clamped into the box.
  void ToRange(double& x, double& y) const;
  // Unit-square parameters to box coordinates.
  void FromUniQuad(double& x, double& y) const;
  // Box coordinates to unit-square parameters. Without clamp: x is replaced
  // by its parameter, then (only when x succeeded) y; true when both
  // succeeded. With clamp: the same is tried first; when it fails, the
  // original values are clamped into the box and converted, and the result
  // is true (false only for a box with an empty range).
  bool ToUniQuad(double& x, double& y, bool clamp) const;
  OVO2D GetPoint(double tx, double ty) const;
  void GetPoint(double tx, double ty, Point2D& p) const;
  // Knot i of n along x, knot j of m along y.
  Ovo2d GetPoint(int i, int n, int j, int m) const;
  void GetCenter(Ovo2d& c) const;
  void GetDimensions(double dims[2]) const;
  double GetDiagLengthSq() const;
  double GetDiagLength() const;
  double GetMaxDimension() const;
  double GetMinDim() const;
  // Length of axis 0 (x) or 1 (y).
  double GetDimension(BYTE axis) const;
  // Both coordinates within the closed box (tolerance 1e-10).
  bool In(const double v[2]) const;
  bool IsIn(double x, double y) const;
  bool IsInOpen(const double v[2], double tol) const;
  // The other box lies within this one.
  bool IsIn(const RangeR12D& o) const;
  // This box lies within the other one.
  bool IsInsideOf(const RangeR12D& o) const;
  bool IsIntersection(const RangeR12D& o, bool open) const;
  // True when either axis has no common part.
  bool IsEmptyIntersection(const RangeR12D& o) const;
  bool IsSame(const RangeR12D& o, double tol) const;
  // A (non-empty) range shorter than 1e-10 gets the length len.
  void MakeValid(double len);

  // ---- aspect and fitting
  // y length / x length; 1e307 when the x length is below 1e-10.
  double GetRatio() const;
  // y length / x length; 1e307 when the x length is below 1e-5.
  double GetAspectRatio() const;
  bool IsLandscape() const { return GetAspectRatio() < 1.0; }
  // The largest w x h with h / w = a inside the box.
  void FitRectangle(double a, double& w, double& h) const;
  // Axis 1: x := y / a; any other axis: y := x a (centres kept).
  void SetAspect(double a, BYTE axis);
  // Shrinks the box to the aspect.
  void SetAspectRatio(double a);
  // With fit, grows the box to the aspect (a box smaller than 1e-8 first
  // gets the width 1); without fit, y := x a for a below 1.1, else x := y / a.
  void SetAspectRatio(double a, bool fit);
  // Moves length between the axes to reach the aspect; the sum of the two
  // lengths stays the same.
  void SetAspectRatio2(double a);
  // Axis 0 or 1 gets the length len (about its centre when keepCentre); the
  // other axis follows so that the aspect stays. The last argument has no
  // effect.
  void SetLength(BYTE axis, double len, bool keepCentre, bool unused);
  // Scales the box (about its centre) by the larger of the factors that
  // add the margins to the axes; nothing when both margins are below 1e-10.
  void ExpandKeepAspect(const double margins[2]);
  // out := this box fitted to the aspect (when it differs by more than
  // 0.001; the margin of the widened axis is replaced by half the growth,
  // and the array is written) and then expanded keeping its aspect.
  void GetBoundingRectangle(double margins[2], double aspect, RangeR12D& out) const;
  // Margins of factor i times this box's length on axis i.
  void GetBoundingRectangle2(const double factors[2], double aspect, RangeR12D& out) const;
  void GetBoundingRectangle(double f, double aspect, RangeR12D& out) const;

  // ---- corners and sides
  // Corner i (Point2D::Set); 4 or more leaves p unchanged, negative gives 3.
  void GetCorner(int i, Point2D& p) const;
  void GetCorners(double corners[4][2]) const;
  // Side i as a segment from corner i to corner (i + 1) mod 4; i outside 0
  // to 3 leaves the segment unchanged.
  void GetSide(int i, Segment2D& side) const;
  // The coordinate of a side: 0 y min, 1 x max, 2 y max, any other x min.
  double GetSidePosition(BYTE side) const;
  Range2D::ELocn GetPointLocation(double x, double y) const;
  // The intersection has a positive area: its smaller length exceeds tol.
  bool IsOpenIntersection(const RangeR12D& o, double tol) const;
  // The boxes touch without overlapping.
  bool IsContact(const RangeR12D& o) const;
  // With positive: the side runs towards +x or +y (sides 0, 1); otherwise:
  // the side runs towards -x or -y (sides 2, 3).
  static bool IsPositiveDirect(BYTE side, bool positive);
  // Without reversed: 1 for sides 0 and 1, else 0; with reversed: 1 for
  // sides 2 and above, else 0.
  static BYTE GetLimitFirst(BYTE side, bool reversed);

  // ---- placement against other boxes and outline points (defined with the
  // rectangles, grids/RectTriangleUsers.cpp)
  // When the boxes overlap with a positive area, this box moves along the
  // line from the other's centre to its own ((-1, 0) for equal centres)
  // until it touches the other: true. Otherwise false, unchanged.
  bool MoveAwayFrom(const RangeR12D& other);
  // The point at distance e.ratio along side e.side from its first corner.
  void GetEdgePoint(const RectangleEdgePosition& e, Point2D& p) const;
  // Translates the box so that its edge point e falls on p.
  void SetPositionByEdgePoint(const RectangleEdgePosition& e, const Point2D& p);

  // ---- persistence and dumps
  // "Rg2" with the x range in "C0" and the y range in "C1"; null when an
  // element is missing (loading then leaves the box unchanged and the
  // context's current element as it was).
  XmlElement PersistXML(PCExBase& pc);
  // The closed outline as a blue line strip; null without a generator.
  ISection* CreateDump() const;
  // Shown as "RangeR12D %#8x" with the display option -1.
  void Dp(LONG option = -1) const;

  RangeR1 m_x;
  RangeR1 m_y;

 private:
  ISection* BuildDump(const std::string* name) const;
};

// Two integer ranges.
class RangeInt2D {
 public:
  RangeInt2D() = default;
  // x (left, right), y (top, bottom) as given.
  explicit RangeInt2D(const CRect& rc) { Copy(rc); }
  RangeInt2D(const RangeInt2D&) = default;
  RangeInt2D& operator=(const RangeInt2D&) = default;
  ~RangeInt2D() = default;

  void Copy(const CRect& rc);
  // Per axis: this range := the integers of a's range that b's does not hold
  // (the lower piece when there are two).
  void Uncover(const RangeInt2D& a, const RangeInt2D& b);

  RangeInt m_x;
  RangeInt m_y;
};

OVO_NAMESPACE_END
