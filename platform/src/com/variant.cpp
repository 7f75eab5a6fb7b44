// VARIANT lifetime and the conversions among the scalar types and text.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com.h"
#include "platform/oleauto.h"

namespace {
// Manages what a VARIANT owns and converts between the numeric types, booleans and text. A
// conversion reads the source into a Number, which holds either an exact 64-bit integer or a
// double, and then narrows that to the target type with a range check; text output takes its own
// path through ToText. VariantCopy and VariantChangeType both build the complete new value in a
// local VARIANT before they clear the destination, so a failure while building leaves the
// destination as it was. This type list is the gate for plain values: array and by-reference
// variants are told apart by their flag bits before it is asked.
bool IsKnownScalarType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_VOID:
    case VT_HRESULT:
      return true;
    default:
      return false;
  }
}

// A value read out of a variant for conversion: an integer (exact) or a double.
struct Number {
  // The two flags decide which one of i, u and d carries the value. Code that reads i without
  // testing isUnsigned would see 0 for an unsigned number.
  bool isInteger = true;
  LONGLONG i = 0;   // when isInteger and !isUnsigned
  ULONGLONG u = 0;  // when isInteger and isUnsigned
  bool isUnsigned = false;
  double d = 0;  // when !isInteger
};

Number FromSigned(LONGLONG v) { return Number{true, v, 0, false, 0}; }
Number FromUnsigned(ULONGLONG v) { return Number{true, 0, v, true, 0}; }
Number FromDouble(double v) { return Number{false, 0, 0, false, v}; }

// Text made only of blanks comes back empty, which ParseNumber then reports as a type mismatch
// rather than as zero.
std::string TrimAscii(std::string s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Only the first argument is folded, so b must be given in lower case. Letters outside A to Z have
// to match exactly.
bool EqualsNoCase(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// Parses decimal text: an integer when it has no fraction or exponent, else a
// double. Anything else is a type mismatch; a number beyond double's range an
// overflow.
HRESULT ParseNumber(BSTR text, bool allowBoolWords, Number& out) {
  const std::string s = TrimAscii(Utf16ToUtf8(BstrView(text)));
  if (allowBoolWords) {
    if (EqualsNoCase(s, "true")) {
      // The word yields the same -1 as a real VT_BOOL, so converting the text "True" to VT_I2
      // gives -1, not 1.
      out = FromSigned(VARIANT_TRUE);
      return S_OK;
    }
    if (EqualsNoCase(s, "false")) {
      out = FromSigned(VARIANT_FALSE);
      return S_OK;
    }
  }
  if (s.empty()) return DISP_E_TYPEMISMATCH;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // Points past one optional sign. A lone "+" or "-" leaves nothing to read and is refused on the
  // next line.
  const char* digits = first + ((*first == '+' || *first == '-') ? 1 : 0);
  if (digits == last) return DISP_E_TYPEMISMATCH;
  // from_chars accepts no leading '+'.
  const char* start = (*first == '+') ? first + 1 : first;
  // Without this test "+-5" would lose its plus and be read as -5.
  if (*first == '+' && (start == last || *start == '-')) return DISP_E_TYPEMISMATCH;
  LONGLONG iv = 0;
  auto ir = std::from_chars(start, last, iv);
  // Success alone is not enough: for "12.5" the integer parse succeeds on "12" and stops at the
  // point, so the whole text must have been used.
  if (ir.ec == std::errc() && ir.ptr == last) {
    out = FromSigned(iv);
    return S_OK;
  }
  // The text is a pure integer that does not fit a signed 64-bit value. 9223372036854775808 still
  // fits the unsigned type and stays exact; a negative one, or one above 18446744073709551615,
  // falls through and is read as a double.
  if (ir.ec == std::errc::result_out_of_range && ir.ptr == last) {
    if (*start != '-') {
      ULONGLONG uv = 0;
      auto ur = std::from_chars(start, last, uv);
      if (ur.ec == std::errc() && ur.ptr == last) {
        out = FromUnsigned(uv);
        return S_OK;
      }
    }
  }
  // Only plain decimal forms: no "inf", "nan" or hexadecimal floats.
  for (const char* p = digits; p != last; ++p) {
    const char c = *p;
    const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    if (!allowed) return DISP_E_TYPEMISMATCH;
  }
  double dv = 0;
  auto dr = std::from_chars(start, last, dv, std::chars_format::general);
  // The character filter still lets through forms such as "1.2.3" or "--5"; here they show up as a
  // parse that stopped early.
  if (dr.ptr != last) return DISP_E_TYPEMISMATCH;
  if (dr.ec == std::errc::result_out_of_range) {
    // Too large is an overflow; too small (underflow) reads as zero.
    const double probe = std::strtod(s.c_str(), nullptr);
    // from_chars reports both extremes with the same code. strtod separates them: 1e400 gives
    // infinity, while 1e-400 gives a value at or near zero.
    if (std::isinf(probe)) return DISP_E_OVERFLOW;
    dv = 0;
  } else if (dr.ec != std::errc()) {
    return DISP_E_TYPEMISMATCH;
  }
  out = FromDouble(dv);
  return S_OK;
}

HRESULT ReadNumber(const VARIANT& v, Number& out) {
  switch (v.vt) {
    case VT_EMPTY: out = FromSigned(0); return S_OK;
    // Whether plain char is signed depends on the platform; the cast makes the byte 0xFF read as
    // -1 everywhere.
    case VT_I1: out = FromSigned(static_cast<signed char>(v.cVal)); return S_OK;
    case VT_UI1: out = FromUnsigned(v.bVal); return S_OK;
    case VT_I2: out = FromSigned(v.iVal); return S_OK;
    case VT_UI2: out = FromUnsigned(v.uiVal); return S_OK;
    case VT_I4: out = FromSigned(v.lVal); return S_OK;
    case VT_INT: out = FromSigned(v.intVal); return S_OK;
    case VT_UI4: out = FromUnsigned(v.ulVal); return S_OK;
    case VT_UINT: out = FromUnsigned(v.uintVal); return S_OK;
    case VT_I8: out = FromSigned(v.llVal); return S_OK;
    case VT_UI8: out = FromUnsigned(v.ullVal); return S_OK;
    case VT_R4: out = FromDouble(static_cast<double>(v.fltVal)); return S_OK;
    case VT_R8: out = FromDouble(v.dblVal); return S_OK;
    // Any nonzero boolVal is normalized, so a stored 1 also reads as -1.
    case VT_BOOL: out = FromSigned(v.boolVal ? VARIANT_TRUE : VARIANT_FALSE); return S_OK;
    case VT_BSTR: return ParseNumber(v.bstrVal, true, out);
    default: return DISP_E_TYPEMISMATCH;
  }
}

// Rounds to an integer in [lo, hi], halves to even.
HRESULT ToInteger(const Number& n, LONGLONG lo, ULONGLONG hi, bool& negative, ULONGLONG& magnitude) {
  if (n.isInteger) {
    if (n.isUnsigned) {
      // An unsigned source cannot fall below lo, since the callers' lower bounds are zero or
      // negative.
      if (n.u > hi) return DISP_E_OVERFLOW;
      negative = false;
      magnitude = n.u;
      return S_OK;
    }
    // The sign is tested before the cast, because a negative n.i turned unsigned would look larger
    // than any hi.
    if (n.i < lo || (n.i > 0 && static_cast<ULONGLONG>(n.i) > hi)) return DISP_E_OVERFLOW;
    negative = n.i < 0;
    // Subtracting in unsigned arithmetic is defined even for the lowest 64-bit value, whose
    // magnitude 2^63 has no positive signed form.
    magnitude = negative ? 0 - static_cast<ULONGLONG>(n.i) : static_cast<ULONGLONG>(n.i);
    return S_OK;
  }
  // NaN and the infinities have no integer form and count as overflow, which also keeps them away
  // from the casts below.
  if (!std::isfinite(n.d)) return DISP_E_OVERFLOW;
  // std::round sends halves away from zero, so exact halves are rounded at half scale instead: 2.5
  // becomes 1.25, rounds to 1 and doubles to 2, while 3.5 becomes 1.75, rounds to 2 and doubles to
  // 4. Other values take the plain rounding.
  double r = n.d - std::floor(n.d) == 0.5 ? 2.0 * std::round(n.d / 2.0) : std::round(n.d);
  if (r == 0) r = 0;  // drops a negative zero
  // The range is tested after rounding, so 255.4 still fits an unsigned byte while 255.5 rounds to
  // 256 and overflows.
  if (r < static_cast<double>(lo) || r > static_cast<double>(hi)) return DISP_E_OVERFLOW;
  // Doubles at the very top of the 64-bit ranges compare equal to the bound
  // while lying outside it.
  if (r >= 18446744073709551616.0 || r < -9223372036854775808.0) return DISP_E_OVERFLOW;
  negative = r < 0;
  magnitude = negative ? static_cast<ULONGLONG>(-(r + 1)) + 1 : static_cast<ULONGLONG>(r);
  // For a signed 64-bit target hi is 2^63 - 1, which becomes 2^63 as a double, so r = 2^63 passes
  // the comparison above. Compared again as an integer it is one too large.
  if (!negative && magnitude > hi) return DISP_E_OVERFLOW;
  return S_OK;
}

// Takes the bounds from the target type and joins sign and magnitude again. out is written only on
// success.
template <class T>
HRESULT ToIntegral(const Number& n, T& out) {
  bool negative = false;
  ULONGLONG magnitude = 0;
  const HRESULT hr = ToInteger(n, static_cast<LONGLONG>(std::numeric_limits<T>::min()),
                               static_cast<ULONGLONG>(std::numeric_limits<T>::max()), negative, magnitude);
  if (FAILED(hr)) return hr;
  // Taking one off before negating keeps the lowest value in range: for -128 and a signed char the
  // magnitude is 128, and -(127) - 1 gives -128 without ever forming +128 in the target type.
  if (negative)
    out = static_cast<T>(-static_cast<LONGLONG>(magnitude - 1) - 1);
  else
    out = static_cast<T>(magnitude);
  return S_OK;
}

// Integers beyond 2^53 may lose their low digits here, because a double has 53 bits of precision.
double AsDouble(const Number& n) {
  if (!n.isInteger) return n.d;
  return n.isUnsigned ? static_cast<double>(n.u) : static_cast<double>(n.i);
}

std::string FormatDouble(double d, int digits) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, digits);
  std::string s(buf, r.ptr);
  // "1e+20" → "1E+20", as the system writes it.
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

HRESULT ToText(const VARIANT& v, USHORT flags, BSTR& out) {
  std::string s;
  switch (v.vt) {
    // An empty variant becomes an empty string, not "0", although ReadNumber treats the same type
    // as zero.
    case VT_EMPTY: break;
    case VT_BOOL:
      if (flags & VARIANT_ALPHABOOL)
        s = v.boolVal ? "True" : "False";
      else
        s = v.boolVal ? "-1" : "0";
      break;
    case VT_R4: s = FormatDouble(static_cast<double>(v.fltVal), 7); break;
    case VT_R8: s = FormatDouble(v.dblVal, 15); break;
    // Floating types have their own cases above and string sources are copied before this function
    // is called, so a Number that arrives here holds an integer.
    default: {
      Number n;
      const HRESULT hr = ReadNumber(v, n);
      if (FAILED(hr)) return hr;
      s = n.isUnsigned ? std::to_string(n.u) : std::to_string(n.i);
      break;
    }
  }
  out = SysAllocStringUtf8(s);
  return out ? S_OK : E_OUTOFMEMORY;
}
}  // namespace

void VariantInit(VARIANT* pvarg) {
  // The old contents are overwritten without being released, so a variant that owns something must
  // go through VariantClear instead.
  if (!pvarg) return;
  std::memset(pvarg, 0, sizeof(VARIANT));
  pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  const VARTYPE vt = pvarg->vt;
  // A by-reference variant only borrows what it points to, so nothing is freed and just the
  // variant itself is reset.
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayDestroy(pvarg->parray);
      // A failed destroy leaves the variant untouched so that it still owns its array. With a null
      // array there is nothing to keep, and the variant is reset whatever the call returned.
      if (FAILED(hr) && pvarg->parray) return hr;
      VariantInit(pvarg);
      return S_OK;
    }
    // An unknown type is refused without a reset, since it is not known what the contents would
    // own.
    if (!IsKnownScalarType(vt)) return DISP_E_BADVARTYPE;
    if (vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (pvarg->punkVal) pvarg->punkVal->Release();
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (pvargDest == pvargSrc) return S_OK;
  const VARTYPE vt = pvargSrc->vt;
  if (!(vt & VT_BYREF) && !(vt & VT_ARRAY) && !IsKnownScalarType(vt)) return DISP_E_BADVARTYPE;
  // Starts as a bitwise copy, which is all that scalars and by-reference values need. The branches
  // below replace or add a reference to whatever the source owns.
  VARIANT copy;
  std::memcpy(&copy, pvargSrc, sizeof(VARIANT));
  if ((vt & VT_ARRAY) && !(vt & VT_BYREF)) {
    // Until the copy exists this must not point at the source's array, or two variants would own
    // it.
    copy.parray = nullptr;
    if (pvargSrc->parray) {
      const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    }
  } else if (!(vt & VT_BYREF)) {
    if (vt == VT_BSTR && pvargSrc->bstrVal) {
      // Copying by byte length keeps embedded zero characters and odd lengths, which a copy that
      // stops at a terminator would lose.
      copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(pvargSrc->bstrVal),
                                           SysStringByteLen(pvargSrc->bstrVal));
      if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && pvargSrc->punkVal) {
      pvargSrc->punkVal->AddRef();
    }
  }
  const HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    // The copy already owns its string, array or reference, so it has to be cleared when the
    // destination cannot take it.
    VariantClear(&copy);
    return hr;
  }
  std::memcpy(pvargDest, &copy, sizeof(VARIANT));
  return S_OK;
}

HRESULT VariantChangeType(VARIANT* pvargDest, const VARIANT* pvarSrc, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  const VARTYPE from = pvarSrc->vt;
  // The source must be a plain value; arrays and by-reference variants are not followed or
  // converted.
  if ((from & (VT_BYREF | VT_ARRAY)) || !IsKnownScalarType(from)) return DISP_E_BADVARTYPE;
  if (from == vt) {
    if (pvargDest == pvarSrc) return S_OK;
    return VariantCopy(pvargDest, pvarSrc);
  }
  VARIANT result;
  VariantInit(&result);
  // The type is set before the value. The early returns below may drop result without clearing it,
  // because on those paths it owns nothing.
  result.vt = vt;
  HRESULT hr = S_OK;
  if (vt == VT_EMPTY) {
    // Anything can be emptied.
  } else if (from == VT_NULL || from == VT_UNKNOWN || from == VT_DISPATCH || from == VT_ERROR ||
             from == VT_VOID || from == VT_HRESULT || from == VT_CY || from == VT_DATE) {
    return DISP_E_TYPEMISMATCH;
  } else if (vt == VT_BSTR) {
    hr = ToText(*pvarSrc, wFlags, result.bstrVal);
  } else {
    Number n;
    hr = ReadNumber(*pvarSrc, n);
    if (SUCCEEDED(hr)) {
      switch (vt) {
        case VT_I2: hr = ToIntegral(n, result.iVal); break;
        case VT_I4: hr = ToIntegral(n, result.lVal); break;
        case VT_INT: hr = ToIntegral(n, result.intVal); break;
        case VT_UINT: hr = ToIntegral(n, result.uintVal); break;
        case VT_UI1: hr = ToIntegral(n, result.bVal); break;
        case VT_UI2: hr = ToIntegral(n, result.uiVal); break;
        case VT_I8: hr = ToIntegral(n, result.llVal); break;
        case VT_UI8: hr = ToIntegral(n, result.ullVal); break;
        case VT_I1: {
          // The conversion goes through signed char so that the limits are -128 to 127 even where
          // CHAR is unsigned.
          signed char c = 0;
          hr = ToIntegral(n, c);
          result.cVal = static_cast<CHAR>(c);
          break;
        }
        case VT_UI4:
          // VARIANT_TRUE (-1) keeps its bits as an unsigned value.
          if (from == VT_BOOL)
            result.ulVal = static_cast<ULONG>(static_cast<LONG>(n.i));
          else
            hr = ToIntegral(n, result.ulVal);
          break;
        case VT_R8: result.dblVal = AsDouble(n); break;
        case VT_R4: {
          const double d = AsDouble(n);
          // A finite value too large for a float would turn into infinity and is refused; an
          // infinity or NaN already in the source passes through.
          if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            hr = DISP_E_OVERFLOW;
          else
            result.fltVal = static_cast<float>(d);
          break;
        }
        case VT_BOOL: {
          // The test is made on the full value, so 0.25 is true although it would round to 0 as an
          // integer.
          const bool nonzero = n.isInteger ? (n.isUnsigned ? n.u != 0 : n.i != 0) : n.d != 0;
          result.boolVal = nonzero ? VARIANT_TRUE : VARIANT_FALSE;
          break;
        }
        default:
          // A known type with no conversion, such as VT_DATE, is a mismatch; a value outside the
          // type list is a bad type.
          hr = IsKnownScalarType(vt) ? DISP_E_TYPEMISMATCH : DISP_E_BADVARTYPE;
          break;
      }
    }
  }
  if (FAILED(hr)) return hr;
  // Only now is the destination (which may be the source) given up.
  hr = VariantClear(pvargDest);
  // The old value could not be released, so the new one, possibly an allocated string, is freed
  // instead of being stored.
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  std::memcpy(pvargDest, &result, sizeof(VARIANT));
  return S_OK;
}
