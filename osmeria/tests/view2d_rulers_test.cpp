// The rulers around the 2D drawing: ticks collected from network items,
// shared ticks of opposite sides, tick sizes, the break of a long flat
// drawing (true labels, break lines, all items or none), the mapping
// through the break, and the IVynFont part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Rulers.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tests/support/Frames.h"
#include "tests/support/RecordingRc.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::Record;

namespace {

std::vector<double> Ticks(const AxisScale& a) {
  std::vector<double> out;
  for (int i = 0; i < a.GetTickCount(); ++i) out.push_back(a.GetTick(i));
  return out;
}

// A closed polygon as a network item of the model.
SceneItem2DNetwork* AddPolygon(Model2D& model, const std::vector<std::pair<double, double>>& pts) {
  auto* item = new SceneItem2DNetwork;
  for (size_t i = 0; i < pts.size(); ++i) {
    const double a[2] = {pts[i].first, pts[i].second};
    const double b[2] = {pts[(i + 1) % pts.size()].first, pts[(i + 1) % pts.size()].second};
    item->m_network.AddLine(a, b);
  }
  model.AddTail(static_cast<SceneItem2D*>(item));
  return item;
}

void ExpectTicks(const AxisScale& a, const std::vector<double>& want, double tol) {
  ASSERT_EQ(a.GetTickCount(), static_cast<int>(want.size())) << ::testing::PrintToString(Ticks(a));
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(a.GetTick(static_cast<int>(i)), want[i], tol) << i;
}

struct RulersRc : testutil::RecordingRc {
  Model2D model;
  Rulers rulers;
  RulersRc() { model.SetByVal(true); }
  void Window(int w, int h) {
    rc.m_rcClip = CRect(0, 0, w, h);
    rc.m_bIsotropic = true;
  }
  // Vertical line records drawn with a dashed pen, as pixel x positions.
  std::vector<LONG> DashedVerticals() const {
    std::vector<LONG> out;
    POINT last{};
    for (const Record& r : rec()) {
      if (r.op == Op::LineTo && r.state.pen.style == PS_DASH && r.points[0].x == last.x) out.push_back(last.x);
      if ((r.op == Op::MoveTo || r.op == Op::LineTo) && !r.points.empty()) last = r.points[0];
    }
    return out;
  }
};

bool Has(const std::vector<std::string>& v, const std::string& s) {
  for (const std::string& t : v)
    if (t == s) return true;
  return false;
}

}  // namespace

// A step profile 100 wide with the step at x = 30, seen from the front: the
// bottom chain has the step's tick, the stretches are labelled with their
// lengths and the overall dimension with the full width. The tick positions
// hold at every scale and offset.
TEST_F(RulersRc, StepProfileGivesTheStepTickAndItsLengths) {
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    model.Clear();
    Rulers r;
    const auto P = [&](double x, double y) { return std::make_pair(f.X(x), f.Y(y)); };
    AddPolygon(model, {P(0, 0), P(100, 0), P(100, 10), P(30, 10), P(30, 25), P(0, 25)});
    rc.m_rangeView = RangeR12D(f.X(0), f.X(100), f.Y(0), f.Y(50));
    Window(400, 200);
    ASSERT_TRUE(r.Arrange(&rc, &model, nullptr, nullptr, nullptr));
    ExpectTicks(r.m_sides[0].m_chain, {f.X(0), f.X(30), f.X(100)}, f.Tol(100));
    ExpectTicks(r.m_sides[1].m_chain, {f.Y(0), f.Y(10), f.Y(25)}, f.Tol(100));
    ExpectTicks(r.m_sides[0].m_overall, {f.X(0), f.X(100)}, f.Tol(100));
    EXPECT_TRUE(r.m_rangeBreak.IsEmpty());
    // The view holds the drawing and the ruler bands below and right of it.
    EXPECT_LT(rc.m_rangeView[1].GetMin(), r.m_sides[0].m_overall.m_dAxisPosition);
    EXPECT_LT(r.m_sides[0].m_overall.m_dAxisPosition, r.m_sides[0].m_chain.m_dAxisPosition);
    EXPECT_LT(r.m_sides[0].m_chain.m_dAxisPosition, f.Y(0));
    EXPECT_GT(rc.m_rangeView[0].GetMax(), r.m_sides[1].m_overall.m_dAxisPosition);
    EXPECT_GT(r.m_sides[1].m_chain.m_dAxisPosition, f.X(100));
  }
  model.Clear();
  AddPolygon(model, {{0, 0}, {100, 0}, {100, 10}, {30, 10}, {30, 25}, {0, 25}});
  Window(400, 200);
  ASSERT_TRUE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  rulers.Draw(&rc);
  const std::vector<std::string> texts = TextStrings();
  EXPECT_TRUE(Has(texts, "30")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(Has(texts, "70")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(Has(texts, "100")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(Has(texts, "15")) << ::testing::PrintToString(texts);  // right side: 10, 15, overall 25
  EXPECT_TRUE(Has(texts, "25")) << ::testing::PrintToString(texts);
  // The labels are in the rulers' font and text colour.
  for (const Record* t : Texts()) {
    EXPECT_EQ(t->state.textColor, RGB(0, 0, 200));
    EXPECT_STREQ(t->state.font.lfFaceName, "Arial");
  }
}

TEST_F(RulersRc, EmptyModelOrNoContextDoesNotArrange) {
  Window(200, 200);
  EXPECT_FALSE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  AddPolygon(model, {{0, 0}, {1, 0}, {1, 1}});
  EXPECT_FALSE(rulers.Arrange(nullptr, &model, nullptr, nullptr, nullptr));
  EXPECT_FALSE(rulers.CollectTicks(&rc, nullptr, true));
  rulers.m_bBusy = true;
  EXPECT_FALSE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  rulers.m_bBusy = false;
  EXPECT_TRUE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  EXPECT_TRUE(rulers.m_bArranged);
  EXPECT_FALSE(rulers.m_bBusy);
}

// With rulers on all sides a position that the top and the bottom chain
// both have inside them is dimensioned once; the top sees the step.
TEST_F(RulersRc, SharedTicksOfTopAndBottomAppearOnce) {
  rulers.SetAllSides(true);
  EXPECT_TRUE(rulers.m_sides[2].m_bEnabled);
  EXPECT_TRUE(rulers.m_sides[3].m_bEnabled);
  AddPolygon(model, {{0, 0}, {50, 0}, {100, 0}, {100, 10}, {70, 10}, {70, 20}, {50, 20}, {0, 20}});
  Window(400, 200);
  ASSERT_TRUE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  const std::vector<double> bottom = Ticks(rulers.m_sides[0].m_chain);
  const std::vector<double> top = Ticks(rulers.m_sides[2].m_chain);
  int fifty = 0;
  for (double t : bottom) fifty += std::fabs(t - 50) < 1e-9;
  for (double t : top) fifty += std::fabs(t - 50) < 1e-9;
  EXPECT_EQ(fifty, 1) << ::testing::PrintToString(bottom) << ::testing::PrintToString(top);
  // The step at x = 70 is seen from above only, its corner at y = 10 from the right only.
  EXPECT_NE(std::find(top.begin(), top.end(), 70.0), top.end()) << ::testing::PrintToString(top);
  EXPECT_EQ(std::find(bottom.begin(), bottom.end(), 70.0), bottom.end()) << ::testing::PrintToString(bottom);
  const std::vector<double> right = Ticks(rulers.m_sides[1].m_chain);
  EXPECT_NE(std::find(right.begin(), right.end(), 10.0), right.end()) << ::testing::PrintToString(right);
  // Switching the sides off again keeps the arrangement.
  rulers.SetAllSides(false);
  EXPECT_TRUE(rulers.m_bArranged);
  EXPECT_FALSE(rulers.m_sides[2].m_bEnabled);
}

// The tick length is the window's smaller side / 60 pixels, never below 5,
// times the tick size factor; it is also every side's line inset.
TEST_F(RulersRc, TickLengthFollowsTheWindowWithAFivePixelMinimum) {
  AddPolygon(model, {{0, 0}, {10, 0}, {10, 5}});
  ASSERT_TRUE(rulers.CollectTicks(&rc, &model, false));
  struct Case {
    int w, h;
    double factor;
    double px;
  };
  for (const Case& c : {Case{100, 50, 1.0, 5}, Case{300, 299, 1.0, 5}, Case{600, 900, 1.0, 10},
                        Case{1300, 700, 1.0, 11}, Case{100, 50, 2.0, 10}, Case{600, 900, 0.0, 10}}) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " factor " << c.factor);
    rc.m_rcClip = CRect(0, 0, c.w, c.h);
    rc.m_rangeView = RangeR12D(0, 10, 0, 10.0 * c.h / c.w);
    rulers.m_dTickSizeFactor = c.factor;
    rulers.SetTickSizes(rc);
    const double perPx = rc.GetGeomLengthPerPixel(1);
    for (const RulerSide& s : rulers.m_sides) {
      EXPECT_NEAR(s.m_chain.m_dTickHalfLength / perPx, c.px, 1e-9);
      EXPECT_NEAR(s.m_chain.m_dLineInset / perPx, c.px, 1e-9);
    }
  }
  // A window without pixels leaves the sizes as they were.
  const double before = rulers.m_sides[0].m_chain.m_dTickHalfLength;
  rc.m_rcClip = CRect(0, 0, 0, 0);
  rulers.SetTickSizes(rc);
  EXPECT_EQ(rulers.m_sides[0].m_chain.m_dTickHalfLength, before);
}

// A drawing 10 wide and 1 high in a square window: the excess is 10 - 1 = 9,
// the long dimension is cut, two dashed lines mark the cut and the labels
// keep the true lengths. With breaking off it is only scaled.
TEST_F(RulersRc, LongFlatDrawingIsBrokenWithTrueLabels) {
  AddPolygon(model, {{0, 0}, {4, 0}, {10, 0}, {10, 1}, {0, 1}});
  Window(300, 300);
  ASSERT_TRUE(rulers.CollectTicks(&rc, &model, true));
  EXPECT_DOUBLE_EQ(rulers.GetExcess(rc), 9.0);
  ASSERT_TRUE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  ASSERT_FALSE(rulers.m_rangeBreak.IsEmpty());
  // The longest interval [4, 10] holds the cut, 9 long when it fits; here
  // the interval is shorter, so the cut is the interval less four gaps.
  const double gap = rulers.m_rangeGap.GetLength();
  EXPECT_GT(gap, 0.0);
  EXPECT_NEAR(rulers.m_rangeBreak.GetLength(), 6.0 - 4.0 * gap, 1e-6 + 1e-9);
  EXPECT_NEAR(rulers.m_rangeBreak.GetCenter(), 7.0, 1e-9);
  EXPECT_DOUBLE_EQ(rulers.m_rangeGap.GetMin(), rulers.m_rangeBreak.GetMin());
  const AxisScale& bottom = rulers.m_sides[0].m_chain;
  ExpectTicks(bottom, {0, 4, 10 - rulers.m_rangeBreak.GetLength() + gap}, 1e-9);
  EXPECT_EQ(std::string(bottom.GetLabel(0).GetString()), "4");
  EXPECT_EQ(std::string(bottom.GetLabel(1).GetString()), "6");
  EXPECT_EQ(std::string(rulers.m_sides[0].m_overall.GetLabel(0).GetString()), "10");
  RangeR12D geometry;
  rulers.GetGeometryBounds(geometry);
  EXPECT_NEAR(geometry[0].GetMin(), 0.0, 1e-9);
  EXPECT_NEAR(geometry[0].GetMax(), 10.0, 1e-9);
  auto* item = static_cast<SceneItem2DNetwork*>(model.GetItem(0));
  EXPECT_NE(item->GetDrawn(), &item->m_network);
  rulers.Draw(&rc);
  const std::vector<LONG> dashed = DashedVerticals();
  ASSERT_EQ(dashed.size(), 2u);
  EXPECT_EQ(dashed[0], rc.VDtoGDI(rulers.m_rangeGap.GetMin(), 0));
  EXPECT_EQ(dashed[1], rc.VDtoGDI(rulers.m_rangeGap.GetMax(), 0));
  const std::vector<std::string> texts = TextStrings();
  EXPECT_TRUE(Has(texts, "6")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(Has(texts, "10")) << ::testing::PrintToString(texts);

  // Breaking off: the same drawing only scaled into the window.
  item->ResetDerivedAttributes();
  Rulers plain;
  plain.m_bBreakLong = false;
  EXPECT_EQ(plain.GetExcess(rc), -1.0);
  ASSERT_TRUE(plain.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  EXPECT_TRUE(plain.m_rangeBreak.IsEmpty());
  EXPECT_EQ(item->GetDrawn(), &item->m_network);
  ExpectTicks(plain.m_sides[0].m_chain, {0, 4, 10}, 1e-12);
  EXPECT_LE(rc.m_rangeView[0].GetMin(), 0.0);
  EXPECT_GE(rc.m_rangeView[0].GetMax(), 10.0);
  EXPECT_NEAR(rc.GetGeomLengthPerPixel(0), rc.GetGeomLengthPerPixel(1), 1e-12);
  const size_t from = rec().size();
  plain.Draw(&rc);
  for (size_t i = from; i < rec().size(); ++i) EXPECT_NE(rec()[i].state.pen.style, PS_DASH) << i;
}

// Where the cut goes in a 10 x 1 drawing (excess 9) by the bottom ticks: the
// excess itself when the longest interval takes it, else that interval less
// four gaps; centred on the chain's middle when its interval holds it, else
// in the nearest interval long enough, the left one first.
struct BreakCase {
  const char* name;
  std::vector<double> bottom;
  double centre;
  double intervalLess4Gaps;  // 0: the excess
};
void PrintTo(const BreakCase& c, std::ostream* os) { *os << c.name; }

TEST_F(RulersRc, BreakLengthAndPlace) {
  const BreakCase cases[] = {
      {"one interval", {0, 10}, 5.0, 0.0},
      {"middle interval too short", {0, 4, 10}, 7.0, 6.0},
      {"tie goes left", {0, 4, 6, 10}, 2.0, 4.0},
      {"centred in the middle interval", {0, 1, 9, 10}, 5.0, 8.0},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    model.Clear();
    std::vector<std::pair<double, double>> pts;
    for (double x : c.bottom) pts.push_back({x, 0.0});
    pts.push_back({10, 1});
    pts.push_back({0, 1});
    AddPolygon(model, pts);
    Rulers r;
    Window(300, 300);
    ASSERT_TRUE(r.Arrange(&rc, &model, nullptr, nullptr, nullptr));
    ASSERT_FALSE(r.m_rangeBreak.IsEmpty());
    const double gap = r.m_rangeGap.GetLength();
    EXPECT_NEAR(r.m_rangeBreak.GetCenter(), c.centre, 1e-9);
    EXPECT_NEAR(r.m_rangeBreak.GetLength(), c.intervalLess4Gaps > 0 ? c.intervalLess4Gaps - 4 * gap : 9.0, 1e-9);
    EXPECT_EQ(r.m_sides[0].m_chain.GetUnbrokenCount(), static_cast<int>(c.bottom.size()));
    EXPECT_EQ(std::string(r.m_sides[0].m_overall.GetLabel(0).GetString()), "10");
  }
}

// A network item that cannot be broken (a node inside the cut: a primary
// point of an interpolated curve, which gives no tick while edge curves are
// detected) leaves every item unbroken, the ticks as collected and no break
// range, also when an item before it could be broken.
TEST_F(RulersRc, BreakIsAllItemsOrNone) {
  SceneItem2DNetwork* first = AddPolygon(model, {{0, 0}, {10, 0}, {10, 1}, {0, 1}});
  auto* second = new SceneItem2DNetwork;
  second->m_network.AddPoint(5, 0.5)->SetPrimary(true);
  const double a[2] = {0, 0.5}, m[2] = {5, 0.5}, b[2] = {10, 0.5};
  second->m_network.AddLine(a, m);
  second->m_network.AddLine(m, b);
  model.AddTail(static_cast<SceneItem2D*>(second));
  rc.m_bSkipPrimaryAngles = true;
  Window(300, 300);
  ASSERT_TRUE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  EXPECT_TRUE(rulers.m_bEdgeCurves);
  EXPECT_TRUE(rulers.m_rangeBreak.IsEmpty());
  EXPECT_TRUE(rulers.m_rangeGap.IsEmpty());
  EXPECT_EQ(first->GetDrawn(), &first->m_network);
  EXPECT_EQ(second->GetDrawn(), &second->m_network);
  EXPECT_EQ(rulers.m_sides[0].m_chain.GetUnbrokenCount(), 0);
  ExpectTicks(rulers.m_sides[0].m_chain, {0, 10}, 1e-12);
  const size_t from = rec().size();
  rulers.Draw(&rc);
  for (size_t i = from; i < rec().size(); ++i) EXPECT_NE(rec()[i].state.pen.style, PS_DASH) << i;
  // Without the curve the same drawing is broken.
  model.DeleteItem(second);
  ASSERT_TRUE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  EXPECT_FALSE(rulers.m_rangeBreak.IsEmpty());
  EXPECT_NE(first->GetDrawn(), &first->m_network);
}

// The partner view's ticks keep the cut away from its dimensions.
TEST_F(RulersRc, PartnerTicksMoveTheCut) {
  AddPolygon(model, {{0, 0}, {10, 0}, {10, 1}, {0, 1}});
  Rulers partner;
  for (double t : {0.0, 3.0, 10.0}) partner.m_sides[0].m_chain.AddTick(t);
  Window(300, 300);
  ASSERT_TRUE(rulers.CollectTicks(&rc, &model, true));
  ASSERT_TRUE(rulers.Break(rc, 9.0, model, &partner));
  // The longest interval is [3, 10]: 7 less four gaps, centred in it.
  EXPECT_GE(rulers.m_rangeBreak.GetMin(), 3.0);
  EXPECT_LE(rulers.m_rangeBreak.GetMax(), 10.0);
  EXPECT_NEAR(rulers.m_rangeBreak.GetCenter(), 6.5, 1e-9);
}

TEST(Rulers, MapThroughTheBreakRoundTrips) {
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Rulers r;
    EXPECT_EQ(r.MapToGeometry(f.X(50)), f.X(50));
    EXPECT_EQ(r.MapToDisplay(f.X(50)), f.X(50));
    r.m_rangeBreak.Set(f.X(20), f.X(80));
    r.m_rangeGap.Set(f.X(20), f.X(22));
    struct Case {
      double geometry, display;
    };
    for (const Case& c : {Case{-5, -5}, Case{20, 20}, Case{50, 21}, Case{80, 22}, Case{100, 42}, Case{1e4, 1e4 - 58}}) {
      const double g = f.X(c.geometry), d = f.X(c.display);
      const double tol = 1e-12 * (std::fabs(f.ox) + f.s * 1e4);
      EXPECT_NEAR(r.MapToDisplay(g), d, tol) << c.geometry;
      EXPECT_NEAR(r.MapToGeometry(d), g, tol) << c.display;
      EXPECT_NEAR(r.MapToGeometry(r.MapToDisplay(g)), g, tol) << c.geometry;
    }
    r.Invalidate();
    EXPECT_TRUE(r.m_rangeBreak.IsEmpty());
    EXPECT_EQ(r.MapToGeometry(f.X(50)), f.X(50));
  }
}

TEST(Rulers, SettingsAndCopies) {
  Rulers r;
  EXPECT_FALSE(r.m_sides[2].m_bEnabled);
  for (BYTE s = 0; s < 4; ++s) EXPECT_EQ(r.m_sides[s].m_chain.m_nSide, s);
  r.m_bArranged = true;
  r.SetTickSizeFactor(0.0005);
  EXPECT_TRUE(r.m_bArranged);
  r.SetDistanceFactor(-0.5);
  EXPECT_FALSE(r.m_bArranged);
  r.m_bArranged = true;
  r.SetTickSizeFactor(2.0);
  EXPECT_FALSE(r.m_bArranged);
  EXPECT_EQ(r.m_dTickSizeFactor, 2.0);
  r.SetLabelOffset(true, 7);
  r.SetLabelOffset(false, 9);
  EXPECT_EQ(r.GetLabelOffset(true), 7);
  EXPECT_EQ(r.GetLabelOffset(false), 9);
  EXPECT_EQ(r.m_sides[1].m_chain.m_nLabelOffset, 9);

  for (double t : {0.0, 5.0}) r.m_sides[0].m_chain.AddTick(t);
  r.m_rangeBreak.Set(1, 2);
  r.m_rangeGap.Set(1, 1.1);
  r.m_rgbLine[1] = 99;
  r.m_strFace = "Courier";
  Rulers scales;
  scales.CopyScales(r);
  EXPECT_EQ(Ticks(scales.m_sides[0].m_chain), (std::vector<double>{0, 5}));
  EXPECT_EQ(scales.m_rangeBreak.GetMax(), 2.0);
  EXPECT_EQ(scales.m_rgbLine[1], 0);
  EXPECT_EQ(std::string(scales.m_strFace.GetString()), "Arial");
  Rulers all;
  all.Copy(r);
  EXPECT_EQ(Ticks(all.m_sides[0].m_chain), (std::vector<double>{0, 5}));
  EXPECT_EQ(all.m_rgbLine[1], 99);
  EXPECT_EQ(all.m_dTickSizeFactor, 2.0);
  EXPECT_EQ(all.GetLabelOffset(false), 9);
  EXPECT_EQ(std::string(all.m_strFace.GetString()), "Courier");
}

namespace {

// An owner that counts the references the font part forwards.
struct CountingOwner : IUnknown {
  ULONG refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

}  // namespace

TEST(Rulers, FontPartAnswersItsMethodsAndCountsOnTheOwner) {
  Rulers r;
  CountingOwner owner;
  r.SetOwner(&owner);
  IVynFont* font = r.GetFont();
  void* out = nullptr;
  ASSERT_EQ(font->QueryInterface(IID_IVynFont, &out), S_OK);
  EXPECT_EQ(out, font);
  EXPECT_EQ(owner.refs, 2u);
  ASSERT_EQ(font->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, font);
  EXPECT_EQ(owner.refs, 3u);
  EXPECT_EQ(font->Release(), 2u);
  EXPECT_EQ(font->Release(), 1u);
  out = &owner;
  EXPECT_EQ(font->QueryInterface(IID_IColor, &out), static_cast<HRESULT>(0x80004002));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(owner.refs, 1u);

  r.m_bArranged = true;
  EXPECT_EQ(font->SetSize(12), S_OK);
  EXPECT_EQ(r.m_nFontSize, 120);
  int size = 0;
  EXPECT_EQ(font->GetSize(&size), S_OK);
  EXPECT_EQ(size, 12);
  r.m_nFontSize = 95;
  EXPECT_EQ(font->GetSize(&size), S_OK);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(font->GetSize(nullptr), S_OK);

  EXPECT_EQ(font->SetFaceName(nullptr), static_cast<HRESULT>(0x8002000F));
  char face[] = "Courier New";
  EXPECT_EQ(font->SetFaceName(face), S_OK);
  BSTR name = nullptr;
  EXPECT_EQ(font->GetFaceName(nullptr), static_cast<HRESULT>(0x8002000F));
  ASSERT_EQ(font->GetFaceName(&name), S_OK);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"Courier New");
  SysFreeString(name);

  EXPECT_EQ(font->SetColor(1.0f, 0.5f, 2.0f), S_OK);
  EXPECT_EQ(r.m_rgbText[0], 255);
  EXPECT_EQ(r.m_rgbText[1], 127);
  EXPECT_EQ(r.m_rgbText[2], 255);
  EXPECT_EQ(font->SetColor(-1.0f, 0.0f, 0.2f), S_OK);
  EXPECT_EQ(r.m_rgbText[0], 0);
  EXPECT_EQ(r.m_rgbText[2], 51);
  float red = -1, blue = -1;
  EXPECT_EQ(font->GetColor(&red, nullptr, &blue), S_OK);
  EXPECT_FLOAT_EQ(red, 0.0f);
  EXPECT_FLOAT_EQ(blue, 51.0f / 255.0f);
  EXPECT_EQ(font->GetTextBkColor(&red, &red, &red), 120);
  EXPECT_EQ(font->SetTextBkColor(0, 0, 0), 120);
  EXPECT_TRUE(r.m_bArranged);
}

// The broken 10 x 1 drawing with its rulers on a raster device, written as a
// PNG for a look (rulers_break.png in the test's temporary folder): the
// break lines are dashed black over the drawing's height, the chains blue.
TEST(Rulers, BrokenDrawingOnARasterDevice) {
  CDC dc;
  dc.Attach(OvoCreateRasterDC(480, 360));
  RC2D rc;
  rc.m_pDC = &dc;
  rc.m_rcClip = CRect(0, 0, 480, 360);
  rc.m_rangeView = RangeR12D(0, 10, 0, 7.5);
  rc.m_bIsotropic = true;
  Model2D model;
  model.SetByVal(true);
  AddPolygon(model, {{0, 0}, {4, 0}, {10, 0}, {10, 1}, {6, 1}, {6, 0.6}, {0, 0.6}});
  Rulers rulers;
  ASSERT_TRUE(rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr));
  ASSERT_FALSE(rulers.m_rangeBreak.IsEmpty());
  model.Draw(&rc);
  rulers.Draw(&rc);
  const std::string path = ::testing::TempDir() + "rulers_break.png";
  ASSERT_TRUE(OvoSaveRasterPNG(dc.m_hDC, path.c_str()));
  // Both break lines are on the device, black, somewhere over the drawing.
  RangeR1 ys;
  rulers.m_sides[1].GetExtent(ys);
  const int top = rc.VDtoGDI(ys.GetMax(), 1), bottom = rc.VDtoGDI(ys.GetMin(), 1);
  ASSERT_LT(top, bottom);
  for (double x : {rulers.m_rangeGap.GetMin(), rulers.m_rangeGap.GetMax()}) {
    const int px = rc.VDtoGDI(x, 0);
    int black = 0;
    for (int y = top; y <= bottom; ++y) black += GetPixel(dc.m_hDC, px, y) == RGB(0, 0, 0);
    EXPECT_GT(black, 0) << px;
    EXPECT_LT(black, bottom - top + 1) << px;  // dashed, not solid
  }
  // Some pixels carry the rulers' line colour.
  int blue = 0;
  for (int y = 0; y < 360; y += 1)
    for (int x = 0; x < 480; x += 1) blue += GetPixel(dc.m_hDC, x, y) == RGB(0, 0, 200);
  EXPECT_GT(blue, 50);
  DeleteDC(dc.Detach());
}
