// The model: entities and their references, view points, clients and their
// notices, and the surface type.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <vector>

#include "tulgme64/Model.h"

namespace {
using namespace Ovo;

// A model client recording the sub-codes it hears.
struct Recorder : INotify {
  ULONG refs = 1;
  std::vector<LONG> heard;
  Model* unregisterFrom = nullptr;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE OnNotify(VynNotify* r) override {
    heard.push_back(r->subCode);
    if (unregisterFrom) unregisterFrom->UnregisterClient(this);
    return S_OK;
  }
};

Entity* Box(const char* name, double x = 0) {
  return new Entity(name, new BRepGeometry(BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), 1, 1, 1).Shape()));
}

TEST(Model, EntitiesAreAddedFoundAndRemovedWithTheirReferences) {
  Model m;
  Entity* a = Box("a");
  Entity* b = Box("b", 5);
  Entity* c = Box("inner");
  ASSERT_TRUE(m.AddEntity(a));
  ASSERT_TRUE(m.AddEntity(b));
  ASSERT_TRUE(b->AddChild(c));
  EXPECT_FALSE(m.AddEntity(a));  // already in
  EXPECT_FALSE(m.AddEntity(c));  // has a parent
  EXPECT_FALSE(m.AddEntity(nullptr));
  EXPECT_EQ(m.GetEntityCount(), 2);
  EXPECT_EQ(m.GetTotalCount(), 3);
  EXPECT_EQ(m.GetFirstEntity(), a);
  EXPECT_EQ(m.FindEntity("inner"), c);
  EXPECT_EQ(m.FindEntity("none"), nullptr);
  EXPECT_EQ(c->GetModel(), &m);
  SMat lo, hi;
  ASSERT_TRUE(m.GetBox(lo, hi));
  EXPECT_NEAR(hi.x, 6, 1e-6);
  ASSERT_TRUE(m.RemoveEntity(c));
  EXPECT_EQ(m.GetTotalCount(), 2);
  a->AddRef();  // the test's own, to ask again
  ASSERT_TRUE(m.RemoveEntity(a));
  EXPECT_EQ(a->GetModel(), nullptr);
  EXPECT_FALSE(m.RemoveEntity(a));
  a->Release();
  EXPECT_EQ(m.GetFirstEntity(), b);
  EXPECT_EQ(m.GetTotalCount(), 1);
  Model other;
  EXPECT_FALSE(other.RemoveEntity(b));
  m.Clear();
  EXPECT_TRUE(m.IsEmpty());
}

TEST(Model, ViewPointsHoldTheirEyeFrame) {
  Model m;
  Frame eye;
  eye.SetOrigin(SMat(0, -10, 0));
  ASSERT_TRUE(eye.LookAt(SMat(0, 0, 0), SMat(0, 0, 1)));
  Entity* v = m.AddViewPoint("front", eye);
  EXPECT_EQ(m.GetViewPointCount(), 1);
  EXPECT_EQ(m.GetViewPoint(0), v);
  EXPECT_EQ(v->GetObjectType(), eObjTypeViewPoint);
  EXPECT_EQ(v->GetFrame().GetStdOrientation(), Frame::eStdFront);
  EXPECT_EQ(m.GetEntityCount(), 0);
  EXPECT_FALSE(m.IsEmpty());
}

TEST(Model, ClientsHearWhatTheirFlagsAskFor) {
  Recorder all, structure, content, none;
  {
    Model m;
    ASSERT_TRUE(m.RegisterClient(&structure, Model::kNotifyStructure));
    ASSERT_TRUE(m.RegisterClient(&content, Model::kNotifyContent));
    ASSERT_TRUE(m.RegisterClient(&none, 0));
    ASSERT_TRUE(m.RegisterClient(&all, Model::kNotifyStructure | Model::kNotifyContent));
    ASSERT_TRUE(m.RegisterClient(&all, Model::kNotifyStructure | Model::kNotifyContent));  // once
    EXPECT_EQ(all.refs, 2u);
    EXPECT_EQ(m.GetClientCount(), 4);
    Entity* e = Box("a");
    m.AddEntity(e);            // structure
    e->SetName("renamed");     // content
    m.Clear();                 // structure
  }                            // deletion, to everybody
  const std::vector<LONG> s = {2, 2, 0}, c = {1, 0}, n = {0}, a = {2, 1, 2, 0};
  EXPECT_EQ(structure.heard, s);
  EXPECT_EQ(content.heard, c);
  EXPECT_EQ(none.heard, n);
  EXPECT_EQ(all.heard, a);
  EXPECT_EQ(all.refs, 1u);
  EXPECT_EQ(none.refs, 1u);
}

TEST(Model, AClientMayUnregisterWhileItIsTold) {
  Recorder r;
  Model m;
  r.unregisterFrom = &m;
  m.RegisterClient(&r, Model::kNotifyStructure);
  m.AddEntity(Box("a"));
  m.AddEntity(Box("b"));
  EXPECT_EQ(r.heard.size(), 1u);
  EXPECT_EQ(r.refs, 1u);
  EXPECT_EQ(m.GetClientCount(), 0);
}

TEST(Model, SurfaceTypeTakesSolidAndWireframeOnly) {
  Model m;
  EXPECT_EQ(m.GetSurfaceType(), BaseModel::eSurfaceSolid);
  EXPECT_TRUE(m.SetSurfaceType(4));
  EXPECT_FALSE(m.SetSurfaceType(2));
  EXPECT_EQ(m.GetSurfaceType(), 4);
  EXPECT_STREQ(Model::GetDefaultExt(), "mvx");
  m.SetDrawAxis(true);
  m.SetLocalFrames(true);
  EXPECT_TRUE(m.GetDrawAxis());
  EXPECT_TRUE(m.GetLocalFrames());
}

}  // namespace
