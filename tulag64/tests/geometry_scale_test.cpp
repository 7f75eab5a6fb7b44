// Geometry at small and large scale: every table runs at feature scales
// 1e-3, 1, 1e3 and 1e6, at the origin and 1e5 away from it. Expected values
// are computed in extended precision from the very doubles the library is
// given, and each tolerance follows the rounding the computation cannot
// avoid (the coordinates' magnitude, and the conditioning near a half
// circle). Cases: arcs whose length far exceeds their chord, arcs within
// 1e-10 of a half circle, circle and segment crossings, segments touching
// end to end, the nearest pair of two segments, straight arcs and arcs
// without ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

constexpr double kEps = DBL_EPSILON;
using Real = long double;

// Feature scales 1e-3 to 1e6, at the origin and 1e5 away from it.
using testutil::Frame;
const std::vector<Frame>& Frames() {
  static const std::vector<Frame> frames = testutil::FarFrames();
  return frames;
}

// "<case>_<frame>", letters and digits only.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, Frame>>& param) {
  std::string n = std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id();
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

using testutil::OwnArc;
using testutil::OwnLine;

// Exact-input reference of an arc's circle: centre and central angle from
// the double ends and curvature, in extended precision.
struct RefArc {
  Real cx = 0, cy = 0, r = 0, angle = 0;
};

RefArc Reference(const MArc& arc, bool isLong) {
  const Point2D& p = *arc.GetP();
  const Point2D& q = *arc.GetQ();
  const Real k = MArc::GetCurv(arc);
  const Real r = 1.0L / k;
  const Real dx = static_cast<Real>(q.m_x) - p.m_x;
  const Real dy = static_cast<Real>(q.m_y) - p.m_y;
  const Real chord = std::sqrt(dx * dx + dy * dy);
  const Real half = chord / 2;
  const Real h2 = r * r - half * half;
  Real h = h2 > 0 ? std::sqrt(h2) : 0;
  if (k < 0) h = -h;
  if (isLong) h = -h;
  RefArc out;
  out.r = std::fabs(r);
  out.cx = (static_cast<Real>(p.m_x) + q.m_x) / 2 - h * dy / chord;
  out.cy = (static_cast<Real>(p.m_y) + q.m_y) / 2 + h * dx / chord;
  const Real shortAngle = 2 * std::asin(std::min<Real>(1, half / out.r));
  out.angle = isLong ? 2 * 3.14159265358979323846L - shortAngle : shortAngle;
  return out;
}

// The largest distance of the chords between consecutive (x, y) samples
// from the reference circle (the sagitta of each chord), and the largest
// radial error of the samples themselves.
void ChordErrors(const CArray<double, double>& xy, const RefArc& ref, Real& sagitta, Real& radial) {
  sagitta = 0;
  radial = 0;
  for (INT_PTR i = 0; i + 1 < xy.GetSize(); i += 2) {
    const Real rx = xy[i] - ref.cx, ry = xy[i + 1] - ref.cy;
    radial = std::max(radial, std::fabs(std::sqrt(rx * rx + ry * ry) - ref.r));
    if (i + 3 >= xy.GetSize()) break;
    const Real mx = (static_cast<Real>(xy[i]) + xy[i + 2]) / 2 - ref.cx;
    const Real my = (static_cast<Real>(xy[i + 1]) + xy[i + 3]) / 2 - ref.cy;
    sagitta = std::max(sagitta, ref.r - std::sqrt(mx * mx + my * my));
  }
}

}  // namespace

// ---------------------------------------------------------------- sampling by the arc's length

struct SampleCase {
  const char* name;
  double cx, cy, r;      // circle, unit coordinates
  double from, sweep;    // polar angle of P, signed central angle to Q
  double dev;            // sampling deviation, relative to the radius
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

const SampleCase kSampleCases[] = {
    // A near-full circle on a chord of 0.009 of its radius.
    {"near full circle", 0.3, -0.2, 1.0, 0.7, 2 * TUL_PI - 0.009, 1e-3},
    // The same, clockwise.
    {"near full circle cw", 0.3, -0.2, 1.0, 0.7, -(2 * TUL_PI - 0.009), 1e-3},
    // Three quarters of a small circle.
    {"three quarters", -0.5, 0.25, 0.004, 2.0, 1.5 * TUL_PI, 1e-2},
    // A short arc: below the limit at small scales, as it always was.
    {"short arc", 0.0, 0.0, 0.004, 0.0, 0.5, 1e-2},
};

class ArcSamplingAtScale : public ::testing::TestWithParam<std::tuple<SampleCase, Frame>> {};

TEST_P(ArcSamplingAtScale, LongArcsOnShortChordsAreSampledByTheirLength) {
  const auto& [c, f] = GetParam();
  const double r = c.r * f.s;
  const double k = c.sweep > 0 ? 1.0 / r : -1.0 / r;
  const double to = c.from + c.sweep;
  OwnArc own(f.X(c.cx) + r * std::cos(c.from), f.Y(c.cy) + r * std::sin(c.from), f.X(c.cx) + r * std::cos(to),
             f.Y(c.cy) + r * std::sin(to), k);
  MArc& arc = own.arc;
  const bool isLong = std::fabs(c.sweep) > TUL_PI;
  arc.SetLongArc(isLong);
  ASSERT_TRUE(arc.Init());
  const RefArc ref = Reference(arc, isLong);
  const double length = static_cast<double>(ref.r * ref.angle);
  const double chord = arc.MLine::GetLength();
  ASSERT_LT(chord, length);

  const double dev = c.dev * r;
  CArray<double, double> xy;
  ASSERT_TRUE(arc.SampleDeviation(dev, false, false, xy));
  CArray<double, double> x;
  // A step that divides the length 10.5 times: 11 intervals either way.
  const bool sampled = arc.Sample(length / 10.5, x);
  CArray<double, double> steps;
  arc.Sample2D(length / 10.5, false, false, steps);
  if (length < 0.01) {
    // Below the limit (the arc's length): the start point only.
    ASSERT_EQ(xy.GetSize(), 2);
    EXPECT_EQ(xy[0], arc.GetP()->m_x);
    EXPECT_FALSE(sampled);
    EXPECT_EQ(steps.GetSize(), 2);
    return;
  }
  // Enough points for the deviation, starting at P and ending at Q, every
  // chord within the deviation (plus the rounding of the coordinates).
  const double step = MArc::ChordDeviationToArcLength(r, dev);
  EXPECT_GE(xy.GetSize() / 2, static_cast<INT_PTR>(std::floor(length / step)) + 1);
  const double round = 64 * kEps * f.Magnitude();
  EXPECT_EQ(xy[0], arc.GetP()->m_x);
  EXPECT_NEAR(xy[xy.GetSize() - 2], arc.GetQ()->m_x, round);
  EXPECT_NEAR(xy[xy.GetSize() - 1], arc.GetQ()->m_y, round);
  Real sagitta = 0, radial = 0;
  ChordErrors(xy, ref, sagitta, radial);
  EXPECT_LE(static_cast<double>(sagitta), dev * (1 + 1e-6) + round);
  EXPECT_LE(static_cast<double>(radial), round);
  EXPECT_TRUE(sampled);
  EXPECT_EQ(x.GetSize(), 12);
  EXPECT_EQ(steps.GetSize(), 2 * 12);
}

INSTANTIATE_TEST_SUITE_P(Table, ArcSamplingAtScale,
                         ::testing::Combine(::testing::ValuesIn(kSampleCases), ::testing::ValuesIn(Frames())),
                         CaseName<SampleCase>);

// ---------------------------------------------------------------- centres near the half circle

struct CentreCase {
  const char* name;
  double k;      // curvature on the chord from (-1, 0) to (1, 0), unit scale
  bool isLong;   // the longer of the two arcs
};

void PrintTo(const CentreCase& c, std::ostream* os) { *os << c.name; }

const CentreCase kCentreCases[] = {
    // 5e-11 short of the diameter: the centre is 7.07e-6 off the chord.
    {"chord 5e-11 short", 0.999999999975, false},
    {"chord 5e-11 short, long arc", 0.999999999975, true},
    {"chord 5e-11 short, cw", -0.999999999975, false},
    // 1e-9 short: outside the old band, for comparison.
    {"chord 1e-9 short", 0.9999999995, false},
    // Exactly the diameter, and 5e-11 beyond it: the half circle.
    {"half circle", 1.0, false},
    {"chord 5e-11 beyond", 1.000000000025, false},
};

class ArcCentreAtScale : public ::testing::TestWithParam<std::tuple<CentreCase, Frame>> {};

TEST_P(ArcCentreAtScale, NearHalfCircleCentreIsAtItsTrueHeight) {
  const auto& [c, f] = GetParam();
  OwnArc own(f.X(-1), f.Y(0), f.X(1), f.Y(0), c.k / f.s);
  MArc& arc = own.arc;
  arc.SetLongArc(c.isLong);
  const RefArc ref = Reference(arc, c.isLong);
  const double round = 16 * kEps * f.Magnitude();
  // A chord more than 1e-10 beyond the diameter has no circle (at large
  // scales the row's 5e-11 beyond, scaled, is such a chord).
  if (2 * ref.r - arc.MLine::GetLength() < -1e-10 - round) {
    EXPECT_FALSE(arc.Init());
    return;
  }
  ASSERT_TRUE(arc.Init());
  // The height over the chord is sqrt(|r| e) for a chord e short of the
  // diameter, so the chord's own rounding (a few ulp of its length) moves
  // the centre by up to sqrt(|r| * that).
  const double chord = arc.MLine::GetLength();
  const double tol = 2 * std::sqrt(static_cast<double>(ref.r) * 4 * kEps * chord) + round;
  EXPECT_NEAR(arc.GetCentre().m_x, static_cast<double>(ref.cx), tol);
  EXPECT_NEAR(arc.GetCentre().m_y, static_cast<double>(ref.cy), tol);
  const double angle = static_cast<double>(ref.angle);
  EXPECT_NEAR(std::fabs(arc.GetCentralAngle()), angle, 2 * tol / static_cast<double>(ref.r) + 1e-12);
  EXPECT_EQ(arc.IsLongArc(), c.isLong && angle > TUL_PI + TUL_TOL);

  // Sampled within the deviation asked for (the old midpoint centre
  // overshot it sevenfold).
  const double dev = 1e-6 * f.s;
  CArray<double, double> xy;
  ASSERT_TRUE(arc.SampleDeviation(dev, false, false, xy));
  Real sagitta = 0, radial = 0;
  ChordErrors(xy, ref, sagitta, radial);
  EXPECT_LE(static_cast<double>(sagitta), dev * 1.01 + tol);
  EXPECT_LE(static_cast<double>(radial), tol);
}

INSTANTIATE_TEST_SUITE_P(Table, ArcCentreAtScale,
                         ::testing::Combine(::testing::ValuesIn(kCentreCases), ::testing::ValuesIn(Frames())),
                         CaseName<CentreCase>);

TEST(ArcCentre, HalfCircleWithin1e10IsNotPutOnTheChord) {
  // The example of the reference comparison.
  OwnArc own(-1, 0, 1, 0, 0.999999999975);
  ASSERT_TRUE(own.arc.Init());
  // sqrt(r² - 1) and 2 asin(1 / r) for r = 1 / 0.999999999975.
  EXPECT_NEAR(own.arc.GetCentre().m_y, 7.0710681045294e-6, 1e-13);
  EXPECT_NEAR(own.arc.GetCentralAngle(), 3.1415785114535844, 1e-12);
}

// ---------------------------------------------------------------- circle and segment crossings

struct CrossingCase {
  const char* name;
  double cx, cy, r;
  double px, py, qx, qy;
  int count;     // crossings on the segment
  bool inside;   // the segment lies wholly inside
};

void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }

const CrossingCase kCrossingCases[] = {
    // Two crossings well inside a long, steep segment (the reported case,
    // divided by 1e6).
    {"two crossings", 0.22403400854187593, 0.17029124446858244, 0.67672604519492295, -0.79460120632982801,
     -0.81041646738487307, 0.87027066536516079, 0.62023761759556131, 2, false},
    // A shallow secant.
    {"shallow secant", 0.1, 0.2, 1.3, -2.5, -0.6, 2.7, 0.05, 2, false},
    // One end inside the circle.
    {"one crossing", 0.0, 0.0, 1.0, 0.3, 0.1, 2.3, 1.7, 1, false},
    // Wholly inside, and wholly outside on the carrier's chord.
    {"inside", 0.0, 0.0, 1.0, -0.3, 0.2, 0.4, -0.1, 0, true},
    {"beyond", 0.0, 0.0, 1.0, 1.5, 0.0, 2.5, 0.3, 0, false},
};

class CircleSegmentAtScale : public ::testing::TestWithParam<std::tuple<CrossingCase, Frame>> {};

TEST_P(CircleSegmentAtScale, CrossingsAreFiledByTheirParameter) {
  const auto& [c, f] = GetParam();
  const Circle2D circle(f.X(c.cx), f.Y(c.cy), c.r * f.s);
  OwnLine seg(f.X(c.px), f.Y(c.py), f.X(c.qx), f.Y(c.qy));
  Point2D pts[2];
  MLine::ELocn locs[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
  bool inside = false;
  const int n = circle.IntersectSegment(seg.line, pts, locs, &inside);
  ASSERT_EQ(n, c.count);
  EXPECT_EQ(inside, c.inside);
  EXPECT_EQ(circle.IsSegmentIntersection(seg.line), c.count > 0 || c.inside);
  const double tol = 64 * kEps * f.Magnitude();
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(locs[i], MLine::eLocnInside);
    EXPECT_LE(circle.DistPt(pts[i], nullptr, nullptr), tol);
    EXPECT_LE(seg.line.DistSegm(pts[i], nullptr), tol);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CircleSegmentAtScale,
                         ::testing::Combine(::testing::ValuesIn(kCrossingCases), ::testing::ValuesIn(Frames())),
                         CaseName<CrossingCase>);

TEST(CircleSegment, TwoCrossingsWellInsideAreFoundAtAMillionUnits) {
  const Circle2D circle(224034.00854187593, 170291.24446858244, 676726.04519492295);
  OwnLine seg(-794601.20632982801, -810416.46738487307, 870270.66536516079, 620237.61759556131);
  Point2D pts[2];
  MLine::ELocn locs[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
  ASSERT_EQ(circle.IntersectSegment(seg.line, pts, locs, nullptr), 2);
  EXPECT_EQ(locs[0], MLine::eLocnInside);
  EXPECT_EQ(locs[1], MLine::eLocnInside);
  EXPECT_EQ(circle.IntersectCurvedSegment(seg.line, pts, locs), 2);
}

// ---------------------------------------------------------------- segments touching end to end

struct TouchCase {
  const char* name;
  double ax, ay, bx, by;  // this segment
  double cx, cy, dx, dy;  // the other
  bool meet;
  double mx, my;          // where they meet (the other's start)
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

const TouchCase kCollinearCases[] = {
    {"end to end", 0, 0, 1, 1, 1, 1, 2, 2, true, 1, 1},
    {"end to end, reversed", 0, 0, 1, 1, 2, 2, 1, 1, true, 1, 1},
    {"start to start", 1, 1, 2, 2, 1, 1, 0, 0, true, 1, 1},
    {"overlapping", 0, 0, 2, 2, 1, 1, 3, 3, true, 1, 1},
    {"a gap of 1e-3", 0, 0, 1, 1, 1.001, 1.001, 2, 2, false, 0, 0},
};

class CollinearTouchAtScale : public ::testing::TestWithParam<std::tuple<TouchCase, Frame>> {};

TEST_P(CollinearTouchAtScale, OverlapOfCollinearSegmentsKeepsTheirCommonEnd) {
  const auto& [c, f] = GetParam();
  Segment2D a(Point2D(f.X(c.ax), f.Y(c.ay)), Point2D(f.X(c.bx), f.Y(c.by)));
  const Segment2D b(Point2D(f.X(c.cx), f.Y(c.cy)), Point2D(f.X(c.dx), f.Y(c.dy)));
  const Segment2D before(a);
  ASSERT_EQ(a.Intersect(b), c.meet);
  const double tol = 16 * kEps * f.Magnitude();
  if (!c.meet) {
    EXPECT_EQ(a.m_origin.m_x, before.m_origin.m_x);
    EXPECT_EQ(a.GetLength(), before.GetLength());
    return;
  }
  EXPECT_NEAR(a.m_origin.m_x, f.X(c.mx), tol);
  EXPECT_NEAR(a.m_origin.m_y, f.Y(c.my), tol);
}

INSTANTIATE_TEST_SUITE_P(Table, CollinearTouchAtScale,
                         ::testing::Combine(::testing::ValuesIn(kCollinearCases), ::testing::ValuesIn(Frames())),
                         CaseName<TouchCase>);

const TouchCase kCrossingTouchCases[] = {
    {"end to start", 0, 0, 1, 1, 1, 1, 2, 0, true, 1, 1},
    {"end to end", 0, 0, 1, 1, 2, 0, 1, 1, true, 1, 1},
    {"start on the other's end", 1, 1, 0, 0, 2, 0, 1, 1, true, 1, 1},
    {"end on the other's inside", 0, 0, 1, 1, 0.5, 1.5, 1.5, 0.5, true, 1, 1},
    {"a gap of 1e-3", 0, 0, 1, 1, 1.001, 1.001, 2, 0.002, false, 0, 0},
};

class CrossingTouchAtScale : public ::testing::TestWithParam<std::tuple<TouchCase, Frame>> {};

TEST_P(CrossingTouchAtScale, SegmentsMeetingAtAnEndCross) {
  const auto& [c, f] = GetParam();
  const Segment2D a(Point2D(f.X(c.ax), f.Y(c.ay)), Point2D(f.X(c.bx), f.Y(c.by)));
  const Segment2D b(Point2D(f.X(c.cx), f.Y(c.cy)), Point2D(f.X(c.dx), f.Y(c.dy)));
  Point2D p;
  double t = 0, u = 0;
  ASSERT_EQ(a.GetIntersectionSegmSegm(b, false, p, &t, &u), c.meet);
  ASSERT_EQ(b.GetIntersectionSegmSegm(a, false, p, &u, &t), c.meet);
  if (!c.meet) return;
  const double tol = 16 * kEps * f.Magnitude();
  EXPECT_NEAR(p.m_x, f.X(c.mx), tol);
  EXPECT_NEAR(p.m_y, f.Y(c.my), tol);
}

INSTANTIATE_TEST_SUITE_P(Table, CrossingTouchAtScale,
                         ::testing::Combine(::testing::ValuesIn(kCrossingTouchCases), ::testing::ValuesIn(Frames())),
                         CaseName<TouchCase>);

// ---------------------------------------------------------------- nearest pair of two segments

struct DistCase {
  const char* name;
  double ax, ay, bx, by;
  double cx, cy, dx, dy;
};

void PrintTo(const DistCase& c, std::ostream* os) { *os << c.name; }

const DistCase kDistCases[] = {
    // The first candidate (P to the other) is 8.7e-11 farther than the
    // third (the other's P to this line).
    {"candidates 8.7e-11 apart", 0, 0, 1, 0, 0.5, 3.7943e-9, -0.5, 3.9687e-9},
    {"skew, apart", 0, 0, 1, 0, 1.5, 0.25, 2.5, 1.0},
    {"end facing the inside", 0, 0, 2, 0, 1, 0.5, 1.2, 3},
};

class SegmentDistAtScale : public ::testing::TestWithParam<std::tuple<DistCase, Frame>> {};

// Extended-precision distance from pt to the segment ab.
Real SegDist(const Point2D& pt, const Point2D& a, const Point2D& b) {
  const Real dx = static_cast<Real>(b.m_x) - a.m_x, dy = static_cast<Real>(b.m_y) - a.m_y;
  const Real wx = static_cast<Real>(pt.m_x) - a.m_x, wy = static_cast<Real>(pt.m_y) - a.m_y;
  const Real t = std::clamp((wx * dx + wy * dy) / (dx * dx + dy * dy), Real(0), Real(1));
  return std::hypot(wx - t * dx, wy - t * dy);
}

TEST_P(SegmentDistAtScale, NearestOfTheFourCandidatesWins) {
  const auto& [c, f] = GetParam();
  OwnLine a(f.X(c.ax), f.Y(c.ay), f.X(c.bx), f.Y(c.by));
  OwnLine b(f.X(c.cx), f.Y(c.cy), f.X(c.dx), f.Y(c.dy));
  const Point2D &p = *a.line.GetP(), &q = *a.line.GetQ(), &r = *b.line.GetP(), &s = *b.line.GetQ();
  const Real expected = std::min({SegDist(p, r, s), SegDist(q, r, s), SegDist(r, p, q), SegDist(s, p, q)});
  BiNear2DSet rec;
  const double d = a.line.GetDist(b.line, &rec);
  const double tol = 16 * kEps * f.Magnitude();
  EXPECT_NEAR(d, static_cast<double>(expected), tol);
  EXPECT_NEAR(rec.GetDist(), d, 0.0);
  EXPECT_NEAR(rec.m_first.Dist(&rec.m_second), d, tol);
  EXPECT_NEAR(b.line.GetDist(a.line, nullptr), static_cast<double>(expected), tol);
}

INSTANTIATE_TEST_SUITE_P(Table, SegmentDistAtScale,
                         ::testing::Combine(::testing::ValuesIn(kDistCases), ::testing::ValuesIn(Frames())),
                         CaseName<DistCase>);

TEST(SegmentDist, TwoDifferentPairsWithin1e10AreNotUnique) {
  // Nearly parallel, 1 apart at the left and 1 + 5e-11 at the right end.
  OwnLine a(-1, 0, 1, 0);
  OwnLine b(-1, 1, 1, 1 + 5e-11);
  BiNear2DSet rec;
  EXPECT_NEAR(a.line.GetDist(b.line, &rec), 1.0, 1e-15);
  EXPECT_FALSE(rec.IsUnique());
  // 1e-9: one pair.
  OwnLine c(-1, 1, 1, 1 + 1e-9);
  BiNear2DSet one;
  EXPECT_NEAR(a.line.GetDist(c.line, &one), 1.0, 1e-15);
  EXPECT_TRUE(one.IsUnique());
  EXPECT_NEAR(one.m_first.m_x, -1.0, 1e-12);
}

// ---------------------------------------------------------------- straight arcs

struct StraightCase {
  const char* name;
  double k;  // absolute: straightness is judged against 1e-10
};

void PrintTo(const StraightCase& c, std::ostream* os) { *os << c.name; }

const StraightCase kStraightCases[] = {{"no curvature", 0.0}, {"curvature 5e-11", 5e-11}, {"curvature -5e-11", -5e-11}};

class StraightArcAtScale : public ::testing::TestWithParam<std::tuple<StraightCase, Frame>> {};

TEST_P(StraightArcAtScale, StraightArcAnswersAsItsChord) {
  const auto& [c, f] = GetParam();
  // P (0, 0), Q (2, 1): slope 0.5.
  MArc arc(eLineCreateOwned);
  arc.SetP(f.X(0), f.Y(0));
  arc.SetQ(f.X(2), f.Y(1));
  if (c.k != 0.0) arc.SetR(1.0 / c.k);
  ASSERT_TRUE(arc.IsStraight());
  const double x = f.X(1);
  const double tol = 16 * kEps * f.Magnitude();
  // Directions carry the coordinates' rounding relative to the feature size.
  const double dirTol = 1e-12 + tol / f.s;
  EXPECT_NEAR(arc.GetDerivativeAt(x), 0.5, dirTol);
  EXPECT_NEAR(arc.GetValAt2(x, true), f.Y(0.5), tol);
  EXPECT_NEAR(arc.GetValAt2(x, false), f.Y(0.5), tol);
  EXPECT_NEAR(arc.GetValAt(x), f.Y(0.5), tol);
  Point2D t;
  arc.GetTangent(*arc.GetP(), t);
  EXPECT_NEAR(t.m_x, 2 / std::sqrt(5.0), dirTol);
  EXPECT_NEAR(t.m_y, 1 / std::sqrt(5.0), dirTol);
  EXPECT_NEAR(arc.GetArcLength(*arc.GetP(), *arc.GetQ()), f.s * std::sqrt(5.0), tol);
  EXPECT_NEAR(arc.GetArcLength(*arc.GetQ(), *arc.GetP()), -f.s * std::sqrt(5.0), tol);
  // No curvature, no circle: no polar point, and the ends stay where they
  // are (a curvature below 1e-10 still has a circle, of a radius beyond
  // 1e10).
  if (c.k == 0.0) {
    double xy[2] = {7.0, 7.0};
    EXPECT_FALSE(arc.GetPointPolar(0.5, xy));
    EXPECT_EQ(xy[0], 7.0);
    const Point2D p0(*arc.GetP());
    arc.SetAlpha(1.0);
    EXPECT_EQ(arc.GetP()->m_x, p0.m_x);
    EXPECT_EQ(arc.GetP()->m_y, p0.m_y);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StraightArcAtScale,
                         ::testing::Combine(::testing::ValuesIn(kStraightCases), ::testing::ValuesIn(Frames())),
                         CaseName<StraightCase>);

// ---------------------------------------------------------------- arcs without ends

TEST(ArcWithoutEnds, GetPointRefusesWithAGeometryException) {
  MArc none;
  MArc onlyP(eLineCreateP);
  for (MArc* arc : {&none, &onlyP}) {
    bool thrown = false;
    try {
      Point2D at;
      arc->GetPoint(0.0, at);
    } catch (GeometryException* e) {
      EXPECT_EQ(e->GetMessageA(), "Invalid Arc");
      e->Delete();
      thrown = true;
    }
    EXPECT_TRUE(thrown);
  }
  delete onlyP.GetP();
}

TEST(ArcWithoutEnds, SamplingGivesNoPoints) {
  MArc none;
  MArc onlyP(eLineCreateP);
  for (MArc* arc : {&none, &onlyP}) {
    arc->SetR(1.0);
    CArray<double, double> xy;
    xy.SetSize(3);
    EXPECT_FALSE(arc->SampleDeviation(0.01, false, false, xy));
    CArray<double, double> values;
    EXPECT_FALSE(arc->Sample(0.01, values));
    arc->Sample2D(0.01, false, false, xy);
    EXPECT_EQ(xy.GetSize(), 0);
  }
  delete onlyP.GetP();
}

TEST(ArcOfHugeRadius, EndsMoveOntoTheCircleBelowTheStraightCurvature) {
  // Curvature 1e-11 makes the arc straight for its geometry, but the circle
  // of radius 1e11 still places the ends.
  MArc arc(eLineCreateOwned);
  const Circle2D circle(1.0, 2.0, 1e11);
  circle.GetArc(0.0, 1e-9, arc);
  EXPECT_DOUBLE_EQ(arc.GetP()->m_x, 1.0 + 1e11);
  EXPECT_DOUBLE_EQ(arc.GetP()->m_y, 2.0);
  EXPECT_NEAR(arc.GetQ()->m_y, 2.0 + 100.0, 1e-4);
}
