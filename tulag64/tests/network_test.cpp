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

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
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

}  // namespace
