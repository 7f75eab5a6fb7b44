// Tri2DPoint and the point and ray location of Triangle2D: GetPointLocation,
// GetRayLocation, UpdateSideDistances.
#include "geometry/grids/Tri2DPoint.h"

#include <algorithm>
#include <cmath>

#include "geometry/arcs/Corner2D.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/Point2DInfo.h"

// Locates a point or a ray against a triangle and records what was measured on the way, so that
// callers can reuse it. A location tries the corners first, then the three directed sides, and
// stops as soon as one step settles the answer, so later distances and angles may keep their old
// values. Inside means left of all three sides, so the corners must run counterclockwise. Side
// tests load a scratch line that all triangles share, so ScratchSide has to come right before each
// use of it. A ray is judged by locating its origin first, then its direction.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- Tri2DPoint

namespace {

// to := from's coordinates and flags, exactly and without a stamp:
// Point2D::Copy keeps coordinates that are equal within 1e-10, which drops
// the small moves a point location is about, and stamps the point.
void TakePoint(Point2D& to, const Point2D& from) {
  to.m_x = from.m_x;
  to.m_y = from.m_y;
  to.m_bInfinite = from.m_bInfinite;
  to.m_bCartesian = from.m_bCartesian;
  to.m_cMark = from.m_cMark;
}

}  // namespace

Tri2DPoint::Tri2DPoint(const Point2D& p, double tolerance) {
  // Must run before m_tolerance is set, since it puts TUL_TOL there; it leaves the point alone.
  Reset();
  TakePoint(m_point, p);
  m_tolerance = tolerance;
}

Tri2DPoint::Tri2DPoint(const Point2D& p, double tolerance, double angleTolerance) : Tri2DPoint(p, tolerance) {
  m_angleTolerance = angleTolerance;
}

Tri2DPoint::Tri2DPoint(const Tri2DPoint& other) : CObject() { *this = other; }

Tri2DPoint& Tri2DPoint::operator=(const Tri2DPoint& other) {
  if (this == &other) return *this;
  Copy(other);
  m_bWantSidePosn = other.m_bWantSidePosn;
  m_bQuick = other.m_bQuick;
  m_bSnap = other.m_bSnap;
  m_tolerance = other.m_tolerance;
  return *this;
}

void Tri2DPoint::Reset() {
  m_locn = eLocnInside;
  m_index = -1;
  m_bWantSidePosn = false;
  m_bQuick = false;
  m_sidePosn = 0.0;
  m_bSnap = false;
  m_tolerance = TUL_TOL;
  m_angleTolerance = 0.0002;
  for (int k = 0; k < 3; ++k) {
    m_cornerAngles[k] = TUL_UNSET;
    m_sideAngles[k] = TUL_UNSET;
    m_sideDists[k] = -1.0;
    m_cornerDists[k] = -1.0;
  }
}

void Tri2DPoint::Copy(const Tri2DPoint& other) {
  m_locn = other.m_locn;
  m_index = other.m_index;
  m_sidePosn = other.m_sidePosn;
  TakePoint(m_point, other.m_point);
  m_angleTolerance = other.m_angleTolerance;
  for (int k = 0; k < 3; ++k) {
    m_cornerAngles[k] = other.m_cornerAngles[k];
    m_sideAngles[k] = other.m_sideAngles[k];
    m_sideDists[k] = other.m_sideDists[k];
    m_cornerDists[k] = other.m_cornerDists[k];
  }
}

void Tri2DPoint::GetPtInfo(Point2DInfo& info) const {
  TakePoint(info, m_point);
  info.m_tolerance = m_tolerance;
  info.m_angleTolerance = m_angleTolerance;
}

// ---------------------------------------------------------------- location

namespace {

// The point moved onto its foot on the scratch line.
void SnapToLine(const MLine& line, Point2D& p) {
  Point2D foot;
  line.FindPtToLineProjection(p, &foot);
  p.Set(foot.m_x, foot.m_y);
}

// The code of MLine::GetPointLocationMin: the side test at tolerance tol and
// angular tolerance 10 tol.
MLine::ELocn LocateMin(const MLine& line, const Point2D& p, double tol) {
  Point2DInfo info;
  TakePoint(info, p);
  info.m_tolerance = tol;
  info.m_angleTolerance = 10.0 * tol;
  return line.GetPointLocn(info);
}

}  // namespace

void Triangle2D::GetPointLocation(Tri2DPoint& r) const {
  using L = Tri2DPoint::ELocn;
  // A reference into the record: snapping moves the point the caller reads back.
  Point2D& p = r.m_point;
  auto finish = [&](L locn) { r.m_locn = locn; };

  // Corners.
  for (int k = 0; k < 3; ++k) {
    r.m_cornerDists[k] = p.Dist(m_pCorners[k]);
    // The first corner in reach wins, and the distances of the later corners are then not updated.
    // With tolerance 0.01 the reach is 0.1.
    if (r.m_cornerDists[k] < 10.0 * r.m_tolerance) {
      r.m_index = k;
      if (r.m_bSnap) p.Set(m_pCorners[k]->m_x, m_pCorners[k]->m_y);
      return finish(L::eLocnCorner);
    }
  }

  // Sides.
  MLine::ELocn codes[3];
  int edges = 0;
  for (int s = 0; s < 3; ++s) {
    ScratchSide(s);
    Point2DInfo info;
    TakePoint(info, p);
    info.m_tolerance = r.m_tolerance;
    info.m_angleTolerance = r.m_angleTolerance;
    // Close to the side's start the direction to the point says little, so the distance is asked
    // for whatever the angle. With the default 0.0002 this holds nearer than 0.002 to corner s.
    info.m_bMeasureAlways = 10.0 * r.m_angleTolerance > r.m_cornerDists[s];
    info.m_pDist = &r.m_sideDists[s];
    codes[s] = m_lineTmp.GetPointLocn(info);
    r.m_sideAngles[s] = info.m_angle;
    if (codes[s] == MLine::eLocnUndef) return finish(L::eLocnUndef);
    // One side with the point on its right is enough to decide, so the remaining sides are not
    // tested.
    if (codes[s] >= MLine::eLocnRight) return finish(L::eLocnOutside);
    if (codes[s] == MLine::eLocnOnLine) {
      ++edges;
      r.m_index = s;
    }
  }

  // The quick answer leaves before ties are resolved: it neither snaps nor fills m_sidePosn, and
  // m_index is just the last side found on.
  if (r.m_bQuick) return finish(edges > 0 ? L::eLocnBoundary : L::eLocnInside);

  if (edges == 3) {
    // On all three sides at once means the tolerance is too coarse for this triangle. The tests
    // are repeated at TUL_TOL, which is pointless if that was the tolerance already.
    if (r.m_tolerance <= TUL_TOL) return finish(L::eLocnUndef);
    edges = 0;
    for (int s = 0; s < 3; ++s) {
      ScratchSide(s);
      codes[s] = LocateMin(m_lineTmp, p, TUL_TOL);
      if (codes[s] == MLine::eLocnUndef) return finish(L::eLocnUndef);
      if (codes[s] >= MLine::eLocnRight) return finish(L::eLocnOutside);
      if (codes[s] == MLine::eLocnOnLine) {
        ++edges;
        r.m_index = s;
      }
    }
    if (edges == 3) return finish(L::eLocnUndef);
  }

  if (codes[0] == MLine::eLocnLeft && codes[1] == MLine::eLocnLeft && codes[2] == MLine::eLocnLeft)
    return finish(L::eLocnInside);
  // No side was on the line, yet not all three gave a plain left, so the codes contradict each
  // other.
  if (edges == 0) return finish(L::eLocnUndef);

  if (edges == 1) {
    r.m_locn = L::eLocnEdge;
    if (r.m_bSnap) {
      ScratchSide(r.m_index);
      SnapToLine(m_lineTmp, p);
    }
  } else {
    // Two edges: the corner between them, across from the side not on.
    int off = 0;
    while (off < 2 && codes[off] == MLine::eLocnOnLine) ++off;
    // Side k starts at corner k. With off = 0 the point is on sides 1 and 2, which meet at corner
    // 2 = Prev(0).
    const int c = Prev(off);
    r.m_index = c;
    if (p.DistMax(m_pCorners[c]) < r.m_tolerance) {
      if (r.m_bSnap) p.Set(m_pCorners[c]->m_x, m_pCorners[c]->m_y);
      return finish(L::eLocnCorner);
    }
    r.m_cornerAngles[c] = GetCornerAngle(c);
    const int sA = Prev(c);
    const int sB = c;
    // In so sharp a corner both sides run nearly together, and a point beyond the tip can still
    // count as on both lines. The near-zero tolerance finds whether it is strictly right of one;
    // then distances to the segments, not to their lines, decide whether it is outside.
    if (r.m_cornerAngles[c] < 1e2 * TUL_TOL) {
      bool right = false;
      for (int s : {sA, sB}) {
        ScratchSide(s);
        if (LocateMin(m_lineTmp, p, 1e-20) >= MLine::eLocnRight) right = true;
      }
      if (right) {
        for (int s : {sA, sB}) {
          if (r.m_sideDists[s] >= 0.0) continue;
          Segment2D side;
          GetSide(s, side);
          r.m_sideDists[s] = side.DistSegm(p);
        }
        if (r.m_sideDists[sA] > r.m_tolerance && r.m_sideDists[sB] > r.m_tolerance) return finish(L::eLocnOutside);
      }
    }
    // Only distances the side tests did not measure are filled in, so that the two sides can be
    // compared.
    for (int s : {sA, sB}) {
      if (r.m_sideDists[s] >= 0.0) continue;
      ScratchSide(s);
      r.m_sideDists[s] = m_lineTmp.Dist(p, nullptr, false);
    }
    // The nearer side is taken; on a tie, the one that starts at the corner.
    r.m_index = r.m_sideDists[sA] < r.m_sideDists[sB] ? sA : sB;
    r.m_locn = L::eLocnEdge;
    if (r.m_bSnap) {
      ScratchSide(r.m_index);
      SnapToLine(m_lineTmp, p);
    }
  }
  // Only edge results get here. The distance is taken after snapping, from the corner that starts
  // the side, which has the same index.
  if (r.m_bWantSidePosn) r.m_sidePosn = p.Dist(m_pCorners[r.m_index]);
}

int Triangle2D::GetPointLocation(const Point2D& p, double tolerance) const {
  Tri2DPoint r(p, tolerance);
  GetPointLocation(r);
  return r.m_locn;
}

int Triangle2D::GetRayLocation(const Lineal2D& ray, bool* along) const {
  // Returns 0 when the ray enters the triangle or starts inside, 1 when it runs along a side, 5
  // when it leaves, and 6 when the origin is not in or on the triangle. *along is written only
  // with 1.
  Tri2DPoint r(ray.GetOrigin(), TUL_TOL);
  GetPointLocation(r);
  const Point2D& dir = ray.GetDirection();
  if (r.m_locn == Tri2DPoint::eLocnInside) return 0;
  if (r.m_locn == Tri2DPoint::eLocnEdge) {
    Point2D v;
    GetSideVector(r.m_index, v);
    // The triangle lies left of its side, so a direction turning left from the side vector goes
    // in.
    const double turn = v.GetOrientation(dir);
    if (turn < 0.0) return 5;
    if (turn > 0.0) return 0;
    if (along != nullptr) *along = v.Prod(dir) > 0.0;
    return 1;
  }
  if (r.m_locn != Tri2DPoint::eLocnCorner) return 6;
  MLine arriving, leaving;
  MLine* sides[2] = {&arriving, &leaving};
  Corner2D corner(sides[0], sides[1]);
  GetCorner(r.m_index, corner);
  switch (corner.GetRayLocation(dir)) {
    case Corner2D::eLocnLeft:
      return 0;
    case Corner2D::eLocnRight:
      return 5;
    // Side 1 arrives at the corner, so a ray leaving along it runs against that side's direction;
    // side 2 leaves the corner, so there the two agree.
    case Corner2D::eLocnOnSide1:
      if (along != nullptr) *along = false;
      return 1;
    case Corner2D::eLocnOnSide2:
      if (along != nullptr) *along = true;
      return 1;
    default:
      return 6;
  }
}

bool Triangle2D::UpdateSideDistances(Tri2DPoint& r, double maxAngle) const {
  bool any = false;
  for (int s = 0; s < 3; ++s) {
    // Skips distances already known, and sides never tested, whose angle is still the huge unset
    // mark. The negated comparison also drops a NaN length.
    if (r.m_sideDists[s] >= 0.0 || r.m_sideAngles[s] > maxAngle || !(GetSideLength(s) >= TUL_TOL)) continue;
    ScratchSide(s);
    r.m_sideDists[s] = m_lineTmp.Dist(r.m_point, nullptr, false);
    any = true;
  }
  return any;
}

OVO_NAMESPACE_END
