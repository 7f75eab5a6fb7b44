// The quadratic solver, the integrals of 1/y and the 3 x 3 determinant.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Solver.h"

using namespace Ovo;

namespace {

struct Seg {
  Point2D p, q;
  MLine line;
  Seg(double px, double py, double qx, double qy) : p(px, py), q(qx, qy), line(&p, &q) {}
};

// The upper half of the circle about (cx, cy) with radius r, from (cx + r,
// cy) counter-clockwise to (cx - r, cy).
struct UpperHalf {
  Point2D p, q;
  MArc arc;
  UpperHalf(double cx, double cy, double r) : p(cx + r, cy), q(cx - r, cy), arc(&p, &q) {
    arc.SetR(r);
    arc.Init();
  }
};

// Midpoint rule for 1/y along the upper half circle.
double Quadrature(double x1, double x2, double cx, double cy, double r) {
  const int n = 200000;
  double s = 0;
  for (int i = 0; i < n; ++i) {
    const double x = x1 + (i + 0.5) * (x2 - x1) / n;
    s += 1.0 / (cy + std::sqrt(r * r - (x - cx) * (x - cx)));
  }
  return s * (x2 - x1) / n;
}

}  // namespace

TEST(SolverBase, QuadraticRootsTable) {
  struct Case {
    double a, b, c;
    int n;
    double r0, r1;
  } const cases[] = {
      {1, -3, 2, 2, 2, 1},
      {1, 2, 1, 1, -1, 0},               // double root
      {1, 2, 1 - 1e-12, 1, -1, 0},       // near-double: D = 4e-12 counts as 0
      {1, 2, 1 + 1e-12, 1, -1, 0},       // slightly negative D still one root
      {1, 2, 1 + 1e-9, 0, 0, 0},         // D = -4e-9: none
      {1, 2, 1 - 1e-9, 2, -1 + std::sqrt(1e-9), -1 - std::sqrt(1e-9)},
      {-2, 0, 8, 2, -2, 2},              // negative leading coefficient keeps the formula's order
      {0, 2, -4, 1, 2, 0},               // linear
      {1e-11, 2, -4, 1, 2, 0},           // a below the tolerance: linear
      {0, 0, 1, 0, 0, 0},
      {0, 1e-11, 1, 0, 0, 0},
      {1, 0, 1, 0, 0, 0},
  };
  for (const Case& k : cases) {
    double roots[2] = {123, 456};
    const int n = SolverBase::SolveSquareEquation(k.a, k.b, k.c, roots);
    ASSERT_EQ(n, k.n) << k.a << " " << k.b << " " << k.c;
    if (n >= 1) {
      EXPECT_NEAR(roots[0], k.r0, 1e-12) << k.a << " " << k.b << " " << k.c;
    }
    if (n == 2) {
      EXPECT_NEAR(roots[1], k.r1, 1e-12) << k.a << " " << k.b << " " << k.c;
    } else {
      EXPECT_EQ(roots[1], 456) << "entries beyond the count are not written";
    }
    if (n < 1) {
      EXPECT_EQ(roots[0], 123);
    }
  }
}

TEST(SolverLine, IntegralAlongSegments) {
  Seg flat(0, 1, 2, 1);
  SolverLine s(flat.line);
  EXPECT_DOUBLE_EQ(s.CalcIntegralInvertedFunc(0, 2), 2.0);
  EXPECT_DOUBLE_EQ(s.CalcIntegralInvertedFunc(2, 0), 2.0) << "the segment's value does not depend on the order";

  Seg rising(0, 1, 1, 2);
  s.AttachLine(&rising.line);
  EXPECT_NEAR(s.CalcIntegralInvertedFunc(0, 1), std::log(2.0), 1e-15);
  EXPECT_NEAR(s.CalcIntegralInvertedFunc(-5, 5), std::log(2.0), 1e-15) << "bounds clamped to the x extent";
  EXPECT_NEAR(s.CalcIntegralInvertedFunc(0.25, 0.75), std::log(1.75 / 1.25), 1e-15);

  Seg vertical(1, 0, 1, 5);
  s.AttachLine(&vertical.line);
  EXPECT_EQ(s.CalcIntegralInvertedFunc(0, 2), 0.0);

  SolverLine none;
  EXPECT_EQ(none.CalcIntegralInvertedFunc(0, 1), -1e307);
  EXPECT_EQ(none.CalcIntegralInvertedFuncLinear(0, 1), -1e307);
  SolverLine copy(s);
  EXPECT_EQ(copy.GetLine(), &vertical.line);
}

TEST(SolverLine, BoundsOnTheRootOfTheLineMoveOff) {
  // y = x - 1 from (1, 0) to (3, 2): the lower bound sits on the root.
  Seg l(1, 0, 3, 2);
  SolverLine s(l.line);
  const double v = s.CalcIntegralInvertedFuncLinear(1, 3);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(v, std::log(2.0) - std::log(1e-8), 1e-6);
  const double w = s.CalcIntegralInvertedFuncLinear(-1, 1);
  EXPECT_NEAR(w, std::log(1e-8) - std::log(2.0), 1e-6) << "the upper bound on the root";
}

TEST(SolverLine, IntegralAlongTheUpperHalfOfAnArc) {
  struct Case {
    double cx, cy, r, x1, x2;
  } const cases[] = {
      {0, 3, 1, -0.5, 0.5}, {0, 3, 1, 0.1, 0.9}, {0, 2, 1, -0.9, -0.2}, {2, 5, 1.5, 1, 3}, {0, 3, 1, -1, 1},
  };
  for (const Case& k : cases) {
    UpperHalf h(k.cx, k.cy, k.r);
    ASSERT_FALSE(h.arc.IsStraight());
    SolverLine s(h.arc);
    const double want = Quadrature(k.x1, k.x2, k.cx, k.cy, k.r);
    EXPECT_NEAR(s.CalcIntegralInvertedFunc(k.x1, k.x2), want, 1e-7) << k.cx << " " << k.cy << " " << k.x1;
    EXPECT_NEAR(s.CalcIntegralInvertedFunc(k.x2, k.x1), -want, 1e-7) << "an arc's value turns with the bounds";
  }
  // An arc that was never initialised is initialised first.
  Point2D p(1, 3), q(-1, 3);
  MArc fresh(&p, &q);
  fresh.SetR(1);
  SolverLine s(fresh);
  EXPECT_NEAR(s.CalcIntegralInvertedFunc(-0.5, 0.5), Quadrature(-0.5, 0.5, 0, 3, 1), 1e-7);
  // Bounds beyond the extent are clamped.
  EXPECT_NEAR(s.CalcIntegralInvertedFunc(-7, 7), Quadrature(-1, 1, 0, 3, 1), 1e-5);
}

TEST(Matrix3x3, DeterminantAndAccess) {
  Matrix3x3 m({2, 0, 1, 1, 3, 2, 1, 1, 1});
  EXPECT_DOUBLE_EQ(m.Det(), 2 * (3 - 2) - 0 + 1 * (1 - 3));
  EXPECT_EQ(m(1, 2), 2.0);
  m.Set(2, 0, 5);
  EXPECT_EQ(m.m_v[6], 5.0);
  EXPECT_DOUBLE_EQ(m.Det(), 2 * (3 - 2) - 0 + 1 * (1 - 15));
  Matrix3x3 singular({1, 2, 3, 2, 4, 6, 0, 1, 1});
  EXPECT_DOUBLE_EQ(singular.Det(), 0.0);
}
