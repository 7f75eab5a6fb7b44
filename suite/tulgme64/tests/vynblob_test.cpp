// Memory blobs: whole files written and read, and a failed read that leaves
// the blob as it was.
#include <gtest/gtest.h>

#include <string>

#include "support/ScratchFolder.h"
#include "tulgme64/VynBlob.h"

namespace {
using namespace Ovo;

TEST(VynBlob, FilesRoundTripAndAFailedReadLeavesTheBlob) {
  testsupport::ScratchFolder dir("tulgme64");
  const std::string bytes("\0\1\2model\xFF", 9);
  VynBlob blob(bytes.data(), bytes.size());
  ASSERT_TRUE(blob.Write(dir.Path("a.bin")));
  VynBlob back;
  ASSERT_TRUE(back.Read(dir.Path("a.bin")));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData()), back.GetSize()), bytes);
  EXPECT_FALSE(back.Read(dir.Path("missing.bin")));
  EXPECT_EQ(back.GetSize(), 9u);
  EXPECT_FALSE(blob.Write(dir.Path("no/such/folder/a.bin")));
  dir.Write("empty.bin", "");
  ASSERT_TRUE(back.Read(dir.Path("empty.bin")));
  EXPECT_TRUE(back.IsEmpty());
}

}  // namespace
