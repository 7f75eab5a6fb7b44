// CWnd: creation, the shared window procedure, message-map dispatch, command
// routing and command UI of pop-ups; CClientDC, CPaintDC; CWinThread and
// CWinApp; the message pump; resources.
#include <cstring>

#include "platform/afxwnd.h"

// Wraps the handle-based window functions in CWnd objects and adds the application, resource and
// menu classes around them. CWnd::Create passes the object as the window's user data; the shared
// WndProc gets it back from there, and WindowProc sends commands to OnCommand and looks other
// messages up in the message maps. Window, DC and menu wrappers differ in who owns the handle, so
// attaching, detaching and destroying must happen in the order shown. Applications and resource
// tables register with a module state, through which the Afx functions find them.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

CWnd::~CWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // The object goes first: the window must not call back into it.
    ::SetWindowUserData(m_hWnd, nullptr);
    ::DestroyWindow(m_hWnd);
  }
}

// User data is an untyped pointer, so it is cast only when the window runs the shared procedure.
// Windows with another procedure and dead handles give null.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  return ::GetWindowProc(hWnd) == &CWnd::WndProc ? static_cast<CWnd*>(::GetWindowUserData(hWnd)) : nullptr;
}

BOOL CWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // One object serves one window at a time. The handle is stored by WndProc during WM_CREATE, not
  // here, so that creation handlers can already use it.
  if (m_hWnd) return FALSE;
  HWND h = OvoCreateWindow(pParentWnd ? pParentWnd->m_hWnd : nullptr, rect, dwStyle, &CWnd::WndProc, this, nID);
  return h ? TRUE : FALSE;
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* wnd = static_cast<CWnd*>(::GetWindowUserData(hWnd));
  // No object is attached once ~CWnd or the WM_NCDESTROY step has cleared the user data; later
  // messages then get default handling.
  if (!wnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  if (message == WM_CREATE) wnd->m_hWnd = hWnd;
  // Handlers can send further messages to the same window. The outer message is kept and put back
  // so that Default, called after a nested send, still passes on the right one.
  const MSG saved = wnd->m_currentMsg;
  wnd->m_currentMsg = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT r = 0;
  try {
    r = wnd->WindowProc(message, wParam, lParam);
  } catch (...) {
    wnd->m_currentMsg = saved;
    throw;
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowUserData(hWnd, nullptr);
    // The links between window and object are cut before PostNcDestroy. If that deletes the
    // object, ~CWnd finds no handle to destroy, and nothing after the call may touch wnd.
    wnd->m_hWnd = nullptr;
    wnd->PostNcDestroy();  // may delete the object
    return r;
  }
  wnd->m_currentMsg = saved;
  return r;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return DefWindowProc(message, wParam, lParam);
  }
  // Walks from the most derived map to its bases and stops at the first match, so a derived class
  // overrides its base. An entry with a null pfn ends each table.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->nMessage == message && message != WM_COMMAND && message != OVO_MSG_OLEVERB)
        return e->pfn(this, wParam, lParam);
    }
  }
  return DefWindowProc(message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  // Menus and accelerators send code 0; controls their notification code.
  const int nCode = lParam ? static_cast<int>(HIWORD(wParam)) : CN_COMMAND;
  if (nID == 0) return FALSE;
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

void CWnd::OnInitMenuPopup(HMENU hPopupMenu, UINT /*nIndex*/, BOOL bSysMenu) {
  if (bSysMenu || !::IsMenu(hPopupMenu)) return;
  CMenu view;
  // The view borrows the pop-up and does not own it, so the caller's menu survives even if an
  // update handler throws before Detach.
  view.Attach(hPopupMenu);
  CCmdUI state;
  state.m_pMenu = &view;
  state.m_nIndexMax = view.GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = view.GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0 || state.m_nID == 0xFFFFFFFFu) continue;  // separators and sub-menus
    state.DoUpdate(this, FALSE);
  }
  view.Detach();
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  // A failed call still leaves a defined, empty rectangle for the caller.
  if (!::GetClientRect(m_hWnd, lpRect) && lpRect) *lpRect = RECT{0, 0, 0, 0};
}
void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (!::GetWindowRect(m_hWnd, lpRect) && lpRect) *lpRect = RECT{0, 0, 0, 0};
}
void CWnd::ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
// A RECT is laid out as two points, left/top and right/bottom, so both corners are shifted in one
// call.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CWnd::ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}
void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  if (lpRect) ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL bEnable) { return ::EnableWindow(m_hWnd, bEnable); }
CWnd* CWnd::GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }
CWnd* CWnd::SetFocus() { return FromHandlePermanent(::SetFocus(m_hWnd)); }
CWnd* CWnd::SetCapture() { return FromHandlePermanent(::SetCapture(m_hWnd)); }
void CWnd::SetWindowText(LPCSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }
void CWnd::GetWindowText(CString& rString) const {
  const int n = ::GetWindowTextLengthA(m_hWnd);
  ::GetWindowTextA(m_hWnd, rString.GetBuffer(n), n + 1);
  rString.ReleaseBuffer(n);
}
CWnd* CWnd::GetDlgItem(int nID) const { return FromHandlePermanent(::GetDlgItem(m_hWnd, nID)); }
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::PostMessageA(m_hWnd, message, wParam, lParam) : FALSE;
}

CDC* CWnd::GetDC() {
  HDC h = ::GetDC(m_hWnd);
  if (!h) return nullptr;
  auto* dc = new CDC;
  dc->Attach(h);
  // The same handle serves for output and for attribute queries. The object belongs to the caller
  // until it is passed to ReleaseDC, which deletes it.
  dc->SetAttribDC(h);
  return dc;
}

int CWnd::ReleaseDC(CDC* pDC) {
  if (!pDC) return 0;
  // The handle is taken out before the wrapper is deleted, because ::ReleaseDC deletes it
  // afterwards and it must not be freed twice.
  HDC h = pDC->Detach();
  pDC->SetAttribDC(nullptr);
  delete pDC;
  return ::ReleaseDC(m_hWnd, h);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  HDC h = ::GetDC(m_hWnd);
  // A missing window or one with an empty client area has no pixels and so no DC. The constructor
  // throws, and the destructor does not run.
  if (!h) AfxThrowNotSupportedException();
  Attach(h);
  SetAttribDC(h);
}

CClientDC::~CClientDC() {
  HDC h = Detach();
  SetAttribDC(nullptr);
  ::ReleaseDC(m_hWnd, h);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  HDC h = ::BeginPaint(m_hWnd, &m_ps);
  if (!h) AfxThrowNotSupportedException();
  Attach(h);
  SetAttribDC(h);
}

CPaintDC::~CPaintDC() {
  // The handle is also held in m_ps, and EndPaint releases it from there, so the detached value is
  // not needed.
  Detach();
  SetAttribDC(nullptr);
  ::EndPaint(m_hWnd, &m_ps);
}

// ---------------------------------------------------------------- application
BOOL CWinThread::PumpMessage() {
  // Handles at most one message and does not wait. FALSE means either that nothing was pending or
  // that WM_QUIT was taken off.
  if (!::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_REMOVE)) return FALSE;
  if (m_msgCur.message == WM_QUIT) return FALSE;
  ::TranslateMessage(&m_msgCur);
  ::DispatchMessageA(&m_msgCur);
  return TRUE;
}

CWinApp::CWinApp(LPCSTR lpszAppName) : m_pszAppName(lpszAppName), m_pAppModuleState(AfxModuleStateOf(this)) {
  // The newest application object becomes the current one of its module; the destructor clears the
  // entry only if it still points to this object.
  m_pAppModuleState->m_pCurrentWinApp = this;
  m_pAppModuleState->m_lpszCurrentAppName = lpszAppName;
  m_hInstance = m_pAppModuleState->m_hCurrentInstanceHandle;
}

CWinApp::~CWinApp() {
  if (m_hDevMode) GlobalFree(m_hDevMode);
  if (m_hDevNames) GlobalFree(m_hDevNames);
  if (m_pAppModuleState->m_pCurrentWinApp == this) {
    m_pAppModuleState->m_pCurrentWinApp = nullptr;
    m_pAppModuleState->m_lpszCurrentAppName = nullptr;
  }
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

BOOL AfxPumpMessage() {
  MSG msg{};
  if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return FALSE;
  if (msg.message == WM_QUIT) return FALSE;
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
  return TRUE;
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
  CWinApp* app = AfxGetApp();
  // Without an application, or without a name for it, the caption is empty.
  return ::MessageBoxA(nullptr, lpszText, app && app->m_pszAppName ? app->m_pszAppName : "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  const char* text = AfxFindStringResource(nIDPrompt);
  // An unknown id still shows the box, with empty text.
  return AfxMessageBox(text ? text : "", nType, nIDHelp);
}

// ---------------------------------------------------------------- resources
OvoResourceRegistrar::OvoResourceRegistrar(const OvoResourceTable& table)
    : m_pState(AfxModuleStateOf(this)), m_pTable(&table) {
  // Only the address is stored, so the table must outlive the registrar. The lookups go through
  // tables in order of registration, and the first match wins when an id occurs twice.
  m_pState->m_resources.push_back(&table);
}

OvoResourceRegistrar::~OvoResourceRegistrar() { std::erase(m_pState->m_resources, m_pTable); }

const char* AfxFindStringResource(UINT nID) {
  for (const OvoResourceTable* t : AfxGetModuleState()->m_resources)
    for (std::size_t i = 0; i < t->stringCount; ++i)
      if (t->strings[i].id == nID) return t->strings[i].text;
  return nullptr;
}

const OvoMenuTemplate* AfxFindMenuResource(UINT nID) {
  for (const OvoResourceTable* t : AfxGetModuleState()->m_resources)
    for (std::size_t i = 0; i < t->menuCount; ++i)
      if (t->menus[i].id == nID) return &t->menus[i];
  return nullptr;
}

const OvoDialogTemplate* AfxFindDialogResource(UINT nID) {
  for (const OvoResourceTable* t : AfxGetModuleState()->m_resources)
    for (std::size_t i = 0; i < t->dialogCount; ++i)
      if (t->dialogs[i].id == nID) return &t->dialogs[i];
  return nullptr;
}

const OvoBinaryTemplate* AfxFindBinaryResource(const char* type, UINT nID) {
  if (type == nullptr) return nullptr;
  for (const OvoResourceTable* t : AfxGetModuleState()->m_resources)
    for (std::size_t i = 0; i < t->binaryCount; ++i)
      if (t->binaries[i].id == nID && std::strcmp(t->binaries[i].type, type) == 0) return &t->binaries[i];
  return nullptr;
}

BOOL AfxLoadString(UINT nID, CString& rString) {
  const char* text = AfxFindStringResource(nID);
  // A missing string leaves rString as it was.
  if (!text) return FALSE;
  rString = text;
  return TRUE;
}

HMENU AfxLoadMenu(UINT nID) {
  const OvoMenuTemplate* t = AfxFindMenuResource(nID);
  if (!t) return nullptr;
  // Items are appended to the innermost open menu; a pop-up entry opens a
  // new one, OvoMenuEnd closes it. Unbalanced templates give null.
  std::vector<HMENU> open{::CreateMenu()};
  std::vector<const OvoMenuItemTemplate*> titles;
  bool ok = true;
  for (std::size_t i = 0; i < t->count && ok; ++i) {
    const OvoMenuItemTemplate& it = t->items[i];
    if (it.flags & OvoMenuEnd) {
      if (open.size() < 2) {
        ok = false;
        break;
      }
      HMENU sub = open.back();
      open.pop_back();
      // A pop-up joins its parent only when its end entry is reached, with the title and the
      // grayed or disabled flags of its opening entry. For a pop-up, one item and an end, the
      // stack holds 1, 2, 2 and then 1 menus.
      ok = ::AppendMenuA(open.back(), MF_POPUP | (titles.back()->flags & (MF_GRAYED | MF_DISABLED)),
                         reinterpret_cast<UINT_PTR>(sub), titles.back()->text) != FALSE;
      titles.pop_back();
    } else if (it.flags & MF_POPUP) {
      open.push_back(::CreatePopupMenu());
      titles.push_back(&it);
    } else {
      ok = ::AppendMenuA(open.back(), it.flags, it.id, it.text) != FALSE;
    }
  }
  // More than one open menu here means a pop-up was never closed. The menus still on the stack are
  // not attached to each other, so each is destroyed separately.
  if (!ok || open.size() != 1) {
    for (HMENU m : open) ::DestroyMenu(m);
    return nullptr;
  }
  return open.front();
}

// ---------------------------------------------------------------- menus
CMenu::~CMenu() {
  if (m_bOwned && m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu) return FALSE;
  m_hMenu = ::CreatePopupMenu();
  m_bOwned = true;
  return m_hMenu ? TRUE : FALSE;
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
  if (m_hMenu) return FALSE;
  m_hMenu = AfxLoadMenu(nIDResource);
  m_bOwned = m_hMenu != nullptr;
  return m_hMenu ? TRUE : FALSE;
}

BOOL CMenu::Attach(HMENU hMenu) {
  if (m_hMenu || !::IsMenu(hMenu)) return FALSE;
  m_hMenu = hMenu;
  // An attached menu stays the property of whoever made it; the destructor leaves it alone. Menus
  // from CreatePopupMenu and LoadMenu are owned.
  m_bOwned = false;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  m_bOwned = false;
  // Pointers handed out by GetSubMenu die here, as the views belong to this object.
  m_subViews.clear();
  return h;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  m_subViews.clear();
  const BOOL r = ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  m_bOwned = false;
  return r;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
UINT CMenu::GetMenuItemCount() const {
  const int n = ::GetMenuItemCount(m_hMenu);
  // A failed count becomes 0. Cast directly, -1 would be 4294967295 and send the loop in
  // OnInitMenuPopup far past the end.
  return n < 0 ? 0 : static_cast<UINT>(n);
}
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call has no buffer and only asks for the length; the second fetches the text with
  // room for the terminator.
  const int n = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(n), n + 1, nFlags);
  rString.ReleaseBuffer(n);
  return n;
}

CMenu* CMenu::GetSubMenu(int nPos) {
  HMENU sub = ::GetSubMenu(m_hMenu, nPos);
  if (!sub) return nullptr;
  // Repeated calls for the same sub-menu return the same view. Each view is allocated separately,
  // so earlier pointers stay valid when the list grows, and it only borrows the handle, which its
  // parent menu owns.
  for (auto& v : m_subViews)
    if (v->m_hMenu == sub) return v.get();
  m_subViews.push_back(std::make_unique<CMenu>());
  m_subViews.back()->Attach(sub);
  return m_subViews.back().get();
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
