// Sampled tables, free-form lines, sampled lines and the straight value line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Line2D.h"
#include "geometry/lines/LineFreeForm.h"
#include "geometry/lines/LineVal.h"
#include "geometry/lines/Table.h"
#include "platform/afxwin.h"
#include "tests/support/Exceptions.h"

using namespace Ovo;

namespace {


// SetCount comes first because a sample can only be written inside the storage. The writes also
// set the table's range, so no SetRange is needed. The result is explicit and not yet marked
// valid; vals must hold at least as many numbers as args.
Table<double> MakeTable(const std::vector<double>& args, const std::vector<double>& vals) {
  Table<double> t;
  t.SetCount(static_cast<std::int64_t>(args.size()));
  for (size_t i = 0; i < args.size(); ++i) t.SetSample(static_cast<std::int64_t>(i), args[i], vals[i]);
  return t;
}

using testutil::ThrowsInvalidArg;

// A free-form line with a length of its own.
class SizedLine : public LineFreeForm {
 public:
  // The length is handed in and stays writable through m_own, so a test can change it later and
  // see whether the line answers from its cache or asks GetLinearLength again.
  explicit SizedLine(double length) : m_own(length) {}
  double GetLinearLength() const override { return m_own; }
  // Shows the cache without filling it, which GetLength would do; -1 means that no length has been
  // computed.
  double CachedLength() const { return m_length; }
  double m_own;
};

// The straight curve t -> (3t, 4t): five units of arc length per unit of
// parameter.
class Straight : public Line2D {
 public:
  void GetPoint(double t, Point2D& out) const override { out.Set(3 * t, 4 * t); }
};

// The parabola t -> (t, t^2).
class Parabola : public Line2D {
 public:
  void GetPoint(double t, Point2D& out) const override { out.Set(t, t * t); }
};

// A curve with a jump at t = 0.5: halving never shortens the chord across it.
class Jump : public Line2D {
 public:
  // The y value changes by 1 between the two sides, so a chord across t = 0.5 is at least 1 long
  // however close its ends are.
  void GetPoint(double t, Point2D& out) const override { out.Set(t, t < 0.5 ? 0.0 : 1.0); }
};

Range2D Box(double x0, double x1, double y0, double y1) {
  Range2D box;
  box.m_x.Set(x0, x1);
  box.m_y.Set(y0, y1);
  return box;
}

// ---------------------------------------------------------------- Table

TEST(FreeFormTable, ExplicitInterpolationAndIntervals) {
  const Table<double> t = MakeTable({0, 1, 3, 6}, {0, 10, 20, 50});
  EXPECT_FALSE(t.IsUniform());
  EXPECT_DOUBLE_EQ(t.GetArgStart(), 0.0);
  EXPECT_DOUBLE_EQ(t.GetArgEnd(), 6.0);
  struct Case {
    double a, value;
    std::int64_t interval;
  };
  // Inside an interval the value is linear: 2.0 lies halfway from 1 to 3 and gives 10 + 10 / 2 =
  // 15, and 4.5 lies halfway from 3 to 6 and gives 20 + 30 / 2 = 35. The start is extrapolated
  // while the end is held, so the two sides differ.
  const Case cases[] = {
      {0.5, 5, 0},   {1.0, 10, 1},        {2.0, 15, 1}, {4.5, 35, 2},
      {-1.0, -10, 0},  // below the start: the first interval extended
      {6.0 - 1e-11, 50, 2}, {7.0, 50, 2},   // at or beyond the end: the last value
      {3.0 - 1e-11, 20, 2},                 // within 1e-10 of a sample: that sample's interval
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(t.Interpolate(c.a), c.value, 1e-9) << c.a;
    EXPECT_EQ(t.FindInterval(c.a), c.interval) << c.a;
  }
  // The search here runs over the values, not the arguments: 15 lies between 10 and 20, and 20 is
  // itself a sample, so it belongs to the interval that it starts.
  EXPECT_EQ(t.FindValueInterval(15), 1);
  EXPECT_EQ(t.FindValueInterval(20), 2);
  EXPECT_NEAR(t.InverseInterpolate(35), 4.5, 1e-12);
}

TEST(FreeFormTable, SamplesCloserThanTheirSquareToleranceGiveTheMean) {
  const Table<double> t = MakeTable({0, 1e-6, 1}, {0, 4, 10});
  // The argument is midway between the first two samples, whose values average to (0 + 4) / 2 = 2.
  EXPECT_DOUBLE_EQ(t.Interpolate(5e-7), 2.0);
  EXPECT_DOUBLE_EQ(t.InverseInterpolate(2.0), 5e-7);  // values 0 and 4 are apart: linear
}

TEST(FreeFormTable, MakeUniformResamplesAtEqualSteps) {
  // Five samples over an extent of 8 give a step of 8 / 4 = 2. The new values are read from the
  // explicit table at 0, 2, 4, 6 and 8; at 4, for example, 20 + (4 - 3) / 3 * 30 = 30.
  Table<double> t = MakeTable({0, 1, 3, 6, 8}, {0, 10, 20, 50, 60});
  t.MakeUniform();
  EXPECT_TRUE(t.IsUniform());
  EXPECT_TRUE(t.m_bValid);
  EXPECT_DOUBLE_EQ(t.GetStep(), 2.0);
  const double expected[] = {0, 15, 30, 50, 60};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(t.GetArg(i), 2.0 * i);
    EXPECT_NEAR(t.GetVal(i), expected[i], 1e-12) << i;
  }
  struct Case {
    double a;
    std::int64_t interval;
    double value;
  };
  // The interval found is held between 0 and count - 2, but below the start the argument itself is
  // not: -5 is read on interval 0 as 0 + (-5 / 2) * 15 = -37.5. Beyond the end the last value, 60,
  // is held.
  const Case cases[] = {
      {3.0, 1, 22.5}, {4.0, 2, 30},       {4.0 - 1e-11, 2, 30}, {4.0 + 1e-11, 2, 30},
      {7.9, 3, 59.5},   {-5.0, 0, -37.5},  // clamped into the table for the search only
      {100.0, 3, 60}, {8.0, 3, 60},       // never the last sample: every interval has an end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.FindInterval(c.a), c.interval) << c.a;
    EXPECT_NEAR(t.Interpolate(c.a), c.value, 1e-9) << c.a;
  }
  EXPECT_TRUE(t.IsConsistent());

  // Made explicit again by storing one argument, the table still reads
  // arguments that belong to its resampled values.
  t.SetArg(2, 4.0);
  EXPECT_FALSE(t.IsUniform());
  // The arguments must have become 0, 2, 4, 6, 8 when the table was resampled. With the old
  // argument 1 still in place, 3.0 would be read between 1 and 4 and give 15 + 2 / 3 * 15 = 25.
  EXPECT_NEAR(t.Interpolate(3.0), 22.5, 1e-12);
  EXPECT_NEAR(t.Interpolate(7.0), 55.0, 1e-12);
}

// Two samples are equally spaced already, so resampling has nothing to change; only the valid flag
// is set. A caller must therefore not take a valid table for a uniform one.
TEST(FreeFormTable, MakeUniformOnTwoSamplesStaysExplicitAndBecomesValid) {
  Table<double> t = MakeTable({0, 4}, {1, 3});
  t.MakeUniform();
  EXPECT_FALSE(t.IsUniform());
  EXPECT_TRUE(t.m_bValid);
  EXPECT_DOUBLE_EQ(t.Interpolate(1), 1.5);
}

TEST(FreeFormTable, SmallTablesAreReadWithinTheirSamples) {
  // With no samples, interval 0 is still returned although it does not exist, so the index alone
  // does not show that there is something to read. The reads give TUL_UNSET instead of throwing.
  Table<double> empty;
  EXPECT_EQ(empty.FindInterval(1.0), 0);
  EXPECT_EQ(empty.Interpolate(1.0), TUL_UNSET);
  EXPECT_EQ(empty.InverseInterpolate(1.0), TUL_UNSET);
  EXPECT_EQ(empty.GetArg(0), TUL_UNSET);
  EXPECT_EQ(empty.GetVal(0), TUL_UNSET);
  EXPECT_FALSE(empty.IsConsistent());  // no storage

  const Table<double> one = MakeTable({2}, {7});
  // One sample makes a constant: arguments before, on and after it all read 7, and the inverse
  // gives the sample's argument whatever value is asked for.
  for (double a : {-1.0, 2.0, 5.0}) {
    EXPECT_EQ(one.Interpolate(a), 7.0) << a;
    EXPECT_EQ(one.FindInterval(a), 0) << a;
  }
  EXPECT_EQ(one.InverseInterpolate(3.0), 2.0);
  EXPECT_EQ(one.GetVal(1), TUL_UNSET);
  EXPECT_EQ(one.GetVal(-1), TUL_UNSET);

  // Sample reads past the count give the not-set value even within capacity.
  Table<double> shrunk = MakeTable({0, 1, 2}, {0, 1, 2});
  shrunk.SetCount(1);
  EXPECT_EQ(shrunk.GetCapacity(), 3);
  EXPECT_EQ(shrunk.GetArg(2), TUL_UNSET);
}

TEST(FreeFormTable, UniformTableWithoutExtentDoesNotDivideByZero) {
  // All arguments are equal, so the step is 0 / 2 = 0. Finding an interval by dividing the
  // distance from the start by the step would give an infinity or a NaN, which has no defined
  // conversion to an integer index.
  Table<double> t = MakeTable({5, 5, 5}, {1, 2, 3});
  t.MakeUniform();
  ASSERT_TRUE(t.IsUniform());
  EXPECT_EQ(t.GetStep(), 0.0);
  for (double a : {4.0, 5.0, 6.0}) {
    EXPECT_EQ(t.FindInterval(a), 0) << a;
    EXPECT_TRUE(std::isfinite(t.Interpolate(a))) << a;
  }
  // A NaN fails every ordered comparison, so limiting an index with < and > alone would not catch
  // it; the search must still answer with a usable interval.
  EXPECT_EQ(t.FindInterval(std::nan("")), 0);
}

TEST(FreeFormTable, WritesOutsideTheStorageThrow) {
  // Writes do not grow the table, so even index 0 is refused until SetCount has made room. After
  // SetCount(2) the indices 0 and 1 are accepted; 2 and -1 are not.
  Table<double> t;
  EXPECT_TRUE(ThrowsInvalidArg([&] { t.SetArg(0, 1.0); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { t.SetAt(0, 1.0); }));
  t.SetCount(2);
  EXPECT_TRUE(ThrowsInvalidArg([&] { t.SetSample(2, 1.0, 1.0); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { t.SetSample(-1, 1.0, 1.0); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { t.SetCount(-1); }));
  EXPECT_FALSE(ThrowsInvalidArg([&] { t.SetSample(1, 1.0, 1.0); }));
}

TEST(FreeFormTable, SetCountGrowsAndKeepsTheSamples) {
  Table<double> t = MakeTable({0, 1}, {5, 6});
  t.SetCount(4);
  EXPECT_EQ(t.GetCapacity(), 4);
  EXPECT_EQ(t.GetArg(1), 1.0);
  EXPECT_EQ(t.GetVal(0), 5.0);
  const double vals[] = {1, 2, 3};
  // SetValues also sets the count, here from 4 down to 3, while the storage for 4 samples is kept
  // for later growth.
  t.SetValues(vals, 3);
  EXPECT_EQ(t.GetCount(), 3);
  EXPECT_EQ(t.GetCapacity(), 4);
  EXPECT_EQ(t.GetVal(2), 3.0);
}

TEST(FreeFormTable, Consistency) {
  Table<double> t = MakeTable({0, 1, 2}, {0, 1, 2});
  EXPECT_TRUE(t.IsConsistent());
  // The range is stored apart from the samples, so SetRange can make the two disagree. Each wrong
  // range is tried with the other end correct: first 3 against the last argument 2, then -1
  // against the first argument 0.
  t.SetRange(0, 3);  // last argument no longer the end
  EXPECT_FALSE(t.IsConsistent());
  t.SetRange(0, 2);
  EXPECT_TRUE(t.IsConsistent());
  t.SetRange(-1, 2);
  EXPECT_FALSE(t.IsConsistent());
  Table<double> reversed = MakeTable({2}, {0});
  reversed.SetRange(2, 1);
  EXPECT_FALSE(reversed.IsConsistent());
}

TEST(FreeFormTable, CopyRangeTakesInnerSamplesAndInterpolatedEnds) {
  const Table<double> src = MakeTable({0, 1, 3, 6}, {0, 10, 20, 50});
  struct Case {
    double s, e;
    std::vector<double> args, vals;
  };
  const std::vector<Case> cases = {
      {0.5, 4.5, {0.5, 1, 3, 4.5}, {5, 10, 20, 35}},
      {1.0, 3.0, {1, 3}, {10, 20}},  // both ends on samples: nothing added
      {1.5, 2.5, {1.5, 2.5}, {12.5, 17.5}},  // inside one interval
  };
  for (const Case& c : cases) {
    Table<double> target;
    // The target's range is the request: CopyRange reads it to decide which samples to take, so it
    // has to be set before the call.
    target.SetRange(c.s, c.e);
    src.CopyRange(target);
    ASSERT_EQ(target.GetCount(), static_cast<std::int64_t>(c.args.size())) << c.s;
    for (size_t i = 0; i < c.args.size(); ++i) {
      EXPECT_NEAR(target.GetArg(static_cast<std::int64_t>(i)), c.args[i], 1e-12) << c.s << " " << i;
      EXPECT_NEAR(target.GetVal(static_cast<std::int64_t>(i)), c.vals[i], 1e-12) << c.s << " " << i;
    }
    EXPECT_FALSE(target.IsUniform());
    EXPECT_TRUE(target.IsConsistent());
  }

  Table<double> uniform = MakeTable({0, 1, 3, 6, 8}, {0, 10, 20, 50, 60});
  uniform.MakeUniform();
  Table<double> part;
  part.SetRange(1, 7);
  // A uniform source gives a uniform part, which is resampled over 1 to 7 rather than copied
  // sample by sample. The ends must agree with the source, and so must 4, a sample of the source
  // with the value 30.
  uniform.CopyRange(part);
  EXPECT_TRUE(part.IsUniform());
  EXPECT_DOUBLE_EQ(part.GetArgStart(), 1.0);
  EXPECT_DOUBLE_EQ(part.GetArgEnd(), 7.0);
  EXPECT_NEAR(part.Interpolate(1), uniform.Interpolate(1), 1e-9);
  EXPECT_NEAR(part.Interpolate(7), uniform.Interpolate(7), 1e-9);
  EXPECT_NEAR(part.Interpolate(4), uniform.Interpolate(4), 1e-9);

  // An empty source has no value to interpolate at the ends asked for, so the target gets no
  // samples even though its range is set.
  Table<double> fromEmpty;
  fromEmpty.SetRange(0, 1);
  Table<double>().CopyRange(fromEmpty);
  EXPECT_EQ(fromEmpty.GetCount(), 0);
}

TEST(FreeFormTable, CopiesOwnTheirArrays) {
  Table<double> a = MakeTable({0, 1, 2}, {0, 1, 4});
  Table<double> b(a);
  b.SetAt(1, 9);
  EXPECT_EQ(a.GetVal(1), 1.0);
  Table<double> c;
  c = a;
  c.SetArg(0, -1);
  EXPECT_EQ(a.GetArg(0), 0.0);
  // Assigning a table to itself must not free the arrays before they are read; the changed
  // argument -1 shows that they survive.
  c = c;
  EXPECT_EQ(c.GetArg(0), -1.0);
}

TEST(FreeFormTableDyna, ListOperations) {
  const Table<double> t = MakeTable({0, 2, 5}, {0, 1, 2});
  TableDyna<double> list;
  list.Load(t);
  ASSERT_EQ(list.GetCount(), 3);
  // FindLastAtMost compares the second of each pair, the value: none is at most -1, and the last
  // one at most 1.5 is 1, which belongs to argument 2. A search by argument would have stopped at
  // the pair (0, 0).
  EXPECT_EQ(list.FindLastAtMost(-1.0), nullptr);
  POSITION pos = list.FindLastAtMost(1.5);
  ASSERT_NE(pos, nullptr);
  EXPECT_EQ(list.GetAt(pos)->second, 1.0);
  // The new pair goes in front of the one found, giving the arguments 0, 1, 2, 5. The shift then
  // adds 0.25 to the arguments behind the new pair but not to its own, so 2 and 5 become 2.25 and
  // 5.25.
  POSITION inserted = list.InsertPairBefore(pos, 1.0, 0.5);
  list.ShiftFirstAfter(inserted, 0.25);
  Table<double> out;
  list.Store(out);
  const double args[] = {0, 1, 2.25, 5.25};
  const double vals[] = {0, 0.5, 1, 2};
  ASSERT_EQ(out.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(out.GetArg(i), args[i]);
    EXPECT_DOUBLE_EQ(out.GetVal(i), vals[i]);
  }
  // Store also moves the end of the range to the last argument, which keeps the table consistent
  // after the shift.
  EXPECT_DOUBLE_EQ(out.GetArgEnd(), 5.25);
  list.Load(t);  // clearing frees the old pairs (the sanitiser checks)
  EXPECT_EQ(list.GetCount(), 3);
}

// ---------------------------------------------------------------- LineFreeForm

TEST(FreeFormLine, Defaults) {
  LineFreeForm line;
  // A count of -1 means that there is no table, whereas 0 below means a table without samples.
  // Code that loops up to the count treats both alike, but a test for a missing table must tell
  // them apart.
  EXPECT_EQ(line.GetCount(), -1);
  EXPECT_EQ(line.GetTable(), nullptr);
  EXPECT_EQ(line.GetLength(), 1e307);
  for (double p : {-1.0, 0.0, 3.0}) EXPECT_EQ(line.GetLengthAt(p), 0.0) << p;
  EXPECT_EQ(line.GetParam(0), TUL_UNSET);
  EXPECT_EQ(line.GetVal(0), TUL_UNSET);
  EXPECT_TRUE(ThrowsInvalidArg([&] { line.SetParam(0, 1.0); }));
  EXPECT_STREQ(line.GetRuntimeClass()->m_lpszClassName, "LineFreeForm");
  EXPECT_TRUE(line.IsKindOf(RUNTIME_CLASS(Elemt)));
  const LineFreeForm& constLine = line;
  // Having no table counts as valid; the check is about the content of a table that exists.
  EXPECT_TRUE(constLine.IsValid());

  // The null result does not mean failure: the table exists afterwards and has to be fetched with
  // GetTable.
  EXPECT_EQ(line.Create(), nullptr);
  ASSERT_NE(line.GetTable(), nullptr);
  EXPECT_EQ(line.GetCount(), 0);
  Straight straight;
  // The class reported is the nearest base that declares a runtime class, so Straight cannot be
  // told from LineFreeForm by it.
  EXPECT_EQ(straight.GetRuntimeClass(), RUNTIME_CLASS(LineFreeForm));
}

TEST(FreeFormLine, WithoutValidTableUsesTheCachedLength) {
  SizedLine line(10);
  line.SetEnds(2, 4);
  // Setting the ends computes nothing. The first GetLength asks GetLinearLength and keeps the
  // answer, which the next two checks show.
  EXPECT_EQ(line.CachedLength(), -1.0);
  EXPECT_EQ(line.GetLength(), 10.0);
  EXPECT_EQ(line.CachedLength(), 10.0);
  // Without a valid table, length and parameter are proportional: 5 of 10 is half the way from 2
  // to 4, so the parameter is 3. The other conversions are the same proportion read in other
  // directions.
  EXPECT_DOUBLE_EQ(line.LengthToParam(5), 3.0);
  EXPECT_DOUBLE_EQ(line.GetLengthAt(3), 5.0);
  for (double p : {2.0, 2.5, 3.7, 4.0}) EXPECT_NEAR(line.NatRatioToParam(line.GetNatRatioAt(p)), p, 1e-12);
  EXPECT_DOUBLE_EQ(line.GetNatRatioAt(3), 0.5);

  Range r;
  line.GetRange(r);
  EXPECT_EQ(r.m_min, 2.0);
  EXPECT_EQ(r.m_max, 4.0);
  // The ends have a small tolerance, so a parameter that rounding has pushed just past 4 still
  // counts as inside.
  EXPECT_TRUE(line.InRange(4.0 + 5e-11));
  EXPECT_FALSE(line.InRange(4.1));

  // A line of no length puts every arc length at its start.
  SizedLine point(0);
  point.SetEnds(2, 4);
  // A length of 0 is a real answer, distinct from the -1 of an empty cache, and the proportions
  // above must not divide by it.
  EXPECT_EQ(point.GetLength(), 0.0);
  EXPECT_EQ(point.LengthToParam(1), 2.0);
  EXPECT_EQ(point.GetNatRatioAt(3), 0.0);
}

TEST(FreeFormLine, ValidTableAnswersAndResetFallsBack) {
  SizedLine line(10);
  line.SetEnds(0, 4);
  line.Create(3);
  Table<double>* t = line.GetTable();
  // The arguments of a line's table are arc lengths and its values are curve parameters, so this
  // sample pairs length 0 with parameter 0.
  t->SetSample(0, 0, 0);
  t->SetSample(1, 4, 1);
  t->SetSample(2, 12, 4);
  EXPECT_EQ(line.GetLength(), 10.0);  // not valid yet
  // The flag alone switches the source of the answers: the same samples were ignored one line
  // earlier, when the length 10 came from GetLinearLength.
  t->m_bValid = true;
  EXPECT_EQ(line.GetLength(), 12.0);
  // Length 8 lies halfway from 4 to 12, so the parameter lies halfway from 1 to 4, which is 2.5.
  // GetLengthAt reads the same table backwards.
  EXPECT_DOUBLE_EQ(line.LengthToParam(8), 2.5);
  EXPECT_DOUBLE_EQ(line.GetLengthAt(2.5), 8.0);
  EXPECT_DOUBLE_EQ(line.GetNatRatioAt(1), 4.0 / 12.0);
  // The first argument is a distance along the line and the second the parameter to start from:
  // parameter 1 is at length 4, 4 + 2 = 6, and length 6 reads as 1 + 2 / 8 * 3 = 1.75.
  EXPECT_DOUBLE_EQ(line.TranslateParam(2, 1), 1.75);
  EXPECT_DOUBLE_EQ(line.TranslateParam(100, 1), 4.0);  // held at the end
  // GetParam returns the table's argument, the arc length, and GetVal the curve parameter.
  // SetParam writes what GetVal reads, not what GetParam reads, so the two are not a pair.
  EXPECT_EQ(line.GetParam(1), 4.0);
  EXPECT_EQ(line.GetVal(1), 1.0);
  line.SetParam(1, 1.5);
  EXPECT_EQ(line.GetVal(1), 1.5);
  EXPECT_EQ(line.GetLengthA(), 0.0);
  EXPECT_EQ(line.GetLengthB(), 12.0);

  line.SetUpToDate(true);
  // Reset keeps the table and its samples but clears its valid flag, the up-to-date flag and the
  // cached length. All three matter: with either the table or the cache still in force, the new
  // length 7 would not be seen.
  EXPECT_TRUE(line.Reset());
  EXPECT_FALSE(line.IsUpToDate());
  EXPECT_FALSE(t->m_bValid);
  EXPECT_EQ(line.CachedLength(), -1.0);
  line.m_own = 7;
  EXPECT_EQ(line.GetLength(), 7.0);
}

TEST(FreeFormLine, ValidityOfTheTable) {
  LineFreeForm line;
  line.SetEnds(0, 2);
  line.Create(3);
  Table<double>* t = line.GetTable();
  t->SetSample(0, 0, 0);
  t->SetSample(1, 1, 1);
  t->SetSample(2, 3, 2);
  const LineFreeForm& c = line;
  // IsValid looks at the content of the table and does not need m_bValid, which has not been set
  // here.
  EXPECT_TRUE(c.IsValid());
  t->SetAt(1, 1.5);  // the parameter runs ahead of the arc length
  EXPECT_FALSE(c.IsValid());
  t->SetAt(1, 1);
  // The last sample's parameter, 2, must match the line's end. Each fault is undone before the
  // next is made, so that each failure has a single cause.
  line.SetB(2.5);
  EXPECT_FALSE(c.IsValid());
  line.SetB(2);
  t->SetRange(0, 4);
  EXPECT_FALSE(c.IsValid());

  LineFreeForm emptyTable;
  emptyTable.Create(0);
  EXPECT_FALSE(static_cast<const LineFreeForm&>(emptyTable).IsValid());  // no storage: inconsistent
}

TEST(FreeFormLine, CopiesDoNotShareTheTable) {
  auto original = std::make_unique<SizedLine>(5);
  original->SetEnds(1, 3);
  original->Create(2);
  original->GetTable()->SetSample(0, 0, 1);
  original->GetTable()->SetSample(1, 5, 3);
  original->SetData(42);

  SizedLine copy(*original);
  ASSERT_NE(copy.GetTable(), nullptr);
  EXPECT_NE(copy.GetTable(), original->GetTable());
  EXPECT_EQ(copy.GetData(), 42u);
  EXPECT_EQ(copy.GetA(), 1.0);
  EXPECT_EQ(copy.GetVal(1), 3.0);

  // The target already has a table of seven samples, which the assignment has to replace with a
  // separate copy of the source's two.
  SizedLine assigned(1);
  assigned.Create(7);
  assigned = *original;
  EXPECT_NE(assigned.GetTable(), original->GetTable());
  EXPECT_EQ(assigned.GetCount(), 2);

  LineFreeForm copied;
  copied.Copy(original.get());
  EXPECT_NE(copied.GetTable(), original->GetTable());
  EXPECT_EQ(copied.GetB(), 3.0);
  EXPECT_EQ(copied.GetLength(), 1e307);  // the length is not copied

  original->SetParam(1, 9);
  EXPECT_EQ(copy.GetVal(1), 3.0);
  original.reset();  // each line frees only its own table
  EXPECT_EQ(copy.GetVal(1), 3.0);
  EXPECT_EQ(assigned.GetVal(0), 1.0);
  EXPECT_EQ(copied.GetParam(1), 5.0);

  copy = copy;
  EXPECT_EQ(copy.GetCount(), 2);
  LineFreeForm bare;
  // The source is a temporary that dies at the end of this statement, so nothing of it may be kept
  // by pointer.
  copy = SizedLine(2);  // a source without a table frees this one's
  EXPECT_EQ(copy.GetTable(), nullptr);
  copied.Copy(&bare);
  EXPECT_EQ(copied.GetTable(), nullptr);
}

TEST(FreeFormLine, LocalizeGivesTheMatchingPartOfTheTable) {
  LineFreeForm line;
  line.SetEnds(0, 4);
  line.Create(3);
  line.GetTable()->SetSample(0, 0, 0);
  line.GetTable()->SetSample(1, 4, 1);
  line.GetTable()->SetSample(2, 12, 4);
  line.GetTable()->m_bValid = true;

  LineFreeForm part;
  // The part's ends select what is copied, so they are set before Localize. Parameter 0.5 is at
  // length 0.5 * 4 = 2 and parameter 2.5 at 4 + 1.5 / 3 * 8 = 8; the sample at length 4 lies
  // between them and is taken as it is.
  part.SetEnds(0.5, 2.5);
  line.Localize(part);
  ASSERT_EQ(part.GetCount(), 3);
  const double args[] = {2, 4, 8};
  const double vals[] = {0.5, 1, 2.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(part.GetParam(i), args[i]);
    EXPECT_DOUBLE_EQ(part.GetVal(i), vals[i]);
  }
  EXPECT_DOUBLE_EQ(part.GetLengthA(), 2.0);  // measured on the whole line
  EXPECT_DOUBLE_EQ(part.GetLengthB(), 8.0);

  // Into itself: the part is read from the table as it was.
  line.SetEnds(1, 2.5);
  line.Localize(line);
  // Parameter 1 is already a sample, at length 4, so only the end at 2.5 is interpolated and two
  // samples remain.
  ASSERT_EQ(line.GetCount(), 2);
  EXPECT_DOUBLE_EQ(line.GetParam(0), 4.0);
  EXPECT_DOUBLE_EQ(line.GetVal(1), 2.5);

  LineFreeForm noTable;
  // A source without a table leaves the target's samples alone instead of clearing them.
  noTable.Localize(part);
  EXPECT_EQ(part.GetCount(), 3);
}

// ---------------------------------------------------------------- Line2D

TEST(FreeFormLine2D, ChordLengthWithoutTable) {
  Straight line;
  line.SetEnds(0, 2);
  // From (0, 0) to (6, 8) the chord is 10 long. For a straight curve this is also the exact arc
  // length, so no table is needed for right answers.
  EXPECT_DOUBLE_EQ(line.GetLength(), 10.0);
  EXPECT_DOUBLE_EQ(line.GetLinearLength(), 10.0);
  EXPECT_TRUE(line.Init());
  EXPECT_DOUBLE_EQ(static_cast<const LineFreeForm&>(line).GetLength(), 10.0);
  EXPECT_DOUBLE_EQ(line.LengthToParam(5), 1.0);
  Point2D p;
  line.GetPointAtLength(5, p);
  EXPECT_TRUE(p.Is(3, 4));
  Line2D bare;
  Point2D untouched(7, 8);
  // The base class has no curve of its own and leaves the output as it was; a caller must not rely
  // on the point being set.
  bare.GetPoint(1, untouched);
  EXPECT_TRUE(untouched.Is(7, 8));
}

TEST(FreeFormLine2D, InitFromParametersEndsUniform) {
  Parabola line;
  line.SetEnds(0, 2);
  CArray<double, double> params;
  for (double t : {0.0, 0.5, 1.0, 2.0}) params.Add(t);
  line.Init(params);
  const Table<double>* t = line.GetTable();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsUniform());
  EXPECT_TRUE(t->m_bValid);
  // The parameters give the points (0, 0), (0.5, 0.25), (1, 1) and (2, 4). The three chords
  // between them are about 0.559, 0.901 and 3.162 long, 4.623 in all.
  const double c1 = std::sqrt(0.25 + 0.0625);
  const double c2 = std::sqrt(0.25 + 0.5625);
  const double c3 = std::sqrt(1 + 9.0);
  const double total = c1 + c2 + c3;
  EXPECT_NEAR(line.GetLength(), total, 1e-12);
  EXPECT_DOUBLE_EQ(line.GetLengthA(), 0.0);
  EXPECT_NEAR(line.LengthToParam(total), 2.0, 1e-12);
  EXPECT_NEAR(line.LengthToParam(0), 0.0, 1e-12);
  EXPECT_TRUE(static_cast<const LineFreeForm&>(line).IsValid());
  // The uniform samples interpolate the chord sums of the explicit ones: a
  // third of the length lies in the last explicit interval.
  ASSERT_GT(total / 3, c1 + c2);
  // A third of the total is about 1.541, which is 0.080 past the first two chords. The parameter
  // there is 1 + 0.080 / 3.162, about 1.025.
  EXPECT_NEAR(line.GetVal(1), 1.0 + (total / 3 - c1 - c2) / c3, 1e-12);
  EXPECT_NEAR(line.GetParam(2), 2 * total / 3, 1e-12);
  Point2D p;
  line.GetSamplingPoint(3, p);
  EXPECT_TRUE(p.Is(2, 4));

  CArray<double, double> none;
  // The call throws, but the earlier samples are gone as well: the count is 0 afterwards, so the
  // line must be given parameters again before its table is used.
  EXPECT_TRUE(ThrowsInvalidArg([&] { line.Init(none); }));
  EXPECT_EQ(line.GetCount(), 0);
}

TEST(FreeFormLine2D, InitFromAParameterRange) {
  Straight line;
  // The two indices passed to Init are both included, so 0, 1 and 3 are used; the 9s lie outside
  // them and would spoil the lengths if they were read.
  const double params[] = {9, 0, 1, 3, 9};
  line.SetEnds(0, 3);
  line.Init(params, 1, 3);
  ASSERT_EQ(line.GetCount(), 3);
  const double args[] = {0, 5, 15};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(line.GetParam(i), args[i]);
    EXPECT_DOUBLE_EQ(line.GetVal(i), params[i + 1]);
  }
  // Unlike the overload that takes a whole array, this one leaves the table explicit and not yet
  // valid.
  EXPECT_FALSE(line.GetTable()->m_bValid);

  // The ends now lie outside the given parameters, so Init adds a sample for each end. All lengths
  // are measured from the new start: parameter 0 moves from length 0 to 5.
  line.SetEnds(-1, 4);
  line.Init(params, 1, 3);
  ASSERT_EQ(line.GetCount(), 5);
  const double args2[] = {0, 5, 10, 20, 25};
  const double vals2[] = {-1, 0, 1, 3, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(line.GetParam(i), args2[i]);
    EXPECT_DOUBLE_EQ(line.GetVal(i), vals2[i]);
  }
  EXPECT_DOUBLE_EQ(line.GetLengthB(), 25.0);
  EXPECT_TRUE(ThrowsInvalidArg([&] { line.Init(params, 3, 2); }));
}

TEST(FreeFormLine2D, UpdateRecomputesArcLengths) {
  Straight line;
  line.SetEnds(0, 2);
  line.Create(3);
  line.SetParam(0, 0);
  line.SetParam(1, 0.5);
  line.SetParam(2, 2);
  // The parameters are the input and stay; the arc lengths are summed again from the points: 0.5 *
  // 5 = 2.5, then 1.5 * 5 more gives 10.
  line.Update();
  EXPECT_DOUBLE_EQ(line.GetParam(1), 2.5);
  EXPECT_DOUBLE_EQ(line.GetParam(2), 10.0);
  EXPECT_DOUBLE_EQ(line.GetLengthB(), 10.0);
  EXPECT_FALSE(line.GetTable()->IsUniform());
  Straight noTable;
  noTable.Update();
  EXPECT_EQ(noTable.GetCount(), -1);
}

TEST(FreeFormLine2D, RefineWithShortGapsLeavesTheTable) {
  Straight line;
  line.SetEnds(0, 2);
  const double params[] = {0, 1, 2};
  line.Init(params, 0, 2);
  // Both gaps are exactly 5, and only a longer gap is halved. The false result means that nothing
  // was refined.
  EXPECT_FALSE(line.RefineSampling(5.0, Box(-10, 10, -10, 10)));
  EXPECT_EQ(line.GetCount(), 3);
  EXPECT_DOUBLE_EQ(line.GetParam(1), 5.0);
  Straight noTable;
  EXPECT_FALSE(noTable.RefineSampling(0.1, Box(-10, 10, -10, 10)));
}

TEST(FreeFormLine2D, RefineHalvesLongIntervalsInsideTheBox) {
  Parabola line;
  line.SetEnds(0, 4);
  const double params[] = {0, 1, 2, 3, 4};
  line.Init(params, 0, 4);
  const double step = 0.5;
  // The box holds the whole curve, up to (4, 16), so position keeps no interval from being halved.
  // The shortest starting chord, from (0, 0) to (1, 1), is already longer than the step.
  ASSERT_TRUE(line.RefineSampling(step, Box(-1, 5, -1, 20)));
  const std::int64_t n = line.GetCount();
  EXPECT_GT(n, 5);
  EXPECT_DOUBLE_EQ(line.GetVal(0), 0.0);
  EXPECT_DOUBLE_EQ(line.GetVal(static_cast<int>(n - 1)), 4.0);
  // Arc length of t -> (t, t^2) from 0 to 4.
  const double exact = (4 * std::sqrt(65.0)) / 2 + std::asinh(8.0) / 4;
  // A chord is never longer than its arc, so the sum approaches the exact length, about 16.82,
  // from below as the gaps shrink.
  EXPECT_NEAR(line.GetLengthB(), exact, 0.01);
  for (std::int64_t i = 1; i < n; ++i) {
    EXPECT_GT(line.GetVal(static_cast<int>(i)), line.GetVal(static_cast<int>(i - 1)));
    EXPECT_LE(line.GetParam(static_cast<int>(i)) - line.GetParam(static_cast<int>(i - 1)), step + 1e-12) << i;
    // Each arc length is the chord sum up to its sample.
    Point2D p;
    Point2D q;
    line.GetSamplingPoint(static_cast<int>(i - 1), p);
    line.GetSamplingPoint(static_cast<int>(i), q);
    EXPECT_NEAR(line.GetParam(static_cast<int>(i)) - line.GetParam(static_cast<int>(i - 1)), std::sqrt(p.DistSquare(q)),
                1e-9);
  }
  EXPECT_FALSE(line.GetTable()->IsUniform());
}

TEST(FreeFormLine2D, RefineOutsideTheBoxLeavesThePairs) {
  Parabola line;
  line.SetEnds(0, 4);
  const double params[] = {0, 1, 2, 3, 4};
  line.Init(params, 0, 4);
  // Only the interval starting at t = 3 has its start point in the box.
  ASSERT_TRUE(line.RefineSampling(0.5, Box(2.5, 3.5, 8, 10)));
  for (std::int64_t i = 1; i < line.GetCount(); ++i) {
    const double t0 = line.GetVal(static_cast<int>(i - 1));
    if (t0 < 3 - 1e-12) {
      EXPECT_EQ(line.GetVal(static_cast<int>(i)) - t0, 1.0) << i;
    }
  }
  EXPECT_GT(line.GetCount(), 5);
}

TEST(FreeFormLine2D, RefineStopsAcrossAJump) {
  Jump line;
  line.SetEnds(0, 1);
  const double params[] = {0, 1};
  line.Init(params, 0, 1);
  // The result is true because samples were added, although one gap is still longer than the step.
  ASSERT_TRUE(line.RefineSampling(0.1, Box(-1, 2, -1, 2)));
  const std::int64_t n = line.GetCount();
  // Every pass halves the interval across the jump once more: the passes
  // stop at their limit, long before the halving reaches the resolution of
  // the parameters.
  double narrowest = 1.0;
  bool jumpStays = false;
  for (std::int64_t i = 1; i < n; ++i) {
    const double gap = line.GetParam(static_cast<int>(i)) - line.GetParam(static_cast<int>(i - 1));
    if (gap > 0.1) jumpStays = true;
    narrowest = std::min(narrowest, line.GetVal(static_cast<int>(i)) - line.GetVal(static_cast<int>(i - 1)));
  }
  EXPECT_TRUE(jumpStays);
  // The parameter range is 1 wide, so k halvings leave an interval of 2^-k. The limit on passes
  // bounds that from below, and the check after next shows that nearly all passes were used.
  EXPECT_GE(narrowest, std::ldexp(1.0, -Line2D::kMaxRefinePasses));
  EXPECT_GT(narrowest, 8 * std::numeric_limits<double>::epsilon());
  EXPECT_LE(narrowest, std::ldexp(1.0, -Line2D::kMaxRefinePasses + 2));
  // Across the jump each pass adds a single sample, and the flat sides soon reach the step, so the
  // count grows with the number of passes and does not double with each one.
  EXPECT_LT(n, 40 + Line2D::kMaxRefinePasses);
}

// ---------------------------------------------------------------- LineVal

TEST(FreeFormLineVal, LinearFunction) {
  LineVal line(Point2D(0, 0), Point2D(2, 4));
  // The second argument names the axis of the given coordinate: with 0, x = 1 gives y = 2; with 1,
  // y = 2 gives x = 1. Left out, it is 0.
  EXPECT_DOUBLE_EQ(line.GetValAt(1, 0), 2.0);
  EXPECT_DOUBLE_EQ(line.GetValAt(2, 1), 1.0);
  EXPECT_DOUBLE_EQ(line.GetValAt(1.5), 3.0);
  // The axis chosen is the one along which the line extends further, here 4 in y against 2 in x.
  // That keeps a vertical line usable, as its y still determines its x.
  EXPECT_EQ(line.GetProjectableAxis(), 1);
  float n[2] = {0, 0};
  line.GetNormal(0.3f, n);
  // The normal is the direction (2, 4) turned by a right angle, (-4, 2), and is not scaled to unit
  // length.
  EXPECT_EQ(n[0], -4.0f);
  EXPECT_EQ(n[1], 2.0f);
  // The arguments are fractions of the line, so 0.25 to 0.75 is half of its length.
  EXPECT_DOUBLE_EQ(line.GetLength(0.25, 0.75), std::sqrt(20.0) / 2);
  EXPECT_DOUBLE_EQ(line.GetLength(), std::sqrt(20.0));
  EXPECT_DOUBLE_EQ(line.GetMaxDimens(), std::sqrt(20.0));
  EXPECT_DOUBLE_EQ(line.GetDerivativeAt(7), 2.0);
  EXPECT_EQ(line.GetMaxVal(1), 4.0);
  EXPECT_EQ(line.GetMinVal(0), 0.0);
  Point2D d;
  line.GetDir(d, true);
  EXPECT_NEAR(d.Norm(), 1.0, 1e-12);
  EXPECT_EQ(&line.GetEnd(0), &line.GetEnd(0));
  EXPECT_TRUE(line.GetEnd(1).Is(2, 4));
  // GetEnd returns the stored point itself, so writing through it moves the line.
  line.GetEnd(0).Set(1, 1);
  EXPECT_TRUE(line.GetP().Is(1, 1));
  EXPECT_TRUE(line.Init());
  EXPECT_TRUE(line.Modify(Point2D(5, 5)));
  EXPECT_TRUE(line.GetQ().Is(2, 4));

  LineVal vertical(Point2D(1, 0), Point2D(1, 5));
  // No single y belongs to x = 1 on a vertical line. 1e307 stands for that, as it does for the
  // slope, so callers should test for it before calculating further.
  EXPECT_EQ(vertical.GetValAt(1, 0), 1e307);
  EXPECT_EQ(vertical.GetDerivativeAt(0), 1e307);
  EXPECT_EQ(vertical.GetProjectableAxis(), 1);
  EXPECT_DOUBLE_EQ(vertical.GetValAt(2.5, 1), 1.0);
}

TEST(FreeFormLineVal, CreateLineLeavesThisLine) {
  LineVal line(Point2D(0, 0), Point2D(2, 4));
  // The arguments are the first x, the last x and the common height, which is 0 when left out. The
  // new line belongs to the caller, hence the unique_ptr.
  std::unique_ptr<LineVal> made(line.CreateLine(1, 3, 2));
  EXPECT_TRUE(made->GetP().Is(1, 2));
  EXPECT_TRUE(made->GetQ().Is(3, 2));
  EXPECT_TRUE(line.GetP().Is(0, 0));
  EXPECT_TRUE(line.GetQ().Is(2, 4));
  std::unique_ptr<LineVal> flat(line.CreateLine(-1, 1));
  EXPECT_TRUE(flat->GetP().Is(-1, 0));
  EXPECT_EQ(flat->GetProjectableAxis(), 0);
  std::unique_ptr<LineVal> free(LineVal::CreateLine(Point2D(1, 1), Point2D(2, 3)));
  EXPECT_DOUBLE_EQ(free->GetValAt(1.5), 2.0);
  free->SetP(0, 0);
  free->SetQ(Point2D(4, 2));
  EXPECT_DOUBLE_EQ(free->GetValAt(2), 1.0);
}

}  // namespace
