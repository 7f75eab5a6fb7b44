// Points: equality and copying, angles and quadrants at their thresholds,
// measures, undo stack, archive and XML forms, dumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/base/GeometryException.h"
#include "geometry/base/Point2D.h"
#include "platform/afxwin.h"
#include "platform/kernel.h"
#include "platform/xmldom.h"
#include "tests/support/FakeControl.h"
#include "tests/support/ArchiveBytes.h"

using namespace Ovo;

namespace {


using testutil::Load;
using testutil::Store;

// Runs f and answers the thrown geometry exception's method name ("" when
// nothing was thrown).
std::string ThrownBy(const std::function<void()>& f, std::string* message = nullptr) {
  try {
    f();
  } catch (CException* e) {
    // Stays "?" for a CException that is not a geometry exception, so such a case differs both
    // from an expected method name and from the "" of a normal return.
    std::string method = "?";
    if (auto* g = dynamic_cast<GeometryException*>(e)) {
      method = g->GetMethodName();
      if (message != nullptr) *message = g->GetMessageA();
      EXPECT_EQ(g->GetClassName(), "Point2D");
    }
    // MFC exceptions are thrown by pointer and must be freed by whoever catches them, after the
    // method and message have been copied out.
    e->Delete();
    return method;
  }
  return "";
}

}  // namespace

TEST(Point2D, DefaultsAndConstruction) {
  Point2D p;
  EXPECT_EQ(p.m_x, 0.0);
  EXPECT_EQ(p.m_y, 0.0);
  EXPECT_EQ(p.GetMark(), 0x31);
  EXPECT_TRUE(p.IsCartesian());
  EXPECT_FALSE(p.IsInfinite());
  EXPECT_EQ(p.GetElemType(), Elemt::eElemTypePoint2D);
  EXPECT_EQ(p.GetName(), CString("2D Point"));
  const double xy[2] = {3.0, -4.0};
  // The last argument of Is is the tolerance, so 0.0 asks for exact equality.
  EXPECT_TRUE(Point2D(xy).Is(3.0, -4.0, 0.0));
  // A null array gives the origin. The cast is there to select the constructor that takes an array
  // of doubles.
  EXPECT_TRUE(Point2D(static_cast<const double*>(nullptr)).Is(0.0, 0.0, 0.0));
  EXPECT_TRUE(Point2D(1.0, 2.0, true).IsInfinite());
}

// The copy takes coordinates, the infinite flag, the mark and the form, but not the data word or
// the undo stack. MakeCartesian(false) has turned p's coordinates into radius and angle, which is
// why they are compared with p and not with 1 and 2.
TEST(Point2D, CopyConstructorTakesAFreshElementBase) {
  Point2D p(1.0, 2.0, true);
  p.SetSelected(false);
  p.SetData(99);
  p.SetMark(7);
  p.MakeCartesian(false);
  p.Push();
  const Point2D c(p);
  EXPECT_EQ(c.GetData(), 0u);
  EXPECT_EQ(c.m_x, p.m_x);
  EXPECT_EQ(c.m_y, p.m_y);
  EXPECT_TRUE(c.IsInfinite());
  EXPECT_EQ(c.GetMark(), 7);
  EXPECT_FALSE(c.IsCartesian());
  EXPECT_EQ(c.GetStackCount(), 0);
}

// Both copies carry the point's geometry and leave its element state: the
// assigned point keeps its own selection, data word and stack.
TEST(Point2D, AssignmentCarriesWhatTheCopyConstructorCarries) {
  Point2D p(1.5, -2.5, true);
  p.SetSelected(true);
  p.SetData(99);
  p.SetMark(7);
  p.MakeCartesian(false);
  const Point2D constructed(p);
  Point2D assigned(8.0, 9.0);
  assigned.SetData(5);
  assigned.Push();
  assigned = p;
  // The cast gives both list entries the same pointer type, which the braced list needs for its
  // element type to be deduced.
  for (const Point2D* c : {&constructed, static_cast<const Point2D*>(&assigned)}) {
    EXPECT_EQ(c->m_x, p.m_x);  // polar now: radius and angle
    EXPECT_EQ(c->m_y, p.m_y);
    EXPECT_TRUE(c->IsInfinite());
    EXPECT_EQ(c->GetMark(), 7);
    EXPECT_FALSE(c->IsCartesian());
  }
  EXPECT_FALSE(constructed.IsSelected());
  EXPECT_EQ(constructed.GetData(), 0u);
  EXPECT_FALSE(assigned.IsSelected());
  EXPECT_EQ(assigned.GetData(), 5u);
  EXPECT_EQ(assigned.GetStackCount(), 1);
}

// a and b differ only in the infinite flag: == looks at it and != does not, so both answer false.
// Code must not replace one operator by the negation of the other. Coordinates 5e-11 apart still
// count as equal, and 2e-10 apart as different.
TEST(Point2D, EqualityIsNotTheComplementOfInequality) {
  const Point2D a(1.0, 1.0, false);
  const Point2D b(1.0, 1.0, true);
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a != b);
  const Point2D near(1.0 + 5e-11, 1.0 - 5e-11);
  EXPECT_TRUE(a == near);
  EXPECT_FALSE(a != near);
  const Point2D far(1.0 + 2e-10, 1.0);
  EXPECT_FALSE(a == far);
  EXPECT_TRUE(a != far);
  Point2D polar(1.0, 1.0);
  polar.MakeCartesian(false);
  // Changing the form converts (1, 1) to a radius of about 1.414 and an angle of about 0.785, so
  // the numbers are set again. What then differs from a is the form alone, and != sees it.
  polar.Set(1.0, 1.0);
  EXPECT_TRUE(a != polar);
}

TEST(Point2D, CopyWithinToleranceTakesOnlyTheFlags) {
  Point2D p(1.0, 1.0);
  const DWORD t = p.GetTimeModified();
  Point2D other(1.0 + 5e-11, 1.0, true);
  other.SetMark(0x44);
  // The shift of 5e-11 is within tolerance, so nothing is saved on the stack, the coordinates and
  // time stamp stay, and the answer is false. The infinite flag and the mark are taken over all
  // the same, so false does not mean that p is untouched.
  EXPECT_FALSE(p.Copy(other, true));
  EXPECT_EQ(p.m_x, 1.0);
  EXPECT_EQ(p.GetStackCount(), 0);
  EXPECT_EQ(p.GetTimeModified(), t);
  EXPECT_TRUE(p.IsInfinite());
  EXPECT_EQ(p.GetMark(), 0x44);

  Point2D moved(3.0, 1.0);
  // A real move saves the old state first, then takes the coordinates and flags and gets a later
  // time stamp.
  EXPECT_TRUE(p.Copy(moved, true));
  EXPECT_EQ(p.m_x, 3.0);
  EXPECT_EQ(p.GetStackCount(), 1);
  EXPECT_FALSE(p.IsInfinite());
  EXPECT_GT(p.GetTimeModified(), t);
}

// Set compares exactly, so a change of 1e-15 counts and renews the time stamp, while the same
// values do not. ModifyBy adds a vector, ignores one as short as 1e-11, and saves the old state
// before a real change, so that Pop brings y back from 3 to 2.
TEST(Point2D, SetAndModifyBy) {
  Point2D p(1.0, 2.0);
  const DWORD t = p.GetTimeModified();
  EXPECT_FALSE(p.Set(1.0, 2.0));
  EXPECT_EQ(p.GetTimeModified(), t);
  EXPECT_TRUE(p.Set(1.0 + 1e-15, 2.0));
  EXPECT_GT(p.GetTimeModified(), t);

  EXPECT_FALSE(p.ModifyBy(Point2D(0.0, 1e-11)));
  EXPECT_EQ(p.GetStackCount(), 0);
  EXPECT_TRUE(p.ModifyBy(Point2D(0.0, 1.0)));
  EXPECT_EQ(p.GetStackCount(), 1);
  EXPECT_DOUBLE_EQ(p.m_y, 3.0);
  p.Pop();
  EXPECT_EQ(p.m_y, 2.0);
}

// The third argument tells the form of the two numbers passed in, and SetAuto converts them to the
// point's own form. Radius 2 at a quarter turn becomes (0, 2) in a Cartesian point, and (0, -3)
// becomes radius 3 at minus a quarter turn in a polar one.
TEST(Point2D, SetAutoConvertsToThePointsForm) {
  Point2D cart;
  EXPECT_TRUE(cart.SetAuto(2.0, TUL_PI_2, false));
  EXPECT_NEAR(cart.m_x, 0.0, 1e-12);
  EXPECT_NEAR(cart.m_y, 2.0, 1e-12);
  Point2D polar;
  polar.MakeCartesian(false);
  EXPECT_TRUE(polar.SetAuto(0.0, -3.0, true));
  EXPECT_NEAR(polar.m_x, 3.0, 1e-12);
  EXPECT_NEAR(polar.m_y, -TUL_PI_2, 1e-12);
  EXPECT_FALSE(polar.SetAuto(polar.m_x, polar.m_y, false));
}

TEST(Point2D, FormChanges) {
  Point2D z;
  // The origin has no angle, yet the change succeeds and leaves both numbers at zero. A second
  // request for the same form answers false because nothing changes.
  EXPECT_TRUE(z.MakeCartesian(false));
  EXPECT_FALSE(z.IsCartesian());
  EXPECT_TRUE(z.Is(0.0, 0.0, 0.0));
  EXPECT_FALSE(z.MakeCartesian(false));

  Point2D p(0.0, -2.0);
  EXPECT_TRUE(p.MakeCartesian(false));
  EXPECT_NEAR(p.m_x, 2.0, 1e-15);
  EXPECT_NEAR(p.m_y, -TUL_PI_2, 1e-14);
  // The cast selects the const IsValid, which checks the coordinates. On a non-const point the
  // plain call would reach a different check.
  EXPECT_TRUE(static_cast<const Point2D&>(p).IsValid());
  EXPECT_TRUE(p.MakeCartesian(true));
  EXPECT_NEAR(p.m_x, 0.0, 1e-15);
  EXPECT_NEAR(p.m_y, -2.0, 1e-15);

  Point2D bad(-1.0, 0.0);
  bad.MakeCartesian(false);
  // Set again because the conversion would have turned (-1, 0) into a positive radius. A negative
  // radius is what makes a polar point invalid here.
  bad.Set(-1.0, 0.0);
  const Point2D big(2e306, 0.0);
  const Point2D nan(std::nan(""), 0.0);
  EXPECT_FALSE(static_cast<const Point2D&>(bad).IsValid());
  EXPECT_FALSE(big.IsValid());
  EXPECT_FALSE(nan.IsValid());
}

// GetStackSize and IsValid each come in two kinds, chosen by whether the object is const. The
// const GetStackSize reports -1 before the first Push and the room allocated afterwards, while the
// non-const call keeps answering -1. Dropping or adding a const in calling code can therefore
// change the answer.
TEST(Point2D, ConstAndNonConstStackSizeAndValidity) {
  Point2D p(1.0, 1.0);
  const Point2D& cp = p;
  Elemt& e = p;
  EXPECT_EQ(cp.GetStackSize(), -1);
  p.Push();
  EXPECT_EQ(cp.GetStackSize(), 1);
  // The base's operation still knows no stack.
  EXPECT_EQ(e.GetStackSize(), -1);
  EXPECT_EQ(p.GetStackSize(), -1);
  Point2D far(2e306, 0.0);
  EXPECT_TRUE(far.IsValid());  // the element's stack-based validity
  EXPECT_FALSE(static_cast<const Point2D&>(far).IsValid());
}

TEST(Point2D, MeasuresAndArithmetic) {
  const Point2D a(3.0, 4.0);
  const Point2D b(-1.0, 1.0);
  EXPECT_EQ(a.Norm(), 5.0);
  // A coordinate of 2e306 is treated as infinite, so the length is the fixed value 1e307 instead
  // of the true one. Dist gives the same value for a null point.
  EXPECT_EQ(Point2D(2e306, 0.0).Norm(), 1e307);
  EXPECT_EQ(a.SqNorm(), 25.0);
  EXPECT_EQ(a.NormInf(), 4.0);
  EXPECT_EQ(a.Dist(&b), 5.0);
  EXPECT_EQ(a.Dist(nullptr), 1e307);
  EXPECT_EQ(a.SquareDist(&b), 25.0);
  EXPECT_EQ(a.DistMax(&b), 4.0);
  EXPECT_EQ(a.Prod(b), 1.0);
  // The cross product is 3 * 1 - 4 * (-1) = 7, and the product above it 3 * (-1) + 4 * 1 = 1.
  EXPECT_EQ(a.CrossProd(b), 7.0);
  EXPECT_TRUE((a + b).Is(2.0, 5.0, 0.0));
  EXPECT_TRUE((a - b).Is(4.0, 3.0, 0.0));
  Point2D inf(1.0, 0.0, true);
  // Scaling keeps the infinite flag, while the sum below drops it even though one of its terms has
  // it.
  const Point2D s = 2.0 * inf;
  EXPECT_TRUE(s.Is(2.0, 0.0, 0.0));
  EXPECT_TRUE(s.IsInfinite());
  EXPECT_FALSE((inf + a).IsInfinite());
  EXPECT_TRUE(Point2D(0.6, 0.8).IsUnitary());
  EXPECT_FALSE(Point2D(0.6, 0.81).IsUnitary());
  EXPECT_TRUE(Point2D(1.0, 0.0).IsOrtho(Point2D(0.0, 3.0)));
  EXPECT_FALSE(a.IsSame(nullptr));
}

TEST(Point2D, OrthogonalsAndRotation) {
  Point2D p;
  // With true the vector is turned a quarter to the left, from (1, 2) to (-2, 1), and with false
  // to the right.
  p.MakeOrtho(Point2D(1.0, 2.0), true);
  EXPECT_TRUE(p.Is(-2.0, 1.0, 0.0));
  p.MakeOrtho(Point2D(1.0, 2.0), false);
  EXPECT_TRUE(p.Is(2.0, -1.0, 0.0));

  Point2D v(1.0, 1.0);
  // MakeOrtho2 takes away the part along the given vector: (1, 1) less (1, 0) leaves (0, 1). A
  // zero vector has nothing to leave and becomes the left normal (0, 2) of the given one instead.
  // A parallel vector is refused with false.
  EXPECT_TRUE(v.MakeOrtho2(Point2D(2.0, 0.0)));
  EXPECT_TRUE(v.Is(0.0, 1.0, 1e-15));
  Point2D zero;
  EXPECT_TRUE(zero.MakeOrtho2(Point2D(2.0, 0.0)));
  EXPECT_TRUE(zero.Is(0.0, 2.0, 0.0));
  Point2D par(3.0, 0.0);
  EXPECT_FALSE(par.MakeOrtho2(Point2D(1.0, 0.0)));

  Point2D r(1.0, 0.0);
  // Relative to the centre (1, 1) the point is (0, -1). A quarter turn to the left makes that (1,
  // 0), hence (2, 1).
  r.Rotate(TUL_PI_2, Point2D(1.0, 1.0));
  EXPECT_NEAR(r.m_x, 2.0, 1e-14);
  EXPECT_NEAR(r.m_y, 1.0, 1e-14);
  Point2D n(1e-11, 0.0);
  // A vector as short as 1e-11 is refused and left as it was, so callers must check the result
  // before relying on unit length.
  EXPECT_FALSE(n.Normalize());
  EXPECT_EQ(n.m_x, 1e-11);

  Point2D a(1.0, 2.0, true);
  Point2D b(5.0, 6.0);
  a.Swap(b);
  EXPECT_TRUE(a.Is(5.0, 6.0, 0.0));
  EXPECT_FALSE(a.IsInfinite());
  EXPECT_TRUE(b.Is(1.0, 2.0, 0.0));
  EXPECT_TRUE(b.IsInfinite());
}

// Quadrants are numbered 0 to 3 counter-clockwise from the positive x axis. The argument decides
// who gets a point on an axis: false gives the quadrant that begins there, true the one that ends
// there. On the positive y axis that is 1 and 0.
TEST(Point2D, QuadrantsOnAndAroundTheAxes) {
  struct Case {
    double angle;
    int plain;
    int flagged;
  };
  // The axis band reaches to both sides, so an angle of -0.5e-10 still counts as on the x axis and
  // gives 0 or 3. At -2e-10 the flag no longer matters and both calls give 3.
  const double e = 0.5e-10;  // inside the axis band
  const double o = 2e-10;    // outside it
  const Case cases[] = {
      {0.0, 0, 3},           {e, 0, 3},
      {-e, 0, 3},            {o, 0, 0},
      {-o, 3, 3},            {TUL_PI_2 - o, 0, 0},
      {TUL_PI_2 - e, 1, 0},   {TUL_PI_2, 1, 0},
      {TUL_PI_2 + e, 1, 0},   {TUL_PI_2 + o, 1, 1},
      {TUL_PI - o, 1, 1},       {TUL_PI - e, 2, 1},
      {-TUL_PI + o, 2, 2},      {-TUL_PI_2 - o, 2, 2},
      {-TUL_PI_2 - e, 3, 2},  {-TUL_PI_2, 3, 2},
      {-TUL_PI_2 + e, 3, 2},  {-TUL_PI_2 + o, 3, 3},
  };
  for (const Case& c : cases) {
    Point2D p(std::cos(c.angle), std::sin(c.angle));
    EXPECT_EQ(p.GetQuadrant(false), c.plain) << c.angle;
    EXPECT_EQ(p.GetQuadrant(true), c.flagged) << c.angle;
  }
  // The axis points of the unit circle.
  EXPECT_EQ(Point2D(1.0, 0.0).GetQuadrant(false), 0);
  EXPECT_EQ(Point2D(1.0, 0.0).GetQuadrant(true), 3);
  EXPECT_EQ(Point2D(0.0, 1.0).GetQuadrant(false), 1);
  EXPECT_EQ(Point2D(0.0, 1.0).GetQuadrant(true), 0);
  EXPECT_EQ(Point2D(-1.0, 0.0).GetQuadrant(false), 2);
  EXPECT_EQ(Point2D(-1.0, 0.0).GetQuadrant(true), 1);
  EXPECT_EQ(Point2D(0.0, -1.0).GetQuadrant(false), 3);
  EXPECT_EQ(Point2D(0.0, -1.0).GetQuadrant(true), 2);
  // No polar angle: the last positive case.
  EXPECT_EQ(Point2D().GetPolarAngle(), 1e307);
  EXPECT_EQ(Point2D().GetQuadrant(false), 2);
  EXPECT_EQ(Point2D().GetQuadrant(true), 1);
}

// Positive angles turn counter-clockwise and the result lies above -pi and up to pi. Both methods
// must agree on these cases, including the turn to (-1, -1), which is -135 degrees and not 225.
TEST(Point2D, OrientedAngles) {
  struct Case {
    Point2D from, to;
    double oriented;
  };
  const Case cases[] = {
      {Point2D(1.0, 0.0), Point2D(-1.0, 0.0), TUL_PI},
      {Point2D(1.0, 0.0), Point2D(0.0, -1.0), -TUL_PI_2},
      {Point2D(1.0, 0.0), Point2D(0.0, 2.0), TUL_PI_2},
      {Point2D(1.0, 0.0), Point2D(1.0, 1.0), TUL_PI / 4},
      {Point2D(1.0, 0.0), Point2D(-1.0, -1.0), -3 * TUL_PI / 4},
      {Point2D(1.0, 0.0), Point2D(3.0, 0.0), 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.from.GetAngleOriented(c.to), c.oriented, 1e-14);
    EXPECT_NEAR(c.from.GetAngleOriented2(c.to), c.oriented, 1e-14);
  }
  // Compared without a tolerance: a straight reversal must give +pi, not -pi.
  EXPECT_EQ(Point2D(1.0, 0.0).GetAngleOriented(Point2D(-1.0, 0.0)), TUL_PI);
  EXPECT_EQ(Point2D(1.0, 0.0).GetAngleOriented(Point2D(0.0, -1.0)), -TUL_PI_2);
  // Nearly perpendicular: clipped to pi/2 by the 0.9999999999 bound.
  EXPECT_EQ(Point2D(1.0, 0.0).GetAngleOriented2(Point2D(1e-11, 1.0)), TUL_PI_2);
  EXPECT_EQ(Point2D(1.0, 0.0).GetAngleOriented2(Point2D(1e-11, -1.0)), -TUL_PI_2);
  // Going back on the negative side turns past -pi/2.
  EXPECT_NEAR(Point2D(1.0, 0.0).GetAngleOriented2(Point2D(-1.0, -1.0)), -3 * TUL_PI / 4, 1e-14);

  // The two methods differ on a zero vector: GetAngleOriented2 returns 1e307, which callers have
  // to check for, while GetAngleOriented throws.
  EXPECT_EQ(Point2D().GetAngleOriented2(Point2D(1.0, 0.0)), 1e307);
  std::string msg;
  EXPECT_EQ(ThrownBy([] { (void)Point2D().GetAngleOriented(Point2D(1.0, 0.0)); }, &msg), "GetAngleOriented");
  EXPECT_EQ(msg, "zero vector for Angle()");
}

// The turn past a right angle is told by the cosine, so that short vectors
// (a drawing at scale 1e-3 seen from close by) keep their obtuse angles.
TEST(Point2D, ObtuseOrientedAngleOfShortVectors) {
  for (const double s : {1e-7, 1e-6, 1e-5, 2e-5, 1e-4, 1e-2, 1.0, 1e3, 1e6}) {
    for (const double deg : {100.0, 135.0, 170.0, -100.0, -150.0}) {
      const double a = deg * TUL_PI / 180.0;
      const Point2D from(s, 0.0);
      // The second vector is twice as long, so at s = 1e-7 and 100 degrees the dot product is only
      // about -3.5e-15. Held against a fixed threshold it would pass for zero, and the obtuse
      // angle would be lost.
      const Point2D to(2.0 * s * std::cos(a), 2.0 * s * std::sin(a));
      EXPECT_NEAR(from.GetAngleOriented2(to), a, 1e-12) << s << " " << deg;
    }
  }
}

TEST(Point2D, UnsignedAngles) {
  EXPECT_EQ(Point2D(1.0, 1.0).Angle(Point2D(1.0, 1.0)), 0.0);
  // The cosine of this angle rounds to -1, so an arc cosine would give pi and miss by 1e-9. The
  // tolerance of 1e-15 needs a method that stays exact close to pi.
  EXPECT_NEAR(Point2D(1.0, 0.0).Angle(Point2D(-1.0, 1e-9)), TUL_PI - 1e-9, 1e-15);
  // A turn to the right also gives a positive angle, since Angle has no sign.
  EXPECT_NEAR(Point2D(1.0, 0.0).Angle(Point2D(0.0, -3.0)), TUL_PI_2, 1e-14);
  std::string msg;
  EXPECT_EQ(ThrownBy([] { (void)Point2D(1.0, 0.0).Angle(Point2D()); }, &msg), "Angle");
  EXPECT_EQ(msg, "One of vectors has zero length");
  // A tiny but non-zero vector is not refused.
  EXPECT_EQ(ThrownBy([] { (void)Point2D(1.0, 0.0).Angle(Point2D(1e-12, 0.0)); }), "");

  const Point2D at(1.0, 1.0);
  const Point2D a(3.0, 1.0);
  const Point2D b(1.0, 5.0);
  const Point2D c(-4.0, 1.0);
  // In the form with two pointers the point itself is the vertex: the arms are (2, 0) and (0, 4).
  EXPECT_NEAR(at.Angle(&a, &b), TUL_PI_2, 1e-14);
  // Exactly opposite: the cosine is -1, not past it.
  EXPECT_EQ(at.Angle(&a, &c), std::acos(-1.0));
  const Point2D near(1.0, 1.0 + 1e-6);
  // This form refuses an arm as short as 1e-6, whereas the form with one vector still accepts a
  // length of 1e-12. Its message differs too, so the two cannot be swapped freely.
  EXPECT_EQ(ThrownBy([&] { (void)at.Angle(&near, &a); }, &msg), "Angle");
  EXPECT_EQ(msg, "zero vector in Angle()");
}

TEST(Point2D, OrientationThresholds) {
  const Point2D o(0.0, 0.0);
  const Point2D a(1.0, 0.0);
  struct Case {
    double y;
    double sign;
  };
  // (a - o) × (b - o) is b.y for b = (0.5, y).
  const Case cases[] = {{1e-19, 1.0}, {2e-20, 1.0}, {1e-20, 0.0}, {0.0, 0.0}, {-1e-20, 0.0}, {-2e-20, -1.0}};
  for (const Case& c : cases) {
    const Point2D b(0.5, c.y);
    EXPECT_EQ(o.GetOrientation(&a, &b), c.sign) << c.y;
  }
  // The form taking a vector has a much coarser limit: a cross product of 5e-11 still gives 0,
  // while 2e-10 gives a sign.
  EXPECT_EQ(Point2D(1.0, 0.0).GetOrientation(Point2D(1.0, 5e-11)), 0.0);
  EXPECT_EQ(Point2D(1.0, 0.0).GetOrientation(Point2D(1.0, 2e-10)), 1.0);
  EXPECT_EQ(Point2D(1.0, 0.0).GetOrientation(Point2D(1.0, -2e-10)), -1.0);
}

// The ratio is the position of the point's foot on the line, 0 at a and 1 at b, and the distance
// from the line does not matter. It is not cut to that range: x = -3 gives (-3 - 1) / 4 = -1. When
// a and b are the same within tolerance, 1e307 is returned.
TEST(Point2D, RatioAlongALine) {
  const Point2D a(1.0, 1.0);
  const Point2D b(5.0, 1.0);
  EXPECT_EQ(Point2D(1.0, 7.0).GetRatio(a, b), 0.0);
  EXPECT_EQ(Point2D(5.0, -2.0).GetRatio(a, b), 1.0);
  EXPECT_EQ(Point2D(3.0, 0.0).GetRatio(a, b), 0.5);
  EXPECT_EQ(Point2D(-3.0, 0.0).GetRatio(a, b), -1.0);
  EXPECT_EQ(Point2D(3.0, 0.0).GetRatio(a, a), 1e307);
  EXPECT_EQ(Point2D(3.0, 0.0).GetRatio(a, Point2D(1.0 + 5e-11, 1.0)), 1e307);
}

TEST(Point2D, UndoStackPushPopAndModified) {
  Point2D p(1.0, 1.0);
  p.Push();
  p.Set(2.0, 2.0);
  p.Push();
  p.Set(3.0, 3.0);
  p.Push();
  EXPECT_EQ(p.GetStackCount(), 3);
  // The room grows ahead of the count: it is 1 after a first Push and 4 after the third.
  EXPECT_EQ(static_cast<const Point2D&>(p).GetStackSize(), 4);
  // The top equals the point: nothing to pop, the state stays saved.
  EXPECT_FALSE(p.PopDifferent());
  EXPECT_EQ(p.GetStackCount(), 3);
  // Discard drops the top entry without touching the point, so the next Pop restores (2, 2) from
  // the entry below.
  EXPECT_FALSE(p.Discard());
  EXPECT_EQ(p.GetStackCount(), 2);
  const DWORD before = p.GetTimeModified();
  p.Pop();
  EXPECT_TRUE(p.Is(2.0, 2.0, 0.0));
  // Pop brings back the saved time stamp along with the coordinates, so the point looks as old as
  // it was when it was pushed.
  EXPECT_LT(p.GetTimeModified(), before);

  // PopModified rolls back only what changed after the stamp.
  Point2D q(5.0, 5.0);
  const DWORD t = timeGetTime();
  q.Push();
  // q has not changed since t, so its saved state stays on the stack. After the Set below the
  // point's stamp is later than t, and the same call restores (5, 5).
  q.PopModified(t);
  EXPECT_EQ(q.GetStackCount(), 1);
  q.Set(6.0, 6.0);
  q.PopModified(t);
  EXPECT_EQ(q.GetStackCount(), 0);
  EXPECT_TRUE(q.Is(5.0, 5.0, 0.0));

  p.ResetStack();
  EXPECT_EQ(p.GetStackCount(), 0);
  // ResetStack drops the entries but keeps the room for 4.
  EXPECT_EQ(static_cast<const Point2D&>(p).GetStackSize(), 4);

  Point2D r;
  r.SetInitialStackSize(3);
  r.Push();
  EXPECT_EQ(static_cast<const Point2D&>(r).GetStackSize(), 3);
}

TEST(Point2D, ArchiveFormIsCoordinatesThenMark) {
  Point2D p(1.5, -2.0, true);
  p.SetMark(0x42);
  const auto bytes = Store([&](CArchive& ar) { p.Serialize(ar); });
  ASSERT_EQ(bytes.size(), 17u);
  double x = 0;
  double y = 0;
  std::memcpy(&x, bytes.data(), 8);
  std::memcpy(&y, bytes.data() + 8, 8);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, -2.0);
  EXPECT_EQ(bytes[16], 0x42);

  Point2D q(0.0, 0.0, false);
  q.MakeCartesian(false);
  Load(bytes, [&](CArchive& ar) { q.Serialize(ar); });
  EXPECT_TRUE(q.Is(1.5, -2.0, 0.0));
  EXPECT_EQ(q.GetMark(), 0x42);
  EXPECT_FALSE(q.IsInfinite());
  EXPECT_FALSE(q.IsCartesian());
}

TEST(Point2D, ArchiveObjectRecordsShareOnePoint) {
  Point2D p(0.25, 8.0);
  const auto bytes = Store([&](CArchive& ar) {
    ar.WriteObject(&p);
    ar.WriteObject(&p);
  });
  // 0xFFFF announces a class new to the archive, followed by its schema number, the length of its
  // name and the name itself, with low bytes first. That is 13 bytes, then 17 for the point and 2
  // for the reference to it, 32 in all.
  std::vector<BYTE> head = {0xFF, 0xFF, 0x13, 0x00, 0x07, 0x00, 'P', 'o', 'i', 'n', 't', '2', 'D'};
  ASSERT_EQ(bytes.size(), head.size() + 17 + 2);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  EXPECT_EQ(bytes[head.size() + 16], 0x31);
  // The second record refers to the object (index 2, after its class).
  EXPECT_EQ(bytes[bytes.size() - 2], 0x02);
  EXPECT_EQ(bytes[bytes.size() - 1], 0x00);

  Point2D* a = nullptr;
  Point2D* b = nullptr;
  try {
    Load(bytes, [&](CArchive& ar) { ar >> a >> b; });
  } catch (CException* e) {
    ADD_FAILURE() << "load failed: " << (e->IsKindOf(RUNTIME_CLASS(CArchiveException)) ? static_cast<CArchiveException*>(e)->m_cause : -1);
    e->Delete();
  }
  ASSERT_NE(a, nullptr);
  // Both reads give the same object, so it is deleted once.
  EXPECT_EQ(a, b);
  EXPECT_TRUE(a->Is(0.25, 8.0, 0.0));
  EXPECT_EQ(a->GetMark(), 0x31);
  delete a;
}

// The stored object is a plain Elemt, the base class. Reading it into a Point2D pointer must end
// in an archive exception, since the object has no coordinates to offer.
TEST(Point2D, ArchiveOfAnElementWhereAPointIsExpectedIsRefused) {
  Elemt e;
  const auto bytes = Store([&](CArchive& ar) { ar.WriteObject(&e); });
  bool refused = false;
  try {
    Load(bytes, [&](CArchive& ar) {
      Point2D* p = nullptr;
      ar >> p;
      delete p;
    });
  } catch (CException* ex) {
    refused = ex->IsKindOf(RUNTIME_CLASS(CArchiveException));
    ex->Delete();
  }
  EXPECT_TRUE(refused);
}

TEST(Point2D, XmlRoundTripKeepsExactCoordinatesAndTheElementBase) {
  // 0.1 has no exact binary form and -1e-300 is tiny, so they come back equal only if the text
  // carries enough digits and an exponent. The checks below use no tolerance.
  Point2D p(0.1, -1e-300);
  p.SetData(0x1234);
  p.SetSelected(true);
  XmlDocument doc;
  {
    // true makes the helper write into the document, and the false further down makes it read.
    PCExBase pc(doc, true);
    p.PersistXML(pc);
  }
  const std::string text = doc.GetXml();
  EXPECT_NE(text.find("<P2D"), std::string::npos) << text;
  EXPECT_NE(text.find("Cd"), std::string::npos) << text;
  EXPECT_NE(text.find("<El"), std::string::npos) << text;

  XmlDocument in;
  ASSERT_TRUE(in.LoadXml(text));
  Point2D q;
  {
    PCExBase pc(in, false);
    q.PersistXML(pc);
  }
  EXPECT_EQ(q.m_x, 0.1);
  EXPECT_EQ(q.m_y, -1e-300);
  EXPECT_EQ(q.GetData(), 0x1234u);
  EXPECT_TRUE(q.IsSelected());
  p.SetSelected(false);
  q.SetSelected(false);

  // Without a "P2D" element nothing changes.
  XmlDocument empty;
  ASSERT_TRUE(empty.LoadXml("<Ovo/>"));
  Point2D r(4.0, 4.0);
  PCExBase pe(empty, false);
  r.PersistXML(pe);
  EXPECT_TRUE(r.Is(4.0, 4.0, 0.0));
}

// The same r is filled twice. A polar point leaves one range in it, and the Cartesian point then
// makes it full, so what an earlier call left does not narrow the result.
TEST(Point2D, RangeOfTheForm) {
  RangeMulti r;
  Point2D polar;
  polar.MakeCartesian(false);
  polar.GetRange(r);
  EXPECT_EQ(r.GetCount(), 1);
  Point2D cart;
  cart.GetRange(r);
  EXPECT_TRUE(r.IsFull());
}

TEST(Point2D, DumpReachesTheViewer) {
  fakes::FakeControl control;
  const Point2D p(2.5, -1.0);
  p.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  char expected[64];
  std::snprintf(expected, sizeof expected, "Point2D %#8x",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&p) & 0xFFFFFFFFu));
  EXPECT_EQ(control.debugger.shown[0].name, expected);
  EXPECT_EQ(control.debugger.shown[0].option, 1);
  ASSERT_EQ(control.generator.sections.size(), 1u);
  const auto* s = control.generator.sections[0];
  EXPECT_EQ(s->type, eObjTypePointSet);
  ASSERT_EQ(s->points->rows.size(), 1u);
  // The point is dumped as a set with a single row, with 0 added as the third coordinate.
  EXPECT_EQ(s->points->rows[0][0], 2.5);
  EXPECT_EQ(s->points->rows[0][1], -1.0);
  EXPECT_EQ(s->points->rows[0][2], 0.0);
  EXPECT_EQ(s->pointSize, 4.0);
  ASSERT_FALSE(s->colors->rows.empty());
  EXPECT_EQ(s->colors->rows[0][0], 1.0);
  EXPECT_EQ(s->colors->rows[0][1], 0.0);
  EXPECT_EQ(s->colors->rows[0][2], 0.0);
}

// With neither generator nor model registered, CreateDump answers null. Dp has to cope with that
// and show nothing, so it can be called whether or not a viewer is running.
TEST(Point2D, DumpWithoutViewerDoesNothing) {
  fakes::FakeControl::Options o;
  o.registerGenerator = false;
  o.registerModel = false;
  fakes::FakeControl control(o);
  const Point2D p(1.0, 1.0);
  EXPECT_EQ(p.CreateDump(), nullptr);
  p.Dp();
  EXPECT_TRUE(control.debugger.shown.empty());
}
