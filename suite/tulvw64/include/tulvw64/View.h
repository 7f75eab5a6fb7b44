// View: the 3D view object of a control: a ViewBase (gateway, adaptor,
// flags, information font) with a scene manager, a current-entity manager,
// Boolean properties, an information string and the global-axes switch.
//
// The managers are made on demand (GetSceneManager, GetCurrentEntityManager
// with create true) and owned by the view; the managers this library does
// not have (grid, selection) are not offered. The model is the gateway's
// (not owned).
//
// Scene: the scene manager keeps the user deviation factor (in [0.001,
// 1000], the factor on the view's meshing deflection) and counts scene
// updates. UpdateScene rebuilds what the scene shows of the model (the
// gateway's cached meshes go); PrepareFrame, run before every picture,
// hands the scene's settings to the gateway.
//
// Boolean properties: numbered, false until set (the numbers are the
// callers'; 6 and 7 are used by the control's commands).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"
#include "tulgd64/Movement.h"
#include "tulgd64/ViewBase.h"
#include "tulvw64/MeasurementManager.h"
#include "tulgme64/Entity.h"
#include "tulgme64/Model.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class SceneManager {
 public:
  static constexpr double kMinDeviation = 0.001;
  static constexpr double kMaxDeviation = 1000.0;
  double GetUserDeviationFactor() const { return m_dDeviation; }
  // False (unchanged) outside [kMinDeviation, kMaxDeviation] (tolerance
  // TUL_TOL).
  bool SetUserDeviationFactor(double factor);
  long GetUpdateCount() const { return m_nUpdates; }
  void CountUpdate() { ++m_nUpdates; }

 private:
  double m_dDeviation = 1;
  long m_nUpdates = 0;
};

// The entity the view treats as current; holds one reference on it.
class CurrentEntityManager {
 public:
  CurrentEntityManager() = default;
  CurrentEntityManager(const CurrentEntityManager&) = delete;
  CurrentEntityManager& operator=(const CurrentEntityManager&) = delete;
  ~CurrentEntityManager() { SetCurrentEntity(nullptr); }
  Entity* GetCurrentEntity() const { return m_pCurrent; }
  // Null clears it.
  void SetCurrentEntity(Entity* entity);

 private:
  Entity* m_pCurrent = nullptr;
};

class View : public ViewBase {
  DECLARE_DYNAMIC(View)

 public:
  View() = default;
  ~View() override = default;

  Model* GetModel() const { return GetGateway()->GetModel(); }

  // A scene manager when there is none yet.
  void CreateDefaultScene() { GetSceneManager(true); }
  SceneManager* GetSceneManager(bool create = true);
  CurrentEntityManager* GetCurrentEntityManager(bool create = true);
  // The measuring modes' manager; null when there is none and create is
  // false.
  MeasurementManager* GetMeasurementManager(bool create);

  // The scene follows the model again (cached meshes dropped; counted).
  void UpdateScene();
  // Forgets what the view held of the model: the current entity and the
  // information string; the scene is updated.
  void Clear();
  // Clear, the default view volume with a top view, the gateway's render
  // modes off.
  void Reset();
  // Before every picture: the scene's deviation factor to the gateway;
  // counts the frames.
  void PrepareFrame();

  // Also sets the model's flag, which the picture shows.
  void SetDrawAxis(bool draw);
  bool GetDrawAxis() const { return m_bDrawAxis; }
  bool GetBool(int property) const;
  void SetBool(int property, bool value) { m_bools[property] = value; }
  void SetInfoString(const std::string& text) { m_strInfo = text; }
  const std::string& GetInfoString() const { return m_strInfo; }
  long GetFrameCount() const { return m_nFrames; }

  // ---- modes, commands and overlays of the control's input
  // Back to modification mode 0, sub-mode 0; level 0 also forgets the
  // line command in progress. Counted.
  void ResetModsMode(int level);
  // Everything the user started: ResetModsMode (level) and the line
  // command. Counted.
  void ResetAll(int level);
  long GetModsResetCount() const { return m_nModsResets; }
  // A line command (the 2D line sketch's) starts or ends; ending one
  // that is not running is harmless. The level is the view library's (1:
  // the sketch's stroke was handed over).
  void BeginLineCommand() { m_bLineCommand = true; }
  void EndLineCommand(int level);
  bool IsInLineCommand() const { return m_bLineCommand; }
  long GetLineCommandEndCount() const { return m_nLineCommandEnds; }
  // Stamps the view as modified now (ModifiableBasic's clock).
  void UpdateModifiedTime();
  DWORD GetModifiedTime() const { return m_nModified; }
  // The overlay drawn over the view with its frame (neither owned; null
  // detaches).
  void AttachMixedModeOverlay(CObject* overlay, const Frame* frame);
  CObject* GetMixedModeOverlay() const { return m_pOverlay; }
  const Frame* GetMixedModeFrame() const { return m_pOverlayFrame; }
  // Operations addressed to the view: object type "View", operation
  // "Execute", command "Delete", target "Measurements" removes the view's
  // measurements (counted) and answers true; anything else false.
  bool Execute(OpC& op);
  long GetMeasurementDeleteCount() const { return m_nMeasurementDeletes; }
  // Moves the entity by the movement (global coordinates): its frame,
  // written in its parent's coordinates, is carried along (the entity
  // hears the change).
  void MoveItem(Entity* entity, const Movement& movement);
  // The picture follows a change of the view (hint: what changed, the
  // view library's number). Counted.
  void Update(int hint);
  long GetUpdateCount() const { return m_nUpdates; }

 private:
  std::unique_ptr<SceneManager> m_pScene;
  std::unique_ptr<CurrentEntityManager> m_pCurrent;
  std::unique_ptr<MeasurementManager> m_pMeasurement;
  std::map<int, bool> m_bools;
  std::string m_strInfo;
  bool m_bDrawAxis = false;
  long m_nFrames = 0;
  long m_nModsResets = 0;
  bool m_bLineCommand = false;
  long m_nLineCommandEnds = 0;
  DWORD m_nModified = 0;
  CObject* m_pOverlay = nullptr;
  const Frame* m_pOverlayFrame = nullptr;
  long m_nMeasurementDeletes = 0;
  long m_nUpdates = 0;
};

OVO_NAMESPACE_END
