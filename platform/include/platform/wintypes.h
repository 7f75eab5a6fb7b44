// Windows base types with fixed widths, as the Windows x64 data model has them
// (LONG, ULONG, DWORD and HRESULT are 32 bits even where `long` is 64).
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = std::int32_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = char16_t;
using OLECHAR = char16_t;
using FLOAT = float;
using DOUBLE = double;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using COLORREF = std::uint32_t;  // 0x00BBGGRR
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBOOL = BOOL*;
using PVOID = void*;

// Code that stores or shifts these types relies on exactly 32 bits; if one were mapped to a 64-bit
// `long`, the build stops here instead of changing stored sizes.
static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4 && sizeof(HRESULT) == 4);
// char16_t keeps this at two bytes even on platforms where wchar_t has four.
static_assert(sizeof(OLECHAR) == 2);

#ifndef TRUE
// The guards let a definition made by an earlier header stand, so including both causes no macro
// redefinition.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// An opaque list position of the class library's lists.
struct __POSITION {};
using POSITION = __POSITION*;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct POINT {
  LONG x;
  LONG y;
};
using LPPOINT = POINT*;

struct SIZE {
  LONG cx;
  LONG cy;
};
using LPSIZE = SIZE*;

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) gives 0x00563412. Each byte is widened to
// COLORREF before its shift, so the arithmetic stays unsigned, and the top byte stays 0.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
// The mask keeps the lowest 8 bits, so the getters undo RGB: from 0x00563412 they answer 0x12,
// 0x34 and 0x56.
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Bits above the low 32 are ignored by both halves: for 0x12345678 LOWORD gives 0x5678 and HIWORD
// 0x1234. The results are unsigned; a signed coordinate needs a further cast to SHORT.
constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }

// Result codes. The values are the documented 32-bit ones.
constexpr HRESULT MAKE_HR(std::uint32_t v) { return static_cast<HRESULT>(v); }
constexpr HRESULT S_OK = 0;
// A success code although it is not S_OK: SUCCEEDED(S_FALSE) is true, so a caller that must tell
// the two apart compares with S_OK.
constexpr HRESULT S_FALSE = 1;
// The codes from here to RPC_E_CHANGED_MODE have bit 31 set, which makes them negative once cast
// to the signed HRESULT; FAILED depends on that.
constexpr HRESULT E_NOTIMPL = MAKE_HR(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MAKE_HR(0x80004002u);
constexpr HRESULT E_POINTER = MAKE_HR(0x80004003u);
constexpr HRESULT E_ABORT = MAKE_HR(0x80004004u);
constexpr HRESULT E_FAIL = MAKE_HR(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MAKE_HR(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = MAKE_HR(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = MAKE_HR(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MAKE_HR(0x80070057u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MAKE_HR(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MAKE_HR(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MAKE_HR(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MAKE_HR(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MAKE_HR(0x80020006u);
constexpr HRESULT DISP_E_BADVARTYPE = MAKE_HR(0x80020008u);
constexpr HRESULT DISP_E_OVERFLOW = MAKE_HR(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MAKE_HR(0x8002000Bu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = MAKE_HR(0x8002000Fu);
constexpr HRESULT CLASS_E_NOAGGREGATION = MAKE_HR(0x80040110u);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MAKE_HR(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MAKE_HR(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = MAKE_HR(0x800401F0u);
constexpr HRESULT RPC_E_CHANGED_MODE = MAKE_HR(0x80010106u);

// Only the sign decides, so positive values such as S_FALSE count as success.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Raw system error codes that some methods return as they are.
constexpr HRESULT ERROR_CALL_NOT_IMPLEMENTED_RAW = 120;
// Positive like the code above, so SUCCEEDED answers true for 110 and 120; a caller has to compare
// with the value itself to notice them.
constexpr HRESULT ERROR_OPEN_FAILED_RAW = 110;
