// View, SceneManager and CurrentEntityManager.
#include "tulvw64/View.h"

// Managers are built on first request and kept by the view, so code that uses them only if present
// tests the pointer first. Drawing state goes out through the gateway: UpdateScene empties its
// mesh cache, while a new deviation factor waits in the scene manager until PrepareFrame passes it
// on. Reset builds on Clear, and Clear on UpdateScene.
OVO_NAMESPACE_BEGIN

bool SceneManager::SetUserDeviationFactor(double factor) {
  // The negated range test also refuses NaN. A factor just outside a limit but within the
  // tolerance is stored as given, not clamped.
  if (!(factor >= kMinDeviation - TUL_TOL && factor <= kMaxDeviation + TUL_TOL)) return false;
  m_dDeviation = factor;
  return true;
}

void CurrentEntityManager::SetCurrentEntity(Entity* entity) {
  // Taken before the old reference is given back, so setting the same entity again cannot drop its
  // last reference.
  if (entity) entity->AddRef();
  if (m_pCurrent) m_pCurrent->Release();
  m_pCurrent = entity;
}

IMPLEMENT_DYNAMIC(View, ViewBase)

SceneManager* View::GetSceneManager(bool create) {
  if (!m_pScene && create) m_pScene = std::make_unique<SceneManager>();
  return m_pScene.get();
}

CurrentEntityManager* View::GetCurrentEntityManager(bool create) {
  if (!m_pCurrent && create) m_pCurrent = std::make_unique<CurrentEntityManager>();
  return m_pCurrent.get();
}

MeasurementManager* View::GetMeasurementManager(bool create) {
  if (!m_pMeasurement && create) m_pMeasurement = std::make_unique<MeasurementManager>();
  return m_pMeasurement.get();
}

void View::UpdateScene() {
  GetGateway()->GetRenderer().GetCache().Clear();
  if (m_pScene) m_pScene->CountUpdate();
}

void View::Clear() {
  if (m_pCurrent) m_pCurrent->SetCurrentEntity(nullptr);
  m_strInfo.clear();
  UpdateScene();
}

void View::Reset() {
  Clear();
  GraphicsGateway& g = *GetGateway();
  g.SetRenderMode(GraphicsGateway::kModeNormals, false);
  g.ResetView(true);
}

void View::PrepareFrame() {
  ++m_nFrames;
  if (m_pScene) GetGateway()->SetDeviationFactor(m_pScene->GetUserDeviationFactor());
}

void View::SetDrawAxis(bool draw) {
  m_bDrawAxis = draw;
  if (Model* m = GetModel()) m->SetDrawAxis(draw);
}

bool View::GetBool(int property) const {
  auto it = m_bools.find(property);
  return it != m_bools.end() && it->second;
}


void View::ResetModsMode(int level) {
  SetMode(0, 0);
  if (level == 0) m_bLineCommand = false;
  ++m_nModsResets;
}

void View::ResetAll(int level) {
  ResetModsMode(level);
  // ResetModsMode ends the line command only at level 0; here it ends at every level.
  m_bLineCommand = false;
}

void View::EndLineCommand(int) {
  m_bLineCommand = false;
  ++m_nLineCommandEnds;
}

void View::UpdateModifiedTime() { m_nModified = ModifiableBasic::GetTimeNow(); }

void View::AttachMixedModeOverlay(CObject* overlay, const Frame* frame) {
  m_pOverlay = overlay;
  m_pOverlayFrame = overlay ? frame : nullptr;
}

bool View::Execute(OpC& op) {
  if (op.m_strObjectType != "View" || op.m_strOperation != "Execute" || op.m_strCommand != "Delete" ||
      op.m_strTargetKind != "Measurements")
    return false;
  ++m_nMeasurementDeletes;
  return true;
}

void View::MoveItem(Entity* entity, const Movement& movement) {
  if (!entity) return;
  // The movement is global; the entity's frame is written in its parent's
  // coordinates: placed = parents' placement * frame.
  gp_Trsf placement;
  // Goes from the nearest parent outward, multiplying each on the left. SetTransformation maps
  // into the parent's coordinates, hence Inverted.
  for (const Entity* p = entity->GetParent(); p; p = p->GetParent()) {
    gp_Trsf toGlobal;
    toGlobal.SetTransformation(p->GetFrame().GetAx3());
    placement = toGlobal.Inverted() * placement;
  }
  // With no parents this is the movement itself. Under a parent turned a quarter about z, a global
  // shift of (1, 0, 0) becomes (0, -1, 0) in its coordinates.
  const gp_Trsf local = placement.Inverted() * movement.GetTransformation() * placement;
  entity->SetFrame(Frame(entity->GetFrame().GetAx3().Transformed(local)));
}

void View::Update(int) { ++m_nUpdates; }

OVO_NAMESPACE_END
