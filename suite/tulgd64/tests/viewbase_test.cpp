// The view's copy of a text to the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard.h"
#include "tulgd64/ViewBase.h"

namespace {

std::string ClipboardText() {
  if (!OpenClipboard(nullptr)) return "<not open>";
  HGLOBAL h = GetClipboardData(CF_TEXT);
  const char* p = h != nullptr ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  std::string s = p != nullptr ? p : "<none>";
  if (p != nullptr) GlobalUnlock(h);
  CloseClipboard();
  return s;
}

// The text replaces what the clipboard held; while another opener holds it
// the copy fails and the clipboard keeps its text.
TEST(ViewBase, CopiesTextToTheClipboard) {
  Ovo::ViewBase view;
  ASSERT_TRUE(view.CopyToClipboard("12.500000, -3.000000"));
  EXPECT_EQ(ClipboardText(), "12.500000, -3.000000");
  ASSERT_TRUE(view.CopyToClipboard(""));
  EXPECT_EQ(ClipboardText(), "");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(view.CopyToClipboard("other"));
  CloseClipboard();
  EXPECT_EQ(ClipboardText(), "");
}

}  // namespace
