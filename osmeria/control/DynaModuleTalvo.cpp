// DynaModuleTalvo: registration as a user, its requests, its reference
// count, the technology part and the global API object it holds.
#include "DynaModuleTalvo.h"

#include "TulApiComProxy.h"
#include "VynGLCtrl.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/vynstring.h"
#include "tuldex64/DataExchangeManager.h"
#include "tulgme64/GeomModule.h"
#include "tulmod64/ModellerModule.h"

// Connects the control library to the module framework and to COM callers. Execute unpacks a
// serialise request into a PC and passes it to the requesting control, while the nested technology
// object forwards its IUnknown calls to the module, so both share one reference count. The API
// object is built on first use and changed only through SetApiObject, which keeps its counted
// reference in balance. Callers attach an application callback to a control through the technology
// object.
OVO_NAMESPACE_BEGIN

DynaModuleTalvo::DynaModuleTalvo() : DynaModule(&DMID_TALVANE, eConfigSuite) {}

DynaModuleTalvo::~DynaModuleTalvo() { SetApiObject(nullptr); }

void DynaModuleTalvo::RegisterAsUser() {
  // GetInterface comes through here on each request, so a repeated call must not add the module to
  // the two user lists again.
  if (IsRegisteredAsUser()) return;
  dynaModuleGeom.AddUser(this);
  dynaModuleModeller.AddUser(this);
}

bool DynaModuleTalvo::Execute(QC& q) {
  bool served = false;
  if (q.m_nKey == kKindSerialize && q.m_nSubKind == kSubKindSerialize && q.m_pObject != nullptr) {
    PC pc;
    pc.m_bStore = q.m_bFlag;
    if (q.m_pExtra[0] != nullptr) pc.m_strPath = static_cast<const char*>(q.m_pExtra[0]);
    if (q.m_pExtra[1] != nullptr) pc.m_strText2 = static_cast<const char*>(q.m_pExtra[1]);
    pc.m_eFormat = DataExchangeManager::DetectFormat(pc.m_strPath);
    // A cast from void* adjusts no address, so the requester must have stored m_pObject and
    // m_pRequester as CObject pointers. The dynamic_cast then checks the real class and gives null
    // for any other object, which leaves served false.
    pc.m_pModel = dynamic_cast<Model*>(static_cast<CObject*>(q.m_pObject));
    auto* control = dynamic_cast<VynGLCtrl*>(static_cast<CObject*>(q.m_pRequester));
    if (control != nullptr && pc.m_pModel != nullptr) {
      served = control->SerializeModel(pc);
      // The context's result is copied only after a successful call, and a null one leaves
      // q.m_pResult as the requester set it.
      if (served && pc.m_pResult != nullptr) q.m_pResult = pc.m_pResult;
    }
  }
  q.ReturnFound(served);
  return served;
}

CObject* DynaModuleTalvo::Upgrade(CObject* /*object*/, QC& /*q*/) { return nullptr; }

HRESULT DynaModuleTalvo::GetInterface(QC& q) {
  RegisterAsUser();
  (void)q;
  return E_NOINTERFACE;
}

HRESULT DynaModuleTalvo::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  // IUnknown gets the same pointer as the technology interface, so callers that compare IUnknown
  // pointers for identity see one object.
  if (IsEqualIID(iid, IID_ITechnology_Ovo) || IsEqualIID(iid, IID_IUnknown)) {
    AddRef();
    *out = &m_xTechnology_Ovo;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DynaModuleTalvo::AddRef() { return ++m_nRef; }

ULONG DynaModuleTalvo::Release() {
  // The count starts at 0. After two AddRef calls it is 2, the first Release makes it 1 and a
  // further Release leaves it at 1, so a surplus Release cannot make it wrap below zero.
  if (m_nRef >= 2) --m_nRef;
  return m_nRef;
}

TulApiComProxy* DynaModuleTalvo::GetApiObject() {
  if (m_pApiObject == nullptr) {
    // The object locks the control's application and joins this module,
    // which keeps it together with the building reference.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The new pointer is not stored here on purpose: the object hands itself to SetApiObject while
    // it is built, and that sets m_pApiObject. Assigning it here as well would bypass the counting
    // done there.
    new TulApiComProxy;
  }
  return m_pApiObject;
}

IGlobalAPI_Tul* DynaModuleTalvo::GetGlobalApi() {
  TulApiComProxy* proxy = GetApiObject();
  IGlobalAPI_Tul* api = nullptr;
  // The proxy is only borrowed from the module; the reference the caller must release is the one
  // this query adds to the interface.
  if (proxy == nullptr || FAILED(proxy->ExternalQueryInterface(&IID_IGlobalAPI_Tul, reinterpret_cast<void**>(&api))))
    return nullptr;
  return api;
}

// The new proxy gains its reference before the old one loses its own, so setting the proxy already
// held takes its count from 1 to 2 and back to 1 instead of destroying it. The member changes
// first, so code reached from the release already finds the new value. Null just lets go of the
// held object, as the destructor does.
void DynaModuleTalvo::SetApiObject(TulApiComProxy* proxy) {
  TulApiComProxy* previous = m_pApiObject;
  m_pApiObject = proxy;
  if (proxy != nullptr) proxy->ExternalAddRef();
  if (previous != nullptr) previous->ExternalRelease();
}

// ---------------------------------------------------------------- XTechnology_Ovo

HRESULT DynaModuleTalvo::XTechnology_Ovo::QueryInterface(REFIID riid, void** ppv) {
  return m_pOwner->QueryInterface(riid, ppv);
}

ULONG DynaModuleTalvo::XTechnology_Ovo::AddRef() { return m_pOwner->AddRef(); }

ULONG DynaModuleTalvo::XTechnology_Ovo::Release() { return m_pOwner->Release(); }

HRESULT DynaModuleTalvo::XTechnology_Ovo::GetTechnologyName(BSTR* name) {
  if (name != nullptr) *name = VynString::CStringToBSTR("Ovo");
  return S_OK;
}

HRESULT DynaModuleTalvo::XTechnology_Ovo::GetGlobalObjectPointer(char* /*name*/, void** /*pointer*/) {
  return E_NOINTERFACE;
}

HRESULT DynaModuleTalvo::XTechnology_Ovo::GetPointer(char* /*name*/, void** /*pointer*/) { return E_NOINTERFACE; }

HRESULT DynaModuleTalvo::XTechnology_Ovo::GetInterface(LONGLONG /*pointer*/, char* /*pointerType*/,
                                                       char* /*interfaceName*/, void** /*object*/) {
  return E_NOINTERFACE;
}

LONG DynaModuleTalvo::XTechnology_Ovo::execute(LONGLONG /*object*/, char* /*operation*/, LONGLONG /*param0*/,
                                               LONGLONG /*param1*/) {
  return E_NOINTERFACE;
}

HRESULT DynaModuleTalvo::XTechnology_Ovo::SetTechnologyToAppCallback(LONGLONG func, IUnknown* implementnObj) {
  if (func == 0 || implementnObj == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  void* native = nullptr;
  if (implementnObj->QueryInterface(IID_NativeObject, &native) != S_OK || native == nullptr) return E_UNEXPECTED;
  // The objects that answer the native query are the library's own
  // objects, each a CObject at the start of its object.
  auto* object = static_cast<CObject*>(native);
  // The static_cast below checks nothing itself, so this test is what keeps another native object
  // from being used as a control. Classes derived from VynGLCtrl pass too.
  if (!object->IsKindOf(RUNTIME_CLASS(VynGLCtrl))) return E_UNEXPECTED;
  // func carries a function address as an integer, so the caller must pass a function of exactly
  // the TalvaneAppCallback type; nothing here can check it.
  static_cast<VynGLCtrl*>(object)->SetAppCallback(reinterpret_cast<TalvaneAppCallback>(func));
  return S_OK;
}

HRESULT DynaModuleTalvo::XTechnology_Ovo::GetInterface2(LONGLONG pointer, char* pointerType, IUnknown* /*context*/,
                                                        char* interfaceName, void** object) {
  return GetInterface(pointer, pointerType, interfaceName, object);
}

HRESULT DynaModuleTalvo::XTechnology_Ovo::Reserved8() { return E_NOTIMPL; }

OVO_NAMESPACE_END
