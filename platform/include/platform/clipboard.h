// The clipboard of this process: one data block per format, handed over as
// global memory (platform/winmem.h). Text travels as CF_TEXT, a
// NUL-terminated string in the system code page.
//
// Ownership: SetClipboardData takes the block over (the caller must not
// free it); the clipboard frees it when it is emptied or replaced by data
// of the same format. GetClipboardData answers the clipboard's own block,
// which stays valid until the next EmptyClipboard or SetClipboardData of
// that format.
//
// Every call but IsClipboardFormatAvailable needs the clipboard open
// (OpenClipboard, then CloseClipboard); only one opener at a time. Calls
// while it is closed, a second OpenClipboard, and a null or unknown
// block answer FALSE / null and set ERROR_CLIPBOARD_NOT_OPEN or
// ERROR_INVALID_HANDLE.
#pragma once

#include "platform/winmem.h"
#include "platform/winuser.h"

constexpr UINT CF_TEXT = 1;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every block; the opener becomes the clipboard's owner.
BOOL EmptyClipboard();
// The block on success (now the clipboard's), null on failure (the block
// is then still the caller's).
HGLOBAL SetClipboardData(UINT format, HGLOBAL data);
// Null when the format is not there.
HGLOBAL GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
