// Mesh: a reference-counted triangle mesh: a vertex list, a triangle
// (Simplex) list, a clean-up list of vertex arrays, a sampling step and
// state flags.
//
// Ownership:
// - The vertex list holds one reference per entry (a vertex listed twice
//   holds two). Triangles point at vertices without references; they must
//   name vertices of the same mesh, which keeps them alive.
// - The mesh owns its triangles and deletes them when they leave it.
// - The clean-up list owns vertex arrays (new[]-allocated, their members
//   marked SetArrayMember, so that releasing an entry never deletes a
//   member); each is deleted with delete[] after the vertex list has let go
//   of its members.
// - Counting (RefObj): a new mesh has the count 0 and Release deletes it at
//   0. A mesh aggregated into an outer object (AttachOuterUnknown (outer,
//   true)) forwards AddRef, Release and QueryInterface to the outer, which
//   owns it; the mesh holds no reference on the outer.
//
// Flag pairs of the operations:
// - AddVertex (v, addRef): addRef true takes a new reference for the list;
//   false adopts one reference the caller already holds.
// - RemoveAll (releaseVertices, freeCleanup): releaseVertices true releases
//   every entry's reference; false hands those references to the caller,
//   who must have taken the pointers (GetVertex) and releases them itself.
//   freeCleanup true deletes the vertex arrays of the clean-up list; false
//   keeps them listed (their members may still be in use). Triangles are
//   deleted in every case.
// - AttachOuterUnknown (outer, aggregate): aggregate true forwards the
//   counting and queries to the outer (above); false records the outer as
//   the mesh's owner for QueryInterface only, the count stays the mesh's.
// - MergeReplica (source, reverse, map): reverse turns every copied triangle
//   over (corner order and normals); map, when given, receives for every
//   source vertex index the new vertex.
//
// State flags: bits of GetState, set by the meshers, cleared by Clear
// (mask); all 32 bits may be used.
#pragma once

#include <vector>

#include "platform/com.h"
#include "platform/wintypes.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulml64/Simplex.h"
#include "tulml64/Vertex.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class Mesh : public RefObj {
 public:
  // State bits.
  static constexpr DWORD kStateNormals = 1;    // vertex normals are up to date
  static constexpr DWORD kStateTopology = 2;   // triangles are linked to neighbours
  static constexpr DWORD kStateModified = 4;   // changed since the last display
  static constexpr DWORD kStateAll = 0xFFFFFFFF;

  // Time limits of automatic remeshing, in milliseconds: [0] a full update
  // (above it the update is left to the user), [1] a medium update.
  static DWORD m_dwTicksAutoModsLimit[2];

  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh() override;

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  void AttachOuterUnknown(IUnknown* outer, bool aggregate);
  IUnknown* GetOuterUnknown() const { return m_pOuter; }

  int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
  int GetElementCount() const { return static_cast<int>(m_triangles.size()); }
  // Entry i; null out of range.
  Vertex* GetVertex(int i) const;
  Simplex* GetTriangle(int i) const;

  // Appends the vertex (flag above); null is ignored.
  void AddVertex(Vertex* v, bool addRef = true);
  // A new triangle of three vertices of this mesh with the corners' normal
  // slots (0 for all without slots); null when a vertex is null.
  Simplex* AddTriangle(Vertex* v0, Vertex* v1, Vertex* v2, const unsigned char slots[3] = nullptr);
  // Takes ownership of a new[]-allocated vertex array (above).
  void AddToCleanupList(Vertex* array);
  int GetCleanupCount() const { return static_cast<int>(m_cleanup.size()); }

  // Empties the lists (flags above).
  void RemoveAll(bool releaseVertices, bool freeCleanup);
  // Empties the vertex and triangle lists (releasing the vertices); the
  // clean-up list, the sampling step and the state stay.
  void ClearLists();
  // Clears the state bits of the mask.
  void Clear(DWORD mask);
  DWORD GetState() const { return m_dwState; }
  void SetState(DWORD bits) { m_dwState |= bits; }

  double GetSampler() const { return m_dSampler; }
  void SetSampler(double step) { m_dSampler = step; }

  // Appends this mesh's vertices (each with a new reference of the target)
  // and copies of its triangles to the target, and hands its clean-up
  // arrays to the target; this mesh keeps its vertex and triangle lists,
  // and must be emptied before the target frees those arrays. Nothing for
  // a null target or the mesh itself.
  void MergeTo(Mesh* target);
  // Appends a copy of the source: new vertices (position, parameter,
  // normals) and new triangles over them (flags above). Nothing for the
  // mesh itself.
  void MergeReplica(const Mesh& source, bool reverse = false, std::vector<Vertex*>* map = nullptr);

  // Every vertex (position and normals) from the frame's local coordinates
  // to global ones, or back; a vertex listed twice moves once.
  void ToGlobal(const Frame& frame);
  void ToLocal(const Frame& frame);

 private:
  void DeleteTriangles();
  void FreeCleanup();
  template <class Fn>
  void ForEachDistinctVertex(Fn fn);

  std::vector<Vertex*> m_vertices;
  std::vector<Simplex*> m_triangles;
  std::vector<Vertex*> m_cleanup;
  double m_dSampler = 0;
  DWORD m_dwState = 0;
  IUnknown* m_pOuter = nullptr;
  bool m_bAggregated = false;
};

OVO_NAMESPACE_END
