// Free label arrangement: overlap counts against a pairwise count of the
// input, the priority order, the moves (one label, three labels of which
// two overlap, labels on one centre), the walk that hands the labels out,
// selection errors, and repeated create-select-calculate cycles on one
// arrangement without leaks. Geometric cases run at every scale and offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "scene/labels/LabelArrangeFreeAlg.h"
#include "tests/support/Exceptions.h"
#include "tests/support/Geometry.h"
#include "tests/support/LeakCheck.h"

using namespace Ovo;

namespace {

using testutil::ExpectPoint;
using testutil::Frame;
using testutil::Frames;
using testutil::NoLeaksSoFar;
using testutil::ThrowsInvalidArg;

// Label i of the input at (cx, cy) with half sizes (hw, hh), through a frame.
LabelRectFree* Place(LabelArrangeFreeAlg& alg, int i, const Frame& f, double cx, double cy, double hw, double hh) {
  LabelRectFree* l = alg.SelectInput(i);
  l->m_centre.Set(f.X(cx), f.Y(cy));
  l->m_anchor = l->m_centre;
  l->m_dHalfWidth = f.s * hw;
  l->m_dHalfHeight = f.s * hh;
  return l;
}

std::vector<LabelRectFree*> Listed(const VynPtrListBase2<LabelRectFree>& list) {
  std::vector<LabelRectFree*> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNext(pos));
  return out;
}

// The two boxes share a part of positive area, from the raw coordinates.
bool Overlap(const LabelRect& a, const LabelRect& b) {
  const double gx = a.m_dHalfWidth + b.m_dHalfWidth - std::fabs(a.m_centre.m_x - b.m_centre.m_x);
  const double gy = a.m_dHalfHeight + b.m_dHalfHeight - std::fabs(a.m_centre.m_y - b.m_centre.m_y);
  return gx > 1e-10 && gy > 1e-10;
}

class FreeFrame : public ::testing::TestWithParam<Frame> {};
INSTANTIATE_TEST_SUITE_P(Frames, FreeFrame, ::testing::ValuesIn(Frames()),
                         [](const ::testing::TestParamInfo<Frame>& i) { return i.param.Id(); });

TEST(LabelArrangeFree, EmptyInput) {
  LabelArrangeFreeAlg alg;
  EXPECT_TRUE(alg.Calculate());
  EXPECT_EQ(alg.GetNextLabel(), nullptr);
  double out[2] = {7, 8};
  alg.GetNextLabelLocation(out);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 8);
  alg.CreateLabels(0);
  alg.CreateLabels(-3);
  EXPECT_EQ(alg.GetPool().GetSize(), 0);
}

TEST(LabelArrangeFree, SelectionOutsideThePoolThrows) {
  LabelArrangeFreeAlg alg;
  EXPECT_TRUE(ThrowsInvalidArg([&] { alg.SelectInput(0); }));
  alg.CreateLabels(2);
  EXPECT_TRUE(ThrowsInvalidArg([&] { alg.SelectInput(2); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { alg.SelectInput(-1); }));
  EXPECT_EQ(alg.GetInput().GetCount(), 0) << "a refused selection adds nothing";
  LabelRectFree* l = alg.SelectInput(1);
  EXPECT_EQ(l, alg.GetPool().GetAt(1));
  EXPECT_TRUE(l->m_bAnchorInside) << "a new free label";
  EXPECT_EQ(l->m_nOverlaps, 0);
}

TEST(LabelArrangeFree, NextLabelWalksRound) {
  LabelArrangeFreeAlg alg;
  alg.CreateLabels(3);
  LabelRectFree* a = alg.SelectInput(2);
  LabelRectFree* b = alg.SelectInput(0);
  a->m_centre.Set(1, 2);
  b->m_centre.Set(3, 4);
  EXPECT_EQ(alg.GetNextLabel(), a);
  EXPECT_EQ(alg.GetNextLabel(), b);
  EXPECT_EQ(alg.GetNextLabel(), a) << "starts over after the last";
  double out[2] = {0, 0};
  alg.GetNextLabelLocation(out);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 4);
  alg.GetNextLabelLocation(out);
  EXPECT_EQ(out[0], 1);
  alg.ResetInput();
  EXPECT_EQ(alg.GetNextLabel(), nullptr);
  EXPECT_EQ(alg.GetPool().GetSize(), 3) << "the pool keeps its labels";
  EXPECT_EQ(alg.SelectInput(2), a) << "a new selection from the same pool";
}

TEST_P(FreeFrame, OneLabelOnlyGetsItsAttachPoint) {
  const Frame f = GetParam();
  LabelArrangeFreeAlg alg;
  alg.CreateLabels(1);
  LabelRectFree* l = Place(alg, 0, f, 5, 5, 2, 1);
  l->m_anchor.Set(f.X(5), f.Y(0));
  EXPECT_TRUE(alg.Calculate());
  EXPECT_EQ(l->m_centre.m_x, f.X(5));
  EXPECT_EQ(l->m_centre.m_y, f.Y(5));
  EXPECT_FALSE(l->m_bAnchorInside);
  ExpectPoint(l->m_attach, f.X(5), f.Y(4), f.Tol(16), "the leader meets the bottom side");
}

// A and C overlap, B overlaps neither but lies where C is pushed to.
TEST_P(FreeFrame, ThreeLabelsOfWhichTwoOverlap) {
  const Frame f = GetParam();
  const double tol = f.Tol(16);
  LabelArrangeFreeAlg alg;
  alg.CreateLabels(3);
  LabelRectFree* a = Place(alg, 0, f, 0, 0, 2, 1);
  LabelRectFree* b = Place(alg, 1, f, 5.5, 0, 1, 1);
  LabelRectFree* c = Place(alg, 2, f, 1, 0, 2, 1);
  ASSERT_FALSE(a->IsInterference(b));
  ASSERT_FALSE(c->IsInterference(b));
  EXPECT_TRUE(alg.Calculate());

  EXPECT_EQ(a->m_nOverlaps, 1);
  EXPECT_EQ(b->m_nOverlaps, 0);
  EXPECT_EQ(c->m_nOverlaps, 1);
  const std::vector<LabelRectFree*> order = Listed(alg.GetPriority());
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], a);
  EXPECT_EQ(order[1], c);
  EXPECT_EQ(order[2], b);

  EXPECT_EQ(a->m_centre.m_x, f.X(0)) << "the first label keeps its place";
  EXPECT_NEAR(c->m_centre.m_x, f.X(4), tol) << "C out of A along +x";
  EXPECT_NEAR(c->m_centre.m_y, f.Y(0), tol);
  EXPECT_NEAR(b->m_centre.m_x, f.X(7), tol) << "B sees C's new place and gives way";
  EXPECT_NEAR(b->m_centre.m_y, f.Y(0), tol);
  EXPECT_FALSE(a->IsInterference(c));
  EXPECT_FALSE(b->IsInterference(c));
}

TEST_P(FreeFrame, LabelsOnOneCentreLineUpToTheLeft) {
  const Frame f = GetParam();
  const double tol = f.Tol(64);
  LabelArrangeFreeAlg alg;
  constexpr int kCount = 5;
  alg.CreateLabels(kCount);
  std::vector<LabelRectFree*> labels;
  for (int i = 0; i < kCount; ++i) labels.push_back(Place(alg, i, f, 3, -2, 2, 1));
  EXPECT_TRUE(alg.Calculate());
  EXPECT_EQ(Listed(alg.GetPriority()), labels) << "equal counts keep the input order";
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(labels[i]->m_nOverlaps, kCount - 1) << i;
    // Each later label moves left out of every one before it, until it touches.
    EXPECT_NEAR(labels[i]->m_centre.m_x, f.X(3 - 4.0 * i), tol) << i;
    EXPECT_NEAR(labels[i]->m_centre.m_y, f.Y(-2), tol) << i;
    for (int j = 0; j < i; ++j) EXPECT_FALSE(labels[i]->IsInterference(labels[j])) << i << " " << j;
  }
}

// The counts Calculate leaves are those of the input as given, pair by pair,
// and the priority list is sorted by them, ties in input order.
TEST_P(FreeFrame, CountsAndPriorityMatchAPairwiseCount) {
  const Frame f = GetParam();
  std::mt19937 rng(27);
  std::uniform_real_distribution<double> pos(0.0, 20.0), half(0.2, 2.0);
  constexpr int kCount = 40;
  LabelArrangeFreeAlg alg;
  alg.CreateLabels(kCount);
  std::vector<LabelRectFree*> labels;
  for (int i = 0; i < kCount; ++i) labels.push_back(Place(alg, i, f, pos(rng), pos(rng), half(rng), half(rng)));
  std::vector<LabelRectFree> before;
  for (const LabelRectFree* l : labels) before.push_back(*l);
  std::vector<int> expected(kCount, 0);
  for (int i = 0; i < kCount; ++i)
    for (int j = i + 1; j < kCount; ++j)
      if (Overlap(before[i], before[j])) {
        ++expected[i];
        ++expected[j];
      }

  EXPECT_TRUE(alg.Calculate());
  int total = 0;
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(labels[i]->m_nOverlaps, expected[i]) << "label " << i;
    total += expected[i];
  }
  EXPECT_GT(total, 0) << "the sample must have overlaps to test";
  const std::vector<LabelRectFree*> order = Listed(alg.GetPriority());
  ASSERT_EQ(order.size(), static_cast<size_t>(kCount));
  auto index = [&](const LabelRectFree* l) { return std::find(labels.begin(), labels.end(), l) - labels.begin(); };
  for (size_t k = 1; k < order.size(); ++k) {
    ASSERT_GE(order[k - 1]->m_nOverlaps, order[k]->m_nOverlaps) << k;
    if (order[k - 1]->m_nOverlaps == order[k]->m_nOverlaps) {
      EXPECT_LT(index(order[k - 1]), index(order[k])) << k;
    }
  }
  EXPECT_EQ(order[0]->m_centre.m_x, before[index(order[0])].m_centre.m_x) << "the first label stays";
  EXPECT_EQ(order[0]->m_centre.m_y, before[index(order[0])].m_centre.m_y);
  // The second label ends outside the first.
  EXPECT_FALSE(order[1]->IsInterference(order[0]));
}

// A label that stands twice in the input is one rectangle: it neither
// counts nor moves against itself.
TEST(LabelArrangeFree, ALabelSelectedTwiceIsNotItsOwnNeighbour) {
  LabelArrangeFreeAlg alg;
  alg.CreateLabels(2);
  LabelRectFree* a = Place(alg, 0, Frame{1, 0, 0}, 0, 0, 2, 1);
  EXPECT_EQ(alg.SelectInput(0), a);
  EXPECT_TRUE(alg.Calculate());
  EXPECT_EQ(a->m_nOverlaps, 0);
  EXPECT_EQ(a->m_centre.m_x, 0.0);
  EXPECT_EQ(a->m_centre.m_y, 0.0);
  EXPECT_EQ(alg.GetPriority().GetCount(), 2);
}

// Repeated cycles on one arrangement: earlier labels are destroyed by the
// next CreateLabels, a twice-selected label once, the rest with the object.
TEST(LabelArrangeFree, RepeatedCyclesLeakNothing) {
  {
    LabelArrangeFreeAlg alg;
    for (int n : {3, 10, 1, 7, 7}) {
      alg.CreateLabels(n);
      EXPECT_EQ(alg.GetPool().GetSize(), n);
      EXPECT_EQ(alg.GetInput().GetCount(), 0) << "the input pointed at the destroyed labels";
      EXPECT_EQ(alg.GetPriority().GetCount(), 0);
      for (int i = 0; i < n; i += 2) Place(alg, i, Frame{1, 0, 0}, i, 0, 1, 1);
      Place(alg, 0, Frame{1, 0, 0}, 0, 0, 1, 1);  // selected twice
      for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(alg.Calculate());
        EXPECT_EQ(alg.GetPriority().GetCount(), alg.GetInput().GetCount());
      }
      alg.ResetInput();
      if (n > 1) Place(alg, 1, Frame{1, 0, 0}, 0, 0, 1, 1);
      EXPECT_TRUE(alg.Calculate());
    }
    EXPECT_TRUE(NoLeaksSoFar()) << "labels of earlier calls are freed";
  }
  EXPECT_TRUE(NoLeaksSoFar()) << "the pool is freed with the arrangement";
}

}  // namespace
