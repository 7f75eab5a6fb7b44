// Value conversions of the dispatch layer: by-reference variants read
// through, coercion to a declared type, and C++ values to and from VARIANTs.
#include <cstring>
#include <type_traits>

#include "platform/afxcmd.h"

// Converts between VARIANTs and C++ values for the dispatch layer. OvoVariantDeref turns a
// by-reference variant into an owned plain one, OvoCoerce builds on it to reach a requested type,
// and the two templates build on OvoCoerce. OvoToVariant packs a C++ value into a wide variant and
// narrows it to the declared type; OvoFromVariant coerces to the declared type first and then to
// the C++ type. Results are owned by the caller, and temporaries are cleared on the failure paths
// as well.
HRESULT OvoVariantDeref(const VARIANT& in, VARIANT* out) {
  if (!out) return E_POINTER;
  // VariantCopy releases what the target held, so out must be an initialised variant.
  if (!(in.vt & VT_BYREF)) return VariantCopy(out, &in);
  const VARTYPE base = static_cast<VARTYPE>(in.vt & ~VT_BYREF);
  if (!in.byref) return E_POINTER;
  // A reference to a variant may itself lead to a by-reference variant, so the chain is followed
  // to its end.
  if (base == VT_VARIANT) return OvoVariantDeref(*in.pvarVal, out);
  VARIANT v;
  VariantInit(&v);
  v.vt = base;
  switch (base) {
    // Cases are grouped by width alone: the union members share storage, so copying the raw bytes
    // keeps the value and v.vt says how to read it.
    case VT_I1: case VT_UI1: std::memcpy(&v.bVal, in.byref, 1); break;
    case VT_I2: case VT_UI2: case VT_BOOL: std::memcpy(&v.iVal, in.byref, 2); break;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR:
      std::memcpy(&v.lVal, in.byref, 4);
      break;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: std::memcpy(&v.llVal, in.byref, 8); break;
    case VT_BSTR: v.bstrVal = *static_cast<BSTR*>(in.byref); break;
    case VT_UNKNOWN: case VT_DISPATCH: v.punkVal = *static_cast<IUnknown**>(in.byref); break;
    default:
      // The array flag is combined with an element type, so arrays match none of the cases above.
      // v.vt keeps both parts, and the copy below duplicates the array.
      if (base & VT_ARRAY) {
        v.parray = *static_cast<SAFEARRAY**>(in.byref);
        break;
      }
      return DISP_E_BADVARTYPE;
  }
  return VariantCopy(out, &v);  // v borrows; the copy owns
}

// Writes out on success only and does not clear it first, so out must not own anything on entry.
// VT_EMPTY and VT_VARIANT as the target mean that whatever type the value has is accepted.
HRESULT OvoCoerce(const VARIANT& in, VARTYPE vt, VARIANT* out) {
  VARIANT plain;
  VariantInit(&plain);
  HRESULT hr = OvoVariantDeref(in, &plain);
  if (FAILED(hr)) return hr;
  if (vt == VT_EMPTY || vt == VT_VARIANT || plain.vt == vt) {
    *out = plain;
    // The struct copy moves ownership to out, so plain is not cleared on this path.
    return S_OK;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    VARIANT r;
    VariantInit(&r);
    r.vt = vt;
    // Empty and null variants become a null interface pointer rather than a type error.
    if (plain.vt == VT_EMPTY || plain.vt == VT_NULL) {
      r.punkVal = nullptr;
    } else if (plain.vt == VT_UNKNOWN || plain.vt == VT_DISPATCH) {
      if (!plain.punkVal) {
        r.punkVal = nullptr;
      } else if (vt == VT_UNKNOWN) {
        r.punkVal = plain.punkVal;
        // r needs its own reference, because clearing plain below drops the one plain holds.
        r.punkVal->AddRef();
      } else {
        void* p = nullptr;
        // QueryInterface hands back a counted reference, which r takes over without another
        // AddRef.
        hr = plain.punkVal->QueryInterface(IID_IDispatch, &p);
        if (FAILED(hr)) {
          VariantClear(&plain);
          return DISP_E_TYPEMISMATCH;
        }
        r.pdispVal = static_cast<IDispatch*>(p);
      }
    } else {
      VariantClear(&plain);
      return DISP_E_TYPEMISMATCH;
    }
    VariantClear(&plain);
    *out = r;
    return S_OK;
  }
  // An array gets through only when its exact type was asked for, which the shortcut above has
  // already handled.
  if (plain.vt & VT_ARRAY) {
    VariantClear(&plain);
    return DISP_E_TYPEMISMATCH;
  }
  hr = VariantChangeType(&plain, &plain, 0, vt);
  if (FAILED(hr)) {
    // A failed conversion leaves the dereferenced value in plain, still to be released.
    VariantClear(&plain);
    return hr;
  }
  *out = plain;
  return S_OK;
}

namespace {
// The integer held by a coerced numeric variant.
LONGLONG IntegerOf(const VARIANT& v) {
  switch (v.vt) {
    case VT_I1: return v.cVal;
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_BOOL: return v.boolVal;
    case VT_I4: case VT_INT: case VT_ERROR: return v.lVal;
    case VT_UI4: case VT_UINT: return v.ulVal;
    case VT_I8: return v.llVal;
    // Values above the signed maximum turn negative here but keep their bits, so the cast back to
    // a 64-bit unsigned type in OvoFromVariant restores them.
    case VT_UI8: return static_cast<LONGLONG>(v.ullVal);
    default: return 0;
  }
}

template <class T>
constexpr bool kInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// The declared type for a C++ type when the map gives none.
template <class T>
VARTYPE NaturalType() {
  // bool must be tested before the size checks, which would otherwise make it a one-byte integer.
  // The integer types go by size, so long becomes VT_I8 where it has eight bytes.
  if constexpr (std::is_same_v<T, bool>) return VT_BOOL;
  else if constexpr (std::is_same_v<T, CString> || std::is_same_v<T, BSTR>) return VT_BSTR;
  else if constexpr (std::is_same_v<T, float>) return VT_R4;
  else if constexpr (std::is_same_v<T, double>) return VT_R8;
  else if constexpr (std::is_same_v<T, IUnknown*>) return VT_UNKNOWN;
  else if constexpr (std::is_same_v<T, IDispatch*>) return VT_DISPATCH;
  else if constexpr (std::is_same_v<T, VARIANT>) return VT_VARIANT;
  else if constexpr (sizeof(T) == 8) return std::is_signed_v<T> ? VT_I8 : VT_UI8;
  else if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? VT_I2 : VT_UI2;
  else if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? VT_I1 : VT_UI1;
  else return std::is_signed_v<T> ? VT_I4 : VT_UI4;
}
}  // namespace

template <class T>
HRESULT OvoToVariant(const T& value, VARTYPE vt, VARIANT* out) {
  if (!out) return E_POINTER;
  if (vt == VT_EMPTY) vt = NaturalType<T>();
  VARIANT v;
  VariantInit(&v);
  if constexpr (std::is_same_v<T, CString>) {
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringUtf8(value.str());
  } else if constexpr (std::is_same_v<T, BSTR>) {
    v.vt = VT_BSTR;
    // Copied by length, so embedded zero characters survive.
    v.bstrVal = SysAllocStringLen(value, SysStringLen(value));
  } else if constexpr (std::is_same_v<T, IUnknown*> || std::is_same_v<T, IDispatch*>) {
    v.vt = std::is_same_v<T, IDispatch*> ? VT_DISPATCH : VT_UNKNOWN;
    v.punkVal = value;
    if (value) value->AddRef();
  } else if constexpr (std::is_same_v<T, VARIANT>) {
    const HRESULT hr = VariantCopy(&v, &value);
    if (FAILED(hr)) return hr;
  } else if constexpr (std::is_same_v<T, bool>) {
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  } else if constexpr (std::is_floating_point_v<T>) {
    v.vt = VT_R8;
    v.dblVal = static_cast<double>(value);
  } else {
    static_assert(kInteger<T>);
    if (vt == VT_BOOL) {
      v.vt = VT_BOOL;
      v.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_signed_v<T>) {
      // Integers start at 64 bits and are narrowed by the coercion below: an int 5 with no
      // declared type becomes VT_I8 5, then VT_I4 5. With VT_VARIANT declared it stays VT_I8.
      v.vt = VT_I8;
      v.llVal = static_cast<LONGLONG>(value);
    } else {
      v.vt = VT_UI8;
      v.ullVal = static_cast<ULONGLONG>(value);
    }
  }
  if (vt != VT_VARIANT && v.vt != vt) {
    const HRESULT hr = OvoCoerce(v, vt, out);
    // OvoCoerce made its own copy, so v is released whether or not the coercion worked.
    VariantClear(&v);
    return hr;
  }
  *out = v;
  return S_OK;
}

template <class T>
HRESULT OvoFromVariant(const VARIANT& in, VARTYPE vt, T& out) {
  if (vt == VT_EMPTY) vt = NaturalType<T>();
  VARIANT v;
  VariantInit(&v);
  // Going through the declared type first means the value must be valid for the map's type, not
  // just for T.
  HRESULT hr = OvoCoerce(in, vt, &v);
  if (FAILED(hr)) return hr;
  if constexpr (std::is_same_v<T, VARIANT>) {
    // out is cleared before being overwritten, so a VARIANT target must be initialised by the
    // caller.
    VariantClear(&out);
    out = v;
    return S_OK;
  } else {
    // Now the value as the C++ type.
    VARIANT w;
    VariantInit(&w);
    if constexpr (std::is_same_v<T, CString> || std::is_same_v<T, BSTR>) {
      hr = OvoCoerce(v, VT_BSTR, &w);
    } else if constexpr (std::is_same_v<T, IUnknown*> || std::is_same_v<T, IDispatch*>) {
      hr = OvoCoerce(v, std::is_same_v<T, IDispatch*> ? VT_DISPATCH : VT_UNKNOWN, &w);
    } else if constexpr (std::is_floating_point_v<T>) {
      hr = OvoCoerce(v, VT_R8, &w);
    } else if constexpr (std::is_same_v<T, bool>) {
      hr = OvoCoerce(v, VT_BOOL, &w);
    } else if (v.vt == VT_BOOL) {
      // Kept as VT_BOOL so the mapping below can tell it from a number: VARIANT_TRUE gives 1 for
      // an int but -1 for a short.
      hr = VariantCopy(&w, &v);
    } else {
      hr = OvoCoerce(v, NaturalType<T>(), &w);
    }
    // w holds its own copy by now; clearing before the test releases v on failure too.
    VariantClear(&v);
    if (FAILED(hr)) return hr;
    if constexpr (std::is_same_v<T, CString>) {
      out = CString(Utf16ToUtf8(BstrView(w.bstrVal)));
    } else if constexpr (std::is_same_v<T, BSTR>) {
      out = w.bstrVal;
      w.vt = VT_EMPTY;  // the string passes to out
    } else if constexpr (std::is_same_v<T, IUnknown*> || std::is_same_v<T, IDispatch*>) {
      out = static_cast<T>(w.punkVal);
      w.vt = VT_EMPTY;  // the reference passes to out
    } else if constexpr (std::is_floating_point_v<T>) {
      out = static_cast<T>(w.dblVal);
    } else if constexpr (std::is_same_v<T, bool>) {
      out = w.boolVal != VARIANT_FALSE;
    } else if (w.vt == VT_BOOL) {
      // A boolean reaches a 16-bit integer (VARIANT_BOOL) as -1/0, any other
      // integer (BOOL) as TRUE/FALSE.
      out = static_cast<T>(sizeof(T) == 2 ? w.boolVal : (w.boolVal != VARIANT_FALSE ? 1 : 0));
    } else {
      out = static_cast<T>(IntegerOf(w));
    }
    VariantClear(&w);
    return S_OK;
  }
}

// The templates are defined in this source file, so other files can link only to the types
// instantiated here. A new argument type needs a line in this list.
#define OVO_DISP_VALUE(T)                                             \
  template HRESULT OvoToVariant<T>(T const& value, VARTYPE vt, VARIANT* out); \
  template HRESULT OvoFromVariant<T>(const VARIANT& in, VARTYPE vt, T& out);
OVO_DISP_VALUE(bool)
OVO_DISP_VALUE(char)
OVO_DISP_VALUE(signed char)
OVO_DISP_VALUE(unsigned char)
OVO_DISP_VALUE(short)
OVO_DISP_VALUE(unsigned short)
OVO_DISP_VALUE(int)
OVO_DISP_VALUE(unsigned int)
OVO_DISP_VALUE(long)
OVO_DISP_VALUE(unsigned long)
OVO_DISP_VALUE(long long)
OVO_DISP_VALUE(unsigned long long)
OVO_DISP_VALUE(float)
OVO_DISP_VALUE(double)
OVO_DISP_VALUE(CString)
OVO_DISP_VALUE(BSTR)
OVO_DISP_VALUE(IUnknown*)
OVO_DISP_VALUE(IDispatch*)
OVO_DISP_VALUE(VARIANT)
#undef OVO_DISP_VALUE

namespace ovo_disp {
HRESULT CheckArgs(const DISPPARAMS* dp, std::size_t count, WORD wFlags) {
  (void)wFlags;
  // The count must match exactly; for a property put, the new value counts as one of the
  // arguments.
  if (dp->cArgs != count) return DISP_E_BADPARAMCOUNT;
  return S_OK;
}
}  // namespace ovo_disp
