// Mesh: counting and aggregation, the lists and their clean-up, merging,
// frame conversions, and the library's time limits.
#include "tulml64/Mesh.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "tulbl64/nativeobject.h"

// Keeps a list of counted vertices, a list of triangles the mesh owns and a list of vertex arrays
// to free. Triangles hold bare vertex pointers, so a vertex must stay held by someone while a
// triangle names it. Tear-down runs in a fixed order: triangles, then vertex references, then
// arrays. Merging either shares the vertices with the other mesh or copies them, and counting can
// be handed to an outer object.
OVO_NAMESPACE_BEGIN

DWORD Mesh::m_dwTicksAutoModsLimit[2] = {1000, 250};

Mesh::~Mesh() { RemoveAll(true, true); }

HRESULT Mesh::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  // Answered before the outer object is asked, so even an aggregated mesh gives its own native
  // pointer. No reference is taken for it.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  if (m_pOuter) return m_pOuter->QueryInterface(iid, ppv);
  return RefObj::QueryInterface(iid, ppv);
}

ULONG Mesh::AddRef() { return m_bAggregated ? m_pOuter->AddRef() : RefObj::AddRef(); }
ULONG Mesh::Release() { return m_bAggregated ? m_pOuter->Release() : RefObj::Release(); }

void Mesh::AttachOuterUnknown(IUnknown* outer, bool aggregate) {
  m_pOuter = outer;
  // A null outer leaves the mesh not aggregated, which keeps AddRef and Release from calling
  // through null.
  m_bAggregated = outer && aggregate;
}

Vertex* Mesh::GetVertex(int i) const {
  return i >= 0 && i < GetVertexCount() ? m_vertices[static_cast<std::size_t>(i)] : nullptr;
}

Simplex* Mesh::GetTriangle(int i) const {
  return i >= 0 && i < GetElementCount() ? m_triangles[static_cast<std::size_t>(i)] : nullptr;
}

void Mesh::AddVertex(Vertex* v, bool addRef) {
  if (!v) return;
  m_vertices.push_back(v);
  // Without addRef the list takes over a reference the caller already holds. Either way an entry
  // owns one reference, repeated entries included.
  if (addRef) v->AddRef();
}

Simplex* Mesh::AddTriangle(Vertex* v0, Vertex* v1, Vertex* v2, const unsigned char slots[3]) {
  if (!v0 || !v1 || !v2) return nullptr;
  m_triangles.push_back(new Simplex(v0, v1, v2, slots));
  return m_triangles.back();
}

void Mesh::AddToCleanupList(Vertex* array) {
  if (array) m_cleanup.push_back(array);
}

void Mesh::DeleteTriangles() {
  for (Simplex* t : m_triangles) delete t;
  m_triangles.clear();
}

void Mesh::FreeCleanup() {
  for (Vertex* a : m_cleanup) delete[] a;
  m_cleanup.clear();
}

void Mesh::RemoveAll(bool releaseVertices, bool freeCleanup) {
  DeleteTriangles();
  std::vector<Vertex*> vertices;
  vertices.swap(m_vertices);
  // Must come before FreeCleanup: releasing an array member touches memory that delete[] would
  // already have freed.
  if (releaseVertices)
    for (Vertex* v : vertices) v->Release();
  if (freeCleanup) FreeCleanup();
}

void Mesh::ClearLists() { RemoveAll(true, false); }

void Mesh::Clear(DWORD mask) { m_dwState &= ~mask; }

void Mesh::MergeTo(Mesh* target) {
  if (!target || target == this) return;
  target->m_vertices.reserve(target->m_vertices.size() + m_vertices.size());
  for (Vertex* v : m_vertices) target->AddVertex(v, true);
  target->m_triangles.reserve(target->m_triangles.size() + m_triangles.size());
  for (const Simplex* t : m_triangles) target->m_triangles.push_back(new Simplex(*t));
  // The arrays move to the target instead of being shared, so each is deleted once. Source entries
  // that point into them must be released before the target frees them.
  target->m_cleanup.insert(target->m_cleanup.end(), m_cleanup.begin(), m_cleanup.end());
  m_cleanup.clear();
}

void Mesh::MergeReplica(const Mesh& source, bool reverse, std::vector<Vertex*>* map) {
  if (&source == this) return;
  std::vector<Vertex*> copies;
  copies.reserve(source.m_vertices.size());
  for (const Vertex* v : source.m_vertices) {
    // The copy starts with count 0 and is no array member; AddVertex raises it to 1.
    auto* c = new Vertex(*v);
    if (reverse)
      for (int s = 0; s < c->GetRank(); ++s) {
        SMat n;
        c->GetNormal(s, n);
        c->SetNormal(s, Normal(-n), c->IsAveraged(s));
      }
    AddVertex(c, true);
    copies.push_back(c);
  }
  // Triangles name source vertices; find their copies by index. A source
  // vertex listed twice maps to its first copy.
  std::unordered_map<const Vertex*, Vertex*> byVertex;
  byVertex.reserve(copies.size());
  for (std::size_t i = 0; i < copies.size(); ++i) byVertex.emplace(source.m_vertices[i], copies[i]);
  for (const Simplex* t : source.m_triangles) {
    Vertex* v[3];
    unsigned char slots[3];
    for (int i = 0; i < 3; ++i) {
      auto it = byVertex.find(t->GetVertex(i));
      v[i] = it == byVertex.end() ? nullptr : it->second;
      slots[i] = static_cast<unsigned char>(t->GetNormalIndex(i));
    }
    // A corner that is not in the source's vertex list arrives as null, and AddTriangle then adds
    // nothing.
    Simplex* s = AddTriangle(v[0], v[1], v[2], slots);
    if (s && reverse) s->Reverse();
  }
  if (map) *map = std::move(copies);
}

template <class Fn>
void Mesh::ForEachDistinctVertex(Fn fn) {
  // Without this set a vertex listed twice would be converted twice.
  std::unordered_set<const Vertex*> seen;
  seen.reserve(m_vertices.size());
  for (Vertex* v : m_vertices)
    if (seen.insert(v).second) fn(*v);
}

void Mesh::ToGlobal(const Frame& frame) {
  ForEachDistinctVertex([&](Vertex& v) { v.ToGlobal(frame); });
}

void Mesh::ToLocal(const Frame& frame) {
  ForEachDistinctVertex([&](Vertex& v) { v.ToLocal(frame); });
}

OVO_NAMESPACE_END
