// Triangulator: the base of everything that turns a geometry of the
// geometry library into something drawable; SurfaceTriangulator: the base
// of the triangulators that build a mesh; MeshingContext: the value a
// surface triangulator hands to its meshers.
//
// Geometry link: a triangulator points at one geometry without holding a
// reference; the geometry's owner (or the cache, through the geometry's
// client list) tells it when the geometry goes, and the link is then
// cleared. The stamp is a value of the base library's strictly increasing
// clock (ModifiableBasic::GetTimeNow): 0 without geometry, the time the
// geometry was attached otherwise. The triangulator is stale when the
// geometry was modified after the stamp.
//
// Counting (RefObj): a new triangulator has the count 0; each holder (the
// cache, a caller) takes a reference, the last Release deletes it.
//
// Mesh (SurfaceTriangulator): the triangulator holds one reference on its
// mesh, taken when the mesh is made or attached and given back when it is
// replaced (AttachMesh, CopyMesh), cleared (Clear) or the triangulator is
// destroyed. DetachMesh hands that reference to the caller.
#pragma once

#include "platform/com.h"
#include "platform/guid.h"
#include "talvane.h"
#include "tulbl64/modules.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulgme64/Entity.h"
#include "tulgme64/Geometry.h"
#include "tulml64/Mesh.h"
#include "tulml64/ObjectContext.h"

OVO_NAMESPACE_BEGIN

class Triangulation;
class MeshingContext;

class Triangulator : public RefObj, public Updatable {
  DECLARE_DYNAMIC(Triangulator)
 public:
  static constexpr double kDefaultDeviation = 0.01;
  // SetDeviation takes only values above this.
  static constexpr double kMinDeviation = 1e-8;
  static constexpr const char* kIsPresentableWithSingleMesh = "IsPresentableWithSingleMesh";

  // Without geometry: stamp 0.
  Triangulator() = default;
  // Linked to the geometry (may be null), stamp now.
  explicit Triangulator(Geometry* geometry);
  // Every field, the stamp included; the copy's count starts at 0.
  Triangulator(const Triangulator& other);
  Triangulator& operator=(const Triangulator&) = delete;
  ~Triangulator() override = default;

  // Virtual operations in slot order.
  // Null out pointer 0x8002000F. The geometry is asked first; for
  // ISurface64 the geometry module (DMID_GEOMEX) is asked next, its failure
  // returned as it came and a null answer 0x8000FFFF; other IIDs
  // 0x80004002 with the out pointer nulled.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  virtual void Clear(bool force);
  // Null: the base makes no triangulation.
  virtual Triangulation* CreateTriangulation(Entity* entity);
  // "IsPresentableWithSingleMesh" true (also without geometry); any other
  // name is asked of the geometry; false without geometry.
  virtual bool Is(const char* name, Dictionary* dict);
  // The update stamp's up-to-date test.
  virtual bool Update();
  virtual bool IsValid();
  // Runs Init (false) once per InitEx cycle.
  virtual void InitEx();
  // With reset the initialised flag is cleared; a clear initialised flag
  // clears the InitEx-done flag. True.
  virtual bool Init(bool reset);

  // Forwarded to the geometry; false or nothing without geometry.
  bool Execute(QC& q);
  void GetContext(ObjectContext& context);

  // Sets the link (null allowed) and the stamp to now.
  void AttachGeometry(Geometry* geometry);
  Geometry* GetGeometry() const { return m_pGeometry; }
  // Forgets the geometry without a new stamp (the geometry is going away).
  void DetachGeometry() { m_pGeometry = nullptr; }
  DWORD GetStamp() const { return m_nStamp; }
  // False without geometry; true when the geometry was modified after the
  // stamp.
  bool IsStale() const;
  void Reset() { m_bInitialised = false; }

  double GetDeviation() const { return m_dDeviation; }
  // Ignores d <= kMinDeviation.
  void SetDeviation(double d);
  bool IsManualGeomResolution() const { return m_bManualResolution; }
  void SetManualGeomResolution(bool manual) { m_bManualResolution = manual; }
  bool IsLeftHandAxes() const { return m_bLeftHandAxes; }
  void SetLeftHandAxes(bool left) { m_bLeftHandAxes = left; }
  bool IsInitExOK() const { return m_bInitExDone; }
  bool IsInitialised() const { return m_bInitialised; }
  bool IsIncrementalMesh() const { return m_bIncrementalMesh; }

  // The view's triangulator for the geometry: an OpC aimed at DMID_VIEW
  // ("Triangulator", "Get", the geometry as object of type "Geometry",
  // target kind "View", the flag = create) sent to the view. Null with a
  // null view or when the view answers false.
  static Triangulator* GetTriangulator(Geometry* geometry, TulObject* view, bool create);

 protected:
  Geometry* m_pGeometry = nullptr;
  bool m_bInitialised = false;
  bool m_bInitExDone = false;
  bool m_bIncrementalMesh = false;
  double m_dDeviation = kDefaultDeviation;
  bool m_bManualResolution = false;
  bool m_bLeftHandAxes = false;
  DWORD m_nStamp = 0;
};

class SurfaceTriangulator : public Triangulator {
  DECLARE_DYNAMIC(SurfaceTriangulator)
 public:
  static constexpr int kDefaultSimplPDim = 7;

  SurfaceTriangulator() = default;
  explicit SurfaceTriangulator(Geometry* geometry) : Triangulator(geometry) {}
  // Also the mesh (with a reference of the copy's own) and the simplexes
  // per dimension.
  SurfaceTriangulator(const SurfaceTriangulator& other);
  // Releases the mesh.
  ~SurfaceTriangulator() override;

  // IObjectPosition_Tul goes to the geometry module (DMID_GEOMEX) with the
  // mesh as the request's object; others to the base.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  // Keeps the mesh when the incremental-mesh flag is set and force is
  // false; otherwise releases and forgets it.
  void Clear(bool force) override;

  // Virtual operations added, in slot order.
  virtual void UpdateMesh();
  // The parameter lines of the surface as an entity; the base has none
  // (null).
  virtual Entity* CreateParaMetricWires(const Frame& frame);
  virtual void GenerateMesh();
  // Makes an empty mesh when there is none; builds it (MergeMesh) once when
  // it is empty and the attached geometry is not, and remembers that it
  // did, so that a geometry that yields no triangles is not meshed again
  // until the mesh is cleared or a geometry is attached. The mesh belongs
  // to the triangulator.
  virtual Mesh* GetMesh();
  // Fills the target; the base adds nothing.
  virtual void MergeMeshPrimary(Mesh* target);
  // Empties the mesh (when there is one) and refills it by MergeMeshPrimary.
  virtual void MergeMesh();

  // With create and no mesh an empty one is made; null otherwise.
  Mesh* GetMesh2(bool create);
  // Takes the mesh with a reference and releases the previous one.
  void AttachMesh(Mesh* mesh);
  // Forgets the mesh and hands its reference to the caller.
  Mesh* DetachMesh();
  bool IsMeshBuilt() const { return m_bMeshBuilt; }

  // Sets simplexes per dimension; false when unchanged.
  bool SetResolution(int n);
  int GetSimplPDim() const { return m_nSimplPDim; }
  // Copies only simplexes per dimension.
  void Copy(const SurfaceTriangulator& other) { m_nSimplPDim = other.m_nSimplPDim; }
  // 0 without geometry; 1.0 for a geometry without box; 0.5 when its
  // largest dimension is below 1e-10; otherwise (4 for "3DS", else 1) x
  // largest dimension / max(simplexes per dimension, 1).
  double GetResolution() const;
  // Sets the context's simplexes per dimension and resolution.
  void GetMeshingContext(MeshingContext& context) const;
  // With a surface triangulator the same mesh (share, a reference added)
  // or a replica of it; an empty mesh otherwise. The previous mesh is
  // released.
  void CopyMesh(CObject* object, bool share);

  // The mesh of the entity's geometry when it is a MeshGeometry; else null.
  static Mesh* GetMesh(Entity* entity);
  // The mesh of the entity's MeshGeometry to global (or local) coordinates
  // by the entity's frame.
  static void ToGlobalMesh(Entity* entity, bool toGlobal);

 protected:
  Mesh* m_pMesh = nullptr;
  int m_nSimplPDim = kDefaultSimplPDim;
  bool m_bMeshBuilt = false;

 private:
  void SetMesh(Mesh* mesh);
};

// The value a surface triangulator hands to its cells and edge meshers
// (copied whole). The free edge of a swept surface is stored complemented
// (-1 - v); a new context reads 99.
class MeshingContext {
 public:
  MeshingContext() = default;

  double m_dResolution = 0;
  int m_nSimplPDim = -1;
  int m_nValue = 0;
  unsigned char m_bTexCoords = 0;

  void SetCurSurface3dsFreeEdge(unsigned char v) { m_nFreeEdge = -1 - static_cast<int>(v); }
  unsigned char GetCurSurface3dsFreeEdge() const { return static_cast<unsigned char>(-1 - m_nFreeEdge); }

 private:
  int m_nFreeEdge = -100;
};

OVO_NAMESPACE_END
