// The graphics base of the control: attachments, initialisation and
// painting, safe-mode painting, off-screen rendering, client drawing
// inside its stage, render mode, mouse navigation and interface queries.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "ControlWithPart.h"
#include "TestShapes.h"
#include "tests/support/CreatableControl.h"
#include "tulbl64/nativeobject.h"
#include "tulgd64/GrCtrl.h"
#include "tulgme64/GeomModule.h"

using namespace Ovo;

namespace {

// The control's background when nothing sets another. The tests compare pixels with it exactly, so
// a change of the default must be made here too.
constexpr COLORREF kBackground = RGB(198, 249, 255);
constexpr int kW = 100;
constexpr int kH = 80;

// Records each drawing callback. stages gets an entry for every call, inClientDraw only for the
// client stage, so the two lists have different lengths and cannot be matched by index.
class TestGrCtrl : public ovotest::CreatableControl<GrCtrl> {
 public:
  void OnDrawStage(CGC& gc, void*) override {
    stages.push_back(gc.GetStage());
    if (gc.GetStage() == CGC::eStageClient) inClientDraw.push_back(IsInClientDraw());
  }
  std::vector<int> stages;
  std::vector<bool> inClientDraw;
};

struct Control : ovotest::ControlWithPart<TestGrCtrl, ViewBase> {
  Control() : ControlWithPart(kW, kH) {}
  GraphicsGateway& gateway() { return *ctl->GrGateway(); }
};

struct Raster {
  CDC dc;
  Raster() { dc.Attach(OvoCreateRasterDC(kW, kH)); }
};

TEST(GrCtrl, AttachmentsHoldReferencesAndReachTheGateway) {
  Control c;
  // Control and gateway answer the same model while its count is 1, so just one reference is held
  // between them.
  EXPECT_EQ(c.gateway().GetModel(), c.ctl->GetModelRend());
  EXPECT_EQ(c.ctl->GetModelRend()->GetRefCount(), 1);
  EXPECT_EQ(c.ctl->GetTulView(), c.view);
  EXPECT_EQ(c.view->GetRefCount(), 1);
  EXPECT_TRUE(c.ctl->CanDo(0));
  EXPECT_FALSE(c.ctl->CanDo(1));
  EXPECT_FALSE(c.ctl->CanDoOcc(false));
  EXPECT_EQ(c.ctl->GetInitRequest(), 1);
  c.ctl->SetInitRequest(0);
  EXPECT_EQ(c.ctl->GetInitRequest(), 0);
}

TEST(GrCtrl, PaintsTheBackgroundUntilInitialisedThenTheModel) {
  Control c;
  Raster r;
  const CRect bounds(0, 0, kW, kH);
  // This paint comes before InitControl: it must fill the background without calling a drawing
  // stage. The empty list also means that the stages compared below come from the second paint
  // alone.
  c.ctl->OnDraw(&r.dc, bounds, bounds);
  EXPECT_EQ(GetPixel(r.dc, kW / 2, kH / 2), kBackground);
  EXPECT_TRUE(c.ctl->stages.empty());
  ASSERT_TRUE(c.ctl->InitControl(&r.dc, false));
  EXPECT_TRUE(c.gateway().IsInitOK());
  c.ctl->OnDraw(&r.dc, bounds, bounds);
  EXPECT_EQ(GetPixel(r.dc, kW / 2, kH / 2), SoftRenderer::kSurfaceColor);
  EXPECT_EQ(GetPixel(r.dc, 0, 0), kBackground);
  EXPECT_EQ(c.ctl->stages, (std::vector<int>{CGC::eStageClient, CGC::eStageInfo}));
  EXPECT_EQ(c.ctl->inClientDraw, std::vector<bool>{false});
}

TEST(GrCtrl, ClientDrawRunsInsideItsOwnDcState) {
  Control c;
  Raster r;
  ASSERT_TRUE(c.ctl->InitControl(&r.dc, false));
  // The request has to come before the paint. The flag then holds during the callback only, which
  // is why it is recorded there and asked again afterwards.
  c.ctl->RequestClientDraw(true);
  const CRect bounds(0, 0, kW, kH);
  c.ctl->OnDraw(&r.dc, bounds, bounds);
  EXPECT_EQ(c.ctl->inClientDraw, std::vector<bool>{true});
  EXPECT_FALSE(c.ctl->IsInClientDraw());
}

TEST(GrCtrl, RenderModeSwitchesTheModelsSurfaceType) {
  Control c;
  c.ctl->SetRenderMode(false, false);
  EXPECT_EQ(c.ctl->GetModelRend()->GetSurfaceType(), BaseModel::eSurfaceWireframe);
  c.ctl->SetRenderMode(true, true);
  EXPECT_EQ(c.ctl->GetModelRend()->GetSurfaceType(), BaseModel::eSurfaceSolid);
}

TEST(GrCtrl, OffScreenRenderingAtItsOwnSize) {
  Control c;
  EXPECT_FALSE(c.ctl->RenderVirtual(nullptr, "m.mvx"));
  // 64 by 48 differs from the control's 100 by 80, so the bitmap's size shows which of the two was
  // used; (32, 24) below is its centre.
  ASSERT_TRUE(c.ctl->SetupOffScreenRendering(64, 48));
  EXPECT_EQ(c.ctl->GetMedium(), GraphicsGateway::kMediumOffScreen);
  ASSERT_TRUE(c.ctl->RenderVirtual(nullptr, "m.mvx"));
  void* p = nullptr;
  ASSERT_EQ(c.ctl->InternalQueryInterface(IID_IBitmap, &p), S_OK);
  auto* bitmap = static_cast<IBitmap*>(p);
  TulBitmap info{};
  ASSERT_EQ(bitmap->GetInfo(&info), S_OK);
  EXPECT_EQ(info.width, 64);
  EXPECT_EQ(info.height, 48);
  ULONG colour = 0;
  ASSERT_EQ(bitmap->GetPixel(32, 24, &colour), S_OK);
  EXPECT_EQ(colour, SoftRenderer::kSurfaceColor);
  bitmap->Release();
  // A later initialisation keeps the off-screen size.
  ASSERT_TRUE(c.ctl->InitControl(nullptr, false));
  EXPECT_EQ(c.gateway().GetWidth(), 64);
}

TEST(GrCtrl, DraggingTurnsAndMovesTheEyeAndTheWheelZooms) {
  Control c;
  Raster r;
  ASSERT_TRUE(c.ctl->InitControl(&r.dc, false));
  const Frame start = c.gateway().GetEyeFrame();

  // Left drag across: a turn about the eye's y axis, which stays.
  c.ctl->OnLButtonDown(0, CPoint(50, 40));
  c.ctl->OnMouseMove(0, CPoint(70, 40));
  c.ctl->OnLButtonUp(0, CPoint(70, 40));
  const Frame turned = c.gateway().GetEyeFrame();
  EXPECT_TRUE(turned.GetAxis(1).IsEqual(start.GetAxis(1), 1e-12));
  // The axes have unit length, so their dot product is the cosine of the turn: 20 pixels from 50
  // to 70, each worth kRotatePerPixel.
  EXPECT_NEAR(turned.GetAxis(0).Dot(start.GetAxis(0)), std::cos(20 * GrCtrl::kRotatePerPixel), 1e-12);

  // Moves without a button change nothing.
  c.ctl->OnMouseMove(0, CPoint(10, 10));
  EXPECT_TRUE(c.gateway().GetEyeFrame().IsEqual(turned));

  // Right drag: the point under the cursor follows it.
  VynPoint under{{0, 0, 0}};
  ILookEx* ex = nullptr;
  ASSERT_EQ(c.ctl->InternalQueryInterface(IID_ILookEx, reinterpret_cast<void**>(&ex)), S_OK);
  // The model point is taken before the drag. Moving from (30, 30) to (45, 20) shifts the picture
  // 15 pixels right and 10 up, and the point must then project to the cursor's new place.
  ASSERT_EQ(ex->ScreenTo3D(30, 30, &under), S_OK);
  c.ctl->OnRButtonDown(0, CPoint(30, 30));
  c.ctl->OnMouseMove(0, CPoint(45, 20));
  c.ctl->OnRButtonUp(0, CPoint(45, 20));
  int x = 0, y = 0;
  ASSERT_EQ(ex->ProjectToScreen(&under, &x, &y), S_OK);
  EXPECT_EQ(x, 45);
  EXPECT_EQ(y, 20);

  // The wheel zooms about the cursor.
  const double before = c.gateway().GetPixelSize();
  // The point is read again because the drag moved the eye. (20, 60) lies off the centre (50, 40):
  // a zoom by k about the centre would take the point to (50 - 30k, 40 + 20k) instead of leaving
  // it in place.
  ASSERT_EQ(ex->ScreenTo3D(20, 60, &under), S_OK);
  c.ctl->OnMouseWheel(0, 120, CPoint(20, 60));
  EXPECT_NEAR(c.gateway().GetPixelSize(), before / GrCtrl::kZoomPerNotch, 1e-12 * before);
  ASSERT_EQ(ex->ProjectToScreen(&under, &x, &y), S_OK);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 60);
  ex->Release();
}

TEST(GrCtrl, InternalQueriesReachTheGatewayAndTheControl) {
  Control c;
  void* p = nullptr;
  EXPECT_EQ(c.ctl->InternalQueryInterface(IID_NativeObject, &p), S_OK);
  EXPECT_EQ(p, static_cast<void*>(c.ctl));
  ASSERT_EQ(c.ctl->InternalQueryInterface(IID_ILook, &p), S_OK);
  static_cast<ILook*>(p)->Release();
  EXPECT_EQ(c.ctl->InternalQueryInterface(IID_IModel, &p), static_cast<HRESULT>(0x80004002));
  // p still held the released ILook, so null here shows that a failed query clears the out
  // pointer.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(c.ctl->InternalQueryInterface(IID_ILook, nullptr), static_cast<HRESULT>(0x8002000F));
}

// A face bounded by a self-crossing wire: BRepMesh refuses it; the paint
// shows its edges, the error goes on the stack and nothing escapes.
TEST(GrCtrl, PaintingAShapeThatCannotBeMeshedKeepsTheFailureInside) {
  // The error stack is shared by the tests of the process, so it is emptied on both sides: the
  // count of 1 then belongs to this paint, and later tests start from none.
  theState.ClearErrors();
  Control c;
  // With the closing edge included, the sides (0, 0)-(10, 10) and (10, 0)-(0, 10) cross at (5, 5).
  BRepBuilderAPI_MakePolygon poly(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(10, 0, 0), gp_Pnt(0, 10, 0), true);
  c.ctl->GetModelRend()->Clear();
  c.ctl->GetModelRend()->AddEntity(
      new Entity("tie", new BRepGeometry(BRepBuilderAPI_MakeFace(gp_Pln(gp::Origin(), gp::DZ()), poly.Wire(), true).Shape())));
  Raster r;
  ASSERT_TRUE(c.ctl->InitControl(&r.dc, false));
  const CRect bounds(0, 0, kW, kH);
  EXPECT_NO_THROW(c.ctl->OnDraw(&r.dc, bounds, bounds));
  EXPECT_EQ(theState.GetErrorCount(), 1);
  int lines = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lines += GetPixel(r.dc, x, y) == SoftRenderer::kLineColor;
  EXPECT_GT(lines, kH);
  theState.ClearErrors();
}

TEST(GrCtrl, NeedEventFlags) {
  Control c;
  // A flag starts off, and setting it can be undone.
  EXPECT_FALSE(c.ctl->GetNeedEventFlag(12));
  c.ctl->SetNeedEventFlag(12, true);
  EXPECT_TRUE(c.ctl->GetNeedEventFlag(12));
  c.ctl->SetNeedEventFlag(12, false);
  EXPECT_FALSE(c.ctl->GetNeedEventFlag(12));
}

}  // namespace
