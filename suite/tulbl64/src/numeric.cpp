// Scalar helpers: tolerant comparison and rounding, DoubleTul, ZGroup, NPair
// and the angle arithmetic of S1.
#include "tulbl64/numeric.h"

#include <cmath>

#include "platform/saturate.h"

// Supplies tolerant scalar arithmetic: rounding to steps, cyclic indices and directed angles.
// Quotients are nudged by a tolerance before floor or ceil, and doubles that become int go through
// saturation instead of a raw cast. For angles, S1::Factorize brings a value into one turn around
// zero and S1::diff measures the turn from one angle to another in a chosen direction; the range
// tests and GetSegmentPoint are built on these two.
OVO_NAMESPACE_BEGIN

bool zEqual(double a, double b, double tol) { return std::fabs(a - b) <= tol; }

int zRound(double v) { return ovo::SaturateToInt32(std::round(v)); }

int zStickyFloor(double v, double tol) { return ovo::SaturateToInt32(std::floor(v + tol)); }

int zFactorN(double a, double m) {
  // Written as !(m > 0.0) so that a NaN divisor is refused along with zero and negatives.
  if (!(m > 0.0)) return 0;
  return zStickyFloor(a / m);
}

double zCeil(double v, double step) {
  if (!(step > 0.0) || !std::isfinite(v) || !std::isfinite(step)) return v;
  return std::ceil(v / step - TUL_TOL) * step;
}

double zFloor(double v, double step) {
  if (!(step > 0.0) || !std::isfinite(v) || !std::isfinite(step)) return v;
  // In doubles 0.3 / 0.1 is just under 3; without the added tolerance the floor would drop a whole
  // step to 0.2.
  return std::floor(v / step + TUL_TOL) * step;
}

double zModulod(double a, double m) {
  if (!(m > 0.0)) return 0.0;
  double r = a - m * static_cast<double>(zFactorN(a, m));
  // The sticky quotient may be rounded up past the true one, which leaves a tiny negative
  // remainder.
  return r < 0.0 ? 0.0 : r;
}

int DoubleTul::Ceil(double length, double step) {
  if (!(step > 0.0) || !(length > 0.0)) return 0;
  double q = length / step;
  return ovo::SaturateToInt32(std::ceil(q - TUL_TOL));
}

double DoubleTul::Round(double v, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  double f = std::pow(10.0, decimals);
  double s = v * f;
  if (!std::isfinite(s)) return v;
  return std::round(s) / f;
}

bool DoubleTul::IsValid(double v) { return std::isfinite(v) && std::fabs(v) <= 1e306; }

// ---------------------------------------------------------------- ZGroup
int ZGroup::Factorize(int n, int k) {
  if (n <= 0) return 0;
  int r = k % n;
  // The % operator keeps the sign of k: for n = 5 and k = -1 it gives -1, which becomes 4.
  return r < 0 ? r + n : r;
}

int ZGroup::Increment(int n, int k, bool up) {
  if (n <= 0) return 0;
  int f = Factorize(n, k);
  if (up) return f + 1 == n ? 0 : f + 1;
  return f == 0 ? n - 1 : f - 1;
}

bool ZGroup::IsNextAfter(int n, int a, int b) {
  if (n <= 0) return false;
  return Factorize(n, b) == Increment(n, a, true);
}

bool ZGroup::IsNextTo(int n, int a, int b) { return IsNextAfter(n, a, b) || IsNextAfter(n, b, a); }

int NPair::DistM(const NPair& o) const {
  // Widened first, since the difference of two ints can overflow int.
  long long di = static_cast<long long>(i) - o.i;
  long long dj = static_cast<long long>(j) - o.j;
  long long d = (di < 0 ? -di : di) + (dj < 0 ? -dj : dj);
  return ovo::ClampToInt32(d);
}

// ---------------------------------------------------------------- S1
double S1::Factorize(double a) {
  if (!std::isfinite(a)) return a;
  if (a > TUL_PI + TUL_TOL || a <= -TUL_PI + TUL_TOL) {
    // Shift into (-PI, PI] by whole turns; fmod keeps large inputs exact
    // enough and avoids long loops.
    double r = std::fmod(a, TUL_2PI);  // (-2PI, 2PI), sign of a
    if (r > TUL_PI + TUL_TOL) r -= TUL_2PI;
    else if (r <= -TUL_PI + TUL_TOL) r += TUL_2PI;
    // One more correction covers the rounding of the steps above.
    if (r > TUL_PI + TUL_TOL) r -= TUL_2PI;
    else if (r <= -TUL_PI + TUL_TOL) r += TUL_2PI;
    return r;
  }
  return a;
}

double S1::diff(double x, double a, bool ccw) {
  double d = ccw ? x - a : a - x;
  if (!std::isfinite(d)) return d;
  d = std::fmod(d, TUL_2PI);
  if (d < 0.0) d += TUL_2PI;
  // A hair under a full turn is rounding noise around "same angle", so it counts as 0; a sweep of
  // exactly one turn also reads as 0.
  if (d >= TUL_2PI - TUL_TOL) d = 0.0;
  return d;
}

double S1::DiffSigned(double b, double a) { return Factorize(b - a); }

bool S1::IsSame(double a, double b, double tol) { return std::fabs(Factorize(a - b)) <= tol; }

bool S1::InRange(double x, double a, double b, bool ccw, double tol) {
  // The ends are tested first because an x just before a is almost a full turn ahead of it and
  // would fail the comparison below.
  if (IsSame(x, a, tol) || IsSame(x, b, tol)) return true;
  return diff(x, a, ccw) <= diff(b, a, ccw);
}

bool S1::InOpenRange(double x, double a, double b, bool ccw, double tol) {
  if (IsSame(x, a, tol) || IsSame(x, b, tol)) return false;
  return diff(x, a, ccw) < diff(b, a, ccw);
}

double S1::GetSegmentPoint(double a, double b, double t, bool ccw) {
  double sweep = diff(b, a, ccw);
  // With a = 0, b = PI/2 and ccw false the sweep is 3PI/2, so t = 0.5 gives -3PI/4.
  return Factorize(ccw ? a + t * sweep : a - t * sweep);
}

bool S1::IsValid(double a) {
  return std::isfinite(a) && a >= -TUL_2PI - TUL_TOL && a <= TUL_2PI + TUL_TOL;
}

OVO_NAMESPACE_END
