// SmartRect: copies, reset and the pushed copy, the nearest polygon point,
// the ray and its caches, the contact on the label's outline, validity.
// Placement against the polygon lives in SmartRectPlacement.cpp.
#include "scene/labels/SmartRect.h"

#include <cmath>
#include <cstdint>

#include "geometry/base/RangeR12D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/TulPolygon.h"
#include "tulbl64/ranges.h"

// Derives where a label should touch the polygon and keeps the results as lazily filled state. The
// flow starts at UpdateNear, whose nearest point gives the ray; the ray gives its polar angle,
// that angle the contact corner, and both together alpha. A second group of methods converts
// between side, ratio and point of m_edge. Sentinels (1e307, 10, side 5, ratio -1) mark what is
// not computed, so a changed anchor or size shows in the caches only after Reset.
OVO_NAMESPACE_BEGIN

namespace {

// The distance from the edge point to the start corner of its side, for an
// edge position whose ratio is not known yet; the ratio is left as it is
// without a contact or without an edge point.
void CompleteEdgeRatio(const LabelRect& label, RectangleEdgePosition& edge) {
  if (edge.ratio > -TUL_TOL) return;
  if (edge.side > 3 || !(std::fabs(edge.point.m_x) < 1e306)) return;
  Point2D corner;
  label.GetCorner(edge.side, corner);
  const Point2D at(edge.point.m_x, edge.point.m_y);
  edge.ratio = corner.Dist(&at);
}

}  // namespace

// ---------------------------------------------------------------- copies

SmartRect::SmartRect() { ResetOwn(); }

// The base is built by default instead of copied, so the placed flag stays false, and m_nearPosn
// stays reset until UpdateNear runs on the copy.
SmartRect::SmartRect(const SmartRect& src) : LabelRect() {
  ResetOwn();
  Copy(src);
}

SmartRect& SmartRect::operator=(const SmartRect& src) {
  if (&src == this) return *this;
  LabelRect::operator=(src);
  m_nIndex = src.m_nIndex;
  m_pOwner = src.m_pOwner;
  m_pCluster = src.m_pCluster;
  m_nearPosn = src.m_nearPosn;  // the owner link stays this label's
  m_nGeomIndex = src.m_nGeomIndex;
  m_nPriorityIndex = src.m_nPriorityIndex;
  m_dNearDist = src.m_dNearDist;
  m_edge = src.m_edge;
  m_contactPosn = src.m_contactPosn;
  m_vtxPosn[0] = src.m_vtxPosn[0];
  m_vtxPosn[1] = src.m_vtxPosn[1];
  m_ray = src.m_ray;
  m_dRayAngle = src.m_dRayAngle;
  m_dAlpha = src.m_dAlpha;
  return *this;
}

SmartRect::~SmartRect() { delete m_pPushed; }

void SmartRect::Copy(const SmartRect& src) {
  if (&src == this) return;
  LabelRect::Copy(src);
  CopyOwn(src);
}

void SmartRect::CopyOwn(const SmartRect& src) {
  m_vtxPosn[0] = src.m_vtxPosn[0];
  m_vtxPosn[1] = src.m_vtxPosn[1];
  m_nIndex = src.m_nIndex;
  m_nGeomIndex = src.m_nGeomIndex;
  m_nPriorityIndex = src.m_nPriorityIndex;
  m_dNearDist = src.m_dNearDist;
  m_dRayAngle = src.m_dRayAngle;
  m_dAlpha = src.m_dAlpha;
  m_pCluster = src.m_pCluster;
  m_pOwner = src.m_pOwner;
  m_ray = src.m_ray;
  m_edge = src.m_edge;
  m_contactPosn = src.m_contactPosn;
}

// m_pPushed is left out because Reset frees it separately. The value 10.0 works as a marker since
// polar angles end at pi, below the limit of 4 that the getters test.
void SmartRect::ResetOwn() {
  m_nIndex = -1;
  m_pOwner = nullptr;
  m_pCluster = nullptr;
  m_nearPosn.Reset();
  m_nearPosn.m_ownerLink = reinterpret_cast<std::uintptr_t>(this);
  m_nGeomIndex = -1;
  m_nPriorityIndex = -1;
  m_dNearDist = TUL_UNSET;
  m_edge.Reset();
  m_contactPosn.Reset();
  m_vtxPosn[0] = m_vtxPosn[1] = nullptr;
  m_ray.Set(TUL_UNSET, TUL_UNSET);
  m_dRayAngle = 10.0;
  m_dAlpha = 10.0;
}

void SmartRect::Reset() {
  LabelRect::Reset();
  ResetOwn();
  delete m_pPushed;
  m_pPushed = nullptr;
}

// The contact and the ray caches survive, so OptimiseIndependent still returns early on a label
// that had a contact.
void SmartRect::ResetMin() {
  LabelRect::Reset();
  m_pCluster = nullptr;
}

// One level only: a second Push overwrites the first. Copy never carries m_pPushed, so saved
// copies do not chain.
void SmartRect::Push() {
  if (m_pPushed == nullptr) m_pPushed = new SmartRect();
  m_pPushed->Copy(*this);
}

// The saved copy is kept, so Pop can be repeated. The placed flag and m_nearPosn keep their
// current values, as Copy skips them.
void SmartRect::Pop() {
  if (m_pPushed != nullptr) Copy(*m_pPushed);
}

// ---------------------------------------------------------------- near point and ray

void SmartRect::UpdateNear(TulPolygon& polygon) {
  StripPosn found;
  const Point2D anchor(m_anchor.m_x, m_anchor.m_y);
  m_dNearDist = polygon.DistPt(anchor, &found);
  m_nearPosn.Copy(found);
  m_nearPosn.UpdateFromPoint(&polygon);
}

void SmartRect::UpdateRay() {
  if (std::fabs(m_ray.m_x) < 1e306) return;
  const MLine* near = m_nearPosn.GetElement(m_pOwner);
  // So close to the outline the difference below is too short to give a dependable direction. The
  // left normal points into a counter-clockwise polygon, the same sense as nearest point to
  // anchor.
  if (m_dNearDist < 0.001 && near != nullptr) {
    Point2D n;
    near->GetNormal(n);
    m_ray.Set(n.m_x, n.m_y);
    return;
  }
  m_ray.Set(m_anchor.m_x - m_nearPosn.m_x, m_anchor.m_y - m_nearPosn.m_y);
  m_ray.Normalise();
}

double SmartRect::GetRayPolarAngle() {
  if (m_dRayAngle < 4.0) return m_dRayAngle;
  UpdateRay();
  m_dRayAngle = m_ray.GetPolarAngle();
  return m_dRayAngle;
}

double SmartRect::GetRayIntoRectPolarAngle() { return S1::Factorize(GetRayPolarAngle() + TUL_PI); }

void SmartRect::GetV(Ovo2d& v) {
  UpdateRay();
  v.Set(-m_ray.m_x, -m_ray.m_y);
}

// Each quadrant of the ray angle maps to one corner: pi/4 gives 2.5, floored to corner 2 (upper
// right); pi gives 4, which wraps to corner 0. Storing the result makes the label look as if it
// had a contact, so OptimiseIndependent resets m_edge before calling this.
unsigned SmartRect::GetContactCorner() {
  if (m_edge.side < 4) return m_edge.side;
  const int quadrant = zStickyFloor((GetRayPolarAngle() + TUL_PI) / TUL_PI_2);
  m_edge.side = static_cast<std::uint8_t>(ZGroup::Factorize(4, quadrant));
  return m_edge.side;
}

double SmartRect::GetAlpha() {
  if (m_dAlpha < 4.0) return m_dAlpha;
  // With half sizes 2 and 1 and a ray at 0.785, corner 2 lies at 0.464 and alpha is about -0.321.
  // It must be cached before a side contact overwrites the corner in m_edge.side.
  const double corner = GetCornerPolarAngle(GetContactCorner());
  m_dAlpha = S1::DiffSigned(corner, GetRayPolarAngle());
  return m_dAlpha;
}

unsigned SmartRect::GetContactSide() { return GetSideInDirection(GetRayPolarAngle()); }

// ---------------------------------------------------------------- contact on the outline

unsigned SmartRect::GetSideFromPoint() const {
  constexpr double kOnLimit = 1e4 * TUL_TOL;
  RangeR1 x, y;
  GetRange(0, x);
  GetRange(1, y);
  const int fx = x.FindLimit(m_edge.point.m_x, kOnLimit);
  const int fy = y.FindLimit(m_edge.point.m_y, kOnLimit);
  if (fx >= 2) return fy > 0 ? 2 : 0;
  if (fy >= 2) return fx == 1 ? 1 : 3;
  // On an x limit and a y limit at once, the corner number is the answer: right and upper give 2,
  // right and lower 1, left and upper 3, left and lower 0.
  if (fx == 1) return fy > 0 ? 2 : 1;
  return fy > 0 ? 3 : 0;
}

void SmartRect::UpdateSideFromPoint() { m_edge.side = static_cast<std::uint8_t>(GetSideFromPoint()); }

void SmartRect::UpdateRectangleContactPoint() {
  if (std::fabs(m_edge.point.m_x) < 1e306) return;
  // A ratio not known yet stands for the side's start corner.
  RectangleEdgePosition at = m_edge;
  if (at.ratio < 0.0) at.ratio = 0.0;
  GetEdgePoint(at, m_edge.point);
}

void SmartRect::GetContact(Point2D& p) {
  if (m_edge.side > 3) return;
  UpdateRectangleContactPoint();
  p.Set(m_edge.point.m_x, m_edge.point.m_y);
}

void SmartRect::UpdateRectContactParam() { CompleteEdgeRatio(*this, m_edge); }

bool SmartRect::IsCornerContact() {
  if (m_edge.ratio < -TUL_TOL) UpdateRectContactParam();
  return m_edge.IsCorner();
}

bool SmartRect::IsCornerContactConst() const {
  RectangleEdgePosition copy = m_edge;
  CompleteEdgeRatio(*this, copy);
  return copy.IsCorner();
}

double SmartRect::GetRelativeDeviationFromOptimal() const {
  if (m_dNearDist > 1e306 || m_dNearDist < TUL_TOL) return 2.0;
  return m_centre.Dist(&m_anchor) / m_dNearDist;
}

bool SmartRect::IsValid() const {
  constexpr double kSame = 0.0001;
  if (m_edge.side >= 4) return true;
  // This holds for corner contacts too, because side k starts at corner k and GetSideFromPoint
  // resolves a corner to that side.
  if (GetSideFromPoint() != m_edge.side) return false;
  const Point2D contact(m_edge.point.m_x, m_edge.point.m_y);
  const MLine* element = m_contactPosn.GetElement(m_pOwner);
  if (IsCornerContactConst()) {
    Point2D corner;
    GetCorner(m_edge.side, corner);
    return corner.IsSame(&contact, kSame) && element != nullptr;
  }
  // A side contact is made by a polygon vertex, so the point must coincide with the start P of the
  // contact element.
  return element != nullptr && element->GetP() != nullptr && element->GetP()->IsSame(&contact, kSame);
}

OVO_NAMESPACE_END
