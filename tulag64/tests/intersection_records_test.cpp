// Line-line intersection with records: counts for crossing, parallel and
// collinear lines, locations at both ends of both lines, the segment forms
// and their switches, collinear common parts, and what a reset keeps. The
// tables run at several scales and far off the origin.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/LinesIntersInfo.h"
#include "tests/support/Frames.h"
#include "tests/support/Geometry.h"

using namespace Ovo;
using testutil::Frame;

namespace {

constexpr int kAll = MLine::kIntersectCollinear;

// Two segments with their own ends, placed in a frame.
struct Pair {
  Point2D a0, a1, b0, b1;
  MLine a{&a0, &a1};
  MLine b{&b0, &b1};
  Pair(const Frame& f, double x0, double y0, double x1, double y1, double u0, double v0, double u1, double v1,
       double dy = 0.0)
      : a0(f.X(x0), f.Y(y0)), a1(f.X(x1), f.Y(y1)), b0(f.X(u0), f.Y(v0) + dy), b1(f.X(u1), f.Y(v1) + dy) {}
};

struct CrossCase {
  const char* name;
  double x0, y0, x1, y1;  // line 0
  double u0, v0, u1, v1;  // line 1
  double dy;              // absolute shift of line 1 (not scaled)
  int count;              // Intersect (carrier lines)
  int locn0, locn1;       // locations of the crossing (count 1)
  int segCount;           // IntersectSeg, default switches (interior only)
  int segSegCount;        // IntersectSegSeg
};
void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }

const CrossCase kCrossCases[] = {
    // Both strictly inside.
    {"CrossInside", 0, 0, 2, 0, 1, -1, 1, 1, 0, 1, 1, 1, 1, 1},
    // At P of line 0: an end is no interior point for IntersectSeg.
    {"AtP0", 0, 0, 2, 0, 0, -1, 0, 1, 0, 1, 2, 1, 0, 1},
    {"AtQ0", 0, 0, 2, 0, 2, -1, 2, 1, 0, 1, 3, 1, 0, 1},
    {"AtP1", 0, 0, 2, 0, 1, 0, 1, 2, 0, 1, 1, 2, 1, 1},
    {"AtQ1", 0, 0, 2, 0, 1, -2, 1, 0, 0, 1, 1, 3, 1, 1},
    // The carriers cross beyond both segments.
    {"BeyondBoth", 0, 0, 2, 0, 3, 1, 3, 2, 0, 1, 6, 5, 0, 0},
    {"BeforeLine1", 0, 0, 2, 0, 1, 1, 1, 2, 0, 1, 1, 5, 1, 0},
    // Parallel at 1e-11 (within the tolerance: one carrier) and at 1e-9.
    {"ParallelAt1e-11", 0, 0, 2, 0, 0, 0, 2, 0, 1e-11, kAll, 0, 0, kAll, kAll},
    {"ParallelAt1e-9", 0, 0, 2, 0, 0, 0, 2, 0, 1e-9, 0, 0, 0, 0, 0},
    // Collinear, overlapping and disjoint: the count does not tell them apart.
    {"CollinearOverlap", 0, 0, 2, 0, 1, 0, 3, 0, 0, kAll, 0, 0, kAll, kAll},
    {"CollinearDisjoint", 0, 0, 2, 0, 3, 0, 5, 0, 0, kAll, 0, 0, kAll, kAll},
};

// A shift of dy is only representable where the coordinates' spacing is
// well below it.
bool Representable(const Frame& f, double dy) {
  if (dy == 0.0) return true;
  const double extent = std::fabs(f.oy) + 4.0 * f.s;
  return extent * std::numeric_limits<double>::epsilon() < 0.05 * dy;
}

class Crossing : public ::testing::TestWithParam<CrossCase> {};

TEST_P(Crossing, CountsAndLocations) {
  const CrossCase& c = GetParam();
  int ran = 0;
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    if (!Representable(f, c.dy)) continue;
    ++ran;
    SCOPED_TRACE(f.Name());
    Pair p(f, c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u1, c.v1, c.dy);
    LinesIntersInfo r(true);
    r.m_records[0].m_bWantLocation[0] = true;
    r.m_records[0].m_bWantLocation[1] = true;
    EXPECT_EQ(p.a.Intersect(p.b, r), c.count);
    if (c.count == 1) {
      EXPECT_EQ(r.m_records[0].m_locations[0], c.locn0);
      EXPECT_EQ(r.m_records[0].m_locations[1], c.locn1);
      EXPECT_EQ(r.m_records[0].m_params[0], TUL_UNSET);
      // The state went into the positions.
      EXPECT_TRUE(r.m_records[0].IsValid());
      EXPECT_EQ(r.m_records[0].m_posns[0].m_location, c.locn0);
    }
    LinesIntersInfo seg;
    EXPECT_EQ(p.a.IntersectSeg(p.b, seg), c.segCount);
    LinesIntersInfo segSeg;
    EXPECT_EQ(p.a.IntersectSegSeg(p.b, segSeg), c.segSegCount);
    // The point form agrees with the pair form.
    Point2D pts[2];
    MLine::ELocn l0[2] = {};
    MLine::ELocn l1[2] = {};
    EXPECT_EQ(p.a.IntersectSegSeg(p.b, pts, l0, l1), c.segSegCount);
    if (c.segSegCount == 1) {
      EXPECT_EQ(l0[0], c.locn0);
      EXPECT_EQ(l1[0], c.locn1);
    }
    Point2D carrier[2];
    EXPECT_EQ(p.a.Intersect(p.b, carrier), c.count);
    if (c.count == 1) {
      // The crossing lies on both carriers.
      EXPECT_LT(p.a.Dist(carrier[0], nullptr, false), f.Tol());
      EXPECT_LT(p.b.Dist(carrier[0], nullptr, false), f.Tol());
    }
  }
  EXPECT_GT(ran, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Crossing, ::testing::ValuesIn(kCrossCases),
                         [](const ::testing::TestParamInfo<CrossCase>& i) {
                           std::string n = i.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });

TEST(IntersectSeg, InteriorOnlyClearedCountsTheEnd) {
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Pair p(f, 0, 0, 2, 0, 0, -1, 0, 1);
    LinesIntersInfo r;
    EXPECT_EQ(p.a.IntersectSeg(p.b, r), 0);
    r.m_records[0].m_bInteriorOnly[0] = false;
    EXPECT_EQ(p.a.IntersectSeg(p.b, r), 1);
    EXPECT_EQ(r.m_records[0].m_locations[0], MLine::eLocnAtP);
    // The location was wanted for the call only.
    EXPECT_FALSE(r.m_records[0].m_bWantLocation[0]);
  }
}

TEST(IntersectSeg, PointFormNeedsBothEnds) {
  Point2D p(0, 0), q(0, 1);
  MLine half(&p, nullptr);
  MLine o(&p, &q);
  EXPECT_EQ(half.IntersectSeg(o, nullptr, nullptr), 0);
}

// ---- collinear parts

struct CollinearCase {
  const char* name;
  double u0, u1;  // line 1 on the x axis; line 0 runs from 0 to 4
  bool overlap;
  double lo, hi;  // on line 0
  int locLo1, locHi1;  // locations of the ends on line 1
};
void PrintTo(const CollinearCase& c, std::ostream* os) { *os << c.name; }

const CollinearCase kCollinearCases[] = {
    {"Inside", 1, 3, true, 1, 3, 2, 3},
    {"Reversed", 3, 1, true, 1, 3, 3, 2},
    {"Covering", -1, 5, true, 0, 4, 1, 1},
    // Touching at one end only: lo = hi.
    {"TouchingAtQ", 4, 6, true, 4, 4, 2, 2},
    {"Disjoint", 5, 7, false, 0, 0, 0, 0},
};

class Collinear : public ::testing::TestWithParam<CollinearCase> {};

TEST_P(Collinear, CommonPartOfSegments) {
  const CollinearCase& c = GetParam();
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Pair p(f, 0, 0, 4, 0, c.u0, 0, c.u1, 0);
    // The count says collinear either way: the overlap is tested apart.
    EXPECT_EQ(p.a.IntersectSegSeg(p.b, nullptr, nullptr, nullptr), kAll);
    LinesIntersInfo r(true);
    for (LinesSingleIntersInfo& rec : r.m_records) rec.m_bWantLocation[1] = true;
    ASSERT_EQ(p.a.GetCollinearIntersectionSegmSegm(p.b, r), c.overlap);
    if (!c.overlap) continue;
    EXPECT_NEAR(r.m_records[0].m_params[0], f.s * c.lo, f.Tol());
    EXPECT_NEAR(r.m_records[1].m_params[0], f.s * c.hi, f.Tol());
    EXPECT_NEAR(r.m_records[0].m_point.m_x, f.X(c.lo), f.Tol());
    EXPECT_NEAR(r.m_records[1].m_point.m_x, f.X(c.hi), f.Tol());
    EXPECT_EQ(r.m_records[0].m_locations[1], c.locLo1);
    EXPECT_EQ(r.m_records[1].m_locations[1], c.locHi1);
    EXPECT_EQ(r.m_records[0].m_posns[0].m_nSecondLocation, c.locHi1);
    EXPECT_EQ(r.m_records[0].m_params[1], TUL_UNSET);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Collinear, ::testing::ValuesIn(kCollinearCases),
                         [](const ::testing::TestParamInfo<CollinearCase>& i) { return std::string(i.param.name); });

// Integer points on diagonal carriers: the two segments share exactly one
// end, which the rounded projections may place a little apart.
TEST(Collinear, TouchingAtOneEndOnADiagonalCarrier) {
  int refused = 0;
  for (int dx = -50; dx <= 50; ++dx)
    for (int dy = -50; dy <= 50; ++dy) {
      if (dx == 0 && dy == 0) continue;
      Point2D a0(-2 * dx, -2 * dy), a1(-5 * dx, -5 * dy), b0(-5 * dx, -5 * dy), b1(-8 * dx, -8 * dy);
      MLine a(&a0, &a1);
      MLine b(&b0, &b1);
      LinesIntersInfo r(true);
      if (!a.GetCollinearIntersectionSegmSegm(b, r)) {
        ++refused;
        continue;
      }
      EXPECT_NEAR(r.m_records[0].m_params[0], r.m_records[1].m_params[0], 1e-10);
      EXPECT_LT(r.m_records[0].m_point.Dist(&a1), 1e-9);
      RangeR1 range;
      EXPECT_TRUE(b.GetCollinearRange(a, range));
      EXPECT_LT(range.GetLength(), 1e-10);
      MLine c(&b1, &b0);  // touching at this line's Q, running the other way
      EXPECT_TRUE(a.GetCollinearIntersectionSegmSegm(c, r));
    }
  EXPECT_EQ(refused, 0);
}

TEST(Collinear, HandleCollinearFillsBothRecords) {
  for (const Frame& f : testutil::FramesAt({0.0, 1e6})) {
    SCOPED_TRACE(f.Name());
    Pair p(f, 0, 0, 4, 0, 1, 0, 6, 0);
    LinesIntersInfo r;
    r.SetHandleCollinear(true);
    EXPECT_EQ(p.a.IntersectSeg(p.b, r), kAll);
    EXPECT_NEAR(r.m_records[0].m_point.m_x, f.X(1), f.Tol());
    EXPECT_NEAR(r.m_records[1].m_point.m_x, f.X(4), f.Tol());
    EXPECT_NEAR(r.m_records[1].m_posns[0].m_param, f.s * 4, f.Tol());
  }
}

TEST(Collinear, UnboundedSecondLineGivesTheWholeOfThisLine) {
  Pair p(Frame{1.0, 0.0, 0.0}, 0, 0, 4, 0, 10, 0, 12, 0);
  LinesIntersInfo r;
  r.m_bSegment[1] = false;
  p.a.GetCollinearIntersectionSegm(p.b, r);
  EXPECT_EQ(r.m_records[0].m_point, p.a0);
  EXPECT_EQ(r.m_records[1].m_point, p.a1);
  EXPECT_EQ(r.m_records[0].m_locations[0], MLine::eLocnAtP);
  EXPECT_EQ(r.m_records[1].m_locations[0], MLine::eLocnAtQ);
  EXPECT_EQ(r.m_records[1].m_params[0], 4.0);
}

// ---- what the records keep

TEST(Records, ResetResultsKeepsTheSecondLengthUnlessAsked) {
  Pair p(Frame{1.0, 0.0, 0.0}, 0, 0, 2, 0, 1, -1, 1, 3);
  LinesIntersInfo r;
  r.m_records[0].m_bWantLocation[1] = true;
  p.a.Intersect(p.b, r);
  EXPECT_EQ(r.m_records[0].m_lengths[1], 4.0);
  // Reused against the same second line: the length survives the call.
  r.m_records[0].m_lengths[1] = 4.0;
  p.a.Intersect(p.b, r);
  EXPECT_EQ(r.m_records[0].m_lengths[1], 4.0);
  r.ResetResults(false);
  EXPECT_EQ(r.m_records[0].m_lengths[1], 4.0);
  EXPECT_EQ(r.m_records[0].m_lengths[0], -1.0);
  r.ResetResults(true);
  EXPECT_EQ(r.m_records[0].m_lengths[1], -1.0);
}

TEST(Records, LazyLengthsParametersAndRatios) {
  Pair p(Frame{1.0, 0.0, 0.0}, 0, 0, 4, 0, 1, -1, 1, 3);
  LinesSingleIntersInfo rec(&p.a, &p.b);
  EXPECT_EQ(rec.GetLength(0), 4.0);
  rec.m_point = Point2D(1, 0);
  EXPECT_EQ(rec.GetParam(0), 1.0);
  EXPECT_EQ(rec.GetRatio(0), 0.25);
  EXPECT_EQ(rec.GetParam(1), 1.0);
  LinesSingleIntersInfo bare;
  EXPECT_EQ(bare.GetLength(0), TUL_UNSET);
  EXPECT_EQ(bare.GetParam(1), TUL_UNSET);
  EXPECT_EQ(bare.GetRatio(1), TUL_UNSET);
}

TEST(Records, SwapExchangesPerLineFieldsOnly) {
  Pair p(Frame{1.0, 0.0, 0.0}, 0, 0, 2, 0, 1, -1, 1, 1);
  LinesSingleIntersInfo rec(&p.a, &p.b);
  rec.m_locations[0] = MLine::eLocnAtP;
  rec.m_locations[1] = MLine::eLocnInside;
  rec.m_point = Point2D(5, 6);
  rec.m_nCrossingSide = 1;
  rec.m_posns[0].m_param = 7.0;
  rec.Swap();
  EXPECT_EQ(rec.m_pLines[0], &p.b);
  EXPECT_EQ(rec.m_locations[0], MLine::eLocnInside);
  EXPECT_EQ(rec.m_locations[1], MLine::eLocnAtP);
  EXPECT_EQ(rec.m_posns[1].m_param, 7.0);
  EXPECT_EQ(rec.m_point, Point2D(5, 6));
  EXPECT_EQ(rec.m_nCrossingSide, 1);
}

TEST(Records, PositionsInAndOut) {
  StripPosnBase p;
  p.m_location = MLine::eLocnAtQ;
  p.m_param = 3.0;
  p.m_x = 1.0;
  p.m_y = 2.0;
  p.m_stripLink = 77;
  LinesSingleIntersInfo rec;
  rec.m_lengths[1] = 5.0;
  rec.Copy(1, p);  // p's length is not known: the cached one stays
  EXPECT_EQ(rec.m_locations[1], MLine::eLocnAtQ);
  EXPECT_EQ(rec.m_params[1], 3.0);
  EXPECT_EQ(rec.m_lengths[1], 5.0);
  EXPECT_EQ(rec.m_point, Point2D(1, 2));
  EXPECT_EQ(rec.m_stripLink, 77u);
  StripPosnBase q;
  rec.CopyTo(1, q);
  EXPECT_EQ(q.m_length, 5.0);
  EXPECT_EQ(q.m_param, 3.0);
  rec.UpdateState();
  EXPECT_EQ(rec.m_posns[1].m_location, MLine::eLocnAtQ);
  EXPECT_TRUE(rec.IsValid());
  rec.m_posns[0].m_bRange = 1;
  EXPECT_TRUE(rec.IsCollinear());
  rec.m_nCrossingSide = 0;
  EXPECT_FALSE(rec.IsCollinear());
}

TEST(Records, ConstructResetsEveryField) {
  Pair p(Frame{1.0, 0.0, 0.0}, 0, 0, 2, 0, 1, -1, 1, 1);
  LinesSingleIntersInfo rec(&p.a, &p.b);
  rec.m_bUpdateParam[1] = true;
  rec.m_bHandleCollinear = true;
  rec.m_bInteriorOnly[0] = false;
  rec.m_params[1] = 3.0;
  rec.m_posns[0].m_param = 2.0;
  rec.Construct();
  EXPECT_EQ(rec.m_pLines[0], nullptr);
  EXPECT_FALSE(rec.m_bUpdateParam[1]);
  EXPECT_FALSE(rec.m_bHandleCollinear);
  EXPECT_TRUE(rec.m_bInteriorOnly[0]);
  EXPECT_EQ(rec.m_params[1], TUL_UNSET);
  EXPECT_EQ(rec.m_posns[0].m_param, -1.0);
}

TEST(Records, RayAndCornerTests) {
  LinesSingleIntersInfo rec;
  rec.m_nRayLocations[0] = 6;
  rec.m_nRayLocations[1] = 1;
  EXPECT_EQ(rec.FindEndOnLeft(), 1);
  EXPECT_FALSE(rec.IsTangentialReflection());
  rec.m_nRayLocations[1] = 4;
  EXPECT_TRUE(rec.IsTangentialReflection());
  rec.m_nCornerLocation = 5;
  rec.UpdateCollinearStart();
  EXPECT_EQ(rec.m_nCollinearStart, 1);
  rec.m_nCornerLocation = 2;
  EXPECT_FALSE(rec.IsTangentialReflection());
  rec.UpdateCollinearStart();
  EXPECT_EQ(rec.m_nCollinearStart, 0);
  EXPECT_EQ(LinesSingleIntersInfo().FindEndOnLeft(), -1);
}

TEST(Records, PairAccessorsFollowTheSwitches) {
  LinesIntersInfo r;
  EXPECT_EQ(r.GetPt(0), nullptr);
  EXPECT_EQ(r.GetLocn(1), nullptr);
  r.m_records[1].m_bWantPoint = true;
  r.m_records[1].m_bWantLocation[0] = true;
  EXPECT_EQ(r.GetPt(1), &r.m_records[1].m_point);
  EXPECT_EQ(r.GetLocn(1), r.m_records[1].m_locations);
  LinesIntersInfo o;
  o.m_bSegment[1] = false;
  o.m_records[0].m_bWantLocation[1] = true;
  r.CopyMin(o);
  EXPECT_FALSE(r.m_bSegment[1]);
  EXPECT_TRUE(r.m_records[0].m_bWantLocation[1]);
  EXPECT_FALSE(r.m_records[1].m_bWantLocation[0]);
}

}  // namespace

// A segment meeting a curved arc meets its circle, not its chord: the
// segment hands the pair to the arc (records swapped back), in the record
// form and in the segment-segment form alike.
TEST(SegmentAgainstArc, CrossingLiesOnTheArcsCircle) {
  for (const Frame& f : testutil::FarFrames()) {
    testutil::OwnArc a(f.X(1.0), f.Y(0.0), f.X(0.0), f.Y(1.0), 1.0 / f.s);
    ASSERT_TRUE(a.arc.InitSafe(true)) << f.Name();
    const Point2D c = a.arc.GetCentre();
    const double r = 1.0 / std::fabs(a.arc.GetCurvature());
    testutil::OwnLine s(f.X(0.0), f.Y(0.0), f.X(1.0), f.Y(1.0));
    for (bool segSeg : {false, true}) {
      LinesIntersInfo info(true);
      const int n = segSeg ? s.line.IntersectSegSeg(a.arc, info) : s.line.Intersect(a.arc, info);
      ASSERT_EQ(n, 1) << f.Name() << (segSeg ? " segment-segment" : " record");
      const Point2D& p = info.m_records[0].m_point;
      EXPECT_NEAR(std::hypot(p.m_x - c.m_x, p.m_y - c.m_y), r, 1e-9 * f.Magnitude()) << f.Name();
      // The chord would have given the midpoint (0.5, 0.5).
      EXPECT_GT(std::hypot(p.m_x - f.X(0.5), p.m_y - f.Y(0.5)), 0.1 * f.s) << f.Name();
    }
  }
}
