// The module-state record, VynControlModule, CTalvaneApp and the control's
// factory: start, exit, the in-process server path and the explorer.
#include "TalvaneApp.h"

#include "DynaModuleTalvo.h"
#include "TalvaneCtrl.h"
#include "platform/libloader.h"
#include "tulcom64/TalvoModule.h"
#include "tuldex64/DataExcModule.h"
#include "tulgd64/GraphicsModule.h"
#include "tulgme64/GeomModule.h"
#include "tulml64/MeshLibModule.h"
#include "tulvw64/ViewModule.h"

// Starts and stops the control library and keeps its COM registration in step with where its file
// lies. CTalvaneApp::InitInstance runs the start in VynControlModule, which stores the module in
// theModuleState and then brings up the modules it builds on; ExitInstance takes them down. The
// registry helpers get the class id through the virtual GetControlClsid, which CTalvaneApp
// supplies. Failures are written to the module's log as numbered entries.
OVO_NAMESPACE_BEGIN

namespace {
constexpr int kGuidBuffer = 300;
// Same resource as TalvaneCtrl::kUserTypeNameId; change both together.
constexpr UINT kIdsControlTypeName = 2;  // "Ovo Kernel Control"
constexpr UINT kIdbToolbox = 1;
// Equals TalvaneCtrl::kMiscStatus: this one goes into the registry, the other is reported by the
// running control, so both must change together.
constexpr DWORD kControlMiscStatus = 0x20191;
}  // namespace

// Defined here because the conversion to the base class needs the full VynControlModule, which the
// header only declares at that point. A null module converts to a null result.
ModuleFolders* ModuleState::GetFolders() const { return m_pModule; }

LogFile* ModuleState::GetLog() const { return m_pModule != nullptr ? &m_pModule->GetLog() : nullptr; }

VynControlModule::VynControlModule() { TulControlModule::SetupOCC(GetBinaryPath().GetString()); }

VynControlModule::~VynControlModule() = default;

HMODULE VynControlModule::GetInstanceHandle() const { return AfxGetInstanceHandle(); }

bool VynControlModule::HasInstanceHandle() const { return AfxGetInstanceHandle() != nullptr; }

// With this answer OpenInprocServerKey returns null before it touches the registry.
bool VynControlModule::GetControlClsid(CLSID& /*clsid*/) const { return false; }

BOOL VynControlModule::InitInstance() {
  // Stored before anything is started, so that GetFolders and GetLog already answer during the
  // steps below. It stays stored when the start fails.
  theModuleState.SetModule(this);
  if (!COleControlModule::InitInstance()) return FALSE;
  DynaModuleViewTul::StartModule();
  dynaModuleModeller.StartTul_OCC_AppDll();
  dynaModuleDataExc.StartDataExDLL();
  dynaModuleMeshLib.StartMeshLibDLL(DynaModule::eConfigSuite);
  StartTalvoDll();
  dynaModuleTalvoCtrl.RegisterAsUser();
  theState.SetHostPath(GetOwnPath(false).GetString());
  geomInit();
  // The start goes on without the geometry module, as it always did, but
  // leaves a trace of it.
  if (!InitGeomDll(DynaModule::eConfigSuite)) {
    CString result;
    LogText(GetLog(), result, "347");
  }
  return TRUE;
}

// The modules go first, then the class library's part. Only the result of TulControlModule is
// returned.
int VynControlModule::ExitInstance() {
  dynaModuleGeom.ExitInstance();
  dynaModuleGraphics.ExitInstance();
  dynaModuleModeller.ExitInstance();
  COleControlModule::ExitInstance();
  return TulControlModule::ExitInstance();
}

// The caller owns the key returned and must close it.
HKEY VynControlModule::OpenInprocServerKey(bool readOnly) {
  CLSID clsid{};
  if (!GetControlClsid(clsid)) return nullptr;
  OLECHAR text[kGuidBuffer];
  if (StringFromGUID2(clsid, text, kGuidBuffer) == 0) return nullptr;
  const CString path = CString("CLSID\\") + CString(Utf16ToUtf8(text)) + "\\InprocServer32";
  HKEY key = nullptr;
  const LSTATUS r = RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, readOnly ? KEY_READ : KEY_ALL_ACCESS, &key);
  if (r != ERROR_SUCCESS) {
    // Registry functions return their error instead of setting the last error, so it is set here
    // for LogLastError to pick up.
    SetLastError(static_cast<DWORD>(r));
    CString code;
    code.Format("%u %s", static_cast<unsigned>(eLogInprocKeyNotOpened), path.GetString());
    LogLastError(GetLog(), code);
    return nullptr;
  }
  return key;
}

bool VynControlModule::RepairInprocServerPath() {
  const VynPath own = GetOwnPath(false);
  if (own.IsEmpty()) {
    LogLastError(GetLog(), "345");
    return true;
  }
  const int dot = own.Find('.');
  // Find gives the first dot, and a three-letter extension puts its dot at length - 4.
  // "C:\lib\Osmeria.ocx" has length 18 and its dot at 14, so nothing is written;
  // "C:\lib.v2\Osmeria.ocx" has length 21 and a dot at 6, below 17, so the path is written.
  if (dot < 0 || dot >= own.GetLength() - 4) return true;
  HKEY key = OpenInprocServerKey(false);
  if (key == nullptr) return true;
  // The null value name selects the key's default value, where COM looks for the server path. The
  // size counts the terminating zero, as REG_SZ requires.
  const LSTATUS r = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(own.GetString()),
                                   static_cast<DWORD>(own.GetLength() + 1));
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(r));
    LogLastError(GetLog(), "346");
  }
  return true;
}

void VynControlModule::LaunchModelExplorer(Model* /*model*/, VynGLCtrl* /*control*/) {
  // The explorer library stays loaded once found. Handing it the model and
  // the control's view needs the view classes, which this library does not
  // hold yet: without them there is nothing to launch.
  const CString folder = VynPath::GetFolder(GetBinaryPath());
  // The flag makes Windows look for the library's own dependencies in its folder, which needs the
  // full path given here.
  LoadLibraryExA(folder + "\\tulstb64.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

CTalvaneApp::CTalvaneApp() { SetRecordedFileName("Osmeria.ocx"); }

BOOL CTalvaneApp::InitInstance() {
  const BOOL started = VynControlModule::InitInstance();
  if (!started) {
    CString result;
    LogText(GetLog(), result, "241");
    return FALSE;
  }
  return started;
}

int CTalvaneApp::ExitInstance() { return VynControlModule::ExitInstance(); }

bool CTalvaneApp::GetControlClsid(CLSID& clsid) const {
  clsid = CLSID_TalvaneCtrl;
  return true;
}

TalvaneCtrlFactory::TalvaneCtrlFactory()
    : COleObjectFactory(CLSID_TalvaneCtrl, RUNTIME_CLASS(TalvaneCtrl), FALSE, "TALVANE.TalvaneCtrl.1") {}

BOOL TalvaneCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  // Registers the class as insertable and apartment-threaded, with the type library version that
  // TalvaneCtrl::GetTypeLib later asks for.
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, kIdsControlTypeName, kIdbToolbox,
                                    afxRegInsertable | afxRegApartmentThreading, kControlMiscStatus, kTypeLibId,
                                    kTypeLibMajor, kTypeLibMinor);
}

OVO_NAMESPACE_END
