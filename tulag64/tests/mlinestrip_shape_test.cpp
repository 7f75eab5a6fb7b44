// Line strips: orientation and turning angles of squares, half discs, point
// strips and open chains at every frame, folds and figure-eights, validity,
// the orientation cache under reversing and moving connectors, points at
// infinity and the conversions to a circle and a rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/GeometryException.h"
#include "geometry/base/Ovo2d.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/kernel.h"
#include "tests/support/Geometry.h"
#include "tests/support/StripShapes.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;
using testutil::Frame;

// The connectors' coordinates, in order, with their infinite flags.
struct Snapshot {
  // Flat list, x before y for each connector.
  std::vector<double> xy;
  // Counts the elements apart from the connectors, so a temporary line that was left behind shows
  // up even when no connector moved.
  INT_PTR elements = 0;
  ETri closed = eTriUndef;
  // The defaulted comparison is exact for the coordinates too: a connector that was moved and put
  // back with a rounding error counts as a change.
  bool operator==(const Snapshot&) const = default;
};

// Everything is copied by value, so a snapshot keeps the old state while the strip goes on
// changing.
Snapshot Take(const MLineStrip& s) {
  Snapshot out;
  for (int i = 0; i < s.GetConnectorCount(); ++i) {
    out.xy.push_back(s.GetConnector(i)->m_x);
    out.xy.push_back(s.GetConnector(i)->m_y);
  }
  out.elements = s.GetCount();
  out.closed = s.GetClosedState();
  return out;
}

using testutil::HalfDisc;
using testutil::kSquareCcw;
using testutil::kSquareCw;
using testutil::Polygon;

struct OrientCase {
  const char* name;
  // Draws the shape into an empty strip, with the coordinates mapped through the frame.
  std::function<void(MLineStrip&, const Frame&)> build;
  // eTriYes stands for counter-clockwise and eTriNo for clockwise.
  ETri orientation;
  double turning;  // of the elements as built; NaN: not asked (no elements)
  // Not simply the same as the sense: a closed clockwise loop of elements is invalid, while
  // clockwise point strips and open chains pass.
  bool valid;
};

const std::vector<OrientCase> kOrientCases = {
    {"square_ccw", [](MLineStrip& s, const Frame& f) { Polygon(s, f, kSquareCcw); }, eTriYes, TUL_2PI, true},
    {"square_cw", [](MLineStrip& s, const Frame& f) { Polygon(s, f, kSquareCw); }, eTriNo, -TUL_2PI, false},
    {"half_disc_ccw", [](MLineStrip& s, const Frame& f) { HalfDisc(s, f, true); }, eTriYes, TUL_2PI, true},
    {"half_disc_cw", [](MLineStrip& s, const Frame& f) { HalfDisc(s, f, false); }, eTriNo, -TUL_2PI, false},
    {"point_square_ccw",
     [](MLineStrip& s, const Frame& f) {
       // Adds connectors without lines between them. There is no closing line to add either, so
       // the loop is closed by setting its state.
       for (const auto& [x, y] : kSquareCcw) s.AddPointNoLine(f.X(x), f.Y(y));
       s.SetClosed(eTriYes);
     },
     eTriYes, NAN, true},
    {"point_square_cw",
     [](MLineStrip& s, const Frame& f) {
       for (const auto& [x, y] : kSquareCw) s.AddPointNoLine(f.X(x), f.Y(y));
       s.SetClosed(eTriYes);
     },
     // A point strip is checked vertex by vertex only: a clockwise one
     // without spikes passes.
     eTriNo, NAN, true},
    {"open_chain_ccw",
     [](MLineStrip& s, const Frame& f) {
       // Four connectors joined by three lines. Two inner corners of a quarter turn each make pi,
       // half of what the closed square gives.
       for (const auto& [x, y] : kSquareCcw) s.AddPoint(f.X(x), f.Y(y));
     },
     // Open: the turns at the two inner vertices only.
     eTriYes, TUL_PI, true},
    {"open_chain_cw",
     [](MLineStrip& s, const Frame& f) {
       for (const auto& [x, y] : kSquareCw) s.AddPoint(f.X(x), f.Y(y));
     },
     eTriNo, -TUL_PI, true},
};

struct OrientParam {
  OrientCase c;
  Frame f;
};

// GoogleTest finds this function through the parameter's namespace and uses it in failure
// messages; otherwise it would print the raw bytes of the struct.
void PrintTo(const OrientParam& p, std::ostream* os) { *os << p.c.name << " at " << p.f.Id(); }

// Pairs each of the eight shapes with each frame, so a new row in the table is tested at all
// frames without further code.
std::vector<OrientParam> OrientParams() {
  std::vector<OrientParam> out;
  for (const OrientCase& c : kOrientCases)
    for (const Frame& f : testutil::Frames()) out.push_back({c, f});
  return out;
}

class StripOrientation : public ::testing::TestWithParam<OrientParam> {};

}  // namespace

// ---- orientation, turning and validity at every frame

TEST_P(StripOrientation, SenseTurningAndValidity) {
  const OrientCase& c = GetParam().c;
  Held h;
  c.build(h.s, GetParam().f);
  // Taken after building and before the first query. The queries are allowed to add temporary
  // elements, and this is the state they have to restore.
  const Snapshot before = Take(h.s);
  EXPECT_EQ(h.s.GetOrientation(), c.orientation);
  EXPECT_EQ(h.s.GetCachedOrientation(), c.orientation);
  // Temporary closing lines and point-strip elements are gone again.
  EXPECT_EQ(Take(h.s), before);
  // NaN marks shapes without elements. It compares unequal to everything, itself included, so it
  // can only be recognised with isnan.
  if (!std::isnan(c.turning)) {
    EXPECT_NEAR(h.s.GetAngleChange(), c.turning, 1e-6);
  }
  EXPECT_EQ(h.s.IsValidGeometry(), c.valid);
  // Checked a second time because the angle sum and the validity check have run since the first
  // comparison.
  EXPECT_EQ(Take(h.s), before);
}

// The outer param is GoogleTest's record and its member param is the value. Shape and frame
// together keep the test names distinct, which the framework insists on.
INSTANTIATE_TEST_SUITE_P(Frames, StripOrientation, ::testing::ValuesIn(OrientParams()),
                         [](const auto& param) { return std::string(param.param.c.name) + "_" + param.param.f.Id(); });

TEST(StripOrientationCache, ReverseFlipsTheCacheAndCheckOrientationTurnsClockwiseRound) {
  Held h;
  Polygon(h.s, {1, 0, 0}, kSquareCcw);
  // Building a strip does not work out its sense; the cache is filled by the first
  // GetOrientation().
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriUndef);
  EXPECT_EQ(h.s.GetOrientation(), eTriYes);
  EXPECT_TRUE(h.s.IsValidGeometry());
  // Reversing turns a known sense round instead of forgetting it, with either argument. The angle
  // sum is worked out afterwards from the elements and has to agree with the flipped cache.
  h.s.Reverse(true);
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriNo);
  EXPECT_NEAR(h.s.GetAngleChange(), -TUL_2PI, 1e-12);
  EXPECT_FALSE(h.s.IsValidGeometry());
  h.s.Reverse(false);
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriYes);

  Held cw;
  Polygon(cw.s, {1, 0, 0}, kSquareCw);
  // The result says whether the strip was turned round: true for this clockwise square, and false
  // for the second call, which finds it counter-clockwise already.
  EXPECT_TRUE(cw.s.CheckOrientation());
  EXPECT_EQ(cw.s.GetCachedOrientation(), eTriYes);
  EXPECT_NEAR(cw.s.GetAngleChange(), TUL_2PI, 1e-12);
  EXPECT_FALSE(cw.s.CheckOrientation());
}

TEST(StripOrientationCache, FewerThanTwoConnectorsAnswerUnknown) {
  Held h;
  EXPECT_EQ(h.s.GetOrientation(), eTriUndef);
  h.s.AddPointNoLine(1, 2);
  // One point encloses nothing, and the unknown answer is not a fault: no exception is thrown.
  EXPECT_EQ(h.s.GetOrientation(), eTriUndef);
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriUndef);
}

// Every operation that moves connectors forgets the orientation: a
// counter-clockwise triangle made clockwise by the move reads clockwise.
struct MoveCase {
  // Serves both as the test's name and as its text in failure messages, so it may hold only
  // letters, digits and underscores.
  const char* name;
  // Moves (0, 1) below the x axis, with or without (1, 0).
  std::function<void(MLineStrip&)> move;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class StripOrientationMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(StripOrientationMoves, MovingAVertexAcrossFlipsTheSense) {
  // The triangle (0, 0), (1, 0), (0, 1) has the signed area +1/2. With its last vertex at (0, -1)
  // the area is -1/2, so a sense remembered from before the move would be wrong.
  Held h;
  Polygon(h.s, {1, 0, 0}, {{0, 0}, {1, 0}, {0, 1}});
  // This call fills the cache. Without it the check for eTriUndef after the move would pass even
  // if the operation never touched the cache.
  ASSERT_EQ(h.s.GetOrientation(), eTriYes);
  GetParam().move(h.s);
  // Makes sure that the vertex has really moved before the cache is judged.
  ASSERT_LT(h.s.GetConnector(2)->m_y, 0.5);
  // Has to come before the next GetOrientation(), which fills the cache again and would hide that
  // the move had left it alone.
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriUndef);
  EXPECT_EQ(h.s.GetOrientation(), eTriNo);
}

// Each entry reaches the connectors by a different way: directly, through the interface, by
// dragging a side or by taking over another strip's state. The test body is the same for all, so a
// further operation that moves connectors needs only an entry here.
INSTANTIATE_TEST_SUITE_P(
    Operations, StripOrientationMoves,
    ::testing::Values(
        MoveCase{"ModifyConnector",
                 [](MLineStrip& s) { EXPECT_EQ(s.ModifyConnector(s.GetConnector(2), Point2D(0, -1)), eModsChanged); }},
        MoveCase{"ModifyConnectorThroughTheInterface",
                 [](MLineStrip& s) {
                   EXPECT_EQ(s.GetStripIntern()->ModifyConnector(s.GetConnector(2), Point2D(0, -1)), eModsChanged);
                 }},
        MoveCase{"ModifyElementBothEnds",
                 [](MLineStrip& s) {
                   // Dragged by (0, -2).
                   EXPECT_EQ(s.ModifyElement(s.GetElement(1), Point2D(0, -2), Point2D(0, 0)), eModsChanged);
                 }},
        MoveCase{"ModifyElementTowardsAPoint",
                 [](MLineStrip& s) {
                   // The side x + y = 1 moves to x + y = -1.
                   EXPECT_EQ(s.ModifyElement(s.GetElement(1), Point2D(-0.5, -0.5)), eModsChanged);
                 }},
        MoveCase{"CopyStateFromAClockwiseTwin",
                 [](MLineStrip& s) {
                   // The twin's sense is never asked for, so its own cache is empty. It is
                   // destroyed when the lambda returns, before s is examined, so s must not depend
                   // on it.
                   Held twin;
                   Polygon(twin.s, {1, 0, 0}, {{0, 0}, {1, 0}, {0, -1}});
                   s.CopyState(twin.s);
                 }},
        MoveCase{"SetConnectorDirect",
                 [](MLineStrip& s) { EXPECT_TRUE(s.SetConnectorDirect(s.GetConnector(2), 0, -1)); }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(StripOrientationCache, UndoingAMoveForgetsTheSenseAgain) {
  Held h;
  Polygon(h.s, {1, 0, 0}, {{0, 0}, {1, 0}, {0, 1}});
  ASSERT_EQ(h.s.GetOrientation(), eTriYes);
  Point2D* c = h.s.GetConnector(2);
  // Taken before the change, because PopModified undoes what was modified since the given time.
  const DWORD t = timeGetTime();
  ASSERT_EQ(h.s.ModifyConnector(c, Point2D(0, -1)), eModsChanged);
  // Puts the clockwise sense into the cache. Undoing moves the vertex as well, and if it left the
  // cache alone the strip would still read clockwise with its vertex back at (0, 1).
  ASSERT_EQ(h.s.GetOrientation(), eTriNo);
  h.s.PopModified(c, t);
  EXPECT_DOUBLE_EQ(c->m_y, 1.0);
  EXPECT_EQ(h.s.GetOrientation(), eTriYes);

  ASSERT_EQ(h.s.ModifyConnector(c, Point2D(0, -1)), eModsChanged);
  ASSERT_EQ(h.s.GetOrientation(), eTriNo);
  // The same check for the undo that takes no time and concerns only this connector.
  h.s.Pop(c);
  EXPECT_DOUBLE_EQ(c->m_y, 1.0);
  EXPECT_EQ(h.s.GetOrientation(), eTriYes);

  // A new starting time for the third round, which undoes across the whole strip instead of at one
  // connector.
  const DWORD t2 = timeGetTime();
  ASSERT_EQ(h.s.ModifyConnector(c, Point2D(0, -1)), eModsChanged);
  ASSERT_EQ(h.s.GetOrientation(), eTriNo);
  h.s.PopModified(t2);
  EXPECT_DOUBLE_EQ(c->m_y, 1.0);
  EXPECT_EQ(h.s.GetOrientation(), eTriYes);
}

TEST(StripOrientationCache, ExtendingAnOpenChainForgetsTheSense) {
  Held h;
  // Read with its closing side, this chain has the area +1/2.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}}) h.s.AddPoint(x, y);
  ASSERT_EQ(h.s.GetOrientation(), eTriYes);
  // The area over (0, 0), (1, 0), (1, 1), (2, -1) is (1 - 3)/2 = -1, so a single added point is
  // enough to turn the sense round.
  h.s.AddPoint(2, -1);  // the chain now closes clockwise
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriUndef);
  EXPECT_EQ(h.s.GetOrientation(), eTriNo);
}

// ---- self-intersection and folds

TEST(StripOrientationFaults, FigureEightThrowsAndLeavesTheStripAsItWas) {
  // The first and the third side are the two diagonals of the unit square and cross at (0.5, 0.5).
  // Both are real elements, so the open chain throws just as the closed one does.
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    Held h;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {1, 0}, {0, 1}})
      h.s.AddPoint(x, y);
    if (closed) h.s.CloseLoopEx(MLine::eTypeLine);
    // The exception leaves GetOrientation() early, and the comparison further down proves that a
    // temporary closing line is removed on that way out too.
    const Snapshot before = Take(h.s);
    try {
      h.s.GetOrientation();
      // Reached only when nothing was thrown; without it a missing exception would pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const GeometryException& e) {
      EXPECT_EQ(e.GetType(), GeometryException::eTypeSelfIntersection);
      EXPECT_EQ(e.GetMessageA(), "self intersecting loop");
      EXPECT_EQ(e.GetClassName(), "MLineStrip");
      EXPECT_EQ(e.GetMethodName(), "GetOrientation()");
    }
    // A failed query must leave no sense behind, or the next call would answer from the cache
    // instead of reporting the crossing again.
    EXPECT_EQ(h.s.GetCachedOrientation(), eTriUndef);
    EXPECT_EQ(Take(h.s), before);
    // Only the closed figure has to be invalid. For the open one the condition is false whatever
    // IsValidGeometry() says, so its answer is left free.
    EXPECT_FALSE(h.s.IsValidGeometry() && closed);
  }
}

TEST(StripOrientationFaults, OutAndBackIsTheFoldMarkerAndStaysUncached) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Held h;
    h.s.AddPoint(f.X(0), f.Y(0));
    h.s.AddPoint(f.X(1), f.Y(0.5));
    // The closing line runs exactly back over the first one. The turn at either end is a half turn
    // that could go either way, so there is no sign to give it.
    h.s.CloseLoopEx(MLine::eTypeLine);
    POSITION pos = h.s.GetHeadPosition();
    EXPECT_EQ(h.s.GetAngleAt(pos, true), TUL_BAD_ANGLE);
    h.s.GetNext(pos);
    EXPECT_EQ(h.s.GetAngleAt(pos, true), TUL_BAD_ANGLE);
    // One marker makes the whole sum a marker. Callers have to compare with TUL_BAD_ANGLE before
    // using the result as an angle.
    EXPECT_EQ(h.s.GetAngleChange(), TUL_BAD_ANGLE);
    // In contrast to the figure-eight this shape throws nothing: the sense is merely unknown.
    EXPECT_EQ(h.s.GetOrientation(), eTriUndef);
    EXPECT_EQ(h.s.GetCachedOrientation(), eTriUndef);
    EXPECT_FALSE(h.s.IsValidGeometry());
  }
}

// A needle out of the bottom side and straight back: the fold turns by
// the half turn that brings the sum to +-2 pi, whichever way it points.
TEST(StripOrientationFaults, NeedleThatRunsBackOverItselfKeepsTheSense) {
  struct Needle {
    const char* name;
    double tipY;  // below the square: outward; above: inward
    bool ccw;
  };
  for (const Needle& n : {Needle{"outward ccw", -1, true}, Needle{"inward ccw", 0.5, true},
                          Needle{"outward cw", -1, false}, Needle{"inward cw", 0.5, false}}) {
    for (const Frame& f : testutil::Frames()) {
      SCOPED_TRACE(std::string(n.name) + " at " + f.Name());
      // The foot (0.5, 0) occurs twice, once on the way out to the tip and once on the way back.
      std::vector<std::pair<double, double>> pts = {{0, 0}, {0.5, 0}, {0.5, n.tipY}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}};
      // The same outline walked backwards, which changes the sign of each turn.
      if (!n.ccw) std::reverse(pts.begin(), pts.end());
      Held h;
      Polygon(h.s, f, pts);
      // Outward and counter-clockwise, the foot turns by -pi/2 twice, so the fold has to count as
      // +pi for the needle to cancel out. Inward the foot gives +pi/2 twice and the fold has to be
      // -pi. In both cases the square's four corners are left, 2 pi.
      EXPECT_NEAR(h.s.GetAngleChange(), n.ccw ? TUL_2PI : -TUL_2PI, 1e-9);
      EXPECT_EQ(h.s.GetOrientation(), n.ccw ? eTriYes : eTriNo);
      // A fold is never valid geometry.
      EXPECT_FALSE(h.s.IsValidGeometry());
    }
  }
}

TEST(StripOrientationFaults, ZeroLengthSidesAndSpikesAreNotValid) {
  Held zero;  // a square with its second vertex doubled
  Polygon(zero.s, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_FALSE(zero.s.IsValidGeometry());
  // The zero-length element is stepped over: its vertex turns a quarter.
  EXPECT_NEAR(zero.s.GetAngleAt(zero.s.FindIndex(1), true), TUL_PI_2, 1e-12);
  EXPECT_EQ(zero.s.GetOrientation(), eTriYes);

  Held points;
  // A point strip has no elements that could have zero length, so here the doubled point itself
  // has to be noticed.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 0}, {0, 1}})
    points.s.AddPointNoLine(x, y);
  points.s.SetClosed(eTriYes);
  EXPECT_FALSE(points.s.IsValidGeometry());

  Held spike;  // a needle out of a square's side whose tip turns back within 1e-5
  // The two sides of the needle are 2 long and 1e-5 apart at the foot, an angle of about 5e-6 at
  // the tip.
  Polygon(spike.s, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 0.5}, {3, 0.5}, {1, 0.5 + 1e-5}, {1, 1}, {0, 1}});
  EXPECT_FALSE(spike.s.IsValidGeometry());
  Held wide;  // the same needle opened to a visible wedge is fine
  // With the foot 0.2 wide the tip opens to about 0.1, enough to count as two separate sides.
  Polygon(wide.s, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 0.4}, {3, 0.5}, {1, 0.6}, {1, 1}, {0, 1}});
  EXPECT_TRUE(wide.s.IsValidGeometry());
}

// ---- angles at vertices

TEST(StripAngles, OrientedAndUnsignedTurnsAtVertices) {
  Held ccw;
  Polygon(ccw.s, {1, 0, 0}, kSquareCcw);
  Held cw;
  Polygon(cw.s, {1, 0, 0}, kSquareCw);
  for (int i = 0; i < 4; ++i) {
    // GetAngle() takes a position in the list of connectors, while GetAngleAt() takes one in the
    // list of elements. The two kinds of position cannot be exchanged.
    POSITION c = ccw.s.GetConnectors().FindIndex(i);
    EXPECT_NEAR(ccw.s.GetAngle(c, true), TUL_PI_2, 1e-12) << i;
    EXPECT_NEAR(ccw.s.GetAngle(c, false), TUL_PI_2, 1e-12) << i;
    POSITION d = cw.s.GetConnectors().FindIndex(i);
    EXPECT_NEAR(cw.s.GetAngle(d, true), -TUL_PI_2, 1e-12) << i;
    // Without orientation only the size of the turn is left, so the clockwise square reads the
    // same as the other one.
    EXPECT_NEAR(cw.s.GetAngle(d, false), TUL_PI_2, 1e-12) << i;
  }
  // No position, no angle: the answer is the marker TUL_UNSET, not 0, which would mean going
  // straight on.
  EXPECT_EQ(ccw.s.GetAngle(nullptr, true), TUL_UNSET);

  // The half disc: about a quarter at each end of the line (the radius a
  // millionth over the half chord opens each by sqrt(2e-6)).
  Held disc;
  HalfDisc(disc.s, {1, 0, 0}, true);
  POSITION p = disc.s.GetHeadPosition();
  // The opening is the angle whose cosine is 1/(1 + 1e-6). With cos a close to 1 - a²/2 this gives
  // a = sqrt(2e-6), about 0.0014.
  const double opening = std::sqrt(2e-6);
  EXPECT_NEAR(disc.s.GetAngleAt(p, true), TUL_PI_2 + opening, 1e-8);
  EXPECT_NEAR(disc.s.GetAngleAt(p, false), TUL_PI_2 + opening, 1e-8);
  disc.s.GetNext(p);
  EXPECT_NEAR(disc.s.GetAngleAt(p, true), TUL_PI_2 + opening, 1e-8);
  // What the two ends gain the arc loses: 2 · (pi/2 + opening) + (pi - 2 · opening) = 2 pi.
  EXPECT_NEAR(disc.s.GetAt(p)->GetCentralAngle(), TUL_PI - 2 * opening, 1e-8);

  // Open chain: nothing enters the head element.
  Held open;
  for (const auto& [x, y] : kSquareCcw) open.s.AddPoint(x, y);
  EXPECT_EQ(open.s.GetAngleAt(open.s.GetHeadPosition(), true), 0.0);
  // The third argument separates a vertex without a turn from a straight one: the head of the open
  // chain then answers TUL_UNSET instead of 0.
  EXPECT_EQ(open.s.GetAngleAt(open.s.GetHeadPosition(), true, true), TUL_UNSET);
  EXPECT_EQ(open.s.GetAngle(open.s.GetConnectors().GetHeadPosition(), true), TUL_UNSET);
  // The last connector has no element of its own.
  EXPECT_EQ(open.s.GetAngle(open.s.GetConnectors().GetTailPosition(), true), TUL_UNSET);
  EXPECT_NEAR(open.s.GetAngle(open.s.GetConnectors().FindIndex(1), true), TUL_PI_2, 1e-12);

  // A point strip answers at its connectors, cyclically.
  Held pts;
  for (const auto& [x, y] : kSquareCw) pts.s.AddPointNoLine(x, y);
  pts.s.SetClosed(eTriYes);
  // There are no elements here, so GetAngleAt() is given connector positions. In the closed strip
  // the head's predecessor is the tail, and the tail's successor is the head.
  EXPECT_NEAR(pts.s.GetAngleAt(pts.s.GetConnectors().GetHeadPosition(), true), -TUL_PI_2, 1e-12);
  EXPECT_NEAR(pts.s.GetAngleAt(pts.s.GetConnectors().GetTailPosition(), false), TUL_PI_2, 1e-12);
}

TEST(StripShape, StraightnessAndSameness) {
  Held square;
  Polygon(square.s, {1, 0, 0}, kSquareCcw);
  EXPECT_TRUE(square.s.IsStraightAll());
  Held disc;
  HalfDisc(disc.s, {1, 0, 0}, true);
  EXPECT_FALSE(disc.s.IsStraightAll());
  Held empty;
  // With no elements there is nothing that could be curved. In the same way an empty strip equals
  // any other, because only the common length is compared.
  EXPECT_TRUE(empty.s.IsStraightAll());
  EXPECT_TRUE(empty.s.IsSameGeom(square.s));

  Held same;
  // Shifted by 5e-11, which is within the tolerance; the strip off below is 2e-10 away and is not.
  // The elements play no part: points alone equal a square made of lines.
  for (const auto& [x, y] : kSquareCcw) same.s.AddPointNoLine(x + 5e-11, y);
  EXPECT_TRUE(same.s.IsSameGeom(square.s));
  EXPECT_TRUE(square.s.IsSameGeom(same.s));
  Held prefix;  // only as far as the shorter list goes
  prefix.s.AddPointNoLine(0, 0);
  prefix.s.AddPointNoLine(1, 0);
  EXPECT_TRUE(square.s.IsSameGeom(prefix.s));
  Held other;
  // Connectors are paired by their index, so the order in which they are visited matters.
  for (const auto& [x, y] : kSquareCw) other.s.AddPointNoLine(x, y);
  EXPECT_FALSE(square.s.IsSameGeom(other.s));
  Held off;
  for (const auto& [x, y] : kSquareCcw) off.s.AddPointNoLine(x, y + 2e-10);
  EXPECT_FALSE(square.s.IsSameGeom(off.s));
}

// ---- points at infinity

TEST(StripInfinity, FlagsSearchesAndFiniteNeighbours) {
  Held h;
  h.s.AddPointNoLine(0, 0);
  // The pattern is finite, infinite, infinite, finite. The searches below thus meet one change in
  // each direction and exactly one pair of infinite neighbours.
  h.s.AddPointNoLine(1, 0)->SetInfinite(true);
  h.s.AddPointNoLine(0, 1)->SetInfinite(true);
  h.s.AddPointNoLine(-1, -1);
  const auto& cl = h.s.GetConnectors();
  POSITION p[4];
  for (int i = 0; i < 4; ++i) p[i] = cl.FindIndex(i);

  EXPECT_TRUE(h.s.IsInfinite());
  EXPECT_FALSE(h.s.IsInfinitePoint(p[0]));
  EXPECT_TRUE(h.s.IsInfinitePoint(p[1]));
  EXPECT_FALSE(h.s.IsInfinitePoint(nullptr));
  // With a null position the search begins at the head. It runs to the tail and does not wrap
  // round: from p[3] no infinite point is found, although two lie before it.
  EXPECT_EQ(h.s.FindInfinitePoint(nullptr, true), p[1]);
  EXPECT_EQ(h.s.FindInfinitePoint(nullptr, false), p[0]);
  EXPECT_EQ(h.s.FindInfinitePoint(p[1], false), p[3]);
  EXPECT_EQ(h.s.FindInfinitePoint(p[3], true), nullptr);
  // A segment at infinity needs two infinite neighbours and is reported at the first of them. From
  // p[2] there is none, because p[3] is finite.
  EXPECT_EQ(h.s.FindInfiniteSegment(nullptr), p[1]);
  EXPECT_EQ(h.s.FindInfiniteSegment(p[2]), nullptr);

  int side = 7;
  // The side tells where the answer came from: -1 for the point itself, 1 for its successor and 0
  // for its predecessor. The successor is tried first; p[1] falls back to its predecessor because
  // p[2] is infinite as well.
  EXPECT_EQ(h.s.GetFinitePointNear(p[0], &side), h.s.GetConnector(0));
  EXPECT_EQ(side, -1);
  EXPECT_EQ(h.s.GetFinitePointNear(p[2], &side), h.s.GetConnector(3));
  EXPECT_EQ(side, 1);
  EXPECT_EQ(h.s.GetFinitePointNear(p[1], &side), h.s.GetConnector(0));
  EXPECT_EQ(side, 0);

  Lineal2D line;
  // The coordinates (0, 1) are read as a place here, and the direction runs to the finite
  // neighbour (-1, -1). The difference (-1, -2) is divided by its length, the root of 5.
  ASSERT_TRUE(h.s.GetFiniteDirectionAt(p[2], line));
  EXPECT_FALSE(line.GetOrigin().IsInfinite());
  testutil::ExpectPoint(line.GetOrigin(), 0, 1, 0);
  testutil::ExpectPoint(line.GetDirection(), -1 / std::sqrt(5.0), -2 / std::sqrt(5.0), 1e-15);
  // The copy only: the connector keeps its flag.
  EXPECT_TRUE(h.s.GetConnector(2)->IsInfinite());

  Held finite;
  for (const auto& [x, y] : kSquareCcw) finite.s.AddPointNoLine(x, y);
  EXPECT_FALSE(finite.s.IsInfinite());
  EXPECT_EQ(finite.s.FindInfiniteSegment(nullptr), nullptr);
}

TEST(StripInfinity, SegmentThroughTheEndsIsFoundAtTheTail) {
  Held h;
  h.s.AddPointNoLine(1, 0)->SetInfinite(true);
  h.s.AddPointNoLine(0, 0);
  h.s.AddPointNoLine(0, 1)->SetInfinite(true);
  // Tail and head are treated as neighbours although the strip was never marked as closed, and the
  // pair is reported at its first member, the tail.
  EXPECT_EQ(h.s.FindInfiniteSegment(nullptr), h.s.GetConnectors().GetTailPosition());
  int side = 7;
  // The tail's successor is the head, infinite too: the predecessor.
  EXPECT_EQ(h.s.GetFinitePointNear(h.s.GetConnectors().GetTailPosition(), &side), h.s.GetConnector(1));
  EXPECT_EQ(side, 0);
}

TEST(StripInfinity, SegmentDirectionsLeaveTheConnector) {
  Held h;
  // The factor 3 makes unit vectors and raw coordinates distinguishable in the results below.
  for (const auto& [x, y] : kSquareCcw) h.s.AddPointNoLine(3 * x, 3 * y);
  h.s.GetConnector(1)->SetInfinite(true);  // (3, 0) read as the direction +x
  const auto& cl = h.s.GetConnectors();
  Ovo2d v;
  // The flag picks the neighbour: false looks towards the predecessor, true towards the successor.
  // From the head the predecessor is the tail.
  ASSERT_TRUE(h.s.GetSegmentDirectionAt(cl.FindIndex(0), false, v));
  EXPECT_DOUBLE_EQ(v.m_x, 0.0);  // towards (0, 3), the tail
  EXPECT_DOUBLE_EQ(v.m_y, 1.0);
  EXPECT_FALSE(v.IsInfinite());
  ASSERT_TRUE(h.s.GetSegmentDirectionAt(cl.FindIndex(2), true, v));
  // Between two finite points the direction has length 1: (3, 3) to (0, 3) gives (-1, 0), not (-3,
  // 0).
  EXPECT_DOUBLE_EQ(v.m_x, -1.0);
  EXPECT_DOUBLE_EQ(v.m_y, 0.0);
  // From a point at infinity in +x the way in runs along -x.
  ASSERT_TRUE(h.s.GetSegmentDirectionAt(cl.FindIndex(1), true, v));
  // As soon as a point at infinity takes part, its stored coordinates are used with their own
  // length, hence 3 and not 1. Callers that need a unit vector have to normalise it.
  EXPECT_DOUBLE_EQ(v.m_x, -3.0);
  EXPECT_DOUBLE_EQ(v.m_y, 0.0);
  // Towards a point at infinity: its direction.
  ASSERT_TRUE(h.s.GetSegmentDirectionAt(cl.FindIndex(0), true, v));
  EXPECT_DOUBLE_EQ(v.m_x, 3.0);
  // The result is an ordinary vector. The flag of the point it came from must not travel along
  // with the coordinates.
  EXPECT_FALSE(v.IsInfinite());

  Held one;
  one.s.AddPointNoLine(1, 1);
  // A single point has no neighbour to look at. This case and the null position are refused with
  // false instead of an exception.
  EXPECT_FALSE(one.s.GetSegmentDirectionAt(one.s.GetConnectors().GetHeadPosition(), true, v));
  EXPECT_FALSE(h.s.GetSegmentDirectionAt(nullptr, true, v));
}

// ---- conversions

TEST(StripConversions, CircleThroughTheConnectors) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    std::vector<std::pair<double, double>> hexagon;
    for (int i = 0; i < 6; ++i) hexagon.emplace_back(2 * std::cos(i * TUL_PI / 3), 2 * std::sin(i * TUL_PI / 3));
    Held h;
    Polygon(h.s, f, hexagon);
    Circle2D circle;
    // The tolerance grows with the square of the frame's scale, and the second term makes room for
    // rounding at large coordinates.
    ASSERT_TRUE(h.s.ToCircle(circle, 1e-6 * f.s * f.s + f.Tol() * f.Magnitude()));
    EXPECT_NEAR(circle.GetR(), 2 * f.s, 1e-9 * f.s + f.Tol());
    testutil::ExpectPoint(circle.GetCentre(), f.X(0), f.Y(0), 1e-9 * f.s + f.Tol());

    Held bent;  // one vertex a hundredth off the circle
    // At scale 1 this vertex has the squared radius 4 · 1.0201 = 4.0804 instead of 4, far outside
    // the tolerance.
    hexagon[4].first *= 1.01;
    hexagon[4].second *= 1.01;
    Polygon(bent.s, f, hexagon);
    EXPECT_FALSE(bent.s.ToCircle(circle, 1e-6 * f.s * f.s + f.Tol() * f.Magnitude()));
  }
  Held square;  // four elements are not enough
  Polygon(square.s, {1, 0, 0}, kSquareCcw);
  Circle2D circle;
  EXPECT_FALSE(square.s.ToCircle(circle, 1e-6));
  Held line;  // collinear first points
  // Three points on one line determine no circle, so the conversion gives up even though the later
  // vertices do bend.
  Polygon(line.s, {1, 0, 0}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}});
  EXPECT_FALSE(line.s.ToCircle(circle, 1e-6));
}

TEST(StripConversions, RectangleFromFourParallelSides) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Held h;  // starting at the upper right, clockwise
    Polygon(h.s, f, {{3, 2}, {3, -1}, {-1, -1}, {-1, 2}});
    RangeR12D box;
    ASSERT_TRUE(h.s.ToRectangle(box));
    // The corners arrive in the order of the strip and are sorted into minimum and maximum for
    // each axis, so neither the starting corner nor the sense matters.
    EXPECT_DOUBLE_EQ(box[0].GetMin(), f.X(-1));
    EXPECT_DOUBLE_EQ(box[0].GetMax(), f.X(3));
    EXPECT_DOUBLE_EQ(box[1].GetMin(), f.Y(-1));
    EXPECT_DOUBLE_EQ(box[1].GetMax(), f.Y(2));

    Held trapezoid;
    // Closed and with four straight sides, but two of them slant, which is enough to refuse it.
    Polygon(trapezoid.s, f, {{0, 0}, {4, 0}, {3, 1}, {1, 1}});
    EXPECT_FALSE(trapezoid.s.ToRectangle(box));
  }
  RangeR12D box;
  Held open;
  for (const auto& [x, y] : kSquareCcw) open.s.AddPoint(x, y);
  // All four corners are there; only the fourth side is missing.
  EXPECT_FALSE(open.s.ToRectangle(box));
  Held arc;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 1}}) arc.s.AddPoint(x, y);
  // Two lines, this arc and the closing line make four elements in a closed loop with the corners
  // of a square, so the curved side alone is the reason for refusal.
  arc.s.AddArc(0, 1, 0.5);
  arc.s.CloseLoopEx(MLine::eTypeLine);
  EXPECT_FALSE(arc.s.ToRectangle(box));
  Held triangle;
  Polygon(triangle.s, {1, 0, 0}, {{0, 0}, {1, 0}, {0, 1}});
  EXPECT_FALSE(triangle.s.ToRectangle(box));
}
