// Headless windows: the handle table, rectangles and coordinate mapping,
// pixels and DCs, invalidation, the posted queue, input state, focus and
// capture, dialog items and the dialog driver.
#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/winuser.h"

namespace {
// Emulates a window system inside the process: records sit in a map under generated handles, and
// the public functions resolve a handle through Find before they touch a record. Each window
// paints into a bitmap of its own, which GetDC selects into a fresh memory DC. Sent messages call
// the window procedure at once, while posted ones wait in a single queue that PeekMessageA reads
// before it reports a quit or makes up a WM_PAINT from the invalid flags. Handlers may destroy
// windows, so code that goes on after a call to a procedure looks the handle up again or checks
// it.
struct Window {
  HWND handle = nullptr;
  HWND parent = nullptr;
  std::vector<HWND> children;  // creation order
  RECT rect{};                 // in the parent's client coordinates
  DWORD style = 0;
  WNDPROC proc = nullptr;
  void* userData = nullptr;
  int id = 0;
  std::string text;
  UINT check = BST_UNCHECKED;
  HDC pixels = nullptr;        // a raster DC of the client size: the reference of the window's DCs
  HBITMAP bitmap = nullptr;    // the client area's pixels, selected into each DC GetDC gives
  bool invalid = false;
  // Bounding box of the area still to paint, in client coordinates. It is zeroed whenever the
  // invalid flag is cleared.
  RECT invalidRect{};
  bool erase = false;
  // Set on entry to DestroyWindow and not cleared again. It stops a second destruction from inside
  // a handler and keeps PeekMessageA from making paint messages for a dying window.
  bool destroying = false;
  bool dialogEnded = false;
  INT_PTR dialogResult = 0;
  std::uint64_t order = 0;  // creation order, for paint order
};

struct State {
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::deque<MSG> queue;
  // Handles grow by 0x10 from here (0x10000, 0x10010, ...) and are not handed out again after a
  // window dies, so a stale handle fails in Find instead of reaching a newer window.
  std::uintptr_t nextHandle = 0x10000;
  std::uint64_t nextOrder = 0;
  bool quitPosted = false;
  int quitCode = 0;
  std::map<int, SHORT> keys;
  POINT cursor{0, 0};
  bool cursorReadable = true;
  HWND focus = nullptr;
  HWND capture = nullptr;
  OvoDialogDriver* driver = nullptr;
};

State& S() {
  static State* s = new State;  // outlives static windows of other libraries
  return *s;
}

Window* Find(HWND h) {
  auto& w = S().windows;
  const auto it = w.find(h);
  return it == w.end() ? nullptr : it->second.get();
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The screen position of the window's client origin.
POINT Origin(const Window* w) {
  POINT p{0, 0};
  while (w) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    w = Find(w->parent);
  }
  return p;
}

// A white raster of the size (nothing for an empty size); the old pixels are
// copied where they overlap.
void MakePixels(Window& w, int width, int height, int oldWidth = 0, int oldHeight = 0) {
  HDC ref = width > 0 && height > 0 ? OvoCreateRasterDC(width, height) : nullptr;
  HBITMAP bm = ref ? CreateCompatibleBitmap(ref, width, height) : nullptr;
  if (bm) {
    HDC dc = CreateCompatibleDC(ref);
    HGDIOBJ old = SelectObject(dc, bm);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (w.bitmap) {
      // The old bitmap needs a DC of its own because the new one is selected in dc. Going from
      // 100x80 to 60x120 copies 60x80 pixels and leaves the lower 40 rows white.
      HDC from = CreateCompatibleDC(ref);
      HGDIOBJ prev = SelectObject(from, w.bitmap);
      BitBlt(dc, 0, 0, std::min(width, oldWidth), std::min(height, oldHeight), from, 0, 0, SRCCOPY);
      SelectObject(from, prev);
      DeleteDC(from);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  if (w.bitmap) DeleteObject(w.bitmap);
  if (w.pixels) DeleteDC(w.pixels);
  // The reference DC and the bitmap are either both set or both null, which is why GetDC tests the
  // bitmap alone. An empty size or a failed allocation leaves the window without pixels.
  w.pixels = bm ? ref : nullptr;
  w.bitmap = bm;
  if (!bm && ref) DeleteDC(ref);
}

// A null hWnd matches messages of every window, and a range of 0 to 0 matches every message;
// otherwise both bounds are inclusive.
bool InFilter(const MSG& m, HWND hWnd, UINT lo, UINT hi) {
  if (hWnd && m.hwnd != hWnd) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

MSG MakeMsg(HWND h, UINT msg, WPARAM w, LPARAM l) {
  MSG m{h, msg, w, l, GetTickCount(), S().cursor};
  return m;
}
}  // namespace

// ---------------------------------------------------------------- windows
HWND OvoCreateWindow(HWND hWndParent, const RECT& rect, DWORD dwStyle, WNDPROC proc, void* userData, UINT nID) {
  State& s = S();
  Window* parent = hWndParent ? Find(hWndParent) : nullptr;
  if (hWndParent && !parent) return nullptr;
  const int w = Width(rect), h = Height(rect);
  // WM_SIZE carries width and height as 16-bit words, so larger sizes could not be passed on
  // intact. MoveWindow keeps the same limit.
  if (w < 0 || h < 0 || w > 32767 || h > 32767) return nullptr;
  auto win = std::make_unique<Window>();
  win->handle = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 0x10;
  win->parent = hWndParent;
  win->rect = rect;
  win->style = dwStyle;
  win->proc = proc;
  win->userData = userData;
  win->id = static_cast<int>(nID);
  MakePixels(*win, w, h);
  win->invalid = true;
  win->invalidRect = RECT{0, 0, w, h};
  win->erase = true;
  win->order = s.nextOrder++;
  HWND handle = win->handle;
  // The record goes into the map and into the parent's list before WM_CREATE is sent, because the
  // handler already needs to find its own window through the handle.
  s.windows[handle] = std::move(win);
  if (parent) parent->children.push_back(handle);
  if (proc) {
    // A result of -1 from WM_CREATE refuses the window, which is then torn down with the usual
    // destroy messages. The handler may also have destroyed it by itself, hence the IsWindow
    // checks before WM_SIZE and before the handle is returned.
    if (proc(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(userData)) == -1) {
      DestroyWindow(handle);
      return nullptr;
    }
    if (IsWindow(handle)) proc(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
  }
  return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  // A WM_DESTROY handler that destroys its own window again ends here with FALSE instead of
  // recursing.
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  State& s = S();
  if (w->proc) w->proc(hWnd, WM_DESTROY, 0, 0);
  // Children newest first; a handler may have destroyed some already.
  while (true) {
    w = Find(hWnd);
    if (!w || w->children.empty()) break;
    HWND child = w->children.back();
    // The child leaves the list before it is destroyed, so the loop moves on even when the nested
    // call returns FALSE because that child is already being destroyed further up the stack.
    w->children.pop_back();
    DestroyWindow(child);
  }
  w = Find(hWnd);
  if (!w) return TRUE;
  if (w->proc) w->proc(hWnd, WM_NCDESTROY, 0, 0);
  w = Find(hWnd);
  if (!w) return TRUE;
  if (Window* p = Find(w->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), hWnd), c.end());
  }
  // Drop what still refers to the handle before the record goes: posted messages, focus and
  // capture. Otherwise PeekMessageA could deliver a message for a window that no longer exists.
  std::erase_if(s.queue, [hWnd](const MSG& m) { return m.hwnd == hWnd; });
  if (s.focus == hWnd) s.focus = nullptr;
  if (s.capture == hWnd) s.capture = nullptr;
  if (w->bitmap) DeleteObject(w->bitmap);
  if (w->pixels) DeleteDC(w->pixels);
  s.windows.erase(hWnd);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return Find(hWnd) ? TRUE : FALSE; }

void* GetWindowUserData(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->userData : nullptr;
}

void SetWindowUserData(HWND hWnd, void* userData) {
  if (Window* w = Find(hWnd)) w->userData = userData;
}

WNDPROC GetWindowProc(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->proc : nullptr;
}

HWND GetParent(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->parent : nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? w->id : 0;
}

// Searches direct children only, in creation order, so with duplicate ids the earliest created
// child wins. The dialog item functions below build on this lookup and pass its null on when there
// is no such item.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  Window* w = Find(hDlg);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    const Window* child = Find(c);
    if (child && child->id == nIDDlgItem) return c;
  }
  return nullptr;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // The result is the previous visibility, not success. Only the style bit changes: no message is
  // sent and nothing is invalidated.
  const BOOL was = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) {
    w->style &= ~WS_VISIBLE;
  } else {
    w->style |= WS_VISIBLE;
  }
  return was;
}

BOOL IsWindowVisible(HWND hWnd) {
  Window* w = Find(hWnd);
  return (w && (w->style & WS_VISIBLE)) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // Reports whether the window was disabled before the call, so enabling a disabled window returns
  // TRUE.
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (bEnable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Window* w = Find(hWnd);
  return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window* w = Find(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = RECT{0, 0, Width(w->rect), Height(w->rect)};
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window* w = Find(hWnd);
  if (!w || !lpRect) return FALSE;
  const POINT o = Origin(w);
  *lpRect = RECT{o.x, o.y, o.x + Width(w->rect), o.y + Height(w->rect)};
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  Window* w = Find(hWnd);
  if (!w || nWidth < 0 || nHeight < 0 || nWidth > 32767 || nHeight > 32767) return FALSE;
  const int oldWidth = Width(w->rect), oldHeight = Height(w->rect);
  const bool resized = nWidth != oldWidth || nHeight != oldHeight;
  w->rect = RECT{x, y, x + nWidth, y + nHeight};
  if (resized) {
    MakePixels(*w, nWidth, nHeight, oldWidth, oldHeight);
    // Clamp the pending area to the new size, so that BeginPaint does not report pixels outside
    // the client area: a right edge of 100 becomes 60 when the width shrinks to 60.
    w->invalidRect = RECT{std::min<LONG>(w->invalidRect.left, nWidth), std::min<LONG>(w->invalidRect.top, nHeight),
                          std::min<LONG>(w->invalidRect.right, nWidth), std::min<LONG>(w->invalidRect.bottom, nHeight)};
    if (w->proc) w->proc(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(nWidth, nHeight));
  }
  // Goes through the handle rather than w, since the WM_SIZE handler may have destroyed the
  // window.
  if (bRepaint) InvalidateRect(hWnd, nullptr, TRUE);
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  Window* w = Find(hWnd);
  if (!w || !lpPoint) return FALSE;
  const POINT o = Origin(w);
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  Window* w = Find(hWnd);
  if (!w || !lpPoint) return FALSE;
  const POINT o = Origin(w);
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  // A null window stands for the screen and keeps the origin (0,0). From a window at (105,57) to
  // one at (100,50) each point moves by (5,7), and the result packs 5 in the low word and 7 in the
  // high word. An unknown handle returns 0 and leaves the points alone.
  POINT from{0, 0}, to{0, 0};
  if (hWndFrom) {
    Window* w = Find(hWndFrom);
    if (!w) return 0;
    from = Origin(w);
  }
  if (hWndTo) {
    Window* w = Find(hWndTo);
    if (!w) return 0;
    to = Origin(w);
  }
  const LONG dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  return static_cast<int>(MAKELPARAM(dx, dy));
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  w->text = lpString ? lpString : "";
  return TRUE;
}

int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
  Window* w = Find(hWnd);
  if (!w || !lpString || nMaxCount <= 0) return 0;
  // One place is kept for the terminator: "hello" with nMaxCount 4 copies "hel" and returns 3.
  const int n = std::min<int>(static_cast<int>(w->text.size()), nMaxCount - 1);
  std::memcpy(lpString, w->text.data(), static_cast<std::size_t>(n));
  lpString[n] = '\0';
  return n;
}

int GetWindowTextLengthA(HWND hWnd) {
  Window* w = Find(hWnd);
  return w ? static_cast<int>(w->text.size()) : 0;
}

// ---------------------------------------------------------------- drawing
HDC GetDC(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w || !w->bitmap) return nullptr;
  // Each call makes a new DC on the same bitmap, so drawing through one is seen through the
  // others. The caller must hand it to ReleaseDC, which deletes it.
  HDC dc = CreateCompatibleDC(w->pixels);
  if (!dc) return nullptr;
  SelectObject(dc, w->bitmap);
  return dc;
}

int ReleaseDC(HWND /*hWnd*/, HDC hDC) { return hDC && DeleteDC(hDC) ? 1 : 0; }

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint) {
  Window* w = Find(hWnd);
  if (!w || !lpPaint) return nullptr;
  std::memset(lpPaint, 0, sizeof(*lpPaint));
  lpPaint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  lpPaint->fErase = w->erase ? TRUE : FALSE;
  // The pending area is cleared before the caller draws, so an InvalidateRect made while painting
  // asks for another WM_PAINT. The DC is not clipped to rcPaint, and erasing is left to the caller
  // through fErase.
  w->invalid = false;
  w->erase = false;
  w->invalidRect = RECT{0, 0, 0, 0};
  lpPaint->hdc = GetDC(hWnd);
  return lpPaint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint) return FALSE;
  if (lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
  return TRUE;
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  RECT r{0, 0, Width(w->rect), Height(w->rect)};
  if (lpRect) IntersectRect(&r, &r, lpRect);
  if (IsRectEmpty(&r)) return TRUE;
  if (w->invalid) {
    // Pending areas merge into one bounding box: {0,0,10,10} and {50,50,60,60} become {0,0,60,60}.
    // An erase request stays set until the area is painted or validated.
    UnionRect(&w->invalidRect, &w->invalidRect, &r);
  } else {
    w->invalidRect = r;
  }
  w->invalid = true;
  w->erase = w->erase || bErase;
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  // The invalid area is one rectangle: validating a part that covers it
  // whole validates the window, any other part leaves it as it is.
  RECT cover{};
  // The union equals lpRect only if lpRect contains the invalid area. With {10,10,20,20} invalid,
  // {0,0,50,50} validates it, while {0,0,15,50} gives the union {0,0,20,50} and changes nothing.
  if (!lpRect || (UnionRect(&cover, lpRect, &w->invalidRect) && cover.left == lpRect->left &&
                  cover.top == lpRect->top && cover.right == lpRect->right && cover.bottom == lpRect->bottom)) {
    w->invalid = false;
    w->erase = false;
    w->invalidRect = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL /*bErase*/) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  if (lpRect) *lpRect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hWnd) {
  Window* w = Find(hWnd);
  if (!w) return FALSE;
  if (w->invalid && w->proc) w->proc(hWnd, WM_PAINT, 0, 0);
  return TRUE;
}

// ---------------------------------------------------------------- focus and capture
HWND SetFocus(HWND hWnd) {
  State& s = S();
  HWND old = s.focus;
  if (hWnd && !Find(hWnd)) return nullptr;
  if (old == hWnd) return old;
  // The new focus is stored before either message goes out, so a WM_KILLFOCUS handler that calls
  // GetFocus already sees the window that gains it.
  s.focus = hWnd;
  if (old && Find(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (hWnd) SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return S().focus; }

HWND SetCapture(HWND hWnd) {
  State& s = S();
  HWND old = s.capture;
  s.capture = Find(hWnd) ? hWnd : nullptr;
  return old;
}

BOOL ReleaseCapture() {
  S().capture = nullptr;
  return TRUE;
}

HWND GetCapture() { return S().capture; }

// ---------------------------------------------------------------- messages
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hWnd);
  if (!w) return 0;
  if (!w->proc) return DefWindowProcA(hWnd, Msg, wParam, lParam);
  return w->proc(hWnd, Msg, wParam, lParam);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd && !Find(hWnd)) {
    SetLastError(1400);  // invalid window handle
    return FALSE;
  }
  S().queue.push_back(MakeMsg(hWnd, Msg, wParam, lParam));
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  State& s = S();
  s.quitPosted = true;
  s.quitCode = nExitCode;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  State& s = S();
  // Takes the first posted message that passes the filter, which may lie behind others that do
  // not. Without PM_REMOVE it stays in the queue and is found again.
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (!InFilter(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
    *lpMsg = *it;
    if (wRemoveMsg & PM_REMOVE) s.queue.erase(it);
    return TRUE;
  }
  // The quit flag counts only once no posted message matches. The window filter is left out, so a
  // caller that asks for one window still sees WM_QUIT, but the message range can hide it.
  if (s.quitPosted && InFilter(MakeMsg(nullptr, WM_QUIT, 0, 0), nullptr, wMsgFilterMin, wMsgFilterMax)) {
    *lpMsg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0);
    if (wRemoveMsg & PM_REMOVE) s.quitPosted = false;
    return TRUE;
  }
  // Paint for the earliest created invalid window that matches.
  const Window* best = nullptr;
  for (const auto& [h, w] : s.windows) {
    if (!w->invalid || !w->proc || w->destroying) continue;
    if (!InFilter(MakeMsg(h, WM_PAINT, 0, 0), hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
    if (!best || w->order < best->order) best = w.get();
  }
  if (best) {
    *lpMsg = MakeMsg(best->handle, WM_PAINT, 0, 0);
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return FALSE;
  // Does not wait. An empty queue gives FALSE with WM_NULL in lpMsg, so a caller must look at the
  // message to tell this from WM_QUIT.
  if (!PeekMessageA(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
    *lpMsg = MakeMsg(nullptr, WM_NULL, 0, 0);
    return FALSE;
  }
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL TranslateMessage(const MSG* /*lpMsg*/) { return FALSE; }

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_PAINT:
      // Validating here stops PeekMessageA from producing the same paint again for a window that
      // does not handle WM_PAINT.
      ValidateRect(hWnd, nullptr);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SETTEXT:
      return SetWindowTextA(hWnd, reinterpret_cast<LPCSTR>(lParam));
    case WM_GETTEXT:
      return GetWindowTextA(hWnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case BM_GETCHECK: {
      const Window* w = Find(hWnd);
      return w ? w->check : 0;
    }
    case BM_SETCHECK:
      if (Window* w = Find(hWnd)) w->check = static_cast<UINT>(wParam);
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- input state
SHORT GetKeyState(int nVirtKey) {
  const auto& k = S().keys;
  const auto it = k.find(nVirtKey);
  return it == k.end() ? 0 : it->second;
}

SHORT GetAsyncKeyState(int vKey) { return static_cast<SHORT>(GetKeyState(vKey) & static_cast<SHORT>(0x8000)); }

void OvoSetKeyState(int nVirtKey, bool down) {
  SHORT& k = S().keys[nVirtKey];
  const bool wasDown = (k & static_cast<SHORT>(0x8000)) != 0;
  SHORT toggle = static_cast<SHORT>(k & 1);
  // The high bit means down, and the low bit flips only on a change from up to down, so a repeated
  // down leaves it alone. Down, up, down gives 0x8001, 0x0001, 0x8000.
  if (down && !wasDown) toggle = static_cast<SHORT>(toggle ^ 1);
  k = static_cast<SHORT>((down ? static_cast<SHORT>(0x8000) : 0) | toggle);
}

void OvoResetInput() {
  State& s = S();
  // Puts back keys and cursor only; focus, capture and the posted queue keep their state.
  s.keys.clear();
  s.cursor = POINT{0, 0};
  s.cursorReadable = true;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  State& s = S();
  if (!lpPoint || !s.cursorReadable) return FALSE;
  *lpPoint = s.cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  S().cursor = POINT{x, y};
  return TRUE;
}

void OvoSetCursorReadable(bool readable) { S().cursorReadable = readable; }

// ---------------------------------------------------------------- dialog items and boxes
BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  return SetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  if (!item) return FALSE;
  // Sent as a message so that an item with its own procedure can handle it. The state lands in the
  // check field when it reaches DefWindowProcA.
  SendMessageA(item, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL OvoClickDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!Find(hDlg)) return FALSE;
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  // The command is sent even when no item has the id; lParam is then 0, which CWnd::OnCommand
  // reads as a menu command.
  SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nIDDlgItem, BN_CLICKED), reinterpret_cast<LPARAM>(item));
  return TRUE;
}

int MessageBoxA(HWND /*hWnd*/, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  OvoDialogDriver* d = S().driver;
  // With no driver installed the box answers IDOK at once, whatever buttons uType asks for.
  return d ? d->MessageBox(lpText ? lpText : "", lpCaption ? lpCaption : "", uType) : IDOK;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  Window* w = Find(hDlg);
  if (!w) return FALSE;
  // Only records the result. The window lives on until someone destroys it, and OvoDialogEnded
  // reads the result while it exists; a second call overwrites the first.
  w->dialogEnded = true;
  w->dialogResult = nResult;
  return TRUE;
}

bool OvoDialogEnded(HWND hDlg, INT_PTR* pResult) {
  Window* w = Find(hDlg);
  if (!w || !w->dialogEnded) return false;
  if (pResult) *pResult = w->dialogResult;
  return true;
}

OvoDialogDriver* OvoSetDialogDriver(OvoDialogDriver* driver) {
  OvoDialogDriver* old = S().driver;
  S().driver = driver;
  return old;
}

OvoDialogDriver* OvoGetDialogDriver() { return S().driver; }
