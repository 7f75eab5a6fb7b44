// The rulers of a 2D view aligned to a template view: type 0 takes the
// template's y scale and rows, type 1 its horizontal extent and its break;
// a metafile window too narrow for the alignment reports the missing
// width; the alignment flags force the ruler bands into the reference box.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "Rulers.h"
#include "platform/gdirecording.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/render/RC2D.h"
#include "tests/support/Frames.h"

using namespace Ovo;

namespace {

// A 2D view as the rulers see it: a render context on a recording device,
// its scene and its rulers.
struct View {
  CDC dc;
  RC2D rc;
  Model2D model;
  Rulers rulers;
  View(int w, int h) {
    dc.Attach(OvoCreateRecordingDC(nullptr));
    rc.m_pDC = &dc;
    rc.m_rcClip = CRect(0, 0, w, h);
    rc.m_bIsotropic = true;
    model.SetByVal(true);
  }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  // A closed polygon as a network item.
  void Polygon(const testutil::Frame& f, const std::vector<std::pair<double, double>>& pts) {
    auto* item = new SceneItem2DNetwork;
    for (size_t i = 0; i < pts.size(); ++i) {
      const auto& p = pts[i];
      const auto& q = pts[(i + 1) % pts.size()];
      const double a[2] = {f.X(p.first), f.Y(p.second)};
      const double b[2] = {f.X(q.first), f.Y(q.second)};
      item->m_network.AddLine(a, b);
    }
    model.AddTail(static_cast<SceneItem2D*>(item));
  }
  bool ArrangeAlone() { return rulers.Arrange(&rc, &model, nullptr, nullptr, nullptr); }
  // What the 2D view does before arranging with a template: the
  // template's view range as the target, the freely laid out axis emptied.
  bool ArrangeTo(const View& t, BYTE type) {
    rc.m_abRuler[RC2D::eRulerAlignType] = type;
    rc.m_rangeRulers = t.rc.m_rangeView;
    rc.m_rangeRulers[type].SetExternal(false);
    rc.m_rangeRulers[type].SetEmpty();
    return rulers.Arrange(&rc, &model, &t.rulers, &t.rc, nullptr);
  }
  int Column(double x) const { return rc.VDtoGDI(rulers.MapToDisplay(x), 0); }
  int Row(double y) const { return rc.VDtoGDI(y, 1); }
  bool Broken() const {
    const auto* item = static_cast<const SceneItem2DNetwork*>(static_cast<SceneItem2D*>(model.GetHead()));
    return item->GetDrawn() != &item->m_network;
  }
};

// A bar with ticks at 0, 10, 90 and 100 along x: a flat profile whose
// middle stretch is the one to cut.
std::vector<std::pair<double, double>> Bar(double length, double height) {
  return {{0, 0}, {0.1 * length, 0}, {0.9 * length, 0}, {length, 0}, {length, height}, {0, height}};
}

class Alignment : public ::testing::TestWithParam<testutil::Frame> {};

// Type 0: the same y scale as the template and the same rows for the same
// heights; the view starts the margin left of its drawing.
TEST_P(Alignment, TypeZeroFollowsTheTemplatesYScaleAndRows) {
  const testutil::Frame& f = GetParam();
  View t(400, 300);
  t.Polygon(f, {{0, 0}, {100, 0}, {100, 40}, {0, 40}});
  ASSERT_TRUE(t.ArrangeAlone());
  View v(250, 300);
  v.Polygon(f, {{0, 0}, {50, 0}, {50, 40}, {0, 40}});
  ASSERT_TRUE(v.ArrangeTo(t, 0));
  EXPECT_NEAR(v.rc.GetGeomLengthPerPixel(1), t.rc.GetGeomLengthPerPixel(1), 1e-9 * t.rc.GetGeomLengthPerPixel(1));
  for (double y : {0.0, 40.0}) EXPECT_NEAR(v.Row(f.Y(y)), t.Row(f.Y(y)), 1) << "y " << y;
  EXPECT_TRUE(v.rulers.m_rangeBreak.IsEmpty());
  const double m = v.rc.GetMargin(RC2dBase::m_fDefaultMarginRatio);
  EXPECT_NEAR(v.rc.m_rangeView[0].GetMin(), f.X(0) - m, 1e-9 * f.Magnitude(100));
  // The ticks keep the template's size in pixels.
  EXPECT_NEAR(v.rc.VDtoGDIVect(v.rulers.m_sides[0].m_chain.m_dTickHalfLength),
              t.rc.VDtoGDIVect(t.rulers.m_sides[0].m_chain.m_dTickHalfLength), 1);
  EXPECT_TRUE(v.rulers.m_bArranged);
}

// Type 1 with a broken template: the view cuts the same length at the same
// pixel column, so both drawings end in the same column.
TEST_P(Alignment, TypeOneCopiesTheTemplatesBreak) {
  const testutil::Frame& f = GetParam();
  View t(400, 400);
  t.Polygon(f, Bar(100, 10));
  ASSERT_TRUE(t.ArrangeAlone());
  ASSERT_FALSE(t.rulers.m_rangeBreak.IsEmpty());
  View v(400, 400);
  v.Polygon(f, Bar(100, 30));
  ASSERT_TRUE(v.ArrangeTo(t, 1));
  ASSERT_FALSE(v.rulers.m_rangeBreak.IsEmpty());
  const double len = t.rulers.m_rangeBreak.GetLength();
  EXPECT_NEAR(v.rulers.m_rangeBreak.GetLength(), len, 1e-3 * len);
  EXPECT_NEAR(v.rc.VDtoGDI(v.rulers.m_rangeBreak.GetMin(), 0), t.rc.VDtoGDI(t.rulers.m_rangeBreak.GetMin(), 0), 1);
  EXPECT_TRUE(v.Broken());
  for (double x : {0.0, 10.0, 90.0, 100.0}) EXPECT_NEAR(v.Column(f.X(x)), t.Column(f.X(x)), 2) << "x " << x;
  EXPECT_NEAR(v.rc.GetGeomLengthPerPixel(1), t.rc.GetGeomLengthPerPixel(1), 1e-9 * t.rc.GetGeomLengthPerPixel(1));
  // The labels keep the true lengths.
  const AxisScale& overall = v.rulers.m_sides[0].m_overall;
  ASSERT_EQ(overall.GetUnbrokenCount(), 2);
  EXPECT_NEAR(overall.GetUnbroken(1) - overall.GetUnbroken(0), 100 * f.s, 1e-9 * f.Magnitude(100));
}

// Type 1 with a template that is not broken and at least as high: the view
// shows the template's x range.
TEST_P(Alignment, TypeOneWithoutBreakShowsTheTemplatesXRange) {
  const testutil::Frame& f = GetParam();
  View t(400, 300);
  t.Polygon(f, {{0, 0}, {100, 0}, {100, 40}, {0, 40}});
  ASSERT_TRUE(t.ArrangeAlone());
  View v(400, 300);
  v.Polygon(f, {{20, 0}, {60, 0}, {60, 20}, {20, 20}});
  ASSERT_TRUE(v.ArrangeTo(t, 1));
  const double tol = 1e-9 * f.Magnitude(100);
  EXPECT_NEAR(v.rc.m_rangeView[0].GetMin(), t.rc.m_rangeView[0].GetMin(), tol);
  EXPECT_NEAR(v.rc.m_rangeView[0].GetMax(), t.rc.m_rangeView[0].GetMax(), tol);
  EXPECT_TRUE(v.rulers.m_rangeBreak.IsEmpty());
  for (double x : {20.0, 60.0}) EXPECT_EQ(v.Column(f.X(x)), t.Column(f.X(x))) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P(Frames, Alignment, ::testing::ValuesIn(testutil::Frames()),
                         [](const auto& c) { return c.param.Id(); });

// Type 0 with a drawing far wider than the window at the template's scale:
// on screen the drawing is broken; in a metafile the window is reported too
// narrow by a number of pixels, and a window widened by them (or a retry
// with the widening flag) arranges.
TEST(AlignmentWidth, AMetafileWindowTooNarrowReportsTheExtraWidth) {
  const testutil::Frame f{1, 0, 0};
  View t(400, 300);
  t.Polygon(f, {{0, 0}, {100, 0}, {100, 40}, {0, 40}});
  ASSERT_TRUE(t.ArrangeAlone());

  View screen(300, 300);
  screen.Polygon(f, Bar(1000, 40));
  ASSERT_TRUE(screen.ArrangeTo(t, 0));
  EXPECT_FALSE(screen.rulers.m_rangeBreak.IsEmpty());
  EXPECT_TRUE(screen.Broken());
  EXPECT_EQ(screen.rulers.GetExtraWidth(), 0);

  View meta(300, 300);
  meta.rc.m_nOutputMode = 1;
  meta.Polygon(f, Bar(1000, 40));
  EXPECT_FALSE(meta.ArrangeTo(t, 0));
  const int extra = meta.rulers.GetExtraWidth();
  EXPECT_GT(extra, 0);
  // The failed layout leaves the drawing unbroken.
  EXPECT_FALSE(meta.Broken());
  EXPECT_TRUE(meta.rulers.m_rangeBreak.IsEmpty());
  EXPECT_TRUE(meta.rulers.m_rangeGap.IsEmpty());
  // Widened by the extra width the window takes the drawing.
  View wide(300 + extra, 300);
  wide.rc.m_nOutputMode = 1;
  wide.Polygon(f, Bar(1000, 40));
  EXPECT_TRUE(wide.ArrangeTo(t, 0)) << "extra " << extra << ", still missing " << wide.rulers.GetExtraWidth();
  // The retry after widening does not fail again.
  meta.rc.m_abRuler[RC2D::eRulerWidening] = 1;
  EXPECT_TRUE(meta.ArrangeTo(t, 0));
  EXPECT_EQ(meta.rulers.GetExtraWidth(), 0);
}

// Type 1 in a metafile: a template break longer than any stretch of this
// drawing cannot be cut, and the window is reported too narrow.
TEST(AlignmentWidth, TypeOneReportsTheWidthAStretchCannotGive) {
  const testutil::Frame f{1, 0, 0};
  View t(400, 400);
  t.Polygon(f, Bar(100, 10));
  ASSERT_TRUE(t.ArrangeAlone());
  ASSERT_FALSE(t.rulers.m_rangeBreak.IsEmpty());
  // Ticks every 10: no stretch takes the template's cut of about 80.
  std::vector<std::pair<double, double>> comb;
  for (int i = 0; i <= 10; ++i) comb.emplace_back(10.0 * i, 0.0);
  comb.emplace_back(100.0, 30.0);
  comb.emplace_back(0.0, 30.0);
  View screen(400, 400);
  screen.Polygon(f, comb);
  EXPECT_TRUE(screen.ArrangeTo(t, 1));
  EXPECT_TRUE(screen.rulers.m_rangeBreak.IsEmpty());
  View meta(400, 400);
  meta.rc.m_nOutputMode = 1;
  meta.Polygon(f, comb);
  EXPECT_FALSE(meta.ArrangeTo(t, 1));
  EXPECT_GT(meta.rulers.GetExtraWidth(), 0);
}

// The alignment flags put the bands of the rulers into the reference box
// even when the view shows no rulers.
struct FlagCase {
  const char* name;
  bool hor, vert;
  bool yWider, xWider;  // the reference box reaches beyond the drawing
};
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class AlignmentFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(AlignmentFlags, ForceTheBandsIntoTheReferenceBox) {
  const FlagCase& c = GetParam();
  View v(400, 300);
  v.rc.m_bShowRulers = false;
  v.rc.m_abRuler[RC2D::eRulerSetupHorAlignment] = c.hor;
  v.rc.m_abRuler[RC2D::eRulerSetupVertAlignment] = c.vert;
  v.Polygon(testutil::Frame{1, 0, 0}, {{0, 0}, {100, 0}, {100, 40}, {0, 40}});
  ASSERT_TRUE(v.ArrangeAlone());
  const RangeR12D& ref = v.rc.m_rangeScene;
  EXPECT_EQ(ref[1].GetMin() < -1e-9, c.yWider) << ref[1].GetMin();
  EXPECT_EQ(ref[0].GetMax() > 100 + 1e-9, c.xWider) << ref[0].GetMax();
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignmentFlags,
                         ::testing::Values(FlagCase{"none", false, false, false, false},
                                           FlagCase{"horizontal", true, false, true, false},
                                           FlagCase{"vertical", false, true, false, true},
                                           FlagCase{"both", true, true, true, true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
