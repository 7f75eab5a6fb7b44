// Geometry members that need two sibling folders of geometry/: the aspect
// point of triangles (grids) solves its quadratic with the solver (networks);
// the outline strip of rectangles and the secant biangle of triangles join
// grids and strips.
#include <cmath>
#include <utility>

#include "geometry/arcs/MArc.h"
#include "geometry/grids/Rectangle.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/networks/Solver.h"
#include "geometry/strips/MLineStrip.h"

OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- Triangle2D

int Triangle2D::GetAspectPoint(double v, double phi, double out[2]) const {
  if (phi <= TUL_TOL) return 0;
  const double t = std::tan(phi);
  const double L = GetSideLength(0);
  const double beta = GetCornerAngle(1);
  if (beta < TUL_TOL) return 0;
  const double u = std::tan(beta);
  double roots[2] = {0.0, 0.0};
  const int n = SolverBase::SolveSquareEquation((1.0 + u * u) * t, u * v - 2.0 * t * u * u * L - t * v,
                                                (u * t * L - v) * u * L, roots);
  int written = 0;
  for (int i = 0; i < n && i < 2; ++i) {
    const double r = roots[i];
    if (std::fabs(r - L) < TUL_TOL || r < TUL_TOL) continue;
    out[written++] = (L - r) / std::sin(beta);
  }
  if (written == 2 && out[1] > out[0]) std::swap(out[0], out[1]);
  return written;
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
