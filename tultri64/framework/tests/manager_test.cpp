// TriangulationManager: lookups and the factory, reference balance of
// triangulators and meshes, clean-up, the two notices, failures of meshing.
#include <gtest/gtest.h>

#include "support/TestGeometry.h"
#include "tulgme64/EntityList.h"
#include "tultri64/TriangulationManager.h"

using namespace OVO_NS;
using namespace tritest;

namespace {

// A mesh geometry over a mesh of one triangle, held by the test.
struct MeshGeom {
  // The vertices and the mesh are handed over without a reference of the test's own, so the mesh
  // starts each test with one reference, the geometry's. Tests below count from that.
  MeshGeom() {
    auto* a = new Vertex(0, 0, 0);
    auto* b = new Vertex(1, 0, 0);
    auto* c = new Vertex(0, 1, 0);
    Mesh* m = new Mesh;
    m->AddVertex(a);
    m->AddVertex(b);
    m->AddVertex(c);
    m->AddTriangle(a, b, c);
    g = new MeshGeometry(m);
    g->AddRef();
  }
  ~MeshGeom() {
    if (g) g->Release();
  }
  MeshGeometry* g;
};

// A null geometry is tolerated by each of these calls and must leave no entry behind.
TEST(TriangulationManager, NullGeometryDoesNothing) {
  TriangulationManager m;
  EXPECT_EQ(m.GetTriangulator(nullptr, true, true), nullptr);
  EXPECT_EQ(m.GetMesh(nullptr, true), nullptr);
  EXPECT_EQ(m.CreateTriangulator(nullptr, true), nullptr);
  m.SetAt(nullptr, nullptr);
  m.RemoveTriangulator(nullptr, true);
  EXPECT_EQ(m.GetCount(), 0);
}

TEST(TriangulationManager, MeshGeometryIsCachedOnceWithOneReference) {
  MeshGeom mg;
  Mesh* mesh = mg.g->GetMesh();
  TriangulationManager m;
  Triangulator* t = m.GetTriangulator(mg.g, true, true);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(SurfaceTriangulator)));
  // The single reference is the cache's. A lookup hands out a plain pointer, so the caller must
  // not release it.
  EXPECT_EQ(t->GetRefCount(), 1);
  EXPECT_EQ(m.GetTriangulator(mg.g, true, true), t);
  EXPECT_EQ(m.GetCount(), 1);
  // Caching also registers the manager's client with the geometry, here in the first position.
  // That link is what later tells the manager of the geometry's deletion.
  EXPECT_EQ(mg.g->GetRefManager().Find(&m.m_xClientIntern), 0);
  // The geometry's and the triangulator's: every lookup leaves two.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetMesh(mg.g, true), mesh);
  EXPECT_EQ(mesh->GetRefCount(), 2);
  m.Clear();
  // Clearing frees the triangulator, which gives up its mesh reference, and only the geometry's
  // remains.
  EXPECT_EQ(mesh->GetRefCount(), 1);
  EXPECT_EQ(mg.g->GetRefManager().size(), 0u);
}

TEST(TriangulationManager, WithoutCacheEveryCallMakesANewTriangulatorAndStoresNone) {
  MeshGeom mg;
  TriangulationManager m;
  Triangulator* a = m.GetTriangulator(mg.g, true, false);
  // An uncached triangulator comes back without any reference, so the test takes one to keep it
  // and releases it at the end.
  a->AddRef();
  Triangulator* b = m.GetTriangulator(mg.g, true, false);
  b->AddRef();
  EXPECT_NE(a, b);
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(mg.g->GetRefManager().size(), 0u);
  // With creation switched off, the lookup only searches the cache, and the two uncached calls
  // above stored nothing in it.
  EXPECT_EQ(m.GetTriangulator(mg.g, false, true), nullptr);
  a->Release();
  b->Release();
}

TEST(TriangulationManager, WithoutCacheTheCallerHoldsTheMeshAndTheTriangulatorIsFreed) {
  MeshGeom mg;
  Mesh* mesh = mg.g->GetMesh();
  TriangulationManager m;
  Mesh* got = m.GetMesh(mg.g, false);
  ASSERT_EQ(got, mesh);
  // The temporary triangulator is gone by now, so the mesh has to carry a reference for the
  // caller. Without the Release below it would leak.
  EXPECT_EQ(mesh->GetRefCount(), 2);  // the geometry's and the caller's
  EXPECT_EQ(m.GetCount(), 0);
  got->Release();
  EXPECT_EQ(mesh->GetRefCount(), 1);
}

TEST(TriangulationManager, UnknownTypesHaveNoTriangulator) {
  TypedGeometry g("Unknown");
  TypedGeometry overlay("Overlay");
  TriangulationManager m;
  EXPECT_EQ(m.GetTriangulator(&g, true, true), nullptr);
  EXPECT_EQ(m.GetMesh(&g, true), nullptr);
  // No graphics module answers the overlay request.
  EXPECT_EQ(m.GetTriangulator(&overlay, true, true), nullptr);
  // A failed creation stores no entry, not even an empty one.
  EXPECT_EQ(m.GetCount(), 0);
}

TEST(TriangulationManager, WrongClassIsDroppedAndReleased) {
  MeshGeom mg;
  TriangulationManager m;
  // A plain Triangulator is the wrong class for a mesh geometry, which needs a
  // SurfaceTriangulator. The test's own reference keeps it alive so that its count can be read
  // after the drop.
  auto* plain = new Triangulator(mg.g);
  plain->AddRef();
  m.SetAt(mg.g, plain);
  EXPECT_EQ(plain->GetRefCount(), 2);
  EXPECT_EQ(m.GetTriangulatorCheckType(mg.g), nullptr);
  // Down from two to one: the cache gave up its reference along with the entry.
  EXPECT_EQ(plain->GetRefCount(), 1);
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(mg.g->GetRefManager().size(), 0u);
  // The next lookup makes one of the right class.
  Triangulator* t = m.GetTriangulator(mg.g, true, true);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(SurfaceTriangulator)));
  plain->Release();
}

TEST(TriangulationManager, RemoveGeometryHandsTheReferenceToTheCaller) {
  TypedGeometry g("Test");
  TriangulationManager m;
  auto* t = new CountingTriangulator(&g);
  m.SetAt(&g, t);
  m.RemoveGeometry(&g);
  EXPECT_EQ(m.GetCount(), 0);
  // The entry and the client link are gone, but the cache's reference was not released. It now
  // belongs to the caller, whose Release destroys the triangulator.
  EXPECT_EQ(t->GetRefCount(), 1);
  EXPECT_EQ(g.GetRefManager().size(), 0u);
  t->Release();
  EXPECT_EQ(LifeCount::alive, 0);
}

TEST(TriangulationManager, SetAtOverwritesAndReleasesThePrevious) {
  TypedGeometry g("Test");
  TriangulationManager m;
  m.SetAt(&g, new CountingTriangulator(&g));
  m.SetAt(&g, new CountingTriangulator(&g));
  // The second call destroyed the first triangulator, as nothing but the cache held it.
  EXPECT_EQ(LifeCount::alive, 1);
  // Overwriting must not register the client a second time, or one link would outlive the entry.
  EXPECT_EQ(g.GetRefManager().size(), 1u);
  // Unlike RemoveGeometry, this call with true releases the reference, so the triangulator is
  // destroyed at once.
  m.RemoveTriangulator(&g, true);
  EXPECT_EQ(LifeCount::alive, 0);
}

TEST(TriangulationManager, AnEditMakesItStaleAndCleanupDropsIt) {
  MeshGeom mg;
  auto* e = new Entity("e", mg.g);
  e->AddRef();
  EntityList live;
  live.AddTree(e);
  TriangulationManager m;
  ASSERT_NE(m.GetTriangulator(mg.g, true, true), nullptr);
  // The geometry belongs to a live entity and is unchanged since the triangulator was stamped, so
  // the entry stays.
  m.Cleanup(live);
  EXPECT_EQ(m.GetCount(), 1);
  mg.g->SetModifiedNow();
  EXPECT_TRUE(m.GetTriangulatorAt(mg.g)->IsStale());
  // The entity is still in the list, so staleness alone is the reason for the drop.
  m.Cleanup(live);
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(mg.g->GetRefManager().size(), 0u);
  e->Release();
}

TEST(TriangulationManager, CleanupWithoutLiveEntitiesDropsEverything) {
  MeshGeom a, b;
  TriangulationManager m;
  m.GetTriangulator(a.g, true, true);
  m.GetTriangulator(b.g, true, true);
  std::vector<Geometry*> listed;
  m.ListGeometries(listed);
  EXPECT_EQ(listed.size(), 2u);
  // Neither geometry was edited. The entries go because no live entity uses them.
  m.Cleanup(EntityList());
  EXPECT_EQ(m.GetCount(), 0);
}

TEST(TriangulationManager, DeletionDropsTheEntryAndUnlinksATriangulatorHeldElsewhere) {
  auto* g = new TypedGeometry("Test");
  g->AddRef();
  TriangulationManager m;
  auto* t = new CountingTriangulator(g);
  t->AddRef();
  m.SetAt(g, t);
  // This releases the last reference to the geometry. Its deletion notice makes the manager drop
  // the entry and its reference, leaving the triangulator with the test's one.
  g->Release();
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(t->GetRefCount(), 1);
  // The pointer must be cleared, since the triangulator outlives the geometry and would otherwise
  // reach freed memory, for example in IsStale.
  EXPECT_EQ(t->GetGeometry(), nullptr);
  EXPECT_FALSE(t->IsStale());
  t->Release();
}

TEST(TriangulationManager, ClientInternIgnoresOtherCodes) {
  TypedGeometry g("Test");
  TriangulationManager m;
  m.SetAt(&g, new CountingTriangulator(&g));
  // Code 1 is accepted but has no effect, so the entry survives.
  EXPECT_EQ(m.m_xClientIntern.OnNotify(1, &g), S_OK);
  EXPECT_EQ(m.GetCount(), 1);
  // Code 0 needs a geometry. The value is DISP_E_PARAMNOTOPTIONAL, which the triangulators also
  // return for a null result pointer.
  EXPECT_EQ(m.m_xClientIntern.OnNotify(0, nullptr), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(m.GetCount(), 1);
  void* p = nullptr;
  EXPECT_EQ(m.m_xClientIntern.QueryInterface(IID_IClientIntern, &p), S_OK);
  EXPECT_EQ(p, static_cast<IClientIntern*>(&m.m_xClientIntern));
  EXPECT_EQ(m.m_xClientIntern.QueryInterface(IID_IUnknown, &p), E_NOINTERFACE);
  // A refused query also clears the pointer that the successful one had filled.
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(m.m_xClientIntern.QueryInterface(IID_IClientIntern, nullptr), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(m.m_xNotify.QueryInterface(IID_IUnknown, &p), E_NOINTERFACE);
  // The notice object is a member of the manager, so its count stays at 1 and a Release never
  // destroys it.
  EXPECT_EQ(m.m_xNotify.AddRef(), 1u);
  EXPECT_EQ(m.m_xNotify.Release(), 1u);
}

TEST(TriangulationManager, NoticesOfTheModel) {
  // Only the first two geometries get a triangulator; the third stands for an item the cache does
  // not know.
  MeshGeom a, b, c;
  auto* e = new Entity("e", a.g);
  e->AddRef();
  auto* other = new Entity("other", c.g);
  other->AddRef();
  TriangulationManager m;
  m.GetTriangulator(a.g, true, true);
  m.GetTriangulator(b.g, true, true);
  VynNotify r{};
  r.kind = TriangulationManager::kNotifyItemCode;
  r.subCode = TriangulationManager::kNotifyItemSubCode;
  r.section0 = &other->m_xSection;  // not cached: nothing changes
  EXPECT_EQ(m.m_xNotify.OnNotify(&r), S_OK);
  EXPECT_EQ(m.GetCount(), 2);
  r.section0 = &e->m_xSection;
  // The kind still matches and the entity is cached, so the sub-code alone makes the manager
  // ignore this notice.
  r.subCode = 0;  // another notice
  m.m_xNotify.OnNotify(&r);
  EXPECT_EQ(m.GetCount(), 2);
  r.subCode = TriangulationManager::kNotifyItemSubCode;
  m.m_xNotify.OnNotify(&r);
  EXPECT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.GetTriangulatorAt(a.g), nullptr);
  EXPECT_EQ(a.g->GetRefManager().size(), 0u);
  // A null notice names no item and empties the whole cache, links included.
  m.m_xNotify.OnNotify(nullptr);
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(b.g->GetRefManager().size(), 0u);
  e->Release();
  other->Release();
}

struct FailureCase {
  const char* name;
  CountingTriangulator::EFail fail;
};
// Makes GoogleTest print the case name instead of the raw bytes of the structure.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MeshFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MeshFailure, IsCaughtAndStoredOnTheGeometry) {
  TypedGeometry g("Test");
  TriangulationManager m;
  m.SetAt(&g, new CountingTriangulator(&g, GetParam().fail, 1));
  // The failure must stay inside GetMesh, which answers with null; its text is kept on the
  // geometry instead.
  EXPECT_NO_THROW(EXPECT_EQ(m.GetMesh(&g, true), nullptr));
  ASSERT_EQ(g.GetExceptions().size(), 1u);
  EXPECT_NE(g.GetExceptions()[0].find("failure"), std::string::npos) << g.GetExceptions()[0];
  // A failed meshing does not evict the triangulator.
  EXPECT_EQ(m.GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshFailure,
                         ::testing::Values(FailureCase{"GeometryException", CountingTriangulator::eFailGeometryException},
                                           FailureCase{"OpenCascade", CountingTriangulator::eFailOcc},
                                           FailureCase{"Standard", CountingTriangulator::eFailStd}),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

TEST(TriangulationManager, SimplexesPerDimensionThroughTheView) {
  MeshGeom mg;
  auto* e = new Entity("e", mg.g);
  e->AddRef();
  FakeView view;
  // The view has no triangulator yet, which gives 0 rather than an error.
  EXPECT_EQ(TriangulationManager::GetSimplPDim(mg.g, &view), 0);
  SurfaceTriangulator t(mg.g);
  view.m_pTriangulator = &t;
  EXPECT_EQ(TriangulationManager::GetSimplPDim(e, &view), 7);
  // The result tells whether the number changed, and 7 is already in force. The manual mark is set
  // all the same.
  EXPECT_FALSE(TriangulationManager::SetSimplPDim(mg.g, &view, 7, true));
  EXPECT_TRUE(t.IsManualGeomResolution());
  const DWORD before = e->GetTimeModified();
  EXPECT_FALSE(TriangulationManager::SetSimplPDim(e, &view, 7));
  // An unchanged number must not touch the entity's time, or what depends on it would look out of
  // date for no reason.
  EXPECT_EQ(e->GetTimeModified(), before);
  EXPECT_TRUE(TriangulationManager::SetSimplPDim(e, &view, 12));
  EXPECT_GT(e->GetTimeModified(), before);
  EXPECT_EQ(t.GetSimplPDim(), 12);
  TypedGeometry empty("Test", true);
  // 3 differs from the 12 in force, so an unchanged number cannot be the reason for this refusal.
  EXPECT_FALSE(TriangulationManager::SetSimplPDim(&empty, &view, 3, false));
  e->Release();
}

}  // namespace
