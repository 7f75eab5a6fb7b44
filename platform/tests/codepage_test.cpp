// Code-page conversion between multi-byte and wide strings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel.h"

// Sends each byte to its wide character and back. 0x81 and 0x9D have no printable character and
// map to the control code of the same value, yet still convert without loss. The flag starts as
// TRUE so that the call has to clear it.
TEST(CodePage, AnsiHighRangeBothWays) {
  struct Case {
    unsigned char byte;
    char16_t wide;
  };
  const Case cases[] = {{0x80, 0x20AC}, {0x9F, 0x0178}, {0x8A, 0x0160}, {0x99, 0x2122}, {0x81, 0x0081},
                        {0x9D, 0x009D}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0x41, u'A'}};
  for (const Case& c : cases) {
    const char in = static_cast<char>(c.byte);
    WCHAR w = 0;
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, &in, 1, &w, 1), 1);
    EXPECT_EQ(w, c.wide) << int(c.byte);
    char back = 0;
    BOOL used = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, &c.wide, 1, &back, 1, nullptr, &used), 1);
    EXPECT_EQ(static_cast<unsigned char>(back), c.byte);
    EXPECT_EQ(used, FALSE);
  }
}

TEST(CodePage, UnmappableBecomesDefaultChar) {
  // U+0080 has no ANSI byte, since byte 0x80 belongs to the euro sign. The surrogate pair counts
  // as one character, so three replacements between a and b plus the terminator make 6 bytes.
  const WCHAR text[] = {u'a', 0x0100, 0x0080, 0xD83D, 0xDE00, u'b', 0};  // Ā, unused C1, one pair
  char out[16];
  BOOL used = FALSE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, &used), 6);
  EXPECT_STREQ(out, "a???b");
  EXPECT_EQ(used, TRUE);
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, "#", nullptr), 6);
  EXPECT_STREQ(out, "a###b");
}

TEST(CodePage, SizeQueryAndSmallBuffer) {
  // Four characters and a terminator take 5 ANSI bytes, but 7 in UTF-8, where the euro sign alone
  // needs three. A length of -1 includes the terminator; an explicit 4 leaves it out.
  const WCHAR text[] = u"\u20ACuro";
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr), 5);  // with terminator
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 4, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 7);

  char guard[8];
  std::memset(guard, 'X', sizeof guard);
  // Clears the old error so that the code checked below must come from this call.
  SetLastError(0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, guard, 3, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(guard[3], 'X');  // nothing past the given size

  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC" "x", -1, nullptr, 0), 3);
  WCHAR wsmall[2] = {0x1111, 0x1111};
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wsmall, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(wsmall[1], 0x1111);
}

TEST(CodePage, Utf8RulesAndBadArguments) {
  const WCHAR lone[] = {u'a', 0xD800, u'b'};
  char out[16];
  // The lone surrogate becomes the three bytes of U+FFFD, so the result is 1 + 3 + 1 = 5 bytes.
  // With WC_ERR_INVALID_CHARS the same input fails instead.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, out, sizeof out, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(out, 5), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, out, sizeof out, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // UTF-8 can encode every valid character, so asking whether a default character was used is an
  // argument error there.
  BOOL used = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, out, sizeof out, nullptr, &used), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  WCHAR w[8];
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xFF", 2, w, 8), 2);
  EXPECT_EQ(w[1], 0xFFFD);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, w, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // Strict mode must judge the input bytes, not look for U+FFFD in the output, or this valid
  // character would be rejected.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xEF\xBF\xBD", 3, w, 8), 1);  // a real U+FFFD

  // A source length of zero is an error and not an empty conversion.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, w, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", 3, w, 8), 0);
  // A null output buffer is accepted just for a size query, so a nonzero size with it is refused.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, lone, 3, nullptr, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}
