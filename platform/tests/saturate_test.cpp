// The saturating conversions to 32-bit integers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/saturate.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SaturateToInt32, TruncatesTowardZeroWithinTheRange) {
  EXPECT_EQ(ovo::SaturateToInt32(2.9), 2);
  EXPECT_EQ(ovo::SaturateToInt32(-2.9), -2);
  EXPECT_EQ(ovo::SaturateToInt32(-0.5), 0);
  // Just below the upper limit the fraction is still cut off, neither rounded up nor saturated.
  EXPECT_EQ(ovo::SaturateToInt32(2147483646.9), 2147483646);
}

// Infinities and values far outside end at the nearer limit, where a plain cast would be
// undefined.
TEST(SaturateToInt32, AnswersTheLimitsAtAndBeyondThem) {
  EXPECT_EQ(ovo::SaturateToInt32(2147483647.0), INT32_MAX);
  EXPECT_EQ(ovo::SaturateToInt32(3e9), INT32_MAX);
  EXPECT_EQ(ovo::SaturateToInt32(kInf), INT32_MAX);
  EXPECT_EQ(ovo::SaturateToInt32(-2147483648.0), INT32_MIN);
  EXPECT_EQ(ovo::SaturateToInt32(-1e300), INT32_MIN);
  EXPECT_EQ(ovo::SaturateToInt32(-kInf), INT32_MIN);
}

TEST(SaturateToInt32, NotANumberAnswersTheChosenValue) {
  EXPECT_EQ(ovo::SaturateToInt32(kNaN), 0);
  // The last argument is returned as it is: -99 lies outside -10 to 10 and is not clamped.
  EXPECT_EQ(ovo::SaturateToInt32(kNaN, -10, 10, -99), -99);
}

TEST(SaturateToInt32, OwnLimitsReplaceTheIntegerRange) {
  // 2 to the power 28, which a double holds exactly, so the limits convert without rounding.
  constexpr double g = 268435456.0;
  EXPECT_EQ(ovo::SaturateToInt32(1e12, -g, g), 268435456);
  EXPECT_EQ(ovo::SaturateToInt32(-1e12, -g, g), -268435456);
  EXPECT_EQ(ovo::SaturateToInt32(-12.75, -g, g), -12);
}

TEST(ClampToInt32, ClampsWideIntegers) {
  EXPECT_EQ(ovo::ClampToInt32(INT64_MAX), INT32_MAX);
  // Widened to 64 bits before adding 1, as the sum would overflow a 32-bit int.
  EXPECT_EQ(ovo::ClampToInt32(std::int64_t{INT32_MAX} + 1), INT32_MAX);
  EXPECT_EQ(ovo::ClampToInt32(INT64_MIN), INT32_MIN);
  EXPECT_EQ(ovo::ClampToInt32(std::int64_t{INT32_MIN} - 1), INT32_MIN);
  EXPECT_EQ(ovo::ClampToInt32(-123456789), -123456789);
}

}  // namespace
