// Walks of a line along a strip and of one strip along another: vertices
// reported once, touches skipped, collinear parts as ranges, the ranges of
// a line inside a closed strip, and points two elements of the second strip
// share counted once (also across the seam of a closed strip). Every case
// runs through the scale frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/strips/LineStripLineIntersContext.h"
#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripStripIntersContext.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using testutil::Frame;
using Pts = std::vector<std::pair<double, double>>;

// A strip through the frame's images of the points, closed when asked.
struct FramedStrip {
  testutil::HeldStrip held;
  FramedStrip(const Frame& f, const Pts& pts, bool closed) {
    for (const auto& [x, y] : pts) held.s.AddPoint(f.X(x), f.Y(y));
    if (closed) {
      EXPECT_NE(held.s.CloseLoopEx(MLine::eTypeLine), nullptr);
    }
  }
  MLineStrip* operator->() { return &held.s; }
  MLineStrip* get() { return &held.s; }
};

struct FramedLine {
  testutil::OwnLine own;
  FramedLine(const Frame& f, double px, double py, double qx, double qy) : own(f.X(px), f.Y(py), f.X(qx), f.Y(qy)) {}
};

const Pts kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};      // counter-clockwise
const Pts kSquareCw = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};    // clockwise: a hole
const Pts kOpenBend = {{0, 0}, {1, 0}, {2, 1}};            // turns left at (1, 0)

class StripWalk : public ::testing::TestWithParam<Frame> {};

std::vector<LinesSingleIntersInfo*> Records(IntersList& l) {
  std::vector<LinesSingleIntersInfo*> v;
  for (POSITION p = l.GetHeadPosition(); p != nullptr;) v.push_back(l.GetNext(p));
  return v;
}

TEST_P(StripWalk, LineThroughAVertexOfAnOpenStripIsReportedOnce) {
  const Frame& f = GetParam();
  FramedStrip strip(f, kOpenBend, false);
  LineStripLineIntersContext ctx(strip.get());
  // Upward the line enters the left side of the strip, downward it leaves.
  for (const auto& [dir, side] : {std::pair{1.0, 1}, std::pair{-1.0, 0}}) {
    FramedLine line(f, 1, -dir, 1, dir);
    IntersList out;
    ASSERT_TRUE(ctx.ListLineIntersections(line.own.line, out, nullptr)) << f.Name();
    ASSERT_EQ(out.GetCount(), 1) << f.Name();
    LinesSingleIntersInfo* r = out.GetHead();
    testutil::ExpectPoint(r->m_point, f.X(1), f.Y(0), f.Tol(), f.Name());
    EXPECT_EQ(r->m_nCrossingSide, side) << f.Name();
    EXPECT_EQ(r->m_nCornerLocation, 2) << f.Name();
    EXPECT_NEAR(r->m_params[1], f.s, f.Tol()) << f.Name();
    out.ReleaseAll();

    // The single-step walk finds it once as well.
    LinesIntersInfo w(true);
    w.AttachStrip(0, strip.get());
    w.m_bSegment[1] = false;
    w.m_records[0].m_bInteriorOnly[0] = false;
    int n = 0;
    while (ctx.FindNextLineIntersectionEx(line.own.line, w)) ++n;
    EXPECT_EQ(n, 1) << f.Name();
    EXPECT_FALSE(w.m_records[0].m_bWantLocation[0]) << "switches restored";

    // As a segment against the strip's segments: one point, then done.
    StripPosn at(strip.get(), false);
    StripPosn onLine;
    Point2D pt;
    ASSERT_TRUE(ctx.FindNextSegmentIntersection(line.own.line, &pt, &at, &onLine)) << f.Name();
    testutil::ExpectPoint(pt, f.X(1), f.Y(0), f.Tol(), f.Name());
    EXPECT_EQ(at.m_location, MLine::eLocnAtQ) << f.Name();
    EXPECT_EQ(onLine.m_location, MLine::eLocnInside) << f.Name();
    EXPECT_FALSE(ctx.FindNextSegmentIntersection(line.own.line, &pt, &at, &onLine)) << f.Name();
  }
}

TEST_P(StripWalk, LineThroughAnEndOfAnOpenStripIsListed) {
  const Frame& f = GetParam();
  FramedStrip strip(f, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}, false);
  LineStripLineIntersContext ctx(strip.get());
  // Through the head (0, 0) and the tail (2, 1): the side from the turn of
  // the line against the end element.
  struct End {
    double px, py, qx, qy, x, y;
    int side;
  };
  for (const End& e : {End{0, -1, 0, 1, 0, 0, 1}, End{0, 1, 0, -1, 0, 0, 0}, End{2, 0, 2, 2, 2, 1, 1}, End{2, 2, 2, 0, 2, 1, 0}}) {
    FramedLine line(f, e.px, e.py, e.qx, e.qy);
    IntersList out;
    ASSERT_TRUE(ctx.ListLineIntersections(line.own.line, out, nullptr)) << f.Name();
    ASSERT_EQ(out.GetCount(), 1) << f.Name();
    testutil::ExpectPoint(out.GetHead()->m_point, f.X(e.x), f.Y(e.y), f.Tol(), f.Name());
    EXPECT_EQ(out.GetHead()->m_nCrossingSide, e.side) << f.Name() << " at (" << e.x << ", " << e.y << ")";
    out.ReleaseAll();
  }
}

TEST_P(StripWalk, TangentTouchAtAVertexOfAClosedPolygonIsSkipped) {
  const Frame& f = GetParam();
  FramedStrip square(f, kSquare, true);
  LineStripLineIntersContext ctx(square.get());
  // Touches the corner (1, 0) from outside.
  FramedLine touch(f, 0, -1, 2, 1);
  IntersList out;
  EXPECT_FALSE(ctx.ListLineIntersections(touch.own.line, out, nullptr)) << f.Name();
  EXPECT_EQ(out.GetCount(), 0);
  LinesIntersInfo w(true);
  w.AttachStrip(0, square.get());
  w.m_bSegment[1] = false;
  w.m_records[0].m_bInteriorOnly[0] = false;
  EXPECT_FALSE(ctx.FindNextLineIntersectionEx(touch.own.line, w)) << f.Name();
  SetR1 set;
  EXPECT_FALSE(ctx.GetLineIntersInternal(touch.own.line, set, false, nullptr, true)) << f.Name();

  // The diagonal through the corners (1, 0) and (0, 1) enters at one, leaves
  // at the other: each corner once, one range between them.
  FramedLine diagonal(f, 2, -1, -1, 2);
  ASSERT_TRUE(ctx.ListLineIntersections(diagonal.own.line, out, nullptr)) << f.Name();
  std::vector<LinesSingleIntersInfo*> recs = Records(out);
  ASSERT_EQ(recs.size(), 2u) << f.Name();
  EXPECT_EQ(recs[0]->m_nCrossingSide + recs[1]->m_nCrossingSide, 1) << f.Name();
  out.ReleaseAll();
  ASSERT_TRUE(ctx.GetLineIntersInternal(diagonal.own.line, set, false, nullptr, true)) << f.Name();
  ASSERT_EQ(set.GetSize(), 1) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMin(), std::sqrt(2.0) * f.s, f.Tol()) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMax(), 2 * std::sqrt(2.0) * f.s, f.Tol()) << f.Name();
}

TEST_P(StripWalk, LineAlongAnEdgeWithHandleCollinearGivesTheCommonPart) {
  const Frame& f = GetParam();
  FramedStrip square(f, kSquare, true);
  LineStripLineIntersContext ctx(square.get());
  FramedLine along(f, -1, 0, 2, 0);
  LinesSingleIntersInfo tmpl;
  tmpl.m_bHandleCollinear = true;
  tmpl.m_bUpdateParam[1] = true;
  IntersList out;
  ASSERT_TRUE(ctx.ListLineIntersections(along.own.line, out, &tmpl)) << f.Name();
  std::vector<LinesSingleIntersInfo*> recs = Records(out);
  ASSERT_EQ(recs.size(), 2u) << f.Name();
  EXPECT_TRUE(recs[0]->IsCollinear()) << f.Name();
  EXPECT_EQ(recs[0]->m_nCollinearStart, 1) << f.Name();
  EXPECT_EQ(recs[1]->m_nCrossingSide, -1) << f.Name();
  EXPECT_EQ(recs[1]->m_posns[0].m_bRange, 1) << f.Name();
  testutil::ExpectPoint(recs[0]->m_point, f.X(0), f.Y(0), f.Tol(), f.Name());
  testutil::ExpectPoint(recs[1]->m_point, f.X(1), f.Y(0), f.Tol(), f.Name());
  EXPECT_NEAR(recs[0]->m_params[1], f.s, f.Tol()) << f.Name();
  EXPECT_NEAR(recs[1]->m_params[1], 2 * f.s, f.Tol()) << f.Name();
  out.ReleaseAll();
  // Without handle collinear the edge and its two corners give nothing.
  EXPECT_FALSE(ctx.ListLineIntersections(along.own.line, out, nullptr)) << f.Name();
  // The common part is a range of its own.
  SetR1 set;
  ASSERT_TRUE(ctx.GetLineIntersInternal(along.own.line, set, true, nullptr, true)) << f.Name();
  ASSERT_EQ(set.GetSize(), 1) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMin(), f.s, f.Tol()) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMax(), 2 * f.s, f.Tol()) << f.Name();

  // The same edge split by the seam of a strip that starts halfway along it.
  FramedStrip seam(f, {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true);
  LineStripLineIntersContext across(seam.get());
  ASSERT_TRUE(across.GetLineIntersInternal(along.own.line, set, true, nullptr, true)) << f.Name();
  ASSERT_EQ(set.GetSize(), 1) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMin(), f.s, f.Tol()) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMax(), 2 * f.s, f.Tol()) << f.Name();
}

struct InsideCase {
  const char* name;
  const Pts* strip;
  std::vector<std::pair<double, double>> line;     // ranges of the infinite line, unit drawing
  std::vector<std::pair<double, double>> segment;  // within [0, length]
  std::vector<std::pair<double, double>> outside;
};
[[maybe_unused]] void PrintTo(const InsideCase& c, std::ostream* os) { *os << c.name; }

// The line from (0.5, 0.5) to (2, 0.5) starts inside the square.
const InsideCase kInside[] = {
    {"square", &kSquare, {{-0.5, 0.5}}, {{0, 0.5}}, {{0.5, 1.5}}},
    {"hole", &kSquareCw, {{-1e307, -0.5}, {0.5, 1e307}}, {{0.5, 1.5}}, {{0, 0.5}}},
};

TEST_P(StripWalk, RangesOfALineStartingInside) {
  const Frame& f = GetParam();
  auto scaled = [&](double v) { return std::fabs(v) > 1e306 ? v : v * f.s; };
  auto expect = [&](const SetR1& set, const std::vector<std::pair<double, double>>& want, const std::string& what) {
    ASSERT_EQ(set.GetSize(), static_cast<int>(want.size())) << what;
    for (int i = 0; i < set.GetSize(); ++i) {
      EXPECT_NEAR(const_cast<SetR1&>(set).GetAt(i).GetMin(), scaled(want[i].first), f.Tol()) << what << " " << i;
      EXPECT_NEAR(const_cast<SetR1&>(set).GetAt(i).GetMax(), scaled(want[i].second), f.Tol()) << what << " " << i;
    }
  };
  for (const InsideCase& c : kInside) {
    const std::string what = std::string(c.name) + " " + f.Name();
    FramedStrip strip(f, *c.strip, true);
    LineStripLineIntersContext ctx(strip.get());
    FramedLine line(f, 0.5, 0.5, 2, 0.5);
    SetR1 set;
    IntersList listed;
    ASSERT_TRUE(ctx.GetLineIntersInternal(line.own.line, set, false, &listed, true)) << what;
    expect(set, c.line, what + " line");
    EXPECT_EQ(listed.GetCount(), 2) << what;
    listed.ReleaseAll();
    ASSERT_TRUE(ctx.GetSegmentIntersInternal(line.own.line, set, false)) << what;
    expect(set, c.segment, what + " segment");
    ASSERT_TRUE(ctx.GetSegmentIntersExternal(line.own.line, set, false)) << what;
    expect(set, c.outside, what + " outside");
  }
}

// The first strip runs along y = 0; the second meets it at (1, 0), one of
// its vertices.
struct StripStripCase {
  const char* name;
  Pts second;
  bool closed;
  int count;
};
[[maybe_unused]] void PrintTo(const StripStripCase& c, std::ostream* os) { *os << c.name; }

const StripStripCase kStripStrip[] = {
    {"open_crossing_at_a_vertex", {{1, 1}, {1, 0}, {2, -1}}, false, 1},
    {"closed_touching_at_its_first_connector", {{1, 0}, {2, 1}, {1, 1}}, true, 1},
    {"closed_crossing_at_its_first_connector", {{1, 0}, {2, -1}, {1, 1}}, true, 2},
    {"closed_crossing_at_another_vertex", {{1, 1}, {1, 0}, {2, -1}}, true, 2},
};

TEST_P(StripWalk, StripsMeetingAtAVertexOfTheSecondCountItOnce) {
  const Frame& f = GetParam();
  for (const StripStripCase& c : kStripStrip) {
    const std::string what = std::string(c.name) + " " + f.Name();
    FramedStrip first(f, {{-1, 0}, {3, 0}}, false);
    FramedStrip second(f, c.second, c.closed);
    StripStripIntersContext ctx(first.get(), second.get());
    IntersList out;
    EXPECT_EQ(ctx.GetIntersections(false, &out), c.count) << what;
    ASSERT_EQ(out.GetCount(), c.count) << what;
    int atVertex = 0;
    for (LinesSingleIntersInfo* r : Records(out))
      if (std::fabs(r->m_point.m_x - f.X(1)) < f.Tol() && std::fabs(r->m_point.m_y - f.Y(0)) < f.Tol()) ++atVertex;
    EXPECT_EQ(atVertex, 1) << what;
    out.ReleaseAll();
    EXPECT_EQ(ctx.GetIntersections(false, nullptr), c.count) << what;
  }
  StripStripIntersContext none;
  EXPECT_EQ(none.GetIntersections(false, nullptr), 0);
}

TEST_P(StripWalk, ArcMetTwiceGivesItsSecondPointOnTheNextStep) {
  const Frame& f = GetParam();
  // The arc from (1, 0) to (-1, 0) of radius 1.25 bulges 0.5 to one side.
  int total = 0;
  for (double y : {0.25, -0.25}) {
    testutil::HeldStrip held;
    held.s.AddPoint(f.X(1), f.Y(0));
    ASSERT_NE(held.s.AddArc(f.X(-1), f.Y(0), 0.8 / f.s), nullptr);
    LineStripLineIntersContext ctx(&held.s);
    FramedLine line(f, -2, y, 2, y);
    LinesIntersInfo w(true);
    w.AttachStrip(0, &held.s);
    w.m_bSegment[1] = false;
    w.m_records[0].m_bInteriorOnly[0] = false;
    std::vector<Point2D> pts;
    while (ctx.FindNextLineIntersection(line.own.line, w)) pts.push_back(w.m_records[0].m_point);
    ASSERT_TRUE(pts.empty() || pts.size() == 2u) << f.Name() << " y " << y;
    total += static_cast<int>(pts.size());
    if (pts.empty()) continue;
    // Both on y, symmetric about x = 0 of the drawing, distinct.
    for (const Point2D& p : pts) EXPECT_NEAR(p.m_y, f.Y(y), f.Tol()) << f.Name();
    EXPECT_NEAR(pts[0].m_x + pts[1].m_x, 2 * f.X(0), f.Tol()) << f.Name();
    EXPECT_GT(std::fabs(pts[0].m_x - pts[1].m_x), 0.5 * f.s) << f.Name();
    // The same through the list and the segment walk.
    IntersList out;
    ASSERT_TRUE(ctx.ListLineIntersections(line.own.line, out, nullptr)) << f.Name();
    EXPECT_EQ(out.GetCount(), 2) << f.Name();
    out.ReleaseAll();
    StripPosn at(&held.s, false);
    int segs = 0;
    Point2D pt;
    while (ctx.FindNextSegmentIntersection(line.own.line, &pt, &at, nullptr)) {
      ++segs;
      EXPECT_NEAR(pt.m_y, f.Y(y), f.Tol()) << f.Name();
      ASSERT_LE(segs, 2) << f.Name();
    }
    EXPECT_EQ(segs, 2) << f.Name();
    held.s.ClearAll();
  }
  EXPECT_EQ(total, 2) << "one side of the chord only, " << f.Name();
}

TEST_P(StripWalk, SegmentListDropsRecordsOffTheSegmentAndSortsAlongIt) {
  const Frame& f = GetParam();
  FramedStrip square(f, kSquare, true);
  LineStripLineIntersContext ctx(square.get());
  auto pair = [&](MLine& line) {
    LinesIntersInfo r(true);
    r.AttachStrip(0, square.get());
    r.AttachLine(1, &line);
    r.m_bSegment[1] = true;
    r.m_records[0].m_bInteriorOnly[0] = false;
    r.m_records[0].m_bUpdateParam[1] = true;
    return r;
  };
  // From inside: the left edge lies before the segment's start.
  FramedLine fromInside(f, 0.5, 0.5, 2, 0.5);
  LinesIntersInfo r = pair(fromInside.own.line);
  IntersList out;
  ASSERT_TRUE(ctx.ListIntersections(fromInside.own.line, out, r)) << f.Name();
  ASSERT_EQ(out.GetCount(), 1) << f.Name();
  testutil::ExpectPoint(out.GetHead()->m_point, f.X(1), f.Y(0.5), f.Tol(), f.Name());
  out.ReleaseAll();
  // Across: strip order meets the right edge first, line order the left.
  FramedLine across(f, -1, 0.5, 2, 0.5);
  r = pair(across.own.line);
  ASSERT_TRUE(ctx.ListIntersections(across.own.line, out, r)) << f.Name();
  ASSERT_EQ(out.GetCount(), 2) << f.Name();
  EXPECT_NEAR(out.GetHead()->m_point.m_x, f.X(1), f.Tol()) << f.Name();
  out.ReleaseAll();
  ctx.m_bReSort = true;
  r = pair(across.own.line);
  ASSERT_TRUE(ctx.ListIntersections(across.own.line, out, r)) << f.Name();
  ASSERT_EQ(out.GetCount(), 2) << f.Name();
  EXPECT_NEAR(out.GetHead()->m_point.m_x, f.X(0), f.Tol()) << f.Name();
  EXPECT_NEAR(out.GetHead()->m_params[1], f.s, f.Tol()) << f.Name();
  out.ReleaseAll();
  // A segment short of the square: nothing left.
  FramedLine shortOf(f, -3, 0.5, -2, 0.5);
  r = pair(shortOf.own.line);
  EXPECT_FALSE(ctx.ListIntersections(shortOf.own.line, out, r)) << f.Name();
  EXPECT_TRUE(out.IsEmpty());
}

TEST_P(StripWalk, SharedCollinearPartsOfTwoStrips) {
  const Frame& f = GetParam();
  FramedStrip square(f, kSquare, true);
  // Along the bottom edge and beyond: one shared part, from (0, 0) to (1, 0).
  FramedStrip along(f, {{-1, 0}, {2, 0}}, false);
  StripStripIntersContext ctx(square.get(), along.get());
  IntersPairList ranges;
  EXPECT_EQ(ctx.GetIntersectionRangesInternal(true, &ranges), 1) << f.Name();
  ASSERT_EQ(ranges.GetCount(), 1) << f.Name();
  VynPair<LinesSingleIntersInfo>* part = ranges.GetHead();
  const double x0 = std::min(part->m_pFirst->m_point.m_x, part->m_pSecond->m_point.m_x);
  const double x1 = std::max(part->m_pFirst->m_point.m_x, part->m_pSecond->m_point.m_x);
  EXPECT_NEAR(x0, f.X(0), f.Tol()) << f.Name();
  EXPECT_NEAR(x1, f.X(1), f.Tol()) << f.Name();
  EXPECT_NEAR(part->m_pFirst->m_point.m_y, f.Y(0), f.Tol()) << f.Name();
  StripStripIntersContext::ReleaseRanges(ranges);
  // Without handle collinear: the crossings of a line through the square
  // pair up.
  FramedStrip across(f, {{-1, 0.5}, {2, 0.5}}, false);
  StripStripIntersContext crossing(square.get(), across.get());
  EXPECT_EQ(crossing.GetIntersectionRangesInternal(false, nullptr), 1) << f.Name();
  // Crossing only, with handle collinear: they meet, no shared part.
  EXPECT_EQ(crossing.GetIntersectionRangesInternal(true, &ranges), 1) << f.Name();
  EXPECT_TRUE(ranges.IsEmpty()) << f.Name();
  // An open first strip has no parts.
  StripStripIntersContext open(along.get(), square.get());
  EXPECT_EQ(open.GetIntersectionRangesInternal(true, &ranges), 0) << f.Name();
  EXPECT_TRUE(ranges.IsEmpty()) << f.Name();
}

TEST_P(StripWalk, TouchFromInsideAtAReflexVertexKeepsTheLineInside) {
  const Frame& f = GetParam();
  // The notch of (0, 0) (2, 0) (2, 2) (1, 1) (0, 2) points down to (1, 1).
  FramedStrip notch(f, {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, true);
  LineStripLineIntersContext ctx(notch.get());
  FramedLine line(f, -1, 1, 3, 1);
  IntersList listed;
  SetR1 set;
  ASSERT_TRUE(ctx.GetLineIntersInternal(line.own.line, set, false, &listed, true)) << f.Name();
  // The touch is listed (corner location 1), the line stays inside.
  EXPECT_EQ(listed.GetCount(), 3) << f.Name();
  listed.ReleaseAll();
  ASSERT_EQ(set.GetSize(), 1) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMin(), f.s, f.Tol()) << f.Name();
  EXPECT_NEAR(set.GetAt(0).GetMax(), 3 * f.s, f.Tol()) << f.Name();
  ASSERT_TRUE(ctx.GetSegmentIntersExternal(line.own.line, set, false)) << f.Name();
  EXPECT_EQ(set.GetSize(), 2) << f.Name();
}

// Arc vertices are found within absolute tolerances: these cases stay within
// 1e3 of the origin.
class ArcWalk : public ::testing::TestWithParam<Frame> {};

TEST_P(ArcWalk, ArcLeavingAReportedVertexKeepsItsSecondPoint) {
  const Frame& f = GetParam();
  // (2, 0) to (1, 0), then an arc to (-1, 0) bulging 0.5 to one side; the
  // line leaves the vertex (1, 0) up to the left.
  int total = 0;
  for (double k : {0.8, -0.8}) {
    testutil::HeldStrip held;
    held.s.AddPoint(f.X(2), f.Y(0));
    held.s.AddPoint(f.X(1), f.Y(0));
    ASSERT_NE(held.s.AddArc(f.X(-1), f.Y(0), k / f.s), nullptr);
    LineStripLineIntersContext ctx(&held.s);
    FramedLine line(f, 1, 0, -3, 1);
    IntersList out;
    ASSERT_TRUE(ctx.ListLineIntersections(line.own.line, out, nullptr)) << f.Name();
    const std::vector<LinesSingleIntersInfo*> recs = Records(out);
    testutil::ExpectPoint(recs[0]->m_point, f.X(1), f.Y(0), f.Tol(), f.Name());
    for (std::size_t i = 1; i < recs.size(); ++i)
      EXPECT_GT(recs[i]->m_point.DistMax(&recs[0]->m_point), 0.5 * f.s) << f.Name();
    total += static_cast<int>(recs.size());
    out.ReleaseAll();
    held.s.ClearAll();
  }
  EXPECT_EQ(total, 3) << "the vertex twice, the far point once, " << f.Name();
}

INSTANTIATE_TEST_SUITE_P(Frames, StripWalk, ::testing::ValuesIn(testutil::Frames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

INSTANTIATE_TEST_SUITE_P(NearOrigin, ArcWalk, ::testing::ValuesIn(testutil::FramesAt({0.0, 1e3})),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

}  // namespace
