// Kernel services other than code pages: last error, clocks, debugger output,
// string copies and the temporary folder.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/com.h"
#include "platform/fileapi.h"
#include "platform/kernel.h"

namespace {
// Keeps a last error per thread, millisecond clocks counted from one start point, a replaceable
// receiver for debugger text and a table of system messages. The clock calls take their time from
// ElapsedMs, which measures against ProcessStart; timeGetTime also passes through gLastStamp so
// that its stamps differ. Wide debugger text is converted and handed to the narrow call, which
// passes it to the installed sink or, without one, to DefaultSink. OvoSystemMessage gets its text
// from FormatMessageA and then restores the last error, which a failed lookup would have changed.
thread_local DWORD tLastError = ERROR_SUCCESS;

using Clock = std::chrono::steady_clock;
// Read once during start-up below, so that "process start" does not depend on
// the first caller; a call from another library's start-up is safe as well.
Clock::time_point ProcessStart() {
  // The language initialises a local static once, on first use, even when several threads arrive
  // together, so they share one instant whatever the order of static initialisation.
  static const Clock::time_point start = Clock::now();
  return start;
}
[[maybe_unused]] const Clock::time_point kStartedAt = ProcessStart();

ULONGLONG ElapsedMs() {
  return static_cast<ULONGLONG>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ProcessStart()).count());
}

// Last stamp handed out by timeGetTime, shared by the threads; 0 until the first call. Relaxed
// ordering is enough because no other data is published through it.
std::atomic<DWORD> gLastStamp{0};

// The mutex guards the sink against being replaced while another thread copies it.
struct SinkSlot {
  std::mutex mutex;
  DebugOutputSink sink;
};
SinkSlot& Sink() {
  static SinkSlot* slot = new SinkSlot;  // outlives static destruction
  return *slot;
}

void DefaultSink(std::string_view text) {
  // The variable only has to exist: an empty value also turns the output on.
  if (std::getenv("OVO_DEBUG_OUTPUT") == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}
}  // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD dwErrCode) { tLastError = dwErrCode; }

// Hands out a larger stamp on each call, also across threads. With prev 5000 and real 5003 the
// result is 5003; with real still 5000 the difference is 0 and the result is 5001. Many calls
// within one millisecond therefore run ahead of the clock until it catches up.
DWORD timeGetTime() {
  DWORD prev = gLastStamp.load(std::memory_order_relaxed);
  for (;;) {
    // +1 keeps the first stamp above 0, which callers read as "never".
    const auto real = static_cast<DWORD>(ElapsedMs() + 1);
    // Compared modulo 2^32, so the clock keeps counting across a wrap.
    const DWORD next = static_cast<std::int32_t>(real - prev) > 0 ? real : prev + 1;
    // On failure prev is reloaded with the stamp another thread stored, so the next pass steps
    // past that one. A spurious failure merely costs another pass.
    if (gLastStamp.compare_exchange_weak(prev, next, std::memory_order_relaxed)) return next;
  }
}

// Keeps the low 32 bits of the time since process start, so it returns to 0 after 2^32 ms, about
// 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(ElapsedMs()); }
ULONGLONG GetTickCount64() { return ElapsedMs(); }

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

// Returns the previous sink so that a caller can put it back later. An empty sink brings
// DefaultSink back into use.
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
  SinkSlot& slot = Sink();
  std::lock_guard lock(slot.mutex);
  DebugOutputSink before = std::move(slot.sink);
  slot.sink = std::move(sink);
  return before;
}

void OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString) return;
  DebugOutputSink sink;
  {
    SinkSlot& slot = Sink();
    std::lock_guard lock(slot.mutex);
    // The copy keeps this call independent of the slot: a sink replaced meanwhile by another
    // thread can still receive this text.
    sink = slot.sink;
  }
  // Called outside the lock, so a sink may itself write debugger output.
  const std::string_view text(lpOutputString);
  if (sink)
    sink(text);
  else
    DefaultSink(text);
}

void OutputDebugStringW(LPCWSTR lpOutputString) {
  if (!lpOutputString) return;
  std::size_t n = 0;
  while (lpOutputString[n] != 0) ++n;
  const std::string text = Utf16ToUtf8(std::u16string_view(lpOutputString, n));
  OutputDebugStringA(text.c_str());
}

// iMaxLength counts the terminator: copying "abcdef" with 4 gives "abc". With 0 or less the buffer
// is left untouched, as there is no room even for the terminator.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  for (; i < iMaxLength - 1 && lpString2[i] != 0; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

int lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

// The result has two meanings. For a path of 7 characters needed is 8: a buffer of 7 is left alone
// and 8 is returned, while a buffer of 8 is filled and 7, the length without terminator, is
// returned.
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* env = std::getenv("TMPDIR");
  std::string path = OvoDrivePath((env && *env) ? env : "/tmp");
  // Ends the folder with a separator so that a file name can be appended directly.
  if (path.back() != '\\') path.push_back('\\');
  const auto needed = static_cast<DWORD>(path.size() + 1);
  if (!lpBuffer || nBufferLength < needed) return needed;
  std::memcpy(lpBuffer, path.c_str(), needed);
  return needed - 1;
}

namespace {
// Texts are stored without a line end, which FormatMessageA appends. The table is searched from
// the top, so its order has no meaning as long as a code is listed once.
struct SystemMessage {
  DWORD code;
  const char* text;
};
// The system's wording of the codes this layer sets.
constexpr SystemMessage kMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_NO_MORE_FILES, "There are no more files."},
    {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION, "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_DISK_FULL, "The disk is full."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BUFFER_OVERFLOW, "The file name is too long."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_MORE_DATA, "More data is available."},
    {258, "The wait operation timed out."},
    {ERROR_NO_MORE_ITEMS, "No more data is available."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_NOT_OWNER, "Attempt to release mutex not owned by caller."},
    {ERROR_INVALID_FLAGS, "Invalid flags."},
    {ERROR_BADDB, "The configuration registry database is corrupt."},
    {ERROR_BADKEY, "The configuration registry key is invalid."},
    {ERROR_CANTOPEN, "The configuration registry key could not be opened."},
    {ERROR_CANTREAD, "The configuration registry key could not be read."},
    {ERROR_CANTWRITE, "The configuration registry key could not be written."},
    {ERROR_KEY_DELETED, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {ERROR_NO_UNICODE_TRANSLATION, "No mapping for the Unicode character exists in the target multi-byte code page."},
};
}  // namespace

// Serves system messages into a caller's buffer; nSize counts the terminator, the result does not.
// "Access is denied." has 17 characters, 19 with the line end, so it needs nSize of at least 20
// and returns 19.
DWORD FormatMessageA(DWORD dwFlags, LPCVOID /*lpSource*/, DWORD dwMessageId, DWORD /*dwLanguageId*/, LPSTR lpBuffer,
                     DWORD nSize, void* /*Arguments*/) {
  if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || (dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const SystemMessage& m : kMessages) {
    if (m.code != dwMessageId) continue;
    const std::string text = std::string(m.text) + "\r\n";
    if (text.size() + 1 > nSize) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
  }
  SetLastError(ERROR_MR_MID_NOT_FOUND);
  return 0;
}

std::string OvoSystemMessage(DWORD code) {
  if (code == ERROR_SUCCESS) return {};
  const DWORD saved = GetLastError();
  char buf[512];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, sizeof buf, nullptr);
  SetLastError(saved);
  // An unknown code gives n = 0 and so an empty text; buf, which is then unwritten, is not read.
  std::string text(buf, n);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}
