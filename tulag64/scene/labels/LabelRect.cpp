// LabelRect: copies, the rectangle's corners, sides and edge points,
// interference and moves against other rectangles, the attach point;
// LabelRectFree: overlap counts and the anchor-inside test.
#include "scene/labels/LabelRect.h"

#include <algorithm>
#include <cmath>

#include "geometry/base/RangeR12D.h"
#include "geometry/grids/Rectangle.h"
#include "geometry/lines/Lineal2D.h"

// Treats a label as an axis-parallel rectangle held by its centre and half sizes, from which
// corners, sides and ranges are worked out on request. Corners and sides are numbered
// counter-clockwise: corner 0 lies at the minimum of x and y, and side 0 runs from it to corner 1.
// A move away from another label turns the rectangle into a box, shifts that and reads it back
// through CopyRectangle. Attach points depend on the centre, so they have to be taken again after
// a move.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- LabelRect

void LabelRect::Copy(const LabelRect& src) {
  // The placed and anchor-inside marks and the attach point stay those of this label. The cached
  // half diagonal can be taken over because the sizes it belongs to come with it.
  m_anchor = src.m_anchor;
  m_centre = src.m_centre;
  m_dHalfWidth = src.m_dHalfWidth;
  m_dHalfHeight = src.m_dHalfHeight;
  m_dMargin = src.m_dMargin;
  m_dHalfDiag = src.m_dHalfDiag;
}

void LabelRect::Reset() {
  m_bPlaced = false;
  m_bAnchorInside = false;
  m_dHalfDiag = -1.0;
}

void LabelRect::GetRectangle(RangeR12D& box) const {
  box.m_x.Set(m_centre.m_x - m_dHalfWidth, m_centre.m_x + m_dHalfWidth);
  box.m_y.Set(m_centre.m_y - m_dHalfHeight, m_centre.m_y + m_dHalfHeight);
}

void LabelRect::CopyRectangle(const RangeR12D& box) {
  box.GetCenter(m_centre);
  m_dHalfWidth = 0.5 * box.m_x.GetLength();
  m_dHalfHeight = 0.5 * box.m_y.GetLength();
  // The sizes may have changed, so the cached half diagonal is dropped; a negative value makes
  // GetDiag compute it anew.
  m_dHalfDiag = -1.0;
}

void LabelRect::GetRange(int axis, RangeR1& r) const {
  if (axis == 0)
    r.Set(m_centre.m_x - m_dHalfWidth, m_centre.m_x + m_dHalfWidth);
  else
    r.Set(m_centre.m_y - m_dHalfHeight, m_centre.m_y + m_dHalfHeight);
}

void LabelRect::GetCorner(unsigned c, Point2D& p) const {
  if (c > 3) return;
  const double x = (c == 0 || c == 3) ? m_centre.m_x - m_dHalfWidth : m_centre.m_x + m_dHalfWidth;
  const double y = c < 2 ? m_centre.m_y - m_dHalfHeight : m_centre.m_y + m_dHalfHeight;
  p.Set(x, y);
}

double LabelRect::GetCornerPolarAngle(unsigned c) const {
  if (!(m_dHalfWidth > TUL_TOL) || c > 3) return TUL_UNSET;
  // Seen from the centre, the corner angles rise from corner 0 to corner 3: equal half sizes give
  // -135, -45, 45 and 135 degrees, returned in radians.
  const double a = std::atan2(m_dHalfHeight, m_dHalfWidth);
  switch (c) {
    case 0:
      return a - TUL_PI;
    case 1:
      return -a;
    case 2:
      return a;
    default:
      return TUL_PI - a;
  }
}

unsigned LabelRect::GetSideInDirection(double angle) const {
  // Side 3 spans the jump between pi and -pi, so it is tested first and from both ends; the tests
  // below rely on the angle lying between corners 0 and 3. The angle must be given within -pi to
  // pi. With equal half sizes, 0 gives side 1 and pi gives side 3; an angle exactly at corner 1
  // goes to side 1.
  if (angle < GetCornerPolarAngle(0) || angle > GetCornerPolarAngle(3)) return 3;
  if (angle < GetCornerPolarAngle(1)) return 0;
  if (angle < GetCornerPolarAngle(2)) return 1;
  return 2;
}

double LabelRect::GetEdgePosition(unsigned side) const {
  const double ext[2] = {0.0, 0.0};
  return GetSliderRangeExternalPosition(side, ext);
}

// The answer is a y for sides 0 and 2 and an x for sides 1 and 3. Positive ext values push the
// side outward, ext[0] in x and ext[1] in y.
double LabelRect::GetSliderRangeExternalPosition(unsigned side, const double ext[2]) const {
  switch (side) {
    case 0:
      return m_centre.m_y - (m_dHalfHeight + ext[1]);
    case 1:
      return m_centre.m_x + (m_dHalfWidth + ext[0]);
    case 2:
      return m_centre.m_y + (m_dHalfHeight + ext[1]);
    default:
      return m_centre.m_x - (m_dHalfWidth + ext[0]);
  }
}

double LabelRect::GetSideLength(unsigned side) const {
  return (side == 0 || side == 2) ? 2.0 * m_dHalfWidth : 2.0 * m_dHalfHeight;
}

void LabelRect::GetSideVector(unsigned side, Point2D& v) {
  switch (side) {
    case 0:
      v.Set(1.0, 0.0);
      break;
    case 1:
      v.Set(0.0, 1.0);
      break;
    case 2:
      v.Set(-1.0, 0.0);
      break;
    default:
      v.Set(0.0, -1.0);
      break;
  }
}

double LabelRect::GetDiag() {
  if (!(m_dHalfWidth > TUL_TOL) || !(m_dHalfHeight > TUL_TOL)) return 0.0;
  // Half sizes 3 and 4 give 5, which is then kept. Code that writes the half sizes directly must
  // also set m_dHalfDiag negative, or the old value comes back.
  if (m_dHalfDiag < 0.0) m_dHalfDiag = std::sqrt(m_dHalfWidth * m_dHalfWidth + m_dHalfHeight * m_dHalfHeight);
  return m_dHalfDiag;
}

void LabelRect::SetCornerLocation(unsigned c, const Point2D& p) {
  // The signs lead from the corner back to the centre, the reverse of GetCorner: corner 2 put at
  // (10, 10) with half sizes 3 and 2 gives the centre (7, 8).
  const double sx = (c == 0 || c > 2) ? 1.0 : -1.0;  // corners 0 and 3 lie at x min
  const double sy = c < 2 ? 1.0 : -1.0;              // corners 0 and 1 lie at y min
  m_centre.Set(p.m_x + sx * m_dHalfWidth, p.m_y + sy * m_dHalfHeight);
}

void LabelRect::GetEdgePoint(const RectangleEdgePosition& e, Ovo2d& p) const {
  RangeR12D box;
  GetRectangle(box);
  Point2D at;
  box.GetEdgePoint(e, at);
  p.Set(at.m_x, at.m_y);
}

void LabelRect::SetPositionByEdgePoint(const RectangleEdgePosition& e, const Ovo2d& p) {
  Ovo2d at;
  GetEdgePoint(e, at);
  // An edge point travels with the centre, so shifting the centre by the gap between the wanted
  // and the present place brings it onto p without changing the size.
  m_centre.Set(m_centre.m_x + (p.m_x - at.m_x), m_centre.m_y + (p.m_y - at.m_y));
}

bool LabelRect::IsInterference(const LabelRect* other) const {
  if (other == nullptr) return false;
  // The common part of the two boxes, axis by axis, from their ends as
  // GetRectangle makes them. It must be deeper than 1e-10 on both axes, or
  // than the rounding of the coordinates where that is larger: rectangles
  // that MoveAwayFrom put side by side a million units out overlap by a few
  // units of rounding.
  const double ax[2] = {m_centre.m_x - m_dHalfWidth, m_centre.m_x + m_dHalfWidth};
  const double ay[2] = {m_centre.m_y - m_dHalfHeight, m_centre.m_y + m_dHalfHeight};
  const LabelRect& o = *other;
  const double bx[2] = {o.m_centre.m_x - o.m_dHalfWidth, o.m_centre.m_x + o.m_dHalfWidth};
  const double by[2] = {o.m_centre.m_y - o.m_dHalfHeight, o.m_centre.m_y + o.m_dHalfHeight};
  const double magnitude = std::max({std::fabs(ax[0]), std::fabs(ax[1]), std::fabs(ay[0]), std::fabs(ay[1]),
                                     std::fabs(bx[0]), std::fabs(bx[1]), std::fabs(by[0]), std::fabs(by[1])});
  const double depth = DoubleTul::Slack(magnitude);
  // The common length on an axis is the smaller upper end minus the larger lower end: 0..4 and
  // 3..8 share 1, while 0..4 and 6..8 give -2. Edges that merely touch give 0 and do not count as
  // interference.
  return std::min(ax[1], bx[1]) - std::max(ax[0], bx[0]) > depth &&
         std::min(ay[1], by[1]) - std::max(ay[0], by[0]) > depth;
}

void LabelRect::MoveAwayFrom(const LabelRect* other) {
  if (other == nullptr || other == this || !IsInterference(other)) return;
  RangeR12D mine, theirs;
  GetRectangle(mine);
  other->GetRectangle(theirs);
  // Until here only the local box has been shifted; the label takes it over when the box reports a
  // move, and the other label stays as it is.
  if (mine.MoveAwayFrom(theirs)) CopyRectangle(mine);
}

void LabelRect::MakeNeigbour(unsigned side, bool /*flag*/, RangeR12D& box) const {
  // Only the axis across the side changes, y for sides 0 and 2 and x for the others. Sides 0 and 3
  // are the label's minimum edges, so limit 1 of the box is put there; at sides 1 and 2 it is
  // limit 0.
  const int axis = (side == 0 || side == 2) ? 1 : 0;
  const BYTE limit = (side == 0 || side == 3) ? 1 : 0;
  box[axis].SetLimitKeepLength(limit, GetEdgePosition(side));
}

void LabelRect::UpdateAttachPoint() {
  Rectangle box;
  GetRectangle(box);
  if (m_dMargin > TUL_TOL) box.Expand(-m_dMargin);
  const Point2D from(m_centre.m_x, m_centre.m_y);
  const Point2D to(m_anchor.m_x, m_anchor.m_y);
  const Segment2D leader(from, to);
  Point2D exit;
  // The leader is taken from the centre towards the anchor, so the point found is on the side
  // facing the anchor. Without an intersection m_attach keeps its earlier value.
  if (box.GetSegmRayIntersection(leader, exit)) m_attach.Set(exit.m_x, exit.m_y);
}

// ---------------------------------------------------------------- LabelRectFree

void LabelRectFree::Reset() {
  m_nOverlaps = 0;
  m_bAnchorInside = true;
}

void LabelRectFree::IncrementOverlapCounts(LabelRectFree* other) {
  if (other == nullptr || other == this) return;
  if (!IsInterference(other)) return;
  // Both counts rise together, so a pair must be passed in one order only; passing it both ways
  // round would count it twice.
  ++m_nOverlaps;
  ++other->m_nOverlaps;
}

void LabelRectFree::UpdateAttachPoint() {
  RangeR12D box;
  GetRectangle(box);
  const double anchor[2] = {m_anchor.m_x, m_anchor.m_y};
  m_bAnchorInside = box.In(anchor);
  // With the anchor inside, m_attach is not updated, so m_bAnchorInside has to be checked before
  // the attach point is used.
  if (!m_bAnchorInside) LabelRect::UpdateAttachPoint();
}

OVO_NAMESPACE_END
