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

// The crossing of two carrier lines: the count, and for one crossing the
// point and its natural parameter s on o.
struct CarrierCrossing {
  int count = 0;
  double x = 0.0;
  double y = 0.0;
  double s = 0.0;
  double dx = 0.0;  // o's unit direction
  double dy = 0.0;
};

CarrierCrossing CrossCarriers(const MLine& a, const MLine& o) {
  CarrierCrossing c;
  const Point2D* p = a.GetP();
  const Point2D* q = a.GetQ();
  const Point2D* op = o.GetP();
  const Point2D* oq = o.GetQ();
  if (p == nullptr || q == nullptr || op == nullptr || oq == nullptr) return c;
  // Unit left normal of a, unit direction of o.
  double nx = p->m_y - q->m_y;
  double ny = q->m_x - p->m_x;
  const double nl = std::sqrt(nx * nx + ny * ny);
  double dx = oq->m_x - op->m_x;
  double dy = oq->m_y - op->m_y;
  const double dl = std::sqrt(dx * dx + dy * dy);
  // Point2D::Normalize refuses vectors shorter than 1e-10.
  if (!(nl >= TUL_TOL) || !(dl >= TUL_TOL)) return c;
  nx /= nl;
  ny /= nl;
  dx /= dl;
  dy /= dl;
  const double dp = nx * dx + ny * dy;
  if (std::fabs(dp) < TUL_TOL) {
    c.count = a.Dist(*op, nullptr, false) < TUL_TOL ? MLine::kIntersectCollinear : 0;
    return c;
  }
  c.count = 1;
  c.s = -(nx * (op->m_x - p->m_x) + ny * (op->m_y - p->m_y)) / dp;
  c.x = op->m_x + c.s * dx;
  c.y = op->m_y + c.s * dy;
  c.dx = dx;
  c.dy = dy;
  return c;
}

// The location of the crossing on o from its parameter: no tolerance on
// the outer bounds.
MLine::ELocn LocationOnOther(double s, double length) {
  if (s < 0.0) return MLine::eLocnBeforeP;
  if (s > length) return MLine::eLocnBeyondQ;
  if (s < TUL_TOL) return MLine::eLocnAtP;
  // Not strictly above: on long lines length - 1e-10 rounds to length, and
  // a crossing exactly at Q would be taken for an inside one.
  if (s >= length - TUL_TOL) return MLine::eLocnAtQ;
  return MLine::eLocnInside;
}

// The crossing of the two carrier lines into the first record; no record
// field is written for parallel lines.
int IntersectCore(const MLine& a, const MLine& o, LinesIntersInfo& r) {
  const CarrierCrossing c = CrossCarriers(a, o);
  if (c.count != 1) return c.count;
  LinesSingleIntersInfo& rec = r.m_records[0];
  if (!rec.m_bWantPoint && !rec.m_bWantLocation[0] && !rec.m_bWantLocation[1]) return 1;
  rec.m_point.m_x = c.x;
  rec.m_point.m_y = c.y;
  if (rec.m_bWantPoint) {
    rec.m_params[0] = TUL_UNSET;
    rec.m_params[1] = c.s;
  }
  if (rec.m_bWantLocation[0]) rec.m_locations[0] = a.GetPointLocation(rec.m_point, TUL_TOL);
  if (rec.m_bWantLocation[1]) {
    if (rec.m_lengths[1] < 0.0) rec.m_lengths[1] = o.GetLength();
    rec.m_locations[1] = LocationOnOther(c.s, rec.m_lengths[1]);
  }
  return 1;
}

}  // namespace

// A curved other answers for the pair with the records swapped, as an arc
// does for a straight arc: its circle, not its chord, meets this segment.
static int HandToCurved(const MLine& self, const MLine& curved, LinesIntersInfo& r) {
  r.Swap();
  const int n = curved.Intersect(self, r);
  r.Swap();
  return n;
}

int MLine::Intersect(const MLine& o, LinesIntersInfo& r) const {
  if (!o.IsStraight()) return HandToCurved(*this, o, r);
  return IntersectNonVirt(o, r);
}

int MLine::IntersectNonVirt(const MLine& o, LinesIntersInfo& r) const {
  r.ResetResults(false);
  const int n = IntersectCore(*this, o, r);
  r.UpdateState();
  return n;
}

int MLine::Intersect(const MLine& o, Point2D* p) const {
  // The pair of this form would hold nothing but the two points: the second
  // stays at (0, 0), the first is the crossing when there is one.
  const CarrierCrossing c = CrossCarriers(*this, o);
  if (p != nullptr) {
    p[0].m_x = c.count == 1 ? c.x : 0.0;
    p[0].m_y = c.count == 1 ? c.y : 0.0;
    p[1].m_x = 0.0;
    p[1].m_y = 0.0;
  }
  return c.count;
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

int MLine::IntersectSegSeg(const MLine& o, LinesIntersInfo& r) const {
  if (!o.IsStraight()) return HandToCurved(*this, o, r);
  return IntersectSegSegNonVirtual(o, r);
}

int MLine::IntersectSegSegNonVirtual(const MLine& o, LinesIntersInfo& r) const {
  LinesSingleIntersInfo& rec = r.m_records[0];
  // IntersectSeg (o, points, location) with the first point written into
  // the record directly.
  if (m_pP == nullptr || m_pQ == nullptr) return 0;
  const CarrierCrossing c = CrossCarriers(*this, o);
  int n = c.count;
  if (n == 1) {
    const Point2D pt(c.x, c.y);
    const ELocn l0 = GetPointLocation(pt, TUL_TOL);
    if (rec.m_bWantLocation[0]) rec.m_locations[0] = l0;
    n = l0 < eLocnBeforeP ? 1 : 0;
  }
  if (n > 0) {
    rec.m_point.m_x = n == 1 ? c.x : 0.0;
    rec.m_point.m_y = n == 1 ? c.y : 0.0;
  }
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
  double lo = std::max(0.0, std::min(sP, sQ));
  double hi = std::min(length, std::max(sP, sQ));
  // Segments that touch at one end meet in one point, also where the
  // projections miss each other by rounding.
  if (lo > hi && lo - hi < TUL_TOL) lo = hi = std::clamp(0.5 * (lo + hi), 0.0, length);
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
