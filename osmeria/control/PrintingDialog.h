// CPrintingDialog: the modeless progress dialog of a print: the document
// name, the printer, the port (or output file) and the page being printed,
// with a Cancel button. Its caption is the application's name; it is
// centred on its parent. Cancel sets the process-wide abort flag
// (PrintMgr::SetUserAbort) before the dialog closes (hidden, marked ended);
// the print loop's abort procedure then ends the print. The loop destroys
// the window.
//
// The dialog template and the texts of the print loop (page format, the
// print-to-file prompt, the message that printing could not start) are this
// library's resources, registered with its module (PrintingDialog.cpp).
#pragma once

#include "platform/afxwnd.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class CPrintingDialog : public CDialog {
 public:
  // The dialog template and its items.
  static constexpr UINT kTemplate = 30721;
  static constexpr int kItemDocName = 30741;
  static constexpr int kItemPrinterName = 30742;
  static constexpr int kItemPortName = 30743;
  static constexpr int kItemPageNum = 30744;
  // Texts of the print loop.
  static constexpr UINT kIdsPageNum = 30761;         // "Page %u"
  static constexpr UINT kIdsPageDesc = 30762;        // page and page-range formats
  static constexpr UINT kIdsPrintOnPort = 30763;     // "on %s"
  static constexpr UINT kIdsToFileName = 30765;      // its default file name
  static constexpr UINT kIdsToFileExt = 30766;       // its default extension
  static constexpr UINT kIdsToFileFilter = 30767;    // its filter
  static constexpr UINT kIdsFailedToStart = 30768;   // printing could not start
  // The longest page text the dialog shows, in characters.
  static constexpr int kMaxPageText = 80;

  explicit CPrintingDialog(CWnd* pParent);
  // Makes the window (hidden when show is false: a direct print).
  BOOL Open(bool show);
  // The caption and the position.
  BOOL OnInitDialog() override;

 protected:
  void OnCancel() override;
};

// The application's name: the application object's, else the control
// library's file name without its extension.
CString PrintAppName();

OVO_NAMESPACE_END
