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
#include "platform/kernel.h"

namespace {
thread_local DWORD tLastError = ERROR_SUCCESS;

using Clock = std::chrono::steady_clock;
// Read once during start-up below, so that "process start" does not depend on
// the first caller; a call from another library's start-up is safe as well.
Clock::time_point ProcessStart() {
  static const Clock::time_point start = Clock::now();
  return start;
}
[[maybe_unused]] const Clock::time_point kStartedAt = ProcessStart();

ULONGLONG ElapsedMs() {
  return static_cast<ULONGLONG>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ProcessStart()).count());
}

std::atomic<DWORD> gLastStamp{0};

struct SinkSlot {
  std::mutex mutex;
  DebugOutputSink sink;
};
SinkSlot& Sink() {
  static SinkSlot* slot = new SinkSlot;  // outlives static destruction
  return *slot;
}

void DefaultSink(std::string_view text) {
  if (std::getenv("OVO_DEBUG_OUTPUT") == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}
}  // namespace

DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD dwErrCode) { tLastError = dwErrCode; }

DWORD timeGetTime() {
  DWORD prev = gLastStamp.load(std::memory_order_relaxed);
  for (;;) {
    // +1 keeps the first stamp above 0, which callers read as "never".
    const auto real = static_cast<DWORD>(ElapsedMs() + 1);
    // Compared modulo 2^32, so the clock keeps counting across a wrap.
    const DWORD next = static_cast<std::int32_t>(real - prev) > 0 ? real : prev + 1;
    if (gLastStamp.compare_exchange_weak(prev, next, std::memory_order_relaxed)) return next;
  }
}

DWORD GetTickCount() { return static_cast<DWORD>(ElapsedMs()); }
ULONGLONG GetTickCount64() { return ElapsedMs(); }

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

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

LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength) {
  if (!lpString1 || !lpString2) return nullptr;
  if (iMaxLength <= 0) return lpString1;
  int i = 0;
  for (; i < iMaxLength - 1 && lpString2[i] != 0; ++i) lpString1[i] = lpString2[i];
  lpString1[i] = 0;
  return lpString1;
}

int lstrlenA(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  const char* env = std::getenv("TMPDIR");
  std::string path = (env && *env) ? env : "/tmp";
  if (path.back() != '/') path.push_back('/');
  const auto needed = static_cast<DWORD>(path.size() + 1);
  if (!lpBuffer || nBufferLength < needed) return needed;
  std::memcpy(lpBuffer, path.c_str(), needed);
  return needed - 1;
}
