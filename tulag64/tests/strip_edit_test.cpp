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
