// CDialog with its modal run through the dialog driver, data exchange (DDX),
// CFileDialog and CUserException.
#include <cerrno>
#include <cstdlib>

#include "platform/afxwnd.h"

// Runs dialogs built from resource templates and moves values between their controls and C++
// variables. CDialog creates the window and its items, lets OnInitDialog fill the controls through
// UpdateData(FALSE), and in DoModal hands the window to the dialog driver until EndDialog is
// called. Input that fails validation travels as a CUserException, thrown by CDataExchange::Fail
// and caught in UpdateData, so OnOK leaves the dialog open. CFileDialog creates no window here: it
// passes a request to the same driver and keeps the returned path.
IMPLEMENT_DYNAMIC(CDialog, CWnd)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

void AfxThrowUserException() { throw new CUserException; }

// ---------------------------------------------------------------- data exchange
HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd ? m_pDlgWnd->m_hWnd : nullptr, nIDC);
  if (!h) AfxThrowNotSupportedException();
  // Remembered so that Fail can put the focus back on the control being exchanged.
  m_hWndLastControl = h;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) { return PrepareCtrl(nIDC); }

// Does not return: the throw unwinds DoDataExchange up to UpdateData, so the fields after the
// failing one are not exchanged.
void CDataExchange::Fail() {
  if (m_hWndLastControl) ::SetFocus(m_hWndLastControl);
  AfxThrowUserException();
}

namespace {
CString ItemText(HWND h) {
  CString s;
  const int n = ::GetWindowTextLengthA(h);
  ::GetWindowTextA(h, s.GetBuffer(n), n + 1);
  // n leaves out the terminator, hence n + 1 for the copy and a release with the known length.
  s.ReleaseBuffer(n);
  return s;
}

// The whole text (blanks around it allowed) as a number of the kind.
template <class T>
bool ParseText(const CString& text, T& out) {
  CString t = text;
  t.Trim();
  // Needed because the conversions stop at once on an empty text, which would pass the *end test
  // below as 0.
  if (t.IsEmpty()) return false;
  char* end = nullptr;
  // strtod and strtoll set errno on a range error but do not reset it on success.
  errno = 0;
  if constexpr (std::is_same_v<T, double>) {
    const double v = std::strtod(t.GetString(), &end);
    if (*end != '\0' || errno == ERANGE) return false;
    out = v;
  } else {
    // Parsed wider than the target so that the range is tested before the cast: 4294967295 fits
    // UINT but fails for int, and -1 fails for UINT instead of wrapping.
    const long long v = std::strtoll(t.GetString(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return false;
    if constexpr (std::is_same_v<T, UINT>) {
      if (v < 0 || v > 0xFFFFFFFFll) return false;
    } else if (v < -2147483648ll || v > 2147483647ll) {
      return false;
    }
    out = static_cast<T>(v);
  }
  return true;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value, LPCSTR format, LPCSTR prompt) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    T parsed{};
    if (!ParseText(ItemText(h), parsed)) {
      AfxMessageBox(prompt, MB_ICONWARNING);
      pDX->Fail();
    }
    // Reached with a good number only, since Fail throws; after bad input value keeps its old
    // content.
    value = parsed;
  } else {
    CString s;
    s.Format(format, value);
    ::SetWindowTextA(h, s);
  }
}
#pragma GCC diagnostic pop
}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = ItemText(h);
  } else {
    ::SetWindowTextA(h, value);
  }
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  ExchangeNumber(pDX, nIDC, value, "%d", "Please enter an integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  ExchangeNumber(pDX, nIDC, value, "%u", "Please enter a positive integer.");
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  // Fifteen digits show 0.1 as 0.1, where seventeen would show 0.10000000000000001.
  ExchangeNumber(pDX, nIDC, value, "%.15g", "Please enter a number.");
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
  } else {
    ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
  }
}

// ---------------------------------------------------------------- CDialog
BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// Returns FALSE for a CUserException; other exceptions, such as the one for a missing control,
// pass through. Fields exchanged before the failing one have already been stored.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The base class goes first; when it handles the command, OnOK and OnCancel are not called.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  const int code = static_cast<int>(HIWORD(wParam));
  if (code != BN_CLICKED) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    default:
      return FALSE;
  }
}

bool CDialog::CreateFromTemplate() {
  const OvoDialogTemplate* t = AfxFindDialogResource(m_nIDTemplate);
  if (!t || m_hWnd) return false;
  const DWORD style = WS_POPUP | WS_VISIBLE;
  if (!CWnd::Create(style, t->rect, nullptr, 0)) return false;
  ::SetWindowTextA(m_hWnd, t->caption);
  for (std::size_t i = 0; i < t->count; ++i) {
    const OvoDialogItemTemplate& item = t->items[i];
    HWND h = OvoCreateWindow(m_hWnd, item.rect, WS_CHILD | WS_VISIBLE, nullptr, nullptr, item.id);
    ::SetWindowTextA(h, item.text);
  }
  return true;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  m_nIDTemplate = nIDTemplate;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  if (!CreateFromTemplate()) return FALSE;
  try {
    OnInitDialog();
  } catch (...) {
    // A failed initialisation must not leave a half-prepared window behind.
    DestroyWindow();
    throw;
  }
  ShowWindow(SW_SHOW);
  if (OvoDialogDriver* d = OvoGetDialogDriver()) d->ShowModeless(m_hWnd, m_nIDTemplate);
  return TRUE;
}

// Returns -1 when the window cannot be created, otherwise the code given to EndDialog. The window
// outlives EndDialog and is destroyed here, after the result has been read from it.
INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate()) return -1;
  INT_PTR result = IDCANCEL;
  try {
    OnInitDialog();
    // OnInitDialog may already have ended the dialog, in which case the driver is not run.
    if (OvoDialogDriver* d = OvoGetDialogDriver(); d && !::OvoDialogEnded(m_hWnd, nullptr))
      d->RunDialog(m_hWnd, m_nIDTemplate);
    // What the driver posted is handled before the dialog closes.
    MSG msg{};
    while (!::OvoDialogEnded(m_hWnd, nullptr) && ::PeekMessageA(&msg, m_hWnd, 0, 0, PM_REMOVE))
      ::DispatchMessageA(&msg);
    // With no driver, or one that left the dialog open, the dialog counts as cancelled.
    if (!::OvoDialogEnded(m_hWnd, nullptr)) OnCancel();
    ::OvoDialogEnded(m_hWnd, &result);
  } catch (...) {
    DestroyWindow();
    throw;
  }
  DestroyWindow();
  return result;
}

// ---------------------------------------------------------------- CFileDialog
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* /*pParentWnd*/) {
  m_request.open = bOpenFileDialog != FALSE;
  m_request.defaultExt = lpszDefExt ? lpszDefExt : "";
  m_request.fileName = lpszFileName ? lpszFileName : "";
  m_request.flags = dwFlags;
  m_request.filter = lpszFilter ? lpszFilter : "";
}

INT_PTR CFileDialog::DoModal() {
  OvoDialogDriver* d = OvoGetDialogDriver();
  if (!d) return IDCANCEL;
  std::string path;
  const int r = d->FileDialog(m_request, path);
  if (r != IDOK) return IDCANCEL;
  // Stored on IDOK only, so a cancelled run keeps the earlier path.
  m_strPath = path;
  return IDOK;
}

CString CFileDialog::GetFileName() const {
  const std::string& p = m_strPath.str();
  // Both separators count: "a\b/c.txt" gives "c.txt", and a path ending in a separator gives an
  // empty name.
  const std::size_t slash = p.find_last_of("\\/");
  return CString(slash == std::string::npos ? p : p.substr(slash + 1));
}

CString CFileDialog::GetFileExt() const {
  // Starting from the file name keeps a dot in a directory out of it: "a.b/c" has no extension,
  // "x.tar.gz" has "gz".
  const std::string name = GetFileName().str();
  const std::size_t dot = name.rfind('.');
  return CString(dot == std::string::npos ? std::string() : name.substr(dot + 1));
}
