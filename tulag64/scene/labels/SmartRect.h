// SmartRect: the label of the arrangement around a polygon (LabelArrangeAlg).
// Its anchor lies inside a closed polygon taken counter-clockwise (the
// outline of a drawn object); the label is placed outside, touching the
// outline, on the ray from the anchor through the nearest outline point.
// "Forward" is the polygon's direction of travel.
//
// Contact: m_edge is the contact on the label's own outline. Its side holds
// the contact side (0 to 3), or for a corner contact the contact corner
// (0 to 3); 4 or more means no contact yet (reset: 5). Its ratio is the
// distance from the start corner of that side to the contact point (-1 not
// known: computed on demand), its point the contact point (1e307 unset).
// m_contactPosn is the same contact as a position on the polygon.
//
// Caches, each computed on first use and dropped by Reset: the ray (unit
// direction from the nearest polygon point to the anchor; (1e307, 1e307)
// not computed), its polar angle and alpha (10 = not computed; valid below
// 4), the contact corner (in m_edge.side) and the polygon vertices before and
// after the contact (m_vtxPosn, null not known).
//
// Ownership: the label owns its pushed copy (m_pPushed, made by the first
// Push) and frees it in Reset and in the destructor. The owner polygon and
// the cluster are links only. m_nearPosn's owner link holds the label's own
// address, so that a position found in a sorted position array leads back to
// its label; copying or assigning a label never copies m_nearPosn's link.
//
// Copies: the copy constructor gives a reset label and then Copy; Copy takes
// the geometry (LabelRect::Copy), the vertex caches, the indices, the near
// distance, ray angle, alpha, cluster, owner, ray, edge and contact
// position, but not m_nearPosn, the placed flag or the pushed copy.
// Assignment copies every field but the pushed copy, which stays the
// target's own.
#pragma once

#include <cstdint>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "geometry/grids/Rectangle.h"
#include "geometry/strips/StripPosn.h"
#include "platform/afxcoll.h"
#include "scene/labels/LabelRect.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class LabelCluster;
class RangeR12D;
class TulPolygon;

class SmartRect : public LabelRect {
 public:
  // LabelRect defaults, then Reset.
  SmartRect();
  SmartRect(const SmartRect& src);
  SmartRect& operator=(const SmartRect& src);
  // Frees the pushed copy.
  ~SmartRect();

  using LabelRect::IsInterference;

  // See the header comment.
  void Copy(const SmartRect& src);
  // LabelRect::Reset, then the reset values of the fields (no contact,
  // nothing cached, near position reset with its owner link to this label);
  // the pushed copy is freed.
  void Reset();
  // LabelRect::Reset and no cluster: the label may be placed again.
  void ResetMin();
  // Saves a copy of the label (Copy) in m_pPushed, made on first use.
  void Push();
  // Copy from the pushed copy; nothing without one.
  void Pop();

  // ---- nearest polygon point and the ray
  // m_dNearDist := the polygon's distance to the anchor, the nearest
  // position in m_nearPosn (ratio and location completed from its point).
  void UpdateNear(TulPolygon& polygon);
  // Only when the ray is not computed: for an anchor within 0.001 of the
  // polygon (with an owner and a near element), the unit left normal of the
  // near element; otherwise the anchor minus the nearest point, normalised.
  void UpdateRay();
  // Polar angle of the ray, cached.
  double GetRayPolarAngle();
  // The ray's polar angle turned by pi, in one turn.
  double GetRayIntoRectPolarAngle();
  // v := the reversed ray.
  void GetV(Ovo2d& v);
  // The contact side or corner when there is a contact; otherwise the
  // corner that points back to the anchor, stored in m_edge.side.
  unsigned GetContactCorner();
  // The signed turn from the ray to the contact corner's direction
  // (S1::DiffSigned(corner angle, ray angle)), cached. Positive: the corner
  // lies towards the near element's start P.
  double GetAlpha();
  // The side that the ray's direction meets (GetSideInDirection).
  unsigned GetContactSide();

  // ---- the contact on the label's outline
  // The side on which m_edge.point lies, by the x and y limits it lies on
  // (tolerance 1e-6); at a corner the side that starts there. A point on no
  // x limit answers 0 when it lies on the lower y limit, else 2.
  unsigned GetSideFromPoint() const;
  // m_edge.side := GetSideFromPoint.
  void UpdateSideFromPoint();
  // When m_edge.point is not set: the rectangle's point at m_edge.
  void UpdateRectangleContactPoint();
  // p := the contact point (computed when not set); p unchanged without a
  // contact.
  void GetContact(Point2D& p);
  // When m_edge.ratio is not above -1e-10: ratio := distance from the
  // contact point to corner m_edge.side.
  void UpdateRectContactParam();
  // The contact is at a corner of the label (RectangleEdgePosition::IsCorner,
  // with the ratio completed first).
  bool IsCornerContact();
  // The same answered on a copy; this label is left unchanged.
  bool IsCornerContactConst() const;
  // Centre-to-anchor distance over the near distance; 2.0 when the near
  // distance is not known (above 1e306) or below 1e-10.
  double GetRelativeDeviationFromOptimal() const;

  // ---- placement
  // Places the label alone against the polygon, touching it on the ray's
  // side; with markPlaced, also marks it placed. Nothing but the mark when
  // the label already has a contact. Without a near element, or when the
  // slide finds no contact on the outline (TulPolygon::FindContact answers
  // -1), the label keeps its place and gets no contact. Always true.
  bool OptimiseIndependent(bool markPlaced, TulPolygon& polygon);
  // OptimiseIndependent(false) unless the label already has a contact.
  void OptimiseIndependentSafe(TulPolygon& polygon);
  // Both labels placed alone first when they have no contact, then
  // LabelRect::IsInterference. False for null.
  bool IsInterference(SmartRect* other, TulPolygon& polygon);
  // band := other's rectangle against side s of this one (MakeNeigbour),
  // with its range on the sliding axis set to this rectangle's.
  void GetSlidingRange(unsigned side, bool forward, const SmartRect* other, RangeR12D& band) const;
  // Walks the polygon from this label's contact in the walking direction for
  // the place where a neighbour sliding in band meets it: 0 the outline
  // leaves the band through its end side (it turns around this label's
  // corner, or runs on along this label's side line), posn at the crossing;
  // 1 it meets the band's far side, or the end side at the far corner;
  // -1 no contact (no near element, no element position, or the walk came
  // round).
  ETri GetContactPointSliding(unsigned side, const RangeR12D& band, bool forward, TulPolygon& polygon,
                              StripPosnBase& posn);
  // Places other against this label, sliding along the polygon from this
  // label's contact; false (other unchanged) for null, without a near
  // element or when no contact is found.
  bool PositionNeighbour(SmartRect* other, bool forward, TulPolygon& polygon);
  // Seen from ref's anchor, this label's nearest point lies behind, or more
  // than 0.9 pi ahead of, ref's reversed ray (negated walking backward).
  // Places this label alone first.
  bool IsFar(SmartRect* ref, bool forward, TulPolygon& polygon);
  // The polygon's connector before (backward) or after (forward) the
  // contact, cached; null without a contact element.
  POSITION GetVtxPosn(bool forward, TulPolygon& polygon);
  // The contact agrees with the rectangle: true without a contact.
  bool IsValid() const;

  std::int64_t m_nIndex = -1;
  TulPolygon* m_pOwner = nullptr;
  LabelCluster* m_pCluster = nullptr;
  StripPosnBase m_nearPosn;
  std::int64_t m_nGeomIndex = -1;
  std::int64_t m_nPriorityIndex = -1;
  double m_dNearDist = TUL_UNSET;
  RectangleEdgePosition m_edge;
  StripPosnBase m_contactPosn;
  // 0 backward (before the contact), 1 forward.
  POSITION m_vtxPosn[2] = {nullptr, nullptr};
  Ovo2d m_ray{TUL_UNSET, TUL_UNSET};
  double m_dRayAngle = 10.0;
  double m_dAlpha = 10.0;
  SmartRect* m_pPushed = nullptr;

 private:
  // The reset values of SmartRect's own fields, the pushed copy aside.
  void ResetOwn();
  // The fields Copy takes beyond LabelRect::Copy.
  void CopyOwn(const SmartRect& src);
};

OVO_NAMESPACE_END
