// A small control library for the module-state tests: its own application
// object, a factory and a string table, reached through its exports under its
// own module state, as a control library's exports are.
#include "platform/afxctl.h"

namespace {
constexpr UINT kProbeString = 2;
const OvoStringTemplate kStrings[] = {{kProbeString, "Probe Control"}};
const OvoResourceTable kResources{kStrings, 1, nullptr, 0, nullptr, 0};
const OvoResourceRegistrar kRegistrar(kResources);

class ProbeApp : public COleControlModule {
 public:
  ProbeApp() : COleControlModule("probe") {}
};
ProbeApp theApp;

class ProbeObject : public CCmdTarget {
  DECLARE_DYNCREATE(ProbeObject)
  DECLARE_OLECREATE(ProbeObject)
 public:
  ProbeObject() {
    EnableAutomation();
    AfxOleLockApp();
  }
  ~ProbeObject() override {
    AFX_MANAGE_STATE(m_pModuleState);
    AfxOleUnlockApp();
  }
};
IMPLEMENT_DYNCREATE(ProbeObject, CCmdTarget)
// {5C1E0A7B-3D2F-4E6A-8B9C-0D1E2F3A4B5C}
IMPLEMENT_OLECREATE(ProbeObject, "TEST.Probe.1", 0x5C1E0A7B, 0x3D2F, 0x4E6A, 0x8B, 0x9C, 0x0D, 0x1E, 0x2F, 0x3A, 0x4B,
                    0x5C)
}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT ProbeGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                              LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(rclsid, riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT ProbeCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}

extern "C" __attribute__((visibility("default"))) AFX_MODULE_STATE* ProbeModuleState() {
  return AfxGetStaticModuleState();
}
