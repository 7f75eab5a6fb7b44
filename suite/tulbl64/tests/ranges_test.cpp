// Real, angle, multi and integer ranges, range sets, the affine map and the
// one-dimensional grid.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "tulbl64/ranges.h"

namespace {
using namespace Ovo;
}

TEST(RangeR1, DefaultIsEmptyAndSetKeepsOrder) {
  RangeR1 r;
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.GetLength(), 0.0);
  // Set stores the ends as given, and a minimum above the maximum counts as empty. MakeValid swaps
  // them and so turns it into [2,5].
  r.Set(5, 2);
  EXPECT_TRUE(r.IsEmpty());
  r.MakeValid();
  EXPECT_EQ(r.GetMin(), 2);
  EXPECT_EQ(r.GetMax(), 5);
  RangeR1 u;
  u.SetUnordered(3, -1);
  EXPECT_EQ(u.GetMin(), -1);
  EXPECT_EQ(u.GetMax(), 3);
  // Include returns whether the range had to grow: 7 moves the upper end, while 0 already lies
  // inside [-1,3].
  EXPECT_TRUE(u.Include(7));
  EXPECT_FALSE(u.Include(0));
  EXPECT_EQ(u.GetMax(), 7);
  RangeR1 e;
  // An empty range has no ends to compare with, so the first value becomes both ends.
  EXPECT_TRUE(e.Include(4));
  EXPECT_TRUE(e.IsSingleton());
  EXPECT_TRUE(e.IsSingleton(4, 1e-10));
}

TEST(RangeR1, VirtualSetIsTheSecondSlot) {
  struct Counting : RangeR1 {
    int calls = 0;
    // Overriding Set lets the test count the calls made through the base reference. SetUnordered
    // must also go through the virtual Set, which makes two calls in all; a derived class can then
    // see each change in one place.
    void Set(double a, double b) override {
      ++calls;
      RangeR1::Set(a, b);
    }
  } c;
  RangeR1& base = c;
  base.Set(0, 1);
  base.SetUnordered(3, 2);
  EXPECT_EQ(c.calls, 2);
}

TEST(RangeR1, UniteIntersect) {
  RangeR1 a(0, 2), b(1, 3), c(5, 6), empty;
  // Intersect and Unite change the range in place, so x is set back to a before each new
  // operation.
  RangeR1 x = a;
  EXPECT_TRUE(x.Intersect(b));
  EXPECT_EQ(x.GetMin(), 1);
  EXPECT_EQ(x.GetMax(), 2);
  x = a;
  EXPECT_FALSE(x.Intersect(c));  // disjoint
  EXPECT_TRUE(x.IsEmpty());
  x = a;
  EXPECT_FALSE(x.Intersect(empty));
  x = a;
  // A union of ranges is one range, so the gap is covered too: [0,2] and [5,6] give [0,6]. Uniting
  // with [1,3] or an empty range then changes nothing and returns false.
  EXPECT_TRUE(x.Unite(c));
  EXPECT_EQ(x.GetMax(), 6);
  EXPECT_FALSE(x.Unite(b));
  EXPECT_FALSE(x.Unite(empty));
  RangeR1 touching(2, 4);
  x = a;
  EXPECT_TRUE(x.Intersect(touching));
  // Ranges that share just an end still intersect, in the single point 2. Passing true to
  // IsIntersection rules out such contact.
  EXPECT_TRUE(x.IsSingleton());
  EXPECT_TRUE(a.IsIntersection(touching));
  EXPECT_FALSE(a.IsIntersection(touching, true));
  EXPECT_TRUE(a.IsEmptyIntersection(c));
  // The distance is the gap between the nearer ends, 5 - 2 = 3.
  EXPECT_DOUBLE_EQ(a.GetDist(c), 3.0);
}

TEST(RangeR1, StaticInIsOrderFreeWithTolerance) {
  // The ends may come in either order, and the tolerance widens both sides: with 1e-10, 2 +
  // 0.5e-10 still counts as inside [0,2] and 2 + 2e-10 does not. With a tolerance of 0 a single
  // point contains nothing but itself.
  struct Case { double v, a, b, tol; bool in; };
  const Case cases[] = {
      {1, 0, 2, 1e-10, true},   {1, 2, 0, 1e-10, true},         {2 + 0.5e-10, 0, 2, 1e-10, true},
      {2 + 2e-10, 0, 2, 1e-10, false}, {-0.5e-10, 2, 0, 1e-10, true}, {-2e-10, 2, 0, 1e-10, false},
      {3, 3, 3, 0, true},       {3.0000001, 3, 3, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(RangeR1::In(c.v, c.a, c.b, c.tol), c.in) << c.v;
}

TEST(RangeR1, GetPointLocationAndFindLimit) {
  const RangeR1 r(0, 10);
  // The column limit is the FindLimit result: 0 at the lower end, 1 at the upper end and 2 at
  // neither. The tolerance applies on both sides of an end, so a value slightly inside counts as
  // being at the end as well.
  struct Case { double v; int loc, limit; };
  const Case cases[] = {
      {5, RangeR1::eLocnInside, 2},
      {0, RangeR1::eLocnAtMin, 0},
      {0.5e-10, RangeR1::eLocnAtMin, 0},
      {-0.5e-10, RangeR1::eLocnAtMin, 0},
      {-2e-10, RangeR1::eLocnBelow, 2},
      {2e-10, RangeR1::eLocnInside, 2},
      {10, RangeR1::eLocnAtMax, 1},
      {10 + 0.5e-10, RangeR1::eLocnAtMax, 1},
      {10 + 2e-10, RangeR1::eLocnAbove, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.GetPointLocation(c.v, 1e-10), c.loc) << c.v;
    EXPECT_EQ(r.FindLimit(c.v, 1e-10), c.limit) << c.v;
  }
  const RangeR1 single(3, 3);
  EXPECT_EQ(single.GetPointLocation(3), RangeR1::eLocnAtBoth);
  // Both ends match, and the lower one is reported.
  EXPECT_EQ(single.FindLimit(3), 0);
  EXPECT_EQ(single.GetPointLocation(3.1), RangeR1::eLocnAbove);
  EXPECT_EQ(RangeR1().GetPointLocation(0), RangeR1::eLocnUndef);
  // An empty range has no ends, so it gets 3 and not the 2 that means away from both ends.
  EXPECT_EQ(RangeR1().FindLimit(0), 3);
  // The reading that the 2D boxes rely on: 1 inside, 2..4 at an end, >= 5 outside.
  for (double v : {-1.0, 11.0}) EXPECT_GE(r.GetPointLocation(v), 5);
}

TEST(RangeR1, MetricsAndMaps) {
  RangeR1 r(2, 6);
  EXPECT_DOUBLE_EQ(r.GetLength(), 4);
  EXPECT_DOUBLE_EQ(r.GetCenter(), 4);
  EXPECT_DOUBLE_EQ(r.GetRatio(3), 0.25);
  // The ratio is not limited to 0 to 1: (10 - 2) / 4 = 2. Limiting a value is the job of ToRange.
  EXPECT_DOUBLE_EQ(r.GetRatio(10), 2.0);
  EXPECT_DOUBLE_EQ(r.GetPoint(0.75), 5);
  EXPECT_DOUBLE_EQ(r.ToRange(-1), 2);
  EXPECT_DOUBLE_EQ(r.ToRange(9), 6);
  EXPECT_DOUBLE_EQ(RangeR1::ToRange(0.01, 100, 1000), 100);
  // The source has no length to divide by, and the ratio is defined as 0 instead.
  EXPECT_DOUBLE_EQ(RangeR1::GetRatio(5, 0, 0), 0.0);
  double v = 4;
  // The value is replaced by its ratio only when it lies inside the range: 4 becomes 0.5, while 7
  // is refused and kept.
  EXPECT_TRUE(r.ToUnitRange(v));
  EXPECT_DOUBLE_EQ(v, 0.5);
  v = 7;
  EXPECT_FALSE(r.ToUnitRange(v));
  EXPECT_EQ(v, 7);
  EXPECT_DOUBLE_EQ(r.Map(4, RangeR1(0, 1)), 0.5);
  EXPECT_DOUBLE_EQ(RangeR1(1, 1).Map(7, RangeR1(0, 10)), 5);  // degenerate source: target centre
  RangeR1 m(2, 4);
  // The target falls from 10 to 0, so 2 maps to 5 and 4 maps to 0. The ends change places and the
  // range stays ordered as [0,5].
  m.Map(RangeR1(0, 4), RangeR1(10, 0));  // reversed target
  EXPECT_DOUBLE_EQ(m.GetMin(), 0);
  EXPECT_DOUBLE_EQ(m.GetMax(), 5);
  RangeR1 z(0, 4);
  // The amount is relative to the length and shared by both sides: half of 4 is removed, 1 at each
  // end. Scale(2) then doubles the length about the same centre, giving [0,4] again.
  z.Inflate(-0.5);
  EXPECT_DOUBLE_EQ(z.GetMin(), 1);
  EXPECT_DOUBLE_EQ(z.GetMax(), 3);
  z.Scale(2);
  EXPECT_DOUBLE_EQ(z.GetLength(), 4);
  // A negative factor reverses the ends, so they have to be exchanged to keep the minimum first.
  z *= -1;
  EXPECT_DOUBLE_EQ(z.GetMin(), -4);
  EXPECT_DOUBLE_EQ(z.GetMax(), 0);
  // Limit 1 is the upper end. It moves to 10 and the lower end follows to 6, keeping the length of
  // 4.
  z.SetLimitKeepLength(1, 10);
  EXPECT_DOUBLE_EQ(z.GetMin(), 6);
  EXPECT_EQ(z.IsNearLimit(10), eTriYes);
  EXPECT_EQ(z.IsNearLimit(6), eTriNo);
  // The value 8 is equally far from both ends, so neither is nearer.
  EXPECT_EQ(z.IsNearLimit(8), eTriUndef);
  EXPECT_EQ(RangeR1(1, 2).ToString(), "[1,2]");
  EXPECT_EQ(RangeR1().ToString(), "[]");
}

TEST(RangeR1, SegmentsOfAGrid) {
  RangeR1 r(0, 10);
  bool knot = false;
  // Four cells divide [0,10] into steps of 2.5, with inner knots at 2.5, 5 and 7.5; the value 1.0
  // falls into cell 0.
  EXPECT_EQ(r.GetSegment(1.0, 4, knot), 0);
  EXPECT_FALSE(knot);
  EXPECT_EQ(r.GetSegment(5.0, 4, knot), 2);  // on a knot: the cell above
  EXPECT_TRUE(knot);
  // This value is slightly below the knot but within tolerance, so it is treated like 5.0 and goes
  // to cell 2, not cell 1.
  EXPECT_EQ(r.GetSegment(5.0 - 0.5e-10, 4, knot), 2);
  EXPECT_TRUE(knot);
  // The upper end has no cell above it, so it belongs to the last cell. Values below the range go
  // to the first cell.
  EXPECT_EQ(r.GetSegment(10.0, 4, knot), 3);  // upper end: last cell
  EXPECT_EQ(r.GetSegment(-3.0, 4, knot), 0);
  // With no cells there is no valid index, and -1 says so.
  EXPECT_EQ(r.GetSegment(1.0, 0, knot), -1);
  RangeR1 cell;
  r.GetSegment(1, 4, cell);
  EXPECT_DOUBLE_EQ(cell.GetMin(), 2.5);
  EXPECT_DOUBLE_EQ(cell.GetMax(), 5.0);
}

TEST(RangeS1, LengthFullAndSeam) {
  // The arc runs counterclockwise from 3 to -3 through pi, so its length is 2 pi - 6, about 0.283,
  // although the second number is the smaller one.
  RangeS1 across(3.0, -3.0);  // ccw through pi
  EXPECT_NEAR(across.GetLength(), TUL_2PI - 6.0, 1e-9);
  EXPECT_TRUE(across.In(TUL_PI));
  EXPECT_FALSE(across.In(0.0));
  EXPECT_TRUE(across.IsSingular());
  EXPECT_NEAR(across.GetPoint(0.5), TUL_PI, 1e-9);
  EXPECT_NEAR(across.GetRatio(TUL_PI), 0.5, 1e-9);
  // Both ends are the same direction, yet this is the whole circle, while equal numbers such as
  // [1,1] mean a single angle. The difference between the given ends therefore has to be judged
  // before they are reduced.
  RangeS1 full(0.0, TUL_2PI);
  EXPECT_TRUE(full.IsFull());
  EXPECT_NEAR(full.GetLength(), TUL_2PI, 1e-12);
  EXPECT_TRUE(full.In(-2.0));
  RangeS1 zero(1.0, 1.0);
  EXPECT_FALSE(zero.IsFull());
  EXPECT_EQ(zero.GetLength(), 0.0);
  EXPECT_TRUE(zero.In(1.0));
  EXPECT_FALSE(zero.In(1.1));
  RangeS1 ext(0.0, TUL_PI_2);
  // The external arc is the rest of the circle: 2 pi - pi / 2 = 3 pi / 2.
  ext.SetExternal(true);
  EXPECT_NEAR(ext.GetLength(), 3 * TUL_PI_2, 1e-9);
  EXPECT_TRUE(ext.In(TUL_PI));
  EXPECT_TRUE(ext.In(0.0));  // the ends belong to both arcs
  EXPECT_FALSE(ext.In(0.5));
}

TEST(RangeS1, Intersect) {
  // Two arcs can overlap in two separate places, so the caller has to provide room for two
  // results.
  RangeS1 out[2];
  // Overlap across the seam.
  EXPECT_EQ(RangeS1::Intersect(RangeS1(2.0, -2.0), RangeS1(3.0, -3.0 + 0.5), out), 1);
  // The first arc runs from 2 through pi to -2 and contains all of the second one, whose end is
  // -3.0 + 0.5 = -2.5.
  EXPECT_NEAR(out[0].GetStart(), 3.0, 1e-9);
  EXPECT_NEAR(out[0].GetEnd(), -2.5, 1e-9);
  // Disjoint.
  EXPECT_EQ(RangeS1::Intersect(RangeS1(0.0, 1.0), RangeS1(2.0, 3.0), out), 0);
  RangeS1 a(0.0, 1.0);
  EXPECT_FALSE(a.Intersect(RangeS1(2.0, 3.0)));
  // Two pieces: a long arc and an arc that covers both of its ends.
  EXPECT_EQ(RangeS1::Intersect(RangeS1(0.0, 3.0 * TUL_PI_2), RangeS1(-TUL_PI + 0.5, 0.5), out), 2);
  // The long arc ends at 3 pi / 2, which is the direction -pi / 2. The second arc starts shortly
  // before that and ends at 0.5, past the long arc's start at 0, so there is one piece at each
  // end.
  EXPECT_NEAR(out[0].GetStart(), 0.0, 1e-9);
  EXPECT_NEAR(out[0].GetEnd(), 0.5, 1e-9);
  EXPECT_NEAR(out[1].GetStart(), -TUL_PI + 0.5, 1e-9);
  EXPECT_NEAR(out[1].GetEnd(), -TUL_PI_2, 1e-9);
  // With a full range.
  RangeS1 f;
  f.SetFull();
  EXPECT_EQ(RangeS1::Intersect(f, RangeS1(1.0, 2.0), out), 1);
  EXPECT_NEAR(out[0].GetStart(), 1.0, 1e-12);
}

TEST(Range, FullEmptyAndAngles) {
  Range r;
  EXPECT_TRUE(r.IsEmpty());
  // Being full is kept apart from the ends, so even 1e300 is inside. Setting ordinary ends with
  // Set takes that state away again.
  r.SetFull();
  EXPECT_TRUE(r.IsFull());
  EXPECT_TRUE(r.In(1e300));
  r.Set(0, 1);
  EXPECT_FALSE(r.IsFull());
  // As real numbers these ends would be an empty range; as angles they describe the short arc
  // through pi.
  Range ang(3.0, -3.0, Range::eScalarAngle);
  EXPECT_TRUE(ang.In(TUL_PI));
  EXPECT_FALSE(ang.In(0.0));
}

Range Angle(double a, double b) { return Range(a, b, Range::eScalarAngle); }

// The scalar type is set before SetFull, so the result is a full circle with ends at -pi and pi
// and not an unlimited real range.
Range FullAngle() {
  Range r = Angle(0, 0);
  r.SetFull();
  return r;
}

TEST(Range, AngleEmptyFollowsTheUnsetEnds) {
  Range r;
  r.SetScalarType(Range::eScalarAngle);
  EXPECT_TRUE(r.IsEmpty());
  // Ends not ordered numerically are still a sweep: not empty.
  EXPECT_FALSE(Angle(3.0, -3.0).IsEmpty());
  // The qualified call uses the base class rule, which sees 3 > -3 and reports an empty range.
  // Range has to apply its own rule for angles.
  EXPECT_TRUE(Angle(3.0, -3.0).RangeR1::IsEmpty());
  EXPECT_FALSE(Angle(1.0, 1.0).IsEmpty());
  Range f = FullAngle();
  EXPECT_FALSE(f.IsEmpty());
  // Emptying must clear the full state as well, otherwise the range would still contain every
  // angle.
  f.SetEmpty();
  EXPECT_TRUE(f.IsEmpty());
  EXPECT_FALSE(f.IsFull());
  EXPECT_FALSE(f.In(0.0));
  // Real ranges keep the numeric rule.
  EXPECT_TRUE(Range(3.0, -3.0).IsEmpty());
}

TEST(Range, AngleIncludeGrowsTheNearerEnd) {
  struct Case {
    const char* what;
    Range r;
    double v;
    bool grew;
    double min, max;  // expected ends after the call
    bool full;
  };
  Range empty;
  empty.SetScalarType(Range::eScalarAngle);
  // Afterwards the lower end is reduced to the interval from -pi to pi, and the upper end may
  // exceed pi so that the ends stay in order. In the gap case, 6.2 is 0.2 past the end 6.0 but
  // just 0.083 before the start at 2 pi, so the start moves to 6.2 - 2 pi.
  const Case cases[] = {
      {"empty takes the value, reduced", empty, 3.0 * TUL_PI_2, true, -TUL_PI_2, -TUL_PI_2, false},
      {"singleton grows forward", Angle(1.0, 1.0), 1.5, true, 1.0, 1.5, false},
      {"singleton grows backward", Angle(1.0, 1.0), 0.5, true, 0.5, 1.0, false},
      {"value inside changes nothing", Angle(0.0, 1.0), 0.5, false, 0.0, 1.0, false},
      {"value at an end within tolerance", Angle(0.0, 1.0), 1.0 + 5e-11, false, 0.0, 1.0, false},
      {"end moves across the seam", Angle(2.5, 3.0), -3.0, true, 2.5, 6.28318530717958 - 3.0, false},
      {"start moves back across the seam", Angle(-3.0, -2.5), 3.0, true, 3.0, 6.28318530717958 - 2.5, false},
      {"seam-crossing range grows at its end", Angle(3.0, -3.0), -2.0, true, 3.0, 6.28318530717958 - 2.0, false},
      {"value in the gap goes to the nearer end", Angle(0.0, 6.0), 6.2, true, 6.2 - 6.28318530717958, 6.0, false},
      {"full changes nothing", FullAngle(), 2.0, false, -TUL_PI, TUL_PI, true},
  };
  for (const Case& c : cases) {
    Range r = c.r;
    EXPECT_EQ(r.Include(c.v), c.grew) << c.what;
    EXPECT_NEAR(r.GetMin(), c.min, 1e-12) << c.what;
    EXPECT_NEAR(r.GetMax(), c.max, 1e-12) << c.what;
    EXPECT_EQ(r.IsFull(), c.full) << c.what;
    // Whatever end was moved, the included value must lie in the range afterwards.
    EXPECT_TRUE(r.In(c.v)) << c.what;
  }
  // Real ranges: the numeric rule.
  Range real(0, 1);
  EXPECT_TRUE(real.Include(-2));
  EXPECT_DOUBLE_EQ(real.GetMin(), -2);
}

TEST(Range, AngleIncludeOfExternalRangeGrowsTheCoveredArc) {
  // External [-1, 1]: covers the long arc from 1 round to -1.
  Range r = Angle(-1.0, 1.0);
  r.SetExternal(true);
  // The value 0.9 lies in the uncovered part, 0.1 before the covered arc begins at 1, so that end
  // moves. The result is written as an ordinary arc from 0.9 to 2 pi - 1, which is why the
  // external mark is gone.
  EXPECT_TRUE(r.Include(0.9));
  EXPECT_FALSE(r.IsExternal());
  EXPECT_NEAR(r.GetMin(), 0.9, 1e-12);
  EXPECT_NEAR(r.GetMax(), 6.28318530717958 - 1.0, 1e-12);
  EXPECT_TRUE(r.In(TUL_PI));
  EXPECT_FALSE(r.In(0.0));
}

TEST(Range, AngleUnion) {
  struct Case {
    const char* what;
    Range a, b;
    double min, max;
    bool full;
  };
  Range empty;
  empty.SetScalarType(Range::eScalarAngle);
  // Where the arcs are apart, the shorter gap is filled: between [0,1] and [2,3] the gap from 1 to
  // 2 is 1 wide and the way round from 3 to 0 is about 3.28, so the union is [0,3]. Arcs that
  // overlap at both ends leave no gap and give the full circle.
  const Case cases[] = {
      {"other inside", Angle(0.0, 1.0), Angle(0.2, 0.8), 0.0, 1.0, false},
      {"gap closed the short way", Angle(0.0, 1.0), Angle(2.0, 3.0), 0.0, 3.0, false},
      {"gap closed across the seam", Angle(2.5, 3.0), Angle(-3.0, -2.5), 2.5, 6.28318530717958 - 2.5, false},
      {"other before across the seam", Angle(-3.0, -2.5), Angle(2.5, 3.0), 2.5, 6.28318530717958 - 2.5, false},
      {"overlap at both ends covers the circle", Angle(0.0, 4.0), Angle(3.0, 0.5), -TUL_PI, TUL_PI, true},
      {"empty other", Angle(0.0, 1.0), empty, 0.0, 1.0, false},
      {"empty this takes the other", empty, Angle(3.0, -3.0), 3.0, 6.28318530717958 - 3.0, false},
      {"full other", Angle(0.0, 1.0), FullAngle(), -TUL_PI, TUL_PI, true},
  };
  for (const Case& c : cases) {
    Range r = c.a;
    r += c.b;
    EXPECT_NEAR(r.GetMin(), c.min, 1e-12) << c.what;
    EXPECT_NEAR(r.GetMax(), c.max, 1e-12) << c.what;
    EXPECT_EQ(r.IsFull(), c.full) << c.what;
  }
  Range real(0, 1);
  real += Range(5, 6);
  EXPECT_DOUBLE_EQ(real.GetMax(), 6);
  EXPECT_DOUBLE_EQ(real.GetMin(), 0);
}

TEST(RangeMulti, ResetIsFullAndAngularPieces) {
  RangeMulti m;
  // A fresh object holds two ranges, and Reset has to bring back both of them, whatever an
  // intersection left behind.
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_TRUE(m.IsFull());
  // This is the pair of arcs that meet in two pieces, here given as plain ranges of angles. The
  // pieces are kept in order, and FindRange returns the index of the one that holds the angle, or
  // -1 for an angle in neither.
  EXPECT_EQ(m.IntersectS1(RangeR1(0.0, 3.0 * TUL_PI_2), RangeR1(-TUL_PI + 0.5, 0.5)), 2);
  EXPECT_EQ(m.FindRange(0.25), 0);
  EXPECT_EQ(m.FindRange(-2.0), 1);
  EXPECT_EQ(m.FindRange(2.0), -1);
  m.Reset();
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_TRUE(m.IsFull());
  m.SetFullAngle();
  EXPECT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.FindRange(-3.0), 0);
}

TEST(RangeEx, Subtract) {
  // The fields ra and rb are the part to take away, and min and max are the ends that remain.
  // lowerCut is true in the case where the part removed took the lower end with it.
  struct Case { double a, b, ra, rb; int pieces; double min, max; bool lowerCut; };
  const Case cases[] = {
      {0, 10, 3, 4, 2, 0, 3, false},
      {0, 10, -1, 4, 1, 4, 10, true},
      {0, 10, 6, 12, 1, 0, 6, false},
      {0, 10, -1, 11, 0, 0, 0, false},
      {0, 10, 20, 30, 1, 0, 10, false},
  };
  for (const Case& c : cases) {
    RangeEx r(c.a, c.b);
    // The argument is also an output. Removing [3,4] from [0,10] leaves two pieces: r keeps [0,3]
    // and cut receives [4,10].
    RangeR1 cut(c.ra, c.rb);
    // The flag starts as true so that a false result shows that Subtract has written it.
    bool lower = true;
    EXPECT_EQ(r.Subtract(cut, &lower), c.pieces);
    if (c.pieces > 0) {
      EXPECT_DOUBLE_EQ(r.GetMin(), c.min);
      EXPECT_DOUBLE_EQ(r.GetMax(), c.max);
    } else {
      EXPECT_TRUE(r.IsEmpty());
    }
    EXPECT_EQ(lower, c.lowerCut);
    if (c.pieces == 2) {
      EXPECT_DOUBLE_EQ(cut.GetMin(), 4);
      EXPECT_DOUBLE_EQ(cut.GetMax(), 10);
    }
  }
}

TEST(SetR1, UniteIntersectComplement) {
  SetR1 s;
  // The ranges are added out of order and with an overlap. The set keeps them sorted and disjoint:
  // [0,1] and [0.5,2] merge into [0,2], which stands before [5,6].
  s.Unite(RangeR1(5, 6));
  s.Unite(RangeR1(0, 1));
  s.Unite(RangeR1(0.5, 2));
  ASSERT_EQ(s.GetSize(), 2);
  EXPECT_DOUBLE_EQ(s[0].GetMax(), 2);
  EXPECT_DOUBLE_EQ(s[1].GetMin(), 5);
  SetR1 c;
  // The complement is taken within [-1,10] and consists of [-1,0], [2,5] and [6,10].
  EXPECT_TRUE(s.GetComplimentarySet(RangeR1(-1, 10), c));
  ASSERT_EQ(c.GetSize(), 3);
  EXPECT_DOUBLE_EQ(c[0].GetMin(), -1);
  EXPECT_DOUBLE_EQ(c[0].GetMax(), 0);
  EXPECT_DOUBLE_EQ(c[1].GetMin(), 2);
  EXPECT_DOUBLE_EQ(c[2].GetMax(), 10);
  // The set covers all of [0,2], so nothing remains and the result is false.
  EXPECT_FALSE(s.GetComplimentarySet(RangeR1(0, 2), c));
  EXPECT_TRUE(s.Intersect(RangeR1(1.5, 5.5)));
  // What is left is [1.5,2] and [5,5.5], each 0.5 long.
  EXPECT_DOUBLE_EQ(s.GetLength(), 1.0);
  EXPECT_FALSE(s.Intersect(RangeR1(3, 4)));
  SetR1 f;
  f.SetSize(2);
  // The ranges are given with their ends reversed and the higher one first. Normalize puts both
  // right and leaves [0,1] and [3,4].
  f.SetRange2(0, 4, 3);
  f.SetRange2(1, 1, 0);
  f.Normalize();
  EXPECT_DOUBLE_EQ(f[0].GetMin(), 0);
  EXPECT_DOUBLE_EQ(f[1].GetMax(), 4);
}

TEST(RangeInt, SetUncover) {
  RangeInt r;
  EXPECT_TRUE(r.IsEmpty());
  // Uncover sets r to what remains of the first range without the second and returns the number of
  // pieces. The ends are inclusive, so removing 0 to 3 leaves 4 to 9.
  EXPECT_EQ(r.Uncover(RangeInt(0, 9), RangeInt(0, 3)), 1);
  EXPECT_EQ(r, RangeInt(4, 9));
  // Two pieces remain, 0 to 2 and 5 to 9; r holds the lower one.
  EXPECT_EQ(r.Uncover(RangeInt(0, 9), RangeInt(3, 4)), 2);
  EXPECT_EQ(r, RangeInt(0, 2));
  EXPECT_EQ(r.Uncover(RangeInt(0, 9), RangeInt(-5, 20)), 0);
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(RangeInt(2, 4).GetCount(), 3);
}

TEST(MapAffine, MapAndMoveSource) {
  MapAffine m(RangeR1(0, 10), RangeR1(100, 200));
  EXPECT_DOUBLE_EQ(m.Map(5), 150);
  EXPECT_DOUBLE_EQ(m.MapInverse(150), 5);
  EXPECT_DOUBLE_EQ(m.GetScale(), 10);
  // Moving the source must not change the mapping itself. The target is extended along the same
  // line, to [0,300] here, so 3 still maps to 130.
  m.MoveSource(RangeR1(-10, 20));
  for (double v : {-10.0, 0.0, 3.0, 20.0}) EXPECT_NEAR(m.Map(v), 100 + 10 * v, 1e-9);
  EXPECT_DOUBLE_EQ(m.GetSource().GetMin(), -10);
}

TEST(Grid1D, KnotsAndCover) {
  Grid1D g(RangeR1(0, 10), 10);  // knots at 0, 1, ..., 10
  Grid1D k;
  EXPECT_EQ(g.GetInternalKnots(RangeR1(2.5, 5.0), k), 2);  // 3 and 4; 5 lies on the end
  // The knot count leaves out the two ends, but GetKnotAll counts them: index 0 is 2.5, indices 1
  // and 2 are the knots 3 and 4, and index 3 is 5.0.
  EXPECT_EQ(k.GetKnotCount(), 2);
  EXPECT_DOUBLE_EQ(k.GetKnotAll(0), 2.5);
  EXPECT_DOUBLE_EQ(k.GetKnotAll(1), 3);
  EXPECT_DOUBLE_EQ(k.GetKnotAll(3), 5.0);
  // FindRangeAll numbers the strips between all these knots: [2.5,3], [3,4] and [4,5]. A value
  // outside them gives -1.
  EXPECT_EQ(k.FindRangeAll(2.7), 0);
  EXPECT_EQ(k.FindRangeAll(3.5), 1);
  EXPECT_EQ(k.FindRangeAll(6.0), -1);
  RangeInt cover;
  ASSERT_TRUE(g.GetCoverSet(RangeR1(2.5, 5.0), cover));
  // The range starts within cell 2 and ends on the knot at 5. Touching that knot does not bring in
  // cell 5, so the cells are 2 to 4.
  EXPECT_EQ(cover, RangeInt(2, 4));
  // One cell per strip: m + 1 strips, m + 1 cells.
  EXPECT_EQ(cover.GetCount(), k.GetKnotCount() + 1);
  for (int s = 0; s <= k.GetKnotCount(); ++s) {
    RangeInt c;
    // Each strip lies within one cell, although its ends may be on knots. A knot taken for part of
    // both neighbours would give two cells here.
    ASSERT_TRUE(g.GetCoverSet(RangeR1(k.GetKnotAll(s), k.GetKnotAll(s + 1)), c));
    EXPECT_EQ(c, RangeInt(cover.m_min + s, cover.m_min + s)) << s;
  }
  ASSERT_TRUE(g.GetCoverSet(RangeR1(3.0, 3.0), cover));  // a point on a knot
  // A range without length must still cover a cell, and just one although two cells meet at the
  // knot.
  EXPECT_EQ(cover.GetCount(), 1);
  ASSERT_TRUE(g.GetCoverSet(RangeR1(9.5, 10.0), cover));
  EXPECT_EQ(cover, RangeInt(9, 9));
  EXPECT_FALSE(g.GetCoverSet(RangeR1(11, 12), cover));
  // Far from the origin the grid's end keeps its last cell.
  const Grid1D far(RangeR1(1e10, 1e10 + 1e7), 4);
  // Near 1e10 neighbouring doubles are about 2e-6 apart, so a fixed tolerance such as 1e-10 would
  // have no effect. The cells are 2.5e6 wide, and the range from the first inner knot to the end
  // must give cells 1 to 3.
  ASSERT_TRUE(far.GetCoverSet(RangeR1(1e10 + 2.5e6, 1e10 + 1e7), cover));
  EXPECT_EQ(cover, RangeInt(1, 3));
  ASSERT_TRUE(far.GetCoverSet(RangeR1(1e10, 1e10 + 5e6), cover));
  EXPECT_EQ(cover, RangeInt(0, 1));
  Grid1DLocation loc = g.Locate(4.0);
  EXPECT_EQ(loc.index, 4);
  EXPECT_TRUE(loc.onKnot);
}

// Label slots: Arrange keeps order and lengths, leaves the gap between
// neighbours and moves the slots no more than needed.
namespace {

// Adds up the squared distance of each slot from its wanted start, which gives a single number for
// comparing two arrangements. The starts must be in the same order as the slots.
double SquaredShift(const SetR1Spaced& s, const std::vector<double>& starts) {
  double sum = 0.0;
  for (int i = 0; i < s.GetSize(); ++i) sum += (s.GetAt(i).GetMin() - starts[static_cast<size_t>(i)]) * (s.GetAt(i).GetMin() - starts[static_cast<size_t>(i)]);
  return sum;
}

// Checks what any valid result must satisfy: lengths unchanged and at least the gap between
// neighbours. The gap test also fixes the order, since a slot that passed its neighbour would give
// a negative distance.
void ExpectSpread(const SetR1Spaced& s, const std::vector<double>& lengths, double gap) {
  for (int i = 0; i < s.GetSize(); ++i) {
    EXPECT_NEAR(s.GetAt(i).GetLength(), lengths[static_cast<size_t>(i)], 1e-9) << i;
    if (i > 0) {
      EXPECT_GE(s.GetAt(i).GetMin() - s.GetAt(i - 1).GetMax(), gap - 1e-9) << i;
    }
  }
}

}  // namespace

TEST(SetR1Spaced, SeparateSlotsStayWhereTheyAre) {
  SetR1Spaced s;
  s.Add(0.0, 1.0);
  s.Add(1.5, 1.0);
  s.Add(10.0, 2.0);
  // The first two slots are exactly 0.5 apart, which is just enough, so the exact comparisons
  // below can expect the starts unchanged.
  s.Arrange(0.5);
  EXPECT_EQ(s.GetAt(0).GetMin(), 0.0);
  EXPECT_EQ(s.GetAt(1).GetMin(), 1.5);
  EXPECT_EQ(s.GetAt(2).GetMin(), 10.0);
  EXPECT_EQ(s.GetCenter(), 1);
}

TEST(SetR1Spaced, OverlappingSlotsSpreadAboutTheirMean) {
  // Two equal slots on one place move apart by the same amount.
  SetR1Spaced s;
  s.Add(5.0, 2.0);
  s.Add(5.0, 2.0);
  s.Arrange(1.0);
  // With length 2 and gap 1 the starts have to be 3 apart. Sharing that about the wanted 5 gives
  // 3.5 and 6.5, a squared shift of 4.5; moving just the second slot to 8 would cost 9.
  EXPECT_DOUBLE_EQ(s.GetAt(0).GetMin(), 3.5);
  EXPECT_DOUBLE_EQ(s.GetAt(1).GetMin(), 6.5);
  ExpectSpread(s, {2.0, 2.0}, 1.0);
}

TEST(SetR1Spaced, CascadingOverlapsMoveLessThanAPushToTheRight) {
  // The first four slots collide one after another, and so do the last two. At offset 0 a push to
  // the right costs 9.56, while starts at -0.95, 0.15, 1.25, 1.85, 5.0 and 7.1 keep every gap and
  // cost 3.95.
  const std::vector<double> starts = {0.0, 0.5, 0.8, 1.0, 6.0, 6.1};
  const std::vector<double> lengths = {1.0, 1.0, 0.5, 1.0, 2.0, 0.3};
  // The large offsets check that the result depends on the distances between slots and not on
  // where they lie, even with fewer digits left for the fractions.
  for (double offset : {0.0, -1e6, 1e6}) {
    SetR1Spaced s;
    std::vector<double> at;
    for (size_t i = 0; i < starts.size(); ++i) {
      s.Add(starts[i] + offset, lengths[i]);
      at.push_back(starts[i] + offset);
    }
    s.Arrange(0.1);
    ExpectSpread(s, lengths, 0.1);
    // A greedy push of each slot past its predecessor is feasible too; the
    // arrangement never moves the slots more than it does.
    std::vector<double> pushed = at;
    for (size_t i = 1; i < pushed.size(); ++i)
      pushed[i] = std::max(pushed[i], pushed[i - 1] + lengths[i - 1] + 0.1);
    double pushCost = 0.0;
    for (size_t i = 0; i < at.size(); ++i) pushCost += (pushed[i] - at[i]) * (pushed[i] - at[i]);
    EXPECT_LT(SquaredShift(s, at), pushCost) << offset;
    // No slot can move alone toward where it wanted to be without breaking
    // a gap: every shifted slot touches a neighbour's gap.
    for (int i = 0; i < s.GetSize(); ++i) {
      const double shift = s.GetAt(i).GetMin() - at[static_cast<size_t>(i)];
      // A slot at its wanted start has no reason to touch a neighbour, so it is left out of the
      // check.
      if (std::fabs(shift) < 1e-9) continue;
      const bool tightLeft = i > 0 && std::fabs(s.GetAt(i).GetMin() - s.GetAt(i - 1).GetMax() - 0.1) < 1e-6;
      const bool tightRight = i + 1 < s.GetSize() && std::fabs(s.GetAt(i + 1).GetMin() - s.GetAt(i).GetMax() - 0.1) < 1e-6;
      // A slot shifted to the right would want to go back left, so it must be held by its left
      // neighbour, and the other way round for a left shift.
      EXPECT_TRUE(shift > 0 ? tightLeft : tightRight) << i << " " << offset;
    }
  }
}

TEST(SetR1Spaced, EmptyAndSingle) {
  SetR1Spaced s;
  EXPECT_EQ(s.GetCenter(), -1);
  // Arranging an empty set must simply do nothing.
  s.Arrange(1.0);
  // The negative length is stored as 0, so the slot is a point at 2.0 and has no neighbour that
  // could move it.
  s.Add(2.0, -1.0);  // a negative length counts as 0
  s.Arrange(1.0);
  EXPECT_EQ(s.GetAt(0).GetMin(), 2.0);
  EXPECT_EQ(s.GetAt(0).GetLength(), 0.0);
  EXPECT_EQ(s.GetCenter(), 0);
}
