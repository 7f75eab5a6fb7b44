// Polygons: vertex editing, the box as a polygon, centre, listing of
// vertices, edge pieces, location of one polygon against another, the
// intersection estimate, contact with a line, and what a polygon frees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/TulPolygon.h"
#include "geometry/strips/StripPosn.h"
#include "tests/support/ConvexPieces.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"

using Ovo::Circle2D;
using Ovo::MLineStrip;
using Ovo::OW;
using Ovo::Point2D;
using Ovo::RangeR12D;
using Ovo::TulPolygon;
using testutil::Pt;

namespace {

TEST(Polygon, ConstructedClosedWithVerticesAtOrigin) {
  TulPolygon empty;
  EXPECT_EQ(empty.GetClosedState(), Ovo::eTriYes);
  EXPECT_EQ(empty.GetConnectorCount(), 0);
  TulPolygon three(3);
  EXPECT_EQ(three.GetClosedState(), Ovo::eTriYes);
  EXPECT_EQ(testutil::Vertices(three), (std::vector<Pt>{{0, 0}, {0, 0}, {0, 0}}));
}

TEST(Polygon, SetVertexCountKeepsOrReplacesVertices) {
  TulPolygon p(3);
  p.SetVertex(0, 1, 2);
  p.SetVertex(2, 5, 6);
  p.SetVertex(3, 9, 9);   // past the end: ignored
  p.SetVertex(-1, 9, 9);  // ignored
  const std::vector<Pt> set = {{1, 2}, {0, 0}, {5, 6}};
  EXPECT_EQ(testutil::Vertices(p), set);
  Point2D* first = p.GetConnector(0);
  p.SetVertexCount(3);  // the same count: the very same vertices stay
  EXPECT_EQ(p.GetConnector(0), first);
  EXPECT_EQ(testutil::Vertices(p), set);
  p.SetVertexCount(4);  // another count: new vertices at the origin
  EXPECT_EQ(testutil::Vertices(p), (std::vector<Pt>{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
  p.SetClosed(Ovo::eTriNo);
  p.SetCornerCount(2);
  EXPECT_EQ(p.GetConnectorCount(), 2);
  EXPECT_EQ(p.GetClosedState(), Ovo::eTriYes);
  p.SetVertexCount(0);
  EXPECT_EQ(p.GetConnectorCount(), 0);
}

TEST(Polygon, SetVertexMovesTheLinesToo) {
  TulPolygon p(3);
  p.SetVertex(0, 0, 0);
  p.SetVertex(1, 4, 0);
  p.SetVertex(2, 0, 3);
  ASSERT_NE(p.CreateLines(), nullptr);
  p.SetVertex(1, 8, 0);
  EXPECT_NEAR(p.GetLength(), 8 + 3 + std::hypot(8.0, 3.0), 1e-12);
}

TEST(Polygon, ListVerticesAddsEachOnce) {
  TulPolygon a(2);
  CTypedPtrList<CObList, Point2D*> list;
  Point2D outsider(7, 7);
  list.AddTail(&outsider);
  list.AddTail(a.GetConnector(1));
  a.ListVertices(list);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(list.FindIndex(0)), &outsider);
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), a.GetConnector(1));
  EXPECT_EQ(list.GetAt(list.FindIndex(2)), a.GetConnector(0));
}

TEST(Polygon, CentreIsTheMeanOfTheVertices) {
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    TulPolygon p(4);
    const std::vector<Pt> v = {{0, 0}, {4, 0}, {4, 2}, {-2, 2}};
    for (int i = 0; i < 4; ++i) p.SetVertex(i, f.X(v[i].first), f.Y(v[i].second));
    Point2D c(99, 99);
    p.GetCenter(c);
    EXPECT_NEAR(c.m_x, f.X(1.5), f.Tol());
    EXPECT_NEAR(c.m_y, f.Y(1.0), f.Tol());
  }
  TulPolygon none;
  Point2D c(99, 99);
  none.GetCenter(c);
  EXPECT_EQ(c.m_x, 99);
  EXPECT_EQ(c.m_y, 99);
}

TEST(Polygon, CopyOfABoxHasItsFourCornersCounterClockwise) {
  TulPolygon p(6);
  p.Copy(RangeR12D(1, 5, -2, 3));
  const std::vector<Pt> v = testutil::Vertices(p);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(p.GetCount(), 0);  // no lines
  EXPECT_DOUBLE_EQ(testutil::SignedArea(v), 20.0);
  for (int i = 0; i < 4; ++i) {
    Point2D corner;
    RangeR12D(1, 5, -2, 3).GetCorner(i, corner);
    EXPECT_EQ(v[i], (Pt{corner.m_x, corner.m_y}));
  }
}

TEST(Polygon, EdgePieceWhenTheRecordNamesThePolygon) {
  TulPolygon a;
  TulPolygon b;
  Point2D p(0, 0);
  Point2D q(1, 0);
  auto* ex = new Ovo::MLineEx(&p, &q);
  Ovo::MLine* line = ex->GetLine();
  EXPECT_FALSE(a.IsEdgePiece(line));
  ex->AttachPolygon(1, &a);
  EXPECT_TRUE(a.IsEdgePiece(line));
  EXPECT_TRUE(a.IsEdgePieceGeom(line));
  EXPECT_FALSE(b.IsEdgePiece(line));
  ex->AttachPolygon(0, &b);
  EXPECT_TRUE(b.IsEdgePiece(line));
  EXPECT_FALSE(a.IsEdgePiece(nullptr));
  Ovo::MLine bare(&p, &q);
  EXPECT_FALSE(a.IsEdgePiece(&bare));
  bare.SetP(nullptr);
  bare.SetQ(nullptr);
  line->SetP(nullptr);
  line->SetQ(nullptr);
  Ovo::MLineEx::DeleteEx(line);
}

// An edge record lies in the plane z when each side polygon present has
// the one depth z at every vertex that carries a node record.
TEST(Polygon, EdgeRecordInPlaneWhenEverySidePolygonHasThatDepth) {
  auto square = [](TulPolygon& poly, const std::vector<float>& depths) {
    const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    poly.SetVertexCount(4);
    for (int i = 0; i < 4; ++i) {
      poly.SetVertex(i, xy[i][0], xy[i][1]);
      if (i < static_cast<int>(depths.size()))
        Ovo::Point2DEx::GetEx(poly.GetConnector(i), true)->SetDepth(depths[i]);
    }
  };
  TulPolygon flat;
  square(flat, {2.0f, 2.0f, 2.0f, 2.0f});
  TulPolygon tilted;
  square(tilted, {2.0f, 2.0f, 2.5f, 2.5f});
  TulPolygon partly;  // records on two vertices only, both at depth 2
  square(partly, {2.0f, 2.0f});

  Point2D p(0, 0);
  Point2D q(1, 0);
  auto* ex = new Ovo::MLineEx(&p, &q);
  EXPECT_TRUE(ex->IsInPlane(7.0, 1e-6));  // no side polygon
  ex->AttachPolygon(0, &flat);
  EXPECT_TRUE(ex->IsInPlane(2.0, 1e-6));
  EXPECT_FALSE(ex->IsInPlane(2.1, 1e-6));
  EXPECT_TRUE(ex->IsInPlane(2.1, 0.2));
  ex->AttachPolygon(1, &tilted);
  EXPECT_FALSE(ex->IsInPlane(2.0, 1e-6));
  EXPECT_FALSE(ex->IsInPlane(2.0, 0.3));  // a range of 0.5 is no single depth
  ex->AttachPolygon(1, &partly);
  EXPECT_TRUE(ex->IsInPlane(2.0, 1e-6));

  Ovo::MLine* line = ex->GetLine();
  line->SetP(nullptr);
  line->SetQ(nullptr);
  Ovo::MLineEx::DeleteEx(line);
  for (TulPolygon* poly : {&flat, &tilted, &partly})
    for (int i = 0; i < poly->GetConnectorCount(); ++i) poly->GetConnector(i)->ClearExLayer();
}

TEST(Polygon, LocationAgainstAnotherPolygon) {
  struct Case {
    const char* name;
    std::vector<Pt> other;
    MLineStrip::ELocnStrip expected;
  };
  const std::vector<Case> cases = {
      {"inside", {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, MLineStrip::eLocnStripInside},
      {"apart", {{5, 5}, {6, 5}, {6, 6}, {5, 6}}, MLineStrip::eLocnStripOutside},
      {"crossing", {{3, 1}, {6, 1}, {6, 2}, {3, 2}}, MLineStrip::eLocnStripCrossing},
      {"enclosing", {{-1, -1}, {5, -1}, {5, 5}, {-1, 5}}, MLineStrip::eLocnStripEncloses},
  };
  for (const testutil::Frame& f : testutil::Frames()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + f.Name());
      TulPolygon square;
      TulPolygon other;
      std::vector<Pt> sq = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
      for (Pt& p : sq) p = {f.X(p.first), f.Y(p.second)};
      std::vector<Pt> o = c.other;
      for (Pt& p : o) p = {f.X(p.first), f.Y(p.second)};
      testutil::FillStrip(square, sq);
      testutil::FillStrip(other, o);
      EXPECT_EQ(square.GetPolygonLocation(other), c.expected);
    }
  }
}

// The estimate against circles, boxes and polygons, by the wrapper's code,
// for the square (0, 0) to (4, 4).
struct EstimCase {
  const char* name;
  int type;                // the wrapper's code
  std::vector<double> at;  // circle: x, y, r; box: x0, x1, y0, y1; polygon: vertices
  bool expected;
};
void PrintTo(const EstimCase& c, std::ostream* os) { *os << c.name; }

constexpr int kCircle = OW::eTypeCircle2D;
constexpr int kBox = OW::eTypeRangeR12D;
constexpr int kPolygon = OW::eTypeTulPolygon;

const std::vector<EstimCase> kEstimCases = {
    {"circle_holding_a_vertex", kCircle, {0, 0, 1}, true},
    {"circle_through_a_vertex", kCircle, {5, 0, 1}, true},
    {"circle_apart", kCircle, {7, 7, 1}, false},
    // an estimate by vertices: a circle inside the polygon holds none
    {"circle_inside", kCircle, {2, 2, 1}, false},
    {"box_inside", kBox, {1, 2, 1, 2}, true},
    {"box_enclosing", kBox, {-1, 5, -1, 5}, true},
    {"box_crossing", kBox, {3, 6, 1, 2}, true},
    {"box_apart", kBox, {5, 6, 5, 6}, false},
    {"polygon_crossing", kPolygon, {3, 1, 6, 1, 6, 2, 3, 2}, true},
    {"polygon_inside", kPolygon, {1, 1, 2, 1, 2, 2}, true},
    {"polygon_apart", kPolygon, {5, 5, 6, 5, 6, 6}, false},
    // a code the estimate does not know, over an object that would meet
    {"other_code", 11, {3, 1, 6, 1, 6, 2, 3, 2}, false},
};

class PolygonEstimate : public ::testing::TestWithParam<EstimCase> {};

TEST_P(PolygonEstimate, ByWrappedType) {
  const EstimCase& c = GetParam();
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(std::string(c.name) + " " + f.Name());
    std::vector<Pt> sq = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (Pt& p : sq) p = {f.X(p.first), f.Y(p.second)};
    TulPolygon square;
    testutil::FillStrip(square, sq);
    const std::vector<double>& a = c.at;
    Circle2D disc(f.X(a[0]), f.Y(a[1]), a.size() > 2 ? f.s * a[2] : 0.0);
    RangeR12D range(f.X(a[0]), f.X(a[1]), a.size() > 3 ? f.Y(a[2]) : 0.0, a.size() > 3 ? f.Y(a[3]) : 0.0);
    TulPolygon other;
    std::vector<Pt> o;
    for (size_t k = 0; k + 1 < a.size(); k += 2) o.emplace_back(f.X(a[k]), f.Y(a[k + 1]));
    testutil::FillStrip(other, o);
    OW wrapped;
    if (c.type == kCircle) wrapped = OW(c.type, disc);
    if (c.type == kBox) wrapped = OW(c.type, range);
    if (c.type != kCircle && c.type != kBox) wrapped = OW(c.type, other);
    EXPECT_EQ(square.IsIntersectionEstim(wrapped), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonEstimate, ::testing::ValuesIn(kEstimCases),
                         [](const ::testing::TestParamInfo<EstimCase>& i) { return std::string(i.param.name); });

TEST(Polygon, IntersectionEstimateOfAnEmptyWrapperIsFalse) {
  TulPolygon square;
  testutil::FillStrip(square, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  EXPECT_FALSE(square.IsIntersectionEstim(OW()));
  EXPECT_FALSE(square.IsIntersectionEstim(OW(OW::eTypeTulPolygon, nullptr)));
  EXPECT_FALSE(square.IsIntersectionEstim(OW(OW::eTypeNull, square)));
}

// Contact of a label's edge line with the boundary, walking from a start on
// one element. Mostly a block with a V cut into its top, counter clockwise
// from (0, 0): elements 0 bottom, 1 right wall, 2 and 3 the V, 4 top left,
// 5 left wall.
const std::vector<Pt> kBlock = {{0, 0}, {6, 0}, {6, 4}, {4, 2}, {2, 4}, {0, 4}};
const std::vector<Pt> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};

struct ContactCase {
  const char* name;
  const std::vector<Pt>* shape;
  unsigned char side;
  Pt linePoint, lineDir;  // the edge line
  int startElement;
  double startParam;  // along the start element
  bool forward;
  Ovo::ETri expected;
  int element;  // posn's element afterwards (-1: none)
  Pt point;     // posn's point afterwards (unit drawing)
  double param; // posn's parameter afterwards (unit drawing)
};
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ContactCase> kContactCases = {
    // forward from the bottom: the right wall meets y = 2 halfway
    {"hit_inside", &kBlock, 0, {0, 2}, {1, 0}, 0, 1, true, Ovo::eTriYes, 1, {6, 2}, 2},
    // the line through the wall's end: the next element, at its start
    {"hit_at_the_end", &kBlock, 0, {0, 4}, {1, 0}, 0, 1, true, Ovo::eTriYes, 2, {6, 4}, 0},
    // backward from the start of the right wall: the walk begins on the
    // bottom and meets y = 2 on the left wall, 2 from its start (0, 4)
    {"hit_backward", &kBlock, 0, {0, 3}, {1, 0}, 1, 0, false, Ovo::eTriYes, 5, {0, 3}, 1},
    // above everything: on the way up the V turns down below the height
    // reached (4 at the right wall's top)
    {"turned_back", &kBlock, 0, {0, 10}, {1, 0}, 0, 1, true, Ovo::eTriNo, 2, {2, 4}, 0},
    // the square climbs to its top and comes down only on the element
    // before the start: a line above it is never met, after one turn
    {"never_meets", &kSquare, 0, {0, 10}, {1, 0}, 0, 1, true, Ovo::eTriUndef, -1, {0, 0}, -1},
    // a label's right side walks leftwards: the square's right wall
    // already runs back to the right
    {"turned_back_right_side", &kSquare, 1, {-5, 0}, {0, 1}, 0, 1, true, Ovo::eTriNo, 0, {4, 4}, 0},
};

class PolygonContact : public ::testing::TestWithParam<ContactCase> {};

TEST_P(PolygonContact, WalksToTheLine) {
  const ContactCase& c = GetParam();
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(std::string(c.name) + " " + f.Name());
    std::vector<Pt> v = *c.shape;
    for (Pt& p : v) p = {f.X(p.first), f.Y(p.second)};
    TulPolygon poly;
    testutil::FillStrip(poly, v);
    ASSERT_NE(poly.CreateLines(), nullptr);
    ASSERT_EQ(poly.GetCount(), static_cast<INT_PTR>(v.size()));
    const Ovo::MLine* start = poly.GetAt(poly.FindIndex(c.startElement));
    Ovo::StripPosnBase posn;
    posn.m_element = poly.FindIndex(c.startElement);
    posn.m_param = f.s * c.startParam;
    Point2D at;
    Ovo::Segment2D(*start->GetP(), *start->GetQ()).GetPoint(posn.m_param, at);
    posn.SetPoint(at);
    const Ovo::Lineal2D line(Point2D(f.X(c.linePoint.first), f.Y(c.linePoint.second)),
                             Point2D(f.X(c.linePoint.first + c.lineDir.first), f.Y(c.linePoint.second + c.lineDir.second)));
    ASSERT_EQ(poly.FindContact(c.side, line, posn, c.forward), c.expected);
    if (c.element < 0) {
      EXPECT_EQ(posn.m_element, nullptr);
      continue;
    }
    EXPECT_EQ(posn.m_element, poly.FindIndex(c.element));
    const double tol = f.Tol();
    EXPECT_NEAR(posn.m_x, f.X(c.point.first), tol);
    EXPECT_NEAR(posn.m_y, f.Y(c.point.second), tol);
    EXPECT_NEAR(posn.m_param, f.s * c.param, tol);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonContact, ::testing::ValuesIn(kContactCases),
                         [](const ::testing::TestParamInfo<ContactCase>& i) { return std::string(i.param.name); });

TEST(Polygon, FindContactWithoutStartElementAnswersUndefined) {
  TulPolygon poly;
  testutil::FillStrip(poly, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  poly.CreateLines();
  Ovo::StripPosnBase posn;
  const Ovo::Lineal2D line(Point2D(0, 2), Point2D(1, 2));
  EXPECT_EQ(poly.FindContact(0, line, posn, true), Ovo::eTriUndef);
  EXPECT_EQ(posn.m_element, nullptr);
}

// A polygon frees its vertices and its lines, each once, however its lines
// were made.
TEST(Polygon, DestructionFreesVerticesAndLines) {
  ASSERT_TRUE(testutil::NoLeaksSoFar());
  {
    TulPolygon points(5);  // vertices only
  }
  {
    TulPolygon block(4);  // lines in one pass
    block.CreateLines();
  }
  {
    TulPolygon single;  // one line
    single.SetClosed(Ovo::eTriNo);
    single.AddPoint(0, 0);
    single.AddPoint(1, 0);
  }
  {
    TulPolygon built;  // lines added one by one
    built.SetClosed(Ovo::eTriUndef);
    for (const Pt& p : std::vector<Pt>{{0, 0}, {1, 0}, {1, 1}}) built.AddPoint(p.first, p.second);
    built.CloseLoopEx(Ovo::MLine::eTypeLine);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

}  // namespace
