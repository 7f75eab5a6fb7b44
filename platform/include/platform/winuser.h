// Headless windows: handles with a rectangle, a parent, a window procedure
// and their own 32-bit pixels (a raster of platform/gdi), an invalid
// rectangle, a posted-message queue, keyboard and cursor state that tests set,
// menus, dialog items and message boxes. Nothing is shown on a screen.
//
// Coordinates: a window's rectangle is in its parent's client coordinates
// (screen coordinates for a window without parent); its client area is the
// whole rectangle (no frame), so client (0, 0) is the rectangle's top left.
// Mouse messages pack the client point into LPARAM: x in the low 16 bits, y
// in the next 16, each a signed 16-bit value (GET_X_LPARAM, GET_Y_LPARAM).
//
// Messages: SendMessage calls the window procedure at once; PostMessage
// queues. PeekMessage answers queued messages first, in order, then a
// WM_PAINT for a window with an invalid rectangle (parents before children,
// by creation); a handler that does not validate the window (BeginPaint does)
// gets WM_PAINT again. All windows belong to one user-interface thread.
//
// Dialog boxes, message boxes, file dialogs and tracked menus are answered by
// the dialog driver that a test installs (OvoSetDialogDriver); without one a
// message box answers IDOK, a file dialog and a modal dialog IDCANCEL, and a
// tracked menu chooses nothing (0).
#pragma once

#include <string>

#include "platform/gdi.h"
#include "platform/wintypes.h"

struct HWND__;
struct HMENU__;
using HWND = HWND__*;
using HMENU = HMENU__*;
using HINSTANCE = void*;

using WNDPROC = LRESULT (*)(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// ---------------------------------------------------------------- messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_USER = 0x0400;

// Key state flags of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F9 = 0x78;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(lo) & 0xFFFF) |
                                                ((static_cast<DWORD>(hi) & 0xFFFF) << 16)));
}
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELPARAM(lo, hi))); }
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(l))); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(l))); }

// ---------------------------------------------------------------- windows
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_DISABLED = 0x08000000u;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;

// A new window with the given rectangle (in the parent's client coordinates),
// style and procedure; user data travels with it (GetWindowUserData). The
// procedure gets WM_CREATE (LPARAM the user data) and then WM_SIZE; a
// WM_CREATE answer of -1 destroys the window again and gives null. A window
// starts invalid (it paints once). Null for an empty or negative size
// beyond 32767 pixels, or a parent that is no window.
HWND OvoCreateWindow(HWND hWndParent, const RECT& rect, DWORD dwStyle, WNDPROC proc, void* userData,
                     UINT nID = 0);
// WM_DESTROY to the window, then its children are destroyed (newest first),
// then WM_NCDESTROY; its queued messages go, the handle stops being a window.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
void* GetWindowUserData(HWND hWnd);
void SetWindowUserData(HWND hWnd, void* userData);
WNDPROC GetWindowProc(HWND hWnd);
HWND GetParent(HWND hWnd);
int GetDlgCtrlID(HWND hWnd);
// The child with the control id, or null.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
// The rectangle in screen coordinates.
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
// New rectangle in the parent's client coordinates; a size change resizes the
// pixels (kept where they overlap, white elsewhere), sends WM_SIZE and, with
// bRepaint, invalidates the window.
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
// Maps points between two windows' client coordinates (null: the screen);
// answers the x offset in the low word and the y offset in the high word.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
int GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLengthA(HWND hWnd);

// Drawing: a DC on the window's pixels in client coordinates; each GetDC gives
// a fresh DC (default state), which ReleaseDC deletes.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);
// BeginPaint gives a DC and the invalid rectangle, and validates the window.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
// Adds the rectangle (null: the whole client area) to the invalid rectangle
// (their bounding box).
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
// The invalid rectangle; FALSE (and an empty rectangle) when valid.
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Sends WM_PAINT now when the window is invalid.
BOOL UpdateWindow(HWND hWnd);

// Focus and capture.
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---------------------------------------------------------------- message queue
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(hWnd, Msg, wParam, lParam);
}
// FALSE for a handle that is no window (null posts to the thread).
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PostMessageA(hWnd, Msg, wParam, lParam);
}
void PostQuitMessage(int nExitCode);
// hWnd filters by window (null: any); wMsgFilterMin..Max by message (both 0:
// any). Never waits: FALSE when nothing matches.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
inline BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  return PeekMessageA(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}
// Removes the next message as PeekMessage does. Never waits: answers 0 for
// WM_QUIT and also, unlike a desktop, when nothing is queued (WM_NULL then).
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
LRESULT DispatchMessageA(const MSG* lpMsg);
inline LRESULT DispatchMessage(const MSG* lpMsg) { return DispatchMessageA(lpMsg); }
BOOL TranslateMessage(const MSG* lpMsg);
// The procedure's default answers: WM_PAINT validates, WM_CLOSE destroys,
// WM_GETTEXT and WM_SETTEXT use the window text; everything else 0.
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- input state
// High bit set while the key is down; low bit toggled by each press.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);
// Test control of the key state.
void OvoSetKeyState(int nVirtKey, bool down);
void OvoResetInput();
// FALSE (position unchanged) while tests make the cursor unreadable.
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);
void OvoSetCursorReadable(bool readable);

// ---------------------------------------------------------------- menus
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu with its sub-menus.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// With MF_POPUP, uIDNewItem is the sub-menu (then owned by this menu).
BOOL AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
int GetMenuItemCount(HMENU hMenu);
// The item's id; -1 (as UINT) for a sub-menu or a bad position.
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// By command: the first item with the id, sub-menus searched too.
// Answers the previous state (MF_CHECKED, MF_GRAYED | MF_DISABLED bits), or
// -1 (as UINT/DWORD) when no item matches.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
BOOL ModifyMenuA(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Sends WM_INITMENUPOPUP to the owner, asks the dialog driver which command
// is chosen, then with TPM_RETURNCMD answers its id (0: none); otherwise sends
// WM_COMMAND with the id to the owner (unless none) and answers TRUE.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

// ---------------------------------------------------------------- dialog items and boxes
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr WORD BN_CLICKED = 0;
constexpr WORD EN_CHANGE = 0x0300;
constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
// What a click on the item does: WM_COMMAND (id, BN_CLICKED) sent to the dialog.
BOOL OvoClickDlgItem(HWND hDlg, int nIDDlgItem);
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// Marks a modal dialog window ended with the result (its loop then stops).
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
// Whether EndDialog ran on the window, and with which result.
bool OvoDialogEnded(HWND hDlg, INT_PTR* pResult);

// What a file dialog asks and what it is answered.
struct OvoFileDialogRequest {
  bool open = true;            // open (true) or save dialog
  std::string defaultExt;      // without the dot
  std::string fileName;        // initial file name
  DWORD flags = 0;             // OFN_* flags
  std::string filter;          // "text|pattern|...||"
};

// Answers every box that would wait for a user. Installed by tests.
class OvoDialogDriver {
 public:
  virtual ~OvoDialogDriver() = default;
  // A modal dialog stands, initialised: drive it through its handle
  // (SetDlgItemTextA, CheckDlgButton, OvoClickDlgItem, EndDialog). A dialog
  // that is still open when this returns is cancelled.
  virtual void RunDialog(HWND hDlg, UINT nIDTemplate) = 0;
  // IDOK, IDCANCEL, IDYES ...
  virtual int MessageBox(LPCSTR text, LPCSTR caption, UINT type) = 0;
  // IDOK with path set to the chosen file, or IDCANCEL.
  virtual int FileDialog(const OvoFileDialogRequest& request, std::string& path) = 0;
  // The command id chosen from the pop-up menu, 0 for none.
  virtual UINT TrackPopupMenu(HMENU hMenu, int x, int y, HWND hOwner) = 0;
  // A modeless dialog was made, initialised and shown; it stays open when
  // this returns. A driver that acts on it posts its clicks
  // (PostMessageA of WM_COMMAND), which the program's message pump then
  // delivers. Does nothing unless a driver overrides it.
  virtual void ShowModeless(HWND hDlg, UINT nIDTemplate) { (void)hDlg, (void)nIDTemplate; }
};
// Installs the driver (null: none) and returns the one before.
OvoDialogDriver* OvoSetDialogDriver(OvoDialogDriver* driver);
OvoDialogDriver* OvoGetDialogDriver();
