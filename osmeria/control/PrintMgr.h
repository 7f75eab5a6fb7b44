// PrintMgr: the print options of a control and its print loop, the class
// library's view printing adapted to a control: the print dialog (through
// the dialog driver), an optional print-to-file save prompt, a modeless
// progress dialog with a Cancel button, an abort procedure that keeps the
// user interface alive by pumping the thread's messages, and one page.
//
// The page: a 3D view is printed as a bitmap that the control's off-screen
// renderer draws at the printer's resolution; a 2D view by the first
// virtual slot (RenderPage), which PrintMgrComp fills with the print copy
// of the 2D view.
//
// Units: the control size in pixels; the scale in geometry units per
// millimetre of paper (-1: none); margins in the options are millimetres.
//
// Ownership: the owner control is not owned (the control clears it before
// it goes). The off-screen renderer (the owner's IVirtualView part, which
// counts on the owner) holds one reference for the length of a 3D print
// only; the destructor releases one still held.
//
// One print loop at a time in the process: the abort flag is process-wide,
// and the abort procedure pumps messages, so a host can call Print again
// while a page is printing. IsPrinting says whether a loop runs; the
// component refuses a print that arrives then (kPrintRunning). The abort
// flag is cleared when each loop starts, so one print's Cancel never ends
// the next print.
#pragma once

#include "platform/afxprint.h"
#include "platform/afxwnd.h"
#include "talvane.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class RC2D;
class VynGLCtrl;

class PrintMgr {
 public:
  // The control size before the first print, in pixels.
  static constexpr int kDefaultWidth = 800;
  static constexpr int kDefaultHeight = 600;
  // A height / width ratio of the print copy's reference range below this
  // prints in landscape (eOrientAuto with a margin or scale in the options).
  static constexpr double kLandscapeRatio = 1.00001;
  // The view type the print loop renders as the 2D page.
  static constexpr int kViewType2D = 2;
  static constexpr int kViewType3D = 3;

  PrintMgr() = default;
  PrintMgr(const PrintMgr&) = delete;
  PrintMgr& operator=(const PrintMgr&) = delete;
  // Releases the off-screen renderer.
  virtual ~PrintMgr();

  // ---- virtual protocol, in slot order
  // The 2D page on the printer DC (nothing here).
  virtual void RenderPage(CDC* dc, CPrintInfo* info);
  // View type 2: RenderPage. Otherwise the 3D page when an off-screen
  // renderer is held.
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  // The three hooks do nothing.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  // Page range 1 to 1, the orientation decision (m_bLandscape) put into the
  // application's printer settings (with A3 paper when m_bA3), then the
  // print dialog (direct: the default printer's DC without a dialog). False
  // when the dialog was cancelled or gave no printer DC.
  virtual bool OnPreparePrinting(CPrintInfo* info);

  // ---- the print loop
  // Runs the loop with the progress dialog over parent. Every outcome
  // (cancelled dialog, StartDoc failure with its message box, page errors,
  // Cancel) ends here; an error aborts the document, so no half-written
  // file is left.
  void DoPrint(CWnd* parent);
  // The abort procedure: false when the abort flag is set; else pumps every
  // pending message of the thread (a failed pump gives false) and answers
  // whether the flag is still clear.
  static BOOL AbortProc(HDC hdc, int error);
  // The process-wide abort flag, set by the progress dialog's Cancel.
  static void SetUserAbort(bool abort) { s_bUserAbort = abort; }
  static bool IsUserAbort() { return s_bUserAbort; }
  // Whether a print loop runs in the process.
  static bool IsPrinting() { return s_bPrinting; }

  // The options GetDefaults answers: orientation auto (valid), A4 (valid),
  // no margins (-1), no scale (-1).
  static PrintContext_Tul DefaultOptions();

  void SetOwner(VynGLCtrl* owner) { m_pOwner = owner; }
  VynGLCtrl* GetOwner() const { return m_pOwner; }
  bool IsLandscape() const { return m_bLandscape; }

 protected:
  // The page was restarted by the spooler: the job (by id) on the dialog's
  // printer reports JOB_STATUS_RESTART. False for any other state or when
  // the job cannot be read.
  static bool JobRestarted(CPrintInfo& info, int job);
  // The landscape decision of OnPreparePrinting.
  bool DecideLandscape() const;
  // The 3D page: the off-screen renderer's picture at the page's size in
  // device units, copied to the page's top left. A picture whose bits do
  // not fill its size at 32 bits a pixel is left out.
  void PrintViewBitmap(CDC& dc);

  // ---- members, in order
  int m_nCtrlWidth = kDefaultWidth;
  int m_nCtrlHeight = kDefaultHeight;
  EPageOrientation m_nOrientation = eOrientAuto;
  // The decision of the last OnPreparePrinting.
  bool m_bLandscape = true;
  // Set by no operation: A3 paper in the printer settings.
  bool m_bA3 = false;
  float m_fScale = -1.0f;
  // The owner's view type at the last print or refresh.
  int m_nViewType = kViewType3D;
  // The print copy's render context, for the 2D orientation decision.
  RC2D* m_pRC = nullptr;
  // The owner's off-screen renderer for 3D pages (one reference).
  IVirtualView* m_pVirtualView = nullptr;
  PrintContext_Tul m_options = DefaultOptions();
  VynGLCtrl* m_pOwner = nullptr;
  // Set by no operation: no print dialog, no file prompt, the progress
  // dialog hidden.
  bool m_bDirect = false;

 private:
  static bool s_bUserAbort;
  static bool s_bPrinting;
};

OVO_NAMESPACE_END
