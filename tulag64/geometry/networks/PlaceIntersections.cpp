// Members of lines and arcs that answer with places: the common part of two
// collinear lines, or of two arcs on one circle, as a line place, and the
// intersection of two elements written into a point set.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Place.h"
#include "geometry/networks/PointSet.h"

OVO_NAMESPACE_BEGIN

namespace {

// The largest coordinate of the elements' ends (and of the arcs' centres).
double Magnitude(const MLine& a, const MLine& b) {
  double m = 0.0;
  for (const MLine* l : {&a, &b}) {
    for (const Point2D* e : {l->GetP(), l->GetQ()})
      if (e != nullptr) m = std::max({m, std::fabs(e->m_x), std::fabs(e->m_y)});
    if (const auto* arc = dynamic_cast<const MArc*>(l)) m = std::max({m, std::fabs(arc->GetCentre().m_x), std::fabs(arc->GetCentre().m_y)});
  }
  return m;
}

// Two curved arcs on one circle, in either sense: IsSameCircle, or else
// curvatures of equal size and centres that differ by no more than the
// rounding of centres found from ends and curvatures (which grows with the
// radius over the chord).
bool OnOneCircle(MArc& a, MLine& other) {
  if (a.IsSameCircle(other)) return true;
  auto* b = dynamic_cast<MArc*>(&other);
  if (b == nullptr || b->IsStraight() || a.IsStraight()) return false;
  const double ka = std::fabs(a.GetCurvature());
  const double kb = std::fabs(b->GetCurvature());
  if (std::fabs(ka - kb) > std::max(TUL_TOL, 64 * DBL_EPSILON * ka)) return false;
  const double r = 1 / ka;
  const double chords = std::min(a.GetChordLength(), b->GetChordLength());
  if (!(chords > TUL_TOL)) return false;
  const double reach = DoubleTul::Slack(16 * Magnitude(a, other) * (1 + r / chords));
  return a.GetCentre().Dist(&b->GetCentre()) <= reach;
}

// The place's line joins the set, which takes it over; false for a common
// part that is a single point (no longer than the rounding slack): the
// point sets find common ends through their point places.
bool AddCommonPart(Place1D& place, Set1D& set, double slack) {
  MLine* line = place.Ln();
  if (line == nullptr || line->GetLength() <= slack) return false;
  place.SetOwnsElem(false);
  set.AddLine(line);
  return true;
}

}  // namespace

bool MLine::GetCollinearIntersection(MLine& o, Place1D& place) {
  // A straight arc is measured as the segment it is (the arc's own range
  // answers only for curved arcs).
  const bool straight = IsStraight();
  RangeR1 r;
  const bool found = straight ? MLine::GetCollinearRange(o, r) : GetCollinearRange(o, r);
  if (!found || r.IsEmpty()) return false;
  if (straight) {
    place.Create(eLineElemStraight);
    GetSegment(r, place.Ln(), false);
  } else {
    place.Create(eLineElemArc);
    static_cast<MArc*>(this)->GetSegment(r, static_cast<MArc*>(place.Ln()), false);
  }
  return true;
}

bool MArc::GetCollinearIntersection(MArc& other, Place1D& place) { return MLine::GetCollinearIntersection(other, place); }

bool MLine::CalcIntersection(MLine& o, Set1D& set) {
  if (!o.IsStraight()) return o.CalcIntersection(*this, set);
  Point2D n;
  Point2D d;
  if (m_pP == nullptr || m_pQ == nullptr || o.m_pP == nullptr || o.m_pQ == nullptr) return false;
  if (!o.GetNormal(n) || !GetDir(d, true)) return false;
  // Decisions by position allow 1e-10 or, far from the origin, the
  // rounding of the coordinates.
  const double slack = DoubleTul::Slack(Magnitude(*this, o));
  const double dp = n.m_x * d.m_x + n.m_y * d.m_y;
  if (std::fabs(dp) < TUL_TOL) {
    if (MLine::Dist(*o.m_pP, nullptr, false) >= slack) return false;
    Place1D place;
    return GetCollinearIntersection(o, place) && AddCommonPart(place, set, slack);
  }
  // Lines that share an end meet there only.
  for (const Point2D* e : {m_pP, m_pQ})
    if (e->IsSame(o.m_pP, slack) || e->IsSame(o.m_pQ, slack)) return false;
  // The natural parameter of the crossing on this line, strictly inside it,
  // then inside o (or o degenerate).
  const double s = (n.m_x * (o.m_pP->m_x - m_pP->m_x) + n.m_y * (o.m_pP->m_y - m_pP->m_y)) / dp;
  if (s < slack || s > GetLength() - slack) return false;
  const Point2D at(m_pP->m_x + s * d.m_x, m_pP->m_y + s * d.m_y);
  const ELocn onOther = o.GetPointLocation(at, slack);
  if (onOther != eLocnUndef && onOther != eLocnInside) return false;
  set.AddPoint(new Point2D(at.m_x, at.m_y));
  return true;
}

bool MArc::CalcIntersection(MLine& other, Set1D& set) {
  if (IsStraight()) return other.IsStraight() ? MLine::CalcIntersection(other, set) : other.CalcIntersection(*this, set);
  InitSafe(true);
  other.InitSafe(true);
  if (!OnOneCircle(*this, other)) {
    Point2D pts[2];
    const int n = IntersectSegSeg(other, pts, nullptr, nullptr);
    if (n < 1 || n > 2) return false;
    for (int i = 0; i < n; ++i) set.AddPoint(new Point2D(pts[i].m_x, pts[i].m_y));
    return true;
  }
  Place1D place;
  return GetCollinearIntersection(static_cast<MArc&>(other), place) &&
         AddCommonPart(place, set, DoubleTul::Slack(Magnitude(*this, other)));
}

OVO_NAMESPACE_END
