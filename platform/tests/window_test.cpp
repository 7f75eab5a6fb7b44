// Headless windows: rectangles and coordinate mapping, pixels and DCs,
// invalidation and paint messages, destruction order, the posted queue, and
// the input state that tests set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winuser.h"

namespace {
// One message as the window procedure received it.
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM w;
  LPARAM l;
};
// A window procedure is a plain function with no access to the fixture, so it finds the running
// test's log here. Null between tests, when nothing is recorded.
std::vector<Seen>* g_log = nullptr;

// Records before passing the message on, so messages sent from within the default handling come
// later in the log. The default answer lets creation succeed and validates on WM_PAINT.
LRESULT Recorder(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (g_log) g_log->push_back({h, m, w, l});
  return DefWindowProcA(h, m, w, l);
}

// Gives each test an empty log and fresh input state, and destroys the windows that Make created.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    OvoResetInput();
  }
  void TearDown() override {
    // A test may have destroyed a window already, and destroying a parent takes its children
    // along, so each handle is checked first.
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
    MSG m;
    // Drains posted messages so that none reaches the next test. WM_PAINT is produced for as long
    // as an area is invalid and taking it does not validate, so the loop must stop there or it
    // could run forever.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_PAINT) break;
    }
    // Comes last because the destruction above still writes to the log.
    g_log = nullptr;
  }
  // Creates a visible window, a child when a parent is given, with Recorder as its procedure and 7
  // as its id.
  HWND Make(HWND parent, RECT r) {
    HWND h = OvoCreateWindow(parent, r, parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE, &Recorder, nullptr, 7);
    made.push_back(h);
    return h;
  }
  std::vector<UINT> Messages(HWND h) const {
    std::vector<UINT> out;
    for (const Seen& s : log)
      if (s.hwnd == h) out.push_back(s.msg);
    return out;
  }
  std::vector<Seen> log;
  std::vector<HWND> made;
};

// These windows have no frame, so the client area is as large as the window. A child's point
// reaches the screen by adding each origin on the way: x is 3 + 10 + 100 = 113, y is 4 + 20 + 50 =
// 74.
TEST_F(WindowTest, ClientRectAndMappingFollowTheParentChain) {
  HWND top = Make(nullptr, RECT{100, 50, 400, 250});
  HWND child = Make(top, RECT{10, 20, 60, 50});
  RECT rc{};
  ASSERT_TRUE(GetClientRect(child, &rc));
  EXPECT_EQ(rc.right, 50);
  EXPECT_EQ(rc.bottom, 30);
  EXPECT_EQ(rc.left, 0);
  POINT p{3, 4};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 113);
  EXPECT_EQ(p.y, 74);
  ScreenToClient(child, &p);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  POINT q{0, 0};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 10);
  EXPECT_EQ(q.y, 20);
  GetWindowRect(child, &rc);
  // The child's edges in screen coordinates: left 100 + 10, bottom 50 + 50.
  EXPECT_EQ(rc.left, 110);
  EXPECT_EQ(rc.bottom, 100);
  EXPECT_EQ(GetDlgItem(top, 7), child);
  EXPECT_EQ(GetParent(child), top);
}

TEST_F(WindowTest, CreationSendsCreateThenPackedSize) {
  HWND h = Make(nullptr, RECT{0, 0, 300, 250});
  const auto m = Messages(h);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], WM_CREATE);
  EXPECT_EQ(m[1], WM_SIZE);
  // The width is in the low word and the height in the high word of lParam.
  EXPECT_EQ(GET_X_LPARAM(log[1].l), 300);
  EXPECT_EQ(GET_Y_LPARAM(log[1].l), 250);
}

TEST_F(WindowTest, DrawingPersistsAcrossDCsWhichStartFresh) {
  HWND h = Make(nullptr, RECT{0, 0, 40, 30});
  HDC dc = GetDC(h);
  ASSERT_NE(dc, nullptr);
  SetMapMode(dc, MM_LOMETRIC);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT r{0, 0, 10, -10};  // logical 0.1 mm units, y up
  // Back to pixels for the fill, so that it covers 5 to 15 on both axes.
  SetMapMode(dc, MM_TEXT);
  r = RECT{5, 5, 15, 15};
  FillRect(dc, &r, red);
  // Left set on purpose: the next DC must not inherit it.
  SetMapMode(dc, MM_LOMETRIC);
  ReleaseDC(h, dc);
  DeleteObject(red);
  HDC again = GetDC(h);
  EXPECT_EQ(GetMapMode(again), MM_TEXT);
  EXPECT_EQ(GetPixel(again, 6, 6), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(again, 20, 20), RGB(255, 255, 255));
  ReleaseDC(h, again);
}

TEST_F(WindowTest, ResizeKeepsPixelsAndReportsTheNewSize) {
  HWND h = Make(nullptr, RECT{0, 0, 20, 20});
  HDC dc = GetDC(h);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r{0, 0, 4, 4};
  FillRect(dc, &r, blue);
  ReleaseDC(h, dc);
  DeleteObject(blue);
  // Drops the creation messages, so that the entry at index 0 is the one from the resize.
  log.clear();
  ASSERT_TRUE(MoveWindow(h, 0, 0, 50, 10, FALSE));
  ASSERT_EQ(Messages(h), std::vector<UINT>{WM_SIZE});
  EXPECT_EQ(GET_X_LPARAM(log[0].l), 50);
  EXPECT_EQ(GET_Y_LPARAM(log[0].l), 10);
  dc = GetDC(h);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
  // This pixel exists only since the width grew from 20 to 50; new area is white.
  EXPECT_EQ(GetPixel(dc, 45, 5), RGB(255, 255, 255));
  ReleaseDC(h, dc);
}

TEST_F(WindowTest, InvalidRectanglesUniteAndPaintUntilValidated) {
  HWND h = Make(nullptr, RECT{0, 0, 100, 100});
  MSG m{};
  // A new visible window starts out invalid and so has a paint message waiting without any call to
  // InvalidateRect.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, h);
  // The recorder's default answer validates.
  DispatchMessageA(&m);
  EXPECT_FALSE(PeekMessageA(&m, h, 0, 0, PM_NOREMOVE));
  RECT a{10, 10, 20, 20}, b{50, 60, 70, 200};
  // The update area is kept as one rectangle: the two unite to 10, 10, 70, 200, and the bottom is
  // cut to 100 by the client area.
  InvalidateRect(h, &a, FALSE);
  InvalidateRect(h, &b, FALSE);
  RECT u{};
  ASSERT_TRUE(GetUpdateRect(h, &u, FALSE));
  EXPECT_EQ(u.left, 10);
  EXPECT_EQ(u.top, 10);
  EXPECT_EQ(u.right, 70);
  EXPECT_EQ(u.bottom, 100);  // clipped to the client area
  RECT part{10, 10, 20, 20};
  // Taking a corner out of a rectangle does not make its bounds smaller, so there is still
  // something to paint.
  ValidateRect(h, &part);
  EXPECT_TRUE(GetUpdateRect(h, &u, FALSE));
  PAINTSTRUCT ps{};
  // BeginPaint hands over the update rectangle in ps, and after the paint nothing is left invalid.
  HDC dc = BeginPaint(h, &ps);
  EXPECT_NE(dc, nullptr);
  EXPECT_EQ(ps.rcPaint.right, 70);
  EndPaint(h, &ps);
  EXPECT_FALSE(GetUpdateRect(h, &u, FALSE));
}

TEST_F(WindowTest, DestructionReachesChildrenBetweenDestroyAndNcDestroy) {
  HWND top = Make(nullptr, RECT{0, 0, 10, 10});
  HWND child = Make(top, RECT{0, 0, 5, 5});
  // Still in the queue when its window dies; the destruction has to discard it.
  PostMessageA(child, WM_USER + 1, 0, 0);
  log.clear();
  ASSERT_TRUE(DestroyWindow(top));
  ASSERT_EQ(log.size(), 4u);
  EXPECT_TRUE(log[0].hwnd == top && log[0].msg == WM_DESTROY);
  EXPECT_TRUE(log[1].hwnd == child && log[1].msg == WM_DESTROY);
  EXPECT_TRUE(log[2].hwnd == child && log[2].msg == WM_NCDESTROY);
  EXPECT_TRUE(log[3].hwnd == top && log[3].msg == WM_NCDESTROY);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  MSG m{};
  // The range keeps other kinds of message out of the answer.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE));
  EXPECT_FALSE(PostMessageA(child, WM_USER, 0, 0));
  EXPECT_EQ(GetDC(child), nullptr);
}

TEST_F(WindowTest, QueueKeepsOrderFiltersAndEndsWithQuit) {
  HWND a = Make(nullptr, RECT{0, 0, 10, 10});
  HWND b = Make(nullptr, RECT{0, 0, 10, 10});
  // Without this, paint messages for the new windows would mix with the posted ones.
  ValidateRect(a, nullptr);
  ValidateRect(b, nullptr);
  PostMessageA(a, WM_USER + 1, 1, 0);
  PostMessageA(b, WM_USER + 2, 2, 0);
  PostMessageA(a, WM_USER + 3, 3, 0);
  PostQuitMessage(5);
  MSG m{};
  // The window filter passes over the earlier message for a, and PM_NOREMOVE leaves this one in
  // place for the loop below.
  ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2);
  // Takes the last posted message out of turn, which leaves the first two for the loop.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  std::vector<UINT> order;
  while (GetMessageA(&m, nullptr, 0, 0)) order.push_back(m.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  // GetMessageA answers false for WM_QUIT but still fills in the message, with the exit code 5 in
  // wParam.
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
  // The quit was used up. With nothing left to come, the call returns false with WM_NULL instead
  // of blocking.
  EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_NULL);
}

TEST_F(WindowTest, KeyStateAndCursorAreWhatTestsSet) {
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  OvoSetKeyState(VK_CONTROL, true);
  // The high bit marks a key as down and makes the value negative. The low bit flips with each
  // press and outlasts the release.
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 1, 1);
  OvoSetKeyState(VK_CONTROL, false);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL) & 1, 1);  // toggled once
  SetCursorPos(30, -7);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, -7);
  OvoSetCursorReadable(false);
  POINT q{1, 1};
  EXPECT_FALSE(GetCursorPos(&q));
  // A failed read leaves the caller's point as it was.
  EXPECT_EQ(q.x, 1);
}

// Three ways to be refused: the procedure answers -1 to WM_CREATE, the width is negative, or the
// parent is not a window. Make is not used, as there is nothing to destroy afterwards.
TEST_F(WindowTest, RefusedCreationLeavesNoWindow) {
  auto refuse = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    return m == WM_CREATE ? -1 : DefWindowProcA(h, m, w, l);
  };
  EXPECT_EQ(OvoCreateWindow(nullptr, RECT{0, 0, 5, 5}, 0, refuse, nullptr), nullptr);
  EXPECT_EQ(OvoCreateWindow(nullptr, RECT{0, 0, -5, 5}, 0, &Recorder, nullptr), nullptr);
  EXPECT_EQ(OvoCreateWindow(reinterpret_cast<HWND>(0x1234), RECT{0, 0, 5, 5}, 0, &Recorder, nullptr), nullptr);
}
}  // namespace
