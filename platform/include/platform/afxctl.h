// The class library's control support: class factories (COleObjectFactory)
// with registration through hooks of the registry layer, the control module
// (COleControlModule), property exchange (CPropExchange and the PX_ helpers)
// and the control base COleControl with its COM parts: IDispatch over the
// dispatch map, IOleObject, IPersistPropertyBag and a connection point for
// the event interface, events fired through FireEvent.
//
// Objects and counts: a factory is a static object of its library and is
// never deleted through its count. A control is created by its factory with
// one reference for the caller; each object alive counts in its module's
// object count, as each LockServer(TRUE) does, and AfxDllCanUnloadNow answers
// S_OK only when that count is 0. OnFinalRelease releases the client site and
// every event sink, destroys the window and deletes the object; it marks the
// control as being released (m_bFinalReleaseCalled) first and runs only once.
//
// Units: extents are HIMETRIC (0.01 mm), sizes in pixels at 96 per inch;
// converting rounds to the nearest unit.
//
// Property exchange: each PX_ helper loads a property (or its default when
// the store lacks it; the answer is then FALSE) or saves it. A stored value
// of a type that cannot be converted to the property's type raises
// COleException(DISP_E_TYPEMISMATCH). Blobs are movable global memory whose
// first 4 bytes hold the little-endian byte count n, followed by n bytes; in
// a property bag a blob is a one-dimensional VT_UI1 safe array of the n
// bytes. Saving a blob smaller than 4 bytes or whose count exceeds the bytes
// that follow raises COleException(E_INVALIDARG) before anything is read past
// the block; loading replaces (and frees) the handle passed in. A property
// bag load that raises leaves the control's exchanged properties as they were
// and answers the exception's code: before loading, the control saves its
// properties into a bag of its own, and loads that back when the load raises
// (so DoPropExchange runs up to three times; its side effects run again).
//
// A control library's exports run under the library's own state:
//
//   STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
//     AFX_MANAGE_STATE(AfxGetStaticModuleState());
//     return AfxDllGetClassObject(rclsid, riid, ppv);
//   }
#pragma once

#include <cstdarg>
#include <vector>

#include "platform/afxwnd.h"
#include "platform/winmem.h"

// ---------------------------------------------------------------- registration hooks
// Registry writes are the registry layer's: it installs these hooks when it
// starts. Without hooks every registration call answers FALSE.
constexpr int afxRegInsertable = 0x0001;
constexpr int afxRegApartmentThreading = 0x0002;

struct AfxRegistrationHooks {
  // The control class keys: type name text, toolbox bitmap, flags, misc
  // status and type library, the module's own file as in-process server.
  BOOL (*registerControlClass)(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, LPCSTR pszTypeName,
                               UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                               WORD wVerMinor);
  // A plain creatable class: class id, program id, in-process server.
  BOOL (*registerServerClass)(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID);
  BOOL (*unregisterClass)(REFCLSID clsid, LPCSTR pszProgID);
  // The type library of the module's own file.
  BOOL (*registerTypeLib)(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName, LPCSTR pszHelpDir);
  BOOL (*unregisterTypeLib)(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid);
};
// Installs the hooks (copied; null removes them) and returns the ones before.
AfxRegistrationHooks AfxSetRegistrationHooks(const AfxRegistrationHooks* pHooks);

// idTypeName names a string of the current module's resources.
BOOL AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, UINT idTypeName,
                                UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                WORD wVerMinor);
BOOL AfxOleRegisterServerClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID);
BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR pszProgID);
BOOL AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName = nullptr,
                           LPCSTR pszHelpDir = nullptr);
BOOL AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor = 0, WORD wVerMinor = 0, LCID lcid = 0);

// ---------------------------------------------------------------- factories
class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  // Joins the factory list of the module whose image holds the factory.
  COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCSTR lpszProgID);
  ~COleObjectFactory() override;

  REFCLSID GetClassID() const { return m_clsid; }
  LPCSTR GetProgID() const { return m_lpszProgID; }
  // Writes (or removes) the class's keys: by default as a plain server class
  // with the program id.
  virtual BOOL UpdateRegistry(BOOL bRegister);
  // UpdateRegistry of every factory of the current module; FALSE when one
  // failed (all are still asked).
  static BOOL UpdateRegistryAll(BOOL bRegister = TRUE);
  // A new object of the run-time class (one reference), null when it cannot
  // be made.
  virtual CCmdTarget* OnCreateObject();
  void OnFinalRelease() override {}  // static objects

  CLSID m_clsid;
  CRuntimeClass* m_pRuntimeClass;
  BOOL m_bMultiInstance;
  LPCSTR m_lpszProgID;
  COleObjectFactory* m_pNextFactory = nullptr;

  BEGIN_INTERFACE_PART(ClassFactory, IClassFactory)
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override;
    STDMETHOD(LockServer)(BOOL fLock) override;
  END_INTERFACE_PART(ClassFactory)

  DECLARE_INTERFACE_MAP()
};
using COleObjectFactoryEx = COleObjectFactory;

// The exports of a control library, over the current module's factories:
// CLASS_E_CLASSNOTAVAILABLE for a class id no factory has.
HRESULT AfxDllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
HRESULT AfxDllCanUnloadNow();

#define DECLARE_OLECREATE(class_name) \
 public:                              \
  static COleObjectFactory factory;   \
  static const GUID guid;

#define IMPLEMENT_OLECREATE(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)       \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                         \
  COleObjectFactory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, external_name);

// Controls and property pages: a nested factory class named after the class
// (TheCtrl::TheCtrlFactory) whose UpdateRegistry the class defines, and the
// class's GetClassID.
#define DECLARE_OLECREATE_EX(class_name)                                                                 \
 public:                                                                                                \
  class class_name##Factory : public COleObjectFactoryEx {                                              \
   public:                                                                                              \
    class_name##Factory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance, LPCSTR lpszProgID) \
        : COleObjectFactoryEx(clsid, pRuntimeClass, bMultiInstance, lpszProgID) {}                      \
    BOOL UpdateRegistry(BOOL bRegister) override;                                                       \
  };                                                                                                    \
  friend class class_name##Factory;                                                                     \
  static class_name##Factory factory;                                                                   \
  static const GUID guid;                                                                               \
  HRESULT GetClassID(LPCLSID pclsid) override;

#define IMPLEMENT_OLECREATE_EX(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)    \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                         \
  class_name::class_name##Factory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, \
                                                      external_name);                                  \
  HRESULT class_name::GetClassID(LPCLSID pclsid) {                                                     \
    if (!pclsid) return E_POINTER;                                                                     \
    *pclsid = guid;                                                                                    \
    return S_OK;                                                                                       \
  }

// ---------------------------------------------------------------- the control module
// The application object of a control library. Its InitInstance and
// ExitInstance have nothing of their own to start or stop here and answer
// TRUE and 0.
class COleControlModule : public CWinApp {
  DECLARE_DYNAMIC(COleControlModule)
 public:
  explicit COleControlModule(LPCSTR lpszAppName = nullptr) : CWinApp(lpszAppName) {}
  BOOL InitInstance() override;
  int ExitInstance() override;
};

// ---------------------------------------------------------------- property exchange
class CPropExchange {
 public:
  virtual ~CPropExchange() = default;
  BOOL IsLoading() const { return m_bLoading; }
  DWORD GetVersion() const { return m_dwVersion; }
  // "_Version": loading gives the stored version (dwVersionDefault when
  // absent) in dwVersionLoaded; saving writes dwVersionDefault.
  virtual BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert);
  // One property. vtProp and the pointed-to types: VT_BSTR CString, VT_BOOL
  // BOOL, VT_I2 short, VT_I4 LONG, VT_UI4 DWORD (colours too), VT_R4 float,
  // VT_R8 double. pvDefault null: no default (loading leaves the value).
  virtual BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault) = 0;
  virtual BOOL ExchangeBlobProp(LPCSTR pszPropName, HGLOBAL* phBlob, HGLOBAL hBlobDefault) = 0;

 protected:
  BOOL m_bLoading = FALSE;
  DWORD m_dwVersion = 0;
};

// Exchange with a property bag. Saving without bSaveAllProperties leaves out
// properties equal to their defaults.
class CPropbagPropExchange : public CPropExchange {
 public:
  CPropbagPropExchange(IPropertyBag* pPropBag, IErrorLog* pErrorLog, BOOL bLoading, BOOL bSaveAllProperties = FALSE);
  BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault) override;
  BOOL ExchangeBlobProp(LPCSTR pszPropName, HGLOBAL* phBlob, HGLOBAL hBlobDefault) override;

 private:
  IPropertyBag* m_pPropBag;
  IErrorLog* m_pErrorLog;
  BOOL m_bSaveAllProperties;
};

// Loads every property's default (OnResetState).
class CResetPropExchange : public CPropExchange {
 public:
  CResetPropExchange() { m_bLoading = TRUE; }
  BOOL ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault) override;
  BOOL ExchangeBlobProp(LPCSTR pszPropName, HGLOBAL* phBlob, HGLOBAL hBlobDefault) override;
};

BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue);
BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue, const CString& strDefault);
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue);
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue, BOOL bDefault);
BOOL PX_Short(CPropExchange* pPX, LPCSTR pszPropName, short& sValue, short sDefault);
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue);
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue, LONG lDefault);
BOOL PX_ULong(CPropExchange* pPX, LPCSTR pszPropName, ULONG& ulValue, ULONG ulDefault);
BOOL PX_Color(CPropExchange* pPX, LPCSTR pszPropName, OLE_COLOR& clrValue);
BOOL PX_Color(CPropExchange* pPX, LPCSTR pszPropName, OLE_COLOR& clrValue, OLE_COLOR clrDefault);
BOOL PX_Double(CPropExchange* pPX, LPCSTR pszPropName, double& dValue, double dDefault);
BOOL PX_Blob(CPropExchange* pPX, LPCSTR pszPropName, HGLOBAL& hBlob, HGLOBAL hBlobDefault = nullptr);

// The bytes of a blob after its count, with the count checked against the
// block: null (and *pnCount 0) for a null, too short or over-long block. The
// block stays locked until OvoBlobUnlock.
const BYTE* OvoBlobLock(HGLOBAL hBlob, DWORD* pnCount);
void OvoBlobUnlock(HGLOBAL hBlob);
// A new movable, zero-filled block holding count and bytes; null when
// memory runs out.
HGLOBAL OvoBlobCreate(const void* pData, DWORD nCount);

// ---------------------------------------------------------------- event maps
struct AFX_EVENTMAP_ENTRY {
  const char* pszName;  // null ends the map
  DISPID dispid;        // DISPID_UNKNOWN: numbered 1, 2, ... by position
  const char* pvts;
};

struct AFX_EVENTMAP {
  const AFX_EVENTMAP* (*pfnGetBaseMap)();
  const AFX_EVENTMAP_ENTRY* lpEntries;
};

#define DECLARE_EVENT_MAP() OVO_DECLARE_MAP(AFX_EVENTMAP, EventMap)

#define BEGIN_EVENT_MAP(theClass, baseClass)                                           \
  OVO_BEGIN_MAP(theClass, baseClass, AFX_EVENTMAP, EventMap)                           \
    static const AFX_EVENTMAP_ENTRY _eventEntries[] = {
#define END_EVENT_MAP()     \
  {nullptr, 0, nullptr}};   \
  OVO_END_MAP(AFX_EVENTMAP, EventMap, _eventEntries)
// The firing member is the class's own (it calls FireEvent); the map keeps
// name, dispid and parameter types.
#define EVENT_CUSTOM(pszName, pfnFire, vtsParams) {pszName, DISPID_UNKNOWN, vtsParams},
#define EVENT_CUSTOM_ID(pszName, dispid, pfnFire, vtsParams) {pszName, dispid, vtsParams},
#define EVENT_STOCK_MOUSEDOWN() {"MouseDown", DISPID_MOUSEDOWN, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS},
#define EVENT_STOCK_MOUSEMOVE() {"MouseMove", DISPID_MOUSEMOVE, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS},
#define EVENT_STOCK_MOUSEUP() {"MouseUp", DISPID_MOUSEUP, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS},

#define EVENT_PARAM(vtsParams) (vtsParams)

// Stock mouse event arguments.
constexpr short LEFT_BUTTON = 0x01;
constexpr short RIGHT_BUTTON = 0x02;
constexpr short MIDDLE_BUTTON = 0x04;
constexpr short SHIFT_MASK = 0x01;
constexpr short CTRL_MASK = 0x02;
constexpr short ALT_MASK = 0x04;

#define DECLARE_OLECTLTYPE(class_name)          \
 public:                                        \
  UINT GetUserTypeNameID() override;            \
  DWORD GetMiscStatus() override;
#define IMPLEMENT_OLECTLTYPE(class_name, idsUserTypeName, dwOleMisc) \
  UINT class_name::GetUserTypeNameID() { return idsUserTypeName; }    \
  DWORD class_name::GetMiscStatus() { return dwOleMisc; }

#define DISP_STOCKPROP_BACKCOLOR() \
  DISP_PROPERTY_EX_ID(COleControl, "BackColor", DISPID_BACKCOLOR, GetBackColor, SetBackColor, VT_I4)

constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = MAKE_HR(0x80040003u);

// ---------------------------------------------------------------- the control
class COleControl : public CWnd {
  DECLARE_DYNAMIC(COleControl)
 public:
  COleControl();
  ~COleControl() override;

  // The control's dispatch and event interface ids (the constructor of the
  // creatable class calls this).
  void InitializeIIDs(const IID* piidPrimary, const IID* piidEvents);

  // Events: every advised sink is called at once, in order of advising, with
  // the arguments given by the parameter string. Arguments by type:
  // VTS_I2/VTS_BOOL/VTS_I4/VTS_UI1 int, VTS_I8 LONGLONG, VTS_R4/VTS_R8
  // double, VTS_BSTR LPCSTR (UTF-8), VTS_UNKNOWN IUnknown*, VTS_DISPATCH
  // IDispatch*, VTS_VARIANT const VARIANT*, VTS_PVARIANT VARIANT* (passed
  // VT_BYREF | VT_VARIANT: what a sink writes there is the caller's).
  void FireEvent(DISPID dispid, const char* pbParams, ...);
  void FireEventV(DISPID dispid, const char* pbParams, va_list args);
  // The stock mouse events, fired only when the event map lists them.
  void FireMouseDown(short nButton, short nShiftState, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y);
  void FireMouseMove(short nButton, short nShiftState, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y);
  void FireMouseUp(short nButton, short nShiftState, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y);
  // The event map entry of a dispid, or null.
  const AFX_EVENTMAP_ENTRY* FindEvent(DISPID dispid) const;
  std::size_t GetSinkCount() const { return m_sinks.size(); }

  // The container's site and its ambient properties (through the site's
  // IDispatch). AmbientUserMode is TRUE when the site does not say.
  LPOLECLIENTSITE GetClientSite() const { return m_pClientSite; }
  BOOL GetAmbientProperty(DISPID dispid, VARTYPE vtProp, void* pvProp);
  BOOL AmbientUserMode();

  // State.
  void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
  BOOL IsModified() const { return m_bModified; }
  void InvalidateControl(LPCRECT lpRect = nullptr, BOOL bErase = TRUE);
  void SetInitialSize(int cx, int cy);
  BOOL GetControlSize(int* pcx, int* pcy) const;
  BOOL SetControlSize(int cx, int cy);
  // The stock BackColor (DISP_STOCKPROP_BACKCOLOR).
  OLE_COLOR GetBackColor() { return m_clrBackColor; }
  void SetBackColor(OLE_COLOR clr);
  // An OLE colour as COLORREF: system colours (high byte 0x80) through
  // GetSysColor, others as they are.
  COLORREF TranslateColor(OLE_COLOR clrColor);

  // Property exchange helpers of the class library's own properties.
  BOOL ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert = TRUE);
  BOOL ExchangeExtent(CPropExchange* pPX);
  void ExchangeStockProps(CPropExchange* pPX);

  // Overridables.
  virtual HRESULT GetClassID(LPCLSID pclsid) = 0;
  virtual UINT GetUserTypeNameID() = 0;
  virtual DWORD GetMiscStatus() = 0;
  void OnFinalRelease() override;
  // Default: the class library's properties (version, extent, stock).
  virtual void DoPropExchange(CPropExchange* pPX);
  // Loads every default through DoPropExchange.
  virtual void OnResetState();
  virtual void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid);
  virtual void OnDrawMetafile(CDC* pDC, const CRect& rcBounds);
  virtual void OnSetClientSite() {}
  virtual void OnBackColorChanged() { InvalidateControl(); }
  // Primary, show, in-place and UI activation activate in place; hide hides
  // the window; positive verbs run the ON_OLEVERB entries in map order;
  // OLEIVERB_PROPERTIES runs OnProperties. FALSE for other verbs.
  virtual BOOL OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
  virtual BOOL OnEdit(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
  // Property frames come with the property page classes; here FALSE.
  virtual BOOL OnProperties(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
  // The class ids of the control's property pages, in order, and their
  // count; here none (null, 0).
  virtual LPCLSID GetPropPageIDs(ULONG& cPropPages);
  // Makes the control window (a child of the last parent DoVerb named, at the
  // last position rectangle, or the extent's size) when there is none.
  virtual HRESULT OnActivateInPlace(BOOL bUIActivate, LPMSG pMsg);
  virtual BOOL OnSetExtent(LPSIZEL lpSizeL);
  virtual const AFX_EVENTMAP* GetEventMap() const;

  BOOL m_bFinalReleaseCalled = FALSE;

 protected:
  static const AFX_EVENTMAP* GetThisEventMap();

  // Stock mouse handling: fires MouseDown/MouseMove/MouseUp.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  // Paints through OnDraw with the client area as bounds.
  void OnPaint();

  LPOLECLIENTSITE m_pClientSite = nullptr;
  BOOL m_bModified = FALSE;
  LONG m_cxExtent = 0;  // HIMETRIC
  LONG m_cyExtent = 0;
  OLE_COLOR m_clrBackColor = 0x80000000u | static_cast<OLE_COLOR>(COLOR_WINDOW);
  DWORD m_dwVersionLoaded = 0;
  HWND m_hWndParentSite = nullptr;
  RECT m_rcPos{0, 0, 0, 0};
  bool m_bHavePos = false;
  const IID* m_piidEvents = nullptr;

  DECLARE_MESSAGE_MAP()
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

 public:
  BEGIN_INTERFACE_PART(OleObject, IOleObject)
    STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) override;
    STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) override;
    STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) override;
    STDMETHOD(Close)(DWORD dwSaveOption) override;
    STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IMoniker* pmk) override;
    STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
    STDMETHOD(InitFromData)(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) override;
    STDMETHOD(GetClipboardData)(DWORD dwReserved, IDataObject** ppDataObject) override;
    STDMETHOD(DoVerb)(LONG iVerb, MSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                      LPCRECT lprcPosRect) override;
    STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) override;
    STDMETHOD(Update)() override;
    STDMETHOD(IsUpToDate)() override;
    STDMETHOD(GetUserClassID)(CLSID* pClsid) override;
    STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
    STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) override;
    STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) override;
    STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    STDMETHOD(Unadvise)(DWORD dwConnection) override;
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) override;
    STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) override;
    STDMETHOD(SetColorScheme)(LOGPALETTE* pLogpal) override;
  END_INTERFACE_PART(OleObject)

  BEGIN_INTERFACE_PART(PersistPropertyBag, IPersistPropertyBag)
    STDMETHOD(GetClassID)(CLSID* pClassID) override;
    STDMETHOD(InitNew)() override;
    STDMETHOD(Load)(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
    STDMETHOD(Save)(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
  END_INTERFACE_PART(PersistPropertyBag)

  BEGIN_INTERFACE_PART(ConnPtContainer, IConnectionPointContainer)
    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) override;
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) override;
  END_INTERFACE_PART(ConnPtContainer)

  // The connection point of the event interface (shares the control's count).
  BEGIN_INTERFACE_PART(EventConnPt, IConnectionPoint)
    STDMETHOD(GetConnectionInterface)(IID* pIID) override;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) override;
    STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    STDMETHOD(Unadvise)(DWORD dwCookie) override;
    STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) override;
  END_INTERFACE_PART(EventConnPt)

 private:
  struct Sink {
    DWORD cookie;
    IDispatch* pDispatch;
  };
  std::vector<Sink> m_sinks;
  DWORD m_nextCookie = 1;
  void ReleaseSinks();
  void ButtonDown(short nButton, UINT nFlags, CPoint point);
  void ButtonUp(short nButton, UINT nFlags, CPoint point);
  short ShiftState() const;
};
