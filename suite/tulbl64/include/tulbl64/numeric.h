// Scalar helpers of the base library: tolerant comparison and rounding,
// cyclic integer arithmetic (ZGroup), integer pairs (NPair) and angle
// arithmetic on the circle (S1).
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The kernel's fixed numbers. PI and TWO_PI are the literals the geometry
// code is written against; they are a few ulp short of the exact values.
inline constexpr double TUL_PI = 3.14159265358979;
inline constexpr double TUL_PI_2 = 1.570796326794895;
inline constexpr double TUL_2PI = 6.28318530717958;
inline constexpr double TUL_TOL = 1e-10;
// An angle or value that could not be computed / that is not set.
inline constexpr double TUL_BAD_ANGLE = 9.42477796076937;
inline constexpr double TUL_UNSET = 1e307;

// Three-state answer: -1 undecided, 0 no, 1 yes.
enum ETri : int { eTriUndef = -1, eTriNo = 0, eTriYes = 1 };

// a == b within tol (absolute).
bool zEqual(double a, double b, double tol = TUL_TOL);
// Nearest integer, halves away from zero; saturates at the int limits.
int zRound(double v);
// Floor that "sticks" to the integer just above: a value within tol below an
// integer counts as that integer (floor(v + tol)).
int zStickyFloor(double v, double tol = TUL_TOL);
// Integer quotient of a by m (m > 0): zStickyFloor(a / m). 0 when m <= 0.
int zFactorN(double a, double m);
// The smallest multiple of step not below v, and the largest not above it
// (step > 0); a quotient v / step within 1e-10 of an integer counts as that
// integer. v itself when step is not positive or either value is not finite.
double zCeil(double v, double step);
double zFloor(double v, double step);
// Remainder a - m * zFactorN(a, m), in [0, m) up to the sticky tolerance
// (never negative: a value that sticks to the next multiple gives 0).
double zModulod(double a, double m);

struct DoubleTul {
  static bool IsEqual(double a, double b, double tol = TUL_TOL) { return zEqual(a, b, tol); }
  // Number of steps of length `step` needed to cover `length`: ceil(length /
  // step), a quotient within tol above an integer counting as that integer.
  // 0 when step <= 0 or length <= 0.
  static int Ceil(double length, double step);
  // v rounded to `decimals` decimals (0 to 15), halves away from zero.
  static double Round(double v, int decimals);
  // v is a usable number: finite and within +-1e306.
  static bool IsValid(double v);
  // The slack for comparing values computed from numbers of magnitude up to
  // m: tol, or eight units of rounding of m where rounding alone exceeds tol
  // (from about 5e4 on for tol 1e-10). Parameters along a segment of length
  // 1.4e6 carry rounding of about 2.3e-10, more than the absolute tolerance.
  static double Slack(double m, double tol = TUL_TOL) { return std::max(tol, 8.0 * DBL_EPSILON * std::fabs(m)); }
};

// Cyclic group Z/n. The static forms work on plain ints; an object holds an
// index k with its modulus n.
class ZGroup {
 public:
  ZGroup() = default;
  ZGroup(int n, int k) : m_n(n), m_k(Factorize(n, k)) {}

  int GetN() const { return m_n; }
  int Get() const { return m_k; }
  operator int() const { return m_k; }
  void Set(int k) { m_k = Factorize(m_n, k); }
  ZGroup& operator++() { m_k = Increment(m_n, m_k, true); return *this; }
  ZGroup& operator--() { m_k = Increment(m_n, m_k, false); return *this; }

  // k reduced into 0..n-1 (negative k too); 0 when n <= 0.
  static int Factorize(int n, int k);
  // k + 1 (up) or k - 1, reduced modulo n.
  static int Increment(int n, int k, bool up);
  static int GetIncrement(int n, int k, bool up) { return Increment(n, k, up); }
  // b follows a: b == a + 1 modulo n.
  static bool IsNextAfter(int n, int a, int b);
  // a and b are neighbours: they differ by 1 modulo n in either direction.
  static bool IsNextTo(int n, int a, int b);
  // Steps from a forward to b: (b - a) modulo n.
  static int Distance(int n, int a, int b) { return Factorize(n, b - a); }

 private:
  int m_n = 1;
  int m_k = 0;
};

// A pair of integers (i, j): cell indices, character ranges, sizes.
struct NPair {
  int i = 0;
  int j = 0;
  NPair() = default;
  NPair(int a, int b) : i(a), j(b) {}
  void Set(int a, int b) { i = a; j = b; }
  // Manhattan distance |i - o.i| + |j - o.j|.
  int DistM(const NPair& o) const;
  bool operator==(const NPair& o) const { return i == o.i && j == o.j; }
  bool operator!=(const NPair& o) const { return !(*this == o); }
  bool operator<(const NPair& o) const { return i < o.i || (i == o.i && j < o.j); }
};

// Angles on the circle, in radians.
//
// Conventions (every arc depends on them):
// - Factorize reduces into one turn, the interval (-PI, PI] (the range of
//   atan2). The seam is tolerant on the positive side: values in
//   (PI, PI + 1e-10] are kept as they are and values in (-PI, -PI + 1e-10]
//   move to +PI, so the result lies in (-PI + 1e-10, PI + 1e-10]. atan2's
//   exact pi (a few ulp above the PI literal) therefore stays near +PI, and
//   -PI comes out near +PI.
// - diff(x, a, ccw) is the sweep from a to x, counter-clockwise when ccw,
//   clockwise otherwise; it lies in [0, 2PI). A sweep within 1e-10 of a full
//   turn counts as none (0), so x within 1e-10 of a gives 0 on either side.
// - DiffSigned(b, a) is the shorter signed turn from a to b, Factorize(b - a).
// - InRange(x, a, b, ccw): x lies on the sweep from a to b in that sense, the
//   ends included with tolerance 1e-10. a == b is a zero sweep holding only a.
//   InOpenRange: the same with the ends (and 1e-10 around them) excluded.
// - GetSegmentPoint(a, b, t, ccw): Factorize(a +- t * diff(b, a, ccw)).
// - IsValid: finite and within [-2PI - 1e-10, 2PI + 1e-10]; rejects the
//   "cannot be computed" value 3PI and the unset value 1e307.
struct S1 {
  static double Factorize(double a);
  static double diff(double x, double a, bool ccw);
  static double DiffSigned(double b, double a);
  static bool InRange(double x, double a, double b, bool ccw, double tol = TUL_TOL);
  static bool InOpenRange(double x, double a, double b, bool ccw, double tol = TUL_TOL);
  static double GetSegmentPoint(double a, double b, double t, bool ccw);
  static bool IsValid(double a);
  // The two angles name the same direction within tol.
  static bool IsSame(double a, double b, double tol = TUL_TOL);
};

OVO_NAMESPACE_END
