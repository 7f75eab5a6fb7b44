// Line strips: distances, lengths and extents of squares, half discs, open
// chains, point strips, folds and strips with zero-length elements at every
// frame; boxes far beyond 1e8; the searches for ends, vertices, elements,
// zero-length pieces and folds; the intersection wrappers; the finite
// presentation of strips with points at infinity and its dump.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/BiNear2DSet.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/FakeControl.h"
#include "tests/support/Geometry.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using Held = testutil::HeldStrip;
using testutil::Frame;
using Pts = std::vector<std::pair<double, double>>;

const Pts kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

void Polygon(MLineStrip& s, const Frame& f, const Pts& pts) {
  for (const auto& [x, y] : pts) s.AddPoint(f.X(x), f.Y(y));
  s.CloseLoopEx(MLine::eTypeLine);
}

void Chain(MLineStrip& s, const Frame& f, const Pts& pts) {
  for (const auto& [x, y] : pts) s.AddPoint(f.X(x), f.Y(y));
}

// The half disc of radius a millionth over 1 on the chord from (-1, 0) to
// (1, 0): the arc is the shorter one, its centre below the chord.
constexpr double kDiscR = 1.0 + 1e-6;
const double kDiscH = std::sqrt(kDiscR * kDiscR - 1.0);  // centre at (0, -h)
const double kDiscTop = kDiscR - kDiscH;
const double kDiscArc = kDiscR * 2.0 * std::asin(1.0 / kDiscR);

void HalfDisc(MLineStrip& s, const Frame& f) {
  s.AddPoint(f.X(-1), f.Y(0));
  s.AddPoint(f.X(1), f.Y(0));
  s.CloseLoopArc(1.0 / (f.s * kDiscR));
}

struct Query {
  double x, y;    // unit drawing
  double dist;    // expected, unit drawing
  double nx, ny;  // the nearest point
};

struct ShapeCase {
  const char* name;
  std::function<void(MLineStrip&, const Frame&)> build;
  double length;   // of the elements (a point strip once they are built)
  double box[4];   // x min, x max, y min, y max
  double third[2];  // dims[4], dims[5]
  std::vector<Query> queries;
  bool curved;
};

const std::vector<ShapeCase> kShapes = {
    {"square",
     [](MLineStrip& s, const Frame& f) { Polygon(s, f, kSquare); },
     4.0,
     {0, 1, 0, 1},
     {-1, 1},
     {{0.5, -1, 1, 0.5, 0}, {2, 2, std::sqrt(2.0), 1, 1}, {0.5, 0.25, 0.25, 0.5, 0}, {-0.5, 0.5, 0.5, 0, 0.5}},
     false},
    {"half_disc",
     [](MLineStrip& s, const Frame& f) { HalfDisc(s, f); },
     2.0 + kDiscArc,
     {-1, 1, 0, kDiscTop},
     {-1, 1},
     // Below the line; above the top; right of the end, where the arc turns
     // away (its nearest point would lie off the arc).
     {{0, -2, 2, 0, 0}, {0, 3, 3 - kDiscTop, 0, kDiscTop}, {3, 0, 2, 1, 0}},
     true},
    {"open_chain",
     [](MLineStrip& s, const Frame& f) { Chain(s, f, kSquare); },
     3.0,
     {0, 1, 0, 1},
     {-1, 1},
     // No closing side: left of the gap the corners are nearest.
     {{-0.5, 0.5, std::sqrt(0.5), 0, 0}, {0.5, -1, 1, 0.5, 0}},
     false},
    {"point_square",
     [](MLineStrip& s, const Frame& f) {
       for (const auto& [x, y] : kSquare) s.AddPointNoLine(f.X(x), f.Y(y));
       s.SetClosed(eTriYes);
     },
     4.0,
     {0, 1, 0, 1},
     {0, 0},
     {{0.5, -1, 1, 0.5, 0}, {-0.5, 0.5, 0.5, 0, 0.5}},
     false},
    {"out_and_back",
     [](MLineStrip& s, const Frame& f) { Polygon(s, f, {{0, 0}, {1, 0.5}}); },
     2.0 * std::sqrt(1.25),
     {0, 1, 0, 0.5},
     {-1, 1},
     {{0, 1, std::sqrt(0.8), 0.4, 0.2}, {2, 0.5, 1, 1, 0.5}},
     false},
    {"square_with_zero_length_side",
     [](MLineStrip& s, const Frame& f) { Polygon(s, f, {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}); },
     4.0,
     {0, 1, 0, 1},
     {-1, 1},
     {{2, -1, std::sqrt(2.0), 1, 0}, {0.5, 0.9, 0.1, 0.5, 1}},
     false},
};

struct ShapeParam {
  ShapeCase c;
  Frame f;
};

void PrintTo(const ShapeParam& p, std::ostream* os) { *os << p.c.name << " at " << p.f.Id(); }

std::vector<ShapeParam> ShapeParams() {
  std::vector<ShapeParam> out;
  for (const ShapeCase& c : kShapes)
    for (const Frame& f : testutil::Frames()) out.push_back({c, f});
  return out;
}

class StripMeasures : public ::testing::TestWithParam<ShapeParam> {
 protected:
  // Arcs are initialised from a centre at height ~1.4e-3 over a chord of
  // length 2: far from the origin that height carries the coordinates'
  // rounding magnified by the chord over the height.
  double Tol() const {
    const Frame& f = GetParam().f;
    return GetParam().c.curved ? 1e-9 * f.Magnitude() : f.Tol();
  }
};

}  // namespace

TEST_P(StripMeasures, BoxLengthAndDistances) {
  const ShapeCase& c = GetParam().c;
  const Frame& f = GetParam().f;
  const double tol = Tol();
  Held h;
  c.build(h.s, f);

  double dims[6];
  h.s.GetDimensions(dims);
  EXPECT_NEAR(dims[0], f.X(c.box[0]), tol);
  EXPECT_NEAR(dims[1], f.X(c.box[1]), tol);
  EXPECT_NEAR(dims[2], f.Y(c.box[2]), tol);
  EXPECT_NEAR(dims[3], f.Y(c.box[3]), tol);
  EXPECT_EQ(dims[4], c.third[0]);
  EXPECT_EQ(dims[5], c.third[1]);
  RangeR12D box;
  h.s.GetDims(box);
  EXPECT_EQ(box[0].m_min, dims[0]);
  EXPECT_EQ(box[1].m_max, dims[3]);

  for (const Query& q : c.queries) {
    SCOPED_TRACE("query (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ")");
    const Point2D p(f.X(q.x), f.Y(q.y));
    Point2D near(TUL_UNSET, TUL_UNSET);
    EXPECT_NEAR(h.s.Dist(p, &near), q.dist * f.s, tol);
    testutil::ExpectPoint(near, f.X(q.nx), f.Y(q.ny), tol);
    StripPosn pos;
    EXPECT_NEAR(h.s.DistPt(p, &pos), q.dist * f.s, tol);
    ASSERT_NE(pos.m_element, nullptr);
    EXPECT_EQ(pos.m_index, h.s.PositionToIndex(pos.m_element));
    EXPECT_NEAR(pos.m_x, f.X(q.nx), tol);
    EXPECT_NEAR(pos.m_y, f.Y(q.ny), tol);
    // The nearest point lies on the winning element.
    EXPECT_NEAR(h.s.GetAt(pos.m_element)->DistSegm(near, nullptr), 0.0, tol);
  }
  // A point strip has its elements now.
  EXPECT_NEAR(h.s.GetLength(), c.length * f.s, tol);
}

INSTANTIATE_TEST_SUITE_P(Frames, StripMeasures, ::testing::ValuesIn(ShapeParams()),
                         [](const auto& param) { return std::string(param.param.c.name) + "_" + param.param.f.Id(); });

// ---- extents

TEST(StripExtents, BoxesBeyondTheOldStartValuesAreTrue) {
  struct Far {
    const char* name;
    double ox, oy, s;
  };
  for (const Far& far : {Far{"beyond 1e8", 3e8, 2e9, 1e6}, Far{"below -1e8", -5e9, -2e8, 1e3},
                         Far{"straddling", -2e8, 1.5e8, 1e8}}) {
    SCOPED_TRACE(far.name);
    const Frame f{far.s, far.ox, far.oy};
    for (const bool points : {false, true}) {
      SCOPED_TRACE(points ? "point strip" : "element strip");
      Held h;
      if (points) {
        for (const auto& [x, y] : kSquare) h.s.AddPointNoLine(f.X(x), f.Y(y));
        h.s.SetClosed(eTriYes);
      } else {
        Polygon(h.s, f, kSquare);
      }
      double dims[6];
      h.s.GetDimensions(dims);
      EXPECT_EQ(dims[0], f.X(0));
      EXPECT_EQ(dims[1], f.X(1));
      EXPECT_EQ(dims[2], f.Y(0));
      EXPECT_EQ(dims[3], f.Y(1));
      EXPECT_EQ(h.s.GetExtrPointCoord(0, false), f.X(0));
      EXPECT_EQ(h.s.GetExtrPointCoord(0, true), f.X(1));
      EXPECT_EQ(h.s.GetExtrPointCoord(1, false), f.Y(0));
      EXPECT_EQ(h.s.GetExtrPointCoord(1, true), f.Y(1));
    }
  }
}

TEST(StripExtents, DegenerateStripsAndPointsAtInfinity) {
  double dims[6];
  Held empty;
  empty.s.GetDimensions(dims);
  EXPECT_EQ(std::vector<double>(dims, dims + 6), (std::vector<double>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(empty.s.GetExtrPointCoord(0, true), TUL_UNSET);

  Held one;
  one.s.AddPointNoLine(2e9, -7);
  one.s.GetDimensions(dims);
  EXPECT_EQ(std::vector<double>(dims, dims + 6), (std::vector<double>{2e9, 2e9, -7, -7, -1, 1}));

  // The point at infinity holds a direction, not a place: left out.
  Held inf;
  inf.s.AddPointNoLine(5, 6);
  inf.s.AddPointNoLine(1, 0)->SetInfinite(true);
  inf.s.AddPointNoLine(-3, 8);
  inf.s.SetClosed(eTriYes);
  inf.s.GetDimensions(dims);
  EXPECT_EQ(std::vector<double>(dims, dims + 6), (std::vector<double>{-3, 5, 6, 8, 0, 0}));
}

TEST(StripExtents, CircumscribedCircle) {
  Held none;
  Circle2D c;
  EXPECT_FALSE(none.s.GetCircumscribedCircle(c));

  Held tri;  // a right triangle: the hypotenuse is a diameter
  for (const auto& [x, y] : Pts{{1e6, 1e6}, {1e6 + 4, 1e6}, {1e6, 1e6 + 3}}) tri.s.AddPointNoLine(x, y);
  ASSERT_TRUE(tri.s.GetCircumscribedCircle(c));
  EXPECT_NEAR(c.GetCentre().m_x, 1e6 + 2, 1e-9);
  EXPECT_NEAR(c.GetCentre().m_y, 1e6 + 1.5, 1e-9);
  EXPECT_NEAR(c.GetR(), 2.5, 1e-9);

  Held collinear;
  for (const auto& [x, y] : Pts{{0, 0}, {1, 1}, {2, 2}}) collinear.s.AddPointNoLine(x, y);
  EXPECT_FALSE(collinear.s.GetCircumscribedCircle(c));

  // Not three points: about the mean, reaching the farthest point.
  Held pts;
  for (const auto& [x, y] : Pts{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {10, 2}}) pts.s.AddPointNoLine(x, y);
  ASSERT_TRUE(pts.s.GetCircumscribedCircle(c));
  EXPECT_DOUBLE_EQ(c.GetCentre().m_x, 3.6);
  EXPECT_DOUBLE_EQ(c.GetCentre().m_y, 2.0);
  EXPECT_DOUBLE_EQ(c.GetR(), 6.4);
}

TEST(StripExtents, SamplesJoinWithoutRepeatedVertices) {
  Held square;
  Polygon(square.s, {1, 0, 0}, kSquare);
  CArray<double, double> xy;
  ASSERT_TRUE(square.s.Sample(0.01, xy));
  // Closed: every vertex once.
  ASSERT_EQ(xy.GetSize(), 8);
  const double want[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(xy[i], want[i]) << i;

  Held open;
  Chain(open.s, {1, 0, 0}, kSquare);
  CArray<double, double> chain;
  ASSERT_TRUE(open.s.Sample(0.01, chain));
  ASSERT_EQ(chain.GetSize(), 8);
  EXPECT_EQ(chain[6], 0.0);
  EXPECT_EQ(chain[7], 1.0);

  // The half disc: the arc's samples lie on it within the deviation and
  // neither end repeats.
  Held disc;
  HalfDisc(disc.s, {1, 0, 0});
  CArray<double, double> arc;
  ASSERT_TRUE(disc.s.Sample(1e-3, arc));
  ASSERT_GT(arc.GetSize(), 10);
  for (int i = 4; i + 1 < arc.GetSize(); i += 2) {
    const double r = std::hypot(arc[i], arc[i + 1] + kDiscH);
    EXPECT_NEAR(r, kDiscR, 1e-12) << i;
  }
  EXPECT_NE(arc[arc.GetSize() - 2], arc[0]);
}

// ---- distances to lines and between connectors

TEST(StripDistances, ToLinesAndBetweenConnectors) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = f.Tol();
    Held h;
    Polygon(h.s, f, kSquare);
    // A segment right of the square, parallel to its right side.
    testutil::OwnLine right(f.X(3), f.Y(0.2), f.X(3), f.Y(0.7));
    BiNear2DSet pair;
    EXPECT_NEAR(h.s.Dist(right.line, &pair), 2 * f.s, tol);
    EXPECT_NEAR(pair.m_first.m_x, f.X(1), tol);
    EXPECT_NEAR(pair.m_second.m_x, f.X(3), tol);
    EXPECT_TRUE(h.s.IsCloserThan(right.line, 2.5 * f.s));
    EXPECT_FALSE(h.s.IsCloserThan(right.line, 2 * f.s));
    // A crossing segment is at 0.
    testutil::OwnLine across(f.X(0.5), f.Y(-1), f.X(0.5), f.Y(0.5));
    EXPECT_NEAR(h.s.Dist(across.line, nullptr), 0.0, tol);

    Point2D* mine = nullptr;
    const Point2D q(f.X(1.25), f.Y(1.5));
    EXPECT_NEAR(h.s.DistPtArray(&q, &mine), std::hypot(0.25, 0.5) * f.s, tol);
    EXPECT_EQ(mine, h.s.GetConnector(2));

    Held other;
    Polygon(other.s, f, {{3, 0.9}, {4, 0.9}, {4, 2}});
    Point2D* theirs = nullptr;
    EXPECT_NEAR(h.s.DistPtArray(other.s, &mine, &theirs), std::hypot(2.0, 0.1) * f.s, tol);
    EXPECT_EQ(mine, h.s.GetConnector(2));
    EXPECT_EQ(theirs, other.s.GetConnector(0));
  }
}

// Between strips only when they lie apart; any other location answers -1,
// and a pair asking for the hit point gets it in both points then.
TEST(StripDistances, BetweenStripsOnlyWhenApart) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = f.Tol();
    Held h;
    Polygon(h.s, f, kSquare);

    Held apart;
    Polygon(apart.s, f, {{3, 0.2}, {4, 0.2}, {4, 0.7}, {3, 0.7}});
    BiNear2DSet pair;
    EXPECT_NEAR(h.s.Dist(apart.s, &pair), 2 * f.s, tol);
    EXPECT_NEAR(pair.m_first.m_x, f.X(1), tol);
    EXPECT_NEAR(pair.m_second.m_x, f.X(3), tol);
    EXPECT_NEAR(pair.m_second.m_y - pair.m_first.m_y, 0.0, tol);

    Held inside;
    Polygon(inside.s, f, {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}});
    EXPECT_EQ(h.s.Dist(inside.s, nullptr), -1.0);

    // A square over the right side crosses it; the hit point lies on the
    // side, and the pair keeps asking for it.
    Held crossing;
    Polygon(crossing.s, f, {{0.5, 0.25}, {1.5, 0.25}, {1.5, 0.75}, {0.5, 0.75}});
    BiNear2DSet hit;
    hit.m_bFurther = true;
    EXPECT_EQ(h.s.Dist(crossing.s, &hit), -1.0);
    EXPECT_TRUE(hit.m_bFurther);
    EXPECT_NEAR(hit.m_first.m_x, f.X(1), tol);
    EXPECT_EQ(hit.m_first.m_x, hit.m_second.m_x);
    EXPECT_EQ(hit.m_first.m_y, hit.m_second.m_y);

    // The flag survives a distance as well.
    BiNear2DSet flagged;
    flagged.m_bFurther = true;
    EXPECT_NEAR(h.s.Dist(apart.s, &flagged), 2 * f.s, tol);
    EXPECT_TRUE(flagged.m_bFurther);
  }
}

TEST(StripDistances, NothingToMeasure) {
  Held empty;
  const Point2D p(1, 1);
  Point2D near(7, 7);
  EXPECT_EQ(empty.s.Dist(p, &near), 1e306);
  EXPECT_EQ(empty.s.Dist2(p, &near), 1e306);
  testutil::ExpectPoint(near, 7, 7, 0);
  Point2D* c = &near;
  EXPECT_EQ(empty.s.DistPtArray(&p, &c), 1e306);
  EXPECT_EQ(c, nullptr);

  // One connector: the distance to it, the position on no element.
  Held one;
  one.s.AddPointNoLine(4, 5);
  StripPosn pos(&one.s, false);
  pos.m_index = 3;
  EXPECT_DOUBLE_EQ(one.s.DistPt(p, &pos), 5.0);
  EXPECT_EQ(pos.m_element, nullptr);
  EXPECT_EQ(pos.m_index, -1);
  EXPECT_EQ(pos.m_x, 4.0);
  EXPECT_EQ(pos.m_y, 5.0);
}

TEST(StripDistances, CarrierDistanceReachesBeyondTheEnds) {
  Held h;
  Chain(h.s, {1, 0, 0}, {{0, 0}, {1, 0}});
  const Point2D p(3, 2);
  Point2D near;
  EXPECT_DOUBLE_EQ(h.s.Dist2(p, &near), 2.0);
  testutil::ExpectPoint(near, 3, 0, 1e-15);
  EXPECT_DOUBLE_EQ(h.s.Dist(p, &near), std::hypot(2.0, 2.0));
  testutil::ExpectPoint(near, 1, 0, 1e-15);
}

// ---- lengths along elements

TEST(StripSearch, SegmentLengthsAroundJointsAndZeroLengthElements) {
  Held h;  // sides 1, 0 (doubled vertex), 2, 1, 2
  Polygon(h.s, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 0}, {1, 2}, {0, 2}});
  auto at = [&](int i, double s) {
    StripPosn p(&h.s, false);
    p.Set2(i, s);
    return p;
  };
  EXPECT_DOUBLE_EQ(h.s.GetSegmentLength(at(0, 0.25), true), 0.75);
  EXPECT_DOUBLE_EQ(h.s.GetSegmentLength(at(0, 0.25), false), 0.25);
  // At a start, backwards: the whole previous element with a length (the
  // closing side before the head; the first side before the zero one).
  EXPECT_DOUBLE_EQ(h.s.GetSegmentLength(at(0, 0.0), false), 2.0);
  EXPECT_DOUBLE_EQ(h.s.GetSegmentLength(at(2, 0.0), false), 1.0);
  // On the zero-length element: the next one.
  EXPECT_DOUBLE_EQ(h.s.GetSegmentLength(at(1, 0.0), true), 2.0);
  StripPosn none;
  EXPECT_EQ(h.s.GetSegmentLength(none, true), TUL_UNSET);
}

// ---- ends, vertices and elements

TEST(StripSearch, EndsAndVerticesOfAnOpenChain) {
  Held h;
  Chain(h.s, {1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}});
  Point2D* first = h.s.GetConnector(0);
  Point2D* last = h.s.GetConnector(3);
  EXPECT_EQ(h.s.FindEnd(first), MLineStrip::eEndFirst);
  EXPECT_EQ(h.s.FindEnd(last), MLineStrip::eEndLast);
  EXPECT_EQ(h.s.FindEnd(h.s.GetConnector(1)), MLineStrip::eEndNone);
  EXPECT_EQ(h.s.FindEndGeom(Point2D(0.05, -0.05), 0.1), MLineStrip::eEndFirst);
  EXPECT_EQ(h.s.FindEndGeom(Point2D(2, 1.09), 0.1), MLineStrip::eEndLast);
  // Maximum norm, strict.
  EXPECT_EQ(h.s.FindEndGeom(Point2D(0.08, 0.08), 0.1), MLineStrip::eEndFirst);
  EXPECT_EQ(h.s.FindEndGeom(Point2D(0.1, 0), 0.1), MLineStrip::eEndNone);
  EXPECT_EQ(h.s.GetHeadEx(false), h.s.GetHead());
  EXPECT_EQ(h.s.GetTailEx(false), h.s.GetTail());

  EXPECT_EQ(h.s.FindPointGeom(Point2D(1, 1 + 5e-11)), h.s.GetConnectors().FindIndex(2));
  EXPECT_EQ(h.s.FindPointGeom(Point2D(1, 1 + 2e-10)), nullptr);

  // A line over the second side, either way round; and across the gap.
  testutil::OwnLine fwd(1, 0, 1, 1);
  testutil::OwnLine rev(1, 1, 1, 0);
  testutil::OwnLine gap(2, 1, 0, 0);
  bool reversed = true;
  EXPECT_EQ(h.s.FindLineGeom(fwd.line, &reversed), h.s.GetConnectors().FindIndex(1));
  EXPECT_FALSE(reversed);
  EXPECT_EQ(h.s.FindLineGeom(rev.line, &reversed), h.s.GetConnectors().FindIndex(2));
  EXPECT_TRUE(reversed);
  EXPECT_EQ(h.s.FindLineGeom(gap.line, &reversed), nullptr);  // open: no wrap

  // By identity: the strip's own element, not a copy in the same place.
  POSITION second = h.s.FindIndex(1);
  EXPECT_EQ(h.s.FindLineEnd(second), h.s.GetConnectors().FindIndex(1));
  EXPECT_EQ(h.s.FindLineRetEnd(fwd.line), nullptr);

  Held empty;
  EXPECT_EQ(empty.s.FindEnd(first), MLineStrip::eEndNone);
  EXPECT_EQ(empty.s.FindEndGeom(Point2D(0, 0), 1), MLineStrip::eEndNone);
  EXPECT_EQ(empty.s.GetHeadEx(false), nullptr);
  EXPECT_EQ(empty.s.GetHeadPosn(true), nullptr);
}

TEST(StripSearch, ClosedStripsWrapRound) {
  Held h;
  Polygon(h.s, {1, 0, 0}, kSquare);
  testutil::OwnLine closing(0, 0, 0, 1);
  bool reversed = false;
  EXPECT_EQ(h.s.FindLineGeom(closing.line, &reversed), h.s.GetConnectors().FindIndex(0));
  EXPECT_TRUE(reversed);
  EXPECT_EQ(h.s.FindLineEnd(h.s.GetTailPosition()), h.s.GetConnectors().FindIndex(3));
}

// FindNearestLine keeps its rule: the first element whose chord holds the
// foot, not necessarily the nearest, unless a threshold asks for better.
TEST(StripSearch, NearestLineIsTheFirstChordHoldingTheFoot) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Held h;
    Polygon(h.s, f, kSquare);
    const Point2D p(f.X(0.9), f.Y(0.5));  // inside, next to the right side
    double dist = -1;
    EXPECT_EQ(h.s.FindNearestLine(p, nullptr), h.s.GetHeadPosition());
    dist = 0.2 * f.s;
    EXPECT_EQ(h.s.FindNearestLine(p, &dist), h.s.FindIndex(1));
    EXPECT_NEAR(dist, 0.1 * f.s, f.Tol());
    // Beyond every chord's ends: none.
    dist = 0.2 * f.s;
    EXPECT_EQ(h.s.FindNearestLine(Point2D(f.X(2), f.Y(2)), &dist), nullptr);
    EXPECT_EQ(dist, 1e60);
  }
}

TEST(StripSearch, ProjectedLineAlongAnAxis) {
  Held h;
  Chain(h.s, {1, 0, 0}, {{0, 5}, {1, 3}, {3, 4}, {6, 1}});
  EXPECT_EQ(h.s.FindProjectedLine(0.0, 0), h.s.FindIndex(0));
  EXPECT_EQ(h.s.FindProjectedLine(1.0, 0), h.s.FindIndex(1));
  EXPECT_EQ(h.s.FindProjectedLine(5.9, 0), h.s.FindIndex(2));
  // Past the tail's end: the tail; before the head: none.
  EXPECT_EQ(h.s.FindProjectedLine(8.0, 0), h.s.GetTailPosition());
  EXPECT_EQ(h.s.FindProjectedLine(-1.0, 0), nullptr);
  // Along y only the rising second side holds 3.5.
  EXPECT_EQ(h.s.FindProjectedLine(3.5, 1), h.s.FindIndex(1));
}

TEST(StripSearch, ZeroLengthElementsAndSides) {
  struct ZeroCase {
    const char* name;
    Pts pts;
    bool elements;
    bool closed;
    int found;  // element or connector index; -1 none
    bool valid;
  };
  const std::vector<ZeroCase> cases = {
      {"elements doubled vertex", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, true, true, 1, false},
      {"elements clean", kSquare, true, true, -1, true},
      {"closed points repeat the first at the end", {{0, 0}, {1, 0}, {1, 1}, {0, 5e-11}}, false, true, 0, false},
      {"open points repeat the first at the end", {{0, 0}, {1, 0}, {1, 1}, {0, 5e-11}}, false, false, -1, true},
      {"open points doubled", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, false, false, 2, false},
  };
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.name);
    Held h;
    for (const auto& [x, y] : c.pts) {
      if (c.elements)
        h.s.AddPoint(x, y);
      else
        h.s.AddPointNoLine(x, y);
    }
    if (c.elements)
      h.s.CloseLoopEx(MLine::eTypeLine);
    else
      h.s.SetClosed(c.closed ? eTriYes : eTriNo);
    const POSITION want =
        c.found < 0 ? nullptr : (c.elements ? h.s.FindIndex(c.found) : h.s.GetConnectors().FindIndex(c.found));
    EXPECT_EQ(h.s.FindZeroLine(), want);
    EXPECT_EQ(h.s.IsValidGeometry(), c.valid);
  }
  Held zeroHead;  // GetHeadPosn skips the zero-length head
  Polygon(zeroHead.s, {1, 0, 0}, {{0, 0}, {0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(zeroHead.s.GetHeadPosn(false), zeroHead.s.GetHeadPosition());
  EXPECT_EQ(zeroHead.s.GetHeadPosn(true), zeroHead.s.FindIndex(1));
}

TEST(StripSearch, CornersOfElementAndPointStrips) {
  Held h;
  Polygon(h.s, {1, 0, 0}, kSquare);
  Corner2D corner;
  ASSERT_TRUE(h.s.GetCorner(h.s.GetHeadPosition(), corner));
  EXPECT_EQ(corner.GetSide(true), h.s.GetTail());
  EXPECT_EQ(corner.GetSide(false), h.s.GetHead());
  EXPECT_NEAR(corner.GetAngleOriented(), TUL_PI_2, 1e-12);

  Held pts;
  for (const auto& [x, y] : kSquare) pts.s.AddPointNoLine(x, y);
  pts.s.SetClosed(eTriYes);
  Corner2D made;
  ASSERT_TRUE(pts.s.GetCorner(pts.s.GetConnectors().FindIndex(1), made));
  // The vertex is the apex: (1, 0) between (0, 0) and (1, 1).
  testutil::ExpectPoint(*made.GetPoint(0), 0, 0, 0);
  testutil::ExpectPoint(*made.GetPoint(1), 1, 0, 0);
  testutil::ExpectPoint(*made.GetPoint(2), 1, 1, 0);
  EXPECT_NEAR(made.GetAngleOriented(), TUL_PI_2, 1e-12);
  // The strip keeps its points only; the corner its own sides.
  EXPECT_EQ(pts.s.GetCount(), 0);
  EXPECT_NE(made.GetSide(true)->GetQ(), pts.s.GetConnector(1));
  EXPECT_FALSE(h.s.GetCorner(nullptr, corner));
}

// ---- folds

// A square with a needle out of its bottom side, out to the tip and back.
void Needle(MLineStrip& s, const Frame& f, double tipY) {
  Polygon(s, f, {{0, 0}, {0.5, 0}, {0.5, tipY}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST(StripFolds, BranchesPartWhereTheNeedleMeetsTheSide) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = f.Tol();
    Held h;
    Needle(h.s, f, -1);
    const POSITION tip = h.s.FindIndex(2);  // the way back starts at the tip
    // Whole elements: the way in parts at the bottom's first half, the way
    // back's last shared element is the needle's return.
    POSITION a = nullptr;
    POSITION b = nullptr;
    ASSERT_TRUE(h.s.FindBifurcation(tip, a, b));
    EXPECT_EQ(a, h.s.FindIndex(0));
    EXPECT_EQ(b, h.s.FindIndex(2));
    // By positions: both end where the needle stands on the side.
    StripPosn pa(&h.s, false);
    pa.Set2(2, 0.0);
    StripPosn pb(pa);
    ASSERT_TRUE(h.s.FindBifurcation(pa, pb));
    EXPECT_NEAR(pa.m_x, f.X(0.5), tol);
    EXPECT_NEAR(pa.m_y, f.Y(0), tol);
    EXPECT_NEAR(pb.m_x, f.X(0.5), tol);
    EXPECT_NEAR(pb.m_y, f.Y(0), tol);
    EXPECT_EQ(pa.GetLineEx(false), h.s.GetElement(0));
    EXPECT_EQ(pb.GetLine(), h.s.GetElement(2));
    Corner2D corner;
    StripPosn start(&h.s, false);
    start.Set2(2, 0.0);
    ASSERT_TRUE(h.s.FindBifurcationCorn(start, corner));
    EXPECT_EQ(corner.GetSide(true), h.s.GetElement(0));
    EXPECT_EQ(corner.GetSide(false), h.s.GetElement(2));
  }
}

// The needle folds back onto part of a longer side: the branches part in
// the middle of an element, which only the position walk can tell.
TEST(StripFolds, PartingInsideAnElement) {
  // In along the bottom to (2, 0), back to (1, 0), then up; and the same
  // run the other way round.
  for (const bool ccw : {true, false}) {
    SCOPED_TRACE(ccw ? "counter-clockwise" : "clockwise");
    Pts pts = {{0, 0}, {2, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (!ccw) pts = {{0, 1}, {1, 1}, {1, 0}, {2, 0}, {0, 0}};
    Held h;
    Polygon(h.s, {1, 0, 0}, pts);
    const int fold = ccw ? 1 : 3;  // the element leaving the tip
    POSITION a = nullptr;
    POSITION b = nullptr;
    if (ccw) {
      EXPECT_FALSE(h.s.FindBifurcation(h.s.FindIndex(fold), a, b));  // whole elements never coincide
    }
    StripPosn pa(&h.s, false);
    pa.Set2(fold, 0.0);
    StripPosn pb(pa);
    ASSERT_TRUE(h.s.FindBifurcation(pa, pb));
    EXPECT_NEAR(pa.m_x, 1.0, 1e-15);
    EXPECT_NEAR(pa.m_y, 0.0, 1e-15);
    EXPECT_NEAR(pb.m_x, 1.0, 1e-15);
    EXPECT_NEAR(pb.m_y, 0.0, 1e-15);
    // The needle points out of the region: the fold adds the half turn of
    // the strip's sense, the total is a full turn.
    EXPECT_NEAR(h.s.GetAngleChange(), ccw ? TUL_2PI : -TUL_2PI, 1e-12);
  }
}

TEST(StripFolds, FoldedAllRoundHasNoSeparation) {
  Held h;
  Polygon(h.s, {1, 0, 0}, {{0, 0}, {1, 0}, {2, 0}, {1, 0}});
  POSITION a = nullptr;
  POSITION b = nullptr;
  EXPECT_FALSE(h.s.FindBifurcation(h.s.FindIndex(2), a, b));
  StripPosn p(&h.s, false);
  p.Set2(2, 0.0);
  Corner2D corner;
  EXPECT_FALSE(h.s.FindBifurcationCorn(p, corner));
  EXPECT_EQ(h.s.GetAngleChange(), TUL_BAD_ANGLE);
}

// ---- intersections

TEST(StripIntersections, WrappersOverTheSquare) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    const double tol = f.Tol();
    Held h;
    Polygon(h.s, f, kSquare);
    // A segment from left of the square to its middle crosses the left side.
    testutil::OwnLine half(f.X(-1), f.Y(0.5), f.X(0.5), f.Y(0.5));
    EXPECT_EQ(h.s.GetIntersections(half.line, nullptr), 1);
    EXPECT_EQ(h.s.FindSegmentIntersection(half.line, nullptr, nullptr), 1);
    // Ending on the left side: the element meets it, but not inside it.
    testutil::OwnLine ending(f.X(-1), f.Y(0.5), f.X(0), f.Y(0.5));
    EXPECT_EQ(h.s.GetIntersections(ending.line, nullptr), 1);
    EXPECT_EQ(h.s.FindSegmentIntersection(ending.line, nullptr, nullptr), 0);
    testutil::OwnLine outside(f.X(2), f.Y(0), f.X(3), f.Y(1));
    EXPECT_EQ(h.s.GetIntersections(outside.line, nullptr), 0);
    EXPECT_EQ(h.s.FindSegmentIntersection(outside.line, nullptr, nullptr), 0);
    // Over the bottom and right sides only the right one is met.
    RangePos sides(h.s.FindIndex(0), h.s.FindIndex(1));
    EXPECT_EQ(h.s.FindSegmentIntersection(half.line, nullptr, &sides), 0);
    testutil::OwnLine through(f.X(-1), f.Y(0.5), f.X(2), f.Y(0.5));
    EXPECT_EQ(h.s.FindSegmentIntersection(through.line, nullptr, &sides), 1);
    // A cyclic range from the left side round to the bottom.
    RangePos round(h.s.FindIndex(3), h.s.FindIndex(0));
    EXPECT_EQ(h.s.FindSegmentIntersection(half.line, nullptr, &round), 1);

    SetR1 in;
    ASSERT_TRUE(h.s.GetSegmentIntersInternal(through.line, in, false));
    ASSERT_EQ(in.GetCount(), 1);
    EXPECT_NEAR(in[0].m_min, 1 * f.s, tol);
    EXPECT_NEAR(in[0].m_max, 2 * f.s, tol);
    SetR1 out;
    ASSERT_TRUE(h.s.GetSegmentIntersExternal(through.line, out, false));
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_NEAR(out[0].m_max, 1 * f.s, tol);
    EXPECT_NEAR(out[1].m_min, 2 * f.s, tol);
    SetR1 line;
    ASSERT_TRUE(h.s.GetLineIntersInternal(half.line, line, false));
    ASSERT_EQ(line.GetCount(), 1);
    EXPECT_NEAR(line[0].m_min, 1 * f.s, tol);
    EXPECT_NEAR(line[0].m_max, 2 * f.s, tol);

    Held other;
    Polygon(other.s, f, {{0.5, 0.5}, {3, 0.5}, {3, 3}});
    EXPECT_EQ(h.s.GetIntersections(other.s, nullptr), 1);
  }
}

// ---- points at infinity made finite

TEST(StripFinite, PointsAtInfinityGoOutToTheCircleAndItsArcJoinsThem) {
  for (const bool points : {true, false}) {
    SCOPED_TRACE(points ? "point strip" : "element strip");
    Held h;  // a quadrant: (2, 1), out along +x, back in along +y, (1, 2)
    for (const auto& [x, y] : Pts{{1, 2}, {2, 1}, {1, 0}, {0, 1}}) {
      if (points)
        h.s.AddPointNoLine(x, y);
      else
        h.s.AddPoint(x, y);
    }
    if (points)
      h.s.SetClosed(eTriYes);
    else
      h.s.CloseLoopEx(MLine::eTypeLine);
    h.s.GetConnector(2)->SetInfinite(true);
    h.s.GetConnector(3)->SetInfinite(true);
    // The box made symmetric spans 4 x 4: the finite corners of a point
    // strip; an element strip's elements reach only the directions' (1, 0)
    // and (0, 1) beside them.
    const double r = 2.0 * std::hypot(4.0, 4.0);
    h.s.ConstructFinitePresentation();
    EXPECT_FALSE(h.s.IsInfinite());
    testutil::ExpectPoint(*h.s.GetConnector(2), r, 0, 1e-12);
    testutil::ExpectPoint(*h.s.GetConnector(3), 0, r, 1e-12);
    ASSERT_EQ(h.s.GetCount(), 4);
    EXPECT_TRUE(h.s.IsValidMin());
    // The unbounded side runs along the circle, the others stay straight.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(testutil::IsArc(h.s.GetElement(i)), i == 2) << i;
    MLine* arc = h.s.GetElement(2);
    EXPECT_EQ(arc->GetP(), h.s.GetConnector(2));
    EXPECT_EQ(arc->GetQ(), h.s.GetConnector(3));
    Point2D mid;
    arc->GetPoint(0.5, mid);
    EXPECT_NEAR(std::hypot(mid.m_x, mid.m_y), r, 1e-9);
    EXPECT_GT(mid.m_x, 0.0);
    EXPECT_GT(mid.m_y, 0.0);
    // The outline is a counter-clockwise loop again.
    EXPECT_EQ(h.s.GetOrientation(), eTriYes);
  }
}

TEST(StripFinite, FarPointLiesOutwardInTheDirectionThePointAtInfinityHolds) {
  Held h;  // an element strip with one point at infinity: no arc
  h.s.AddPoint(-3, 0);
  h.s.AddPoint(3, 0);
  h.s.AddPoint(0, -1);
  h.s.CloseLoopEx(MLine::eTypeLine);
  h.s.GetConnector(2)->SetPolar(1, -TUL_PI_2);
  h.s.GetConnector(2)->SetInfinite(true);
  double dims[6];
  h.s.GetDimensions(dims);
  const double r = 2.0 * std::hypot(2 * std::fabs(dims[0]), 2 * std::fabs(dims[2]));
  h.s.ConstructFinitePresentation();
  testutil::ExpectPoint(*h.s.GetConnector(2), 0, -r, 1e-12);
  EXPECT_TRUE(h.s.IsStraightAll());

  Held tiny;  // the box of a point strip collapsed to the origin: R = 6
  tiny.s.AddPointNoLine(0, 0);
  tiny.s.AddPointNoLine(0, -1)->SetInfinite(true);
  tiny.s.AddPointNoLine(-1, 0)->SetInfinite(true);
  tiny.s.SetClosed(eTriYes);
  tiny.s.ConstructFinitePresentation();
  testutil::ExpectPoint(*tiny.s.GetConnector(1), 0, -6, 1e-12);
  testutil::ExpectPoint(*tiny.s.GetConnector(2), -6, 0, 1e-12);
  EXPECT_TRUE(testutil::IsArc(tiny.s.GetElement(1)));
}

TEST(StripFinite, DumpOfAStripWithAPointAtInfinityShowsTheFiniteCopy) {
  fakes::FakeControl control;
  Held h;
  h.s.AddPointNoLine(1, 2);
  h.s.AddPointNoLine(2, 1);
  h.s.AddPointNoLine(1, 0)->SetInfinite(true);
  h.s.AddPointNoLine(0, 1)->SetInfinite(true);
  h.s.SetClosed(eTriYes);
  ISection* s = h.s.CreateDump();
  ASSERT_NE(s, nullptr);
  s->Release();
  // The strip's own section (with its arc, the first of the sections made).
  const double r = 2.0 * std::hypot(4.0, 4.0);
  const auto& sections = control.generator.sections;
  ASSERT_GE(sections.size(), 2u);
  const auto* strip = sections[0];
  ASSERT_EQ(strip->points->rows.size(), 4u);
  EXPECT_NEAR(strip->points->rows[2][0], r, 1e-12);
  EXPECT_NEAR(strip->points->rows[3][1], r, 1e-12);
  EXPECT_EQ(strip->colors->rows[0], (std::array<double, 3>{1, 0, 0}));
  // The strip itself is untouched.
  EXPECT_TRUE(h.s.GetConnector(2)->IsInfinite());
  EXPECT_EQ(h.s.GetConnector(2)->m_x, 1.0);
  EXPECT_EQ(h.s.GetCount(), 0);
}
