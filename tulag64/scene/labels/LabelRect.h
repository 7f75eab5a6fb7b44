// Labels: axis-aligned rectangles that belong to an anchor point.
//
// LabelRect holds the anchor, the rectangle (centre and half sizes), a
// margin and the attach point where a leader from the anchor meets the
// rectangle, with the rectangle geometry the arrangements need: corners,
// sides, edge positions, interference, moving one rectangle out of another
// and placing a box against a side. LabelRectFree adds the overlap count of
// the free arrangement (LabelArrangeFreeAlg).
//
// Numbering as for boxes (geometry/base/RangeR12D.h): corner 0 (x min,
// y min), 1 (x max, y min), 2 (x max, y max), 3 (x min, y max); side k runs
// from corner k to corner (k + 1) mod 4 (0 bottom, 1 right, 2 top, 3 left).
// The axis of side k is the coordinate that is constant along it (y for
// sides 0 and 2, x for 1 and 3); its sliding axis is the other one. Axis 0
// is x, 1 is y.
//
// Angles are polar angles in radians, in (-pi, pi], measured at the centre.
// Half sizes of 1e-10 or less make a degenerate label: its corner angles are
// 1e307 and its half diagonal 0 (nothing cached).
//
// Copies: the copy constructor and assignment copy every field; Copy copies
// the geometry only (anchor, centre, half sizes, margin, half-diagonal
// cache), not the placed and inside flags or the attach point.
#pragma once

#include <cstdint>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class RangeR12D;
struct RectangleEdgePosition;

class LabelRect {
 public:
  LabelRect() = default;
  LabelRect(const LabelRect&) = default;
  LabelRect& operator=(const LabelRect&) = default;
  ~LabelRect() = default;

  // Anchor, centre, half sizes, margin and the half-diagonal cache.
  void Copy(const LabelRect& src);
  // Not placed, anchor not inside, half diagonal not computed.
  void Reset();

  // ---- the rectangle
  // [cx - hw, cx + hw] x [cy - hh, cy + hh], each range through its
  // virtual setter.
  void GetRectangle(RangeR12D& box) const;
  // Centre := the box's centre, half sizes := half its lengths. The cached
  // half diagonal is dropped (the sizes may have changed).
  void CopyRectangle(const RangeR12D& box);
  // The range on axis 0 (x) or 1 (y); any other axis gives y.
  void GetRange(int axis, RangeR1& r) const;
  // Corner c (0 to 3); p unchanged for c above 3.
  void GetCorner(unsigned c, Point2D& p) const;
  // Polar angle of corner c seen from the centre, with a = atan2(hh, hw):
  // 0: a - pi, 1: -a, 2: a, 3: pi - a. 1e307 when hw is not above 1e-10 or
  // c is above 3.
  double GetCornerPolarAngle(unsigned c) const;
  // The side that a direction from the centre meets: 3 below corner 0's
  // angle or above corner 3's, 0 below corner 1's, 1 below corner 2's,
  // else 2. A direction through a corner goes to the side that starts
  // there. A degenerate label (corner angles 1e307) answers 3.
  unsigned GetSideInDirection(double angle) const;
  // The coordinate of side s on its axis: cy - hh, cx + hw, cy + hh,
  // cx - hw for sides 0 to 3 (3 for anything above).
  double GetEdgePosition(unsigned side) const;
  // The same with the half size on the side's axis enlarged by ext[axis]
  // (ext[0] for sides 1 and 3, ext[1] for sides 0 and 2).
  double GetSliderRangeExternalPosition(unsigned side, const double ext[2]) const;
  // The length of side s: 2 hw for sides 0 and 2, 2 hh for 1 and 3 (and
  // anything above).
  double GetSideLength(unsigned side) const;
  // Unit direction of travel along side s: (1, 0), (0, 1), (-1, 0), and
  // (0, -1) for side 3 or above.
  static void GetSideVector(unsigned side, Point2D& v);
  // Half diagonal, sqrt(hw^2 + hh^2), computed once and cached; 0 (cache
  // left unset) when hw or hh is not above 1e-10.
  double GetDiag();
  // Moves the rectangle (sizes kept) so that corner c lies at p; c above 3
  // counts as 3.
  void SetCornerLocation(unsigned c, const Point2D& p);
  // The point of the rectangle at the edge position (RangeR12D::GetEdgePoint).
  void GetEdgePoint(const RectangleEdgePosition& e, Ovo2d& p) const;
  // Translates the rectangle so that its edge point e lands on p.
  void SetPositionByEdgePoint(const RectangleEdgePosition& e, const Ovo2d& p);

  // ---- relations to other rectangles
  // The two rectangles overlap with a positive area: deeper than 1e-10 on
  // both axes, or than the rounding of their coordinates where that is
  // larger (DoubleTul::Slack); touching does not count. False for null.
  bool IsInterference(const LabelRect* other) const;
  // Nothing for null or this label. When the rectangles interfere
  // (IsInterference), this one moves along the line from the other's centre
  // to its own ((-1, 0) when the centres coincide) until it touches the
  // other (RangeR12D::MoveAwayFrom).
  void MoveAwayFrom(const LabelRect* other);
  // Moves box on the axis of side s (its length kept) so that it lies
  // against that side of this rectangle, outside it: for sides 0 and 3 its
  // upper limit, for sides 1 and 2 its lower limit becomes the side's
  // coordinate. The flag is not read.
  void MakeNeigbour(unsigned side, bool flag, RangeR12D& box) const;

  // The rectangle, shrunk by the margin when it is above 1e-10; m_attach :=
  // where the ray from the centre toward the anchor leaves it, when that
  // point lies on the segment from the centre to the anchor (otherwise, an
  // anchor inside or at the centre, m_attach is left as it was).
  void UpdateAttachPoint();

  Ovo2d m_anchor;
  Ovo2d m_centre;
  double m_dHalfWidth = 0.0;
  double m_dHalfHeight = 0.0;
  double m_dMargin = 0.0;
  bool m_bPlaced = false;
  Point2D m_attach;
  bool m_bAnchorInside = false;
  // -1: not computed.
  double m_dHalfDiag = -1.0;
};

// A label of the free arrangement: an overlap count, and the anchor counts
// as inside until UpdateAttachPoint says otherwise.
class LabelRectFree : public LabelRect {
 public:
  LabelRectFree() { m_bAnchorInside = true; }
  LabelRectFree(const LabelRectFree&) = default;
  LabelRectFree& operator=(const LabelRectFree&) = default;
  ~LabelRectFree() = default;

  // Overlap count 0, anchor inside.
  void Reset();
  // When the two rectangles interfere, both counts grow by one. Nothing for
  // null or this label.
  void IncrementOverlapCounts(LabelRectFree* other);
  // m_bAnchorInside := the anchor lies in the rectangle (closed, 1e-10);
  // when it does not, LabelRect::UpdateAttachPoint.
  void UpdateAttachPoint();

  std::int32_t m_nOverlaps = 0;
};

OVO_NAMESPACE_END
