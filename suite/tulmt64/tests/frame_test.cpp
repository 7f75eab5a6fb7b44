// 3D frames and frustums: look-at, conversions, rotation, orientation, axes
// and projection.
#include <gtest/gtest.h>

#include <gp_Pnt.hxx>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Frames.h"
#include "tulmt64/Frame.h"
#include "tulmt64/Frustum.h"
#include "tulmt64/Ray.h"

namespace {
using namespace Ovo;

void ExpectNear(const SMat& got, const SMat& want, double tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

// The frame tables run at the shared scales and offsets, lifted into space:
// a target at the offset (x, y, x / 2), eyes one scale unit away.
struct Place {
  double s;
  SMat offset;
  std::string name;
  const std::string& Name() const { return name; }
};

std::vector<Place> Places() {
  std::vector<Place> out;
  for (const testutil::Frame& f : testutil::Frames()) out.push_back({f.s, SMat(f.ox, f.oy, 0.5 * f.ox), f.Name()});
  return out;
}

struct LookAtCase {
  const char* name;
  SMat eye;  // eye position relative to the target, in scale units
  SMat up;
  int orientation;
  SMat x, y;  // axes the frame must take
};

void PrintTo(const LookAtCase& c, std::ostream* os) { *os << c.name; }

const double kTilt = 1e-7;  // well inside the standard-orientation tolerance
const double kOff = 1e-4;   // well outside it

const LookAtCase kLookAtCases[] = {
    {"front", {0, -1, 0}, {0, 0, 1}, Frame::eStdFront, {1, 0, 0}, {0, 0, 1}},
    {"back", {0, 1, 0}, {0, 0, 1}, Frame::eStdBack, {-1, 0, 0}, {0, 0, 1}},
    {"right", {1, 0, 0}, {0, 0, 1}, Frame::eStdRight, {0, 1, 0}, {0, 0, 1}},
    {"left", {-1, 0, 0}, {0, 0, 1}, Frame::eStdLeft, {0, -1, 0}, {0, 0, 1}},
    {"top", {0, 0, 1}, {0, 1, 0}, Frame::eStdTop, {1, 0, 0}, {0, 1, 0}},
    {"bottom", {0, 0, -1}, {0, 1, 0}, Frame::eStdBottom, {-1, 0, 0}, {0, 1, 0}},
    // The up vector only needs to lie on the right side: it is made
    // orthogonal to the line of sight and its length does not count.
    {"front, slanted long up", {0, -2, 0}, {0, 0.3, 5}, Frame::eStdFront, {1, 0, 0}, {0, 0, 1}},
    {"top with the screen turned", {0, 0, 3}, {-1, 0, 0}, Frame::eStdTop, {0, 1, 0}, {-1, 0, 0}},
    {"front, tilted inside the tolerance", {0, -1, kTilt}, {0, 0, 1}, Frame::eStdFront, {1, 0, 0}, {0, kTilt, 1}},
    {"front, tilted beyond the tolerance", {0, -1, kOff}, {0, 0, 1}, Frame::eStdNone, {1, 0, 0}, {0, kOff, 1}},
    {"oblique", {1, -1, 0}, {0, 0, 1}, Frame::eStdNone, {1, 1, 0}, {0, 0, 1}},
};

class FrameLookAt : public ::testing::TestWithParam<LookAtCase> {};

TEST_P(FrameLookAt, SetsTheAxesAndTheStandardOrientationAtEveryScale) {
  const LookAtCase& c = GetParam();
  for (const Place& p : Places()) {
      const std::string what = p.Name() + " " + c.name;
      const SMat target = p.offset;
      const SMat eye = target + c.eye * p.s;
      Frame f;
      f.SetOrigin(eye);
      ASSERT_TRUE(f.LookAt(target, c.up)) << what;
      SMat x = c.x, y = c.y;
      ASSERT_TRUE(x.Normalize() && y.Normalize());
      ExpectNear(f.GetAxis(0), x, 1e-9, what);
      ExpectNear(f.GetAxis(1), y, 1e-9, what);
      SMat z;
      z.CrossProd(x, y);
      ExpectNear(f.GetAxis(2), z, 1e-9, what);
      EXPECT_EQ(f.GetStdOrientation(), c.orientation) << what;
      EXPECT_TRUE(f.GetOrigin().IsEqual(eye, 0)) << what;
      // The target lies straight ahead, on -z, at the eye's distance.
      const double d = eye.Dist(target);
      ExpectNear(f.ToLocal(target), SMat(0, 0, -d), 1e-9 * (d + p.offset.Norm()), what);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FrameLookAt, ::testing::ValuesIn(kLookAtCases));

TEST(Frame, LookAtRefusesATargetAtTheEyeAndAnUpAlongTheLineOfSight) {
  Frame f(SMat(1, 2, 3), SMat(0, 1, 0), SMat(0, 0, 1));
  const Frame before = f;
  EXPECT_FALSE(f.LookAt(SMat(1, 2, 3), SMat(0, 0, 1)));
  EXPECT_FALSE(f.LookAt(SMat(1, 2, -7), SMat(0, 0, 4)));
  EXPECT_FALSE(f.LookAt(SMat(5, 2, 3), SMat(0, 0, 0)));
  EXPECT_TRUE(f.IsEqual(before, 0));
}

TEST(Frame, ToGlobalAndToLocalAreInversesAndAgreeWithTheTransformation) {
  for (const Place& p : Places()) {
    Frame f(p.offset, SMat(1, 2, -0.5), SMat(-1, 0.25, 3));
    const SMat local(0.3 * p.s, -2 * p.s, 5 * p.s);
    const SMat g = f.ToGlobal(local);
    const double tol = 1e-12 * (p.s * 10 + p.offset.Norm());
    ExpectNear(f.ToLocal(g), local, tol, p.Name());
    gp_Pnt q = local.Pnt();
    q.Transform(f.GetTrsf());
    ExpectNear(SMat(q), g, tol, p.Name() + " trsf");
    // The inverse frame maps as ToLocal does, and inverting twice returns.
    const Frame inv = f.Inverse();
    ExpectNear(inv.ToGlobal(g), local, tol, p.Name() + " inverse");
    EXPECT_TRUE(inv.Inverse().IsEqual(f, tol)) << p.Name();
    // Vectors ignore the origin.
    ExpectNear(f.ToLocalVector(f.ToGlobalVector(SMat(1, 2, 3))), SMat(1, 2, 3), 1e-12, p.Name());
  }
}

TEST(Frame, RotateTurnsAboutTheFramesOwnAxisThroughItsOrigin) {
  Frame f(SMat(10, 20, 30), SMat(1, 0, 0), SMat(0, 1, 0));
  ASSERT_TRUE(f.Rotate(TUL_PI_2, 2));
  ExpectNear(f.GetAxis(0), SMat(0, 1, 0), 1e-12, "x after a quarter turn about z");
  ExpectNear(f.GetAxis(1), SMat(-1, 0, 0), 1e-12, "y after a quarter turn about z");
  ExpectNear(f.GetOrigin(), SMat(10, 20, 30), 0, "origin");
  ASSERT_TRUE(f.Rotate(TUL_PI_2, 0));  // about the new x, which is global y
  ExpectNear(f.GetAxis(2), SMat(1, 0, 0), 1e-12, "z after a quarter turn about x");
  const Frame before = f;
  EXPECT_FALSE(f.Rotate(1.0, 3));
  EXPECT_FALSE(f.Rotate(1.0, -1));
  EXPECT_TRUE(f.IsEqual(before, 0));
}

TEST(Frame, ResetOrientationKeepsTheOriginAndGivesATopView) {
  Frame f(SMat(-4, 5, 6), SMat(0, 0, 1), SMat(1, 1, 0));
  f.ResetOrientation();
  EXPECT_TRUE(f.IsEqual(Frame(SMat(-4, 5, 6), SMat(1, 0, 0), SMat(0, 1, 0)), 0));
  EXPECT_EQ(f.GetStdOrientation(), Frame::eStdTop);
}

TEST(Frame, SetAxisTurnsTheOthersAsLittleAsTheyMust) {
  Frame f;
  ASSERT_TRUE(f.SetAxis(2, SMat(0, -5, 0)));  // x stays, y follows
  ExpectNear(f.GetAxis(0), SMat(1, 0, 0), 1e-15, "x kept");
  ExpectNear(f.GetAxis(1), SMat(0, 0, 1), 1e-15, "y");
  EXPECT_EQ(f.GetStdOrientation(), Frame::eStdFront);
  ASSERT_TRUE(f.SetAxis(2, SMat(1, 0, 0)));  // along the old x: y is kept instead
  ExpectNear(f.GetAxis(1), SMat(0, 0, 1), 1e-15, "y kept");
  ASSERT_TRUE(f.SetAxis(0, SMat(0, 1, 1)));  // in the plane normal to z
  ExpectNear(f.GetAxis(2), SMat(1, 0, 0), 1e-15, "z kept");
  const Frame before = f;
  EXPECT_FALSE(f.SetAxis(1, SMat(2, 0, 0)));  // parallel to z
  EXPECT_FALSE(f.SetAxis(0, SMat(0, 0, 0)));
  EXPECT_FALSE(f.SetAxis(3, SMat(0, 1, 0)));
  EXPECT_TRUE(f.IsEqual(before, 0));
}

TEST(Frustum, ProjectsAcrossTheBoxOrthographicallyAndInPerspective) {
  Frustum v;
  v.GetFrame().SetOrigin(SMat(0, -10, 0));
  ASSERT_TRUE(v.LookAt(SMat(0, 0, 0), SMat(0, 0, 1)));
  EXPECT_DOUBLE_EQ(v.GetTargetDistance(), 10);
  ASSERT_TRUE(v.SetVolume(2, 1, 0, 100));
  EXPECT_TRUE(v.IsOrtho());
  SMat n;
  ASSERT_TRUE(v.Project(SMat(2, 5, -1), n));  // right edge, bottom edge, 15 deep
  ExpectNear(n, SMat(1, -1, 15), 1e-12, "ortho");
  v.SetOrtho(false);
  ASSERT_TRUE(v.SetVolume(2, 1, 1, 100));
  ASSERT_TRUE(v.Project(SMat(2, 10, 0), n));  // twice as deep: half the size
  ExpectNear(n, SMat(0.5, 0, 20), 1e-12, "perspective");
  EXPECT_FALSE(v.Project(SMat(0, -20, 0), n));  // behind the eye
  EXPECT_FALSE(v.SetVolume(2, 1, 0, 100));      // perspective needs a near depth
  EXPECT_FALSE(v.SetVolume(-1, 1, 1, 100));
  EXPECT_FALSE(v.SetVolume(1, 1, 5, 5));
  EXPECT_DOUBLE_EQ(v.GetNear(), 1);
}

TEST(Ray, PointsSlideAndProjectionOnTheCarryingLine) {
  Ray r(SMat(1, 1, 1), SMat(0, 0, 2));
  ExpectNear(r.GetPoint(1.5), SMat(1, 1, 4), 0, "point at 1.5");
  ASSERT_TRUE(r.Slide(-3));
  ExpectNear(r.GetOrigin(), SMat(1, 1, -2), 0, "slid");
  ExpectNear(r.FindPtToLineProjection(SMat(5, -4, -7)), SMat(1, 1, -7), 1e-15, "behind the origin too");
  Ray null(SMat(1, 2, 3), SMat(0, 0, 0));
  EXPECT_FALSE(null.Slide(1));
  ExpectNear(null.FindPtToLineProjection(SMat(9, 9, 9)), SMat(1, 2, 3), 0, "null direction");
}

}  // namespace
