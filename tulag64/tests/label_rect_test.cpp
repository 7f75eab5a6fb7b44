// Label rectangles: corners, corner angles and sides by direction, edge
// positions, side lengths, the half-diagonal cache, placing a corner or a
// box against a side, interference and moving apart, the attach point, the
// overlap counts of free labels, and the copies, reset and pushed copy of
// polygon labels. Geometric tables run at every scale and offset.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/base/RangeR12D.h"
#include "scene/labels/LabelRect.h"
#include "scene/labels/SmartRect.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::Frame;
using testutil::Frames;

// atan2(1, 2), the corner angle of a 2:1 label.
constexpr double kAtan12 = 0.4636476090008061;

// A label of half sizes hw, hh about (cx, cy), mapped through a frame.
template <class L = LabelRect>
L MakeLabel(const Frame& f, double cx, double cy, double hw, double hh) {
  // The half sizes take the frame's scale alone, while the centre goes through X and Y, offset
  // included. Fields not set here, such as the cached half diagonal, the margin and the anchor,
  // keep their constructed values, so a test that needs them sets them afterwards.
  L l;
  l.m_centre.Set(f.X(cx), f.Y(cy));
  l.m_dHalfWidth = f.s * hw;
  l.m_dHalfHeight = f.s * hh;
  return l;
}

// Holds no state of its own. Each TEST_P on it runs once per frame, and expected values are
// written in plain units and mapped through the same frame as the label.
class LabelFrame : public ::testing::TestWithParam<Frame> {};
INSTANTIATE_TEST_SUITE_P(Frames, LabelFrame, ::testing::ValuesIn(Frames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

// ---------------------------------------------------------------- corners and sides

TEST_P(LabelFrame, CornerPolarAnglesOfATwoToOneLabel) {
  const Frame f = GetParam();
  const LabelRect l = MakeLabel(f, 5, -7, 2, 1);
  // Corners are numbered counter-clockwise from the lower left. Corner 0 lies at (-2, -1) from the
  // centre, so its angle is 0.4636 - pi = -2.6779; corner 2 at (2, 1) gives 0.4636.
  const double expected[4] = {kAtan12 - 3.14159265358979, -kAtan12, kAtan12, 3.14159265358979 - kAtan12};
  for (unsigned c = 0; c < 4; ++c) {
    EXPECT_NEAR(l.GetCornerPolarAngle(c), expected[c], 1e-12) << "corner " << c;
    // The angle points from the centre to the corner itself.
    Point2D p;
    l.GetCorner(c, p);
    // The tolerance is wider than above because subtracting the centre from the corner brings in
    // the rounding of the frame's offset, which the angle from GetCornerPolarAngle does not show.
    EXPECT_NEAR(std::atan2(p.m_y - l.m_centre.m_y, p.m_x - l.m_centre.m_x), expected[c], 1e-9) << "corner " << c;
  }
  EXPECT_NEAR(l.GetCornerPolarAngle(0), -2.677945, 1e-6);
  EXPECT_NEAR(l.GetCornerPolarAngle(2), 0.463648, 1e-6);
  // 1e307 is the mark for an unset value; a corner index past 3 returns it instead of an angle.
  EXPECT_EQ(l.GetCornerPolarAngle(4), 1e307);
}

TEST(LabelRect, CornerAnglesOfADegenerateLabelAreUnset) {
  LabelRect l;
  l.m_dHalfHeight = 1.0;
  // A half width of 1e-10 already counts as zero, and a negative one is treated the same way. The
  // half height of 1 does not help: one bad size leaves all four angles unset.
  for (double hw : {0.0, 1e-10, -1.0}) {
    l.m_dHalfWidth = hw;
    for (unsigned c = 0; c < 4; ++c) EXPECT_EQ(l.GetCornerPolarAngle(c), 1e307) << "hw " << hw << " corner " << c;
    EXPECT_EQ(l.GetSideInDirection(0.0), 3u) << "every direction lies below the unset angles";
  }
}

struct DirectionCase {
  const char* name;
  double angle;
  unsigned side;
};
// GoogleTest finds this overload by argument lookup, so a failure message shows the case's name
// instead of the raw bytes of the struct.
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

TEST(LabelRect, SideInDirection) {
  // Side s spans the angles from corner s up to, but not including, corner s + 1. For half sizes 2
  // and 1 the limits are -2.678, -0.464, 0.464 and 2.678. Side 3 is the one that crosses the seam
  // at pi, so both 3.0, above the last limit, and -3.1, below the first, must give 3.
  const DirectionCase cases[] = {
      {"east", 0.0, 1},
      {"west of the upper left corner", 3.0, 3},
      {"north", 1.5707963267948966, 2},
      {"south", -1.5707963267948966, 0},
      {"west, negative seam", -3.1, 3},
      {"just below corner 1", -kAtan12 - 1e-9, 0},
      {"through corner 1: the side starting there", -kAtan12, 1},
      {"through corner 2", kAtan12, 2},
      {"just above corner 3", 3.14159265358979 - kAtan12 + 1e-9, 3},
  };
  LabelRect l;
  l.m_dHalfWidth = 2.0;
  l.m_dHalfHeight = 1.0;
  for (const DirectionCase& c : cases) EXPECT_EQ(l.GetSideInDirection(c.angle), c.side) << ::testing::PrintToString(c);
}

TEST_P(LabelFrame, CornersEdgesAndSideLengths) {
  const Frame f = GetParam();
  const double tol = f.Tol(16);
  const LabelRect l = MakeLabel(f, 3, 4, 2, 1);
  Point2D p;
  l.GetCorner(0, p);
  ExpectPoint(p, f.X(1), f.Y(3), tol, "corner 0");
  l.GetCorner(2, p);
  ExpectPoint(p, f.X(5), f.Y(5), tol, "corner 2");
  // The odd start value and the zero tolerance show that an index past 3 writes nothing, so a
  // caller must not count on the point being filled in.
  Point2D untouched(7, 7);
  l.GetCorner(4, untouched);
  ExpectPoint(untouched, 7, 7, 0, "corner 4 leaves the point");

  // A horizontal side's position is a y and a vertical side's an x, in the order bottom, right,
  // top, left.
  const double edges[4] = {f.Y(3), f.X(5), f.Y(5), f.X(1)};
  // The first extension widens the left and right sides, the second the bottom and top, each
  // outwards: the bottom goes from 3 to 3 - 0.25 = 2.75, the right from 5 to 5 + 0.5 = 5.5. These
  // are lengths, so they are scaled but not offset.
  const double ext[2] = {f.s * 0.5, f.s * 0.25};
  const double extended[4] = {f.Y(2.75), f.X(5.5), f.Y(5.25), f.X(0.5)};
  for (unsigned s = 0; s < 4; ++s) {
    EXPECT_NEAR(l.GetEdgePosition(s), edges[s], tol) << "side " << s;
    EXPECT_NEAR(l.GetSliderRangeExternalPosition(s, ext), extended[s], tol) << "side " << s;
  }

  RangeR1 x, y;
  // The first argument picks the axis, 0 for x and 1 for y. The range is centre plus or minus half
  // size, here 3 - 2 = 1 to 3 + 2 = 5.
  l.GetRange(0, x);
  l.GetRange(1, y);
  EXPECT_NEAR(x.m_min, f.X(1), tol);
  EXPECT_NEAR(x.m_max, f.X(5), tol);
  EXPECT_NEAR(y.m_min, f.Y(3), tol);
  EXPECT_NEAR(y.m_max, f.Y(5), tol);
}

// Side lengths follow the size; the centre's place does not enter.
TEST_P(LabelFrame, SideLengthIsTheSidesLength) {
  const Frame f = GetParam();
  // The centre lies far from the origin so that a length taken from a coordinate instead of a half
  // size would stand out at once.
  const LabelRect l = MakeLabel(f, 30, -40, 2, 1);
  const double lengths[4] = {4, 2, 4, 2};
  for (unsigned s = 0; s < 4; ++s) {
    Point2D a, b;
    l.GetCorner(s, a);
    // Side s ends at the corner where side s + 1 starts; the modulo closes the loop from corner 3
    // back to corner 0.
    l.GetCorner((s + 1) % 4, b);
    EXPECT_NEAR(l.GetSideLength(s), f.s * lengths[s], f.Tol(100)) << "side " << s;
    EXPECT_NEAR(l.GetSideLength(s), a.Dist(&b), f.Tol(100)) << "side " << s;
  }
}

TEST(LabelRect, SideVectors) {
  // Each vector runs along its side from the starting corner, counter-clockwise round the label.
  // The fifth row is index 4, which gets the same vector as side 3, unlike GetCorner, which
  // ignores an index past 3.
  const double v[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, -1}};
  for (unsigned s = 0; s < 5; ++s) {
    Point2D d(9, 9);
    LabelRect::GetSideVector(s, d);
    ExpectPoint(d, v[s][0], v[s][1], 0, "side " + std::to_string(s));
  }
}

TEST(LabelRect, HalfDiagonalIsCachedOnlyForAProperLabel) {
  LabelRect l;
  l.m_dHalfWidth = 0.0;
  l.m_dHalfHeight = 4.0;
  EXPECT_EQ(l.GetDiag(), 0.0);
  // -1 means not computed yet. Had the 0 been stored, the next call could not tell a degenerate
  // label from a finished result.
  EXPECT_EQ(l.m_dHalfDiag, -1.0) << "a zero half width leaves the cache unset";
  l.m_dHalfWidth = 3.0;
  EXPECT_DOUBLE_EQ(l.GetDiag(), 5.0);
  EXPECT_DOUBLE_EQ(l.m_dHalfDiag, 5.0);
  // Writing a half size directly does not refresh the cache: the old 5 stays, although 30 and 4
  // give sqrt(916), about 30.27. Code that changes sizes after GetDiag has run must drop the
  // cache, as Reset does here while keeping the sizes.
  l.m_dHalfWidth = 30.0;
  EXPECT_DOUBLE_EQ(l.GetDiag(), 5.0) << "computed once";
  l.Reset();
  EXPECT_NEAR(l.GetDiag(), std::sqrt(916.0), 1e-12) << "Reset drops the cache";
}

TEST_P(LabelFrame, SetCornerLocationPutsThatCornerThere) {
  const Frame f = GetParam();
  const double tol = f.Tol(16);
  // Centres that result when the given corner sits at the origin: with the lower left corner
  // there, the centre is half a size right and up, at (2, 1). The fifth row is index 4, which is
  // handled as corner 3.
  const double centres[5][2] = {{2, 1}, {-2, 1}, {-2, -1}, {2, -1}, {2, -1}};
  const Point2D at(f.X(0), f.Y(0));
  for (unsigned c = 0; c < 5; ++c) {
    LabelRect l = MakeLabel(f, 50, 50, 2, 1);
    l.SetCornerLocation(c, at);
    const std::string what = "corner " + std::to_string(c);
    EXPECT_NEAR(l.m_centre.m_x, f.X(centres[c][0]), tol) << what;
    EXPECT_NEAR(l.m_centre.m_y, f.Y(centres[c][1]), tol) << what;
    Point2D back;
    // GetCorner leaves the point alone for index 4, so the check reads corner 3, the one that
    // SetCornerLocation really placed.
    l.GetCorner(c < 4 ? c : 3, back);
    ExpectPoint(back, at.m_x, at.m_y, tol, what);
    // Exact comparison: placing a corner moves the centre and must not touch the sizes.
    EXPECT_EQ(l.m_dHalfWidth, f.s * 2) << what;
  }
}

// ---------------------------------------------------------------- boxes against sides

TEST_P(LabelFrame, MakeNeigbourPutsTheBoxOutsideThatSide) {
  const Frame f = GetParam();
  const double tol = f.Tol(32);
  const LabelRect l = MakeLabel(f, 0, 0, 2, 1);
  // A 1 x 0.5 box far away; each side moves it on the side's axis only.
  struct Expected {
    double x0, x1, y0, y1;
  };
  const Expected expected[4] = {
      {10, 11, -1.5, -1},  // below: its top at the label's bottom
      {2, 3, 20, 20.5},    // right: its left at the label's right
      {10, 11, 1, 1.5},    // above: its bottom at the label's top
      {-3, -2, 20, 20.5},  // left: its right at the label's left
  };
  for (unsigned s = 0; s < 4; ++s) {
    // The box is built anew for each side, since MakeNeigbour changes it in place and the next
    // side would otherwise start from the moved box.
    RangeR12D box(f.X(10), f.X(11), f.Y(20), f.Y(20.5));
    l.MakeNeigbour(s, true, box);
    const Expected& e = expected[s];
    const std::string what = "side " + std::to_string(s);
    EXPECT_NEAR(box.m_x.m_min, f.X(e.x0), tol) << what;
    EXPECT_NEAR(box.m_x.m_max, f.X(e.x1), tol) << what;
    EXPECT_NEAR(box.m_y.m_min, f.Y(e.y0), tol) << what;
    EXPECT_NEAR(box.m_y.m_max, f.Y(e.y1), tol) << what;
    // IsInterference takes labels, so the box is first turned into one through CopyRectangle.
    LabelRect placed;
    placed.CopyRectangle(box);
    EXPECT_FALSE(l.IsInterference(&placed)) << what << ": touching is not interference";
  }
}

TEST_P(LabelFrame, RectangleRoundTrip) {
  const Frame f = GetParam();
  const LabelRect l = MakeLabel(f, -3, 8, 0.75, 0.25);
  RangeR12D box;
  l.GetRectangle(box);
  LabelRect back;
  // A false cached value, so the last check fails if CopyRectangle leaves the cache alone; GetDiag
  // would then return 99 for the new sizes.
  back.m_dHalfDiag = 99.0;
  back.CopyRectangle(box);
  EXPECT_NEAR(back.m_centre.m_x, l.m_centre.m_x, f.Tol());
  EXPECT_NEAR(back.m_centre.m_y, l.m_centre.m_y, f.Tol());
  EXPECT_NEAR(back.m_dHalfWidth, l.m_dHalfWidth, f.Tol());
  EXPECT_NEAR(back.m_dHalfHeight, l.m_dHalfHeight, f.Tol());
  EXPECT_EQ(back.m_dHalfDiag, -1.0) << "new sizes drop the cached diagonal";
}

TEST_P(LabelFrame, EdgePointsMoveTheRectangle) {
  const Frame f = GetParam();
  const double tol = f.Tol(16);
  LabelRect l = MakeLabel(f, 0, 0, 2, 1);
  RectangleEdgePosition e;
  e.side = 1;             // right side, from corner 1 upwards
  // Despite its name, ratio is a distance along the side from its starting corner, not a fraction.
  // The right side is 2 long and starts at y = -1, so 0.5 gives y = -0.5. It must therefore be
  // scaled with the frame.
  e.ratio = f.s * 0.5;    // a quarter of the way up
  Ovo2d p;
  l.GetEdgePoint(e, p);
  EXPECT_NEAR(p.m_x, f.X(2), tol);
  EXPECT_NEAR(p.m_y, f.Y(-0.5), tol);
  // The inverse of GetEdgePoint: the rectangle shifts until that same edge point lies at (10, 10).
  // The point is 2 right of and 0.5 below the centre, so the centre becomes (8, 10.5).
  l.SetPositionByEdgePoint(e, Ovo2d(f.X(10), f.Y(10)));
  EXPECT_NEAR(l.m_centre.m_x, f.X(8), tol);
  EXPECT_NEAR(l.m_centre.m_y, f.Y(10.5), tol);
}

// ---------------------------------------------------------------- interference and moves

struct PairCase {
  const char* name;
  double cx, cy, hw, hh;  // the second label; the first is (0, 0), 2 x 1
  bool interferes;
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

TEST_P(LabelFrame, Interference) {
  const Frame f = GetParam();
  // Two labels interfere when the sum of their half sizes exceeds the centre distance on both
  // axes. At (3, 1.5) the overlaps are 4 - 3 = 1 and 2 - 1.5 = 0.5, so they do; at (4, 0) the x
  // overlap is 0, and touching does not count, even with the rounding of a scaled and offset
  // frame.
  const PairCase cases[] = {
      {"same place", 0, 0, 2, 1, true},
      {"overlap on both axes", 3, 1.5, 2, 1, true},
      {"inside", 0.5, 0, 0.5, 0.5, true},
      {"touching sides", 4, 0, 2, 1, false},
      {"touching corners", 4, 2, 2, 1, false},
      {"apart on x", 5, 0, 2, 1, false},
      {"apart on y only", 0, 2.5, 2, 1, false},
  };
  const LabelRect a = MakeLabel(f, 0, 0, 2, 1);
  for (const PairCase& c : cases) {
    const LabelRect b = MakeLabel(f, c.cx, c.cy, c.hw, c.hh);
    SCOPED_TRACE(::testing::PrintToString(c));
    EXPECT_EQ(a.IsInterference(&b), c.interferes);
    EXPECT_EQ(b.IsInterference(&a), c.interferes) << "swapped";
  }
  EXPECT_FALSE(a.IsInterference(nullptr));
}

TEST_P(LabelFrame, MoveAwayFromTouchesAlongTheCentreLine) {
  const Frame f = GetParam();
  const double tol = f.Tol(16);
  const LabelRect a = MakeLabel(f, 0, 0, 2, 1);
  struct Move {
    const char* name;
    double cx, cy;  // the moving label (2 x 1) before
    // The move follows the line through both centres and stops at the first contact. From (2,
    // 0.25), contact on x needs a factor of 4 / 2 = 2 and on y 2 / 0.25 = 8; the smaller wins and
    // gives (4, 0.5). Equal centres give no direction, so the label goes left by the summed half
    // widths, 4.
    double ex, ey;  // and after
  } moves[] = {
      {"same centre: to the left", 0, 0, -4, 0},
      {"along +x", 1, 0, 4, 0},
      {"oblique: stops at the x contact", 2, 0.25, 4, 0.5},
      {"apart: unchanged", 6, 0, 6, 0},
      {"touching: unchanged", 4, 0, 4, 0},
  };
  for (const Move& m : moves) {
    LabelRect b = MakeLabel(f, m.cx, m.cy, 2, 1);
    b.MoveAwayFrom(&a);
    EXPECT_NEAR(b.m_centre.m_x, f.X(m.ex), tol) << m.name;
    EXPECT_NEAR(b.m_centre.m_y, f.Y(m.ey), tol) << m.name;
    EXPECT_NEAR(b.m_dHalfWidth, f.s * 2, tol) << m.name;
    // The moved label must also pass the interference test, since the two methods are used
    // together: a contact that rounding turned into a small overlap would count as interference
    // again.
    EXPECT_FALSE(b.IsInterference(&a)) << m.name;
  }
  LabelRect self = a;
  // Against itself a label would have equal centres and be pushed left; the call must do nothing
  // instead, and the same holds for null.
  self.MoveAwayFrom(&self);
  self.MoveAwayFrom(nullptr);
  EXPECT_EQ(self.m_centre.m_x, a.m_centre.m_x);
}

// ---------------------------------------------------------------- attach point

TEST_P(LabelFrame, AttachPointOnTheShrunkRectangle) {
  const Frame f = GetParam();
  const double tol = f.Tol(16);
  LabelRectFree l = MakeLabel<LabelRectFree>(f, 0, 0, 2, 1);
  // The margin is taken off each half size, leaving 1.5 and 0.5. It is a length, so it scales with
  // the frame.
  l.m_dMargin = f.s * 0.5;
  l.m_anchor.Set(f.X(3), f.Y(0.5));
  l.UpdateAttachPoint();
  EXPECT_FALSE(l.m_bAnchorInside);
  // The leader from (0, 0) to (3, 0.5) leaves [-1.5, 1.5] x [-0.5, 0.5] at x = 1.5.
  ExpectPoint(l.m_attach, f.X(1.5), f.Y(0.25), tol, "shrunk by the margin");

  l.m_dMargin = 0.0;
  l.m_anchor.Set(f.X(0), f.Y(-4));
  l.UpdateAttachPoint();
  ExpectPoint(l.m_attach, f.X(0), f.Y(-1), tol, "no margin: the rectangle itself");

  l.m_anchor.Set(f.X(1), f.Y(0.5));
  // A marker value: for an anchor inside, only the flag is updated, and m_attach may still hold an
  // older result. Check m_bAnchorInside before using the attach point.
  l.m_attach.Set(7, 7);
  l.UpdateAttachPoint();
  EXPECT_TRUE(l.m_bAnchorInside);
  ExpectPoint(l.m_attach, 7, 7, 0, "an anchor inside leaves the attach point");
}

// ---------------------------------------------------------------- free labels

TEST(LabelRectFree, DefaultsResetAndOverlapCounts) {
  LabelRectFree a, b, c;
  EXPECT_TRUE(a.m_bAnchorInside);
  EXPECT_EQ(a.m_nOverlaps, 0);
  for (LabelRectFree* l : {&a, &b, &c}) {
    l->m_dHalfWidth = 2.0;
    l->m_dHalfHeight = 1.0;
  }
  b.m_centre.Set(1.0, 0.0);  // overlaps a
  c.m_centre.Set(9.0, 0.0);  // apart
  // One call raises the count of both labels when they overlap, so a loop over pairs must visit
  // each pair once; calling it for (a, b) and again for (b, a) would count the overlap twice. The
  // label itself and null are ignored.
  a.IncrementOverlapCounts(&b);
  a.IncrementOverlapCounts(&c);
  a.IncrementOverlapCounts(&a);
  a.IncrementOverlapCounts(nullptr);
  EXPECT_EQ(a.m_nOverlaps, 1);
  EXPECT_EQ(b.m_nOverlaps, 1);
  EXPECT_EQ(c.m_nOverlaps, 0);
  // Set to the opposite of the default, so that the check after Reset shows the flag being
  // restored.
  a.m_bAnchorInside = false;
  a.Reset();
  EXPECT_EQ(a.m_nOverlaps, 0);
  EXPECT_TRUE(a.m_bAnchorInside);
}

// ---------------------------------------------------------------- polygon labels: state

TEST(SmartRect, StartsReset) {
  SmartRect r;
  EXPECT_EQ(r.m_nIndex, -1);
  EXPECT_EQ(r.m_nGeomIndex, -1);
  EXPECT_EQ(r.m_nPriorityIndex, -1);
  EXPECT_EQ(r.m_dNearDist, 1e307);
  // Side 5 lies outside the real sides 0 to 3 and stands for no contact; likewise a ratio of -1
  // and angles of 10, beyond pi, cannot be mistaken for real values.
  EXPECT_EQ(r.m_edge.side, 5);
  EXPECT_EQ(r.m_edge.ratio, -1.0);
  EXPECT_EQ(r.m_dRayAngle, 10.0);
  EXPECT_EQ(r.m_dAlpha, 10.0);
  EXPECT_EQ(r.m_ray.m_x, 1e307);
  EXPECT_EQ(r.m_pOwner, nullptr);
  EXPECT_EQ(r.m_pCluster, nullptr);
  EXPECT_EQ(r.m_pPushed, nullptr);
  // The near position stores its owner's address as an integer. A plain memberwise copy would
  // carry over the source's address, so copying and assignment must leave each object's link
  // pointing to itself.
  EXPECT_EQ(r.m_nearPosn.m_ownerLink, reinterpret_cast<std::uintptr_t>(&r)) << "the near position leads back";
  EXPECT_TRUE(r.IsValid()) << "no contact yet";
}

TEST(SmartRect, DeviationOfALabelNeverBroughtNear) {
  SmartRect r;
  r.m_anchor.Set(1, 2);
  r.m_centre.Set(30, 40);
  // The deviation is the distance from anchor to centre divided by the near distance. While that
  // is unset, or nearly zero as with 5e-11 below, the quotient means nothing and a fixed 2 is
  // returned.
  EXPECT_EQ(r.GetRelativeDeviationFromOptimal(), 2.0);
  r.m_dNearDist = 5e-11;
  EXPECT_EQ(r.GetRelativeDeviationFromOptimal(), 2.0) << "an anchor on the outline";
  r.m_dNearDist = 10.0;
  // The centre is (30, 40) away from the anchor, a distance of 50, and 50 / 10 = 5.
  r.m_centre.Set(1 + 30, 2 + 40);
  EXPECT_DOUBLE_EQ(r.GetRelativeDeviationFromOptimal(), 5.0);
}

TEST(SmartRect, CopyTakesGeometryAndContactNotPlacementOrNearPosition) {
  SmartRect src;
  src.m_centre.Set(3, 4);
  src.m_dHalfWidth = 2;
  src.m_bPlaced = true;
  src.m_nIndex = 7;
  src.m_nGeomIndex = 8;
  src.m_edge.side = 2;
  src.m_edge.ratio = 0.5;
  src.m_dNearDist = 6.0;
  src.m_nearPosn.m_x = 11.0;
  // Gives the source a pushed copy, so the null check below means something. Sharing the pointer
  // would give one copy two owners, and each one's Reset would free it.
  src.Push();

  SmartRect copy(src);
  EXPECT_EQ(copy.m_centre.m_x, 3);
  EXPECT_EQ(copy.m_dHalfWidth, 2);
  EXPECT_EQ(copy.m_nIndex, 7);
  EXPECT_EQ(copy.m_nGeomIndex, 8);
  EXPECT_EQ(copy.m_edge.side, 2);
  EXPECT_EQ(copy.m_dNearDist, 6.0);
  EXPECT_FALSE(copy.m_bPlaced) << "not the placed flag";
  EXPECT_EQ(copy.m_nearPosn.m_x, 0.0) << "not the near position";
  EXPECT_EQ(copy.m_pPushed, nullptr) << "not the pushed copy";
  EXPECT_EQ(copy.m_nearPosn.m_ownerLink, reinterpret_cast<std::uintptr_t>(&copy));
}

TEST(SmartRect, AssignmentKeepsTheTargetsOwnPushedCopy) {
  SmartRect src, target;
  src.m_centre.Set(1, 1);
  src.Push();
  target.m_centre.Set(-5, -5);
  target.Push();
  // Assignment must neither replace this pointer with the source's nor free it. The target's saved
  // state survives, so the Pop below undoes the assignment and brings -5 back.
  SmartRect* own = target.m_pPushed;
  target = src;
  EXPECT_EQ(target.m_pPushed, own);
  EXPECT_NE(target.m_pPushed, src.m_pPushed);
  EXPECT_EQ(target.m_pPushed->m_centre.m_x, -5) << "the pushed copy is the target's old state";
  EXPECT_EQ(target.m_centre.m_x, 1);
  EXPECT_EQ(target.m_nearPosn.m_ownerLink, reinterpret_cast<std::uintptr_t>(&target));
  target.Pop();
  EXPECT_EQ(target.m_centre.m_x, -5);
}

TEST(SmartRect, PushPopRestoresAndResetFreesThePushedCopy) {
  SmartRect r;
  r.Pop();  // nothing pushed: nothing happens
  r.m_centre.Set(2, 3);
  r.m_edge.side = 1;
  r.Push();
  SmartRect* pushed = r.m_pPushed;
  r.m_centre.Set(9, 9);
  r.m_edge.side = 5;
  // There is one slot, not a stack: the second Push overwrites the state saved by the first, so
  // (2, 3) is lost and Pop returns to (9, 9).
  r.Push();
  EXPECT_EQ(r.m_pPushed, pushed) << "made on first use, then reused";
  r.m_centre.Set(2, 2);
  r.Pop();
  EXPECT_EQ(r.m_centre.m_x, 9);
  EXPECT_EQ(r.m_edge.side, 5);
  // Reset frees the copy (the leak checker of the sanitised build sees it
  // otherwise) and a later Push makes a new one.
  r.Reset();
  EXPECT_EQ(r.m_pPushed, nullptr);
  r.Push();
  EXPECT_NE(r.m_pPushed, nullptr);
}

TEST(SmartRect, ResetMinKeepsTheContact) {
  SmartRect r;
  r.m_bPlaced = true;
  r.m_edge.side = 2;
  r.m_nIndex = 4;
  // Clears the placement and the cluster link only. The edge contact and the index survive, so a
  // label can be placed anew without finding its contact again.
  r.ResetMin();
  EXPECT_FALSE(r.m_bPlaced);
  EXPECT_EQ(r.m_pCluster, nullptr);
  EXPECT_EQ(r.m_edge.side, 2);
  EXPECT_EQ(r.m_nIndex, 4);
}

}  // namespace
