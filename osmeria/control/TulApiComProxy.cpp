// TulApiComProxy: construction and destruction, the interface map and the
// methods of the global API part.
#include "TulApiComProxy.h"

#include <cstring>

#include "DynaModuleTalvo.h"
#include "TalvaneApp.h"
#include "tulbl64/nativeobject.h"

// Implements a COM object whose global API interface sits in an embedded part. The part keeps no
// count of its own: AddRef, Release and nearly every query go to the enclosing command target, so
// a reference on the part keeps the whole object alive. Construction locks the application and
// hands the object to dynaModuleTalvoCtrl, which GetTechnology later queries; destruction undoes
// the lock, so the two calls must stay paired.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNCREATE(TulApiComProxy, CCmdTarget)

BEGIN_INTERFACE_MAP(TulApiComProxy, CCmdTarget)
  INTERFACE_PART(TulApiComProxy, IID_IGlobalAPI_Tul, GlobalAPI_Tul)
END_INTERFACE_MAP()

TulApiComProxy::TulApiComProxy() {
  AfxOleLockApp();
  dynaModuleTalvoCtrl.SetApiObject(this);
}

TulApiComProxy::~TulApiComProxy() {
  // Must come before the unlock, which works on the current module state; the last Release may
  // arrive while another module's state is current.
  AFX_MANAGE_STATE(m_pModuleState);
  AfxOleUnlockApp();
}

ULONG TulApiComProxy::XGlobalAPI_Tul::AddRef() {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  return pThis->ExternalAddRef();
}

ULONG TulApiComProxy::XGlobalAPI_Tul::Release() {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  return pThis->ExternalRelease();
}

HRESULT TulApiComProxy::XGlobalAPI_Tul::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  // A new object generator for each query waits for the generator class.
  if (IsEqualIID(iid, IID_IObjectGenerator_Ovo)) {
    if (ppvObj != nullptr) *ppvObj = nullptr;
    return E_NOINTERFACE;
  }
  return pThis->ExternalQueryInterface(&iid, ppvObj);
}

HRESULT TulApiComProxy::XGlobalAPI_Tul::LockInitialisationContext(IControlInitialisationContext_Tul** context) {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  if (context != nullptr) *context = nullptr;
  return E_NOTIMPL;
}

HRESULT TulApiComProxy::XGlobalAPI_Tul::LaunchExplorer(IModel* model, IView* view) {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  if (model == nullptr || view == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  void* control = nullptr;
  void* modelObject = nullptr;
  view->QueryInterface(IID_NativeObject, &control);
  model->QueryInterface(IID_NativeObject, &modelObject);
  VynControlModule* module = theModuleState.GetModule();
  // The query results are not looked at; the pointers, null beforehand, decide. The casts below
  // rely on the view answering with a VynGLCtrl* and the model with a Model*, since a void*
  // carries no type.
  if (control == nullptr || modelObject == nullptr || module == nullptr) return E_UNEXPECTED;
  module->LaunchModelExplorer(static_cast<Model*>(modelObject), static_cast<VynGLCtrl*>(control));
  return S_OK;
}

HRESULT TulApiComProxy::XGlobalAPI_Tul::GetReferenceCount(IUnknown* anInterface, int* count) {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  if (count == nullptr) return S_OK;
  if (anInterface == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  // Release reports the count after its decrement, so an object held 3 times goes to 4 and back,
  // and 3 is stored.
  anInterface->AddRef();
  *count = static_cast<int>(anInterface->Release());
  return S_OK;
}

HRESULT TulApiComProxy::XGlobalAPI_Tul::AddRefUnsafe(IUnknown* anInterface, int* count) {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  if (anInterface == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  // This reference stays with the caller, who must balance it, for instance through ReleaseUnsafe.
  const ULONG n = anInterface->AddRef();
  if (count != nullptr) *count = static_cast<int>(n);
  return S_OK;
}

HRESULT TulApiComProxy::XGlobalAPI_Tul::ReleaseUnsafe(IUnknown* anInterface, int* count) {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  if (anInterface == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  // May end the object (a count of 1 gives 0), so anInterface is not touched afterwards.
  const ULONG n = anInterface->Release();
  if (count != nullptr) *count = static_cast<int>(n);
  return S_OK;
}

HRESULT TulApiComProxy::XGlobalAPI_Tul::GetTechnology(const char* name, void** out) {
  METHOD_PROLOGUE(TulApiComProxy, GlobalAPI_Tul)
  if (name == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  // "Ogre" (the graphics module) and "OCCT" (the modeller module) are
  // served once those modules carry their technology parts; until then they
  // answer as any name without a technology.
  if (std::strcmp(name, "Ovo") == 0) return dynaModuleTalvoCtrl.QueryInterface(IID_ITechnology_Ovo, out);
  return E_NOINTERFACE;
}

OVO_NAMESPACE_END
