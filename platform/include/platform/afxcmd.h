// Command targets of the class library: module states, CCmdTarget with its
// three static maps (messages, COM interface parts, automation members), the
// command-UI record and the OLE exceptions.
//
// Module states. Each loaded library has one AFX_MODULE_STATE (its
// application object, factories, resources, object and lock counts), found by
// an address inside the library (AfxModuleStateOf, AfxGetStaticModuleState).
// A thread has a current state; AFX_MANAGE_STATE switches it for a scope, as
// every COM entry of the class library does with its object's m_pModuleState.
//
// Message maps: BEGIN_MESSAGE_MAP(theClass, baseClass) ... END_MESSAGE_MAP();
// the first entry matching a message, searching the class's map and then its
// bases' maps, handles it. Handlers are plain members resolved in the class
// that names them (as with member pointers), so a base's entry calls the
// base's handler. WM_COMMAND entries carry a notification code: CN_COMMAND
// for ON_COMMAND, CN_UPDATE_COMMAND_UI for ON_UPDATE_COMMAND_UI.
//
// Interface maps: nested parts declared with BEGIN_INTERFACE_PART ...
// END_INTERFACE_PART and listed with INTERFACE_PART; a part's methods reach
// the object through METHOD_PROLOGUE_EX, which also switches to the object's
// module state. The parts' AddRef/Release forward to the object's one count
// (ExternalAddRef/ExternalRelease); the count starts at 1 for the creator, and
// reaching 0 calls OnFinalRelease (by default: delete this). IUnknown is the
// first part of the most derived map that has one.
//
// Dispatch maps: DISP_FUNCTION, DISP_PROPERTY, DISP_PROPERTY_NOTIFY,
// DISP_PROPERTY_EX and their _ID forms. Entries without an explicit dispid are
// numbered 1, 2, ... in map order (only those entries count); a base class's
// map numbers its entries likewise with its level (1 for the direct base) in
// the high 16 bits. Names compare without regard to case. Arguments and
// values are coerced to the declared types (VTS_* strings): text, booleans,
// integers, reals, IUnknown* and VARIANTs. A VT_BOOL value reaches a BOOL
// (32-bit) as TRUE/FALSE and a VARIANT_BOOL (16-bit) as VARIANT_TRUE/FALSE.
// Text crosses as UTF-8 in CString and LPCSTR. A returned BSTR or interface
// pointer hands its ownership (one reference) to the caller. A CException*
// thrown by a member becomes DISP_E_EXCEPTION with its message in EXCEPINFO.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/afx.h"
#include "platform/oleauto.h"
#include "platform/typeinfo.h"
#include "platform/winuser.h"

class CWinApp;
class COleObjectFactory;
class CCmdTarget;
class CMenu;
class CWnd;
struct OvoResourceTable;

// ---------------------------------------------------------------- module states
struct AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;  // the library's load address
  const char* m_lpszCurrentAppName = nullptr;
  std::vector<const OvoResourceTable*> m_resources;  // the library's tables, in registration order
  COleObjectFactory* m_pFactoryFirst = nullptr;  // the library's factories, newest first
  std::atomic<LONG> m_nObjectCount{0};           // live COM objects and server locks
};

// The calling thread's current state; the process's own state when none was
// set.
AFX_MODULE_STATE* AfxGetModuleState();
// The state of the main program.
AFX_MODULE_STATE* AfxGetAppModuleState();
// The state of the loaded library (or program) whose image holds the address,
// made on first demand; the main program's state for an address in no image.
AFX_MODULE_STATE* AfxModuleStateOf(const void* address);
// Sets the thread's current state and returns the one before.
AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState);

// The calling library's own state (expands to an address in the caller).
#define AfxGetStaticModuleState() \
  ([] {                           \
    static const char _afxAnchor = 0; \
    return AfxModuleStateOf(&_afxAnchor); \
  }())

class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pModuleState) : m_pPrevModuleState(AfxSetModuleState(pModuleState)) {}
  ~AFX_MAINTAIN_STATE2() { AfxSetModuleState(m_pPrevModuleState); }
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_pPrevModuleState;
};
#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

// Object and lock counts of the current module (what DllCanUnloadNow asks).
void AfxOleLockApp();
void AfxOleUnlockApp();
BOOL AfxOleCanExitApp();

// ---------------------------------------------------------------- OLE exceptions
class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  // The status code an exception stands for (E_OUTOFMEMORY, E_INVALIDARG,
  // E_NOTIMPL for the kernel's kinds; E_UNEXPECTED for others).
  static SCODE Process(const CException* pAnyException);

  SCODE m_sc;
};

class COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
 public:
  COleDispatchException(LPCSTR lpszDescription, UINT nHelpID, WORD wCode)
      : m_wCode(wCode), m_dwHelpContext(nHelpID), m_strDescription(lpszDescription) {}
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  WORD m_wCode;
  DWORD m_dwHelpContext;
  CString m_strDescription;
  SCODE m_scError = 0;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCSTR lpszDescription, UINT nHelpID = 0);

// ---------------------------------------------------------------- message maps
using AFX_PMSG = LRESULT (*)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;    // WM_COMMAND: notification code
  UINT nID;      // WM_COMMAND: first id; OLE verbs: the verb's name string
  UINT nLastID;  // WM_COMMAND: last id
  AFX_PMSG pfn;  // null ends the map
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// The message code of ON_OLEVERB entries (never sent to a window).
constexpr UINT OVO_MSG_OLEVERB = 0xC002;

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

// The shape every kind of map shares (message, interface, dispatch and
// event maps): a class declares its static GetThis<name>() and overrides
// the virtual Get<name>(), which answers it. The map's BEGIN macro opens
// GetThis<name>()'s body (with ThisClass and TheBaseClass) and starts its
// entries; its END macro ends them with the kind's terminator and closes
// the body through OVO_END_MAP, which links the map to its base's.
#define OVO_DECLARE_MAP(mapType, name)         \
 protected:                                   \
  static const mapType* GetThis##name();      \
  const mapType* Get##name() const override;  \
                                              \
 private:
#define OVO_BEGIN_MAP(theClass, baseClass, mapType, name)                \
  const mapType* theClass::Get##name() const { return GetThis##name(); } \
  const mapType* theClass::GetThis##name() {                             \
    using ThisClass = theClass;                                          \
    using TheBaseClass = baseClass;
#define OVO_END_MAP(mapType, name, entries)                            \
  static_assert(sizeof(ThisClass) > 0);                                \
  static const mapType theMap = {&TheBaseClass::GetThis##name, &entries[0]}; \
  return &theMap;                                                      \
  }

#define DECLARE_MESSAGE_MAP() OVO_DECLARE_MAP(AFX_MSGMAP, MessageMap)

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
  OVO_BEGIN_MAP(theClass, baseClass, AFX_MSGMAP, MessageMap)                       \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()     \
  {0, 0, 0, 0, nullptr}};     \
  OVO_END_MAP(AFX_MSGMAP, MessageMap, _messageEntries)

#define OVO_MSG_THUNK(body) [](CCmdTarget* _t, WPARAM wParam, LPARAM lParam) -> LRESULT { \
    ThisClass* _p = static_cast<ThisClass*>(_t); (void)_p; (void)wParam; (void)lParam; body }

#define ON_MESSAGE(message, memberFxn) \
  {static_cast<UINT>(message), 0, 0, 0, OVO_MSG_THUNK(return _p->memberFxn(wParam, lParam);)},
#define ON_COMMAND(id, memberFxn) \
  {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(id), OVO_MSG_THUNK(_p->memberFxn(); return TRUE;)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                  \
  {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(id), static_cast<UINT>(idLast), \
   OVO_MSG_THUNK(_p->memberFxn(static_cast<UINT>(wParam)); return TRUE;)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                          \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(id), \
   OVO_MSG_THUNK(_p->memberFxn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                \
  {WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), static_cast<UINT>(id), static_cast<UINT>(idLast), \
   OVO_MSG_THUNK(_p->memberFxn(reinterpret_cast<CCmdUI*>(lParam)); return TRUE;)},
// A notification of a child control (BN_CLICKED, EN_CHANGE, ...).
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                  \
  {WM_COMMAND, static_cast<UINT>(wNotifyCode), static_cast<UINT>(id), static_cast<UINT>(id), \
   OVO_MSG_THUNK(_p->memberFxn(); return TRUE;)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)

#define OVO_ON_MOUSE(msg, memberFxn) \
  {msg, 0, 0, 0, OVO_MSG_THUNK(_p->memberFxn(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); return 0;)},
#define ON_WM_LBUTTONDOWN() OVO_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() OVO_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() OVO_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() OVO_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() OVO_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MOUSEMOVE() OVO_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define OVO_ON_KEY(msg, memberFxn)                                                                      \
  {msg, 0, 0, 0, OVO_MSG_THUNK(_p->memberFxn(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), \
                                             static_cast<UINT>((lParam >> 16) & 0xFFFF)); return 0;)},
#define ON_WM_KEYDOWN() OVO_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() OVO_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() OVO_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SIZE() \
  {WM_SIZE, 0, 0, 0, OVO_MSG_THUNK(_p->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, OVO_MSG_THUNK(_p->OnPaint(); return 0;)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, OVO_MSG_THUNK(_p->OnDestroy(); return 0;)},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, OVO_MSG_THUNK(return _p->OnCreate(reinterpret_cast<void*>(lParam));)},
#define ON_WM_ERASEBKGND() \
  {WM_ERASEBKGND, 0, 0, 0, OVO_MSG_THUNK(return _p->OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));)},
#define ON_WM_INITMENUPOPUP()                                                                               \
  {WM_INITMENUPOPUP, 0, 0, 0, OVO_MSG_THUNK(_p->OnInitMenuPopup(reinterpret_cast<HMENU>(wParam),            \
                                                                static_cast<UINT>(LOWORD(lParam)), HIWORD(lParam) != 0); return 0;)},
// Custom OLE verbs of a control, numbered 1, 2, ... in map order (the
// standard verbs are negative); the string id names the verb.
#define ON_OLEVERB(idsVerbName, memberFxn)                                                     \
  {OVO_MSG_OLEVERB, 0, static_cast<UINT>(idsVerbName), 0, OVO_MSG_THUNK(                     \
     const auto* _v = reinterpret_cast<const OvoVerbCall*>(lParam);                            \
     return _p->memberFxn(_v->lpMsg, _v->hWndParent, _v->lpRect);)},

struct OvoVerbCall {
  LPMSG lpMsg;
  HWND hWndParent;
  LPCRECT lpRect;
};

// ---------------------------------------------------------------- command UI
// What a command handler's user interface (a menu item, a button) answers
// to: enable state, check mark and text. The default record applies them to
// m_pMenu's item m_nID (menus of platform/afxwnd.h) or to m_pOther's window.
class CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
  virtual void SetText(LPCSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target's command-UI handler; without one, the item is disabled
  // when bDisableIfNoHndler and the target has no command handler for it.
  // TRUE when a handler answered.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

// ---------------------------------------------------------------- interface maps
struct AFX_INTERFACEMAP_ENTRY {
  const IID* piid;  // null ends the map
  std::size_t nOffset;
};

struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

#define DECLARE_INTERFACE_MAP() OVO_DECLARE_MAP(AFX_INTERFACEMAP, InterfaceMap)

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                           \
  OVO_BEGIN_MAP(theClass, theBase, AFX_INTERFACEMAP, InterfaceMap)                       \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
#define INTERFACE_PART(theClass, iid, localClass) {&(iid), offsetof(theClass, m_x##localClass)},
#define END_INTERFACE_MAP()                                                                     \
  {nullptr, 0}};                                                                                \
  _Pragma("GCC diagnostic pop")                                                                 \
  OVO_END_MAP(AFX_INTERFACEMAP, InterfaceMap, _interfaceEntries)

#define BEGIN_INTERFACE_PART(localClass, baseClass)                             \
  class X##localClass : public baseClass {                                      \
   public:                                                                      \
    STDMETHOD_(ULONG, AddRef)() override;                                       \
    STDMETHOD_(ULONG, Release)() override;                                      \
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID * ppvObj) override;
#define END_INTERFACE_PART(localClass) \
  }                                    \
  m_x##localClass;                     \
  friend class X##localClass;

#define METHOD_PROLOGUE_(theClass, localClass)                                                  \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")       \
  theClass* pThis = reinterpret_cast<theClass*>(reinterpret_cast<BYTE*>(this) -                 \
                                                offsetof(theClass, m_x##localClass));           \
  _Pragma("GCC diagnostic pop") (void)pThis;
#define METHOD_PROLOGUE_EX(theClass, localClass) \
  METHOD_PROLOGUE_(theClass, localClass)         \
  AFX_MANAGE_STATE(pThis->m_pModuleState);
#define METHOD_PROLOGUE(theClass, localClass) METHOD_PROLOGUE_EX(theClass, localClass)

// A part's AddRef and Release, forwarding to the object's count.
#define OVO_IMPLEMENT_PART_COUNT(theClass, localClass)                                        \
  ULONG theClass::X##localClass::AddRef() {                                                   \
    METHOD_PROLOGUE_(theClass, localClass)                                                    \
    return pThis->ExternalAddRef();                                                           \
  }                                                                                           \
  ULONG theClass::X##localClass::Release() {                                                  \
    METHOD_PROLOGUE_(theClass, localClass)                                                    \
    return pThis->ExternalRelease();                                                          \
  }

// The three IUnknown methods of a part, forwarding to the object.
#define OVO_IMPLEMENT_PART_UNKNOWN(theClass, localClass)                                      \
  OVO_IMPLEMENT_PART_COUNT(theClass, localClass)                                              \
  HRESULT theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) {               \
    METHOD_PROLOGUE_(theClass, localClass)                                                    \
    return pThis->ExternalQueryInterface(&iid, ppvObj);                                       \
  }

// ---------------------------------------------------------------- dispatch maps
struct AFX_DISPMAP_ENTRY;
using AFX_DISPINVOKE = HRESULT (*)(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY& entry, WORD wFlags,
                                   DISPPARAMS* pDispParams, VARIANT* pVarResult, UINT* puArgErr);

enum class AfxDispKind : BYTE { method, property, propertyGetSet };

struct AFX_DISPMAP_ENTRY {
  const char* lpszName;  // null ends the map
  DISPID lDispID;        // DISPID_UNKNOWN: numbered by position
  AfxDispKind kind;
  VARTYPE vt;         // return or property type (VT_EMPTY: void)
  const char* vts;    // parameter types, one VT code per character
  AFX_DISPINVOKE pfnInvoke;
};

struct AFX_DISPMAP {
  const AFX_DISPMAP* (*pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY* lpEntries;
};

// Parameter type strings (concatenate: VTS_I4 VTS_BSTR).
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_I8 "\x14"
#define VTS_PVARIANT "\x4C"  // VT_BYREF | VT_VARIANT: a VARIANT the callee may write
#define VTS_COLOR VTS_I4
#define VTS_XPOS_PIXELS VTS_I4
#define VTS_YPOS_PIXELS VTS_I4
// The by-reference flag inside a parameter string (0x40 | type).
constexpr BYTE VTS_BYREF_FLAG = 0x40;

#define DECLARE_DISPATCH_MAP() OVO_DECLARE_MAP(AFX_DISPMAP, DispatchMap)

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                         \
  OVO_BEGIN_MAP(theClass, baseClass, AFX_DISPMAP, DispatchMap)                          \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                          \
  {nullptr, 0, AfxDispKind::method, VT_EMPTY, nullptr, nullptr}};   \
  OVO_END_MAP(AFX_DISPMAP, DispatchMap, _dispatchEntries)

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams) \
  {szExternalName, dispid, AfxDispKind::method, vtRetVal, vtsParams,                         \
   &OvoDispMethod<theClass, &theClass::pfnMember>::Invoke},
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  DISP_FUNCTION_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnMember, vtRetVal, vtsParams)
#define DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, dispid, memberName, pfnAfterSet, vtPropType) \
  {szExternalName, dispid, AfxDispKind::property, vtPropType, "",                                    \
   &OvoDispMember<theClass, &theClass::memberName, &theClass::pfnAfterSet>::Invoke},
#define DISP_PROPERTY_NOTIFY(theClass, szExternalName, memberName, pfnAfterSet, vtPropType) \
  DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, pfnAfterSet, vtPropType)
#define DISP_PROPERTY_ID(theClass, szExternalName, dispid, memberName, vtPropType) \
  {szExternalName, dispid, AfxDispKind::property, vtPropType, "",                  \
   &OvoDispMember<theClass, &theClass::memberName, nullptr>::Invoke},
#define DISP_PROPERTY(theClass, szExternalName, memberName, vtPropType) \
  DISP_PROPERTY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, vtPropType)
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType) \
  {szExternalName, dispid, AfxDispKind::propertyGetSet, vtPropType, "",                  \
   &OvoDispGetSet<theClass, &theClass::pfnGet, &theClass::pfnSet>::Invoke},
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  DISP_PROPERTY_EX_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnGet, pfnSet, vtPropType)

// Value conversions of the dispatch layer (also used by property exchange):
// a C++ value to a VARIANT of type vt, and a VARIANT (by reference or not)
// coerced to vt into a C++ value. Supported C++ types: CString, BSTR
// (OvoFromVariant: a new string the caller frees), bool, 16-, 32- and 64-bit
// integers, float, double, IUnknown*, IDispatch* (a new reference) and
// VARIANT. Failures answer DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW and leave
// the target unchanged.
HRESULT OvoVariantDeref(const VARIANT& in, VARIANT* out);
HRESULT OvoCoerce(const VARIANT& in, VARTYPE vt, VARIANT* out);

template <class T>
HRESULT OvoToVariant(const T& value, VARTYPE vt, VARIANT* out);
template <class T>
HRESULT OvoFromVariant(const VARIANT& in, VARTYPE vt, T& out);

// ---------------------------------------------------------------- CCmdTarget
// ---------------------------------------------------------------- type library caches
// A module's loaded type library, kept for the classes that describe
// themselves through it. The cache holds one reference, given back when the
// process ends; access is serialised.
class CTypeLibCache {
 public:
  CTypeLibCache() = default;
  ~CTypeLibCache();
  CTypeLibCache(const CTypeLibCache&) = delete;
  CTypeLibCache& operator=(const CTypeLibCache&) = delete;

  // The cached library of that locale, with a reference for the caller;
  // FALSE (and null) when none is cached for it.
  BOOL Lookup(LCID lcid, ITypeLib** pptlib);
  // Keeps the library (taking a reference of its own), replacing the one before.
  void Cache(LCID lcid, ITypeLib* ptlib);

 private:
  std::mutex m_lock;
  LCID m_lcid = 0;
  ITypeLib* m_ptlib = nullptr;
};

// The current module's cache of the library with that id (made on first
// demand, never null).
CTypeLibCache* AfxGetTypeLibCache(const GUID* pTypeLibID);

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget();
  ~CCmdTarget() override;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Command routing: the entry of the message maps for (nID, nCode). With
  // pHandlerInfo the entry is only reported; otherwise the handler runs
  // (pExtra is the CCmdUI* of CN_UPDATE_COMMAND_UI). TRUE when handled.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  // Called when the count reaches 0; deletes the object.
  virtual void OnFinalRelease();

  // Reference counting and interface queries.
  ULONG InternalAddRef();
  ULONG InternalRelease();
  HRESULT InternalQueryInterface(const void* iid, LPVOID* ppvObj);
  ULONG ExternalAddRef() { return InternalAddRef(); }
  ULONG ExternalRelease() { return InternalRelease(); }
  HRESULT ExternalQueryInterface(const void* iid, LPVOID* ppvObj) { return InternalQueryInterface(iid, ppvObj); }
  // The part for the interface without a reference, or null.
  LPUNKNOWN GetInterface(const void* iid);
  LPUNKNOWN GetControllingUnknown() { return GetInterface(&IID_IUnknown); }

  // Automation through the dispatch map: IDispatch (and the primary dispatch
  // interface id, when one is set) become answerable.
  void EnableAutomation() { m_bAutomation = TRUE; }
  LPDISPATCH GetIDispatch(BOOL bAddRef);
  // Finds a member by name (any case) or dispid.
  const AFX_DISPMAP_ENTRY* FindDispEntry(LPCSTR lpszName, DISPID* pDispID) const;
  const AFX_DISPMAP_ENTRY* FindDispEntry(DISPID dispid) const;

  // Type information of the dispatch interface. A class that describes
  // itself answers a count of 1, its module's cache and its library (which
  // the cache keeps from the first call on); here the count is 0, the cache
  // null and GetTypeLib E_NOTIMPL. GetTypeInfoOfGuid answers from the
  // cached library (TYPE_E_ELEMENTNOTFOUND for an id it lacks, E_NOTIMPL
  // without a cache, GetTypeLib's failure otherwise).
  virtual UINT GetTypeInfoCount();
  virtual CTypeLibCache* GetTypeLibCache();
  virtual HRESULT GetTypeLib(LCID lcid, ITypeLib** ppTypeLib);
  HRESULT GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** ppTypeInfo);

  LONG m_dwRef = 1;
  AFX_MODULE_STATE* m_pModuleState;
  const IID* m_piidPrimary = nullptr;  // the dispatch interface's own id

 protected:
  virtual const AFX_MSGMAP* GetMessageMap() const;
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
  virtual const AFX_DISPMAP* GetDispatchMap() const;
  static const AFX_MSGMAP* GetThisMessageMap();
  static const AFX_INTERFACEMAP* GetThisInterfaceMap();
  static const AFX_DISPMAP* GetThisDispatchMap();
  // Interfaces answered besides the map's (null: none).
  virtual LPUNKNOWN GetInterfaceHook(const void* iid);

  BOOL m_bAutomation = FALSE;

 public:
  // The IDispatch over the dispatch map.
  class XDispatch : public IDispatch {
   public:
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override;
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    CCmdTarget* m_pOwner = nullptr;
  } m_xDispatch;

  friend class CCmdUI;
};

// ---------------------------------------------------------------- dispatch thunks
namespace ovo_disp {
// One argument of a member call, coerced from its VARIANT.
template <class T>
struct Arg {
  using Value = std::remove_cvref_t<T>;
  Value value{};
  HRESULT Load(const VARIANT& v, VARTYPE vt) { return OvoFromVariant(v, vt, value); }
  T Get() { return value; }
  ~Arg() {
    if constexpr (std::is_same_v<Value, BSTR>) {
      SysFreeString(value);
    } else if constexpr (std::is_same_v<Value, IUnknown*> || std::is_same_v<Value, IDispatch*>) {
      if (value) value->Release();
    } else if constexpr (std::is_same_v<Value, VARIANT>) {
      VariantClear(&value);
    }
  }
};
template <>
struct Arg<LPCSTR> {
  CString value;
  HRESULT Load(const VARIANT& v, VARTYPE vt) { return OvoFromVariant(v, vt == VT_EMPTY ? VARTYPE{VT_BSTR} : vt, value); }
  LPCSTR Get() { return value.GetString(); }
};
// VTS_PVARIANT: the caller's VARIANT itself.
template <>
struct Arg<VARIANT*> {
  VARIANT* value = nullptr;
  VARIANT local{};
  HRESULT Load(const VARIANT& v, VARTYPE) {
    if (v.vt == (VT_BYREF | VT_VARIANT)) {
      value = v.pvarVal;
      return value ? S_OK : E_POINTER;
    }
    const HRESULT hr = VariantCopy(&local, &v);
    value = &local;
    return hr;
  }
  VARIANT* Get() { return value; }
  ~Arg() { VariantClear(&local); }
};
template <>
struct Arg<const VARIANT&> {
  VARIANT value{};
  HRESULT Load(const VARIANT& v, VARTYPE) { return OvoVariantDeref(v, &value); }
  const VARIANT& Get() { return value; }
  ~Arg() { VariantClear(&value); }
};

// Loads argument I (first argument is rgvarg[cArgs - 1]).
template <class Tuple, std::size_t... I>
HRESULT LoadArgs(Tuple& args, DISPPARAMS* dp, const char* vts, UINT* puArgErr, std::index_sequence<I...>) {
  HRESULT hr = S_OK;
  const std::size_t nVts = std::char_traits<char>::length(vts);
  auto one = [&](auto& arg, std::size_t i) {
    if (FAILED(hr)) return;
    const VARTYPE vt = i < nVts ? static_cast<VARTYPE>(static_cast<BYTE>(vts[i]) & ~VTS_BYREF_FLAG) : VARTYPE{VT_EMPTY};
    hr = arg.Load(dp->rgvarg[dp->cArgs - 1 - i], vt);
    if (FAILED(hr) && puArgErr) *puArgErr = static_cast<UINT>(dp->cArgs - 1 - i);
  };
  (one(std::get<I>(args), I), ...);
  (void)one;
  return hr;
}

HRESULT CheckArgs(const DISPPARAMS* dp, std::size_t count, WORD wFlags);
template <class R>
HRESULT StoreResult(R&& r, VARTYPE vt, VARIANT* pVarResult) {
  using V = std::remove_cvref_t<R>;
  if (!pVarResult) {
    if constexpr (std::is_same_v<V, BSTR>) SysFreeString(r);
    if constexpr (std::is_same_v<V, IUnknown*> || std::is_same_v<V, IDispatch*>) {
      if (r) r->Release();
    }
    if constexpr (std::is_same_v<V, VARIANT>) VariantClear(&r);
    return S_OK;
  }
  if constexpr (std::is_same_v<V, BSTR>) {
    VariantInit(pVarResult);
    pVarResult->vt = VT_BSTR;
    pVarResult->bstrVal = r;  // ownership passes
    return S_OK;
  } else if constexpr (std::is_same_v<V, IUnknown*> || std::is_same_v<V, IDispatch*>) {
    VariantInit(pVarResult);
    pVarResult->vt = std::is_same_v<V, IDispatch*> ? VT_DISPATCH : VT_UNKNOWN;
    pVarResult->punkVal = r;  // ownership passes
    return S_OK;
  } else if constexpr (std::is_same_v<V, VARIANT>) {
    *pVarResult = r;  // ownership passes
    return S_OK;
  } else {
    return OvoToVariant(r, vt, pVarResult);
  }
}
}  // namespace ovo_disp

namespace ovo_disp {
// A member's signature as a plain function type, for const and non-const
// members alike.
template <class F>
struct MemberSig;
template <class C, class R, class... A>
struct MemberSig<R (C::*)(A...)> {
  using type = R(A...);
};
template <class C, class R, class... A>
struct MemberSig<R (C::*)(A...) const> {
  using type = R(A...);
};
}  // namespace ovo_disp

// The thunks reach the object as the map's class T (the member may be a
// base's, and may be const).
template <class T, auto pmf, class Sig = typename ovo_disp::MemberSig<decltype(pmf)>::type>
struct OvoDispMethod;
template <class T, auto pmf, class R, class... A>
struct OvoDispMethod<T, pmf, R(A...)> {
  static HRESULT Invoke(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY& entry, WORD wFlags, DISPPARAMS* dp,
                        VARIANT* pVarResult, UINT* puArgErr) {
    HRESULT hr = ovo_disp::CheckArgs(dp, sizeof...(A), wFlags);
    if (FAILED(hr)) return hr;
    std::tuple<ovo_disp::Arg<A>...> args;
    hr = ovo_disp::LoadArgs(args, dp, entry.vts, puArgErr, std::index_sequence_for<A...>{});
    if (FAILED(hr)) return hr;
    T* self = static_cast<T*>(pTarget);
    if constexpr (std::is_void_v<R>) {
      std::apply([&](auto&... a) { (self->*pmf)(a.Get()...); }, args);
      if (pVarResult) VariantInit(pVarResult);
      return S_OK;
    } else {
      return ovo_disp::StoreResult(std::apply([&](auto&... a) -> R { return (self->*pmf)(a.Get()...); }, args),
                                   entry.vt, pVarResult);
    }
  }
};

// Property over a member variable, with an optional notification.
template <class T, auto pm, auto pfnNotify>
struct OvoDispMember;
template <class T, class C, class M, M C::*pm, auto pfnNotify>
struct OvoDispMember<T, pm, pfnNotify> {
  static HRESULT Invoke(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY& entry, WORD wFlags, DISPPARAMS* dp,
                        VARIANT* pVarResult, UINT* puArgErr) {
    T* self = static_cast<T*>(pTarget);
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (dp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      M value{};
      const HRESULT hr = OvoFromVariant(dp->rgvarg[0], entry.vt, value);
      if (FAILED(hr)) {
        if (puArgErr) *puArgErr = 0;
        return hr;
      }
      self->*pm = std::move(value);
      if constexpr (!std::is_same_v<decltype(pfnNotify), std::nullptr_t>) (self->*pfnNotify)();
      return S_OK;
    }
    if (dp->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (!pVarResult) return S_OK;
    return OvoToVariant(self->*pm, entry.vt, pVarResult);
  }
};

// Property over a get and a set member.
template <class T, auto pfnGet, auto pfnSet>
struct OvoDispGetSet;
template <class T, class C, class D, class R, class S, R (C::*pfnGet)(), void (D::*pfnSet)(S)>
struct OvoDispGetSet<T, pfnGet, pfnSet> {
  static HRESULT Invoke(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY& entry, WORD wFlags, DISPPARAMS* dp,
                        VARIANT* pVarResult, UINT* puArgErr) {
    T* self = static_cast<T*>(pTarget);
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (dp->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      ovo_disp::Arg<S> arg;
      const HRESULT hr = arg.Load(dp->rgvarg[0], entry.vt);
      if (FAILED(hr)) {
        if (puArgErr) *puArgErr = 0;
        return hr;
      }
      (self->*pfnSet)(arg.Get());
      return S_OK;
    }
    if (dp->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    return ovo_disp::StoreResult((self->*pfnGet)(), entry.vt, pVarResult);
  }
};
