// The print dialog: the default printer without a dialog, the dialog through
// the driver, the application's printer settings and CPrintDialog, with the
// page size of what they print read back by poppler's pdfinfo.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "platform/afxwnd.h"
#include "platform/winspool.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/Sandbox.h"

namespace {

// Plays the user: it is handed the open dialog's window, records what the dialog shows and then
// lets the test's script press buttons. The three overrides below give fixed answers because a
// driver must supply them.
class Driver : public OvoDialogDriver {
 public:
  // May be left empty, in which case RunDialog returns without pressing a button.
  std::function<void(HWND)> script;
  int runs = 0;
  UINT seenTemplate = 0;
  bool seenFileBox = false;
  // 99 is no button state, so a driver that never ran cannot pass for one that saw an unchecked
  // box (0).
  UINT seenCheck = 99;
  void RunDialog(HWND hDlg, UINT nIDTemplate) override {
    ++runs;
    seenTemplate = nIDTemplate;
    // Both readings come before the script runs, so they hold the dialog's initial state and not
    // what the script made of it.
    seenFileBox = GetDlgItem(hDlg, chx1) != nullptr;
    seenCheck = IsDlgButtonChecked(hDlg, chx1);
    if (script) script(hDlg);
  }
  int MessageBox(LPCSTR, LPCSTR, UINT) override { return IDOK; }
  int FileDialog(const OvoFileDialogRequest&, std::string&) override { return IDCANCEL; }
  UINT TrackPopupMenu(HMENU, int, int, HWND) override { return 0; }
};

std::string Names(HGLOBAL h) {
  const auto* dn = static_cast<const DEVNAMES*>(GlobalLock(h));
  if (!dn) return "<none>";
  const char* base = reinterpret_cast<const char*>(dn);
  std::string out = std::string(base + dn->wDriverOffset) + "|" + (base + dn->wDeviceOffset) + "|" +
                    (base + dn->wOutputOffset);
  GlobalUnlock(h);
  return out;
}

// Edits the block in place, so whoever holds the same handle sees the change. A failed ASSERT here
// leaves only this helper, not the calling test.
void SetOrientation(HGLOBAL hDevMode, SHORT orientation) {
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(hDevMode));
  ASSERT_NE(dm, nullptr);
  // dmFields says which members count; without this bit a reader of the block may ignore
  // dmOrientation.
  dm->dmFields |= DM_ORIENTATION;
  dm->dmOrientation = orientation;
  GlobalUnlock(hDevMode);
}

// The braces zero every member, so a handle that is non-null after PrintDlgA was put there by the
// call.
PRINTDLGA Request(DWORD flags) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = flags;
  return pd;
}

// For requests whose DC and blocks belong to the caller. Tests that get their handles from CWinApp
// do not use it, since the application keeps those. The reset at the end makes a second call
// harmless.
void Free(PRINTDLGA& pd) {
  if (pd.hDC) DeleteDC(pd.hDC);
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  pd = PRINTDLGA{};
}

class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier driver is kept and put back in TearDown, because this one is a member and dies
    // with the fixture. That also undoes a test's own OvoSetDialogDriver(nullptr).
    previous = OvoSetDialogDriver(&driver);
    std::filesystem::create_directories(dir);
    OvoSetSpoolFolder(dir.c_str());
  }
  void TearDown() override {
    OvoSetSpoolFolder(nullptr);
    OvoSetDialogDriver(previous);
  }
  Driver driver;
  OvoDialogDriver* previous = nullptr;
  ovotest::Sandbox box;
  // Must stay below box: members are initialised in declaration order and this one reads
  // box.Root().
  const std::string dir = box.Root() + "/spool";
};

// PD_RETURNDEFAULT shows no dialog, so the answer must be the same with and without a driver, and
// runs stays 0.
TEST_F(PrintDialogTest, ReturnDefaultAnswersWithoutTheDriver) {
  for (bool withDriver : {true, false}) {
    SCOPED_TRACE(withDriver ? "driver installed" : "no driver");
    OvoSetDialogDriver(withDriver ? &driver : nullptr);
    PRINTDLGA pd = Request(PD_RETURNDEFAULT | PD_RETURNDC);
    ASSERT_TRUE(PrintDlgA(&pd));
    EXPECT_EQ(driver.runs, 0);
    EXPECT_EQ(Names(pd.hDevNames), "winspool|PDF|PDF:");
    const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(pd.hDevMode));
    ASSERT_NE(dm, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(dm->dmDeviceName), "PDF");
    EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
    GlobalUnlock(pd.hDevMode);
    ASSERT_NE(pd.hDC, nullptr);
    // A4 at 300 dots per inch: 210 / 25.4 * 300 = 2480.3 and 297 / 25.4 * 300 = 3507.9, rounded to
    // whole pixels.
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 2480);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 3508);
    Free(pd);
  }
}

// Three refusals: a default request that already carries a settings block, a structure size that
// does not match, and a null pointer.
TEST_F(PrintDialogTest, BadRequestsAreRefused) {
  PRINTDLGA pd = Request(PD_RETURNDEFAULT);
  pd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODEA));
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(pd.hDC, nullptr);
  // The block is the test's own allocation, so it is freed here after the refusal.
  GlobalFree(pd.hDevMode);
  PRINTDLGA small = Request(PD_RETURNDEFAULT);
  small.lStructSize = 8;
  EXPECT_FALSE(PrintDlgA(&small));
  EXPECT_EQ(small.hDevMode, nullptr);
  EXPECT_FALSE(PrintDlgA(nullptr));
}

enum class Action { Ok, CheckFileAndOk, UncheckFileAndOk, Cancel, LeaveOpen };

struct ShownCase {
  const char* name;
  DWORD flags;
  Action action;
  bool accepted;
  bool fileBox;        // the dialog has the print-to-file box
  // Compared only when fileBox is true; the hidden-box case fills it with 0.
  UINT initialCheck;   // its state when the driver sees it
  bool printToFile;    // PD_PRINTTOFILE afterwards
};
// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ShownDialog : public PrintDialogTest, public ::testing::WithParamInterface<ShownCase> {};

// Takes one case from request to answer. FileBoxUnchecked, for example, asks with PD_PRINTTOFILE,
// the driver sees the box checked, the script unchecks it and clicks OK, and the flag must be gone
// from pd.Flags.
TEST_P(ShownDialog, DriverAnswersTheDialog) {
  const ShownCase& c = GetParam();
  driver.script = [&c](HWND h) {
    switch (c.action) {
      // Falls into the OK case on purpose: the box has to be set before the click that ends the
      // dialog.
      case Action::CheckFileAndOk: CheckDlgButton(h, chx1, BST_CHECKED); [[fallthrough]];
      case Action::Ok: OvoClickDlgItem(h, IDOK); break;
      case Action::UncheckFileAndOk:
        CheckDlgButton(h, chx1, BST_UNCHECKED);
        OvoClickDlgItem(h, IDOK);
        break;
      case Action::Cancel: OvoClickDlgItem(h, IDCANCEL); break;
      // The driver returns with the dialog unanswered, which must count as a cancel.
      case Action::LeaveOpen: break;
    }
  };
  PRINTDLGA pd = Request(c.flags | PD_RETURNDC);
  EXPECT_EQ(PrintDlgA(&pd) != FALSE, c.accepted);
  EXPECT_EQ(driver.runs, 1);
  EXPECT_EQ(driver.seenTemplate, PRINTDLGORD);
  EXPECT_EQ(driver.seenFileBox, c.fileBox);
  if (c.fileBox) {
    EXPECT_EQ(driver.seenCheck, c.initialCheck);
  }
  if (c.accepted) {
    EXPECT_NE(pd.hDC, nullptr);
    EXPECT_EQ((pd.Flags & PD_PRINTTOFILE) != 0, c.printToFile);
    EXPECT_EQ(Names(pd.hDevNames), "winspool|PDF|PDF:");
  } else {
    // A cancelled dialog allocates nothing.
    EXPECT_EQ(pd.hDC, nullptr);
    EXPECT_EQ(pd.hDevMode, nullptr);
    EXPECT_EQ(pd.hDevNames, nullptr);
  }
  // Works after a cancel too, as null handles are skipped.
  Free(pd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShownDialog,
    ::testing::Values(ShownCase{"Ok", PD_ALLPAGES, Action::Ok, true, true, BST_UNCHECKED, false},
                      ShownCase{"CheckedFileBox", PD_ALLPAGES, Action::CheckFileAndOk, true, true, BST_UNCHECKED, true},
                      ShownCase{"FileBoxStartsFromFlags", PD_PRINTTOFILE, Action::Ok, true, true, BST_CHECKED, true},
                      ShownCase{"FileBoxUnchecked", PD_PRINTTOFILE, Action::UncheckFileAndOk, true, true, BST_CHECKED,
                                false},
                      ShownCase{"HiddenFileBox", PD_HIDEPRINTTOFILE, Action::Ok, true, false, 0, false},
                      ShownCase{"Cancel", PD_ALLPAGES, Action::Cancel, false, true, BST_UNCHECKED, false},
                      ShownCase{"LeftOpenIsCancelled", PD_ALLPAGES, Action::LeaveOpen, false, true, BST_UNCHECKED,
                                false}),
    [](const auto& p) { return std::string(p.param.name); });

// With nobody to answer it, a dialog that has to be shown ends as cancelled, and no DC comes back
// although one was asked for.
TEST_F(PrintDialogTest, NoDriverCancelsTheShownDialog) {
  OvoSetDialogDriver(nullptr);
  PRINTDLGA pd = Request(PD_RETURNDC);
  EXPECT_FALSE(PrintDlgA(&pd));
  EXPECT_EQ(pd.hDC, nullptr);
  EXPECT_EQ(pd.hDevMode, nullptr);
}

// Follows one settings block from the application through CPrintDialog to the printed page. The
// dialog is never handed app; it has to find the current application's settings itself.
TEST_F(PrintDialogTest, ApplicationSettingsReachTheDialogsPage) {
  CWinApp app("Printing");
  PRINTDLGA pd = Request(0);
  ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
  ASSERT_NE(pd.hDevMode, nullptr);
  // The application's own handles are given out, not copies: the second call returns the same
  // ones. They must not be freed here.
  EXPECT_EQ(pd.hDevMode, app.m_hDevMode);
  PRINTDLGA again = Request(0);
  ASSERT_TRUE(app.GetPrinterDeviceDefaults(&again));
  EXPECT_EQ(again.hDevMode, pd.hDevMode);
  EXPECT_EQ(again.hDevNames, pd.hDevNames);
  EXPECT_FALSE(app.GetPrinterDeviceDefaults(nullptr));
  SetOrientation(pd.hDevMode, DMORIENT_LANDSCAPE);

  CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_NOPAGENUMS);
  driver.script = [](HWND h) {
    CheckDlgButton(h, chx1, BST_CHECKED);
    OvoClickDlgItem(h, IDOK);
  };
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(driver.runs, 1);
  EXPECT_TRUE(dlg.PrintToFile());
  EXPECT_EQ(dlg.m_pd.hDevMode, app.m_hDevMode);  // the application's, not the dialog's
  EXPECT_EQ(std::string(dlg.GetDeviceName()), "PDF");
  EXPECT_EQ(std::string(dlg.GetDriverName()), "winspool");
  EXPECT_EQ(std::string(dlg.GetPortName()), "PDF:");
  DEVMODEA* dm = dlg.GetDevMode();
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  // GetDevMode returned a pointer into a locked block, so the lock is dropped once dm has been
  // read.
  GlobalUnlock(dlg.m_pd.hDevMode);
  HDC dc = dlg.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  // The portrait figures with the axes swapped, in pixels and then in millimetres.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 297);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 210);
  const std::string path = dir + "/landscape.pdf";
  // An explicit output path sends the PDF there instead of to a job-numbered name in the spool
  // folder.
  DOCINFOA di{sizeof(DOCINFOA), "", path.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_GT(EndPage(dc), 0);
  // The document has to be ended before pdfinfo can read a complete file.
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const ovotest::PdfInfo info = ovotest::ReadPdfInfo(OVO_PDFINFO, path);
  ASSERT_TRUE(info.ok);
  EXPECT_EQ(info.pages, 1);
  // Points are 1/72 inch: 297 / 25.4 * 72 = 841.9 and 210 / 25.4 * 72 = 595.3. The half point of
  // tolerance covers the rounding to whole pixels, as 2480 pixels give 595.2.
  EXPECT_NEAR(info.widthPt, 841.9, 0.5);
  EXPECT_NEAR(info.heightPt, 595.3, 0.5);
}

// The application's block is turned to landscape first, so a portrait DC afterwards proves that
// GetDefaults asked the printer.
TEST_F(PrintDialogTest, GetDefaultsIsThePrintersNotTheApplications) {
  CWinApp app("Printing");
  PRINTDLGA pd = Request(0);
  ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
  SetOrientation(pd.hDevMode, DMORIENT_LANDSCAPE);
  constexpr DWORD kFlags = PD_ALLPAGES | PD_USEDEVMODECOPIESANDCOLLATE | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                           PD_NOSELECTION;
  // 0x40000 + 0x100000 + 0x8 + 0x4, with PD_ALLPAGES adding 0.
  static_assert(kFlags == 0x14000C);
  CPrintDialog dlg(FALSE, kFlags);
  ASSERT_TRUE(dlg.GetDefaults());
  EXPECT_EQ(driver.runs, 0);
  // The flags must read as the caller gave them, with no trace of the default request.
  EXPECT_EQ(dlg.m_pd.Flags, kFlags);
  EXPECT_NE(dlg.m_pd.hDevMode, app.m_hDevMode);
  HDC dc = dlg.GetPrinterDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  // Without an output path the file goes to the spool folder as the document name, a hyphen and
  // the job number: job 7 would give "Ovo Print To File-7.pdf".
  DOCINFOA di{sizeof(DOCINFOA), "Ovo Print To File", nullptr, nullptr, 0};
  const int job = StartDocA(dc, &di);
  ASSERT_GT(job, 0);
  // No page was started, yet the document ends successfully and leaves a file.
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(std::filesystem::exists(dir + "/Ovo Print To File-" + std::to_string(job) + ".pdf"));
  // A second GetDefaults frees the first settings (checked under ASan).
  ASSERT_TRUE(dlg.GetDefaults());
  // The second call made a new DC; the first was deleted above.
  DeleteDC(dlg.GetPrinterDC());
}

}  // namespace
