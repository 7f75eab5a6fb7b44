// Line strip editing: moving connectors and straight elements with undo
// (results, geometry and stack depths as a table at every frame), arcs
// keeping their bend, aligning, translating and scaling, nudging
// axis-parallel sides, splitting at the nearest element, closing through
// infinity, initialising, connector ranges and saved states; the sense is
// forgotten by every edit that may change it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLineStrip.h"
#include "platform/kernel.h"
#include "tests/support/Geometry.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ranges.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;
using testutil::Frame;

// A vertex of a unit drawing and the element leaving it: k = 0 a line,
// otherwise an arc of that curvature (unit drawing), long when asked.
struct V {
  double x, y;
  double k = 0.0;
  bool longArc = false;
};

// The strip through the vertices, mapped through the frame; closed by the
// last vertex's element when asked.
void Build(MLineStrip& s, const Frame& f, const std::vector<V>& vs, bool closed) {
  for (size_t i = 0; i < vs.size(); ++i) {
    const double x = f.X(vs[i].x);
    const double y = f.Y(vs[i].y);
    const V& from = i > 0 ? vs[i - 1] : vs[0];
    if (i == 0 || from.k == 0.0) {
      s.AddPoint(x, y);
    } else {
      MArc* arc = s.AddArc(x, y, from.k / f.s);
      arc->SetLongArc(from.longArc);
      arc->Init();
    }
  }
  if (!closed) return;
  const V& last = vs.back();
  if (last.k == 0.0) {
    s.CloseLoopEx(MLine::eTypeLine);
  } else {
    MArc* arc = s.CloseLoopArc(last.k / f.s);
    arc->SetLongArc(last.longArc);
    arc->Init();
  }
}

// What an edit is checked on: connector coordinates, stack depths of the
// connectors and of the elements, the arcs' central angles.
struct State {
  std::vector<double> xy;
  std::vector<int> connStack;
  std::vector<int> elemStack;
  std::vector<double> angles;
  std::vector<DWORD> times;
};

State Take(MLineStrip& s) {
  State out;
  for (int i = 0; i < s.GetConnectorCount(); ++i) {
    Point2D* c = s.GetConnector(i);
    out.xy.push_back(c->m_x);
    out.xy.push_back(c->m_y);
    out.connStack.push_back(c->GetStackCount());
    out.times.push_back(c->GetTimeModified());
  }
  for (POSITION p = s.GetHeadPosition(); p != nullptr;) {
    MLine* e = s.GetNext(p);
    out.elemStack.push_back(e->GetStackCount());
    out.angles.push_back(e->GetCentralAngle());
  }
  return out;
}

void ExpectXY(const State& got, const std::vector<double>& want, const Frame& f, const std::string& what) {
  ASSERT_EQ(got.xy.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); i += 2) {
    EXPECT_NEAR(got.xy[i], f.X(want[i]), 1e3 * f.Tol()) << what << " x of connector " << i / 2;
    EXPECT_NEAR(got.xy[i + 1], f.Y(want[i + 1]), 1e3 * f.Tol()) << what << " y of connector " << i / 2;
  }
}

// Every object whose stack grew pops once per entry, connectors first: the
// strip is back where it was.
void UndoPushes(MLineStrip& s, const State& before) {
  State now = Take(s);
  for (int i = 0; i < s.GetConnectorCount(); ++i)
    for (int n = now.connStack[i]; n > before.connStack[i]; --n) s.GetConnector(i)->Pop();
  int i = 0;
  for (POSITION p = s.GetHeadPosition(); p != nullptr; ++i) {
    MLine* e = s.GetNext(p);
    for (int n = now.elemStack[i]; n > before.elemStack[i]; --n) e->Pop();
    e->Init();
  }
}

// ---- the editing table

const std::vector<V> kOpenLines = {{0, 0}, {1, 0}, {1, 1}};
// A line, then a quarter-turn arc over a chord of length 1, then a line.
const std::vector<V> kLineArcLine = {{0, 0}, {1, 0, -std::sqrt(2.0)}, {2, 0}, {2, 1}};
// An arc, a line, an arc: the line between two arcs.
const std::vector<V> kArcLineArc = {{0, 0, 1.0}, {1, 0}, {1, 1, 1.0}, {2, 1}};

struct EditCase {
  const char* name;
  std::vector<V> vs;
  bool closed;
  // The edit, given the strip and the frame; its result.
  std::function<EModsResult(MLineStrip&, const Frame&)> edit;
  EModsResult result;
  std::vector<double> xy;     // connectors afterwards (unit drawing)
  std::vector<int> connPush;  // stack growth per connector
  std::vector<int> elemPush;  // stack growth per element
  bool anglesKept;            // every arc has its central angle back
  // Run at the frames near the origin only (offsets 0 and 1e5): the case
  // needs a chord of 1e-8, which coordinates of 1e10 cannot hold.
  bool nearFrames = false;
};

Point2D At(const Frame& f, double x, double y) { return Point2D(f.X(x), f.Y(y)); }

// 1e-8 to the right of connector i.
Point2D NextTo(MLineStrip& s, int i) {
  const Point2D* c = s.GetConnector(i);
  return Point2D(c->m_x + 1e-8, c->m_y);
}

const std::vector<EditCase> kEditCases = {
    {"connector_between_lines_pushed", kOpenLines, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyConnector(s.GetConnector(1), At(f, 2, -1), true); },
     eModsChanged, {0, 0, 2, -1, 1, 1}, {0, 1, 0}, {0, 0}, true},
    {"connector_between_lines_not_pushed", kOpenLines, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyConnector(s.GetConnector(1), At(f, 2, -1), false); },
     eModsChanged, {0, 0, 2, -1, 1, 1}, {0, 0, 0}, {0, 0}, true},
    {"connector_already_there", kOpenLines, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyConnector(s.GetConnector(1), At(f, 1, 0), true); },
     eModsUnchanged, {0, 0, 1, 0, 1, 1}, {0, 0, 0}, {0, 0}, true},
    {"first_connector_of_open_strip", kOpenLines, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyConnector(s.GetConnector(0), At(f, -1, 0.5), true); },
     eModsChanged, {-1, 0.5, 1, 0, 1, 1}, {1, 0, 0}, {0, 0}, true},
    // The first connector of a closed strip: the tail ends there.
    {"first_connector_of_closed_strip", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, true,
     [](MLineStrip& s, const Frame& f) { return s.ModifyConnector(s.GetConnector(0), At(f, -1, -1), true); },
     eModsChanged, {-1, -1, 2, 0, 2, 1, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 0}, true},
    {"lone_point", {{3, 4}}, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyConnector(s.GetConnector(0), At(f, 5, 6), true); },
     eModsChanged, {5, 6}, {1}, {}, true},
    {"null_connector", kOpenLines, false,
     [](MLineStrip& s, const Frame&) { return s.ModifyConnector(nullptr, Point2D(0, 0), true); },
     eModsRefused, {0, 0, 1, 0, 1, 1}, {0, 0, 0}, {0, 0}, true},
    // The arc after the connector takes its quarter turn back on the new
    // chord, pushed once.
    {"connector_before_an_arc", kLineArcLine, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyConnector(s.GetConnector(1), At(f, 0.5, 0.5), true); },
     eModsChanged, {0, 0, 0.5, 0.5, 2, 0, 2, 1}, {0, 1, 0, 0}, {0, 1, 0}, true},
    // The line between two arcs dragged by (0.5, 0.25): both arcs keep their
    // angles; the line's ends keep what its Modify pushed, each arc what
    // taking its angle back pushed.
    {"line_between_arcs", kArcLineArc, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyLine(s.GetElement(1), At(f, 0.5, 0.25), At(f, 0, 0)); },
     eModsChanged, {0, 0, 1.5, 0.25, 1.5, 1.25, 2, 1}, {0, 1, 1, 0}, {1, 0, 1}, true},
    // Refusals: an arc left with a chord of 1e-8 (shorter than any arc can
    // be initialised on) cannot take its angle back. Nothing is applied,
    // with or without push.
    {"connector_onto_the_arcs_end_refused", kLineArcLine, false,
     [](MLineStrip& s, const Frame&) { return s.ModifyConnector(s.GetConnector(1), NextTo(s, 2), false); },
     eModsRefused, {0, 0, 1, 0, 2, 0, 2, 1}, {0, 0, 0, 0}, {0, 0, 0}, true, true},
    {"connector_onto_the_arcs_end_refused_pushed", kLineArcLine, false,
     [](MLineStrip& s, const Frame&) { return s.ModifyConnector(s.GetConnector(1), NextTo(s, 2), true); },
     eModsRefused, {0, 0, 1, 0, 2, 0, 2, 1}, {0, 0, 0, 0}, {0, 0, 0}, true, true},
    // The end of an arc moved next to its start.
    {"arc_end_onto_its_start_refused", kArcLineArc, false,
     [](MLineStrip& s, const Frame&) { return s.ModifyConnector(s.GetConnector(1), NextTo(s, 0), false); },
     eModsRefused, {0, 0, 1, 0, 1, 1, 2, 1}, {0, 0, 0, 0}, {0, 0, 0}, true, true},
    // The line between two arcs dragged so that the first arc's chord is
    // 1e-8: the line's ends and both arcs as they were, no stack grown.
    {"line_between_arcs_refused", kArcLineArc, false,
     [](MLineStrip& s, const Frame&) { return s.ModifyLine(s.GetElement(1), NextTo(s, 0), *s.GetConnector(1)); },
     eModsRefused, {0, 0, 1, 0, 1, 1, 2, 1}, {0, 0, 0, 0}, {0, 0, 0}, true, true},
    {"line_between_lines", kOpenLines, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyLine(s.GetElement(1), At(f, 1, 0), At(f, 0, 0)); },
     eModsChanged, {0, 0, 2, 0, 2, 1}, {0, 1, 1}, {0, 0}, true},
    {"null_line", kOpenLines, false,
     [](MLineStrip& s, const Frame&) { return s.ModifyLine(nullptr, Point2D(0, 0), Point2D(1, 1)); },
     eModsRefused, {0, 0, 1, 0, 1, 1}, {0, 0, 0}, {0, 0}, true},
    // An arc bends through the first point (its own Modify, pushed).
    {"arc_bent_through_a_point", kArcLineArc, false,
     [](MLineStrip& s, const Frame& f) { return s.ModifyLine(s.GetElement(0), At(f, 0.5, -0.4), At(f, 0, 0)); },
     eModsChanged, {0, 0, 1, 0, 1, 1, 2, 1}, {0, 0, 0, 0}, {1, 0, 0}, false},
};

struct EditParam {
  EditCase c;
  Frame f;
};

void PrintTo(const EditParam& p, std::ostream* os) { *os << p.c.name << " at " << p.f.Id(); }

std::vector<EditParam> EditParams() {
  std::vector<EditParam> out;
  for (const EditCase& c : kEditCases)
    for (const Frame& f : c.nearFrames ? testutil::FarFrames() : testutil::Frames()) out.push_back({c, f});
  return out;
}

class StripEdit : public ::testing::TestWithParam<EditParam> {};

}  // namespace

TEST_P(StripEdit, ResultGeometryStacksAndUndo) {
  const EditCase& c = GetParam().c;
  const Frame& f = GetParam().f;
  Held h;
  Build(h.s, f, c.vs, c.closed);
  const State before = Take(h.s);
  EXPECT_EQ(c.edit(h.s, f), c.result);
  const State after = Take(h.s);
  ExpectXY(after, c.xy, f, "after the edit");
  ASSERT_EQ(after.connStack.size(), c.connPush.size());
  for (size_t i = 0; i < c.connPush.size(); ++i)
    EXPECT_EQ(after.connStack[i] - before.connStack[i], c.connPush[i]) << "connector " << i;
  ASSERT_EQ(after.elemStack.size(), c.elemPush.size());
  for (size_t i = 0; i < c.elemPush.size(); ++i)
    EXPECT_EQ(after.elemStack[i] - before.elemStack[i], c.elemPush[i]) << "element " << i;
  if (c.anglesKept) {
    for (size_t i = 0; i < before.angles.size(); ++i)
      EXPECT_NEAR(after.angles[i], before.angles[i], 1e-9) << "central angle of element " << i;
  } else {
    EXPECT_NE(after.angles, before.angles);
  }
  EXPECT_TRUE(h.s.IsValid());
  for (POSITION p = h.s.GetHeadPosition(); p != nullptr;) EXPECT_TRUE(h.s.GetNext(p)->InitSafe(true));
  if (c.result == eModsRefused) {
    // Refused: nothing applied, modification times included.
    EXPECT_EQ(after.times, before.times);
    return;
  }
  if (after.connStack == before.connStack && after.elemStack == before.elemStack) return;  // nothing to undo
  UndoPushes(h.s, before);
  const State undone = Take(h.s);
  ExpectXY(undone, before.xy, {1, 0, 0}, "after undo");
  for (size_t i = 0; i < before.angles.size(); ++i)
    EXPECT_NEAR(undone.angles[i], before.angles[i], 1e-9) << "central angle after undo, element " << i;
}

INSTANTIATE_TEST_SUITE_P(Frames, StripEdit, ::testing::ValuesIn(EditParams()),
                         [](const auto& param) { return std::string(param.param.c.name) + "_" + param.param.f.Id(); });

// ---- the sense is forgotten by every edit that may change it

namespace {

const std::vector<V> kTriangle = {{0, 0}, {1, 0}, {0, 1}};

struct SenseCase {
  const char* name;
  std::vector<V> vs;
  bool closed;
  std::function<void(MLineStrip&, const Frame&)> edit;
  ETri before, after;  // after: recomputed (-1: only the cache is checked)
};

const std::vector<SenseCase> kSenseCases = {
    {"modify_connector_across", kTriangle, true,
     [](MLineStrip& s, const Frame& f) {
       EXPECT_EQ(s.ModifyConnector(s.GetConnector(2), At(f, 0, -1), true), eModsChanged);
     },
     eTriYes, eTriNo},
    // The top side of a square dragged below the bottom one.
    {"modify_line_across", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true,
     [](MLineStrip& s, const Frame& f) {
       EXPECT_EQ(s.ModifyLine(s.GetElement(2), At(f, 0, -4), At(f, 0, 0)), eModsChanged);
     },
     eTriYes, eTriNo},
    // A tall triangle whose nudged sides cross over: (5, 0), (-4, 10), (0, 10).
    {"fixup_vertical_lines_across", {{0, 0}, {1, 10}, {0, 10}}, true,
     [](MLineStrip& s, const Frame& f) { s.FixupVerticalLines(1, 2 * f.s, 5 * f.s); }, eTriYes, eTriNo},
    {"scale_mirrored_in_x", kTriangle, true, [](MLineStrip& s, const Frame&) { s.Scale(-1, 1); }, eTriYes, eTriNo},
    {"scale_mirrored_in_y", kTriangle, true, [](MLineStrip& s, const Frame&) { s.Scale(2, -0.5); }, eTriYes,
     eTriNo},
    // Both axes mirrored: a half turn, the sense stays.
    {"scale_half_turn", kTriangle, true, [](MLineStrip& s, const Frame&) { s.Scale(-1, -1); }, eTriYes, eTriYes},
    {"translate", kTriangle, true, [](MLineStrip& s, const Frame& f) { s.Translate(At(f, 3, -2)); }, eTriYes,
     eTriYes},
    // Closing an L through infinity: the sense of the open L is not the
    // sense of the unbounded region.
    {"make_closed_infinite", {{0, 2}, {0, 0}, {2, 0}}, false,
     [](MLineStrip& s, const Frame&) { s.MakeClosedInfinite(); }, eTriYes, eTriUndef},
};

struct SenseParam {
  SenseCase c;
  Frame f;
};

void PrintTo(const SenseParam& p, std::ostream* os) { *os << p.c.name << " at " << p.f.Id(); }

std::vector<SenseParam> SenseParams() {
  std::vector<SenseParam> out;
  for (const SenseCase& c : kSenseCases)
    for (const Frame& f : testutil::Frames()) out.push_back({c, f});
  return out;
}

class StripEditSense : public ::testing::TestWithParam<SenseParam> {};

}  // namespace

TEST_P(StripEditSense, EditsForgetTheCachedOrientation) {
  const SenseCase& c = GetParam().c;
  Held h;
  Build(h.s, GetParam().f, c.vs, c.closed);
  ASSERT_EQ(h.s.GetOrientation(), c.before);
  c.edit(h.s, GetParam().f);
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriUndef);
  if (c.after != eTriUndef) {
    EXPECT_EQ(h.s.GetOrientation(), c.after);
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, StripEditSense, ::testing::ValuesIn(SenseParams()),
                         [](const auto& param) { return std::string(param.param.c.name) + "_" + param.param.f.Id(); });

TEST(StripEditSense, ReverseFlipsTheCacheAndStampsTheStrip) {
  Held h;
  Build(h.s, {1, 0, 0}, kTriangle, true);
  ASSERT_EQ(h.s.GetOrientation(), eTriYes);
  const DWORD t = timeGetTime();
  h.s.Reverse(true);
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriNo);
  EXPECT_TRUE(h.s.IsModified(t));
  EXPECT_TRUE(h.s.GetConnector(0)->IsModified(t));
}

// ---- scaling

namespace {

// Each arc's midpoint, in order.
std::vector<Point2D> Midpoints(MLineStrip& s) {
  std::vector<Point2D> out;
  for (POSITION p = s.GetHeadPosition(); p != nullptr;) {
    MLine* e = s.GetNext(p);
    if (!testutil::IsArc(e)) continue;
    Point2D m;
    e->GetPoint(0.5, m);
    out.push_back(m);
  }
  return out;
}

// An open strip: a line to (4, 0), a long arc (three quarters of the unit
// circle about (3, 0)) to (3, -1), a line on.
void ArcStrip(MLineStrip& s, const Frame& f) {
  Build(s, f, {{0, 0}, {4, 0, 1.0, true}, {3, -1}, {3, -2}}, false);
}

struct ScaleCase {
  const char* name;
  double sx, sy;
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class StripScale : public ::testing::TestWithParam<std::tuple<ScaleCase, Frame>> {};

}  // namespace

TEST_P(StripScale, ConnectorsScaleAndArcsKeepTheirScaledMidpoints) {
  const auto& [c, f] = GetParam();
  Held h;
  ArcStrip(h.s, f);
  std::vector<Point2D> before;
  for (int i = 0; i < h.s.GetConnectorCount(); ++i) before.push_back(*h.s.GetConnector(i));
  std::vector<Point2D> mids = Midpoints(h.s);
  ASSERT_EQ(mids.size(), 1u);
  const DWORD t = timeGetTime();
  h.s.Scale(c.sx, c.sy);
  const double tol = 1e-12 * f.Magnitude(8) * std::max(std::fabs(c.sx), std::fabs(c.sy));
  for (int i = 0; i < h.s.GetConnectorCount(); ++i)
    testutil::ExpectPoint(*h.s.GetConnector(i), c.sx * before[i].m_x, c.sy * before[i].m_y, tol,
                          "connector " + std::to_string(i));
  const std::vector<Point2D> now = Midpoints(h.s);
  ASSERT_EQ(now.size(), 1u);
  auto* arc = static_cast<MArc*>(h.s.GetElement(1));
  // Through the scaled midpoint, also where that takes the longer arc; a
  // similarity keeps it the midpoint.
  const Point2D scaled(c.sx * mids[0].m_x, c.sy * mids[0].m_y);
  Point2D near;
  EXPECT_LT(arc->DistSegm(scaled, &near), 1e3 * tol);
  if (std::fabs(c.sx) == std::fabs(c.sy)) testutil::ExpectPoint(now[0], scaled.m_x, scaled.m_y, 1e3 * tol, "midpoint");
  EXPECT_TRUE(arc->IsInitOK());
  // Initialised again from its ends and side, the arc is the same.
  const Point2D centre = arc->GetCentre();
  arc->SetUpToDate(false);
  ASSERT_TRUE(arc->Init());
  testutil::ExpectPoint(arc->GetCentre(), centre.m_x, centre.m_y, 1e3 * tol, "centre after Init");
  EXPECT_TRUE(h.s.IsModified(t));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StripScale,
    ::testing::Combine(::testing::Values(ScaleCase{"double", 2, 2}, ScaleCase{"root_two_in_x", std::sqrt(2.0), 1},
                                         ScaleCase{"half_in_y", 1, 0.5}, ScaleCase{"mirror_x", -1, 1},
                                         ScaleCase{"shrink", 1e-3, 1e-3}),
                       ::testing::ValuesIn(testutil::Frames())),
    [](const auto& param) {
      return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id();
    });

TEST(StripScaleEdges, IdentityAndEmptyStripsAreLeftAlone) {
  Held h;
  Build(h.s, {1, 0, 0}, kTriangle, true);
  ASSERT_EQ(h.s.GetOrientation(), eTriYes);
  const DWORD t = timeGetTime();
  h.s.Scale(1, 1);
  EXPECT_FALSE(h.s.IsModified(t));
  EXPECT_EQ(h.s.GetCachedOrientation(), eTriYes);
  Held empty;
  empty.s.Scale(2, 3);
  EXPECT_EQ(empty.s.GetConnectorCount(), 0);
}

TEST(StripScaleEdges, APointStripScalesItsPoints) {
  Held h;
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1, 2}, {3, -4}}) h.s.AddPointNoLine(x, y);
  h.s.Scale(std::sqrt(2.0), 1);
  testutil::ExpectPoint(*h.s.GetConnector(0), std::sqrt(2.0), 2, 1e-15);
  testutil::ExpectPoint(*h.s.GetConnector(1), 3 * std::sqrt(2.0), -4, 1e-15);
}

// ---- nudging axis-parallel sides

namespace {

class StripFrames : public ::testing::TestWithParam<Frame> {};

std::vector<double> Coordinates(const MLineStrip& s) {
  std::vector<double> out;
  for (int i = 0; i < s.GetConnectorCount(); ++i) {
    out.push_back(s.GetConnector(i)->m_x);
    out.push_back(s.GetConnector(i)->m_y);
  }
  return out;
}

void ExpectCoordinates(const MLineStrip& s, const Frame& f, const std::vector<double>& unit, const std::string& what) {
  const std::vector<double> got = Coordinates(s);
  ASSERT_EQ(got.size(), unit.size()) << what;
  for (size_t i = 0; i < unit.size(); i += 2) {
    EXPECT_NEAR(got[i], f.X(unit[i]), 10 * f.Tol()) << what << " x of connector " << i / 2;
    EXPECT_NEAR(got[i + 1], f.Y(unit[i + 1]), 10 * f.Tol()) << what << " y of connector " << i / 2;
  }
}

const std::vector<V> kRectangle = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};

}  // namespace

TEST_P(StripFrames, FixupVerticalLinesSlantsTheSidesAgainstTheirPredecessors) {
  const Frame& f = GetParam();
  const double off = 0.01;
  {
    // The vertical sides: the closing one moves the first point right, the
    // right side's foot moves right as the bottom ran right.
    Held h;
    Build(h.s, f, kRectangle, true);
    h.s.FixupVerticalLines(1, 1e-3 * f.s, off * f.s);
    ExpectCoordinates(h.s, f, {off, 0, 2 + off, 0, 2, 1, 0, 1}, "axis 1");
    EXPECT_TRUE(h.s.IsValid());
  }
  {
    // Then the horizontal ones: the bottom's start goes down (the closing
    // side ran down), the top's start up (the right side ran up).
    Held h;
    Build(h.s, f, kRectangle, true);
    h.s.FixupVerticalLines(-1, 1e-3 * f.s, off * f.s);
    ExpectCoordinates(h.s, f, {off, -off, 2 + off, 0, 2, 1 + off, 0, 1}, "axis -1");
  }
  {
    // Open strips and closed ones of two elements are left alone.
    Held open;
    Build(open.s, f, kRectangle, false);
    open.s.FixupVerticalLines(-1, 1e-3 * f.s, off * f.s);
    ExpectCoordinates(open.s, f, {0, 0, 2, 0, 2, 1, 0, 1}, "open");
  }
}

// ---- closing through infinity

TEST_P(StripFrames, MakeClosedInfiniteOnAnL) {
  const Frame& f = GetParam();
  for (bool declaredOpen : {false, true}) {
    SCOPED_TRACE(declaredOpen ? "closed state 0" : "closed state -1");
    Held h;
    Build(h.s, f, {{0, 2}, {0, 0}, {2, 0}}, false);
    if (declaredOpen) h.s.SetClosed(eTriNo);
    Point2D* a = h.s.GetConnector(0);
    Point2D* c = h.s.GetConnector(2);
    h.s.MakeClosedInfinite();
    // Up the y axis and out along the x axis to infinity, joined there.
    ASSERT_EQ(h.s.GetConnectorCount(), 3);
    ASSERT_EQ(h.s.GetCount(), 3);
    EXPECT_EQ(h.s.GetConnector(0), a);
    EXPECT_EQ(h.s.GetConnector(2), c);
    EXPECT_TRUE(a->IsInfinite());
    EXPECT_TRUE(c->IsInfinite());
    EXPECT_FALSE(h.s.GetConnector(1)->IsInfinite());
    testutil::ExpectPoint(*a, 0, 1, 1e-12, "first");
    testutil::ExpectPoint(*c, 1, 0, 1e-12, "last");
    testutil::ExpectPoint(*h.s.GetConnector(1), f.X(0), f.Y(0), 0, "corner");
    EXPECT_EQ(h.s.GetTail()->GetP(), c);
    EXPECT_EQ(h.s.GetTail()->GetQ(), a);
    EXPECT_TRUE(h.s.IsClosed());
    EXPECT_TRUE(h.s.IsValid());
    // Closed now: a second call changes nothing.
    h.s.MakeClosedInfinite();
    EXPECT_EQ(h.s.GetConnectorCount(), 3);
    EXPECT_EQ(h.s.GetCount(), 3);
    testutil::ExpectPoint(*c, 1, 0, 1e-12, "last again");
  }
}

TEST_P(StripFrames, MakeClosedInfiniteOnASegmentAUAndAPointStrip) {
  const Frame& f = GetParam();
  {
    // One segment: the ends leave in opposite directions; a new point
    // carries the tail's direction.
    Held h;
    Build(h.s, f, {{0, 0}, {1, 0}}, false);
    h.s.MakeClosedInfinite();
    ASSERT_EQ(h.s.GetConnectorCount(), 3);
    ASSERT_EQ(h.s.GetCount(), 3);
    testutil::ExpectPoint(*h.s.GetConnector(0), -1, 0, 1e-12, "head direction");
    testutil::ExpectPoint(*h.s.GetConnector(1), f.X(1), f.Y(0), 0, "tail point");
    testutil::ExpectPoint(*h.s.GetConnector(2), 1, 0, 1e-12, "tail direction");
    EXPECT_TRUE(h.s.GetConnector(2)->IsInfinite());
    EXPECT_TRUE(h.s.IsValid());
  }
  {
    // A U: both ends leave upwards, so the tail point goes and the last
    // side runs to the first point at infinity.
    Held h;
    Build(h.s, f, {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, false);
    h.s.MakeClosedInfinite();
    ASSERT_EQ(h.s.GetConnectorCount(), 3);
    ASSERT_EQ(h.s.GetCount(), 3);
    testutil::ExpectPoint(*h.s.GetConnector(0), 0, 1, 1e-12, "up");
    EXPECT_TRUE(h.s.GetConnector(0)->IsInfinite());
    EXPECT_EQ(h.s.GetTail()->GetQ(), h.s.GetConnector(0));
    EXPECT_TRUE(h.s.IsClosed());
    EXPECT_TRUE(h.s.IsValid());
  }
  {
    Held h;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{0, 2}, {0, 0}, {2, 0}})
      h.s.AddPointNoLine(f.X(x), f.Y(y));
    h.s.SetClosed(eTriNo);
    h.s.MakeClosedInfinite();
    EXPECT_EQ(h.s.GetClosedState(), eTriYes);
    EXPECT_EQ(h.s.GetCount(), 0);
    EXPECT_EQ(h.s.GetConnectorCount(), 3);
    EXPECT_TRUE(h.s.GetConnector(2)->IsInfinite());
  }
}

// ---- splitting at a point

TEST_P(StripFrames, BreakAtPointSplitsTheNearestSide) {
  const Frame& f = GetParam();
  Held h;
  Build(h.s, f, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
  MLine* right = h.s.GetElement(1);
  // Next to the right side; the bottom side's chord also holds the foot.
  ASSERT_EQ(h.s.BreakAtPoint(At(f, 0.9, 0.5)), 1);
  ASSERT_EQ(h.s.GetCount(), 5);
  ExpectCoordinates(h.s, f, {0, 0, 1, 0, 1, 0.5, 1, 1, 0, 1}, "after the split");
  EXPECT_EQ(h.s.GetElement(1), right);
  EXPECT_EQ(right->GetQ(), h.s.GetConnector(2));
  EXPECT_EQ(h.s.GetElement(2)->GetP(), h.s.GetConnector(2));
  EXPECT_EQ(h.s.GetElement(2)->GetQ(), h.s.GetConnector(3));
  EXPECT_TRUE(h.s.IsValid());
}

TEST_P(StripFrames, BreakAtPointSplitsAnArcOnItsCircle) {
  const Frame& f = GetParam();
  Held h;
  // A half disc: the line's chord holds the foot, the arc is nearer.
  Build(h.s, f, {{-1, 0}, {1, 0, 1.0 / (1 + 1e-6)}}, true);
  auto* arc = static_cast<MArc*>(h.s.GetElement(1));
  ASSERT_TRUE(arc->Init());
  const Point2D centre = arc->GetCentre();
  const double r = arc->GetRadius();
  ASSERT_EQ(h.s.BreakAtPoint(At(f, 0.3, 0.9)), 1);
  ASSERT_EQ(h.s.GetCount(), 3);
  const double tol = 1e-9 * f.Magnitude();
  for (int i : {1, 2}) {
    MLine* e = h.s.GetElement(i);
    ASSERT_TRUE(testutil::IsArc(e));
    auto* half = static_cast<MArc*>(e);
    ASSERT_TRUE(half->InitSafe(true));
    testutil::ExpectPoint(half->GetCentre(), centre.m_x, centre.m_y, tol, "centre of part " + std::to_string(i));
    EXPECT_NEAR(half->GetRadius(), r, tol);
    EXPECT_FALSE(half->IsLongArc());
  }
  // The joint lies on the circle towards the point.
  const Point2D* joint = h.s.GetConnector(2);
  const Point2D towards = At(f, 0.3, 0.9);
  const double a = std::atan2(towards.m_y - centre.m_y, towards.m_x - centre.m_x);
  testutil::ExpectPoint(*joint, centre.m_x + r * std::cos(a), centre.m_y + r * std::sin(a), tol, "joint");
  EXPECT_TRUE(h.s.IsValid());
}

TEST(StripBreakAtPoint, NothingAtAnEndOrWithoutElements) {
  Held h;
  Build(h.s, {1, 0, 0}, {{0, 0}, {1, 0}}, false);
  EXPECT_EQ(h.s.BreakAtPoint(Point2D(2, 0.5)), 0);  // nearest at the end
  EXPECT_EQ(h.s.BreakAtPoint(Point2D(-1, 0)), 0);   // nearest at the start
  EXPECT_EQ(h.s.GetCount(), 1);
  EXPECT_EQ(h.s.GetConnectorCount(), 2);
  Held points;
  points.s.AddPointNoLine(0, 0);
  EXPECT_EQ(points.s.BreakAtPoint(Point2D(0, 0)), 0);
}

// ---- translating

TEST_P(StripFrames, TranslateMovesConnectorsAndCentres) {
  const Frame& f = GetParam();
  Held h;
  ArcStrip(h.s, f);
  auto* arc = static_cast<MArc*>(h.s.GetElement(1));
  ASSERT_TRUE(arc->Init());
  const Point2D centre = arc->GetCentre();
  const std::vector<double> before = Coordinates(h.s);
  const Point2D v(-7 * f.s, 2.5 * f.s);
  h.s.Translate(v);
  const std::vector<double> after = Coordinates(h.s);
  for (size_t i = 0; i < before.size(); i += 2) {
    EXPECT_DOUBLE_EQ(after[i], before[i] + v.m_x);
    EXPECT_DOUBLE_EQ(after[i + 1], before[i + 1] + v.m_y);
  }
  // The centre moved with the ends, without a new initialisation.
  EXPECT_TRUE(arc->IsInitOK());
  EXPECT_DOUBLE_EQ(arc->GetCentre().m_x, centre.m_x + v.m_x);
  EXPECT_DOUBLE_EQ(arc->GetCentre().m_y, centre.m_y + v.m_y);
  EXPECT_TRUE(arc->IsLongArc());
}

INSTANTIATE_TEST_SUITE_P(Frames, StripFrames, ::testing::ValuesIn(testutil::Frames()),
                         [](const auto& param) { return param.param.Id(); });

// ---- aligning

TEST(StripAlign, TurnsABackwardElementAndLeavesTheConnectorsToTheCaller) {
  Held h;
  Build(h.s, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, false);
  MLine* second = h.s.GetElement(1);
  second->Reverse(true);  // runs from (1, 1) back to (1, 0)
  Point2D* b = h.s.GetConnector(1);
  h.s.Align();
  EXPECT_EQ(second->GetP(), b);
  EXPECT_EQ(h.s.GetConnectorCount(), 0);
  // Moved while the list is empty, every point of the chain moves once.
  h.s.Translate(Point2D(1, 1));
  EXPECT_TRUE(b->Is(2, 1));
  EXPECT_TRUE(h.s.GetHead()->GetP()->Is(1, 1));
  EXPECT_TRUE(h.s.GetTail()->GetQ()->Is(3, 2));
  h.s.UpdateState();
  EXPECT_TRUE(h.s.IsValid());
  EXPECT_EQ(h.s.GetConnectorCount(), 4);

  // Aligned already: the connectors stay.
  h.s.Align();
  EXPECT_EQ(h.s.GetConnectorCount(), 4);
}

TEST(StripAlign, AClosedStripTurnsItsHeadAfterTheTail) {
  Held h;
  Build(h.s, {1, 0, 0}, kTriangle, true);
  MLine* head = h.s.GetElement(0);
  Point2D* a = h.s.GetConnector(0);
  head->Reverse(true);
  h.s.Align();
  EXPECT_EQ(head->GetP(), a);
  h.s.UpdateState();
  EXPECT_TRUE(h.s.IsValid());
  EXPECT_EQ(h.s.GetOrientation(), eTriYes);
}

// ---- initialising

TEST(StripInit, StopsAtTheFirstElementThatCannotBeInitialised) {
  Held h;
  Build(h.s, {1, 0, 0}, {{0, 0, 1.0}, {1, 0, 1.0}, {2, 0, 1.0}, {3, 0}}, false);
  auto* bad = static_cast<MArc*>(h.s.GetElement(1));
  auto* after = static_cast<MArc*>(h.s.GetElement(2));
  bad->SetCurvMin(5.0);  // a diameter of 0.4 over a chord of 1
  after->SetUpToDate(false);
  EXPECT_FALSE(h.s.Init());
  EXPECT_FALSE(after->IsInitOK());
  EXPECT_FALSE(h.s.InitSafe());
  EXPECT_FALSE(after->IsInitOK());
  bad->SetCurvMin(1.0);
  EXPECT_TRUE(h.s.InitSafe());
  EXPECT_TRUE(after->IsInitOK());
}

TEST(StripInit, RebuildsMissingConnectorsFirst) {
  Held h;
  Build(h.s, {1, 0, 0}, {{0, 0}, {1, 0, 1.0}, {2, 0}}, false);
  h.s.GetConnectors().RemoveAll();
  EXPECT_TRUE(h.s.Init());
  EXPECT_EQ(h.s.GetConnectorCount(), 3);
  EXPECT_TRUE(h.s.IsValid());
}

// ---- connector ranges and saved states

TEST(StripConnectorRange, BothArcsAtTheConnectorLimitIt) {
  Held h;
  // The arcs of the arcs' own test: radius 1 from (0, 0) to (1, 0), radius
  // 2 from there to (2.5, 0): x of the joint within [-1.5, 2].
  Build(h.s, {1, 0, 0}, {{0, 0, 1.0}, {1, 0, 0.5}, {2.5, 0}}, false);
  RangeMulti r;
  h.s.GetConnectorRange(h.s.GetConnector(1), r);
  ASSERT_GE(r.GetCount(), 2);
  EXPECT_NEAR(r[0].GetMin(), -1.5, 1e-12);
  EXPECT_NEAR(r[0].GetMax(), 2.0, 1e-12);
  // The interface part answers the same.
  RangeMulti viaPart;
  h.s.GetStripIntern()->GetConnectorRange(h.s.GetConnector(1), viaPart);
  EXPECT_NEAR(viaPart[0].GetMax(), 2.0, 1e-12);
  // At the last point only the second arc counts: its Q about its P.
  RangeMulti end;
  h.s.GetConnectorRange(h.s.GetConnector(2), end);
  EXPECT_NEAR(end[0].GetMin(), -3.0, 1e-12);
  EXPECT_NEAR(end[0].GetMax(), 5.0, 1e-12);
}

TEST(StripPrevState, AReplicaTakesTheStatesBeforeTheEdit) {
  Held h;
  Build(h.s, {1, 0, 0}, kLineArcLine, false);
  const std::vector<double> before = Coordinates(h.s);
  const double curvature = h.s.GetElement(1)->GetCurvature();
  const DWORD t = timeGetTime();
  ASSERT_EQ(h.s.ModifyConnector(h.s.GetConnector(1), Point2D(0.5, 0.5), true), eModsChanged);
  Held replica;
  ASSERT_TRUE(replica.s.Replicate(h.s));
  ASSERT_NE(Coordinates(replica.s), before);
  ASSERT_TRUE(h.s.GetPrevState(t, replica.s));
  EXPECT_EQ(Coordinates(replica.s), before);
  EXPECT_DOUBLE_EQ(replica.s.GetElement(1)->GetCurvature(), curvature);
  // The strip itself keeps its edit.
  EXPECT_TRUE(h.s.GetConnector(1)->Is(0.5, 0.5));
  Held other;
  Build(other.s, {1, 0, 0}, kOpenLines, false);
  EXPECT_FALSE(h.s.GetPrevState(t, other.s));
}

// ---- attaching at an open end

TEST_P(StripFrames, FindEndGeom2AttachesAPointNearAnOpenEnd) {
  const Frame& f = GetParam();
  Held h;
  Build(h.s, f, kOpenLines, false);
  const double tol = 1e-3 * f.s;
  Point2D* last = h.s.GetConnector(2);
  MLineStrip::EStripEnd end = MLineStrip::eEndFirst;
  Point2D near(f.X(1) + 0.5 * tol, f.Y(1) - 0.5 * tol);
  // Without attach the end's connector is answered, nothing changes.
  EXPECT_EQ(h.s.FindEndGeom2(&near, tol, false, end), last);
  EXPECT_EQ(end, MLineStrip::eEndLast);
  EXPECT_EQ(h.s.GetTail()->GetQ(), last);
  // The end itself, a point too far and a null point give nothing.
  EXPECT_EQ(h.s.FindEndGeom2(last, tol, true, end), nullptr);
  EXPECT_EQ(end, MLineStrip::eEndLast);
  Point2D far(f.X(1) + 2 * tol, f.Y(1));
  EXPECT_EQ(h.s.FindEndGeom2(&far, tol, true, end), nullptr);
  EXPECT_EQ(end, MLineStrip::eEndNone);
  EXPECT_EQ(h.s.FindEndGeom2(nullptr, tol, true, end), nullptr);
  // Attached: p replaces the last connector in the tail element and in the
  // list; the old point is the caller's.
  auto* p = new Point2D(near);
  EXPECT_EQ(h.s.FindEndGeom2(p, tol, true, end), p);
  EXPECT_EQ(end, MLineStrip::eEndLast);
  EXPECT_EQ(h.s.GetTail()->GetQ(), p);
  EXPECT_EQ(h.s.GetConnector(2), p);
  EXPECT_TRUE(h.s.IsValid());
  delete last;
  // At the head likewise.
  Point2D* first = h.s.GetConnector(0);
  auto* q = new Point2D(f.X(0) - 0.5 * tol, f.Y(0));
  EXPECT_EQ(h.s.FindEndGeom2(q, tol, true, end), q);
  EXPECT_EQ(end, MLineStrip::eEndFirst);
  EXPECT_EQ(h.s.GetHead()->GetP(), q);
  EXPECT_EQ(h.s.GetConnector(0), q);
  EXPECT_TRUE(h.s.IsValid());
  delete first;
  // A closed strip has no open end.
  Held closed;
  Build(closed.s, f, kTriangle, true);
  Point2D at(f.X(0), f.Y(0));
  EXPECT_EQ(closed.s.FindEndGeom2(&at, tol, false, end), nullptr);
  EXPECT_EQ(end, MLineStrip::eEndNone);
}
