// PrintMgr: the print options, the orientation decision, the print loop
// with its abort procedure and the page dispatch.
#include "PrintMgr.h"

#include <cstdio>
#include <vector>

#include "PrintingDialog.h"
#include "VynGLCtrl.h"
#include "platform/winspool.h"
#include "scene/render/RC2D.h"

// Runs a print job from settings to spooler. DoPrint gets a printer DC through OnPreparePrinting,
// starts the document, takes pages through OnPrepareDC, StartPage, OnPrint and EndPage, and then
// ends or aborts the document. The view type, options, control size and off-screen renderer must
// be set before DoPrint, because the orientation decision and OnPrint read them. Cancel reaches
// the loop through the static abort flag, which AbortProc tests.
OVO_NAMESPACE_BEGIN

bool PrintMgr::s_bUserAbort = false;
bool PrintMgr::s_bPrinting = false;

namespace {
// DOCINFO's size as the print loop and the documents of the component give
// it.
static_assert(sizeof(DOCINFO) == 40);

CString LoadText(UINT id) {
  CString s;
  AfxLoadString(id, s);
  return s;
}

// The text resource id as a format with one argument.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <class T>
CString FormatText(UINT id, T arg) {
  // A longer text is cut to kMaxPageText characters and still ends with a zero. The loaded format
  // must hold a conversion that fits T.
  char buf[CPrintingDialog::kMaxPageText + 1];
  std::snprintf(buf, sizeof buf, LoadText(id).GetString(), arg);
  return CString(buf);
}
#pragma GCC diagnostic pop

void SetItemText(CWnd& dlg, int id, LPCSTR text) { ::SetDlgItemTextA(dlg.m_hWnd, id, text); }

// Sets the flag for the loop's lifetime.
class PrintingScope {
 public:
  explicit PrintingScope(bool& flag) : m_flag(flag) { m_flag = true; }
  ~PrintingScope() { m_flag = false; }
  PrintingScope(const PrintingScope&) = delete;
  PrintingScope& operator=(const PrintingScope&) = delete;

 private:
  bool& m_flag;
};
}  // namespace

PrintMgr::~PrintMgr() {
  if (m_pVirtualView) m_pVirtualView->Release();
}

PrintContext_Tul PrintMgr::DefaultOptions() {
  PrintContext_Tul o{};
  o.validOrientation = VARIANT_TRUE;
  o.orientation = eOrientAuto;
  o.validPaperSize = VARIANT_TRUE;
  o.paperSize = ePaperSizeA4;
  o.validMargin = VARIANT_FALSE;
  o.marginHorizontal = -1.0f;
  o.marginVertical = -1.0f;
  o.validScale = VARIANT_FALSE;
  o.scale = -1.0f;
  return o;
}

// ---------------------------------------------------------------- hooks
void PrintMgr::RenderPage(CDC* /*dc*/, CPrintInfo* /*info*/) {}

void PrintMgr::OnPrint(CDC* dc, CPrintInfo* info) {
  if (m_nViewType == kViewType2D) {
    RenderPage(dc, info);
    return;
  }
  if (m_pVirtualView && dc) PrintViewBitmap(*dc);
}

void PrintMgr::PrintViewBitmap(CDC& dc) {
  // The renderer is asked for the page's size in printer pixels, so the BitBlt below can copy one
  // to one without stretching.
  PairInt size{dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
  IBitmap* bitmap = nullptr;
  if (m_pVirtualView->Create(&size, &bitmap) != S_OK || !bitmap) return;
  m_pVirtualView->Render();
  TulBitmap format{};
  IBlob* blob = nullptr;
  if (bitmap->GetInfo(&format) == S_OK && bitmap->GetBits(&blob) == S_OK && blob) {
    ULONG bytes = 0;
    blob->GetSize(&bytes);
    // Only whole pictures of the DIB format (4 bytes a pixel) are copied.
    const unsigned long long needed = static_cast<unsigned long long>(format.width > 0 ? format.width : 0) *
                                      static_cast<unsigned long long>(format.height > 0 ? format.height : 0) * 4u;
    std::vector<BYTE> bits(bytes);
    // A 2 by 3 picture needs 24 bytes. CreateDIBitmap reads as many bytes as the header describes,
    // so a shorter buffer would be read past its end. A zero or negative size makes needed 0 and
    // skips the copy.
    if (needed > 0 && format.bitsPixel == 32 && bytes >= needed && blob->CopyTo(bytes, bits.data()) == S_OK) {
      BITMAPINFO bmi{};
      bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bmi.bmiHeader.biWidth = format.width;
      // The picture's rows run top-down.
      bmi.bmiHeader.biHeight = -format.height;
      bmi.bmiHeader.biPlanes = 1;
      bmi.bmiHeader.biBitCount = static_cast<WORD>(format.bitsPixel);
      bmi.bmiHeader.biCompression = BI_RGB;
      if (HBITMAP picture = CreateDIBitmap(dc.m_hDC, &bmi.bmiHeader, CBM_INIT, bits.data(), &bmi, DIB_RGB_COLORS)) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        HGDIOBJ old = ::SelectObject(memory.m_hDC, picture);
        dc.BitBlt(0, 0, format.width, format.height, &memory, 0, 0, SRCCOPY);
        ::SelectObject(memory.m_hDC, old);
        ::DeleteObject(picture);
      }
    }
    blob->Release();
  }
  bitmap->Release();
}

void PrintMgr::OnPrepareDC(CDC* /*dc*/, CPrintInfo* /*info*/) {}
void PrintMgr::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {}
void PrintMgr::OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*info*/) {}

bool PrintMgr::DecideLandscape() const {
  switch (m_nOrientation) {
    case eOrientLandscape:
      return true;
    case eOrientPortrait:
      return false;
    default:
      break;
  }
  // The ratio is height over width: 297 by 210 gives 1.41 and prints portrait, while a square
  // gives 1.0 and prints landscape. The size comparison below treats a square the other way, as
  // 600 > 600 is false.
  if (m_nViewType == kViewType2D && m_pRC && (m_options.validMargin || m_options.validScale))
    return m_pRC->m_rangeFit.GetAspectRatio() < kLandscapeRatio;  // the print copy's reference range
  return m_nCtrlWidth > m_nCtrlHeight;
}

bool PrintMgr::OnPreparePrinting(CPrintInfo* info) {
  info->SetMinPage(1);
  info->SetMaxPage(1);
  m_bLandscape = DecideLandscape();
  CWinApp* app = AfxGetApp();
  PRINTDLG defaults{};
  defaults.lStructSize = sizeof defaults;
  // The DEVMODE behind this handle is the application's own, so the edits below stay in its
  // settings and reach the direct path, which asks for the same defaults again.
  if (app && app->GetPrinterDeviceDefaults(&defaults)) {
    if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(defaults.hDevMode))) {
      // A driver heeds a DEVMODE member only when its bit in dmFields is set.
      dm->dmFields |= DM_ORIENTATION;
      dm->dmOrientation = m_bLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      if (m_bA3) {
        dm->dmFields |= DM_PAPERSIZE;
        dm->dmPaperSize = DMPAPER_A3;
      }
      GlobalUnlock(defaults.hDevMode);
    }
  }
  CPrintDialog& pd = *info->m_pPD;
  if (info->m_bDirect) {
    // The application's settings without a dialog.
    if (!app || !app->GetPrinterDeviceDefaults(&pd.m_pd)) return false;
    const CString device = pd.GetDeviceName();
    const DEVMODEA* dm = pd.GetDevMode();
    pd.m_pd.hDC = CreateDCA(nullptr, device, nullptr, dm);
    // GetDevMode locks the handle; the lock is given back once CreateDCA has read the settings.
    if (dm) GlobalUnlock(pd.m_pd.hDevMode);
  } else if (pd.DoModal() != IDOK) {
    return false;
  }
  if (!pd.GetPrinterDC()) return false;
  info->m_strPageDesc = LoadText(CPrintingDialog::kIdsPageDesc);
  return true;
}

// ---------------------------------------------------------------- the loop
BOOL PrintMgr::AbortProc(HDC /*hdc*/, int /*error*/) {
  if (s_bUserAbort) return FALSE;
  MSG msg{};
  // PM_NOREMOVE leaves the message queued for AfxPumpMessage, which takes it out and dispatches
  // it. That dispatch lets a click on Cancel reach the progress dialog and set the flag, so the
  // flag is tested again before the next message.
  while (!s_bUserAbort && ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!AfxPumpMessage()) return FALSE;
  }
  return !s_bUserAbort;
}

bool PrintMgr::JobRestarted(CPrintInfo& info, int job) {
  HANDLE printer = nullptr;
  if (!OpenPrinter(info.m_pPD->GetDeviceName(), &printer, nullptr)) return false;
  DWORD needed = 0;
  // This call passes no buffer and is expected to fail; it reports the bytes needed, which exceed
  // the structure's size when its strings follow it.
  GetJob(printer, static_cast<DWORD>(job), 1, nullptr, 0, &needed);
  bool restart = false;
  if (needed >= sizeof(JOB_INFO_1)) {
    std::vector<BYTE> buffer(needed);
    if (GetJob(printer, static_cast<DWORD>(job), 1, buffer.data(), needed, &needed)) {
      const auto* record = reinterpret_cast<const JOB_INFO_1*>(buffer.data());
      restart = (record->Status & JOB_STATUS_RESTART) != 0;
    }
  }
  ClosePrinter(printer);
  return restart;
}

void PrintMgr::DoPrint(CWnd* parent) {
  // Set before the dialogs open, since their message loops already let a host call Print again.
  // The destructor clears it on each return below.
  const PrintingScope printing(s_bPrinting);
  CPrintInfo info;
  info.m_bDirect = m_bDirect;
  if (!OnPreparePrinting(&info)) return;

  CString output;
  if (!info.m_bDirect && info.m_pPD->PrintToFile()) {
    CFileDialog prompt(FALSE, LoadText(CPrintingDialog::kIdsToFileExt), LoadText(CPrintingDialog::kIdsToFileName),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadText(CPrintingDialog::kIdsToFileFilter), parent);
    if (prompt.DoModal() != IDOK) return;
    output = prompt.GetPathName();
  }
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "";
  // Points into output, which must therefore stay unchanged until StartDoc has read it. Null sends
  // the job to the printer's port.
  di.lpszOutput = output.IsEmpty() ? nullptr : output.GetString();

  CDC dc;
  dc.Attach(info.m_pPD->GetPrinterDC());
  // The print job record deletes the DC, on every way out.
  struct Detach {
    CDC& dc;
    ~Detach() { dc.Detach(); }
  } const detach{dc};
  ::SetAbortProc(dc.m_hDC, &PrintMgr::AbortProc);
  OnBeginPrinting(&dc, &info);

  CPrintingDialog progress(parent);
  progress.Open(!info.m_bDirect);
  // Cleared before StartDoc, since GDI may call the abort procedure from then on and a leftover
  // Cancel would end the new job.
  s_bUserAbort = false;
  const CString port = FormatText(CPrintingDialog::kIdsPrintOnPort,
                                  (output.IsEmpty() ? info.m_pPD->GetPortName() : output).GetString());
  SetItemText(progress, CPrintingDialog::kItemDocName, di.lpszDocName);
  SetItemText(progress, CPrintingDialog::kItemPrinterName, info.m_pPD->GetDeviceName());
  SetItemText(progress, CPrintingDialog::kItemPortName, port);
  progress.UpdateWindow();

  const auto finish = [&] {
    OnEndPrinting(&dc, &info);
    progress.DestroyWindow();
  };
  const int job = dc.StartDoc(&di);
  if (job <= 0) {  // SP_ERROR
    finish();
    AfxMessageBox(CPrintingDialog::kIdsFailedToStart);
    return;
  }

  bool error = false;
  const UINT from = info.GetFromPage(), to = info.GetToPage();
  info.m_nCurPage = from;
  while (info.m_nCurPage <= to && info.m_bContinuePrinting) {
    OnPrepareDC(&dc, &info);
    // A hook that clears the flag ends the job normally: error stays false, so EndDoc sends the
    // pages done so far.
    if (!info.m_bContinuePrinting) break;
    SetItemText(progress, CPrintingDialog::kItemPageNum, FormatText(CPrintingDialog::kIdsPageNum, info.m_nCurPage));
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // Converted after OnPrepareDC, so that a mapping mode set by that hook is taken into account.
    dc.DPtoLP(&info.m_rectDraw);
    if (dc.StartPage() < 0) {
      error = true;
      break;
    }
    OnPrint(&dc, &info);
    if (dc.EndPage() < 0) {
      // The spooler may have restarted the job: then the pages start again.
      if (!JobRestarted(info, job)) {
        error = true;
        break;
      }
      info.m_nCurPage = from;
    } else {
      ++info.m_nCurPage;
    }
    // Called directly as well as by GDI, so that messages are handled between pages and a Cancel
    // found after the last page still aborts the document instead of ending it normally.
    if (!AbortProc(dc.m_hDC, 0)) {
      error = true;
      break;
    }
  }
  if (error)
    dc.AbortDoc();
  else
    dc.EndDoc();
  finish();
}

OVO_NAMESPACE_END
