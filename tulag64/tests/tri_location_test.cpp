// Point and ray location in triangles: one table of points (inside, each
// edge, each corner, outside, a degenerate triangle) with the snap, quick
// and side-position switches, rays from edges and corners, the record's
// caches; every case at scales 1e-3 to 1e6, at, near and far from the
// origin, the tolerance following the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "geometry/grids/Tri2DPoint.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/Point2DInfo.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::Frame;
using testutil::Frames;

using Tri = testutil::OwnTriangle;

// Switches of a case.
enum Switch : unsigned { kNone = 0, kSnap = 1, kQuick = 2, kSidePosn = 4 };

// One row of the location table. The expected locn codes are 0 inside, 1 on an edge, 2 at a
// corner, 3 on an edge found by the quick query, 5 outside and 6 undetermined. An index of -1
// means the row makes no claim about the index, and the test then skips that comparison.
struct LocCase {
  const char* name;
  double x, y;         // the point (unit frame)
  unsigned switches;
  int locn, index;
  double sx, sy;       // the point after the query (snapped or as given)
  double sidePosn;     // with kSidePosn, in unit lengths
  // Corners 1 and 2 coincide here, so side 1 has no length and the corners enclose no area.
  bool degenerate = false;  // on (0,0), (1,0), (1,0) instead
};
[[maybe_unused]] void PrintTo(const LocCase& c, std::ostream* os) { *os << c.name; }

// Side k runs from corner k to corner k + 1, and a side position is the length from the side's
// start. On edge 1, (0.75, 0.25) lies 0.25 * sqrt(2) = sqrt(2) / 4 from (1, 0); on edge 2, which
// starts at (0, 1), the point (0, 0.75) lies 0.25 along. The snapped row near edge 1 is displaced
// by 1e-11 in both x and y, square to the edge, so its foot is exactly (0.6, 0.4).
const LocCase kCases[] = {
    {"inside", 0.2, 0.2, kNone, 0, -1, 0.2, 0.2, 0},
    {"on edge 0", 0.5, 0, kNone, 1, 0, 0.5, 0, 0},
    {"on edge 1", 0.5, 0.5, kNone, 1, 1, 0.5, 0.5, 0},
    {"on edge 2", 0, 0.3, kNone, 1, 2, 0, 0.3, 0},
    {"at corner 0", 1e-12, 1e-12, kNone, 2, 0, 1e-12, 1e-12, 0},
    {"at corner 1", 1, 0, kNone, 2, 1, 1, 0, 0},
    {"at corner 2", 0, 1, kNone, 2, 2, 0, 1, 0},
    {"near corner 2, snapped", 5e-13, 1 - 2e-13, kSnap, 2, 2, 0, 1, 0},
    {"outside", 2, 2, kNone, 5, -1, 2, 2, 0},
    {"outside beyond edge 0", 0.5, -0.1, kNone, 5, -1, 0.5, -0.1, 0},
    {"outside beyond corner 1", 1.5, -1e-3, kNone, 5, -1, 1.5, -1e-3, 0},
    {"near edge 0, snapped", 0.5, 1e-11, kSnap, 1, 0, 0.5, 0, 0},
    {"near edge 1, snapped", 0.6 + 1e-11, 0.4 + 1e-11, kSnap, 1, 1, 0.6, 0.4, 0},
    {"near edge 0, not snapped", 0.5, 1e-11, kNone, 1, 0, 0.5, 1e-11, 0},
    {"quick on edge", 0.5, 0, kQuick, 3, 0, 0.5, 0, 0},
    {"quick inside", 0.2, 0.2, kQuick, 0, -1, 0.2, 0.2, 0},
    {"side position on edge 0", 0.25, 0, kSidePosn, 1, 0, 0.25, 0, 0.25},
    {"side position on edge 1", 0.75, 0.25, kSidePosn, 1, 1, 0.75, 0.25, std::sqrt(2.0) / 4},
    {"side position on edge 2", 0, 0.75, kSidePosn, 1, 2, 0, 0.75, 0.25},
    {"degenerate triangle", 0.3, 0.3, kNone, 6, -1, 0.3, 0.3, 0, true},
};

}  // namespace

TEST(Tri2DPoint, PointLocationTableAtEveryScale) {
  for (const Frame& f : Frames()) {
    for (const LocCase& c : kCases) {
      SCOPED_TRACE(f.Name() + ", " + c.name);
      Tri r = c.degenerate ? Tri(f, 0, 0, 1, 0, 1, 0) : Tri(f, 0, 0, 1, 0, 0, 1);
      // The tolerance follows the drawing: 1e-10 at unit scale.
      Tri2DPoint q(Point2D(f.X(c.x), f.Y(c.y)), 1e-10 * f.s);
      // The switches steer the query, so they must be set before GetPointLocation runs.
      q.m_bSnap = (c.switches & kSnap) != 0;
      q.m_bQuick = (c.switches & kQuick) != 0;
      q.m_bWantSidePosn = (c.switches & kSidePosn) != 0;
      r.t.GetPointLocation(q);
      EXPECT_EQ(q.m_locn, c.locn);
      if (c.index >= 0) {
        EXPECT_EQ(q.m_index, c.index);
      }
      // Without kSnap the row repeats its input here, which checks that the query leaves the point
      // where it was.
      ExpectPoint(q.m_point, f.X(c.sx), f.Y(c.sy), f.Tol(2));
      if (c.switches & kSidePosn) {
        // A side position is a length, so it takes the frame's scale but not its offset: 0.25
        // becomes 250 at scale 1e3.
        EXPECT_NEAR(q.m_sidePosn, c.sidePosn * f.s, f.Tol(2));
        EXPECT_TRUE(q.IsValidSidePosn());
      }
      // IsOnEdge(true) excludes corners while IsOnEdge(false) counts them as edge points. The
      // quick code 3 satisfies none of these three predicates.
      EXPECT_EQ(q.IsCornerHit(), c.locn == 2);
      EXPECT_EQ(q.IsOnEdge(true), c.locn == 1);
      EXPECT_EQ(q.IsOnEdge(false), c.locn == 1 || c.locn == 2);
    }
  }
}

TEST(Tri2DPoint, DefaultToleranceAtUnitScale) {
  Tri r(Frame{1, 0, 0}, 0, 0, 1, 0, 0, 1);
  EXPECT_EQ(r.t.GetPointLocation(Point2D(0.2, 0.2), 1e-10), Tri2DPoint::eLocnInside);
  EXPECT_EQ(r.t.GetPointLocation(Point2D(0.5, 0), 1e-10), Tri2DPoint::eLocnEdge);
  EXPECT_EQ(r.t.GetPointLocation(Point2D(1e-12, 1e-12), 1e-10), Tri2DPoint::eLocnCorner);
  EXPECT_EQ(r.t.GetPointLocation(Point2D(2, 2), 1e-10), Tri2DPoint::eLocnOutside);
  EXPECT_EQ(r.t.GetPointLocation(Point2D(0.5, 2e-10), 1e-10), Tri2DPoint::eLocnInside) << "beyond the edge band";
  EXPECT_EQ(r.t.GetPointLocation(Point2D(0.5, -2e-10), 1e-10), Tri2DPoint::eLocnOutside);
  // This changes the triangle itself, so it has to follow the checks that rely on
  // counter-clockwise corners.
  r.t.SwapOrientation();
  EXPECT_EQ(r.t.GetPointLocation(Point2D(0.2, 0.2), 1e-10), Tri2DPoint::eLocnOutside)
      << "a clockwise triangle has its inside on the right";
}

TEST(Tri2DPoint, SharpCornerSplitsTheBandBetweenItsSides) {
  // Corner 0 at an angle of 1e-9: a point near it lies within the distance
  // tolerance of both sides; it goes to the nearer one.
  Tri r(Frame{1, 0, 0}, 0, 0, 1, 0, 1, 1e-9);
  // At x = 0.5 side 2 is 0.5e-9 high, so the point is 0.2e-9 above side 0 and 0.3e-9 below side 2,
  // both within the tolerance of 1e-9.
  Tri2DPoint q(Point2D(0.5, 0.2e-9), 1e-9, 0.0002);
  r.t.GetPointLocation(q);
  EXPECT_EQ(q.m_locn, Tri2DPoint::eLocnEdge);
  EXPECT_EQ(q.m_index, 0) << "0.2e-9 from side 0, 0.3e-9 from side 2";
  EXPECT_NEAR(q.m_cornerAngles[0], 1e-9, 1e-15);
  // A distance not yet computed is -1, so a non-negative value shows that both sides meeting at
  // corner 0 were measured before one was chosen.
  EXPECT_GE(q.m_sideDists[0], 0.0);
  EXPECT_GE(q.m_sideDists[2], 0.0);
}

TEST(Tri2DPoint, RecordCopiesResultsAndKeepsItsSwitches) {
  Tri r(Frame{1, 0, 0}, 0, 0, 1, 0, 0, 1);
  Tri2DPoint a(Point2D(0.25, 0), 1e-10);
  a.m_bWantSidePosn = true;
  r.t.GetPointLocation(a);
  // Tolerance, angle tolerance and switches all differ from those of a, so each check below can
  // tell a copied value from a kept one. The angle tolerance goes over with the results (0.01
  // becomes 0.0002), while the distance tolerance stays 1e-6.
  Tri2DPoint b(Point2D(9, 9), 1e-6, 0.01);
  b.m_bSnap = true;
  b.Copy(a);
  EXPECT_EQ(b.m_locn, Tri2DPoint::eLocnEdge);
  EXPECT_EQ(b.m_index, 0);
  EXPECT_EQ(b.m_sidePosn, a.m_sidePosn);
  ExpectPoint(b.m_point, 0.25, 0, 0);
  EXPECT_EQ(b.m_angleTolerance, 0.0002);
  EXPECT_TRUE(b.m_bSnap) << "own switch kept";
  EXPECT_FALSE(b.m_bWantSidePosn);
  EXPECT_EQ(b.m_tolerance, 1e-6) << "own tolerance kept";
  EXPECT_EQ(b.m_cornerDists[1], a.m_cornerDists[1]);
  const Tri2DPoint c(a);
  EXPECT_TRUE(c.m_bWantSidePosn) << "the copy constructor takes everything";
  Point2DInfo info;
  c.GetPtInfo(info);
  ExpectPoint(info, 0.25, 0, 0);
  EXPECT_EQ(info.m_tolerance, 1e-10);
  EXPECT_EQ(info.m_angleTolerance, 0.0002);
  // Reset comes last because the checks above still compare b and c with the results in a. It puts
  // the caches back to their "not computed" marks, -1 for distances and 1e307 for angles.
  a.Reset();
  EXPECT_EQ(a.m_index, -1);
  EXPECT_EQ(a.m_sideDists[0], -1.0);
  EXPECT_EQ(a.m_sideAngles[2], 1e307);
  ExpectPoint(a.m_point, 0.25, 0, 0, "Reset keeps the point");
}

TEST(Tri2DPoint, UpdateSideDistancesComputesOnlyWhatIsMissing) {
  Tri r(Frame{1, 0, 0}, 0, 0, 1, 0, 0, 1);
  Tri2DPoint q(Point2D(0.2, 0.1), 1e-10);
  r.t.GetPointLocation(q);
  ASSERT_EQ(q.m_locn, Tri2DPoint::eLocnInside);
  EXPECT_EQ(q.m_sideDists[0], -1.0) << "the side tests decided by angle alone";
  // The second argument limits the side angles for which a distance is computed; pi lets every
  // side through. The result tells whether anything was computed.
  EXPECT_TRUE(r.t.UpdateSideDistances(q, TUL_PI));
  EXPECT_NEAR(q.m_sideDists[0], 0.1, 1e-15);
  // Side 1 lies on x + y = 1, so the distance is (1 - 0.2 - 0.1) / sqrt(2), about 0.495.
  EXPECT_NEAR(q.m_sideDists[1], 0.7 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(q.m_sideDists[2], 0.2, 1e-15);
  EXPECT_FALSE(r.t.UpdateSideDistances(q, TUL_PI)) << "nothing left to compute";
  // A fresh record is needed, since q already holds its distances and would return false whatever
  // the limit.
  Tri2DPoint narrow(Point2D(0.2, 0.1), 1e-10);
  r.t.GetPointLocation(narrow);
  EXPECT_FALSE(r.t.UpdateSideDistances(narrow, 1e-3)) << "every side angle is wider";
}

// One ray in the unit frame. The expected codes are 0 for a ray running into the triangle, 5 for
// one leaving it, 1 for one along a side and 6 for an origin outside. For a ray along a side, the
// last field is 1 if it runs in the side's direction and 0 if against it.
struct RayCase {
  const char* name;
  double ox, oy, dx, dy;
  int expected;
  int along;  // -1 not written
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

TEST(Triangle2D, RayLocationFromEdgesAndCornersAtEveryScale) {
  // Side 0 leaves corner 0 and side 2 arrives there from (0, 1), so a ray from corner 0 along side
  // 0 has the side's direction and one up side 2 runs against it. The ray from (2, 2) would meet
  // the triangle at (0.5, 0.5) but still gives 6, because the origin decides.
  const RayCase cases[] = {
      {"from edge 0 inwards", 0.5, 0, 0, 1, 0, -1},
      {"from edge 0 outwards", 0.5, 0, 0, -1, 5, -1},
      {"from edge 0 along it", 0.5, 0, 1, 0, 1, 1},
      {"from edge 0 against it", 0.5, 0, -1, 0, 1, 0},
      {"from edge 1 inwards", 0.5, 0.5, -1, -1, 0, -1},
      {"from inside", 0.2, 0.2, 1, 0, 0, -1},
      {"from corner 0 inwards", 0, 0, 1, 1, 0, -1},
      {"from corner 0 outwards", 0, 0, -1, -1, 5, -1},
      {"from corner 0 along side 0", 0, 0, 1, 0, 1, 1},
      {"from corner 0 back along side 2", 0, 0, 0, 1, 1, 0},
      {"from outside", 2, 2, -1, -1, 6, -1},
  };
  for (const Frame& f : Frames()) {
    for (const RayCase& c : cases) {
      SCOPED_TRACE(f.Name() + ", " + c.name);
      Tri r(f, 0, 0, 1, 0, 0, 1);
      Lineal2D ray;
      ray.SetOrigin(Point2D(f.X(c.ox), f.Y(c.oy)));
      // The direction is not mapped: a frame scales both axes alike and shifts only positions, so
      // directions stay the same.
      ray.SetDirection(c.dx, c.dy);
      // Declared anew for each case, so a true left by an earlier ray cannot satisfy a later
      // check.
      bool along = false;
      bool* out = &along;
      EXPECT_EQ(r.t.GetRayLocation(ray, out), c.expected);
      if (c.along >= 0) {
        EXPECT_EQ(along, c.along == 1);
      }
    }
  }
}
