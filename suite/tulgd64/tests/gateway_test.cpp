// The graphics gateway: settings, the default view volume, drawing into a
// DC with its stages, safe-mode and transparent drawing, navigation through
// ILook, screen conversions through ILookEx, the off-screen picture through
// IBitmap; the stage context CGC and the view base.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <cstdint>
#include <ostream>
#include <vector>

#include "TestShapes.h"
#include "tulgd64/GraphicsGateway.h"
#include "tulgd64/ModelRend.h"
#include "tulgd64/ViewBase.h"

using namespace Ovo;

namespace {

// The background of a new gateway, as the settings test confirms; the drawing tests look for it in
// the corners.
constexpr COLORREF kBackground = RGB(198, 249, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The sides differ, at a ratio of 4:3, so that mixing up width and height shows.
constexpr int kW = 120;
constexpr int kH = 90;

// A gateway (held by value) over a model of the box with its cylinder.
struct Scene {
  // Declared before the gateway and therefore destroyed after it, so the attached model outlives
  // its user.
  ModelRend model;
  GraphicsGateway gateway;
  explicit Scene(const TopoDS_Shape& shape = testshapes::BoxWithCylinder()) {
    gateway.SetByVal(true);
    model.AddEntity(new Entity("part", new BRepGeometry(shape)));
    gateway.AttachModel(&model);
    EXPECT_TRUE(gateway.Initialize(kW, kH));
    // The default volume depends on both the model and the window size, so the reset comes after
    // both are set.
    gateway.ResetView(true);
  }
  // The interface comes with a reference of its own, which the test has to release.
  template <class I>
  I* Query(REFIID iid) {
    void* p = nullptr;
    EXPECT_EQ(gateway.QueryInterface(iid, &p), S_OK);
    return static_cast<I*>(p);
  }
};

// A DC of the scene's size that starts out white; the transparency and text tests rely on that.
struct Raster {
  HDC dc = OvoCreateRasterDC(kW, kH);
  ~Raster() { DeleteDC(dc); }
};

TEST(Gateway, SettingsAndTheirRefusals) {
  GraphicsGateway g;
  g.SetByVal(true);
  EXPECT_EQ(g.GetBackground().GetBackColor(), kBackground);
  // A value with its top byte set is not a plain RGB colour and is refused.
  EXPECT_FALSE(g.GetBackground().SetBackColor(0x01000000u));
  EXPECT_TRUE(g.GetBackground().SetBackColor(RGB(1, 2, 3)));
  EXPECT_EQ(g.GetBackground().GetBackColor(), RGB(1, 2, 3));

  // Flags combine as bits: two are set at once, and clearing one must leave the other, which is
  // why the total ends as 1.
  g.Enable(GraphicsGateway::kFlagMakeCurrent | 1, true);
  EXPECT_TRUE(g.GetEnableFlag(GraphicsGateway::kFlagMakeCurrent));
  g.Enable(GraphicsGateway::kFlagMakeCurrent, false);
  EXPECT_FALSE(g.GetEnableFlag(GraphicsGateway::kFlagMakeCurrent));
  EXPECT_EQ(g.GetEnableFlags(), 1u);

  EXPECT_FALSE(g.GetRenderMode(GraphicsGateway::kModeVirtual));
  g.SetRenderMode(GraphicsGateway::kModeVirtual, true);
  // Render modes add up: switching on the normals must not switch off the virtual mode set before.
  g.SetRenderMode(GraphicsGateway::kModeNormals, true);
  EXPECT_TRUE(g.GetRenderMode(GraphicsGateway::kModeVirtual));
  EXPECT_TRUE(g.GetRenderMode(GraphicsGateway::kModeNormals));
  EXPECT_FALSE(g.SetMedium(2));
  EXPECT_TRUE(g.SetMedium(GraphicsGateway::kMediumOffScreen));
  EXPECT_EQ(g.GetMedium(), GraphicsGateway::kMediumOffScreen);

  EXPECT_FALSE(g.IsInitOK());
  // A window without width is refused; the next call shows that a refusal does not block a proper
  // size.
  EXPECT_FALSE(g.Initialize(0, 10));
  EXPECT_TRUE(g.Initialize(10, 10));
  EXPECT_TRUE(g.IsInitOK());
  g.Detach();
  EXPECT_FALSE(g.IsInitOK());
}

TEST(Gateway, DefaultVolumeHoldsTheModelAtTheWindowsAspect) {
  // A small box millions of units from the origin, so the volume must be centred on the model and
  // precision loss would show.
  Scene s(BRepPrimAPI_MakeBox(gp_Pnt(1e6, -2e6, 5e5), 300, 200, 100).Shape());
  Frustum v;
  s.gateway.GetViewConfig(v);
  SMat lo, hi;
  ASSERT_TRUE(s.model.GetBox(lo, hi));
  for (int i = 0; i < 8; ++i) {
    // The three bits of i pick the low or high side per axis: i = 5 gives hi.x, lo.y, hi.z.
    const SMat corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    SMat p;
    ASSERT_TRUE(v.Project(corner, p));
    // Strictly below 1: the margin keeps every corner off the border of the picture.
    EXPECT_LT(std::abs(p.x), 1.0);
    EXPECT_LT(std::abs(p.y), 1.0);
    EXPECT_GT(p.z, v.GetNear());
    EXPECT_LT(p.z, v.GetFar());
  }
  EXPECT_NEAR(v.GetHalfWidth() / v.GetHalfHeight(), static_cast<double>(kW) / kH, 1e-12);
  EXPECT_DOUBLE_EQ(s.gateway.GetPixelSize(), 2 * v.GetHalfWidth() / kW);
  // A wider window keeps the height of the cross-section.
  ASSERT_TRUE(s.gateway.SetWindowSize(2 * kW, kH));
  Frustum wide;
  s.gateway.GetViewConfig(wide);
  EXPECT_DOUBLE_EQ(wide.GetHalfHeight(), v.GetHalfHeight());
  EXPECT_NEAR(wide.GetHalfWidth(), 2 * v.GetHalfWidth(), 1e-9 * v.GetHalfWidth());
}

TEST(Gateway, DrawShowsTheModelAndRunsTheStagesInOrder) {
  Scene s;
  Raster r;
  std::vector<int> stages;
  bool working = false, nested = true;
  // Both start at the opposite of the expected value, so a sink that is never called fails the
  // test.
  s.gateway.SetStageSink([&](CGC& gc, void*) {
    stages.push_back(gc.GetStage());
    working = s.gateway.IsWorking();
    Raster other;
    // A second Draw from inside a stage must be refused, since the gateway is still busy with the
    // first.
    nested = s.gateway.Draw(other.dc, RECT{0, 0, kW, kH});
  });
  ASSERT_TRUE(s.gateway.Draw(r.dc, RECT{0, 0, kW, kH}));
  EXPECT_EQ(GetPixel(r.dc, 0, 0), kBackground);
  // The exact surface colour means full intensity: the centre shows a face that looks straight at
  // the eye.
  EXPECT_EQ(GetPixel(r.dc, kW / 2, kH / 2), SoftRenderer::kSurfaceColor);
  EXPECT_EQ(stages, (std::vector<int>{CGC::eStageClient, CGC::eStageInfo}));
  EXPECT_TRUE(working);
  EXPECT_FALSE(nested);
  EXPECT_FALSE(s.gateway.IsWorking());
  s.gateway.Detach();
  EXPECT_FALSE(s.gateway.Draw(r.dc, RECT{0, 0, kW, kH}));
}

TEST(Gateway, SafeModeAndTransparentDrawing) {
  Scene s;
  Raster r;
  EXPECT_FALSE(s.gateway.SafeModeDraw(nullptr, 2814, nullptr));
  // Without a rectangle the drawing covers the whole window: the far corner, white before, becomes
  // background too.
  ASSERT_TRUE(s.gateway.SafeModeDraw(r.dc, 2814, nullptr));
  EXPECT_EQ(GetPixel(r.dc, 0, 0), kBackground);
  EXPECT_EQ(GetPixel(r.dc, kW - 1, kH - 1), kBackground);

  Raster t;  // white
  s.gateway.GetBackground().SetTransparencyEnabled(true);
  ASSERT_TRUE(s.gateway.Draw(t.dc, RECT{0, 0, kW, kH}));
  // The corner holds only background, so the white of the DC stays, while the surface is painted
  // as usual.
  EXPECT_EQ(GetPixel(t.dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(t.dc, kW / 2, kH / 2), SoftRenderer::kSurfaceColor);
}

TEST(Gateway, ModelReplacedFitsTheNewModel) {
  Scene s;
  s.model.Clear();
  s.model.AddEntity(new Entity("far", new BRepGeometry(BRepPrimAPI_MakeBox(gp_Pnt(5e4, 5e4, 0), 10, 10, 10).Shape())));
  Raster r;
  ASSERT_TRUE(s.gateway.Draw(r.dc, RECT{0, 0, kW, kH}));
  // The view still fits the old model, and the new box is some 50000 units away along X and Y.
  // Only OnModelReplaced brings it into the picture.
  EXPECT_EQ(GetPixel(r.dc, kW / 2, kH / 2), kBackground);
  s.gateway.OnModelReplaced(0, 0);
  ASSERT_TRUE(s.gateway.Draw(r.dc, RECT{0, 0, kW, kH}));
  EXPECT_EQ(GetPixel(r.dc, kW / 2, kH / 2), SoftRenderer::kSurfaceColor);
}

TEST(Gateway, LookNavigatesTheEye) {
  Scene s;
  ILook* look = s.Query<ILook>(IID_ILook);
  ASSERT_NE(look, nullptr);
  double lo = 0, hi = 0;
  ASSERT_EQ(look->GetViewingVolume(0, &lo, &hi), S_OK);
  EXPECT_EQ(look->Zoom(2), S_OK);
  double lo2 = 0, hi2 = 0;
  ASSERT_EQ(look->GetViewingVolume(0, &lo2, &hi2), S_OK);
  // A zoom by 2 halves the extent of the volume, so things appear twice as large.
  EXPECT_DOUBLE_EQ(hi2, hi / 2);
  // Refused arguments share one error code: a zoom of 0, an axis index of 3, a lower limit above
  // the upper and, further down, a turn about a null axis.
  EXPECT_EQ(look->Zoom(0), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(look->GetViewingVolume(3, &lo, &hi), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(look->SetViewingVolume(1, 2, 1), static_cast<HRESULT>(0x8002000F));

  const SMat eye = s.gateway.GetEyeFrame().GetOrigin();
  // The shift is in global coordinates, not along the axes of the screen.
  EXPECT_EQ(look->Translate(1, 2, 3), S_OK);
  EXPECT_TRUE(s.gateway.GetEyeFrame().GetOrigin().IsEqual(eye + SMat(1, 2, 3), 1e-9));

  // A quarter turn about the vertical through the target keeps the target
  // and turns the screen's x axis from X to Y.
  Frustum before;
  s.gateway.GetViewConfig(before);
  // The target is not stored as a point: it lies the target distance in front of the eye, against
  // the eye frame's third axis.
  const SMat target = before.GetFrame().GetOrigin() - before.GetFrame().GetAxis(2) * before.GetTargetDistance();
  // The angle is in degrees and the axis passes through the target, so the eye itself travels
  // along an arc.
  EXPECT_EQ(look->Rotate(90, 0, 0, 1), S_OK);
  const Frame& turned = s.gateway.GetEyeFrame();
  EXPECT_TRUE(turned.GetAxis(0).IsEqual(SMat(0, 1, 0), 1e-12));
  EXPECT_TRUE((turned.GetOrigin() - turned.GetAxis(2) * before.GetTargetDistance()).IsEqual(target, 1e-9));
  EXPECT_EQ(look->Rotate(10, 0, 0, 0), static_cast<HRESULT>(0x8002000F));
  look->Release();
}

TEST(Gateway, ZoomExKeepsItsPointOnTheScreen) {
  Scene s;
  ILook* look = s.Query<ILook>(IID_ILook);
  ILookEx* ex = s.Query<ILookEx>(IID_ILookEx);
  VynPoint p{{0, 0, 0}};
  ASSERT_EQ(ex->ScreenTo3D(30, 20, &p), S_OK);
  // The point under pixel (30, 20) is the fixed point of the zoom, so it must still project to
  // (30, 20) afterwards.
  ASSERT_EQ(look->ZoomEx(4, p.x[0], p.x[1], p.x[2]), S_OK);
  int x = -1, y = -1;
  ASSERT_EQ(ex->ProjectToScreen(&p, &x, &y), S_OK);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 20);
  look->Release();
  ex->Release();
}

struct PixelCase {
  const char* name;
  int x;
  int y;
  bool perspective;
};

// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class GatewayScreen : public ::testing::TestWithParam<PixelCase> {};

// A pixel's point at the target distance projects back onto that pixel,
// and its eye-frame coordinates are the point's.
TEST_P(GatewayScreen, ScreenPointsProjectBack) {
  const PixelCase& c = GetParam();
  Scene s;
  // Set after the scene was fitted, so the same eye and target serve both projections.
  if (c.perspective) s.gateway.Enable(GraphicsGateway::kFlagPerspective, true);
  ILookEx* ex = s.Query<ILookEx>(IID_ILookEx);
  VynPoint p{{0, 0, 0}};
  ASSERT_EQ(ex->ScreenTo3D(c.x, c.y, &p), S_OK);
  int x = -1, y = -1;
  ASSERT_EQ(ex->ProjectToScreen(&p, &x, &y), S_OK);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
  double ex0 = 0, ey0 = 0;
  ASSERT_EQ(ex->ScreenToEyeFrame(c.x, c.y, &ex0, &ey0), S_OK);
  const SMat local = s.gateway.GetEyeFrame().ToLocal(SMat(p.x[0], p.x[1], p.x[2]));
  // Only x and y can be compared: ScreenToEyeFrame returns no depth.
  EXPECT_NEAR(local.x, ex0, 1e-9);
  EXPECT_NEAR(local.y, ey0, 1e-9);
  VynPoint deep{{0, 0, 0}};
  // Another depth along the same line of sight must return to the same pixel. In perspective this
  // holds only if x and y grow with the depth.
  ASSERT_EQ(ex->ScreenTo3DEx(c.x, c.y, 100, &deep), S_OK);
  ASSERT_EQ(ex->ProjectToScreen(&deep, &x, &y), S_OK);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
  EXPECT_EQ(ex->ProjectToScreen(nullptr, &x, &y), static_cast<HRESULT>(0x8002000F));
  ex->Release();
}

// The corners are the first and last valid pixels, (0, 0) and (119, 89). Test names may hold only
// letters, digits and underscores, hence the spelling.
INSTANTIATE_TEST_SUITE_P(Pixels, GatewayScreen,
                         ::testing::Values(PixelCase{"corner", 0, 0, false}, PixelCase{"centre", kW / 2, kH / 2, false},
                                           PixelCase{"far_corner", kW - 1, kH - 1, false},
                                           PixelCase{"perspective_corner", 0, kH - 1, true},
                                           PixelCase{"perspective_inner", 17, 63, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Gateway, BitmapGivesTheOffScreenPicture) {
  Scene s;
  IBitmap* bitmap = s.Query<IBitmap>(IID_IBitmap);
  TulBitmap info{};
  // There is no picture before the first off-screen render, and asking for its data is an error.
  EXPECT_EQ(bitmap->GetInfo(&info), static_cast<HRESULT>(0x8000FFFF));
  ASSERT_TRUE(s.gateway.RenderOffScreen(nullptr));
  ASSERT_EQ(bitmap->GetInfo(&info), S_OK);
  EXPECT_EQ(info.width, kW);
  EXPECT_EQ(info.height, kH);
  EXPECT_EQ(info.widthBytes, kW * 4);
  EXPECT_EQ(info.bitsPixel, 32);
  IBlob* blob = nullptr;
  ASSERT_EQ(bitmap->GetBits(&blob), S_OK);
  ULONG size = 0;
  ASSERT_EQ(blob->GetSize(&size), S_OK);
  // 120 x 90 pixels of 4 bytes, without padding between rows: 43200 bytes.
  ASSERT_EQ(size, static_cast<ULONG>(kW * kH * 4));
  std::vector<std::uint32_t> bytes(kW * kH);
  ASSERT_EQ(blob->CopyTo(size, reinterpret_cast<BYTE*>(bytes.data())), S_OK);
  EXPECT_EQ(bytes, s.gateway.GetRenderer().GetPixels());
  blob->Release();
  ULONG c = 0;
  ASSERT_EQ(bitmap->GetPixel(kW / 2, kH / 2, &c), S_OK);
  // GetPixel answers with a COLORREF, while the blob above holds the renderer's own byte order.
  EXPECT_EQ(c, SoftRenderer::kSurfaceColor);
  // Column 120 is one past the last, 119.
  EXPECT_EQ(bitmap->GetPixel(kW, 0, &c), static_cast<HRESULT>(0x8002000B));
  bitmap->Release();
}

TEST(Gateway, FrameInterfaceShowsTheEyeFrame) {
  Scene s;
  IFrame* frame = s.Query<IFrame>(IID_IFrame);
  double x = 0, y = 0, z = 0;
  ASSERT_EQ(frame->GetOrigin(&x, &y, &z), S_OK);
  EXPECT_TRUE(SMat(x, y, z).IsEqual(s.gateway.GetEyeFrame().GetOrigin(), 1e-12));
  frame->Release();
  void* p = nullptr;
  // 0x80004002 is E_NOINTERFACE: the gateway does not pass itself off as its model. A null result
  // pointer has a different code.
  EXPECT_EQ(s.gateway.QueryInterface(IID_IModel, &p), static_cast<HRESULT>(0x80004002));
  EXPECT_EQ(s.gateway.QueryInterface(IID_ILook, nullptr), static_cast<HRESULT>(0x8002000F));
}

TEST(Gateway, StageContextMeasuresAndDrawsText) {
  Raster r;
  CGC gc;
  int w = 0, h = 0;
  // Text can be measured only once a DC is set.
  EXPECT_FALSE(gc.GetTextBounds("Info", w, h));
  gc.SetDC(r.dc);
  LOGFONTA font = gc.GetCurrentFont();
  // A negative height asks for characters of 20 pixels; the cell measured below may be taller,
  // hence the comparison with >=.
  font.lfHeight = -20;
  gc.SetCurrentFont(font);
  ASSERT_TRUE(gc.GetTextBounds("Info", w, h));
  EXPECT_GT(w, 10);
  EXPECT_GE(h, 20);
  ASSERT_TRUE(gc.DrawText("Info", 4, 4, 0));
  int ink = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (GetPixel(r.dc, x, y) == kWhite) continue;
      ++ink;
      // Every pixel that is no longer white must lie within the measured box, placed at the
      // drawing position (4, 4).
      EXPECT_TRUE(x >= 4 && x < 4 + w && y >= 4 && y < 4 + h) << x << "," << y;
    }
  // Guards against a text that draws nothing, which would pass the bounds check above.
  EXPECT_GT(ink, 20);
}

TEST(Gateway, ViewBaseOwnsItsGateway) {
  auto* view = new ViewBase;
  // The view is reference counted, so the Release at the end balances this call and no delete
  // appears.
  view->AddRef();
  ASSERT_NE(view->GetGateway(), nullptr);
  EXPECT_EQ(view->GetGateway()->GetView(), view);
  // The view acts as its own adaptor.
  EXPECT_EQ(view->GetAdaptor(), static_cast<void*>(view));
  EXPECT_FALSE(view->IsWindowInitialised());
  view->Release();
}

}  // namespace
