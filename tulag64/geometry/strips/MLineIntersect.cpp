// Intersections of the straight segment with records: carrier lines
// against each other, a segment against a carrier line, segment against
// segment, and the common part of collinear segments. Defined beside the
// records, which carry strip positions.
#include <algorithm>
#include <cmath>

#include "geometry/lines/MLine.h"
#include "geometry/strips/LinesIntersInfo.h"

OVO_NAMESPACE_BEGIN

namespace {

// The crossing of the two carrier lines into the first record; no record
// field is written for parallel lines.
int IntersectCore(const MLine& a, const MLine& o, LinesIntersInfo& r) {
  Point2D n;
  if (a.GetP() == nullptr || a.GetQ() == nullptr || !a.GetNormal(n)) return 0;
  Point2D d;
  if (o.GetP() == nullptr || o.GetQ() == nullptr || !o.GetDir(d, true)) return 0;
  const double dp = n.Prod(d);
  if (std::fabs(dp) < TUL_TOL)
    return a.Dist(*o.GetP(), nullptr, false) < TUL_TOL ? MLine::kIntersectCollinear : 0;
  LinesSingleIntersInfo& rec = r.m_records[0];
  if (!rec.m_bWantPoint && !rec.m_bWantLocation[0] && !rec.m_bWantLocation[1]) return 1;
  const double s = -n.Prod(*o.GetP() - *a.GetP()) / dp;
  rec.m_point.m_x = o.GetP()->m_x + s * d.m_x;
  rec.m_point.m_y = o.GetP()->m_y + s * d.m_y;
  if (rec.m_bWantPoint) {
    rec.m_params[0] = TUL_UNSET;
    rec.m_params[1] = s;
  }
  if (rec.m_bWantLocation[0]) rec.m_locations[0] = a.GetPointLocation(rec.m_point, TUL_TOL);
  if (rec.m_bWantLocation[1]) {
    if (rec.m_lengths[1] < 0.0) rec.m_lengths[1] = o.GetLength();
    const double lo = rec.m_lengths[1];
    MLine::ELocn l = MLine::eLocnInside;
    if (s < 0.0)
      l = MLine::eLocnBeforeP;
    else if (s > lo)
      l = MLine::eLocnBeyondQ;
    else if (s < TUL_TOL)
      l = MLine::eLocnAtP;
    else if (s >= lo - TUL_TOL)
      // Not strictly above: on long lines lo - 1e-10 rounds to lo, and a
      // crossing exactly at Q would be taken for an inside one.
      l = MLine::eLocnAtQ;
    rec.m_locations[1] = l;
  }
  return 1;
}

}  // namespace

int MLine::Intersect(const MLine& o, LinesIntersInfo& r) const { return IntersectNonVirt(o, r); }

int MLine::IntersectNonVirt(const MLine& o, LinesIntersInfo& r) const {
  r.ResetResults(false);
  const int n = IntersectCore(*this, o, r);
  r.UpdateState();
  return n;
}

int MLine::Intersect(const MLine& o, Point2D* p) const {
  LinesIntersInfo pair(p != nullptr);
  const int n = IntersectNonVirt(o, pair);
  if (p != nullptr) pair.GetPoints(p);
  return n;
}

int MLine::IntersectSeg(const MLine& o, LinesIntersInfo& r) const {
  const bool want0 = r.m_records[0].m_bWantLocation[0];
  const bool want1 = r.m_records[1].m_bWantLocation[0];
  r.m_records[0].m_bWantLocation[0] = true;
  r.m_records[1].m_bWantLocation[0] = true;
  int n = Intersect(o, r);
  r.m_records[0].m_bWantLocation[0] = want0;
  r.m_records[1].m_bWantLocation[0] = want1;
  if (n == 0) return 0;
  if (n <= 2) {
    const int found = n;
    if (!r.IsIntersection(static_cast<unsigned char>(n - 1), 0)) {
      if (n == 1) return 0;
      n = 1;
    }
    if (found == 1) return 1;
    if (!r.IsIntersection(0, 0)) {
      if (n == 2) r.m_records[0].CopyResults(r.m_records[1]);
      --n;
    }
    return n;
  }
  if (r.m_bHandleCollinear) {
    r.m_records[0].m_bWantPoint = true;
    r.m_records[1].m_bWantPoint = true;
    GetCollinearIntersectionSegm(o, r);
  }
  return n;
}

int MLine::IntersectSeg(const MLine& o, Point2D* p, ELocn* l) const {
  if (m_pP == nullptr || m_pQ == nullptr) return 0;
  Point2D tmp[2];
  Point2D* pts = p != nullptr ? p : tmp;
  const int n = Intersect(o, pts);
  if (n != 1) return n;
  const ELocn loc = GetPointLocation(pts[0], TUL_TOL);
  if (l != nullptr) *l = loc;
  return loc < eLocnBeforeP ? 1 : 0;
}

int MLine::IntersectSegSeg(const MLine& o, LinesIntersInfo& r) const { return IntersectSegSegNonVirtual(o, r); }

int MLine::IntersectSegSegNonVirtual(const MLine& o, LinesIntersInfo& r) const {
  LinesSingleIntersInfo& rec = r.m_records[0];
  Point2D tmp[2];
  int n = IntersectSeg(o, tmp, rec.m_bWantLocation[0] ? &rec.m_locations[0] : nullptr);
  if (n > 0) rec.m_point = tmp[0];
  if (n == 1) {
    const ELocn l = o.GetPointLocation(rec.m_point, TUL_TOL);
    if (rec.m_bWantLocation[1]) rec.m_locations[1] = l;
    n = l <= eLocnOnLine ? 1 : 0;
  }
  return n;
}

int MLine::IntersectSegSeg(const MLine& o, Point2D* p, ELocn* l0, ELocn* l1) const {
  LinesIntersInfo pair(p != nullptr);
  for (LinesSingleIntersInfo& rec : pair.m_records) {
    rec.m_bWantLocation[0] = l0 != nullptr;
    rec.m_bWantLocation[1] = l1 != nullptr;
  }
  const int n = IntersectSegSeg(o, pair);
  if (p != nullptr) pair.GetPoints(p);
  for (int i = 0; i < 2; ++i) {
    if (l0 != nullptr) l0[i] = pair.m_records[i].m_locations[0];
    if (l1 != nullptr) l1[i] = pair.m_records[i].m_locations[1];
  }
  return n;
}

void MLine::GetCollinearIntersectionSegm(const MLine& o, LinesIntersInfo& r) const {
  if (!r.m_bSegment[1]) {
    LinesSingleIntersInfo& a = r.m_records[0];
    LinesSingleIntersInfo& b = r.m_records[1];
    a.m_params[0] = 0.0;
    a.m_locations[0] = eLocnAtP;
    a.m_point = *m_pP;
    b.m_params[0] = GetLength();
    b.m_locations[0] = eLocnAtQ;
    b.m_point = *m_pQ;
    a.m_params[1] = b.m_params[1] = TUL_UNSET;
  } else {
    GetCollinearIntersectionSegmSegm(o, r);
  }
  r.UpdateState();
}

bool MLine::GetCollinearIntersectionSegmSegm(const MLine& o, LinesIntersInfo& r) const {
  auto* self = const_cast<MLine*>(this);
  const double sP = self->GetNatParam(*o.m_pP);
  const double sQ = self->GetNatParam(*o.m_pQ);
  const bool same = sP <= sQ;
  const double length = GetLength();
  const double lo = std::max(0.0, std::min(sP, sQ));
  const double hi = std::min(length, std::max(sP, sQ));
  if (!(lo <= hi)) return false;
  LinesSingleIntersInfo& a = r.m_records[0];
  LinesSingleIntersInfo& b = r.m_records[1];
  a.m_params[0] = lo;
  b.m_params[0] = hi;
  a.m_params[1] = same ? lo - sP : sP - lo;
  b.m_params[1] = same ? hi - sP : sP - hi;
  for (LinesSingleIntersInfo* rec : {&a, &b}) {
    if (rec->m_bWantLocation[0]) rec->m_locations[0] = ParamToLocation(rec->m_params[0]);
    if (rec->m_bWantLocation[1]) rec->m_locations[1] = o.ParamToLocation(rec->m_params[1]);
  }
  // The end of the common part on line 1, for the strip walk.
  a.m_posns[0].m_nSecondLocation = b.m_locations[1];
  a.m_params[1] = b.m_params[1] = TUL_UNSET;
  if (a.m_bWantPoint) GetPointNatural(lo, a.m_point);
  if (b.m_bWantPoint) GetPointNatural(hi, b.m_point);
  return true;
}

OVO_NAMESPACE_END
