// Line networks: a table of networks (strokes, a grid, a tree, a closed
// loop, pinched boundaries, a concave outline, arcs) taken through building,
// record set-up, copying, the outer boundary walk, the separation into
// curves and strips, the node grid, sub-networks and the state rebuild,
// with the network invariants checked after every operation; then the
// walk's refusals, the marks that must not hide records, the side that
// point selection compares across, the grid refill, and the building and
// query edge cases. Geometric tables run at scales 1e-3 to 1e6 and far
// from the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/PointList.h"
#include "geometry/grids/GridElem.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"
#include "tests/support/NetworkCheck.h"

using namespace Ovo;

namespace {

using testutil::Frame;
using testutil::NetworkCheck;

// A unit drawing mapped through a frame into a network.
struct Drawing {
  NetworkMLine& net;
  const Frame& f;
  MLine* Line(double ax, double ay, double bx, double by) {
    const double a[2] = {f.X(ax), f.Y(ay)};
    const double b[2] = {f.X(bx), f.Y(by)};
    return net.AddLine(a, b);
  }
  MLine* To(double x, double y) {
    const double a[2] = {f.X(x), f.Y(y)};
    return net.LineTo(a);
  }
  // A closed polygon through the unit points.
  void Loop(const std::vector<std::pair<double, double>>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto& a = pts[i];
      const auto& b = pts[(i + 1) % pts.size()];
      Line(a.first, a.second, b.first, b.second);
    }
  }
  // An arc from (ax, ay) to (bx, by) with unit curvature k (scaled).
  MArc* Arc(double ax, double ay, double bx, double by, double k) {
    auto* arc = new MArc(net.AddPoint(f.X(ax), f.Y(ay)), net.AddPoint(f.X(bx), f.Y(by)));
    arc->SetCurvMin(k / f.s);
    net.AddTail(arc);
    return arc;
  }
};

struct NetCase {
  const char* name;
  std::function<void(Drawing&)> build;
  int lines, nodes;
  bool edgeCloses;    // GetExternalEdge's answer
  int edgeLines;      // lines on the outer boundary (-1: not checked)
  double edgeArea;    // its area in unit coordinates (< 0: not checked)
  int curves, strips;  // SeparateCurves, SeparateStrips
};
void PrintTo(const NetCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::pair<double, double>> Pentagon() {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i < 5; ++i) p.emplace_back(std::cos(0.3 + 2 * TUL_PI * i / 5), std::sin(0.3 + 2 * TUL_PI * i / 5));
  return p;
}

double PentagonArea() { return 2.5 * std::sin(2 * TUL_PI / 5); }

std::vector<NetCase> Cases() {
  return {
      // Two pen strokes that meet at (3, 1), and a stroke apart.
      {"strokes",
       [](Drawing& d) {
         d.To(0, 0), d.To(1, 1), d.To(2, 0), d.To(3, 1);
         d.net.End();
         d.To(3, 1), d.To(4, 0);
         d.net.End();
         d.To(0, 3), d.To(2, 3);
         d.net.End();
       },
       5, 7, true, -1, -1.0, 2, 2},
      // 3 x 3 nodes, 12 unit lines.
      {"grid",
       [](Drawing& d) {
         for (int i = 0; i < 3; ++i)
           for (int j = 0; j < 2; ++j) {
             d.Line(j, i, j + 1, i);
             d.Line(i, j, i, j + 1);
           }
       },
       12, 9, true, 8, 4.0, 0, 8},
      // A branch node of degree 3 and a chain through a degree-2 node.
      {"tree",
       [](Drawing& d) {
         d.Line(-1, 1, 0, 0), d.Line(0, 0, 1, 0), d.Line(1, 0, 2, 1), d.Line(1, 0, 2, -1), d.Line(2, -1, 3, -1);
       },
       5, 6, true, -1, -1.0, 0, 3},
      {"closed_loop", [](Drawing& d) { d.Loop(Pentagon()); }, 5, 5, true, 5, PentagonArea(), 1, 1},
      // Two triangles meeting at the leftmost node: the walk passes the
      // start between the loops.
      {"pinched_at_start",
       [](Drawing& d) {
         d.Loop({{0, 0}, {1, -2}, {2, -1}});
         d.Loop({{0, 0}, {2, 1}, {1, 2}});
       },
       6, 5, true, 6, 3.0, 0, 2},
      // Two triangles meeting in the middle.
      {"pinched_between",
       [](Drawing& d) {
         d.Loop({{-2, 1}, {-2, -1}, {0, 0}});
         d.Loop({{0, 0}, {2, -1}, {2, 1}});
       },
       6, 5, true, 6, 4.0, 0, 2},
      // An L-shaped outline with a diagonal inside.
      {"concave",
       [](Drawing& d) {
         d.Loop({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
         d.Line(0, 0, 1, 1);
       },
       7, 6, true, 6, 3.0, 0, 3},
      // A lens of two arcs with its chord.
      {"arcs",
       [](Drawing& d) {
         d.Arc(0, 0, 2, 0, 0.8);
         d.Arc(0, 0, 2, 0, -0.8);
         d.Line(0, 0, 2, 0);
       },
       3, 2, true, 2, -1.0, 0, 3},
      // A loop of two arcs and a stroke apart: two curves.
      {"arc_loop_and_path",
       [](Drawing& d) {
         d.Arc(0, 0, 2, 0, 0.9);
         d.Arc(2, 0, 0, 0, 0.9);
         d.To(3, 0), d.To(4, 1), d.To(5, 0);
         d.net.End();
       },
       4, 5, true, -1, -1.0, 2, 2},
  };
}

struct CaseAtFrame {
  NetCase c;
  Frame f;
};
void PrintTo(const CaseAtFrame& a, std::ostream* os) {
  PrintTo(a.c, os);
  *os << "_" << a.f.Id();
}

std::vector<CaseAtFrame> CasesAtFrames() {
  std::vector<CaseAtFrame> out;
  for (const NetCase& c : Cases())
    for (const Frame& f : testutil::Frames()) out.push_back({c, f});
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<CaseAtFrame>& i) { return std::string(i.param.c.name) + "_" + i.param.f.Id(); }

// The network of a case, built and owned.
struct Built {
  NetworkMLine net;
  Built(const NetCase& c, const Frame& f) {
    Drawing d{net, f};
    c.build(d);
  }
};

// Frees strips that hold the network's lines (not the lines).
void FreeStrips(CPtrList& strips) {
  while (!strips.IsEmpty()) {
    auto* s = static_cast<MLineStrip*>(strips.RemoveHead());
    s->RemoveAll();
    delete s;
  }
}

// The strip's elements follow one another (each Q is the next P), and, when
// closed is asked, the last Q is the first P.
::testing::AssertionResult IsChain(const MLineStrip& s, bool closed) {
  MLine* prev = nullptr;
  MLine* first = nullptr;
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) {
    MLine* e = s.GetNext(pos);
    if (first == nullptr) first = e;
    if (prev != nullptr && prev->GetQ() != e->GetP()) {
      std::ostringstream o;
      for (POSITION p2 = s.GetHeadPosition(); p2 != nullptr;) {
        MLine* x = s.GetNext(p2);
        o << "(" << x->GetP()->m_x << "," << x->GetP()->m_y << ")->(" << x->GetQ()->m_x << "," << x->GetQ()->m_y << ") ";
      }
      return ::testing::AssertionFailure() << "elements do not follow: " << o.str();
    }
    prev = e;
  }
  if (closed && (prev == nullptr || prev->GetQ() != first->GetP())) return ::testing::AssertionFailure() << "chain not closed";
  return ::testing::AssertionSuccess();
}

// Shoelace area of the strip's element starts, taken about the first point
// (so that far-off coordinates do not cancel).
double ChainArea(const MLineStrip& s) {
  std::vector<Point2D> pts;
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) pts.push_back(*s.GetNext(pos)->GetP());
  double a = 0.0;
  for (size_t i = 1; i + 1 < pts.size(); ++i) a += (pts[i] - pts[0]).CrossProd(pts[i + 1] - pts[0]);
  return a / 2.0;
}

class NetworkTable : public ::testing::TestWithParam<CaseAtFrame> {};

// Every operation of the life cycle keeps the invariants.
TEST_P(NetworkTable, EveryOperationKeepsTheInvariants) {
  const NetCase& c = GetParam().c;
  const Frame& f = GetParam().f;
  Built b(c, f);
  NetworkMLine& net = b.net;
  ASSERT_TRUE(NetworkCheck(net)) << "built";
  ASSERT_EQ(net.GetCount(), c.lines);
  ASSERT_EQ(net.GetNodes().GetCount(), c.nodes);
  EXPECT_TRUE(net.IsValid());

  net.InitEx2(true, true);
  ASSERT_TRUE(NetworkCheck(net)) << "records";
  EXPECT_TRUE(net.AreRecordsReady());
  EXPECT_TRUE(net.IsValidEx());
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) EXPECT_NE(MLineEx::GetEx(net.GetNext(pos)), nullptr);

  {
    std::unique_ptr<NetworkMLine> copy(net.Replicate());
    ASSERT_TRUE(NetworkCheck(*copy)) << "copy";
    ASSERT_TRUE(NetworkCheck(net)) << "source of the copy";
    ASSERT_EQ(copy->GetCount(), c.lines);
    ASSERT_EQ(copy->GetNodes().GetCount(), c.nodes);
    // The same line order at every node: far ends at the same places.
    POSITION pc = copy->GetNodes().GetHeadPosition();
    for (POSITION ps = net.GetNodes().GetHeadPosition(); ps != nullptr;) {
      Point2D* s = net.GetNodes().GetNext(ps);
      Point2D* t = copy->GetNodes().GetNext(pc);
      const Point2DEx* es = Point2DEx::GetEx(s);
      const Point2DEx* et = Point2DEx::GetEx(t);
      ASSERT_NE(et, nullptr);
      ASSERT_EQ(et->GetCount(), es->GetCount());
      for (int i = 0; i < es->GetCount(); ++i) EXPECT_TRUE(et->GetProximityPoint(i)->IsSame(es->GetProximityPoint(i), f.Tol()));
    }
  }

  {
    MLineStrip edge;
    EXPECT_EQ(net.GetExternalEdge(edge), c.edgeCloses);
    ASSERT_TRUE(NetworkCheck(net)) << "outer boundary";
    if (c.edgeLines >= 0) {
      EXPECT_EQ(edge.GetCount(), c.edgeLines);
      EXPECT_TRUE(IsChain(edge, true));
    }
    if (c.edgeArea >= 0) {
      EXPECT_NEAR(ChainArea(edge), c.edgeArea * f.s * f.s, 1e-8 * f.s * f.s);
    }
    edge.RemoveAll();
  }

  {
    CPtrList curves;
    net.SeparateCurves(curves);
    ASSERT_TRUE(NetworkCheck(net)) << "curves";
    EXPECT_EQ(curves.GetCount(), c.curves);
    for (POSITION pos = curves.GetHeadPosition(); pos != nullptr;) EXPECT_TRUE(IsChain(*static_cast<MLineStrip*>(curves.GetNext(pos)), false));
    for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) EXPECT_EQ(net.GetNodes().GetNext(pos)->GetMark(), Point2D::kDefaultMark);
    FreeStrips(curves);
  }

  {
    std::vector<MLineEx*> records;
    for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) records.push_back(MLineEx::GetEx(net.GetNext(pos)));
    CPtrList strips;
    net.SeparateStrips(strips);
    ASSERT_TRUE(NetworkCheck(net)) << "strips";
    EXPECT_EQ(strips.GetCount(), c.strips);
    // Every line in exactly one strip, each strip a chain.
    std::map<const MLine*, int> held;
    for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;) {
      auto* s = static_cast<MLineStrip*>(strips.GetNext(pos));
      EXPECT_TRUE(IsChain(*s, false));
      for (POSITION pe = s->GetHeadPosition(); pe != nullptr;) ++held[s->GetNext(pe)];
    }
    EXPECT_EQ(static_cast<int>(held.size()), c.lines);
    for (const auto& [line, n] : held) EXPECT_EQ(n, 1);
    size_t i = 0;
    for (POSITION pos = net.GetHeadPosition(); pos != nullptr; ++i) EXPECT_EQ(MLineEx::GetEx(net.GetNext(pos)), records[i]);
    FreeStrips(strips);
  }

  net.UpdateGrid();
  ASSERT_TRUE(NetworkCheck(net)) << "grid";
  ASSERT_NE(net.GetGrid(), nullptr);
  EXPECT_EQ(net.GetGrid()->GetCount(0), c.nodes);

  {
    PointList all;
    for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) all.AddTail(net.GetNodes().GetNext(pos));
    NetworkMLine sub;
    net.BuildSubnetFromPoints(all, sub);
    ASSERT_TRUE(NetworkCheck(sub)) << "sub-network";
    ASSERT_TRUE(NetworkCheck(net)) << "after the sub-network";
    EXPECT_EQ(sub.GetCount(), c.lines);
    EXPECT_EQ(sub.GetNodes().GetCount(), c.nodes);
    all.RemoveAll();
  }

  net.UpdateStateEx();
  net.UpdatePositions();
  ASSERT_TRUE(NetworkCheck(net)) << "state rebuilt";
  EXPECT_EQ(net.GetNodes().GetCount(), c.nodes);

  net.ClearAllEx();
  ASSERT_TRUE(NetworkCheck(net)) << "cleared";
  EXPECT_EQ(net.GetCount(), 0);
  EXPECT_EQ(net.GetNodes().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Networks, NetworkTable, ::testing::ValuesIn(CasesAtFrames()), CaseName);

NetCase CaseNamed(const std::string& name) {
  for (const NetCase& c : Cases())
    if (name == c.name) return c;
  throw std::invalid_argument(name);
}

// The points the strip's elements start at, in unit coordinates.
std::vector<std::pair<double, double>> Starts(const MLineStrip& s, const Frame& f) {
  std::vector<std::pair<double, double>> out;
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) {
    const Point2D* p = s.GetNext(pos)->GetP();
    out.emplace_back(std::round((p->m_x - f.ox) / f.s), std::round((p->m_y - f.oy) / f.s));
  }
  return out;
}

class NetworkFrames : public ::testing::TestWithParam<Frame> {};

// Two triangles meet at the leftmost node: the walk passes the start after
// the first loop and goes on round the second until it would leave the
// start along its first line again.
TEST_P(NetworkFrames, ExternalEdgeStopsOnlyWhenBackOnTheStartingLine) {
  const Frame& f = GetParam();
  Built b(CaseNamed("pinched_at_start"), f);
  b.net.InitEx();
  MLineStrip edge;
  ASSERT_TRUE(b.net.GetExternalEdge(edge));
  ASSERT_TRUE(NetworkCheck(b.net));
  const std::vector<std::pair<double, double>> walk = {{0, 0}, {1, -2}, {2, -1}, {0, 0}, {2, 1}, {1, 2}};
  EXPECT_EQ(Starts(edge, f), walk);
  EXPECT_TRUE(IsChain(edge, true));
  edge.RemoveAll();
}

// A walk that cannot come back to its first line answers false with an
// empty strip: here a record that no longer lists the line the walk came
// in on sends it round a triangle for ever.
TEST_P(NetworkFrames, ExternalEdgeThatNeverClosesAnswersFalse) {
  const Frame& f = GetParam();
  NetworkMLine net;
  Drawing d{net, f};
  MLine* tail = d.Line(0, 0, 1, 0);
  d.Loop({{1, 0}, {2, -1}, {2, 1}});
  net.InitEx();
  Point2DEx* branch = Point2DEx::GetEx(net.FindPointGeom(f.X(1), f.Y(0)));
  ASSERT_GE(branch->RemoveLine(tail), 0);
  MLineStrip edge;
  EXPECT_FALSE(net.GetExternalEdge(edge));
  EXPECT_EQ(edge.GetCount(), 0);
  branch->AddLine(tail);
  branch->SetSorted(false);
  branch->Init();
  ASSERT_TRUE(NetworkCheck(net));
  // Mended, the same network walks round: the tail out and back, the loop.
  EXPECT_TRUE(net.GetExternalEdge(edge));
  EXPECT_EQ(edge.GetCount(), 5);
  ASSERT_TRUE(NetworkCheck(net));
  edge.RemoveAll();
}

TEST(NetworkExternalEdge, WithoutNodesOrRecordsAnswersFalse) {
  NetworkMLine net;
  MLineStrip edge;
  EXPECT_FALSE(net.GetExternalEdge(edge));
  const double a[2] = {0, 0};
  const double b[2] = {1, 0};
  net.AddLine(a, b);
  EXPECT_FALSE(net.GetExternalEdge(edge));
  EXPECT_EQ(edge.GetCount(), 0);
  EXPECT_TRUE(NetworkCheck(net));
}

// A branch node starts no curve; a loop of degree-two nodes gives one
// closed strip holding the whole loop.
TEST_P(NetworkFrames, SeparateCurveStartsOnlyAtDegreeOneOrTwo) {
  const Frame& f = GetParam();
  NetworkMLine net;
  Drawing d{net, f};
  d.Line(0, 0, 1, 0), d.Line(0, 0, 0, 1), d.Line(0, 0, -1, -1);
  d.Loop({{5, 0}, {6, 0}, {6, 1}, {5, 1}});
  net.InitEx();
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) net.GetNodes().GetNext(pos)->SetMark(0);
  EXPECT_EQ(net.SeparateCurve(net.FindPointGeom(f.X(0), f.Y(0))), nullptr);
  MLineStrip* loop = net.SeparateCurve(net.FindPointGeom(f.X(6), f.Y(1)));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->GetCount(), 4);
  EXPECT_TRUE(IsChain(*loop, true));
  loop->RemoveAll();
  delete loop;
  ASSERT_TRUE(NetworkCheck(net));
}

// Marking: strips taken and points listed are held beside the elements, so
// the edge and node records stay in their words all the while (the lines
// of a sub-network are found through the listed points' records) and come
// back the same.
TEST_P(NetworkFrames, MarksLeaveEveryRecordInItsWord) {
  const Frame& f = GetParam();
  Built b(CaseNamed("grid"), f);
  NetworkMLine& net = b.net;
  net.InitEx2(true, true);
  std::vector<void*> lineWords;
  std::vector<void*> nodeWords;
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) lineWords.push_back(net.GetNext(pos)->GetDataRecord());
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) nodeWords.push_back(net.GetNodes().GetNext(pos)->GetDataRecord());
  auto sameWords = [&]() {
    size_t i = 0;
    for (POSITION pos = net.GetHeadPosition(); pos != nullptr; ++i) EXPECT_EQ(net.GetNext(pos)->GetDataRecord(), lineWords[i]);
    i = 0;
    for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr; ++i) EXPECT_EQ(net.GetNodes().GetNext(pos)->GetDataRecord(), nodeWords[i]);
  };
  CPtrList strips;
  net.SeparateStrips(strips);
  FreeStrips(strips);
  sameWords();
  ASSERT_TRUE(NetworkCheck(net));

  // Every subset of a seeded draw: the sub-network holds the lines that
  // join two listed points, found both ways, and nothing else.
  std::mt19937 rng(152);
  std::vector<Point2D*> nodes;
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) nodes.push_back(net.GetNodes().GetNext(pos));
  for (int round = 0; round < 20; ++round) {
    PointList listed;
    std::set<const Point2D*> in;
    for (Point2D* p : nodes)
      if (rng() % 2 == 0) listed.AddTail(p), in.insert(p);
    std::multiset<std::pair<double, double>> expected;  // midpoints of the joining lines
    for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) {
      const MLine* l = net.GetNext(pos);
      if (in.count(l->GetP()) != 0 && in.count(l->GetQ()) != 0)
        expected.emplace(std::round((l->GetP()->m_x + l->GetQ()->m_x - 2 * f.ox) / f.s), std::round((l->GetP()->m_y + l->GetQ()->m_y - 2 * f.oy) / f.s));
    }
    NetworkMLine viaRecords;
    viaRecords.BuildFromPoints(listed);
    NetworkMLine viaLines;
    net.BuildSubnetFromPoints(listed, viaLines);
    for (NetworkMLine* sub : {&viaRecords, &viaLines}) {
      ASSERT_TRUE(NetworkCheck(*sub));
      std::multiset<std::pair<double, double>> got;
      for (POSITION pos = sub->GetHeadPosition(); pos != nullptr;) {
        const MLine* l = sub->GetNext(pos);
        got.emplace(std::round((l->GetP()->m_x + l->GetQ()->m_x - 2 * f.ox) / f.s), std::round((l->GetP()->m_y + l->GetQ()->m_y - 2 * f.oy) / f.s));
      }
      EXPECT_EQ(got, expected) << "round " << round;
    }
    sameWords();
    ASSERT_TRUE(NetworkCheck(net));
    listed.RemoveAll();
  }
}

// Saved words come back as they were, records as records.
TEST(NetworkDataWords, PushAndPopRestoreRecordsAndPlainValues) {
  NetworkMLine net;
  const double a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {1, 1};
  net.AddLine(a, b);
  net.AddLine(b, c);
  net.InitEx2(true, true);
  MLine* plain = net.AddLine(c, a);
  plain->SetData(77);
  const void* first = net.GetHead()->GetDataRecord();
  NetworkDataWords* lines = net.PushLineData(true);
  EXPECT_EQ(net.GetHead()->GetData(), 0u);
  EXPECT_FALSE(net.GetHead()->HasDataRecord());
  net.PopLineData(lines);
  EXPECT_EQ(net.GetHead()->GetDataRecord(), first);
  EXPECT_EQ(plain->GetData(), 77u);
  EXPECT_FALSE(plain->HasDataRecord());
  NetworkDataWords* points = net.PushConnectorData();
  net.GetNodes().GetHead()->SetData(5);
  net.PopConnectorData(points);
  EXPECT_NE(Point2DEx::GetEx(net.GetNodes().GetHead()), nullptr);
  plain->SetData(0);
  net.AddToEnds(plain);
  EXPECT_TRUE(NetworkCheck(net));
}

struct BelowCase {
  const char* name;
  bool above, horizontal;
  const char* kept;  // the points of "ABCDE" that remain
};

// Which side the selection compares across: with horizontal set, points
// are compared in y with the lines over whose x range they lie (seen from
// below or above); otherwise in x with the lines over whose y range they
// lie (seen from the left or the right).
TEST_P(NetworkFrames, SelectPointsBelowComparesAcrossTheNamedAxis) {
  const Frame& f = GetParam();
  const BelowCase cases[] = {
      {"horizontal_from_below", false, true, "BCDE"},  // A lies below the horizontal line
      {"horizontal_from_above", true, true, "ACDE"},   // B lies above it
      {"vertical_from_left", false, false, "AE"},      // B, C, D left of the vertical line; A level with its end
      {"vertical_from_right", true, false, "ABCD"},    // E lies right of it
  };
  NetworkMLine net;
  Drawing d{net, f};
  d.Line(0, 1, 4, 1);
  d.Line(6, 0, 6, 4);
  const std::pair<double, double> at[] = {{2, 0}, {2, 2}, {5, 0.5}, {5, 2}, {7, 2}};
  std::vector<std::unique_ptr<Point2D>> pts;
  VynPtrList<Point2D> in;
  for (const auto& [x, y] : at) {
    pts.push_back(std::make_unique<Point2D>(f.X(x), f.Y(y)));
    in.AddTail(pts.back().get());
  }
  for (const BelowCase& c : cases) {
    VynPtrList<Point2D> out;
    Point2D before(0, 0);
    out.AddTail(&before);
    const bool any = net.SelectPointsBelow(in, out, c.above, c.horizontal);
    std::string kept;
    POSITION pos = out.GetHeadPosition();
    EXPECT_EQ(out.GetNext(pos), &before) << c.name;
    while (pos != nullptr) kept += static_cast<char>('A' + (std::find_if(pts.begin(), pts.end(), [&](auto& u) { return u.get() == out.GetAt(pos); }) - pts.begin())), out.GetNext(pos);
    EXPECT_EQ(kept, c.kept) << c.name << " " << f.Name();
    EXPECT_EQ(any, !kept.empty());
    EXPECT_EQ(in.GetCount(), 5);
    out.RemoveAll();
  }
  in.RemoveAll();
  ASSERT_TRUE(NetworkCheck(net));
}

// The node grid is filled once; RebuildGrid takes in nodes added and moved
// since, each in the cell that holds its position.
TEST_P(NetworkFrames, RebuildGridFollowsNodesAddedAndMoved) {
  const Frame& f = GetParam();
  Built b(CaseNamed("grid"), f);
  NetworkMLine& net = b.net;
  net.UpdateGrid();
  ASSERT_EQ(net.GetGrid()->GetCount(0), 9);
  Drawing d{net, f};
  d.Line(2, 2, 5, 7);
  net.GetNodes().GetHead()->Set(f.X(-3), f.Y(4));
  net.UpdateGrid();
  EXPECT_EQ(net.GetGrid()->GetCount(0), 9) << "filled once";
  net.RebuildGrid();
  ASSERT_TRUE(NetworkCheck(net));
  GridElem* grid = net.GetGrid();
  EXPECT_EQ(grid->GetCount(0), 10);
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) {
    Point2D* p = net.GetNodes().GetNext(pos);
    const double v[2] = {p->m_x, p->m_y};
    const NPair cell = grid->GetIndex(v);
    const GridRectElem* r = grid->Get(cell.i, cell.j);
    ASSERT_NE(r, nullptr) << f.Name();
    bool found = false;
    for (POSITION q = r->GetHeadPosition(0); q != nullptr;)
      if (r->GetNext(0, q) == p) found = true;
    EXPECT_TRUE(found) << "node at " << p->m_x << ", " << p->m_y << " " << f.Name();
  }
}

// Building: chains, nodes found by their coordinates, refused arguments;
// queries on empty and built networks.
TEST_P(NetworkFrames, BuildingAndQueriesAtTheirEdges) {
  const Frame& f = GetParam();
  NetworkMLine net;
  Drawing d{net, f};
  EXPECT_EQ(net.GetDist(Point2D(f.X(0), f.Y(0)), false, nullptr), TUL_UNSET);
  EXPECT_EQ(d.To(0, 0), nullptr);
  EXPECT_EQ(net.GetNodes().GetCount(), 1);
  EXPECT_EQ(net.GetCount(), 0);
  MLine* first = d.To(4, 0);
  ASSERT_NE(first, nullptr);
  net.End();
  EXPECT_EQ(net.GetChainPoint(), nullptr);
  EXPECT_EQ(d.To(4, 0), nullptr) << "a chain starts at the existing node";
  MLine* up = d.To(4, 3);
  EXPECT_EQ(up->GetP(), first->GetQ());
  EXPECT_EQ(net.GetNodes().GetCount(), 3);
  EXPECT_EQ(net.AddLine(first->GetP(), nullptr), nullptr);
  EXPECT_EQ(net.GetCount(), 2);
  ASSERT_TRUE(NetworkCheck(net));

  net.InitEx();
  EXPECT_EQ(net.AddLineEx(first->GetQ(), first->GetP()), nullptr) << "linked already";
  MLine* diag = net.AddLineEx(first->GetP(), up->GetQ());
  ASSERT_NE(diag, nullptr);
  net.AddToEnds(diag);
  ASSERT_TRUE(NetworkCheck(net));

  // Distances to segments, not to their carriers: beyond the end of the
  // base the nearest point is its end.
  Point2D near;
  const Point2D beyond(f.X(6), f.Y(-1));
  EXPECT_NEAR(net.GetDist(beyond, false, &near), std::sqrt(5.0) * f.s, f.Tol());
  testutil::ExpectPoint(near, f.X(4), f.Y(0), f.Tol());
  EXPECT_NEAR(net.GetDist(Point2D(f.X(2), f.Y(-1)), false, &near), f.s, f.Tol());
  EXPECT_NEAR(net.GetDist(Point2D(f.X(4), f.Y(2.5)), true, &near), 0.5 * f.s, f.Tol());
  testutil::ExpectPoint(near, f.X(4), f.Y(3), f.Tol());

  EXPECT_EQ(net.FindPointGeom(f.X(4), f.Y(3)), up->GetQ());
  EXPECT_EQ(net.FindPointGeom(f.X(4) + 0.01 * f.s, f.Y(3)), nullptr);
  RangeR1 band;
  band.Set(f.Y(2), f.Y(5));
  POSITION found = net.FindConnectorIn(1, band);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(net.GetNodes().GetAt(found), up->GetQ());
  band.Set(f.X(5), f.X(9));
  EXPECT_EQ(net.FindConnectorIn(0, band), nullptr);

  RangeR12D box;
  net.GetBounds(box);
  EXPECT_NEAR(net.GetSize(), 4 * f.s, f.Tol());
  EXPECT_TRUE(net.IsValid());
  EXPECT_TRUE(net.IsValidEx());
}

// Copies: nodes with and without records, depths and line order, the maps
// left in the source's words when asked for.
TEST_P(NetworkFrames, CopyKeepsDepthsOrderAndMapsOnRequest) {
  const Frame& f = GetParam();
  Built b(CaseNamed("concave"), f);
  NetworkMLine& src = b.net;
  src.SetPenStyle(3);
  float depth = 1.0f;
  src.InitEx();
  for (POSITION pos = src.GetNodes().GetHeadPosition(); pos != nullptr;) Point2DEx::GetEx(src.GetNodes().GetNext(pos))->SetDepth(depth++);
  Point2D* bare = src.GetNodes().GetTail();
  bare->ClearExLayer();
  NetworkMLine copy;
  copy.Copy(&src, true, false, false);
  ASSERT_TRUE(NetworkCheck(copy));
  EXPECT_EQ(copy.GetPenStyle(), 3);
  POSITION pc = copy.GetNodes().GetHeadPosition();
  for (POSITION ps = src.GetNodes().GetHeadPosition(); ps != nullptr;) {
    Point2D* s = src.GetNodes().GetNext(ps);
    Point2D* t = copy.GetNodes().GetNext(pc);
    EXPECT_NE(s, t);
    EXPECT_TRUE(t->IsSame(s, 0.0));
    const Point2DEx* es = Point2DEx::GetEx(s);
    const Point2DEx* et = Point2DEx::GetEx(t);
    ASSERT_EQ(et == nullptr, es == nullptr);
    if (es == nullptr) continue;
    EXPECT_EQ(et->GetDepth(), es->GetDepth());
    EXPECT_EQ(et->IsSorted(), es->IsSorted());
    for (int i = 0; i < es->GetCount(); ++i) EXPECT_TRUE(et->GetProximityPoint(i)->IsSame(es->GetProximityPoint(i), 0.0));
  }
  RangeR1 z;
  copy.GetZRange(z);
  EXPECT_EQ(z.GetMin(), 1.0);
  EXPECT_EQ(z.GetMax(), 5.0);

  // The maps: each source line's word names its copy (a plain value).
  NetworkMLine mapped;
  mapped.Copy(&src, false, true, false);
  POSITION pm = mapped.GetHeadPosition();
  for (POSITION ps = src.GetHeadPosition(); ps != nullptr;) {
    MLine* l = src.GetNext(ps);
    EXPECT_EQ(l->GetData(), reinterpret_cast<std::uintptr_t>(mapped.GetNext(pm)));
    EXPECT_FALSE(l->HasDataRecord());
    l->SetData(0);
  }
  ASSERT_TRUE(NetworkCheck(src));
  bare->SetData(0);
}

// UpdateStateEx destroys zero-length lines and the nodes no line uses any
// more (the leak check of the sanitiser watches the rest).
TEST_P(NetworkFrames, UpdateStateExDropsZeroLinesAndUnusedNodes) {
  const Frame& f = GetParam();
  NetworkMLine net;
  Drawing d{net, f};
  d.Line(0, 0, 1, 0), d.Line(1, 0, 1, 1);
  Point2D* lone = net.AddPoint(f.X(7), f.Y(7));
  Point2D* twin = new Point2D(f.X(1), f.Y(1));
  net.GetNodes().AddTail(twin);
  net.AddLine(net.FindPointGeom(f.X(1), f.Y(1)), twin);
  net.InitEx2(true, true);
  ASSERT_TRUE(NetworkCheck(net));
  ASSERT_EQ(net.GetCount(), 3);
  net.UpdateStateEx();
  net.UpdatePositions();
  ASSERT_TRUE(NetworkCheck(net));
  EXPECT_EQ(net.GetCount(), 2);
  EXPECT_EQ(net.GetNodes().GetCount(), 3);
  EXPECT_EQ(net.GetNodes().Find(lone), nullptr);
  EXPECT_EQ(net.GetNodes().Find(twin), nullptr);
}

// A network without lines leaves its nodes alone when cleared with its
// records: their owner may be elsewhere.
TEST(NetworkClear, ClearAllExWithoutLinesKeepsTheNodes) {
  NetworkMLine net;
  net.AddPoint(1, 2);
  net.AddPoint(3, 4);
  net.ClearAllEx();
  EXPECT_EQ(net.GetNodes().GetCount(), 2);
  net.ClearAll();
  EXPECT_EQ(net.GetNodes().GetCount(), 0);
}

// Near nodes against all pairs measured here: each pair (later, earlier)
// within the tolerance, once.
TEST_P(NetworkFrames, CompileNearPointsFindsEveryPairWithinTheTolerance) {
  const Frame& f = GetParam();
  std::mt19937 rng(1152);
  std::uniform_real_distribution<double> u(0.0, 10.0);
  NetworkMLine net;
  std::vector<Point2D*> nodes;
  for (int i = 0; i < 120; ++i) nodes.push_back(net.AddPoint(f.X(u(rng)), f.Y(u(rng))));
  const double tol = 0.6 * f.s;
  BiNearSet<Point2D> set;
  net.CompileNearPoints(tol, set);
  std::set<std::pair<const Point2D*, const Point2D*>> expected;
  for (size_t i = 0; i < nodes.size(); ++i)
    for (size_t j = i + 1; j < nodes.size(); ++j)
      if (std::hypot(nodes[i]->m_x - nodes[j]->m_x, nodes[i]->m_y - nodes[j]->m_y) <= tol) expected.emplace(nodes[j], nodes[i]);
  std::set<std::pair<const Point2D*, const Point2D*>> got;
  for (POSITION pos = set.GetHeadPosition(); pos != nullptr;) {
    const VynPair<Point2D>* pair = set.GetNext(pos);
    got.emplace(pair->m_pFirst, pair->m_pSecond);
  }
  EXPECT_GT(expected.size(), 10u);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(static_cast<size_t>(set.GetCount()), expected.size());
  net.ClearAll();
}

// Lines join the first strip that starts (or, with two connectors or
// more, ends) at one of their ends; the others start strips of their own.
TEST(NetworkIsolatedStrips, LinesJoinTheStripAtTheirEnds) {
  NetworkMLine net;
  const double a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {2, 0}, d[2] = {5, 5}, e[2] = {6, 5};
  net.AddLine(a, b);
  net.AddLine(b, c);
  net.AddLine(d, e);
  CPtrList strips;
  net.CompileIsolatedStrips(nullptr);
  net.CompileIsolatedStrips(&strips);
  ASSERT_EQ(strips.GetCount(), 2);
  auto* first = static_cast<MLineStrip*>(strips.GetHead());
  auto* second = static_cast<MLineStrip*>(strips.GetTail());
  EXPECT_EQ(first->GetCount(), 2);
  EXPECT_TRUE(IsChain(*first, false));
  EXPECT_EQ(second->GetCount(), 1);
  EXPECT_EQ(second->GetHead(), net.GetTail());
  FreeStrips(strips);
  EXPECT_TRUE(NetworkCheck(net));
}

// Edge records go on from the head until a line's word is taken; the
// positions stop at the first line without one, nodes then untouched.
TEST(NetworkRecords, UpgradeLinesAndPositionsStopAtTheFirstTakenWord) {
  NetworkMLine net;
  const double a[2] = {0, 0}, b[2] = {1, 0}, c[2] = {1, 1}, d[2] = {0, 1};
  MLine* l0 = net.AddLine(a, b);
  MLine* l1 = net.AddLine(b, c);
  MLine* l2 = net.AddLine(c, d);
  l1->SetData(9);
  net.InitEx();
  net.UpgradeLines();
  EXPECT_NE(MLineEx::GetEx(l0), nullptr);
  EXPECT_EQ(MLineEx::GetEx(l1), nullptr);
  EXPECT_EQ(MLineEx::GetEx(l2), nullptr);
  net.UpdatePositions(true, true);
  EXPECT_EQ(MLineEx::GetEx(l0)->GetPosition(), net.GetHeadPosition());
  EXPECT_EQ(Point2DEx::GetEx(net.GetNodes().GetHead())->GetPosition(), nullptr);
  net.UpdatePositions();
  EXPECT_EQ(Point2DEx::GetEx(net.GetNodes().GetHead())->GetPosition(), net.GetNodes().GetHeadPosition());
  EXPECT_TRUE(NetworkCheck(net));
  l1->SetData(0);
}

// Flags go to the nodes (which 0) and nowhere else.
TEST(NetworkFlags, SetBoolReachesTheNodesOnly) {
  NetworkMLine net;
  const double a[2] = {0, 0}, b[2] = {1, 0};
  net.AddLine(a, b);
  net.SetBool(1, Elemt::eBoolPrimary, true);
  EXPECT_FALSE(net.GetNodes().GetHead()->IsPrimary());
  net.SetBool(0, Elemt::eBoolPrimary, true);
  EXPECT_TRUE(net.GetNodes().GetHead()->IsPrimary());
  EXPECT_TRUE(net.GetNodes().GetTail()->IsPrimary());
  EXPECT_FALSE(net.GetHead()->IsPrimary());
  EXPECT_TRUE(NetworkCheck(net));
}

// Corner marks over the separated strips: the straight-through node of an
// open path is marked, its ends (one line each) are not; the records stay.
TEST_P(NetworkFrames, MarkNonClosedCurvePointsMarksStraightThroughNodes) {
  const Frame& f = GetParam();
  NetworkMLine net;
  Drawing d{net, f};
  d.To(0, 0), d.To(1, 0), d.To(2, 0), d.To(2, 1);
  net.End();
  net.InitEx2(true, true);
  net.MarkNonClosedCurvePoints(3.0, 3.0);
  ASSERT_TRUE(NetworkCheck(net));
  EXPECT_FALSE(net.FindPointGeom(f.X(0), f.Y(0))->IsPrimary());
  EXPECT_TRUE(net.FindPointGeom(f.X(1), f.Y(0))->IsPrimary());
  EXPECT_FALSE(net.FindPointGeom(f.X(2), f.Y(0))->IsPrimary()) << "a right angle";
  EXPECT_FALSE(net.FindPointGeom(f.X(2), f.Y(1))->IsPrimary());
}

// Random 4-connected sets of unit cells drawn with all their sides: the
// outer boundary walk against a flood fill from the outside (cells the fill
// does not reach are enclosed). Sets that touch themselves at a corner give
// boundaries pinched there.
TEST_P(NetworkFrames, ExternalEdgeOfCellSetsMatchesAFloodFill) {
  const Frame& f = GetParam();
  constexpr int W = 9;  // cells 1..W-2 on each axis; a free border around
  std::mt19937 rng(1153);
  for (int round = 0; round < 30; ++round) {
    std::vector<std::vector<bool>> in(W, std::vector<bool>(W, false));
    std::vector<std::pair<int, int>> cells = {{W / 2, W / 2}};
    in[W / 2][W / 2] = true;
    while (cells.size() < 18) {
      auto [i, j] = cells[rng() % cells.size()];
      const int dir = static_cast<int>(rng() % 4);
      i += dir == 0 ? 1 : dir == 1 ? -1 : 0;
      j += dir == 2 ? 1 : dir == 3 ? -1 : 0;
      if (i < 1 || j < 1 || i > W - 2 || j > W - 2 || in[i][j]) continue;
      in[i][j] = true;
      cells.emplace_back(i, j);
    }
    std::vector<std::vector<bool>> out(W, std::vector<bool>(W, false));
    std::vector<std::pair<int, int>> todo = {{0, 0}};
    out[0][0] = true;
    while (!todo.empty()) {
      auto [i, j] = todo.back();
      todo.pop_back();
      for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int a = i + di, b = j + dj;
        if (a < 0 || b < 0 || a >= W || b >= W || out[a][b] || in[a][b]) continue;
        out[a][b] = true;
        todo.emplace_back(a, b);
      }
    }
    int enclosed = 0, boundary = 0;
    for (int i = 0; i < W; ++i)
      for (int j = 0; j < W; ++j) {
        if (!out[i][j]) ++enclosed;
        if (i + 1 < W && out[i][j] != out[i + 1][j]) ++boundary;
        if (j + 1 < W && out[i][j] != out[i][j + 1]) ++boundary;
      }
    NetworkMLine net;
    Drawing d{net, f};
    std::set<std::vector<int>> sides;
    for (auto [i, j] : cells)
      for (const std::vector<int>& side : {std::vector<int>{i, j, i + 1, j}, {i, j + 1, i + 1, j + 1}, {i, j, i, j + 1}, {i + 1, j, i + 1, j + 1}})
        if (sides.insert(side).second) d.Line(side[0], side[1], side[2], side[3]);
    net.InitEx();
    MLineStrip edge;
    ASSERT_TRUE(net.GetExternalEdge(edge)) << "round " << round;
    ASSERT_TRUE(NetworkCheck(net));
    EXPECT_EQ(edge.GetCount(), boundary) << "round " << round;
    EXPECT_TRUE(IsChain(edge, true)) << "round " << round;
    EXPECT_NEAR(ChainArea(edge), enclosed * f.s * f.s, 1e-8 * f.s * f.s) << "round " << round << " " << f.Name();
    edge.RemoveAll();
  }
}

// Break points end lines but are never nodes: a rebuilt node list leaves
// them out (listed twice they would be destroyed twice), and copies map the
// lines' ends onto the copied break points.
TEST_P(NetworkFrames, BreakPointsAreCopiedAndNeverBecomeNodes) {
  const Frame& f = GetParam();
  NetworkMLine net;
  Drawing d{net, f};
  d.Line(0, 0, 2, 0);
  auto* cut = new Point2D(f.X(3), f.Y(0));
  net.GetBreakPoints().AddTail(cut);
  MLine* stub = net.AddLine(net.FindPointGeom(f.X(2), f.Y(0)), cut);
  net.InitEx2(true, true);
  ASSERT_TRUE(NetworkCheck(net));
  net.UpdateStateEx();
  net.UpdatePositions();
  ASSERT_TRUE(NetworkCheck(net));
  EXPECT_EQ(net.GetNodes().GetCount(), 2);
  EXPECT_EQ(net.GetNodes().Find(cut), nullptr);
  NetworkMLine copy;
  copy.Copy(&net, true, false, false);
  ASSERT_TRUE(NetworkCheck(copy));
  ASSERT_EQ(copy.GetBreakPoints().GetCount(), 1);
  Point2D* copiedCut = copy.GetBreakPoints().GetHead();
  EXPECT_NE(copiedCut, cut);
  EXPECT_TRUE(copiedCut->IsSame(cut, 0.0));
  EXPECT_EQ(copy.GetTail()->GetQ(), copiedCut);
  EXPECT_EQ(net.GetTail(), stub);
}

INSTANTIATE_TEST_SUITE_P(Frames, NetworkFrames, ::testing::ValuesIn(testutil::Frames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

}  // namespace
