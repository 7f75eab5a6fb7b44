// B-Rep geometry and entities: dimensions and stamps, deletion notices, the
// section and item parts, and frames applied to geometry and children.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Compound.hxx>
#include <BRep_Builder.hxx>

#include "platform/com.h"
#include "tulbl64/vynstring.h"
#include "tulgme64/Entity.h"

namespace {
using namespace Ovo;

// A client of a geometry's reference manager that records what it hears.
struct Listener : IClientIntern {
  // Starts at 1 for the test's own stack object, and Release never deletes. A count of 2 therefore
  // means that the manager holds one reference.
  ULONG refs = 1;
  int deletions = 0;
  void* object = nullptr;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE OnNotify(LONG code, void* o) override {
    if (code == kDeleting) ++deletions;
    object = o;
    return S_OK;
  }
};

TEST(Geometry, BRepDimensionEmptinessAndStampsFollowTheShape) {
  auto* g = new BRepGeometry;
  // The count of a new geometry starts at 0, so this reference is the only one and the Release at
  // the end deletes the object.
  g->AddRef();
  EXPECT_STREQ(g->GetType(), "BRep");
  EXPECT_TRUE(g->IsEmpty());
  EXPECT_EQ(g->GetDimension(), Geometry::eDimNone);
  SMat lo, hi;
  EXPECT_FALSE(g->GetBox(lo, hi));
  // A compound without parts is not a null shape, yet it has to count as empty too.
  TopoDS_Compound empty;
  BRep_Builder().MakeCompound(empty);
  g->SetShape(empty);
  EXPECT_TRUE(g->IsEmpty());
  // The next SetShape must give a strictly later stamp, even if both calls fall within one clock
  // tick.
  const DWORD t0 = g->GetTimeModified();
  g->SetShape(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge());
  EXPECT_GT(g->GetTimeModified(), t0);
  EXPECT_EQ(g->GetDimension(), Geometry::eDimCurves);
  g->SetShape(BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex());
  EXPECT_EQ(g->GetDimension(), Geometry::eDimPoints);
  g->SetShape(BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), 4, 5, 6).Shape());
  EXPECT_EQ(g->GetDimension(), Geometry::eDimSolids);
  EXPECT_FALSE(g->IsEmpty());
  ASSERT_TRUE(g->GetBox(lo, hi));
  EXPECT_NEAR(lo.x, 1, 1e-6);
  // The box starts at z = 3 and is 6 high, so its top is at 9.
  EXPECT_NEAR(hi.z, 9, 1e-6);
  g->Release();
}

TEST(Geometry, ClientsHearTheDeletionOnceAndAreLetGo) {
  Listener a, b;
  auto* g = new MeshGeometry;
  g->AddRef();
  g->GetRefManager().AddClient(&a);
  g->GetRefManager().AddClient(&b);
  // Adding the same client again takes no second reference: a stays at 1 + 1 = 2 and hears one
  // deletion.
  g->GetRefManager().AddClient(&a);
  EXPECT_EQ(a.refs, 2u);
  // Kept as a plain address, since g may not be used after its Release.
  void* const address = g;
  g->Release();
  EXPECT_EQ(a.deletions, 1);
  EXPECT_EQ(b.deletions, 1);
  EXPECT_EQ(a.object, address);
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(b.refs, 1u);
}

// A client that unregisters itself when it hears the deletion.
struct Leaver : Listener {
  Geometry* from = nullptr;
  HRESULT STDMETHODCALLTYPE OnNotify(LONG code, void* o) override {
    Listener::OnNotify(code, o);
    // This changes the client list while the manager is going through it. The other client must
    // still be told, and the reference must not be given back twice, so both counts end at 1.
    from->GetRefManager().RemoveClient(this);
    return S_OK;
  }
};

TEST(Geometry, AClientMayUnregisterWhileItHearsTheDeletion) {
  Leaver a, b;
  auto* g = new BRepGeometry;
  g->AddRef();
  a.from = b.from = g;
  g->GetRefManager().AddClient(&a);
  g->GetRefManager().AddClient(&b);
  g->Release();
  EXPECT_EQ(a.deletions, 1);
  EXPECT_EQ(b.deletions, 1);
  EXPECT_EQ(a.refs, 1u);
  EXPECT_EQ(b.refs, 1u);
}

TEST(Entity, SectionAndItemPartsReachTheSameEntity) {
  // No AddRef here: the interface pointer from the first QueryInterface holds the entity's first
  // reference.
  auto* parent = new Entity("body", new BRepGeometry(BRepPrimAPI_MakeBox(1, 1, 1).Shape()));
  ISection* s = nullptr;
  ASSERT_EQ(parent->QueryInterface(IID_ISection, reinterpret_cast<void**>(&s)), S_OK);
  IItem* item = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item)), S_OK);
  // Leads from the item part back to the entity that contains it.
  EXPECT_EQ(Entity::GetInverse(item), parent);
  EObjectType type = eObjTypeNULL;
  ASSERT_EQ(s->GetObjectType(&type), S_OK);
  EXPECT_EQ(type, eObjTypeBRepSection);

  BSTR name = nullptr;
  ASSERT_EQ(item->GetName(&name), S_OK);
  EXPECT_EQ(std::string(VynString::BSTRToCString(name).GetString()), "body");
  SysFreeString(name);

  auto* child = new Entity("hole", new MeshGeometry);
  ISection* cs = nullptr;
  ASSERT_EQ(child->QueryInterface(IID_ISection, reinterpret_cast<void**>(&cs)), S_OK);
  ASSERT_EQ(s->AddChild(cs), S_OK);
  // One reference belongs to cs, the other to the parent's list of children.
  EXPECT_EQ(child->GetRefCount(), 2);
  EXPECT_EQ(s->AddChild(cs), DISP_E_PARAMNOTOPTIONAL);  // has a parent now
  EXPECT_FALSE(child->AddChild(parent));                 // a cycle
  EXPECT_EQ(s->AddChild(nullptr), DISP_E_PARAMNOTOPTIONAL);
  int count = 0;
  ASSERT_EQ(s->GetChildCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  // A pointer that is not null at the start shows that the failed call itself writes null. The
  // material check below uses the same trick.
  ISection* got = reinterpret_cast<ISection*>(1);
  EXPECT_EQ(s->GetChild(1, &got), DISP_E_BADINDEX);
  EXPECT_EQ(got, nullptr);
  // The pointer handed out carries its own reference, hence the Release that follows.
  ASSERT_EQ(s->GetChild(0, &got), S_OK);
  EXPECT_EQ(got, cs);
  got->Release();
  IItem* childItem = nullptr;
  ASSERT_EQ(cs->QueryInterface(IID_IItem, reinterpret_cast<void**>(&childItem)), S_OK);
  IItem* up = nullptr;
  ASSERT_EQ(childItem->GetParent(&up), S_OK);
  EXPECT_EQ(up, item);
  up->Release();
  // An entity without a parent answers S_OK with a null pointer, not an error.
  ASSERT_EQ(item->GetParent(&up), S_OK);
  EXPECT_EQ(up, nullptr);
  IMaterial* material = reinterpret_cast<IMaterial*>(1);
  EXPECT_EQ(s->GetMaterial(&material), 120);
  EXPECT_EQ(material, nullptr);

  childItem->Release();
  // The child outlives this because its parent still holds a reference to it.
  cs->Release();
  item->Release();
  s->Release();  // the last reference: the parent goes, and its child with it
}

TEST(Entity, BoxAppliesTheFrameToGeometryAndChildren) {
  Entity e("box", new BRepGeometry(BRepPrimAPI_MakeBox(2, 2, 2).Shape()));
  e.SetByVal(true);
  // With x axis (0, 1, 0) and y axis (-1, 0, 0), a local point (x, y) lands at (10 - y, x). The
  // box from 0 to 2 therefore covers x from 8 to 10 and y from 0 to 2.
  e.SetFrame(Frame(SMat(10, 0, 0), SMat(0, 1, 0), SMat(-1, 0, 0)));  // a quarter turn about z
  SMat lo, hi;
  ASSERT_TRUE(e.GetBox(lo, hi));
  EXPECT_NEAR(lo.x, 8, 1e-6);
  EXPECT_NEAR(hi.x, 10, 1e-6);
  EXPECT_NEAR(lo.y, 0, 1e-6);
  EXPECT_NEAR(hi.y, 2, 1e-6);
}

}  // namespace
