// Modifications of the arc as one table (start arc, operation, arguments ->
// result, curvature, centre, central angle, stack depth) at every scale and
// offset, then breaking, touching a line and the sub-arc.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::FarFrames;
using testutil::Frame;
using testutil::OwnArc;
using testutil::OwnLine;

// NaN compares unequal even to itself, so the loop looks for it with std::isnan. A NaN in cx is
// enough to skip the centre check, whatever cy holds.
constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();
// The cosine of 45 degrees serves as a coordinate on the unit circle and as a curvature: a quarter
// circle over a chord of length 2 has radius sqrt(2), hence curvature 0.7071.
const double kR2 = std::sqrt(0.5);

// Each value selects one call in the switch below and with it the meaning of ax and ay; MakeFull
// reads neither.
enum class Op { Modify, ModifyPush, MakeNearest, SetCentralAngle, ModifyEnd, ModifyEndKeepCurv, Generalised,
                TangentAtStart, Projectable, MakeFull };

// Lengths are in units of the frame's scale and curvatures in its inverse. Positive curvature runs
// counter-clockwise from P to Q, so the arc bulges to the right of its chord, and the central
// angle carries the same sign.
struct ModCase {
  const char* name;
  double px, py, qx, qy, k;  // the start arc (k 0: straight)
  bool isLong;
  Op op;
  double ax, ay;             // a point, an angle (ax), a direction or an axis (ax)
  int result;
  double k1;                 // curvature after
  double cx, cy;             // centre after (NaN: not checked)
  double angle;              // central angle after (NaN: not checked)
  int stack;                 // states saved on the arc's stack
};

[[maybe_unused]] void PrintTo(const ModCase& c, std::ostream* os) { *os << c.name; }

// Expected values follow from the chord. For generalised_beyond_half, the circle through (-1, 0),
// (1, 0) and (0, 3) has 1 + y * y = (3 - y) * (3 - y), so its centre is at y = 4/3, its radius 5/3
// and its curvature 0.6, negative because the point lies left of the chord. For
// move_end_beyond_the_diameter, the new chord of 2.5 no longer fits a circle of diameter 2, so the
// curvature drops to 1 / 1.25 = 0.8 and the arc becomes a half circle.
const ModCase kCases[] = {
    // The chord (-1, 0)-(1, 0), straight.
    {"bend_right_of_chord", -1, 0, 1, 0, 0, false, Op::Modify, 0, -1, 1, 1, 0, 0, TUL_PI, 0},
    {"bend_outside_the_chord_circle", -1, 0, 1, 0, 0, false, Op::Modify, 0, -1.5, -1, 0, kSkip, kSkip, 0, 0},
    {"bend_pushed", -1, 0, 1, 0, 0, false, Op::ModifyPush, 0, -1, 1, 1, 0, 0, TUL_PI, 1},
    {"nearest_half_circle_right", -1, 0, 1, 0, 0, false, Op::MakeNearest, 0, -1.5, 1, 1, 0, 0, TUL_PI, 0},
    {"nearest_half_circle_left", -1, 0, 1, 0, 0, false, Op::MakeNearest, 0, 3, 1, -1, 0, 0, -TUL_PI, 0},
    {"central_angle_quarter", -1, 0, 1, 0, 0, false, Op::SetCentralAngle, TUL_PI_2, 0, 1, kR2, 0, 1, TUL_PI_2, 0},
    {"central_angle_three_quarters", -1, 0, 1, 0, 0, false, Op::SetCentralAngle, 1.5 * TUL_PI, 0, 1, kR2, 0, -1,
     1.5 * TUL_PI, 0},
    {"central_angle_zero_flattens", -1, 0, 1, 0, kR2, false, Op::SetCentralAngle, 0, 0, 1, 0, kSkip, kSkip, 0, 0},
    {"generalised_beyond_half", -1, 0, 1, 0, 0, false, Op::Generalised, 0, 3, 1, -0.6, 0, 4.0 / 3,
     -(TUL_2PI - 2 * std::asin(0.6)), 0},
    {"generalised_collinear", -1, 0, 1, 0, 0, false, Op::Generalised, 0, 0, -1, 0, kSkip, kSkip, 0, 0},
    {"tangent_at_start_down", -1, 0, 1, 0, 0, false, Op::TangentAtStart, 0, -1, 1, 1, 0, 0, TUL_PI, 0},
    {"tangent_along_the_chord", -1, 0, 1, 0, kR2, false, Op::TangentAtStart, 1, 0, 1, 0, kSkip, kSkip, 0, 0},
    {"projectable_other_axis", -1, 0, 1, 0, kR2, false, Op::Projectable, 1, 0, -1, kR2, kSkip, kSkip, kSkip, 0},
    {"full_keeps_the_sense", -1, 0, 1, 0, -kR2, false, Op::MakeFull, 0, 0, 1, -1, 0, 0, -TUL_PI, 0},
    // Curved starts.
    {"bend_onto_the_chord_flattens", -1, 0, 1, 0, kR2, false, Op::Modify, 0, 0, 1, 0, kSkip, kSkip, 0, 0},
    {"bend_through_a_point_on_it", 1, 0, 0, 1, 1, false, Op::ModifyPush, kR2, kR2, 0, 1, 0, 0, TUL_PI_2, 0},
    {"move_end_keeps_the_quarter", 1, 0, 0, 1, 1, false, Op::ModifyEnd, 0, 2, 1, std::sqrt(0.4), kSkip, kSkip,
     TUL_PI_2, 0},
    {"move_end_keeps_the_long_side", -1, 0, 1, 0, kR2, true, Op::ModifyEnd, 2, 0, 1, 2 * kR2 / 3, kSkip, kSkip,
     1.5 * TUL_PI, 0},
    {"move_end_keeps_the_curvature", 1, 0, 0, 1, 1, false, Op::ModifyEndKeepCurv, -0.6, 0.8, 1, 1, 0, 0, kSkip, 0},
    {"move_end_beyond_the_diameter", 1, 0, 0, 1, 1, false, Op::ModifyEndKeepCurv, -1.5, 0, 1, 0.8, -0.25, 0, TUL_PI,
     0},
};

class ArcModifyTable : public ::testing::TestWithParam<Frame> {};

TEST_P(ArcModifyTable, ResultsCurvatureCentreAngleAndStack) {
  const Frame f = GetParam();
  for (const ModCase& c : kCases) {
    // A fresh arc for each row keeps one operation from affecting the next. Curvature is an
    // inverse length, so it is divided by the scale that multiplies the coordinates.
    OwnArc a(f.X(c.px), f.Y(c.py), f.X(c.qx), f.Y(c.qy), c.k == 0 ? 0.0 : c.k / f.s);
    if (c.k == 0) a.arc.MakeFlat();
    // Ends and curvature leave two arcs possible: chord 2 with curvature kR2 fits 90 degrees as
    // well as 270. This flag picks the larger one.
    a.arc.SetLongArc(c.isLong);
    // Mapped into the frame for the operations that take a point. Angles, directions and axes do
    // not depend on scale or offset, so those cases read c.ax and c.ay directly.
    const Point2D at(f.X(c.ax), f.Y(c.ay));
    int r = 0;
    switch (c.op) {
      case Op::Modify: r = a.arc.Modify(at, false); break;
      case Op::ModifyPush: r = a.arc.Modify(at, true); break;
      case Op::MakeNearest: r = a.arc.MakeNearest(at, false); break;
      case Op::SetCentralAngle: r = a.arc.SetCentralAngle(c.ax, false); break;
      case Op::ModifyEnd: r = a.arc.ModifyEnd(false, at, false); break;
      case Op::ModifyEndKeepCurv: r = a.arc.ModifyEndKeepCurv(false, at, false); break;
      case Op::Generalised: r = a.arc.ModifyGeneralised(at); break;
      case Op::TangentAtStart:
        a.arc.MakeTangentAtEnd(Point2D(c.ax, c.ay), true);
        // No result is taken from this call, so r is set to the 1 that its rows expect; MakeFull
        // is handled the same way.
        r = 1;
        break;
      case Op::Projectable: r = a.arc.MakeProjectable(static_cast<int>(c.ax)); break;
      case Op::MakeFull:
        a.arc.MakeFull();
        r = 1;
        break;
    }
    const std::string what = std::string(c.name) + " " + f.Name();
    EXPECT_EQ(r, c.result) << what;
    // Multiplying by the scale brings the curvature back to table units, so one tolerance serves
    // every frame.
    EXPECT_NEAR(a.arc.GetCurvature() * f.s, c.k1, 1e-7) << what;
    EXPECT_EQ(a.arc.GetStackCount(), c.stack) << what;
    if (!std::isnan(c.cx)) {
      // The operation may have left the stored centre out of date, so it is computed again before
      // GetCentre is read.
      ASSERT_TRUE(a.arc.InitSafe(true)) << what;
      ExpectPoint(a.arc.GetCentre(), f.X(c.cx), f.Y(c.cy), 1e-7 * f.s + 1e3 * f.Tol(), what);
    }
    // Rows that skip the centre get here without the InitSafe above, so GetCentralAngle is also
    // tried straight after the operation.
    if (!std::isnan(c.angle)) {
      EXPECT_NEAR(a.arc.GetCentralAngle(), c.angle, 1e-7) << what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, ArcModifyTable, ::testing::ValuesIn(FarFrames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

TEST(ArcModify, BreakAtAQuarterOfAQuarterCircle) {
  for (const Frame& f : FarFrames()) {
    OwnArc a(f.X(1), f.Y(0), f.X(0), f.Y(1), 1 / f.s);
    // Kept before the break, because afterwards the first arc's Q is the joint.
    Point2D* oldQ = a.arc.GetQ();
    MArc second(eLineCreateP);
    a.arc.BreakAtPoint(0.25, &second);
    EXPECT_EQ(second.GetQ(), oldQ) << "the former end goes to the second arc";
    EXPECT_EQ(a.arc.GetQ(), second.GetP()) << "the joint is shared";
    ExpectPoint(*second.GetP(), f.X(std::cos(TUL_PI / 8)), f.Y(std::sin(TUL_PI / 8)), 1e3 * f.Tol(), f.Name());
    // An error in position turns into an angle when divided by the radius, which is f.s here.
    const double tol = 1e-12 + 1e3 * f.Tol() / f.s;
    EXPECT_NEAR(a.arc.GetCentralAngle(), TUL_PI / 8, tol) << f.Name();
    EXPECT_NEAR(second.GetCentralAngle(), 3 * TUL_PI / 8, tol) << f.Name();
    EXPECT_TRUE(a.arc.IsValid() && second.IsValid()) << f.Name();
    // The owned former end now belongs to second; the joint to neither.
    EXPECT_FALSE(a.arc.OwnsEnd(1));
    // Both arcs point to this joint, so it is deleted once, and neither arc's pointer to it may be
    // used afterwards.
    delete second.GetP();
  }
}

TEST(ArcModify, BreakAtTheNearestPointAndANewPiece) {
  OwnArc a(-1, 0, 1, 0, 1);
  a.arc.SetLongArc(true);  // three quarters... the half circle below, long side above
  ASSERT_TRUE(a.arc.Init());
  // Called without a second arc, BreakAtPoint returns a new one that the caller has to delete.
  MArc* second = a.arc.BreakAtPoint(0.5);
  ASSERT_NE(second, nullptr);
  EXPECT_NEAR(a.arc.GetLength() + second->GetLength(), TUL_PI, 1e-9);
  // The joint's address is read while second still exists, since deleting second does not delete
  // the joint.
  Point2D* joint = second->GetP();
  delete second;
  delete joint;

  OwnArc b(1, 0, 0, 1, 1);
  MArc piece(eLineCreateP);
  // (2, 2) lies on the 45 degree ray from the centre (0, 0), so the nearest arc point is (kR2,
  // kR2) and the quarter splits into equal halves.
  b.arc.BreakAtPoint(Point2D(2, 2), &piece);
  ExpectPoint(*piece.GetP(), kR2, kR2, 1e-12);
  EXPECT_NEAR(b.arc.GetCentralAngle(), TUL_PI / 4, 1e-12);
  EXPECT_NEAR(piece.GetCentralAngle(), TUL_PI / 4, 1e-12);
  delete piece.GetP();
}

TEST(ArcModify, TouchLineMarksTheArcForReinitialisation) {
  for (const Frame& f : FarFrames()) {
    // A line crossing the chord's carrier beyond Q at 30 degrees.
    OwnArc a(f.X(-1), f.Y(0), f.X(1), f.Y(0), 0.1 / f.s);
    ASSERT_TRUE(a.arc.InitSafe(true));
    OwnLine l(f.X(3), f.Y(0), f.X(3 - 4 * std::cos(TUL_PI / 6)), f.Y(-4 * std::sin(TUL_PI / 6)));
    Point2D touch;
    ASSERT_EQ(a.arc.TouchLine(l.line, &touch), 1) << f.Name();
    EXPECT_FALSE(a.arc.IsInitOK()) << "the old centre is not kept";
    ASSERT_TRUE(a.arc.InitSafe(true));
    // The new circle touches the line, at the reported point.
    const double r = 1 / std::fabs(a.arc.GetCurvature());
    // A centre exactly one radius from the line means tangency; the next two checks place the
    // reported point on the circle and on the line.
    EXPECT_NEAR(l.line.Dist(a.arc.GetCentre(), nullptr, false), r, 1e-7 * f.s) << f.Name();
    EXPECT_NEAR(touch.Dist(&a.arc.GetCentre()), r, 1e-7 * f.s) << f.Name();
    EXPECT_NEAR(l.line.Dist(touch, nullptr, false), 0, 1e-7 * f.s) << f.Name();
  }
  // Parallel at half the half-chord: bent through the midpoint of the feet.
  OwnArc b(-1, 0, 1, 0, 0.1);
  // The feet of the chord's ends are (-1, -0.5) and (1, -0.5), with midpoint (0, -0.5). Height 0.5
  // over half-chord 1 gives radius (1 + 0.25) / (2 * 0.5) = 1.25, hence curvature 0.8.
  OwnLine below(-3, -0.5, 3, -0.5);
  Point2D touch;
  EXPECT_EQ(b.arc.TouchLine(below.line, &touch), 1);
  ExpectPoint(touch, 0, -0.5, 1e-12);
  EXPECT_NEAR(b.arc.GetCurvature(), 0.8, 1e-12);
  // Collinear.
  OwnLine along(-3, 0, 3, 0);
  EXPECT_EQ(b.arc.TouchLine(along.line, &touch), 3);
}

TEST(ArcModify, MakeValidMarksTheArcForReinitialisation) {
  OwnArc a(-1, 0, 1, 0, 0.5);
  // Gives the arc a centre for radius 2, at (0, sqrt(3)), which must not survive the repair.
  ASSERT_TRUE(a.arc.InitSafe(true));
  a.arc.SetR(0.5);  // a chord longer than the diameter
  EXPECT_TRUE(a.arc.MakeValid());
  EXPECT_FALSE(a.arc.IsInitOK());
  ASSERT_TRUE(a.arc.InitSafe(true));
  // The chord of 2 needs a radius of at least 1; at exactly 1 the centre falls on the chord's
  // midpoint.
  ExpectPoint(a.arc.GetCentre(), 0, 0, 1e-9);
}

TEST(ArcModify, SubArcAndSlidingEnds) {
  OwnArc a(1, 0, -1, 0, 1);  // upper half circle
  ASSERT_TRUE(a.arc.InitSafe(true));
  MArc piece(eLineCreateBoth);
  // The range is given as angles on the circle: 45 degrees yields (kR2, kR2) and 90 degrees (0,
  // 1).
  a.arc.GetSegment(RangeR1(TUL_PI / 4, TUL_PI / 2), &piece, false);
  ExpectPoint(*piece.GetP(), kR2, kR2, 1e-12);
  ExpectPoint(*piece.GetQ(), 0, 1, 1e-12);
  EXPECT_NEAR(piece.GetCentralAngle(), TUL_PI / 4, 1e-12);
  delete piece.GetP();
  delete piece.GetQ();
  // A clockwise arc's ratio runs along the arc.
  OwnArc cw(-1, 0, 1, 0, -1);  // upper half circle, clockwise
  ASSERT_TRUE(cw.arc.InitSafe(true));
  // Half of the clockwise sweep of -180 degrees from (-1, 0) puts Q at the top and leaves -90
  // degrees.
  cw.arc.ModifyEndPositionRatio(1, 0.5);
  ExpectPoint(*cw.arc.GetQ(), 0, 1, 1e-12);
  EXPECT_NEAR(cw.arc.GetCentralAngle(), -TUL_PI_2, 1e-12);
  OwnArc ccw(1, 0, -1, 0, 1);
  ASSERT_TRUE(ccw.arc.InitSafe(true));
  // This form takes an angle where the previous one took a ratio, and end 0 is P.
  ccw.arc.ModifyEndPosition(0, TUL_PI_2);
  ExpectPoint(*ccw.arc.GetP(), 0, 1, 1e-12);
  // Three points define a half circle's piece.
  Point2D p0(1, 0), p1(kR2, kR2), p2(0, 1);
  Point2D* pts[3] = {&p0, &p1, &p2};
  MArc three(eLineCreateBoth);
  EXPECT_TRUE(three.DefinePassTroughtThreePoints(pts));
  EXPECT_NEAR(three.GetCurvature(), 1, 1e-12) << "p1 lies right of P->Q: counter-clockwise";
  ExpectPoint(three.GetCentre(), 0, 0, 1e-12);
  // The arc's ends are points of its own, separate from the local p0 and p2, and the test deletes
  // them.
  delete three.GetP();
  delete three.GetQ();
}

}  // namespace
