// The rulers' dimension chains: tick bookkeeping, the tick step, shared ticks
// of opposite sides, placement beside the drawing, and what a chain draws on
// the recording DC (dimension lines, tick pens, label places).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AxisScale.h"
#include "platform/gdirecording.h"
#include "tests/support/RecordingRc.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::PenState;
using ovo::gdi::Record;

namespace {

AxisScale Chain(std::vector<double> ticks, BYTE side = 0) {
  AxisScale a;
  a.m_nSide = side;
  for (double t : ticks) a.AddTick(t);
  return a;
}

std::vector<double> Ticks(const AxisScale& a) {
  std::vector<double> out;
  for (int i = 0; i < a.GetTickCount(); ++i) out.push_back(a.GetTick(i));
  return out;
}

RulerSide Side(BYTE s, std::vector<double> ticks) {
  RulerSide r;
  r.SetSide(s);
  for (double t : ticks) r.m_chain.AddTick(t);
  return r;
}

}  // namespace

TEST(AxisScale, FindInterval) {
  const AxisScale a = Chain({0, 1, 3, 7});
  struct Case {
    double v;
    int want;
  };
  for (const Case& c : {Case{-1, -1}, Case{0, -1}, Case{0.5, 0}, Case{1, 0}, Case{1.5, 1}, Case{3, 1}, Case{6, 2},
                        Case{7, 2}, Case{8, 3}})
    EXPECT_EQ(a.FindInterval(c.v), c.want) << c.v;
  const AxisScale two = Chain({0, 10});
  EXPECT_EQ(two.FindInterval(5), 0);
  EXPECT_EQ(two.FindInterval(10), 0);
  EXPECT_EQ(two.FindInterval(11), 1);
  EXPECT_EQ(AxisScale().FindInterval(1), -1);
}

TEST(AxisScale, TicksStaySortedAndDistinct) {
  for (double off : {0.0, -1e6, 1e6}) {
    AxisScale a = Chain({off + 5, off + 1, off + 3, off + 1 + 5e-11, off + 3});
    EXPECT_EQ(Ticks(a), (std::vector<double>{off + 1, off + 3, off + 5})) << off;
    EXPECT_EQ(a.FindTickNear(off + 3.05, 0.1), 1);
    EXPECT_EQ(a.FindTickNear(off + 4, 0.1), -1);
  }
  // AddTicks takes the other chain's unbroken positions when it was broken.
  AxisScale broken = Chain({0, 10, 20});
  broken.SaveUnbroken(true);
  broken.AddTick(0);
  broken.AddTick(4);
  AxisScale into = Chain({7});
  into.AddTicks(broken);
  EXPECT_EQ(Ticks(into), (std::vector<double>{0, 7, 10, 20}));
}

TEST(AxisScale, LabelsAreRoundedLengthsOfTheUnbrokenAxis) {
  AxisScale a = Chain({0, 10.4, 21});
  EXPECT_EQ(std::string(a.GetLabel(0).GetString()), "10");
  EXPECT_EQ(std::string(a.GetLabel(1).GetString()), "11");
  EXPECT_TRUE(a.GetLabel(2).IsEmpty());
  // After a break the displayed ticks are closer; the labels keep the true
  // lengths, and an interval beyond the unbroken positions has no label.
  a.SaveUnbroken(true);
  EXPECT_EQ(a.GetTickCount(), 0);
  for (double t : {0.0, 4.0, 6.0, 8.0}) a.AddTick(t);
  EXPECT_EQ(std::string(a.GetLabel(1).GetString()), "11");
  EXPECT_TRUE(a.GetLabel(2).IsEmpty());
  EXPECT_EQ(std::string(Chain({0, 5, 1005, 1010}).GetLongestLabel().GetString()), "1000");
}

TEST(AxisScale, MergeCloseRemovesTicksWithTheirUnbrokenPositions) {
  AxisScale a = Chain({0, 0.05, 10});
  a.SaveUnbroken(false);
  EXPECT_TRUE(a.MergeClose(0.1));
  EXPECT_EQ(Ticks(a), (std::vector<double>{0, 10}));
  EXPECT_EQ(a.GetUnbrokenCount(), 2);
  EXPECT_EQ(std::string(a.GetLabel(0).GetString()), "10");
  EXPECT_FALSE(a.MergeClose(0.1));
}

TEST(RulerSide, TickStepFollowsTheChainLength) {
  struct Case {
    std::vector<double> ticks;
    double step;
    bool merged;
    std::vector<double> after;
  };
  const Case cases[] = {
      {{0, 200, 2000}, 1.0, false, {0, 200, 2000}},
      {{0, 0.05, 10}, 0.1, true, {0, 10}},
      {{0, 0.05, 50}, 0.1, true, {0, 50}},
      {{0, 5, 5000}, 10.0, true, {0, 5000}},
      {{0, 0.5, 1500}, 1.0, true, {0, 1500}},
      {{2, 2}, 0.01, true, {2, 2}},  // the doubled tick merges and is doubled again
  };
  for (const Case& c : cases) {
    RulerSide r = Side(0, c.ticks);
    if (c.ticks.size() == 2 && c.ticks[0] == c.ticks[1]) r.EnsureTwoTicks();
    EXPECT_EQ(r.MergeTicks(), c.merged) << c.ticks.back();
    EXPECT_DOUBLE_EQ(r.m_dMinTickDistance, c.step) << c.ticks.back();
    EXPECT_EQ(Ticks(r.m_chain), c.after) << c.ticks.back();
  }
  // A disabled side does nothing.
  RulerSide off = Side(0, {0, 0.05, 10});
  off.m_bEnabled = false;
  EXPECT_TRUE(off.MergeTicks());
  EXPECT_EQ(off.m_chain.GetTickCount(), 3);
}

TEST(RulerSide, EnsureTwoTicks) {
  RulerSide one = Side(0, {3});
  EXPECT_TRUE(one.EnsureTwoTicks());
  EXPECT_EQ(Ticks(one.m_chain), (std::vector<double>{3, 3}));
  EXPECT_EQ(Ticks(one.m_overall), (std::vector<double>{3, 3}));
  RulerSide right = Side(1, {1, 2, 5});
  EXPECT_TRUE(right.EnsureTwoTicks());
  EXPECT_EQ(Ticks(right.m_overall), (std::vector<double>{1, 5}));
  RulerSide none = Side(0, {});
  EXPECT_FALSE(none.EnsureTwoTicks());
  // A top side of one tick is inactive: nothing to do.
  RulerSide top = Side(2, {3});
  EXPECT_FALSE(top.IsActive());
  EXPECT_TRUE(top.EnsureTwoTicks());
  EXPECT_EQ(top.m_chain.GetTickCount(), 1);
  EXPECT_TRUE(Side(2, {1, 2, 3}).IsActive());
}

TEST(AxisScale, SharedTicksOfOppositeSidesAppearOnce) {
  // The chain with more ticks gives up the shared tick; on a tie the other.
  AxisScale bottom = Chain({0, 30, 60, 100});
  AxisScale top = Chain({0, 30.05, 100});
  EXPECT_TRUE(bottom.RemoveShared(top, 0.1));
  EXPECT_EQ(Ticks(bottom), (std::vector<double>{0, 60, 100}));
  EXPECT_EQ(Ticks(top), (std::vector<double>{0, 30.05, 100}));

  AxisScale a = Chain({0, 40, 100});
  AxisScale b = Chain({0, 40, 100});
  EXPECT_TRUE(a.RemoveShared(b, 0.1));
  EXPECT_EQ(Ticks(a), (std::vector<double>{0, 40, 100}));
  EXPECT_EQ(Ticks(b), (std::vector<double>{0, 100}));

  // End ticks are never shared; chains of two ticks are left alone.
  AxisScale c = Chain({0, 50, 100});
  AxisScale d = Chain({-10, 50.5, 100});
  EXPECT_FALSE(c.RemoveShared(d, 0.1));
  AxisScale e = Chain({0, 100});
  EXPECT_FALSE(c.RemoveShared(e, 0.1));
}

TEST(AxisScale, LongestIntervalPrefersTheMiddleOnTies) {
  double len = -1;
  EXPECT_EQ(Chain({0, 10, 20, 30, 40}).FindLongestInterval(len), 1);
  EXPECT_DOUBLE_EQ(len, 10);
  EXPECT_EQ(Chain({0, 10, 20.0005, 30, 40, 50}).FindLongestInterval(len), 2);
  EXPECT_EQ(Chain({0, 5, 25, 30}).FindLongestInterval(len), 1);
  EXPECT_DOUBLE_EQ(len, 20);
  EXPECT_EQ(Chain({0, 30, 31, 32, 33}).FindLongestInterval(len), 0);
  len = 7;
  EXPECT_EQ(Chain({4}).FindLongestInterval(len), -1);
  EXPECT_EQ(len, 7);
}

TEST(RulerSide, PlacementBesideTheDrawing) {
  struct Case {
    BYTE side;
    double factor, h;
    double axis, overall;
  };
  // L = 0.1: D = 0.1 (factor + 1) + 0.2, or 0.4 for a negative factor.
  const Case cases[] = {
      {0, 1.0, -1, -0.4, -0.8},  {0, 1.0, 0.5, -0.6, -1.2},     {0, -1.0, -1, -0.4, -0.8},
      {2, 1.0, 0.5, 0.6, 0.0},   {2, 3.0, 0.1, 0.6, 0.0},       {1, 1.0, 0.5, 0.4, 1.15},
      {1, 1.0, -1, 0.4, 0.8},    {1, 3.0, 0.2, 0.6, 1.2},
      // The left side moves out by h + L, with h taken as given even when
      // it is -1.
      {3, 1.0, 0.5, -1.0, 0.0},  {3, 1.0, -1, 0.5, 0.0},
  };
  for (const Case& c : cases) {
    RulerSide r = Side(c.side, {0, 1, 2});
    r.SetTickSize(0.1, 0.1);
    r.Place(0.0, c.factor, c.h);
    EXPECT_NEAR(r.m_chain.m_dAxisPosition, c.axis, 1e-12) << int(c.side) << " " << c.factor << " " << c.h;
    if (c.side == 0 || c.side == 1) {
      EXPECT_NEAR(r.m_overall.m_dAxisPosition, c.overall, 1e-12) << int(c.side) << " " << c.h;
    }
    EXPECT_EQ(r.m_dLabelHeight, c.h);
  }
}

TEST(RulerSide, IncludePositionWithLabelHeight) {
  RulerSide bottom = Side(0, {0, 1, 2});
  bottom.SetTickSize(0.1, 0.1);
  bottom.Place(0.0, 1.0, 0.5);
  RangeR1 r;
  bottom.IncludePosition(r, false);  // three ticks: the overall chain's line
  EXPECT_DOUBLE_EQ(r.GetMin(), -1.2);
  RulerSide right = Side(1, {0, 1});
  right.SetTickSize(0.1, 0.1);
  right.Place(10.0, 1.0, 0.5);
  RangeR1 r1;
  right.IncludePosition(r1, false);  // two ticks: the chain's line + h
  EXPECT_DOUBLE_EQ(r1.GetMax(), 10.9);
  RangeR1 r2;
  right.IncludePosition(r2, true);  // forced: the overall chain's
  EXPECT_DOUBLE_EQ(r2.GetMax(), 10.0 + 1.15 + 0.5);
  RulerSide left = Side(3, {0, 1});  // inactive
  RangeR1 r3;
  left.IncludePosition(r3, false);
  EXPECT_TRUE(r3.IsEmpty());
}

TEST(RulerSide, CopyAndCopyTicks) {
  RulerSide a = Side(1, {0, 4, 9});
  a.SetTickSize(0.3, 0.2);
  a.SetLabelOffset(6);
  a.m_bEnabled = false;
  a.m_dMinTickDistance = 0.5;
  RulerSide b;
  b.CopyTicks(a);
  EXPECT_EQ(Ticks(b.m_chain), (std::vector<double>{0, 4, 9}));
  EXPECT_EQ(b.m_chain.m_nSide, 0);  // the side is not tick data
  EXPECT_EQ(b.m_chain.m_nLabelOffset, -1);
  EXPECT_TRUE(b.m_bEnabled);
  b.Copy(a);
  EXPECT_EQ(b.m_chain.m_nSide, 1);
  EXPECT_EQ(b.m_chain.m_nLabelOffset, 6);
  EXPECT_FALSE(b.m_bEnabled);
  EXPECT_EQ(b.m_dMinTickDistance, 0.5);
  b.Clear();
  EXPECT_EQ(b.m_chain.GetTickCount(), 0);
}

// ---- Drawing on the recording DC (10 px per unit, y up, 100 x 50 px) --------

namespace {

const BYTE kBlue[3] = {0, 0, 200};

struct TextBox {
  int x0, x1;
};

}  // namespace

using RulerDraw = testutil::RecordingRc;

TEST_F(RulerDraw, HorizontalChainLinesTicksAndLabels) {
  AxisScale a = Chain({1, 4, 9});
  a.m_dAxisPosition = 1.0;
  a.m_dTickHalfLength = 0.5;
  a.m_dLineInset = 1.25;  // lines end 0.5 inside the ticks
  const HGDIOBJ pen = CurrentPen();
  a.Draw(rc, kBlue, 2);
  EXPECT_EQ(a.m_nLabelOffset, 2);  // line width 1 + 1

  std::vector<const Record*> lines, texts;
  for (const Record& r : rec()) (r.op == Op::Text ? texts : lines).push_back(&r);
  ASSERT_EQ(lines.size(), 2u * 2u + 3u * 2u);
  const int want[][4] = {{15, 40, 35, 40}, {45, 40, 85, 40}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[2 * i]->op, Op::MoveTo);
    EXPECT_EQ(lines[2 * i]->points[0].x, want[i][0]);
    EXPECT_EQ(lines[2 * i]->points[0].y, want[i][1]);
    EXPECT_EQ(lines[2 * i + 1]->points[0].x, want[i][2]);
    EXPECT_EQ(lines[2 * i + 1]->points[0].y, want[i][3]);
    EXPECT_EQ(lines[2 * i + 1]->state.pen, (PenState{PS_SOLID, 0, RGB(0, 0, 0)}));  // the caller's pen
  }
  const int tickX[] = {10, 40, 90};
  for (int i = 0; i < 3; ++i) {
    const Record* from = lines[4 + 2 * i];
    const Record* to = lines[5 + 2 * i];
    EXPECT_EQ(from->points[0].x, tickX[i]);
    EXPECT_EQ(from->points[0].y, 45);
    EXPECT_EQ(to->points[0].x, tickX[i]);
    EXPECT_EQ(to->points[0].y, 35);
    EXPECT_EQ(to->state.pen, (PenState{PS_SOLID, 2, RGB(0, 0, 200)}));
  }
  EXPECT_EQ(CurrentPen(), pen);  // restored

  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "3");
  EXPECT_EQ(texts[1]->text, "5");
  // Narrow labels sit centred in their intervals, above the line by the
  // label offset.
  const int centre[] = {25, 65};
  for (int i = 0; i < 2; ++i) {
    SIZE sz{};
    GetTextExtentPoint32A(dc.m_hDC, texts[i]->text.c_str(), 1, &sz);
    EXPECT_NEAR(texts[i]->points[0].x + sz.cx / 2.0, centre[i], 1.5) << i;
    EXPECT_LT(texts[i]->points[0].y, 40 - 2);
  }
}

TEST_F(RulerDraw, TwoTickChainCentresItsLabel) {
  AxisScale a = Chain({2, 8});
  a.m_dAxisPosition = 2.0;
  a.Draw(rc, kBlue, 1);
  ASSERT_EQ(Texts().size(), 1u);
  const Record* t = Texts()[0];
  EXPECT_EQ(t->text, "6");
  SIZE sz{};
  GetTextExtentPoint32A(dc.m_hDC, "6", 1, &sz);
  EXPECT_NEAR(t->points[0].x + sz.cx / 2.0, 50, 1.5);
}

TEST_F(RulerDraw, CrowdedLabelsDoNotOverlapAndKeepTheirOrder) {
  // Short intervals with long labels (lengths of an unbroken axis).
  AxisScale a = Chain({0, 1000, 2000, 3000, 4000});
  a.SaveUnbroken(true);
  for (double t : {3.0, 3.4, 3.8, 4.2, 4.6}) a.AddTick(t);
  a.m_dAxisPosition = 2.0;
  a.Draw(rc, kBlue, 1);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 4u);
  std::vector<TextBox> boxes;
  for (const Record* t : texts) {
    EXPECT_EQ(t->text, "1000");
    SIZE sz{};
    GetTextExtentPoint32A(dc.m_hDC, t->text.c_str(), 4, &sz);
    ASSERT_GT(sz.cx, 4);  // wider than an interval (4 px)
    boxes.push_back({t->points[0].x, t->points[0].x + static_cast<int>(sz.cx)});
  }
  for (size_t i = 1; i < boxes.size(); ++i) EXPECT_GE(boxes[i].x0, boxes[i - 1].x1 - 1) << i;
  // Spread about the chain's middle (x = 3.8, pixel 38).
  EXPECT_NEAR((boxes.front().x0 + boxes.back().x1) / 2.0, 38, 3);
}

TEST_F(RulerDraw, VerticalChainLinesAndLabels) {
  AxisScale a = Chain({0.5, 4.5}, 1);
  a.m_dAxisPosition = 8.0;
  a.m_dTickHalfLength = 0.5;
  a.m_dLineInset = 1.25;
  a.Draw(rc, kBlue, 1);
  EXPECT_EQ(a.m_nLabelOffset, 6);  // line width 1 + 5
  ASSERT_GE(rec().size(), 3u);
  EXPECT_EQ(rec()[0].points[0].x, 80);
  EXPECT_EQ(rec()[0].points[0].y, 40);  // y 1.0
  EXPECT_EQ(rec()[1].points[0].y, 10);  // y 4.0
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0]->text, "4");
  EXPECT_EQ(Texts()[0]->points[0].x, 86);  // the label offset right of the line
}

TEST_F(RulerDraw, SideDrawsItsOverallChainFromThreeTicks) {
  RulerSide r = Side(0, {1, 4, 9});
  r.SetTickSize(0.1, 0.1);
  r.EnsureTwoTicks();
  r.Place(3.0, 1.0, -1);
  r.Draw(rc, kBlue, 1);
  std::vector<std::string> labels;
  for (const Record* t : Texts()) labels.push_back(t->text);
  EXPECT_EQ(labels, (std::vector<std::string>{"3", "5", "8"}));
  // A disabled side draws nothing.
  RulerSide off = Side(0, {1, 4, 9});
  off.m_bEnabled = false;
  const size_t before = rec().size();
  off.Draw(rc, kBlue, 1);
  EXPECT_EQ(rec().size(), before);
}
