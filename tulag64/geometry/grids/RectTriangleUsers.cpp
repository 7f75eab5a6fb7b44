// What lower classes answer with rectangles and triangles: RangeR12D's
// MoveAwayFrom and edge points, Circle2D::GetIntersection (Rectangle),
// Corner2D::FitRectangle, Mesh2Df::GetSimplex, the outline strip of a
// rectangle and the secant biangle of a triangle.
#include <cmath>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/grids/Mesh2Df.h"
#include "geometry/grids/Rectangle.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/strips/MLineStrip.h"

// Places boxes against boxes, points and corners, and turns box, mesh and triangle data into
// points and strips by handing the work to Rectangle and Triangle2D. The box methods wrap
// themselves in a temporary Rectangle and then copy its result back or translate by it. Corner
// fitting reduces to one triangle, solved for a distance along a tangent, and ends in Position.
// Missing corners, zero tangents and bad indices end a method early.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- RangeR12D

bool RangeR12D::MoveAwayFrom(const RangeR12D& other) {
  if (!IsOpenIntersection(other, TUL_TOL)) return false;
  Ovo2d here, there;
  GetCenter(here);
  other.GetCenter(there);
  Ovo2d d(here.m_x - there.m_x, here.m_y - there.m_y);
  // Coinciding centres give no direction, so the box then leaves towards -x.
  if (!d.Normalise()) d.Set(-1.0, 0.0);
  Rectangle moved(*this);
  // The other box stays fixed; only the centre of the copy is set, so this box keeps its size when
  // the copy is taken back.
  Rectangle(other).MakeContactInDirection(d, moved);
  Copy(moved);
  return true;
}

void RangeR12D::GetEdgePoint(const RectangleEdgePosition& e, Point2D& p) const {
  Rectangle(*this).GetSidePointParam(e.side, e.ratio, p);
}

// Finds where the edge point is now and shifts the whole box by the difference: with the edge
// point at (4, 1) and p = (6, 0) the shift is (2, -1).
void RangeR12D::SetPositionByEdgePoint(const RectangleEdgePosition& e, const Point2D& p) {
  Point2D at;
  GetEdgePoint(e, at);
  Translate(p.m_x - at.m_x, p.m_y - at.m_y);
}

// ---------------------------------------------------------------- Circle2D

BYTE Circle2D::GetIntersection(const Rectangle& rect, Point2D* pts) const {
  // Up to two points per side are kept, so pts needs room for 8; with null the crossings are only
  // counted.
  BYTE kept = 0;
  MLine side(eLineCreateOwned);
  for (int i = 0; i < 4; ++i) {
    rect.GetSide(i, side);
    Point2D found[2];
    MLine::ELocn locs[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
    const int n = IntersectSegment(side, found, locs, nullptr);
    for (int j = 0; j < n && j < 2; ++j) {
      if (locs[j] == MLine::eLocnAtQ) continue;  // counted as the next side's start
      if (pts != nullptr) pts[kept].Set(found[j].m_x, found[j].m_y);
      ++kept;
    }
  }
  return kept;
}

// ---------------------------------------------------------------- Corner2D

bool Corner2D::FitRectangle(const Rect& size, Rectangle& out) {
  Point2D d1, d2;
  if (!GetTangent(true, d1) || !GetTangent(false, d2)) return false;
  const Point2D* apex = GetPoint(1);
  if (apex == nullptr || d1.Norm() == 0.0 || d2.Norm() == 0.0) return false;
  const double theta = d1.Angle(d2);
  // Theta is the apex angle of the triangle solved below, which has no solution when it is near
  // zero.
  if (theta < TUL_TOL) return false;
  const int q = GetContainedQudrant();
  if (q >= 0) {
    out.Position(q, *apex, size);
    return true;
  }
  const BYTE c1 = Rect::GetTouchCorner(d1, false);
  const BYTE c2 = Rect::GetTouchCorner(d2, true);
  const double phi = d2.GetPolarAngle();
  double alpha = 0.0;
  double length = 0.0;
  // Corners are numbered round the box, so an odd difference, as between 1 and 2, means two
  // corners joined by a side; an even one, as between 0 and 2, needs the diagonal.
  if ((c1 - c2) % 2 != 0) {
    Point2D v;
    size.GetVect(c2, c1, v);
    Point2D back(-d2.m_x, -d2.m_y);
    if (v.Norm() == 0.0) return false;
    // The angle at corner c2 between the way back to the apex and the side leading to c1.
    alpha = back.Angle(v);
    length = Rect::IsHorizontalSide(c1, c2) ? size.m_width : size.m_height;
  } else {
    // Quarter turns are counted from a non-negative angle: -pi/4 becomes 7pi/4. In an odd quarter
    // width and height swap roles, hence the complement of the diagonal's angle below.
    const double a0 = phi < -TUL_TOL ? phi + TUL_2PI : phi;
    const double m = zModulod(a0, TUL_PI_2);
    const int n = zFactorN(a0, TUL_PI_2);
    alpha = size.GetDiagAngle();
    if (n % 2 != 0) alpha = TUL_PI_2 - alpha;
    alpha += m;
    length = size.GetDiagLength();
  }
  // The triangle has theta at the apex, alpha at c2 and the rest at c1: 60 and 50 degrees leave
  // 70. The result s is the distance from the apex along d2 to corner c2.
  const double s = Triangle2D::SolveSideAndAngles(length, alpha, TUL_PI - theta - alpha);
  Point2D at;
  at.SetPolar(s, phi);
  at.Set(apex->m_x + at.m_x, apex->m_y + at.m_y);
  out.Position(c2, at, size);
  return true;
}

// ---------------------------------------------------------------- Mesh2Df

void Mesh2Df::GetSimplex(int i, Triangle2D& t) const {
  DWORD idx[3] = {0, 0, 0};
  if (!GetSimplexIndecies(i, idx)) return;
  for (int k = 0; k < 3; ++k) {
    // A bad index ends the loop here, with the corners before it already written.
    if (!IsInRangeVtx(static_cast<int>(idx[k])) || t.Corn(k) == nullptr) return;
    GetVertex(static_cast<int>(idx[k]), *t.Corn(k));
  }
}

// ---------------------------------------------------------------- Rectangle

void Rectangle::GetStrip(MLineStrip& strip) const {
  for (int k = 0; k < 4; ++k) {
    Point2D c;
    RangeR12D::GetCorner(k, c);
    strip.AddPointNoLine(c.m_x, c.m_y, false);
  }
  strip.SetClosed(eTriYes);
}

// ---------------------------------------------------------------- MLineStrip

void MLineStrip::DefineSecantBiangle(const Triangle2D& t) {
  ClearAll();
  if (t.Corn(0) == nullptr || t.Corn(1) == nullptr || t.Corn(2) == nullptr) return;
  const int k = t.GetLongestSide();
  Point2D* pts[3];
  for (int j = 0; j < 3; ++j) {
    // Starts after corner k so that corner k + 2 becomes the arc's middle point: for k = 1 the
    // order is 2, 0, 1, and the chord runs from corner 1 back to corner 2.
    const Point2D& c = *t.Corn((k + 1 + j) % 3);
    pts[j] = new Point2D(c.m_x, c.m_y);
    m_lstConnectors.AddTail(pts[j]);
  }
  // The arc spans the three connectors; the chord closes the loop.
  auto* arc = new MArc(pts[0], pts[2]);
  arc->DefinePassTroughtThreePoints(pts);
  AddTail(arc);
  AddTail(new MLine(pts[2], pts[0]));
}

OVO_NAMESPACE_END
