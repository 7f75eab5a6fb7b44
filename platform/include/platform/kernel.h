// Kernel services: the millisecond clock, debugger output, code-page
// conversion, the thread's last error and a few string and folder helpers.
#pragma once

#include <functional>
#include <string_view>

#include "platform/wintypes.h"

// ---------------------------------------------------------------- errors
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// ---------------------------------------------------------------- time
// The stamp clock, in milliseconds, shared by every thread of the process.
// Its real-time reading is R = GetTickCount64() + 1 (so the first stamps are
// above 0, which callers read as "never"). Each call answers R when R is
// later than the previous answer of any thread, else that answer plus one.
// It promises:
// - it never repeats: no two calls answer the same value;
// - it never goes back: a call made after another returned answers more;
// - it is never behind real time, and ahead of it only by its own steps: a
//   burst of n calls within one millisecond runs it up to n - 1 ms ahead;
//   it then adds one per call until real time passes it, and from then on
//   answers real time again.
// Values compare modulo 2^32; the clock wraps after about 49.7 days.
DWORD timeGetTime();
// Milliseconds since the process started (a plain monotonic reading).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD dwMilliseconds);

// ---------------------------------------------------------------- debugger output
// OutputDebugStringA hands its text to the sink. The default sink writes to
// standard error when the environment variable OVO_DEBUG_OUTPUT is set (to
// anything) and drops the text otherwise. SetDebugOutputSink installs a sink
// (an empty function restores the default) and returns the one before.
using DebugOutputSink = std::function<void(std::string_view text)>;
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
void OutputDebugStringA(LPCSTR lpOutputString);
void OutputDebugStringW(LPCWSTR lpOutputString);

// ---------------------------------------------------------------- code pages
// CP_ACP, CP_OEMCP and 1252 are Windows-1252 (bytes 0x81, 0x8D, 0x8F, 0x90 and
// 0x9D, which it leaves undefined, map to the C1 controls of the same value
// both ways); CP_UTF8 is UTF-8. Other code pages fail with
// ERROR_INVALID_PARAMETER.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;
constexpr DWORD MB_PRECOMPOSED = 0x1;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x8;

// cchWideChar -1: the input ends at its null, which is converted and counted
// too. cbMultiByte 0: nothing is written and the size needed (in bytes) is
// returned. A buffer too small fails with ERROR_INSUFFICIENT_BUFFER and is not
// written past its end. Characters that the code page lacks become
// lpDefaultChar's first byte (else '?') and set *lpUsedDefaultChar; for
// CP_UTF8 both must be null, and unpaired surrogates become U+FFFD (or fail
// with ERROR_NO_UNICODE_TRANSLATION under WC_ERR_INVALID_CHARS). Failure
// answers 0.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
// The same rules the other way round; cchWideChar 0 queries the size in
// characters. Malformed UTF-8 becomes U+FFFD (or fails under
// MB_ERR_INVALID_CHARS).
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);

// ---------------------------------------------------------------- strings and folders
// Copies at most iMaxLength - 1 characters and always terminates; with
// iMaxLength 0 (or below) nothing is written. Returns lpString1, or null when
// a pointer is null.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
int lstrlenA(LPCSTR lpString);

// The temporary folder ($TMPDIR, else "/tmp"), ending in '/'. Answers its
// length without the terminator when it fits in nBufferLength characters with
// the terminator, else the size needed including the terminator (writing
// nothing).
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
