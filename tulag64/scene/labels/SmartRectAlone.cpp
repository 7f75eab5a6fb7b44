// SmartRect: placing a label alone against the polygon (OptimiseIndependent
// and what rests on it: the safe form, interference of two polygon labels
// and the far test).
#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/grids/Rectangle.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/TulPolygon.h"
#include "scene/labels/SmartRect.h"

OVO_NAMESPACE_BEGIN

namespace {

// The open range (lo, hi) of shifts t for which the segment a-b enters the
// open rectangle of half sizes hw, hh centred at c + t v: the shifts where
// their projections overlap on each separating axis (x, y and the
// segment's normal); at lo and hi they touch. An axis along which the
// rectangle does not move must overlap by more than eps. False when there
// is no such shift.
bool EnteringShifts(const Point2D& a, const Point2D& b, const Ovo2d& c, double hw, double hh, const Ovo2d& v,
                    double eps, double& lo, double& hi) {
  lo = -std::numeric_limits<double>::infinity();
  hi = std::numeric_limits<double>::infinity();
  Ovo2d axes[3] = {Ovo2d(1, 0), Ovo2d(0, 1), Ovo2d(a.m_y - b.m_y, b.m_x - a.m_x)};
  const int count = axes[2].Normalise() ? 3 : 2;
  for (int i = 0; i < count; ++i) {
    const Ovo2d& n = axes[i];
    const double reach = hw * std::fabs(n.m_x) + hh * std::fabs(n.m_y);
    const double at = c.Prod(n);
    const double k = v.Prod(n);
    const double pa = a.m_x * n.m_x + a.m_y * n.m_y, pb = b.m_x * n.m_x + b.m_y * n.m_y;
    // Overlap: at + t k + reach > min and at + t k - reach < max.
    const double low = std::min(pa, pb) - reach - at;
    const double high = std::max(pa, pb) + reach - at;
    if (std::fabs(k) < 1e-12) {
      if (!(low + eps < 0.0 && 0.0 < high - eps)) return false;
      continue;
    }
    if (!(low + eps < high - eps)) return false;
    double t0 = low / k, t1 = high / k;
    if (k < 0.0) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (!(lo < hi)) return false;
  }
  return true;
}

}  // namespace

double SmartRect::ClearOutline(TulPolygon& polygon, const Ovo2d& base, const Ovo2d& v, double t,
                               POSITION& blocking) const {
  const double magnitude = std::max(std::fabs(base.m_x), std::fabs(base.m_y)) + 2.0 * (m_dHalfWidth + m_dHalfHeight);
  const double eps = DoubleTul::Slack(magnitude);
  blocking = nullptr;
  // t only grows, past one element's range at a time: a pass that moves
  // nothing ends the search, and there are at most as many moving passes
  // as elements.
  for (INT_PTR pass = 0, n = polygon.GetCount(); pass <= n; ++pass) {
    bool moved = false;
    for (POSITION pos = polygon.GetHeadPosition(); pos != nullptr;) {
      const POSITION here = pos;
      const MLine* e = polygon.GetNext(pos);
      if (e->GetP() == nullptr || e->GetQ() == nullptr) continue;
      double lo = 0.0, hi = 0.0;
      if (EnteringShifts(*e->GetP(), *e->GetQ(), base, m_dHalfWidth, m_dHalfHeight, v, eps, lo, hi) &&
          lo + eps < t && t < hi - eps) {
        t = hi;
        blocking = here;
        moved = true;
      }
    }
    if (!moved) break;
  }
  return t;
}

double SmartRect::ClearOutside(TulPolygon& polygon, const Ovo2d& base, const Ovo2d& v, double t,
                               POSITION& blocking) const {
  const double magnitude = std::max(std::fabs(base.m_x), std::fabs(base.m_y)) + 2.0 * (m_dHalfWidth + m_dHalfHeight);
  const double eps = DoubleTul::Slack(magnitude);
  t = ClearOutline(polygon, base, v, t, blocking);
  // A clear place may lie wholly inside the polygon (the way out crossed a
  // spike of the outline): on to the next place where an element enters,
  // and clear from there. Each round passes one more element's range.
  for (INT_PTR round = 0, n = polygon.GetCount(); round < n; ++round) {
    const Point2D centre(base.m_x + v.m_x * t, base.m_y + v.m_y * t);
    if (polygon.GetPointLocation(centre) != MLineStrip::eLocnInside) break;
    double nextLo = std::numeric_limits<double>::infinity(), nextHi = nextLo;
    for (POSITION pos = polygon.GetHeadPosition(); pos != nullptr;) {
      const MLine* e = polygon.GetNext(pos);
      double lo = 0.0, hi = 0.0;
      if (e->GetP() != nullptr && e->GetQ() != nullptr &&
          EnteringShifts(*e->GetP(), *e->GetQ(), base, m_dHalfWidth, m_dHalfHeight, v, eps, lo, hi) && lo > t &&
          lo < nextLo) {
        nextLo = lo;
        nextHi = hi;
      }
    }
    if (!std::isfinite(nextLo)) break;
    t = ClearOutline(polygon, base, v, std::isfinite(nextHi) ? 0.5 * (nextLo + nextHi) : nextLo + 1.0, blocking);
  }
  return t;
}

void SmartRect::TakeContact(TulPolygon& polygon, POSITION element) {
  const MLine* e = polygon.GetAt(element);
  const Point2D& p = *e->GetP();
  const Point2D& q = *e->GetQ();
  const double diag = GetDiag();
  const double magnitude = std::max(std::fabs(m_centre.m_x), std::fabs(m_centre.m_y)) + diag;
  const double tol = std::max(100.0 * DoubleTul::Slack(magnitude), 1e-9 * diag);
  Rectangle box;
  GetRectangle(box);
  // A vertex of the element on the rectangle is the contact (the start
  // when both are); otherwise the element runs past the rectangle's corner
  // nearest to it.
  double t = -1.0;
  if (box.Dist(p) < tol)
    t = 0.0;
  else if (box.Dist(q) < tol)
    t = 1.0;
  Point2D x;
  if (t >= 0.0) {
    x.Set(t == 0.0 ? p.m_x : q.m_x, t == 0.0 ? p.m_y : q.m_y);
  } else {
    const Segment2D seg(p, q);
    double best = std::numeric_limits<double>::infinity();
    for (unsigned c = 0; c < 4; ++c) {
      Point2D corner;
      GetCorner(c, corner);
      const double d = seg.DistSegm(corner);
      if (d < best) {
        best = d;
        x.Set(corner.m_x, corner.m_y);
      }
    }
    t = seg.GetLength() > TUL_TOL ? p.Dist(&x) / seg.GetLength() : 0.0;
  }
  const double length = e->GetLength();

  // The corner of the label at the point, else the side it lies on.
  m_edge.Reset();
  m_edge.point.Set(x.m_x, x.m_y);
  unsigned best = 0;
  double bestDist = std::numeric_limits<double>::infinity();
  for (unsigned c = 0; c < 4; ++c) {
    Point2D corner;
    GetCorner(c, corner);
    const double d = corner.Dist(&x);
    if (d < bestDist) {
      bestDist = d;
      best = c;
    }
  }
  if (bestDist < tol) {
    m_edge.side = static_cast<std::uint8_t>(best);
    m_edge.ratio = 0.0;
  } else {
    const double gaps[4] = {std::fabs(x.m_y - GetEdgePosition(0)), std::fabs(x.m_x - GetEdgePosition(1)),
                            std::fabs(x.m_y - GetEdgePosition(2)), std::fabs(x.m_x - GetEdgePosition(3))};
    const unsigned side = static_cast<unsigned>(std::min_element(gaps, gaps + 4) - gaps);
    Point2D start;
    GetCorner(side, start);
    m_edge.side = static_cast<std::uint8_t>(side);
    m_edge.ratio = start.Dist(&x);
  }

  m_contactPosn.Reset();
  m_contactPosn.m_element = element;
  m_contactPosn.SetPoint(x);
  m_contactPosn.m_param = t * length;
  m_contactPosn.m_location = t == 0.0 ? MLine::eLocnAtP : (t == 1.0 ? MLine::eLocnAtQ : MLine::eLocnInside);
  m_contactPosn.MakeRegular(&polygon);
}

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
  GetContactCorner();
  const double alpha = GetAlpha();
  const bool positive = alpha > TUL_TOL;
  const double diag = GetDiag();
  const double h = std::fabs(std::sin(alpha) * diag);

  const Ovo2d nearest(m_nearPosn.m_x, m_nearPosn.m_y);
  const Point2D nearPoint(nearest.m_x, nearest.m_y);
  const Point2D* end = positive ? near->GetP() : near->GetQ();
  const bool cornerStays = end->Dist(&nearPoint) >= h;

  // The corner stays on the near element: the rectangle moved out along v
  // until that corner touches it. Otherwise the label slides out from its
  // centre at the nearest point. Either way it then moves on along v as far
  // as any element of the polygon still enters it.
  const double start = cornerStays ? std::cos(alpha) * diag : 0.0;
  POSITION blocking = nullptr;
  const double t = ClearOutside(polygon, nearest, v, start, blocking);
  const Ovo2d before = m_centre;
  m_centre.Set(nearest.m_x + v.m_x * t, nearest.m_y + v.m_y * t);
  if (cornerStays && blocking == nullptr) {
    m_edge.ratio = 0.0;
    UpdateRectangleContactPoint();
    m_contactPosn.Copy(m_nearPosn);
    m_contactPosn.m_x = m_edge.point.m_x;
    m_contactPosn.m_y = m_edge.point.m_y;
    m_contactPosn.ResetLocal();
    m_contactPosn.m_location = MLine::eLocnUndef;
    m_contactPosn.UpdateParamFromPoint(&polygon);
    return true;
  }
  if (blocking == nullptr) {
    // Nothing of the outline reaches the rectangle at the nearest point
    // (a degenerate outline): the label keeps its place, without contact.
    m_centre = before;
    m_edge.Reset();
    return true;
  }
  TakeContact(polygon, blocking);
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
