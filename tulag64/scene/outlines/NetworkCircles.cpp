// NetworkMLine::DetectCircles: circles the network holds as closed chains of
// lines between nodes on one circle, handed to the outline extraction.
#include <unordered_set>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/Point2DEx.h"
#include "scene/outlines/Network2DAlgor.h"
#include "tulbl64/numeric.h"

OVO_NAMESPACE_BEGIN

namespace {

// Neighbouring lines of a candidate meet at more than this angle (3 pi / 4).
constexpr double kCircleCornerAngle = 2.3561944901923426;

// The walk round a candidate circle.
struct CircleWalk {
  std::vector<MLine*> lines;
  std::vector<Point2D*> points;
};

// From node p along the pair (k, k + 1) of its record round the circle
// through the far ends: true, with the lines and points walked, when the
// walk comes back to the far end of line k + 1. False when a point on the
// way has no record or no further line to a point on the circle, when the
// walk comes back to a point it collected, and after maxSteps points.
bool WalkCircle(Point2D* p, const Point2DEx& r, int k, const Circle2D& circle, double tol, int maxSteps,
                CircleWalk& walk) {
  const int j = r.GetNextLine(k);
  Point2D* b = r.GetProximityPoint(j);
  walk.lines = {r.GetLine(j), r.GetLine(k)};
  walk.points = {b, p};
  std::unordered_set<const Point2D*> seen(walk.points.begin(), walk.points.end());
  Point2D* prev = p;
  Point2D* cur = r.GetProximityPoint(k);
  while (cur != b) {
    if (!seen.insert(cur).second || static_cast<int>(walk.points.size()) > maxSteps) return false;
    walk.points.push_back(cur);
    const Point2DEx* rc = Point2DEx::GetEx(cur);
    if (rc == nullptr) return false;
    const int back = rc->FindProxyPoint(prev);
    const int m = rc->FindIncidentPoint(circle, back, tol);
    if (m < 0) return false;
    walk.lines.push_back(rc->GetLine(m));
    prev = cur;
    cur = rc->GetProximityPoint(m);
  }
  return true;
}

// The first pair of neighbouring lines (k, k + 1) of the record that reach
// far ends at distances differing by less than tol and meet at an angle
// above 3 pi / 4 less the angle that tol subtends at the far end of line k
// (tol is a length: taken as an angle it would let the corners of a square
// pass in a drawing a thousand units wide). -1 when there is none.
int FindCircleCorner(const Point2DEx& r, double tol) {
  const Point2D* node = r.GetPoint();
  for (int i = 0; i < r.GetCount(); ++i) {
    if (!r.IsEquidistantPair(i, tol)) continue;
    const double reach = node->Dist(r.GetProximityPoint(i));
    if (reach <= tol) continue;
    if (r.GetAngle(i) > kCircleCornerAngle - tol / reach) return i;
  }
  return -1;
}

}  // namespace

void NetworkMLine::DetectCircles(double tol, Network2DAlgor* algor) {
  const int maxSteps = static_cast<int>(m_lstNodes.GetCount()) + 2;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2D* p = m_lstNodes.GetNext(pos);
    const Point2DEx* r = Point2DEx::GetEx(p);
    if (r == nullptr) continue;
    const int k = FindCircleCorner(*r, tol);
    if (k < 0) continue;
    const Point2D pts[3] = {*r->GetProximityPoint(r->GetNextLine(k)), *p, *r->GetProximityPoint(k)};
    Circle2D circle;
    if (!circle.DefineFromThreePoints(pts)) continue;
    CircleWalk walk;
    if (!WalkCircle(p, *r, k, circle, tol, maxSteps, walk) || walk.points.size() <= 3) continue;
    if (algor != nullptr) algor->AddSeparatedCircle(circle, tol);
    for (MLine* line : walk.lines) RemoveLine(line, true, true, false);
    for (Point2D* q : walk.points) {
      if (Point2DEx::GetEx(q) == nullptr) continue;
      // The walk goes on after the nodes that leave.
      if (pos != nullptr && m_lstNodes.GetAt(pos) == q) m_lstNodes.GetNext(pos);
      RemoveProxy(q, true, true);
    }
  }
}

OVO_NAMESPACE_END
