// Vectors (Ovo2d), frames and the affine map between boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/base/MapAffine2D.h"
#include "geometry/base/Ovo2d.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Frame2D.h"
#include "tests/support/FakeControl.h"

using namespace Ovo;

namespace {
// Fixes the exact results of 2D vectors, local frames and the map between boxes, with most weight
// on degenerate input. The vector tests settle the tolerances, the flag for points at infinity and
// the values returned when no result exists; kUndef, which lies beyond any angle from -pi to pi,
// is one of them. The dump tests need a FakeControl alive before Dp is called, since Dp is given
// no viewer, and then read what the fake recorded. The frame tests use ToLocal and ToGlobal as
// inverses, and the map tests compare hand-computed images.
constexpr double kUndef = 9.42477796076937;
}  // namespace

// ---------------------------------------------------------------- Ovo2d

TEST(Ovo2d, ConstructionAndCopyKeepAllFields) {
  const double xy[2] = {3.0, -4.0};
  Ovo2d a(xy);
  EXPECT_EQ(a.m_x, 3.0);
  EXPECT_EQ(a.m_y, -4.0);
  EXPECT_FALSE(a.m_bInfinite);
  // The cast selects the constructor that takes an array, and a null array gives the zero vector.
  Ovo2d n(static_cast<const double*>(nullptr));
  EXPECT_EQ(n.m_x, 0.0);
  EXPECT_EQ(n.m_y, 0.0);

  Ovo2d inf(1.0, 2.0, true);
  Ovo2d c;
  // Copy takes over the infinity flag along with the coordinates, unlike the two-argument Set
  // below.
  c.Copy(&inf);
  EXPECT_TRUE(c.m_bInfinite);
  EXPECT_EQ(c.m_y, 2.0);
  c.Copy(nullptr);  // nothing happens
  EXPECT_EQ(c.m_x, 1.0);
  c.Set(5.0, 6.0);
  EXPECT_TRUE(c.m_bInfinite) << "Set (x, y) keeps the flag";
  c.Set(5.0, 6.0, false);
  EXPECT_FALSE(c.m_bInfinite);
  // Scaling comes first: (5, 6) becomes (10, 12), and subtracting (1, 1) leaves (9, 11).
  c *= 2.0;
  c -= Ovo2d(1.0, 1.0);
  EXPECT_EQ(c[0], 9.0);
  EXPECT_EQ(c[1], 11.0);
}

// Squaring 2e306 would overflow a double, so huge coordinates yield the fixed value 1e307 whatever
// their sign. Dist gives the same value for a missing point, so a caller sees it as very far away.
TEST(Ovo2d, NormSaturatesBeyondValidCoordinates) {
  EXPECT_EQ(Ovo2d(3.0, 4.0).Norm(), 5.0);
  EXPECT_EQ(Ovo2d(2e306, 0.0).Norm(), 1e307);
  EXPECT_EQ(Ovo2d(0.0, -2e306).Norm(), 1e307);
  Ovo2d a(1.0, 1.0);
  EXPECT_EQ(a.Dist(nullptr), 1e307);
  Ovo2d b(4.0, 5.0);
  EXPECT_EQ(a.Dist(&b), 5.0);
}

// A vector shorter than the tolerance has no usable direction. Both calls then return false and
// the coordinates stay as they were, so the result has to be checked before the vector is used as
// a direction.
TEST(Ovo2d, NormaliseRefusesShortVectors) {
  Ovo2d z(5e-11, 0.0);
  EXPECT_FALSE(z.Normalise());
  EXPECT_EQ(z.m_x, 5e-11);
  EXPECT_FALSE(z.SetLength(3.0));
  Ovo2d v(0.0, 2.0);
  EXPECT_TRUE(v.SetLength(3.0));
  EXPECT_DOUBLE_EQ(v.m_y, 3.0);
  EXPECT_FALSE(v.IsUnitary());
  v.Normalise();
  EXPECT_TRUE(v.IsUnitary());
}

// True turns left and false turns right. The exact comparisons need the coordinates to be swapped,
// since a turn computed with the cosine of pi / 2 would leave about 6e-17 in place of 0.
TEST(Ovo2d, Rotate90degreesBothWays) {
  Ovo2d l(1.0, 0.0);
  l.Rotate90degrees(true);
  EXPECT_EQ(l.m_x, 0.0);
  EXPECT_EQ(l.m_y, 1.0);
  Ovo2d r(1.0, 0.0);
  r.Rotate90degrees(false);
  EXPECT_EQ(r.m_x, 0.0);
  EXPECT_EQ(r.m_y, -1.0);
}

// The result tells whether the point changed, not whether the call worked. Weight 0.5 gives (1,
// 1), which p already holds, so it is false; weight 0.25 gives (0.5, 0.5).
TEST(Ovo2d, CombineReportsChange) {
  Ovo2d p(1.0, 1.0);
  EXPECT_FALSE(p.Combine(Ovo2d(0.0, 0.0), Ovo2d(2.0, 2.0), 0.5));
  EXPECT_TRUE(p.Combine(Ovo2d(0.0, 0.0), Ovo2d(2.0, 2.0), 0.25));
  EXPECT_EQ(p.m_x, 0.5);
}

// Angle is unsigned and has no value for parallel vectors, whether they point the same way or not.
// The caller gets kUndef there, not 0 or pi. A deviation of 1e-11 still counts as parallel.
TEST(Ovo2d, AngleTable) {
  struct Case {
    Ovo2d a, b;
    double expected;
  };
  const Case cases[] = {
      {{1, 0}, {2, 0}, kUndef},    // parallel: no acos
      {{1, 0}, {-3, 0}, kUndef},   // opposite
      {{1, 0}, {0, 1}, TUL_PI_2},   // acos branch
      {{1, 0}, {-1, 1}, 3 * TUL_PI / 4},
      {{0, 0}, {0, 1}, kUndef},    // zero vector
      {{1, 0}, {1, 1e-11}, kUndef},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.a.Angle(c.b), c.expected, 1e-14) << c.a.m_x << "," << c.a.m_y << " " << c.b.m_x << "," << c.b.m_y;
}

// The angle runs from a to b, positive when turning left, so (1, 0) to (-1, -1) is -135 degrees.
// Unlike Angle, it gives pi for opposite vectors and only a zero vector makes it undefined.
TEST(Ovo2d, GetAngleOrientedTable) {
  struct Case {
    Ovo2d a, b;
    double expected;
  };
  const Case cases[] = {
      {{1, 0}, {0, -1}, -TUL_PI_2},
      {{1, 0}, {0, 1}, TUL_PI_2},
      {{1, 0}, {-1, 0}, TUL_PI},            // opposite: positive
      {{1, 0}, {1, 1}, TUL_PI / 4},
      {{1, 0}, {-1, -1}, -3 * TUL_PI / 4},
      {{1, 0}, {0, 0}, kUndef},          // zero vector
      {{0, 0}, {1, 0}, kUndef},
      // directions to infinity
      {{1, 0}, {2, 0, true}, TUL_PI_2},   // this finite, other infinite: sign of other.x
      {{1, 0}, {-2, 0, true}, -TUL_PI_2},
      {{1, 0, true}, {3, 0, true}, 0.0}, // both infinite, same side
      {{1, 0, true}, {-3, 0, true}, TUL_PI},
      {{1, 0, true}, {0, 5}, TUL_PI_2},   // this infinite, other finite: sign of this.x
      {{-1, 0, true}, {0, 5}, -TUL_PI_2},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.a.GetAngleOriented(c.b), c.expected, 1e-14)
        << c.a.m_x << "," << c.a.m_y << (c.a.m_bInfinite ? "inf" : "") << " -> " << c.b.m_x << "," << c.b.m_y
        << (c.b.m_bInfinite ? "inf" : "");
}

// The direction leads from other to self and replaces self. With both finite, (3, 4) minus (0, 0)
// is divided by its length 5. If just one is infinite, the result is a finite direction with the
// flag cleared, and it is reversed when other is the infinite one.
TEST(Ovo2d, SetDirectionFromTable) {
  struct Case {
    Ovo2d self, other;
    Ovo2d expected;
  };
  const Case cases[] = {
      {{3, 4}, {0, 0}, {0.6, 0.8, false}},             // both finite: unit direction
      {{3, 4}, {0, 1, true}, {0, -1, false}},          // from a point at infinity
      {{0, 1, true}, {7, 7}, {0, 1, false}},           // towards a point at infinity
      {{0.5, 2, true}, {7, 7, true}, {1.0, 2, true}},  // both infinite
  };
  for (const Case& c : cases) {
    Ovo2d v = c.self;
    v.SetDirectionFrom(c.other);
    EXPECT_NEAR(v.m_x, c.expected.m_x, 1e-15);
    EXPECT_NEAR(v.m_y, c.expected.m_y, 1e-15);
    EXPECT_EQ(v.m_bInfinite, c.expected.m_bInfinite);
  }
}

TEST(Ovo2d, PolarAngleAndTolerances) {
  // The zero vector gives 1e307 here and not kUndef, so the two kinds of angle need different
  // checks.
  EXPECT_EQ(Ovo2d(0.0, 0.0).GetPolarAngle(), 1e307);
  EXPECT_NEAR(Ovo2d(0.0, 2.0).GetPolarAngle(), TUL_PI_2, 1e-14);
  Ovo2d a(1.0, 2.0);
  Ovo2d b(1.0 + 1e-11, 2.0);
  EXPECT_TRUE(a.IsSameGeom(&b));
  EXPECT_FALSE(a.IsSameGeom(nullptr));
  // The points are 1e-11 apart, which the default tolerance accepts and the tighter one refuses.
  EXPECT_FALSE(a.IsSameGeom(&b, 1e-12));
  // Collinear vectors may point in opposite directions.
  EXPECT_TRUE(Ovo2d(1.0, 0.0).IsCollinear(Ovo2d(-5.0, 1e-11)));
  EXPECT_FALSE(Ovo2d(1.0, 0.0).IsCollinear(Ovo2d(-5.0, 1e-9)));
  // The limit is inclusive: 1e-10 in both coordinates still counts as zero, although the length is
  // about 1.4e-10.
  EXPECT_TRUE(Ovo2d(1e-10, -1e-10).IsZero());
  EXPECT_FALSE(Ovo2d(2e-10, 0.0).IsZero());
}

TEST(Ovo2d, DumpReachesTheViewer) {
  fakes::FakeControl control;
  Ovo2d v(2.5, -1.0);
  v.Dp();
  ASSERT_EQ(control.debugger.shown.size(), 1u);
  EXPECT_EQ(control.debugger.shown[0].option, 1);
  // The name continues with an address that differs from run to run, so only its beginning is
  // compared; rfind with position 0 matches nowhere else.
  EXPECT_EQ(control.debugger.shown[0].name.rfind("Point2D 0x", 0), 0u) << control.debugger.shown[0].name;
  // The assertion stops the test before an empty list is indexed.
  ASSERT_EQ(control.generator.sections.size(), 1u);
  const auto* s = control.generator.sections[0];
  EXPECT_EQ(s->type, eObjTypePointSet);
  ASSERT_EQ(s->points->rows.size(), 1u);
  EXPECT_EQ(s->points->rows[0][0], 2.5);
  EXPECT_EQ(s->points->rows[0][1], -1.0);
  EXPECT_EQ(s->pointSize, 4.0);
  ASSERT_FALSE(s->colors->rows.empty());
  EXPECT_EQ(s->colors->rows[0][0], 1.0);
}

TEST(Ovo2d, DumpWithoutViewerDoesNothing) {
  fakes::FakeControl::Options o;
  o.registerGenerator = false;
  o.registerModel = false;
  fakes::FakeControl control(o);
  Ovo2d v(1.0, 1.0);
  // With neither a generator nor a model registered there is nothing to build a dump with, so
  // CreateDump returns null and Dp has to cope with that.
  EXPECT_EQ(v.CreateDump(), nullptr);
  v.Dp();
  EXPECT_TRUE(control.debugger.shown.empty());
}

// ---------------------------------------------------------------- Frame2D

namespace {

// Rotate turns the x axis about the frame's own origin, so the origin set before it stays where it
// is. The angle is in radians, positive to the left.
Frame2D MakeFrame(double ox, double oy, double angle) {
  Frame2D f;
  f.m_origin.Set(ox, oy);
  f.Rotate(angle);
  return f;
}

}  // namespace

TEST(Frame2D, IdentityAndAxes) {
  Frame2D f;
  EXPECT_TRUE(f.IsIdentity());
  EXPECT_TRUE(f.IsValid());
  Point2D y;
  // The y axis is not set separately: it is the x axis turned left by 90 degrees, so (0, 1) gives
  // (-1, 0).
  f.GetYAxis(y);
  EXPECT_EQ(y.m_x, 0.0);
  EXPECT_EQ(y.m_y, 1.0);
  f.Rotate(TUL_PI_2);
  EXPECT_FALSE(f.IsIdentity());
  EXPECT_NEAR(f.m_dir.m_x, 0.0, 1e-14);
  EXPECT_NEAR(f.m_dir.m_y, 1.0, 1e-14);
  f.GetYAxis(y);
  EXPECT_NEAR(y.m_x, -1.0, 1e-14);
  EXPECT_NEAR(y.m_y, 0.0, 1e-14);

  Frame2D g;
  g.m_origin.Set(5e-11, 0.0);
  // An origin 5e-11 away from zero passes under the default tolerance but not under 1e-12.
  EXPECT_TRUE(g.IsIdentity());
  EXPECT_FALSE(g.IsIdentity(1e-12));
  Frame2D h(g);
  EXPECT_TRUE(h.IsSame(g));
}

TEST(Frame2D, TranslateInFrameCoordinates) {
  Frame2D f;
  f.m_origin.Set(5, 5);
  f.m_dir.Set(0, 1);
  // The shift is given in the frame's own axes. With the x axis along (0, 1), the local step (1,
  // 0) raises the origin from (5, 5) to (5, 6).
  f.Translate(Point2D(1, 0));
  EXPECT_NEAR(f.m_origin.m_x, 5.0, 1e-15);
  EXPECT_NEAR(f.m_origin.m_y, 6.0, 1e-15);
  f.Translate(Point2D(0, 2));  // along the frame's y axis, that is -x
  EXPECT_NEAR(f.m_origin.m_x, 3.0, 1e-15);
  EXPECT_NEAR(f.m_origin.m_y, 6.0, 1e-15);
}

TEST(Frame2D, KnownConversions) {
  // Origin (2, 1), x axis along +y: the local point (1, 0) is (2, 2), the
  // local point (0, 1) is (1, 1).
  const Frame2D f = MakeFrame(2, 1, TUL_PI_2);
  Point2D p(1, 0);
  f.ToGlobal(p);
  EXPECT_NEAR(p.m_x, 2.0, 1e-14);
  EXPECT_NEAR(p.m_y, 2.0, 1e-14);
  Point2D q(0, 1);
  f.ToGlobal(q);
  EXPECT_NEAR(q.m_x, 1.0, 1e-14);
  EXPECT_NEAR(q.m_y, 1.0, 1e-14);
  // Vectors turn but do not move.
  Point2D v(0, 1);
  f.ToGlobalVector(v);
  EXPECT_NEAR(v.m_x, -1.0, 1e-14);
  EXPECT_NEAR(v.m_y, 0.0, 1e-14);
  f.ToLocalVector(v);
  EXPECT_NEAR(v.m_x, 0.0, 1e-14);
  EXPECT_NEAR(v.m_y, 1.0, 1e-14);
  // An Ovo2d is converted as a point; its flag stays.
  Ovo2d o(2, 2, true);
  // The origin (2, 1) is subtracted first, which leaves (0, 1). That is one unit along the frame's
  // x axis, hence (1, 0).
  f.ToLocal(o);
  EXPECT_NEAR(o.m_x, 1.0, 1e-14);
  EXPECT_NEAR(o.m_y, 0.0, 1e-14);
  EXPECT_TRUE(o.m_bInfinite);
}

// Global -> local -> global for frames of several origins and turns.
TEST(Frame2D, RoundTripTable) {
  struct FrameCase {
    double ox, oy, angle;
  };
  const FrameCase frames[] = {
      {0, 0, 0}, {5, -3, 0.3}, {-100, 250, 2.5}, {1e5, 1e5, -1.9}, {0.5, 0.5, TUL_PI},
  };
  const Point2D points[] = {{0, 0}, {1, 0}, {-7.5, 3.25}, {1e4, -2e4}, {5, -3}};
  for (const FrameCase& fc : frames) {
    const Frame2D f = MakeFrame(fc.ox, fc.oy, fc.angle);
    for (const Point2D& g : points) {
      Point2D p(g);
      f.ToLocal(p);
      // Conversions work in place, so the local coordinates are saved before p is turned back into
      // global ones.
      Point2D l(p);
      f.ToGlobal(p);
      // Rounding errors grow with the coordinates, so the tolerance does too. An origin at (1e5,
      // 1e5) has the norm 141421 and allows about 1.4e-5, while small values keep 1e-10.
      const double tol = 1e-10 * std::max(1.0, g.Norm() + f.m_origin.Norm());
      EXPECT_NEAR(p.m_x, g.m_x, tol) << fc.ox << " " << fc.oy << " " << fc.angle;
      EXPECT_NEAR(p.m_y, g.m_y, tol);
      // The local coordinates keep the distance from the origin.
      EXPECT_NEAR(l.Norm(), g.Dist(&f.m_origin), tol);
    }
  }
}

TEST(Frame2D, LinesAndFramesRoundTrip) {
  const Frame2D f = MakeFrame(3, -2, 0.7);
  Lineal2D line(Point2D(1, 1), Point2D(4, 5));
  const Lineal2D original(line);
  f.ToLocal(line);
  EXPECT_TRUE(line.IsValid()) << "the direction stays a unit vector";
  // Without this check a ToLocal that did nothing would also pass the round trip.
  EXPECT_FALSE(line.IsSame(original));
  f.ToGlobal(line);
  EXPECT_TRUE(line.IsSame(original, 1e-12));

  // A frame in local coordinates of itself is the identity.
  Frame2D g(f);
  f.ToLocal(g);
  EXPECT_TRUE(g.IsIdentity(1e-12));
  f.ToGlobal(g);
  EXPECT_TRUE(g.IsSame(f, 1e-12));
}

TEST(Frame2D, ToLocalLeavesAnUnchangedPointUnstamped) {
  // The identity leaves a point as it is: Copy sees no change and stamps
  // nothing.
  Frame2D f;
  Point2D p(3, 4);
  // The stamp is read after construction, so that only a change made by the conversion could alter
  // it.
  const DWORD before = p.GetTimeModified();
  f.ToLocal(p);
  EXPECT_EQ(p.GetTimeModified(), before);
  EXPECT_EQ(p.m_x, 3.0);
}

// ---------------------------------------------------------------- MapAffine2D

TEST(MapAffine2D, MapsBetweenBoxes) {
  // [0, 10] x [0, 5] onto [100, 120] x [-1, 0]: x doubles and shifts, y
  // shrinks to a fifth.
  const MapAffine2D m(RangeR12D(0, 10, 0, 5), RangeR12D(100, 120, -1, 0));
  struct Case {
    double x, y, ex, ey;
  };
  // The last point lies outside the source box and is not clamped: x = 100 + 2 * (-1) = 98 and y =
  // -1 + 10 / 5 = 1.
  const Case cases[] = {
      {0, 0, 100, -1}, {10, 5, 120, 0}, {5, 2.5, 110, -0.5}, {-1, 10, 98, 1},  // outside maps linearly too
  };
  for (const Case& c : cases) {
    Ovo2d out(0, 0, true);
    m.Map(Ovo2d(c.x, c.y), out);
    EXPECT_NEAR(out.m_x, c.ex, 1e-12) << c.x << ", " << c.y;
    EXPECT_NEAR(out.m_y, c.ey, 1e-12);
    EXPECT_TRUE(out.m_bInfinite) << "the flag of the output is left alone";
  }
  // In place.
  Ovo2d v(5, 5);
  // Input and output may be the same object, because each output coordinate depends only on the
  // same coordinate of the input.
  m.Map(v, v);
  EXPECT_NEAR(v.m_x, 110, 1e-12);
  EXPECT_NEAR(v.m_y, 0, 1e-12);

  // A box maps onto its image, ends ordered.
  RangeR12D out;
  m.Map(RangeR12D(2, 4, 0, 5), out);
  EXPECT_NEAR(out[0].m_min, 104, 1e-12);
  EXPECT_NEAR(out[0].m_max, 108, 1e-12);
  EXPECT_NEAR(out[1].m_min, -1, 1e-12);
  EXPECT_NEAR(out[1].m_max, 0, 1e-12);
}

TEST(MapAffine2D, ReversedAxisAndRanges) {
  MapAffine2D m;
  m.Set(RangeR12D(0, 1, 0, 1), RangeR12D(0, 1, 0, 1));
  // The y target runs downwards, as in device coordinates.
  RangeR12D target(0, 640, 480, 0);
  // Index 0 stands for the source box and 1 for the target. The ends 480 and 0 keep their order,
  // which is what flips the axis: y = 480 + 0.25 * (0 - 480) = 360.
  m.SetRange(1, target);
  Ovo2d out;
  m.Map(Ovo2d(0.25, 0.25), out);
  EXPECT_NEAR(out.m_x, 160, 1e-12);
  EXPECT_NEAR(out.m_y, 360, 1e-12);
  RangeR12D back;
  m.GetRange(1, back);
  // The reversed range comes back as it was stored, so a caller cannot rely on the minimum being
  // the smaller end.
  EXPECT_EQ(back[1].m_min, 480);
  EXPECT_EQ(back[1].m_max, 0);
  m.GetRange(0, back);
  EXPECT_EQ(back[0].m_max, 1);
}

// Replacing the source box alone would change the map, so the target has to move with it. Here x
// maps to 3 + x / 10, so the new source range -20 to 7 belongs to the target range 1 to 3.7.
TEST(MapAffine2D, MoveSourceKeepsTheMapping) {
  MapAffine2D m(RangeR12D(0, 10, -5, 5), RangeR12D(3, 4, 100, 300));
  const MapAffine2D before(m);
  m.MoveSource(RangeR12D(-20, 7, 1, 2));
  RangeR12D src;
  m.GetRange(0, src);
  EXPECT_EQ(src[0].m_min, -20);
  EXPECT_EQ(src[1].m_max, 2);
  // The last point lies outside both source boxes, which shows that the two maps agree everywhere
  // and not just where the boxes overlap.
  const Ovo2d points[] = {{0, 0}, {10, 5}, {-20, 1}, {7, 2}, {123.5, -77.25}};
  for (const Ovo2d& p : points) {
    Ovo2d a, b;
    before.Map(p, a);
    m.Map(p, b);
    EXPECT_NEAR(a.m_x, b.m_x, 1e-9) << p.m_x << ", " << p.m_y;
    EXPECT_NEAR(a.m_y, b.m_y, 1e-9);
  }
}
