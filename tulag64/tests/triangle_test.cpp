// Triangles: measures and angles at every scale and offset, admissible side
// lengths, side points, weights, side division and its ownership rule,
// solving from measures, circumscribed circles, fillets, the aspect
// quadratic, the axis profile, vertex lists, simplices of meshes and the
// secant biangle of strips.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/grids/Mesh2Df.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::Frame;
using testutil::Frames;

using Tri = testutil::OwnTriangle;

}  // namespace

// ---------------------------------------------------------------- measures

TEST(Triangle2D, RightTriangleMeasuresAtEveryScale) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    // Side k runs from corner k to the next one, so side 1 is the long edge opposite corner 0.
    // GetHeight takes a side number: the height over side 1 is the distance from corner 0 to that
    // edge, sqrt(2)/2.
    Tri r(f, 0, 0, 1, 0, 0, 1);
    const double s = f.s;
    const double tol = f.Tol(2);
    EXPECT_NEAR(r.t.GetSideLength(0), s, tol);
    EXPECT_NEAR(r.t.GetSideLength(1), std::sqrt(2.0) * s, tol);
    EXPECT_NEAR(r.t.GetSideLength(2), s, tol);
    double longest = 0.0;
    EXPECT_EQ(r.t.GetLongestSide(&longest), 1);
    EXPECT_NEAR(longest, std::sqrt(2.0) * s, tol);
    // An error in a length is multiplied by another length in the area, hence the extra factor s
    // in the tolerance.
    EXPECT_NEAR(r.t.GetArea(), -0.5 * s * s, 2 * tol * s) << "counter-clockwise: negative";
    EXPECT_TRUE(r.t.GetOrientation());
    EXPECT_NEAR(r.t.GetCornerAngle(0), TUL_PI_2, 1e-9);
    EXPECT_NEAR(r.t.GetCornerAngle(1), TUL_PI / 4, 1e-9);
    EXPECT_NEAR(r.t.GetCornerAngle(2), TUL_PI / 4, 1e-9);
    EXPECT_NEAR(r.t.GetHeight(1), std::sqrt(2.0) / 2 * s, tol);
    EXPECT_NEAR(r.t.GetHeight(0), s, tol);
    Point2D foot;
    EXPECT_NEAR(r.t.GetApexToSideProjection(1, foot), std::sqrt(2.0) / 2 * s, tol);
    ExpectPoint(foot, f.X(0.5), f.Y(0.5), tol);
    // Done last, because the checks above rely on the original numbering of corners and sides.
    r.t.SwapOrientation();
    EXPECT_FALSE(r.t.GetOrientation());
    EXPECT_NEAR(r.t.GetArea(), 0.5 * s * s, 2 * tol * s) << "clockwise: positive";
  }
}

TEST(Triangle2D, CornerAngleBeyondTheCornersIsMinusThreePi) {
  Tri r(0, 0, 1, 0, 0, 1);
  // Compared exactly because it is a marker, not a measurement. An angle inside a triangle lies
  // between 0 and pi, so a negative value cannot be mistaken for one.
  EXPECT_EQ(r.t.GetCornerAngle(3), -9.42477796076937);
  // Corners 0 and 1 coincide, so side 0 has no direction to measure an angle from.
  Tri flat(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(flat.t.GetCornerAngle(0), TUL_BAD_ANGLE) << "a side without length has no angle";
  EXPECT_FALSE(flat.t.IsValidGeom());
  EXPECT_TRUE(r.t.IsValidGeom());
}

struct TolerCase {
  const char* name;
  double angle;
  double expected;
};
void PrintTo(const TolerCase& c, std::ostream* os) { *os << c.name; }

TEST(Triangle2D, CornerValidToleranceFollowsTheAngle) {
  // The tolerance grows as the corner gets sharper: an angle of 0.1 gives 0.0001 / 0.1003, about
  // 0.000997, and 0.78 gives about 0.000101. A right angle stays at 0.0001 instead of following
  // the tangent down to 0, and an angle of zero gives 1e307 instead of a division by zero.
  const TolerCase cases[] = {
      {"right angle", TUL_PI_2, 0.0001},
      {"angle 0.1", 0.1, 0.0001 / std::tan(0.1)},
      {"just below a quarter pi", 0.78, 0.0001 / std::tan(0.78)},
      {"zero angle", 0.0, 1e307},
  };
  for (const TolerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Corner 0 has the angle: side 0 along +x, side 2 back from the polar point.
    Tri r(0, 0, 1, 0, 2 * std::cos(c.angle), 2 * std::sin(c.angle));
    if (c.angle == 0.0) r.p[2].Set(2, 0);
    // The tolerance is relative, as the expected values run from 1e-4 to 1e307.
    EXPECT_NEAR(r.t.GetCornerValidToler(0), c.expected, 1e-9 * c.expected);
  }
  Tri r(0, 0, 1, 0, 0, 1);
  // A side has to satisfy the corners at both its ends, so the larger of the two tolerances
  // applies.
  EXPECT_DOUBLE_EQ(r.t.GetMinSideLength(0), std::max(r.t.GetCornerValidToler(0), r.t.GetCornerValidToler(1)));
  EXPECT_NEAR(r.t.GetMinSideLength(0), 0.0001 / std::tan(TUL_PI / 4), 1e-12) << "the sharper corner 1 decides";
}

TEST(Triangle2D, SidePointNatTakesTheLengthWithinTolerance) {
  Tri r(0, 0, 1, 0, 0, 1);
  Point2D p(7, 7);
  // The length may exceed the side by up to 1e-10. Here it is 2e-10 too long, so the call fails
  // and leaves the point alone.
  EXPECT_FALSE(r.t.GetSidePointNat(0, 1.0000000002, p));
  ExpectPoint(p, 7, 7, 0, "unchanged");
  // An excess of 5e-11 is accepted, and the point is placed at that length, not pulled back to the
  // corner.
  EXPECT_TRUE(r.t.GetSidePointNat(0, 1.00000000005, p));
  EXPECT_NEAR(p.m_x, 1.00000000005, 1e-15) << "5e-11 beyond corner 1";
  EXPECT_EQ(p.m_y, 0.0);
  EXPECT_TRUE(r.t.GetSidePointNat(1, std::sqrt(2.0) / 2, p));
  ExpectPoint(p, 0.5, 0.5, 1e-15);
  Tri flat(0, 0, 0, 0, 1, 1);
  // The length 0 fits a side of length 0, so the refusal here comes from the side itself.
  EXPECT_FALSE(flat.t.GetSidePointNat(0, 0.0, p)) << "a side shorter than 1e-10";
}

TEST(Triangle2D, NormalizeDividesByTheSumOnlyWhenItIsNotOne) {
  double a = 0.172, b = 0.3, c = 0.7;
  // The result tells whether the weights were changed, not whether they are usable: both a sum of
  // one and a sum of zero answer false.
  EXPECT_TRUE(Triangle2D::Normalize(a, b, c));
  EXPECT_DOUBLE_EQ(a, 0.172 / 1.172);
  EXPECT_DOUBLE_EQ(b, 0.3 / 1.172);
  EXPECT_DOUBLE_EQ(c, 0.7 / 1.172);
  a = 0.2, b = 0.3, c = 0.5;
  EXPECT_FALSE(Triangle2D::Normalize(a, b, c));
  EXPECT_EQ(a, 0.2);
  EXPECT_EQ(c, 0.5);
  a = 1, b = -1, c = 0;
  EXPECT_FALSE(Triangle2D::Normalize(a, b, c)) << "a zero sum has no normalised form";
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, -1.0);

  Tri r(0, 0, 2, 0, 0, 2);
  Point2D p;
  // The weights are divided by their sum 4 before use: 1/4 of (0, 0), 1/4 of (2, 0) and 1/2 of (0,
  // 2) make (0.5, 1).
  r.t.GetPointBaricentr(1, 1, 2, p);  // weights 1/4, 1/4, 1/2
  ExpectPoint(p, 0.5, 1.0, 1e-15);
}

TEST(Triangle2D, DistanceToTheOutlineKeepsTheFirstNearest) {
  Tri r(0, 0, 1, 0, 0, 1);
  Point2D near;
  // The long edge is x + y = 1, and (2, 2) lies (4 - 1) / sqrt(2) = 1.5 sqrt(2) away from it.
  EXPECT_NEAR(r.t.Dist(Point2D(2, 2), &near), 1.5 * std::sqrt(2.0), 1e-15);
  ExpectPoint(near, 0.5, 0.5, 1e-15);
  // The distance is to the outline, not to the area: a point inside the triangle gets 0.2, not 0.
  EXPECT_NEAR(r.t.Dist(Point2D(0.2, 0.2), &near), 0.2, 1e-15);
  ExpectPoint(near, 0.2, 0.0, 1e-15, "side 0 first; side 2, as near, does not replace it");
  EXPECT_NEAR(r.t.Dist(Point2D(-1, -1), &near), std::sqrt(2.0), 1e-15);
  ExpectPoint(near, 0, 0, 1e-15);
  Triangle2D none;
  // A triangle made without corners has no nearest point. The huge value loses against a real
  // distance in a search for a minimum.
  EXPECT_EQ(none.Dist(Point2D(1, 1), &near), 1e307);
}

// ---------------------------------------------------------------- ownership and division

TEST(Triangle2D, OwningTriangleFreesItsCornersAndCopiesOnlyReference) {
  auto* owner = new Triangle2D(true);
  ASSERT_TRUE(owner->OwnsCorners());
  owner->SetCorn(1, 1, 0);
  owner->SetCorn(2, 0, 1);
  // The copy holds the same three pointers, so it is valid just as long as the owner is.
  Triangle2D copy(*owner);
  EXPECT_FALSE(copy.OwnsCorners());
  EXPECT_EQ(copy.Corn(1), owner->Corn(1));
  Triangle2D assigned(true);
  assigned = *owner;  // frees its own three points
  EXPECT_FALSE(assigned.OwnsCorners());
  EXPECT_EQ(assigned.Corn(2), owner->Corn(2));
  // After this, copy and assigned hold pointers to freed points, so their corners must not be read
  // again. As they own nothing, their destructors do not free the points a second time.
  delete owner;  // the leak checker sees all six points freed exactly once
}

TEST(Triangle2D, DivideSideSplitsIntoTwoTrianglesSharingThePoint) {
  for (bool keepStart : {true, false}) {
    SCOPED_TRACE(keepStart ? "keep start" : "keep end");
    Tri r(0, 0, 2, 0, 0, 2);
    // With no point given, DivideSide allocates one at half of side 0, which is (1, 0), and puts
    // it into both triangles. keepStart chooses which half the original triangle keeps; the other
    // half is returned as a new object.
    Triangle2D* other = r.t.DivideSide(0, 0.5, keepStart, nullptr);
    ASSERT_NE(other, nullptr);
    Point2D* mid = keepStart ? r.t.Corn(1) : r.t.Corn(0);
    ExpectPoint(*mid, 1, 0, 0);
    // The original becomes (0, 0), (1, 0), (0, 2) and the new one (1, 0), (2, 0), (0, 2). Each
    // keeps its corner numbering, so side 0 is still the divided side in both.
    if (keepStart) {
      EXPECT_TRUE(r.t.IsCorner(0, 0, 0) && r.t.IsCorner(1, 1, 0) && r.t.IsCorner(2, 0, 2));
      EXPECT_TRUE(other->IsCorner(0, 1, 0) && other->IsCorner(1, 2, 0) && other->IsCorner(2, 0, 2));
      EXPECT_EQ(other->Corn(0), mid);
    } else {
      EXPECT_TRUE(r.t.IsCorner(0, 1, 0) && r.t.IsCorner(1, 2, 0));
      EXPECT_TRUE(other->IsCorner(0, 0, 0) && other->IsCorner(1, 1, 0));
      EXPECT_EQ(other->Corn(1), mid);
    }
    // Each half has area -1: the halves keep the counter-clockwise order of the whole.
    EXPECT_NEAR(r.t.GetArea() + other->GetArea(), -2.0, 1e-15) << "together they cover the triangle";
    EXPECT_FALSE(other->OwnsCorners());
    delete other;
    // Deleting the new triangle does not free the point, since it owns none of its corners. Both
    // triangles refer to this point, so it must be deleted once and not used through r.t
    // afterwards.
    delete mid;  // the caller's
  }
  Tri r(0, 0, 2, 0, 0, 2);
  // A given point is used by address and nothing is allocated. It is a local variable here, so
  // just the new triangle has to be deleted.
  Point2D given(0, 1);
  Triangle2D* other = r.t.DivideSide(2, 0.5, true, &given);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(r.t.Corn(0), &given) << "side 2 ends at corner 0";
  EXPECT_EQ(other->Corn(2), &given);
  delete other;
}

TEST(Triangle2D, DivideSideRefusesATriangleThatOwnsItsCorners) {
  Triangle2D owner(true);
  owner.SetCorn(1, 2, 0);
  owner.SetCorn(2, 0, 2);
  Point2D* before[3] = {owner.Corn(0), owner.Corn(1), owner.Corn(2)};
  // If an owning triangle took this local point as a corner, its destructor would delete an object
  // that was not made with new, and the corner it replaced would be lost. Both forms of the call
  // must therefore be refused.
  Point2D given(1, 0);
  EXPECT_EQ(owner.DivideSide(0, 0.5, true, &given), nullptr);
  EXPECT_EQ(owner.DivideSide(0, 0.5, false, nullptr), nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(owner.Corn(k), before[k]) << "corner " << k << " still its own";
  EXPECT_TRUE(owner.OwnsCorners());
}

// ---------------------------------------------------------------- solving

TEST(Triangle2D, SolveSideAndAnglesAnswersUnsetForImpossibleAngles) {
  EXPECT_EQ(Triangle2D::SolveSideAndAngles(1, TUL_PI_2, TUL_PI_2), 1e307) << "no third angle";
  // The expected values follow the law of sines: the side times the sine of the last angle, over
  // the sine of the third angle. Here that is 1 * 0 / 1 = 0, a real answer, unlike 1e307, which
  // marks a case where the third angle's sine vanishes.
  EXPECT_EQ(Triangle2D::SolveSideAndAngles(1, TUL_PI_2, 0), 0.0);
  EXPECT_EQ(Triangle2D::SolveSideAndAngles(0, 1, 1), 1e307) << "no side";
  EXPECT_EQ(Triangle2D::SolveSideAndAngles(1, 0, 0), 1e307) << "the third angle is pi";
  EXPECT_NEAR(Triangle2D::SolveSideAndAngles(1, TUL_PI / 3, TUL_PI / 3), 1.0, 1e-13) << "equilateral";
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Point2D p[3];
    Triangle2D t(&p[0], &p[1], &p[2]);
    // Just the frame's scale enters, not its offset, so the side length can be held to a tolerance
    // relative to the scale alone.
    t.SolveSideAngles(3 * f.s, 0.5, 1.1);
    EXPECT_NEAR(t.GetSideLength(0), 3 * f.s, 1e-13 * f.s);
    EXPECT_NEAR(t.GetCornerAngle(0), 0.5, 1e-12);
    EXPECT_NEAR(t.GetCornerAngle(1), 1.1, 1e-12);
    EXPECT_NEAR(t.GetCornerAngle(2), TUL_PI - 1.6, 1e-12);
  }
  Point2D p[3];
  Triangle2D t(&p[0], &p[1], &p[2]);
  t.SolveAngleAndSides(2, 1, TUL_PI_2);
  // The cosine of the rounded pi / 2 is not exactly 0, so this corner needs a tolerance. Corner 1
  // lies on the x axis at the first length and is exact.
  ExpectPoint(p[2], 0, 1, 1e-14);
  ExpectPoint(p[1], 2, 0, 0);
}

TEST(TriangleMetric, AnglesFromSidesAreComputedOnceAndKept) {
  // Side k joins corner k and the next one. Angle 0 therefore lies between sides 0 and 2: its
  // cosine is (9 + 25 - 16) / (2 * 3 * 5) = 0.6.
  TriangleMetric m(3, 4, 5);
  EXPECT_NEAR(m.GetAngle(1), TUL_PI_2, 1e-14) << "opposite side 2";
  EXPECT_NEAR(m.GetAngle(0), std::acos(0.6), 1e-14);
  // Changing a side after an angle was asked for does not invalidate that angle. A changed
  // triangle needs a fresh object.
  m.sides[0] = 100;  // a stored angle is not recomputed
  EXPECT_NEAR(m.GetAngle(0), std::acos(0.6), 1e-14);
  // With a side of 100 the law of cosines would give nonsense here, so this value shows that the
  // third angle is taken from the sum of pi.
  EXPECT_NEAR(m.GetAngle(2), TUL_PI - TUL_PI_2 - std::acos(0.6), 1e-14) << "from the two known ones";
  TriangleMetric unknown;
  // With no sides set there is nothing to compute from, and -1 marks the angle as unknown.
  EXPECT_EQ(unknown.GetAngle(0), -1.0);
  TriangleMetric right;
  // The legs become sides 0 and 2, which puts the right angle at corner 0 and the long side at
  // index 1.
  right.DefineRightFromCathets(3, 4);
  EXPECT_EQ(right.sides[1], 5.0);
  EXPECT_NEAR(right.GetAngle(0), TUL_PI_2, 1e-14);
}

// ---------------------------------------------------------------- derived objects

TEST(Triangle2D, CircumscribedCircleAndFilletAtEveryScale) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Tri r(f, 0, 0, 1, 0, 0, 1);
    Circle2D c;
    ASSERT_TRUE(r.t.GetCircumscribedCircle(c));
    // The centre of a right triangle's circle is the middle of its long edge, and the radius is
    // half that edge.
    ExpectPoint(c.GetCentre(), f.X(0.5), f.Y(0.5), f.Tol(2));
    EXPECT_NEAR(c.GetR(), std::sqrt(0.5) * f.s, f.Tol(2));

    Triangle2D::FilletContext fc;
    // At corner 0 the blend distance is the radius over the tangent of half the angle: 0.5 /
    // tan(pi / 4) = 0.5. The first blend point lies on side 2, the second on side 0.
    ASSERT_TRUE(r.t.GetFilletBlendPoints(0.5 * f.s, fc));
    EXPECT_NEAR(fc.blendDistance, 0.5 * f.s, f.Tol(2));
    EXPECT_NEAR(fc.sideLimit, f.s, f.Tol(2)) << "side 2 taken as the limit";
    EXPECT_NEAR(fc.secondSideLength, f.s, f.Tol(2));
    ExpectPoint(fc.blendPoints[0], f.X(0), f.Y(0.5), f.Tol(2));
    ExpectPoint(fc.blendPoints[1], f.X(0.5), f.Y(0), f.Tol(2));
    // A fresh context for each call, because the call fills in the limit when none was set. Here
    // the limit 0.25 is shorter than the blend distance 0.5.
    Triangle2D::FilletContext tooShort;
    tooShort.sideLimit = 0.25 * f.s;
    EXPECT_FALSE(r.t.GetFilletBlendPoints(0.5 * f.s, tooShort));
    Triangle2D::FilletContext tooLarge;
    // A radius of 2 needs a blend distance of 2 on sides of length 1.
    EXPECT_FALSE(r.t.GetFilletBlendPoints(2 * f.s, tooLarge));
  }
}

TEST(Triangle2D, CornerReferencesTheSidesAtIt) {
  Tri r(0, 0, 1, 0, 0, 1);
  // The corner refers to these two lines, and after GetCorner the lines refer to the triangle's
  // points. So the lines are declared before the corner, and the triangle must outlive them.
  MLine s1, s2;
  Corner2D corner(&s1, &s2);
  ASSERT_TRUE(r.t.GetCorner(0, corner));
  // The first line arrives at the corner along side 2, the second leaves it along side 0, so both
  // meet in corner 0.
  EXPECT_EQ(s1.GetP(), &r.p[2]);
  EXPECT_EQ(s1.GetQ(), &r.p[0]);
  EXPECT_EQ(s2.GetQ(), &r.p[1]);
  EXPECT_NEAR(corner.GetAngle(), TUL_PI_2, 1e-12);
  // Pointing owned ends at the triangle's points would mix up who frees them. The address taken
  // next shows that the refusal changed nothing.
  Corner2D owning(true);  // its sides own their ends: refused, untouched
  Point2D* apex = owning.GetPoint(1);
  EXPECT_FALSE(r.t.GetCorner(0, owning));
  EXPECT_EQ(owning.GetPoint(1), apex);
}

TEST(Triangle2D, AspectPointKeepsOnlyAdmissibleRoots) {
  // Side 0 of length 1, angle pi/4 at corner 1 (u = 1), phi = pi/4 (t = 1):
  // the quadratic 2 x^2 - 2 x + (1 - v) = 0, solved here by its formula.
  Tri r(0, 0, 1, 0, 0, 1);
  const double sinB = std::sin(TUL_PI / 4);
  auto roots = [](double v) {
    // (1 + u^2) t x^2 + (u v - 2 t u^2 L - t v) x + (u t L - v) u L with u = t = L = 1.
    const double a = 2, b = v - 2 - v, c = 1 - v;
    const double d = std::sqrt(b * b - 4 * a * c);
    return std::vector<double>{(-b + d) / (2 * a), (-b - d) / (2 * a)};
  };
  // The value 42 cannot come out of the formula here, so it shows which slots were written.
  double out[2] = {42, 42};
  ASSERT_EQ(r.t.GetAspectPoint(2.0, TUL_PI / 4, out), 1) << "one root is negative";
  // For v = 2 the roots are about 1.366 and -0.366. The negative one is dropped, and the other
  // gives (1 - 1.366) / 0.7071, about -0.518.
  const std::vector<double> x = roots(2.0);
  EXPECT_NEAR(out[0], (1 - x[0]) / sinB, 1e-12);
  EXPECT_EQ(out[1], 42.0) << "the second value is left as it was";
  ASSERT_EQ(r.t.GetAspectPoint(0.8, TUL_PI / 4, out), 2);
  // For v = 0.8 the roots are about 0.887 and 0.113, both kept. The conversion falls as the root
  // grows, so the smaller root gives the larger value: 1.255 comes before 0.159.
  const std::vector<double> y = roots(0.8);
  EXPECT_NEAR(out[0], (1 - std::min(y[0], y[1])) / sinB, 1e-12) << "the larger first";
  EXPECT_NEAR(out[1], (1 - std::max(y[0], y[1])) / sinB, 1e-12);
  EXPECT_EQ(r.t.GetAspectPoint(1.0, 0.0, out), 0) << "no angle";
}

TEST(Triangle2D, MesherPointsOnSideZero) {
  // A flat triangle: corner 2 sees side 0 under a wide angle, corners 1 and
  // 2 are sharp: the collapse point is corner 2's foot on side 0.
  Tri flat(0, 0, 4, 0, 1, 0.1);
  Point2D p;
  // Corner 0 measures about 0.0997 and corner 1 about 0.0333, both under the bound of 0.5. Corner
  // 2 at (1, 0.1) drops straight down to (1, 0).
  EXPECT_EQ(flat.t.GetValidCollapsePoint(0.5, p), 1);
  ExpectPoint(p, 1, 0, 1e-15);
  // The right triangle's corner 1 (pi/4) is above an angle bound of 0.5:
  // nothing to divide.
  Tri r(0, 0, 1, 0, 0, 1);
  EXPECT_EQ(r.t.GetValidDivisionPoint0(0.5, p, 0), 0);
  EXPECT_EQ(r.t.GetValidDivisionPoint(0.5, 0.5, 0, p), 0);
  // Under a bound of 1.0 the division point lies where the angle bound
  // meets side 0: s = L2 sin(pi - A0 - alpha) / sin(alpha).
  ASSERT_EQ(r.t.GetValidDivisionPoint0(1.0, p, 0), 1);
  // The law of sines in the triangle of corner 0, the division point and corner 2: side 2 has
  // length 1 and faces the angle 1.0, and the angle at corner 2 is what remains, about 0.571. That
  // gives s = 0.540 / 0.841, about 0.642.
  const double s = std::sin(TUL_PI - TUL_PI_2 - 1.0) / std::sin(1.0);
  ExpectPoint(p, s, 0, 1e-12);
}

// ---------------------------------------------------------------- profile

struct PlotCase {
  const char* name;
  int cells;  // the grid over [0, 4] whose inner knots cross the triangle
  // The lowest and highest ordinate of the triangle in each strip between neighbouring knots, in
  // frame units.
  std::vector<std::pair<double, double>> ranges;
};
void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }

TEST(Triangle2DPlot, StripRangesOfTheTriangleAlongX) {
  // Right of the middle corner (1, 3) the upper edge is y = 4 - x, so the strips starting at x = 2
  // and x = 3 reach up to 2 and 1. With just the knot 2, strip 0 must take in the corner at x = 1,
  // or its top would be 2 instead of 3.
  const PlotCase cases[] = {
      {"knots 1, 2, 3 (the middle corner on a knot)", 4, {{0, 3}, {0, 3}, {0, 2}, {0, 1}}},
      {"knot 2 (the middle corner inside strip 0)", 2, {{0, 3}, {0, 2}}},
      {"no knot", 1, {{0, 3}}},
  };
  for (const Frame& f : Frames()) {
    for (const PlotCase& c : cases) {
      SCOPED_TRACE(f.Name() + ", " + c.name);
      Tri r(f, 0, 0, 4, 0, 1, 3);
      Triangle2DPlot plot(&r.t, 0);
      // The two end corners along the axis have to be set before Init, which derives the middle
      // corner and the slopes from them. The knots must be there before CalculateRanges.
      plot.first = 0;
      plot.last = 1;
      Grid1D grid(RangeR1(f.X(0), f.X(4)), c.cells);
      grid.GetInternalKnots(RangeR1(f.X(0), f.X(4)), plot.knots);
      plot.Init();
      EXPECT_EQ(plot.middle, 2);
      EXPECT_TRUE(plot.middleAbove);
      plot.CalculateRanges();
      // The vector has one entry more than there are strips, so the loop below goes by the
      // expected strips, not by its size.
      ASSERT_EQ(plot.ranges.size(), c.ranges.size() + 1);
      for (size_t i = 0; i < c.ranges.size(); ++i) {
        EXPECT_NEAR(plot.ranges[i].m_min, f.Y(c.ranges[i].first), 4 * f.Tol()) << "strip " << i;
        EXPECT_NEAR(plot.ranges[i].m_max, f.Y(c.ranges[i].second), 4 * f.Tol()) << "strip " << i;
      }
    }
  }
}

TEST(Triangle2DPlot, MiddleCornerBelowAndVerticalEdge) {
  Tri r(0, 0, 4, 0, 4, -2);  // corner 2 below the long edge 0-1, edge 1-2 vertical
  Triangle2DPlot plot(&r.t, 0);
  plot.first = 0;
  plot.last = 1;
  plot.Init();
  EXPECT_EQ(plot.middle, 2);
  EXPECT_FALSE(plot.middleAbove);
  // The edge from (4, -2) to (4, 0) has no finite slope, so 1e307 stands in for it.
  EXPECT_EQ(plot.slopeLast, 1e307) << "middle-last edge vertical";
  RangeR1 at;
  // At x = 2 the long edge is at 0 and the edge from (0, 0) to (4, -2) is halfway down, at -1. The
  // vertical edge plays no part there.
  plot.GetValueRangeAt(2, at);
  EXPECT_DOUBLE_EQ(at.m_min, -1);
  EXPECT_DOUBLE_EQ(at.m_max, 0);
}

TEST(Triangle2DPlot, RangesAtTheEndsAreNeverEmpty) {
  // At the last corner the short edge rounds a hair below the long one; the
  // strip beyond the last knot must still reach that corner's ordinate.
  Tri r(1.2953966598631657, 2.4861254290860586, 4.71011089516551, 0.96776815787373516, 2.4091737248952709,
        3.0046824510101517);
  Triangle2DPlot plot(&r.t, 0);
  plot.first = 0;
  plot.last = 1;
  plot.Init();
  RangeR1 end;
  // At its last corner the triangle narrows to one point, where the two edges give the same
  // ordinate apart from rounding. The limits must be put in order, or the range would count as
  // empty.
  plot.GetValueRangeAt(plot.xLast, end);
  EXPECT_FALSE(end.IsEmpty());
  EXPECT_NEAR(end.m_min, r.p[1].m_y, 1e-14);
  Grid1D grid(RangeR1(0, 5), 5);
  grid.GetInternalKnots(RangeR1(plot.xFirst, plot.xLast), plot.knots);
  plot.CalculateRanges();
  // The knots inside the triangle are 2, 3 and 4, which make four strips and so five entries.
  // Index 3 is the strip from 4 to the last corner at about 4.71.
  ASSERT_EQ(plot.ranges.size(), 5u);
  EXPECT_LE(plot.ranges[3].m_min, r.p[1].m_y + 1e-14) << "the last strip holds the last corner";
}

// ---------------------------------------------------------------- vertex lists, meshes, strips

TEST(Triangle2D, ListVerticesOncePerPoint) {
  // One array, so the order of addresses is the order of indices, which the sorted list below
  // relies on.
  Point2D pts[4];
  Triangle2D a(&pts[2], &pts[0], &pts[1]);
  Triangle2D b(&pts[1], &pts[3], &pts[0]);
  CTypedPtrList<CObList, Point2D*> inOrder;
  CMapPtrToWord seen;
  a.ListVertices(inOrder, &seen);
  // The map must be the same one in both calls: it is what makes corners 0 and 1, shared with the
  // first triangle, be skipped so that just point 3 is appended.
  b.ListVertices(inOrder, &seen);
  std::vector<Point2D*> got;
  for (POSITION pos = inOrder.GetHeadPosition(); pos != nullptr;) got.push_back(inOrder.GetNext(pos));
  EXPECT_EQ(got, (std::vector<Point2D*>{&pts[2], &pts[0], &pts[1], &pts[3]})) << "first appearance";

  CTypedPtrList<CObList, Point2D*> sorted;
  // Without a map the list is kept sorted by address, and that order is what reveals duplicates.
  // The second triangle goes first so that plain appending would give a different order.
  b.ListVertices(sorted, nullptr);
  a.ListVertices(sorted, nullptr);
  got.clear();
  for (POSITION pos = sorted.GetHeadPosition(); pos != nullptr;) got.push_back(sorted.GetNext(pos));
  EXPECT_EQ(got, (std::vector<Point2D*>{&pts[0], &pts[1], &pts[2], &pts[3]})) << "by address";
}

TEST(Mesh2Df, GetSimplexSetsTheCornersWithShortAndLongIndices) {
  for (bool shortIndex : {true, false}) {
    SCOPED_TRACE(shortIndex ? "16-bit" : "32-bit");
    Mesh2Df m;
    ASSERT_TRUE(m.CreateVertexBuffer(4));
    m.SetVertex(0, 0.f, 0.f);
    m.SetVertex(1, 1.5f, 0.f);
    m.SetVertex(2, 1.5f, 2.f);
    m.SetVertex(3, 0.f, 2.f);
    ASSERT_TRUE(m.CreateSimplexBuffer(shortIndex, 2));
    EXPECT_EQ(m.IsShortIndex(), shortIndex);
    m.SetSimplex(0, 0, 2, 3);
    m.SetSimplex(1, 1, 9, 2);  // vertex 9 does not exist
    // The triangle needs points of its own, because GetSimplex writes coordinates into its
    // corners.
    Triangle2D t(true);
    m.GetSimplex(0, t);
    EXPECT_TRUE(t.IsCorner(0, 0, 0) && t.IsCorner(1, 1.5, 2) && t.IsCorner(2, 0, 2));
    // Corners are set one after another until a vertex is missing, so the triangle ends as a
    // mixture: corner 0 from this simplex, corners 1 and 2 from the previous one.
    m.GetSimplex(1, t);
    EXPECT_TRUE(t.IsCorner(0, 1.5, 0)) << "set before the missing vertex";
    EXPECT_TRUE(t.IsCorner(1, 1.5, 2) && t.IsCorner(2, 0, 2)) << "the rest unchanged";
    // With a bad simplex number no corner is touched, so the mixture from the call before is still
    // there.
    m.GetSimplex(5, t);  // no such simplex
    EXPECT_TRUE(t.IsCorner(0, 1.5, 0));
  }
}

TEST(MLineStrip, SecantBiangleOverTheLongestSide) {
  for (const Frame& f : Frames()) {
    SCOPED_TRACE(f.Name());
    Tri r(f, 1, 1, 0, 0, 2, 0);  // the longest side is side 1, from (0, 0) to (2, 0)
    testutil::HeldStrip h;
    // The strip gets an arc over the three corners and the longest side as its chord, which makes
    // three connectors but two elements.
    h.s.DefineSecantBiangle(r.t);
    ASSERT_EQ(h.s.GetConnectors().GetCount(), 3);
    ASSERT_EQ(h.s.GetCount(), 2);
    POSITION pos = h.s.GetConnectors().GetHeadPosition();
    ExpectPoint(*h.s.GetConnectors().GetNext(pos), f.X(2), f.Y(0), 0, "corner 2 first");
    ExpectPoint(*h.s.GetConnectors().GetNext(pos), f.X(1), f.Y(1), 0);
    ExpectPoint(*h.s.GetConnectors().GetNext(pos), f.X(0), f.Y(0), 0);
    auto* arc = dynamic_cast<MArc*>(h.s.GetHead());
    // Asserted because the arc is dereferenced right below. The first element has to be the arc,
    // the last one the chord.
    ASSERT_NE(arc, nullptr);
    // The angle at (1, 1) is a right one, so the longest side is a diameter: the centre is its
    // middle (1, 0) and the radius is 1.
    ExpectPoint(arc->GetCentre(), f.X(1), f.Y(0), f.Tol(4));
    EXPECT_NEAR(std::fabs(arc->GetR()), f.s, f.Tol(4));
    // Addresses are compared, not coordinates: arc and chord share their end points, so moving one
    // end moves both and the loop stays closed.
    EXPECT_EQ(arc->GetP(), h.s.GetTail()->GetQ()) << "the chord closes the loop";
    EXPECT_EQ(arc->GetQ(), h.s.GetTail()->GetP());
  }
}
