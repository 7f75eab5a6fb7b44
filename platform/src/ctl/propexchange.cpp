// Property exchange: the version, property-bag and reset exchanges, the PX_
// helpers and the blob block helpers.
#include <cstring>

#include "platform/afxctl.h"

namespace {
// Reads a stored value of the property's type into *pv.
void StoreToMember(const VARIANT& v, VARTYPE vtProp, void* pv) {
  // Each case converts into a local and assigns only on success, so a failed conversion leaves the
  // member as it was. The casts are unchecked: vtProp must name the type that pv really points to.
  HRESULT hr = S_OK;
  switch (vtProp) {
    case VT_BSTR: {
      CString s;
      hr = OvoFromVariant(v, VT_BSTR, s);
      if (SUCCEEDED(hr)) *static_cast<CString*>(pv) = s;
      break;
    }
    case VT_BOOL: {
      BOOL b = FALSE;
      hr = OvoFromVariant(v, VT_BOOL, b);
      if (SUCCEEDED(hr)) *static_cast<BOOL*>(pv) = b;
      break;
    }
    case VT_I2: {
      short x = 0;
      hr = OvoFromVariant(v, VT_I2, x);
      if (SUCCEEDED(hr)) *static_cast<short*>(pv) = x;
      break;
    }
    case VT_I4: {
      LONG x = 0;
      hr = OvoFromVariant(v, VT_I4, x);
      if (SUCCEEDED(hr)) *static_cast<LONG*>(pv) = x;
      break;
    }
    case VT_UI4: {
      // Colours and unsigned values are stored as 32-bit patterns of either sign.
      LONGLONG x = 0;
      // Going through 64 bits lets both signs of the same pattern in: -1 and 4294967295 both end
      // as 0xFFFFFFFF.
      hr = OvoFromVariant(v, VT_I8, x);
      // Without this range test the cast below would cut 4294967296 down to 0 silently.
      if (SUCCEEDED(hr) && (x < -2147483648ll || x > 4294967295ll)) hr = DISP_E_OVERFLOW;
      if (SUCCEEDED(hr)) *static_cast<DWORD*>(pv) = static_cast<DWORD>(x);
      break;
    }
    case VT_R4: {
      float x = 0;
      hr = OvoFromVariant(v, VT_R4, x);
      if (SUCCEEDED(hr)) *static_cast<float*>(pv) = x;
      break;
    }
    case VT_R8: {
      double x = 0;
      hr = OvoFromVariant(v, VT_R8, x);
      if (SUCCEEDED(hr)) *static_cast<double*>(pv) = x;
      break;
    }
    default:
      hr = DISP_E_BADVARTYPE;
  }
  // Every failure, overflow and unknown type included, reaches the caller as a type mismatch.
  if (FAILED(hr)) AfxThrowOleException(DISP_E_TYPEMISMATCH);
}

// A null default leaves the member untouched. The PX_ helpers without a default argument depend on
// this when a read fails or a reset runs.
void CopyDefault(VARTYPE vtProp, void* pv, const void* pvDefault) {
  if (!pvDefault) return;
  switch (vtProp) {
    case VT_BSTR: *static_cast<CString*>(pv) = *static_cast<const CString*>(pvDefault); break;
    case VT_BOOL: *static_cast<BOOL*>(pv) = *static_cast<const BOOL*>(pvDefault); break;
    case VT_I2: *static_cast<short*>(pv) = *static_cast<const short*>(pvDefault); break;
    case VT_I4: *static_cast<LONG*>(pv) = *static_cast<const LONG*>(pvDefault); break;
    case VT_UI4: *static_cast<DWORD*>(pv) = *static_cast<const DWORD*>(pvDefault); break;
    case VT_R4: *static_cast<float*>(pv) = *static_cast<const float*>(pvDefault); break;
    case VT_R8: *static_cast<double*>(pv) = *static_cast<const double*>(pvDefault); break;
    default: AfxThrowOleException(DISP_E_BADVARTYPE);
  }
}

// Used to skip writing values that loading would restore anyway. Without a default, or for an
// unknown type, the answer is false, so the value goes on to be written.
bool EqualsDefault(VARTYPE vtProp, const void* pv, const void* pvDefault) {
  if (!pvDefault) return false;
  switch (vtProp) {
    case VT_BSTR: return *static_cast<const CString*>(pv) == *static_cast<const CString*>(pvDefault);
    // Compared by truth value, since a BOOL may hold any nonzero number: 1 and -1 count as equal.
    case VT_BOOL: return (*static_cast<const BOOL*>(pv) != 0) == (*static_cast<const BOOL*>(pvDefault) != 0);
    case VT_I2: return *static_cast<const short*>(pv) == *static_cast<const short*>(pvDefault);
    case VT_I4: return *static_cast<const LONG*>(pv) == *static_cast<const LONG*>(pvDefault);
    case VT_UI4: return *static_cast<const DWORD*>(pv) == *static_cast<const DWORD*>(pvDefault);
    case VT_R4: return *static_cast<const float*>(pv) == *static_cast<const float*>(pvDefault);
    case VT_R8: return *static_cast<const double*>(pv) == *static_cast<const double*>(pvDefault);
    default: return false;
  }
}

// The member as a VARIANT for saving.
VARIANT MemberToStore(VARTYPE vtProp, const void* pv) {
  // The caller owns the returned variant and must clear it, as a string property allocates a BSTR.
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = S_OK;
  switch (vtProp) {
    case VT_BSTR: hr = OvoToVariant(*static_cast<const CString*>(pv), VT_BSTR, &v); break;
    case VT_BOOL: hr = OvoToVariant(*static_cast<const BOOL*>(pv), VT_BOOL, &v); break;
    case VT_I2: hr = OvoToVariant(*static_cast<const short*>(pv), VT_I2, &v); break;
    case VT_I4: hr = OvoToVariant(*static_cast<const LONG*>(pv), VT_I4, &v); break;
    case VT_UI4:
      // Stored as VT_I4 with the same 32 bits, as colours are.
      v.vt = VT_I4;
      // 0xFFFFFFFF is stored as -1, and the VT_UI4 case of StoreToMember turns it back into the
      // same bits.
      v.lVal = static_cast<LONG>(*static_cast<const DWORD*>(pv));
      break;
    case VT_R4: hr = OvoToVariant(*static_cast<const float*>(pv), VT_R4, &v); break;
    case VT_R8: hr = OvoToVariant(*static_cast<const double*>(pv), VT_R8, &v); break;
    default: hr = DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) AfxThrowOleException(hr);
  return v;
}

// Makes an independent block that the caller owns. A null handle is a valid absent blob and gives
// null, while a block that OvoBlobLock refuses throws.
HGLOBAL CopyBlob(HGLOBAL h) {
  if (!h) return nullptr;
  DWORD n = 0;
  const BYTE* data = OvoBlobLock(h, &n);
  if (!data) AfxThrowOleException(E_INVALIDARG);
  HGLOBAL copy = OvoBlobCreate(data, n);
  // Unlocked before the result is tested, so the source does not stay locked when the allocation
  // failure throws.
  OvoBlobUnlock(h);
  if (!copy) AfxThrowMemoryException();
  return copy;
}

void ReplaceBlob(HGLOBAL* phBlob, HGLOBAL fresh) {
  // Takes over ownership of the new handle. The comparison keeps a handle from being freed just
  // before it is stored again.
  if (*phBlob && *phBlob != fresh) GlobalFree(*phBlob);
  *phBlob = fresh;
}
}  // namespace

// ---------------------------------------------------------------- blobs
const BYTE* OvoBlobLock(HGLOBAL hBlob, DWORD* pnCount) {
  // A blob is a four-byte count, lowest byte first, followed by the data. The count is cleared
  // first so that every failure reports 0.
  if (pnCount) *pnCount = 0;
  if (!hBlob) return nullptr;
  const SIZE_T size = GlobalSize(hBlob);
  if (size < sizeof(DWORD)) return nullptr;
  auto* p = static_cast<const BYTE*>(GlobalLock(hBlob));
  if (!p) return nullptr;
  // The bytes 01 02 00 00 give 513. Each byte is widened to DWORD first, because shifting a
  // promoted int by 24 could reach its sign bit.
  const DWORD n = static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
                  (static_cast<DWORD>(p[3]) << 24);
  // The size check above keeps this subtraction from wrapping. A block of 10 bytes may claim at
  // most 6; a larger claim is refused and the lock undone.
  if (n > size - sizeof(DWORD)) {
    GlobalUnlock(hBlob);
    return nullptr;
  }
  if (pnCount) *pnCount = n;
  // Not null even for an empty blob, so null means failure alone. The block stays locked until the
  // caller calls OvoBlobUnlock.
  return p + sizeof(DWORD);
}

void OvoBlobUnlock(HGLOBAL hBlob) { GlobalUnlock(hBlob); }

HGLOBAL OvoBlobCreate(const void* pData, DWORD nCount) {
  // Keeps count plus header within 32 bits, so the largest accepted count is 0xFFFFFFFB.
  if (nCount > 0xFFFFFFFFu - sizeof(DWORD)) return nullptr;
  HGLOBAL h = GlobalAlloc(GHND, static_cast<SIZE_T>(nCount) + sizeof(DWORD));
  if (!h) return nullptr;
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  p[0] = static_cast<BYTE>(nCount);
  p[1] = static_cast<BYTE>(nCount >> 8);
  p[2] = static_cast<BYTE>(nCount >> 16);
  p[3] = static_cast<BYTE>(nCount >> 24);
  // GHND zeroes the block, so a null pData with a nonzero count yields that many zero bytes.
  if (nCount && pData) std::memcpy(p + sizeof(DWORD), pData, nCount);
  GlobalUnlock(h);
  return h;
}

// ---------------------------------------------------------------- CPropExchange
BOOL CPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL /*bConvert*/) {
  ULONG v = dwVersionDefault;
  const BOOL r = PX_ULong(this, "_Version", v, dwVersionDefault);
  // Loading takes the stored version, or the default if none was read; saving always reports the
  // default, which is the version being written.
  m_dwVersion = m_bLoading ? v : dwVersionDefault;
  dwVersionLoaded = m_dwVersion;
  return r;
}

CPropbagPropExchange::CPropbagPropExchange(IPropertyBag* pPropBag, IErrorLog* pErrorLog, BOOL bLoading,
                                           BOOL bSaveAllProperties)
    : m_pPropBag(pPropBag), m_pErrorLog(pErrorLog), m_bSaveAllProperties(bSaveAllProperties) {
  m_bLoading = bLoading;
}

// When loading, FALSE means that the read failed and the default, if any, was used; a stored value
// of the wrong type throws instead. When saving, TRUE also covers a value skipped as equal to its
// default.
BOOL CPropbagPropExchange::ExchangeProp(LPCSTR pszPropName, VARTYPE vtProp, void* pvProp, const void* pvDefault) {
  if (!pszPropName || !pvProp) return FALSE;
  const std::u16string name = Utf8ToUtf16(pszPropName);
  if (m_bLoading) {
    VARIANT v;
    VariantInit(&v);  // as stored: the exchange coerces
    const HRESULT hr = m_pPropBag->Read(name.c_str(), &v, m_pErrorLog);
    if (FAILED(hr)) {
      CopyDefault(vtProp, pvProp, pvDefault);
      return FALSE;
    }
    try {
      StoreToMember(v, vtProp, pvProp);
    } catch (CException*) {
      // The variant may own a string, so it is released before the exception continues.
      VariantClear(&v);
      throw;
    }
    VariantClear(&v);
    return TRUE;
  }
  // With default 5 and member 5 nothing is written; a later load fails to read the name and copies
  // 5 back. This works only while loading and saving pass the same default.
  if (!m_bSaveAllProperties && EqualsDefault(vtProp, pvProp, pvDefault)) return TRUE;
  VARIANT v = MemberToStore(vtProp, pvProp);
  const HRESULT hr = m_pPropBag->Write(name.c_str(), &v);
  VariantClear(&v);
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

BOOL CPropbagPropExchange::ExchangeBlobProp(LPCSTR pszPropName, HGLOBAL* phBlob, HGLOBAL hBlobDefault) {
  if (!pszPropName || !phBlob) return FALSE;
  const std::u16string name = Utf8ToUtf16(pszPropName);
  if (m_bLoading) {
    VARIANT v;
    VariantInit(&v);
    const HRESULT hr = m_pPropBag->Read(name.c_str(), &v, m_pErrorLog);
    if (FAILED(hr)) {
      // The copy is made before the old blob is freed, so if copying throws the member keeps its
      // old value.
      ReplaceBlob(phBlob, CopyBlob(hBlobDefault));
      return FALSE;
    }
    VARTYPE element = VT_EMPTY;
    // The order matters: the array pointer is tested before it is used. Only a one-dimensional
    // byte array passes, which is why the single bound read below gives the whole length.
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray || SafeArrayGetDim(v.parray) != 1 ||
        FAILED(SafeArrayGetVartype(v.parray, &element)) || element != VT_UI1) {
      VariantClear(&v);
      AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
    const DWORD n = v.parray->rgsabound[0].cElements;
    void* data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    HGLOBAL fresh = OvoBlobCreate(data, n);
    SafeArrayUnaccessData(v.parray);
    // OvoBlobCreate has copied the bytes, so the array can go before the result is tested, and
    // nothing leaks if the allocation failed.
    VariantClear(&v);
    if (!fresh) AfxThrowMemoryException();
    ReplaceBlob(phBlob, fresh);
    return TRUE;
  }
  if (!*phBlob) return TRUE;  // nothing to write: loading gives the default
  DWORD n = 0;
  const BYTE* data = OvoBlobLock(*phBlob, &n);
  if (!data) AfxThrowOleException(E_INVALIDARG);
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, n);
  if (!sa) {
    OvoBlobUnlock(*phBlob);
    AfxThrowMemoryException();
  }
  if (n) std::memcpy(sa->pvData, data, n);
  OvoBlobUnlock(*phBlob);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = sa;
  // The variant owns the array from here, so the clear below frees it whether or not the write
  // succeeded.
  const HRESULT hr = m_pPropBag->Write(name.c_str(), &v);
  VariantClear(&v);
  return SUCCEEDED(hr) ? TRUE : FALSE;
}

// Ignores the name and the loading flag, since nothing is read or written; the member simply gets
// its default.
BOOL CResetPropExchange::ExchangeProp(LPCSTR /*pszPropName*/, VARTYPE vtProp, void* pvProp, const void* pvDefault) {
  CopyDefault(vtProp, pvProp, pvDefault);
  return TRUE;
}

BOOL CResetPropExchange::ExchangeBlobProp(LPCSTR /*pszPropName*/, HGLOBAL* phBlob, HGLOBAL hBlobDefault) {
  // The member gets its own copy, so freeing it later does not touch the caller's default.
  ReplaceBlob(phBlob, CopyBlob(hBlobDefault));
  return TRUE;
}

// ---------------------------------------------------------------- PX_ helpers
BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue) {
  return pPX->ExchangeProp(pszPropName, VT_BSTR, &strValue, nullptr);
}
BOOL PX_String(CPropExchange* pPX, LPCSTR pszPropName, CString& strValue, const CString& strDefault) {
  return pPX->ExchangeProp(pszPropName, VT_BSTR, &strValue, &strDefault);
}
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue) {
  return pPX->ExchangeProp(pszPropName, VT_BOOL, &bValue, nullptr);
}
BOOL PX_Bool(CPropExchange* pPX, LPCSTR pszPropName, BOOL& bValue, BOOL bDefault) {
  return pPX->ExchangeProp(pszPropName, VT_BOOL, &bValue, &bDefault);
}
BOOL PX_Short(CPropExchange* pPX, LPCSTR pszPropName, short& sValue, short sDefault) {
  return pPX->ExchangeProp(pszPropName, VT_I2, &sValue, &sDefault);
}
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue) {
  return pPX->ExchangeProp(pszPropName, VT_I4, &lValue, nullptr);
}
BOOL PX_Long(CPropExchange* pPX, LPCSTR pszPropName, LONG& lValue, LONG lDefault) {
  return pPX->ExchangeProp(pszPropName, VT_I4, &lValue, &lDefault);
}
BOOL PX_ULong(CPropExchange* pPX, LPCSTR pszPropName, ULONG& ulValue, ULONG ulDefault) {
  return pPX->ExchangeProp(pszPropName, VT_UI4, &ulValue, &ulDefault);
}
BOOL PX_Color(CPropExchange* pPX, LPCSTR pszPropName, OLE_COLOR& clrValue) {
  // Colours take the unsigned path because system colours have the top bit set: 0x80000005 is
  // stored as -2147483643 and loads back unchanged.
  return pPX->ExchangeProp(pszPropName, VT_UI4, &clrValue, nullptr);
}
BOOL PX_Color(CPropExchange* pPX, LPCSTR pszPropName, OLE_COLOR& clrValue, OLE_COLOR clrDefault) {
  return pPX->ExchangeProp(pszPropName, VT_UI4, &clrValue, &clrDefault);
}
BOOL PX_Double(CPropExchange* pPX, LPCSTR pszPropName, double& dValue, double dDefault) {
  return pPX->ExchangeProp(pszPropName, VT_R8, &dValue, &dDefault);
}
BOOL PX_Blob(CPropExchange* pPX, LPCSTR pszPropName, HGLOBAL& hBlob, HGLOBAL hBlobDefault) {
  // Loading or resetting frees the old handle and stores another in hBlob, so callers must not
  // keep copies of the earlier handle.
  return pPX->ExchangeBlobProp(pszPropName, &hBlob, hBlobDefault);
}
