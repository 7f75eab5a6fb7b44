// Members of points, lines, arcs, edge records and strips that read or
// write the node records of line ends: freeing a point's record, depth
// ranges and interpolated depths, detaching a line from its ends,
// sub-segments that carry the depths over to their ends, and a strip's depth
// range and corner marks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/strips/MLineStrip.h"

OVO_NAMESPACE_BEGIN

namespace {

// The line leaves the node record of end (when it has one).
void LeaveRecord(Point2D* end, MLine* line) {
  if (Point2DEx* ex = Point2DEx::GetEx(end)) ex->RemoveLine(line);
}

// A point the line owned and gives up: freed with its node record.
void FreeOwnedEnd(Point2D* p) {
  p->ClearExLayer();
  delete p;
}

// The end's node record (created when missing) takes the depth; an end
// whose word holds a plain value gets none.
void SetEndDepth(Point2D* end, float depth) {
  if (Point2DEx* ex = Point2DEx::GetEx(end, true)) ex->SetDepth(depth);
}

}  // namespace

// ---- Point2D

void Point2D::ClearExLayer() {
  Point2DEx* ex = Point2DEx::GetEx(this);
  if (ex == nullptr) return;
  delete ex;
  ClearDataRecord();
}

// ---- MLine

void MLine::GetZRange(RangeR1& r) const {
  r.SetEmpty();
  for (Point2D* end : {m_pP, m_pQ})
    if (const Point2DEx* ex = Point2DEx::GetEx(end)) r.Include(ex->GetDepth());
}

float MLine::GetDepth(double s) const {
  const Point2DEx* ep = Point2DEx::GetEx(m_pP);
  const Point2DEx* eq = Point2DEx::GetEx(m_pQ);
  const double dp = ep != nullptr ? static_cast<double>(ep->GetDepth()) : 0.0;
  const double dq = eq != nullptr ? static_cast<double>(eq->GetDepth()) : dp;
  const double zp = ep != nullptr ? dp : dq;
  const double zq = dq;
  const double length = GetLength();
  if (length < TUL_TOL) return static_cast<float>(zp);
  const double t = s / length;
  return static_cast<float>((1.0 - t) * zp + t * zq);
}

int MLine::DetachEnd(unsigned char end) {
  if (end > 1) return -1;
  Point2DEx* ex = Point2DEx::GetEx(GetEnd2(end));
  return ex == nullptr ? -1 : ex->RemoveLine(this);
}

void MLine::GetSegment(const RangeR1& r, MLine* dst, bool fresh) {
  if (dst == nullptr) return;
  Point2D a;
  Point2D b;
  GetPointNatural(r.GetMin(), a);
  GetPointNatural(r.GetMax(), b);
  // The depths are read before any end changes.
  const bool depths = Point2DEx::GetEx(m_pP) != nullptr;
  const float za = depths ? GetDepth(r.GetMin()) : 0.0f;
  const float zb = depths ? GetDepth(r.GetMax()) : 0.0f;
  if (fresh) {
    // An end that does not lie at its new place gets a new point; an owned
    // point it replaces is freed and the new one owned in its stead.
    auto renew = [this, dst](Point2D*& slot, const Point2D& at, std::uint8_t bit, Point2D* other) {
      if (slot != nullptr && slot->IsSame(&at, TUL_TOL)) return;
      Point2D* old = slot;
      if (dst == this) LeaveRecord(old, this);
      slot = new Point2D;
      if ((dst->m_nOwned & bit) != 0 && old != nullptr && old != other) FreeOwnedEnd(old);
    };
    renew(dst->m_pP, a, 1, dst->m_pQ);
    renew(dst->m_pQ, b, 2, dst->m_pP);
  }
  dst->SetP(a);
  dst->SetQ(b);
  if (depths) {
    SetEndDepth(dst->m_pP, za);
    SetEndDepth(dst->m_pQ, zb);
  }
}

// ---- MArc

void MArc::GetSegmentPolar(const RangeS1& range, MArc* out, bool newEnds) {
  if (out == nullptr) return;
  InitSafe(true);
  Point2D a;
  Point2D b;
  GetPointPolar(range.GetStart(), a);
  GetPointPolar(range.GetEnd(), b);
  const double k = m_dCurvature;
  const bool isLong = S1::diff(range.GetEnd(), range.GetStart(), k > 0.0) > TUL_PI + TUL_TOL;
  // The depths at the range's ends, read before any end changes. An angle
  // given in another turn than the arc's start is brought onto the circle's
  // length first.
  const bool depths = Point2DEx::GetEx(GetP()) != nullptr;
  auto naturalAt = [this](double angle) {
    double s = PolarAngleToNaturalParam(angle);
    if (std::fabs(m_dCurvature) < TUL_TOL) return s;
    const double circle = TUL_2PI / std::fabs(m_dCurvature);
    if (s < -TUL_TOL || s > circle + TUL_TOL) s -= circle * std::floor(s / circle);
    return s;
  };
  const float za = depths ? GetDepth(naturalAt(range.GetStart())) : 0.0f;
  const float zb = depths ? GetDepth(naturalAt(range.GetEnd())) : 0.0f;
  if (newEnds) {
    // As MLine::GetSegment: an end not at its place gets a new point; an
    // owned point it replaces is freed and the new one owned instead.
    for (int i = 0; i < 2; ++i) {
      Point2D* slot = out->GetEnd2(i);
      const Point2D& at = i == 0 ? a : b;
      if (slot != nullptr && slot->IsSame(&at, TUL_TOL)) continue;
      if (out == this) LeaveRecord(slot, this);
      Point2D* other = out->GetEnd2(1 - i);
      // An end out shares with this arc is left to this arc, unless out is
      // this arc itself: then the owned end it gives up is its own.
      const bool shared = out != this && (slot == GetP() || slot == GetQ());
      if (out->OwnsEnd(i) && slot != nullptr && slot != other && !shared) FreeOwnedEnd(slot);
      if (i == 0)
        out->SetPRef(new Point2D);
      else
        out->SetQRef(new Point2D);
    }
  }
  out->MLine::SetP(a);
  out->MLine::SetQ(b);
  out->m_dCurvature = k;
  out->m_bLong = isLong;
  out->SetUpToDate(false);
  if (depths) {
    SetEndDepth(out->GetP(), za);
    SetEndDepth(out->GetQ(), zb);
  }
}

// ---- MLineEx

Point2DEx* MLineEx::GetEndEx(int end) const {
  if (m_pLine == nullptr || (end != 0 && end != 1)) return nullptr;
  return Point2DEx::GetEx(m_pLine->GetEnd2(end));
}

void MLineEx::DetachEnd(int end, bool reinit) {
  Point2DEx* ex = GetEndEx(end);
  if (ex == nullptr) return;
  ex->RemoveLine(m_pLine);
  if (reinit) ex->Init();
}

// ------------------------------------------- MLineStrip with node records

void MLineStrip::GetZRange(RangeR1& range) const {
  range.SetEmpty();
  const ConnList& connectors = GetConnectors();
  for (POSITION p = connectors.GetHeadPosition(); p != nullptr;) {
    const Point2DEx* ex = Point2DEx::GetEx(connectors.GetNext(p));
    if (ex != nullptr) range.Include(static_cast<double>(ex->GetDepth()));
  }
}

void MLineStrip::MarkNonClosedCurvePoints(double a1, double a2) {
  if (GetConnectorCount() < 2) return;
  struct Corner {
    Point2D* point;
    double angle;  // TUL_UNSET: not taking part
    bool marked;
  };
  std::vector<Corner> corners;
  const ConnList& connectors = GetConnectors();
  for (POSITION p = connectors.GetHeadPosition(); p != nullptr;) {
    Point2D* c = connectors.GetNext(p);
    double angle = TUL_UNSET;
    const Point2DEx* ex = Point2DEx::GetEx(c);
    if (ex != nullptr && ex->GetCount() == 2 && ex->IsValid()) {
      try {
        angle = ex->GetMinAngle();
      } catch (GeometryException* e) {
        // A far end on the node: no angle, the connector takes no part.
        e->Delete();
      }
    }
    corners.push_back({c, angle, false});
  }
  const double top = TUL_PI + TUL_TOL;
  auto mark = [](Corner& c) {
    c.marked = true;
    c.point->SetPrimary(true);
  };
  for (Corner& c : corners)
    if (c.angle > a2 && c.angle < top) mark(c);
  // The largest gap between consecutive marked connectors.
  double gap = -1.0;
  const Corner* before = nullptr;
  for (const Corner& c : corners) {
    if (!c.marked) continue;
    if (before != nullptr) gap = std::max(gap, c.point->Dist(before->point));
    before = &c;
  }
  if (gap < 0.0) return;
  const size_t n = corners.size();
  auto nearMarked = [&corners, gap](size_t i, size_t j) {
    return corners[j].marked && corners[i].point->Dist(corners[j].point) <= 2.0 * gap;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < n; ++i) {
      Corner& c = corners[i];
      if (c.marked || !(c.angle > a1 && c.angle < top)) continue;
      if ((i > 0 && nearMarked(i, i - 1)) || (i + 1 < n && nearMarked(i, i + 1))) {
        mark(c);
        changed = true;
      }
    }
  }
}

OVO_NAMESPACE_END
