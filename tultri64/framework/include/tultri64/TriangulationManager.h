// TriangulationManager: one consumer's cache of triangulators, one per
// geometry, with the factory that makes a triangulator from a geometry's
// type string.
//
// Ownership:
// - The map holds one reference on each triangulator it lists; every way
//   out of the map (RemoveTriangulator with release, the notices, Cleanup,
//   Clear, the class-matching lookup dropping a triangulator of the wrong
//   class) gives that reference back. RemoveGeometry alone only unlinks:
//   the caller takes over the reference.
// - Every geometry in the map has the manager's XClientIntern in its client
//   list (the list holds its own reference, once per client); it leaves the
//   list with the entry, except while the geometry is being deleted, when
//   the geometry empties its list itself.
// - A triangulator leaving the map because its geometry is being deleted
//   forgets that geometry first, so that a holder elsewhere never reads it.
// - GetMesh: with the cache the mesh belongs to the cached triangulator;
//   without it the caller receives one reference on the mesh and the
//   triangulator made for the call is freed.
//
// A null geometry makes every operation do nothing and answer null, 0 or
// false. The manager is not copied.
#pragma once

#include <map>
#include <vector>

#include "platform/com.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulgme64/EntityList.h"
#include "tulgme64/Geometry.h"
#include "tultri64/Triangulator.h"

OVO_NAMESPACE_BEGIN

class TriangulationManager {
 public:
  // Code and qualifiers of the model notice that names a model item whose
  // triangulation is to be dropped.
  static constexpr LONG kNotifyItemCode = 17;
  static constexpr LONG kNotifyItemSubCode = 1;
  // Call ids of the module requests of the factory.
  static constexpr int kCallIdBRep = 17050518;
  static constexpr int kCallIdOverlay = 13080318;

  TriangulationManager() = default;
  TriangulationManager(const TriangulationManager&) = delete;
  TriangulationManager& operator=(const TriangulationManager&) = delete;
  // Clear.
  ~TriangulationManager();

  Triangulator* GetTriangulatorAt(Geometry* geometry) const;
  // The cached triangulator when its class fits the geometry's type; one of
  // the wrong class is dropped (and released), giving null. For a "Mesh"
  // geometry the triangulator takes the geometry's current mesh.
  Triangulator* GetTriangulatorCheckType(Geometry* geometry);
  // With useCache the class-matching lookup first; on a miss, with create,
  // a new one (stored with useCache). Without useCache the new triangulator
  // belongs to the caller (count 0: the caller takes a reference or deletes
  // it).
  Triangulator* GetTriangulator(Geometry* geometry, bool create, bool useCache);
  // As GetTriangulator, running the triangulator's Update with update.
  Triangulator* GetTriangulatorEx(Geometry* geometry, bool create, bool update, bool useCache);
  // The factory; the result is stored (SetAt) with store. Null for a type
  // without triangulator or a failed module request.
  Triangulator* CreateTriangulator(Geometry* geometry, bool store);
  // Stores (a reference taken; a previous entry for the geometry released)
  // and registers on the geometry.
  void SetAt(Geometry* geometry, Triangulator* triangulator);
  // With release the triangulator is cleared (Clear (false)) and released;
  // the geometry is unregistered and the entry erased.
  void RemoveTriangulator(Geometry* geometry, bool release);
  // Unregisters and erases without touching the triangulator; the caller
  // takes over the map's reference.
  void RemoveGeometry(Geometry* geometry);
  // The geometry's mesh (above for ownership); null when the geometry has
  // no surface triangulator, its mesh cannot be built (the failure is added
  // to the geometry's stored exception) or no mesh came out.
  Mesh* GetMesh(Geometry* geometry, bool useCache);
  // Appends, in map order, each cached triangulator's geometry.
  void ListGeometries(std::vector<Geometry*>& list) const;
  // Drops the triangulators of geometries no live entity shows, then the
  // stale ones.
  void Cleanup(const EntityList& live);
  // Unregisters every geometry, releases every triangulator, empties.
  void Clear();
  int GetCount() const { return static_cast<int>(m_map.size()); }

  // Simplexes per dimension of the view's triangulator for a surface
  // geometry (or an entity's); 0 otherwise.
  static int GetSimplPDim(Geometry* geometry, TulObject* view);
  static int GetSimplPDim(Entity* entity, TulObject* view);
  // Gets or makes the view's triangulator for a surface geometry and sets
  // its simplexes per dimension; false when unchanged or not possible.
  static bool SetSimplPDim(Geometry* geometry, TulObject* view, int n, bool manual);
  // As above; a change marks the entity modified.
  static bool SetSimplPDim(Entity* entity, TulObject* view, int n);

  // The model's change notice. A null record clears the cache; the item
  // notice drops the item's geometry's entry; others are ignored. 0.
  class XNotify : public INotify {
   public:
    explicit XNotify(TriangulationManager* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnNotify(VynNotify* record) override;

   private:
    TriangulationManager* m_pOwner;
  } m_xNotify{this};

  // The geometries' client interface: code 0 (the geometry is being
  // deleted) drops its entry; other codes are ignored (0); a null object
  // gives 0x8002000F.
  class XClientIntern : public IClientIntern {
   public:
    explicit XClientIntern(TriangulationManager* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnNotify(LONG code, void* object) override;

   private:
    TriangulationManager* m_pOwner;
  } m_xClientIntern{this};

 private:
  // Erases the entry, unregisters (unless the geometry is being deleted),
  // and with release clears and releases the triangulator.
  void Drop(std::map<Geometry*, Triangulator*>::iterator it, bool unregister, bool clear, bool release);

  std::map<Geometry*, Triangulator*> m_map;
};

OVO_NAMESPACE_END
