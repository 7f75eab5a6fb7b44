// Conversion between CString and BSTR.
#include <gtest/gtest.h>

#include <string>

#include "platform/com.h"
#include "platform/kernel.h"
#include "tulbl64/vynstring.h"

namespace {
using namespace Ovo;

// Owns one BSTR for the length of a scope and frees it at the end, so an ASSERT that leaves the
// test early does not leak it. Copying is deleted because two owners would free the same string
// twice.
struct Bstr {
  explicit Bstr(BSTR b) : b(b) {}
  ~Bstr() { ::SysFreeString(b); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR b;
};
}  // namespace

TEST(VynString, CStringToBstrUsesTheAnsiCodePage) {
  struct Case {
    std::string in;
    std::u16string out;
  };
  const Case cases[] = {
      {"", u""},
      {"Ovo", u"Ovo"},
      {"\x80", u"\u20AC"},              // euro sign
      {"\x93x\x94", u"\u201Cx\u201D"},  // curly quotes
      {"\xE9t\xE9", u"\u00E9t\u00E9"},
      {"\x81", u"\u0081"},  // undefined in the code page: the C1 control
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    Bstr b(VynString::CStringToBSTR(CString(c.in)));
    ASSERT_NE(b.b, nullptr);
    // SysStringLen reads the stored length and does not look for a terminator, so "a\0b" has to
    // give 3; a conversion that stopped at the first zero would give 1.
    EXPECT_EQ(::SysStringLen(b.b), c.out.size());
    EXPECT_EQ(BstrView(b.b), c.out);
  }
}

TEST(VynString, NullTextGivesAnEmptyBstr) {
  Bstr b(VynString::CStringToBSTR(static_cast<const char*>(nullptr)));
  ASSERT_NE(b.b, nullptr);
  EXPECT_EQ(::SysStringLen(b.b), 0u);
}

TEST(VynString, RoundTripOfEveryByte) {
  std::string all;
  // Starts at 1 because the text is passed as c_str(), where a zero byte would end it early. That
  // leaves 255 bytes, and each must become one UTF-16 unit and map back to itself.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  Bstr b(VynString::CStringToBSTR(all.c_str()));
  EXPECT_EQ(::SysStringLen(b.b), 255u);
  EXPECT_EQ(std::string(VynString::BSTRToCString(b.b).GetString()), all);
  EXPECT_EQ(VynString::BSTRToCString(nullptr).GetLength(), 0);
}

TEST(VynString, UniqueGuidTextsDiffer) {
  const CString a = VynString::GetUniqueStringGuid();
  const CString b = VynString::GetUniqueStringGuid();
  // 32 hex digits and four hyphens make 36, so the text comes without braces.
  EXPECT_EQ(a.GetLength(), 36);
  EXPECT_NE(a, b);
  EXPECT_TRUE(::GuidFromString(a.GetString()).has_value());
}

TEST(VynString, ErrorMessageOfTheLastError) {
  ::SetLastError(0);
  EXPECT_TRUE(vynGetErrorMessage().IsEmpty());
  ::SetLastError(2);
  EXPECT_EQ(vynGetErrorMessage(), "The system cannot find the file specified.");
  // Fetching the message must leave the thread's last error as it was, so a caller can still read
  // the code afterwards.
  EXPECT_EQ(::GetLastError(), 2u);
}
