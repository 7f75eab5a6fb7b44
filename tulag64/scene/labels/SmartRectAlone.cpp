// SmartRect: placing a label alone against the polygon (OptimiseIndependent
// and what rests on it: the safe form, interference of two polygon labels
// and the far test).
#include <cmath>

#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/TulPolygon.h"
#include "scene/labels/SmartRect.h"

OVO_NAMESPACE_BEGIN

bool SmartRect::OptimiseIndependent(bool markPlaced, TulPolygon& polygon) {
  if (markPlaced) m_bPlaced = true;
  if (m_edge.side < 4) return true;

  m_contactPosn.Reset();
  m_edge.Reset();
  m_vtxPosn[0] = m_vtxPosn[1] = nullptr;
  // Without a nearest element (UpdateNear not run, or an empty polygon)
  // there is nothing to touch: the label keeps its place, without contact.
  const MLine* near = m_nearPosn.GetElement(&polygon);
  if (near == nullptr || near->GetP() == nullptr || near->GetQ() == nullptr) return true;

  Ovo2d v;
  GetV(v);
  const unsigned corner = GetContactCorner();
  const double alpha = GetAlpha();
  const bool positive = alpha > TUL_TOL;
  const double diag = GetDiag();
  const double h = std::fabs(std::sin(alpha) * diag);

  const Point2D nearest(m_nearPosn.m_x, m_nearPosn.m_y);
  m_contactPosn.Copy(m_nearPosn);
  const Point2D* end = positive ? near->GetP() : near->GetQ();
  const double dist = end->Dist(&nearest);

  if (dist >= h) {
    // The corner stays on the near element: put it there.
    m_edge.ratio = 0.0;
    const double k = std::cos(alpha) * diag;
    m_centre.Set(nearest.m_x + v.m_x * k, nearest.m_y + v.m_y * k);
    UpdateRectangleContactPoint();
    m_contactPosn.m_x = m_edge.point.m_x;
    m_contactPosn.m_y = m_edge.point.m_y;
    m_contactPosn.ResetLocal();
    m_contactPosn.m_location = MLine::eLocnUndef;
    m_contactPosn.UpdateParamFromPoint(&polygon);
    return true;
  }

  // The corner would leave the element: slide along the ray until side s
  // touches the outline.
  const unsigned side = GetContactSide();
  const Ovo2d centre = m_centre;
  m_centre.Set(nearest.m_x, nearest.m_y);
  Point2D c;
  GetCorner(corner, c);
  m_centre = centre;
  Lineal2D ray;
  ray.SetOrigin(c);
  ray.SetDirection(m_ray.m_x, m_ray.m_y);
  m_contactPosn.SetPoint(nearest);
  m_contactPosn.ResetLocal();
  m_contactPosn.m_location = MLine::eLocnUndef;
  m_contactPosn.UpdateFromPoint(&polygon);
  const ETri r = polygon.FindContact(static_cast<unsigned char>(side), ray, m_contactPosn, !positive);
  if (r == eTriUndef) {
    // No place on the outline where the side could rest (the walk came
    // round): the label keeps its place, without a contact.
    m_contactPosn.Reset();
    m_edge.Reset();
    return true;
  }

  const Point2D contact(m_contactPosn.m_x, m_contactPosn.m_y);
  Point2D along;
  GetSideVector(side, along);
  Lineal2D sideLine;
  sideLine.SetOrigin(contact);
  sideLine.SetDirection(along.m_x, along.m_y);
  Point2D at;
  if (ray.GetIntersection(sideLine, at)) SetCornerLocation(corner, at);
  if (r == eTriYes) {
    m_edge.side = static_cast<std::uint8_t>(corner);
  } else {
    m_edge.side = static_cast<std::uint8_t>(side);
    Point2D start;
    GetCorner(side, start);
    m_edge.ratio = start.Dist(&contact);
  }
  m_edge.point.Set(contact.m_x, contact.m_y);
  return true;
}

void SmartRect::OptimiseIndependentSafe(TulPolygon& polygon) {
  if (m_edge.side > 3) OptimiseIndependent(false, polygon);
}

bool SmartRect::IsInterference(SmartRect* other, TulPolygon& polygon) {
  if (other == nullptr) return false;
  OptimiseIndependentSafe(polygon);
  other->OptimiseIndependentSafe(polygon);
  return LabelRect::IsInterference(other);
}

bool SmartRect::IsFar(SmartRect* ref, bool forward, TulPolygon& polygon) {
  if (ref == nullptr) return false;
  OptimiseIndependent(false, polygon);
  const Ovo2d w(m_nearPosn.m_x - ref->m_anchor.m_x, m_nearPosn.m_y - ref->m_anchor.m_y);
  double d = S1::DiffSigned(w.GetPolarAngle(), ref->GetRayIntoRectPolarAngle());
  if (!forward) d = -d;
  return d < -TUL_TOL || d > 2.827433388230811;
}

OVO_NAMESPACE_END
