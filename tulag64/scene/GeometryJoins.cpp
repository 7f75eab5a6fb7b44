// Geometry members that need both sibling folders of geometry/: the aspect
// point of triangles (grids) solves its quadratic with the solver (networks).
#include <cmath>
#include <utility>

#include "geometry/grids/Triangle2D.h"
#include "geometry/networks/Solver.h"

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

OVO_NAMESPACE_END
