#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "talvane.h"

TEST(TypeLibrary, HeaderCarriesInterfaceIds) {
  EXPECT_EQ(GuidToString(IID_I3DBugger64), "{4F7A88F8-1417-4782-A3E3-8D43339CDBE7}");
  EXPECT_EQ(GuidToString(LIBID_TALVANELib), "{11B9E887-5331-431E-9348-BA3F6C1CB487}");
}

TEST(TypeLibrary, BinaryTypeLibraryIsWritten) {
  std::ifstream in(TALVANE_TLB_PATH, std::ios::binary);
  ASSERT_TRUE(in.good());
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 4u);
  // "MSFT" magic of the binary type library format.
  EXPECT_EQ(std::string(bytes.data(), 4), "MSFT");
}
