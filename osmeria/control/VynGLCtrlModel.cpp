// VynGLCtrl: the model path and its macros, the model-path notification,
// loading and saving through the data-exchange library, Save, SaveAs and
// the model through a temporary file.
#include "ControlPersist.h"
#include "Derived2DViewCtxt.h"
#include "PathMacros.h"
#include "TalvaneApp.h"
#include "VynGLCtrl.h"
#include "common/VynPath.h"
#include "platform/afxmt.h"
#include "platform/fileapi.h"
#include "tuldex64/DataExchangeManager.h"
#include "tulmod64/DataExchManagerWox.h"

// Moves the control's model between files and memory. Loading starts in OnModelPathChanged and
// storing in Save or SaveAs, but both go through LoadModel, which fills a PC record with path,
// format, direction and model and hands it to SerializeModel. SerializeThroughFile joins at
// SerializeModel with a temporary path, so m_strModelPath and the embedded-model flag play no part
// there. SaveAs has a route of its own for 2D metafiles, which stores a picture and no model.
OVO_NAMESPACE_BEGIN

const char* const VynGLCtrl::kModelPathMutexName = "VynGLCtrl_OnModelURLChanged";

// An empty result means there is nothing to load. Besides an empty path, that covers one starting
// with <EXEPATH> outside user mode; the macro further along in the text does not count, because
// Find must return 0.
CString VynGLCtrl::ResolveModelPath() {
  if (m_strModelPath.IsEmpty()) return CString();
  if (!VynPath::IsAbsolute(m_strModelPath) && m_strModelPath.Find("<EXEPATH>") == 0 && !AmbientUserMode())
    return CString();
  return ExpandPathMacros(m_strModelPath);
}

CString VynGLCtrl::ExpandPathMacros(const CString& text) {
  ModuleFolders* folders = theModuleState.GetFolders();
  const PathMacroFolders macros{
      [] {
        // The program's file; normalising takes a name without a dot (as
        // programs here have) for a folder and ends it with a backslash.
        CString program = VynPath::GetModulePath();
        // Testing the length first keeps an empty path from being indexed at -1. "C:\bin\prog\"
        // comes out as "C:\bin\prog".
        if (program.GetLength() > 0 && program[program.GetLength() - 1] == '\\')
          program = program.Left(program.GetLength() - 1);
        return program;
      },
      [folders] { return folders != nullptr ? CString(folders->GetOwnPath()) : CString(); },
      [folders] { return folders != nullptr ? folders->GetInstallFolder() : CString(); }};
  return ExpandPathMacroText(text, macros);
}

void VynGLCtrl::OnModelPathChanged() {
  // The lock goes with the guard, also when loading throws.
  CMutex mutex(FALSE, kModelPathMutexName);
  // The mutex is created unowned and taken here, waiting as long as needed. Because it has a name,
  // controls in other processes of the session wait on it too.
  CSingleLock lock(&mutex, TRUE);
  if (View* view = GetTulViewEx()) view->Reset();
  // The result is not looked at: the gateway notice, the modified flag and the repaint follow a
  // failed load as well.
  LoadModel(false);
  if (GraphicsGateway* gateway = GrGateway()) gateway->OnModelReplaced(0, 0);
  ResetExAttributes();
  SetModifiedFlag();
  InvalidateControl();
}

// When storing, the result tells whether the write worked. When loading, a failed read is only
// logged and the answer is still true; false means no model object or no usable path. An embedded
// model skips the file exchange in both directions.
bool VynGLCtrl::LoadModel(bool store) {
  Model* model = GetModelRend();
  if (model == nullptr) return false;
  bool result = true;
  if (!m_bEmbeddedModel) {
    const CString path = ResolveModelPath();
    if (path.IsEmpty()) {
      model->Clear();
      return false;
    }
    PC pc;
    pc.m_bStore = store;
    pc.m_strPath = path.str();
    pc.m_pDataContext = GetDataExchangeContext();
    pc.m_eFormat = DataExchManagerWox::DetectType(pc.m_strPath);
    pc.m_pModel = model;
    result = SerializeModel(pc);
    if (!result && !store)
      if (LogFile* log = theModuleState.GetLog()) log->WriteCode(eLogModelNotLoaded, path, false);
  }
  if (store) return result;

  View* view = GetTulViewEx();
  model->AttachView(view);
  GraphicsGateway* gateway = GrGateway();
  if (view != nullptr && gateway != nullptr && gateway->GetEnableFlag(GraphicsGateway::kFlagMakeCurrent)) {
    CurrentEntityManager* current = view->GetCurrentEntityManager(true);
    if (current->GetCurrentEntity() == nullptr && model->GetEntityCount() > 0)
      current->SetCurrentEntity(model->GetFirstEntity());
  }
  return true;
}

bool VynGLCtrl::SerializeModel(PC& pc) {
  if (pc.m_eFormat == eCADFormatUnknown) pc.m_eFormat = DataExchManagerWox::DetectType(pc.m_strPath);
  DataExchangeManager manager(&pc, true);
  manager.SetDataContext(GetDataExchangeContext());
  View* view = GetTulViewEx();
  if (view != nullptr) {
    view->SetInfoString(std::string());
    if (!pc.m_bStore) view->Clear();
  }
  // The modeller's own formats are its answer; the others the manager's.
  const bool modellers = DataExchManagerWox::IsOCC_CADFormat(pc.m_eFormat);
  bool ok = true;
  if (pc.m_bStore) {
    // Persist runs before the manager when storing and after it when loading. For formats that are
    // not the modeller's own its result is dropped.
    const bool persisted = TulCtrl::Persist(pc);
    if (modellers) ok = persisted;
  }
  if (!modellers) {
    manager.Attach3DView(view != nullptr ? view->GetAdaptor() : nullptr);
    manager.SetWriteFlag(DataExchangeManager::kWriteReplace);
    // Failure leaves at once, so a load then skips Persist, the axis settings and the scene
    // update.
    if (!manager.SerializeModel(pc.m_strPath, pc.m_pModel, pc.m_bStore)) return false;
    pc.m_nResult = manager.GetResult();
  }
  if (!pc.m_bStore) {
    const bool persisted = TulCtrl::Persist(pc);
    if (modellers) ok = persisted;
    if (pc.m_pModel != nullptr) {
      pc.m_pModel->SetLocalFrames(m_bShowLocalAxes != 0);
      pc.m_pModel->SetDrawAxis(m_bShowGlobalAxes != 0);
    }
    if (IsInitialized() && view != nullptr) view->UpdateScene();
  }
  return ok;
}

BOOL VynGLCtrl::Save() { return LoadModel(true) ? TRUE : FALSE; }

BOOL VynGLCtrl::SaveAs(LPCSTR path) {
  const CString target(path);
  if (GetViewType() == eViewType2D && VynPath::HasExtension(target, "emf")) {
    if (!m_p2DViewCtxt) return FALSE;
    // The metafile writer takes the machine's own path form.
    const std::string native = OvoNativePath(path);
    CDC* dc = GetDC();
    const bool written = m_p2DViewCtxt->RenderToMetafile(dc, native.empty() ? path : native.c_str());
    if (dc) ReleaseDC(dc);
    return written ? TRUE : FALSE;
  }
  // LoadModel takes its target from m_strModelPath, so the new path must be set before the call.
  m_strModelPath = target;
  if (!LoadModel(true)) return FALSE;
  // The path is itself a persisted property, so the container has to store the control again.
  SetModifiedFlag();
  return TRUE;
}

bool VynGLCtrl::SerializeThroughFile(VynBlob& blob, bool store, int format) {
  // The number only serves the temporary-file helper; the callback detects the format anew from
  // the path it is given.
  const ECADFormat cad = DataExchangeManager::IntToCADFormat(format);
  return SerializeThroughTempFile(blob, store, cad, [&](const std::string& path) {
    DataExchangeManager holder(nullptr, true);
    PC pc;
    pc.m_bStore = store;
    pc.m_strPath = path;
    pc.m_strText2 = holder.GetText();
    pc.m_pDataContext = GetDataExchangeContext();
    pc.m_eFormat = DataExchManagerWox::DetectType(path);
    pc.m_pModel = GetModelRend();
    return SerializeModel(pc);
  });
}

OVO_NAMESPACE_END
