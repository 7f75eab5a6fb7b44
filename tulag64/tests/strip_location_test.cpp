// Line strip location: points against squares and half discs (element and
// point strips, both senses, with and without orientation) at every frame,
// points near vertices, the answers after an XML round trip, curved
// corners, lines, point lists and other strips against a strip, crossing
// tests, the selection items at a point and an internal point.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/Corner2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/networks/Selection.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"
#include "tests/support/StripShapes.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;
using testutil::Frame;
using testutil::Pts;
using L = MLineStrip::ELocn;
using LS = MLineStrip::ELocnStrip;

// ---- points against whole shapes

using Build = std::function<void(MLineStrip&, const Frame&)>;

// A query point of the unit drawing with its expected codes without and
// with orientation.
struct Query {
  const char* name;
  double x, y;
  L plain;
  L aware;
};

struct ShapeCase {
  const char* name;
  Build build;
  std::vector<Query> queries;
};

const Build kSquareCcw = [](MLineStrip& s, const Frame& f) { testutil::Polygon(s, f, testutil::kSquareCcw); };
const Build kSquareCw = [](MLineStrip& s, const Frame& f) { testutil::Polygon(s, f, testutil::kSquareCw); };
const Build kPointSquareCcw = [](MLineStrip& s, const Frame& f) {
  testutil::PointPolygon(s, f, testutil::kSquareCcw);
};
const Build kPointSquareCw = [](MLineStrip& s, const Frame& f) { testutil::PointPolygon(s, f, testutil::kSquareCw); };
const Build kHalfDiscCcw = [](MLineStrip& s, const Frame& f) { testutil::HalfDisc(s, f, true); };
const Build kHalfDiscCw = [](MLineStrip& s, const Frame& f) { testutil::HalfDisc(s, f, false); };

constexpr L kOn = MLineStrip::eLocnOnElement;
constexpr L kVertex = MLineStrip::eLocnAtVertex;
constexpr L kIn = MLineStrip::eLocnInside;
constexpr L kOut = MLineStrip::eLocnOutside;

const std::vector<ShapeCase> kShapes = {
    {"square_ccw",
     kSquareCcw,
     {{"middle", 0.5, 0.5, kIn, kIn},
      {"far", 5, -3, kOut, kOut},
      {"on_side", 0.5, 0, kOn, kOn},
      {"at_vertex", 1, 1, kOn, kOn}}},
    // Without orientation a clockwise loop answers outside everywhere off
    // it; with it the loop bounds the region outside it.
    {"square_cw",
     kSquareCw,
     {{"middle", 0.5, 0.5, kOut, kOut}, {"far", 5, -3, kOut, kIn}, {"on_side", 0, 0.5, kOn, kOn}}},
    {"point_square_ccw",
     kPointSquareCcw,
     {{"middle", 0.5, 0.5, kIn, kIn},
      {"far", 5, -3, kOut, kOut},
      {"on_side", 0.5, 0, kOn, kOn},
      {"at_vertex", 1, 1, kVertex, kVertex}}},
    // A clockwise point strip honours the orientation too (IsInside relies
    // on it).
    {"point_square_cw",
     kPointSquareCw,
     {{"middle", 0.5, 0.5, kOut, kOut}, {"far", 5, -3, kOut, kIn}, {"at_vertex", 0, 1, kVertex, kVertex}}},
    {"half_disc_ccw",
     kHalfDiscCcw,
     {{"bulge", 0, 0.5, kIn, kIn},
      {"bulge_side", 0.5, 0.5, kIn, kIn},
      {"above", 0, 1.5, kOut, kOut},
      {"below", 0, -0.5, kOut, kOut},
      {"on_chord", 0.25, 0, kOn, kOn}}},
    {"half_disc_cw",
     kHalfDiscCw,
     {{"bulge", 0, 0.5, kOut, kOut}, {"above", 0, 1.5, kOut, kIn}, {"below", 0, -0.5, kOut, kIn}}},
};

struct ShapeParam {
  const ShapeCase* c;
  Frame f;
};

void PrintTo(const ShapeParam& p, std::ostream* os) { *os << p.c->name << " at " << p.f.Id(); }

std::vector<ShapeParam> ShapeParams() {
  std::vector<ShapeParam> out;
  for (const ShapeCase& c : kShapes)
    for (const Frame& f : testutil::Frames()) out.push_back({&c, f});
  return out;
}

class StripPointLocation : public ::testing::TestWithParam<ShapeParam> {};

// Both answers of every query; what names the strip.
void ExpectQueries(MLineStrip& s, const ShapeParam& p, const std::string& what) {
  for (const Query& q : p.c->queries) {
    const Point2D pt(p.f.X(q.x), p.f.Y(q.y));
    EXPECT_EQ(s.GetPointLocation(pt, false), q.plain) << q.name << " " << what;
    EXPECT_EQ(s.GetPointLocation(pt, true), q.aware) << q.name << " oriented " << what;
  }
}

}  // namespace

TEST_P(StripPointLocation, CodesWithAndWithoutOrientation) {
  Held h;
  GetParam().c->build(h.s, GetParam().f);
  const INT_PTR elements = h.s.GetCount();
  ExpectQueries(h.s, GetParam(), "as built");
  // A point strip keeps no elements from its corner tests.
  EXPECT_EQ(h.s.GetCount(), elements);
}

// A loaded strip (closed state fixed to 0 or 1) keeps its arcs: a half disc
// still holds the points of its bulge.
TEST_P(StripPointLocation, SameAnswersAfterXmlRoundTrip) {
  Held h;
  GetParam().c->build(h.s, GetParam().f);
  Held back;
  ASSERT_TRUE(testutil::LoadXml(back.s, testutil::StoreXml(h.s)));
  ASSERT_EQ(back.s.GetCount(), h.s.GetCount());
  ExpectQueries(back.s, GetParam(), "after the round trip");
}

INSTANTIATE_TEST_SUITE_P(Shapes, StripPointLocation, ::testing::ValuesIn(ShapeParams()),
                         [](const auto& p) { return std::string(p.param.c->name) + "_" + p.param.f.Id(); });

// ---- points near a vertex of a point strip

namespace {

// Offsets from the vertex (0, 0) of the counter-clockwise unit square, in
// multiples of `unit`, with the expected code.
struct NearCase {
  const char* name;
  double dx, dy;
  L expected;
};

// tol 1e-8: the corner decides closer than min(1e4 tol, 0.001) = 1e-4.
constexpr double kTol = 1e-8;

const std::vector<NearCase> kNearCases = {
    {"within_tol", 0.5e-8, 0.5e-8, kVertex},
    {"corner_inside", 5e-5, 5e-5, kIn},
    {"corner_outside", -5e-5, -5e-5, kOut},
    {"corner_beside", -5e-5, 5e-5, kOut},
    {"corner_on_side", 5e-5, 0, kOn},
    {"beyond_inside", 8e-5, 8e-5, kIn},
    {"beyond_outside", -8e-5, -8e-5, kOut},
    {"beyond_on_side", 0, 1.5e-4, kOn},
};

class StripNearVertex : public ::testing::TestWithParam<Frame> {};

}  // namespace

TEST_P(StripNearVertex, WithinTolCornerReachAndBeyond) {
  const Frame& f = GetParam();
  Held h;
  testutil::PointPolygon(h.s, f, testutil::kSquareCcw);
  for (const NearCase& c : kNearCases) {
    const Point2D p(f.X(0) + c.dx, f.Y(0) + c.dy);
    POSITION at = nullptr;
    EXPECT_EQ(h.s.GetPointLocation(p, true, &at, kTol), c.expected) << c.name;
    EXPECT_EQ(h.s.GetPointLocationPointStrip(p, kTol), c.expected) << c.name;
  }
  EXPECT_EQ(h.s.GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, StripNearVertex, ::testing::ValuesIn(testutil::Frames()),
                         [](const auto& p) { return p.param.Id(); });

// Beside a side at 1e-7 rad from the vertex: within reach the corner's ray
// test sees the point left of the side, beyond it the side's own 1e-10
// distance counts it on the side.
TEST(StripNearVertexCorner, CornerDecidesOnlyWithinReach) {
  Held h;
  testutil::PointPolygon(h.s, {1, 0, 0}, testutil::kSquareCcw);
  const double a = 1e-7;
  EXPECT_EQ(h.s.GetPointLocationPointStrip(Point2D(5e-5, 5e-5 * a), kTol), kIn);
  EXPECT_EQ(h.s.GetPointLocationPointStrip(Point2D(5e-4, 5e-4 * a), kTol), kOn);
}

// ---- curved corners

namespace {

// The corner of a half disc at (1, 0): side 1 the chord along +x, side 2
// the arc leaving upwards (a left turn); with reverse the path runs the
// other way and turns right.
struct CurvedCase {
  const char* name;
  bool reverse;
  double x, y;
  Corner2D::ELocn expected;
};

const std::vector<CurvedCase> kCurvedCases = {
    {"left_between", false, 0.9, 0.1, Corner2D::eLocnLeft},
    {"left_below", false, 0.9, -0.1, Corner2D::eLocnRight},
    {"left_outside_arc", false, 1.05, 0.2, Corner2D::eLocnRight},
    {"left_on_chord", false, 0.5, 0, Corner2D::eLocnOnSide1},
    {"right_between", true, 0.9, 0.1, Corner2D::eLocnRight},
    {"right_below", true, 0.9, -0.1, Corner2D::eLocnLeft},
    {"right_on_chord", true, 0.5, 0, Corner2D::eLocnOnSide2},
    // On the chord beside the apex, where the arc's own tolerance (1e-7)
    // still claims the point at scale 1e-3.
    {"right_on_chord_by_the_apex", true, 1 - 2e-5, 0, Corner2D::eLocnOnSide2},
};

}  // namespace

TEST(CurvedCorner, PointLocationThroughTheStripOfItsSides) {
  for (const Frame& f : testutil::Frames()) {
    for (const CurvedCase& c : kCurvedCases) {
      SCOPED_TRACE(std::string(c.name) + " " + f.Name());
      Held h;
      testutil::HalfDisc(h.s, f, true);
      if (c.reverse) h.s.Reverse(true);
      // The element ending at (1, 0) and the one leaving it.
      MLine* into = h.s.GetElement(0);
      MLine* out = h.s.GetElement(1);
      ASSERT_EQ(into->GetQ(), out->GetP());
      const double k = out->GetCurvature() + into->GetCurvature();
      Corner2D corner(into, out);
      EXPECT_EQ(corner.GetPointLocation(Point2D(f.X(c.x), f.Y(c.y)), false), c.expected);
      // The sides are as they were.
      EXPECT_EQ(out->GetCurvature() + into->GetCurvature(), k);
      EXPECT_EQ(into->GetQ(), out->GetP());
      EXPECT_EQ(h.s.GetCount(), 2);
    }
  }
}

// ---- lines

namespace {

// A square with a vertex in the middle of its bottom side, so that two
// consecutive sides are collinear.
const Pts kNotchedSquare = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};

struct LineCase {
  const char* name;
  double px, py, qx, qy;
  LS expected;
  int onPoint;  // 0 none, 1 P, 2 Q
};

const std::vector<LineCase> kLineCases = {
    {"vertex_to_next_vertex", 2, 0, 2, 2, MLineStrip::eLocnStripTouching, 2},
    {"along_two_collinear_sides", 0, 0, 2, 0, MLineStrip::eLocnStripTouching, 2},
    {"along_part_of_a_side", 0.25, 2, 1.5, 2, MLineStrip::eLocnStripTouching, 2},
    {"diagonal", 0, 0, 2, 2, MLineStrip::eLocnStripInside, 2},
    {"inside", 0.5, 0.5, 1.5, 1, MLineStrip::eLocnStripInside, 2},
    {"inside_to_outside", 1, 1, 3, 1, MLineStrip::eLocnStripCrossing, 1},
    {"outside_to_inside", 3, 1, 1, 1, MLineStrip::eLocnStripCrossing, 2},
    {"vertex_outwards", 2, 2, 3, 3, MLineStrip::eLocnStripOutside, 1},
    {"side_inwards", 1.5, 0, 1.5, 1, MLineStrip::eLocnStripInside, 2},
    {"outside", 3, 0, 4, 1, MLineStrip::eLocnStripOutside, 0},
};

}  // namespace

TEST(StripLineLocation, ElementAndPointStripsAtEveryFrame) {
  for (const Frame& f : testutil::Frames()) {
    for (const bool points : {false, true}) {
      Held h;
      if (points)
        testutil::PointPolygon(h.s, f, kNotchedSquare);
      else
        testutil::Polygon(h.s, f, kNotchedSquare);
      for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(std::string(c.name) + (points ? " point strip " : " ") + f.Name());
        testutil::OwnLine line(f.X(c.px), f.Y(c.py), f.X(c.qx), f.Y(c.qy));
        Point2D sentinel;
        Point2D* on = &sentinel;
        EXPECT_EQ(h.s.GetLineLocation(line.line, &on), c.expected);
        Point2D* const want[] = {nullptr, line.line.GetP(), line.line.GetQ()};
        EXPECT_EQ(on, want[c.onPoint]);
      }
    }
  }
}

TEST(StripLineLocation, OpenStripIsUndefined) {
  Held h;
  for (const auto& [x, y] : testutil::kSquareCcw) h.s.AddPoint(x, y);
  testutil::OwnLine line(0.5, 0.5, 0.6, 0.6);
  EXPECT_EQ(h.s.GetLineLocation(line.line), MLineStrip::eLocnStripUndef);
}

// ---- point lists

namespace {

// The points of the unit drawing as new points in a list the caller frees.
struct PointList {
  VynPtrList<Point2D> list;
  PointList(const Frame& f, const Pts& pts) {
    for (const auto& [x, y] : pts) list.AddTail(new Point2D(f.X(x), f.Y(y)));
  }
  ~PointList() {
    while (!list.IsEmpty()) delete static_cast<Point2D*>(list.RemoveHead());
  }
};

}  // namespace

TEST(StripPointListLocation, InsideOutsideBoundaryAndMixed) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Held h;
    testutil::HalfDisc(h.s, f, true);
    // The bulge lies outside the chord: only the elements see these inside.
    EXPECT_EQ(h.s.GetLocationPointStrips(PointList(f, {{0, 0.5}, {0.5, 0.5}, {-0.5, 0.3}}).list),
              MLineStrip::eLocnStripInside);
    EXPECT_EQ(h.s.GetLocationPointStrips(PointList(f, {{0, 0.5}, {0, -1}}).list), MLineStrip::eLocnStripCrossing);
    EXPECT_EQ(h.s.GetLocationPointStrips(PointList(f, {{0, -1}, {3, 3}, {0, 0}}).list),
              MLineStrip::eLocnStripOutside);
    EXPECT_EQ(h.s.GetLocationPointStrips(PointList(f, {{-1, 0}, {0.5, 0}}).list), MLineStrip::eLocnStripTouching);
    EXPECT_EQ(h.s.GetLocationPointStrips(PointList(f, {}).list), MLineStrip::eLocnStripUndef);
  }
}

// ---- other strips

namespace {

// Squares of the unit drawing: corner (x, y), side a.
Pts Square(double x, double y, double a, bool ccw = true) {
  if (ccw) return {{x, y}, {x + a, y}, {x + a, y + a}, {x, y + a}};
  return {{x, y}, {x, y + a}, {x + a, y + a}, {x + a, y}};
}

struct PairCase {
  const char* name;
  Pts mine;
  Pts other;
  LS expected;
  bool touches;           // the boundaries meet
  bool crossingElements;  // IsIntersection
};

const std::vector<PairCase> kPairCases = {
    {"nested", Square(0, 0, 4), Square(1, 1, 1), MLineStrip::eLocnStripInside, false, false},
    {"nested_seen_from_inside", Square(1, 1, 1), Square(0, 0, 4), MLineStrip::eLocnStripEncloses, false, false},
    {"disjoint", Square(0, 0, 4), Square(5, 0, 1), MLineStrip::eLocnStripOutside, false, false},
    {"identical", Square(0, 0, 4), Square(0, 0, 4), MLineStrip::eLocnStripTouching, true, false},
    {"reversed", Square(0, 0, 4), Square(0, 0, 4, false), MLineStrip::eLocnStripOpposite, true, false},
    {"touching_inside", Square(0, 0, 4), Square(0, 1, 1), MLineStrip::eLocnStripInside, true, false},
    {"touching_outside", Square(0, 0, 4), Square(4, 1, 1), MLineStrip::eLocnStripOutside, true, false},
    {"touching_at_a_vertex", Square(0, 0, 4), Square(4, 4, 1), MLineStrip::eLocnStripOutside, true, false},
    {"crossing", Square(0, 0, 4), Square(3, 1, 2), MLineStrip::eLocnStripCrossing, true, true},
};

}  // namespace

TEST(StripStripLocation, PairsAtEveryFrame) {
  for (const Frame& f : testutil::Frames()) {
    for (const PairCase& c : kPairCases) {
      for (const bool points : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (points ? " point strips " : " ") + f.Name());
        Held mine;
        Held other;
        testutil::Polygon(mine.s, f, c.mine);
        if (points)
          testutil::PointPolygon(other.s, f, c.other);
        else
          testutil::Polygon(other.s, f, c.other);
        Point2D hit(TUL_UNSET, TUL_UNSET);
        EXPECT_EQ(mine.s.GetStripLocation(other.s, false, &hit), c.expected);
        if (c.touches) {
          // The point of the intersection that decided lies on both
          // boundaries.
          const L a = mine.s.GetPointLocation(hit, false, nullptr, f.Tol());
          const L b = other.s.GetPointLocation(hit, false, nullptr, f.Tol());
          EXPECT_TRUE(a == kOn || a == kVertex) << a;
          EXPECT_TRUE(b == kOn || b == kVertex) << b;
        } else {
          EXPECT_EQ(hit.m_x, TUL_UNSET);
        }
        if (c.expected != MLineStrip::eLocnStripCrossing && points) {
          // Only a crossing leaves the point strip with elements.
          EXPECT_EQ(other.s.GetCount(), 0);
        }
        EXPECT_EQ(mine.s.IsIntersection(other.s), c.crossingElements);
      }
    }
  }
}

// Half discs (a line and an arc) against squares and each other, also
// after the half disc's XML round trip.
TEST(StripStripLocation, HalfDiscs) {
  struct Row {
    const char* name;
    std::function<void(MLineStrip&, const Frame&)> other;
    LS expected;
    bool farOff;  // also at coordinates of 1e10 (a segment crossing an arc
                  // is not found there)
  };
  const Row rows[] = {
      {"square_in_the_bulge", [](MLineStrip& s, const Frame& f) { testutil::Polygon(s, f, Square(0.3, 0.3, 0.2)); },
       MLineStrip::eLocnStripInside, true},
      {"enclosing_square", [](MLineStrip& s, const Frame& f) { testutil::Polygon(s, f, Square(-3, -3, 6)); },
       MLineStrip::eLocnStripEncloses, true},
      {"square_across_the_arc", [](MLineStrip& s, const Frame& f) { testutil::Polygon(s, f, Square(0.5, 0.5, 2)); },
       MLineStrip::eLocnStripCrossing, false},
      {"same_half_disc", [](MLineStrip& s, const Frame& f) { testutil::HalfDisc(s, f, true); },
       MLineStrip::eLocnStripTouching, true},
      {"reversed_half_disc", [](MLineStrip& s, const Frame& f) { testutil::HalfDisc(s, f, false); },
       MLineStrip::eLocnStripOpposite, true},
  };
  for (const Frame& f : testutil::Frames()) {
    for (const Row& r : rows) {
      if (!r.farOff && f.Magnitude() > 1e9) continue;
      for (const bool loaded : {false, true}) {
        SCOPED_TRACE(std::string(r.name) + (loaded ? " loaded " : " ") + f.Name());
        Held built;
        testutil::HalfDisc(built.s, f, true);
        Held disc;
        if (loaded)
          ASSERT_TRUE(testutil::LoadXml(disc.s, testutil::StoreXml(built.s)));
        else
          testutil::HalfDisc(disc.s, f, true);
        Held other;
        r.other(other.s, f);
        EXPECT_EQ(disc.s.GetStripLocation(other.s), r.expected);
      }
    }
  }
}

TEST(StripStripLocation, KeepLinesLeavesThePointStripsElements) {
  Held big;
  Held small;
  testutil::PointPolygon(big.s, {1, 0, 0}, Square(0, 0, 4));
  testutil::PointPolygon(small.s, {1, 0, 0}, Square(1, 1, 1));
  EXPECT_EQ(big.s.GetStripLocation(small.s, true), MLineStrip::eLocnStripInside);
  EXPECT_EQ(big.s.GetCount(), 4);
  EXPECT_EQ(small.s.GetCount(), 4);
  EXPECT_EQ(big.s.GetStripLocation(small.s, false), MLineStrip::eLocnStripInside);
}

TEST(StripStripLocation, OpenOrShortStripsAreUndefined) {
  Held closed;
  Held open;
  testutil::Polygon(closed.s, {1, 0, 0}, Square(0, 0, 4));
  for (const auto& [x, y] : Square(1, 1, 1)) open.s.AddPoint(x, y);
  EXPECT_EQ(closed.s.GetStripLocation(open.s), MLineStrip::eLocnStripUndef);
  EXPECT_EQ(open.s.GetStripLocation(closed.s), MLineStrip::eLocnStripUndef);
}

// IsInside asks for the geometric inside whatever the sense: a clockwise
// point strip holds the points inside it and not those outside.
TEST(StripStripLocation, IsInsideOfClockwiseStrips) {
  for (const bool points : {false, true}) {
    SCOPED_TRACE(points ? "point strip" : "element strip");
    Held cw;
    if (points)
      testutil::PointPolygon(cw.s, {1, 0, 0}, Square(0, 0, 4, false));
    else
      testutil::Polygon(cw.s, {1, 0, 0}, Square(0, 0, 4, false));
    Held in;
    Held out;
    testutil::Polygon(in.s, {1, 0, 0}, Square(1, 1, 1));
    testutil::Polygon(out.s, {1, 0, 0}, Square(6, 1, 1));
    EXPECT_TRUE(cw.s.IsInside(in.s));
    EXPECT_FALSE(cw.s.IsInside(out.s));
    EXPECT_EQ(cw.s.GetStripLocationNoIntersect(out.s), MLineStrip::eLocnStripOutside);
  }
}

// ---- selection items and an internal point

TEST(StripListElementsAt, SideVertexConnectorAndMiss) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = 1e-6 * f.s;
    Held h;
    testutil::Polygon(h.s, f, testutil::kSquareCcw);
    MLine* bottom = h.s.GetElement(0);
    MLine* right = h.s.GetElement(1);
    {
      SelectionBase items;
      EXPECT_TRUE(h.s.ListElementsAt(Point2D(f.X(0.5), f.Y(0) - 0.5 * tol), tol, items));
      ASSERT_EQ(items.GetCount(), 1);
      EXPECT_EQ(items.GetHead()->m_pObject, bottom);
      EXPECT_EQ(items.GetHead()->m_nType, SelectionItem::eItemTypeMLine);
      items.Clear();
    }
    {
      // Just before the end of the bottom side: its Q, then both sides.
      SelectionBase items;
      EXPECT_TRUE(h.s.ListElementsAt(Point2D(f.X(1) - 0.5 * tol, f.Y(0)), tol, items));
      ASSERT_EQ(items.GetCount(), 3);
      EXPECT_EQ(items.GetHead()->m_pObject, h.s.GetConnector(1));
      EXPECT_EQ(items.GetHead()->m_nType, SelectionItem::eItemType2DPoint);
      std::vector<void*> lines;
      for (POSITION p = items.GetHeadPosition(); p != nullptr;) {
        SelectionItem* it = items.GetNext(p);
        if (it->m_nType == SelectionItem::eItemTypeMLine) lines.push_back(it->m_pObject);
      }
      EXPECT_EQ(lines.size(), 2u);
      EXPECT_NE(std::find(lines.begin(), lines.end(), bottom), lines.end());
      EXPECT_NE(std::find(lines.begin(), lines.end(), right), lines.end());
      items.Clear();
    }
    {
      // At the head vertex of the closed strip the predecessor is the tail.
      SelectionBase items;
      EXPECT_TRUE(h.s.ListElementsAt(Point2D(f.X(0), f.Y(0)), tol, items));
      ASSERT_EQ(items.GetCount(), 3);
      EXPECT_EQ(items.GetHead()->m_pObject, h.s.GetConnector(0));
      EXPECT_EQ(items.GetTail()->m_pObject, h.s.GetElement(3));
      items.Clear();
    }
    SelectionBase none;
    EXPECT_FALSE(h.s.ListElementsAt(Point2D(f.X(0.5), f.Y(0.5)), tol, none));
    EXPECT_TRUE(none.IsEmpty());
  }
}

// At the end of an arc: the vertex and both elements, although the arc's
// chord is shorter than the arc.
TEST(StripListElementsAt, VertexAtTheEndOfAnArc) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Held h;
    h.s.AddPoint(f.X(-1), f.Y(0));
    h.s.AddArc(f.X(1), f.Y(0), -1.0 / (f.s * (1.0 + 1e-6)));
    h.s.CloseLoopEx(MLine::eTypeLine);
    ASSERT_TRUE(testutil::IsArc(h.s.GetElement(0)));
    SelectionBase items;
    EXPECT_TRUE(h.s.ListElementsAt(Point2D(f.X(1), f.Y(0)), 1e-6 * f.s, items));
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(items.GetHead()->m_pObject, h.s.GetConnector(1));
    EXPECT_EQ(items.GetHead()->m_nType, SelectionItem::eItemType2DPoint);
    items.Clear();
  }
}

TEST(StripListElementsAt, ConnectorStripAndPointStrip) {
  Held one;
  one.s.AddPointNoLine(2, 3);
  SelectionBase items;
  EXPECT_FALSE(one.s.ListElementsAt(Point2D(2.1, 3), 0.01, items));
  EXPECT_TRUE(one.s.ListElementsAt(Point2D(2.001, 3), 0.01, items));
  ASSERT_EQ(items.GetCount(), 1);
  EXPECT_EQ(items.GetHead()->m_pObject, one.s.GetConnector(0));
  items.Clear();

  Held points;
  testutil::PointPolygon(points.s, {1, 0, 0}, testutil::kSquareCcw);
  EXPECT_TRUE(points.s.ListElementsAt(Point2D(1, 0.5), 1e-6, items));
  // The items name the elements the point strip was given.
  ASSERT_EQ(points.s.GetCount(), 4);
  ASSERT_EQ(items.GetCount(), 1);
  EXPECT_EQ(items.GetHead()->m_pObject, points.s.GetElement(1));
  items.Clear();
}

TEST(StripInternalPoint, InsideCounterClockwiseStrips) {
  for (const Frame& f : testutil::Frames()) {
    if (f.s < 1.0) continue;  // 0.001 to the side needs a strip wider than that
    SCOPED_TRACE(f.Name());
    for (const bool disc : {false, true}) {
      Held h;
      if (disc)
        testutil::HalfDisc(h.s, f, true);
      else
        testutil::Polygon(h.s, f, testutil::kSquareCcw);
      Point2D p;
      ASSERT_TRUE(h.s.GetAnyInternalPoint(p));
      EXPECT_EQ(h.s.GetPointLocation(p), kIn);
    }
  }
  Held empty;
  Point2D p;
  EXPECT_FALSE(empty.s.GetAnyInternalPoint(p));
}
