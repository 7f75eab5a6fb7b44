// GUID parsing, formatting and ordering.
#include <gtest/gtest.h>

#include "platform/guid.h"

TEST(Guid, ParseFormatRoundTrip) {
  const auto g = GuidFromString("{11B9E887-5331-431E-9348-BA3F6C1CB487}");
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->Data1, 0x11B9E887u);
  EXPECT_EQ(g->Data2, 0x5331u);
  EXPECT_EQ(g->Data3, 0x431Eu);
  // Data4 takes the last two groups byte by byte in text order, from 93 to 87.
  EXPECT_EQ(g->Data4[0], 0x93u);
  EXPECT_EQ(g->Data4[7], 0x87u);
  EXPECT_EQ(GuidToString(*g), "{11B9E887-5331-431E-9348-BA3F6C1CB487}");
  // Braces are optional and hex digits may be lower case.
  const auto lower = GuidFromString("11b9e887-5331-431e-9348-ba3f6c1cb487");
  ASSERT_TRUE(lower.has_value());
  EXPECT_TRUE(IsEqualGUID(*g, *lower));
}

TEST(Guid, RejectsMalformedText) {
  // Each text breaks one rule: empty, one byte short, a digit that is not hex, a plus for a
  // hyphen, round brackets for braces.
  for (const char* bad : {"", "{11B9E887-5331-431E-9348-BA3F6C1CB48}", "{11B9E887-5331-431E-9348-BA3F6C1CB48G}",
                          "{11B9E887+5331-431E-9348-BA3F6C1CB487}", "(11B9E887-5331-431E-9348-BA3F6C1CB487)"}) {
    EXPECT_FALSE(GuidFromString(bad).has_value()) << bad;
  }
}

TEST(Guid, OrderAndEquality) {
  const GUID a = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  GUID b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(GuidLess(a, b));
  b.Data4[7] = 12;
  EXPECT_FALSE(a == b);
  // Unequal values must be ordered one way and not both; which one comes first is left open.
  EXPECT_TRUE(GuidLess(a, b) != GuidLess(b, a));
}
