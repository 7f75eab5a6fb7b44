// Operations of points and light lines that reach 2D ranges and line elements.
#include <gtest/gtest.h>

#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "tests/support/FakeControl.h"

using namespace Ovo;

TEST(Point2DInRange, BothCoordinatesWithinTheirRanges) {
  Range2D r;
  r.m_x.Set(0.0, 2.0);
  r.m_y.Set(-1.0, 1.0);
  struct Case {
    double x, y;
    bool in;
  };
  // The third row overshoots the upper y limit by 5e-11 and still counts as inside, while
  // overshoots of 0.1 are refused, so the limits are closed and carry a small tolerance.
  for (const Case& c : {Case{1, 0, true}, Case{0, -1, true}, Case{2, 1 + 5e-11, true}, Case{2.1, 0, false},
                        Case{1, -1.1, false}}) {
    EXPECT_EQ(Point2D(c.x, c.y).InRange(r), c.in) << c.x << "," << c.y;
  }
}

TEST(Segment2DLines, CopyFromAndToALine) {
  Point2D p(1.0, 1.0), q(4.0, 5.0);
  MLine line(&p, &q);
  Segment2D s;
  s.Copy(&line);
  EXPECT_DOUBLE_EQ(s.GetLength(), 5.0);
  EXPECT_TRUE(s.m_origin.Is(1.0, 1.0, 1e-12));
  s.Copy(nullptr);  // nothing
  EXPECT_DOUBLE_EQ(s.GetLength(), 5.0);

  Point2D a, b;
  // The target is built on the addresses of a and b, and ToLine's result is read back from those
  // two points, so they must outlive the line.
  MLine target(&a, &b);
  s.ToLine(target);
  EXPECT_TRUE(a.Is(1.0, 1.0, 1e-12));
  EXPECT_TRUE(b.Is(4.0, 5.0, 1e-12));
}

TEST(Lineal2DDump, ShowsALineDumpNamedAfterTheClass) {
  fakes::FakeControl control;
  Lineal2D l;
  l.m_origin.Set(1.0, 2.0);
  l.m_dir.Set(0.0, 1.0);
  // Dp is not handed the control, yet its output lands there, so the fake has to exist before this
  // call.
  l.Dp(3.0);
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  EXPECT_EQ(control.debugger.shown[0].name, "Lineal2D");
  // The id is the low 32 bits of the object's address, reinterpreted as a signed LONG.
  EXPECT_EQ(control.debugger.shown[0].id,
            static_cast<LONG>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&l))));
  ASSERT_EQ(control.generator.sections.size(), 1u);
  const auto& rows = control.generator.sections[0]->points->rows;
  ASSERT_GE(rows.size(), 2u);
  EXPECT_DOUBLE_EQ(rows[0][1], 2.0);
  EXPECT_DOUBLE_EQ(rows[1][1], 5.0);  // the origin moved by 3 along the direction
}
