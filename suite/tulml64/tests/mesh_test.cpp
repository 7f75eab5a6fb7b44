// Meshes: vertex references, clean-up arrays, merges and replicas, global and
// local coordinates, and aggregation.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com.h"
#include "tulml64/ExceptMeshing.h"
#include "tulbl64/nativeobject.h"
#include "tulml64/Mesh.h"

namespace {
using namespace Ovo;

// A unit square of two triangles: vertices 0 (0,0), 1 (1,0), 2 (1,1),
// 3 (0,1), each with one normal along +z.
void FillSquare(Mesh& m, std::vector<Vertex*>* out = nullptr) {
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Vertex* v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = new Vertex(xy[i][0], xy[i][1], 0);
    v[i]->SetRank(1);
    v[i]->SetNormal(0, Normal(0, 0, 1));
    // The mesh holds the only counted reference; the pointers put in out are not counted.
    m.AddVertex(v[i], true);
    if (out) out->push_back(v[i]);
  }
  // Both triangles share the diagonal 0-2 and turn counter-clockwise seen from +z. Without a slots
  // argument their corners use slot 0.
  m.AddTriangle(v[0], v[1], v[2]);
  m.AddTriangle(v[0], v[2], v[3]);
}

TEST(Mesh, AddVertexTakesOrAdoptsOneReferencePerEntry) {
  Mesh m;
  auto* a = new Vertex(0, 0, 0);
  auto* b = new Vertex(1, 0, 0);
  a->AddRef();  // the test's own reference
  // The count goes from the test's 1 to 2, so a can still be inspected after the mesh lets go.
  m.AddVertex(a, true);
  EXPECT_EQ(a->GetRefCount(), 2);
  b->AddRef();
  m.AddVertex(b, false);  // the list adopts it
  EXPECT_EQ(b->GetRefCount(), 1);
  m.AddVertex(nullptr, true);
  EXPECT_EQ(m.GetVertexCount(), 2);
  // One null corner is enough to refuse the triangle, and the element count stays 0.
  EXPECT_EQ(m.AddTriangle(a, b, nullptr), nullptr);
  EXPECT_EQ(m.GetElementCount(), 0);
  m.ClearLists();
  EXPECT_EQ(a->GetRefCount(), 1);  // b is gone with the list's reference
  a->Release();
}

TEST(Mesh, RemoveAllWithoutReleaseHandsTheReferencesToTheCaller) {
  Mesh m;
  std::vector<Vertex*> v;
  FillSquare(m, &v);
  m.SetState(Mesh::kStateNormals | Mesh::kStateModified);
  // Triangles are deleted here, but each vertex keeps the reference its list entry owned. The loop
  // below must release them or they would leak.
  m.RemoveAll(false, true);
  EXPECT_EQ(m.GetVertexCount(), 0);
  EXPECT_EQ(m.GetElementCount(), 0);
  // Emptying the lists does not touch the state bits.
  EXPECT_EQ(m.GetState(), Mesh::kStateNormals | Mesh::kStateModified);
  for (Vertex* p : v) {
    EXPECT_EQ(p->GetRefCount(), 1);
    p->Release();
  }
}

TEST(Mesh, CleanupArraysAreFreedOnlyWhenAskedAndAfterTheirMembersAreReleased) {
  Mesh m;
  auto* array = new Vertex[3];
  for (int i = 0; i < 3; ++i) {
    // Marked before the mesh takes a reference, since Release must not delete a single element of
    // an array.
    array[i].SetArrayMember(true);
    array[i].SetPosition(SMat(i, 0, 0));
    m.AddVertex(&array[i], true);
  }
  m.AddTriangle(&array[0], &array[1], &array[2]);
  m.AddToCleanupList(array);
  // The members drop to count 0 here, yet their memory stays because the array remains on the
  // clean-up list.
  m.RemoveAll(true, false);
  EXPECT_EQ(m.GetCleanupCount(), 1);
  EXPECT_EQ(array[2].GetPosition(), SMat(2, 0, 0));  // still there
  // Listing a member again takes its count from 0 to 1, so the next call has both a release and an
  // array to free.
  m.AddVertex(&array[0], true);
  m.RemoveAll(true, true);  // releases, then deletes the array (ASan checks)
  EXPECT_EQ(m.GetCleanupCount(), 0);
}

TEST(Mesh, MergeToSharesTheVerticesAndCopiesTheTriangles) {
  Mesh source, target;
  std::vector<Vertex*> v;
  FillSquare(source, &v);
  auto* array = new Vertex[1];
  array[0].SetArrayMember(true);
  source.AddVertex(&array[0], true);
  source.AddToCleanupList(array);
  source.MergeTo(&target);
  // Four square vertices plus the one array member make 5.
  EXPECT_EQ(target.GetVertexCount(), 5);
  EXPECT_EQ(target.GetElementCount(), 2);
  // One reference belongs to the source's entry and one to the target's.
  EXPECT_EQ(v[0]->GetRefCount(), 2);
  EXPECT_NE(target.GetTriangle(0), source.GetTriangle(0));
  // Triangle 1 was built from vertices 0, 2 and 3, so its corner 2 is v[3], the same object in
  // both meshes.
  EXPECT_EQ(target.GetTriangle(1)->GetVertex(2), v[3]);
  EXPECT_EQ(target.GetCleanupCount(), 1);
  EXPECT_EQ(source.GetCleanupCount(), 0);
  // The source lets go while the array still exists. Locals are destroyed in reverse order, so the
  // target, which now frees the array, goes first.
  source.RemoveAll(true, true);
  EXPECT_EQ(v[0]->GetRefCount(), 1);
  EXPECT_EQ(target.GetVertex(4), &array[0]);  // the array lives with the target
  // Merging into itself or into null does nothing.
  source.MergeTo(&source);
  source.MergeTo(nullptr);
}

TEST(Mesh, MergeReplicaCopiesAndTurnsTrianglesOver) {
  Mesh source, copy;
  FillSquare(source);
  std::vector<Vertex*> map;
  copy.MergeReplica(source, true, &map);
  ASSERT_EQ(copy.GetVertexCount(), 4);
  ASSERT_EQ(copy.GetElementCount(), 2);
  ASSERT_EQ(map.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(map[static_cast<std::size_t>(i)], source.GetVertex(i));
    EXPECT_EQ(map[static_cast<std::size_t>(i)]->GetPosition(), source.GetVertex(i)->GetPosition());
    // Only the new mesh counts the copies; the map adds no reference.
    EXPECT_EQ(map[static_cast<std::size_t>(i)]->GetRefCount(), 1);
  }
  SMat n;
  // Corners 0, 1, 2 became 0, 2, 1, so the cross product is (1,1,0) x (1,0,0) = (0,0,-1).
  ASSERT_TRUE(copy.GetTriangle(0)->CalcNormal(n));
  EXPECT_EQ(n, SMat(0, 0, -1));
  // The stored normal was negated along with the corner order, so it still agrees with the plane
  // normal.
  ASSERT_TRUE(copy.GetTriangle(0)->GetNormal(0, n));
  EXPECT_EQ(n, SMat(0, 0, -1));
  EXPECT_EQ(copy.GetTriangle(0)->GetVertex(1), map[2]);
  // A mesh cannot replicate into itself: the call returns at once and the count stays 4.
  source.MergeReplica(source);
  EXPECT_EQ(source.GetVertexCount(), 4);
}

TEST(Mesh, ToGlobalMovesEachVertexOnceAndToLocalBringsItBack) {
  Mesh m;
  std::vector<Vertex*> v;
  FillSquare(m, &v);
  m.AddVertex(v[2], true);  // listed twice
  // Local x maps to global y and local y to global z, which leaves local z on global x.
  const Frame f(SMat(10, 0, 5), SMat(0, 1, 0), SMat(0, 0, 1));
  m.ToGlobal(f);
  // (1,1,0) becomes (10,0,5) + (0,1,0) + (0,0,1) = (10,1,6). Converting the repeated entry again
  // would give (16,10,6).
  EXPECT_TRUE(v[2]->GetPosition().IsEqual(SMat(10, 1, 6), 1e-14));
  SMat n;
  v[2]->GetNormal(0, n);
  // The normal only turns; the origin (10,0,5) is not added to it.
  EXPECT_TRUE(n.IsEqual(SMat(1, 0, 0), 1e-15));
  m.ToLocal(f);
  EXPECT_TRUE(v[2]->GetPosition().IsEqual(SMat(1, 1, 0), 1e-14));
}

// An outer object that counts for an embedded mesh.
struct Outer : IUnknown {
  ULONG refs = 1;
  Mesh mesh;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override {
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Counts without deleting, since the test keeps the object on the stack.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST(Mesh, AnAggregatedMeshCountsAndAnswersThroughItsOuterObject) {
  Outer outer;
  outer.mesh.AttachOuterUnknown(&outer, true);
  // The result 2 is the outer's count, raised from its initial 1.
  EXPECT_EQ(outer.mesh.AddRef(), 2u);
  EXPECT_EQ(outer.mesh.Release(), 1u);
  void* p = nullptr;
  ASSERT_EQ(outer.mesh.QueryInterface(IID_IUnknown, &p), S_OK);
  EXPECT_EQ(p, &outer);
  EXPECT_EQ(outer.refs, 2u);
  // Gives back the reference that the IUnknown query took, returning the count to 1.
  outer.Release();
  // The outer refuses this interface id, so success shows that the mesh answered it first. Nothing
  // has to be released afterwards.
  ASSERT_EQ(outer.mesh.QueryInterface(IID_NativeObject, &p), S_OK);
  EXPECT_EQ(p, &outer.mesh);
  // Owner only: queries go to the outer, counting stays the mesh's.
  outer.mesh.AttachOuterUnknown(&outer, false);
  // The mesh's own count goes from 0 to 1 while the outer's stays at 1.
  EXPECT_EQ(outer.mesh.AddRef(), 1u);
  EXPECT_EQ(outer.refs, 1u);
  // The mesh is a member of Outer, so it must be marked before its count falls to 0, or Release
  // would delete it.
  outer.mesh.SetByVal(true);
  outer.mesh.Release();
}

TEST(Mesh, ClearTakesOnlyTheMaskedStateBits) {
  Mesh m;
  m.SetState(Mesh::kStateNormals | Mesh::kStateTopology | Mesh::kStateModified);
  // The mask 6 covers the topology and modified bits and leaves the normals bit set.
  m.Clear(6);
  EXPECT_EQ(m.GetState(), Mesh::kStateNormals);
  m.Clear(Mesh::kStateAll);
  EXPECT_EQ(m.GetState(), 0u);
  EXPECT_GT(Mesh::m_dwTicksAutoModsLimit[0], Mesh::m_dwTicksAutoModsLimit[1]);
}

TEST(ExceptMeshing, IsCaughtAsAGeometryExceptionWithItsCause) {
  try {
    // Thrown as a pointer to a heap object, so the handler catches the base pointer and has to
    // free it with Delete.
    throw new ExceptMeshing("Folded surface", "CellBase", "CalcCornerNormals()", ExceptMeshing::eCauseFoldedSurface, 3);
  } catch (GeometryException* e) {
    // The cause and corner index live in the derived class and need the cast; the message and
    // class name are read here through the same pointer.
    auto* m = dynamic_cast<ExceptMeshing*>(e);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(ExceptMeshing)));
    EXPECT_EQ(m->GetCause(), ExceptMeshing::eCauseFoldedSurface);
    EXPECT_EQ(m->GetCornerIndex(), 3);
    EXPECT_EQ(m->GetMessageA(), "Folded surface");
    EXPECT_EQ(m->GetClassName(), "CellBase");
    EXPECT_EQ(m->GetProfilePoint(), nullptr);
    e->Delete();
  }
}

}  // namespace
