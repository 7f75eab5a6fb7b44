// CCmdTarget: the root maps, command routing, reference counting, interface
// look-up and the IDispatch over the dispatch map; CCmdUI; the OLE
// exceptions.
#include <cstring>
#include <strings.h>

#include "platform/afxwnd.h"

// Routes commands and OLE calls through static tables that each class chains to its base, searched
// from the most derived class upward. OnCmdMsg walks the message map, GetInterface the interface
// map and the two FindDispEntry overloads the dispatch map. Automation callers come in through
// XDispatch, where GetIDsOfNames turns a name into an id and Invoke turns the id back into an
// entry and calls it. CCmdUI sends its update request along the same command route to refresh a
// menu item or a control.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

// ---------------------------------------------------------------- exceptions
BOOL COleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  CString text;
  text.Format("OLE error 0x%08X", static_cast<unsigned>(m_sc));
  return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

// An OLE exception keeps its own code, while the other known kinds map to a fixed one. Null and
// unknown kinds give E_UNEXPECTED.
SCODE COleException::Process(const CException* e) {
  if (!e) return E_UNEXPECTED;
  if (e->IsKindOf(RUNTIME_CLASS(COleException))) return static_cast<const COleException*>(e)->m_sc;
  if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (e->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  if (e->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) return E_INVALIDARG;
  return E_UNEXPECTED;
}

BOOL COleDispatchException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(m_strDescription, lpszError, nMaxError, pnHelpContext);
}

// Exceptions are thrown as heap pointers, so whoever catches one and does not rethrow it must call
// Delete, as Invoke does.
void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

// ---------------------------------------------------------------- CCmdTarget
CCmdTarget::CCmdTarget() : m_pModuleState(AfxGetModuleState()) { m_xDispatch.m_pOwner = this; }

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The single entry is the terminator: its null pfn ends the scan in OnCmdMsg, and the null base
  // pointer in the map ends the climb through the classes.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() {
  static const AFX_INTERFACEMAP_ENTRY entries[] = {{nullptr, 0}};
  static const AFX_INTERFACEMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() {
  static const AFX_DISPMAP_ENTRY entries[] = {{nullptr, 0, AfxDispKind::method, VT_EMPTY, nullptr, nullptr}};
  static const AFX_DISPMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

LPUNKNOWN CCmdTarget::GetInterfaceHook(const void* /*iid*/) { return nullptr; }

// The first entry that fits the code and the id decides, so a derived class hides its base's
// handler. With pHandlerInfo set, the entry is only reported and its handler is not run; DoUpdate
// relies on this to ask whether a command has a handler.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage != WM_COMMAND || e->nCode != static_cast<UINT>(nCode)) continue;
      // Both ends belong to the range: an entry for 100 to 105 takes 105 but not 106.
      if (nID < e->nID || nID > e->nLastID) continue;
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = e;
        return TRUE;
      }
      if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call so that the handler can set it again to decline. The result is
        // then FALSE and the caller may try another target, but base maps of this one are not
        // searched further.
        if (ui) ui->m_bContinueRouting = FALSE;
        e->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra));
        return ui ? !ui->m_bContinueRouting : TRUE;
      }
      e->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra));
      return TRUE;
    }
  }
  return FALSE;
}

void CCmdTarget::OnFinalRelease() { delete this; }

ULONG CCmdTarget::InternalAddRef() { return static_cast<ULONG>(++m_dwRef); }

ULONG CCmdTarget::InternalRelease() {
  // A release without a matching reference must not take the count below zero or run the final
  // release.
  if (m_dwRef == 0) return 0;
  const LONG left = --m_dwRef;
  if (left == 0) {
    // Held at 1 while the object goes, so that releases on the way out do
    // not release it again.
    m_dwRef = 1;
    OnFinalRelease();
  }
  // Answered from the local copy, because OnFinalRelease may have deleted this object by now.
  return static_cast<ULONG>(left);
}

// The interface maps come first, then the built-in dispatch part, then the hook. A map entry for
// IDispatch therefore wins over m_xDispatch. No reference is added here; InternalQueryInterface
// does that.
LPUNKNOWN CCmdTarget::GetInterface(const void* piid) {
  const IID& iid = *static_cast<const IID*>(piid);
  const bool wantUnknown = IsEqualIID(iid, IID_IUnknown);
  for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_INTERFACEMAP_ENTRY* e = map->pEntry; e->piid; ++e) {
      // A request for IUnknown takes the first entry found. nOffset counts bytes from the
      // CCmdTarget part of the object, hence the BYTE pointer.
      if (wantUnknown || IsEqualIID(*e->piid, iid))
        return reinterpret_cast<LPUNKNOWN>(reinterpret_cast<BYTE*>(this) + e->nOffset);
    }
  }
  if (m_bAutomation) {
    // The primary interface id is answered with the same dispatch pointer as IDispatch.
    if (wantUnknown || IsEqualIID(iid, IID_IDispatch) || (m_piidPrimary && IsEqualIID(iid, *m_piidPrimary)))
      return &m_xDispatch;
  }
  return GetInterfaceHook(piid);
}

HRESULT CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (!ppvObj) return E_POINTER;
  LPUNKNOWN p = GetInterface(iid);
  *ppvObj = p;
  if (!p) return E_NOINTERFACE;
  p->AddRef();
  return S_OK;
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (!m_bAutomation) return nullptr;
  // Without bAddRef the caller gets a borrowed pointer and must not release it.
  if (bAddRef) ExternalAddRef();
  return &m_xDispatch;
}

namespace {
// The map level and position number a dispid stands for.
DISPID NumberOf(int level, int position) { return static_cast<DISPID>((level << 16) | position); }
}  // namespace

// Names compare without regard to case, and the most derived match wins. An entry marked
// DISPID_UNKNOWN has no fixed id and gets one from its place in the maps.
const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispEntry(LPCSTR lpszName, DISPID* pDispID) const {
  if (!lpszName) return nullptr;
  int level = 0;
  for (const AFX_DISPMAP* map = GetDispatchMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr, ++level) {
    int position = 0;
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName; ++e) {
      // Counted before the name test, so positions start at 1 and entries with a fixed id take no
      // number. The look-up by id must count in the same way, or ids given out here would reach
      // other members.
      if (e->lDispID == DISPID_UNKNOWN) ++position;
      if (strcasecmp(e->lpszName, lpszName) != 0) continue;
      if (pDispID) *pDispID = e->lDispID == DISPID_UNKNOWN ? NumberOf(level, position) : e->lDispID;
      return e;
    }
  }
  return nullptr;
}

// Rebuilds the numbers that the look-up by name gives out. The second unnumbered entry one level
// up has level 1 and position 2, so its id is 65536 + 2 = 65538. Inserting an unnumbered entry
// before it, or a class level below it, changes that id.
const AFX_DISPMAP_ENTRY* CCmdTarget::FindDispEntry(DISPID dispid) const {
  int level = 0;
  for (const AFX_DISPMAP* map = GetDispatchMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr, ++level) {
    int position = 0;
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName; ++e) {
      if (e->lDispID == DISPID_UNKNOWN) {
        ++position;
        if (NumberOf(level, position) == dispid) return e;
      } else if (e->lDispID == dispid) {
        return e;
      }
    }
  }
  return nullptr;
}

// ---------------------------------------------------------------- type information
UINT CCmdTarget::GetTypeInfoCount() { return 0; }
CTypeLibCache* CCmdTarget::GetTypeLibCache() { return nullptr; }
HRESULT CCmdTarget::GetTypeLib(LCID /*lcid*/, ITypeLib** ppTypeLib) {
  if (ppTypeLib) *ppTypeLib = nullptr;
  return E_NOTIMPL;
}

HRESULT CCmdTarget::GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** ppTypeInfo) {
  if (!ppTypeInfo) return E_POINTER;
  *ppTypeInfo = nullptr;
  CTypeLibCache* cache = GetTypeLibCache();
  // Without a cache there is no type information, so GetTypeLib is not even asked.
  if (!cache) return E_NOTIMPL;
  ITypeLib* lib = nullptr;
  if (!cache->Lookup(lcid, &lib)) {
    const HRESULT loaded = GetTypeLib(lcid, &lib);
    if (FAILED(loaded)) return loaded;
    if (!lib) return E_UNEXPECTED;
    cache->Cache(lcid, lib);
  }
  const HRESULT hr = lib->GetTypeInfoOfGuid(guid, ppTypeInfo);
  // This one release serves both paths, the library found in the cache and the one just loaded.
  lib->Release();
  return hr;
}

// ---------------------------------------------------------------- IDispatch
ULONG CCmdTarget::XDispatch::AddRef() { return m_pOwner->ExternalAddRef(); }
// The dispatch part is a member of its owner and keeps no count of its own, so its references are
// the owner's.
ULONG CCmdTarget::XDispatch::Release() { return m_pOwner->ExternalRelease(); }
HRESULT CCmdTarget::XDispatch::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  return m_pOwner->ExternalQueryInterface(&iid, ppvObj);
}

HRESULT CCmdTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
  if (!pctinfo) return E_POINTER;
  // Switches to the module state captured when the owner was constructed, until this scope ends.
  AFX_MANAGE_STATE(m_pOwner->m_pModuleState);
  *pctinfo = m_pOwner->GetTypeInfoCount();
  return S_OK;
}

// The one type information is the dispatch interface's own.
HRESULT CCmdTarget::XDispatch::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_POINTER;
  *ppTInfo = nullptr;
  AFX_MANAGE_STATE(m_pOwner->m_pModuleState);
  // While the count is 0, even index 0 is refused here.
  if (iTInfo >= m_pOwner->GetTypeInfoCount()) return DISP_E_BADINDEX;
  if (!m_pOwner->m_piidPrimary) return E_NOTIMPL;
  return m_pOwner->GetTypeInfoOfGuid(lcid, *m_pOwner->m_piidPrimary, ppTInfo);
}

HRESULT CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID /*lcid*/,
                                              DISPID* rgDispId) {
  AFX_MANAGE_STATE(m_pOwner->m_pModuleState);
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!rgszNames || !rgDispId || cNames == 0) return E_INVALIDARG;
  // Every slot gets a defined value before the first failure can return.
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  const std::string name = Utf16ToUtf8(rgszNames[0] ? std::u16string_view(rgszNames[0]) : std::u16string_view());
  // Only the first name is looked up. With three names and a known first one, slot 0 holds its id,
  // the other two stay DISPID_UNKNOWN and the call still answers DISP_E_UNKNOWNNAME.
  if (!m_pOwner->FindDispEntry(name.c_str(), &rgDispId[0])) return DISP_E_UNKNOWNNAME;
  // Parameters are not named here.
  return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
}

// Checks the arguments and the kind of access before the entry's pfnInvoke runs, and turns a
// thrown CException into DISP_E_EXCEPTION, so that it does not cross the interface.
HRESULT CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD wFlags,
                                       DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                       UINT* puArgErr) {
  AFX_MANAGE_STATE(m_pOwner->m_pModuleState);
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if (!pDispParams) return E_INVALIDARG;
  if (pDispParams->cArgs > 0 && !pDispParams->rgvarg) return E_INVALIDARG;
  const AFX_DISPMAP_ENTRY* e = m_pOwner->FindDispEntry(dispIdMember);
  if (!e) return DISP_E_MEMBERNOTFOUND;
  const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  if (e->kind == AfxDispKind::method) {
    // A method cannot be assigned to.
    if (put) return DISP_E_MEMBERNOTFOUND;
  } else if (!put && !(wFlags & DISPATCH_PROPERTYGET) && (wFlags & DISPATCH_METHOD) && pDispParams->cArgs != 0) {
    return DISP_E_MEMBERNOTFOUND;
  }
  // A put carries its value as the one named argument DISPID_PROPERTYPUT;
  // other named arguments are not taken.
  if (pDispParams->cNamedArgs > 0) {
    const bool namedPut = put && pDispParams->cNamedArgs == 1 && pDispParams->rgdispidNamedArgs &&
                          pDispParams->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    if (!namedPut) return DISP_E_NONAMEDARGS;
  }
  // The caller's result may be uninitialised, and the VariantClear after an exception needs a
  // valid variant.
  if (pVarResult) VariantInit(pVarResult);
  try {
    return e->pfnInvoke(m_pOwner, *e, wFlags, pDispParams, pVarResult, puArgErr);
  } catch (CException* ex) {
    if (pExcepInfo) {
      std::memset(pExcepInfo, 0, sizeof(*pExcepInfo));
      char text[512] = {};
      ex->GetErrorMessage(text, sizeof(text));
      // The string passes to the caller, who has to free it.
      pExcepInfo->bstrDescription = SysAllocStringUtf8(text);
      if (ex->IsKindOf(RUNTIME_CLASS(COleDispatchException))) {
        auto* d = static_cast<COleDispatchException*>(ex);
        pExcepInfo->wCode = d->m_wCode;
        pExcepInfo->dwHelpContext = d->m_dwHelpContext;
        pExcepInfo->scode = d->m_scError;
      } else {
        pExcepInfo->scode = COleException::Process(ex);
      }
    }
    // Deleted only after its text and codes have been copied out.
    ex->Delete();
    if (pVarResult) VariantClear(pVarResult);
    return DISP_E_EXCEPTION;
  }
}

// ---------------------------------------------------------------- CCmdUI
void CCmdUI::Enable(BOOL bOn) {
  if (m_pMenu) {
    m_pMenu->EnableMenuItem(m_nID, MF_BYCOMMAND | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  } else if (m_pOther) {
    m_pOther->EnableWindow(bOn);
  }
  // Set even when there is neither a menu nor a control, since it tells DoUpdate that the handler
  // made its own choice.
  m_bEnableChanged = TRUE;
}

// A menu item knows only checked or not, so 2 shows as checked there, while a control receives the
// number itself.
void CCmdUI::SetCheck(int nCheck) {
  if (m_pMenu) {
    m_pMenu->CheckMenuItem(m_nID, MF_BYCOMMAND | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  } else if (m_pOther) {
    m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
  }
}

void CCmdUI::SetText(LPCSTR lpszText) {
  if (m_pMenu) {
    // ModifyMenuA replaces the item's flags along with its text, so the check and grey state is
    // read first and passed back in.
    const UINT state = m_pMenu->GetMenuState(m_nID, MF_BYCOMMAND);
    ModifyMenuA(m_pMenu->m_hMenu, m_nID, MF_BYCOMMAND | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), m_nID,
                lpszText);
  } else if (m_pOther) {
    m_pOther->SetWindowText(lpszText);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget) return FALSE;
  // Reset for each update, so that a choice made for an earlier item does not count for this one.
  m_bEnableChanged = FALSE;
  const BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{};
    // No update handler made a choice, so the item is enabled exactly when the target has a
    // command handler for it. Passing info makes this a query and the command does not run.
    Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
