// Message maps of CWnd: mouse, key, character, size and destroy handlers,
// private messages, WM_COMMAND through OnCmdMsg with command UI, pop-up menus
// answered by a scripted command, and the posted queue through the pump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afxwnd.h"

namespace {
// Both private ids lie above WM_USER (0x400), outside the range of the system's own messages.
constexpr UINT kMovementRequest = 0x505;
constexpr UINT kPrivate50D = 0x50D;
constexpr UINT kCmdSave = 3306, kCmdSurface = 3307, kCmdRangeFirst = 3315, kCmdRangeLast = 3319;

// Supplies the inherited half of the message map. View answers kCmdSurface again in its own map
// but leaves kCmdSave and the left button to this class, so the recorded texts show which map
// entry ran.
class BaseView : public CWnd {
 public:
  std::vector<std::string> calls;

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point) {
    calls.push_back("base-ldown " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," +
                    std::to_string(point.y));
  }
  // Not virtual: View declares a method of the same name, and the choice between them is made by
  // the order of the maps.
  void OnSurface() { calls.push_back("base-surface"); }
  void OnSave() { calls.push_back("base-save"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseView, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_COMMAND(kCmdSurface, OnSurface)
  ON_COMMAND(kCmdSave, OnSave)
END_MESSAGE_MAP()

class View : public BaseView {
 public:
  // Read by OnUpdateSurface whenever command UI runs, so a test changes it before tracking the
  // menu.
  BOOL surfaceEnabled = TRUE;
  BOOL cancelSave = FALSE;
  // -1 stands for no size received yet, a value no real client area has.
  int sizeCx = -1, sizeCy = -1;
  bool destroyed = false;

  // As a control does with its own menu: a command it cancels counts as
  // handled and never reaches the map.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    // A non-null pHandlerInfo only asks who would handle the command, so it must pass to the map
    // without recording a cancel. The CN_COMMAND check likewise lets command UI updates for Save
    // through.
    if (!pHandlerInfo && nID == kCmdSave && nCode == CN_COMMAND && cancelSave) {
      calls.push_back("cancelled-save");
      return TRUE;
    }
    return BaseView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }

 protected:
  void OnMouseMove(UINT nFlags, CPoint point) {
    calls.push_back("move " + std::to_string(nFlags) + " " + std::to_string(point.x) + "," + std::to_string(point.y));
  }
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    calls.push_back("key " + std::to_string(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags));
  }
  void OnChar(UINT nChar, UINT nRepCnt, UINT) {
    calls.push_back(std::string("char ") + static_cast<char>(nChar) + " " + std::to_string(nRepCnt));
  }
  void OnSize(UINT, int cx, int cy) {
    sizeCx = cx;
    sizeCy = cy;
  }
  // The base handler still has to run after the flag is set.
  void OnDestroy() {
    destroyed = true;
    CWnd::OnDestroy();
  }
  LRESULT OnMovement(WPARAM, LPARAM) { return 1; }
  LRESULT On50D(WPARAM, LPARAM) { return 1; }
  void OnSurface() { calls.push_back("surface"); }
  // One handler serves the whole range, so the id it receives is the only way to tell the items
  // apart.
  void OnHostItem(UINT id) { calls.push_back("host " + std::to_string(id)); }
  void OnUpdateSurface(CCmdUI* pCmdUI) { pCmdUI->Enable(surfaceEnabled); }
  void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};

// Entries here are searched before those of BaseView, which the map names as its parent. Ids
// without an entry here, such as the kCmdSave command, fall through to it.
BEGIN_MESSAGE_MAP(View, BaseView)
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(kPrivate50D, On50D)
  ON_MESSAGE(kMovementRequest, OnMovement)
  ON_COMMAND(kCmdSurface, OnSurface)
  ON_UPDATE_COMMAND_UI(kCmdSurface, OnUpdateSurface)
  ON_UPDATE_COMMAND_UI(kCmdSave, OnUpdateSave)
  ON_COMMAND_RANGE(kCmdRangeFirst, kCmdRangeLast, OnHostItem)
  ON_WM_DESTROY()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_SIZE()
END_MESSAGE_MAP()

// Chooses one scripted command from every tracked menu.
class MenuScript : public OvoDialogDriver {
 public:
  // The command id handed back for each tracked menu; a test sets it before it calls
  // TrackPopupMenu.
  UINT answer = 0;
  int tracked = 0;
  POINT at{};
  void RunDialog(HWND, UINT) override {}
  int MessageBox(LPCSTR, LPCSTR, UINT) override { return IDOK; }
  int FileDialog(const OvoFileDialogRequest&, std::string&) override { return IDCANCEL; }
  UINT TrackPopupMenu(HMENU, int x, int y, HWND) override {
    ++tracked;
    at = POINT{x, y};
    return answer;
  }
};

// Gives each test a fresh visible window and a scripted menu driver. The driver is installed by
// pointer, so TearDown must put the previous one back before the fixture and its script member go
// away.
class MessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(view.Create(WS_VISIBLE, RECT{0, 0, 300, 250}, nullptr, 0));
    previous = OvoSetDialogDriver(&script);
    // Input state is shared by the process, so leftovers of an earlier test are cleared here.
    OvoResetInput();
  }
  void TearDown() override {
    OvoSetDialogDriver(previous);
    view.DestroyWindow();
  }
  View view;
  MenuScript script;
  OvoDialogDriver* previous = nullptr;
};

// The flags add up as MK_LBUTTON 1 + MK_CONTROL 8 = 9. Each coordinate is a signed 16-bit half of
// the packed value, so 65535 (0xFFFF) arrives as -1.
TEST_F(MessageTest, MouseMessagesCarryFlagsAndSignedPackedPoint) {
  view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(-3, 40));
  view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 65535));
  ASSERT_EQ(view.calls.size(), 2u);
  EXPECT_EQ(view.calls[0], "move 9 -3,40");
  // The base class's entry runs the base class's handler.
  EXPECT_EQ(view.calls[1], "base-ldown 1 12,-1");
}

TEST_F(MessageTest, KeysCharactersAndSizeReachTheirHandlers) {
  // The low word carries the repeat count 1 and the high word the flags, 0x18 = 24; VK_ESCAPE is
  // 27.
  view.SendMessage(WM_KEYDOWN, VK_ESCAPE, MAKELPARAM(1, 0x18));
  view.SendMessage(WM_CHAR, 'x', MAKELPARAM(3, 0));
  // The size message is sent, not posted: OnSize has stored 120 and 80 by the time the call
  // returns, with no pumping.
  view.MoveWindow(0, 0, 120, 80);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"key 27 1 24", "char x 3"}));
  EXPECT_EQ(view.sizeCx, 120);
  EXPECT_EQ(view.sizeCy, 80);
}

TEST_F(MessageTest, PrivateMessagesAreAnsweredAndOthersGoToTheDefault) {
  EXPECT_EQ(view.SendMessage(kPrivate50D), 1);
  EXPECT_EQ(view.SendMessage(kMovementRequest), 1);
  // A private message without a map entry gets the default answer 0, which is why the two handlers
  // above return 1.
  EXPECT_EQ(view.SendMessage(WM_USER + 77), 0);
  RECT r{};
  view.SendMessage(WM_PAINT);  // no handler: the default validates
  EXPECT_FALSE(GetUpdateRect(view.m_hWnd, &r, FALSE));
}

TEST_F(MessageTest, CommandsRouteThroughOnCmdMsgDerivedEntriesFirst) {
  view.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdSurface, 0), 0);
  view.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdSave, 0), 0);
  // 3317 lies inside the range 3315 to 3319 and so reaches OnHostItem.
  view.SendMessage(WM_COMMAND, MAKEWPARAM(3317, 0), 0);
  view.cancelSave = TRUE;
  view.SendMessage(WM_COMMAND, MAKEWPARAM(kCmdSave, 0), 0);
  view.SendMessage(WM_COMMAND, MAKEWPARAM(4000, 0), 0);  // nobody's
  EXPECT_EQ(view.calls, (std::vector<std::string>{"surface", "base-save", "host 3317", "cancelled-save"}));
}

// With a handler info passed in, OnCmdMsg fills in the target and returns TRUE instead of calling
// the handler; an id without an entry gives FALSE.
TEST_F(MessageTest, HandlerInfoFindsTheEntryWithoutRunningIt) {
  AFX_CMDHANDLERINFO info{};
  EXPECT_TRUE(view.OnCmdMsg(kCmdSurface, CN_COMMAND, nullptr, &info));
  EXPECT_EQ(info.pTarget, &view);
  EXPECT_TRUE(view.calls.empty());
  EXPECT_FALSE(view.OnCmdMsg(4000, CN_COMMAND, nullptr, &info));
}

TEST_F(MessageTest, TrackedMenuRunsCommandUiThenTheScriptedCommand) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, kCmdSave, "Save Model As");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdSurface, "Surface");
  view.surfaceEnabled = FALSE;
  script.answer = kCmdSurface;
  // The call succeeds because the menu was shown, even though the disabled choice sends no
  // command.
  ASSERT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 40, 50, &view));
  EXPECT_EQ(script.tracked, 1);
  EXPECT_EQ(script.at.x, 40);
  // Command UI ran before the choice: Save ticked, Surface disabled, so the
  // scripted choice of Surface is refused.
  EXPECT_EQ(menu.GetMenuState(kCmdSave, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_NE(menu.GetMenuState(kCmdSurface, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_TRUE(view.calls.empty());
  view.surfaceEnabled = TRUE;
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 40, 50, &view));
  EXPECT_EQ(view.calls, std::vector<std::string>{"surface"});
  script.answer = kCmdSave;
  // With TPM_RETURNCMD the chosen id itself is the result, and the caller is left to act on it.
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &view), static_cast<BOOL>(kCmdSave));
  EXPECT_EQ(view.calls.size(), 1u);  // returned, not sent
}

TEST_F(MessageTest, PostedMessagesReachTheWindowThroughThePump) {
  // A newly created visible window may have a paint pending. Validating it first keeps a WM_PAINT
  // from being pumped and counted beside the two posted messages.
  ValidateRect(view.m_hWnd, nullptr);
  view.PostMessage(WM_CHAR, 'a', 1);
  view.PostMessage(WM_COMMAND, MAKEWPARAM(kCmdSurface, 0), 0);
  EXPECT_TRUE(view.calls.empty());
  // The pump returns FALSE once nothing is queued, which ends the loop after both messages have
  // run in posting order.
  int pumped = 0;
  while (AfxPumpMessage()) ++pumped;
  EXPECT_EQ(pumped, 2);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"char a 1", "surface"}));
}

// TearDown calls DestroyWindow again after this test, so a second call on a detached object has to
// be harmless.
TEST_F(MessageTest, DestroyHandlerRunsAndDetachesTheObject) {
  HWND h = view.m_hWnd;
  ASSERT_TRUE(view.DestroyWindow());
  EXPECT_TRUE(view.destroyed);
  EXPECT_EQ(view.m_hWnd, nullptr);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}
}  // namespace
