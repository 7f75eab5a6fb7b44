// Node records: angular order of incident lines after adds and removes in
// any order, neighbours and smallest angles on stars of lines and arcs, the
// range checks of indices, merging two nodes, and the members of points,
// lines, edge records and strips that read or write node records. Every
// table runs at scales 1e-3 to 1e6 and far from the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/Corner2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/base/GeometryException.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"
#include "tests/support/NodeRecords.h"

using namespace Ovo;

namespace {

using testutil::Frame;
using testutil::NodeRecordCheck;

// The angle in (-pi, pi].
double Wrap(double a) { return std::atan2(std::sin(a), std::cos(a)); }

// One line at a star's centre: the polar angle in which it leaves the
// centre, an arc or a straight line, the centre as the line's Q or P, and
// for an arc its sense.
struct Spoke {
  double theta;
  bool arc = false;
  bool centreIsQ = false;
  bool ccw = true;
};

// A node with lines to far ends of their own, laid out through a frame. The
// lines share their ends (own none); the star frees lines, ends and records.
class Star {
 public:
  Star(const Frame& f, const std::vector<Spoke>& spokes) : centre(f.X(0.3), f.Y(-0.2)) {
    for (size_t i = 0; i < spokes.size(); ++i) Add(f, spokes[i], f.s * (0.7 + 0.2 * static_cast<double>(i % 3)));
  }
  ~Star() {
    centre.ClearExLayer();
    for (auto& p : far) p->ClearExLayer();
  }
  Star(const Star&) = delete;
  Star& operator=(const Star&) = delete;

  // A spoke of the given length (chord length for an arc of central angle
  // 0.8 whose tangent at the centre points along theta).
  MLine* Add(const Frame& /*f*/, const Spoke& s, double len) {
    const double phi = 0.8;
    const double sigma = s.ccw ? 1.0 : -1.0;
    double chord = s.theta;
    if (s.arc) chord = s.centreIsQ ? s.theta - sigma * phi / 2 : s.theta + sigma * phi / 2;
    far.push_back(std::make_unique<Point2D>(centre.m_x + len * std::cos(chord), centre.m_y + len * std::sin(chord)));
    Point2D* f = far.back().get();
    Point2D* p = s.centreIsQ ? f : &centre;
    Point2D* q = s.centreIsQ ? &centre : f;
    if (s.arc) {
      auto* arc = new MArc(p, q);
      arc->SetR(sigma * len / (2.0 * std::sin(phi / 2)));
      lines.emplace_back(arc);
    } else {
      lines.emplace_back(new MLine(p, q));
    }
    theta.push_back(Wrap(s.theta));
    return lines.back().get();
  }

  Point2DEx* Record() { return Point2DEx::GetEx(&centre, true); }
  // The lines in ascending order of their outgoing angles.
  std::vector<MLine*> Sorted() const {
    std::vector<size_t> idx(lines.size());
    std::iota(idx.begin(), idx.end(), 0);
    std::stable_sort(idx.begin(), idx.end(), [this](size_t a, size_t b) { return theta[a] < theta[b]; });
    std::vector<MLine*> out;
    for (size_t i : idx) out.push_back(lines[i].get());
    return out;
  }
  double ThetaOf(const MLine* l) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].get() == l) return theta[i];
    return 1e307;
  }
  std::vector<MLine*> Lines() const {
    std::vector<MLine*> out;
    for (auto& l : lines) out.push_back(l.get());
    return out;
  }
  NodeRecordCheck Check() {
    NodeRecordCheck c;
    c.nodes = {&centre};
    c.lines = Lines();
    for (auto& p : far) c.plain.push_back(p.get());
    return c;
  }

  Point2D centre;
  std::vector<std::unique_ptr<Point2D>> far;
  std::vector<std::unique_ptr<MLine>> lines;
  std::vector<double> theta;
};

std::vector<MLine*> Listed(const Point2DEx* ex) {
  std::vector<MLine*> out;
  for (int i = 0; i < ex->GetCount(); ++i) out.push_back(ex->GetLine(i));
  return out;
}

// Random spokes: n directions at least 0.05 apart, straight or arcs in
// either sense, the centre at either end.
std::vector<Spoke> RandomSpokes(std::mt19937& rng, int n) {
  std::uniform_real_distribution<double> angle(-TUL_PI, TUL_PI);
  std::bernoulli_distribution coin(0.5);
  std::vector<Spoke> out;
  while (static_cast<int>(out.size()) < n) {
    const double a = angle(rng);
    bool apart = true;
    for (const Spoke& s : out) apart = apart && std::fabs(Wrap(a - s.theta)) > 0.05;
    if (apart) out.push_back({a, coin(rng), coin(rng), coin(rng)});
  }
  return out;
}

class NodeRecordFrames : public ::testing::TestWithParam<Frame> {};

// Adds in shuffled order, sorting, removals by pointer and by index in
// shuffled order (the order and the sorted flag stay), adding back (the
// flag clears) and sorting again: the order always matches atan2 sorting of
// the directions the spokes were built with.
TEST_P(NodeRecordFrames, IncidentLinesStayInAngularOrderThroughAddsAndRemoves) {
  const Frame& f = GetParam();
  std::mt19937 rng(20);
  for (int n = 1; n <= 6; ++n) {
    for (int round = 0; round < 8; ++round) {
      Star star(f, RandomSpokes(rng, n));
      Point2DEx* ex = star.Record();
      std::vector<MLine*> order = star.Lines();
      std::shuffle(order.begin(), order.end(), rng);
      for (MLine* l : order) ex->AddLine(l);
      ASSERT_TRUE(star.Check()()) << f.Name();
      ex->Init();
      ASSERT_TRUE(ex->IsSorted());
      ASSERT_EQ(Listed(ex), star.Sorted()) << f.Name() << " n " << n << " round " << round;
      ASSERT_TRUE(star.Check()()) << f.Name();

      // Remove about half, in random order, by pointer or by index.
      std::vector<MLine*> gone = order;
      gone.resize(static_cast<size_t>(n / 2 + round % 2));
      std::vector<MLine*> expect = star.Sorted();
      for (MLine* l : gone) {
        if (rng() % 2 == 0) {
          const int at = ex->FindSegment(l);
          EXPECT_EQ(ex->RemoveLine(l), at);
        } else {
          ex->RemoveLine(ex->FindSegment(l));
        }
        expect.erase(std::find(expect.begin(), expect.end(), l));
        EXPECT_EQ(Listed(ex), expect);
        EXPECT_TRUE(ex->IsSorted());
      }
      EXPECT_LT(ex->RemoveLine(gone.empty() ? nullptr : gone[0]), 0);

      // Add back in another order; sort again.
      std::shuffle(gone.begin(), gone.end(), rng);
      const bool wasEmpty = ex->GetCount() == 0;
      for (MLine* l : gone) ex->AddLine(l);
      if (!gone.empty()) {
        EXPECT_EQ(ex->IsSorted(), wasEmpty && gone.size() == 1);
      }
      ex->Init();
      EXPECT_EQ(Listed(ex), star.Sorted()) << f.Name() << " n " << n << " round " << round;
      EXPECT_TRUE(star.Check()()) << f.Name();
    }
  }
}

// A named star: its spokes as they are built.
struct StarCase {
  const char* name;
  std::vector<Spoke> spokes;
};

void PrintTo(const StarCase& c, std::ostream* os) { *os << c.name; }

std::vector<StarCase> StarCases() {
  return {
      {"one_line", {{0.3}}},
      {"one_arc_at_q", {{-1.2, true, true, false}}},
      {"two_lines_across", {{0.1}, {3.0}}},
      {"two_arcs_across_the_seam", {{3.05, true}, {-3.05, true, true}}},
      {"three_mixed", {{0.2}, {2.0, true, false, true}, {-2.5, true, true, false}}},
      {"four_with_narrow_gap", {{1.0}, {1.3, true}, {-1.0, false, true}, {2.9, true, true, true}}},
      {"five_mixed", {{-3.0}, {-1.7, true}, {-0.4, true, true, false}, {0.9}, {2.2, false, true}}},
      {"six_arcs",
       {{0.0, true},
        {1.0, true, true},
        {2.1, true, false, false},
        {3.1, true},
        {-2.0, true, true, false},
        {-1.05, true}}},
  };
}

// A named case run at one frame; every case runs at every frame.
template <class C>
struct AtFrame {
  C c;
  Frame frame;
};

template <class C>
void PrintTo(const AtFrame<C>& a, std::ostream* os) {
  PrintTo(a.c, os);
  *os << "_" << a.frame.Id();
}

template <class C>
std::vector<AtFrame<C>> AtFrames(const std::vector<C>& cases) {
  std::vector<AtFrame<C>> out;
  for (const C& c : cases)
    for (const Frame& f : testutil::Frames()) out.push_back({c, f});
  return out;
}

template <class C>
std::string AtFrameName(const ::testing::TestParamInfo<AtFrame<C>>& i) {
  return std::string(i.param.c.name) + "_" + i.param.frame.Id();
}

using StarAtFrame = AtFrame<StarCase>;

class StarNeighbours : public ::testing::TestWithParam<StarAtFrame> {};

// GetNextLine, GetAnotherLine, GetDirection, FindFirstAfter and both
// GetMinAngle forms against values computed from the built directions and
// far ends.
TEST_P(StarNeighbours, NeighboursAndSmallestAnglesMatchTheGeometry) {
  const StarAtFrame& c = GetParam();
  Star star(c.frame, c.c.spokes);
  Point2DEx* ex = star.Record();
  for (MLine* l : star.Lines()) ex->AddLine(l);
  ex->Init();
  const std::vector<MLine*> sorted = star.Sorted();
  ASSERT_EQ(Listed(ex), sorted);
  const int n = static_cast<int>(sorted.size());

  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(ex->GetNextLine(i), (i + 1) % n);
    EXPECT_EQ(ex->GetNextLine(sorted[static_cast<size_t>(i)]), sorted[static_cast<size_t>((i + 1) % n)]);
    Point2D dir;
    ASSERT_TRUE(ex->GetDirection(i, dir));
    const double th = star.ThetaOf(sorted[static_cast<size_t>(i)]);
    testutil::ExpectPoint(dir, std::cos(th), std::sin(th), 1e-9, "direction " + std::to_string(i));
  }
  MLine stranger(&star.centre, star.far[0].get());
  EXPECT_EQ(ex->GetNextLine(&stranger), sorted[0]);
  EXPECT_EQ(ex->GetAnotherLine(nullptr), nullptr);
  if (n >= 2) {
    EXPECT_EQ(ex->GetAnotherLine(sorted[0]), sorted[1]);
    EXPECT_EQ(ex->GetAnotherLine(sorted[1]), sorted[0]);
    EXPECT_EQ(ex->GetAnotherLine(&stranger), sorted[0]);
  } else {
    EXPECT_EQ(ex->GetAnotherLine(sorted[0]), nullptr);
  }

  // FindFirstAfter: the smallest angle above a - 1e-10.
  for (double a : {-TUL_PI, -1.5708063267948966, -0.5, 0.0, 1.2, 3.0}) {
    int expect = -1;
    double best = 1e9;
    for (int i = 0; i < n; ++i) {
      const double th = star.ThetaOf(sorted[static_cast<size_t>(i)]);
      if (th > a - 1e-10 && th < best) {
        best = th;
        expect = i;
      }
    }
    EXPECT_EQ(ex->FindFirstAfter(a), expect) << a;
  }

  // Unoriented: the angle at the centre between consecutive far ends.
  int index = -7;
  const double unoriented = ex->GetMinAngle(&index);
  int orientedIndex = -7;
  Point2D dirs[2];
  const double oriented = ex->GetMinAngle(orientedIndex, dirs);
  if (n < 2) {
    EXPECT_EQ(unoriented, TUL_2PI);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(oriented, TUL_UNSET);
    return;
  }
  double expectMin = 1e9;
  for (int i = 0; i < n; ++i) {
    const Point2D* a = sorted[static_cast<size_t>(i)]->GetOtherEnd(&star.centre, nullptr);
    const Point2D* b = sorted[static_cast<size_t>((i + 1) % n)]->GetOtherEnd(&star.centre, nullptr);
    const double ux = a->m_x - star.centre.m_x, uy = a->m_y - star.centre.m_y;
    const double vx = b->m_x - star.centre.m_x, vy = b->m_y - star.centre.m_y;
    expectMin = std::min(expectMin, std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy)));
  }
  EXPECT_NEAR(unoriented, expectMin, 1e-9);
  ASSERT_GE(index, 0);
  ASSERT_LT(index, n);
  EXPECT_NEAR(ex->GetAngle(index), expectMin, 1e-9);

  // Oriented: from each direction to the next, pairs (n-1, 0), (0, 1), ...;
  // only turns in (1e-10, pi] count.
  double expectOriented = TUL_UNSET;
  int expectIndex = n - 2;
  for (int k = 0; k < n; ++k) {
    const int from = k == 0 ? n - 1 : k - 1;
    const double d =
        Wrap(star.ThetaOf(sorted[static_cast<size_t>(k)]) - star.ThetaOf(sorted[static_cast<size_t>(from)]));
    if (d > 1e-10 && d < expectOriented) {
      expectOriented = d;
      expectIndex = from;
    }
  }
  EXPECT_NEAR(oriented, expectOriented, 1e-9);
  EXPECT_EQ(orientedIndex, expectIndex);
  const double t0 = star.ThetaOf(sorted[static_cast<size_t>(expectIndex)]);
  const double t1 = star.ThetaOf(sorted[static_cast<size_t>((expectIndex + 1) % n)]);
  testutil::ExpectPoint(dirs[0], std::cos(t0), std::sin(t0), 1e-9, "first direction");
  testutil::ExpectPoint(dirs[1], std::cos(t1), std::sin(t1), 1e-9, "second direction");
  EXPECT_EQ(ex->IsValid2(), expectOriented >= 1e-5);
  EXPECT_TRUE(ex->IsValid());
}

INSTANTIATE_TEST_SUITE_P(Stars, StarNeighbours, ::testing::ValuesIn(AtFrames(StarCases())), AtFrameName<StarCase>);

// Three lines leaving in one direction (along x, so that the angles are
// exactly equal), to far ends at different distances: sorting lists them in
// reverse order of their old positions.
TEST_P(NodeRecordFrames, EqualAnglesSortLaterLinesFirst) {
  const Frame& f = GetParam();
  Star star(f, {{0.0}, {0.0}, {0.0}});
  Point2DEx* ex = star.Record();
  for (MLine* l : star.Lines()) ex->AddLine(l);
  ex->Init();
  const std::vector<MLine*> l = star.Lines();
  EXPECT_EQ(Listed(ex), (std::vector<MLine*>{l[2], l[1], l[0]})) << f.Name();
}

// Merging B into A, where an arc and a straight line join them: both
// joining lines leave both records and are handed back once each, A lists
// exactly the four other lines in angular order, B's record is empty, and
// the lines that met B now end at A.
TEST_P(NodeRecordFrames, MergeLeavesAValidRecordAndNoStaleArray) {
  const Frame& f = GetParam();
  Point2D a(f.X(0), f.Y(0)), b(f.X(0.5), f.Y(0.1));
  Point2D a1(f.X(-1), f.Y(0.2)), a2(f.X(0.1), f.Y(-1)), b1(f.X(1.5), f.Y(1)), b2(f.X(0.8), f.Y(-1.2));
  MLine la1(&a, &a1), la2(&a2, &a), lb1(&b, &b1), lb2(&b2, &b), join(&a, &b);
  MArc joinArc(&b, &a);
  joinArc.SetR(f.s * 2.0);
  Point2DEx* ea = Point2DEx::GetEx(&a, true);
  Point2DEx* eb = Point2DEx::GetEx(&b, true);
  for (MLine* l : {&la1, &la2, &join, static_cast<MLine*>(&joinArc)}) ea->AddLine(l);
  for (MLine* l : {&lb1, static_cast<MLine*>(&joinArc), &join, &lb2}) eb->AddLine(l);
  ea->Init();
  eb->Init();

  ea->Merge(nullptr);
  ea->Merge(ea);
  EXPECT_EQ(ea->GetCount(), 4);

  CPtrArray joining;
  ea->Merge(eb, &joining);
  ASSERT_EQ(joining.GetSize(), 2);
  EXPECT_TRUE(glcPtrArrFind(&joining, &join) >= 0 && glcPtrArrFind(&joining, &joinArc) >= 0);
  EXPECT_EQ(eb->GetCount(), 0);
  EXPECT_FALSE(eb->IsSorted());
  EXPECT_EQ(ea->FindSegment(&join), -1);
  EXPECT_EQ(ea->FindSegment(&joinArc), -1);
  EXPECT_EQ(lb1.GetP(), &a);
  EXPECT_EQ(lb2.GetQ(), &a);
  EXPECT_TRUE(ea->IsValid());
  EXPECT_TRUE(ea->IsSorted());
  EXPECT_EQ(ea->GetCount(), 4);
  NodeRecordCheck check;
  check.nodes = {&a, &b};
  check.lines = {&la1, &la2, &lb1, &lb2};
  check.plain = {&a1, &a2, &b1, &b2};
  EXPECT_TRUE(check()) << f.Name();
  // The joining lines are unchanged: still from A to B, for the network to
  // take out.
  EXPECT_EQ(join.GetQ(), &b);
  EXPECT_EQ(joinArc.GetP(), &b);
  a.ClearExLayer();
  b.ClearExLayer();
}

INSTANTIATE_TEST_SUITE_P(Frames, NodeRecordFrames, ::testing::ValuesIn(testutil::Frames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

// Every index into the line array outside 0 .. count - 1 raises the
// invalid-argument exception.
TEST(NodeRecordIndices, OutOfRangeIndicesThrowInvalidArgument) {
  Star star(Frame{1, 0, 0}, {{0.1}, {2.0}, {-2.0}});
  Point2DEx* ex = star.Record();
  for (MLine* l : star.Lines()) ex->AddLine(l);
  ex->Init();
  Corner2D corner(true);
  Point2D v;
  const std::vector<std::pair<const char*, std::function<void(int)>>> calls = {
      {"GetLine", [&](int i) { ex->GetLine(i); }},
      {"RemoveLine", [&](int i) { ex->RemoveLine(i); }},
      {"GetNextLine", [&](int i) { ex->GetNextLine(i); }},
      {"GetAngle", [&](int i) { ex->GetAngle(i); }},
      {"GetProximityPoint", [&](int i) { ex->GetProximityPoint(i); }},
      {"GetVector", [&](int i) { ex->GetVector(i, v); }},
      {"GetCorner", [&](int i) { ex->GetCorner(i, corner); }},
      {"IsEquidistantPair", [&](int i) { ex->IsEquidistantPair(i, 1e-10); }},
      {"GetDirection", [&](int i) { ex->GetDirection(i, v); }},
  };
  for (const auto& [name, call] : calls) {
    for (int i : {-1, 3, 100}) {
      if (std::string(name) == "GetDirection" && i >= 3) continue;  // answers false, see below
      bool thrown = false;
      try {
        call(i);
      } catch (CException* e) {
        thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
        e->Delete();
      }
      EXPECT_TRUE(thrown) << name << "(" << i << ")";
    }
  }
  EXPECT_FALSE(ex->GetDirection(3, v));
  EXPECT_EQ(ex->GetCount(), 3);
  // An empty record has no index at all.
  ex->Reset();
  bool thrown = false;
  try {
    ex->GetNextLine(0);
  } catch (CException* e) {
    thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(ex->GetNextLine(star.lines[0].get()), nullptr);
}

// Attachment to the data word: no record on a word of 0 unless asked, none
// ever on a word holding a plain value, freed with ClearExLayer; IsLinked
// creates the record it reads.
TEST(NodeRecordAttachment, RecordsLiveOnlyInWordsThatHoldThem) {
  Point2D p(1, 2), q(3, 4);
  EXPECT_EQ(Point2DEx::GetEx(&p, false), nullptr);
  EXPECT_EQ(p.GetData(), 0u);
  EXPECT_EQ(Point2DEx::GetEx(nullptr, true), nullptr);
  Point2DEx* ex = Point2DEx::GetEx(&p, true);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(ex->GetPoint(), &p);
  EXPECT_EQ(ex->GetCount(), 0);
  EXPECT_EQ(Point2DEx::GetEx(&p, true), ex);
  EXPECT_TRUE(Point2DEx::IsValid(&p));

  q.SetData(237873);
  EXPECT_EQ(Point2DEx::GetEx(&q, true), nullptr);
  EXPECT_EQ(q.GetData(), 237873u);
  EXPECT_FALSE(Point2DEx::IsValid(&q));
  q.ClearExLayer();
  EXPECT_EQ(q.GetData(), 237873u);
  q.SetData(0);

  MLine pq(&p, &q);
  EXPECT_FALSE(Point2DEx::IsLinked(&q, &p));
  EXPECT_NE(Point2DEx::GetEx(&q), nullptr);
  EXPECT_FALSE(Point2DEx::IsLinked(&p, nullptr));
  // AddLine: into an empty array the sorted flag stays; an entry already
  // listed changes nothing; a second line clears the flag.
  ex->Init();
  EXPECT_TRUE(ex->IsSorted());
  ex->AddLine(nullptr);
  ex->AddLine(&pq);
  EXPECT_TRUE(ex->IsSorted());
  ex->AddLine(&pq);
  EXPECT_EQ(ex->GetCount(), 1);
  EXPECT_TRUE(ex->IsSorted());
  EXPECT_TRUE(Point2DEx::IsLinked(&p, &q));
  MLine qp(&q, &p);
  ex->AddLine(&qp);
  EXPECT_FALSE(ex->IsSorted());
  // A record declared sorted keeps its order through Init.
  ex->SetSorted(true);
  const std::vector<MLine*> before = Listed(ex);
  ex->Init();
  EXPECT_EQ(Listed(ex), before);
  // A listed line that does not meet the point makes the record invalid.
  Point2D r(5, 5);
  MLine elsewhere(&q, &r);
  ex->AddLine(&elsewhere);
  EXPECT_FALSE(ex->IsValid());

  p.ClearExLayer();
  EXPECT_EQ(p.GetData(), 0u);
  EXPECT_FALSE(p.HasDataRecord());
  q.ClearExLayer();
  EXPECT_TRUE(testutil::NoLeaksSoFar());
  NodeRecordCheck none;
  none.plain = {&p, &q, &r};
  EXPECT_TRUE(none());
}

// DistMax: the larger coordinate difference, or the depth difference taken
// in single precision when both points carry records and it is larger.
TEST(NodeRecordAttachment, DistMaxTakesTheDepthDifferenceWhenLarger) {
  Point2D a(0, 0), b(3, -1);
  EXPECT_EQ(Point2DEx::DistMax(&a, &b), 3.0);
  Point2DEx::GetEx(&a, true)->SetDepth(0.1f);
  EXPECT_EQ(Point2DEx::DistMax(&a, &b), 3.0);
  Point2DEx::GetEx(&b, true)->SetDepth(5.3f);
  EXPECT_EQ(Point2DEx::DistMax(&a, &b), static_cast<double>(5.3f - 0.1f));
  Point2DEx::GetEx(&b)->SetDepth(1.0f);
  EXPECT_EQ(Point2DEx::DistMax(&a, &b), 3.0);
  a.ClearExLayer();
  b.ClearExLayer();
}

// The searches on one star: zero lines, proxy and incident far ends,
// equidistant pairs, the corner between two lines, and the angle that
// cannot be measured when a far end lies on the node.
TEST_P(NodeRecordFrames, SearchesFindTheirLines) {
  const Frame& f = GetParam();
  // Far ends at 1.0 (spokes 0 and 2) and 1.2 f.s from the centre.
  Star star(f, {});
  const double s = f.s;
  MLine* l0 = star.Add(f, {0.0}, s);
  MLine* l1 = star.Add(f, {TUL_PI_2}, 1.2 * s);
  MLine* l2 = star.Add(f, {TUL_PI}, s);
  Point2DEx* ex = star.Record();
  for (MLine* l : {l2, l0, l1}) ex->AddLine(l);
  ex->Init();
  ASSERT_EQ(Listed(ex), (std::vector<MLine*>{l0, l1, l2}));

  EXPECT_EQ(ex->FindSegment(l1), 1);
  EXPECT_EQ(ex->FindSegment(nullptr), -1);
  EXPECT_EQ(ex->FindZeroLine(), -1);
  EXPECT_EQ(ex->FindProxyPoint(star.far[2].get()), 2);
  EXPECT_EQ(ex->FindProxyPoint(&star.centre), -1);
  Circle2D unit(star.centre, s);
  const double tol = std::max(1e-10, f.Tol());
  EXPECT_EQ(ex->FindIncidentPoint(unit, -1, tol), 0);
  EXPECT_EQ(ex->FindIncidentPoint(unit, 0, tol), 2);
  EXPECT_EQ(ex->FindIncidentPoint(Circle2D(star.centre, 5 * s), -1, tol), -1);
  // Pairs (0, 1) and (1, 2) differ by 0.2 s; (2, 0) by nothing, at angle pi.
  EXPECT_FALSE(ex->IsEquidistantPair(0, 0.1 * s));
  EXPECT_TRUE(ex->IsEquidistantPair(0, 0.3 * s));
  EXPECT_EQ(ex->FindEquidistantPair(0, 1e-3 * s, 2.3561944901923426), 2);
  EXPECT_EQ(ex->FindEquidistantPair(0, 0.3 * s, 1.0), 0);
  EXPECT_NEAR(ex->GetAngle(0), TUL_PI_2, 1e-9);
  Point2D v;
  ex->GetVector(1, v);
  testutil::ExpectPoint(v, 0, 1.2 * s, f.Tol());

  Corner2D corner(true);
  ex->GetCorner(0, corner);
  testutil::ExpectPoint(*corner.GetPoint(0), star.far[1]->m_x, star.far[1]->m_y, 0.0, "first side");
  testutil::ExpectPoint(*corner.GetPoint(1), star.centre.m_x, star.centre.m_y, 0.0, "apex");
  testutil::ExpectPoint(*corner.GetPoint(2), star.far[0]->m_x, star.far[0]->m_y, 0.0, "last side");

  // A line of zero length: found, and its angle cannot be measured.
  MLine* zero = star.Add(f, {-TUL_PI_2}, 0.0);
  ex->AddLine(zero);
  ex->Init();
  EXPECT_EQ(ex->FindZeroLine(), ex->FindSegment(zero));
  bool thrown = false;
  try {
    ex->GetMinAngle(nullptr);
  } catch (GeometryException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

// ---- members of lower classes that use node records

// Depth ranges and interpolated depths of lines and strips; detaching a
// line from its ends through the line and through its edge record.
TEST(NodeRecordLines, DepthsAndDetaching) {
  Point2D p(0, 0), q(10, 0), r(10, 5);
  auto* rec = new MLineEx(&p, &q);
  MLine* pq = rec->GetLine();
  MLine qr(&q, &r);
  RangeR1 range;
  pq->GetZRange(range);
  EXPECT_TRUE(range.IsEmpty());
  Point2DEx* ep = Point2DEx::GetEx(&p, true);
  ep->SetDepth(2.0f);
  pq->GetZRange(range);
  EXPECT_EQ(range.GetMin(), 2.0);
  EXPECT_EQ(range.GetMax(), 2.0);
  // Without Q's record the line takes P's depth throughout.
  EXPECT_EQ(pq->GetDepth(7.0), 2.0f);
  Point2DEx* eq = Point2DEx::GetEx(&q, true);
  eq->SetDepth(-3.0f);
  pq->GetZRange(range);
  EXPECT_EQ(range.GetMin(), -3.0);
  EXPECT_EQ(range.GetMax(), 2.0);
  EXPECT_FLOAT_EQ(pq->GetDepth(0.0), 2.0f);
  EXPECT_NEAR(pq->GetDepth(4.0), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(pq->GetDepth(10.0), -3.0f);

  ep->AddLine(pq);
  eq->AddLine(&qr);
  eq->AddLine(pq);
  EXPECT_EQ(rec->GetEndEx(0), ep);
  EXPECT_EQ(rec->GetEndEx(1), eq);
  EXPECT_EQ(rec->GetEndEx(2), nullptr);
  EXPECT_EQ(pq->DetachEnd(1), 1);
  EXPECT_EQ(pq->DetachEnd(1), -1);
  EXPECT_EQ(pq->DetachEnd(7), -1);
  EXPECT_EQ(qr.DetachEnd(1), -1);  // r has no record
  eq->AddLine(pq);
  rec->DetachFromEnds(true);
  EXPECT_EQ(ep->GetCount(), 0);
  EXPECT_EQ(Listed(eq), std::vector<MLine*>{&qr});
  rec->DetachEnd(5, false);

  MLineStrip strip;
  strip.AddLine(pq);
  strip.AddLine(&qr);
  strip.GetZRange(range);
  EXPECT_EQ(range.GetMin(), -3.0);
  EXPECT_EQ(range.GetMax(), 2.0);
  Point2DEx::GetEx(&r, true)->SetDepth(9.5f);
  strip.GetZRange(range);
  EXPECT_EQ(range.GetMax(), 9.5);
  strip.RemoveAll();
  strip.GetConnectors().RemoveAll();

  MLineEx::DeleteEx(pq);
  for (Point2D* x : {&p, &q, &r}) x->ClearExLayer();
}

// Sub-segments carry the depths onto their ends: fresh ends of this line
// get records with the interpolated depths and the line leaves the records
// of the ends it gives up; a piece cut into another line does the same for
// that line's ends. The same for arcs over polar angles.
TEST_P(NodeRecordFrames, SegmentsCarryInterpolatedDepths) {
  const Frame& f = GetParam();
  auto* p = new Point2D(f.X(0), f.Y(0));
  auto* q = new Point2D(f.X(4), f.Y(0));
  MLine line(p, q);
  Point2DEx::GetEx(p, true)->SetDepth(1.0f);
  Point2DEx::GetEx(q, true)->SetDepth(5.0f);
  Point2DEx::GetEx(p)->AddLine(&line);
  Point2DEx::GetEx(q)->AddLine(&line);

  MLine piece(eLineCreateOwned);
  line.GetSegment(RangeR1(1 * f.s, 3 * f.s), &piece, false);
  ASSERT_NE(Point2DEx::GetEx(piece.GetP()), nullptr);
  EXPECT_FLOAT_EQ(Point2DEx::GetEx(piece.GetP())->GetDepth(), 2.0f);
  EXPECT_FLOAT_EQ(Point2DEx::GetEx(piece.GetQ())->GetDepth(), 4.0f);
  EXPECT_EQ(Point2DEx::GetEx(piece.GetP())->GetCount(), 0);

  // This line becomes [0, 2 s]: P stays (same place), Q is new.
  line.GetSegment(RangeR1(0, 2 * f.s), &line, true);
  EXPECT_EQ(line.GetP(), p);
  ASSERT_NE(line.GetQ(), q);
  EXPECT_EQ(Point2DEx::GetEx(q)->FindSegment(&line), -1);
  EXPECT_EQ(Point2DEx::GetEx(p)->FindSegment(&line), 0);
  EXPECT_FLOAT_EQ(Point2DEx::GetEx(p)->GetDepth(), 1.0f);
  EXPECT_FLOAT_EQ(Point2DEx::GetEx(line.GetQ())->GetDepth(), 3.0f);
  Point2D* newQ = line.GetQ();

  // Without a record on P nothing gets a record.
  Point2D u(f.X(0), f.Y(1)), w(f.X(2), f.Y(1));
  MLine plain(&u, &w);
  MLine plainPiece(eLineCreateOwned);
  plain.GetSegment(RangeR1(0.5 * f.s, f.s), &plainPiece, false);
  EXPECT_EQ(Point2DEx::GetEx(plainPiece.GetP()), nullptr);

  // An arc: a quarter circle of radius s from angle 0 to pi/2 about c.
  Point2D c(f.X(-3), f.Y(2));
  auto* ap = new Point2D(c.m_x + f.s, c.m_y);
  auto* aq = new Point2D(c.m_x, c.m_y + f.s);
  MArc arc(ap, aq);
  arc.SetR(f.s);
  ASSERT_TRUE(arc.Init());
  Point2DEx::GetEx(ap, true)->SetDepth(0.0f);
  Point2DEx::GetEx(aq, true)->SetDepth(8.0f);
  Point2DEx::GetEx(aq)->AddLine(&arc);
  arc.GetSegmentPolar(RangeS1(TUL_PI_2 / 4, TUL_PI_2 / 2), &arc, true);
  EXPECT_NE(arc.GetP(), ap);
  EXPECT_NE(arc.GetQ(), aq);
  EXPECT_EQ(Point2DEx::GetEx(aq)->GetCount(), 0);
  EXPECT_FLOAT_EQ(Point2DEx::GetEx(arc.GetP())->GetDepth(), 2.0f);
  EXPECT_FLOAT_EQ(Point2DEx::GetEx(arc.GetQ())->GetDepth(), 4.0f);
  testutil::ExpectPoint(*arc.GetQ(), c.m_x + f.s * std::cos(TUL_PI_2 / 2), c.m_y + f.s * std::sin(TUL_PI_2 / 2),
                        f.Tol());

  for (Point2D* x : {p, q, newQ, piece.GetP(), piece.GetQ(), ap, aq, arc.GetP(), arc.GetQ()}) x->ClearExLayer();
  delete p;
  delete q;
  delete newQ;
  delete ap;
  delete aq;
  delete arc.GetP();
  delete arc.GetQ();
}

// A line or arc that owns its ends and becomes a part of itself frees the
// ends it gives up, with their node records.
TEST(NodeRecordLines, OwnedEndsGivenUpAreFreedWithTheirRecords) {
  {
    testutil::OwnLine own(0, 0, 4, 0);
    Point2DEx::GetEx(own.line.GetP(), true)->AddLine(&own.line);
    Point2DEx::GetEx(own.line.GetQ(), true)->AddLine(&own.line);
    own.line.GetSegment(RangeR1(1, 3), &own.line, true);
    testutil::ExpectPoint(*own.line.GetP(), 1, 0, 1e-12);
    EXPECT_EQ(Point2DEx::GetEx(own.line.GetP())->GetCount(), 0);
    own.line.GetP()->ClearExLayer();
    own.line.GetQ()->ClearExLayer();
  }
  {
    testutil::OwnArc own(1, 0, 0, 1, 1);
    ASSERT_TRUE(own.arc.Init());
    Point2DEx::GetEx(own.arc.GetP(), true)->SetDepth(1.0f);
    own.arc.GetSegmentPolar(RangeS1(0.25, 0.5), &own.arc, true);
    testutil::ExpectPoint(*own.arc.GetP(), std::cos(0.25), std::sin(0.25), 1e-12);
    own.arc.GetP()->ClearExLayer();
    own.arc.GetQ()->ClearExLayer();
  }
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// A strip of connectors whose interior angles are given, each connector
// with a record of its two lines; the ends have one line.
struct MarkCase {
  const char* name;
  std::vector<double> angles;   // interior connectors, in list order
  std::vector<double> lengths;  // one per element
  double a1, a2;
  std::vector<bool> marked;  // every connector
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

std::vector<MarkCase> MarkCases() {
  return {
      // Near-straight connectors are marked first; the 2.8 one between them
      // follows; the sharp corner (1.5) never; the ends have one line.
      {"grows_next_to_marked",
       {3.1, 2.8, 3.1, 1.5, 3.1},
       {1, 1, 1, 1, 1, 1},
       2.7,
       3.0,
       {false, true, true, true, false, true, false}},
      // Growth runs on through several passes along a chain.
      {"grows_along_a_chain",
       {3.1, 2.8, 2.8, 2.8, 3.12},
       {1, 1, 1, 1, 1, 1},
       2.7,
       3.0,
       {false, true, true, true, true, true, false}},
      // A 2.8 connector without a marked neighbour stays unmarked.
      {"no_marked_neighbour",
       {3.1, 3.1, 1.5, 2.8, 1.5},
       {1, 1, 1, 1, 1, 1},
       2.7,
       3.0,
       {false, true, true, false, false, false, false}},
      // One marked connector gives no gap: nothing grows.
      {"single_mark_no_gap", {3.1, 2.8, 2.8}, {1, 1, 1, 1}, 2.7, 3.0, {false, true, false, false, false}},
      // A neighbour farther than the gap but within twice it is reached;
      // one farther than twice the gap is not.
      {"within_twice_the_gap", {3.1, 3.1, 2.8}, {1, 1, 1.5, 1}, 2.7, 3.0, {false, true, true, true, false}},
      {"beyond_twice_the_gap", {3.1, 3.1, 2.8}, {1, 1, 5, 1}, 2.7, 3.0, {false, true, true, false, false}},
  };
}

class MarkCorners : public ::testing::TestWithParam<AtFrame<MarkCase>> {};

TEST_P(MarkCorners, MarksFollowAnglesAndGaps) {
  const MarkCase& c = GetParam().c;
  const Frame& f = GetParam().frame;
  testutil::HeldStrip held;
  MLineStrip& strip = held.s;
  double x = 0, y = 0, heading = 0.2;
  strip.AddPoint(f.X(x), f.Y(y));
  for (size_t i = 0; i < c.lengths.size(); ++i) {
    x += c.lengths[i] * std::cos(heading);
    y += c.lengths[i] * std::sin(heading);
    strip.AddPoint(f.X(x), f.Y(y));
    if (i < c.angles.size()) heading += TUL_PI - c.angles[i];  // a left turn
  }
  ASSERT_EQ(strip.GetConnectorCount(), static_cast<int>(c.marked.size()));
  std::vector<Point2D*> conns;
  for (int i = 0; i < strip.GetConnectorCount(); ++i) conns.push_back(strip.GetConnector(i));
  int e = 0;
  for (POSITION p = strip.GetHeadPosition(); p != nullptr; ++e) {
    MLine* line = strip.GetNext(p);
    Point2DEx::GetEx(conns[static_cast<size_t>(e)], true)->AddLine(line);
    Point2DEx::GetEx(conns[static_cast<size_t>(e) + 1], true)->AddLine(line);
  }
  strip.MarkNonClosedCurvePoints(c.a1, c.a2);
  for (size_t i = 0; i < conns.size(); ++i) EXPECT_EQ(conns[i]->IsPrimary(), c.marked[i]) << "connector " << i;
  for (Point2D* p : conns) p->ClearExLayer();
}

INSTANTIATE_TEST_SUITE_P(Strips, MarkCorners, ::testing::ValuesIn(AtFrames(MarkCases())), AtFrameName<MarkCase>);

// Connectors without records, or with records that do not list two lines
// that meet them, take no part.
TEST(MarkCornersRecords, OnlyValidTwoLineRecordsTakePart) {
  testutil::HeldStrip held;
  MLineStrip& strip = held.s;
  for (double x : {0.0, 1.0, 2.0, 3.0, 4.0}) strip.AddPoint(x, 0.001 * x * x);
  std::vector<Point2D*> conns;
  for (int i = 0; i < strip.GetConnectorCount(); ++i) conns.push_back(strip.GetConnector(i));
  std::vector<MLine*> elems;
  for (POSITION p = strip.GetHeadPosition(); p != nullptr;) elems.push_back(strip.GetNext(p));
  // Connector 1: a valid record; connector 2: three lines; connector 3: a
  // line that does not meet it.
  Point2DEx::GetEx(conns[1], true)->AddLine(elems[0]);
  Point2DEx::GetEx(conns[1])->AddLine(elems[1]);
  for (MLine* l : {elems[1], elems[2], elems[0]}) Point2DEx::GetEx(conns[2], true)->AddLine(l);
  Point2DEx::GetEx(conns[3], true)->AddLine(elems[2]);
  Point2DEx::GetEx(conns[3])->AddLine(elems[0]);
  // Connector 4: a second line of zero length, so that no angle can be
  // measured there.
  Point2D twin(*conns[4]);
  MLine zero(conns[4], &twin);
  Point2DEx::GetEx(conns[4], true)->AddLine(elems[3]);
  Point2DEx::GetEx(conns[4])->AddLine(&zero);
  strip.MarkNonClosedCurvePoints(1.0, 2.0);
  EXPECT_TRUE(conns[1]->IsPrimary());
  EXPECT_FALSE(conns[2]->IsPrimary());
  EXPECT_FALSE(conns[3]->IsPrimary());
  EXPECT_FALSE(conns[4]->IsPrimary());
  for (Point2D* p : conns) p->ClearExLayer();
}

}  // namespace
