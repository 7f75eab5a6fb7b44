// The spooler: the "PDF" printer's DCs and their caps, documents read back
// with poppler's pdfinfo, the job queue, the abort procedure and the faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/winspool.h"
#include "tests/support/PdfInfo.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

// Marks both fields as set in dmFields, because a value whose flag is missing is ignored by the
// printer. The rest of the structure stays zero.
DEVMODEA Mode(SHORT paper, SHORT orientation) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = paper;
  dm.dmOrientation = orientation;
  return dm;
}

// Reads a finished document, so the tests call it only after EndDoc has succeeded.
ovotest::PdfInfo Info(const std::string& path) { return ovotest::ReadPdfInfo(OVO_PDFINFO, path); }

// Draws one page with a line on it.
bool PrintPage(HDC dc) {
  // A page that could not be started is not ended. False leaves the document open, and the caller
  // still has to abort it or delete the DC.
  if (StartPage(dc) <= 0) return false;
  MoveToEx(dc, 100, 100, nullptr);
  LineTo(dc, 1000, 1000);
  return EndPage(dc) > 0;
}

// Looks the job up through a printer handle of its own. A result of 0 can mean a failed query or a
// job with no status bits, so callers that care about the difference read found, which is cleared
// first and set only on success.
DWORD JobStatus(DWORD job, bool* found) {
  HANDLE printer = nullptr;
  *found = false;
  if (!OpenPrinterA("PDF", &printer, nullptr)) return 0;
  // GetJob puts the job's strings behind the structure, so the buffer must be larger than
  // JOB_INFO_1A. A job needing more than 1024 bytes would be reported as not found; the short
  // names used here fit.
  std::vector<BYTE> buf(1024);
  DWORD needed = 0;
  const BOOL ok = GetJobA(printer, job, 1, buf.data(), static_cast<DWORD>(buf.size()), &needed);
  // Closed before the result is checked, so the failure path does not leak the handle.
  ClosePrinter(printer);
  if (!ok) return 0;
  *found = true;
  return reinterpret_cast<JOB_INFO_1A*>(buf.data())->Status;
}

// Each test prints into its own sandbox folder, with no faults left over.
class Spool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to exist before Files() runs, since directory_iterator throws on a missing
    // one.
    fs::create_directories(dir);
    OvoSetSpoolFolder(dir.c_str());
    OvoSetSpoolFaults({});
  }
  void TearDown() override {
    OvoSetSpoolFaults({});
    OvoSetSpoolFolder(nullptr);
  }
  // The order of directory entries is unspecified, so the tests compare this list only with an
  // empty one or a single name.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().string());
    return out;
  }
  std::string Out(const char* name) const { return dir + "/" + name; }
  // Must stay declared before dir: members are initialised in declaration order, and dir's
  // initialiser calls box.Root().
  ovotest::Sandbox box;
  const std::string dir = box.Root() + "/spool";
};

// One paper with its expected size in pixels, millimetres and PDF points. At 300 dpi the 210 mm of
// A4 give 210 / 25.4 * 300 = 2480 pixels, and 210 / 25.4 * 72 = 595.3 points.
struct CapsCase {
  const char* name;
  SHORT paper;
  SHORT orientation;
  int horzRes, vertRes, horzSize, vertSize;
  double widthPt, heightPt;
};
void PrintTo(const CapsCase& c, std::ostream* os) { *os << c.name; }

// Takes WithParamInterface rather than TestWithParam, because Spool already derives from
// testing::Test and a second copy of that base would be ambiguous.
class PaperCaps : public Spool, public ::testing::WithParamInterface<CapsCase> {};

TEST_P(PaperCaps, DeviceCapsAndPageSizeAgree) {
  const CapsCase& c = GetParam();
  const DEVMODEA dm = Mode(c.paper, c.orientation);
  HDC dc = CreateDCA("WINSPOOL", "PDF", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.horzSize);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), c.vertSize);
  const std::string path = Out("page.pdf");
  // The structure keeps only a pointer to the path's characters, so path has to outlive the
  // StartDoc call.
  DOCINFOA di{sizeof(DOCINFOA), "caps", path.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_TRUE(PrintPage(dc));
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const ovotest::PdfInfo info = Info(path);
  ASSERT_TRUE(info.ok);
  EXPECT_EQ(info.pages, 1);
  // The tolerance absorbs rounding to whole pixels: 2480 pixels are 595.2 points while the table
  // says 595.3. One pixel is 0.24 points, so an error of three pixels already fails.
  EXPECT_NEAR(info.widthPt, c.widthPt, 0.5);
  EXPECT_NEAR(info.heightPt, c.heightPt, 0.5);
}

// Landscape swaps each pair of sizes. The unknown paper falls back to A4 but still honours its
// orientation, hence 3508 by 2480. The case name becomes part of the test name, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Papers, PaperCaps,
    ::testing::Values(CapsCase{"A4Portrait", DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508, 210, 297, 595.3, 841.9},
                      CapsCase{"A4Landscape", DMPAPER_A4, DMORIENT_LANDSCAPE, 3508, 2480, 297, 210, 841.9, 595.3},
                      CapsCase{"A3Portrait", DMPAPER_A3, DMORIENT_PORTRAIT, 3508, 4961, 297, 420, 841.9, 1190.6},
                      CapsCase{"A3Landscape", DMPAPER_A3, DMORIENT_LANDSCAPE, 4961, 3508, 420, 297, 1190.6, 841.9},
                      // Letter is not a paper of the printer: its default stays.
                      CapsCase{"UnknownPaperIsA4", 1, DMORIENT_LANDSCAPE, 3508, 2480, 297, 210, 841.9, 595.3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Spool, DefaultsWithoutDevModeAndFieldsLeftOut) {
  HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508);
  DeleteDC(dc);
  // An orientation without DM_ORIENTATION is not a setting.
  DEVMODEA dm = Mode(DMPAPER_A3, DMORIENT_LANDSCAPE);
  // dmOrientation still says landscape here. Were it honoured without its flag, the sizes below
  // would be 420 by 297.
  dm.dmFields = DM_PAPERSIZE;
  dc = CreateDCA(nullptr, "PDF", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 297);
  EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), 420);
  DeleteDC(dc);
  // An unknown printer and a missing device name both give no DC, with no fallback to the default
  // printer.
  EXPECT_EQ(CreateDCA(nullptr, "Laser", nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCA(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(Spool, OutputFileOrSpoolFolder) {
  HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  const std::string named = dir + "/named.pdf";
  DOCINFOA toFile{sizeof(DOCINFOA), "Ovo Print To File", named.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &toFile), 0);
  ASSERT_TRUE(PrintPage(dc));
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(Files(), std::vector<std::string>{named});
  // Removed so that the next listing can hold only the spooled document.
  fs::remove(named);
  // The next document has no output: it goes to the folder, not to the
  // previous document's file.
  DOCINFOA spooled{sizeof(DOCINFOA), "Ovo Print To File", nullptr, nullptr, 0};
  // The job number is kept because it is part of the spooled file's name: job 7 would give "Ovo
  // Print To File-7.pdf".
  const int job = StartDocA(dc, &spooled);
  ASSERT_GT(job, 0);
  ASSERT_TRUE(PrintPage(dc));
  ASSERT_TRUE(PrintPage(dc));
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const std::string expected = dir + "/Ovo Print To File-" + std::to_string(job) + ".pdf";
  EXPECT_EQ(Files(), std::vector<std::string>{expected});
  EXPECT_EQ(Info(expected).pages, 2);
  // A name with path characters stays inside the folder.
  dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  // The slashes become underscores and the dots stay, so "../a/b" turns into ".._a_b". No page is
  // printed, and EndDoc still has to leave a file.
  DOCINFOA odd{sizeof(DOCINFOA), "../a/b", nullptr, nullptr, 0};
  const int oddJob = StartDocA(dc, &odd);
  ASSERT_GT(oddJob, 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(fs::exists(dir + "/.._a_b-" + std::to_string(oddJob) + ".pdf"));
}

TEST_F(Spool, AbortDocLeavesNoFileAndEndsTheJob) {
  HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  const std::string path = Out("aborted.pdf");
  DOCINFOA di{sizeof(DOCINFOA), "aborted", path.c_str(), nullptr, 0};
  const int job = StartDocA(dc, &di);
  ASSERT_GT(job, 0);
  bool found = false;
  EXPECT_EQ(JobStatus(static_cast<DWORD>(job), &found) & JOB_STATUS_PRINTING, JOB_STATUS_PRINTING);
  EXPECT_TRUE(found);
  ASSERT_TRUE(PrintPage(dc));
  // Left open on purpose, so that the abort has to discard a finished page and an unfinished one.
  ASSERT_GT(StartPage(dc), 0);  // half a page
  EXPECT_EQ(AbortDoc(dc), 1);
  EXPECT_FALSE(fs::exists(path));
  // Only found matters here; JobStatus resets it, so the true from the earlier query cannot
  // linger.
  JobStatus(static_cast<DWORD>(job), &found);
  EXPECT_FALSE(found);
  // The first AbortDoc ended the document, so neither call has one left to act on.
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(AbortDoc(dc), SP_ERROR);
  // A DC deleted inside its document abandons it the same way.
  const int second = StartDocA(dc, &di);
  ASSERT_GT(second, 0);
  ASSERT_TRUE(PrintPage(dc));
  DeleteDC(dc);
  EXPECT_TRUE(Files().empty());
  JobStatus(static_cast<DWORD>(second), &found);
  EXPECT_FALSE(found);
}

TEST_F(Spool, FailedEndPageReportsErrorAndAbortRemovesTheFile) {
  // The 1 makes the first EndPage after this call fail; the flag chooses whether the job also gets
  // the restart status.
  OvoSetSpoolFaults({1, false});
  HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  DOCINFOA di{sizeof(DOCINFOA), "fails", nullptr, nullptr, 0};
  const int job = StartDocA(dc, &di);
  ASSERT_GT(job, 0);
  // The page calls are made directly because PrintPage would reduce SP_ERROR to false.
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  bool found = false;
  // A failed page does not end the job: it stays in the queue with its error until AbortDoc.
  const DWORD status = JobStatus(static_cast<DWORD>(job), &found);
  ASSERT_TRUE(found);
  EXPECT_TRUE(status & JOB_STATUS_ERROR);
  EXPECT_FALSE(status & JOB_STATUS_RESTART);
  EXPECT_EQ(AbortDoc(dc), 1);
  DeleteDC(dc);
  EXPECT_TRUE(Files().empty());
}

TEST_F(Spool, RestartedJobKeepsOnlyTheReprintedPages) {
  HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  const std::string path = Out("restart.pdf");
  DOCINFOA di{sizeof(DOCINFOA), "restart", path.c_str(), nullptr, 0};
  const int job = StartDocA(dc, &di);
  ASSERT_GT(job, 0);
  ASSERT_TRUE(PrintPage(dc));
  // Set only after one good page, so that the restart has a finished page to drop.
  OvoSetSpoolFaults({1, true});
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  bool found = false;
  EXPECT_TRUE(JobStatus(static_cast<DWORD>(job), &found) & JOB_STATUS_RESTART);
  ASSERT_TRUE(found);
  // The pages start again; the restart status goes with the next page.
  ASSERT_GT(StartPage(dc), 0);
  // Asked between StartPage and EndPage to show that starting the page is what clears the status.
  EXPECT_FALSE(JobStatus(static_cast<DWORD>(job), &found) & JOB_STATUS_RESTART);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_TRUE(PrintPage(dc));
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  const ovotest::PdfInfo info = Info(path);
  ASSERT_TRUE(info.ok);
  // Four pages were started: one good, one failed and two after the restart. Only the last two
  // count.
  EXPECT_EQ(info.pages, 2);
}

// The abort procedure: how many times it was asked, and the call that says no.
int g_asked = 0;
// With 0 the procedure never refuses, since the count is raised before it is compared and so
// starts at 1.
int g_refuseAt = 0;
// SetAbortProc takes a plain function with no context pointer, so the count and the refusal point
// are globals that each test sets first.
BOOL CountingAbort(HDC, int) { return ++g_asked != g_refuseAt ? TRUE : FALSE; }

struct AbortCase {
  const char* name;
  int refuseAt;        // 1: the first StartPage, 2: its EndPage, 3: the second StartPage
  bool atStartPage;    // the refusing call
};
void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }

class AbortProc : public Spool, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortProc, RefusalCancelsTheDocument) {
  const AbortCase& c = GetParam();
  // The globals survive from one parameter to the next, so the count must start again.
  g_asked = 0;
  g_refuseAt = c.refuseAt;
  HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  ASSERT_EQ(SetAbortProc(dc, CountingAbort), 1);
  const std::string path = Out("abort.pdf");
  DOCINFOA di{sizeof(DOCINFOA), "abort", path.c_str(), nullptr, 0};
  const int job = StartDocA(dc, &di);
  ASSERT_GT(job, 0);
  EXPECT_EQ(g_asked, 0);  // StartDoc does not ask
  int result = 0;
  for (int call = 1; call <= c.refuseAt; ++call) {
    // Odd calls start a page and even calls end it. With refuseAt 3 the loop runs StartPage,
    // EndPage, StartPage, and only the last returns SP_APPABORT. Each call must ask exactly once.
    result = (call % 2 == 1) ? StartPage(dc) : EndPage(dc);
    EXPECT_EQ(g_asked, call);
    if (call < c.refuseAt) {
      EXPECT_GT(result, 0);
    }
  }
  EXPECT_EQ(result, SP_APPABORT);
  // Checks the table against itself: an odd refuseAt has to be marked as a StartPage.
  EXPECT_EQ(c.refuseAt % 2 == 1, c.atStartPage);
  EXPECT_FALSE(fs::exists(path));
  bool found = false;
  // The refusal alone has already removed the file and the job, before any AbortDoc.
  JobStatus(static_cast<DWORD>(job), &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(AbortDoc(dc), 1);  // the print loop's AbortDoc after the refusal
  // The DC prints again once the procedure agrees.
  g_refuseAt = 0;
  // The procedure is not set again: it stays with the DC across documents.
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_TRUE(PrintPage(dc));
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_EQ(Info(path).pages, 1);
  DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Calls, AbortProc,
                         ::testing::Values(AbortCase{"FirstStartPage", 1, true}, AbortCase{"FirstEndPage", 2, false},
                                           AbortCase{"SecondStartPage", 3, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Spool, SetAbortProcNeedsAPrintDC) {
  // A memory DC is a valid DC without a printer behind it, so it is refused just as null is.
  HDC mem = OvoCreateRasterDC(10, 10);
  EXPECT_EQ(SetAbortProc(mem, CountingAbort), SP_ERROR);
  EXPECT_EQ(SetAbortProc(nullptr, CountingAbort), SP_ERROR);
  DeleteDC(mem);
}

TEST_F(Spool, PrinterJobAndDefaults) {
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterA("Laser", &printer, nullptr));
  EXPECT_EQ(printer, nullptr);
  ASSERT_TRUE(OpenPrinterA("PDF", &printer, nullptr));
  HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
  DOCINFOA di{sizeof(DOCINFOA), "queued", nullptr, nullptr, 0};
  const auto job = static_cast<DWORD>(StartDocA(dc, &di));
  DWORD needed = 0;
  // The usual size query: it fails for lack of a buffer but reports the bytes needed, which
  // include the strings behind the structure.
  EXPECT_FALSE(GetJobA(printer, job, 1, nullptr, 0, &needed));
  ASSERT_GT(needed, sizeof(JOB_INFO_1A));
  std::vector<BYTE> buf(needed);
  // The buffer is large enough for level 1, so this fails because of the level.
  EXPECT_FALSE(GetJobA(printer, job, 2, buf.data(), needed, &needed));
  ASSERT_TRUE(GetJobA(printer, job, 1, buf.data(), needed, &needed));
  // The record points into buf, as do its strings, so buf must stay alive and unresized while they
  // are read.
  const auto* info = reinterpret_cast<const JOB_INFO_1A*>(buf.data());
  EXPECT_EQ(info->JobId, job);
  EXPECT_STREQ(info->pPrinterName, "PDF");
  EXPECT_STREQ(info->pDocument, "queued");
  EXPECT_FALSE(info->Status & JOB_STATUS_RESTART);
  ASSERT_TRUE(PrintPage(dc));
  ASSERT_TRUE(GetJobA(printer, job, 1, buf.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_1A*>(buf.data())->PagesPrinted, 1u);
  ASSERT_GT(EndDoc(dc), 0);
  // EndDoc takes the job out of the queue, so the same query that just succeeded now fails.
  EXPECT_FALSE(GetJobA(printer, job, 1, buf.data(), needed, &needed));
  DeleteDC(dc);
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_FALSE(GetJobA(printer, job, 1, buf.data(), needed, &needed));

  char name[8];
  // Too small for "PDF" and its terminator, so the first call fails and raises size to 4. The
  // second call passes that value back and fits in the 8 bytes of name.
  DWORD size = 2;
  EXPECT_FALSE(GetDefaultPrinterA(name, &size));
  EXPECT_EQ(size, 4u);
  ASSERT_TRUE(GetDefaultPrinterA(name, &size));
  EXPECT_STREQ(name, "PDF");

  // With no mode flags the call answers the size of the DEVMODE to allocate; an unknown printer
  // gives a negative result.
  EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, "PDF", nullptr, nullptr, 0), static_cast<LONG>(sizeof(DEVMODEA)));
  EXPECT_LT(DocumentPropertiesA(nullptr, nullptr, "Laser", nullptr, nullptr, 0), 0);
  DEVMODEA in = Mode(DMPAPER_A3, DMORIENT_LANDSCAPE), out{};
  ASSERT_EQ(DocumentPropertiesA(nullptr, nullptr, "PDF", &out, &in, DM_OUT_BUFFER | DM_IN_BUFFER), 1);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A3);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmPrintQuality, 300);
  EXPECT_STREQ(reinterpret_cast<const char*>(out.dmDeviceName), "PDF");
  // Without DM_IN_BUFFER the input is ignored although it is passed, and the defaults must replace
  // the A3 landscape left in out by the call before.
  ASSERT_EQ(DocumentPropertiesA(nullptr, nullptr, "PDF", &out, &in, DM_OUT_BUFFER), 1);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(out.dmOrientation, DMORIENT_PORTRAIT);
}

}  // namespace
