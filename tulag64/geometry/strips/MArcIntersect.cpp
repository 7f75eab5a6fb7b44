// Intersections of the arc with records: an arc against a line or another
// arc, the point and location forms, the ordered form and the first crossing
// along a ray. Defined beside the records, which carry strip positions.
#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/strips/LinesIntersInfo.h"

OVO_NAMESPACE_BEGIN

namespace {

bool OnElement(MLine::ELocn l) { return l >= MLine::eLocnInside && l <= MLine::eLocnOnLine; }

const MArc* AsCurvedArc(const MLine& l) {
  if (!l.IsKindOf(RUNTIME_CLASS(MArc)) || l.IsStraight()) return nullptr;
  return static_cast<const MArc*>(&l);
}

// Point and, where wanted, the locations on this element (0) and other (1).
void Fill(LinesSingleIntersInfo& rec, const Point2D& pt, MLine::ELocn onThis, MLine::ELocn onOther) {
  rec.m_point.m_x = pt.m_x;
  rec.m_point.m_y = pt.m_y;
  if (rec.m_bWantLocation[0]) rec.m_locations[0] = onThis;
  if (rec.m_bWantLocation[1]) rec.m_locations[1] = onOther;
}

}  // namespace

int MArc::Intersect(const MLine& other, LinesIntersInfo& info) const {
  info.ResetResults(false);
  const int n = IntersectCore(other, info);
  info.UpdateState();
  return n;
}

int MArc::IntersectCore(const MLine& other, LinesIntersInfo& info) const {
  const MArc* arc = AsCurvedArc(other);
  // A straight arc answers as its chord; the segment's own rule hands a
  // curved other the pair with the records swapped.
  if (IsStraight()) return MLine::IntersectSegSeg(other, info);
  // Both circles are read initialised: an arc loaded from a file carries
  // no centre until it is.
  Circle2D mine;
  if (!GetCircle(mine)) return 0;
  Point2D pts[2];
  MLine::ELocn locs[2] = {eLocnUndef, eLocnUndef};
  if (arc != nullptr) {
    Circle2D theirs;
    if (!arc->GetCircle(theirs)) return 0;
    const int n = theirs.IntersectCurvedSegment(*this, pts, locs);
    if (n < 1 || n > 2) return n;
    int found = 0;
    for (int i = 0; i < n; ++i) {
      const ELocn onOther = arc->GetPointLocation(pts[i], TUL_TOL);
      if (!OnElement(onOther)) continue;
      Fill(info.m_records[found], pts[i], locs[i], onOther);
      ++found;
    }
    return found;
  }
  int n = 0;
  if (info.m_bSegment[1]) {
    n = mine.IntersectCurvedSegment(other, pts, locs);
  } else {
    n = mine.Intersect(other, pts);
    locs[0] = locs[1] = eLocnInside;
  }
  if (n < 1 || n > 2) return n;
  const ELocn first = GetPointLocation(pts[0], TUL_TOL);
  const ELocn second = n == 2 ? GetPointLocation(pts[1], TUL_TOL) : eLocnUndef;
  if (!OnElement(first)) {
    if (n == 2 && OnElement(second)) {
      Fill(info.m_records[0], pts[1], second, locs[1]);
      return 1;
    }
    return 0;
  }
  if (n == 1 || !OnElement(second)) {
    Fill(info.m_records[0], pts[0], first, locs[0]);
    return 1;
  }
  // Both on the arc: in order along other from its start.
  int a = 0;
  const Point2D* start = other.GetP();
  if (start != nullptr && pts[1].Dist(start) < pts[0].Dist(start)) a = 1;
  Fill(info.m_records[0], pts[a], a == 0 ? first : second, locs[a]);
  Fill(info.m_records[1], pts[1 - a], a == 0 ? second : first, locs[1 - a]);
  return 2;
}

int MArc::Intersect(const MLine& other, Point2D* pts, ELocn* onThis, ELocn* onOther) const {
  LinesIntersInfo info(pts != nullptr);
  for (LinesSingleIntersInfo& rec : info.m_records) {
    rec.m_bWantLocation[0] = onThis != nullptr;
    rec.m_bWantLocation[1] = onOther != nullptr;
  }
  const int n = Intersect(other, info);
  for (int i = 0; i < 2; ++i) {
    if (pts != nullptr) pts[i] = info.m_records[i].m_point;
    if (onThis != nullptr) onThis[i] = info.m_records[i].m_locations[0];
    if (onOther != nullptr) onOther[i] = info.m_records[i].m_locations[1];
  }
  return n;
}

int MArc::Intersect(const MLine& other, Point2D* pts, bool ordered, ELocn* onThis, ELocn* onOther) const {
  const int n = Intersect(other, pts, onThis, onOther);
  if (n != 2 || !ordered) return n;
  Point2D a;
  Point2D b;
  if (!GetDir(a, true) || !other.GetDir(b, true) || a.Prod(b) >= -TUL_TOL) return n;
  if (pts != nullptr) std::swap(pts[0].m_x, pts[1].m_x), std::swap(pts[0].m_y, pts[1].m_y);
  if (onThis != nullptr) std::swap(onThis[0], onThis[1]);
  if (onOther != nullptr) std::swap(onOther[0], onOther[1]);
  return n;
}

int MArc::Intersect(const MLine& other, Point2D* pts) const { return Intersect(other, pts, false, nullptr, nullptr); }

int MArc::IntersectSegSeg(const MLine& other, Point2D* pts, ELocn* onThis, ELocn* onOther) const {
  return Intersect(other, pts, true, onThis, onOther);
}

double MArc::GetFirstIntersection(const Lineal2D& ray) const {
  Point2D from(ray.GetOrigin().m_x, ray.GetOrigin().m_y);
  Point2D to;
  ray.GetPoint(100000.0, to);
  MLine segment(&from, &to);
  Point2D pts[2];
  const int n = Intersect(segment, pts, true, nullptr, nullptr);
  if (n == 0) return TUL_UNSET;
  if (n > 2) {
    // A straight arc along the ray: where its nearer end lies ahead.
    Point2D d;
    if (!segment.GetDir(d, true)) return TUL_UNSET;
    const double s0 = (GetP()->m_x - from.m_x) * d.m_x + (GetP()->m_y - from.m_y) * d.m_y;
    const double s1 = (GetQ()->m_x - from.m_x) * d.m_x + (GetQ()->m_y - from.m_y) * d.m_y;
    if (std::max(s0, s1) < 0.0) return TUL_UNSET;
    return std::max(0.0, std::min(s0, s1));
  }
  // The crossing nearest to the origin (the ordered records follow the arc).
  double best = pts[0].Dist(&from);
  if (n == 2) best = std::min(best, pts[1].Dist(&from));
  return best;
}

OVO_NAMESPACE_END
