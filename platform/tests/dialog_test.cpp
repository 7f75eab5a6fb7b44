// Headless dialogs answered by a dialog driver: DoModal with data exchange,
// failed validation, what happens without a driver, file dialogs, message
// boxes, and menus and strings from the current module's resource tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afxwnd.h"

namespace {
// kMissingDialog has no entry in kDialogs below; the tests use it to ask for a template that
// cannot be found.
constexpr UINT kGridDialog = 3500, kMissingDialog = 3599, kPopupMenu = 223;
constexpr int kEditName = 1013, kEditCount = 1014, kCheckShow = 1015;

// Each entry gives the item id, kind, initial text and rectangle. kDialogs states the number of
// entries as a separate 5, so an item added here also needs that count raised.
const OvoDialogItemTemplate kGridItems[] = {
    {kEditName, OvoControlKind::edit, "", {10, 10, 100, 24}},
    {kEditCount, OvoControlKind::edit, "", {10, 30, 100, 44}},
    {kCheckShow, OvoControlKind::checkBox, "Show", {10, 50, 100, 64}},
    {IDOK, OvoControlKind::button, "OK", {10, 70, 60, 84}},
    {IDCANCEL, OvoControlKind::button, "Cancel", {70, 70, 120, 84}},
};
const OvoDialogTemplate kDialogs[] = {{kGridDialog, "3D Grid", {0, 0, 200, 100}, kGridItems, 5}};
// A flat list that describes a tree: MF_POPUP opens a level and OvoMenuEnd closes the innermost
// open one. Here "_POPUP_" holds Save Model As, a separator, Advanced and Transient. The first end
// mark closes Advanced, which holds only Normals, and the second closes "_POPUP_".
const OvoMenuItemTemplate kMenuItems[] = {
    {MF_POPUP, 0, "_POPUP_"},
    {MF_STRING | MF_GRAYED, 3306, "Save Model As"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_POPUP, 0, "Advanced"},
    {MF_STRING, 3334, "Normals"},
    {OvoMenuEnd, 0, nullptr},
    {MF_STRING | MF_CHECKED, 3349, "Transient"},
    {OvoMenuEnd, 0, nullptr},
};
// Opens a popup and never closes it, so loading menu 224 has to be refused.
const OvoMenuItemTemplate kUnbalanced[] = {{MF_POPUP, 0, "_POPUP_"}, {MF_STRING, 1, "x"}};
// The counts include the end marks: the first menu has 8 entries although only 4 items show inside
// its popup.
const OvoMenuTemplate kMenus[] = {{kPopupMenu, kMenuItems, 8}, {224, kUnbalanced, 2}};
const OvoStringTemplate kStrings[] = {{2, "Ovo Kernel Control"}};
// Each table is followed by its length, in the order strings, menus, dialogs.
const OvoResourceTable kResources{kStrings, 1, kMenus, 2, kDialogs, 1};
// A namespace-scope object, so its constructor hands over the tables during static initialisation
// and no test has to register them.
const OvoResourceRegistrar kRegistrar(kResources);

// The dialog under test. Its members start with values the tests look for in the items ("grid",
// 10, checked), and `inits` counts how often initialisation ran.
class GridDialog : public CDialog {
 public:
  GridDialog() : CDialog(kGridDialog) {}
  CString name = "grid";
  int count = 10;
  int show = 1;
  int inits = 0;

 protected:
  // The base call has to stay: as in MFC, it runs the first data exchange, which copies the
  // members into the items before the driver looks at them.
  BOOL OnInitDialog() override {
    ++inits;
    return CDialog::OnInitDialog();
  }
  // One routine serves both directions, chosen by pDX. When saving, a text that is no integer
  // throws out of the second call, so `show` is not reached in that pass, while `name` has already
  // been exchanged.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kEditName, name);
    DDX_Text(pDX, kEditCount, count);
    DDX_Check(pDX, kCheckShow, show);
  }
};

// Runs a script on each dialog; records boxes.
class Driver : public OvoDialogDriver {
 public:
  // May stay empty. RunDialog then returns without a click, and DoModal answers IDCANCEL.
  std::function<void(HWND)> script;
  std::vector<std::string> boxes;
  std::string seenName, seenCount;
  // 99 is no button state, so a check box that was never read cannot pass for an unchecked one.
  UINT seenCheck = 99;
  OvoFileDialogRequest fileRequest;
  int fileAnswer = IDOK;
  // Stands in for the user of a modal dialog. The items are read before the script runs, so the
  // seen values are what initialisation put there and not what the script typed.
  void RunDialog(HWND hDlg, UINT) override {
    char buf[64] = {};
    GetDlgItemTextA(hDlg, kEditName, buf, sizeof(buf));
    seenName = buf;
    GetDlgItemTextA(hDlg, kEditCount, buf, sizeof(buf));
    seenCount = buf;
    seenCheck = IsDlgButtonChecked(hDlg, kCheckShow);
    if (script) script(hDlg);
  }
  int MessageBox(LPCSTR text, LPCSTR, UINT) override {
    boxes.push_back(text);
    return IDYES;
  }
  // Sets the path whatever the answer is, so a cancelled file dialog also receives one and has to
  // ignore it.
  int FileDialog(const OvoFileDialogRequest& r, std::string& path) override {
    fileRequest = r;
    path = "C:\\Models\\out.mvx";
    return fileAnswer;
  }
  UINT TrackPopupMenu(HMENU, int, int, HWND) override { return 0; }
  std::function<void(HWND)> modeless;
  UINT modelessTemplate = 0;
  // Reads the name and runs the hook once without waiting for an answer, so Create can return with
  // the dialog still open.
  void ShowModeless(HWND hDlg, UINT nIDTemplate) override {
    modelessTemplate = nIDTemplate;
    seenName.clear();
    char buf[64] = {};
    GetDlgItemTextA(hDlg, kEditName, buf, sizeof(buf));
    seenName = buf;
    if (modeless) modeless(hDlg);
  }
};

class DialogTest : public ::testing::Test {
 protected:
  // The driver is a member of the fixture and dies with it. TearDown must put the previous one
  // back, or the global setting would point to a destroyed object.
  void SetUp() override { previous = OvoSetDialogDriver(&driver); }
  void TearDown() override { OvoSetDialogDriver(previous); }
  Driver driver;
  OvoDialogDriver* previous = nullptr;
};

TEST_F(DialogTest, DriverSeesInitialisedItemsAndOkSavesThem) {
  GridDialog dlg;
  driver.script = [](HWND h) {
    SetDlgItemTextA(h, kEditName, "fine grid");
    // The blanks around 25 are part of the case: the integer exchange skips them and stores 25.
    SetDlgItemTextA(h, kEditCount, " 25 ");
    CheckDlgButton(h, kCheckShow, BST_UNCHECKED);
    // The click on OK triggers the save. The three changes above only touch the items, not the
    // members.
    OvoClickDlgItem(h, IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.inits, 1);
  EXPECT_EQ(driver.seenName, "grid");
  EXPECT_EQ(driver.seenCount, "10");
  EXPECT_EQ(driver.seenCheck, BST_CHECKED);
  EXPECT_EQ(dlg.name, "fine grid");
  EXPECT_EQ(dlg.count, 25);
  EXPECT_EQ(dlg.show, 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // the dialog window is gone
}

TEST_F(DialogTest, InvalidNumberKeepsTheDialogOpenWithAMessage) {
  GridDialog dlg;
  driver.script = [](HWND h) {
    SetDlgItemTextA(h, kEditCount, "12x");
    OvoClickDlgItem(h, IDOK);  // refused: the dialog stays open
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);  // the driver left it open
  EXPECT_EQ(driver.boxes, std::vector<std::string>{"Please enter an integer."});
  EXPECT_EQ(dlg.count, 10);
}

struct NumberText {
  const char* name;
  const char* text;
  bool asInt;  // else as double
  bool ok;
  // Compared only when `ok` is true; the refused cases carry 0 as filler.
  double value;
};
void PrintTo(const NumberText& n, std::ostream* os) { *os << n.name; }

// DialogTest supplies the driver that catches the message boxes. As it already derives from
// ::testing::Test, the parameter comes in through WithParamInterface and not TestWithParam.
class NumberExchange : public DialogTest, public ::testing::WithParamInterface<NumberText> {};

// Saving an edit item's text as a number: the whole text must read.
TEST_P(NumberExchange, ReadsWholeTextsOnly) {
  const NumberText& c = GetParam();
  // No template is involved: a bare window gets one child with the id kEditCount, which is enough
  // for DDX_Text to find its item.
  CWnd dlg;
  ASSERT_TRUE(dlg.Create(0, RECT{0, 0, 50, 50}, nullptr, 0));
  HWND item = OvoCreateWindow(dlg.m_hWnd, RECT{0, 0, 10, 10}, WS_CHILD, nullptr, nullptr, kEditCount);
  SetWindowTextA(item, c.text);
  // TRUE selects saving, from the item to the variable.
  CDataExchange dx(&dlg, TRUE);
  // Both variables start at -1, which no accepted case yields, so a refused text that still
  // changed its variable would show below.
  int i = -1;
  double d = -1;
  bool failed = false;
  try {
    if (c.asInt) {
      DDX_Text(&dx, kEditCount, i);
    } else {
      DDX_Text(&dx, kEditCount, d);
    }
  } catch (CUserException* e) {
    // MFC exceptions are thrown by pointer, and the catcher has to free them with Delete.
    e->Delete();
    failed = true;
  }
  EXPECT_EQ(failed, !c.ok);
  EXPECT_EQ(driver.boxes.size(), c.ok ? 0u : 1u);
  if (c.ok) {
    EXPECT_EQ(c.asInt ? static_cast<double>(i) : d, c.value);
  } else {
    EXPECT_EQ(c.asInt ? i : static_cast<int>(d), -1);  // the member is untouched
  }
}

// The integer pair 2147483647 and 2147483648 lies on either side of the largest int. "1e3" is
// refused as an integer but reads as 1000 as a double, and "7 8" shows that a valid start is not
// enough.
INSTANTIATE_TEST_SUITE_P(Cases, NumberExchange,
                         ::testing::Values(NumberText{"int_blanks", " -5 ", true, true, -5},
                                           NumberText{"int_max", "2147483647", true, true, 2147483647.0},
                                           NumberText{"int_overflow", "2147483648", true, false, 0},
                                           NumberText{"int_exponent", "1e3", true, false, 0},
                                           NumberText{"int_empty", "", true, false, 0},
                                           NumberText{"int_trailing", "7 8", true, false, 0},
                                           NumberText{"double_exponent", "1e3", false, true, 1000},
                                           NumberText{"double_fraction", "0.25", false, true, 0.25},
                                           NumberText{"double_junk", "0.25mm", false, false, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DialogTest, CancelLeavesTheMembers) {
  GridDialog dlg;
  driver.script = [](HWND h) {
    SetDlgItemTextA(h, kEditName, "changed");
    OvoClickDlgItem(h, IDCANCEL);
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.name, "grid");
}

// -1 differs from both IDOK and IDCANCEL, so a caller can tell a dialog that never opened from one
// that was cancelled.
TEST_F(DialogTest, MissingTemplateAnswersMinusOne) {
  CDialog dlg(kMissingDialog);
  EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DialogTest, ModelessDialogStaysOpenAndTakesPostedClicksFromThePump) {
  GridDialog dlg;
  // Posted and not sent: the click only enters the queue, so Create returns before the dialog
  // handles it.
  driver.modeless = [](HWND h) { PostMessageA(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); };
  ASSERT_TRUE(dlg.Create(kGridDialog));
  EXPECT_EQ(driver.modelessTemplate, kGridDialog);
  EXPECT_EQ(driver.seenName, "grid");  // initialised before the driver saw it
  EXPECT_EQ(dlg.inits, 1);
  ASSERT_NE(dlg.m_hWnd, nullptr);
  EXPECT_TRUE(dlg.IsWindowVisible());
  // Nothing happened yet: the click waits in the queue.
  EXPECT_FALSE(OvoDialogEnded(dlg.m_hWnd, nullptr));
  EXPECT_FALSE(dlg.Create(kGridDialog));  // one window at a time
  // Runs until the pump answers false; the posted click is handled in this loop.
  while (AfxPumpMessage()) {
  }
  INT_PTR result = 0;
  // An ended modeless dialog keeps its window, so the result can still be read. Only DestroyWindow
  // below clears the handle.
  EXPECT_TRUE(OvoDialogEnded(dlg.m_hWnd, &result));
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  GridDialog missing;
  EXPECT_FALSE(missing.Create(kMissingDialog));
  EXPECT_EQ(missing.m_hWnd, nullptr);
}

TEST_F(DialogTest, FileDialogPassesItsRequestAndTakesTheChosenPath) {
  CFileDialog fd(FALSE, "mvx", "a.mvx", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Model files (*.mvx)|*.mvx||");
  ASSERT_EQ(fd.DoModal(), IDOK);
  EXPECT_FALSE(driver.fileRequest.open);
  EXPECT_EQ(driver.fileRequest.defaultExt, "mvx");
  EXPECT_EQ(driver.fileRequest.fileName, "a.mvx");
  EXPECT_EQ(driver.fileRequest.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  EXPECT_EQ(driver.fileRequest.filter, "Model files (*.mvx)|*.mvx||");
  EXPECT_EQ(fd.GetPathName(), "C:\\Models\\out.mvx");
  EXPECT_EQ(fd.GetFileName(), "out.mvx");
  EXPECT_EQ(fd.GetFileExt(), "mvx");
  // The driver still writes a path on this run, so the empty GetPathName below proves that a
  // cancelled dialog discards it.
  driver.fileAnswer = IDCANCEL;
  CFileDialog again(TRUE);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(again.GetPathName(), "");
}

TEST_F(DialogTest, MessageBoxesGoToTheDriver) {
  EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO), IDYES);
  EXPECT_EQ(driver.boxes, std::vector<std::string>{"Overwrite?"});
}

// Uses no fixture, because the fixture would install a driver. Dialogs still initialise but end as
// cancelled, a message box answers IDOK, and a popup menu reports 0, no command.
TEST(NoDialogDriver, BoxesTakeTheirDefaultAnswers) {
  OvoDialogDriver* before = OvoSetDialogDriver(nullptr);
  GridDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.inits, 1);
  CFileDialog fd(TRUE);
  EXPECT_EQ(fd.DoModal(), IDCANCEL);
  EXPECT_EQ(AfxMessageBox("Done", MB_OKCANCEL), IDOK);
  CWnd owner;
  ASSERT_TRUE(owner.Create(0, RECT{0, 0, 10, 10}, nullptr, 0));
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 5, "Item");
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);
  OvoSetDialogDriver(before);
}

TEST(Resources, MenuTemplateBuildsNestedPopupsWithTheirStates) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(kPopupMenu));
  // The top level holds just "_POPUP_"; the four items counted below are one level down, and
  // Normals is another level below them.
  ASSERT_EQ(menu.GetMenuItemCount(), 1u);
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->GetMenuItemCount(), 4u);
  EXPECT_EQ(popup->GetMenuItemID(0), 3306u);
  EXPECT_NE(popup->GetMenuState(3306, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_NE(popup->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(popup->GetMenuItemID(2), 0xFFFFFFFFu);  // the sub-menu
  CString text;
  popup->GetMenuString(2, text, MF_BYPOSITION);
  EXPECT_EQ(text, "Advanced");
  EXPECT_EQ(popup->GetSubMenu(2)->GetMenuItemID(0), 3334u);
  EXPECT_EQ(popup->GetMenuState(3349, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  // By command, sub-menus are searched too.
  EXPECT_EQ(menu.CheckMenuItem(3334, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(menu.GetMenuState(3334, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  CMenu broken, absent;
  EXPECT_FALSE(broken.LoadMenu(224));
  EXPECT_FALSE(absent.LoadMenu(9999));
}

TEST(Resources, LookUpsUseTheCurrentModule) {
  CString s;
  ASSERT_TRUE(AfxLoadString(2, s));
  EXPECT_EQ(s, "Ovo Kernel Control");
  AFX_MODULE_STATE elsewhere;
  // Switches the current module until the end of the scope, so the look-up that should succeed has
  // to come first. `elsewhere` is declared before it and therefore outlives the switch.
  AFX_MANAGE_STATE(&elsewhere);
  EXPECT_FALSE(AfxLoadString(2, s));
  EXPECT_EQ(AfxFindMenuResource(kPopupMenu), nullptr);
}
}  // namespace
