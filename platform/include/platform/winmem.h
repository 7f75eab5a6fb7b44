// Global memory blocks: the movable handles through which blobs cross the
// control's property exchange. A handle names a block of GlobalSize bytes;
// GlobalLock answers its address (stable while the block lives here, so
// "movable" only means the caller must lock before touching it) and counts
// locks, GlobalUnlock uncounts them. Every call checks its handle first: one
// that GlobalAlloc did not give, or that was freed, answers null / 0 / FALSE
// and sets ERROR_INVALID_HANDLE, never touching memory.
#pragma once

#include "platform/kernel.h"
#include "platform/wintypes.h"

using HGLOBAL = void*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

constexpr DWORD ERROR_NOT_LOCKED = 158;

// A block of dwBytes (0 allowed) bytes, zero-filled under GMEM_ZEROINIT;
// null when memory runs out. GMEM_FIXED blocks are handled alike.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The block's address (null for a bad handle); counts one lock.
LPVOID GlobalLock(HGLOBAL hMem);
// Uncounts one lock: TRUE while locks remain, FALSE when the last went (last
// error ERROR_SUCCESS) or the block was not locked (ERROR_NOT_LOCKED).
BOOL GlobalUnlock(HGLOBAL hMem);
// The block's size in bytes, 0 for a bad handle.
SIZE_T GlobalSize(HGLOBAL hMem);
// Frees the block: null on success, the handle itself when it was bad.
HGLOBAL GlobalFree(HGLOBAL hMem);
