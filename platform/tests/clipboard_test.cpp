// The in-process clipboard: text handed over as global memory, replaced
// and freed blocks, and the calls refused while the clipboard is closed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/clipboard.h"
#include "platform/kernel.h"

namespace {

HGLOBAL TextBlock(const char* text) {
  const size_t n = std::strlen(text) + 1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
  std::memcpy(GlobalLock(h), text, n);
  GlobalUnlock(h);
  return h;
}

std::string TextOf(HGLOBAL h) {
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string s = p != nullptr ? p : "";
  GlobalUnlock(h);
  return s;
}

TEST(Clipboard, TextIsTakenOverReplacedAndFreed) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL first = TextBlock("1.000000, 2.000000");
  EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "1.000000, 2.000000");
  // Data of the same format replaces the block and frees the old one.
  HGLOBAL second = TextBlock("x");
  EXPECT_EQ(SetClipboardData(CF_TEXT, second), second);
  EXPECT_EQ(GlobalSize(first), 0u);
  EXPECT_EQ(GetClipboardData(CF_TEXT), second);
  EXPECT_EQ(GetClipboardData(CF_TEXT + 1), nullptr);
  EXPECT_TRUE(CloseClipboard());
  // Still there for the next opener; emptying frees it.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "x");
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalSize(second), 0u);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
}

TEST(Clipboard, RefusesCallsWhileClosedOrOpenTwiceAndBadBlocks) {
  HGLOBAL text = TextBlock("t");
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));
  // A null or stale block is refused and nothing is stored.
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  HGLOBAL stale = TextBlock("s");
  GlobalFree(stale);
  EXPECT_EQ(SetClipboardData(CF_TEXT, stale), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(CloseClipboard());
  // The refused block is still the caller's.
  EXPECT_EQ(TextOf(text), "t");
  GlobalFree(text);
}

}  // namespace
