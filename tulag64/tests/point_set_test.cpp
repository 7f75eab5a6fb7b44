// Point sets: copying with topology, welding (with the network invariants),
// subdivision, place removal, strips and regions, and the union and
// intersection of regions through Set2D. Tables run at the frames; welding
// distances are absolute (1e-8), so the welding tables run where the
// coordinates resolve them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Area.h"
#include "geometry/networks/Place.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/PointSet.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/ArcRegions.h"
#include "tests/support/Frames.h"
#include "tests/support/Geometry.h"
#include "tests/support/NetworkCheck.h"

namespace {

using Ovo::Area;
using Ovo::MLine;
using Ovo::MLineStrip;
using Ovo::Place;
using Ovo::Place0D;
using Ovo::Place1D;
using Ovo::Place2D;
using Ovo::Point2D;
using Ovo::Set1D;
using Ovo::Set2D;
using testutil::ArcLoop;
using testutil::Frame;

// A line over two new points (both handed to the set with the line).
MLine* NewLine(double x0, double y0, double x1, double y1) {
  auto* l = new MLine(Ovo::eLineCreateNone);
  l->SetP(new Point2D(x0, y0));
  l->SetQ(new Point2D(x1, y1));
  return l;
}

// Frames whose coordinates resolve the welding distance: the drawing's
// magnitude at most 1e5 (an ulp there is 1.5e-11).
std::vector<Frame> WeldFrames() {
  std::vector<Frame> out;
  for (const Frame& f : testutil::Frames())
    if (f.Magnitude(4) <= 1e5) out.push_back(f);
  return out;
}

// The x ranges of the set's line places, sorted.
std::vector<std::pair<double, double>> LineSpans(const Set1D& s) {
  std::vector<std::pair<double, double>> out;
  CPtrList lines;
  s.ListElements(1, lines);
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
    auto* l = static_cast<MLine*>(lines.GetNext(pos));
    out.emplace_back(std::min(l->GetP()->m_x, l->GetQ()->m_x), std::max(l->GetP()->m_x, l->GetQ()->m_x));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---- welding

struct WeldCase {
  const char* name;
  double gap;    // absolute distance between the two points
  int expected;  // point places left
};
void PrintTo(const WeldCase& c, std::ostream* os) { *os << c.name; }

class Weld : public ::testing::TestWithParam<std::tuple<WeldCase, Frame>> {};

// Two isolated point places: within 1e-8 they become one.
TEST_P(Weld, NearPointsMergeWithinTheWeldingDistance) {
  const auto& [c, f] = GetParam();
  Set1D s;
  s.AddPoint(new Point2D(f.X(1), f.Y(2)));
  s.AddPoint(new Point2D(f.X(1) + c.gap, f.Y(2)));
  s.WeldDuplicates();
  EXPECT_EQ(s.GetPlaceCount(0), c.expected);
  ASSERT_NE(s.GetOwnNetwork(), nullptr);
  EXPECT_TRUE(testutil::NetworkCheck(*s.GetOwnNetwork()));
  EXPECT_TRUE(s.IsValid());
}

// Two lines whose ends lie the gap apart, each end with a point place:
// welded, the lines share one end point and the network holds three nodes.
TEST_P(Weld, LineEndsMergeIntoOneNode) {
  const auto& [c, f] = GetParam();
  Set1D s;
  MLine* a = NewLine(f.X(0), f.Y(0), f.X(1), f.Y(0));
  MLine* b = NewLine(f.X(1) + c.gap, f.Y(0), f.X(1), f.Y(1));
  s.AddLine(a);
  s.AddLine(b);
  for (MLine* l : {a, b}) {
    s.AddPoint(l->GetP());
    s.AddPoint(l->GetQ());
  }
  s.WeldDuplicates();
  ASSERT_EQ(s.GetPlaceCount(1), 2);
  EXPECT_EQ(s.GetPlaceCount(0), 2 + c.expected);
  CPtrList lines;
  s.ListElements(1, lines);
  auto* l0 = static_cast<MLine*>(lines.GetHead());
  auto* l1 = static_cast<MLine*>(lines.GetTail());
  EXPECT_EQ(l0->GetQ() == l1->GetP(), c.expected == 1);
  ASSERT_NE(s.GetOwnNetwork(), nullptr);
  EXPECT_EQ(s.GetOwnNetwork()->GetNodes().GetCount(), 2 + c.expected);
  EXPECT_TRUE(testutil::NetworkCheck(*s.GetOwnNetwork()));
  EXPECT_TRUE(s.IsValidEx());
}

const WeldCase kWeldCases[] = {
    {"gap_1e_9", 1e-9, 1},
    {"gap_1e_7", 1e-7, 2},
    {"same_place", 0.0, 1},
};

INSTANTIATE_TEST_SUITE_P(Gaps, Weld, ::testing::Combine(::testing::ValuesIn(kWeldCases), ::testing::ValuesIn(WeldFrames())),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).Id();
                         });

// A second weld of the same set rebuilds the network's records from
// scratch: positions and incident lines stay exact.
TEST(WeldAgain, RebuildsTheRecords) {
  Set1D s;
  MLine* a = NewLine(0, 0, 1, 0);
  MLine* b = NewLine(1, 0, 1, 1);
  s.AddLine(a);
  s.AddLine(b);
  for (MLine* l : {a, b}) s.AddPoint(l->GetP()), s.AddPoint(l->GetQ());
  s.WeldDuplicates();
  s.AddLine(NewLine(1, 1, 0, 1));
  s.MakeValid();
  EXPECT_EQ(s.GetPlaceCount(1), 3);
  ASSERT_NE(s.GetOwnNetwork(), nullptr);
  EXPECT_TRUE(testutil::NetworkCheck(*s.GetOwnNetwork()));
}

// ---- copies

// Two lines sharing an end, a point place on that end and an isolated
// point: the copy repeats the topology with elements of its own and leaves
// the source's data words as they were.
TEST(Set1DCopy, KeepsTopologyWithItsOwnElements) {
  Set1D src;
  auto* b = new Point2D(1, 0);
  auto* a = new MLine(Ovo::eLineCreateNone);
  a->SetP(new Point2D(0, 0));
  a->SetQ(b);
  auto* c = new MLine(Ovo::eLineCreateNone);
  c->SetP(b);
  c->SetQ(new Point2D(1, 1));
  src.AddLine(a);
  src.AddLine(c);
  src.AddPoint(b);
  auto* lone = new Point2D(5, 5);
  src.AddPoint(lone);
  b->SetData(77);
  lone->SetData(78);
  a->SetData(79);

  Set1D copy(src);
  ASSERT_EQ(copy.GetPlaceCount(1), 2);
  ASSERT_EQ(copy.GetPlaceCount(0), 2);
  CPtrList lines;
  copy.ListElements(1, lines);
  auto* ca = static_cast<MLine*>(lines.GetHead());
  auto* cc = static_cast<MLine*>(lines.GetTail());
  EXPECT_NE(ca, a);
  EXPECT_NE(cc, c);
  EXPECT_EQ(ca->GetQ(), cc->GetP());
  EXPECT_NE(ca->GetQ(), b);
  CPtrList points;
  copy.ListElements(0, points);
  EXPECT_EQ(points.GetHead(), ca->GetQ());
  auto* clone = static_cast<Point2D*>(points.GetTail());
  EXPECT_NE(clone, lone);
  testutil::ExpectPoint(*clone, 5, 5, 0);
  EXPECT_EQ(b->GetData(), 77u);
  EXPECT_EQ(lone->GetData(), 78u);
  EXPECT_EQ(a->GetData(), 79u);
}

// ---- subdivision

struct CutCase {
  const char* name;
  double from, to;                                 // the cutting piece on the x axis
  std::vector<std::pair<double, double>> spans;    // line spans after
  std::vector<double> points;                      // point places expected at these x
};
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class Subdivide : public ::testing::TestWithParam<std::tuple<CutCase, Frame>> {};

// The line (0, 0)-(4, 0) with point places at its ends, cut by a collinear
// piece (with its end points): the pieces of the line that the cut leaves,
// then the cut's copy; point places at every cut end.
TEST_P(Subdivide, CollinearPieceTakesItsPartOut) {
  const auto& [c, f] = GetParam();
  Set1D s;
  MLine* l = NewLine(f.X(0), f.Y(0), f.X(4), f.Y(0));
  s.AddLine(l);
  s.AddPoint(l->GetP());
  s.AddPoint(l->GetQ());
  Set1D cuts;
  MLine* cut = NewLine(f.X(c.from), f.Y(0), f.X(c.to), f.Y(0));
  cuts.AddLine(cut);
  cuts.AddPoint(cut->GetP());
  cuts.AddPoint(cut->GetQ());
  s.Subdivide(cuts);
  const auto spans = LineSpans(s);
  ASSERT_EQ(spans.size(), c.spans.size());
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_NEAR(spans[i].first, f.X(c.spans[i].first), f.Tol()) << i;
    EXPECT_NEAR(spans[i].second, f.X(c.spans[i].second), f.Tol()) << i;
  }
  for (double x : c.points) {
    Point2D at(f.X(x), f.Y(0));
    EXPECT_NE(s.FindPlaceGeom(at, 0), nullptr) << x;
  }
  EXPECT_TRUE(s.IsValid());
}

const CutCase kCutCases[] = {
    {"middle_piece", 1, 3, {{0, 1}, {1, 3}, {3, 4}}, {0, 1, 3, 4}},
    {"over_the_start", -1, 2, {{-1, 2}, {2, 4}}, {-1, 2, 4}},
    {"at_the_end", 3, 4, {{0, 3}, {3, 4}}, {0, 3, 4}},
    {"the_whole_line", 0, 4, {{0, 4}}, {0, 4}},
};

INSTANTIATE_TEST_SUITE_P(Cuts, Subdivide,
                         ::testing::Combine(::testing::ValuesIn(kCutCases), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).Id();
                         });

// A point cut splits the line there.
TEST(SubdivideAtPoint, SplitsTheLine) {
  for (const Frame& f : testutil::Frames()) {
    Set1D s;
    s.AddLine(NewLine(f.X(0), f.Y(0), f.X(4), f.Y(0)));
    Set1D cuts;
    cuts.AddPoint(new Point2D(f.X(1), f.Y(0)));
    s.Subdivide(cuts);
    const auto spans = LineSpans(s);
    ASSERT_EQ(spans.size(), 2u) << f.Name();
    EXPECT_NEAR(spans[0].second, f.X(1), f.Tol()) << f.Name();
    EXPECT_NEAR(spans[1].first, f.X(1), f.Tol()) << f.Name();
    EXPECT_EQ(s.GetPlaceCount(0), 1) << f.Name();
  }
}

// ---- intersection with a place

// A point place intersected with a line place through it stays the same
// point object; one off the line goes.
TEST(Set1DIntersectPlace, PointOnTheLineStaysTheSameObject) {
  Set1D s;
  auto* on = new Point2D(1, 1);
  s.AddPoint(on);
  s.AddPoint(new Point2D(1, 2));
  Set1D lines;
  lines.AddLine(NewLine(0, 0, 2, 2));
  s.Intersect(lines.GetHead());
  ASSERT_EQ(s.GetCount(), 1);
  EXPECT_EQ(Place0D::Get0D(s.GetHead())->Pt(), on);
}

// ---- removal against an area

struct RemoveCase {
  const char* name;
  Ovo::ETri mode;
  std::vector<const char*> left;  // names of the points left
};
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }

class RemovePlaces : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(RemovePlaces, ByLocationAgainstTheArea) {
  const RemoveCase& c = GetParam();
  Place2D square;
  testutil::BuildLoop(testutil::Box(0, 0, 2, 2), square.GetArea());
  Set1D s;
  const std::vector<std::pair<const char*, Point2D*>> pts = {
      {"inside", new Point2D(1, 1)}, {"boundary", new Point2D(2, 1)}, {"outside", new Point2D(3, 1)}};
  for (const auto& [name, p] : pts) s.AddPoint(p);
  s.RemovePlaces(square.GetArea(), c.mode);
  std::vector<std::string> left;
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) {
    Point2D* p = Place0D::Get0D(s.GetNext(pos))->Pt();
    for (const auto& [name, q] : pts)
      if (q == p) left.emplace_back(name);
  }
  EXPECT_EQ(left, std::vector<std::string>(c.left.begin(), c.left.end()));
  square.GetArea().ClearAll();
}

INSTANTIATE_TEST_SUITE_P(Modes, RemovePlaces,
                         ::testing::Values(RemoveCase{"inside", Ovo::eTriNo, {"boundary", "outside"}},
                                           RemoveCase{"outside", Ovo::eTriYes, {"inside", "boundary"}},
                                           RemoveCase{"boundary", Ovo::eTriUndef, {"inside", "outside"}}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- strips and regions

// The sides of a square in shuffled order, some reversed, chain into one
// closed strip; a second square gives a second strip.
TEST(CollectLinkedComponents, ChainsShuffledSides) {
  Set1D s;
  auto* p0 = new Point2D(0, 0);
  auto* p1 = new Point2D(1, 0);
  auto* p2 = new Point2D(1, 1);
  auto* p3 = new Point2D(0, 1);
  auto side = [](Point2D* a, Point2D* b) {
    auto* l = new MLine(Ovo::eLineCreateNone);
    l->SetP(a);
    l->SetQ(b);
    return l;
  };
  s.AddLine(side(p2, p3));
  s.AddLine(side(p1, p0));  // against the others
  s.AddLine(side(p1, p2));
  s.AddLine(side(p3, p0));
  s.AddLine(NewLine(5, 5, 6, 5));
  CPtrList strips;
  s.CollectLinkedComponents(strips);
  ASSERT_EQ(strips.GetCount(), 2);
  auto* square = static_cast<MLineStrip*>(strips.GetHead());
  EXPECT_EQ(square->GetCount(), 4);
  EXPECT_TRUE(square->IsClosedGeom());
  EXPECT_TRUE(square->IsValidMin());
  for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;) {
    auto* st = static_cast<MLineStrip*>(strips.GetNext(pos));
    st->RemoveAll();
    delete st;
  }
}

// A counter-clockwise and a clockwise loop make an area with one hole; two
// counter-clockwise loops make none and leave the area empty.
TEST(GetArea, OneOuterLoopAndHoles) {
  struct Case {
    ArcLoop inner;
    bool ok;
  };
  for (const Case& c : {Case{testutil::ReverseLoop(testutil::Box(1, 1, 2, 2)), true}, Case{testutil::Box(1, 1, 2, 2), false}}) {
    Set1D s;
    for (const ArcLoop& l : {testutil::Box(0, 0, 3, 3), c.inner}) {
      testutil::HeldStrip h;
      testutil::BuildLoop(l, h.s);
      s.CopyStrip(h.s);
    }
    Area area;
    ASSERT_EQ(s.GetArea(area), c.ok);
    EXPECT_EQ(area.GetCount(), c.ok ? 4 : 0);
    EXPECT_EQ(area.GetHoles().GetSize(), c.ok ? 1 : 0);
    std::vector<MLineStrip*> holes;
    for (INT_PTR i = 0; i < area.GetHoles().GetSize(); ++i) holes.push_back(area.GetHoles().GetAt(i));
    area.RemoveAll();
    for (MLineStrip* h : holes) delete h;
  }
}

struct AssembleCase {
  const char* name;
  std::vector<ArcLoop> loops;
  int regions, holes;
  double area;  // unit drawing
};
void PrintTo(const AssembleCase& c, std::ostream* os) { *os << c.name; }

class Assemble : public ::testing::TestWithParam<std::tuple<AssembleCase, Frame>> {};

TEST_P(Assemble, LoopsBecomeRegionsWithHoles) {
  const auto& [c, f] = GetParam();
  Set1D lines;
  for (const ArcLoop& l : c.loops) {
    testutil::HeldStrip h;
    testutil::BuildLoop(testutil::MapLoop(l, f), h.s);
    lines.CopyStrip(h.s);
  }
  Set2D regions;
  EXPECT_TRUE(regions.Assemble(lines));
  ASSERT_EQ(regions.GetCount(), c.regions);
  int holes = 0;
  double area = 0;
  for (POSITION pos = regions.GetHeadPosition(); pos != nullptr;) {
    auto* r = dynamic_cast<Place2D*>(regions.GetNext(pos));
    ASSERT_NE(r, nullptr);
    holes += static_cast<int>(r->GetArea().GetHoles().GetSize());
    area += testutil::AreaOf(r->GetArea());
  }
  EXPECT_EQ(holes, c.holes);
  EXPECT_NEAR(area, c.area * f.s * f.s, 1e-9 * c.area * f.s * f.s);
}

const AssembleCase kAssembleCases[] = {
    {"square_in_square", {testutil::Box(0, 0, 3, 3), testutil::Box(1, 1, 2, 2)}, 1, 1, 8},
    {"two_squares", {testutil::Box(0, 0, 1, 1), testutil::Box(2, 0, 3, 1)}, 2, 0, 2},
    // An island in the hole is a region of its own.
    {"island_in_hole",
     {testutil::Box(0, 0, 5, 5), testutil::Box(1, 1, 4, 4), testutil::Box(2, 2, 3, 3)},
     2,
     1,
     25 - 9 + 1},
    {"rounded_corner", {testutil::BoxRoundedCorner(0, 0, 2, 2, 1)}, 1, 0, 4 - 1 + M_PI / 4},
};

INSTANTIATE_TEST_SUITE_P(Loops, Assemble,
                         ::testing::Combine(::testing::ValuesIn(kAssembleCases), ::testing::ValuesIn(testutil::Frames())),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).Id();
                         });

// The loop holding another comes first; the loops inside it move out.
TEST(NestedLoops, FoundAndMoved) {
  testutil::HeldStrip big, small, apart;
  testutil::BuildLoop(testutil::Box(0, 0, 3, 3), big.s);
  testutil::BuildLoop(testutil::Box(1, 1, 2, 2), small.s);
  testutil::BuildLoop(testutil::Box(5, 0, 6, 1), apart.s);
  CPtrList loops;
  loops.AddTail(static_cast<void*>(&small.s));
  loops.AddTail(static_cast<void*>(&apart.s));
  loops.AddTail(static_cast<void*>(&big.s));
  const auto pair = Set2D::FindIncidentLoop(loops);
  ASSERT_NE(pair.first, nullptr);
  EXPECT_EQ(loops.GetAt(pair.first), &big.s);
  EXPECT_EQ(loops.GetAt(pair.second), &small.s);
  CPtrList inner;
  Set2D::MoveInternalLoops(&big.s, loops, inner);
  ASSERT_EQ(inner.GetCount(), 1);
  EXPECT_EQ(inner.GetHead(), &small.s);
  EXPECT_EQ(loops.GetCount(), 2);
}

// ---- union and intersection of regions

double SetArea(Set2D& s) {
  double a = 0;
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) a += testutil::AreaOf(dynamic_cast<Place2D*>(s.GetNext(pos))->GetArea());
  return a;
}

// The union of a region with one inside it is the outer region; regions
// apart stay apart, each appended.
TEST(Set2DUnite, RegionInsideAnotherGivesTheOuterRegion) {
  for (const Frame& f : testutil::Frames()) {
    Set2D s;
    s.Unite(testutil::NewRegion(testutil::MapRegion({testutil::Box(0, 0, 3, 3), {}}, f)));
    s.Unite(testutil::NewRegion(testutil::MapRegion({testutil::Box(1, 1, 2, 2), {}}, f)));
    ASSERT_EQ(s.GetCount(), 1) << f.Name();
    EXPECT_NEAR(SetArea(s), 9 * f.s * f.s, 1e-9 * 9 * f.s * f.s) << f.Name();
    s.Unite(testutil::NewRegion(testutil::MapRegion({testutil::Box(5, 0, 6, 1), {}}, f)));
    EXPECT_EQ(s.GetCount(), 2) << f.Name();
  }
}

// Intersecting with a region keeps the common part of each region and
// drops the regions it misses.
TEST(Set2DIntersect, KeepsTheCommonParts) {
  for (const Frame& f : testutil::Frames()) {
    Set2D s;
    s.Unite(testutil::NewRegion(testutil::MapRegion({testutil::Box(0, 0, 3, 3), {}}, f)));
    s.Unite(testutil::NewRegion(testutil::MapRegion({testutil::Box(5, 0, 6, 1), {}}, f)));
    Set2D holder;
    Place2D* probe = testutil::NewRegion(testutil::MapRegion({testutil::Box(1, 1, 2, 2), {}}, f));
    holder.Unite(probe);
    s.Intersect(probe);
    ASSERT_EQ(s.GetCount(), 1) << f.Name();
    EXPECT_NEAR(SetArea(s), f.s * f.s, 1e-9 * f.s * f.s) << f.Name();
    EXPECT_EQ(holder.GetCount(), 1);
  }
}

}  // namespace
