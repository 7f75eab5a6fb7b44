// The line strip's shape queries: orientation and turning angles, validity,
// straightness and sameness, points at infinity and the conversions to a
// circle and a rectangle.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/base/Ovo2d.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/strips/MLineStrip.h"
#include "tulbl64/numeric.h"

// Turning angles drive most of this code: GetAngleAt measures the turn at one vertex,
// GetAngleChange sums the vertex turns and the arcs' own angles round the strip, and
// GetOrientation reads the direction of travel from that sum and caches it. A strip may hold only
// connectors and no elements; several queries handle that form separately or build the elements
// temporarily. The later queries deal with connectors flagged as infinite, whose coordinates are a
// direction and not a place. ConstructFinitePresentation rewrites such connectors in place, so the
// flags are gone after it has run.
OVO_NAMESPACE_BEGIN

namespace {

// Below this an element or a side counts as of zero length.
constexpr double kZeroLength = TUL_TOL;
// Turns that are "no value" (1e306) and "undefined" (1e307).
constexpr double kNoValue = 1e306;
// A total turning this close to +-2 pi decides the orientation.
constexpr double kOrientationTol = 0.001;
// A vertex turning back within this of pi is a spike.
constexpr double kSpikeTol = 1e-5;
// The finite presentation's radius, when the strip's box is too small.
constexpr double kFiniteMinRadius = 1e-8;
constexpr double kFiniteDefaultRadius = 6.0;

// The cyclic neighbours of a list position.
template <class L>
POSITION After(const L& list, POSITION pos) {
  // The position is passed by value, so the caller's own position stays put; stepping past the
  // tail wraps to the head.
  list.GetNextCyclic(pos);
  return pos;
}

template <class L>
POSITION Before(const L& list, POSITION pos) {
  list.GetPrevCyclic(pos);
  return pos;
}

// The unsigned angle between two tangents; 1e307 for a zero vector.
double UnsignedAngle(const Point2D& a, const Point2D& b) {
  // The zero test comes first because atan2 would give a plausible angle for a zero vector. The
  // vectors need no normalizing, as atan2 depends only on the ratio: (1,0) and (0,2) give cross 2
  // and dot 0, hence pi/2. The result lies between 0 and pi.
  if (a.IsZero(0.0) || b.IsZero(0.0)) return TUL_UNSET;
  return std::atan2(std::fabs(a.CrossProd(b)), a.Prod(b));
}

}  // namespace

// ---- orientation and angles

ETri MLineStrip::GetOrientation() {
  // Only a decided orientation is cached. An undefined result is worked out again on the next
  // call, and code that changes the geometry has to reset or swap the cached value.
  if (m_nOrientation != eTriUndef) return m_nOrientation;
  if (m_lstConnectors.GetCount() < 2) return eTriUndef;
  const bool pointStrip = GetCount() == 0;
  if (pointStrip && CreateLines() == nullptr) return eTriUndef;
  const ETri closedBefore = m_nClosed;
  // The angle sum needs a closed loop, so an open strip gets a temporary closing element at the
  // tail. On a point strip the elements must exist before this step.
  MLine* closing = IsClosed() ? nullptr : Base::CloseLoop(false);
  // The temporary elements go again on every path.
  auto restore = [&]() {
    // The closing element is unlinked before it is deleted, and this happens before DeleteLines,
    // while it is still the tail. The closed state is put back to what it was on entry.
    if (closing != nullptr) {
      ElemList::RemoveTail();
      delete closing;
      m_nClosed = closedBefore;
    }
    if (pointStrip) DeleteLines();
  };
  double total = 0.0;
  try {
    total = GetAngleChange();
  } catch (...) {
    restore();
    throw;
  }
  // Restoring comes before the total is judged, so the strip is back in its entry state even when
  // the exception below is thrown.
  restore();
  if (total == TUL_BAD_ANGLE) return eTriUndef;
  // A simple loop turns by one full circle: +2 pi gives eTriYes, -2 pi gives eTriNo. A figure of
  // eight sums to about 0, fits neither and ends in the exception.
  if (std::fabs(std::fabs(total) - TUL_2PI) <= kOrientationTol) {
    m_nOrientation = total > 0.0 ? eTriYes : eTriNo;
    return m_nOrientation;
  }
  throw GeometryException(GeometryException::eTypeSelfIntersection, "self intersecting loop", "MLineStrip",
                          "GetOrientation()");
}

bool MLineStrip::CheckOrientation() {
  // An undefined orientation leaves the strip alone, as does eTriYes; the exception for a
  // self-intersecting loop passes through to the caller. True means that the strip was reversed.
  if (GetOrientation() != eTriNo) return false;
  Reverse(true);
  return true;
}

double MLineStrip::GetAngleChange() {
  // Every element is initialized before the first angle is taken, because the turn at a vertex
  // depends on two elements and not just the current one.
  for (POSITION p = GetHeadPosition(); p != nullptr;) GetNext(p)->InitSafe(true);
  double total = 0.0;
  for (POSITION pos = GetHeadPosn(true); pos != nullptr;) {
    double a = GetAngleAt(pos, true);
    // A chain running back on itself: the half turn where the branches
    // part, or no defined turn at all.
    if (a == TUL_BAD_ANGLE) {
      // The position handed to the bifurcation search is the start of the current element, hence
      // parameter 0.
      StripPosn at(this, false);
      at.m_element = pos;
      at.m_index = at.m_nElement = static_cast<std::int32_t>(PositionToIndex(pos));
      at.m_param = 0.0;
      Corner2D corner;
      if (!FindBifurcationCorn(at, corner)) return TUL_BAD_ANGLE;
      // A half turn has no sign of its own, so the sign comes from the corner where the branches
      // part. Anything not clearly negative counts as +pi.
      a = corner.GetAngleOriented() <= -TUL_TOL ? -TUL_PI : TUL_PI;
    }
    // Undefined turns are left out of the sum. A square of straight sides adds pi/2 four times and
    // reaches 2 pi; with arcs, part of the full turn comes from the central angles instead of the
    // vertices.
    if (a < kNoValue) total += a;
    total += GetAt(pos)->GetCentralAngle();
    GetNextEx(pos, true, false);
  }
  return total;
}

double MLineStrip::GetAngleAt(POSITION elemPos, bool oriented, bool undefinedIsHuge) {
  // This choice covers only a null position or a missing neighbour element. An angle that cannot
  // be computed from existing elements gives TUL_UNSET in either case.
  const double missing = undefinedIsHuge ? TUL_UNSET : 0.0;
  if (elemPos == nullptr) return missing;
  if (GetCount() == 0) {
    // A point strip: the position is a connector's.
    const Point2D* c = m_lstConnectors.GetAt(elemPos);
    const Point2D* before = m_lstConnectors.GetAt(Before(m_lstConnectors, elemPos));
    const Point2D* after = m_lstConnectors.GetAt(After(m_lstConnectors, elemPos));
    const Point2D in(c->m_x - before->m_x, c->m_y - before->m_y);
    const Point2D out(after->m_x - c->m_x, after->m_y - c->m_y);
    if (oriented) return in.GetAngleOriented2(out);
    return UnsignedAngle(in, out);
  }
  POSITION leavePos = elemPos;
  // A zero-length element has no usable direction, so the turn is measured at the next element
  // found. The entering element is then searched backwards from that one, not from the position
  // passed in.
  if (GetAt(leavePos)->GetLength() <= kZeroLength) GetNextEx(leavePos, true, true);
  if (leavePos == nullptr) return missing;
  POSITION enterPos = leavePos;
  GetPrevEx(enterPos, true, true);
  if (enterPos == nullptr) return missing;
  MLine* enter = GetAt(enterPos);
  MLine* leave = GetAt(leavePos);
  if (oriented) {
    Corner2D corner(enter, leave);
    const double a = corner.GetAngleOriented();
    if (a > kNoValue) return TUL_UNSET;
    // A half turn where the corner folds back on itself has no reliable sign. It gets its own
    // value, distinct from TUL_UNSET, so that GetAngleChange can settle it by a bifurcation
    // search.
    if (std::fabs(a - TUL_PI) < TUL_TOL && corner.IsFold()) return TUL_BAD_ANGLE;
    return a;
  }
  Point2D t1;
  Point2D t2;
  // The entering element is taken at its end, parameter 1, and the leaving one at its start,
  // parameter 0, as both meet at the vertex.
  if (!enter->GetTangentAt(1.0, t1) || !leave->GetTangentAt(0.0, t2)) return TUL_UNSET;
  return UnsignedAngle(t1, t2);
}

double MLineStrip::GetAngle(POSITION connPos, bool oriented) {
  if (connPos == nullptr) return TUL_UNSET;
  // Connector and element lists are matched by index: connector i is the start of element i. The
  // last connector of an open strip has no such element and gives TUL_UNSET, as does each
  // connector of a strip without elements.
  int index = 0;
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr && p != connPos; m_lstConnectors.GetNext(p))
    ++index;
  POSITION pos = GetHeadPosition();
  for (int i = 0; pos != nullptr && i < index; ++i) GetNext(pos);
  if (pos == nullptr) return TUL_UNSET;
  return GetAngleAt(pos, oriented, true);
}

bool MLineStrip::IsValidGeometry() {
  const bool pointStrip = GetCount() == 0;
  // Zero-length elements, or coincident consecutive points.
  if (FindZeroLine() != nullptr) return false;
  // Turning angles are checked for closed strips only; an open one passes once it has no
  // zero-length part.
  if (!IsClosed()) return true;
  auto badTurn = [](double a) { return a > kNoValue || a == TUL_BAD_ANGLE || std::fabs(a - TUL_PI) < kSpikeTol; };
  if (pointStrip) {
    for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr; m_lstConnectors.GetNext(p))
      if (badTurn(GetAngleAt(p, true))) return false;
    return true;
  }
  for (POSITION p = GetHeadPosition(); p != nullptr; GetNext(p))
    if (badTurn(GetAngleAt(p, true))) return false;
  const double total = GetAngleChange();
  if (total == TUL_BAD_ANGLE) return true;
  return std::fabs(total - TUL_2PI) <= kSpikeTol;
}

bool MLineStrip::IsStraightAll() const {
  for (POSITION p = GetHeadPosition(); p != nullptr;)
    if (!GetNext(p)->IsStraight()) return false;
  return true;
}

bool MLineStrip::IsSameGeom(const MLineStrip& other) const {
  POSITION a = m_lstConnectors.GetHeadPosition();
  POSITION b = other.m_lstConnectors.GetHeadPosition();
  while (a != nullptr && b != nullptr) {
    const Point2D* p = m_lstConnectors.GetNext(a);
    const Point2D* q = other.m_lstConnectors.GetNext(b);
    if (!p->IsSame(q, TUL_TOL)) return false;
  }
  return true;
}

// ---- points at infinity and conversions

bool MLineStrip::IsInfinitePoint(POSITION connPos) const {
  return connPos != nullptr && m_lstConnectors.GetAt(connPos)->IsInfinite();
}

bool MLineStrip::IsInfinite() const { return FindInfinitePoint(nullptr, true) != nullptr; }

POSITION MLineStrip::FindInfinitePoint(POSITION from, bool flag) const {
  // The search includes the starting position and stops at the tail without wrapping. A null start
  // means the head, so a caller that continues a search must check for null itself.
  for (POSITION p = from != nullptr ? from : m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    const POSITION at = p;
    if (m_lstConnectors.GetNext(p)->IsInfinite() == flag) return at;
  }
  return nullptr;
}

POSITION MLineStrip::FindInfiniteSegment(POSITION from) const {
  for (POSITION p = from != nullptr ? from : m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    const POSITION at = p;
    if (!m_lstConnectors.GetNext(p)->IsInfinite()) continue;
    // The neighbour is taken cyclically, so the last connector is paired with the head. The
    // position returned is that of the pair's first connector.
    if (m_lstConnectors.GetAt(After(m_lstConnectors, at))->IsInfinite()) return at;
  }
  return nullptr;
}

Point2D* MLineStrip::GetFinitePointNear(POSITION connPos, int* side) const {
  // The side tells which connector was used: -1 the given one, 1 the next, 0 the previous. The
  // next is preferred, and the previous is returned without a test of its own. The pointer is to
  // the strip's own connector, not to a copy.
  if (connPos == nullptr) return nullptr;
  int where = -1;
  Point2D* c = m_lstConnectors.GetAt(connPos);
  if (c->IsInfinite()) {
    where = 1;
    c = m_lstConnectors.GetAt(After(m_lstConnectors, connPos));
    if (c->IsInfinite()) {
      where = 0;
      c = m_lstConnectors.GetAt(Before(m_lstConnectors, connPos));
    }
  }
  if (side != nullptr) *side = where;
  return c;
}

bool MLineStrip::GetFiniteDirectionAt(POSITION connPos, Lineal2D& line) const {
  if (connPos == nullptr) return false;
  Point2D origin;
  origin.Copy(*m_lstConnectors.GetAt(connPos), false);
  origin.SetInfinite(false);
  line.SetOrigin(origin);
  return line.SetQ(*GetFinitePointNear(connPos, nullptr));
}

bool MLineStrip::GetSegmentDirectionAt(POSITION connPos, bool forward, Ovo2d& vector) const {
  if (connPos == nullptr || m_lstConnectors.GetCount() < 2) return false;
  const Point2D* c = m_lstConnectors.GetAt(connPos);
  const Point2D* other =
      m_lstConnectors.GetAt(forward ? After(m_lstConnectors, connPos) : Before(m_lstConnectors, connPos));
  // The infinite flag travels with the coordinates on both ends, since without it a direction
  // would be taken for a place.
  vector.Set(other->m_x, other->m_y, other->IsInfinite());
  vector.SetDirectionFrom(Ovo2d(c->m_x, c->m_y, c->IsInfinite()));
  return true;
}

bool MLineStrip::ToCircle(Circle2D& circle, double tol) const {
  if (GetCount() <= 4 || m_lstConnectors.GetCount() <= 4) return false;
  POSITION p = m_lstConnectors.GetHeadPosition();
  Point2D pts[3];
  // This loop also advances p, so the check below starts at the fourth connector. The count test
  // above ensures that at least two more points have to confirm the circle.
  for (Point2D& q : pts) q.Copy(*m_lstConnectors.GetNext(p), false);
  if (!circle.DefineFromThreePoints(pts)) return false;
  while (p != nullptr)
    if (circle.GetPointLocation(*m_lstConnectors.GetNext(p), tol) != Circle2D::eLocnOn) return false;
  return true;
}

bool MLineStrip::ToRectangle(RangeR12D& rect) const {
  if (!IsClosed() || GetCount() != 4 || m_lstConnectors.GetCount() != 4 || !IsStraightAll()) return false;
  const Point2D* c[4];
  for (int i = 0; i < 4; ++i) c[i] = GetConnector(i);
  Point2D e[4];
  for (int i = 0; i < 4; ++i) {
    const Point2D* n = c[(i + 1) % 4];
    e[i].Set(n->m_x - c[i]->m_x, n->m_y - c[i]->m_y);
  }
  if (!e[2].IsCollinear(e[0], 0.0) || !e[3].IsCollinear(e[1], 0.0)) return false;
  // Corners 0 and 2 are opposite, and taking minimum and maximum makes the result independent of
  // the starting corner and direction. Corners (1,1) and (4,3) give x from 1 to 4 and y from 1 to
  // 3.
  rect.Set(std::fmin(c[0]->m_x, c[2]->m_x), std::fmax(c[0]->m_x, c[2]->m_x), std::fmin(c[0]->m_y, c[2]->m_y),
           std::fmax(c[0]->m_y, c[2]->m_y));
  return true;
}

void MLineStrip::ConstructFinitePresentation() {
  // R: twice the diagonal of the box made symmetric about the origin.
  RangeR12D box;
  GetDims(box);
  // A box with x from -1 to 3 and y from 0 to 4 gives hx 3 and hy 4, so the diagonal is hypot(6,
  // 8) = 10 and R is 20.
  const double hx = std::max(std::fabs(box[0].m_min), std::fabs(box[0].m_max));
  const double hy = std::max(std::fabs(box[1].m_min), std::fabs(box[1].m_max));
  double r = 2.0 * std::hypot(2.0 * hx, 2.0 * hy);
  if (r < kFiniteMinRadius) r = kFiniteDefaultRadius;
  // The unbounded sides, noted while the flags still say where they are.
  std::vector<std::pair<Point2D*, Point2D*>> segments;
  for (POSITION p = FindInfiniteSegment(nullptr); p != nullptr;) {
    segments.emplace_back(m_lstConnectors.GetAt(p), m_lstConnectors.GetAt(After(m_lstConnectors, p)));
    m_lstConnectors.GetNext(p);
    // FindInfiniteSegment takes null as the head, so calling it after the tail would restart the
    // search and never end.
    if (p != nullptr) p = FindInfiniteSegment(p);
  }
  // A point at infinity holds the unit direction pointing away from the
  // strip; the far point lies at R from the origin that way.
  for (POSITION p = m_lstConnectors.GetHeadPosition(); p != nullptr;) {
    Point2D* c = m_lstConnectors.GetNext(p);
    if (!c->IsInfinite()) continue;
    // Only the angle of the stored direction is used: with R = 20, (0,1) becomes (0,20). The flag
    // is cleared afterwards, which makes the connector an ordinary point.
    c->SetPolar(r, std::atan2(c->m_y, c->m_x));
    c->SetInfinite(false);
  }
  if (segments.empty()) return;
  if (GetCount() == 0) CreateLines2();
  const Point2D origin(0.0, 0.0);
  for (const auto& [from, to] : segments) {
    MLine* old = nullptr;
    for (POSITION p = GetHeadPosition(); p != nullptr && old == nullptr;) {
      MLine* e = GetNext(p);
      // Elements are matched by the identity of their end points, not by coordinates, which works
      // because elements share the connector objects.
      if (e->GetP() == from && e->GetQ() == to) old = e;
    }
    if (old == nullptr) continue;
    auto* arc = new MArc(from, to);
    // Both ends were just placed at distance R from the origin, so they lie on this circle.
    arc->Define(origin, r);
    Replace(old, arc);
  }
  // The new arcs add turning of their own, so a cached orientation no longer holds.
  m_nOrientation = eTriUndef;
}

// ---- cache

void MLineStrip::OnReversed() {
  // Reversing flips the sign of the total turning, so the cached value is swapped instead of
  // computed again; an undefined one stays undefined.
  if (m_nOrientation == eTriYes)
    m_nOrientation = eTriNo;
  else if (m_nOrientation == eTriNo)
    m_nOrientation = eTriYes;
}

OVO_NAMESPACE_END
