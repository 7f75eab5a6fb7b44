// OpenClipboard, CloseClipboard, EmptyClipboard, SetClipboardData,
// GetClipboardData and IsClipboardFormatAvailable over one table of the
// process.
#include "platform/clipboard.h"

#include <map>
#include <mutex>

#include "platform/kernel.h"

namespace {
// Keeps one table of memory blocks keyed by format, shared by the whole process behind a single
// mutex. A caller opens the clipboard before it empties, sets or reads it, and a second open fails
// until the close. The availability test alone works while the clipboard is closed. Blocks stay in
// the table after a close, so the next open finds them.
struct Board {
  std::mutex lock;
  bool open = false;
  std::map<UINT, HGLOBAL> data;
};

Board& TheBoard() {
  static Board* b = new Board;  // outlives every static that uses it
  return *b;
}

// False (with the last error) while the clipboard is closed.
bool CheckOpen(const Board& b) {
  if (b.open) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

void FreeAll(Board& b) {
  for (auto& [format, block] : b.data) GlobalFree(block);
  b.data.clear();
}
}  // namespace

BOOL OpenClipboard(HWND) {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> guard(b.lock);
  if (b.open) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  b.open = true;
  return TRUE;
}

BOOL CloseClipboard() {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!CheckOpen(b)) return FALSE;
  b.open = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!CheckOpen(b)) return FALSE;
  FreeAll(b);
  return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL data) {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!CheckOpen(b)) return nullptr;
  // The lock only proves that the handle is a live block, before the old entry is touched.
  if (GlobalLock(data) == nullptr) return nullptr;  // null or not a live block
  GlobalUnlock(data);
  auto it = b.data.find(format);
  if (it != b.data.end()) {
    // A replaced block is freed here. Setting the same handle again must skip the free, or the
    // entry would name a freed block.
    if (it->second != data) GlobalFree(it->second);
    it->second = data;
  } else {
    b.data.emplace(format, data);
  }
  return data;
}

// The block stays in the table, so callers must not free it.
HGLOBAL GetClipboardData(UINT format) {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> guard(b.lock);
  if (!CheckOpen(b)) return nullptr;
  const auto it = b.data.find(format);
  return it == b.data.end() ? nullptr : it->second;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Board& b = TheBoard();
  std::lock_guard<std::mutex> guard(b.lock);
  return b.data.count(format) != 0 ? TRUE : FALSE;
}
