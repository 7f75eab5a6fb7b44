// The shared segment clip: the part of a segment inside a closed box, as
// parameters and as moved ends.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/segclip.h"
#include "tests/support/Frames.h"

namespace {

struct ClipCase {
  const char* name;
  double x0, y0, x1, y1;  // the segment
  bool inside;            // some part lies in the box [0, 10] x [0, 4]
  double t0, t1;          // that part's parameters
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

const ClipCase kCases[] = {
    {"wholly_inside", 1, 1, 9, 3, true, 0.0, 1.0},
    {"leaves_right_side", 5, 2, 15, 2, true, 0.0, 0.5},
    {"enters_left_side", -10, 2, 10, 2, true, 0.5, 1.0},
    {"crosses_both_sides", -5, 2, 15, 2, true, 0.25, 0.75},
    {"crosses_bottom_and_top", 5, -4, 5, 8, true, 1.0 / 3.0, 2.0 / 3.0},
    {"beyond_the_right_side", 11, 1, 20, 3, false, 0, 0},
    {"parallel_outside_above", 1, 5, 9, 5, false, 0, 0},
    {"parallel_on_the_top_side", 1, 4, 9, 4, true, 0.0, 1.0},
    {"passes_beside_a_corner", 8, -4, 14, 2, false, 0, 0},
    {"touches_a_corner", 8, -2, 12, 2, true, 0.5, 0.5},
    {"point_inside", 3, 3, 3, 3, true, 0.0, 1.0},
    {"point_outside", -1, 3, -1, 3, false, 0, 0},
};

class SegmentClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SegmentClip, ParametersOfThePartInside) {
  const ClipCase& c = GetParam();
  double t0 = -7.0, t1 = -7.0;
  const bool inside = ovo::ClipSegmentParams(c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0, 0, 0, 10, 4, t0, t1);
  ASSERT_EQ(inside, c.inside);
  if (!inside) {
    EXPECT_EQ(t0, -7.0);  // left as they were
    EXPECT_EQ(t1, -7.0);
    return;
  }
  EXPECT_NEAR(t0, c.t0, 1e-15);
  EXPECT_NEAR(t1, c.t1, 1e-15);
}

TEST_P(SegmentClip, EndsMovedOntoThePartInside) {
  const ClipCase& c = GetParam();
  double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
  const bool inside = ovo::ClipSegment(x0, y0, x1, y1, 0, 0, 10, 4);
  ASSERT_EQ(inside, c.inside);
  if (!inside) {
    EXPECT_EQ(x0, c.x0);
    EXPECT_EQ(y0, c.y0);
    EXPECT_EQ(x1, c.x1);
    EXPECT_EQ(y1, c.y1);
    return;
  }
  const double dx = c.x1 - c.x0, dy = c.y1 - c.y0;
  EXPECT_NEAR(x0, c.x0 + c.t0 * dx, 1e-12);
  EXPECT_NEAR(y0, c.y0 + c.t0 * dy, 1e-12);
  EXPECT_NEAR(x1, c.x0 + c.t1 * dx, 1e-12);
  EXPECT_NEAR(y1, c.y0 + c.t1 * dy, 1e-12);
  for (const double v : {x0, x1}) EXPECT_TRUE(v >= -1e-12 && v <= 10 + 1e-12) << v;
  for (const double v : {y0, y1}) EXPECT_TRUE(v >= -1e-12 && v <= 4 + 1e-12) << v;
}

// The parameters do not depend on where the drawing lies or how large it
// is: every case, moved and scaled through the frames (a case that only
// touches the box is left out, rounding decides it).
TEST(SegmentClipFrames, ParametersHoldAtEveryScaleAndOffset) {
  for (const ClipCase& c : kCases) {
    if (c.inside && c.t0 == c.t1) continue;
    for (const testutil::Frame& f : testutil::Frames()) {
      const double x0 = f.X(c.x0), y0 = f.Y(c.y0);
      double t0 = -7.0, t1 = -7.0;
      const bool inside =
          ovo::ClipSegmentParams(x0, y0, f.X(c.x1) - x0, f.Y(c.y1) - y0, f.X(0), f.Y(0), f.X(10), f.Y(4), t0, t1);
      ASSERT_EQ(inside, c.inside) << c.name << ", " << f.Name();
      if (!inside) continue;
      EXPECT_NEAR(t0, c.t0, 1e-9) << c.name << ", " << f.Name();
      EXPECT_NEAR(t1, c.t1, 1e-9) << c.name << ", " << f.Name();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SegmentClip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClipCase>& param) { return std::string(param.param.name); });

}  // namespace
