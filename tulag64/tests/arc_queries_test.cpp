// Queries of the arc: distance from a point (both senses, ratio and strict
// forms) and to another element, point location, relations, and arc-arc
// and arc-line intersection, at every scale and offset; arcs that were never
// initialised answer as initialised ones, and a clockwise arc is not touched
// by a distance query.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/LinesIntersInfo.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::FarFrames;
using testutil::Frame;
using testutil::OwnArc;
using testutil::OwnLine;

const double kR2 = std::sqrt(0.5);

// ---------------------------------------------------------------- distance

struct DistCase {
  const char* name;
  double k;          // +1: quarter (1,0)->(0,1) about (0,0); -1: the same ends about (1,1)
  double x, y;       // the point
  bool strict;
  double dist;       // -1: refused (strict)
  double nx, ny;     // nearest point
  double ratio;      // its parameter from the arc's own start
};

[[maybe_unused]] void PrintTo(const DistCase& c, std::ostream* os) { *os << c.name; }

// The parameter of a clockwise quarter about (1, 1) from P = (1, 0), at the
// polar angle of (x, y) about that centre.
double CwRatio(double x, double y) { return (-0.5 * TUL_PI - std::atan2(y - 1, x - 1)) / (0.5 * TUL_PI); }

const DistCase kDistCases[] = {
    // Counter-clockwise quarter.
    {"ccw_outside_in_range", 1, 2, 2, false, 2 * std::sqrt(2.0) - 1, kR2, kR2, 0.5},
    {"ccw_inside_in_range", 1, 0.5, 0.5, false, 1 - kR2, kR2, kR2, 0.5},
    {"ccw_before_start", 1, 0.9, -0.3, false, std::sqrt(0.1), 1, 0, 0},
    {"ccw_before_start_strict", 1, 0.9, -0.3, true, -1, 0, 0, 0},
    {"ccw_beyond_end", 1, -0.5, 1.2, false, std::sqrt(0.29), 0, 1, 1},
    {"ccw_far_strict", 1, 2, 2, true, -1, 0, 0, 0},
    {"ccw_centre", 1, 0, 0, false, 1, 1, 0, 0},
    // Clockwise quarter on the same ends: its own circle, its own start.
    {"cw_inside_in_range", -1, 0, 0, false, std::sqrt(2.0) - 1, 1 - kR2, 1 - kR2, 0.5},
    {"cw_off_middle", -1, 0.5, 0.1, false, std::hypot(0.5, 0.9) - 1, 1 - std::cos(std::atan2(0.9, 0.5)),
     1 - std::sin(std::atan2(0.9, 0.5)), CwRatio(0.5, 0.1)},
    {"cw_beyond_end_strict", -1, -0.2, 1.3, true, -1, 0, 0, 0},
    {"cw_beyond_end", -1, -0.2, 1.3, false, std::hypot(0.2, 0.3), 0, 1, 1},
    // Measured on the reversed arc, whose start is this arc's end.
    {"cw_centre", -1, 1, 1, false, 1, 0, 1, 1},
};

class ArcDistTable : public ::testing::TestWithParam<Frame> {};

TEST_P(ArcDistTable, NearestPointAndRatioFollowTheArcsOwnSense) {
  const Frame f = GetParam();
  for (const DistCase& c : kDistCases) {
    OwnArc a(f.X(1), f.Y(0), f.X(0), f.Y(1), c.k / f.s);
    const Point2D p(f.X(c.x), f.Y(c.y));
    const double tol = 1e3 * f.Tol();
    Point2D near;
    const double d = a.arc.Dist(p, &near, false, c.strict);
    if (c.dist < 0) {
      EXPECT_EQ(d, -1.0) << c.name << " " << f.Name();
      continue;
    }
    EXPECT_NEAR(d, c.dist * f.s, tol) << c.name << " " << f.Name();
    ExpectPoint(near, f.X(c.nx), f.Y(c.ny), tol, std::string(c.name) + " " + f.Name());
    Point2D rec;
    const double dr = a.arc.Dist(p, &rec, true, c.strict);
    EXPECT_NEAR(dr, c.dist * f.s, tol) << c.name << " as ratio " << f.Name();
    EXPECT_EQ(rec.m_x, -1.0) << c.name;
    EXPECT_NEAR(rec.m_y, c.ratio, 1e-6) << c.name << " " << f.Name();
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, ArcDistTable, ::testing::ValuesIn(FarFrames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

TEST(ArcDist, ClockwiseQueryLeavesTheSharedArcAsItWas) {
  // The arc's ends are shared (as a strip's connectors are): a query never
  // exchanges them, not even for the length of the call.
  Point2D p(1, 0), q(0, 1);
  MArc arc(&p, &q);
  arc.SetR(-1.0);
  ASSERT_TRUE(arc.InitSafe(true));
  const double alpha = arc.GetAlpha(), betta = arc.GetBetta();
  Point2D near;
  arc.Dist(Point2D(0, 0), &near, true, false);
  arc.DistSegm(Point2D(3, 3), &near);
  EXPECT_EQ(arc.GetP(), &p);
  EXPECT_EQ(arc.GetQ(), &q);
  EXPECT_EQ(arc.GetCurvature(), -1.0);
  EXPECT_EQ(arc.GetAlpha(), alpha);
  EXPECT_EQ(arc.GetBetta(), betta);
  EXPECT_TRUE(p.Is(1, 0) && q.Is(0, 1));
  EXPECT_TRUE(arc.IsInitOK());
}

TEST(ArcDist, ZeroLengthArcThrowsAndStaysAsItWas) {
  OwnArc a(1, 1, 1, 1, -1);
  Point2D* p = a.arc.GetP();
  try {
    a.arc.Dist(Point2D(0, 0), nullptr, false);
    ADD_FAILURE() << "no exception";
  } catch (GeometryException* e) {
    EXPECT_EQ(e->GetMessageA(), "Attempted projection on a zero length arc");
    EXPECT_EQ(e->GetMethodName(), "Dist(Point2D&,Point2D*,bool)");
    delete e;
  }
  EXPECT_EQ(a.arc.GetP(), p);
  EXPECT_EQ(a.arc.GetCurvature(), -1.0);
}

TEST(ArcDist, DistanceToElementsAndTheNearestPair) {
  for (const Frame& f : FarFrames()) {
    const double tol = 1e3 * f.Tol();
    OwnArc a(f.X(1), f.Y(0), f.X(0), f.Y(1), 1 / f.s);
    // A segment whose nearest place is its end (2, 2).
    OwnLine l(f.X(2), f.Y(2), f.X(3), f.Y(2));
    BiNear2DSet pair;
    EXPECT_NEAR(a.arc.GetDist(l.line, &pair), (2 * std::sqrt(2.0) - 1) * f.s, tol) << f.Name();
    ExpectPoint(pair.m_first, f.X(kR2), f.Y(kR2), tol, "on the arc " + f.Name());
    ExpectPoint(pair.m_second, f.X(2), f.Y(2), tol, "on the line " + f.Name());
    // The line asks the arc (no longer -1 for a curved element).
    EXPECT_NEAR(l.line.GetDist(a.arc, nullptr), (2 * std::sqrt(2.0) - 1) * f.s, tol) << f.Name();
    // Nearest at the arc's end: the circle's nearest point lies off the arc.
    OwnLine below(f.X(2), f.Y(-1), f.X(3), f.Y(-1));
    Point2D onArc, onLine;
    EXPECT_NEAR(a.arc.Dist(below.line, &onArc, &onLine), std::sqrt(2.0) * f.s, tol) << f.Name();
    ExpectPoint(onArc, f.X(1), f.Y(0), tol, "arc end " + f.Name());
    ExpectPoint(onLine, f.X(2), f.Y(-1), tol, "line end " + f.Name());
    // Two arcs on concentric circles.
    OwnArc outer(f.X(2), f.Y(0), f.X(0), f.Y(2), 0.5 / f.s);
    EXPECT_NEAR(a.arc.GetDist(outer.arc, nullptr), f.s, tol) << f.Name();
  }
}

// ---------------------------------------------------------------- location

struct LocnCase {
  const char* name;
  double k;
  double x, y;
  MLine::ELocn oriented;
  MLine::ELocn unsig;
};

[[maybe_unused]] void PrintTo(const LocnCase& c, std::ostream* os) { *os << c.name; }

const LocnCase kLocnCases[] = {
    {"ccw_centre", 1, 0, 0, MLine::eLocnLeft, MLine::eLocnLeft},
    {"ccw_outside", 1, 2, 2, MLine::eLocnRight, MLine::eLocnRight},
    {"ccw_at_pi", 1, -1, 0, MLine::eLocnBeyondQ, MLine::eLocnBeyondQ},
    {"ccw_at_P", 1, 1, 0, MLine::eLocnAtP, MLine::eLocnAtP},
    {"ccw_at_Q", 1, 0, 1, MLine::eLocnAtQ, MLine::eLocnAtQ},
    {"ccw_middle", 1, kR2, kR2, MLine::eLocnInside, MLine::eLocnInside},
    {"cw_centre", -1, 1, 1, MLine::eLocnRight, MLine::eLocnLeft},
    {"cw_outside", -1, 3, 3, MLine::eLocnLeft, MLine::eLocnRight},
    {"cw_at_P", -1, 1, 0, MLine::eLocnAtP, MLine::eLocnAtP},
    {"cw_middle", -1, 1 - kR2, 1 - kR2, MLine::eLocnInside, MLine::eLocnInside},
};

class ArcLocnTable : public ::testing::TestWithParam<Frame> {};

TEST_P(ArcLocnTable, OrientedAndUnsignedLocations) {
  const Frame f = GetParam();
  for (const LocnCase& c : kLocnCases) {
    OwnArc a(f.X(1), f.Y(0), f.X(0), f.Y(1), c.k / f.s);
    const Point2D p(f.X(c.x), f.Y(c.y));
    EXPECT_EQ(a.arc.GetPointLocationOriented(p), c.oriented) << c.name << " " << f.Name();
    EXPECT_EQ(a.arc.GetPointLocation(p, 0.5), c.oriented) << c.name << " tol is not used";
    EXPECT_EQ(a.arc.GetPointLocationUnsig(p), c.unsig) << c.name << " " << f.Name();
    const bool on = c.oriented <= MLine::eLocnOnLine;
    EXPECT_EQ(a.arc.Insident(p), on) << c.name << " " << f.Name();
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, ArcLocnTable, ::testing::ValuesIn(FarFrames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

TEST(ArcLocation, ArcLocationCodes) {
  EXPECT_EQ(MArc::ToArcLocn(MLine::eLocnInside), MArc::eArcOn);
  EXPECT_EQ(MArc::ToArcLocn(MLine::eLocnAtP), MArc::eArcAtEnd);
  EXPECT_EQ(MArc::ToArcLocn(MLine::eLocnOnLine), MArc::eArcAtEnd);
  EXPECT_EQ(MArc::ToArcLocn(MLine::eLocnBeyondQ), MArc::eArcOnCircle);
  EXPECT_EQ(MArc::ToArcLocn(MLine::eLocnLeft), MArc::eArcInside);
  EXPECT_EQ(MArc::ToArcLocn(MLine::eLocnUndef), MArc::eArcOutside);
  EXPECT_EQ(MArc::ToArcLocn(MLine::eLocnRight), MArc::eArcOutside);
}

TEST(ArcLocation, ChordBiangleAndFullness) {
  OwnArc a(1, 0, 0, 1, 1);
  MArc::ELocnChordBiangle w = MArc::eBiangleOutside;
  EXPECT_TRUE(a.arc.IsInChordBiangle(Point2D(0.6, 0.6), &w));
  EXPECT_EQ(w, MArc::eBiangleInside);
  EXPECT_TRUE(a.arc.IsInChordBiangle(Point2D(0.5, 0.5), &w));
  EXPECT_EQ(w, MArc::eBiangleOnChord);
  EXPECT_TRUE(a.arc.IsInChordBiangle(Point2D(kR2, kR2), &w));
  EXPECT_EQ(w, MArc::eBiangleOnArc);
  EXPECT_TRUE(a.arc.IsInChordBiangle(Point2D(0, 1), &w));
  EXPECT_EQ(w, MArc::eBiangleAtQ);
  EXPECT_FALSE(a.arc.IsInChordBiangle(Point2D(0.3, 0.3), &w)) << "the centre's side of the chord";
  EXPECT_EQ(w, MArc::eBiangleOutside);
  // An arc of three quarters: the region holds the centre.
  OwnArc big(1, 0, 0, 1, -1);
  big.arc.SetLongArc(true);
  ASSERT_TRUE(big.arc.Init());
  EXPECT_TRUE(big.arc.IsInChordBiangle(Point2D(0, 0), &w)) << "the centre of the long arc";
  EXPECT_EQ(w, MArc::eBiangleInside);
  EXPECT_TRUE(big.arc.IsInChordBiangle(Point2D(0.4, 0.4), &w)) << "outside the angle range, inside the region";
  EXPECT_EQ(w, MArc::eBiangleInside);
  EXPECT_FALSE(big.arc.IsInChordBiangle(Point2D(0.6, 0.6), &w)) << "beyond the chord";

  OwnArc half(-1, 0, 1, 0, 1);
  EXPECT_TRUE(half.arc.IsFull(1e-9));
  OwnArc halfCw(-1, 0, 1, 0, -1);
  EXPECT_TRUE(halfCw.arc.IsFull(1e-9));
  EXPECT_FALSE(a.arc.IsFull(1e-9));
  OwnArc quarterCw(1, 0, 0, 1, -1);
  EXPECT_FALSE(quarterCw.arc.IsFull(1e-9));
}

TEST(ArcLocation, AngleSubtendedAtPoints) {
  OwnArc a(1, 0, 0, 1, 1);
  bool on = false;
  Point2D mid(kR2, kR2);
  EXPECT_NEAR(a.arc.GetAngleChange(mid, on, false, false), TUL_PI, 1e-12);
  EXPECT_TRUE(on);
  Point2D inside(0.6, 0.6);
  bool flag = false;
  const double chord = MLine::GetAngleChange(Point2D(1, 0), Point2D(0, 1), inside, flag, false, false);
  EXPECT_NEAR(a.arc.GetAngleChange(inside, on, false, false), chord + TUL_2PI, 1e-12);
  EXPECT_FALSE(on);
  Point2D far(-2, -2);
  const double chordFar = MLine::GetAngleChange(Point2D(1, 0), Point2D(0, 1), far, flag, false, false);
  EXPECT_NEAR(a.arc.GetAngleChange(far, on, false, false), chordFar, 1e-12);
  // At the start: the angle between chord and tangent (45 degrees).
  Point2D atP(1, 0);
  MArc::ELocnChordBiangle w = MArc::eBiangleOutside;
  const double e = a.arc.GetAngleChange2(atP, &w, false, false);
  EXPECT_EQ(w, MArc::eBiangleAtP);
  EXPECT_NEAR(e, 0.25 * TUL_PI, 1e-12);
}

// ---------------------------------------------------------------- relations

TEST(ArcRelations, CoincidenceReversalCircleAndTangency) {
  Point2D p(1, 0), q(0, 1);
  MArc a(&p, &q);
  a.SetR(1);
  MArc same(&p, &q);
  same.SetR(1);
  MArc back(&q, &p);
  back.SetR(-1);
  MArc other(&p, &q);
  other.SetR(-1);
  EXPECT_TRUE(a.Coinside(same));
  EXPECT_TRUE(a.Coinside(back)) << "the same curve the other way";
  EXPECT_FALSE(a.Coinside(other));
  MLine chord(&p, &q);
  EXPECT_FALSE(a.Coinside(chord));
  EXPECT_TRUE(a.IsReverse(back));
  EXPECT_FALSE(a.IsReverse(same));
  EXPECT_TRUE(a.IsSameCircle(same));
  EXPECT_FALSE(a.IsSameCircle(other));
  EXPECT_FALSE(a.IsSameCircle(chord));
  // Tangent at Q: a line from Q along -x.
  Point2D t0(0, 1), t1(-1, 1), n1(-1, 2);
  MLine tangent(&t0, &t1);
  MLine normal(&t0, &n1);
  EXPECT_TRUE(a.IsTangential(tangent));
  EXPECT_FALSE(a.IsTangential(normal));

  RangeR1 r;
  Point2D m(kR2, kR2);
  MArc piece(&m, &q);
  piece.SetR(1);
  ASSERT_TRUE(a.GetCollinearRange(piece, r));
  EXPECT_NEAR(r.m_min, 0.25 * TUL_PI, 1e-12);
  EXPECT_NEAR(r.m_max, 0.5 * TUL_PI, 1e-12);
  EXPECT_FALSE(chord.IsStraight() && MArc().GetCollinearRange(piece, r));
}

TEST(ArcRelations, SwapEndsTwiceRestoresTheArc) {
  OwnArc a(1, 0, 0, 1, 1);
  ASSERT_TRUE(a.arc.InitSafe(true));
  const double angle = a.arc.GetCentralAngle(), length = a.arc.GetLength();
  const Point2D* p = a.arc.GetP();
  a.arc.SwapEnds();
  EXPECT_EQ(a.arc.GetQ(), p);
  EXPECT_NEAR(a.arc.GetCentralAngle(), -angle, 1e-12);
  EXPECT_NEAR(a.arc.GetLength(), length, 1e-12);
  ExpectPoint(a.arc.GetCentre(), 0, 0, 1e-12);
  a.arc.SwapEnds();
  EXPECT_EQ(a.arc.GetP(), p);
  EXPECT_EQ(a.arc.GetCurvature(), 1.0);
  EXPECT_NEAR(a.arc.GetCentralAngle(), angle, 1e-15);
}

// ---------------------------------------------------------------- intersection

// An arc of the circle about (cx, cy), radius r, counter-clockwise from
// angle a0 to a1 (degrees), with its own ends.
struct CircleArc {
  Point2D p, q;
  MArc arc;
  CircleArc(const Frame& f, double cx, double cy, double r, double a0, double a1)
      : p(f.X(cx + r * std::cos(a0 * TUL_PI / 180)), f.Y(cy + r * std::sin(a0 * TUL_PI / 180))),
        q(f.X(cx + r * std::cos(a1 * TUL_PI / 180)), f.Y(cy + r * std::sin(a1 * TUL_PI / 180))),
        arc(&p, &q) {
    arc.SetR(r * f.s);
    double sweep = a1 - a0;
    while (sweep < 0) sweep += 360;
    arc.SetLongArc(sweep > 180);
  }
};

struct ArcArcCase {
  const char* name;
  double cx2, a0, a1;  // second circle: centre (cx2, 0), radius 1, angles
  double b0, b1;       // first arc on the unit circle
  int count;
  double x0, y0;       // first record
};

[[maybe_unused]] void PrintTo(const ArcArcCase& c, std::ostream* os) { *os << c.name; }

const ArcArcCase kArcArcCases[] = {
    {"two_points", 1.2, 100, 260, -80, 80, 2, 0.6, 0.8},
    {"second_point_only", 1.2, 100, 260, -80, 30, 1, 0.6, -0.8},
    {"tangent", 2.0, 100, 260, -80, 80, 1, 1, 0},
    {"apart", 2.5, 100, 260, -80, 80, 0, 0, 0},
    {"circle_points_off_the_arcs", 1.2, 150, 210, -80, 80, 0, 0, 0},
};

class ArcIntersectTable : public ::testing::TestWithParam<Frame> {};

TEST_P(ArcIntersectTable, ArcArcCountsAndRecords) {
  const Frame f = GetParam();
  for (const ArcArcCase& c : kArcArcCases) {
    CircleArc first(f, 0, 0, 1, c.b0, c.b1);
    CircleArc second(f, c.cx2, 0, 1, c.a0, c.a1);
    Point2D pts[2];
    MLine::ELocn on0[2], on1[2];
    const int n = first.arc.Intersect(second.arc, pts, on0, on1);
    const double tol = c.count == 1 && c.cx2 == 2.0 ? 1e-4 * f.s + 1e3 * f.Tol() : 1e3 * f.Tol();
    // Touching circles are decided in a band of 1e-10 that the rounding of
    // coordinates of a million units reaches.
    if (c.cx2 == 2.0 && f.Magnitude() * 1e-15 > 1e-11) {
      EXPECT_LE(n, 1) << c.name << " " << f.Name();
      continue;
    }
    ASSERT_EQ(n, c.count) << c.name << " " << f.Name();
    if (n >= 1) {
      ExpectPoint(pts[0], f.X(c.x0), f.Y(c.y0), tol, std::string(c.name) + " " + f.Name());
      EXPECT_LE(on0[0], MLine::eLocnOnLine);
      EXPECT_LE(on1[0], MLine::eLocnOnLine);
    }
    if (n == 2) ExpectPoint(pts[1], f.X(c.x0), f.Y(-c.y0), tol, std::string(c.name) + " second");
  }
}

TEST_P(ArcIntersectTable, SameCirclePassesTheCoincidenceCountOn) {
  const Frame f = GetParam();
  CircleArc first(f, 0, 0, 1, -80, 80);
  CircleArc second(f, 0, 0, 1, 0, 120);
  EXPECT_GT(first.arc.Intersect(second.arc, nullptr), 2) << f.Name();
}

TEST_P(ArcIntersectTable, LineThroughTheCentreOfALongArcMeetsItTwiceInOrder) {
  const Frame f = GetParam();
  CircleArc big(f, 0, 0, 1, -150, 150);
  ASSERT_TRUE(big.arc.IsLongArc());
  const double tol = 1e3 * f.Tol();
  OwnLine up(f.X(0), f.Y(-2), f.X(0), f.Y(2));
  Point2D pts[2];
  ASSERT_EQ(big.arc.Intersect(up.line, pts), 2) << f.Name();
  ExpectPoint(pts[0], f.X(0), f.Y(-1), tol, "from the line's start " + f.Name());
  ExpectPoint(pts[1], f.X(0), f.Y(1), tol, f.Name());
  OwnLine down(f.X(0), f.Y(2), f.X(0), f.Y(-2));
  ASSERT_EQ(big.arc.Intersect(down.line, pts), 2);
  ExpectPoint(pts[0], f.X(0), f.Y(1), tol, "reversed line " + f.Name());
  // Across the gap of the arc only one point lies on it.
  OwnLine across(f.X(-2), f.Y(0), f.X(2), f.Y(0));
  ASSERT_EQ(big.arc.Intersect(across.line, pts), 1);
  ExpectPoint(pts[0], f.X(1), f.Y(0), tol, "across " + f.Name());
  // The line asks the arc through the records' protocol.
  LinesIntersInfo info(true);
  EXPECT_EQ(big.arc.Intersect(up.line, info), 2);
  Lineal2D ray(Point2D(f.X(0), f.Y(-3)), Point2D(f.X(0), f.Y(-2)));
  // The ray is followed for 100000 units.
  if (2 * f.s < 1e5)
    EXPECT_NEAR(big.arc.GetFirstIntersection(ray), 2 * f.s, tol) << f.Name();
  else
    EXPECT_EQ(big.arc.GetFirstIntersection(ray), TUL_UNSET) << f.Name();
  Lineal2D away(Point2D(f.X(0), f.Y(-3)), Point2D(f.X(0), f.Y(-4)));
  EXPECT_EQ(big.arc.GetFirstIntersection(away), TUL_UNSET);
}

TEST_P(ArcIntersectTable, OrderedFormFollowsThisArc) {
  const Frame f = GetParam();
  // Chord from (1,0)-ish to (-1,0)-ish (upper half), line from left to
  // right: opposite chord directions, so the ordered form follows the arc.
  CircleArc upper(f, 0, 0, 1, 10, 170);
  OwnLine l(f.X(-2), f.Y(0.5), f.X(2), f.Y(0.5));
  Point2D pts[2];
  ASSERT_EQ(upper.arc.Intersect(l.line, pts, true, nullptr, nullptr), 2);
  EXPECT_GT(pts[0].m_x, pts[1].m_x) << "first along the arc " << f.Name();
  ASSERT_EQ(upper.arc.Intersect(l.line, pts, false, nullptr, nullptr), 2);
  EXPECT_LT(pts[0].m_x, pts[1].m_x) << "first along the line " << f.Name();
}

INSTANTIATE_TEST_SUITE_P(Frames, ArcIntersectTable, ::testing::ValuesIn(FarFrames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

TEST(ArcQueries, ArcsThatWereNeverInitialisedUseTheirRealCentre) {
  // As after loading: the initialised flag clear, the stored centre (0, 0),
  // the real one (10, 1).
  OwnArc a(10, 0, 11, 1, 1);
  ASSERT_FALSE(a.arc.IsInitOK());
  OwnLine l(10, 0.5, 12, 0.5);
  Point2D pts[2];
  ASSERT_EQ(a.arc.Intersect(l.line, pts), 1);
  ExpectPoint(pts[0], 10 + std::sqrt(0.75), 0.5, 1e-12);

  OwnArc b(10, 0, 11, 1, 1);
  OwnArc c(10, 2, 11, 1, -1);  // centre (10, 1) too, clockwise from (10, 2)
  ASSERT_FALSE(b.arc.IsInitOK() || c.arc.IsInitOK());
  EXPECT_GT(b.arc.Intersect(c.arc, nullptr), 2) << "one circle";

  OwnArc d(10, 0, 11, 1, 1);
  OwnLine far(12, 2, 13, 2);
  // The circle comes nearest off the arc; the arc's end Q = (11, 1) is.
  EXPECT_NEAR(d.arc.GetDist(far.line, nullptr), std::sqrt(2.0), 1e-12);
  OwnArc e(10, 0, 11, 1, 1);
  Point2D near;
  EXPECT_NEAR(e.arc.Dist(Point2D(10, 1), &near, false), 1.0, 1e-12) << "the real centre";
}

}  // namespace
