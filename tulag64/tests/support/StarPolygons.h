// Seeded star-shaped polygons of the exact-reference tests (and the simple
// ones among them), orthogonal combs and staircases, as CGAL points, and the
// closed strip through them.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/strips/MLineStrip.h"
#include "tests/support/Frames.h"
#include "tulbl64/numeric.h"

namespace testutil {

using ExactKernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// n vertices at increasing angles about the frame's origin with radii in
// [0.2, 1] (unit drawing), mapped through the frame. Not always simple.
inline std::vector<ExactKernel::Point_2> StarPolygon(std::mt19937& rng, int n, const Frame& f) {
  std::uniform_real_distribution<double> jitter(0.1, 0.9);
  std::uniform_real_distribution<double> radius(0.2, 1.0);
  std::vector<ExactKernel::Point_2> out;
  for (int i = 0; i < n; ++i) {
    const double a = (i + jitter(rng)) * Ovo::TUL_2PI / n;
    const double r = radius(rng);
    out.emplace_back(f.X(r * std::cos(a)), f.Y(r * std::sin(a)));
  }
  return out;
}

// count star polygons of 5 to 40 vertices for the frame that CGAL finds
// simple, drawn from the seed.
inline std::vector<std::vector<ExactKernel::Point_2>> SimplePolygons(unsigned seed, const Frame& f, int count) {
  std::mt19937 rng(seed);
  std::vector<std::vector<ExactKernel::Point_2>> out;
  while (static_cast<int>(out.size()) < count) {
    const int n = 5 + static_cast<int>(rng() % 36);
    std::vector<ExactKernel::Point_2> v = StarPolygon(rng, n, f);
    if (CGAL::is_simple_2(v.begin(), v.end(), ExactKernel())) out.push_back(std::move(v));
  }
  return out;
}

// A comb of `teeth` teeth, counter-clockwise from (0, 0) (4 teeth vertices):
// teeth 1 wide, 1 apart and 4 high on a base 1 high, mapped through the
// frame.
inline std::vector<ExactKernel::Point_2> CombPolygon(int teeth, const Frame& f) {
  std::vector<ExactKernel::Point_2> out;
  auto add = [&](double x, double y) { out.emplace_back(f.X(x), f.Y(y)); };
  add(0, 0);
  add(2 * teeth - 1, 0);
  for (int k = teeth - 1; k >= 0; --k) {
    add(2 * k + 1, 5);
    add(2 * k, 5);
    if (k > 0) {
      add(2 * k, 1);
      add(2 * k - 1, 1);
    }
  }
  return out;
}

// A staircase of `steps` unit steps rising to the left, counter-clockwise
// from (0, 0) (2 steps + 2 vertices), mapped through the frame.
inline std::vector<ExactKernel::Point_2> StaircasePolygon(int steps, const Frame& f) {
  std::vector<ExactKernel::Point_2> out;
  auto add = [&](double x, double y) { out.emplace_back(f.X(x), f.Y(y)); };
  add(0, 0);
  for (int k = 0; k < steps; ++k) {
    add(steps - k, k);
    add(steps - k, k + 1);
  }
  add(0, steps);
  return out;
}

// s becomes the closed strip through the points: a point strip, or lines
// closed by a line.
inline void ClosedStrip(Ovo::MLineStrip& s, const std::vector<ExactKernel::Point_2>& pts, bool pointStrip) {
  for (const ExactKernel::Point_2& p : pts) {
    if (pointStrip)
      s.AddPointNoLine(p.x(), p.y());
    else
      s.AddPoint(p.x(), p.y());
  }
  if (pointStrip)
    s.SetClosed(Ovo::eTriYes);
  else
    s.CloseLoopEx(Ovo::MLine::eTypeLine);
}

}  // namespace testutil
