// The 2D view's mouse and keys: measuring (distance, point and edit
// sub-modes, snapping onto the scene's networks, 'd' and the delete key, the
// overlay), the freehand stroke and the render context's three-state answer
// passed on. The view has no control here: nothing of this needs one except
// the point measurement's clipboard copy (view2d_input_control_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Derived2DViewCtxt.h"
#include "MeasurementMode2D.h"
#include "geometry/base/LibState.h"
#include "platform/gdirecording.h"
#include "platform/winuser.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "tests/support/Frames.h"
#include "tests/support/LeakCheck.h"
#include "tulgd64/MouseStroke.h"

using namespace Ovo;
using Scale = testutil::Frame;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// A view without control on a 400 x 300 pixel window that shows
// [f.X(0), f.X(400)] x [f.Y(0), f.Y(300)]: one pixel is f.s units, pixel
// (px, py) is the geometry point (f.X(px), f.Y(300 - py)).
struct Screen {
  explicit Screen(const Scale& f = Scale{1, 0, 0}) : frame(f) {
    RC2D& rc = ctx->GetRenderContext();
    rc.m_rcClip = CRect(0, 0, kWidth, kHeight);
    rc.m_rangeView = RangeR12D(f.X(0), f.X(kWidth), f.Y(0), f.Y(kHeight));
  }
  ~Screen() { ctx->Release(); }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  RC2D& rc() { return ctx->GetRenderContext(); }
  Model2D& model() { return ctx->GetModel(); }
  MeasurementMode2D* mode() { return ctx->GetMeasurementMode(false); }
  int Count() { return mode() != nullptr ? mode()->GetCount() : -1; }

  void Char(char ch) { ctx->OnChar(static_cast<UINT>(ch), 1, 0); }
  void Down(CPoint pt) { ctx->OnLButtonDown(MK_LBUTTON, pt); }
  bool Up(CPoint pt) { return ctx->OnLButtonUp(0, pt); }
  void Click(CPoint pt) {
    Down(pt);
    Up(pt);
  }
  int Move(CPoint pt, UINT flags = 0) { return ctx->OnMouseMove(flags, pt); }

  double X(int px) const { return frame.X(px); }
  double Y(int py) const { return frame.Y(kHeight - py); }
  double Tol() const { return frame.Tol(kWidth); }

  // The scene's measurement items, in scene order.
  std::vector<SceneItem2DMeasurement*> Measurements() {
    std::vector<SceneItem2DMeasurement*> out;
    for (INT_PTR i = 0; i < model().GetCount(); ++i) {
      SceneItem2D* item = model().GetItem(i);
      if (item->GetType() == SceneItem2D::eTypeMeasurement)
        out.push_back(static_cast<SceneItem2DMeasurement*>(item));
    }
    return out;
  }
  // A distance measurement from a to b with its text fixed at t.
  SceneItem2DMeasurement* Distance(CPoint a, CPoint b, CPoint t) {
    Char('m');
    Click(a);
    Click(b);
    Move(t);
    Click(t);
    return Measurements().back();
  }
  // A network item with one segment between two pixels.
  void AddSegment(CPoint a, CPoint b) {
    auto* net = new SceneItem2DNetwork;
    const double p[2] = {X(a.x), Y(a.y)}, q[2] = {X(b.x), Y(b.y)};
    net->m_network.AddLine(p, q);
    ctx->AddItem(net);
  }

  Scale frame;
  Derived2DViewCtxt* ctx = new Derived2DViewCtxt(RGB(255, 255, 255));
};

void ExpectAt(const Point2D& p, double x, double y, double tol, const std::string& what) {
  EXPECT_NEAR(p.m_x, x, tol) << what;
  EXPECT_NEAR(p.m_y, y, tol) << what;
}

class AtEveryFrame : public ::testing::TestWithParam<Scale> {};

std::string FrameName(const ::testing::TestParamInfo<Scale>& p) { return p.param.Id(); }

// ---- distance measurements

TEST_P(AtEveryFrame, DistanceTextFollowsTheMouseAndTheFixingClickEndsIdle) {
  Screen v(GetParam());
  v.ctx->GetRulers().m_sides[0].m_chain.m_dTickHalfLength = 0.37 * v.frame.s;
  v.Char('m');
  ASSERT_NE(v.mode(), nullptr);
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateMeasure);
  EXPECT_EQ(v.rc().m_nSubState, RC2dBase::eSubStatePlain);

  v.Click(CPoint(100, 200));
  EXPECT_EQ(v.Count(), 1);
  EXPECT_TRUE(v.Measurements().empty());
  v.Click(CPoint(300, 200));
  ASSERT_EQ(v.Measurements().size(), 1u);
  SceneItem2DMeasurement* item = v.Measurements()[0];
  EXPECT_EQ(item->m_nMode, SceneItem2DMeasurement::eModeDistance);
  EXPECT_EQ(item->m_nPoints, 2);
  ExpectAt(item->m_pts[0], v.X(100), v.Y(200), v.Tol(), "first point");
  ExpectAt(item->m_pts[1], v.X(300), v.Y(200), v.Tol(), "second point");
  // Sized and coloured like the rulers.
  EXPECT_EQ(item->m_fExtension, static_cast<float>(0.37 * v.frame.s));
  EXPECT_EQ(std::vector<BYTE>(item->GetColor(), item->GetColor() + 3),
            std::vector<BYTE>(v.ctx->GetRulers().m_rgbLine, v.ctx->GetRulers().m_rgbLine + 3));
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateMeasure);

  // The text follows the mouse: 100 pixels above the measured line.
  v.Move(CPoint(200, 100));
  EXPECT_EQ(item->m_nPoints, 3);
  ExpectAt(item->m_pts[2], v.X(200), v.Y(100), v.Tol(), "text location");
  EXPECT_NEAR(item->m_fOffset, 100 * v.frame.s, 1e-6 * 100 * v.frame.s);
  v.Move(CPoint(220, 60));
  ExpectAt(item->m_pts[2], v.X(220), v.Y(60), v.Tol(), "text location after the second move");

  // The fixing click keeps the text where it is; its button-up ends idle.
  v.Down(CPoint(220, 60));
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateMeasure);
  v.Up(CPoint(220, 60));
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  EXPECT_EQ(v.rc().m_nSubState, RC2dBase::eSubStatePlain);
  EXPECT_EQ(v.Count(), 0);
  EXPECT_EQ(v.Measurements().size(), 1u);
  // Idle: moves no longer drag the text.
  v.Move(CPoint(10, 10));
  ExpectAt(item->m_pts[2], v.X(220), v.Y(60), v.Tol(), "text after the measurement ended");
}

TEST(View2DInput, NewDistanceItemIsStyledLikeTheRulersAndLeftOutOfTheScene) {
  Screen v;
  Rulers& rulers = v.ctx->GetRulers();
  rulers.m_sides[0].m_chain.m_dTickHalfLength = 0.37;
  rulers.m_sides[1].m_chain.m_dTickHalfLength = 0.11;  // not the bottom side
  const BYTE line[3] = {10, 20, 30};
  std::copy(line, line + 3, rulers.m_rgbLine);
  SceneItem2DMeasurement* item = v.ctx->GetMeasurementMode(true)->NewDistanceItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_nPoints, 2);
  EXPECT_EQ(item->m_nMode, SceneItem2DMeasurement::eModeDistance);
  EXPECT_EQ(item->m_fExtension, 0.37f);
  EXPECT_EQ(std::vector<BYTE>(item->GetColor(), item->GetColor() + 3), std::vector<BYTE>(line, line + 3));
  EXPECT_EQ(item->GetRefCount(), 1);
  EXPECT_EQ(v.model().GetCount(), 0);
  item->Release();
}

// ---- snapping onto the scene's networks

struct SnapCase {
  const char* name;
  CPoint click;   // pixels; the segment runs from (100, 200) to (300, 200)
  CPoint landed;  // where the measured point ends, in pixels
};
void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

// Node snap 7 pixels, line snap 5 pixels (the library's defaults).
const SnapCase kSnapCases[] = {
    {"NodeWithinSevenPixels", CPoint(104, 195), CPoint(100, 200)},        // 6.4 px from the node
    {"NodeJustOutsideSevenPixels", CPoint(92, 200), CPoint(92, 200)},     // 8 px, beyond the line's end
    {"LineWithinFivePixels", CPoint(200, 196), CPoint(200, 200)},         // 4 px above the middle
    {"LineJustOutsideFivePixels", CPoint(200, 194), CPoint(200, 194)},    // 6 px
    {"NodeBeforeLine", CPoint(300, 194), CPoint(300, 200)},               // the end node, 6 px
};

class SnapAtEveryFrame : public ::testing::TestWithParam<std::tuple<SnapCase, Scale>> {};

std::string SnapName(const ::testing::TestParamInfo<std::tuple<SnapCase, Scale>>& p) {
  return std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).Id();
}

TEST_P(SnapAtEveryFrame, MeasuredPointsSnapWithinTheLibrarysPixelDistances) {
  const auto& [c, f] = GetParam();
  ASSERT_EQ(theStateAnGeo.GetLength1(), 7);
  ASSERT_EQ(theStateAnGeo.GetLength2(), 5);
  Screen v(f);
  v.AddSegment(CPoint(100, 200), CPoint(300, 200));
  v.Char('m');
  v.Click(c.click);
  v.Click(CPoint(200, 20));  // far from the segment
  ASSERT_EQ(v.Measurements().size(), 1u);
  ExpectAt(v.Measurements()[0]->m_pts[0], v.X(c.landed.x), v.Y(c.landed.y), v.Tol(), c.name);
  ExpectAt(v.Measurements()[0]->m_pts[1], v.X(200), v.Y(20), v.Tol(), "unsnapped second point");
}

INSTANTIATE_TEST_SUITE_P(View2DInput, SnapAtEveryFrame,
                         ::testing::Combine(::testing::ValuesIn(kSnapCases),
                                            ::testing::ValuesIn(testutil::Frames())),
                         SnapName);

INSTANTIATE_TEST_SUITE_P(View2DInput, AtEveryFrame, ::testing::ValuesIn(testutil::Frames()), FrameName);

// ---- a click after the sub-mode changed with the fixing button held

TEST(View2DInput, ClickAfterSubModeChangeWithButtonHeldStartsANewMeasurement) {
  Screen v;
  v.Char('m');
  v.Click(CPoint(50, 50));
  v.Click(CPoint(150, 50));
  v.Move(CPoint(100, 20));
  v.Down(CPoint(100, 20));  // the fixing click: three points
  ASSERT_EQ(v.Count(), 3);
  v.Char('e');  // with the button held
  v.Up(CPoint(100, 20));
  ASSERT_EQ(v.rc().m_nSubState, RC2dBase::eSubStateEdit);
  ASSERT_EQ(v.Count(), 3);  // the button-up of the edit sub-mode keeps it
  v.rc().m_nSubState = RC2dBase::eSubStatePlain;

  v.Click(CPoint(200, 250));
  EXPECT_EQ(v.Count(), 1);
  v.Click(CPoint(300, 250));
  ASSERT_EQ(v.Measurements().size(), 2u);
  SceneItem2DMeasurement* second = v.Measurements()[1];
  ExpectAt(second->m_pts[0], v.X(200), v.Y(250), v.Tol(), "new first point");
  ExpectAt(second->m_pts[1], v.X(300), v.Y(250), v.Tol(), "new second point");
}

// Measuring left by the right button (the render context goes idle, the
// measurement mode sees nothing) keeps neither the recorded point nor the
// selection when measuring begins again.
TEST(View2DInput, MeasuringAgainAfterTheRightButtonStartsAfresh) {
  Screen v;
  SceneItem2DMeasurement* first = v.Distance(CPoint(50, 50), CPoint(150, 50), CPoint(100, 20));
  first->m_rcText = CRect(80, 14, 120, 26);  // its text box, as a draw leaves it
  v.Char('m');
  v.Char('e');
  v.Click(CPoint(90, 20));  // selects it by its text
  ASSERT_EQ(v.mode()->GetSelected(), first);
  v.ctx->OnRButtonDown(0, CPoint(10, 10));
  v.ctx->OnRButtonUp(0, CPoint(10, 10));
  ASSERT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  v.Char('m');
  v.Click(CPoint(60, 60));
  ASSERT_EQ(v.rc().m_nState, RC2dBase::eStateMeasure);
  EXPECT_EQ(v.mode()->GetSelected(), nullptr);
  EXPECT_FALSE(first->IsSelected());

  v.Char('m');  // not idle: goes to the render context only
  v.ctx->OnRButtonDown(0, CPoint(10, 10));
  v.ctx->OnRButtonUp(0, CPoint(10, 10));
  v.Char('m');
  v.Click(CPoint(200, 200));
  EXPECT_EQ(v.Count(), 1);  // one point, not a distance from (60, 60)
  EXPECT_EQ(v.Measurements().size(), 1u);
}

// ---- point measurements without a control

TEST(View2DInput, PointMeasurementWithoutViewIsDroppedAndDragsNothing) {
  Screen v;
  SceneItem2DMeasurement* distance = v.Distance(CPoint(50, 50), CPoint(150, 50), CPoint(100, 20));
  const Point2D text = distance->m_pts[2];
  v.Char('m');
  v.Char('p');
  ASSERT_EQ(v.rc().m_nSubState, RC2dBase::eSubStatePoint);
  v.Click(CPoint(200, 200));
  // No control, so no view and no measurement data: nothing is added and
  // the dropped item is gone (the leak check below).
  EXPECT_EQ(v.Measurements().size(), 1u);
  EXPECT_EQ(v.Count(), 0);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
  // The scene's last measurement is the distance: it stays where it was.
  v.Move(CPoint(250, 250));
  ExpectAt(distance->m_pts[2], text.m_x, text.m_y, 0.0, "earlier measurement's text");
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateMeasure);
}

// ---- 'd' and the delete key

TEST(View2DInput, CharDRemovesEveryMeasurementAndReleasesIt) {
  Screen v;
  v.AddSegment(CPoint(10, 290), CPoint(390, 290));
  v.ctx->AddItem(new SceneItem2DText);
  SceneItem2DMeasurement* held = v.Distance(CPoint(50, 50), CPoint(150, 50), CPoint(100, 20));
  v.Distance(CPoint(50, 150), CPoint(150, 150), CPoint(100, 120));
  held->AddRef();  // as a host holding it through IItem
  ASSERT_EQ(v.Measurements().size(), 2u);
  ASSERT_EQ(held->GetRefCount(), 2);

  v.Char('m');
  v.Char('d');
  EXPECT_TRUE(v.Measurements().empty());
  EXPECT_EQ(v.model().GetCount(), 2);  // the network and the text stay
  EXPECT_EQ(held->GetRefCount(), 1);   // released, still alive for its holder
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  EXPECT_EQ(v.Count(), 0);
  held->Release();
  EXPECT_TRUE(testutil::NoLeaksSoFar());

  // Outside the measuring state 'd' is only a key.
  v.Distance(CPoint(50, 50), CPoint(150, 50), CPoint(100, 20));
  v.Char('d');
  EXPECT_EQ(v.Measurements().size(), 1u);
}

// Pixel text boxes, as a draw leaves them.
void Box(SceneItem2DMeasurement* m, int left, int top) { m->m_rcText = CRect(left, top, left + 40, top + 12); }

TEST(View2DInput, EditSubModeSelectsUnderTheMouseAndDeleteKeyRemovesOnlyTheSelection) {
  Screen v;
  SceneItem2DMeasurement* a = v.Distance(CPoint(50, 50), CPoint(150, 50), CPoint(100, 20));
  SceneItem2DMeasurement* b = v.Distance(CPoint(50, 150), CPoint(150, 150), CPoint(100, 120));
  Box(a, 80, 14);
  Box(b, 80, 114);
  v.Char('m');
  v.Char('e');
  ASSERT_EQ(v.rc().m_nSubState, RC2dBase::eSubStateEdit);

  // The delete key without a selection removes nothing.
  v.ctx->OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(v.Measurements().size(), 2u);

  v.Click(CPoint(90, 20));
  EXPECT_EQ(v.mode()->GetSelected(), a);
  EXPECT_TRUE(a->IsSelected());
  v.Click(CPoint(90, 120));
  EXPECT_EQ(v.mode()->GetSelected(), b);
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  v.Click(CPoint(100, 118));  // the same item again
  EXPECT_EQ(v.mode()->GetSelected(), b);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateMeasure);

  // Dragging with the button moves the selected text (ratio from the mouse).
  v.Down(CPoint(100, 118));
  v.Move(CPoint(60, 100), MK_LBUTTON);
  ExpectAt(b->m_pts[2], v.X(60), v.Y(100), v.Tol(), "dragged text");
  EXPECT_NEAR(b->m_dTextRatio, 0.1, 1e-9);
  v.Up(CPoint(60, 100));
  // Without the button nothing follows.
  v.Move(CPoint(140, 90));
  ExpectAt(b->m_pts[2], v.X(60), v.Y(100), v.Tol(), "text after the button went up");

  a->AddRef();
  b->AddRef();
  v.ctx->OnKeyDown(VK_DELETE, 1, 0);
  ASSERT_EQ(v.Measurements().size(), 1u);
  EXPECT_EQ(v.Measurements()[0], a);
  EXPECT_EQ(b->GetRefCount(), 1);  // released by the scene, alive for us
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(v.mode()->GetSelected(), nullptr);
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  b->Release();
  a->Release();
}

// One distance measurement, selected in the edit sub-mode.
SceneItem2DMeasurement* SelectOne(Screen& v) {
  SceneItem2DMeasurement* a = v.Distance(CPoint(50, 50), CPoint(150, 50), CPoint(100, 20));
  Box(a, 80, 14);
  v.Char('m');
  v.Char('e');
  v.Click(CPoint(90, 20));
  return a;
}

TEST(View2DInput, CharDForgetsTheSelectedMeasurement) {
  Screen v;
  SceneItem2DMeasurement* a = SelectOne(v);
  ASSERT_EQ(v.mode()->GetSelected(), a);
  v.Char('d');
  EXPECT_TRUE(v.Measurements().empty());
  EXPECT_EQ(v.mode()->GetSelected(), nullptr);
  // A later click on nothing and the delete key touch no released item.
  v.Char('m');
  v.Char('e');
  v.ctx->OnKeyDown(VK_DELETE, 1, 0);
  v.Click(CPoint(300, 280));
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
}

TEST(View2DInput, SelectionRemovedByTheHostIsNeverTouched) {
  struct Removal {
    const char* name;
    void (*remove)(Derived2DViewCtxt&, SceneItem2D*);
  };
  const Removal removals[] = {
      {"RemoveItem", [](Derived2DViewCtxt& c, SceneItem2D* item) { c.RemoveItem(item); }},
      {"DeleteAllItems", [](Derived2DViewCtxt& c, SceneItem2D*) { c.DeleteAllItems(); }},
  };
  for (const Removal& r : removals) {
    SCOPED_TRACE(r.name);
    Screen v;
    SceneItem2DMeasurement* a = SelectOne(v);
    ASSERT_EQ(v.mode()->GetSelected(), a);
    r.remove(*v.ctx, a);
    v.Down(CPoint(90, 20));
    v.Move(CPoint(95, 25), MK_LBUTTON);
    v.Up(CPoint(95, 25));
    v.ctx->OnKeyDown(VK_DELETE, 1, 0);
    v.Click(CPoint(300, 280));
    EXPECT_EQ(v.mode()->GetSelected(), nullptr);
    EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  }
}

TEST(View2DInput, EditClickOnNothingDeselectsAndEndsMeasuring) {
  Screen v;
  SceneItem2DMeasurement* a = SelectOne(v);
  ASSERT_TRUE(a->IsSelected());
  v.Click(CPoint(300, 280));
  EXPECT_FALSE(a->IsSelected());
  EXPECT_EQ(v.mode()->GetSelected(), nullptr);
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  EXPECT_EQ(v.rc().m_nSubState, RC2dBase::eSubStatePlain);
}

// ---- the overlay

struct OverlayCase {
  const char* name;
  int subState;
  int count;        // points recorded before the overlay is drawn
  int outputMode;   // 1: metafile or printer
  bool rubberLine;  // a line from the click to the mouse
  const char* text;
};
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

const OverlayCase kOverlayCases[] = {
    {"DistanceWithOnePoint", RC2dBase::eSubStatePlain, 1, 0, true, "Measurement Mode"},
    {"DistanceWithoutPoints", RC2dBase::eSubStatePlain, 0, 0, false, "Measurement Mode"},
    {"Point", RC2dBase::eSubStatePoint, 0, 0, false, "Measurement Mode  Point Submode"},
    {"Edit", RC2dBase::eSubStateEdit, 0, 0, false, "Measurement Mode  Edit Submode"},
    {"MetafileKeepsTheTextColour", RC2dBase::eSubStatePlain, 1, 1, true, "Measurement Mode"},
};

class Overlay : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(Overlay, RubberLineAndModeText) {
  const OverlayCase& c = GetParam();
  Screen v;
  v.Char('m');
  if (c.subState == RC2dBase::eSubStatePoint) v.Char('p');
  if (c.subState == RC2dBase::eSubStateEdit) v.Char('e');
  if (c.count == 1) v.Click(CPoint(40, 60));
  v.Move(CPoint(140, 160));

  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  dc.SetTextColor(RGB(1, 2, 3));
  RC2D paint = v.rc();
  paint.m_pDC = &dc;
  paint.m_nOutputMode = c.outputMode;
  v.mode()->DrawOverlay(&paint);

  const ovo::gdi::Recording& rec = *ovo::gdi::GetRecording(dc.m_hDC);
  std::vector<const ovo::gdi::Record*> lines, texts;
  for (const ovo::gdi::Record& r : rec) {
    if (r.op == ovo::gdi::Op::LineTo) lines.push_back(&r);
    if (r.op == ovo::gdi::Op::Text) texts.push_back(&r);
  }
  if (c.rubberLine) {
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->points[0].x, 140);
    EXPECT_EQ(lines[0]->points[0].y, 160);
    EXPECT_EQ(lines[0]->state.pen.color, RGB(200, 200, 0));
    EXPECT_EQ(lines[0]->state.pen.width, 1);
    EXPECT_EQ(lines[0]->state.pen.style, PS_SOLID);
    bool fromClick = false;
    for (const ovo::gdi::Record& r : rec)
      if (r.op == ovo::gdi::Op::MoveTo && r.points[0].x == 40 && r.points[0].y == 60) fromClick = true;
    EXPECT_TRUE(fromClick);
  } else {
    EXPECT_TRUE(lines.empty());
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, c.text);
  EXPECT_EQ(texts[0]->state.textColor, RGB(180, 180, 255));
  EXPECT_EQ(dc.GetTextColor(), c.outputMode == 1 ? RGB(180, 180, 255) : RGB(1, 2, 3));
  dc.DeleteDC();
}

std::string OverlayName(const ::testing::TestParamInfo<OverlayCase>& p) { return p.param.name; }

INSTANTIATE_TEST_SUITE_P(View2DInput, Overlay, ::testing::ValuesIn(kOverlayCases), OverlayName);

TEST(View2DInput, OverlayOutsideMeasuringDrawsNothing) {
  Screen v;
  v.Char('m');
  v.Click(CPoint(40, 60));
  v.ctx->OnRButtonUp(0, CPoint(0, 0));  // back to idle
  ASSERT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  CDC dc;
  dc.Attach(OvoCreateRecordingDC(nullptr));
  RC2D paint = v.rc();
  paint.m_pDC = &dc;
  v.mode()->DrawOverlay(&paint);
  EXPECT_TRUE(ovo::gdi::GetRecording(dc.m_hDC)->empty());
  dc.DeleteDC();
}

// ---- the freehand stroke

std::vector<std::pair<int, int>> StrokePoints(const MouseStroke* s) {
  std::vector<std::pair<int, int>> out;
  if (s == nullptr) return out;
  for (POSITION pos = s->GetHeadPosition(); pos != nullptr;) {
    const auto* p = static_cast<const CPoint*>(s->GetNext(pos));
    out.emplace_back(p->x, p->y);
  }
  return out;
}

TEST(View2DInput, StrokeWithoutButtonOrWithoutStrokeRecordsNothing) {
  Screen v;
  v.rc().m_nState = RC2dBase::eStateStroke;
  EXPECT_EQ(v.Move(CPoint(10, 10)), 0);
  EXPECT_EQ(v.Move(CPoint(10, 10), MK_RBUTTON), 0);
  EXPECT_EQ(v.ctx->GetMouseStroke(), nullptr);
  EXPECT_EQ(v.Move(CPoint(10, 10), MK_LBUTTON), -1);
  EXPECT_EQ(v.ctx->GetMouseStroke(), nullptr);
}

TEST(View2DInput, StrokeAppendsMovesReplacesNearOnesAndTheNextClickEndsIt) {
  Screen v;
  v.rc().m_nState = RC2dBase::eStateStroke;
  v.Down(CPoint(0, 0));
  ASSERT_NE(v.ctx->GetMouseStroke(), nullptr);
  using P = std::vector<std::pair<int, int>>;
  EXPECT_EQ(StrokePoints(v.ctx->GetMouseStroke()), (P{{0, 0}}));

  struct Step {
    CPoint mouse;
    P after;
  };
  const Step steps[] = {
      {CPoint(1, 1), P{{0, 0}, {1, 1}}},                   // one point only: appended
      {CPoint(5, 5), P{{0, 0}, {5, 5}}},                   // last two 1 px apart: replaced
      {CPoint(9, 9), P{{0, 0}, {5, 5}, {9, 9}}},           // last two 5 px apart: appended
      {CPoint(9, 20), P{{0, 0}, {5, 5}, {9, 9}, {9, 20}}},  // 4 px in x, 4 in y: appended
      {CPoint(30, 20), P{{0, 0}, {5, 5}, {9, 9}, {9, 20}, {30, 20}}},  // 11 px in y
  };
  for (const Step& s : steps) {
    v.Move(s.mouse, MK_LBUTTON);
    EXPECT_EQ(StrokePoints(v.ctx->GetMouseStroke()), s.after) << s.mouse.x << "," << s.mouse.y;
  }
  // x within 2 but y not: appended; then x and y both within: replaced.
  v.Move(CPoint(31, 40), MK_LBUTTON);
  v.Move(CPoint(50, 60), MK_LBUTTON);
  EXPECT_EQ(StrokePoints(v.ctx->GetMouseStroke()).back(), std::make_pair(50, 60));
  EXPECT_EQ(StrokePoints(v.ctx->GetMouseStroke()).size(), 7u);

  v.rc().m_nState = RC2dBase::eStateStroke;  // the control keeps the sketch open
  v.Down(CPoint(60, 60));
  EXPECT_EQ(v.ctx->GetMouseStroke(), nullptr);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

// ---- zoom, pan and the zoom window, passed on

TEST(View2DInput, RenderContextAnswersArePassedOn) {
  Screen v;
  v.rc().m_bZoom = true;
  v.rc().m_bPanX = v.rc().m_bPanY = true;

  v.ctx->OnRButtonDown(MK_RBUTTON, CPoint(200, 150));
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateZoomDrag);
  EXPECT_EQ(v.Move(CPoint(200, 140), MK_RBUTTON), 1);
  v.ctx->OnRButtonUp(0, CPoint(200, 140));
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);

  v.ctx->OnLButtonDown(MK_LBUTTON | MK_SHIFT, CPoint(200, 150));
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStatePan);
  EXPECT_EQ(v.Move(CPoint(210, 150), MK_LBUTTON), -1);
  EXPECT_FALSE(v.Up(CPoint(210, 150)));

  EXPECT_EQ(v.Move(CPoint(220, 150)), 0);  // no button

  const RangeR12D before = v.rc().m_rangeView;
  v.Char('w');
  ASSERT_EQ(v.rc().m_nState, RC2dBase::eStateZoomWindow);
  v.Down(CPoint(100, 100));
  EXPECT_EQ(v.Move(CPoint(200, 160), MK_LBUTTON), 1);
  EXPECT_TRUE(v.Up(CPoint(200, 160)));  // the zoom window ended
  EXPECT_EQ(v.rc().m_nState, RC2dBase::eStateIdle);
  EXPECT_LT(v.rc().m_rangeView[0].GetLength(), before[0].GetLength());
}

}  // namespace
