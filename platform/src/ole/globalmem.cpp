// GlobalAlloc, GlobalLock, GlobalUnlock, GlobalSize and GlobalFree over a
// table of live blocks, so that stale or foreign handles are refused.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/kernel.h"
#include "platform/winmem.h"

namespace {
struct Block {
  SIZE_T size = 0;
  BYTE* data = nullptr;
  UINT locks = 0;
};

struct Table {
  std::mutex lock;
  std::unordered_map<HGLOBAL, Block> blocks;
};

Table& Blocks() {
  static Table* t = new Table;  // outlives every static that frees a block
  return *t;
}

// The live block of a handle, or null (with the last error set).
Block* Find(Table& t, HGLOBAL h) {
  const auto it = t.blocks.find(h);
  if (it == t.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &it->second;
}
}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  // One byte at least, so that every block has its own address as handle.
  BYTE* data = static_cast<BYTE*>(std::malloc(dwBytes ? dwBytes : 1));
  if (!data) return nullptr;
  if (uFlags & GMEM_ZEROINIT) std::memset(data, 0, dwBytes ? dwBytes : 1);
  Table& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  // The handle is the data address offset by one, so that code taking the
  // handle for the address is caught by the sanitizer rather than working.
  HGLOBAL h = data + 1;
  t.blocks[h] = Block{dwBytes, data, 0};
  return h;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Table& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, hMem);
  if (!b) return nullptr;
  ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Table& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, hMem);
  if (!b) return FALSE;
  if (b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->locks == 0) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  return TRUE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Table& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, hMem);
  return b ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  Table& t = Blocks();
  std::lock_guard<std::mutex> guard(t.lock);
  Block* b = Find(t, hMem);
  if (!b) return hMem;
  std::free(b->data);
  t.blocks.erase(hMem);
  return nullptr;
}
