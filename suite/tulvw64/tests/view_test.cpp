// The 3D view: managers made on demand, scene updates, clearing and reset,
// the axes switch, Boolean properties, the per-frame hand-over to the
// gateway, and view points.
#include <gtest/gtest.h>

#include "TestShapes.h"
#include "tulbl64/nativeobject.h"
#include "tulgd64/ModelRend.h"
#include "tulvw64/View.h"
#include "tulvw64/ViewPointVw.h"

using namespace Ovo;

namespace {

// Common setup: one entity in a model attached to a view of 80 x 60 pixels. The destructor body
// runs before the members are destroyed, so the view's reference goes while the model still
// exists.
struct Scene {
  ModelRend model;
  View* view = new View;
  Scene() {
    // The fixture's own reference, given back in the destructor.
    view->AddRef();
    model.AddEntity(new Entity("part", new BRepGeometry(testshapes::BoxWithCylinder())));
    view->GetGateway()->AttachModel(&model);
    model.AttachView(view);
    EXPECT_TRUE(view->GetGateway()->Initialize(80, 60));
    view->GetGateway()->ResetView(true);
  }
  ~Scene() { view->Release(); }
};

TEST(View, ManagersAreMadeOnDemandOnly) {
  Scene s;
  EXPECT_EQ(s.view->GetSceneManager(false), nullptr);
  EXPECT_EQ(s.view->GetCurrentEntityManager(false), nullptr);
  s.view->CreateDefaultScene();
  SceneManager* scene = s.view->GetSceneManager(false);
  ASSERT_NE(scene, nullptr);
  // A second call must keep the first manager, whose address callers may hold.
  s.view->CreateDefaultScene();
  EXPECT_EQ(s.view->GetSceneManager(false), scene);
  ASSERT_NE(s.view->GetCurrentEntityManager(), nullptr);
}

TEST(View, MeasurementSettingsLiveWithTheirManager) {
  Scene s;
  EXPECT_EQ(s.view->GetMeasurementManager(false), nullptr);
  MeasurementManager* m = s.view->GetMeasurementManager(true);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(s.view->GetMeasurementManager(false), m);
  EXPECT_EQ(s.view->GetMeasurementManager(true), m);
  MeasurementData* data = m->GetData();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->m_bCopyToClipboard);
  EXPECT_FALSE(data->m_bShowIntermediate);
  data->m_bCopyToClipboard = true;
  // A fresh lookup sees the change, so GetData hands out the manager's record and not a copy.
  EXPECT_TRUE(s.view->GetMeasurementManager(false)->GetData()->m_bCopyToClipboard);
}

TEST(View, CurrentEntityIsHeldUntilClear) {
  Scene s;
  Entity* e = s.model.GetFirstEntity();
  const LONG refs = e->GetRefCount();
  s.view->GetCurrentEntityManager()->SetCurrentEntity(e);
  EXPECT_EQ(e->GetRefCount(), refs + 1);
  s.view->SetInfoString("info");
  s.view->Clear();
  // Clear empties the manager but does not remove it; the count below shows that its reference
  // went back.
  EXPECT_EQ(s.view->GetCurrentEntityManager()->GetCurrentEntity(), nullptr);
  EXPECT_EQ(e->GetRefCount(), refs);
  EXPECT_TRUE(s.view->GetInfoString().empty());
}

TEST(View, UpdateSceneDropsCachedMeshes) {
  Scene s;
  // Without a scene manager UpdateScene would still drop the meshes but count nothing.
  s.view->CreateDefaultScene();
  GraphicsGateway& g = *s.view->GetGateway();
  ASSERT_TRUE(g.RenderOffScreen(nullptr));
  // The single entity gives a single cached mesh.
  EXPECT_EQ(g.GetRenderer().GetCache().GetCount(), 1);
  s.view->UpdateScene();
  EXPECT_EQ(g.GetRenderer().GetCache().GetCount(), 0);
  EXPECT_EQ(s.view->GetSceneManager()->GetUpdateCount(), 1);
}

TEST(View, ResetGivesTheTopViewOfTheModel) {
  Scene s;
  GraphicsGateway& g = *s.view->GetGateway();
  // Render mode, direction and zoom are all changed first, so that Reset has something to undo.
  g.SetRenderMode(GraphicsGateway::kModeNormals, true);
  g.Rotate(1.0, SMat(1, 0, 0));
  g.Zoom(10);
  s.view->Reset();
  EXPECT_EQ(g.GetEyeFrame().GetStdOrientation(), Frame::eStdTop);
  EXPECT_FALSE(g.GetRenderMode(GraphicsGateway::kModeNormals));
  ASSERT_TRUE(g.RenderOffScreen(nullptr));
  // Pixel (40, 30) is the middle of the 80 x 60 picture and falls on the part; the corner (0, 0)
  // stays background.
  EXPECT_EQ(g.GetRenderer().GetPixel(40, 30), SoftRenderer::kSurfaceColor);
  EXPECT_EQ(g.GetRenderer().GetPixel(0, 0), Background::kDefaultColor);
}

TEST(View, AxesSwitchReachesTheModel) {
  Scene s;
  s.view->SetDrawAxis(true);
  EXPECT_TRUE(s.view->GetDrawAxis());
  EXPECT_TRUE(s.model.GetDrawAxis());
  s.view->SetDrawAxis(false);
  EXPECT_FALSE(s.model.GetDrawAxis());
}

TEST(View, BooleanPropertiesAreFalseUntilSet) {
  Scene s;
  EXPECT_FALSE(s.view->GetBool(6));
  s.view->SetBool(6, true);
  EXPECT_TRUE(s.view->GetBool(6));
  EXPECT_FALSE(s.view->GetBool(7));
}

TEST(View, FrameHandsTheDeviationFactorToTheGateway) {
  Scene s;
  s.view->CreateDefaultScene();
  SceneManager* scene = s.view->GetSceneManager();
  // One value below 0.001 and one above 1000: both are refused.
  EXPECT_FALSE(scene->SetUserDeviationFactor(0.0005));
  EXPECT_FALSE(scene->SetUserDeviationFactor(2000));
  ASSERT_TRUE(scene->SetUserDeviationFactor(4));
  // Setting the factor only stores it in the manager; this call carries it to the gateway.
  s.view->PrepareFrame();
  EXPECT_EQ(s.view->GetGateway()->GetDeviationFactor(), 4);
  EXPECT_EQ(s.view->GetFrameCount(), 1);
}

TEST(View, ViewPointStoresAndRestoresTheEye) {
  Scene s;
  GraphicsGateway& g = *s.view->GetGateway();
  auto* vp = new ViewPointVw(&g);
  vp->AddRef();
  // Nothing is stored yet, so there is nothing to write back.
  EXPECT_FALSE(vp->Restore());
  ASSERT_TRUE(vp->Store());
  const Frame stored = g.GetEyeFrame();
  // The view is turned and zoomed after Store, so Restore has to bring back both the eye frame and
  // the view volume.
  g.Rotate(0.7, SMat(0, 1, 0));
  g.Zoom(3);
  ASSERT_TRUE(vp->Restore());
  EXPECT_TRUE(g.GetEyeFrame().IsEqual(stored, 1e-12));
  Frustum now;
  g.GetViewConfig(now);
  EXPECT_DOUBLE_EQ(now.GetHalfWidth(), vp->GetStoredView().GetHalfWidth());
  void* p = nullptr;
  EXPECT_EQ(vp->QueryInterface(IID_NativeObject, &p), S_OK);
  EXPECT_EQ(p, vp);
  // One release is enough, since IID_NativeObject was answered without a reference.
  vp->Release();
  ViewPointVw none(nullptr);
  EXPECT_FALSE(none.Store());
}

}  // namespace
