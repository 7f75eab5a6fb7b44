// Polygons: vertex editing, the box as a polygon, centre, listing of
// vertices, edge pieces, location of one polygon against another, and what
// a polygon frees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/TulPolygon.h"
#include "tests/support/ConvexPieces.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"

using Ovo::MLineStrip;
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
