// The line strip's location queries: points against the elements and
// against the connector polygon, lines, point lists and other strips against
// a closed strip, crossing tests and an internal point (the selection items
// at a point are listed beside the selections, in networks/).
#include <cmath>

#include "geometry/arcs/Corner2D.h"
#include "geometry/lines/Point2DInfo.h"
#include "geometry/strips/LineStripLineIntersContext.h"
#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripPosn.h"
#include "tulbl64/numeric.h"

OVO_NAMESPACE_BEGIN

namespace {

// Angles above this are "no value".
constexpr double kNoValue = 1e306;
// A total turn of the elements above this encloses the point.
constexpr double kElementTurnTol = 1e-4;
// The same for the connector polygon, and how close to +-pi a point on a
// side sums up.
constexpr double kPolygonTurnTol = 0.001;
// Closer than min(this * tol, kCornerReachMax) to a vertex the corner there
// decides.
constexpr double kCornerReachFactor = 10000.0;
constexpr double kCornerReachMax = 0.001;
// The walk along a boundary gives up after this many connectors.
constexpr int kWalkSteps = 100000;
// The parameter of the line's point that decides when its ends do not.
constexpr double kFirstEndParam = 0.0001;
// How far to the side of the head element an internal point lies.
constexpr double kInternalOffset = 0.001;

bool OnBoundary(MLineStrip::ELocn l) { return l == MLineStrip::eLocnOnElement || l == MLineStrip::eLocnAtVertex; }

// Elements that a query built for a point strip, removed again when it
// ends.
class TemporaryLines {
 public:
  explicit TemporaryLines(MLineStrip& s) : m_strip(s) {}
  TemporaryLines(const TemporaryLines&) = delete;
  TemporaryLines& operator=(const TemporaryLines&) = delete;
  ~TemporaryLines() {
    if (m_built) m_strip.DeleteLines();
  }
  // Builds them when the strip is a point strip; whether it has elements.
  bool Ensure() {
    if (m_strip.GetCount() == 0 && m_strip.CreateLines() != nullptr) m_built = true;
    return m_strip.GetCount() > 0;
  }

 private:
  MLineStrip& m_strip;
  bool m_built = false;
};

}  // namespace

// ---- codes

MLineStrip::ELocn MLineStrip::IntToELocn(int i) { return i >= 1 && i <= 4 ? static_cast<ELocn>(i) : eLocnUndef; }

MLineStrip::ELocnStrip MLineStrip::IntToELocnStrip(int i) {
  return i >= 1 && i <= 6 ? static_cast<ELocnStrip>(i) : eLocnStripUndef;
}

MLineStrip::ELocnStrip MLineStrip::PointLocnToStripLocn(ELocn l) {
  switch (l) {
    case eLocnOnElement:
    case eLocnAtVertex:
      return eLocnStripTouching;
    case eLocnInside:
      return eLocnStripInside;
    case eLocnOutside:
      return eLocnStripOutside;
    default:
      return eLocnStripUndef;
  }
}

MLineStrip::ELocnStrip MLineStrip::AdjustForOrientation(ELocnStrip loc, bool a, bool b) {
  if (!a && !b) return loc;
  if (loc == eLocnStripInside) return !a ? eLocnStripCrossing : b ? eLocnStripEncloses : eLocnStripOutside;
  if (loc == eLocnStripOutside) return !a ? eLocnStripEncloses : b ? eLocnStripCrossing : eLocnStripInside;
  return loc;
}

// ---- points

MLineStrip::ELocn MLineStrip::GetPointLocation(const Point2D& p, bool orientAware, POSITION* elemPos, double tol) {
  // Only a strip without elements is its connector polygon: one whose
  // elements carry arcs (a loaded or closed-up strip has a closed state of 0
  // or 1 too) is located against its elements.
  if (GetCount() == 0 && m_nClosed != eTriUndef) {
    const bool outsideIsInside = orientAware && m_lstConnectors.GetCount() >= 2 && GetOrientation() == eTriNo;
    return LocateOnConnectors(p, tol, elemPos, outsideIsInside);
  }
  if (m_lstConnectors.GetCount() == 0) UpdateState();
  if (GetCount() == 0 || !IsClosed()) return eLocnUndef;
  Point2D at(p);
  double sum = 0.0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION here = pos;
    MLine* e = GetNext(pos);
    bool on = false;
    const double turn = e->GetAngleChange(at, on, false, false);
    if (turn > kNoValue || on) {
      if (elemPos != nullptr) *elemPos = here;
      return turn > kNoValue ? eLocnAtVertex : eLocnOnElement;
    }
    sum += turn;
  }
  if (orientAware && GetOrientation() == eTriNo) return std::fabs(sum) >= kElementTurnTol ? eLocnOutside : eLocnInside;
  return sum <= kElementTurnTol ? eLocnOutside : eLocnInside;
}

MLineStrip::ELocn MLineStrip::GetPointLocationPointStrip(const Point2D& p, double tol, POSITION* connPos) {
  return LocateOnConnectors(p, tol, connPos, false);
}

MLineStrip::ELocn MLineStrip::LocateOnConnectors(const Point2D& p, double tol, POSITION* connPos,
                                                 bool outsideIsInside) {
  if (m_lstConnectors.GetCount() == 0) return eLocnUndef;
  const double reach = std::fmin(kCornerReachFactor * tol, kCornerReachMax);
  TemporaryLines lines(*this);
  const Point2D* prev = m_lstConnectors.GetTail();
  POSITION elemPos = nullptr;
  bool elemsKnown = false;
  double sum = 0.0;
  for (POSITION pos = m_lstConnectors.GetHeadPosition(); pos != nullptr;) {
    if (connPos != nullptr) *connPos = pos;
    const Point2D* c = m_lstConnectors.GetNext(pos);
    // Connector k is element k's P: the element cursor follows.
    if (elemsKnown && elemPos != nullptr) GetNext(elemPos);
    const double d = c->Dist(&p);
    if (d < reach) {
      if (d < tol) return eLocnAtVertex;
      if (!elemsKnown) {
        elemsKnown = true;
        if (lines.Ensure()) {
          elemPos = GetHeadPosition();
          for (POSITION q = m_lstConnectors.GetHeadPosition(); q != nullptr && elemPos != nullptr;) {
            if (m_lstConnectors.GetNext(q) == c) break;
            GetNext(elemPos);
          }
        }
      }
      // The corner of the element that starts at c (none at the head of an
      // open chain).
      Corner2D corner;
      if (elemPos != nullptr && GetAt(elemPos)->GetP() == c && GetCorner(elemPos, corner) && corner.IsValid() &&
          corner.GetMinSideChord() > d) {
        switch (corner.GetPointLocation(p, false)) {
          case Corner2D::eLocnLeft:
            return eLocnInside;
          case Corner2D::eLocnRight:
            return eLocnOutside;
          case Corner2D::eLocnFromLine:
            return eLocnAtVertex;
          default:
            return eLocnOnElement;
        }
      }
    }
    bool on = false;
    const double turn = MLine::GetAngleChange(*prev, *c, p, on, false, false);
    if (turn > kNoValue) return eLocnAtVertex;
    if (on) return eLocnOnElement;
    sum += turn;
    prev = c;
  }
  if (std::fabs(std::fabs(sum) - TUL_PI) < kPolygonTurnTol) return eLocnOnElement;
  if (outsideIsInside) return std::fabs(sum) >= kPolygonTurnTol ? eLocnOutside : eLocnInside;
  return sum < kPolygonTurnTol ? eLocnOutside : eLocnInside;
}

bool MLineStrip::IsInside(MLineStrip& other) {
  const Point2D* first = other.GetFirstPoint();
  if (first == nullptr) return false;
  const ELocn l = GetPointLocation(*first, true, nullptr, TUL_TOL);
  return l == (GetOrientation() == eTriYes ? eLocnInside : eLocnOutside);
}

// ---- lines and point lists

MLineStrip::ELocnStrip MLineStrip::GetLineLocation(MLine& line, Point2D** onPoint) {
  if (onPoint != nullptr) *onPoint = nullptr;
  if (!IsClosed() || line.GetP() == nullptr || line.GetQ() == nullptr) return eLocnStripUndef;
  POSITION at[2] = {nullptr, nullptr};
  const ELocn l[2] = {GetPointLocation(*line.GetP(), false, &at[0], TUL_TOL),
                      GetPointLocation(*line.GetQ(), false, &at[1], TUL_TOL)};
  if (onPoint != nullptr) {
    auto reached = [](ELocn x) { return OnBoundary(x) || x == eLocnInside; };
    *onPoint = reached(l[1]) ? line.GetQ() : reached(l[0]) ? line.GetP() : nullptr;
  }
  const bool on0 = OnBoundary(l[0]);
  const bool on1 = OnBoundary(l[1]);
  if (on0 != on1) return (on0 ? l[1] : l[0]) == eLocnInside ? eLocnStripInside : eLocnStripOutside;
  if (!on0) {
    if (l[0] == eLocnInside && l[1] == eLocnInside) return eLocnStripInside;
    if (l[0] == eLocnOutside && l[1] == eLocnOutside) return eLocnStripOutside;
    if ((l[0] == eLocnInside && l[1] == eLocnOutside) || (l[0] == eLocnOutside && l[1] == eLocnInside))
      return eLocnStripCrossing;
    return eLocnStripUndef;
  }
  // Both ends on the boundary: along it when the connectors between them
  // all lie on the line's carrier.
  POSITION conn[2] = {at[0], at[1]};
  if (GetCount() > 0)
    for (POSITION& c : conn) c = FindLineEnd(c);
  if (conn[0] == nullptr || conn[1] == nullptr || conn[0] == conn[1]) return eLocnStripTouching;
  auto onCarrier = [&](POSITION pos) {
    Point2DInfo info = line.GetPointLocationMin(*m_lstConnectors.GetAt(pos), TUL_TOL);
    return line.GetPointLocn(info) <= MLine::eLocnOnLine;
  };
  POSITION next = conn[0];
  m_lstConnectors.GetNextCyclic(next);
  POSITION before = conn[0];
  m_lstConnectors.GetPrevCyclic(before);
  bool forward = true;
  if (onCarrier(next))
    forward = true;
  else if (onCarrier(before))
    forward = false;
  else
    return GetLineLocationFirstEndOnThis(line);
  POSITION pos = conn[0];
  for (int step = 0; step < kWalkSteps; ++step) {
    m_lstConnectors.GetNextCyclic(pos, forward);
    if (pos == conn[1]) return eLocnStripTouching;
    if (!onCarrier(pos)) break;
  }
  return GetLineLocationFirstEndOnThis(line);
}

MLineStrip::ELocnStrip MLineStrip::GetLineLocationFirstEndOnThis(MLine& line) {
  Point2D pt;
  line.GetPoint(kFirstEndParam, pt);
  return PointLocnToStripLocn(GetPointLocation(pt, false, nullptr, TUL_TOL));
}

MLineStrip::ELocnStrip MLineStrip::GetLocationPointStrips(const VynPtrList<Point2D>& points) {
  if (m_lstConnectors.GetCount() < 2 || points.IsEmpty()) return eLocnStripUndef;
  bool inside = false;
  bool outside = false;
  INT_PTR onBoundary = 0;
  for (POSITION pos = points.GetHeadPosition(); pos != nullptr;) {
    const ELocn l = GetPointLocation(*points.GetNext(pos), false, nullptr, TUL_TOL);
    inside = inside || l == eLocnInside;
    outside = outside || l == eLocnOutside;
    if (inside && outside) return eLocnStripCrossing;
    if (OnBoundary(l)) ++onBoundary;
  }
  if (inside) return eLocnStripInside;
  if (outside) return eLocnStripOutside;
  return onBoundary == points.GetCount() ? eLocnStripTouching : eLocnStripUndef;
}

// ---- other strips

MLineStrip::ELocnStrip MLineStrip::GetStripLocation(MLineStrip& other, bool keepLines, Point2D* hit) {
  if (m_lstConnectors.GetCount() < 2 || other.m_lstConnectors.GetCount() < 2 || !IsClosed() || !other.IsClosed())
    return eLocnStripUndef;
  const bool builtMine = GetCount() == 0 && CreateLines() != nullptr;
  const bool builtOther = other.GetCount() == 0 && other.CreateLines() != nullptr;
  for (MLineStrip* s : {this, &other})
    for (POSITION pos = s->GetHeadPosition(); pos != nullptr;) s->GetNext(pos)->InitSafe(false);

  LineStripLineIntersContext ctx(this);
  bool left = false;
  bool right = false;
  bool touch = false;
  bool crossing = false;
  bool quiet = false;  // the point that decided is kept in hit
  for (POSITION ep = other.GetHeadPosition(); ep != nullptr && !crossing;) {
    const POSITION here = ep;
    MLine* e = other.GetNext(ep);
    StripPosn mine(this, false);
    StripPosn theirs(&other, false);
    theirs.m_element = here;
    Point2D pt;
    while (!crossing && ctx.FindNextSegmentIntersection(*e, quiet ? nullptr : &pt, &mine, &theirs)) {
      touch = true;
      if (hit != nullptr && !quiet) hit->Copy(pt, false);
      const bool marked = left || right;
      Point2D* apex = nullptr;
      const int type = mine.GetIntersectionType(theirs, marked ? nullptr : &apex);
      if (type == Corner2D::eCornerCrossing) {
        crossing = true;
        break;
      }
      left = left || type == Corner2D::eCornerLeft;
      right = right || type == Corner2D::eCornerRight;
      crossing = left && right;
      if (!marked && (left || right) && apex != nullptr) quiet = true;
    }
  }

  ELocnStrip result = eLocnStripCrossing;
  if (!crossing) {
    if (!touch)
      result = IsInside(other) ? eLocnStripInside : other.IsInside(*this) ? eLocnStripEncloses : eLocnStripOutside;
    else if (left)
      result = eLocnStripInside;
    else if (right)
      result = eLocnStripOutside;
    else
      result = GetOrientation() == other.GetOrientation() ? eLocnStripTouching : eLocnStripOpposite;
  }
  const bool alongside = result == eLocnStripTouching || result == eLocnStripOpposite;
  if (alongside || (result != eLocnStripCrossing && !keepLines)) {
    if (builtMine) DeleteLines();
    if (builtOther) other.DeleteLines();
  }
  return result;
}

MLineStrip::ELocnStrip MLineStrip::GetStripLocationNoIntersect(MLineStrip& other) {
  const Point2D* first = other.GetFirstPoint();
  if (first != nullptr && GetPointLocation(*first, false, nullptr, TUL_TOL) == eLocnInside) return eLocnStripInside;
  return eLocnStripOutside;
}

bool MLineStrip::IsIntersection(MLineStrip& other) {
  if (GetCount() == 0) return false;
  LineStripLineIntersContext ctx(this);
  for (POSITION ep = other.GetHeadPosition(); ep != nullptr;) {
    const POSITION here = ep;
    MLine* e = other.GetNext(ep);
    StripPosn mine(this, false);
    StripPosn theirs(&other, false);
    theirs.m_element = here;
    if (ctx.FindNextSegmentIntersection(*e, nullptr, &mine, &theirs) &&
        mine.GetIntersectionType(theirs, nullptr) == Corner2D::eCornerCrossing)
      return true;
  }
  return false;
}

// ---- an internal point

bool MLineStrip::GetAnyInternalPoint(Point2D& point) {
  if (GetCount() == 0) return false;
  GetHead()->GetNearPoint(0.5, kInternalOffset, point);
  return true;
}

OVO_NAMESPACE_END
