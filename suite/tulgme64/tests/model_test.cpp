// The model: entities and their references, view points, clients and their
// notices, the surface type, and the extension slot with its requests.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include <memory>
#include <vector>

#include "tulbl64/modules.h"
#include "tulgme64/Model.h"

namespace {
using namespace Ovo;

// A model client recording the sub-codes it hears.
struct Recorder : INotify {
  // Counts the test's own reference. Recorders live on the stack, so Release only counts and never
  // deletes.
  ULONG refs = 1;
  std::vector<LONG> heard;
  // When set, the client unregisters itself from this model in the middle of a notice.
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
  // A unit cube whose near corner lies at x, so two of them can be placed apart.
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
  // Counts nested entities too: a, b and the inner one below b, while GetEntityCount sees only the
  // two at the top.
  EXPECT_EQ(m.GetTotalCount(), 3);
  EXPECT_EQ(m.GetFirstEntity(), a);
  EXPECT_EQ(m.FindEntity("inner"), c);
  EXPECT_EQ(m.FindEntity("none"), nullptr);
  // The child was attached after b had joined the model, and it still has to learn which model it
  // is in.
  EXPECT_EQ(c->GetModel(), &m);
  SMat lo, hi;
  ASSERT_TRUE(m.GetBox(lo, hi));
  // b starts at x = 5 and is 1 wide, so the model's box ends at 6.
  EXPECT_NEAR(hi.x, 6, 1e-6);
  // Removal also reaches an entity that hangs below another one.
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
  // A model refuses to remove an entity that belongs to another model, and b stays where it is.
  EXPECT_FALSE(other.RemoveEntity(b));
  m.Clear();
  EXPECT_TRUE(m.IsEmpty());
}

TEST(Model, ViewPointsHoldTheirEyeFrame) {
  Model m;
  Frame eye;
  // Looking from y = -10 to the origin with Z upwards is the standard front view.
  eye.SetOrigin(SMat(0, -10, 0));
  ASSERT_TRUE(eye.LookAt(SMat(0, 0, 0), SMat(0, 0, 1)));
  Entity* v = m.AddViewPoint("front", eye);
  EXPECT_EQ(m.GetViewPointCount(), 1);
  EXPECT_EQ(m.GetViewPoint(0), v);
  EXPECT_EQ(v->GetObjectType(), eObjTypeViewPoint);
  EXPECT_EQ(v->GetFrame().GetStdOrientation(), Frame::eStdFront);
  // View points are kept apart from the entities, so they don't raise this count, but they do keep
  // the model from being empty.
  EXPECT_EQ(m.GetEntityCount(), 0);
  EXPECT_FALSE(m.IsEmpty());
}

TEST(Model, ClientsHearWhatTheirFlagsAskFor) {
  Recorder all, structure, content, none;
  {
    // The inner scope ends the model while the recorders are still alive to hear its last notice.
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
  // The codes are 2 for structure, 1 for content and 0 for the deletion. Adding and clearing give
  // the structure client 2, 2 and the end gives 0; a client with no flags still hears that 0.
  const std::vector<LONG> s = {2, 2, 0}, c = {1, 0}, n = {0}, a = {2, 1, 2, 0};
  EXPECT_EQ(structure.heard, s);
  EXPECT_EQ(content.heard, c);
  EXPECT_EQ(none.heard, n);
  EXPECT_EQ(all.heard, a);
  EXPECT_EQ(all.refs, 1u);
  EXPECT_EQ(none.refs, 1u);
}

TEST(Model, AClientMayUnregisterWhileItIsTold) {
  // Declared before the model, so it outlives it.
  Recorder r;
  Model m;
  r.unregisterFrom = &m;
  m.RegisterClient(&r, Model::kNotifyStructure);
  // The client leaves during this notice, so the second AddEntity is not heard and the model's
  // reference is given back once.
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
  // A refused value changes nothing: the type stays at the 4 set before.
  EXPECT_FALSE(m.SetSurfaceType(2));
  EXPECT_EQ(m.GetSurfaceType(), 4);
  EXPECT_STREQ(Model::GetDefaultExt(), "mvx");
  m.SetDrawAxis(true);
  m.SetLocalFrames(true);
  EXPECT_TRUE(m.GetDrawAxis());
  EXPECT_TRUE(m.GetLocalFrames());
}

}  // namespace

namespace {

// An extension that notes, when it goes, whether the model's entity was
// still alive.
struct Probe : ModelExtension {
  Entity* entity;
  int* aliveAtEnd;
  Probe(Entity* e, int* alive) : entity(e), aliveAtEnd(alive) {}
  // Reads the entity, so it must still exist when the extension is destroyed.
  ~Probe() override { *aliveAtEnd = static_cast<int>(entity->GetRefCount()); }
};

// Shows whether the handler was called at all, which a false answer from ExecuteRequest can't
// tell.
int g_handled = 0;
bool CountingHandler(Model&, QC& q) {
  ++g_handled;
  return q.m_nCode == 15;
}

}  // namespace

TEST(ModelExtensionSlot, TheExtensionGoesFirstAndIsReplacedByTheNextOne) {
  int alive = -1, alive2 = -1;
  {
    Model m;
    Entity* e = Box("a");
    m.AddEntity(e);
    e->AddRef();  // keeps the entity readable after the model
    m.SetExtension(std::make_unique<Probe>(e, &alive));
    EXPECT_NE(m.GetExtension(), nullptr);
    m.SetExtension(std::make_unique<Probe>(e, &alive2));
    // One reference is the model's and one is the test's.
    EXPECT_EQ(alive, 2);  // the first one went when replaced
    // Reset so that the last check sees only what the third probe writes.
    alive = -1;
    m.SetExtension(nullptr);
    EXPECT_EQ(alive2, 2);
    EXPECT_EQ(m.GetExtension(), nullptr);
    m.SetExtension(std::make_unique<Probe>(e, &alive));
    // Only the model's reference is left now, so the last probe reads 1, and it can do so only
    // while the model still holds the entity.
    e->Release();
  }
  // Destroyed before the model let go of its entity (the model's and the
  // test's references were both there).
  EXPECT_EQ(alive, 1);
}

TEST(ModelExtensionSlot, RequestsReachTheHandlerOnlyForTheExtensionModule) {
  Model m;
  QC q(&DMID_GEOMEX);
  q.m_nCode = 15;
  EXPECT_FALSE(m.ExecuteRequest(q));  // no handler in this library
  // The handler is static and shared by all models, so the test sets it back to null at the end.
  Model::SetExtensionHandler(&CountingHandler);
  g_handled = 0;
  EXPECT_TRUE(m.ExecuteRequest(q));
  EXPECT_TRUE(q.IsFound());
  EXPECT_EQ(q.m_hr, S_OK);
  QC other(&DMID_GEOM);
  other.m_nCode = 15;
  EXPECT_FALSE(m.ExecuteRequest(other));
  QC none;
  none.m_nCode = 15;
  EXPECT_FALSE(m.ExecuteRequest(none));
  // Only q got through; the requests for another module and for none were turned away before the
  // handler.
  EXPECT_EQ(g_handled, 1);
  QC refused(&DMID_GEOMEX);
  refused.m_nCode = 14;
  EXPECT_FALSE(m.ExecuteRequest(refused));
  // The handler was called with code 14 and declined, so the request stays unanswered.
  EXPECT_FALSE(refused.IsFound());
  Model::SetExtensionHandler(nullptr);
}
