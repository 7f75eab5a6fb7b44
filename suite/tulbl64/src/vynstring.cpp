// VynString: conversion between CString and BSTR.
#include "tulbl64/vynstring.h"

#include <cstring>
#include <string>

#include "platform/kernel.h"

// Converts text between char strings in the system ANSI code page and BSTRs, and builds GUID and
// system error texts. Each conversion asks Windows for the needed length first and fills a buffer
// of that size second. Returned BSTRs belong to the caller, who frees them with SysFreeString.
OVO_NAMESPACE_BEGIN

namespace {
BSTR AnsiToBstr(const char* s, int n) {
  if (!s || n <= 0) return ::SysAllocStringLen(u"", 0);
  const int need = ::MultiByteToWideChar(CP_ACP, 0, s, n, nullptr, 0);
  if (need <= 0) return ::SysAllocStringLen(u"", 0);
  BSTR b = ::SysAllocStringLen(nullptr, static_cast<UINT>(need));
  // Null comes back only when allocation fails; empty or unconvertible input gives an empty BSTR.
  if (!b) return nullptr;
  const int got = ::MultiByteToWideChar(CP_ACP, 0, s, n, b, need);
  if (got != need) {
    ::SysFreeString(b);
    return ::SysAllocStringLen(u"", 0);
  }
  return b;
}
}  // namespace

BSTR VynString::CStringToBSTR(const CString& text) { return AnsiToBstr(text.GetString(), text.GetLength()); }

BSTR VynString::CStringToBSTR(const char* text) {
  return AnsiToBstr(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

CString VynString::BSTRToCString(BSTR text) {
  const int n = static_cast<int>(::SysStringLen(text));
  if (!text || n == 0) return CString();
  const int need = ::WideCharToMultiByte(CP_ACP, 0, text, n, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return CString();
  std::string out(static_cast<size_t>(need), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, n, out.data(), need, nullptr, nullptr);
  return CString(out);
}

CString VynString::GetUniqueStringGuid() {
  GUID g{};
  ::CoCreateGuid(&g);
  const std::string text = ::GuidToString(g);
  // Drops the first and last characters, so "{12AB}" would become "12AB".
  return CString(text.substr(1, text.size() - 2));
}

CString vynGetErrorMessage() { return CString(::OvoSystemMessage(::GetLastError())); }

OVO_NAMESPACE_END
