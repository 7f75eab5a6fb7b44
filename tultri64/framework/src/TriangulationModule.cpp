// The triangulation module: start-up, the mesh request, the rejection of
// malformed profile-point and query requests, and the module's undoable
// state with its standalone cache.
#include "tultri64/TriangulationModule.h"

#include <cmath>
#include <cstring>

#include "tulgme64/GeomModule.h"

OVO_NAMESPACE_BEGIN

AFX_EXTENSION_MODULE triangulationExtensionModule = {false, nullptr, nullptr, "tultri64"};
DynaModuleTriangulation dynaModuleTriangulation;

namespace {
bool Is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }
}  // namespace

// ---------------------------------------------------------------- StateTriangulation
StateTriangulation::~StateTriangulation() {
  delete m_pManager;
  delete[] m_pStack;
}

void StateTriangulation::Pop() {
  if (m_nStackCount <= 0) return;
  --m_nStackCount;
  m_pAttached->m_dSamplingStep = m_pStack[m_nStackCount].m_dSamplingStep;
}

bool StateTriangulation::Discard() {
  if (m_nStackCount <= 0) return false;
  --m_nStackCount;
  return std::fabs(m_pStack[m_nStackCount].m_dSamplingStep - m_pAttached->m_dSamplingStep) > kStepEquality;
}

void StateTriangulation::Push() {
  if (!m_pStack) AttachStack(-1);
  if (m_nStackCount >= m_nStackSize) {
    const int size = m_nStackSize < 1 ? 1 : 2 * m_nStackSize;
    auto* grown = new StateTriangulation[size];
    for (int i = 0; i < m_nStackCount; ++i) grown[i] = m_pStack[i];
    delete[] m_pStack;
    m_pStack = grown;
    m_nStackSize = size;
  }
  m_pStack[m_nStackCount++] = *m_pAttached;
}

void StateTriangulation::AttachStack(int n) {
  m_pAttached = this;
  const int size = n < 0 ? m_nInitialStackSize : n;
  delete[] m_pStack;
  m_pStack = size > 0 ? new StateTriangulation[size] : nullptr;
  m_nStackSize = size;
}

bool StateTriangulation::PopDifferent() {
  if (m_nStackCount <= 0) return false;
  if (m_pStack[m_nStackCount - 1] == *m_pAttached) return false;
  Pop();
  return true;
}

const StateTriangulation* StateTriangulation::GetState(int i) const {
  if (i >= m_nStackCount) return nullptr;
  return &m_pStack[m_nStackCount - 1 - i];
}

bool StateTriangulation::operator==(const StateTriangulation& other) const {
  return std::fabs(m_dSamplingStep - other.m_dSamplingStep) <= kStepEquality;
}

TriangulationManager* StateTriangulation::GetStandaloneTriangulationManager(bool create) {
  if (create && !m_pManager) m_pManager = new TriangulationManager;
  return m_pManager;
}

// ---------------------------------------------------------------- DynaModuleTriangulation
DynaModuleTriangulation::DynaModuleTriangulation() : DynaModule(&DMID_TRIANGULATION, eConfigSuite) {}

void DynaModuleTriangulation::StartModule() {
  DynaModuleTriangulation& m = dynaModuleTriangulation;
  if (m.IsRegisteredAsUser()) return;
  static int anchor = 0;
  if (!triangulationExtensionModule.bInitialized) AfxInitExtensionModule(triangulationExtensionModule, &anchor);
  if (!m.Start(eConfigSuite, &triangulationExtensionModule)) return;
  m.SetModuleState(&triangulationExtensionModule);
  m.SetConfiguration(eConfigSuite);
  m.Init();
}

void DynaModuleTriangulation::Init() {
  if (!IsRegisteredAsUser()) dynaModuleGeom.AddUser(this);
}

bool DynaModuleTriangulation::Execute(const GUID* moduleId, const char* command, Dictionary* dict) {
  if (!moduleId || !command) return false;
  if (!IsOwnId(moduleId)) return DynaModule::Execute(moduleId, command, dict);
  if (!Is(command, "Get") || !dict) return false;
  if (dict->GetString("What") != "Mesh") return false;
  auto* geometry = static_cast<Geometry*>(dict->GetPointer("Geometry"));
  if (!geometry) return false;
  const bool useCache = dict->GetBool2("NoCaching") != 1;
  // The manager catches the failures of meshing; this guard keeps anything
  // else (the cache's own allocations) from leaving the request.
  Mesh* mesh = nullptr;
  try {
    mesh = GetStandaloneTriangulationManager(true)->GetMesh(geometry, useCache);
  } catch (...) {
    mesh = nullptr;
  }
  if (mesh) dict->SetPointer("Mesh", mesh);
  return true;
}

bool DynaModuleTriangulation::Execute(OpC& op) {
  if (!op.m_pModuleId) return false;
  if (op.m_pModuleId != GetModuleId()) return DynaModule::Execute(op);
  // Profile-point commands are answered once profile-point strips exist;
  // until then every request, well-formed or not, is refused.
  return false;
}

bool DynaModuleTriangulation::Execute(QC& q) {
  if (q.m_pModuleId && !IsOwnId(q.m_pModuleId)) return DynaModule::Execute(q);
  // Profile-point sampling (26) and the sample records of swept and
  // revolved geometries (28) are answered once their triangulators exist;
  // until then every query is refused without side effects.
  return false;
}

CObject* DynaModuleTriangulation::Upgrade(CObject*, QC&) { return nullptr; }

HRESULT DynaModuleTriangulation::GetInterface(QC&) { return E_NOINTERFACE; }

CObject* DynaModuleTriangulation::Upgrade(CObject* object) {
  QC q;
  return Upgrade(object, q);
}

OVO_NAMESPACE_END
