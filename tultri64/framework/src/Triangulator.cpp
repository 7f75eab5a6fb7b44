// Triangulator and SurfaceTriangulator: geometry link and stamp, deviation,
// interface queries, the view's triangulator, the owned mesh and resolution.
#include "tultri64/Triangulator.h"

#include <algorithm>
#include <cstring>

#include "tulgme64/GeomModule.h"

// Ties a geometry to the mesh made from it. Triangulator holds the geometry pointer with a time
// stamp, passes on to the geometry what it does not answer itself, and is stale once the geometry
// changes after the stamp. SurfaceTriangulator adds a counted reference to one Mesh and fills it
// lazily: GetMesh creates the mesh if needed, MergeMesh empties it, and MergeMeshPrimary, which
// does nothing at this level, is the step that fills it.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Triangulator, RefObj)
IMPLEMENT_DYNAMIC(SurfaceTriangulator, Triangulator)

namespace {
// Asks the geometry module for an interface on behalf of a triangulator.
HRESULT AskGeometryModule(REFIID iid, void* requester, void* object, void** ppv) {
  QC q(&DMID_GEOMEX, iid);
  q.m_pRequester = requester;
  q.m_pObject = object;
  const HRESULT hr = dynaModuleGeom.GetInterface(q);
  if (FAILED(hr)) return hr;
  // A success without a result becomes an error, so S_OK from here means that the caller received
  // a non-null pointer.
  if (!q.m_pResult) return E_UNEXPECTED;
  *ppv = q.m_pResult;
  return S_OK;
}
}  // namespace

// ---------------------------------------------------------------- Triangulator
Triangulator::Triangulator(Geometry* geometry) : m_pGeometry(geometry) {
  if (geometry) m_nStamp = ModifiableBasic::GetTimeNow();
}

// The copy keeps the source's stamp instead of taking a new one, so a copy of a stale triangulator
// is stale too.
Triangulator::Triangulator(const Triangulator& other)
    : RefObj(other),
      Updatable(other),
      m_pGeometry(other.m_pGeometry),
      m_bInitialised(other.m_bInitialised),
      m_bInitExDone(other.m_bInitExDone),
      m_bIncrementalMesh(other.m_bIncrementalMesh),
      m_dDeviation(other.m_dDeviation),
      m_bManualResolution(other.m_bManualResolution),
      m_bLeftHandAxes(other.m_bLeftHandAxes),
      m_nStamp(other.m_nStamp) {}

HRESULT Triangulator::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return DISP_E_PARAMNOTOPTIONAL;
  // The geometry answers first. Only a surface request that it refuses, or that arrives without a
  // geometry, goes on to the geometry module.
  if (m_pGeometry && SUCCEEDED(m_pGeometry->QueryInterface(iid, ppv))) return S_OK;
  if (IsEqualGUID(iid, IID_ISurface64)) return AskGeometryModule(iid, this, nullptr, ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

void Triangulator::Clear(bool) {}

Triangulation* Triangulator::CreateTriangulation(Entity*) { return nullptr; }

bool Triangulator::Is(const char* name, Dictionary* dict) {
  if (name && std::strcmp(name, kIsPresentableWithSingleMesh) == 0) return true;
  return m_pGeometry && m_pGeometry->Is(name, dict);
}

bool Triangulator::Update() { return IsUpToDate(); }

bool Triangulator::IsValid() { return true; }

void Triangulator::InitEx() {
  if (!m_bInitExDone) Init(false);
}

bool Triangulator::Init(bool reset) {
  if (reset) m_bInitialised = false;
  // InitEx runs Init only while this flag is clear, so dropping the initialised state must also
  // reopen that second stage.
  if (!m_bInitialised) m_bInitExDone = false;
  return true;
}

bool Triangulator::Execute(QC& q) { return m_pGeometry && m_pGeometry->Execute(q); }

void Triangulator::GetContext(ObjectContext& context) {
  if (m_pGeometry) m_pGeometry->GetContext(context);
}

void Triangulator::AttachGeometry(Geometry* geometry) {
  m_pGeometry = geometry;
  // A fresh stamp is needed here: with the old one, a geometry edited before it was attached could
  // count as stale at once.
  m_nStamp = ModifiableBasic::GetTimeNow();
}

bool Triangulator::IsStale() const { return m_pGeometry && m_pGeometry->IsModified(m_nStamp); }

void Triangulator::SetDeviation(double d) {
  // A value at or below the minimum, or a NaN, fails the comparison and leaves the earlier
  // deviation in force.
  if (d > kMinDeviation) m_dDeviation = d;
}

Triangulator* Triangulator::GetTriangulator(Geometry* geometry, TulObject* view, bool create) {
  if (!view) return nullptr;
  OpC op(&DMID_VIEW);
  op.m_strOperation = "Triangulator";
  op.m_strCommand = "Get";
  op.m_pObject = geometry;
  op.m_strObjectType = "Geometry";
  op.m_strTargetKind = "View";
  op.m_bFlag = create;
  if (!view->Execute(op)) return nullptr;
  // The result is cast without a check, so a view that accepts this operation must answer with a
  // Triangulator or null.
  return static_cast<Triangulator*>(op.m_pResult);
}

// ---------------------------------------------------------------- SurfaceTriangulator
SurfaceTriangulator::SurfaceTriangulator(const SurfaceTriangulator& other)
    : Triangulator(other), m_pMesh(other.m_pMesh), m_nSimplPDim(other.m_nSimplPDim), m_bMeshBuilt(other.m_bMeshBuilt) {
  // The copy shares the mesh, and this reference pays for the Release in its own destructor.
  if (m_pMesh) m_pMesh->AddRef();
}

SurfaceTriangulator::~SurfaceTriangulator() { SetMesh(nullptr); }

void SurfaceTriangulator::SetMesh(Mesh* mesh) {
  if (mesh == m_pMesh) return;
  // The new mesh is referenced before the old one is released, in case the old one holds the last
  // link to it.
  if (mesh) mesh->AddRef();
  Mesh* old = m_pMesh;
  m_pMesh = mesh;
  // A replaced mesh reopens the lazy build in GetMesh; setting the same mesh again returns earlier
  // and keeps the flag.
  m_bMeshBuilt = false;
  if (old) old->Release();
}

HRESULT SurfaceTriangulator::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return DISP_E_PARAMNOTOPTIONAL;
  // The position is asked for the mesh, not the geometry, so this identifier is handled before the
  // base class can offer it to the geometry.
  if (IsEqualGUID(iid, IID_IObjectPosition_Tul)) return AskGeometryModule(iid, this, m_pMesh, ppv);
  return Triangulator::QueryInterface(iid, ppv);
}

void SurfaceTriangulator::Clear(bool force) {
  if (m_bIncrementalMesh && !force) return;
  SetMesh(nullptr);
}

void SurfaceTriangulator::UpdateMesh() {}

Entity* SurfaceTriangulator::CreateParaMetricWires(const Frame&) { return nullptr; }

void SurfaceTriangulator::GenerateMesh() {}

Mesh* SurfaceTriangulator::GetMesh() {
  if (!m_pMesh) SetMesh(new Mesh);
  if (m_pMesh->GetElementCount() == 0 && !m_bMeshBuilt && m_pGeometry && !m_pGeometry->IsEmpty()) {
    // Set before merging, so a geometry that yields no elements is not merged again on every call.
    m_bMeshBuilt = true;
    MergeMesh();
  }
  return m_pMesh;
}

void SurfaceTriangulator::MergeMeshPrimary(Mesh*) {}

void SurfaceTriangulator::MergeMesh() {
  if (!m_pMesh) return;
  m_pMesh->RemoveAll(true, true);
  MergeMeshPrimary(m_pMesh);
}

Mesh* SurfaceTriangulator::GetMesh2(bool create) {
  if (create && !m_pMesh) SetMesh(new Mesh);
  return m_pMesh;
}

void SurfaceTriangulator::AttachMesh(Mesh* mesh) { SetMesh(mesh); }

Mesh* SurfaceTriangulator::DetachMesh() {
  Mesh* mesh = m_pMesh;
  // The pointer is cleared without a Release: the reference held here passes to the caller, who
  // must release it.
  m_pMesh = nullptr;
  m_bMeshBuilt = false;
  return mesh;
}

bool SurfaceTriangulator::SetResolution(int n) {
  if (n == m_nSimplPDim) return false;
  m_nSimplPDim = n;
  return true;
}

double SurfaceTriangulator::GetResolution() const {
  if (!m_pGeometry) return 0;
  SMat lo, hi;
  if (!m_pGeometry->GetBox(lo, hi)) return 1.0;
  const double largest = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
  if (largest < 1e-10) return 0.5;
  const double factor = std::strcmp(m_pGeometry->GetType(), "3DS") == 0 ? 4.0 : 1.0;
  // The largest box side is split into the requested number of parts, with at least one to avoid
  // dividing by zero. Sides 10, 4 and 2 with 20 parts give 0.5, or 2.0 for type 3DS.
  return factor * largest / std::max(m_nSimplPDim, 1);
}

void SurfaceTriangulator::GetMeshingContext(MeshingContext& context) const {
  context.m_nSimplPDim = m_nSimplPDim;
  context.m_dResolution = GetResolution();
}

void SurfaceTriangulator::CopyMesh(CObject* object, bool share) {
  Mesh* mesh = nullptr;
  auto* other = object && object->IsKindOf(RUNTIME_CLASS(SurfaceTriangulator)) ? static_cast<SurfaceTriangulator*>(object) : nullptr;
  Mesh* source = other ? other->GetMesh() : nullptr;
  if (source && share) {
    mesh = source;
  } else {
    mesh = new Mesh;
    if (source) mesh->MergeReplica(*source);
  }
  // A new mesh starts with no references. This temporary one keeps it alive across SetMesh and is
  // dropped afterwards, leaving only the member's.
  mesh->AddRef();
  SetMesh(mesh);
  mesh->Release();
}

Mesh* SurfaceTriangulator::GetMesh(Entity* entity) {
  Geometry* g = entity ? entity->GetGeometry() : nullptr;
  if (!g || !g->IsKindOf(RUNTIME_CLASS(MeshGeometry))) return nullptr;
  return static_cast<MeshGeometry*>(g)->GetMesh2(false);
}

void SurfaceTriangulator::ToGlobalMesh(Entity* entity, bool toGlobal) {
  Mesh* mesh = GetMesh(entity);
  if (!mesh) return;
  if (toGlobal)
    mesh->ToGlobal(entity->GetFrame());
  else
    mesh->ToLocal(entity->GetFrame());
}

OVO_NAMESPACE_END
