// Geometry members that need two sibling folders of geometry/: the aspect
// point of triangles (grids) solves its quadratic with the solver (networks);
// the outline strip of rectangles and the secant biangle of triangles join
// grids and strips; the depth range and the corner marks of strips read the
// network node records of their connectors.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/grids/Rectangle.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/networks/Point2DEx.h"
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
