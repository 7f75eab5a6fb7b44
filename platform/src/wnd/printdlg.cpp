// PrintDlgA over the spooler's printer, the class library's CPrintDialog,
// print job record (CPrintInfo) and CWinApp::GetPrinterDeviceDefaults.
#include <cstring>
#include <string>

#include "platform/afxprint.h"
#include "platform/afxwnd.h"
#include "platform/winspool.h"

namespace {

// Implements the print dialog and the classes that hold its settings. PrintDlgA completes missing
// device blocks from a printer, runs a small dialog through the driver unless only defaults are
// wanted, and creates a device context on request. CWinApp keeps one pair of blocks and lends it
// out, while CPrintDialog records in m_ownSettings whether its pair is its own to free. CPrintInfo
// owns a CPrintDialog and deletes the device context left in it.
constexpr char kDriver[] = "winspool";

// A DEVNAMES block for the printer and port.
HGLOBAL NewDevNames(const std::string& device, const std::string& port) {
  const std::size_t head = sizeof(DEVNAMES);
  // sizeof kDriver already counts its terminator. With device "P" and port "P:" the size is 8 + 9
  // + 2 + 3 = 22, and the strings start at 8, 17 and 19.
  const std::size_t size = head + sizeof kDriver + device.size() + 1 + port.size() + 1;
  HGLOBAL h = GlobalAlloc(GHND, size);
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(h));
  if (!dn) {
    if (h) GlobalFree(h);
    return nullptr;
  }
  char* base = reinterpret_cast<char*>(dn);
  std::size_t at = head;
  auto put = [&](const char* text, std::size_t n) {
    // Copies the terminator too; the returned offset is the string's start, taken before at moves
    // on.
    std::memcpy(base + at, text, n + 1);
    const auto offset = static_cast<WORD>(at);
    at += n + 1;
    return offset;
  };
  dn->wDriverOffset = put(kDriver, sizeof kDriver - 1);
  dn->wDeviceOffset = put(device.c_str(), device.size());
  dn->wOutputOffset = put(port.c_str(), port.size());
  dn->wDefault = DN_DEFAULTPRN;
  GlobalUnlock(h);
  return h;
}

// The default printer's name, empty when there is none.
std::string DefaultPrinter() {
  char name[64];
  DWORD size = sizeof name;
  return GetDefaultPrinterA(name, &size) ? std::string(name) : std::string();
}

// A DEVMODE block with the printer's defaults.
HGLOBAL NewDevMode(const std::string& device) {
  const LONG size = DocumentPropertiesA(nullptr, nullptr, device.c_str(), nullptr, nullptr, 0);
  // The first call only asks for the size, and a negative result means failure, hence the signed
  // comparison.
  if (size < static_cast<LONG>(sizeof(DEVMODEA))) return nullptr;
  HGLOBAL h = GlobalAlloc(GHND, static_cast<SIZE_T>(size));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(h));
  // The second call fills the block and reports success as IDOK, which is 1.
  const bool ok = dm && DocumentPropertiesA(nullptr, nullptr, device.c_str(), dm, nullptr, DM_OUT_BUFFER) == 1;
  if (dm) GlobalUnlock(h);
  if (!ok) {
    if (h) GlobalFree(h);
    return nullptr;
  }
  return h;
}

// which selects 0 for the driver, 1 for the device and anything else for the port. The text is
// copied, so it outlives the lock.
std::string DevNameOf(HGLOBAL hDevNames, int which) {
  const auto* dn = static_cast<const DEVNAMES*>(GlobalLock(hDevNames));
  if (!dn) return {};
  const WORD offset = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
  std::string out = reinterpret_cast<const char*>(dn) + offset;
  GlobalUnlock(hDevNames);
  return out;
}

HDC CreateDcFor(const PRINTDLGA& pd) {
  const std::string device = DevNameOf(pd.hDevNames, 1);
  // The block needs to be locked only while CreateDCA reads it; the returned context belongs to
  // the caller.
  const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
  HDC dc = CreateDCA(kDriver, device.c_str(), nullptr, dm);
  if (dm) GlobalUnlock(pd.hDevMode);
  return dc;
}

LRESULT PrintDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(hWnd, LOWORD(wParam));
    return 0;
  }
  return DefWindowProcA(hWnd, message, wParam, lParam);
}

// Runs the dialog through the driver; IDOK or IDCANCEL, and the state of the
// print-to-file box.
INT_PTR RunPrintDialog(const PRINTDLGA& pd, bool& printToFile) {
  OvoDialogDriver* driver = OvoGetDialogDriver();
  if (!driver) return IDCANCEL;
  HWND dlg = OvoCreateWindow(nullptr, RECT{0, 0, 420, 300}, WS_POPUP | WS_VISIBLE, PrintDialogProc, nullptr);
  if (!dlg) return IDCANCEL;
  SetWindowTextA(dlg, "Print");
  const bool hasFileBox = !(pd.Flags & PD_HIDEPRINTTOFILE);
  if (hasFileBox) {
    HWND box = OvoCreateWindow(dlg, RECT{10, 200, 200, 220}, WS_CHILD | WS_VISIBLE, nullptr, nullptr, chx1);
    SetWindowTextA(box, "Print to file");
    CheckDlgButton(dlg, chx1, (pd.Flags & PD_PRINTTOFILE) ? BST_CHECKED : BST_UNCHECKED);
    if (pd.Flags & PD_DISABLEPRINTTOFILE) EnableWindow(box, FALSE);
  }
  SetWindowTextA(OvoCreateWindow(dlg, RECT{220, 260, 300, 285}, WS_CHILD | WS_VISIBLE, nullptr, nullptr, IDOK), "OK");
  SetWindowTextA(OvoCreateWindow(dlg, RECT{310, 260, 410, 285}, WS_CHILD | WS_VISIBLE, nullptr, nullptr, IDCANCEL),
                 "Cancel");
  INT_PTR result = IDCANCEL;
  try {
    driver->RunDialog(dlg, PRINTDLGORD);
    MSG msg{};
    while (!OvoDialogEnded(dlg, nullptr) && PeekMessageA(&msg, dlg, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // A dialog that the driver and the pending messages left open counts as cancelled.
    if (!OvoDialogEnded(dlg, &result)) result = IDCANCEL;
    // Read before the window and its check box are destroyed. Without the box, the caller's flag
    // passes through unchanged.
    printToFile = hasFileBox ? IsDlgButtonChecked(dlg, chx1) == BST_CHECKED : (pd.Flags & PD_PRINTTOFILE) != 0;
  } catch (...) {
    DestroyWindow(dlg);
    throw;
  }
  DestroyWindow(dlg);
  return result == IDOK ? IDOK : IDCANCEL;
}

}  // namespace

// Returns FALSE both for bad input and for cancel. On failure the caller's structure is unchanged
// except for hDC, which is cleared first. On success, blocks created here pass to the caller.
BOOL PrintDlgA(LPPRINTDLGA pd) {
  if (!pd || pd->lStructSize != sizeof(PRINTDLGA)) return FALSE;
  pd->hDC = nullptr;
  const bool returnDefault = (pd->Flags & PD_RETURNDEFAULT) != 0;
  // Asking for defaults is valid only with both handles null, since the call supplies them.
  if (returnDefault && (pd->hDevMode || pd->hDevNames)) return FALSE;
  HGLOBAL newMode = nullptr, newNames = nullptr;
  // Frees only the blocks made during this call, never those the caller brought.
  auto dropNew = [&] {
    if (newMode) GlobalFree(newMode);
    if (newNames) GlobalFree(newNames);
  };
  if (!pd->hDevMode || !pd->hDevNames) {
    // When names were supplied, the new DEVMODE is made for that same device, not for the default
    // printer.
    const std::string device = pd->hDevNames ? DevNameOf(pd->hDevNames, 1) : DefaultPrinter();
    if (device.empty()) return FALSE;
    if (!pd->hDevMode && !(newMode = NewDevMode(device))) return FALSE;
    if (!pd->hDevNames && !(newNames = NewDevNames(device, device + ":"))) {
      dropNew();
      return FALSE;
    }
  }
  // Work goes on in a copy, so the early returns below leave the caller's handles and flags alone.
  PRINTDLGA work = *pd;
  if (newMode) work.hDevMode = newMode;
  if (newNames) work.hDevNames = newNames;
  if (!returnDefault) {
    bool printToFile = false;
    if (RunPrintDialog(work, printToFile) != IDOK) {
      dropNew();
      return FALSE;
    }
    work.Flags = printToFile ? (work.Flags | PD_PRINTTOFILE) : (work.Flags & ~PD_PRINTTOFILE);
  }
  if (work.Flags & (PD_RETURNDC | PD_RETURNIC)) {
    work.hDC = CreateDcFor(work);
    if (!work.hDC) {
      dropNew();
      return FALSE;
    }
  }
  *pd = work;
  return TRUE;
}

// ---------------------------------------------------------------- CWinApp
BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLGA* pPrintDlg) {
  if (!pPrintDlg) return FALSE;
  // Both blocks are needed; if one is missing, the pair is replaced so that they describe the same
  // printer.
  if (!m_hDevMode || !m_hDevNames) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDEFAULT;
    if (!PrintDlgA(&pd)) return FALSE;
    if (m_hDevMode) GlobalFree(m_hDevMode);
    if (m_hDevNames) GlobalFree(m_hDevNames);
    m_hDevMode = pd.hDevMode;
    m_hDevNames = pd.hDevNames;
  }
  // Lent, not given: the application keeps ownership, and the receiver must not free them.
  pPrintDlg->hDevMode = m_hDevMode;
  pPrintDlg->hDevNames = m_hDevNames;
  return TRUE;
}

// ---------------------------------------------------------------- CPrintDialog
CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() { FreeOwnSettings(); }

void CPrintDialog::FreeOwnSettings() {
  // Borrowed blocks are left alone, and the handles then stay set.
  if (!m_ownSettings) return;
  if (m_pd.hDevMode) GlobalFree(m_pd.hDevMode);
  if (m_pd.hDevNames) GlobalFree(m_pd.hDevNames);
  m_pd.hDevMode = m_pd.hDevNames = nullptr;
  m_ownSettings = false;
}

INT_PTR CPrintDialog::DoModal() {
  if (!m_pd.hDevMode || !m_pd.hDevNames) {
    // Runs before the handles are cleared, so an owned half of a pair is freed, while a borrowed
    // half is merely forgotten.
    FreeOwnSettings();
    m_pd.hDevMode = m_pd.hDevNames = nullptr;
    if (CWinApp* app = AfxGetApp()) app->GetPrinterDeviceDefaults(&m_pd);
  }
  // Taken after the application's defaults are tried: settings present now are borrowed or already
  // accounted for, while ones that PrintDlgA adds become this object's own.
  const bool hadSettings = m_pd.hDevMode && m_pd.hDevNames;
  const DWORD flags = m_pd.Flags;
  // A device context is always requested. PD_RETURNDEFAULT has to go, since it would skip the
  // dialog and make PrintDlgA refuse existing handles.
  m_pd.Flags = (flags | PD_RETURNDC) & ~PD_RETURNDEFAULT;
  const BOOL ok = PrintDlgA(&m_pd);
  // Keeps the flags the dialog changed but puts the caller's PD_RETURNDC setting back.
  m_pd.Flags = (m_pd.Flags & ~PD_RETURNDC) | (flags & PD_RETURNDC);
  if (ok && !hadSettings) m_ownSettings = true;
  return ok ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  FreeOwnSettings();
  // PrintDlgA rejects a defaults request with handles set, so borrowed ones are dropped here too.
  m_pd.hDevMode = m_pd.hDevNames = nullptr;
  const DWORD flags = m_pd.Flags;
  m_pd.Flags = flags | PD_RETURNDEFAULT | PD_RETURNDC;
  const BOOL ok = PrintDlgA(&m_pd);
  m_pd.Flags = (m_pd.Flags & ~(PD_RETURNDEFAULT | PD_RETURNDC)) | (flags & (PD_RETURNDEFAULT | PD_RETURNDC));
  // After a failure the handles remain null, so there is nothing to own.
  m_ownSettings = ok != FALSE;
  return ok;
}

DEVMODEA* CPrintDialog::GetDevMode() const {
  // The block is returned locked, so the caller must balance this with GlobalUnlock.
  return m_pd.hDevMode ? static_cast<DEVMODEA*>(GlobalLock(m_pd.hDevMode)) : nullptr;
}

CString CPrintDialog::DevName(int which) const {
  return m_pd.hDevNames ? CString(DevNameOf(m_pd.hDevNames, which)) : CString();
}
CString CPrintDialog::GetDriverName() const { return DevName(0); }
CString CPrintDialog::GetDeviceName() const { return DevName(1); }
CString CPrintDialog::GetPortName() const { return DevName(2); }

// ---------------------------------------------------------------- CPrintInfo
CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION)) {}

CPrintInfo::~CPrintInfo() {
  // Must come before the delete, because the handle is stored in the dialog, whose destructor
  // frees only the settings blocks.
  if (m_pPD->m_pd.hDC) DeleteDC(m_pPD->m_pd.hDC);
  delete m_pPD;
}

UINT CPrintInfo::GetFromPage() const {
  // Without PD_PAGENUMS the whole document is meant, so the range runs from nMinPage here to
  // nMaxPage in GetToPage.
  return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nFromPage : m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetToPage() const {
  return (m_pPD->m_pd.Flags & PD_PAGENUMS) ? m_pPD->m_pd.nToPage : m_pPD->m_pd.nMaxPage;
}
