// Seeded triangles and query points for point location, shared by the exact
// differential test and the benchmark: counter-clockwise triangles with no
// angle below 5 degrees in a unit square, and points of which 90 % lie
// anywhere in the triangle's box grown by half its size and 10 % within ten
// tolerances of an edge (across either side of it) or of a corner. A frame
// maps everything by scale and offset; the tolerance follows the scale.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/Frames.h"

namespace testutil {

struct TriangleQueries {
  // Corners x0, y0, x1, y1, x2, y2 per triangle.
  std::vector<double> corners;
  // Per point: x, y and the triangle it is located against.
  std::vector<double> points;
  std::vector<int> owner;
  // Points placed near the boundary.
  std::vector<bool> near;
  int Count() const { return static_cast<int>(owner.size()); }
};

// n triangles, m points per triangle; tol is the location tolerance of the
// frame (the near points lie within 10 tol of an edge or a corner).
inline TriangleQueries MakeTriangleQueries(const Frame& f, int n, int m, double tol, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  TriangleQueries q;
  q.corners.reserve(static_cast<size_t>(6 * n));
  const double minAngle = 5.0 * 3.14159265358979 / 180.0;
  while (static_cast<int>(q.corners.size()) < 6 * n) {
    double x[3], y[3];
    for (int k = 0; k < 3; ++k) {
      x[k] = u(rng);
      y[k] = u(rng);
    }
    const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area2 < 0) {
      std::swap(x[1], x[2]);
      std::swap(y[1], y[2]);
    }
    bool wide = true;
    for (int k = 0; k < 3 && wide; ++k) {
      const int a = (k + 1) % 3, b = (k + 2) % 3;
      const double ux = x[a] - x[k], uy = y[a] - y[k], vx = x[b] - x[k], vy = y[b] - y[k];
      const double c = (ux * vx + uy * vy) / std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
      wide = std::acos(std::clamp(c, -1.0, 1.0)) > minAngle;
    }
    if (!wide) continue;
    for (int k = 0; k < 3; ++k) {
      q.corners.push_back(f.X(x[k]));
      q.corners.push_back(f.Y(y[k]));
    }
  }
  for (int t = 0; t < n; ++t) {
    const double* c = &q.corners[static_cast<size_t>(6 * t)];
    const double x0 = std::min({c[0], c[2], c[4]}), x1 = std::max({c[0], c[2], c[4]});
    const double y0 = std::min({c[1], c[3], c[5]}), y1 = std::max({c[1], c[3], c[5]});
    for (int j = 0; j < m; ++j) {
      double px = 0, py = 0;
      const bool near = u(rng) < 0.1;
      if (!near) {
        px = x0 - 0.5 * (x1 - x0) + 2 * (x1 - x0) * u(rng);
        py = y0 - 0.5 * (y1 - y0) + 2 * (y1 - y0) * u(rng);
      } else {
        const int k = static_cast<int>(3 * u(rng)) % 3;
        const double ax = c[2 * k], ay = c[2 * k + 1];
        const double bx = c[2 * ((k + 1) % 3)], by = c[2 * ((k + 1) % 3) + 1];
        const double len = std::hypot(bx - ax, by - ay);
        const double d = (2 * u(rng) - 1) * 10 * tol;
        if (u(rng) < 0.2) {  // about a corner
          const double a = 6.28318530717958 * u(rng);
          px = ax + std::fabs(d) * std::cos(a);
          py = ay + std::fabs(d) * std::sin(a);
        } else {  // across an edge, left (inside) for positive d
          const double s = u(rng);
          px = ax + s * (bx - ax) - d * (by - ay) / len;
          py = ay + s * (by - ay) + d * (bx - ax) / len;
        }
      }
      q.points.push_back(px);
      q.points.push_back(py);
      q.owner.push_back(t);
      q.near.push_back(near);
    }
  }
  return q;
}

}  // namespace testutil
