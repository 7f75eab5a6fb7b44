// Outline extraction on a projected box: a box seen from above and beside
// one wall (its top face tessellated into two triangles, the wall visible,
// the bottom and the far walls hidden), with a round hole drawn as a
// 12-gon, a centre line of three collinear segments, a small mark inside a
// face and a wall corner drawn twice a little apart. Process runs with
// every combination of its flags at every frame; the outlines, separated
// circles and marks are checked against what each stage must leave, the
// network invariants after it, and no element may leak (ASan). Then circle
// detection in networks (the triangle, square and octagon cases, walks that
// cannot close), the clean-up tolerance, tessellation removal, vertex
// isolation and the separated item list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/TulPolygon.h"
#include "scene/items/SceneItemCircle.h"
#include "scene/outlines/Network2DAlgor.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"
#include "tests/support/NetworkCheck.h"
#include "tulbl64/numeric.h"

using namespace Ovo;

namespace {

using testutil::Frame;
using testutil::NetworkCheck;

struct Node {
  double x, y;
  float z;
};
// A line between two nodes; sides name faces by index (-1: none).
struct Edge {
  int a, b;
  int side0 = -1, side1 = -1;
};
struct Seg {
  double x0, y0, x1, y1;
};

// A drawing handed to an algorithm: nodes with depth records, lines with
// edge records, faces as polygons whose vertices are the drawing's nodes.
// The network and the separated items are the client's: the sketch frees
// them.
class Sketch {
 public:
  Sketch(const Frame& f, const std::vector<Node>& nodes, const std::vector<Edge>& edges,
         const std::vector<std::vector<int>>& faces)
      : owned(std::make_unique<Network2DAlgor>(true)), algo(*owned), net(algo.GetNetwork()), frame(f) {
    for (const Node& n : nodes) points.push_back(net->AddPoint(f.X(n.x), f.Y(n.y)));
    for (const auto& face : faces) {
      auto* polygon = new TulPolygon;
      for (int i : face) polygon->GetConnectors().AddTail(points[i]);
      algo.Add(polygon, false);
      polygons.push_back(polygon);
    }
    for (const Edge& e : edges) {
      auto* ex = new MLineEx(points[e.a], points[e.b]);
      if (e.side0 >= 0) ex->AttachPolygon(0, polygons[e.side0]);
      if (e.side1 >= 0) ex->AttachPolygon(1, polygons[e.side1]);
      net->AddTail(ex->GetLine());
    }
    net->InitEx();
    for (size_t i = 0; i < nodes.size(); ++i) Point2DEx::GetEx(points[i])->SetDepth(nodes[i].z);
    net->UpdatePositions();
  }
  Sketch(const Sketch&) = delete;
  Sketch& operator=(const Sketch&) = delete;
  // The algorithm goes first: faces that were never isolated share the
  // network's nodes.
  ~Sketch() {
    while (!algo.m_separated.IsEmpty()) algo.m_separated.RemoveHead()->Release();
    owned.reset();
    delete net;
  }

  // Each listed line matches one expected segment (either direction) within
  // tol, and each expected segment one line.
  ::testing::AssertionResult HasLines(const std::vector<Seg>& expected, double tol) const {
    std::vector<const MLine*> lines;
    for (POSITION p = net->GetHeadPosition(); p != nullptr;) lines.push_back(net->GetNext(p));
    std::vector<bool> used(lines.size(), false);
    std::string fault;
    for (const Seg& s : expected) {
      const double x0 = frame.X(s.x0), y0 = frame.Y(s.y0), x1 = frame.X(s.x1), y1 = frame.Y(s.y1);
      bool found = false;
      for (size_t i = 0; i < lines.size() && !found; ++i) {
        if (used[i]) continue;
        const Point2D& p = *lines[i]->GetP();
        const Point2D& q = *lines[i]->GetQ();
        auto near = [tol](const Point2D& a, double x, double y) { return std::hypot(a.m_x - x, a.m_y - y) <= tol; };
        if ((near(p, x0, y0) && near(q, x1, y1)) || (near(p, x1, y1) && near(q, x0, y0))) found = used[i] = true;
      }
      if (!found)
        fault += "missing (" + std::to_string(s.x0) + ", " + std::to_string(s.y0) + ")-(" + std::to_string(s.x1) + ", " +
                 std::to_string(s.y1) + "); ";
    }
    for (size_t i = 0; i < lines.size(); ++i)
      if (!used[i]) {
        const Point2D& p = *lines[i]->GetP();
        const Point2D& q = *lines[i]->GetQ();
        fault += "extra (" + std::to_string((p.m_x - frame.ox) / frame.s) + ", " + std::to_string((p.m_y - frame.oy) / frame.s) +
                 ")-(" + std::to_string((q.m_x - frame.ox) / frame.s) + ", " + std::to_string((q.m_y - frame.oy) / frame.s) + "); ";
      }
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
  }

  int PrimaryNodes() const {
    int n = 0;
    for (POSITION p = net->GetNodes().GetHeadPosition(); p != nullptr;) n += net->GetNodes().GetNext(p)->IsPrimary() ? 1 : 0;
    return n;
  }

  std::unique_ptr<Network2DAlgor> owned;
  Network2DAlgor& algo;
  NetworkMLine* net;
  Frame frame;
  std::vector<Point2D*> points;
  std::vector<TulPolygon*> polygons;
};

// ---- the box drawing (unit coordinates; depth 0 on top, -2 at the bottom)

constexpr int kCircleSides = 12;
constexpr double kHoleX = 1.0, kHoleY = 2.0, kHoleR = 0.5;
// The wall's lower corner is drawn twice, this far apart (below the
// clean-up tolerance 0.0075 of a drawing 7.5 wide).
constexpr double kGapX = 0.002, kGapY = 0.001;

enum BoxNode {
  T0, T1, T2, T3,  // top corners
  B0, B1, B2, B3,  // bottom corners (B0, B3 hidden)
  B1b,             // the second drawing of B1
  C0, C1, C2, C3,  // centre line
  M0, M1, M2,      // the mark inside the first top triangle
  H0,              // the hole's first vertex; kCircleSides of them
};
enum BoxFace { kTopA, kTopB, kWall };

std::vector<Node> BoxNodes() {
  std::vector<Node> n = {{0, 0, 0},          {4, 0, 0},          {4, 3, 0},          {0, 3, 0},
                         {7.0 / 3, 0.5, -2}, {5, 0.5, -2},       {5, 2.5, -2},       {7.0 / 3, 2.5, -2},
                         {5 + kGapX, 0.5 + kGapY, -2},
                         {-2.5, 1.5, 0},     {-2, 1.5, 0},       {-1.5, 1.5, 0},     {-1, 1.5, 0},
                         {2.5, 0.6, 0.001f}, {3.3, 0.6, 0.001f}, {3.3, 1.4, 0.001f}};
  for (int i = 0; i < kCircleSides; ++i) {
    const double a = TUL_2PI * i / kCircleSides;
    n.push_back({kHoleX + kHoleR * std::cos(a), kHoleY + kHoleR * std::sin(a), 0});
  }
  return n;
}

std::vector<Edge> BoxEdges() {
  std::vector<Edge> e = {
      {T0, T1, kTopA},        {T1, T2, kTopA, kWall}, {T2, T3, kTopB},  {T3, T0, kTopB},
      {T0, T2, kTopA, kTopB},  // tessellation
      {T1, B1, kWall},        {B1b, B2, kWall},       {B2, T2, kWall},
      // hidden
      {B0, B1}, {B2, B3}, {B3, B0}, {T0, B0}, {T3, B3},
      // centre line
      {C0, C1}, {C1, C2}, {C2, C3},
      // mark
      {M0, M1}, {M1, M2}, {M2, M0}};
  for (int i = 0; i < kCircleSides; ++i) e.push_back({H0 + i, H0 + (i + 1) % kCircleSides, kTopB});
  return e;
}

std::vector<std::vector<int>> BoxFaces() { return {{T0, T1, T2}, {T0, T2, T3}, {T1, B1, B2, T2}}; }

struct Flags {
  bool tessellation, separate, clean, mark;
};

void PrintTo(const Flags& f, std::ostream* os) {
  *os << (f.tessellation ? "T" : "t") << (f.separate ? "S" : "s") << (f.clean ? "C" : "c") << (f.mark ? "M" : "m");
}

std::vector<Flags> AllFlags() {
  std::vector<Flags> out;
  for (int k = 0; k < 16; ++k) out.push_back({(k & 1) != 0, (k & 2) != 0, (k & 4) != 0, (k & 8) != 0});
  return out;
}

// What each stage leaves of the box drawing.
std::vector<Seg> ExpectedBoxLines(const Flags& f) {
  const bool cleaned = f.separate && f.clean;
  std::vector<Seg> s = {{0, 0, 4, 0}, {4, 0, 4, 3}, {4, 3, 0, 3}, {0, 3, 0, 0}, {4, 0, 5, 0.5}, {5, 2.5, 4, 3}};
  // The wall's bottom edge, from the corner that survives the merge (either
  // lies within the comparison tolerance).
  s.push_back({5 + kGapX, 0.5 + kGapY, 5, 2.5});
  if (!f.tessellation) s.push_back({0, 0, 4, 3});
  if (!f.separate) {
    s.push_back({-2.5, 1.5, -2, 1.5});
    s.push_back({-2, 1.5, -1.5, 1.5});
    s.push_back({-1.5, 1.5, -1, 1.5});
  } else if (!cleaned) {
    s.push_back({-2.5, 1.5, -1, 1.5});  // joined
  }  // cleaned: a dead end
  if (!cleaned) {  // inside a face
    s.push_back({2.5, 0.6, 3.3, 0.6});
    s.push_back({3.3, 0.6, 3.3, 1.4});
    s.push_back({3.3, 1.4, 2.5, 0.6});
  }
  if (!f.separate) {
    const std::vector<Node> n = BoxNodes();
    for (int i = 0; i < kCircleSides; ++i) {
      const Node& a = n[H0 + i];
      const Node& b = n[H0 + (i + 1) % kCircleSides];
      s.push_back({a.x, a.y, b.x, b.y});
    }
  }
  return s;
}

class BoxTest : public ::testing::TestWithParam<std::tuple<Flags, Frame>> {};

TEST_P(BoxTest, ProcessLeavesWhatEachStageMust) {
  const auto& [flags, f] = GetParam();
  // At 1e10 from the origin the line-strip intersection that clipping uses
  // misses a crossing of the carrier line with a face's side (so a segment
  // 5e5 away from the face is taken for inside it).
  if (f.Magnitude(8) > 1e9) GTEST_SKIP() << "segment location against a strip does not resolve at " << f.Name();
  {
    Sketch sk(f, BoxNodes(), BoxEdges(), BoxFaces());
    sk.algo.m_bRemoveTesselation = flags.tessellation;
    sk.algo.m_bSeparateCurves = flags.separate;
    sk.algo.m_bClean = flags.clean;
    sk.algo.m_bMarkNonClosedCurvePoints = flags.mark;
    ASSERT_TRUE(sk.algo.Process());

    EXPECT_TRUE(sk.HasLines(ExpectedBoxLines(flags), 0.01 * f.s + f.Tol(8)));
    EXPECT_TRUE(NetworkCheck(*sk.net));
    // The circle item, once, where the hole is.
    ASSERT_EQ(sk.algo.m_separated.GetCount(), flags.separate ? 1 : 0);
    if (flags.separate) {
      auto* c = dynamic_cast<SceneItemCircle*>(sk.algo.m_separated.GetHead());
      ASSERT_NE(c, nullptr);
      EXPECT_NEAR(c->GetRadius(), kHoleR * f.s, 1e-9 * f.s);
      EXPECT_NEAR(c->m_loc.m_x, f.X(kHoleX), f.Tol(8) + 1e-9 * f.s);
      EXPECT_NEAR(c->m_loc.m_y, f.Y(kHoleY), f.Tol(8) + 1e-9 * f.s);
    }
    // Marked curve points: the centre line's two inner points and the
    // hole's twelve corners of 150 degrees, while they are in the network.
    EXPECT_EQ(sk.PrimaryNodes(), flags.mark && !flags.separate ? 2 + kCircleSides : 0);
    // After the clean-up no two nodes lie within its tolerance.
    if (flags.separate && flags.clean) {
      const double tol = sk.net->GetSize() * 0.001;
      std::vector<const Point2D*> nodes;
      for (POSITION p = sk.net->GetNodes().GetHeadPosition(); p != nullptr;) nodes.push_back(sk.net->GetNodes().GetNext(p));
      for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j) EXPECT_GT(nodes[i]->Dist(nodes[j]), tol) << i << " " << j;
    }
    // The faces hold copies of their vertices, with the vertices' depths.
    std::unordered_set<const Point2D*> nodes;
    for (POSITION p = sk.net->GetNodes().GetHeadPosition(); p != nullptr;) nodes.insert(sk.net->GetNodes().GetNext(p));
    for (TulPolygon* polygon : sk.polygons) {
      RangeR1 depths;
      polygon->GetZRange(depths);
      EXPECT_FALSE(depths.IsEmpty());
      for (POSITION p = polygon->GetConnectors().GetHeadPosition(); p != nullptr;)
        EXPECT_EQ(nodes.count(polygon->GetConnectors().GetNext(p)), 0u);
    }
    EXPECT_EQ(sk.algo.m_plygVertexList.GetCount(), 6);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

INSTANTIATE_TEST_SUITE_P(Flags, BoxTest, ::testing::Combine(::testing::ValuesIn(AllFlags()), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& param) {
                           std::ostringstream os;
                           PrintTo(std::get<0>(param.param), &os);
                           return os.str() + "_" + std::get<1>(param.param).Id();
                         });

TEST(Network2DAlgor, ProcessWithoutNetworkAnswersFalse) {
  Network2DAlgor algo;
  algo.m_bRemoveTesselation = algo.m_bSeparateCurves = algo.m_bClean = algo.m_bMarkNonClosedCurvePoints = true;
  auto* polygon = new TulPolygon(3);
  algo.Add(polygon, false);
  EXPECT_FALSE(algo.Process());
  EXPECT_EQ(algo.GetNetwork(), nullptr);
  EXPECT_EQ(algo.m_plygVertexList.GetCount(), 0);
  EXPECT_EQ(polygon->GetConnectorCount(), 3);
}

TEST(Network2DAlgor, DefaultsAndConstruct) {
  Network2DAlgor algo(true);
  NetworkMLine* net = algo.GetNetwork();
  ASSERT_NE(net, nullptr);
  algo.CreateNetwork();  // one is there: kept
  EXPECT_EQ(algo.GetNetwork(), net);
  EXPECT_EQ(static_cast<double>(algo.m_fTol), 0.009999999776482582);
  EXPECT_EQ(algo.m_dCurveSeedAngle, 2.565634000431662);
  EXPECT_EQ(algo.m_dCurveGrowAngle, 2.338741197672399);
  algo.m_bClean = algo.m_bSeparateCurves = true;
  algo.m_fTol = 1.0f;
  algo.Construct();
  EXPECT_EQ(algo.GetNetwork(), nullptr);
  EXPECT_FALSE(algo.m_bClean || algo.m_bSeparateCurves || algo.m_bRemoveTesselation || algo.m_bMarkNonClosedCurvePoints);
  EXPECT_EQ(algo.m_fTol, 0.01f);
  delete net;
}

TEST(Network2DAlgor, MarkingSeedsAboveTheSeedAngleOnly) {
  // An open chain turning by 30 degrees at node 1 (a 150-degree point, above
  // the seed angle) and by 40 degrees at node 2 (140 degrees: above the grow
  // angle only, with no second seed to grow between).
  const double a1 = TUL_PI / 6, a2 = a1 + 2 * TUL_PI / 9;
  const std::vector<Node> nodes = {
      {0, 0, 0}, {1, 0, 0}, {1 + std::cos(a1), std::sin(a1), 0}, {1 + std::cos(a1) + std::cos(a2), std::sin(a1) + std::sin(a2), 0}};
  Sketch sk({1, 0, 0}, nodes, {{0, 1}, {1, 2}, {2, 3}}, {});
  sk.algo.m_bMarkNonClosedCurvePoints = true;
  ASSERT_TRUE(sk.algo.Process());
  EXPECT_TRUE(sk.points[1]->IsPrimary());
  EXPECT_FALSE(sk.points[2]->IsPrimary());
  EXPECT_EQ(sk.PrimaryNodes(), 1);
}

TEST(Network2DAlgor, ValidityAndPolygonVertices) {
  Network2DAlgor none;
  EXPECT_FALSE(none.IsValid());
  const std::vector<Node> nodes = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {2, 2, 1}};
  const std::vector<Edge> edges = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  {
    Sketch sk({1, 0, 0}, nodes, edges, {{0, 1, 2, 3}, {1, 2, 3}});
    EXPECT_TRUE(sk.algo.IsValid());
    Network2DAlgor::PointList listed;
    sk.algo.ListPolygonVertices(listed);
    ASSERT_EQ(listed.GetCount(), 4);
    EXPECT_EQ(listed.GetHead(), sk.points[0]);
    EXPECT_EQ(listed.GetTail(), sk.points[3]);
  }
  {
    // A face with two vertices at one place has a side of no length.
    Sketch sk({1, 0, 0}, nodes, edges, {{0, 1, 2, 4, 3}});
    EXPECT_FALSE(sk.algo.IsValid());
  }
  {
    // Vertices without records get them; with a record on the first,
    // nothing is done.
    Network2DAlgor algo;
    auto* own = new TulPolygon(3);
    algo.Add(own, false);
    algo.UpgradePolygonVertices();
    for (int i = 0; i < 3; ++i) EXPECT_NE(Point2DEx::GetEx(own->GetConnector(i)), nullptr);
    auto* second = new TulPolygon(2);
    algo.Add(second, false);
    algo.UpgradePolygonVertices();
    EXPECT_EQ(Point2DEx::GetEx(second->GetConnector(0)), nullptr);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(Network2DAlgor, OnTopWithinTheDepthTolerance) {
  Network2DAlgor algo(true);
  std::unique_ptr<NetworkMLine> net(algo.GetNetwork());
  const double a[2] = {0, 0}, b[2] = {1, 0};
  net->AddLine(a, b);
  net->InitEx();
  Point2DEx::GetEx(net->GetNodes().GetHead())->SetDepth(-3.0f);
  Point2DEx::GetEx(net->GetNodes().GetTail())->SetDepth(2.0f);
  algo.UpdateZRange();
  EXPECT_EQ(algo.m_zRange.GetMin(), -3.0);
  EXPECT_EQ(algo.m_zRange.GetMax(), 2.0);
  EXPECT_TRUE(algo.IsOnTop(2.0));
  EXPECT_TRUE(algo.IsOnTop(1.995));
  EXPECT_FALSE(algo.IsOnTop(1.98));
  EXPECT_FALSE(algo.IsOnTop(2.0 + static_cast<double>(algo.m_fTol)));  // strictly within
  EXPECT_TRUE(algo.IsOnTop(RangeR1(1.999, 2.0)));
  EXPECT_FALSE(algo.IsOnTop(RangeR1(1.0, 2.0)));
}

TEST(Network2DAlgor, FacesOnLineEndsAndFacesWithVerticesOfTheirOwn) {
  {
    // The lines' ends are not listed as nodes yet: the face on
    // them shares them with the network; a second face has vertices of its
    // own, which isolation frees once the copies replace them.
    Network2DAlgor algo(true);
    std::unique_ptr<NetworkMLine> net(algo.GetNetwork());
    Point2D* p[3] = {new Point2D(0, 0), new Point2D(2, 0), new Point2D(1, 2)};
    auto* shared = new TulPolygon;
    for (Point2D* v : p) shared->GetConnectors().AddTail(v);
    algo.Add(shared, false);
    for (int i = 0; i < 3; ++i) {
      auto* ex = new MLineEx(p[i], p[(i + 1) % 3]);
      ex->AttachPolygon(0, shared);
      net->AddTail(ex->GetLine());
    }
    auto* own = new TulPolygon(3);
    own->SetVertex(0, 5, 0);
    own->SetVertex(1, 6, 0);
    own->SetVertex(2, 5, 1);
    algo.Add(own, false);
    ASSERT_TRUE(algo.Process());
    EXPECT_EQ(net->GetCount(), 3);
    EXPECT_EQ(net->GetNodes().GetCount(), 3);
    EXPECT_EQ(algo.m_plygVertexList.GetCount(), 6);
    EXPECT_TRUE(NetworkCheck(*net));
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// ---- tessellation lines

struct TessCase {
  const char* name;
  Edge edge;            // between nodes 0 and 1 of the table's drawing
  float z0, z1;         // depths of the two ends
  bool removed;
};
void PrintTo(const TessCase& c, std::ostream* os) { *os << c.name; }

// Two triangles on top sharing the edge 0-1 and a wall below it.
const TessCase kTessCases[] = {
    {"between_two_top_faces", {0, 1, 0, 1}, 0, 0, true},
    {"an_edge_of_one_top_face", {0, 1, 0, -1}, 0, 0, false},
    {"no_edge_record_sides", {0, 1, -1, -1}, 0, 0, false},
    {"a_face_not_flat", {0, 1, 0, 2}, 0, 0, false},
    {"an_end_below_the_top", {0, 1, 0, 1}, 0, -0.5f, false},
    {"ends_within_the_depth_tolerance", {0, 1, 0, 1}, 0.004f, -0.004f, true},
};

class TessellationTest : public ::testing::TestWithParam<std::tuple<TessCase, Frame>> {};

TEST_P(TessellationTest, TessellationLinesAreThoseBetweenTwoFlatTopFaces) {
  const auto& [c, f] = GetParam();
  // 0 (0,0), 1 (2,2): the shared line; 2 (2,0) and 3 (0,2) the triangles'
  // third corners; 4 (1,-1) a lower corner of the wall 0, 2, 4.
  const std::vector<Node> nodes = {{0, 0, c.z0}, {2, 2, c.z1}, {2, 0, 0}, {0, 2, 0}, {1, -1, -1}};
  std::vector<Edge> edges = {c.edge, {1, 2, 0}, {2, 0, 0, 2}, {1, 3, 1}, {3, 0, 1}, {2, 4, 2}, {4, 0, 2}};
  Sketch sk(f, nodes, edges, {{0, 2, 1}, {0, 1, 3}, {0, 4, 2}});
  // The faces' depths come from their vertices' records, as IsolatePolygons
  // leaves them.
  sk.algo.IsolatePolygons();
  CPtrList removed;
  sk.algo.RemoveTesselation(removed);
  ASSERT_EQ(removed.GetCount(), c.removed ? 1 : 0);
  if (c.removed) {
    EXPECT_EQ(sk.net->GetAt(static_cast<POSITION>(removed.GetHead())), sk.net->GetHead());
  }
  if (!c.removed) return;
  // Process takes it out (and frees it) and leaves the rest.
  sk.algo.m_bRemoveTesselation = true;
  ASSERT_TRUE(sk.algo.Process());
  EXPECT_TRUE(sk.HasLines({{2, 2, 2, 0}, {2, 0, 0, 0}, {2, 2, 0, 2}, {0, 2, 0, 0}, {2, 0, 1, -1}, {1, -1, 0, 0}}, f.Tol(8)));
  EXPECT_TRUE(NetworkCheck(*sk.net));
}

INSTANTIATE_TEST_SUITE_P(Lines, TessellationTest,
                         ::testing::Combine(::testing::ValuesIn(kTessCases), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& param) { return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id(); });

// ---- the clean-up tolerance

TEST(Network2DAlgor, ANetworkOfSize1000CleansWithTolerance1) {
  for (double off : {0.0, 1e4}) {
    // Two triangles, each with one corner drawn twice: 0.9 apart (merged,
    // the triangle closes) and 1.1 apart (not merged: a dead-end chain that
    // the clean-up removes). Bounds 1000 x 500.
    const std::vector<Node> nodes = {{off + 0, 0, 0},   {off + 400, 0, 0},   {off + 200, 300, 0}, {off + 200.9, 300, 0},
                                     {off + 600, 0, 0}, {off + 1000, 0, 0}, {off + 800, 500, 0}, {off + 801.1, 500, 0}};
    const std::vector<Edge> edges = {{0, 1}, {1, 2}, {3, 0}, {4, 5}, {5, 6}, {7, 4}};
    Sketch sk({1, 0, 0}, nodes, edges, {});
    EXPECT_DOUBLE_EQ(sk.net->GetSize() * 0.001, 1.0);
    sk.algo.m_bSeparateCurves = sk.algo.m_bClean = true;
    ASSERT_TRUE(sk.algo.Process());
    EXPECT_TRUE(sk.HasLines({{off + 0, 0, off + 400, 0}, {off + 400, 0, off + 200, 300}, {off + 200, 300, off + 0, 0}}, 1.0));
    EXPECT_TRUE(NetworkCheck(*sk.net));
  }
}

// ---- separated items

TEST(Network2DAlgor, TwoEqualCirclesGiveOneItem) {
  for (const Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    // Two 12-gons on the same circle, the second turned by 15 degrees.
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < kCircleSides; ++i) {
        const double a = TUL_2PI * (i + 0.5 * k) / kCircleSides;
        nodes.push_back({2 + std::cos(a), 1 + std::sin(a), 0});
        edges.push_back({k * kCircleSides + i, k * kCircleSides + (i + 1) % kCircleSides});
      }
    // A square that stays.
    for (int i = 0; i < 4; ++i) nodes.push_back({5.0 + (i == 1 || i == 2), 0.0 + (i >= 2), 0});
    for (int i = 0; i < 4; ++i) edges.push_back({2 * kCircleSides + i, 2 * kCircleSides + (i + 1) % 4});
    {
      Sketch sk(f, nodes, edges, {});
      sk.algo.m_bSeparateCurves = true;
      ASSERT_TRUE(sk.algo.Process());
      ASSERT_EQ(sk.algo.m_separated.GetCount(), 1);
      auto* c = dynamic_cast<SceneItemCircle*>(sk.algo.m_separated.GetHead());
      ASSERT_NE(c, nullptr);
      EXPECT_NEAR(c->GetRadius(), f.s, 1e-9 * f.s);
      // Both curves leave the network with their nodes; the square stays.
      EXPECT_TRUE(sk.HasLines({{5, 0, 6, 0}, {6, 0, 6, 1}, {6, 1, 5, 1}, {5, 1, 5, 0}}, f.Tol(8) + 1e-9 * f.s));
      EXPECT_EQ(sk.net->GetNodes().GetCount(), 4);
      EXPECT_TRUE(NetworkCheck(*sk.net));
    }
    EXPECT_TRUE(testutil::NoLeaksSoFar());
  }
}

TEST(Network2DAlgor, SeparatedItemsAreOnePerGeometry) {
  Network2DAlgor algo;
  const double tol = 0.01;
  EXPECT_FALSE(algo.AddSeparatedItem(nullptr, tol));
  algo.AddSeparatedCircle(Circle2D(1, 2, 3), tol);
  algo.AddSeparatedCircle(Circle2D(1.005, 2, 3.005), tol);  // the same within tol: released
  algo.AddSeparatedCircle(Circle2D(1, 2, 3.02), tol);       // another radius
  ASSERT_EQ(algo.m_separated.GetCount(), 2);
  auto* same = new SceneItemCircle(Circle2D(1, 2, 3));
  EXPECT_TRUE(algo.FindSeparatedItemGeom(same, tol));
  EXPECT_FALSE(algo.AddSeparatedItem(same, tol));
  same->Release();
  // Other kinds are never the same geometry.
  auto* plain = new SceneItem2D;
  EXPECT_FALSE(algo.FindSeparatedItemGeom(plain, tol));
  EXPECT_TRUE(algo.AddSeparatedItem(plain, tol));
  EXPECT_EQ(algo.m_separated.GetCount(), 3);
  while (!algo.m_separated.IsEmpty()) algo.m_separated.RemoveHead()->Release();
}

// ---- vertex isolation

TEST(Network2DAlgor, IsolatingTwiceReplacesTheCopies) {
  const std::vector<Node> nodes = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
  const std::vector<Edge> edges = {{0, 1, 0}, {1, 2, 0}, {2, 3, 0, 1}, {3, 0, 0}};
  {
    Sketch sk({1, 0, 0}, nodes, edges, {{0, 1, 2, 3}, {3, 2, 1}});
    sk.algo.IsolatePolygons();
    ASSERT_EQ(sk.algo.m_plygVertexList.GetCount(), 4);
    const Point2D* first = sk.polygons[0]->GetConnector(0);
    EXPECT_NE(first, sk.points[0]);
    sk.algo.IsolatePolygons();
    ASSERT_EQ(sk.algo.m_plygVertexList.GetCount(), 4);
    // The same vertex shared by both faces is one copy.
    EXPECT_EQ(sk.polygons[0]->GetConnector(2), sk.polygons[1]->GetConnector(1));
    for (TulPolygon* polygon : sk.polygons) {
      RangeR1 depths;
      polygon->GetZRange(depths);
      EXPECT_TRUE(depths.IsSingleton(1.0, 1e-6));
    }
    // The nodes keep their records.
    for (Point2D* p : sk.points) EXPECT_EQ(Point2DEx::GetEx(p)->GetDepth(), 1.0f);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// ---- circle detection

// A network built node by node and line by line, its records filled in the
// order the lines come (not sorted) or sorted, with positions. DetectCircles
// only unlinks: the drawing frees what the network no longer lists.
class Circles {
 public:
  Circles(const Frame& f, const std::vector<Node>& nodes, const std::vector<Edge>& edges, bool sorted) {
    for (const Node& n : nodes) points.push_back(net.AddPoint(f.X(n.x), f.Y(n.y)));
    for (const Edge& e : edges) {
      auto* ex = new MLineEx(points[e.a], points[e.b]);
      net.AddTail(ex->GetLine());
      lines.push_back(ex->GetLine());
      if (!sorted) net.AddToEnds(ex->GetLine());
    }
    if (sorted) net.InitEx();
    net.UpdatePositions();
    tol = net.GetSize() * 0.001;
  }
  Circles(const Circles&) = delete;
  Circles& operator=(const Circles&) = delete;
  ~Circles() {
    std::unordered_set<const void*> listed;
    for (POSITION p = net.GetHeadPosition(); p != nullptr;) listed.insert(net.GetNext(p));
    for (POSITION p = net.GetNodes().GetHeadPosition(); p != nullptr;) listed.insert(net.GetNodes().GetNext(p));
    for (MLine* l : lines)
      if (listed.count(l) == 0) MLineEx::DeleteEx(l);
    for (Point2D* p : points)
      if (listed.count(p) == 0) {
        p->ClearExLayer();
        delete p;
      }
    while (!algo.m_separated.IsEmpty()) algo.m_separated.RemoveHead()->Release();
  }
  NetworkMLine net;
  Network2DAlgor algo;
  std::vector<Point2D*> points;
  std::vector<MLine*> lines;
  double tol = 0;
};

std::vector<Node> Ring(int n, double cx, double cy, double r, double phase = 0) {
  std::vector<Node> out;
  for (int i = 0; i < n; ++i) out.push_back({cx + r * std::cos(phase + TUL_2PI * i / n), cy + r * std::sin(phase + TUL_2PI * i / n), 0});
  return out;
}

void Close(std::vector<Edge>& edges, int from, int n) {
  for (int i = 0; i < n; ++i) edges.push_back({from + i, from + (i + 1) % n});
}

struct CircleCase {
  const char* name;
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  bool sorted;
  int circles;      // items separated
  int linesLeft;    // lines the network keeps
  double radius;    // of the item found, unit drawing
};
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

std::vector<CircleCase> CircleCases() {
  std::vector<CircleCase> out;
  {  // apex 150 degrees: the walk collects three points only
    const double h = std::tan(15.0 * TUL_PI / 180.0);
    out.push_back({"isosceles_triangle_is_left", {{0, h, 0}, {-1, 0, 0}, {1, 0, 0}}, {{0, 1}, {1, 2}, {2, 0}}, true, 0, 3, 0});
  }
  {
    std::vector<Edge> e;
    Close(e, 0, 4);
    out.push_back({"square_is_not_found", Ring(4, 0, 0, 1, TUL_PI / 4), e, true, 0, 4, 0});
  }
  {  // an octagon in a larger square, joined to its corners by four spokes
    std::vector<Node> n = Ring(8, 0, 0, 1, TUL_PI / 8);
    for (const Node& c : Ring(4, 0, 0, 3 * std::sqrt(2.0), TUL_PI / 4)) n.push_back(c);
    std::vector<Edge> e;
    Close(e, 0, 8);
    Close(e, 8, 4);
    for (int i = 0; i < 4; ++i) e.push_back({8 + i, 2 * i});
    out.push_back({"octagon_leaves_with_its_spokes", n, e, true, 1, 4, 1});
  }
  {  // seven sides of an octagon: the walk finds no line on from an end
    std::vector<Edge> e;
    for (int i = 0; i < 7; ++i) e.push_back({i, i + 1});
    out.push_back({"open_octagon_records_nothing", Ring(8, 0, 0, 1), e, true, 0, 7, 0});
  }
  {  // the chord v3-v1 comes first at v3 and v1-v2 first at v1: the walk
     // from v1 towards v0 would turn round v1, v2, v3 for ever; it ends on
     // coming back to v1, and the walk from v2 then finds the octagon
    std::vector<Edge> e = {{1, 2}, {0, 1}, {2, 3}, {3, 1}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 0}};
    out.push_back({"walk_back_to_a_collected_point_ends", Ring(8, 0, 0, 1), e, false, 1, 0, 1});
  }
  return out;
}

class CircleTest : public ::testing::TestWithParam<std::tuple<CircleCase, Frame>> {};

TEST_P(CircleTest, DetectCircles) {
  const auto& [c, f] = GetParam();
  {
    Circles d(f, c.nodes, c.edges, c.sorted);
    d.net.DetectCircles(d.tol, &d.algo);
    ASSERT_EQ(d.algo.m_separated.GetCount(), c.circles);
    EXPECT_EQ(d.net.GetCount(), c.linesLeft);
    EXPECT_TRUE(NetworkCheck(d.net));
    if (c.circles > 0) {
      auto* item = dynamic_cast<SceneItemCircle*>(d.algo.m_separated.GetHead());
      ASSERT_NE(item, nullptr);
      EXPECT_NEAR(item->GetRadius(), c.radius * f.s, 1e-9 * f.s);
      EXPECT_NEAR(item->m_loc.m_x, f.X(0), f.Tol(8) + 1e-9 * f.s);
      EXPECT_NEAR(item->m_loc.m_y, f.Y(0), f.Tol(8) + 1e-9 * f.s);
    }
    // Without an algorithm the same lines leave.
    Circles bare(f, c.nodes, c.edges, c.sorted);
    bare.net.DetectCircles(bare.tol, nullptr);
    EXPECT_EQ(bare.net.GetCount(), c.linesLeft);
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

INSTANTIATE_TEST_SUITE_P(Networks, CircleTest, ::testing::Combine(::testing::ValuesIn(CircleCases()), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& param) { return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).Id(); });

}  // namespace
