// Labels arranged around polygons: the orders the arrangement builds, the
// walks along the polygon order and the cluster records on hand-made
// orders, and whole arrangements at every frame, each checked for the
// arrangement's promise: no two placed labels overlap, and every placed
// label lies outside the outline and touches it. The life cycle of labels
// (repeated creation, input reset, clearing) is checked for leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "geometry/networks/TulPolygon.h"
#include "platform/afx.h"
#include "scene/labels/LabelArrangeAlg.h"
#include "scene/labels/SmartRect.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"
#include "tulbl64/numeric.h"

using Ovo::LabelArrangeAlg;
using Ovo::LabelCluster;
using Ovo::SmartRect;
using testutil::Frame;

namespace {

struct Pt {
  double x, y;
};

// ---- the promise of an arrangement, checked with plain geometry of its own

struct Box {
  double x0, y0, x1, y1;
};

Box BoxOf(const SmartRect& l, double shrink = 0.0) {
  return {l.m_centre.m_x - l.m_dHalfWidth + shrink, l.m_centre.m_y - l.m_dHalfHeight + shrink,
          l.m_centre.m_x + l.m_dHalfWidth - shrink, l.m_centre.m_y + l.m_dHalfHeight - shrink};
}

// The segment a-b meets the closed box (Liang-Barsky).
bool SegmentMeetsBox(Pt a, Pt b, const Box& box) {
  double t0 = 0.0, t1 = 1.0;
  const double d[2] = {b.x - a.x, b.y - a.y};
  const double lo[2] = {box.x0 - a.x, box.y0 - a.y};
  const double hi[2] = {box.x1 - a.x, box.y1 - a.y};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0.0) {
      if (lo[k] > 0.0 || hi[k] < 0.0) return false;
      continue;
    }
    double ta = lo[k] / d[k], tb = hi[k] / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Crossing number of the closed polygon around p.
bool InsidePolygon(const std::vector<Pt>& poly, Pt p) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Pt& a = poly[i];
    const Pt& b = poly[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double PointSegmentDist(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PointBoxDist(Pt p, const Box& b) {
  const double dx = std::max({b.x0 - p.x, 0.0, p.x - b.x1});
  const double dy = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
  return std::hypot(dx, dy);
}

// Distance from the box to the outline (0 when an edge meets the box).
double BoxOutlineDist(const Box& box, const std::vector<Pt>& poly) {
  const Pt corners[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  double best = 1e300;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
    if (SegmentMeetsBox(a, b, box)) return 0.0;
    best = std::min({best, PointBoxDist(a, box), PointBoxDist(b, box)});
    for (const Pt& c : corners) best = std::min(best, PointSegmentDist(c, a, b));
  }
  return best;
}

bool BoxesOverlap(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

// Every placed label: outside the outline (its box shrunk by tol meets no
// edge and its centre lies outside), touching it (within tol), and apart
// from every other placed label (IsInterference, and the shrunk boxes).
// Answers the number of placed labels.
// Pairs listed in `mayOverlap` (input indices, smaller first) are not
// checked against each other.
int ExpectArranged(const LabelArrangeAlg& alg, const std::vector<Pt>& poly, double tol, const std::string& what,
                   const std::vector<std::pair<INT_PTR, INT_PTR>>& mayOverlap = {}) {
  int placed = 0;
  for (INT_PTR i = 0; i < alg.GetInputCount(); ++i) {
    const SmartRect* l = alg.GetRect(i);
    if (!l->m_bPlaced) continue;
    ++placed;
    const Box inner = BoxOf(*l, tol);
    for (size_t e = 0; e < poly.size(); ++e)
      EXPECT_FALSE(SegmentMeetsBox(poly[e], poly[(e + 1) % poly.size()], inner))
          << what << ": label " << i << " crosses edge " << e;
    EXPECT_FALSE(InsidePolygon(poly, {l->m_centre.m_x, l->m_centre.m_y})) << what << ": label " << i << " inside";
    EXPECT_LE(BoxOutlineDist(BoxOf(*l), poly), tol) << what << ": label " << i << " does not touch the outline";
    for (INT_PTR j = i + 1; j < alg.GetInputCount(); ++j) {
      const SmartRect* o = alg.GetRect(j);
      if (!o->m_bPlaced || std::find(mayOverlap.begin(), mayOverlap.end(), std::make_pair(i, j)) != mayOverlap.end())
        continue;
      EXPECT_FALSE(l->IsInterference(o)) << what << ": labels " << i << " and " << j << " interfere";
      EXPECT_FALSE(BoxesOverlap(inner, BoxOf(*o, tol))) << what << ": labels " << i << " and " << j << " overlap";
    }
  }
  return placed;
}

// ---- fixtures

// The outline through the frame, counter-clockwise in the unit drawing.
std::vector<Pt> Mapped(const Frame& f, const std::vector<Pt>& unit) {
  std::vector<Pt> out;
  for (const Pt& p : unit) out.push_back({f.X(p.x), f.Y(p.y)});
  return out;
}

void SetOutline(LabelArrangeAlg& alg, const std::vector<Pt>& poly) {
  alg.m_polygon.SetVertexCount(static_cast<int>(poly.size()));
  for (size_t i = 0; i < poly.size(); ++i) alg.m_polygon.SetVertex(static_cast<int>(i), poly[i].x, poly[i].y);
}

struct LabelSpec {
  double x, y, hw, hh;  // anchor and half sizes in the unit drawing
};

// Pool labels, selected in order, mapped through the frame.
void SetLabels(LabelArrangeAlg& alg, const Frame& f, const std::vector<LabelSpec>& labels) {
  alg.CreateLabels(static_cast<INT_PTR>(labels.size()));
  for (size_t i = 0; i < labels.size(); ++i) {
    alg.SelectInput(static_cast<INT_PTR>(i));
    alg.SetLabel(static_cast<INT_PTR>(i), f.X(labels[i].x), f.Y(labels[i].y), f.s * labels[i].hw, f.s * labels[i].hh);
  }
}

std::vector<Pt> Square(double side) { return {{0, 0}, {side, 0}, {side, side}, {0, side}}; }

std::vector<Pt> RegularPolygon(int n, double r) {
  std::vector<Pt> out;
  for (int i = 0; i < n; ++i) out.push_back({r * std::cos(i * Ovo::TUL_2PI / n), r * std::sin(i * Ovo::TUL_2PI / n)});
  return out;
}

// Labels of the unit drawing are at most 2 wide; coordinates reach 10.
double TolOf(const Frame& f) { return 1e3 * f.Tol(10.0); }

struct ArrangeCase {
  const char* name;
  std::vector<Pt> outline;
  std::vector<LabelSpec> labels;
  bool allPlaced;  // every label ends placed
};

void PrintTo(const ArrangeCase& c, std::ostream* os) { *os << c.name; }

std::vector<ArrangeCase> ArrangeCases() {
  std::vector<ArrangeCase> out;
  out.push_back({"square, one label near the right side", Square(4), {{3.5, 2, 0.5, 0.25}}, true});
  out.push_back({"square, one label per side",
                 Square(4),
                 {{2, 0.5, 0.5, 0.25}, {3.5, 2, 0.5, 0.25}, {2, 3.5, 0.5, 0.25}, {0.5, 2, 0.5, 0.25}},
                 true});
  std::vector<LabelSpec> ring;
  for (int i = 0; i < 12; ++i) {
    const double a = i * Ovo::TUL_2PI / 12 + 0.1;
    ring.push_back({3.0 * std::cos(a), 3.0 * std::sin(a), 0.6, 0.3});
  }
  out.push_back({"octagon, twelve labels near the outline", RegularPolygon(8, 4), ring, true});
  out.push_back({"L shape, labels in both arms",
                 {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}},
                 {{5, 1, 0.5, 0.3}, {1, 5, 0.5, 0.3}, {1, 1, 0.5, 0.3}, {3, 1.5, 0.5, 0.3}},
                 true});
  return out;
}

class Arranged : public testing::TestWithParam<std::tuple<ArrangeCase, Frame>> {};

}  // namespace

// ---------------------------------------------------------------- whole arrangements

TEST_P(Arranged, PlacedLabelsTouchTheOutlineAndKeepApart) {
  const auto& [c, f] = GetParam();
  LabelArrangeAlg alg;
  const std::vector<Pt> poly = Mapped(f, c.outline);
  SetOutline(alg, poly);
  std::vector<LabelSpec> labels = c.labels;
  SetLabels(alg, f, labels);
  ASSERT_TRUE(alg.Calculate());
  const int placed = ExpectArranged(alg, poly, TolOf(f), f.Name());
  if (c.allPlaced) {
    EXPECT_EQ(placed, static_cast<int>(labels.size()));
  }
  // Each run starts over from the input: the same places again.
  std::vector<std::pair<double, double>> first;
  for (INT_PTR i = 0; i < alg.GetInputCount(); ++i) first.emplace_back(alg.GetRect(i)->m_centre.m_x, alg.GetRect(i)->m_centre.m_y);
  ASSERT_TRUE(alg.Calculate());
  for (INT_PTR i = 0; i < alg.GetInputCount(); ++i) {
    EXPECT_EQ(alg.GetRect(i)->m_centre.m_x, first[i].first) << "label " << i;
    EXPECT_EQ(alg.GetRect(i)->m_centre.m_y, first[i].second) << "label " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, Arranged, testing::Combine(testing::ValuesIn(ArrangeCases()), testing::ValuesIn(testutil::Frames())),
                         [](const testing::TestParamInfo<std::tuple<ArrangeCase, Frame>>& i) {
                           return std::to_string(i.index) + "_" + std::get<1>(i.param).Id();
                         });

class ArrangedAt : public testing::TestWithParam<Frame> {};

// An empty input is arranged at once: true, nothing made.
TEST(LabelArrange, EmptyInputIsTrue) {
  LabelArrangeAlg alg;
  EXPECT_TRUE(alg.Calculate());
  SetOutline(alg, Square(4));
  EXPECT_TRUE(alg.Calculate());
  EXPECT_EQ(alg.m_clusters.GetCount(), 0);
  EXPECT_EQ(alg.m_priority.GetCount(), 0);
  EXPECT_EQ(alg.m_geomOrder.GetSize(), 0);
}

// One label is placed alone, against the side nearest its anchor, on the
// ray from its anchor through the nearest outline point.
TEST_P(ArrangedAt, OneLabelIsPlacedAloneAgainstTheNearestSide) {
  const Frame f = GetParam();
  const double tol = TolOf(f);
  LabelArrangeAlg alg;
  SetOutline(alg, Mapped(f, Square(4)));
  SetLabels(alg, f, {{3.5, 2.0, 0.5, 0.25}});
  ASSERT_TRUE(alg.Calculate());
  const SmartRect* l = alg.GetRect(0);
  EXPECT_TRUE(l->m_bPlaced);
  EXPECT_EQ(alg.m_clusters.GetCount(), 1);
  EXPECT_NEAR(l->m_centre.m_x, f.X(4.5), tol) << "left side on the square's right side";
  EXPECT_NEAR(l->m_centre.m_y, f.Y(2.0), tol) << "centred on the ray";
  EXPECT_NEAR(l->m_dNearDist, 0.5 * f.s, tol);
  double out[2] = {0, 0};
  alg.GetLabelLocation(0, out);
  EXPECT_EQ(out[0], l->m_centre.m_x);
  EXPECT_EQ(out[1], l->m_centre.m_y);
}

// An anchor on the outline takes its ray from the element's left normal
// (into a counter-clockwise outline), so the label goes outside.
TEST_P(ArrangedAt, AnchorOnTheOutlineTakesTheEdgeNormal) {
  const Frame f = GetParam();
  const double tol = TolOf(f);
  LabelArrangeAlg alg;
  const std::vector<Pt> poly = Mapped(f, Square(4));
  SetOutline(alg, poly);
  SetLabels(alg, f, {{2.0, 0.0, 0.5, 0.25}});
  ASSERT_TRUE(alg.Calculate());
  const SmartRect* l = alg.GetRect(0);
  EXPECT_LT(l->m_dNearDist, 0.001);
  EXPECT_NEAR(l->m_ray.m_x, 0.0, 1e-9);
  EXPECT_NEAR(l->m_ray.m_y, 1.0, 1e-9);
  EXPECT_NEAR(l->m_centre.m_x, f.X(2.0), tol);
  EXPECT_NEAR(l->m_centre.m_y, f.Y(-0.25), tol) << "below the bottom side";
  ExpectArranged(alg, poly, tol, f.Name());
}

// Labels at the same distance from the outline (two labels of one anchor,
// so that the distances agree to the last bit at every frame) keep their
// input order in the priority order, whatever their sizes.
TEST_P(ArrangedAt, EqualDistancesKeepTheInputOrder) {
  const Frame f = GetParam();
  const std::vector<Pt> poly = Mapped(f, RegularPolygon(8, 4));
  for (bool swap : {false, true}) {
    LabelArrangeAlg alg;
    SetOutline(alg, poly);
    std::vector<LabelSpec> labels = {{2.0, 1.0, 0.3, 0.2}, {2.0, 1.0, 0.5, 0.1}, {0.0, 0.0, 0.3, 0.2}};
    if (swap) std::swap(labels[0], labels[1]);
    SetLabels(alg, f, labels);
    ASSERT_TRUE(alg.Calculate());
    ASSERT_EQ(alg.GetRect(0)->m_dNearDist, alg.GetRect(1)->m_dNearDist);
    EXPECT_EQ(alg.GetRect(0)->m_nPriorityIndex, 0) << swap;
    EXPECT_EQ(alg.GetRect(1)->m_nPriorityIndex, 1) << swap;
    EXPECT_EQ(alg.GetRect(2)->m_nPriorityIndex, 2) << "the farthest comes last";
    EXPECT_EQ(alg.m_priority.GetHead(), alg.GetRect(0));
    EXPECT_EQ(ExpectArranged(alg, poly, TolOf(f), f.Name()), 3);
  }
}

// Large labels all round an octagon, the first a little nearer the
// outline: its cluster grows forward round the whole outline back to
// itself. That start answers false and notes the wrap; the labels are all
// placed outside the outline, and only the last one placed, which closed
// the ring, may overlap the first.
TEST_P(ArrangedAt, ClusterComingRoundTheOutlineWraps) {
  const Frame f = GetParam();
  LabelArrangeAlg alg;
  const std::vector<Pt> poly = Mapped(f, RegularPolygon(8, 4));
  SetOutline(alg, poly);
  std::vector<LabelSpec> labels;
  for (int i = 0; i < 8; ++i) {
    const double a = (i + 0.5) * Ovo::TUL_2PI / 8, d = i == 0 ? 3.2 : 3.0;
    labels.push_back({d * std::cos(a), d * std::sin(a), 2.5, 2.5});
  }
  SetLabels(alg, f, labels);
  alg.Init();
  ASSERT_EQ(alg.m_priority.GetHead(), alg.GetRect(0));
  EXPECT_FALSE(alg.ProcessCluster(alg.GetRect(0)));
  EXPECT_TRUE(alg.m_bWrapped);
  ASSERT_TRUE(alg.Calculate());
  EXPECT_TRUE(alg.m_bWrapped);
  ASSERT_EQ(alg.m_clusters.GetCount(), 1) << "the walk ended at the wrap";
  EXPECT_EQ(alg.m_clusters.GetHead()->GetCount(), 8u);
  EXPECT_EQ(ExpectArranged(alg, poly, TolOf(f), f.Name(), {{0, 7}}), 8);
}

INSTANTIATE_TEST_SUITE_P(Frames, ArrangedAt, testing::ValuesIn(testutil::Frames()),
                         [](const testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

// Inputs that leave the clusters nothing sensible to do still end: every
// label at one anchor, labels of no size, labels larger than the outline,
// one label selected three times. The clusters left hold no label twice.
namespace {

struct EndCase {
  const char* name;
  std::vector<Pt> outline;
  std::vector<LabelSpec> labels;
  std::vector<int> selection;  // pool indices in input order; empty: each once
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

std::vector<EndCase> EndCases() {
  std::vector<EndCase> out;
  out.push_back({"one anchor for all", Square(4), std::vector<LabelSpec>(9, {2, 2, 0.5, 0.3}), {}});
  out.push_back({"labels of no size", Square(4), {{1, 1, 0, 0}, {3, 1, 0, 0}, {2, 3, 0, 0}}, {}});
  out.push_back({"labels larger than the outline", Square(1),
                 {{0.5, 0.2, 3, 2}, {0.8, 0.5, 3, 2}, {0.5, 0.8, 3, 2}, {0.2, 0.5, 3, 2}, {0.5, 0.5, 3, 2}}, {}});
  out.push_back({"one label selected three times", Square(4), {{1, 0.5, 0.5, 0.3}, {3, 0.5, 0.5, 0.3}}, {0, 1, 0, 0}});
  out.push_back({"two labels in a sliver", {{0, 0}, {4, 0}, {4, 0.01}, {0, 0.01}},
                 {{1, 0.005, 0.5, 0.3}, {1.2, 0.005, 0.5, 0.3}}, {}});
  return out;
}

class EndsOn : public testing::TestWithParam<EndCase> {};

}  // namespace

TEST_P(EndsOn, CalculateEnds) {
  const EndCase& c = GetParam();
  LabelArrangeAlg alg;
  SetOutline(alg, c.outline);
  alg.CreateLabels(static_cast<INT_PTR>(c.labels.size()));
  std::vector<int> selection = c.selection;
  if (selection.empty())
    for (size_t i = 0; i < c.labels.size(); ++i) selection.push_back(static_cast<int>(i));
  for (size_t k = 0; k < selection.size(); ++k) {
    const LabelSpec& l = c.labels[static_cast<size_t>(selection[k])];
    alg.SelectInput(selection[k]);
    alg.SetLabel(static_cast<INT_PTR>(k), l.x, l.y, l.hw, l.hh);
  }
  ASSERT_TRUE(alg.Calculate());
  ASSERT_TRUE(alg.Calculate());
  std::uint32_t inClusters = 0;
  for (POSITION p = alg.m_clusters.GetHeadPosition(); p != nullptr;) {
    const LabelCluster* cluster = alg.m_clusters.GetNext(p);
    EXPECT_EQ(cluster->m_pFirst->m_pCluster, cluster);
    inClusters += cluster->GetCount();
  }
  EXPECT_GE(inClusters, 1u);
  EXPECT_LE(inClusters, static_cast<std::uint32_t>(alg.m_geomOrder.GetSize()));
}

INSTANTIATE_TEST_SUITE_P(Cases, EndsOn, testing::ValuesIn(EndCases()),
                         [](const testing::TestParamInfo<EndCase>& i) { return std::to_string(i.index); });

// ---------------------------------------------------------------- orders and walks on hand-made orders

namespace {

// n labels in the polygon order 0..n-1, without geometry.
struct Ring {
  explicit Ring(int n) {
    alg.CreateLabelsDirect(n);
    for (int i = 0; i < n; ++i) {
      SmartRect* l = alg.GetRect(i);
      l->m_nGeomIndex = i;
      alg.m_geomOrder.Add(l);
    }
  }
  SmartRect* operator[](int i) { return alg.GetRect(i); }
  // A cluster over labels first..last (forward, cyclic), owned by the ring.
  LabelCluster* MakeCluster(int first, int last) {
    auto* c = new LabelCluster(alg.GetRect(first), &alg);
    alg.m_clusters.AddTail(c);
    for (int i = first; i != last;) {
      i = (i + 1) % static_cast<int>(alg.GetInputCount());
      c->AddLabel(alg.GetRect(i), 1);
      alg.GetRect(i)->m_bPlaced = true;
    }
    alg.GetRect(first)->m_bPlaced = true;
    return c;
  }
  LabelArrangeAlg alg;
};

}  // namespace

TEST(LabelArrangeWalks, NextInPolygonOrderIsCyclic) {
  Ring r(4);
  EXPECT_EQ(r.alg.GetNextGeom(r[3], true), r[0]);
  EXPECT_EQ(r.alg.GetNextGeom(r[0], false), r[3]);
  EXPECT_EQ(r.alg.GetNextGeom(r[1], true), r[2]);
  EXPECT_EQ(r.alg.GetNextGeom(nullptr, true), nullptr);
  r[2]->m_nGeomIndex = -1;
  EXPECT_EQ(r.alg.GetNextGeom(r[2], true), nullptr) << "outside the polygon order";
  r[2]->m_nGeomIndex = 4;
  EXPECT_EQ(r.alg.GetNextGeom(r[2], false), nullptr) << "index past the order";
}

TEST(LabelArrangeWalks, NextClusterIsTheFirstPlacedLabelOfAnother) {
  Ring r(8);
  LabelCluster* a = r.MakeCluster(0, 1);
  r.MakeCluster(4, 5);
  EXPECT_EQ(r.alg.FindNextCluster(r[1], true), r[4]);
  EXPECT_EQ(r.alg.FindNextCluster(r[0], false), r[5]) << "backward across the seam";
  EXPECT_EQ(r.alg.FindNextCluster(r[0], true), nullptr) << "its own label comes first";
  EXPECT_EQ(r.alg.FindNextCluster(r[2], true), nullptr) << "no cluster";
  EXPECT_EQ(r.alg.FindNextCluster(nullptr, true), nullptr);
  // Alone on the ring: one turn, then null.
  Ring lone(5);
  lone.MakeCluster(2, 2);
  EXPECT_EQ(lone.alg.FindNextCluster(lone[2], true), nullptr);
  // A cluster whose last label left the polygon order still ends its walks.
  a->m_pLast = r[6];
  r[6]->m_nGeomIndex = -1;
  EXPECT_EQ(r.alg.FindNextCluster(r[1], true), r[4]);
}

namespace {

struct ClusterCase {
  const char* name;
  int first, last;              // the cluster on a ring of 6
  std::vector<int> priorities;  // of labels 0..5 (-1: none)
  std::uint32_t count;
  std::int64_t priority;
};

void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

const ClusterCase kClusterCases[] = {
    {"one label", 2, 2, {5, 4, 3, 2, 1, 0}, 1, 3},
    {"three labels", 1, 3, {5, 4, 3, 2, 1, 0}, 3, 2},
    {"across the seam", 4, 1, {5, 9, 3, 2, 1, 8}, 4, 1},
    {"no priority index", 0, 2, {-1, -1, -1, 0, 0, 0}, 3, LabelCluster::kNoPriority},
    {"the whole ring", 0, 5, {5, 4, 3, 2, 1, 0}, 6, 0},
};

class ClusterRecords : public testing::TestWithParam<ClusterCase> {};

}  // namespace

TEST_P(ClusterRecords, CountPriorityAndRelease) {
  const ClusterCase& c = GetParam();
  Ring r(6);
  for (int i = 0; i < 6; ++i) r[i]->m_nPriorityIndex = c.priorities[i];
  LabelCluster* cluster = r.MakeCluster(c.first, c.last);
  EXPECT_EQ(cluster->GetCount(), c.count);
  EXPECT_EQ(cluster->GetPriority(), c.priority);
  EXPECT_DOUBLE_EQ(cluster->GetAverageDeviation(), 2.0) << "labels never brought near the outline";
  r.alg.DeleteCluster(cluster);
  EXPECT_EQ(r.alg.m_clusters.GetCount(), 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(r[i]->m_bPlaced) << i;
    EXPECT_EQ(r[i]->m_pCluster, nullptr) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClusterRecords, testing::ValuesIn(kClusterCases),
                         [](const testing::TestParamInfo<ClusterCase>& i) { return std::to_string(i.index); });

TEST(LabelArrangeWalks, ClusterWalksEndOnBrokenClusters) {
  Ring r(6);
  LabelCluster* c = r.MakeCluster(0, 2);
  LabelCluster* d = r.MakeCluster(4, 4);
  EXPECT_FALSE(d->IsBetterThan(c)) << "neither has a priority index";
  EXPECT_FALSE(c->IsBetterThan(nullptr));
  for (int i = 0; i < 6; ++i) r[i]->m_nPriorityIndex = 6 - i;
  EXPECT_TRUE(d->IsBetterThan(c));
  EXPECT_FALSE(c->IsBetterThan(d));
  // A label of the cluster left the polygon order: the walks run out.
  for (int i = 0; i < 6; ++i) r[i]->m_pCluster = c;
  c->m_pLast = r[5];
  r[3]->m_nGeomIndex = -1;
  EXPECT_EQ(c->GetCount(), 0u);
  EXPECT_EQ(c->GetPriority(), 0);
  EXPECT_EQ(c->GetAverageDeviation(), 0.0);
  // Its last label is not on the ring at all: one turn ends the walk.
  r[3]->m_nGeomIndex = 3;
  SmartRect stray;
  c->m_pLast = &stray;
  EXPECT_EQ(c->GetCount(), 6u) << "back at the first label";
  EXPECT_EQ(c->GetPriority(), 1);
  // A label of another cluster ends the walk.
  r[2]->m_pCluster = d;
  EXPECT_EQ(c->GetCount(), 2u);
  LabelCluster empty;
  EXPECT_EQ(empty.GetCount(), 0u);
  EXPECT_EQ(empty.GetPriority(), 0);
  EXPECT_EQ(empty.GetAverageDeviation(), 0.0);
  EXPECT_FALSE(empty.IsInterference(r[0], &r.alg, false));
}

// ---------------------------------------------------------------- labels and input

TEST(LabelArrangeInput, SelectionAndIndices) {
  LabelArrangeAlg alg;
  alg.CreateLabels(3);
  alg.SelectInput(2);
  alg.SelectInput(0);
  alg.SelectInput(2);
  ASSERT_EQ(alg.GetInputCount(), 3);
  EXPECT_EQ(alg.GetRect(0), alg.m_pool.GetAt(2));
  EXPECT_EQ(alg.GetRect(2), alg.m_pool.GetAt(2)) << "selected twice, twice in the input";
  EXPECT_EQ(alg.m_pool.GetAt(2)->m_nIndex, 2) << "the index of its last selection";
  bool thrown = false;
  try {
    alg.SelectInput(3);
  } catch (CException* e) {
    thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(alg.GetInputCount(), 3) << "a refused selection adds nothing";

  const double p[2] = {1, 2};
  alg.SetPoint(1, p);
  alg.SetLabelSize(1, 3, 4, 0.5);
  EXPECT_EQ(alg.GetRect(1)->m_anchor.m_x, 1.0);
  EXPECT_EQ(alg.GetRect(1)->m_anchor.m_y, 2.0);
  EXPECT_EQ(alg.GetRect(1)->m_dHalfWidth, 3.0);
  EXPECT_EQ(alg.GetRect(1)->m_dHalfHeight, 4.0);
  EXPECT_EQ(alg.GetRect(1)->m_dMargin, 0.5);
  // Outside the input: nothing.
  alg.SetPoint(3, p);
  alg.SetLabel(-1, 1, 1, 1, 1);
  alg.SetLabelSize(7, 1, 1, 1);
  EXPECT_EQ(alg.GetRect(3), nullptr);
  EXPECT_EQ(alg.GetRect(-1), nullptr);
  double out[2] = {-7, -7};
  alg.GetLabelLocation(5, out);
  EXPECT_EQ(out[0], -7.0);
  EXPECT_EQ(out[1], -7.0);

  alg.CreateLabels(0);
  EXPECT_EQ(alg.m_pool.GetSize(), 3) << "nothing for a count below 1";
  alg.CreateLabelsDirect(-2);
  EXPECT_EQ(alg.GetInputCount(), 3);
}

TEST(LabelArrangeInput, ResetInputEmptiesInputOrdersAndOutline) {
  LabelArrangeAlg alg;
  SetOutline(alg, Square(4));
  SetLabels(alg, Frame{1, 0, 0}, {{1, 1, 0.5, 0.5}, {3, 3, 0.5, 0.5}});
  ASSERT_TRUE(alg.Calculate());
  alg.ResetInput();
  EXPECT_EQ(alg.GetInputCount(), 0);
  EXPECT_EQ(alg.m_pool.GetSize(), 2) << "the pool keeps its labels";
  EXPECT_EQ(alg.m_polygon.GetConnectorCount(), 0);
  EXPECT_EQ(alg.m_priority.GetCount(), 0);
  EXPECT_EQ(alg.m_clusters.GetCount(), 0);
  // A run on the empty input touches none of the labels of the last one.
  const double x = alg.m_pool.GetAt(0)->m_centre.m_x;
  EXPECT_TRUE(alg.Calculate());
  EXPECT_EQ(alg.m_pool.GetAt(0)->m_centre.m_x, x);
  // A new selection from the same pool around a new outline.
  SetOutline(alg, Square(2));
  alg.SelectInput(1);
  alg.SetLabel(0, 1, 1, 0.25, 0.25);
  ASSERT_TRUE(alg.Calculate());
  EXPECT_TRUE(alg.GetRect(0)->m_bPlaced);
  ExpectArranged(alg, Square(2), 1e-9, "new selection");
}

// Repeated creation frees the labels made before: cycles of pool and
// direct labels, runs in between, leave nothing unreachable.
TEST(LabelArrangeInput, RepeatedCreationFreesEarlierLabels) {
  LabelArrangeAlg alg;
  SetOutline(alg, RegularPolygon(12, 5));
  for (int cycle = 0; cycle < 6; ++cycle) {
    const int n = 3 + cycle;
    if (cycle % 2 == 0) {
      alg.CreateLabels(n);
      for (int i = 0; i < n; ++i) alg.SelectInput(i);
    } else {
      alg.CreateLabelsDirect(n);
    }
    ASSERT_EQ(alg.GetInputCount(), n);
    for (int i = 0; i < n; ++i) {
      alg.SetLabel(i, 3.5 * std::cos(i), 3.5 * std::sin(i), 0.5, 0.3);
      alg.GetRect(i)->Push();
    }
    ASSERT_TRUE(alg.Calculate());
    ASSERT_TRUE(alg.Calculate());
    ExpectArranged(alg, RegularPolygon(12, 5), 1e-9, "cycle " + std::to_string(cycle));
    EXPECT_TRUE(testutil::NoLeaksSoFar()) << "cycle " << cycle;
  }
}

// Labels the input owns are freed with it when the input is reset.
TEST(LabelArrangeInput, ResetInputFreesLabelsTheInputOwns) {
  LabelArrangeAlg alg;
  SetOutline(alg, Square(4));
  alg.CreateLabelsDirect(4);
  for (int i = 0; i < 4; ++i) alg.SetLabel(i, 1 + 0.5 * i, 1, 0.4, 0.2);
  ASSERT_TRUE(alg.Calculate());
  alg.ResetInput();
  EXPECT_EQ(alg.GetInputCount(), 0);
  EXPECT_EQ(alg.m_geomOrder.GetSize(), 0);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
  alg.Clear();
  EXPECT_EQ(alg.m_pool.GetSize(), 0);
  EXPECT_TRUE(alg.Calculate());
}

TEST(LabelArrangeInput, ClearDestroysEverything) {
  LabelArrangeAlg alg;
  SetOutline(alg, Square(4));
  SetLabels(alg, Frame{1, 0, 0}, {{1, 1, 0.5, 0.5}, {3, 3, 0.5, 0.5}, {2, 0.2, 0.5, 0.5}});
  ASSERT_TRUE(alg.Calculate());
  EXPECT_GT(alg.m_clusters.GetCount(), 0);
  alg.Clear();
  EXPECT_EQ(alg.m_pool.GetSize(), 0);
  EXPECT_EQ(alg.GetInputCount(), 0);
  EXPECT_EQ(alg.m_clusters.GetCount(), 0);
  EXPECT_EQ(alg.m_posOnPolygon.GetSize(), 0);
  EXPECT_EQ(alg.m_polygon.GetConnectorCount(), 0);
  EXPECT_EQ(alg.m_polygon.GetClosedState(), Ovo::eTriYes) << "the outline stays closed";
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// Orders built from the input: the polygon order follows the nearest
// positions along the outline, the priority order the distances.
TEST(LabelArrangeOrders, PolygonAndPriorityOrders) {
  LabelArrangeAlg alg;
  SetOutline(alg, Square(4));
  // Nearest sides: top, bottom, right, left (counter-clockwise from the
  // bottom: bottom, right, top, left), at distances 0.5, 1.5, 1, 0.25.
  SetLabels(alg, Frame{1, 0, 0}, {{2, 3.5, 0.1, 0.1}, {2, 1.5, 0.1, 0.1}, {3, 2.2, 0.1, 0.1}, {0.25, 2, 0.1, 0.1}});
  alg.Init();
  ASSERT_EQ(alg.m_geomOrder.GetSize(), 4);
  ASSERT_EQ(alg.m_posOnPolygon.GetSize(), 4);
  // The order is a cycle: read it from the bottom label on.
  const INT_PTR start = alg.GetRect(1)->m_nGeomIndex;
  const int expected[4] = {1, 2, 0, 3};
  for (int k = 0; k < 4; ++k) {
    const SmartRect* l = alg.m_geomOrder.GetAt((start + k) % 4);
    EXPECT_EQ(l, alg.GetRect(expected[k])) << k;
    EXPECT_EQ(l->m_nGeomIndex, (start + k) % 4);
    EXPECT_EQ(l->m_pOwner, &alg.m_polygon);
  }
  const int byDistance[4] = {3, 0, 2, 1};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(alg.GetRect(byDistance[k])->m_nPriorityIndex, k) << k;
}
