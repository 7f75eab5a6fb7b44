// Automation and the standard interfaces of embedded controls: IDispatch with
// its argument records, one-dimensional safe arrays, connection points,
// property bags and persistence, and the object/site pair of embedding.
//
// Conventions: DISPPARAMS lists arguments last first (rgvarg[cArgs - 1] is the
// first argument); a by-reference argument (VT_BYREF | VT_VARIANT) points at
// the caller's VARIANT, which the callee may overwrite. Safe arrays here are
// one-dimensional arrays of plain values (bytes, integers, reals); their
// elements are owned by the array and freed with it. Interface methods that a
// Windows object may leave out answer E_NOTIMPL here, as documented for them.
#pragma once

#include "platform/com.h"
#include "platform/gdi.h"
#include "platform/winmem.h"

using DISPID = LONG;
using MEMBERID = DISPID;
using LCID = DWORD;
using OLE_COLOR = DWORD;
using OLE_XPOS_PIXELS = LONG;
using OLE_YPOS_PIXELS = LONG;

// Negative ids are reserved for standard meanings, so an object numbers its own members from 1 up.
// GetIDsOfNames stores -1 for a name it cannot resolve, and 0 is the default member.
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
// In a property put this id stands in rgdispidNamedArgs and marks the argument that carries the
// new value.
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_CLICK = -600;
constexpr DISPID DISPID_DBLCLICK = -601;
constexpr DISPID DISPID_KEYDOWN = -602;
constexpr DISPID DISPID_KEYPRESS = -603;
constexpr DISPID DISPID_KEYUP = -604;
constexpr DISPID DISPID_MOUSEDOWN = -605;
constexpr DISPID DISPID_MOUSEMOVE = -606;
constexpr DISPID DISPID_MOUSEUP = -607;
// Ambient properties run the other way round: the control reads them from its container, through
// the IDispatch of the client site.
constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
constexpr DISPID DISPID_AMBIENT_USERMODE = -709;

// These are bits and may arrive combined: a caller that cannot tell a method call from a property
// read passes 0x1 | 0x2 = 0x3, so test with & and not with ==.
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr HRESULT DISP_E_EXCEPTION = MAKE_HR(0x80020009u);
constexpr HRESULT DISP_E_NONAMEDARGS = MAKE_HR(0x80020007u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MAKE_HR(0x8002000Eu);
constexpr HRESULT CONNECT_E_NOCONNECTION = MAKE_HR(0x80040200u);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MAKE_HR(0x80040202u);
constexpr HRESULT OLE_E_NOCONNECTION = MAKE_HR(0x80040004u);
constexpr HRESULT OLE_E_NOTRUNNING = MAKE_HR(0x80040005u);
// The top bit is clear, so SUCCEEDED accepts this code; a caller that must tell it from S_OK has
// to compare for it. OLEOBJ_S_INVALIDVERB is the same, and differs from OLEOBJ_E_NOVERBS in that
// bit alone.
constexpr HRESULT OLE_S_USEREG = MAKE_HR(0x00040000u);
constexpr HRESULT OLEOBJ_S_INVALIDVERB = MAKE_HR(0x00040180u);
constexpr HRESULT OLEOBJ_E_NOVERBS = MAKE_HR(0x80040180u);

// Named arguments come first in rgvarg, with rgdispidNamedArgs[i] naming rgvarg[i]. For an indexed
// property put with one index, cArgs is 2 and cNamedArgs is 1: rgvarg[0] is the new value and
// rgvarg[1] the index.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// Filled by Invoke when it answers DISP_E_EXCEPTION. The three strings then belong to the caller,
// who must free them. An error is given in wCode or in scode, with the other left 0.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  // When not null, the caller must run this before reading the strings, since the callee has put
  // off filling them in.
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

// ---------------------------------------------------------------- safe arrays
struct SAFEARRAYBOUND {
  ULONG cElements;
  // The last valid index is lLbound + cElements - 1: ten elements from 1 end at 10, and an empty
  // array from 0 ends at -1.
  LONG lLbound;
};

struct tagSAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  // Counts the outstanding locks, so nested accesses each need their own release before the array
  // can be destroyed.
  ULONG cLocks;
  // Index i lies at byte (i - lLbound) * cbElements: with a lower bound of 1 and 4-byte elements,
  // index 3 is at byte 8.
  PVOID pvData;
  SAFEARRAYBOUND rgsabound[1];
};

constexpr HRESULT DISP_E_ARRAYISLOCKED = MAKE_HR(0x8002000Du);

// One-dimensional arrays of VT_UI1, VT_I1, VT_I2, VT_UI2, VT_I4, VT_UI4,
// VT_INT, VT_UINT, VT_R4, VT_R8, VT_I8, VT_UI8 and VT_BOOL, zero-filled. Other
// element types, or more than one dimension, give null.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
// DISP_E_ARRAYISLOCKED while accessed; E_INVALIDARG for null.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// Takes a lock and hands out the data pointer. Pair each success with SafeArrayUnaccessData, on
// error paths too, and do not use the pointer after that.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// nDim counts from 1, so the single dimension here is 1, not 0.
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
// The bound is inclusive: loop while i <= bound, and take bound - lower + 1 as the count.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
// The copy is a separate array that the caller must destroy.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);

// ---------------------------------------------------------------- IDispatch
struct ITypeInfo;  // type information is not served here (GetTypeInfoCount 0)

inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_NULL = GUID_NULL;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The order of the methods is the vtable layout that callers are built against, so do not reorder
// or insert any. A virtual destructor would add slots as well, which is why the warning is
// switched off; objects end through Release.
struct IDispatch : public IUnknown {
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) PURE;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) PURE;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) PURE;
  // riid is reserved and must be IID_NULL. pVarResult may be null when the caller wants no result.
  // puArgErr receives an index into rgvarg, so it counts from the last argument.
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) PURE;
};
using LPDISPATCH = IDispatch*;

// ---------------------------------------------------------------- connection points
inline constexpr IID IID_IConnectionPointContainer = {
    0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// The four connection ids differ only in the last digit of Data1, and the point (6) does not
// follow its container (4) directly: 5 is the enumerator of points.
inline constexpr IID IID_IConnectionPoint = {
    0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnectionPoints = {
    0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IEnumConnections = {
    0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

// Declared ahead because IConnectionPoint and its container name each other.
struct IConnectionPointContainer;

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

// Next answers S_FALSE when it delivers fewer than asked. Each pUnk it delivers carries a
// reference that the caller must release.
struct IEnumConnections : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnections** ppEnum) PURE;
};

struct IConnectionPoint : public IUnknown {
  STDMETHOD(GetConnectionInterface)(IID* pIID) PURE;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) PURE;
  // The point asks the sink for its connection interface and keeps a reference until Unadvise gets
  // the same cookie back. If the sink also holds the source, neither is freed until that call.
  STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) PURE;
  STDMETHOD(Unadvise)(DWORD dwCookie) PURE;
  STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) PURE;
};

struct IEnumConnectionPoints : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) PURE;
};

struct IConnectionPointContainer : public IUnknown {
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) PURE;
  // riid is the outgoing interface that the sink implements, not IID_IConnectionPoint.
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) PURE;
};

// ---------------------------------------------------------------- persistence
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IPropertyBag = {
    0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
inline constexpr IID IID_IErrorLog = {0x3127CA40, 0x446E, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
inline constexpr IID IID_IPersistPropertyBag = {
    0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

struct IErrorLog : public IUnknown {
  STDMETHOD(AddError)(LPCOLESTR pszPropName, EXCEPINFO* pExcepInfo) PURE;
};

// Read: *pVar's type on entry is the type wanted (VT_EMPTY: as stored);
// a name that is absent answers E_INVALIDARG.
struct IPropertyBag : public IUnknown {
  // Initialise *pVar before the call, since leftover contents would be read as a type request; the
  // caller clears the value afterwards.
  STDMETHOD(Read)(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) PURE;
  STDMETHOD(Write)(LPCOLESTR pszPropName, VARIANT* pVar) PURE;
};

struct IPersist : public IUnknown {
  STDMETHOD(GetClassID)(CLSID* pClassID) PURE;
};

// A new object gets either InitNew or Load, not both, before it is used.
struct IPersistPropertyBag : public IPersist {
  STDMETHOD(InitNew)() PURE;
  STDMETHOD(Load)(IPropertyBag* pPropBag, IErrorLog* pErrorLog) PURE;
  STDMETHOD(Save)(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) PURE;
};

// ---------------------------------------------------------------- embedding
inline constexpr IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IOleClientSite = {
    0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Interfaces that IOleObject's slots name but that nothing here serves.
struct IMoniker;
struct IDataObject;
struct IAdviseSink;
struct IEnumOLEVERB;
struct IEnumSTATDATA;
struct IOleContainer;
struct LOGPALETTE;
struct MSG;
using HWND = struct HWND__*;

struct SIZEL {
  LONG cx;
  LONG cy;
};

constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
// The container must then call SetClientSite before InitNew or Load, so that ambient properties
// can be read during loading.
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

// Zero and above are the object's own verbs; the negative ones are predefined.
constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD USERCLASSTYPE_FULL = 1;
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;

using LPCLSID = CLSID*;
using LPSIZEL = SIZEL*;

struct IOleClientSite : public IUnknown {
  STDMETHOD(SaveObject)() PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
  STDMETHOD(GetContainer)(IOleContainer** ppContainer) PURE;
  STDMETHOD(ShowObject)() PURE;
  STDMETHOD(OnShowWindow)(BOOL fShow) PURE;
  STDMETHOD(RequestNewObjectLayout)() PURE;
};

using LPOLECLIENTSITE = IOleClientSite*;

struct IOleObject : public IUnknown {
  // The object holds a reference to its site, and the site usually holds the object; passing null
  // at teardown breaks that cycle.
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) PURE;
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) PURE;
  STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) PURE;
  STDMETHOD(Close)(DWORD dwSaveOption) PURE;
  STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IMoniker* pmk) PURE;
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) PURE;
  STDMETHOD(InitFromData)(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) PURE;
  STDMETHOD(GetClipboardData)(DWORD dwReserved, IDataObject** ppDataObject) PURE;
  STDMETHOD(DoVerb)(LONG iVerb, MSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                    LPCRECT lprcPosRect) PURE;
  STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) PURE;
  STDMETHOD(Update)() PURE;
  STDMETHOD(IsUpToDate)() PURE;
  STDMETHOD(GetUserClassID)(CLSID* pClsid) PURE;
  // The object allocates the string with the COM task allocator and the caller frees it.
  STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) PURE;
  // Extents are in HIMETRIC units of 0.01 mm, not pixels: 96 pixels at 96 dpi are one inch, or
  // 2540.
  STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;
  STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection) PURE;
  STDMETHOD(Unadvise)(DWORD dwConnection) PURE;
  STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) PURE;
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) PURE;
  STDMETHOD(SetColorScheme)(LOGPALETTE* pLogpal) PURE;
};
#pragma GCC diagnostic pop
