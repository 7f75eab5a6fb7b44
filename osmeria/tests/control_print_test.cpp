// Printing through the control's print component (IPrint_Tul) on a control
// that the loaded library created and the host embedded: pages written by
// the spooler's PDF printer and read back with poppler's pdfinfo, the print
// dialog, the print-to-file prompt and the progress dialog answered by a
// scripted dialog driver, the spooler's injected page faults, a print asked
// for while a print runs, the documents of the default printer, and the
// component's routing and lifetime.
#include <gtest/gtest.h>

#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/winspool.h"
#include "tests/support/ContextScene.h"
#include "tests/support/ControlHost.h"
#include "tests/support/PdfInfo.h"
#include "tulbl64/nativeobject.h"

using namespace ovotest;

namespace {

// The expectations compare these codes as the text Hex makes of them. Null arguments and an
// unwritable path give the first, a component without its control or a 2D view the second, and a
// print asked for during a print the third.
constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT kPrintRunning = static_cast<HRESULT>(0x80010001);
// The progress dialog's template and items (the control library's
// resources).
constexpr UINT kProgressTemplate = 30721;
// These items can be read only while the progress dialog exists, so ItemText is called on them
// from inside the running print.
constexpr int kItemPrinterName = 30742, kItemPortName = 30743, kItemPageNum = 30744;

namespace fs = std::filesystem;

// Every PDF in the folder, sorted.
std::vector<std::string> PdfsIn(const std::string& folder) {
  // A folder that doesn't exist gives an empty list: the error_code form of directory_iterator
  // reports through ec instead of throwing and leaves an end iterator.
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".pdf") out.push_back(e.path().string());
  // The order of directory iteration is unspecified. Sorting makes files[0] the same file on each
  // run, which the StartDocument test relies on to pick out the first document.
  std::sort(out.begin(), out.end());
  return out;
}

// Called between prints of one session, because OnlyPage and Images accept exactly one PDF and a
// page left from the print before would turn the next result into "2 files". The list is complete
// before the first removal, so nothing is deleted under a running iterator.
void RemovePdfs(const std::string& folder) {
  for (const std::string& p : PdfsIn(folder)) fs::remove(p);
}

// "pages WxH" of the only PDF in the folder, or what is wrong.
std::string OnlyPage(const std::string& folder) {
  const std::vector<std::string> files = PdfsIn(folder);
  // A count other than one is itself a result: "0 files" is what the tests expect of a cancelled
  // or failed print.
  if (files.size() != 1) return std::to_string(files.size()) + " files";
  const PdfInfo info = ReadPdfInfo(OVO_PDFINFO, files[0]);
  if (!info.ok) return "unreadable";
  // Adding 0.5 before the cast rounds to the nearest point. A4 is about 595.28 x 841.89 points,
  // which becomes 595x842, where plain truncation would give 595x841.
  return std::to_string(info.pages) + " " + std::to_string(static_cast<int>(info.widthPt + 0.5)) + "x" +
         std::to_string(static_cast<int>(info.heightPt + 0.5));
}

// "WxH" of each image on the PDF's pages, as poppler's pdfimages lists them.
std::string Images(const std::string& folder) {
  const std::vector<std::string> files = PdfsIn(folder);
  if (files.size() != 1) return "no file";
  // The single quotes keep a path with blanks together as one shell word, and stderr is dropped so
  // that only the table reaches the loop below.
  const std::string cmd = "'" + std::string(OVO_PDFIMAGES) + "' -list '" + files[0] + "' 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "unread";
  std::string out;
  char line[512];
  int row = 0;
  while (std::fgets(line, sizeof line, p)) {
    if (++row <= 2) continue;  // the heading and its rule
    int page = 0, num = 0, w = 0, h = 0;
    char type[32] = {};
    // A row counts only if its first five fields all parse. The width of 31 leaves room in type
    // for the terminating zero.
    if (std::sscanf(line, "%d %d %31s %d %d", &page, &num, type, &w, &h) == 5)
      out += (out.empty() ? "" : " ") + std::to_string(w) + "x" + std::to_string(h);
  }
  ::pclose(p);
  // "none" is a readable page without a picture, as opposed to "no file" and "unread", where
  // nothing could be listed.
  return out.empty() ? "none" : out;
}

// Reads at most 127 characters. The zeroed buffer makes an item that has no text come back as an
// empty string.
std::string ItemText(HWND dlg, int id) {
  char buf[128] = {};
  GetDlgItemTextA(dlg, id, buf, sizeof buf);
  return buf;
}

// Answers the print dialog (OK, or Cancel; the print-to-file box when
// asked), the save prompt and message boxes, and hands the progress dialog
// to onProgress.
class PrintScript : public OvoDialogDriver {
 public:
  // The fields down to onProgress, except dialogs and boxes, are answers that a test sets before a
  // print; the others are records it reads afterwards. Nothing is reset between prints, so a test
  // with several cases must set each answer again.
  bool okPrint = true;
  bool toFile = false;
  std::string filePath;  // empty: the save prompt is cancelled
  std::function<void(HWND)> onProgress;
  // The file prompt has no template and is entered as 0. The list grows over the whole session, so
  // its size counts the dialogs of all prints so far.
  std::vector<UINT> dialogs;  // templates run or shown, in order
  std::vector<std::string> boxes;
  // Holds the last file prompt only; a later print without a prompt leaves it as it was.
  OvoFileDialogRequest fileRequest;
  // The handle is kept after the window is destroyed, so that a test can ask IsWindow whether the
  // print loop closed its dialog.
  HWND progress = nullptr;
  std::string caption;
  RECT progressRect{};

  // Runs for modal dialogs. The print-to-file box has to be checked before the click, because the
  // click on OK or Cancel is the answer that ends the dialog.
  void RunDialog(HWND hDlg, UINT id) override {
    dialogs.push_back(id);
    if (id == PRINTDLGORD && toFile) CheckDlgButton(hDlg, chx1, BST_CHECKED);
    OvoClickDlgItem(hDlg, okPrint ? IDOK : IDCANCEL);
  }
  int MessageBox(LPCSTR text, LPCSTR, UINT) override {
    boxes.push_back(text);
    return IDOK;
  }
  // On Cancel the caller's path is left untouched; only a chosen file is written to it.
  int FileDialog(const OvoFileDialogRequest& r, std::string& path) override {
    dialogs.push_back(0);
    fileRequest = r;
    if (filePath.empty()) return IDCANCEL;
    path = filePath;
    return IDOK;
  }
  UINT TrackPopupMenu(HMENU, int, int, HWND) override { return 0; }
  // Caption and rectangle are copied here because the window is gone by the time PrintView returns
  // to the test.
  void ShowModeless(HWND hDlg, UINT id) override {
    dialogs.push_back(id);
    progress = hDlg;
    char buf[128] = {};
    GetWindowTextA(hDlg, buf, sizeof buf);
    caption = buf;
    GetWindowRect(hDlg, &progressRect);
    // The callback comes last, so it already finds progress, caption and progressRect filled in.
    if (onProgress) onProgress(hDlg);
  }
};

// A window whose WM_USER runs a function: posted from the progress dialog's
// hand-over, it runs when the print loop's abort procedure pumps messages,
// that is while a page prints.
class Courier {
 public:
  // May be empty: Proc then swallows the message without doing anything.
  std::function<void()> run;
  // The window carries the address of this object as its user data, and Proc gets back to run
  // through it.
  Courier() : m_hWnd(OvoCreateWindow(nullptr, RECT{0, 0, 10, 10}, WS_POPUP, &Courier::Proc, this)) {}
  ~Courier() { DestroyWindow(m_hWnd); }
  // A copy would share the window handle, so it would be destroyed twice, while the window's user
  // data still pointed at the first object.
  Courier(const Courier&) = delete;
  Courier& operator=(const Courier&) = delete;
  // Posting returns at once and leaves the message in the queue. Sending it would run the function
  // right here, before the loop has gone on to its page.
  void Post() const { PostMessageA(m_hWnd, WM_USER, 0, 0); }

 private:
  static LRESULT Proc(HWND h, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_USER) {
      // Messages can arrive while no object is attached to the window, so the pointer is tested
      // before use.
      if (auto* self = static_cast<Courier*>(GetWindowUserData(h)); self && self->run) self->run();
      return 0;
    }
    return DefWindowProcA(h, message, w, l);
  }
  HWND m_hWnd;
};

// The driver installed and the spool folder set for one child's body.
struct PrintSession {
  // Declared before previous on purpose: members are initialised in this order, and the
  // initialiser of previous hands out the address of the script.
  PrintScript script;
  OvoDialogDriver* previous;
  std::string spool;
  explicit PrintSession(const std::string& folder) : previous(OvoSetDialogDriver(&script)), spool(folder) {
    fs::create_directories(spool);
    OvoSetSpoolFolder(spool.c_str());
    // Starts without faults, whatever was set before. The folder is created first, since the
    // spooler can't write into one that is missing.
    OvoSetSpoolFaults(OvoSpoolFaults{});
  }
  // The body runs before the members are destroyed, so the script is no longer the installed
  // driver when it goes away.
  ~PrintSession() {
    OvoSetSpoolFaults(OvoSpoolFaults{});
    OvoSetSpoolFolder(nullptr);
    OvoSetDialogDriver(previous);
  }
  PrintSession(const PrintSession&) = delete;
  PrintSession& operator=(const PrintSession&) = delete;
};

// Returns a reference that the caller must release, or null if the view has no such interface. The
// tests then return early, and the entries they would have written are absent from the report.
IPrint_Tul* PrintPart(EmbeddedControl& c) {
  IPrint_Tul* p = nullptr;
  c.view->QueryInterface(IID_IPrint_Tul, reinterpret_cast<void**>(&p));
  return p;
}

// Asks for A4 and the given orientation. The braces zero everything else, so validMargin and
// validScale are false and the -1 values aren't in force; a test that wants a scale or margins
// must set both the value and its valid flag.
PrintContext_Tul Options(VARIANT_BOOL validOrientation, EPageOrientation orientation) {
  PrintContext_Tul o{};
  o.validOrientation = validOrientation;
  o.orientation = orientation;
  o.validPaperSize = VARIANT_TRUE;
  o.paperSize = ePaperSizeA4;
  o.marginHorizontal = o.marginVertical = o.scale = -1.0f;
  return o;
}

class ControlPrint : public ::testing::Test {
 protected:
  Sandbox box;
  // Lies inside the sandbox and is not created here; PrintSession does that when the body starts.
  std::string Spool() const { return box.Root() + "/spool"; }
};

// ---------------------------------------------------------------- orientation
struct OrientationCase {
  const char* label;
  // Only Print looks at the valid field, as PrintView takes nothing but the orientation.
  bool viewCall;  // PrintView(orientation), else Print with the options
  VARIANT_BOOL valid;
  EPageOrientation orientation;
  const char* page;  // pages and size in points
  // In pixels at 300 to the inch: A4 is 210 x 297 mm, and 210 / 25.4 * 300 = 2480, 297 / 25.4 *
  // 300 = 3508. The picture therefore has to fill the page to match.
  const char* image;  // the view's picture at the page's pixel size
};
// Gives googletest a readable name for a case. It is marked maybe_unused because the cases are
// walked in a plain loop and no parameterised test calls it.
[[maybe_unused]] void PrintTo(const OrientationCase& c, std::ostream* os) { *os << c.label; }

// The control is 300 x 250 pixels: wider than high. A4 is 595 x 842 points.
const OrientationCase kOrientations[] = {
    {"PrintView landscape", true, VARIANT_TRUE, eOrientLandscape, "1 842x595", "3508x2480"},
    {"PrintView portrait", true, VARIANT_TRUE, eOrientPortrait, "1 595x842", "2480x3508"},
    {"auto follows the wider control", true, VARIANT_TRUE, eOrientAuto, "1 842x595", "3508x2480"},
    {"Print portrait", false, VARIANT_TRUE, eOrientPortrait, "1 595x842", "2480x3508"},
    {"an orientation not marked valid is auto", false, VARIANT_FALSE, eOrientPortrait, "1 842x595", "3508x2480"},
};

// The body only stores text in the report, and the expectations follow once RunWithControl has
// returned. This split is the same in all the tests here.
TEST_F(ControlPrint, EachOrientationGivesOnePageOfItsShapeAndTheDefaultsStay) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    for (const OrientationCase& k : kOrientations) {
      PrintContext_Tul o = Options(k.valid, k.orientation);
      // The print gets a statement of its own. The operands of + may be evaluated in either order,
      // so within one expression OnlyPage could look into the folder before the page was written.
      const HRESULT hr = k.viewCall ? print->PrintView(k.orientation) : print->Print(&o);
      out[k.label] = Hex(hr) + " " + OnlyPage(spool);
      out[std::string(k.label) + " image"] = Images(spool);
      RemovePdfs(spool);
      PrintContext_Tul d{};
      // A value that is no default: if GetDefaults left the field alone, the text would show
      // 7.000000 and not the expected -1.000000.
      d.scale = 7.0f;
      print->GetDefaults(&d);
      // VARIANT_TRUE is -1, so the expected text reads: orientation valid and 0, paper size valid
      // and 1, margins not valid and -1, scale not valid and -1. It is the same after a landscape
      // print as after a portrait one, which shows that a print's options don't become defaults.
      out[std::string(k.label) + " defaults"] =
          std::to_string(d.validOrientation) + " " + std::to_string(d.orientation) + " " +
          std::to_string(d.validPaperSize) + " " + std::to_string(d.paperSize) + " " + std::to_string(d.validMargin) +
          " " + std::to_string(d.marginHorizontal) + " " + std::to_string(d.marginVertical) + " " +
          std::to_string(d.validScale) + " " + std::to_string(d.scale);
    }
    // The script is never cleared in the loop, so five prints with two dialogs each must give 10.
    out["dialogs"] = std::to_string(s.script.dialogs.size());
    print->Release();
  });
  // Checked first and fatally, because a body that died early leaves entries missing, and its
  // message says more than a failed lookup would.
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  for (const OrientationCase& k : kOrientations) {
    EXPECT_EQ(r.at(k.label), std::string("0x00000000 ") + k.page) << k.label;
    EXPECT_EQ(r.at(std::string(k.label) + " image"), k.image) << k.label;
    EXPECT_EQ(r.at(std::string(k.label) + " defaults"),
              "-1 0 -1 1 0 -1.000000 -1.000000 0 -1.000000")
        << k.label;
  }
  // Each print: the print dialog, then the progress dialog.
  EXPECT_EQ(r.at("dialogs"), std::to_string(2 * std::size(kOrientations)));
  // The body doesn't write this entry; RunWithControl adds it. It is worth checking here because
  // the body released the component after printing.
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// ---------------------------------------------------------------- the loop's dialogs
TEST_F(ControlPrint, ProgressDialogShowsPrinterPortAndPageCentredOverTheControl) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    Courier courier;
    // Runs inside PrintView, when the loop pumps messages. Reading the items after the call would
    // come too late, since the dialog is closed by then.
    courier.run = [&] {
      out["printer"] = ItemText(s.script.progress, kItemPrinterName);
      out["port"] = ItemText(s.script.progress, kItemPortName);
      out["page"] = ItemText(s.script.progress, kItemPageNum);
      out["visible"] = IsWindowVisible(s.script.progress) ? "yes" : "no";
    };
    // Only posts. The items are then read later, when the loop has reached its page.
    s.script.onProgress = [&](HWND) { courier.Post(); };
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    out["hr"] = Hex(print->PrintView(eOrientPortrait));
    out["caption"] = s.script.caption;
    RECT control{};
    GetWindowRect(ControlWindow(c.host), &control);
    const RECT& d = s.script.progressRect;
    // The difference between the two centres, each taken with integer division. With a control
    // from 0 to 300 the centre is 150; a dialog 201 wide placed at 49 ends at 250, and (49 + 250)
    // / 2 = 149, so the result is -1 although it is centred as well as whole pixels allow.
    out["centre"] = std::to_string((d.left + d.right) / 2 - (control.left + control.right) / 2) + "," +
                    std::to_string((d.top + d.bottom) / 2 - (control.top + control.bottom) / 2);
    // The checked at() matters here: with fewer than two dialogs it throws, where an index would
    // read past the end.
    out["templates"] = std::to_string(s.script.dialogs.at(0)) + " " + std::to_string(s.script.dialogs.at(1));
    out["closed"] = IsWindow(s.script.progress) ? "no" : "yes";
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("hr"), "0x00000000");
  EXPECT_EQ(r.at("caption"), "Osmeria");
  EXPECT_EQ(r.at("printer"), "PDF");
  EXPECT_EQ(r.at("port"), "on PDF:");
  EXPECT_EQ(r.at("page"), "Page 1");
  EXPECT_EQ(r.at("visible"), "yes");
  // Centred to within the rounding of odd sizes.
  const std::string centre = r.at("centre");
  EXPECT_TRUE(centre == "0,0" || centre == "0,-1" || centre == "-1,0" || centre == "-1,-1") << centre;
  EXPECT_EQ(r.at("templates"), std::to_string(PRINTDLGORD) + " " + std::to_string(kProgressTemplate));
  EXPECT_EQ(r.at("closed"), "yes");
}

// What one print leaves, by what the dialogs answer and the spooler does.
struct LoopCase {
  const char* label;
  bool okPrint;
  bool toFile;
  // When false, filePath is left empty, which makes the script cancel the save prompt. It has no
  // effect unless toFile is set.
  bool fileChosen;
  OvoSpoolFaults faults;
  bool cancelProgress;
  // Always checked together with toFileResult, so a print to a file must also leave the spool
  // folder empty, and a spooled print must not touch the chosen file.
  const char* spooled;  // the spool folder's page, or its file count
  const char* toFileResult;  // the chosen file's page, or "none"
};
[[maybe_unused]] void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.label; }

// The cases run in this order on one control and in one session, so each also shows that the one
// before left no state behind. That is why the list ends with a plain print: keep it last when
// adding cases.
const LoopCase kLoops[] = {
    {"a plain print", true, false, false, {}, false, "1 595x842", "none"},
    {"print dialog cancelled", false, false, false, {}, false, "0 files", "none"},
    {"to a file", true, true, true, {}, false, "0 files", "1 595x842"},
    {"save prompt cancelled", true, true, false, {}, false, "0 files", "none"},
    {"Cancel in the progress dialog", true, false, false, {}, true, "0 files", "none"},
    {"Cancel while printing to a file", true, true, true, {}, true, "0 files", "none"},
    {"a failed page aborts", true, false, false, {1, false}, false, "0 files", "none"},
    {"a restarted job prints its page again", true, false, false, {1, true}, false, "1 595x842", "none"},
    {"after all that a print is whole", true, false, false, {}, false, "1 595x842", "none"},
};

// Each case is reduced to one line of three parts: the result code, what is in the spool folder
// and what is at the chosen path.
TEST_F(ControlPrint, LoopEndsByDialogsSpoolerAndCancelLeavingNoHalfWrittenFile) {
  const std::string spool = Spool();
  const std::string chosen = box.Root() + "/out/chosen.pdf";
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    fs::create_directories(box.Root() + "/out");
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    for (const LoopCase& k : kLoops) {
      // All four answers are set anew in each round, because the script still holds those of the
      // case before.
      s.script.okPrint = k.okPrint;
      s.script.toFile = k.toFile;
      s.script.filePath = k.fileChosen ? chosen : std::string();
      s.script.onProgress = [&](HWND dlg) {
        // The click on Cancel is posted, not sent, so it is handled when the loop next pumps
        // messages and arrives as it would from a user.
        if (k.cancelProgress) PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      };
      OvoSetSpoolFaults(k.faults);
      const HRESULT hr = print->PrintView(eOrientPortrait);
      // Taken off right after the print, so that an unused fault can't hit the next case.
      OvoSetSpoolFaults(OvoSpoolFaults{});
      std::string file = "none";
      if (fs::exists(chosen)) {
        const PdfInfo info = ReadPdfInfo(OVO_PDFINFO, chosen);
        file = info.ok ? std::to_string(info.pages) + " " + std::to_string(static_cast<int>(info.widthPt + 0.5)) +
                             "x" + std::to_string(static_cast<int>(info.heightPt + 0.5))
                       : "unreadable";
        // Removed so that the next case starts without a chosen file; otherwise a cancelled print
        // would seem to have written one.
        fs::remove(chosen);
      }
      out[k.label] = Hex(hr) + " | " + OnlyPage(spool) + " | " + file;
      RemovePdfs(spool);
    }
    // Describes the last prompt of the loop, that of the cancelled print to a file.
    out["prompt"] = std::string(s.script.fileRequest.open ? "open" : "save") + " " + s.script.fileRequest.defaultExt +
                    " " + s.script.fileRequest.fileName + " " + std::to_string(s.script.fileRequest.flags);
    out["boxes"] = std::to_string(s.script.boxes.size());
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // The code is 0 in every row: a cancelled dialog, a cancelled print and a failed page all count
  // as a handled request. Only the files tell the outcomes apart.
  for (const LoopCase& k : kLoops)
    EXPECT_EQ(r.at(k.label), std::string("0x00000000 | ") + k.spooled + " | " + k.toFileResult) << k.label;
  // The prompt proposes a .prn name, while the script answers with a .pdf path, so the file is
  // written under the name the user chose.
  EXPECT_EQ(r.at("prompt"), "save prn Output.prn " + std::to_string(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
  // None of the cases, the failed page included, may raise a message box. A document that can't be
  // started does, as the next test shows.
  EXPECT_EQ(r.at("boxes"), "0");
}

TEST_F(ControlPrint, DocumentThatCannotStartIsReportedAndEndsTheLoop) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    // The spooler cannot write into a folder that does not exist.
    OvoSetSpoolFolder((spool + "/missing").c_str());
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    out["hr"] = Hex(print->PrintView(eOrientPortrait));
    out["boxes"] = s.script.boxes.empty() ? "none" : s.script.boxes.front();
    // IsWindow also says no for a null handle, so this answer covers both a dialog that was closed
    // and one that was never shown.
    out["progress closed"] = IsWindow(s.script.progress) ? "no" : "yes";
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // PrintView still answers 0. The failure is told to the user by the message box and not to the
  // caller by the code.
  EXPECT_EQ(r.at("hr"), "0x00000000");
  EXPECT_EQ(r.at("boxes"), "Failed to start print job.");
  EXPECT_EQ(r.at("progress closed"), "yes");
}

// ---------------------------------------------------------------- a print during a print
TEST_F(ControlPrint, PrintArrivingWhileAPagePrintsIsRefusedAndTheFirstCompletes) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    Courier courier;
    // Runs on the same thread, inside the outer PrintView, so both inner calls are re-entrant and
    // must return at once instead of waiting for the first print to end.
    courier.run = [&] {
      PrintContext_Tul o = Options(VARIANT_TRUE, eOrientLandscape);
      out["inner Print"] = Hex(print->Print(&o));
      out["inner PrintView"] = Hex(print->PrintView(eOrientLandscape));
      // Counts the outer print's two dialogs. A refusal that came only after the print dialog had
      // run would show up here as 3 or more.
      out["inner dialogs"] = std::to_string(s.script.dialogs.size());
    };
    s.script.onProgress = [&](HWND) { courier.Post(); };
    // Doesn't return before the posted function has had its turn in the loop, so the inner entries
    // are there when it does.
    out["outer"] = Hex(print->PrintView(eOrientPortrait));
    out["page"] = OnlyPage(spool);
    RemovePdfs(spool);
    // Once the loop is over, a print runs again.
    s.script.onProgress = nullptr;
    const HRESULT after = print->PrintView(eOrientLandscape);
    out["after"] = Hex(after) + " " + OnlyPage(spool);
    out["after dialogs"] = std::to_string(s.script.dialogs.size()) + " " + std::to_string(s.script.boxes.size());
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("inner Print"), Hex(kPrintRunning));
  EXPECT_EQ(r.at("inner PrintView"), Hex(kPrintRunning));
  EXPECT_EQ(r.at("inner dialogs"), "2");  // no second print dialog
  EXPECT_EQ(r.at("outer"), "0x00000000");
  EXPECT_EQ(r.at("page"), "1 595x842");  // the refused landscape print changed nothing
  EXPECT_EQ(r.at("after"), "0x00000000 1 842x595");
}

// Two controls of one process share the abort flag and the print loop: one
// control's print refuses the other's while it runs, and a print cancelled
// on one leaves the next print of the other whole.
TEST_F(ControlPrint, TwoControlsPrintingOneAfterTheOtherStayIndependent) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    IPrint_Tul* first = PrintPart(c);
    // The factory stays in scope until the end of the body and so outlasts the control made from
    // it.
    ControlFactory factory("C:\\Suite\\Osmeria.ocx");  // the library already loaded
    IUnknown* other = factory.Create();
    IView* otherView = nullptr;
    if (other) other->QueryInterface(IID_IView, reinterpret_cast<void**>(&otherView));
    IPrint_Tul* second = nullptr;
    if (otherView) otherView->QueryInterface(IID_IPrint_Tul, reinterpret_cast<void**>(&second));
    // Everything below needs both components, so the body goes no further without them.
    if (!first || !second) return;
    Courier courier;
    courier.run = [&] { out["other during"] = Hex(second->PrintView(eOrientPortrait)); };
    s.script.onProgress = [&](HWND dlg) {
      // The order of the two posts matters. Posted messages are taken in the order they came, so
      // the second control asks for its print while the first print is still running, and only
      // then does the Cancel end it.
      courier.Post();
      PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    const HRESULT cancelled = first->PrintView(eOrientPortrait);
    out["first cancelled"] = Hex(cancelled) + " " + OnlyPage(spool);
    RemovePdfs(spool);
    // Without this the callback would also cancel the print that has to come out whole.
    s.script.onProgress = nullptr;
    const HRESULT whole = second->PrintView(eOrientLandscape);
    out["second after"] = Hex(whole) + " " + OnlyPage(spool);
    RemovePdfs(spool);
    // Now the other way round: the second control's print is cancelled and the first control
    // prints after it. This time the courier is left out, so nothing asks for a print meanwhile.
    s.script.onProgress = [&](HWND dlg) { PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
    const HRESULT secondCancelled = second->PrintView(eOrientLandscape);
    out["second cancelled"] = Hex(secondCancelled) + " " + OnlyPage(spool);
    s.script.onProgress = nullptr;
    const HRESULT firstAgain = first->PrintView(eOrientPortrait);
    out["first again"] = Hex(firstAgain) + " " + OnlyPage(spool);
    RemovePdfs(spool);
    // Gives back what the body obtained: one reference from Create and one from each successful
    // QueryInterface.
    second->Release();
    otherView->Release();
    other->Release();
    first->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("other during"), Hex(kPrintRunning));
  EXPECT_EQ(r.at("first cancelled"), "0x00000000 0 files");
  EXPECT_EQ(r.at("second after"), "0x00000000 1 842x595");
  EXPECT_EQ(r.at("second cancelled"), "0x00000000 0 files");
  EXPECT_EQ(r.at("first again"), "0x00000000 1 595x842");
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// ---------------------------------------------------------------- documents
TEST_F(ControlPrint, SecondStartDocumentEndsTheFirstAndAFailedOneStillAnswersOk) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    out["first"] = Hex(print->StartDocument());
    out["second"] = Hex(print->StartDocument());
    // The first document is complete, the second still open.
    const std::vector<std::string> files = PdfsIn(spool);
    out["files"] = std::to_string(files.size());
    // Read while the second document is still open, which is what proves that starting it finished
    // the first. A file that isn't complete would not be readable.
    out["first readable"] = !files.empty() && ReadPdfInfo(OVO_PDFINFO, files[0]).ok ? "yes" : "no";
    // The name Ovo Print To File has 17 characters; whatever follows it in the file name is cut
    // off and not checked.
    out["first name"] = files.empty() ? "" : fs::path(files[0]).filename().string().substr(0, 17);
    out["end"] = Hex(print->EndDocument());
    int readable = 0;
    // Must come to 2: the first document is still there and the second has become readable through
    // EndDocument.
    for (const std::string& f : PdfsIn(spool)) readable += ReadPdfInfo(OVO_PDFINFO, f).ok ? 1 : 0;
    out["readable after end"] = std::to_string(readable);
    // No document is open any more, and the call must answer 0 all the same.
    out["end again"] = Hex(print->EndDocument());
    RemovePdfs(spool);
    OvoSetSpoolFolder((spool + "/missing").c_str());
    out["failed start"] = Hex(print->StartDocument());
    out["failed end"] = Hex(print->EndDocument());
    // A document left open ends with the component.
    OvoSetSpoolFolder(spool.c_str());
    // Left open deliberately, so that the Release below has a document to end. The zero of the
    // unload entry then shows that this doesn't hold up the library.
    print->StartDocument();
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("first"), "0x00000000");
  EXPECT_EQ(r.at("second"), "0x00000000");
  EXPECT_EQ(r.at("first readable"), "yes");
  EXPECT_EQ(r.at("first name"), "Ovo Print To File");
  EXPECT_EQ(r.at("readable after end"), "2");
  EXPECT_EQ(r.at("end again"), "0x00000000");
  EXPECT_EQ(r.at("failed start"), "0x00000000");
  EXPECT_EQ(r.at("failed end"), "0x00000000");
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// ---------------------------------------------------------------- refusals
TEST_F(ControlPrint, RefusalsOfTheThreeDView) {
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    PrintContext_Tul o = Options(VARIANT_TRUE, eOrientAuto);
    // A made-up non-null value that is never followed. It shows whether the refused call sets the
    // pointer to null or leaves it alone.
    I2DView_Tul* view = reinterpret_cast<I2DView_Tul*>(1);
    out["GetDefaults null"] = Hex(print->GetDefaults(nullptr));
    out["Get2DView null"] = Hex(print->Get2DView(nullptr));
    // Called ahead of the line that tests view, since view has its final value only after the
    // call.
    const HRESULT inThreeD = print->Get2DView(&view);
    out["Get2DView in 3D"] = Hex(inThreeD) + (view ? " set" : " null");
    // An array and not a literal, because PrintToFile takes a pointer to characters that aren't
    // const.
    char path[] = "out.emf";
    out["PrintToFile null path"] = Hex(print->PrintToFile(nullptr, 10, 10, &o));
    out["PrintToFile in 3D"] = Hex(print->PrintToFile(path, 10, 10, &o));
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("GetDefaults null"), Hex(kBadArgument));
  EXPECT_EQ(r.at("Get2DView null"), Hex(kBadArgument));
  EXPECT_EQ(r.at("Get2DView in 3D"), Hex(kNotAttached) + " null");
  EXPECT_EQ(r.at("PrintToFile null path"), Hex(kBadArgument));
  // Not a failure in COM terms: the top bit is clear, so SUCCEEDED would be true of it. A caller
  // has to compare with S_OK to notice that nothing was written.
  EXPECT_EQ(r.at("PrintToFile in 3D"), "0x00000078");
}

// ---------------------------------------------------------------- routing and lifetime
TEST_F(ControlPrint, ComponentIsMadeOnceAndOutlivesTheControlWithoutReachingIt) {
  // Static so that both functions can use it without capturing it: the first stores the pointer
  // and the second uses it once the control is gone.
  static IPrint_Tul* kept = nullptr;
  const Report r = RunWithControl(
      box,
      [&](EmbeddedControl& c, Report& out) {
        const ULONG before = c.Count();
        IPrint_Tul* a = PrintPart(c);
        IPrint_Tul* b = PrintPart(c);
        out["same"] = a && a == b ? "yes" : "no";
        // Both counts are made signed before the subtraction, so that a falling count shows as a
        // negative number and does not wrap around to a huge one.
        out["control count"] = std::to_string(static_cast<long>(c.Count()) - static_cast<long>(before));
        IUnknown* unknown = nullptr;
        a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
        // COM identifies an object by its IUnknown pointer. Getting the component itself back
        // shows that it is an object of its own and not a part that answers for the control.
        out["IUnknown"] = static_cast<void*>(unknown) == static_cast<void*>(a) ? "the part" : "other";
        unknown->Release();
        // Again a value that is never followed: a failed QueryInterface has to replace it with
        // null.
        void* other = reinterpret_cast<void*>(1);
        const HRESULT noCopy = a->QueryInterface(IID_I2DView_Tul, &other);
        out["no print copy"] = Hex(noCopy) + (other ? " set" : " null");
        // Two references were taken and one goes back here. The one in kept is then the last,
        // which is why the final Release must return 0.
        b->Release();
        kept = a;  // the host keeps it past the control
      },
      [](Report& out) {
        PrintContext_Tul o{};
        // Printing needs the control and is refused, whereas GetDefaults needs only the component
        // and still answers 0.
        out["Print after"] = Hex(kept->Print(&o));
        out["PrintView after"] = Hex(kept->PrintView(eOrientAuto));
        out["GetDefaults after"] = Hex(kept->GetDefaults(&o));
        out["last release"] = std::to_string(kept->Release());
      });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("same"), "yes");
  EXPECT_EQ(r.at("control count"), "0");  // the component counts on itself
  EXPECT_EQ(r.at("IUnknown"), "the part");
  EXPECT_EQ(r.at("no print copy"), "0x80004002 null");
  EXPECT_EQ(r.at("Print after"), Hex(kNotAttached));
  EXPECT_EQ(r.at("PrintView after"), Hex(kNotAttached));
  EXPECT_EQ(r.at("GetDefaults after"), "0x00000000");
  EXPECT_EQ(r.at("last release"), "0");
}


// ---------------------------------------------------------------- the 2D page
// A live 2D view (the step profile, 0..100 x 0..25) laid out in the
// control's 300 x 250 pixels, handed to the control as its 2D view context
// (the control's reference) in the 2D view type; taken back by the test
// before the control goes.
struct Live2D {
  Ovo::VynGLCtrl* ctl;
  CDC dc;
  // The reference that comes with the new object is the one the destructor releases.
  Ovo::Derived2DViewCtxt* ctx = new Ovo::Derived2DViewCtxt(RGB(255, 255, 255));
  explicit Live2D(Ovo::VynGLCtrl* control) : ctl(control) {
    // Attached before ctx gets the address of dc. As a member, dc is destroyed only after the
    // destructor body has released ctx, so the pointer stays good for as long as the view is held
    // here.
    dc.Attach(OvoCreateRecordingDC(nullptr));
    ctx->SetOwner(ctl);
    ctx->SetDC(&dc);
    ctx->SetClientRect(CRect(0, 0, 300, 250));
    ctx->GetRenderContext().m_bIsotropic = true;
    // The item has to be in the view before UpdateLayout, because the layout sets the drawing
    // range that Range later measures from.
    ctx->AddItem(testutil::NewStepProfile());
    ctx->UpdateLayout();
    // The pointer is in place before the view type changes, so the control never is in the 2D type
    // without a 2D view.
    ctl->m_p2DViewCtxt = ctx;
    ctl->SetViewType(Ovo::GrCtrl::eViewType2D);
  }
  ~Live2D() {
    // The reverse of the constructor: first back to 3D, then the pointer is cleared, and only then
    // is the view released. Clearing it keeps the control from reaching a view that is gone.
    ctl->SetViewType(Ovo::GrCtrl::eViewType3D);
    ctl->m_p2DViewCtxt = nullptr;
    ctx->Release();
  }
  Live2D(const Live2D&) = delete;
  Live2D& operator=(const Live2D&) = delete;
};

// The print copy behind the component (its native object, no reference).
Ovo::Derived2DViewCtxt* PrintCopy(IPrint_Tul* print) {
  // The result must not be released, and it is null if the component doesn't answer the query, so
  // the callers test it.
  void* p = nullptr;
  return print->QueryInterface(IID_NativeObject, &p) == S_OK ? static_cast<Ovo::Derived2DViewCtxt*>(p) : nullptr;
}

// The visible range's size to the millimetre (the page's pixels, 0.085 mm
// each, are not quite square in millimetres), and how far its centre lies from the centre of the drawing
// range that the live view's layout gave (the copy's layout is the same).
std::string Range(const Ovo::RC2D& rc, const Ovo::RC2D& live) {
  const auto offset = [&](int axis) {
    const double d = rc.m_rangeView[axis].GetCenter() - live.m_rangeScene[axis].GetCenter();
    // Tiny differences are set to a plain zero. Otherwise an offset such as -0.0000001 would print
    // as -0.000 and fail the comparison with 0.000.
    return std::fabs(d) < 1e-6 ? 0.0 : d;
  };
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.0f x %.0f off %.3f,%.3f", rc.m_rangeView[0].GetLength(),
                rc.m_rangeView[1].GetLength(), offset(0), offset(1));
  return buf;
}

// The page's text as poppler's pdftotext reads it, blanks squeezed out.
std::string PageText(const std::string& pdf) {
  // The lone dash makes pdftotext write to standard output, where the pipe picks the text up.
  const std::string cmd = "'" + std::string(OVO_PDFTOTEXT) + "' -q '" + pdf + "' - 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return "unread";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  ::pclose(p);
  // pdftotext ends a page with a form feed, so even a page without text gives some output.
  // Dropping blanks, newlines and form feeds makes such a page an empty string, which the rulers
  // test depends on.
  std::string squeezed;
  for (char ch : out)
    if (ch != ' ' && ch != '\n' && ch != '\f') squeezed += ch;
  return squeezed;
}

TEST_F(ControlPrint, ScaleOneShowsThePrintableMillimetresCentredOnTheDrawing) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    {
      // Lives in an inner block, so the 2D view is taken back from the control before the
      // component is released and the body ends.
      Live2D live(c.ctl);
      PrintContext_Tul o = Options(VARIANT_TRUE, eOrientPortrait);
      o.validScale = VARIANT_TRUE;
      // At scale 1 a unit of the drawing is a millimetre on paper, so portrait A4 must show a
      // range of 210 x 297.
      o.scale = 1.0f;
      const HRESULT portrait = print->Print(&o);
      out["portrait"] = Hex(portrait) + " " + OnlyPage(spool);
      RemovePdfs(spool);
      // Fetched after the first print and used again after the second, to show that the same copy
      // serves both.
      Ovo::Derived2DViewCtxt* copy = PrintCopy(print);
      out["portrait range"] = copy ? Range(copy->GetRenderContext(), live.ctx->GetRenderContext()) : "no copy";
      // Half the scale shows twice as much, on landscape paper.
      o.orientation = eOrientLandscape;
      // The range is the paper divided by the scale: 297 / 0.5 = 594 wide and 210 / 0.5 = 420
      // high.
      o.scale = 0.5f;
      const HRESULT landscape = print->Print(&o);
      out["landscape"] = Hex(landscape) + " " + OnlyPage(spool);
      RemovePdfs(spool);
      out["landscape range"] = copy ? Range(copy->GetRenderContext(), live.ctx->GetRenderContext()) : "no copy";
      out["same copy"] = PrintCopy(print) == copy ? "yes" : "no";
      const CDC* after = copy ? copy->GetRenderContext().m_pDC : nullptr;
      out["copy's DC after"] = after == nullptr                                  ? "none"
                               : after == live.ctx->GetRenderContext().m_pDC ? "the live view's"
                                                                             : "another";
      out["live range"] = Range(live.ctx->GetRenderContext(), live.ctx->GetRenderContext());
    }
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("portrait"), "0x00000000 1 595x842");
  EXPECT_EQ(r.at("portrait range"), "210 x 297 off 0.000,0.000");
  EXPECT_EQ(r.at("landscape"), "0x00000000 1 842x595");
  EXPECT_EQ(r.at("landscape range"), "594 x 420 off 0.000,0.000");
  EXPECT_EQ(r.at("same copy"), "yes");
  // The printer DC is gone with the print; the copy is back on the DC it
  // had (the live view's, which the refresh takes over).
  EXPECT_EQ(r.at("copy's DC after"), "the live view's");
  // The live view must keep its own range: a print changes that of the copy only.
  EXPECT_NE(r.at("live range"), r.at("portrait range"));
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// Uses the rulers' numbers as the sign on paper: with rulers the PDF holds text, without them
// none. The profile is drawn in both cases, so exactly one file is expected each time.
TEST_F(ControlPrint, SettingsOfThePrintCopyAppearOnPaperOnlyAndSurviveLaterPrints) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    {
      Live2D live(c.ctl);
      const auto printed = [&](const std::string& round) {
        const HRESULT hr = print->PrintView(eOrientPortrait);
        const std::vector<std::string> files = PdfsIn(spool);
        out[round] = Hex(hr) + " " + std::to_string(files.size()) + " " +
                     (files.empty() ? std::string("none") : PageText(files[0]).empty() ? "no text" : "text");
        RemovePdfs(spool);
      };
      printed("rulers");  // the rulers' numbers are on the page
      I2DView_Tul* view = nullptr;
      out["Get2DView"] = Hex(print->Get2DView(&view));
      ITulContext* context = nullptr;
      if (view) view->GetContext(&context);
      // Set on the context of the view that the component hands out, which belongs to the print
      // copy and not to the control's own view.
      if (context) out["set"] = Hex(context->SetBoolParam(e2DBoolParamShowRulersOrGrid, VARIANT_FALSE));
      printed("rulers off");
      // Printed a second time because each print brings the copy up to date with the live view;
      // the setting must not be overwritten by that.
      printed("later print");
      out["live rulers"] = live.ctx->GetRenderContext().m_bShowRulers ? "shown" : "off";
      if (context) context->Release();
      if (view) view->Release();
    }
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("rulers"), "0x00000000 1 text");
  EXPECT_EQ(r.at("Get2DView"), "0x00000000");
  EXPECT_EQ(r.at("set"), "0x00000000");
  EXPECT_EQ(r.at("rulers off"), "0x00000000 1 no text");
  EXPECT_EQ(r.at("later print"), "0x00000000 1 no text");
  // The live view still shows its rulers, although the copy no longer does.
  EXPECT_EQ(r.at("live rulers"), "shown");
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// eOrientAuto: with a scale (or margins) in the options the drawing's shape
// decides, otherwise the control's.
TEST_F(ControlPrint, AutoOrientationOfTheTwoDPageFollowsTheDrawingWhenScaled) {
  const std::string spool = Spool();
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    // Set so that control and drawing disagree: 200 x 400 asks for portrait, while the profile of
    // 100 x 25 asks for landscape. The page's shape therefore tells which of them decided.
    c.ctl->SetControlSize(200, 400);  // higher than wide; the profile is wide
    {
      Live2D live(c.ctl);
      PrintContext_Tul o = Options(VARIANT_TRUE, eOrientAuto);
      const HRESULT unscaledHr = print->Print(&o);
      out["unscaled"] = Hex(unscaledHr) + " " + OnlyPage(spool);
      RemovePdfs(spool);
      o.validScale = VARIANT_TRUE;
      o.scale = 2.0f;
      const HRESULT scaledHr = print->Print(&o);
      out["scaled"] = Hex(scaledHr) + " " + OnlyPage(spool);
      RemovePdfs(spool);
      // The scale of 2 stays in the field but is no longer marked valid, so in the last print only
      // the margins can turn the page to landscape.
      o.validScale = VARIANT_FALSE;
      o.validMargin = VARIANT_TRUE;
      o.marginHorizontal = o.marginVertical = 0.1f;
      const HRESULT by_marginsHr = print->Print(&o);
      out["by margins"] = Hex(by_marginsHr) + " " + OnlyPage(spool);
      RemovePdfs(spool);
    }
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("unscaled"), "0x00000000 1 595x842");
  EXPECT_EQ(r.at("scaled"), "0x00000000 1 842x595");
  EXPECT_EQ(r.at("by margins"), "0x00000000 1 842x595");
}

// The drawing box of a metafile as libuemf reads it: "emf l,t,r,b" from the
// enhanced metafile's header (every record checked), "wmf w x h" from the
// Windows metafile's placeable header; or what failed.
std::string MetafileBox(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The size is checked before the cast, so that a short or missing file falls through to the
  // Windows metafile branch instead of being read past its end.
  if (file.size() >= sizeof(U_EMRHEADER)) {
    const auto* head = reinterpret_cast<const U_EMRHEADER*>(file.data());
    if (head->emr.iType == U_EMR_HEADER && head->dSignature == U_ENHMETA_SIGNATURE) {
      // Steps from record to record by their own sizes. The loop condition makes sure that a whole
      // record head is left in the file before it is read.
      for (size_t off = 0; off + sizeof(U_EMR) <= file.size();) {
        const char* rec = file.data() + off;
        const auto* emr = reinterpret_cast<const U_EMR*>(rec);
        // The first test also keeps the loop moving: a record of size 0 would leave off where it
        // is for ever. The second stops a record from reaching beyond the file before its content
        // is checked.
        if (emr->nSize < sizeof(U_EMR) || off + emr->nSize > file.size() || !U_emf_record_safe(rec))
          return "bad emf record";
        // The box is returned only here, at the end record, so a metafile that was cut off gives
        // "emf without end" even though its header is fine.
        if (emr->iType == U_EMR_EOF) {
          const U_RECTL& b = head->rclBounds;
          return "emf " + std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) +
                 "," + std::to_string(b.bottom);
        }
        off += emr->nSize;
      }
      return "emf without end";
    }
  }
  U_WMRPLACEABLE placeable{};
  U_WMRHEADER header{};
  // Reached by anything that doesn't start as an enhanced metafile. An empty file is ruled out
  // first, so the parser never gets an empty range.
  if (file.empty() || wmfheader_get(file.data(), file.data() + file.size(), &placeable, &header) <= 0)
    return "unreadable";
  return "wmf " + std::to_string(placeable.Dst.right - placeable.Dst.left) + "x" +
         std::to_string(placeable.Dst.bottom - placeable.Dst.top);
}

struct FileCase {
  const char* label;
  const char* name;
  // If either of them is 0, the size is taken from the reference DC in both directions; the other
  // value is then ignored.
  int width, height;
  bool documentOpen;  // StartDocument before
  bool spoolerFails;  // no document can be opened: the window DC is the reference
  // Bounds of an enhanced metafile include their last pixel, so a width of 400 runs from 0 to 399
  // and a page of 2480 x 3508 ends at 2479,3507. The Windows metafile's box is given as a size and
  // shows the full 2480x3508.
  const char* box;    // the metafile's drawing box, %W and %H the window DC's
};
[[maybe_unused]] void PrintTo(const FileCase& c, std::ostream* os) { *os << c.label; }

const FileCase kFiles[] = {
    {"a sized emf", "sized.emf", 400, 300, false, false, "emf 0,0,399,299"},
    {"width 0 takes the page", "page.emf", 0, 300, false, false, "emf 0,0,2479,3507"},
    {"height 0 takes the page of the open document", "doc.emf", 400, 0, true, false, "emf 0,0,2479,3507"},
    {"a wmf of the page", "page.wmf", 0, 0, false, false, "wmf 2480x3508"},
    {"no printer document: the window", "window.emf", 0, 0, true, true, "emf 0,0,%W,%H"},
};

TEST_F(ControlPrint, PrintToFileWritesMetafilesOverItsReferenceDc) {
  const std::string spool = Spool();
  const std::string folder = box.Root() + "/files";
  const Report r = RunWithControl(box, [&](EmbeddedControl& c, Report& out) {
    PrintSession s(spool);
    fs::create_directories(folder);
    IPrint_Tul* print = PrintPart(c);
    if (!print) return;
    {
      Live2D live(c.ctl);
      for (const FileCase& k : kFiles) {
        // Set in every round, since the folder of a failing case would otherwise stay in force for
        // the next.
        OvoSetSpoolFolder(k.spoolerFails ? (spool + "/missing").c_str() : spool.c_str());
        if (k.documentOpen) print->StartDocument();
        std::string path = folder + "/" + k.name;
        // Passes no options at all, which is allowed here. data() gives the writable pointer that
        // the parameter asks for.
        const HRESULT hr = print->PrintToFile(path.data(), k.width, k.height, nullptr);
        // Called in each case, also when no document is open, where it does nothing but answer 0.
        // It has to come before the count, so that the open document is finished.
        print->EndDocument();
        out[k.label] = Hex(hr) + " " + MetafileBox(path);
        // Only the document StartDocument opened is left in the spool folder.
        out[std::string(k.label) + " spooled"] = std::to_string(PdfsIn(spool).size());
        RemovePdfs(spool);
      }
      CDC* window = c.ctl->GetDC();
      // One less than the resolution, to match bounds that include the last pixel. These numbers
      // replace %W and %H in the expected text.
      out["window"] = std::to_string(window->GetDeviceCaps(HORZRES) - 1) + "," +
                      std::to_string(window->GetDeviceCaps(VERTRES) - 1);
      c.ctl->ReleaseDC(window);
      // Here the folder of the metafile itself is missing, not the spool folder. This is the
      // caller's mistake and is refused, unlike a missing printer document, which only changes the
      // reference DC.
      std::string bad = folder + "/missing/x.emf";
      out["unwritable"] = Hex(print->PrintToFile(bad.data(), 10, 10, nullptr));
    }
    print->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  const std::string window = r.at("window");
  const std::string w = window.substr(0, window.find(',')), h = window.substr(window.find(',') + 1);
  for (const FileCase& k : kFiles) {
    std::string expected = std::string("0x00000000 ") + k.box;
    // Only the window case holds the two marks; in the others find returns npos and the text stays
    // as it is.
    if (const size_t at = expected.find("%W"); at != std::string::npos) expected.replace(at, 2, w);
    if (const size_t at = expected.find("%H"); at != std::string::npos) expected.replace(at, 2, h);
    EXPECT_EQ(r.at(k.label), expected) << k.label;
    // One file is expected only if StartDocument was called and could open its document.
    // PrintToFile may use a printer document as reference, but must leave none of its own behind.
    EXPECT_EQ(r.at(std::string(k.label) + " spooled"), k.documentOpen && !k.spoolerFails ? "1" : "0") << k.label;
  }
  EXPECT_EQ(r.at("unwritable"), Hex(kBadArgument));
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

}  // namespace
