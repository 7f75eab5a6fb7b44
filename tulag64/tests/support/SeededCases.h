// Seeded generation of geometric cases for the differential tests against
// exact and independent references: a random source fixed by its seed, so
// that a failing case is named by seed and index and comes back the same,
// and the magnitude that scales a case's rounding tolerances.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>

namespace testutil {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) : m_rng(seed) {}
  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_rng); }
  bool Coin() { return std::uniform_int_distribution<int>(0, 1)(m_rng) == 1; }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  // A tiny relative amount, 10^-u for u uniform in [0, 13].
  double Tiny() { return std::pow(10.0, -U(0.0, 13.0)); }

 private:
  std::mt19937_64 m_rng;
};

// The largest magnitude among the coordinates of a case.
inline double Mag(std::initializer_list<double> v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

}  // namespace testutil
