// Angle arithmetic (S1), cyclic integers (ZGroup) and the scalar helpers.
#include <gtest/gtest.h>

#include <algorithm>

#include "tulbl64/numeric.h"

namespace {
using namespace Ovo;
constexpr double PI = TUL_PI;
constexpr double TWO_PI = TUL_2PI;
constexpr double EPS = 1e-12;
}  // namespace

TEST(S1, FactorizeIntoMinusPiPi) {
  struct Case { double in, out; };
  const Case cases[] = {
      {0.0, 0.0},
      {PI, PI},
      {3.141592653589793, 3.141592653589793},   // atan2's pi stays at +pi
      {-PI, PI},                                // the seam goes to +pi
      {-3.141592653589793, PI},
      {PI + 0.5e-10, PI + 0.5e-10},             // within the seam tolerance
      {PI + 1e-9, -PI + 1e-9},
      {-PI + 0.5e-10, PI + 0.5e-10},
      {-PI + 1e-9, -PI + 1e-9},
      {3 * TUL_PI_2, -TUL_PI_2},
      {-3 * TUL_PI_2, TUL_PI_2},
      {TWO_PI, 0.0},
      {-TWO_PI, 0.0},
      {7 * PI, PI},
      {1000 * TWO_PI + 1.0, 1.0},
      {-1000 * TWO_PI - 1.0, -1.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(S1::Factorize(c.in), c.out, 1e-9) << "in=" << c.in;
}

TEST(S1, DiffBothSensesAcrossSeam) {
  struct Case { double x, a; bool ccw; double want; };
  const Case cases[] = {
      {1.0, 0.0, true, 1.0},
      {1.0, 0.0, false, TWO_PI - 1.0},
      {-3.0, 3.0, true, TWO_PI - 6.0},   // ccw across the seam: short way
      {-3.0, 3.0, false, 6.0},
      {3.0, -3.0, false, TWO_PI - 6.0},  // cw across the seam
      {0.0, 0.0, true, 0.0},             // zero sweep
      {0.0, 0.0, false, 0.0},
      {-1e-12, 0.0, true, 0.0},          // within tolerance below: no sweep, not a full turn
      {1e-12, 0.0, false, 0.0},
      {PI, -PI, true, 0.0},              // the same direction written twice
  };
  for (const Case& c : cases)
    EXPECT_NEAR(S1::diff(c.x, c.a, c.ccw), c.want, 1e-9) << c.x << " " << c.a << " " << c.ccw;
  // The sweep stays below a full turn.
  EXPECT_LT(S1::diff(-1e-9, 0.0, true), TWO_PI);
  EXPECT_GT(S1::diff(-1e-9, 0.0, true), TWO_PI - 1e-8);
}

TEST(S1, DiffSigned) {
  EXPECT_NEAR(S1::DiffSigned(1.0, 0.0), 1.0, EPS);
  EXPECT_NEAR(S1::DiffSigned(0.0, 1.0), -1.0, EPS);
  EXPECT_NEAR(S1::DiffSigned(-3.0, 3.0), TWO_PI - 6.0, 1e-9);  // across the seam: positive, short
  EXPECT_NEAR(S1::DiffSigned(3.0, -3.0), 6.0 - TWO_PI, 1e-9);
  EXPECT_NEAR(S1::DiffSigned(PI, 0.0), PI, 1e-9);
}

TEST(S1, InRangeAndInOpenRange) {
  struct Case { double x, a, b; bool ccw, in, open; };
  const Case cases[] = {
      {0.5, 0.0, 1.0, true, true, true},
      {0.5, 0.0, 1.0, false, false, false},
      {2.0, 0.0, 1.0, false, true, true},      // cw from 0 to 1 is the long way round
      {0.0, 0.0, 1.0, true, true, false},      // ends in, open out
      {1.0, 0.0, 1.0, true, true, false},
      {1.0 + 5e-11, 0.0, 1.0, true, true, false},   // within tolerance of an end
      {1.0 + 1e-9, 0.0, 1.0, true, false, false},   // just beyond
      {-1e-9, 0.0, 1.0, true, false, false},
      {PI, 3.0, -3.0, true, true, true},       // ccw sweep across the seam
      {-PI, 3.0, -3.0, true, true, true},
      {0.0, 3.0, -3.0, true, false, false},
      {0.0, 3.0, -3.0, false, true, true},     // cw sweep through 0
      {0.5, 1.0, 1.0, true, false, false},     // zero sweep holds only its end
      {1.0, 1.0, 1.0, true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(S1::InRange(c.x, c.a, c.b, c.ccw), c.in) << c.x << " " << c.a << " " << c.b << " " << c.ccw;
    EXPECT_EQ(S1::InOpenRange(c.x, c.a, c.b, c.ccw), c.open) << c.x << " " << c.a << " " << c.b << " " << c.ccw;
  }
}

TEST(S1, GetSegmentPoint) {
  EXPECT_NEAR(S1::GetSegmentPoint(0.0, 1.0, 0.5, true), 0.5, EPS);
  EXPECT_NEAR(S1::GetSegmentPoint(0.0, 1.0, 0.5, false), S1::Factorize(-(TWO_PI - 1.0) / 2), 1e-9);
  EXPECT_NEAR(S1::GetSegmentPoint(3.0, -3.0, 0.5, true), PI, 1e-9);     // halfway across the seam
  EXPECT_NEAR(S1::GetSegmentPoint(-3.0, 3.0, 0.5, false), PI, 1e-9);
  EXPECT_NEAR(S1::GetSegmentPoint(0.2, 1.0, 0.0, true), 0.2, EPS);
  EXPECT_NEAR(S1::GetSegmentPoint(0.2, 1.0, 1.0, true), 1.0, EPS);
  EXPECT_NEAR(S1::GetSegmentPoint(1.0, 1.0, 0.7, true), 1.0, EPS);      // zero sweep
}

TEST(S1, IsValid) {
  EXPECT_TRUE(S1::IsValid(0.0));
  EXPECT_TRUE(S1::IsValid(-PI));
  EXPECT_TRUE(S1::IsValid(TWO_PI));
  EXPECT_FALSE(S1::IsValid(TUL_BAD_ANGLE));
  EXPECT_FALSE(S1::IsValid(TUL_UNSET));
  EXPECT_FALSE(S1::IsValid(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(S1::IsValid(std::numeric_limits<double>::infinity()));
}

TEST(ZGroup, FactorizeNegativeAndLarge) {
  struct Case { int n, k, want; };
  const Case cases[] = {{4, 0, 0}, {4, 5, 1}, {4, -1, 3}, {4, -4, 0}, {4, -5, 3}, {3, 2147483647, 1},
                        {3, -2147483647 - 1, 1}, {1, 17, 0}, {0, 5, 0}, {-2, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(ZGroup::Factorize(c.n, c.k), c.want) << c.n << " " << c.k;
}

TEST(ZGroup, IncrementAndNeighbours) {
  EXPECT_EQ(ZGroup::Increment(4, 3, true), 0);
  EXPECT_EQ(ZGroup::Increment(4, 0, false), 3);
  EXPECT_EQ(ZGroup::GetIncrement(4, 2, true), 3);
  EXPECT_EQ(ZGroup::Increment(4, -1, true), 0);
  EXPECT_EQ(ZGroup::Increment(4, 2147483647, true), 0);  // 2147483647 = 3 mod 4, no overflow
  EXPECT_TRUE(ZGroup::IsNextAfter(4, 3, 0));
  EXPECT_FALSE(ZGroup::IsNextAfter(4, 0, 3));
  EXPECT_TRUE(ZGroup::IsNextTo(4, 0, 3));
  EXPECT_FALSE(ZGroup::IsNextTo(4, 0, 2));
  ZGroup z(5, -1);
  EXPECT_EQ(z.Get(), 4);
  ++z;
  EXPECT_EQ(z.Get(), 0);
}

TEST(Scalars, RoundingHelpers) {
  EXPECT_EQ(zRound(2.5), 3);
  EXPECT_EQ(zRound(-2.5), -3);
  EXPECT_EQ(zRound(1e20), 2147483647);
  EXPECT_EQ(zStickyFloor(2.99999999999), 3);
  EXPECT_EQ(zStickyFloor(2.9999), 2);
  EXPECT_EQ(zStickyFloor(-0.5), -1);
  EXPECT_EQ(zFactorN(3.0 * TUL_PI_2, TUL_PI_2), 3);
  EXPECT_EQ(zFactorN(1.0, 0.0), 0);
  EXPECT_NEAR(zModulod(3.5 * TUL_PI_2, TUL_PI_2), 0.5 * TUL_PI_2, 1e-12);
  EXPECT_GE(zModulod(2.0 - 1e-12, 1.0), 0.0);
  EXPECT_TRUE(zEqual(1.0, 1.0 + 1e-11));
  EXPECT_FALSE(zEqual(1.0, 1.0 + 1e-9));
  EXPECT_EQ(DoubleTul::Ceil(1.0, 0.1), 10);
  EXPECT_EQ(DoubleTul::Ceil(1.01, 0.1), 11);
  EXPECT_EQ(DoubleTul::Ceil(1.0, 0.0), 0);
  EXPECT_DOUBLE_EQ(DoubleTul::Round(12.345678, 1), 12.3);
  EXPECT_EQ(NPair(1, 2).DistM(NPair(-1, 5)), 5);
}

// Decimal steps of grid cells: the multiple of the step not below (not
// above) the value, a quotient a rounding residue off an integer counting as
// that integer.
TEST(ZCeilFloor, MultiplesOfAStep) {
  struct Case {
    double v, step, ceil, floor;
  };
  const Case cases[] = {
      {3.7, 1.0, 4.0, 3.0},       {0.037, 0.01, 0.04, 0.03},  {4.0, 1.0, 4.0, 4.0},
      {0.3, 0.1, 0.3, 0.3},       {-0.3, 1.0, 0.0, -1.0},     {-2.5, 0.5, -2.5, -2.5},
      {1234.5, 100.0, 1300.0, 1200.0}, {1e6 + 0.25, 0.5, 1e6 + 0.5, 1e6},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(zCeil(c.v, c.step), c.ceil, 1e-12 * std::max(1.0, std::fabs(c.ceil))) << c.v << " " << c.step;
    EXPECT_NEAR(zFloor(c.v, c.step), c.floor, 1e-12 * std::max(1.0, std::fabs(c.floor))) << c.v << " " << c.step;
  }
  // No step: the value itself.
  EXPECT_EQ(zCeil(2.5, 0.0), 2.5);
  EXPECT_EQ(zFloor(2.5, -1.0), 2.5);
}
