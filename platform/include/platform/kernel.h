// Kernel services: the millisecond clock, debugger output, code-page
// conversion, the thread's last error and a few string and folder helpers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/wintypes.h"

// ---------------------------------------------------------------- errors
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_BAD_PATHNAME = 161;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_DIRECTORY = 267;
constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTOPEN = 1011;
constexpr DWORD ERROR_CANTREAD = 1012;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_KEY_DELETED = 1018;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// The message of a system error code, as the system message table words it:
// one sentence ending in ".\r\n" (FORMAT_MESSAGE_FROM_SYSTEM with
// FORMAT_MESSAGE_IGNORE_INSERTS; other sources are refused with
// ERROR_INVALID_PARAMETER). FORMAT_MESSAGE_ALLOCATE_BUFFER is not offered.
// Answers the characters written without the terminator; 0 for a code without
// a message (ERROR_MR_MID_NOT_FOUND, 317) or a buffer too small
// (ERROR_INSUFFICIENT_BUFFER), writing nothing then.
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr DWORD MAKELANGID(WORD primary, WORD sub) { return (static_cast<DWORD>(sub) << 10) | primary; }
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
                     DWORD nSize, void* Arguments);
// The system's message of an error code without its final "\r\n"; empty
// for 0 and for a code without a message. The last error is left as it was.
std::string OvoSystemMessage(DWORD code);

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

// The temporary folder ($TMPDIR, else "/tmp") in drive form (see
// platform/fileapi.h: "Z:\tmp\", or "C:\..." below the C root), ending in
// a backslash. Answers its
// length without the terminator when it fits in nBufferLength characters with
// the terminator, else the size needed including the terminator (writing
// nothing).
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
