// Corners: location codes of points and rays over left and right turns,
// straight continuation and folds; angles, the contained quadrant, fillet
// points, line, segment and corner locations, and what a corner frees.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/Corner2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Frames.h"

using namespace Ovo;
using testutil::Frame;

namespace {

// Straight sides of length 2 through an apex: side 1 arrives along t1,
// side 2 leaves along t2.
struct StraightCorner {
  Point2D p0, apex, p2;
  MLine s1{&p0, &apex};
  MLine s2{&apex, &p2};
  Corner2D c{&s1, &s2};
  StraightCorner(const Frame& f, double t1x, double t1y, double t2x, double t2y)
      : p0(f.X(-2 * t1x), f.Y(-2 * t1y)), apex(f.X(0), f.Y(0)), p2(f.X(2 * t2x), f.Y(2 * t2y)) {}
};

struct PointCase {
  const char* name;
  double t1x, t1y, t2x, t2y;
  double x, y;  // the point (unit frame)
  int location;
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

const PointCase kPointCases[] = {
    // Left turn: along +x, then up.
    {"LeftApex", 1, 0, 0, 1, 0, 0, 5},
    {"LeftOnSide1", 1, 0, 0, 1, -1, 0, 2},
    {"LeftOnSide2", 1, 0, 0, 1, 0, 1, 4},
    {"LeftBetweenSides", 1, 0, 0, 1, -1, 1, 1},
    {"LeftOutside", 1, 0, 0, 1, 1, -1, 6},
    {"LeftBeyondSide2Right", 1, 0, 0, 1, 1, 1, 6},
    // Right turn: along +x, then down; the codes swap.
    {"RightBetweenSides", 1, 0, 0, -1, -1, -1, 6},
    {"RightOutside", 1, 0, 0, -1, 1, 1, 1},
    {"RightOnSide2", 1, 0, 0, -1, 0, -1, 4},
    // Straight continuation.
    {"StraightLeft", 1, 0, 1, 0, 0, 1, 1},
    {"StraightRight", 1, 0, 1, 0, 0, -1, 6},
    {"StraightOnSide1", 1, 0, 1, 0, -1, 0, 2},
    {"StraightOnSide2", 1, 0, 1, 0, 1, 0, 4},
    // Fold: side 2 runs back along side 1.
    {"FoldLeft", 1, 0, -1, 0, -1, 1, 1},
    {"FoldRight", 1, 0, -1, 0, -1, -1, 6},
    {"FoldOnTheSides", 1, 0, -1, 0, -1, 0, 2},
};

class CornerPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(CornerPoint, Location) {
  const PointCase& c = GetParam();
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    StraightCorner k(f, c.t1x, c.t1y, c.t2x, c.t2y);
    EXPECT_EQ(k.c.GetPointLocation(Point2D(f.X(c.x), f.Y(c.y)), false), c.location);
    EXPECT_EQ(k.c.GetPointLocation(Point2D(f.X(c.x), f.Y(c.y)), true), c.location);
    // The extended test restores the sides.
    EXPECT_EQ(k.p0, Point2D(f.X(-2 * c.t1x), f.Y(-2 * c.t1y)));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CornerPoint, ::testing::ValuesIn(kPointCases),
                         [](const ::testing::TestParamInfo<PointCase>& i) { return std::string(i.param.name); });

struct RayCase {
  const char* name;
  double t2x, t2y;  // side 1 arrives along +x
  double angle;     // the ray's polar angle
  int location;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

const RayCase kRayCases[] = {
    // Within 1e-8 rad of side 1 (which leaves the apex along -x).
    {"NearSide1Above", 0, 1, TUL_PI - 5e-9, 2},
    {"NearSide1Below", 0, 1, -TUL_PI + 5e-9, 2},
    {"NearSide2", 0, 1, TUL_PI_2 + 5e-9, 4},
    // Just beyond the tolerance the ray is off the side.
    {"OffSide1Inside", 0, 1, TUL_PI - 1e-7, 1},
    {"OffSide1Outside", 0, 1, -TUL_PI + 1e-7, 6},
    {"OffSide1RightTurn", 0, -1, -TUL_PI + 1e-7, 6},
};

class CornerRay : public ::testing::TestWithParam<RayCase> {};

TEST_P(CornerRay, Location) {
  const RayCase& c = GetParam();
  StraightCorner k(Frame{1.0, 0.0, 0.0}, 1, 0, c.t2x, c.t2y);
  EXPECT_EQ(k.c.GetRayLocation(Point2D(std::cos(c.angle), std::sin(c.angle))), c.location);
}

INSTANTIATE_TEST_SUITE_P(Table, CornerRay, ::testing::ValuesIn(kRayCases),
                         [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

}  // namespace

TEST(Corner, AnglesOfARightAngleAndAFold) {
  StraightCorner right(Frame{1.0, 0.0, 0.0}, 1, 0, 0, 1);
  EXPECT_NEAR(right.c.GetAngle(), TUL_PI_2, 1e-12);
  EXPECT_NEAR(right.c.GetAngleOriented(), TUL_PI_2, 1e-12);
  StraightCorner rightTurn(Frame{1.0, 0.0, 0.0}, 1, 0, 0, -1);
  EXPECT_NEAR(rightTurn.c.GetAngleOriented(), -TUL_PI_2, 1e-12);
  StraightCorner fold(Frame{1.0, 0.0, 0.0}, 1, 0, -1, 0);
  EXPECT_NEAR(std::fabs(fold.c.GetAngleOriented()), TUL_PI, 1e-12);
  EXPECT_TRUE(fold.c.IsFold());
  EXPECT_NEAR(fold.c.GetAngle(), 0.0, 1e-12);
  EXPECT_FALSE(fold.c.IsFold());  // GetAngle clears it
}

TEST(Corner, ContainedQuadrantOfTheAxes) {
  // Sides along +y (into the apex from above) and +x.
  Point2D a(0, 1), apex(0, 0), b(1, 0);
  MLine s1(&a, &apex);
  MLine s2(&apex, &b);
  Corner2D c(&s1, &s2);
  EXPECT_EQ(c.GetContainedQudrant(), 0);
  // A narrow corner holds no quadrant.
  Point2D n(1, 0.1);
  MLine s1b(&n, &apex);
  Corner2D narrow(&s1b, &s2);
  EXPECT_EQ(narrow.GetContainedQudrant(), -1);
  RangeR1 r;
  c.GetPolarRange(r);
  EXPECT_NEAR(r.GetMin(), 0.0, 1e-12);
  EXPECT_NEAR(r.GetMax(), TUL_PI_2, 1e-12);
}

TEST(Corner, FilletOfARightAngle) {
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    StraightCorner k(f, 1, 0, 0, 1);
    Point2D out[2];
    double d = 0;
    ASSERT_TRUE(k.c.GetFilletBlendPoints(f.s, out, &d));
    EXPECT_NEAR(d, f.s, f.Tol());
    EXPECT_NEAR(out[0].Dist(&k.apex), f.s, f.Tol());
    EXPECT_NEAR(out[1].Dist(&k.apex), f.s, f.Tol());
    EXPECT_NEAR(out[1].m_x, f.X(0), f.Tol());
    EXPECT_FALSE(k.c.GetFilletBlendPoints(0.0, out, &d));
  }
}

TEST(Corner, LineToCornerLocationCodes) {
  const int expected[9] = {0, 2, 2, 3, 2, 2, 4, 1, 6};
  for (int l = 0; l <= 8; ++l)
    EXPECT_EQ(Corner2D::LineToCornLocn(static_cast<MLine::ELocn>(l)), expected[l]) << "line location " << l;
}

TEST(Corner, SegmentInfiniteLineAndCornerLocations) {
  StraightCorner k(Frame{1.0, 0.0, 0.0}, 1, 0, 0, 1);
  // Through the apex from inside to outside: crossing.
  Point2D a(-1, 1), b(1, -1);
  MLine through(&a, &b);
  Corner2D::ELocn locs[2] = {};
  unsigned char side = 9;
  EXPECT_EQ(k.c.GetSegmentLocation(through, &side, locs), Corner2D::eCornerCrossing);
  EXPECT_EQ(locs[0], Corner2D::eLocnLeft);
  EXPECT_EQ(locs[1], Corner2D::eLocnRight);
  // Ending at the apex from inside.
  Point2D apex(0, 0);
  MLine ending(&a, &apex);
  EXPECT_EQ(k.c.GetSegmentLocation(ending, &side, locs), Corner2D::eCornerLeft);
  // Along side 2, starting at the apex.
  Point2D up(0, 3);
  MLine along(&apex, &up);
  EXPECT_EQ(k.c.GetSegmentLocation(along, &side, locs), Corner2D::eCornerAlong3);
  EXPECT_EQ(side, 1);
  // Infinite lines by their directions from the apex.
  Point2D c0(-1, -1), c1(1, 1);
  MLine diag(&c0, &c1);
  EXPECT_EQ(k.c.GetInfLineLocation(diag, nullptr, nullptr, false), Corner2D::eCornerRight);
  MLine anti(&b, &a);
  EXPECT_EQ(k.c.GetInfLineLocation(anti, nullptr, nullptr, false), Corner2D::eCornerCrossing);
  // Another corner at the same apex, from inside out.
  Point2D o1(1, 1);
  MLine os1(&a, &apex);
  MLine os2(&apex, &o1);
  Corner2D other(&os1, &os2);
  Point2D* at = nullptr;
  EXPECT_EQ(k.c.GetCornerLocation(other, &at), Corner2D::eCornerCrossing);
  EXPECT_TRUE(k.c.IsSameApexLocation(other, 1e-10));
}

TEST(Corner, StandaloneAndShortCornersFreeWhatTheyMade) {
  auto* c = new Corner2D(true);
  ASSERT_TRUE(c->IsValid());
  EXPECT_TRUE(c->IsStandalone());
  c->SetPoint(0, -1, 0);
  c->SetPoint(1, 0, 0);
  c->SetPoint(2, 0, 1);
  EXPECT_TRUE(c->GetSide(true)->IsKindOf(RUNTIME_CLASS(MArc)));
  c->SetCurv(false, 0.5);
  EXPECT_EQ(c->GetSide(false)->GetCurvature(), 0.5);
  const Corner2D copy(*c);
  EXPECT_FALSE(copy.IsStandalone());
  EXPECT_EQ(copy.GetPoint(1), c->GetPoint(1));
  delete c;
  Corner2D shortOne(static_cast<short>(0));
  EXPECT_FALSE(shortOne.IsStandalone());
  EXPECT_TRUE(shortOne.IsValid());
  Corner2D later;
  later.CreateLines(false);
  later.CreateLines(false);  // the first pair is freed
  EXPECT_TRUE(later.IsValid());
}

TEST(Corner, StripOfTheTwoSides) {
  StraightCorner k(Frame{1.0, 0.0, 0.0}, 1, 0, 0, 1);
  MLineStrip s;
  k.c.GetStrip(s, false);
  EXPECT_EQ(s.GetCount(), 2);
  EXPECT_EQ(s.GetConnectorCount(), 3);
  EXPECT_EQ(s.GetConnector(1), &k.apex);
  s.RemoveAll();
  k.c.GetStrip(s, true);
  EXPECT_EQ(s.GetConnector(0), &k.p2);
  EXPECT_EQ(k.s2.GetQ(), &k.apex);  // the sides were reversed with it
  s.Reverse(true);
  EXPECT_EQ(k.s1.GetP(), &k.p0);
  s.RemoveAll();
}

TEST(Corner, CopyBrakeSplitsALineAtAPoint) {
  Point2D p(0, 0), q(4, 0), m(1, 0);
  MLine line(&p, &q);
  MLine a;
  MLine b;
  Corner2D c(&a, &b);
  c.CopyBrake(line, &m);
  EXPECT_EQ(a.GetP(), &p);
  EXPECT_EQ(a.GetQ(), &m);
  EXPECT_EQ(b.GetP(), &m);
  EXPECT_EQ(b.GetQ(), &q);
  EXPECT_TRUE(c.IsValid());
  EXPECT_TRUE(c.IsStraight());
  EXPECT_NEAR(c.GetMinSideChord(), 1.0, 1e-15);
}
