// COM core: IUnknown, class factories over a process-wide class table, BSTR,
// VARIANT and the apartment counter. The vtable layouts follow the binary
// convention: IUnknown's slots are QueryInterface, AddRef, Release.
#pragma once

#include <string>
#include <string_view>

#include "platform/guid.h"
#include "platform/wintypes.h"

#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0

#ifndef interface
#define interface struct
#endif

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

using BSTR = OLECHAR*;
using LPBSTR = BSTR*;

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

struct IClassFactory : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;

 protected:
  ~IClassFactory() = default;
};

// ---------------------------------------------------------------- BSTR
// A BSTR points at UTF-16 text preceded by a 4-byte length in bytes and
// followed by a 16-bit terminator.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
BSTR SysAllocStringByteLen(const char* psz, UINT len);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
// Replaces *pbstr by a copy of psz (psz may point into *pbstr). A null psz
// leaves *pbstr null. Answers FALSE (and changes nothing) when pbstr is null
// or memory runs out.
int SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
int SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);

// Conversions between UTF-8 and UTF-16 for the layers above. Malformed input
// (bad or truncated UTF-8 sequences, overlong forms, encoded surrogates,
// unpaired UTF-16 surrogates) becomes U+FFFD, one per maximal bad subpart.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
BSTR SysAllocStringUtf8(std::string_view s);
// The text of a BSTR (null gives an empty text), embedded nulls kept.
std::u16string_view BstrView(BSTR bstr);

// Task memory, as interfaces hand it across.
LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);

// ---------------------------------------------------------------- VARIANT
enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
};

// IDispatch derives from IUnknown alone, so a VT_DISPATCH value is released
// through its IUnknown slots.
struct IDispatch;
// Safe arrays are passed through interfaces only as pointers here.
struct tagSAFEARRAY;
using SAFEARRAY = tagSAFEARRAY;
using LPSAFEARRAY = SAFEARRAY*;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    ULONGLONG ullVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    SHORT iVal;
    USHORT uiVal;
    CHAR cVal;
    BYTE bVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    DOUBLE date;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    void* byref;
    SAFEARRAY* parray;  // VT_ARRAY | element type: owned by the variant
    VARIANT* pvarVal;
    struct {
      void* pvRecord;
      void* pRecInfo;
    } rec;
  };
};
static_assert(sizeof(VARIANT) == 24);
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;

void VariantInit(VARIANT* pvarg);
// Frees what the variant owns (a BSTR, an interface reference) and empties it.
HRESULT VariantClear(VARIANT* pvarg);
// Deep copy: a BSTR is duplicated, an interface gets a reference.
HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);
// Converts to the wanted type among the numeric types, VT_BOOL and VT_BSTR
// (pvargDest may be pvarSrc). Floating values are rounded to the nearest
// integer, halves to even; values out of the target's range give
// DISP_E_OVERFLOW, text that is no number DISP_E_TYPEMISMATCH. Numbers are
// written and read with '.' as the decimal separator. VARIANT_ALPHABOOL makes
// a VT_BOOL into "True"/"False" instead of "-1"/"0".
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;
HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, USHORT wFlags, VARTYPE vt);

// ---------------------------------------------------------------- apartments
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

constexpr HRESULT CO_E_OBJISREG = MAKE_HR(0x800401FBu);

// Counted per thread: each successful CoInitialize must be matched by one
// CoUninitialize. The first call answers S_OK, later ones S_FALSE. Asking for
// the other threading model while initialised gives RPC_E_CHANGED_MODE and
// does not count. CoInitialize is CoInitializeEx with the apartment model.
HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
// The current thread's initialisation count (for tests and diagnostics).
int CoGetInitializeCount();

// ---------------------------------------------------------------- class table
// A process-wide table of class factories by class id. A library registers
// its classes when it loads; tests register fakes. The table holds one
// reference on each registered factory. Registering a class id twice gives
// CO_E_OBJISREG; revoking one that is not registered REGDB_E_CLASSNOTREG.
HRESULT CoRegisterClassFactory(REFCLSID clsid, IClassFactory* factory);
HRESULT CoRevokeClassFactory(REFCLSID clsid);

// Both need an initialised thread (else CO_E_NOTINITIALIZED) and an
// in-process context bit; an unknown class gives REGDB_E_CLASSNOTREG.
// CoCreateInstance refuses an outer unknown with CLASS_E_NOAGGREGATION.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
