// The line strip's distances and extents, its searches for ends, vertices,
// elements, zero-length pieces and folds, and the intersection wrappers over
// the line-strip intersection context.
#include <algorithm>
#include <cmath>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/strips/LineStripLineIntersContext.h"
#include "geometry/strips/LinesIntersInfo.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/afxexcept.h"
#include "tulbl64/numeric.h"

// Answers measuring and searching questions about a strip by walking its elements or, where it has
// none, its connectors. The distance queries share one least-value search, in which a later
// candidate must win by more than the tolerance, and several of them build missing elements first.
// The searches return list positions, which may belong to the element list or to the connector
// list, so callers must know which list they hold. The fold searches walk two ways from a vertex
// until the ways part. The closing wrappers hand their work to a context built afresh for the
// call.
OVO_NAMESPACE_BEGIN

namespace {

// The "no value" distance.
constexpr double kNoDistance = 1e306;
// FindNearestLine: the default acceptance threshold and the start value.
constexpr double kNearestAccept = 1e40;
// Has to lie above the acceptance threshold, because the search loop runs only while its best
// distance is not below that threshold.
constexpr double kNearestNone = 1e60;

// The least of dist(e, near) over the elements, the 1e-10 margin deciding
// ties for the earlier element; *at takes the winner's position.
template <class F>
double Least(const MLineStrip& s, F dist, Point2D* nearest, POSITION* at) {
  // With no elements, or none nearer than this, the value is returned as it stands and both
  // outputs keep what the caller had in them.
  double best = kNoDistance;
  for (POSITION p = s.GetHeadPosition(); p != nullptr;) {
    const POSITION here = p;
    MLine* e = s.GetNext(p);
    Point2D near;
    const double d = dist(*e, near);
    if (d < best - TUL_TOL) {
      best = d;
      if (nearest != nullptr) nearest->Set(near.m_x, near.m_y);
      if (at != nullptr) *at = here;
    }
  }
  return best;
}

// The least (most) of the values fed in, from the first one on; values of
// 1e306 and beyond (an element that cannot say) are passed over.
struct Extreme {
  bool most;
  bool any = false;
  double value = 0.0;
  void Feed(double v) {
    if (std::fabs(v) >= kNoDistance) return;
    if (!any || (most ? v > value : v < value)) value = v;
    any = true;
  }
};

}  // namespace

// ---- distances and extents

double MLineStrip::Dist(const Point2D& p, Point2D* nearest) {
  // Elements built here stay on the strip after the query; nothing in this method removes them
  // again.
  if (GetCount() == 0) CreateLines();
  return Least(*this, [&](MLine& e, Point2D& near) { return e.DistSegm(p, &near); }, nearest, nullptr);
}

double MLineStrip::Dist2(const Point2D& p, Point2D* nearest) {
  if (GetCount() == 0) CreateLines();
  return Least(*this, [&](MLine& e, Point2D& near) { return e.Dist(p, &near, false); }, nearest, nullptr);
}

double MLineStrip::DistPt(const Point2D& p, StripPosn* position) {
  // A lone connector has no element to stand on, so the position receives the point with a null
  // element and -1 for both indices.
  if (IsConnector()) {
    const Point2D* c = m_lstConnectors.GetHead();
    if (position != nullptr) {
      position->Reset();
      position->m_element = nullptr;
      position->m_index = -1;
      position->m_nElement = -1;
      position->SetPoint(*c);
    }
    return p.Dist(c);
  }
  if (GetCount() == 0) CreateLines();
  POSITION at = nullptr;
  Point2D near;
  const double d = Least(*this, [&](MLine& e, Point2D& n) { return e.DistSegm(p, &n); }, &near, &at);
  // Without a winning element the position is left untouched, so a caller must not take its
  // contents for a fresh result.
  if (position != nullptr && at != nullptr) {
    position->m_element = at;
    position->m_index = static_cast<std::int32_t>(PositionToIndex(at));
    position->m_nElement = position->m_index;
    position->SetPoint(near);
  }
  return d;
}

double MLineStrip::Dist(const MLine& line, BiNear2DSet* pair) const {
  double best = kNoDistance;
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    BiNear2DSet rec;
    const double d = GetNext(p)->GetDist(line, &rec);
    // A negative distance from an element is not a candidate. If no element offers a usable one,
    // 1e306 comes back and the pair is not written.
    if (d >= 0.0 && d < best - TUL_TOL) {
      best = d;
      if (pair != nullptr) *pair = rec;
    }
  }
  return best;
}

// Returns -1 unless this strip locates the other as outside, so a crossing, touching or nested
// strip has no distance, and neither has an undefined location such as that of an open strip.
double MLineStrip::Dist(MLineStrip& other, BiNear2DSet* pair) {
  const bool further = pair != nullptr && pair->m_bFurther;
  // Lines are kept because the loop below walks elements that this call may have built. Without
  // the flag they would be deleted again on an outside result and the loop would find nothing.
  if (GetStripLocation(other, true, further ? &pair->m_first : nullptr) != eLocnStripOutside) {
    // The strips meet or overlap here, so the one point reported by the location query serves as
    // both ends of the pair.
    if (further) pair->m_second = pair->m_first;
    return -1.0;
  }
  double best = kNoDistance;
  for (POSITION p = other.GetHeadPosition(); p != nullptr;) {
    BiNear2DSet rec;
    const double d = Dist(*other.GetNext(p), &rec);
    if (d < best - TUL_TOL) {
      best = d;
      if (pair != nullptr) {
        *pair = rec;
        // Copying the whole record also overwrites the caller's request flag, so it is put back
        // after each improvement.
        pair->m_bFurther = further;
      }
    }
  }
  return best;
}

double MLineStrip::DistPtArray(const Point2D* point, Point2D** nearest) const {
  double best = kNoDistance;
  if (nearest != nullptr) *nearest = nullptr;
  if (point == nullptr) return best;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    Point2D* c = m_lstConnectors.GetNext(p);
    const double d = point->Dist(c);
    if (d < best - TUL_TOL) {
      best = d;
      if (nearest != nullptr) *nearest = c;
    }
  }
  return best;
}

double MLineStrip::DistPtArray(const MLineStrip& other, Point2D** mine, Point2D** theirs) const {
  double best = kNoDistance;
  if (mine != nullptr) *mine = nullptr;
  if (theirs != nullptr) *theirs = nullptr;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    Point2D* c = m_lstConnectors.GetNext(p);
    Point2D* near = nullptr;
    // The inner search finds the other strip's nearest connector to c, and the outer one keeps the
    // best c. Every connector pair is compared, so the cost grows with the product of both counts.
    const double d = other.DistPtArray(c, &near);
    if (d < best - TUL_TOL) {
      best = d;
      if (mine != nullptr) *mine = c;
      if (theirs != nullptr) *theirs = near;
    }
  }
  return best;
}

bool MLineStrip::IsCloserThan(const MLine& line, double d) const {
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    const double e = GetNext(p)->GetDist(line, nullptr);
    // Leaves at the first element that is nearer by more than the tolerance; an element at exactly
    // d does not count as closer.
    if (e >= 0.0 && e < d - TUL_TOL) return true;
  }
  return false;
}

double MLineStrip::GetLength() const {
  double sum = 0.0;
  for (POSITION p = GetHeadPosition(); p != nullptr;) sum += GetNext(p)->GetLength();
  return sum;
}

// Measures from the position to the end of its element, or back to its start. On an element of
// length 10 with parameter 4 the answers are 6 and 4. A null element, or no neighbour to fall back
// on, gives TUL_UNSET.
double MLineStrip::GetSegmentLength(const StripPosn& position, bool toEnd) const {
  POSITION pos = position.m_element;
  if (pos == nullptr) return TUL_UNSET;
  const MLine* e = GetAt(pos);
  // A negative parameter means it is not known yet, and the ratio stands in for it: 0.25 on a
  // length of 10 gives 2.5.
  const double param = position.m_param >= 0.0 ? position.m_param : position.m_ratio * e->GetLength();
  if (!toEnd && param < TUL_TOL) {
    // At the element's start: the whole of the element before it.
    POSITION before = pos;
    GetPrevLinked(before);
    // A zero-length predecessor would give a useless length, so the walk goes further back to one
    // that has some.
    if (before != nullptr && GetAt(before)->GetLength() <= TUL_TOL) GetPrevEx(before, true, true);
    return before != nullptr ? GetAt(before)->GetLength() : TUL_UNSET;
  }
  if (e->GetLength() <= TUL_TOL) {
    // A zero-length element: the next one that has a length.
    GetNextEx(pos, true, true);
    if (pos == nullptr) return TUL_UNSET;
    return toEnd ? GetAt(pos)->GetLength() : 0.0;
  }
  return toEnd ? e->GetLength() - param : param;
}

void MLineStrip::GetDimensions(double dims[6]) {
  // The slots run least and most of axis 0, then least and most of axis 1, which is why the loops
  // address them as 2 * axis and 2 * axis + 1.
  Extreme box[4] = {{false}, {true}, {false}, {true}};
  if (GetCount() > 0) {
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
      MLine* e = GetNext(p);
      for (int axis = 0; axis < 2; ++axis) {
        box[2 * axis].Feed(e->GetMinVal(axis, nullptr));
        box[2 * axis + 1].Feed(e->GetMaxVal(axis, nullptr));
      }
    }
    // The last pair is not measured: it is set to -1 and 1 for elements or a lone connector, and
    // to zeros for a bare connector list.
    dims[4] = -1.0;
    dims[5] = 1.0;
  } else if (IsConnector()) {
    const Point2D* c = m_lstConnectors.GetHead();
    for (int axis = 0; axis < 2; ++axis) {
      box[2 * axis].Feed(c->Get(axis));
      box[2 * axis + 1].Feed(c->Get(axis));
    }
    dims[4] = -1.0;
    dims[5] = 1.0;
  } else {
    for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
      const Point2D* c = m_lstConnectors.GetNext(p);
      // One infinite connector would swamp the box, so it is left out; if all are infinite, the
      // unit box below results.
      if (c->IsInfinite()) continue;
      for (int i = 0; i < 4; ++i) box[i].Feed(c->Get(i / 2));
    }
    dims[4] = dims[5] = 0.0;
  }
  // Both axes need at least one usable value, otherwise the box would mix measured numbers with
  // the initial zeros.
  if (box[0].any && box[2].any) {
    for (int i = 0; i < 4; ++i) dims[i] = box[i].value;
    return;
  }
  // Nothing to measure: the unit box.
  dims[0] = dims[2] = dims[4] = 0.0;
  dims[1] = dims[3] = dims[5] = 1.0;
}

void MLineStrip::GetDims(RangeR12D& box) {
  double dims[6];
  GetDimensions(dims);
  box.Set(dims[0], dims[1], dims[2], dims[3]);
}

double MLineStrip::GetExtrPointCoord(int axis, bool max) const {
  Extreme best{max};
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) best.Feed(m_lstConnectors.GetNext(p)->Get(axis));
  return best.any ? best.value : TUL_UNSET;
}

// Three connectors get the circle through them. Any other count gets the mean point as centre and
// the farthest connector's distance as radius, which covers all of them but need not be the
// smallest circle. The square (0,0), (2,0), (2,2), (0,2) gives centre (1,1) and radius about
// 1.414.
bool MLineStrip::GetCircumscribedCircle(Circle2D& circle) const {
  const INT_PTR n = m_lstConnectors.GetCount();
  if (n == 0) return false;
  if (n == 3) {
    Point2D pts[3];
    POSITION p = m_lstConnectors.GetHeadPosition();
    for (Point2D& q : pts) q.Copy(*m_lstConnectors.GetNext(p), false);
    return circle.DefineFromThreePoints(pts);
  }
  double cx = 0.0;
  double cy = 0.0;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    const Point2D* c = m_lstConnectors.GetNext(p);
    cx += c->m_x;
    cy += c->m_y;
  }
  const Point2D centre(cx / static_cast<double>(n), cy / static_cast<double>(n));
  double r = 0.0;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;)
    r = std::max(r, centre.Dist(m_lstConnectors.GetNext(p)));
  circle.SetCentre(centre.m_x, centre.m_y);
  circle.SetR(r);
  return true;
}

bool MLineStrip::Sample(double deviation, CArray<double, double>& values) {
  const bool closed = IsClosed();
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    // Has to be taken before GetNext moves p on. After that step a null p identifies the tail,
    // which is how the closing flag is raised for the last element of a closed strip alone.
    const bool first = p == GetHeadPosition();
    MLine* e = GetNext(p);
    if (!e->SampleDeviation(deviation, !first, closed && p == nullptr, values)) return false;
  }
  return true;
}

// ---- search

POSITION MLineStrip::GetHeadPosn(bool skipZero) const {
  POSITION pos = GetHeadPosition();
  if (!skipZero || pos == nullptr || GetAt(pos)->GetLength() > TUL_TOL) return pos;
  GetNextEx(pos, true, false);
  return pos;
}

MLine* MLineStrip::GetHeadEx(bool /*flag*/) const { return GetCount() > 0 ? GetHead() : nullptr; }

MLine* MLineStrip::GetTailEx(bool /*flag*/) const { return GetCount() > 0 ? GetTail() : nullptr; }

// Compares by identity, so a different point with the same coordinates is not an end. Where both
// ends are the same point, the first is reported.
MLineStrip::EStripEnd MLineStrip::FindEnd(const Point2D* c) const {
  if (GetCount() == 0 || c == nullptr) return eEndNone;
  if (c == GetFirstPoint()) return eEndFirst;
  if (c == GetLastPoint()) return eEndLast;
  return eEndNone;
}

// Compares by coordinates, and the start wins if both ends lie within tol.
MLineStrip::EStripEnd MLineStrip::FindEndGeom(const Point2D& point, double tol) const {
  if (GetCount() == 0) return eEndNone;
  const Point2D* p = GetHead()->GetP();
  if (p != nullptr && p->DistMax(&point) < tol) return eEndFirst;
  const Point2D* q = GetTail()->GetQ();
  if (q != nullptr && q->DistMax(&point) < tol) return eEndLast;
  return eEndNone;
}

POSITION MLineStrip::FindPointGeom(const Point2D& point) const {
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    const POSITION at = p;
    if (m_lstConnectors.GetNext(p)->IsSame(&point, TUL_TOL)) return at;
  }
  return nullptr;
}

namespace {

// The connector after (before) the one at pos, wrapping only on a closed
// strip; null at an open end.
Point2D* ConnectorBeside(const MLineStrip& s, POSITION pos, bool forward) {
  const auto& cl = s.GetConnectors();
  POSITION n = pos;
  cl.Next(n, forward);
  if (n == nullptr) {
    if (!s.IsClosed()) return nullptr;
    n = cl.GetEndPosition(forward);
  }
  // With a single connector the wrap lands on pos again, which is no neighbour, so null is
  // returned.
  return n != pos ? cl.GetAt(n) : nullptr;
}

}  // namespace

// Finds the connector at the line's P, then looks for Q on either side of it. The result is P's
// connector in both directions: on connectors A, B, C the line from B to A gives B with reversed
// set. Only the first connector matching P is tried.
POSITION MLineStrip::FindLineGeom(const MLine& line, bool* reversed) const {
  if (line.GetP() == nullptr || line.GetQ() == nullptr) return nullptr;
  const POSITION at = FindPointGeom(*line.GetP());
  if (at == nullptr) return nullptr;
  const Point2D* next = ConnectorBeside(*this, at, true);
  if (next != nullptr && next->IsSame(line.GetQ(), TUL_TOL)) {
    if (reversed != nullptr) *reversed = false;
    return at;
  }
  const Point2D* prev = ConnectorBeside(*this, at, false);
  if (prev != nullptr && prev->IsSame(line.GetQ(), TUL_TOL)) {
    if (reversed != nullptr) *reversed = true;
    return at;
  }
  return nullptr;
}

// The same search by identity rather than coordinates, without telling the direction. It needs the
// line to use the strip's own connector objects.
POSITION MLineStrip::FindLineRetEnd(const MLine& line) const {
  if (line.GetP() == nullptr) return nullptr;
  const POSITION at = FindConnector(line.GetP());
  if (at == nullptr) return nullptr;
  if (ConnectorBeside(*this, at, true) == line.GetQ() || ConnectorBeside(*this, at, false) == line.GetQ()) return at;
  return nullptr;
}

// Turns an element position into the position of its start connector; GetLineLocation relies on
// this to walk the connectors.
POSITION MLineStrip::FindLineEnd(POSITION elemPos) const {
  return elemPos != nullptr ? FindLineRetEnd(*GetAt(elemPos)) : nullptr;
}

// On entry *dist is the acceptance threshold and on return the distance found. The walk stops at
// the first element below the threshold: with 2 passed in and distances 5, 3, 1.5, 1 the third is
// returned. If none gets below it, the nearest one is returned.
POSITION MLineStrip::FindNearestLine(const Point2D& p, double* dist) const {
  const double accept = dist != nullptr ? *dist : kNearestAccept;
  double best = kNearestNone;
  POSITION found = nullptr;
  for (POSITION pos = GetHeadPosition(); pos != nullptr && best >= accept;) {
    const POSITION here = pos;
    const MLine* e = GetNext(pos);
    const double length = e->GetLength();
    if (length <= TUL_TOL) continue;  // no chord to project onto
    Point2D foot;
    const double s = e->FindPtToLineProjection(p, &foot);
    // Only a foot strictly between the ends counts, so a point that projects beyond an element, or
    // exactly onto an end, passes it by.
    if (s <= 0.0 || s >= length) continue;
    const double d = p.Dist(&foot);
    if (found == nullptr || d < best) {
      best = d;
      found = here;
    }
  }
  // Receives 1e60 when no element qualified, so check the returned position before using it.
  if (dist != nullptr) *dist = best;
  return found;
}

// An element matches from P's coordinate up to but not including Q's, so a shared value goes to
// the later one: with spans 0 to 2 and 2 to 5, the value 2 gives the second. Elements falling
// along the axis never match in the loop. Values at or past the tail's end give the tail.
POSITION MLineStrip::FindProjectedLine(double value, int axis) const {
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    const POSITION at = p;
    const MLine* e = GetNext(p);
    if (e->GetP()->Get(axis) <= value && value < e->GetQ()->Get(axis)) return at;
  }
  if (GetCount() > 0 && value > GetTail()->GetQ()->Get(axis) - TUL_TOL) return GetTailPosition();
  return nullptr;
}

// Returns an element position if the strip has elements, otherwise the position of the connector
// that ends the zero-length piece.
POSITION MLineStrip::FindZeroLine() const {
  if (GetCount() > 0) {
    for (POSITION p = GetHeadPosition(); p != nullptr;) {
      const POSITION at = p;
      if (GetNext(p)->IsZeroLength()) return at;
    }
    return nullptr;
  }
  if (m_lstConnectors.GetCount() < 2) return nullptr;
  POSITION p = m_lstConnectors.GetHeadPosition();
  // A closed strip starts by comparing the head with the tail, covering the closing piece. On an
  // open one GetNext moves p to the second connector, so the head is not compared with itself.
  const Point2D* before = IsClosed() ? m_lstConnectors.GetTail() : m_lstConnectors.GetNext(p);
  while (p != nullptr) {
    const POSITION at = p;
    const Point2D* c = m_lstConnectors.GetNext(p);
    if (c->IsSame(before, TUL_TOL)) return at;
    before = c;
  }
  return nullptr;
}

// Here pos belongs to the element list when there are elements and to the connector list
// otherwise; the corner lies at the element's start or at the connector itself.
bool MLineStrip::GetCorner(POSITION pos, Corner2D& corner) const {
  if (pos == nullptr) return false;
  if (GetCount() > 0) {
    POSITION before = pos;
    GetPrevCyclic(before);
    if (before == nullptr) return false;
    corner = Corner2D(GetAt(before), GetAt(pos));
    return true;
  }
  const auto& cl = m_lstConnectors;
  if (cl.GetCount() < 2) return false;
  POSITION b = pos;
  cl.GetPrevCyclic(b);
  POSITION a = pos;
  cl.GetNextCyclic(a);
  if (!corner.IsStandalone()) corner.CreateLines(false);
  const Point2D* start = cl.GetAt(b);
  const Point2D* apex = cl.GetAt(pos);
  const Point2D* end = cl.GetAt(a);
  corner.SetPoint(0, start->m_x, start->m_y);
  corner.SetPoint(1, apex->m_x, apex->m_y);
  corner.SetPoint(2, end->m_x, end->m_y);
  return true;
}

namespace {

// The stretch a position walks next: its own element while it lies inside
// it, else the element beyond the end it sits at (before an element's
// start going backward, after an element's end going forward), skipping
// elements not longer than 1e-10. `along` receives how far the position
// can move on it, `onIt` whether it is the position's own element. Null
// at an open end.
POSITION Stretch(const MLineStrip& s, const StripPosn& at, bool backward, double& along, bool& onIt) {
  // On an element of length 10 at parameter 4, going backward leaves 4 and going forward 6. At
  // parameter 0, going backward moves to the previous element and offers its full length.
  POSITION pos = at.m_element;
  const double length = s.GetAt(pos)->GetLength();
  onIt = backward ? at.m_param > TUL_TOL : at.m_param < length - TUL_TOL;
  if (onIt) {
    along = backward ? at.m_param : length - at.m_param;
    return pos;
  }
  if (backward)
    s.GetPrevEx(pos, true, true);
  else
    s.GetNextEx(pos, true, true);
  if (pos == nullptr) return nullptr;
  along = s.GetAt(pos)->GetLength();
  return pos;
}

// The position moved onto the element at pos at natural parameter s, with
// its derived values brought up to date.
void Place(const MLineStrip& strip, StripPosn& q, POSITION pos, double s) {
  q.m_element = pos;
  q.m_param = s;
  // Length and ratio described the old place, so they are reset before the location is updated.
  q.m_length = -1.0;
  q.m_ratio = -1.0;
  q.m_index = q.m_nElement = static_cast<std::int32_t>(strip.PositionToIndex(pos));
  q.UpdateLocation();
  Point2D pt;
  strip.GetAt(pos)->GetPointNatural(s, pt);
  q.SetPoint(pt);
}

}  // namespace

// Walks a backward and b forward by equal lengths for as long as the two stretches lie reversed on
// each other. True leaves both where the ways part. Both positions are moved along the way, even
// when the answer is false.
bool MLineStrip::FindBifurcation(StripPosn& a, StripPosn& b) const {
  if (a.m_element == nullptr || b.m_element == nullptr) return false;
  if (a.m_param < 0.0) a.UpdateParam();
  if (b.m_param < 0.0) b.UpdateParam();
  const double total = GetLength();
  double walked = 0.0;
  // Each round uses up at least one of the two stretches, so the count only has to cover both
  // walks over all elements.
  for (INT_PTR left = 2 * GetCount() + 2; left > 0; --left) {
    double backA = 0.0;
    double aheadB = 0.0;
    bool onA = false;
    bool onB = false;
    const POSITION ea = Stretch(*this, a, true, backA, onA);
    const POSITION eb = Stretch(*this, b, false, aheadB, onB);
    if (ea == nullptr || eb == nullptr) return false;
    if (!GetAt(ea)->IsReverse(*GetAt(eb))) return true;
    // The shorter stretch sets the step: with 3 behind a and 5 ahead of b both move by 3, and b
    // keeps 2 for the next round.
    const double step = std::min(backA, aheadB);
    if (step <= TUL_TOL) return false;
    // Both ways together have covered the whole chain: folded all round.
    walked += 2.0 * step;
    if (walked >= total - TUL_TOL) return false;
    // A newly entered element is entered at its far end by a and at its start by b, hence the full
    // length here and zero below.
    Place(*this, a, ea, (onA ? a.m_param : backA) - step);
    Place(*this, b, eb, (onB ? b.m_param : 0.0) + step);
  }
  return false;
}

// Does the same by whole elements, starting at the vertex where pos begins. With elements e1 to e4
// folded at the start of e3, e2 lies on e3; if e1 and e4 differ, a is e1 and b is e3, both ending
// where the ways part.
bool MLineStrip::FindBifurcation(POSITION pos, POSITION& a, POSITION& b) const {
  if (pos == nullptr) return false;
  POSITION out = pos;
  GetPrevEx(out, true, true);
  POSITION back = pos;
  if (GetAt(back)->GetLength() <= TUL_TOL) GetNextEx(back, true, true);
  for (INT_PTR left = GetCount(); out != nullptr && back != nullptr && left > 0; --left) {
    const MLine* backElem = GetAt(back);
    // The innermost pair must coincide, otherwise there is no fold at this vertex to follow.
    if (!GetAt(out)->Coinside(*backElem)) return false;
    POSITION nextOut = out;
    GetPrevEx(nextOut, true, true);
    POSITION nextBack = back;
    GetNextEx(nextBack, true, true);
    if (nextOut == nullptr || nextBack == nullptr) return false;
    // The two ways have met: folded all round.
    if (nextOut == back || nextBack == out || nextOut == nextBack) return false;
    if (!GetAt(nextOut)->Coinside(*GetAt(nextBack))) {
      a = nextOut;
      b = back;
      return true;
    }
    out = nextOut;
    back = nextBack;
  }
  return false;
}

bool MLineStrip::FindBifurcationCorn(const StripPosn& position, Corner2D& corner) const {
  StripPosn a(position);
  // UpdateParam below works on the copy, which is given this strip if it names none; the caller's
  // position is not changed.
  if (a.m_pStrip == nullptr) a.m_pStrip = const_cast<MLineStrip*>(this);
  if (a.m_param < 0.0) a.UpdateParam();
  a.UpdateLocation();
  // Copied only after parameter and location are settled, so both walkers leave from the same
  // place.
  StripPosn b(a);
  if (!FindBifurcation(a, b)) return false;
  MLine* in = a.GetLineEx(false);
  if (in == nullptr) in = a.GetLine();
  MLine* back = b.GetLine();
  if (in == nullptr || back == nullptr) return false;
  corner = Corner2D(in, back);
  return true;
}

// ---- intersections

int MLineStrip::GetIntersections(const MLine& line, Point2D* /*points*/) const {
  // Stops at the first element that meets the line and returns that element's count, not a total:
  // a line cutting two elements once each yields 1.
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    Point2D pts[2];
    const int n = GetNext(p)->IntersectSegSeg(line, pts, nullptr, nullptr);
    if (n > 0) return n;
  }
  return 0;
}

int MLineStrip::GetIntersections(const MLineStrip& other, Point2D* points) const {
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    const int n = other.GetIntersections(*GetNext(p), points);
    if (n > 0) return n;
  }
  return 0;
}

int MLineStrip::FindSegmentIntersection(const MLine& line, Point2D* /*points*/, const RangePos* range) const {
  POSITION p = range != nullptr ? range->m_first : GetHeadPosition();
  const POSITION last = range != nullptr ? range->m_second : nullptr;
  // A range is walked cyclically and may run past the tail to the head; the count ends the walk if
  // its last position is never reached.
  for (INT_PTR left = GetCount(); p != nullptr && left > 0; --left) {
    const POSITION here = p;
    const MLine* e = range != nullptr ? GetNextCyclic(p) : GetNext(p);
    Point2D pts[2];
    MLine::ELocn onThis[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
    MLine::ELocn onLine[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
    const int n = e->IntersectSegSeg(line, pts, onThis, onLine);
    // Collinear overlaps are passed over, and the first point must lie inside the given line, so a
    // mere touch at its end does not count.
    if (n > 0 && n < MLine::kIntersectCollinear && onLine[0] == MLine::eLocnInside) return n;
    if (here == last) break;
  }
  return 0;
}

bool MLineStrip::GetLineIntersInternal(MLine& line, SetR1& set, bool handleCollinear) {
  LineStripLineIntersContext context(this);
  return context.GetLineIntersInternal(line, set, handleCollinear, nullptr, true);
}

bool MLineStrip::GetSegmentIntersInternal(MLine& line, SetR1& set, bool handleCollinear) {
  LineStripLineIntersContext context(this);
  return context.GetSegmentIntersInternal(line, set, handleCollinear);
}

bool MLineStrip::GetSegmentIntersExternal(MLine& line, SetR1& set, bool handleCollinear) {
  LineStripLineIntersContext context(this);
  // A CException from the context ends here as false and is released through its own Delete; the
  // two wrappers above let it through to the caller.
  try {
    return context.GetSegmentIntersExternal(line, set, handleCollinear);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

OVO_NAMESPACE_END
