// TriangulationManager: lookups, the factory, storing and dropping entries,
// meshes, clean-up, the view statics and the two notification parts.
#include "tultri64/TriangulationManager.h"

#include <Standard_Failure.hxx>

#include <cstring>
#include <exception>
#include <set>
#include <string>

#include "geometry/base/GeometryException.h"
#include "tultri64/TriangulationModule.h"

// Keeps one triangulator per geometry and makes missing ones on request, either directly for mesh
// geometries or through requests to other modules. Lookups run from the class check to the factory
// and then to SetAt, which takes the map's reference and registers for the geometry's deletion
// notice. Single entries leave through Drop, whose flags say what is still owed to the geometry
// and the triangulator; Clear empties the whole map itself. Mesh requests build on the same lookup
// and turn exceptions into text stored on the geometry. The view functions bypass this map and ask
// the view for its triangulator.
OVO_NAMESPACE_BEGIN

namespace {
bool IsType(const Geometry* g, const char* type) { return std::strcmp(g->GetType(), type) == 0; }

// The pointer "Return" of a module request "Construct"; null when the
// module answers false.
Triangulator* Construct(const GUID* module, Dictionary& dict) {
  if (!dynaModuleTriangulation.Execute(module, "Construct", &dict)) return nullptr;
  return static_cast<Triangulator*>(dict.GetPointer("Return"));
}
}  // namespace

TriangulationManager::~TriangulationManager() { Clear(); }

Triangulator* TriangulationManager::GetTriangulatorAt(Geometry* geometry) const {
  if (!geometry) return nullptr;
  auto it = m_map.find(geometry);
  return it == m_map.end() ? nullptr : it->second;
}

// Only mesh geometries are checked; for other types the cached triangulator is returned as it is.
// A null geometry ends at the first test, because the plain lookup answers null for it, so IsType
// never sees null.
Triangulator* TriangulationManager::GetTriangulatorCheckType(Geometry* geometry) {
  Triangulator* t = GetTriangulatorAt(geometry);
  if (!t) return nullptr;
  if (IsType(geometry, MeshGeometry::kType)) {
    if (!t->IsKindOf(RUNTIME_CLASS(SurfaceTriangulator))) {
      RemoveTriangulator(geometry, true);
      return nullptr;
    }
    // Takes the current mesh; the reference on it is taken only when it
    // changes, so that repeated lookups hold one.
    static_cast<SurfaceTriangulator*>(t)->AttachMesh(static_cast<MeshGeometry*>(geometry)->GetMesh());
  }
  return t;
}

Triangulator* TriangulationManager::GetTriangulator(Geometry* geometry, bool create, bool useCache) {
  return GetTriangulatorEx(geometry, create, false, useCache);
}

Triangulator* TriangulationManager::GetTriangulatorEx(Geometry* geometry, bool create, bool update, bool useCache) {
  if (!geometry) return nullptr;
  Triangulator* t = useCache ? GetTriangulatorCheckType(geometry) : nullptr;
  // This also runs after the class check has dropped a wrong entry, so one call with create
  // replaces it.
  if (!t && create) t = CreateTriangulator(geometry, useCache);
  if (t && update) t->Update();
  return t;
}

// The type string picks the maker, and an unlisted type falls through with null. Only the mesh
// branch links geometry and mesh here; the other two rely on the module that answers the request.
Triangulator* TriangulationManager::CreateTriangulator(Geometry* geometry, bool store) {
  if (!geometry) return nullptr;
  Triangulator* t = nullptr;
  if (IsType(geometry, BRepGeometry::kType)) {
    Dictionary dict;
    dict.SetPointer("Geometry", geometry);
    dict.SetString("Need", "Triangulator");
    dict.SetInt("CallId", kCallIdBRep);
    t = Construct(&DMID_MODELLER, dict);
  } else if (IsType(geometry, MeshGeometry::kType)) {
    auto* s = new SurfaceTriangulator(geometry);
    s->AttachMesh(static_cast<MeshGeometry*>(geometry)->GetMesh());
    t = s;
  } else if (IsType(geometry, "Overlay")) {
    Dictionary dict;
    dict.SetString("ObjType", "SceneOverlay");
    dict.SetInt("CallId", kCallIdOverlay);
    t = Construct(&DMID_GRAPHICS, dict);
  }
  if (t && store) SetAt(geometry, t);
  return t;
}

void TriangulationManager::SetAt(Geometry* geometry, Triangulator* triangulator) {
  if (!geometry) return;
  // The new reference is taken before the old one is released. Storing the same triangulator again
  // thus goes from 1 to 2 and back to 1, instead of reaching 0 and being deleted. A null
  // triangulator is stored as an entry too, which is why other methods test the mapped pointer.
  if (triangulator) triangulator->AddRef();
  auto [it, added] = m_map.try_emplace(geometry, triangulator);
  if (!added) {
    Triangulator* old = it->second;
    it->second = triangulator;
    // Clear (false) lets an incremental mesh survive for another holder. It is skipped when the
    // same triangulator is stored again, so that its mesh isn't lost.
    if (old && old != triangulator) old->Clear(false);
    if (old) old->Release();
  }
  geometry->GetRefManager().AddClient(&m_xClientIntern);
}

void TriangulationManager::Drop(std::map<Geometry*, Triangulator*>::iterator it, bool unregister, bool clear,
                                bool release) {
  // Both pointers are read before the erase, which invalidates the iterator. The entry is gone
  // before the triangulator is touched, so a lookup made during Clear or Release no longer finds
  // it.
  Geometry* g = it->first;
  Triangulator* t = it->second;
  m_map.erase(it);
  if (unregister) g->GetRefManager().RemoveClient(&m_xClientIntern);
  if (t && clear) t->Clear(false);
  if (t && release) t->Release();
}

void TriangulationManager::RemoveTriangulator(Geometry* geometry, bool release) {
  if (!geometry) return;
  auto it = m_map.find(geometry);
  if (it != m_map.end()) Drop(it, true, release, release);
}

// The triangulator isn't returned, so a caller that takes over the reference must fetch the
// pointer with GetTriangulatorAt beforehand.
void TriangulationManager::RemoveGeometry(Geometry* geometry) { RemoveTriangulator(geometry, false); }

Mesh* TriangulationManager::GetMesh(Geometry* geometry, bool useCache) {
  if (!geometry) return nullptr;
  Triangulator* t = nullptr;
  Mesh* mesh = nullptr;
  std::string failure;
  try {
    t = GetTriangulatorEx(geometry, true, false, useCache);
    // A triangulator made for this call starts at count 0; this reference lets the Release below
    // delete it, also after a failed meshing.
    if (t && !useCache) t->AddRef();
    if (t && t->IsKindOf(RUNTIME_CLASS(SurfaceTriangulator))) mesh = static_cast<SurfaceTriangulator*>(t)->GetMesh();
  } catch (CException* e) {
    char text[GeometryException::kMessageCapacity] = {};
    e->GetErrorMessage(text, sizeof text);
    // An empty failure string means success further down, so an exception without a message needs
    // a substitute text.
    failure = text[0] ? text : "meshing failed";
    e->Delete();
  } catch (const Standard_Failure& e) {
    failure = e.GetMessageString();
    if (failure.empty()) failure = e.DynamicType()->Name();
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    failure = "unknown failure";
  }
  if (!failure.empty()) {
    mesh = nullptr;
    geometry->AddException("Cannot build the mesh: " + failure);
  }
  if (!useCache && t) {
    // The caller's reference must come before the triangulator goes. A mesh held only by the
    // triangulator goes from 1 to 2 here, and back to 1 when the triangulator's destructor
    // releases its own.
    if (mesh) mesh->AddRef();
    t->Release();
  }
  return mesh;
}

// Lists the geometry each triangulator points at, not the map key, so an entry whose triangulator
// has no geometry is left out.
void TriangulationManager::ListGeometries(std::vector<Geometry*>& list) const {
  for (const auto& [g, t] : m_map)
    if (t && t->GetGeometry()) list.push_back(t->GetGeometry());
}

void TriangulationManager::Cleanup(const EntityList& live) {
  if (m_map.empty()) return;
  std::vector<Geometry*> cached;
  // The first pass walks this separate list, because RemoveTriangulator erases from the map.
  ListGeometries(cached);
  std::set<Geometry*> shown;
  for (Entity* e : live)
    if (Geometry* g = GeometricItem::GetGeometry(e)) shown.insert(g);
  for (Geometry* g : cached)
    if (!shown.count(g)) RemoveTriangulator(g, true);
  for (auto it = m_map.begin(); it != m_map.end();) {
    // The successor is taken first, since Drop erases the current entry; a std::map erase leaves
    // other iterators valid.
    auto next = std::next(it);
    if (it->second && it->second->IsStale()) Drop(it, true, true, true);
    it = next;
  }
}

void TriangulationManager::Clear() {
  std::map<Geometry*, Triangulator*> map;
  // Swapping first leaves m_map empty while references are given back, so a call that comes back
  // into the manager finds no entry half removed. Triangulators are released without their own
  // Clear, so one held elsewhere keeps its mesh.
  map.swap(m_map);
  for (auto& [g, t] : map) {
    if (g) g->GetRefManager().RemoveClient(&m_xClientIntern);
    if (t) t->Release();
  }
}

// ---------------------------------------------------------------- view statics
int TriangulationManager::GetSimplPDim(Geometry* geometry, TulObject* view) {
  if (!geometry || geometry->GetDimension() != Geometry::eDimSurfaces) return 0;
  // Passing false keeps a mere query from making a triangulator; the setter below passes true.
  Triangulator* t = Triangulator::GetTriangulator(geometry, view, false);
  if (!t || !t->IsKindOf(RUNTIME_CLASS(SurfaceTriangulator))) return 0;
  return static_cast<SurfaceTriangulator*>(t)->GetSimplPDim();
}

int TriangulationManager::GetSimplPDim(Entity* entity, TulObject* view) {
  return GetSimplPDim(GeometricItem::GetGeometry(entity), view);
}

bool TriangulationManager::SetSimplPDim(Geometry* geometry, TulObject* view, int n, bool manual) {
  if (!geometry || geometry->GetDimension() != Geometry::eDimSurfaces) return false;
  Triangulator* t = Triangulator::GetTriangulator(geometry, view, true);
  if (!t || !t->IsKindOf(RUNTIME_CLASS(SurfaceTriangulator))) return false;
  // The manual flag is set even when the resolution turns out unchanged and the answer is false.
  // Passing manual as false leaves an earlier flag standing.
  if (manual) t->SetManualGeomResolution(true);
  return static_cast<SurfaceTriangulator*>(t)->SetResolution(n);
}

bool TriangulationManager::SetSimplPDim(Entity* entity, TulObject* view, int n) {
  const bool changed = SetSimplPDim(GeometricItem::GetGeometry(entity), view, n, false);
  // Marked only after a real change: setting 7 on a triangulator already at 7 leaves the entity
  // unmodified.
  if (changed) ModelItem::SetModified(entity, ModelItem::kModifiedGeometry | ModelItem::kModifiedPresentation);
  return changed;
}

// ---------------------------------------------------------------- XNotify
HRESULT TriangulationManager::XNotify::QueryInterface(REFIID, void**) { return E_NOINTERFACE; }

HRESULT TriangulationManager::XNotify::OnNotify(VynNotify* record) {
  if (!record) {
    m_pOwner->Clear();
    return S_OK;
  }
  if (record->kind != kNotifyItemCode || record->subCode != kNotifyItemSubCode) return S_OK;
  Entity* item = Entity::GetInverse(record->section0);
  // The record's object field is read as an entity pointer only when section0 leads to no entity.
  if (!item) item = reinterpret_cast<Entity*>(record->object);
  Geometry* g = GeometricItem::GetGeometry(item);
  auto it = g ? m_pOwner->m_map.find(g) : m_pOwner->m_map.end();
  // The geometry lives on, so it is unregistered. The triangulator is released without Clear,
  // leaving its mesh to any other holder.
  if (it != m_pOwner->m_map.end()) m_pOwner->Drop(it, true, false, true);
  return S_OK;
}

// ---------------------------------------------------------------- XClientIntern
HRESULT TriangulationManager::XClientIntern::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return DISP_E_PARAMNOTOPTIONAL;
  if (IsEqualGUID(riid, IID_IClientIntern)) {
    AddRef();
    *ppv = static_cast<IClientIntern*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT TriangulationManager::XClientIntern::OnNotify(LONG code, void* object) {
  if (!object) return DISP_E_PARAMNOTOPTIONAL;
  if (code != IClientIntern::kDeleting) return S_OK;
  // The object serves only as a key by address; nothing on this path reads the geometry being
  // deleted.
  auto it = m_pOwner->m_map.find(static_cast<Geometry*>(object));
  if (it == m_pOwner->m_map.end()) return S_OK;
  // The triangulator may be held elsewhere: it must not read the geometry
  // that is going away.
  if (it->second) it->second->DetachGeometry();
  // Unregistering is left out because the geometry empties its client list itself. The link is cut
  // above, before this Release, which may delete the triangulator.
  m_pOwner->Drop(it, false, false, true);
  return S_OK;
}

OVO_NAMESPACE_END
