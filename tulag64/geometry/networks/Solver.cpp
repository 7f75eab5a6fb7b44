// The quadratic solver, the integrals of 1/y along a line, and the 3 x 3
// determinant.
#include "geometry/networks/Solver.h"

#include <algorithm>
#include <cmath>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ranges.h"

// Solves quadratics, integrates 1/y along a line or arc, and evaluates a 3 x 3 determinant, all in
// closed form without iteration. CalcIntegralInvertedFunc clamps the bounds to the element, then
// hands straight elements to the logarithm formula and treats arcs by a half-angle substitution
// that uses HalfAngleG.
OVO_NAMESPACE_BEGIN

namespace {

// The antiderivative piece of the half-angle substitution (see
// CalcIntegralInvertedFunc).
double HalfAngleG(double t, double p, double q) {
  if (std::fabs(p) < TUL_TOL) return t / q;
  if (std::fabs(q) < TUL_TOL) return t * t * t / (3.0 * p);
  double g;
  if (p * q < 0.0) {
    double w = std::sqrt(-p / q) * t;
    if (w > 1.0 - TUL_TOL) w = 1.0 - 1e-8;
    if (w < -1.0 - TUL_TOL) w = 1e-8 - 1.0;
    g = 0.5 * std::log(std::fabs((w + 1.0) / (1.0 - w)));
  } else {
    g = std::atan(std::sqrt(p / q) * t);
  }
  return g / std::sqrt(std::fabs(p * q));
}

}  // namespace

int SolverBase::SolveSquareEquation(double a, double b, double c, double* roots) {
  if (std::fabs(a) >= TUL_TOL) {
    const double d = b * b - 4.0 * a * c;
    if (d < -TUL_TOL) return 0;
    // A discriminant within the tolerance of zero, even a slightly negative one, counts as a
    // double root, so the square root below never sees a negative value.
    if (d < TUL_TOL) {
      roots[0] = -0.5 * b / a;
      return 1;
    }
    const double s = std::sqrt(d);
    // For a = 1, b = -3, c = 2, d is 1 and the roots come out as 2, then 1. A negative a reverses
    // this order, so callers must not assume sorted roots.
    roots[0] = (s - b) * 0.5 / a;
    roots[1] = (-b - s) * 0.5 / a;
    return 2;
  }
  if (std::fabs(b) >= TUL_TOL) {
    roots[0] = -c / b;
    return 1;
  }
  return 0;
}

double SolverLine::CalcIntegralInvertedFuncLinear(double x1, double x2) const {
  if (m_pLine == nullptr) return -TUL_UNSET;
  double e[2] = {0.0, 0.0};
  if (!m_pLine->FindEquation(e)) return 0.0;  // a vertical chord covers no x
  const double k = e[0];
  const double m = e[1];
  if (std::fabs(k) < TUL_TOL) return (x2 - x1) / m;
  const double x0 = -m / k;
  if (RangeR1::In(x0, std::min(x1, x2), std::max(x1, x2), TUL_TOL)) {
    // The logarithm is infinite at the root. For y = x from 0 to 1, x1 becomes 1e-8 and the result
    // is about 18.42.
    if (std::fabs(x0 - x1) < TUL_TOL)
      x1 = x0 + 1e-8;
    else if (std::fabs(x0 - x2) < TUL_TOL)
      x2 = x0 - 1e-8;
  }
  return (std::log(std::fabs(k * x2 + m)) - std::log(std::fabs(k * x1 + m))) / k;
}

double SolverLine::CalcIntegralInvertedFunc(double x1, double x2) const {
  if (m_pLine == nullptr || !m_pLine->MLine::IsValid()) return -TUL_UNSET;
  const double xmin = m_pLine->GetMinVal(0, nullptr);
  const double xmax = m_pLine->GetMaxVal(0, nullptr);
  // Bounds beyond the same end collapse: on an element spanning 0 to 4, the bounds 6 and 9 both
  // become 4, and the integral is 0.
  const double lo = RangeR1::ToRange(xmin, xmax, std::min(x1, x2));
  const double hi = RangeR1::ToRange(xmin, xmax, std::max(x1, x2));
  if (hi - lo < TUL_TOL) return 0.0;

  auto* arc = dynamic_cast<MArc*>(m_pLine);
  if (arc == nullptr || arc->IsStraight()) return CalcIntegralInvertedFuncLinear(lo, hi);

  arc->InitSafe(true);
  const double r = std::fabs(arc->GetR());
  if (r < TUL_TOL) return 0.0;
  const double cx = arc->GetCentre().m_x;
  const double cy = arc->GetCentre().m_y;
  // With y = cy + sqrt(r² - u²), the substitution leaves an arctangent part and an integral over
  // p·t² + q, whose factor p + q equals -2·cy.
  const double p = r - cy;
  const double q = -r - cy;
  auto halfAngle = [r](double u) {
    if (std::fabs(u) < TUL_TOL) return 0.0;
    return (std::sqrt(std::max(0.0, r * r - u * u)) - r) / u;
  };
  const double tHi = halfAngle(hi - cx);
  const double tLo = halfAngle(lo - cx);
  const double a = std::atan(tHi) - std::atan(tLo);
  // halfAngle falls from 1 at u = -r to -1 at u = r, so the larger t belongs to lo.
  const double tMax = std::max(tHi, tLo);
  const double tMin = std::min(tHi, tLo);
  const double result = (HalfAngleG(tMax, p, q) - HalfAngleG(tMin, p, q)) * (p + q) - 2.0 * a;
  return x1 > x2 ? -result : result;
}

double Matrix3x3::Det() const {
  const double* m = m_v;
  return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[2] * m[4] * m[6] - m[1] * m[3] * m[8] -
         m[0] * m[5] * m[7];
}

OVO_NAMESPACE_END
