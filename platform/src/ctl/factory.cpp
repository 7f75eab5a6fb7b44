// Class factories and their module lists, the registration hooks, the
// control library exports and the control module.
#include "platform/afxctl.h"

IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)
IMPLEMENT_DYNAMIC(COleControlModule, CWinApp)

namespace {
// Starts with no hooks set. Each registration function tests only the pointer it needs, so a
// partly filled table is allowed and a missing hook yields FALSE.
AfxRegistrationHooks g_hooks{};
}  // namespace

// Returns the replaced table by value, so a caller can install hooks for a while and pass the
// returned table back to restore the earlier ones. Null clears every hook.
AfxRegistrationHooks AfxSetRegistrationHooks(const AfxRegistrationHooks* pHooks) {
  const AfxRegistrationHooks old = g_hooks;
  g_hooks = pHooks ? *pHooks : AfxRegistrationHooks{};
  return old;
}

BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor) {
  // The hook is tested before the type name is loaded from resources; either one missing gives
  // FALSE and nothing is registered.
  if (!g_hooks.registerControlClass) return FALSE;
  CString typeName;
  if (!AfxLoadString(idTypeName, typeName)) return FALSE;
  return g_hooks.registerControlClass(hInstance, clsid, pszProgID, typeName, idBitmap, nRegFlags, dwMiscStatus, tlid,
                                      wVerMajor, wVerMinor);
}

BOOL AfxOleRegisterServerClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID) {
  return g_hooks.registerServerClass ? g_hooks.registerServerClass(hInstance, clsid, pszProgID) : FALSE;
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID) {
  return g_hooks.unregisterClass ? g_hooks.unregisterClass(clsid, pszProgID) : FALSE;
}

BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName, LPCSTR pszHelpDir) {
  return g_hooks.registerTypeLib ? g_hooks.registerTypeLib(hInstance, tlid, pszFileName, pszHelpDir) : FALSE;
}

BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid) {
  return g_hooks.unregisterTypeLib ? g_hooks.unregisterTypeLib(tlid, wVerMajor, wVerMinor, lcid) : FALSE;
}

// ---------------------------------------------------------------- factories
BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
  INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCSTR lpszProgID)
    : m_clsid(clsid), m_pRuntimeClass(pRuntimeClass), m_bMultiInstance(bMultiInstance), m_lpszProgID(lpszProgID) {
  // The module state is kept because the destructor must unlink from this same list, whichever
  // module is current by then. New factories go to the head: constructing A and then B gives the
  // list B, A.
  m_pModuleState = AfxModuleStateOf(this);
  m_pNextFactory = m_pModuleState->m_pFactoryFirst;
  m_pModuleState->m_pFactoryFirst = this;
}

COleObjectFactory::~COleObjectFactory() {
  // Walks the addresses of the links, so removing the head and removing a later entry are the same
  // assignment. With B, A and A going away, p ends at B's next link, which receives A's successor.
  for (COleObjectFactory** p = &m_pModuleState->m_pFactoryFirst; *p; p = &(*p)->m_pNextFactory) {
    if (*p == this) {
      *p = m_pNextFactory;
      break;
    }
  }
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
  if (bRegister) return AfxOleRegisterServerClass(m_pModuleState->m_hCurrentInstanceHandle, m_clsid, m_lpszProgID);
  return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  BOOL all = TRUE;
  // A failure does not stop the walk, so the remaining factories are still processed. An empty
  // list gives TRUE.
  for (COleObjectFactory* f = AfxGetModuleState()->m_pFactoryFirst; f; f = f->m_pNextFactory)
    if (!f->UpdateRegistry(bRegister)) all = FALSE;
  return all;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
  if (!m_pRuntimeClass) return nullptr;
  CObject* o = m_pRuntimeClass->CreateObject();
  if (!o) return nullptr;
  // The downcast below is valid only for CCmdTarget classes. Any other object is deleted here
  // because no one else holds a pointer to it.
  if (!o->IsKindOf(RUNTIME_CLASS(CCmdTarget))) {
    delete o;
    return nullptr;
  }
  return static_cast<CCmdTarget*>(o);
}

OVO_IMPLEMENT_PART_UNKNOWN(COleObjectFactory, ClassFactory)

HRESULT COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  METHOD_PROLOGUE_EX(COleObjectFactory, ClassFactory)
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  // The output is already null here, so this and the later early returns leave the caller no stale
  // pointer.
  if (pUnkOuter) return CLASS_E_NOAGGREGATION;
  CCmdTarget* object = nullptr;
  try {
    object = pThis->OnCreateObject();
  } catch (CException* e) {
    // COM callers expect a status code, so the exception is converted and deleted here and must
    // not travel further.
    const SCODE sc = COleException::Process(e);
    e->Delete();
    return sc;
  }
  if (!object) return E_OUTOFMEMORY;
  const HRESULT hr = object->InternalQueryInterface(&riid, ppvObject);
  // A successful query has added the caller's own reference, so the object survives this release.
  // After a failed query this drops the last reference and the object goes away.
  object->InternalRelease();  // the building reference
  return hr;
}

HRESULT COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
  METHOD_PROLOGUE_EX(COleObjectFactory, ClassFactory)
  if (fLock) {
    AfxOleLockApp();
  } else {
    AfxOleUnlockApp();
  }
  return S_OK;
}

HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (COleObjectFactory* f = AfxGetModuleState()->m_pFactoryFirst; f; f = f->m_pNextFactory) {
    // The first match wins, so with duplicate class ids the factory constructed last is used. An
    // unsupported interface returns the query's own error, not CLASS_E_CLASSNOTAVAILABLE.
    if (IsEqualCLSID(f->m_clsid, rclsid)) return f->InternalQueryInterface(&riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// S_FALSE also passes SUCCEEDED, so callers must compare the result with S_OK.
HRESULT AfxDllCanUnloadNow() { return AfxOleCanExitApp() ? S_OK : S_FALSE; }

BOOL COleControlModule::InitInstance() { return TRUE; }

int COleControlModule::ExitInstance() { return 0; }
