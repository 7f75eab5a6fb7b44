// Ellipses: the focal definition, point location in both conventions,
// growth through a point, normals, oblique coordinates and XML, at scales
// 1e-3 to 1e6. An ellipse is centred on the origin, so a frame's offset
// stretches its major axis instead of moving it: the far frames give
// ellipses whose points lie 1e4 scales from the centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "geometry/networks/Ellipse.h"
#include "platform/xmldom.h"
#include "tests/support/Frames.h"
#include "tulbl64/persist.h"

// Inside the namespace, Ellipse is the class, not the device context's
// drawing function.
namespace Ovo {
using testutil::Frame;

namespace {

// The semi-axes of the test ellipse at a frame: a = 5 s (plus the offset),
// b = 4 s.
double AxisA(const Frame& f) { return 5.0 * f.s + std::fabs(f.ox); }
// Only the major axis takes the offset, so far frames make b/a very small. That is why tolerances
// below scale with a or with a/b.
double AxisB(const Frame& f) { return 4.0 * f.s; }

// Sets the axes only; tests that depend on the reference point call Init themselves.
Ellipse Make(double a, double b) {
  Ellipse e;
  e.SetA(a);
  e.SetB(b);
  return e;
}

class EllipseAtFrame : public ::testing::TestWithParam<Frame> {};

// GoogleTest needs unique names made of letters, digits and underscores, which Id() has to supply.
std::string FrameName(const ::testing::TestParamInfo<Frame>& info) { return info.param.Id(); }

}  // namespace

TEST(Ellipse, FocalDefinitionTable) {
  struct Case {
    const char* name;
    // The distance c runs from the centre to one focus: 3 with length 10 gives a = 5 and b =
    // sqrt(25 - 9) = 4.
    double c, len2a;
    bool ok;
    double a, b;  // per unit of scale; b of a refused case is 1.0 at any scale
  } const cases[] = {
      {"three four five", 3, 10, true, 5, 4},
      {"circle", 0, 4, true, 2, 2},
      {"segment", 5, 10, true, 5, 0},
      {"focus beyond the vertex", 6, 10, false, 5, 1},
  };
  for (const Frame& f : testutil::Frames()) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " at " + f.Name());
      // Starts from axes that no case produces, so results left over from before the call would be
      // noticed.
      Ellipse e = Make(7, 3);
      EXPECT_EQ(e.DefineFromFocalDistAndLength2A(k.c * f.s, k.len2a * f.s), k.ok);
      EXPECT_NEAR(e.GetA(), k.a * f.s, f.Tol());
      if (k.ok) {
        EXPECT_NEAR(e.GetB(), k.b * f.s, f.Tol());
        // The focal distance is the root of a difference of squares. Near a circle, a relative
        // rounding error of 1e-16 can grow to about 1e-8 there, hence the wider tolerance.
        EXPECT_NEAR(e.GetFocalDistance(), k.c * f.s, 1e-7 * f.s);
        Point2D f1, f2;
        e.GetFocalPoints(f1, f2);
        EXPECT_NEAR(f1.m_x, -k.c * f.s, 1e-7 * f.s);
        EXPECT_NEAR(f2.m_x, k.c * f.s, 1e-7 * f.s);
        EXPECT_EQ(f1.m_y, 0.0);
      } else {
        // A refused definition still changes the ellipse: a becomes half the length, and b becomes
        // 1 at any scale.
        EXPECT_EQ(e.GetB(), 1.0);
      }
    }
  }
}

TEST(Ellipse, DefaultIsACircleAndTallEllipseHasNoFoci) {
  EXPECT_TRUE(Ellipse().IsCirce());
  EXPECT_FALSE(Make(2, 1).IsCirce());
  // With b > a the difference of squares is negative (1 - 4), and the answer is 0 instead of a
  // root of it.
  EXPECT_EQ(Make(1, 2).GetFocalDistance(), 0.0);
}

TEST_P(EllipseAtFrame, PointLocationInBothConventions) {
  const Frame& f = GetParam();
  const double a = AxisA(f), b = AxisB(f);
  const Ellipse e = Make(a, b);
  struct Case {
    const char* name;
    // In units of the semi-axes the point is on the ellipse when u*u + v*v = 1 at every frame, as
    // with 0.36 + 0.64.
    double u, v;  // the point (u a, v b)
    int byCoordinates, byPoint;
  } const cases[] = {
      {"centre", 0, 0, 1, -1},
      {"inside", 0.5, 0.5, 1, -1},
      {"outside on the diagonal", 1, 1, -1, 1},
      {"beyond the vertex", 1.01, 0, -1, 1},
      {"on the ellipse", 0.6, 0.8, 0, 0},
      {"on the minor vertex", 0, -1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The two overloads use opposite signs: inside is 1 by coordinates but -1 by point. Exchanging
    // one for the other inverts a caller's test.
    EXPECT_EQ(e.GetPointLocation(k.u * a, k.v * b), k.byCoordinates);
    EXPECT_EQ(e.GetPointLocation(Point2D(k.u * a, k.v * b), 1e-10), k.byPoint);
  }
}

TEST(Ellipse, FlatAndTinyEllipsesLocateByTolerance) {
  // A semi-axis below the tolerance makes the answer 0 for a point as far off as (5, 5).
  EXPECT_EQ(Make(1e-12, 1).GetPointLocation(Point2D(5, 5), 1e-10), 0);
  // With b = 0 the ellipse is the segment from -2 to 2. A point past its end, or 1e-9 beside it
  // with tolerance 1e-10, is outside.
  const Ellipse flat = Make(2, 0);
  EXPECT_EQ(flat.GetPointLocation(Point2D(1, 0), 1e-10), 0);
  EXPECT_EQ(flat.GetPointLocation(Point2D(3, 0), 1e-10), 1);
  EXPECT_EQ(flat.GetPointLocation(Point2D(1, 1e-9), 1e-10), 1);
}

TEST_P(EllipseAtFrame, IncludeGrowsThroughAnOutsidePointKeepingTheFoci) {
  const Frame& f = GetParam();
  Ellipse e = Make(AxisA(f), AxisB(f));
  const double c = e.GetFocalDistance();

  // Here u*u + v*v = 0.25 + 0.0625, well inside, so Include must leave the axes exactly as they
  // were.
  Point2D inside(0.5 * e.GetA(), 0.25 * e.GetB());
  const Ellipse before = e;
  e.Include(inside);
  EXPECT_EQ(e.GetA(), before.GetA());
  EXPECT_EQ(e.GetB(), before.GetB());

  // Now 0.5625 + 2.25 exceeds 1, so the point is outside. It is placed by the old axes, before the
  // ellipse grows.
  Point2D outside(0.75 * e.GetA(), 1.5 * e.GetB());
  e.Include(outside);
  EXPECT_GT(e.GetA(), before.GetA());
  const double tol = 1e-12 * e.GetA();
  EXPECT_NEAR(e.GetFocalDistance(), c, 1e-7 * e.GetA());
  // The point lies on the grown ellipse: its focal distances sum to 2a.
  Point2D f1, f2;
  e.GetFocalPoints(f1, f2);
  EXPECT_NEAR(outside.Dist(&f1) + outside.Dist(&f2), 2.0 * e.GetA(), 4 * tol);
  EXPECT_EQ(e.GetPointLocation(outside, 1e-9), 0);
}

TEST_P(EllipseAtFrame, NormalsArePerpendicularToTheCurveAndTheirAnglesInvert) {
  const Frame& f = GetParam();
  const Ellipse e = Make(AxisA(f), AxisB(f));
  // The angles fall in all four quadrants, so a parameter taken from the wrong branch of an
  // arctangent would show.
  for (double theta : {0.0, 0.3, 1.2, 2.0, 3.1, 3.5, 4.6, 5.0, 6.2}) {
    SCOPED_TRACE(theta);
    const double t = e.NormalAngleToParam(theta);
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 2 * M_PI);
    // The round trip loses what the axis ratio amplifies, beside the few ulp
    // that the library's 2 pi lacks.
    EXPECT_NEAR(e.GetNormalAngle(t), theta, 4e-14 * std::max(1.0, e.GetA() / e.GetB()));
    // The normal is orthogonal to the tangent (-a sin t, b cos t).
    double nx = 0, ny = 0;
    e.GetNormal(t, nx, ny);
    EXPECT_NEAR(nx * -e.GetA() * std::sin(t) + ny * e.GetB() * std::cos(t), 0.0,
                1e-14 * e.GetA() * e.GetA());
    // The gradient form points the same way.
    Point2D g;
    e.GetNormal(t, g);
    // A zero cross product would also accept opposite vectors; the positive dot product below
    // rules them out.
    EXPECT_NEAR(g.m_x * ny - g.m_y * nx, 0.0, 1e-14 * std::hypot(g.m_x, g.m_y) * std::hypot(nx, ny));
    EXPECT_GT(g.m_x * nx + g.m_y * ny, 0.0);
  }
}

TEST(Ellipse, InitKeepsThePointWhoseNormalIsAtFortyFiveDegrees) {
  Ellipse e = Make(5, 4);
  // Init derives the reference point from the axes, so it has to follow SetA and SetB.
  e.Init();
  Point2D n;
  e.GetNormalAt(Point2D(e.GetRefX(), e.GetRefY()), n);
  EXPECT_NEAR(std::atan2(n.m_y, n.m_x), Ellipse::kReferenceNormalAngle, 1e-12);
  EXPECT_EQ(e.GetPointLocation(Point2D(e.GetRefX(), e.GetRefY()), 1e-12), 0);
  // The copy is not initialised again, so the reference point must travel with the axes.
  const Ellipse copy = e;
  EXPECT_EQ(copy.GetRefX(), e.GetRefX());
  EXPECT_EQ(copy.GetRefY(), e.GetRefY());
}

TEST(Ellipse, CoordinatesAtTheVertices) {
  const Ellipse e = Make(5, 4);
  // At the vertex the other coordinate is not returned as 0 but as a tiny value, with the same
  // sign whichever branch is asked for.
  EXPECT_EQ(e.GetSecondCoord(5, false), -1e-10);
  EXPECT_EQ(e.GetSecondCoord(5, true), -1e-10);
  EXPECT_EQ(e.GetFirstCoord(4), 1e-10);
  // 4 * sqrt(1 - 9/25) = 4 * 0.8 = 3.2; the flag selects the negative root.
  EXPECT_DOUBLE_EQ(e.GetSecondCoord(3, false), 3.2);
  EXPECT_DOUBLE_EQ(e.GetSecondCoord(3, true), -3.2);
  // 5 * sqrt(1 - 10.24/16) = 5 * 0.6 = 3: the first coordinate is the positive root even for a
  // negative argument.
  EXPECT_DOUBLE_EQ(e.GetFirstCoord(-3.2), 3.0);
}

TEST_P(EllipseAtFrame, PointAtDistanceLiesOnEllipseAndCircle) {
  const Frame& f = GetParam();
  const double s = f.s;
  // Uses the frame's scale without its offset, so the cases keep the 5 to 4 proportions they were
  // chosen for.
  Ellipse e = Make(5 * s, 4 * s);
  // The lower branch reads the reference point.
  e.Init();
  struct Case {
    const char* name;
    // The circle has its centre at (0, c) and radius d.
    double c, d;
    bool upper;
  } const cases[] = {
      {"upper branch", -5, 3, true},
      {"upper branch, small circle", -4.5, 1, true},
      {"lower branch, circle beyond the reference point", 1, 4.5, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const double c = k.c * s, d = k.d * s;
    // Returns the y of the common point; GetFirstCoord then supplies x. For c = -5 and d = 3, y is
    // about -3.436 and x about 2.56, and 2.56 squared plus 1.564 squared gives 9.
    const double y = e.GetPointAtDistance(c, d, k.upper);
    const double x = e.GetFirstCoord(y);
    EXPECT_NEAR(std::hypot(x, y - c), d, 1e-9 * s);
    EXPECT_NEAR(x * x / (25 * s * s) + y * y / (16 * s * s), 1.0, 1e-9);
    // The oblique angle is measured at the circle's centre from the downward y direction, hence pi
    // minus the arccosine.
    EXPECT_NEAR(e.GetOblique(c, d, k.upper), M_PI - std::acos((y - c) / d), 1e-12);
  }
}

TEST(Ellipse, ObliqueNoSolutionThrowsItsText) {
  const Ellipse e = Make(5, 4);
  try {
    // A circle of radius 3 about the centre stays inside the ellipse, whose nearest points are 4
    // away, so they never meet.
    e.GetPointAtDistance(0, 3, true);
    ADD_FAILURE() << "no exception";
  } catch (const CString& s) {
    EXPECT_STREQ(static_cast<const char*>(s), "Ellipse::GetPointAtDistance(c,d) no solution");
  }
  try {
    // The sine would have to be 2/1, which no angle has.
    Ellipse().PointToOblique(2, 0, 1, false);
    ADD_FAILURE() << "no exception";
  } catch (const CString& s) {
    EXPECT_STREQ(static_cast<const char*>(s), "Ellipse::PointToOblique() no solution");
  }
}

TEST(Ellipse, PointToObliqueAndBack) {
  const Ellipse e = Make(5, 4);
  EXPECT_DOUBLE_EQ(e.PointToOblique(1, 0, 2, false), std::asin(0.5));
  // The flag selects the supplementary angle with the same sine, and a negative x turns the sign
  // of the result.
  EXPECT_DOUBLE_EQ(e.PointToOblique(1, 0, 2, true), TUL_PI - std::asin(0.5));
  EXPECT_DOUBLE_EQ(e.PointToOblique(-1, 0, 2, true), -(TUL_PI - std::asin(0.5)));
  double x = 0, y = 0;
  // Goes back with x = 2 * 0.5 = 1 and takes y from the lower half of the ellipse, about -3.919.
  e.ObliqueToPoint(std::asin(0.5), 2, x, y);
  EXPECT_DOUBLE_EQ(x, 1.0);
  EXPECT_DOUBLE_EQ(y, -4 * std::sqrt(1 - 1.0 / 25));
}

TEST(Ellipse, TangentPointsLieOnTheLowerHalf) {
  const Ellipse e = Make(5, 4);
  // Starting values off the ellipse show that both outputs are written.
  double x = 1, y = 1;
  e.TangentToPoint(0.0, x, y);
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, -4.0);
  for (double theta : {0.3, -0.7, 1.2}) {
    SCOPED_TRACE(theta);
    e.TangentToPoint(theta, x, y);
    EXPECT_NEAR(x * x / 25 + y * y / 16, 1.0, 1e-12);
    EXPECT_LT(y, 0.0);
    // This holds for the negative angle as well, so the sign of theta does not move the point to
    // the right half.
    EXPECT_LE(x, 0.0);
  }
}

namespace {
// The ellipse stored under a fresh document's root.
std::string Store(Ellipse& e) {
  XmlDocument doc;
  // The flag sets the direction, true to store and false to load; PersistXML serves both.
  PCExBase pc(doc, true);
  EXPECT_FALSE(e.PersistXML(pc).IsNull());
  return doc.GetXml();
}

bool Load(Ellipse& e, const std::string& xml) {
  XmlDocument doc;
  EXPECT_TRUE(doc.LoadXml(xml)) << xml;
  PCExBase pc(doc, false);
  // A null node is how a refused load is reported.
  return !e.PersistXML(pc).IsNull();
}
}  // namespace

TEST(Ellipse, XmlRoundTripKeepsTheAxesExactly) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    // Thirds and sevenths rarely have a short decimal form, so exact equality after loading needs
    // every significant digit in the text.
    Ellipse e = Make(AxisA(f) / 3.0, AxisB(f) / 7.0);
    const std::string xml = Store(e);
    EXPECT_NE(xml.find("<Ell ElR=\""), std::string::npos) << xml;
    Ellipse back;
    ASSERT_TRUE(Load(back, xml));
    EXPECT_EQ(back.GetA(), e.GetA());
    EXPECT_EQ(back.GetB(), e.GetB());
  }
}

TEST(Ellipse, RefusedLoadLeavesTheEllipse) {
  struct Case {
    const char* name;
    const char* xml;
  } const cases[] = {
      {"no element", "<Ovo/>"},
      {"no data", "<Ovo><Ell/></Ovo>"},
      {"one value", "<Ovo><Ell ElR=\"3\"/></Ovo>"},
      {"three values", "<Ovo><Ell ElR=\"3 2 1\"/></Ovo>"},
      {"zero a", "<Ovo><Ell ElR=\"0 2\"/></Ovo>"},
      {"negative b", "<Ovo><Ell ElR=\"3 -2\"/></Ovo>"},
      {"not a number", "<Ovo><Ell ElR=\"nan 2\"/></Ovo>"},
      {"infinite", "<Ovo><Ell ElR=\"3 inf\"/></Ovo>"},
      {"text", "<Ovo><Ell ElR=\"3 two\"/></Ovo>"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ellipse e = Make(5, 4);
    // Fills the reference point first, so that a refused load which disturbed it would be noticed
    // as well.
    e.Init();
    const Ellipse before = e;
    EXPECT_FALSE(Load(e, k.xml));
    EXPECT_EQ(e.GetA(), before.GetA());
    EXPECT_EQ(e.GetB(), before.GetB());
    EXPECT_EQ(e.GetRefX(), before.GetRefX());
    // The unchanged axes keep location well defined.
    EXPECT_EQ(e.GetPointLocation(0.0, 0.0), 1);
  }
  Ellipse e;
  // The same form with two good values loads, a first and then b, so the refusals above are due to
  // the data and not to the setup.
  EXPECT_TRUE(Load(e, "<Ovo><Ell ElR=\"3 2\"/></Ovo>"));
  EXPECT_EQ(e.GetA(), 3.0);
  EXPECT_EQ(e.GetB(), 2.0);
}

// Supplies the frames: without it the TEST_P bodies above would have no parameters to run with.
INSTANTIATE_TEST_SUITE_P(Frames, EllipseAtFrame, ::testing::ValuesIn(testutil::Frames()), FrameName);

}  // namespace Ovo
