// Triangle2D: corners, sides, measures, derived circles and corners, side
// division, solving from measures, the mesher's points (the aspect point is
// with the solver, scene/GeometryJoins.cpp) and the dump; TriangleMetric and
// Triangle2DPlot.
#include "geometry/grids/Triangle2D.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/base/DumpSection.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"

// Holds a triangle as three corner pointers, which it either owns or borrows, and derives sides,
// measures, circles and new mesh points from them. Side k runs from corner k to Next(k), so corner
// k lies between sides Prev(k) and k, and corner Prev(k) faces side k; nearly all the index
// arithmetic rests on this. Copies share the points, so the points must outlive the copies. Side
// lengths and corner angles feed the sine-rule solver, which in turn places the mesher's points.
// Two helpers stand apart: one works from side lengths alone, the other gives the triangle's
// ordinate ranges over strips of an axis, and needs Init before any range is asked for.
OVO_NAMESPACE_BEGIN

MLine& Triangle2D::m_lineTmp = GetScratchLine();

// ---------------------------------------------------------------- corners

Triangle2D::Triangle2D(bool create) {
  if (!create) return;
  for (Point2D*& c : m_pCorners) c = new Point2D();
  m_bOwnsCorners = true;
}

Triangle2D::Triangle2D(Point2D* p0, Point2D* p1, Point2D* p2) : m_pCorners{p0, p1, p2} {}

// Takes three consecutive points of an array, without copying them.
Triangle2D::Triangle2D(Point2D* points) {
  if (points != nullptr)
    for (int k = 0; k < 3; ++k) m_pCorners[k] = points + k;
}

Triangle2D::Triangle2D(const Triangle2D& other) : CObject() { CopyShallow(other); }

Triangle2D& Triangle2D::operator=(const Triangle2D& other) {
  if (this != &other) CopyShallow(other);
  return *this;
}

Triangle2D::~Triangle2D() { FreeOwned(); }

// Borrowed pointers stay in place; only owned corners are deleted and nulled. The flag is cleared
// in both cases, so a second call does nothing.
void Triangle2D::FreeOwned() {
  if (m_bOwnsCorners)
    for (Point2D*& c : m_pCorners) {
      delete c;
      c = nullptr;
    }
  m_bOwnsCorners = false;
}

void Triangle2D::Construct() {
  FreeOwned();
  for (Point2D*& c : m_pCorners) c = nullptr;
}

void Triangle2D::CopyShallow(const Triangle2D& other) {
  // Without this check a triangle owning its corners would delete them and then copy nulls from
  // itself.
  if (this == &other) return;
  FreeOwned();
  for (int k = 0; k < 3; ++k) m_pCorners[k] = other.m_pCorners[k];
}

// Borrows the first three points of the list; a shorter list leaves the triangle as it was.
void Triangle2D::Copy(VynPtrList<Point2D>& list) {
  if (list.GetCount() < 3) return;
  Point2D* first[3];
  POSITION pos = list.GetHeadPosition();
  for (Point2D*& p : first) p = list.GetNext(pos);
  FreeOwned();
  for (int k = 0; k < 3; ++k) m_pCorners[k] = first[k];
}

void Triangle2D::SetCorn(int k, double x, double y) {
  // Writes through the pointer, so a borrowed point moves for everyone who shares it.
  if (m_pCorners[k] != nullptr) m_pCorners[k]->Set(x, y);
}

// Corner 0 stays, but the sides are renumbered: the new side 0 is the old side 2 reversed, and
// side 1 is reversed in place.
void Triangle2D::SwapOrientation() { std::swap(m_pCorners[1], m_pCorners[2]); }

bool Triangle2D::IsCorner(int k, double x, double y) const {
  const Point2D* c = m_pCorners[k];
  return c != nullptr && std::fabs(c->m_x - x) < TUL_TOL && std::fabs(c->m_y - y) < TUL_TOL;
}

void Triangle2D::ListVertices(CTypedPtrList<CObList, Point2D*>& list, CMapPtrToWord* map) const {
  for (Point2D* c : m_pCorners) {
    // With a map, the map alone decides what was seen, and new points are appended in corner
    // order. Without one, the list itself is searched and kept sorted by address, so it must come
    // in sorted that way.
    if (map != nullptr) {
      WORD seen = 0;
      if (map->Lookup(c, seen)) continue;
      list.AddTail(c);
      (*map)[c] = 1;
      continue;
    }
    POSITION pos = list.GetHeadPosition();
    bool present = false;
    while (pos != nullptr) {
      // GetNext moves pos on, so the position of q is kept for the insertion.
      const POSITION at = pos;
      Point2D* q = list.GetNext(pos);
      if (q == c) {
        present = true;
        break;
      }
      // The first larger address ends the search: with 10 and 30 in the list, 20 goes before 30.
      // std::less orders unrelated pointers, which a bare < does not guarantee.
      if (std::less<Point2D*>()(c, q)) {
        list.InsertBefore(at, c);
        present = true;
        break;
      }
    }
    if (!present) list.AddTail(c);
  }
}

// ---------------------------------------------------------------- sides

void Triangle2D::GetSide(int k, MLine& line) const {
  if (!HasSide(k)) return;
  line.SetP(*m_pCorners[k]);
  line.SetQ(*m_pCorners[Next(k)]);
}

// Does not check the corners: both ends of side k must exist. The line holds this side only until
// the next call, from whichever triangle.
void Triangle2D::ScratchSide(int k) const {
  const Point2D& a = *m_pCorners[k];
  const Point2D& b = *m_pCorners[Next(k)];
  m_lineTmp.SetP(a.m_x, a.m_y);
  m_lineTmp.SetQ(b.m_x, b.m_y);
}

// Hands over the corner pointers themselves, unlike GetSide, so the line must not outlive the
// points.
void Triangle2D::GetSideRef(int k, MLine& line) const {
  line.SetPRef(m_pCorners[k]);
  line.SetQRef(m_pCorners[Next(k)]);
}

bool Triangle2D::GetSide(int k, Segment2D& seg) const {
  if (!HasSide(k)) return false;
  seg.SetOrigin(*m_pCorners[k]);
  return seg.SetQ(*m_pCorners[Next(k)]);
}

void Triangle2D::GetSideVector(int k, Point2D& v) const {
  if (!HasSide(k)) return;
  v.Set(m_pCorners[Next(k)]->m_x - m_pCorners[k]->m_x, m_pCorners[Next(k)]->m_y - m_pCorners[k]->m_y);
}

double Triangle2D::GetSideLength(int k) const {
  // A missing side reads as huge, not as zero, so a test for too short a side does not catch it.
  if (!HasSide(k)) return TUL_UNSET;
  return m_pCorners[k]->Dist(m_pCorners[Next(k)]);
}

void Triangle2D::GetSidePoint(int k, double t, Point2D& p) const {
  if (!HasSide(k)) return;
  const Point2D& a = *m_pCorners[k];
  const Point2D& b = *m_pCorners[Next(k)];
  // t is not clamped, so values outside 0 to 1 give points beyond the ends. From (0,0) to (8,0), t
  // = 0.25 gives (2,0).
  p.Set((1.0 - t) * a.m_x + t * b.m_x, (1.0 - t) * a.m_y + t * b.m_y);
}

bool Triangle2D::GetSidePointNat(int k, double d, Point2D& p) const {
  const double length = GetSideLength(k);
  // Refuses a side too short to divide by, a missing one, and a distance past the far end by more
  // than TUL_TOL. On a side of length 4, d = 1 becomes t = 0.25.
  if (length < TUL_TOL || length >= TUL_UNSET || d > length + TUL_TOL) return false;
  GetSidePoint(k, d / length, p);
  return true;
}

int Triangle2D::GetLongestSide(double* length) const {
  int best = 0;
  double longest = GetSideLength(0);
  for (int k = 1; k < 3; ++k) {
    const double l = GetSideLength(k);
    // Strictly greater, so the lowest index wins among equal sides.
    if (l > longest) {
      longest = l;
      best = k;
    }
  }
  if (length != nullptr) *length = longest;
  return best;
}

// ---------------------------------------------------------------- measures

double Triangle2D::GetHeight(int k) const {
  // The distance is to the line through the side, so the foot may lie outside the side itself.
  if (!HasSide(k) || m_pCorners[Prev(k)] == nullptr || GetSideLength(k) < TUL_TOL) return TUL_UNSET;
  const Lineal2D line(*m_pCorners[k], *m_pCorners[Next(k)]);
  return line.Dist(*m_pCorners[Prev(k)]);
}

double Triangle2D::GetApexToSideProjection(int k, Point2D& p) const {
  const Point2D& apex = *m_pCorners[Prev(k)];
  // A side without length has no direction to project on; its start corner serves as the foot.
  if (GetSideLength(k) < TUL_TOL) {
    p.Set(m_pCorners[k]->m_x, m_pCorners[k]->m_y);
    return apex.Dist(m_pCorners[k]);
  }
  ScratchSide(k);
  return m_lineTmp.Dist(apex, &p, false);
}

double Triangle2D::GetArea() const {
  Point2D v0, v2;
  GetSideVector(0, v0);
  GetSideVector(2, v2);
  return 0.5 * v0.CrossProd(v2);
}

bool Triangle2D::GetOrientation() const {
  if (m_pCorners[0] == nullptr) return false;
  // A flat triangle gives false just as one turning the other way does, so false alone does not
  // prove the opposite orientation.
  return m_pCorners[0]->GetOrientation(m_pCorners[1], m_pCorners[2]) > TUL_TOL;
}

double Triangle2D::GetCornerAngle(int k) const {
  // The sign tells the failures apart: negative for a bad index, positive for a missing corner or
  // a side of zero length.
  if (k < 0 || k >= 3) return -TUL_BAD_ANGLE;
  if (!HasSide(k) || !HasSide(Prev(k))) return TUL_BAD_ANGLE;
  Point2D back, ahead;
  GetSideVector(Prev(k), back);
  GetSideVector(k, ahead);
  // Side Prev(k) arrives at the corner; reversed, both vectors start there and enclose the
  // interior angle. For (0,0), (4,0), (0,3) at corner 0 they are (0,3) and (4,0), a right angle.
  back.SwapDirection();
  if (back.Norm() == 0.0 || ahead.Norm() == 0.0) return TUL_BAD_ANGLE;
  return back.Angle(ahead);
}

double Triangle2D::GetCornerValidToler(int k) const {
  const double angle = GetCornerAngle(k);
  if (angle < TUL_TOL) return TUL_UNSET;
  // The distance along one side at which the gap to the other reaches 0.0001. An angle of 0.1
  // gives about 0.000997. The limit is just under 45 degrees, where the tangent is nearly 1, so
  // the two branches meet without a jump.
  if (angle <= 0.7853981632974475) return 0.0001 / std::tan(angle);
  return 0.0001;
}

double Triangle2D::GetMinSideLength(int k) const {
  // Both ends of the side must be satisfied, so the stricter one counts.
  return std::max(GetCornerValidToler(k), GetCornerValidToler(Next(k)));
}

bool Triangle2D::IsValidGeom() const {
  for (int k = 0; k < 3; ++k)
    if (!(GetSideLength(k) >= 1e4 * TUL_TOL)) return false;
  return true;
}

void Triangle2D::GetAxisProjections(int axis, double values[3]) const {
  for (int k = 0; k < 3; ++k) values[k] = m_pCorners[k] == nullptr ? TUL_UNSET : m_pCorners[k]->Get(axis);
}

void Triangle2D::GetBoundingRectangle(RangeR12D& range) const {
  range.SetEmpty();
  for (const Point2D* c : m_pCorners) range.Include(c);
}

void Triangle2D::GetPointBaricentr(double a, double b, double c, Point2D& p) const {
  if (!HasSide(0) || m_pCorners[2] == nullptr) return;
  // Works on local copies, so the caller's weights are not changed: 1, 1, 2 become 0.25, 0.25,
  // 0.5.
  Normalize(a, b, c);
  const Point2D& p0 = *m_pCorners[0];
  const Point2D& p1 = *m_pCorners[1];
  const Point2D& p2 = *m_pCorners[2];
  p.Set(a * p0.m_x + b * p1.m_x + c * p2.m_x, a * p0.m_y + b * p1.m_y + c * p2.m_y);
}

bool Triangle2D::Normalize(double& a, double& b, double& c) {
  const double sum = a + b + c;
  // False means nothing was divided: the weights already sum to 1, or they sum to nearly 0 and
  // cannot be scaled. It is not only a failure sign.
  if (std::fabs(sum - 1.0) < TUL_TOL || std::fabs(sum) < TUL_TOL) return false;
  a /= sum;
  b /= sum;
  c /= sum;
  return true;
}

// Measures to the outline, so a point inside gets a positive distance, not 0.
double Triangle2D::Dist(const Point2D& p, Point2D* nearest) const {
  double best = TUL_UNSET;
  Point2D at;
  for (int k = 0; k < 3; ++k) {
    Segment2D side;
    if (!GetSide(k, side)) continue;
    Point2D near;
    const double d = side.DistSegm(p, &near);
    if (d < best) {
      best = d;
      at.Set(near.m_x, near.m_y);
    }
  }
  // The corners are tried as well, which still gives an answer where GetSide refused a side.
  for (const Point2D* c : m_pCorners) {
    if (c == nullptr) continue;
    const double d = p.Dist(c);
    if (d < best) {
      best = d;
      at.Set(c->m_x, c->m_y);
    }
  }
  // Without any corner, nearest is left untouched and TUL_UNSET is returned.
  if (nearest != nullptr && best < TUL_UNSET) nearest->Set(at.m_x, at.m_y);
  return best;
}

bool Triangle2D::GetCorner(int k, Corner2D& corner) const {
  MLine* s1 = corner.GetSide(true);
  MLine* s2 = corner.GetSide(false);
  if (s1 == nullptr || s2 == nullptr) return false;
  // The ends are about to be replaced by references to this triangle's corners, so lines that own
  // an end are refused.
  if (s1->OwnsEnd(0) || s1->OwnsEnd(1) || s2->OwnsEnd(0) || s2->OwnsEnd(1)) return false;
  GetSideRef(Prev(k), *s1);
  GetSideRef(k, *s2);
  return true;
}

bool Triangle2D::GetCircumscribedCircle(Circle2D& circle) const {
  if (!HasSide(0) || m_pCorners[2] == nullptr) return false;
  const int s = GetLongestSide();
  Point2D pts[3];
  // The corner facing the longest side goes in the middle, between that side's two ends; for s = 0
  // the order is 1, 2, 0.
  pts[0] = *m_pCorners[Next(s)];
  pts[1] = *m_pCorners[Prev(s)];
  pts[2] = *m_pCorners[s];
  return circle.DefineFromThreePoints(pts);
}

// Blends corner 0, between sides 2 and 0.
bool Triangle2D::GetFilletBlendPoints(double radius, FilletContext& context) const {
  if (!HasSide(0) || m_pCorners[2] == nullptr) return false;
  MLine arriving, leaving;
  GetSideRef(2, arriving);
  GetSideRef(0, leaving);
  Corner2D corner(&arriving, &leaving);
  if (!corner.GetFilletBlendPoints(radius, context.blendPoints, &context.blendDistance)) return false;
  // A negative limit asks for the length of side 2; the value is written back and stays in the
  // context for later calls.
  if (context.sideLimit < 0.0) context.sideLimit = GetSideLength(2);
  const double second = GetSideLength(0);
  // The blend has to fit on both sides. On this refusal the blend points and distance have already
  // been written.
  if (context.blendDistance > context.sideLimit || context.blendDistance > second) return false;
  context.secondSideLength = second;
  return true;
}

Triangle2D* Triangle2D::DivideSide(int k, double t, bool keepStart, Point2D* point) {
  // The two triangles will share corners, so one that owns its corners cannot be divided.
  if (m_bOwnsCorners || k < 0 || k >= 3 || !HasSide(k)) return nullptr;
  // A given point is used as it is and t is ignored; otherwise a new point is made that neither
  // triangle owns.
  if (point == nullptr) {
    point = new Point2D();
    GetSidePoint(k, t, *point);
  }
  auto* other = new Triangle2D(*this);
  const int e = Next(k);
  // Dividing side 0 of A, B, C at P with keepStart leaves A, P, C here and P, B, C in the returned
  // triangle; otherwise the two are exchanged. Both keep the original orientation.
  if (keepStart) {
    m_pCorners[e] = point;
    other->m_pCorners[k] = point;
  } else {
    m_pCorners[k] = point;
    other->m_pCorners[e] = point;
  }
  return other;
}

// ---------------------------------------------------------------- solving

double Triangle2D::SolveSideAndAngles(double a, double B, double C) {
  // Sine rule: a lies between the angles B and C, and the result is the side opposite C, which
  // starts at B. For a = 1, B = 90 and C = 45 degrees, A is 45 degrees and the result is 1.
  const double A = TUL_PI - B - C;
  if (std::fabs(a) <= TUL_TOL || std::fabs(A) <= TUL_TOL || std::fabs(TUL_PI - A) <= TUL_TOL) return TUL_UNSET;
  const double sinA = std::sin(A);
  if (std::fabs(sinA) < TUL_TOL) return TUL_UNSET;
  return a * std::sin(C) / sinA;
}

// Corner 0 carries the angle B and corner 1 the angle C, with side 0 laid along the x axis.
void Triangle2D::SolveSideAngles(double a, double B, double C) {
  const double s = SolveSideAndAngles(a, B, C);
  SetCorn(0, 0.0, 0.0);
  SetCorn(1, a, 0.0);
  SetCorn(2, s * std::cos(B), s * std::sin(B));
}

void Triangle2D::SolveAngleAndSides(double a, double b, double angle) {
  SetCorn(0, 0.0, 0.0);
  SetCorn(1, a, 0.0);
  if (m_pCorners[2] != nullptr) m_pCorners[2]->SetPolar(b, angle);
}

// ---------------------------------------------------------------- mesher points

int Triangle2D::GetValidCollapsePoint(double alpha, Point2D& p) const {
  const double angle1 = GetCornerAngle(1);
  // If the angle at corner 1 or 2 is at most 0.9 alpha, the point is the foot of corner 2 on the
  // line of side 0.
  if (0.9 * alpha >= angle1 || 0.9 * alpha >= GetCornerAngle(2)) {
    if (GetSideLength(0) < TUL_TOL) return -1;
    ScratchSide(0);
    m_lineTmp.FindPtToLineProjection(*m_pCorners[2], &p);
    return 1;
  }
  if (GetCornerAngle(0) > alpha - TUL_TOL) return 0;
  const double s = SolveSideAndAngles(GetSideLength(1), TUL_PI - angle1 - alpha, angle1);
  return GetSidePointNat(0, GetSideLength(0) - s, p) ? 1 : -1;
}

int Triangle2D::GetValidDivisionPoint0(double alpha, Point2D& p, double) const {
  // Returns 0 when no division is called for or there is no room for one, 1 with the point set,
  // and -1 when side 0 is too short.
  if (GetCornerAngle(1) > alpha) return 0;
  const double angle0 = GetCornerAngle(0);
  // Finds the distance from corner 0 at which the line from the new point to corner 2 makes the
  // angle alpha with side 0. With a right angle at corner 0, side 2 of length 1 and alpha 45
  // degrees, s is 1; on a side 0 of length 3 the parameter is 1/3.
  const double s = SolveSideAndAngles(GetSideLength(2), angle0, TUL_PI - angle0 - alpha);
  const double l0 = GetSideLength(0);
  if (l0 < TUL_TOL) return -1;
  // The rest of the side, towards corner 1, must be at least twice that corner's smallest usable
  // distance.
  if (2.0 * GetCornerValidToler(1) > l0 - s) return 0;
  GetSidePoint(0, s / l0, p);
  return 1;
}

int Triangle2D::GetValidDivisionPoint(double alpha, double beta, double minDistance, Point2D& p) const {
  if (GetCornerAngle(1) > alpha) return 0;
  const double l0 = GetSideLength(0);
  const double l2 = GetSideLength(2);
  if (GetMinSideLength(0) > l0 || GetMinSideLength(2) > l2) return -1;
  const double angle0 = GetCornerAngle(0);
  const double t0 = GetCornerValidToler(0);
  // Two candidates from corner 0: s1 gives the angle alpha at the new point, s2 gives beta at
  // corner 2 between side 2 and the new edge. Both are raised above corner 0's smallest usable
  // distance before the nearer is taken.
  double s1 = SolveSideAndAngles(l2, angle0, TUL_PI - angle0 - alpha);
  double s2 = SolveSideAndAngles(l2, angle0, beta);
  if (s1 < t0) s1 = t0 + 1e2 * TUL_TOL;
  if (s2 < t0) s2 = t0 + 1e2 * TUL_TOL;
  double s = std::min(s1, s2);
  const double h = std::sin(angle0) * l2;
  // Corner 2 is then closer than 0.0001 to the line of side 0, and c - d to c + d is the stretch
  // within 0.0001 of it; h = 0.00006 gives d = 0.00008. A point falling there is moved to just
  // before the stretch if room remains. The limit on h keeps the root's argument positive.
  if (h < 9.999990000000001e-05) {
    const double d = std::sqrt(1e-8 - h * h);
    const double c = std::cos(angle0) * l2;
    if (RangeR1(c - d, c + d).In(s, TUL_TOL) && c - d > 0.0001) s = c - d - 1e-9;
  }
  // Comes last, so the caller's minimum overrides the adjustments above; if it pushes the point
  // off the side, the next line returns -1.
  if (minDistance > s) s = minDistance + 1e2 * TUL_TOL;
  return GetSidePointNat(0, s, p) ? 1 : -1;
}

// ---------------------------------------------------------------- dump

void Triangle2D::Dp() const {
  if (!HasSide(0) || m_pCorners[2] == nullptr) return;
  DumpSection dump(eObjTypeLineStrip);
  std::vector<DumpSection::Xyz> pts;
  // Each corner gets its own colour so that the order can be seen, and the strip returns to index
  // 0 to close the outline.
  for (const Point2D* c : m_pCorners) pts.push_back({c->m_x, c->m_y, 0.0});
  if (!dump.SetPoints(pts) || !dump.SetColorPerVertex(true) || !dump.SetColorRow(0, 1, 0, 0) ||
      !dump.SetColorRow(1, 0, 1, 0) || !dump.SetColorRow(2, 0, 0, 1) || !dump.AppendIndices({0, 1, 2, 0}) ||
      !dump.SetName("Triangle2D"))
    return;
  ShowDump(dump.Detach(), this, 1);
}

// ---------------------------------------------------------------- TriangleMetric

void TriangleMetric::Reset() {
  // -1 marks a side or angle as not known.
  for (double& s : sides) s = -1.0;
  ResetAngles();
}

void TriangleMetric::ResetAngles() {
  for (double& a : angles) a = -1.0;
}

void TriangleMetric::SetSides(double a, double b, double c) {
  sides[0] = a;
  sides[1] = b;
  sides[2] = c;
  // The angles are cached from the sides, so new sides make them stale.
  ResetAngles();
}

void TriangleMetric::DefineRightFromCathets(double a, double b) {
  Reset();
  // The hypotenuse is side 1, which puts the right angle at corner 0: 3 and 4 give the sides 3, 5,
  // 4.
  SetSides(a, std::sqrt(a * a + b * b), b);
}

double TriangleMetric::GetAngle(int k) {
  if (k < 0 || k >= 3) return -1.0;
  if (angles[k] > -TUL_TOL) return angles[k];
  const int prev = (k + 2) % 3;
  const int next = (k + 1) % 3;
  // Two known angles give the third by the angle sum, without needing any side.
  if (angles[prev] >= 0.0 && angles[next] >= 0.0) return angles[k] = TUL_PI - angles[prev] - angles[next];
  if (sides[0] > TUL_TOL && sides[1] > TUL_TOL && sides[2] > TUL_TOL) {
    // Cosine rule: corner k lies between sides prev and k, facing side next. For 3, 5, 4 and k = 0
    // it is (16 + 9 - 25) / 24 = 0, a right angle.
    const double c = (sides[prev] * sides[prev] + sides[k] * sides[k] - sides[next] * sides[next]) * 0.5 /
                     (sides[prev] * sides[k]);
    // Rounding can push the cosine of a flat triangle slightly past 1, where acos gives NaN.
    return angles[k] = std::acos(std::clamp(c, -1.0, 1.0));
  }
  return -1.0;
}

// ---------------------------------------------------------------- Triangle2DPlot

Triangle2DPlot::Triangle2DPlot(Triangle2D* t, std::uint8_t a) : axis(a), triangle(t) {}

void Triangle2DPlot::Construct() { *this = Triangle2DPlot(); }

void Triangle2DPlot::Init() {
  // Picks the corner that is neither first nor last, so axis, triangle, first and last must be set
  // beforehand. With first = 2 and last = 0 it is 1.
  middle = 0;
  while (middle == first || middle == last) ++middle;
  const int ord = axis == 0 ? 1 : 0;
  const Point2D& f = *triangle->Corn(first);
  const Point2D& l = *triangle->Corn(last);
  const Point2D& m = *triangle->Corn(middle);
  xFirst = f.Get(axis);
  yFirst = f.Get(ord);
  xLast = l.Get(axis);
  yLast = l.Get(ord);
  xMiddle = m.Get(axis);
  yMiddle = m.Get(ord);
  abscissaRange.Set(xFirst, xLast);
  // The long edge is vertical here and has no slope; GetValueRangeAt makes the same test and never
  // reads the slopes then.
  if (xLast - xFirst < TUL_TOL) return;
  slopeLong = (yLast - yFirst) / (xLast - xFirst);
  yLongAtMiddle = slopeLong * (xMiddle - xFirst) + yFirst;
  middleAbove = yMiddle >= yLongAtMiddle;
  // TUL_UNSET marks a short edge that is vertical, whose slope cannot be used.
  slopeFirst = xMiddle - xFirst > TUL_TOL ? (yMiddle - yFirst) / (xMiddle - xFirst) : TUL_UNSET;
  slopeLast = xLast - xMiddle > TUL_TOL ? (yLast - yMiddle) / (xLast - xMiddle) : TUL_UNSET;
}

void Triangle2DPlot::GetValueRangeAt(double x, RangeR1& range) const {
  if (xLast - xFirst < TUL_TOL) {
    range.Set(yFirst, yLast);
    return;
  }
  const double yLong = (x - xFirst) * slopeLong + yFirst;
  // Up to the middle corner the first short edge is followed, after it the last one. For first
  // (0,0), middle (1,2) and last (4,0), x = 2 gives 0 on the long edge and 2 - 2/3 = 1.33 on the
  // short one.
  const double yShort = slopeFirst < 1e306 && x < xMiddle + TUL_TOL ? slopeFirst * (x - xFirst) + yFirst
                                                                    : (x - xMiddle) * slopeLast + yMiddle;
  // The two edges meet at the ends, where rounding may put the short edge a
  // hair on the wrong side of the long one: the range is ordered, never
  // left empty.
  range.SetUnordered(yLong, yShort);
}

void Triangle2DPlot::CalculateRanges() {
  const int m = knots.GetKnotCount();
  ranges.assign(static_cast<size_t>(m + 2), RangeR1());
  for (int i = 0; i < m + 2; ++i) GetValueRangeAt(knots.GetKnotAll(i), ranges[static_cast<size_t>(i)]);
  // Edges are straight, so a strip's range comes from its two knots. Going upwards matters: entry
  // i + 1 must still hold its knot's own range when it is united into entry i. The last entry
  // stays a knot range.
  for (int i = 0; i <= m; ++i) ranges[static_cast<size_t>(i)].Unite(ranges[static_cast<size_t>(i) + 1]);
  if (!abscissaRange.InOpen(xMiddle, TUL_TOL)) return;
  for (int i = 0; i < m; ++i)
    if (knots.GetInternalKnot(i) == xMiddle) return;
  // The peak at the middle corner falls between knots and would be missed. With knots at 0, 2 and
  // 4 in the example above, strip 0 has 0 to 1.33 and is widened to 2.
  const int strip = knots.FindRangeAll(xMiddle);
  if (strip >= 0) ranges[static_cast<size_t>(strip)].Include(yMiddle);
}

OVO_NAMESPACE_END
