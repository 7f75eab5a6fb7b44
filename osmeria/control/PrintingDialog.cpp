// CPrintingDialog and the print loop's resources: the progress dialog's
// template and the texts, in a resource table of their own.
#include "PrintingDialog.h"

#include "PrintMgr.h"
#include "TalvaneApp.h"

// Shows the progress of a print in a small modeless window and passes the user's cancel on to the
// print loop. The resource tables are registered while static objects are built, so the template
// is there when Open asks for it. Creating the window runs OnInitDialog, which sets the caption
// from PrintAppName and places the window. Cancel travels the other way, through the abort flag
// that PrintMgr holds.
OVO_NAMESPACE_BEGIN

namespace {
using D = CPrintingDialog;
const OvoDialogItemTemplate kItems[] = {
    {D::kItemDocName, OvoControlKind::label, "", {10, 10, 290, 24}},
    {D::kItemPrinterName, OvoControlKind::label, "", {10, 30, 290, 44}},
    {D::kItemPortName, OvoControlKind::label, "", {10, 50, 290, 64}},
    {D::kItemPageNum, OvoControlKind::label, "", {10, 70, 290, 84}},
    {IDCANCEL, OvoControlKind::button, "Cancel", {110, 95, 190, 118}},
};
const OvoDialogTemplate kDialogs[] = {{D::kTemplate, "Printing", {0, 0, 300, 130}, kItems, std::size(kItems)}};
const OvoStringTemplate kStrings[] = {
    {D::kIdsPageNum, "Page %u"},
    {D::kIdsPageDesc, "Page %u\nPages %u-%u\n"},
    {D::kIdsPrintOnPort, "on %s"},
    {D::kIdsToFileName, "Output.prn"},
    {D::kIdsToFileExt, "prn"},
    {D::kIdsToFileFilter, "Printer Files (*.prn)|*.prn|All Files (*.*)|*.*||"},
    {D::kIdsFailedToStart, "Failed to start print job."},
};
const OvoResourceTable kResources = {kStrings, std::size(kStrings), nullptr, 0, kDialogs, std::size(kDialogs)};
// Stands after the tables it registers, since objects of one file are built in the order they are
// declared.
const OvoResourceRegistrar kResourceRegistrar(kResources);
}  // namespace

CString PrintAppName() {
  // No application object, a null name and an empty name all lead to the file name below.
  if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName && *app->m_pszAppName) return app->m_pszAppName;
  const std::string file = theApp.GetRecordedFileName().str();
  // "Osmeria.ocx" gives "Osmeria"; without a dot rfind answers npos and substr keeps the whole
  // name.
  return CString(file.substr(0, file.rfind('.')));
}

CPrintingDialog::CPrintingDialog(CWnd* pParent) : CDialog(kTemplate, pParent) {}

BOOL CPrintingDialog::Open(bool show) {
  if (!CDialog::Create(kTemplate, m_pParentWnd)) return FALSE;
  if (!show) ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CPrintingDialog::OnInitDialog() {
  SetWindowText(PrintAppName());
  // Centred on the parent (on its window rectangle, in screen coordinates).
  if (m_pParentWnd && m_pParentWnd->GetSafeHwnd()) {
    CRect parent, own;
    m_pParentWnd->GetWindowRect(&parent);
    GetWindowRect(&own);
    const int w = own.Width(), h = own.Height();
    // Half the spare width goes on each side: a parent at left 100, 800 wide, puts a dialog 300
    // wide at 100 + 250 = 350. A dialog larger than its parent gets a negative offset and
    // overhangs it evenly.
    MoveWindow(parent.left + (parent.Width() - w) / 2, parent.top + (parent.Height() - h) / 2, w, h, FALSE);
  }
  return CDialog::OnInitDialog();
}

void CPrintingDialog::OnCancel() {
  PrintMgr::SetUserAbort(true);
  ShowWindow(SW_HIDE);
  CDialog::OnCancel();
}

OVO_NAMESPACE_END
