// The 2D view's point measurement with a control as the view's owner: the
// control's view holds the measuring settings, and with their clipboard
// flag the measured point's coordinates reach the clipboard as "x, y" with
// six decimals. Runs in a child process with the control library loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Derived2DViewCtxt.h"
#include "MeasurementMode2D.h"
#include "platform/clipboard.h"
#include "platform/winuser.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "tests/support/ControlHost.h"
#include "tulvw64/View.h"

using namespace ovotest;
using Ovo::View;

namespace {

// The clipboard's text, or "(none)".
std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "(not open)";
  std::string out = "(none)";
  if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(block));
    GlobalUnlock(block);
  }
  CloseClipboard();
  return out;
}

void PutClipboardText(const char* text) {
  const size_t n = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(block), text, n);
  GlobalUnlock(block);
  OpenClipboard(nullptr);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

void Click(Ovo::Derived2DViewCtxt* ctx, CPoint pt) {
  ctx->OnLButtonDown(MK_LBUTTON, pt);
  ctx->OnLButtonUp(0, pt);
}

// A 2D view owned by the control, 400 x 300 pixels showing [-2, 2] x [1, 4]
// (0.01 units a pixel); a point measurement at pixel (130, 75), which is
// the point (-0.7, 3.25). With afterFixing, a distance measurement comes
// first whose fixing click keeps its button down through the edit
// sub-mode, so the point sub-mode starts from three recorded points.
// Reports the scene's items, the last item's state and the clipboard.
void MeasurePoint(EmbeddedControl& c, Report& out, bool copyFlag, bool afterFixing = false) {
  Ovo::ViewBase* base = c.ctl->GetTulView();
  if (base == nullptr || !base->IsKindOf(RUNTIME_CLASS(View))) {
    out["view"] = "none";
    return;
  }
  static_cast<View*>(base)->GetMeasurementManager(true)->GetData()->m_bCopyToClipboard = copyFlag;
  PutClipboardText("before");

  auto* ctx = new Ovo::Derived2DViewCtxt(RGB(255, 255, 255));
  ctx->SetOwner(c.ctl);
  Ovo::RC2D& rc = ctx->GetRenderContext();
  rc.m_rcClip = CRect(0, 0, 400, 300);
  rc.m_rangeView = Ovo::RangeR12D(-2, 2, 1, 4);
  ctx->OnChar('m', 1, 0);
  if (afterFixing) {
    Click(ctx, CPoint(20, 20));
    Click(ctx, CPoint(220, 20));
    ctx->OnMouseMove(0, CPoint(120, 40));
    ctx->OnLButtonDown(MK_LBUTTON, CPoint(120, 40));
    ctx->OnChar('e', 1, 0);
    ctx->OnLButtonUp(0, CPoint(120, 40));
    out["held"] = std::to_string(ctx->GetMeasurementMode(false)->GetCount());
  }
  ctx->OnChar('p', 1, 0);
  Click(ctx, CPoint(130, 75));

  out["items"] = std::to_string(ctx->GetModel().GetCount());
  if (auto* item = static_cast<Ovo::SceneItem2DMeasurement*>(ctx->GetLastItem())) {
    out["kind"] = std::to_string(item->GetType());
    out["mode"] = std::to_string(item->m_nMode);
    out["points"] = std::to_string(item->m_nPoints);
  }
  out["count"] = std::to_string(ctx->GetMeasurementMode(false)->GetCount());
  out["clipboard"] = ClipboardText();
  ctx->Release();
}

// Whether the control's window was invalidated since the last call.
bool Redrawn(HWND window) {
  RECT r{};
  const bool invalid = GetUpdateRect(window, &r, FALSE) != FALSE;
  ValidateRect(window, nullptr);
  return invalid;
}

class View2DInputControl : public ::testing::Test {
 protected:
  Sandbox box;
};

TEST_F(View2DInputControl, PointMeasurementCopiesXYWithSixDecimalsWhenTheViewAsksForIt) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) { MeasurePoint(c, out, true); });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  ASSERT_EQ(r.count("view"), 0u);
  EXPECT_EQ(r.at("items"), "1");
  EXPECT_EQ(r.at("kind"), std::to_string(Ovo::SceneItem2D::eTypeMeasurement));
  EXPECT_EQ(r.at("mode"), std::to_string(Ovo::SceneItem2DMeasurement::eModePoint));
  EXPECT_EQ(r.at("points"), "1");
  EXPECT_EQ(r.at("count"), "1");
  EXPECT_EQ(r.at("clipboard"), "-0.700000, 3.250000");
}

TEST_F(View2DInputControl, PointAfterAFixingClickHeldThroughSubModeChangesMeasuresOnePoint) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) { MeasurePoint(c, out, true, true); });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  ASSERT_EQ(r.at("held"), "3");
  EXPECT_EQ(r.at("items"), "2");  // the distance, then the point
  EXPECT_EQ(r.at("mode"), std::to_string(Ovo::SceneItem2DMeasurement::eModePoint));
  EXPECT_EQ(r.at("points"), "1");
  EXPECT_EQ(r.at("count"), "1");
  EXPECT_EQ(r.at("clipboard"), "-0.700000, 3.250000");
}

TEST_F(View2DInputControl, PointMeasurementLeavesTheClipboardAloneWithoutTheFlag) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) { MeasurePoint(c, out, false); });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("items"), "1");
  EXPECT_EQ(r.at("mode"), std::to_string(Ovo::SceneItem2DMeasurement::eModePoint));
  EXPECT_EQ(r.at("clipboard"), "before");
}

// The stroke redraws the control for every point it appends and not for a
// point that replaces the last one; measuring redraws on its keys and on a
// move with one point recorded.
TEST_F(View2DInputControl, InputRedrawsTheControlOnlyWhenThePictureChanges) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    const HWND window = ControlWindow(c.host);
    auto* ctx = new Ovo::Derived2DViewCtxt(RGB(255, 255, 255));
    ctx->SetOwner(c.ctl);
    Ovo::RC2D& rc = ctx->GetRenderContext();
    rc.m_rcClip = CRect(0, 0, 400, 300);
    rc.m_rangeView = Ovo::RangeR12D(0, 4, 0, 3);
    rc.m_nState = Ovo::RC2dBase::eStateStroke;
    ctx->OnLButtonDown(MK_LBUTTON, CPoint(0, 0));
    Redrawn(window);
    std::string stroke;
    for (const CPoint& pt : {CPoint(1, 1), CPoint(5, 5), CPoint(9, 9), CPoint(10, 10), CPoint(30, 10)}) {
      ctx->OnMouseMove(MK_LBUTTON, pt);
      stroke += Redrawn(window) ? "R" : "-";
    }
    out["stroke"] = stroke;
    rc.m_nState = Ovo::RC2dBase::eStateIdle;
    ctx->DiscardMouseStroke();

    std::string measuring;
    ctx->OnChar('m', 1, 0);
    measuring += Redrawn(window) ? "R" : "-";
    ctx->OnMouseMove(0, CPoint(50, 50));  // no point yet
    measuring += Redrawn(window) ? "R" : "-";
    Click(ctx, CPoint(50, 50));
    Redrawn(window);
    ctx->OnMouseMove(0, CPoint(80, 50));  // the rubber line
    measuring += Redrawn(window) ? "R" : "-";
    ctx->OnChar('x', 1, 0);  // no key of the measuring mode, still passed to it
    measuring += Redrawn(window) ? "R" : "-";
    ctx->OnRButtonDown(MK_RBUTTON, CPoint(80, 50));
    ctx->OnRButtonUp(0, CPoint(80, 50));
    ctx->OnChar('x', 1, 0);  // idle: not the measuring mode's
    measuring += Redrawn(window) ? "R" : "-";
    out["measuring"] = measuring;
    ctx->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // (1,1) appended; (5,5) replaces it; (9,9) appended, (5,5) and (9,9) lie
  // 4 pixels apart, so (10,10) is appended too; (30,10) replaces (10,10).
  EXPECT_EQ(r.at("stroke"), "R-RR-");
  EXPECT_EQ(r.at("measuring"), "R-RR-");
}

}  // namespace
