// Variants built for tests. Each owns what it holds; VariantClear frees it.
// Text becomes a BSTR (from UTF-8 or UTF-16), a Boolean VARIANT_TRUE or
// VARIANT_FALSE.
#pragma once

#include <string_view>

#include "platform/com.h"

namespace ovotest {

inline VARIANT Bstr(std::string_view utf8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8(utf8);
  return v;
}

inline VARIANT Bstr(const char16_t* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(s);
  return v;
}

inline VARIANT I4(LONG x) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = x;
  return v;
}

inline VARIANT Bool(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

}  // namespace ovotest
