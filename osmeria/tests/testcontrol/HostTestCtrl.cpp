// A control library for the host tests, built as HostTestCtrl.ocx: one
// control with a persisted text property, a method that fires an event whose
// by-reference argument the sink may answer, and the four exports of a
// control library over the class library's entries.
#include "platform/afxctl.h"

namespace {
constexpr IID IID_DHostTestCtrl = {0x6F1E2A01, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr IID IID_DHostTestCtrlEvents = {
    0x6F1E2A02, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr GUID kTypeLib = {0x6F1E2A03, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr DISPID kEventAsked = 1;
constexpr UINT kIdsTypeName = 2;

const OvoStringTemplate kStrings[] = {{kIdsTypeName, "Host Test Control"}};
const OvoResourceTable kResources{kStrings, 1, nullptr, 0, nullptr, 0};
const OvoResourceRegistrar kRegistrar(kResources);

class HostTestCtrl : public COleControl {
  DECLARE_DYNCREATE(HostTestCtrl)
  DECLARE_OLECREATE_EX(HostTestCtrl)
  DECLARE_OLECTLTYPE(HostTestCtrl)
 public:
  HostTestCtrl() {
    InitializeIIDs(&IID_DHostTestCtrl, &IID_DHostTestCtrlEvents);
    SetInitialSize(300, 250);
  }
  CString caption;

  void DoPropExchange(CPropExchange* pPX) override {
    ExchangeVersion(pPX, 0x10000);
    COleControl::DoPropExchange(pPX);
    PX_String(pPX, "Caption", caption, "none");
  }

 protected:
  // Fires "Asked" (code, the user mode, param1 by reference) and answers
  // what the sink left in param1: 1 for true, 0 for false, -1 untouched.
  long Ask(long code) {
    VARIANT param1;
    VariantInit(&param1);
    FireEvent(kEventAsked, EVENT_PARAM(VTS_I4 VTS_I4 VTS_PVARIANT), static_cast<int>(code),
              AmbientUserMode() ? 1 : 0, &param1);
    const long answer = param1.vt == VT_BOOL ? (param1.boolVal == VARIANT_TRUE ? 1 : 0) : -1;
    VariantClear(&param1);
    return answer;
  }
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

IMPLEMENT_DYNCREATE(HostTestCtrl, COleControl)
IMPLEMENT_OLECREATE_EX(HostTestCtrl, "HOST.HostTestCtrl.1", 0x6F1E2A00, 0x3C4D, 0x4E5F, 0x80, 0x91, 0xA2, 0xB3, 0xC4,
                       0xD5, 0xE6, 0xF7)
IMPLEMENT_OLECTLTYPE(HostTestCtrl, kIdsTypeName, 0x20191)

BOOL HostTestCtrl::HostTestCtrlFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, kIdsTypeName, 1,
                                    afxRegInsertable | afxRegApartmentThreading, 0x20191, kTypeLib, 1, 0);
}

BEGIN_MESSAGE_MAP(HostTestCtrl, COleControl)
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(HostTestCtrl, COleControl)
  DISP_PROPERTY(HostTestCtrl, "Caption", caption, VT_BSTR)
  DISP_FUNCTION(HostTestCtrl, "Ask", Ask, VT_I4, VTS_I4)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(HostTestCtrl, COleControl)
  EVENT_CUSTOM_ID("Asked", kEventAsked, FireAsked, VTS_I4 VTS_I4 VTS_PVARIANT)
END_EVENT_MAP()
}  // namespace

extern "C" {
HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllGetClassObject(rclsid, riid, ppv);
}
HRESULT DllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxDllCanUnloadNow();
}
HRESULT DllRegisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(TRUE) ? S_OK : MAKE_HR(0x80040201u);
}
HRESULT DllUnregisterServer() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return COleObjectFactory::UpdateRegistryAll(FALSE) ? S_OK : MAKE_HR(0x80040201u);
}
}
