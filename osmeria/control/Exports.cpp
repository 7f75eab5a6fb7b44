// The exports of the control library: registration, class objects, unload
// query and the about box.
#include "DynaModuleTalvo.h"
#include "TalvaneApp.h"
#include "tulmod64/ModellerModule.h"

using namespace OVO_NS;

namespace {
// A factory of the library whose class is not part of it yet.
bool IsClassMissing(REFCLSID clsid) {
  for (COleObjectFactory* f = AfxGetModuleState()->m_pFactoryFirst; f != nullptr; f = f->m_pNextFactory)
    if (IsEqualCLSID(f->GetClassID(), clsid)) return f->m_pRuntimeClass == nullptr;
  return false;
}
}  // namespace

extern "C" {

HRESULT DllRegisterServer() {
  if (!IsLibraryStarted()) return E_FAIL;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  LogFile& log = theApp.GetLog();
  CString result;
  if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kTypeLibId)) {
    LogText(log, result, "264");
    return kRegistrationFailed;
  }
  if (!COleObjectFactory::UpdateRegistryAll(TRUE)) {
    LogText(log, result, "265");
    return kRegistrationFailed;
  }
  theApp.RepairInprocServerPath();
  if (SUCCEEDED(CreateComponentCategory(CATID_SafeForScripting, u"Controls that are safely scriptable")))
    RegisterCLSIDInCategory(CLSID_TalvaneCtrl, CATID_SafeForScripting);
  if (SUCCEEDED(CreateComponentCategory(CATID_SafeForInitializing, u"Controls safely initializable from persistent data")))
    RegisterCLSIDInCategory(CLSID_TalvaneCtrl, CATID_SafeForInitializing);
  QC request(&DMID_MODELLER);
  request.m_nCode = DynaModuleWox::kCodeRegistration;
  request.m_nSubKind = DynaModuleWox::kSubKindRegistration;
  request.m_pRequester = &theApp;
  dynaModuleModeller.Execute(request);  // its answer is not looked at
  return S_OK;
}

HRESULT DllUnregisterServer() {
  if (!IsLibraryStarted()) return E_FAIL;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!AfxOleUnregisterTypeLib(kTypeLibId, kTypeLibMajor, kTypeLibMinor, 0)) return kUnregistrationFailed;
  if (!COleObjectFactory::UpdateRegistryAll(FALSE)) return kRegistrationFailed;
  DeleteClsidKey("{44886EA6-F4FC-420A-A27B-BF095946D608}");
  DeleteClsidKey("{BF14B870-93AF-4822-89F3-A78ED9207483}");
  DeleteClsidKey("{E70C92E2-0F1B-4d3c-8DDB-C50374604FB6}");
  DeleteClassesKey("TALVANE.Section3D.1");
  DeleteClassesKey("TALVANE.Model.1");
  DeleteClassesKey("TALVANE.SectionSOR.1");
  return S_OK;
}

HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv != nullptr) *ppv = nullptr;
  if (!IsLibraryStarted()) return CLASS_E_CLASSNOTAVAILABLE;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (IsClassMissing(rclsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return AfxDllGetClassObject(rclsid, riid, ppv);
}

HRESULT DllCanUnloadNow() {
  if (!IsLibraryStarted()) return E_FAIL;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}

// The about box joins with the help and about dialogs; until then there is
// nothing to show and the call answers as after the box was closed.
int ShowAbout() {
  if (!IsLibraryStarted()) return E_FAIL;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return 0;
}

}  // extern "C"
