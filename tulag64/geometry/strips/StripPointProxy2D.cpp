// Strip point proxies: half elements of an internal proxy and the location
// of one proxy against another.
#include "geometry/strips/StripPointProxy2D.h"

#include <cmath>

#include "geometry/arcs/MArc.h"

// Finds on which side of one strip point another strip runs. GetProxyLocation first brings the two
// proxies to a comparable form. Two corners go straight to the base class, an inner point against
// a corner is split by GetCorner into two half elements, and two inner points are compared by
// their after halves alone.
OVO_NAMESPACE_BEGIN

void StripPointProxy2D::GetLineInternal(MLine& line, bool second) const {
  if (!IsInternal() || line.GetP() == nullptr || line.GetQ() == nullptr) return;
  const MLine& e = *m_pSide1;
  Point2D at;
  e.GetPoint(m_ratio, at);
  line.CopyState(e);
  if (second) {
    // The ends are written after CopyState, so they stand whatever that call brings along.
    line.GetP()->Copy(at, false);
    line.GetQ()->Copy(*e.GetQ(), false);
  } else {
    line.GetP()->Copy(*e.GetP(), false);
    line.GetQ()->Copy(at, false);
  }
  // A half arc spans less angle than the whole one, so its sweep is worked out again; straight
  // lines are finished here.
  if (std::fabs(line.GetCurvature()) <= TUL_TOL || !line.IsKindOf(RUNTIME_CLASS(MArc))) return;
  auto& arc = static_cast<MArc&>(line);
  if (arc.IsInitOK())
    arc.SetSweepAngleInit();
  else
    arc.Init();
}

void StripPointProxy2D::GetCorner(Corner2D& corner) const {
  GetLineInternal(*corner.GetSide(true), false);
  GetLineInternal(*corner.GetSide(false), true);
}

void StripPointProxy2D::GetPoint2(Point2D& point) const {
  if (IsInternal())
    m_pSide1->GetPoint(m_ratio, point);
  else
    GetApex(point);
}

Corner2D::ECornerLocn StripPointProxy2D::GetProxyLocation(StripPointProxy2D& other, Point2D** apex) {
  const bool mine = IsInternal();
  const bool theirs = other.IsInternal();
  if (!mine && !theirs) return GetCornerLocation(other, apex);
  if (mine != theirs) {
    // The internal one as a corner of its two half elements.
    Corner2D halves(true);
    if (mine) {
      GetCorner(halves);
      return halves.GetCornerLocation(other, apex);
    }
    other.GetCorner(halves);
    return GetCornerLocation(halves, apex);
  }
  MArc after(eLineCreateOwned);
  MArc otherAfter(eLineCreateOwned);
  GetLineInternal(after, true);
  other.GetLineInternal(otherAfter, true);
  MLine::ELocn kind = MLine::eLocnUndef;
  const MLine::ELocn l = after.GetLineLocation(otherAfter, true, &kind);
  ECornerLocn r = eCornerUndef;
  if (kind == MLine::eLocnLeft || kind == MLine::eLocnRight)
    r = eCornerCrossing;
  else if (l == MLine::eLocnLeft)
    r = eCornerLeft;
  else if (l == MLine::eLocnRight)
    r = eCornerRight;
  else if (l == MLine::eLocnBeforeP)
    r = eCornerAlong4;
  else if (l == MLine::eLocnBeyondQ)
    r = eCornerAlong3;
  // Only the side and crossing answers name a point of the other strip; along and undefined
  // answers hand back null.
  if (apex != nullptr)
    *apex = r == eCornerLeft || r == eCornerCrossing || r == eCornerRight ? other.m_pSide1->GetP() : nullptr;
  return r;
}

OVO_NAMESPACE_END
