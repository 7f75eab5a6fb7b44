// Windows of the class library over the headless windows of
// platform/winuser.h: CWnd with its message map, the application object
// CWinApp, menus (CMenu), modal dialogs (CDialog with data exchange) and the
// file dialog, message boxes, the message pump and the resource tables.
//
// A CWnd is attached to at most one window handle; the handle's user data
// points back at it. Messages reach CWnd::WindowProc, which hands WM_COMMAND
// to OnCommand (and from there OnCmdMsg) and everything else to the message
// map (CWnd's own answers WM_INITMENUPOPUP with the command-UI walk of the
// pop-up); unhandled
// messages go to DefWindowProc. Destroying the window detaches the CWnd
// (PostNcDestroy runs last; the default does nothing: CWnd objects are owned
// by their creators).
//
// Resources are C++ tables that each library registers for its module state
// (OvoResourceRegistrar); look-ups go to the current module's table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/afxcmd.h"
#include "platform/afxgdi.h"
#include "platform/printdlg.h"
#include "platform/winuser.h"

// ---------------------------------------------------------------- resources
// A menu template: items in order; MF_POPUP opens a sub-menu whose items
// follow up to the matching OvoMenuEnd entry.
struct OvoMenuItemTemplate {
  UINT flags;  // MF_STRING, MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED; OvoMenuEnd closes a pop-up
  UINT id;
  const char* text;
};
constexpr UINT OvoMenuEnd = 0x80000000u;

struct OvoMenuTemplate {
  UINT id;
  const OvoMenuItemTemplate* items;
  std::size_t count;
};

enum class OvoControlKind : BYTE { button, checkBox, edit, label, other };

struct OvoDialogItemTemplate {
  UINT id;
  OvoControlKind kind;
  const char* text;
  RECT rect;
};

struct OvoDialogTemplate {
  UINT id;
  const char* caption;
  RECT rect;
  const OvoDialogItemTemplate* items;
  std::size_t count;
};

struct OvoStringTemplate {
  UINT id;
  const char* text;
};

// A resource of raw bytes by type name and number (the binary type library
// of a control is "TYPELIB" 1).
struct OvoBinaryTemplate {
  const char* type;
  UINT id;
  const unsigned char* data;
  std::size_t size;
};

struct OvoResourceTable {
  const OvoStringTemplate* strings = nullptr;
  std::size_t stringCount = 0;
  const OvoMenuTemplate* menus = nullptr;
  std::size_t menuCount = 0;
  const OvoDialogTemplate* dialogs = nullptr;
  std::size_t dialogCount = 0;
  const OvoBinaryTemplate* binaries = nullptr;
  std::size_t binaryCount = 0;
};

// Registers a table with the state of the library holding the registrar
// object (a static of that library), and takes it back. A library may have
// several tables; look-ups take the first match in registration order.
class OvoResourceRegistrar {
 public:
  explicit OvoResourceRegistrar(const OvoResourceTable& table);
  ~OvoResourceRegistrar();
  OvoResourceRegistrar(const OvoResourceRegistrar&) = delete;
  OvoResourceRegistrar& operator=(const OvoResourceRegistrar&) = delete;

 private:
  AFX_MODULE_STATE* m_pState;
  const OvoResourceTable* m_pTable;
};

// Look-ups in the current module's table; null when absent.
const char* AfxFindStringResource(UINT nID);
const OvoMenuTemplate* AfxFindMenuResource(UINT nID);
const OvoDialogTemplate* AfxFindDialogResource(UINT nID);
// The type name compares exactly.
const OvoBinaryTemplate* AfxFindBinaryResource(const char* type, UINT nID);
BOOL AfxLoadString(UINT nID, CString& rString);
// A new menu from the template (null when absent); the caller destroys it.
HMENU AfxLoadMenu(UINT nID);

// ---------------------------------------------------------------- CWnd
class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return this ? m_hWnd : nullptr; }
  operator HWND() const { return m_hWnd; }  // NOLINT(google-explicit-constructor)
  // The CWnd attached to a handle, or null.
  static CWnd* FromHandlePermanent(HWND hWnd);

  // A child (or, without parent, top-level) window at rect in the parent's
  // client coordinates. FALSE when the window cannot be made or WM_CREATE
  // refused it.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  virtual BOOL DestroyWindow();

  // Window queries and services (a CWnd without window answers 0/FALSE).
  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  CWnd* GetParent() const;
  CWnd* SetFocus();
  CWnd* SetCapture();
  void SetWindowText(LPCSTR lpszString);
  void GetWindowText(CString& rString) const;
  CWnd* GetDlgItem(int nID) const;
  HWND GetDlgItemHwnd(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // A new CDC on the client area (deleted by ReleaseDC), or null.
  CDC* GetDC();
  int ReleaseDC(CDC* pDC);

  // The message entry point (the handle's procedure calls it).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void PostNcDestroy() {}
  // The default processing of the message being handled.
  LRESULT Default();

  // The shared procedure of all CWnd windows.
  static LRESULT WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Runs command-UI of each item of the pop-up through OnCmdMsg.
  void OnInitMenuPopup(HMENU hPopupMenu, UINT nIndex, BOOL bSysMenu);

  // Handlers of the message-map entries; each does the default processing.
  void OnLButtonDown(UINT nFlags, CPoint point) { (void)nFlags, (void)point, Default(); }
  void OnLButtonUp(UINT nFlags, CPoint point) { (void)nFlags, (void)point, Default(); }
  void OnLButtonDblClk(UINT nFlags, CPoint point) { (void)nFlags, (void)point, Default(); }
  void OnRButtonDown(UINT nFlags, CPoint point) { (void)nFlags, (void)point, Default(); }
  void OnRButtonUp(UINT nFlags, CPoint point) { (void)nFlags, (void)point, Default(); }
  void OnMouseMove(UINT nFlags, CPoint point) { (void)nFlags, (void)point, Default(); }
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { (void)nChar, (void)nRepCnt, (void)nFlags, Default(); }
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { (void)nChar, (void)nRepCnt, (void)nFlags, Default(); }
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { (void)nChar, (void)nRepCnt, (void)nFlags, Default(); }
  void OnSize(UINT nType, int cx, int cy) { (void)nType, (void)cx, (void)cy, Default(); }
  void OnPaint() { Default(); }
  void OnDestroy() { Default(); }
  int OnCreate(void* lpCreateStruct) { (void)lpCreateStruct; return static_cast<int>(Default()); }
  BOOL OnEraseBkgnd(CDC* pDC) { (void)pDC; return static_cast<BOOL>(Default()); }

  DECLARE_MESSAGE_MAP()

 private:
  MSG m_currentMsg{};
  friend class CDialog;
};

// A CDC of a window's client area, released with it.
class CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 private:
  HWND m_hWnd;
};

// BeginPaint/EndPaint around a paint handler.
class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  HWND m_hWnd;
};

// ---------------------------------------------------------------- menus
class CMenu {
 public:
  CMenu() = default;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  // Destroys a menu it owns (not one only attached).
  ~CMenu();

  HMENU m_hMenu = nullptr;

  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT nIDResource);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  // A CMenu view of the sub-menu (owned by this CMenu object), or null.
  CMenu* GetSubMenu(int nPos);
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
  HMENU GetSafeHmenu() const { return this ? m_hMenu : nullptr; }

 private:
  bool m_bOwned = false;
  std::vector<std::unique_ptr<CMenu>> m_subViews;
};

// ---------------------------------------------------------------- application
class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread() = default;
  virtual BOOL InitInstance() { return FALSE; }
  virtual int ExitInstance() { return 0; }
  // One message: removed, dispatched. FALSE at WM_QUIT or when nothing waits.
  virtual BOOL PumpMessage();

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};
};

// The application object of a program or library. It registers itself as its
// module's application (the module of the object's own address) and leaves
// it when destroyed.
class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override { return TRUE; }
  int ExitInstance() override { return 0; }

  LPCSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  AFX_MODULE_STATE* m_pAppModuleState;

  // The application's printer settings: taken from the default printer on
  // first use (PD_RETURNDEFAULT) and kept, freed with the application. The
  // handles put into pPrintDlg stay the application's; a caller changes the
  // settings for later prints by changing the locked DEVMODE. FALSE when
  // there is no printer (pPrintDlg unchanged).
  BOOL GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg);
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevNames = nullptr;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// Dispatches one queued message; FALSE at WM_QUIT or when nothing is queued.
BOOL AfxPumpMessage();
// MessageBox through the dialog driver (IDOK without one).
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// ---------------------------------------------------------------- dialogs
// Thrown (by pointer) to abandon an operation after the user was told why;
// UpdateData answers FALSE for it.
class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
 public:
  using CSimpleException::CSimpleException;
};
[[noreturn]] void AfxThrowUserException();

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
  // The handle of the item; a missing item throws CNotSupportedException.
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Puts the focus on the last prepared item and throws CUserException.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
};

// Texts and numbers between dialog items and members. Saving a text that does
// not read as the number (whole text, leading/trailing blanks allowed) shows
// "Please enter an integer." / "Please enter a number." and fails.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);

// A modal dialog from the current module's dialog template. DoModal makes the
// dialog window with its items, runs OnInitDialog, hands the dialog to the
// dialog driver and answers the result of EndDialog: IDOK, IDCANCEL, or -1
// when the template is missing. Without a driver, or when the driver returns
// with the dialog still open, the dialog is cancelled (OnCancel).
class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override = default;

  virtual INT_PTR DoModal();
  // A modeless dialog from the template: the window with its items (a
  // child-less pop-up owned by nothing: the parent is only remembered),
  // OnInitDialog, shown, then handed to the dialog driver's ShowModeless.
  // FALSE when the template is missing or the dialog already has a window.
  // It lives until DestroyWindow; EndDialog only marks it ended.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  using CWnd::Create;
  virtual BOOL OnInitDialog();
  // FALSE when a DDX step failed (the members keep what was saved before).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  void EndDialog(int nResult);

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

 protected:
  virtual void DoDataExchange(CDataExchange* pDX) { (void)pDX; }
  // OK: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
  virtual void OnOK();
  virtual void OnCancel();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 private:
  // The window of m_nIDTemplate with its caption and items; false when the
  // template is missing or a window exists.
  bool CreateFromTemplate();
};

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

// The print dialog (PrintDlgA). DoModal starts from the application's
// printer settings (GetPrinterDeviceDefaults) unless m_pd already holds
// settings, and always asks for a DC. GetDefaults answers the default
// printer without a dialog. Settings blocks the dialog allocated itself are
// freed with it; the DC (GetPrinterDC) is the caller's to delete.
class CPrintDialog {
 public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS |
                                        PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  virtual ~CPrintDialog();
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;
  // IDOK or IDCANCEL (also when there is no printer).
  virtual INT_PTR DoModal();
  BOOL GetDefaults();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  // The settings, locked; null when there are none.
  DEVMODEA* GetDevMode() const;
  CString GetDriverName() const;
  CString GetDeviceName() const;
  CString GetPortName() const;
  BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }

  PRINTDLGA m_pd{};

 private:
  void FreeOwnSettings();
  CString DevName(int which) const;
  bool m_ownSettings = false;  // m_pd's blocks came from PrintDlgA here
};

// The open or save dialog, answered by the dialog driver (IDCANCEL without
// one). The chosen path is kept as given, in the system's path form.
class CFileDialog {
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  virtual ~CFileDialog() = default;
  virtual INT_PTR DoModal();
  CString GetPathName() const { return m_strPath; }
  // The name after the last '\' or '/'.
  CString GetFileName() const;
  // The extension of the file name, without the dot.
  CString GetFileExt() const;

  OvoFileDialogRequest m_request;

 private:
  CString m_strPath;
};
