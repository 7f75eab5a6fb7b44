// Members of the line strip that read the network node records of its
// connectors: the depth range and the marking of corner points on curves.
#include <algorithm>
#include <vector>

#include "geometry/strips/MLineStrip.h"

// The depth range and the corner marking each walk the connectors and ask every one for a node
// value. The marking sets strong corners primary first, then spreads to weaker neighbours, so its
// second stage depends on the first.
OVO_NAMESPACE_BEGIN

void MLineStrip::GetZRange(RangeR1& range) const {
  range.SetEmpty();
  const ConnList& connectors = GetConnectors();
  float depth = 0.0f;
  for (POSITION p = connectors.GetHeadPosition(); p != nullptr;)
    if (connectors.GetNext(p)->GetExDepth(depth)) range.Include(static_cast<double>(depth));
}

// A corner above a2 is marked outright; one above a1 only beside a marked neighbour. Angles from
// pi upward take no part.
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
    corners.push_back({c, c->GetExCornerAngle(), false});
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
  // The gap is still -1 when fewer than two corners were marked, so nothing can spread.
  if (gap < 0.0) return;
  const size_t n = corners.size();
  auto nearMarked = [&corners, gap](size_t i, size_t j) {
    // With a largest gap of 3, a neighbour up to 6 away counts.
    return corners[j].marked && corners[i].point->Dist(corners[j].point) <= 2.0 * gap;
  };
  // Each newly marked corner may qualify the next, hence passes repeat until one changes nothing.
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
