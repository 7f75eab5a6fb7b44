// BSTR allocation and lengths, and UTF-8 and UTF-16 conversion over all
// planes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/com.h"

namespace {
// Reads the length stored in the four bytes ahead of the text the BSTR points to. It counts bytes,
// not characters, so four UTF-16 units give 8.
std::uint32_t PrefixOf(BSTR b) {
  std::uint32_t len = 0;
  std::memcpy(&len, reinterpret_cast<const char*>(b) - 4, 4);
  return len;
}
}  // namespace

TEST(Bstr, PrefixTerminatorAndEmbeddedNulls) {
  // The null at index 1 shows that the length comes from the prefix. A scan for a terminator would
  // stop after one unit, while the view and both length calls must cover all four.
  const OLECHAR text[] = {u'a', 0, u'b', u'c'};
  BSTR b = SysAllocStringLen(text, 4);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(PrefixOf(b), 8u);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(SysStringByteLen(b), 8u);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[3], u'c');
  EXPECT_EQ(b[4], 0);  // terminator behind the text
  EXPECT_EQ(BstrView(b), std::u16string_view(text, 4));
  SysFreeString(b);
}

TEST(Bstr, AllocStringStopsAtNullAndNullSourceZeroes) {
  BSTR b = SysAllocString(u"hello");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 5u);
  EXPECT_EQ(std::u16string(b), u"hello");
  SysFreeString(b);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);

  BSTR z = SysAllocStringLen(nullptr, 3);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(SysStringLen(z), 3u);
  // The loop runs to index 3 inclusive, so it checks the three zeroed units and the terminator
  // behind them.
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(z[i], 0) << i;
  SysFreeString(z);
}

// Three bytes hold one whole UTF-16 unit, so the character length rounds down to 1 while the byte
// length stays 3. Two zero bytes follow the data, a full wide terminator even at an odd offset.
TEST(Bstr, ByteLengthKeepsOddCounts) {
  BSTR b = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringByteLen(b), 3u);
  EXPECT_EQ(SysStringLen(b), 1u);
  const char* bytes = reinterpret_cast<const char*>(b);
  EXPECT_EQ(std::string(bytes, 3), "abc");
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(bytes[4], 0);
  SysFreeString(b);
}

TEST(Bstr, NullIsEmptyAndFreeable) {
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  EXPECT_TRUE(BstrView(nullptr).empty());
  SysFreeString(nullptr);
}

// The new text must be copied before the old block is freed, because the source pointer lies
// inside that block. A null source succeeds and leaves the variable null, so nothing remains to
// free at the end.
TEST(Bstr, ReAllocFromItsOwnText) {
  BSTR b = SysAllocString(u"abcdef");
  ASSERT_EQ(SysReAllocString(&b, b + 2), TRUE);  // source inside the old string
  EXPECT_EQ(std::u16string(b), u"cdef");
  EXPECT_EQ(SysStringLen(b), 4u);
  ASSERT_EQ(SysReAllocString(&b, nullptr), TRUE);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(SysReAllocString(nullptr, u"x"), FALSE);
}

TEST(Bstr, HugeLengthFailsInsteadOfWrapping) {
  // 0x80000000 units of two bytes make 2^32 bytes, which is 0 in 32-bit arithmetic. The second
  // call overflows once anything is added for prefix or terminator.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Utf, RoundTripsAllPlanes) {
  const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A é € 😀
  // U+1F600 needs a surrogate pair: 0x1F600 - 0x10000 = 0xF600, giving 0xD83D and 0xDE00.
  const std::u16string utf16 = u"A\u00E9\u20AC\U0001F600";
  EXPECT_EQ(Utf8ToUtf16(utf8), utf16);
  EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
  EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(Utf, MalformedUtf8BecomesReplacement) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  // The number of replacements matters. E0 cannot be followed by 80, so the sequence breaks at
  // once and its three bytes count singly, whereas E2 82 is a valid beginning and collapses into
  // one U+FFFD.
  const Case cases[] = {
      {"\x80", u"\uFFFD"},                        // stray continuation
      {"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong lead
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},    // overlong three-byte form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                    // truncated at the end
      {"\xE2\x82x", u"\uFFFDx"},                  // truncated before ASCII
      {"\xF0\x9F\x98", u"\uFFFD"},                // truncated four-byte form
      {"\xFF" "a", u"\uFFFDa"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in.size();
}

TEST(Utf, UnpairedSurrogatesBecomeReplacement) {
  const char16_t lone_high[] = {u'a', 0xD83D, u'b'};
  // The unit after the lone surrogate must survive. The literal is split because b is a hex digit
  // and would otherwise extend the \xBD escape.
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(lone_high, 3)), "a\xEF\xBF\xBD" "b");
  const char16_t lone_low[] = {0xDE00};
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(lone_low, 1)), "\xEF\xBF\xBD");
  const char16_t high_at_end[] = {u'x', 0xD83D};
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(high_at_end, 2)), "x\xEF\xBF\xBD");
}

TEST(Utf, AllocFromUtf8) {
  BSTR b = SysAllocStringUtf8("\xE2\x82\xAC" "1");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(BstrView(b), u"\u20AC" "1");
  SysFreeString(b);
}
