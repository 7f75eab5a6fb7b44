// The dual control base: the view as a View, initialisation marking the
// view's window, render mode, design-mode drawing, event requests and the
// transparent-background property.
#include <gtest/gtest.h>

#include "ControlWithPart.h"
#include "tests/support/CreatableControl.h"
#include "tulcom64/TulCtrlDual.h"

using namespace Ovo;

namespace {

// Exercises the dual control on a small 60 by 40 surface, mostly through a fixture that joins a
// control with a View. One test builds a bare control instead, to show how initialisation fails
// without a gateway. Drawing is checked by reading single pixels from a raster DC.
constexpr int kW = 60;
constexpr int kH = 40;

using TestDual = ovotest::CreatableControl<TulCtrlDual>;

struct Control : ovotest::ControlWithPart<TestDual, View> {
  Control() : ControlWithPart(kW, kH) {}
};

TEST(TulCtrlDual, ViewIsTheViewLibrarysAndInitialisationMarksItsWindow) {
  Control c;
  EXPECT_EQ(c.ctl->GetTulViewEx(), c.view);
  // Checked before InitControl, so that the later true can only come from the initialisation.
  EXPECT_FALSE(c.view->IsWindowInitialised());
  ASSERT_TRUE(c.ctl->InitControl(nullptr, false));
  EXPECT_TRUE(c.view->IsWindowInitialised());
  EXPECT_EQ(c.ctl->GrGateway()->GetWidth(), kW);
}

TEST(TulCtrlDual, WithoutAGatewayInitialisationFails) {
  auto* ctl = new TestDual;
  EXPECT_FALSE(ctl->InitControl(nullptr, false));
  EXPECT_EQ(ctl->GetTulViewEx(), nullptr);
  ctl->ExternalRelease();
}

TEST(TulCtrlDual, RenderModeAndTransparency) {
  Control c;
  c.ctl->SetRenderMode(false, true);
  EXPECT_EQ(c.ctl->GetModelRend()->GetSurfaceType(), BaseModel::eSurfaceWireframe);
  // Setting the field alone does not reach the gateway; the change handler has to be called after
  // it, here once for each direction.
  c.ctl->m_bTransparBackgrEnabled = 1;
  c.ctl->OnTransparentBackgroundEnabledChanged();
  EXPECT_TRUE(c.ctl->GrGateway()->GetBackground().IsTransparencyEnabled());
  EXPECT_TRUE(c.ctl->IsModified());
  c.ctl->m_bTransparBackgrEnabled = 0;
  c.ctl->OnTransparentBackgroundEnabledChanged();
  EXPECT_FALSE(c.ctl->GrGateway()->GetBackground().IsTransparencyEnabled());
}

TEST(TulCtrlDual, DesignModeDrawsTheBackgroundInAFrame) {
  Control c;
  CDC dc;
  // The DC is 10 pixels larger each way than the control, which leaves a margin to show that
  // drawing stays inside.
  dc.Attach(OvoCreateRasterDC(kW + 10, kH + 10));
  c.ctl->DrawInDesignMode(&dc);
  EXPECT_EQ(GetPixel(dc, 0, 0), TulCtrlDual::kDesignFrameColor);
  // Rectangle excludes its right and bottom bounds, so a width of 60 puts the right frame line in
  // column 59.
  EXPECT_EQ(GetPixel(dc, kW - 1, kH / 2), TulCtrlDual::kDesignFrameColor);
  EXPECT_EQ(GetPixel(dc, kW / 2, kH / 2), Background::kDefaultColor);
  // Pixel (65, 45) lies outside the control but inside the 70 by 50 DC, so it keeps its white
  // ground.
  EXPECT_EQ(GetPixel(dc, kW + 5, kH + 5), RGB(255, 255, 255));
  c.ctl->DrawInDesignMode(nullptr);
}

TEST(TulCtrlDual, RequestedEventsReachTheGraphicsBase) {
  Control c;
  c.ctl->RequestEvent(12, TRUE);
  EXPECT_TRUE(c.ctl->GetNeedEventFlag(12));
  c.ctl->RequestEvent(12, FALSE);
  EXPECT_FALSE(c.ctl->GetNeedEventFlag(12));
}

}  // namespace
