// SmartRect: placing a neighbour against a label by sliding it along the
// polygon (the sliding band, the contact search, PositionNeighbour) and the
// polygon vertices beside the contact.
#include <algorithm>
#include <cmath>

#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/TulPolygon.h"
#include "scene/labels/SmartRect.h"

OVO_NAMESPACE_BEGIN

namespace {

// The axis along which a label slides on side s: x for sides 0 and 2, y for
// 1 and 3.
int SlidingAxis(unsigned side) { return (side == 0 || side == 2) ? 0 : 1; }

// Moves posn to the point q at parameter t of the element at position
// element, only when q lies more than 1e-10 further along the axis in the
// walking sense (growing when grow is set); the location follows from the
// parameter (at P, inside, at Q), the ratio and length are left to be
// completed.
void Advance(StripPosnBase& posn, POSITION element, double t, const Point2D& q, int axis, bool grow,
             const MLineStrip& strip) {
  const double was = axis == 0 ? posn.m_x : posn.m_y;
  const double now = axis == 0 ? q.m_x : q.m_y;
  if (!(std::fabs(now - was) > TUL_TOL) || (now > was) != grow) return;
  posn.m_element = element;
  posn.m_index = -1;
  posn.m_param = t;
  posn.m_ratio = -1.0;
  posn.m_length = -1.0;
  posn.SetPoint(q);
  const double length = posn.GetLineLength(&strip);
  if (t < TUL_TOL)
    posn.m_location = MLine::eLocnAtP;
  else if (t < length - TUL_TOL)
    posn.m_location = MLine::eLocnInside;
  else
    posn.m_location = MLine::eLocnAtQ;
}

}  // namespace

void SmartRect::GetSlidingRange(unsigned side, bool forward, const SmartRect* other, RangeR12D& band) const {
  if (other == nullptr) return;
  other->GetRectangle(band);
  MakeNeigbour(side, forward, band);
  const int slide = SlidingAxis(side);
  RangeR1 r;
  GetRange(slide, r);
  band.SetRange(static_cast<BYTE>(slide), r);
}

ETri SmartRect::GetContactPointSliding(unsigned side, const RangeR12D& band, bool forward, TulPolygon& polygon,
                                       StripPosnBase& posn) {
  if (m_nearPosn.GetElement(&polygon) == nullptr) return eTriUndef;
  Point2D contact;
  GetContact(contact);
  posn.Copy(m_contactPosn);
  const int along = SlidingAxis(side);
  const bool grow = (side < 2) != forward;
  const unsigned endSide = static_cast<unsigned>(ZGroup::GetIncrement(4, static_cast<int>(side), !forward));
  Segment2D endSeg, farSeg;
  band.GetSide(static_cast<int>(endSide), endSeg);
  band.GetSide(static_cast<int>(side), farSeg);

  POSITION pos = m_contactPosn.m_element;
  if (pos == nullptr) return eTriUndef;
  // Walking backward from a contact at the element's start, nothing of the
  // element lies behind it: the walk begins on the element before (as it
  // always does from a side contact). "At the start" allows for the
  // rounding of a corner put there through its angle (a few 1e-15 of the
  // element's length; OptimiseIndependent).
  const double startTol = std::max(TUL_TOL, 1e-12 * m_contactPosn.GetLineLength(&polygon));
  const bool atStart = m_contactPosn.m_location == MLine::eLocnAtP ||
                       (m_contactPosn.m_param > -TUL_TOL && m_contactPosn.m_param < startTol);
  if (!forward && (atStart || !IsCornerContact())) polygon.GetPrevCyclic(pos);
  const POSITION first = pos;
  // One round of the polygon at most.
  for (INT_PTR left = polygon.GetCount(); left > 0; --left) {
    const POSITION here = pos;
    const MLine* e = polygon.GetNextCyclic(pos, forward);
    if (e == nullptr || e->GetP() == nullptr || e->GetQ() == nullptr) return eTriUndef;
    const Point2D& farEnd = forward ? *e->GetQ() : *e->GetP();
    const double at[2] = {farEnd.m_x, farEnd.m_y};
    if (band.IsInOpen(at, TUL_TOL)) {
      Advance(posn, forward ? pos : here, 0.0, farEnd, along, grow, polygon);
      if (pos == first || pos == nullptr) return eTriUndef;
      continue;
    }
    const Segment2D seg(*e->GetP(), *e->GetQ());
    Point2D x;
    double tElement = 0.0, tSide = 0.0;
    if (seg.GetIntersectionSegmSegm(endSeg, false, x, &tElement, &tSide)) {
      Advance(posn, here, tElement, x, along, grow, polygon);
      posn.MakeRegular(&polygon);
      // The end side runs from the band's side against this label to its far
      // side: forward it ends at the far side, backward it starts there. Only
      // a crossing at that far corner is a contact on the far side; one at
      // the corner against this label is the outline leaving along this
      // label's own side line (every straight edge does), which turns around
      // the label's corner like a crossing inside.
      const double farCorner = forward ? endSeg.GetLength() : 0.0;
      return std::fabs(tSide - farCorner) > TUL_TOL ? eTriNo : eTriYes;
    }
    if (seg.GetIntersectionSegmSegm(farSeg, false, x, &tElement, &tSide)) {
      Advance(posn, here, tElement, x, along, grow, polygon);
      posn.MakeRegular(&polygon);
    }
    return eTriYes;
  }
  return eTriUndef;
}

bool SmartRect::PositionNeighbour(SmartRect* other, bool forward, TulPolygon& polygon) {
  if (other == nullptr || m_edge.side > 3 || m_nearPosn.GetElement(&polygon) == nullptr) return false;
  unsigned side = m_edge.side;
  if (forward && IsCornerContact()) side = static_cast<unsigned>(ZGroup::Increment(4, static_cast<int>(side), false));

  RangeR12D band;
  GetSlidingRange(side, forward, other, band);
  StripPosnBase found;
  const ETri r = GetContactPointSliding(side, band, forward, polygon, found);
  if (r == eTriUndef) return false;

  unsigned against = side;
  int along = SlidingAxis(side);
  if (r == eTriNo) {  // the outline turns around this label's corner
    against = static_cast<unsigned>(ZGroup::Increment(4, static_cast<int>(side), !forward));
    along = 1 - along;
  }
  RangeR12D box;
  other->GetRectangle(box);
  MakeNeigbour(against, forward, box);
  const BYTE limit = RangeR12D::GetLimitFirst(static_cast<BYTE>(against), !forward);
  box[along].SetLimitKeepLength(limit, along == 0 ? found.m_x : found.m_y);
  box.GetCenter(other->m_centre);

  other->m_contactPosn.Copy(found);
  other->m_edge.point.Set(found.m_x, found.m_y);
  other->m_vtxPosn[0] = other->m_vtxPosn[1] = nullptr;
  const unsigned facing = Rect::OppositeSide(static_cast<BYTE>(against));
  if (r == eTriYes) {
    Point2D mine;
    GetContact(mine);
    const Ovo2d theirs = other->m_edge.point;
    if (theirs.Dist(&m_edge.point) <= 1e4 * TUL_TOL) {
      // The two labels touch at this point: the corner of the other's side
      // facing this label where it meets the point; walking backward that
      // side's end, the start of the side after it.
      const unsigned s = forward ? facing : static_cast<unsigned>(ZGroup::Increment(4, static_cast<int>(facing), true));
      other->m_edge.side = static_cast<std::uint8_t>(s);
      other->m_edge.ratio = 0.0;
    } else {
      other->UpdateSideFromPoint();
      other->m_edge.ratio = -1.0;
    }
  } else {
    const unsigned s = forward ? facing : static_cast<unsigned>(ZGroup::Increment(4, static_cast<int>(facing), true));
    other->m_edge.side = static_cast<std::uint8_t>(s);
    other->m_edge.ratio = 0.0;
  }
  other->m_bPlaced = true;
  return true;
}

POSITION SmartRect::GetVtxPosn(bool forward, TulPolygon& polygon) {
  POSITION& cached = m_vtxPosn[forward ? 1 : 0];
  if (cached != nullptr) return cached;
  const MLine* e = m_contactPosn.GetElement(&polygon);
  if (e == nullptr) return nullptr;
  POSITION pos = polygon.GetConnectors().Find(forward ? e->GetQ() : e->GetP());
  if (pos == nullptr) return nullptr;
  if (!IsCornerContact()) polygon.GetConnectors().GetNextCyclic(pos, forward);
  cached = pos;
  return pos;
}

OVO_NAMESPACE_END
