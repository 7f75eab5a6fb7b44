// The modeller's extension record and module object, and the control
// module base's Open CASCADE Technology set-up.
#include "tulmod64/ModellerModule.h"

#include "tuldex64/DataExchangeManager.h"
#include "tulmod64/OccBRepTriangulator.h"
#include "tulmod64/OccModelFiles.h"

#include <OSD.hxx>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#ifndef TULMOD64_OCC_RESOURCE_DIR
// Fallback for a binary without a resources folder beside it; a build may define its own value
// beforehand.
#define TULMOD64_OCC_RESOURCE_DIR "/usr/share/opencascade/resources"
#endif

// Connects the modeller to the module system and prepares Open CASCADE's environment.
// StartTul_OCC_AppDll starts the module object under DMID_MODELLER. Requests with that id are
// answered here, by building a triangulator or by loading or saving a model, while requests for
// other ids go to the base class. SetupOCC is separate: it works once per process and leaves
// behind the folder that GetResourceFolder reports.
OVO_NAMESPACE_BEGIN

AFX_EXTENSION_MODULE modellerExtensionModule = {false, nullptr, nullptr, "tulmod64"};
DynaModuleWox dynaModuleModeller;

DynaModuleWox::DynaModuleWox() : DynaModule(&DMID_MODELLER, eConfigNone) {}

bool DynaModuleWox::StartTul_OCC_AppDll() {
  // Static, so the address handed over stays valid after this call returns.
  static int anchor = 0;
  if (!modellerExtensionModule.bInitialized) AfxInitExtensionModule(modellerExtensionModule, &anchor);
  return Start(eConfigSuite, &modellerExtensionModule);
}

int DynaModuleWox::ExitInstance() {
  Stop();
  return 0;
}

bool DynaModuleWox::Execute(const GUID* moduleId, const char* command, Dictionary* dict) {
  if (!IsOwnId(moduleId)) return DynaModule::Execute(moduleId, command, dict);
  if (!command || !dict || std::strcmp(command, "Construct") != 0) return false;
  return OccBRepTriangulator::Construct(*dict);
}

bool DynaModuleWox::Execute(QC& q) {
  if (!IsOwnId(q.m_pModuleId)) return DynaModule::Execute(q);
  bool found = false;
  // A request with another code, such as registration, or without an object is reported as not
  // found.
  if (q.m_nCode == DataExchangeManager::kCodeSerialize && q.m_pObject)
    found = OccModelFiles::Persist(*static_cast<PC*>(q.m_pObject));
  q.ReturnFound(found);
  return found;
}

// ---------------------------------------------------------------- TulControlModule
namespace {
std::once_flag g_setupOnce;
std::string g_strResourceFolder;

bool IsFolder(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder part of a path in either separator form; empty without one.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The final 0 tells setenv to keep a variable that already exists, so a value given by the host
// wins.
void SetDefault(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 0); }
}  // namespace

bool TulControlModule::SetupOCC(const std::string& binaryPath) {
  // Later calls change nothing, even with another binaryPath.
  std::call_once(g_setupOnce, [&] {
    std::string folder = FolderOf(binaryPath);
    // "/nowhere/Osmeria.ocx" gives "/nowhere/resources"; a path without a separator gives an empty
    // string, which IsFolder refuses, so the default folder is taken.
    std::string resources = folder.empty() ? std::string() : folder + "/resources";
    if (!IsFolder(resources)) resources = TULMOD64_OCC_RESOURCE_DIR;
    g_strResourceFolder = resources;
    SetDefault("CSF_OCCTResourcePath", resources);
    SetDefault("CSF_XSMessage", resources + "/XSMessage");
    SetDefault("CSF_SHMessage", resources + "/SHMessage");
    SetDefault("CSF_STEPDefaults", resources + "/XSTEPResource");
    SetDefault("CSF_IGESDefaults", resources + "/XSTEPResource");
    SetDefault("CSF_UnitsLexicon", resources + "/UnitsAPI/Lexi_Expr.dat");
    SetDefault("CSF_UnitsDefinition", resources + "/UnitsAPI/Units.dat");
    // Standard_False leaves floating-point exceptions untrapped.
    OSD::SetSignal(Standard_False);
  });
  return true;
}

// Empty until SetupOCC has run.
std::string TulControlModule::GetResourceFolder() { return g_strResourceFolder; }

int TulControlModule::ExitInstance() { return 0; }

OVO_NAMESPACE_END
