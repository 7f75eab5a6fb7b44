/*
 * Checks Windows-style file calls that work on a native directory tree. Paths with drive letters
 * are translated to native ones and back, and a Sandbox supplies the folder that plays the C
 * drive. Tests that change the disk act through the Windows name and look at the native side
 * through DriveC(), or the other way round, so both views have to agree. Failures are checked by
 * return value and mostly by GetLastError as well, which must be read before another call can
 * change it. Pure path rules are kept in tables that feed parameterised tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/fileapi.h"
#include "tests/support/Sandbox.h"

namespace {
struct PathCase {
  const char* name;
  // The spelling handed to OvoNativePath. An empty `native` beside it means that the path has no
  // place in the tree.
  const char* drive;   // a path as callers write it
  const char* native;  // where it lands, "<C>" standing for the C root
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

const PathCase kPaths[] = {
    {"whole tree", "Z:\\usr\\lib", "/usr/lib"},
    {"drive root", "Z:\\", "/"},
    {"lower-case letter and slashes", "z:/usr/lib", "/usr/lib"},
    {"C drive", "C:\\ProgramData\\Quellmark", "<C>/ProgramData/Quellmark"},
    {"C drive root", "C:\\", "<C>"},
    {"rooted without a drive", "\\tmp\\x", "/tmp/x"},
    {"native path", "/tmp/x", "/tmp/x"},
    {"relative", "a\\b.txt", "a/b.txt"},
    {"network path maps nowhere", "\\\\srv\\share", ""},
    {"unknown drive maps nowhere", "Q:\\x", ""},
};

class DrivePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(DrivePaths, MapToTheTree) {
  ovotest::Sandbox box;
  const PathCase& c = GetParam();
  std::string want = c.native;
  // The folder for C is known only while the sandbox exists, so the table carries a mark. Cutting
  // its three characters turns "<C>/ProgramData/Quellmark" into DriveC() plus
  // "/ProgramData/Quellmark", and "<C>" alone into DriveC() itself.
  if (want.rfind("<C>", 0) == 0) want = box.DriveC() + want.substr(3);
  EXPECT_EQ(OvoNativePath(c.drive), want);
}
INSTANTIATE_TEST_SUITE_P(Table, DrivePaths, ::testing::ValuesIn(kPaths));

// The reverse direction. The table cases run under the suite name Table/DrivePaths, so this plain
// test can use the name DrivePaths without a clash.
TEST(DrivePaths, AnsweredUnderTheirDrive) {
  ovotest::Sandbox box;
  EXPECT_EQ(OvoDrivePath(box.DriveC() + "/Tools/Osmeria.ocx"), "C:\\Tools\\Osmeria.ocx");
  EXPECT_EQ(OvoDrivePath(box.DriveC()), "C:\\");
  // The native name begins with the same characters as the C folder but continues without a
  // separator. A mere prefix comparison would wrongly place it on C.
  EXPECT_EQ(OvoDrivePath(box.DriveC() + "x/y").substr(0, 3), "Z:\\");  // a sibling folder, not below C
  EXPECT_EQ(OvoDrivePath("/usr/lib"), "Z:\\usr\\lib");
  EXPECT_EQ(OvoDrivePath("a/b"), "a\\b");
}

TEST(Folders, CreateNeedsTheParentAndRefusesAnExistingOne) {
  ovotest::Sandbox box;
  // Clears any earlier code, so the check below can only pass on an error set by this call.
  SetLastError(0);
  EXPECT_FALSE(CreateDirectoryA("C:\\data\\6.0", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(CreateDirectoryA("C:\\data", nullptr));
  EXPECT_TRUE(CreateDirectoryA("C:\\data\\6.0", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(box.DriveC() + "/data/6.0"));
  EXPECT_FALSE(CreateDirectoryA("C:\\data", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(GetFileAttributesA("C:\\data"), FILE_ATTRIBUTE_DIRECTORY);
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it has to be compared
  // as a whole before a single bit means anything.
  EXPECT_EQ(GetFileAttributesA("C:\\none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, DeleteAndMove) {
  ovotest::Sandbox box;
  ovotest::Sandbox::WriteAll(box.DriveC() + "/a.txt", "a");
  ovotest::Sandbox::WriteAll(box.DriveC() + "/b.txt", "b");
  // Also shows that the file exists: the value for a missing file would have the directory bit
  // set.
  EXPECT_EQ(GetFileAttributesA("C:\\a.txt") & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // A plain move does not overwrite. Both files have to survive it, because the next move uses
  // them again.
  EXPECT_FALSE(MoveFileA("C:\\a.txt", "C:\\b.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(MoveFileExA("C:\\a.txt", "C:\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ovotest::Sandbox::ReadAll(box.DriveC() + "/b.txt"), "a");
  EXPECT_TRUE(DeleteFileA("C:\\b.txt"));
  EXPECT_FALSE(DeleteFileA("C:\\b.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(TempFileName, EachCallCreatesANewFile) {
  ovotest::Sandbox box;
  char a[MAX_PATH];
  char b[MAX_PATH];
  // The number 0 asks for a unique name and creates the file at once, which is why the second call
  // cannot get the same one.
  ASSERT_NE(GetTempFileNameA("C:\\", "Quellmark_", 0, a), 0u);
  ASSERT_NE(GetTempFileNameA("C:\\", "Quellmark_", 0, b), 0u);
  EXPECT_STRNE(a, b);
  EXPECT_EQ(std::string(a).rfind("C:\\Quellmark_", 0), 0u);  // the whole prefix
  EXPECT_EQ(std::string(a).substr(std::strlen(a) - 4), ".tmp");
  EXPECT_NE(GetFileAttributesA(a), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesA(b), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetTempFileNameA("C:\\missing", "x", 0, a), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  // A nonzero number is used as given: it comes back as the result and appears in the name as four
  // hex digits, 0x12 as "0012".
  EXPECT_EQ(GetTempFileNameA("C:\\", "ab", 0x12, a), 0x12u);
  EXPECT_STREQ(a, "C:\\ab0012.tmp");
}

TEST(Files, CreateNewRefusesAnExistingFile) {
  ovotest::Sandbox box;
  HANDLE h = CreateFileA("C:\\x.log", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The file exists from the first call, whose handle is still open. CREATE_NEW reports
  // ERROR_FILE_EXISTS, not the ERROR_ALREADY_EXISTS of folders and moves.
  EXPECT_EQ(CreateFileA("C:\\x.log", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_TRUE(OvoCloseFileHandle(h));
  // The first close ended the handle, so closing it again must be refused.
  EXPECT_FALSE(OvoCloseFileHandle(h));
}

struct CombineCase {
  const char* name;
  const char* dir;
  const char* file;
  const char* joined;
};
void PrintTo(const CombineCase& c, std::ostream* os) { *os << c.name; }
// Folding works part by part: for "C:\\a\\b" with "..\\c\\.\\d", the ".." removes b and the "." is
// dropped, leaving "C:\\a\\c\\d". At the root a ".." has nothing to remove and is ignored.
const CombineCase kCombine[] = {
    {"relative", "C:\\a\\", "sub", "C:\\a\\sub"},
    {"separator added", "C:\\a", "b\\x.dll", "C:\\a\\b\\x.dll"},
    {"dots folded", "C:\\a\\b", "..\\c\\.\\d", "C:\\a\\c\\d"},
    {"never above the root", "C:\\", "..\\..\\x", "C:\\x"},
    {"drive replaces", "C:\\a", "D:\\b", "D:\\b"},
    {"rooted keeps the drive", "C:\\a", "\\b", "C:\\b"},
    {"trailing separator kept", "C:\\a", "b\\", "C:\\a\\b\\"},
};
class Combine : public ::testing::TestWithParam<CombineCase> {};
TEST_P(Combine, JoinsAndFolds) {
  char out[MAX_PATH];
  ASSERT_NE(PathCombineA(out, GetParam().dir, GetParam().file), nullptr);
  EXPECT_STREQ(out, GetParam().joined);
}
INSTANTIATE_TEST_SUITE_P(Table, Combine, ::testing::ValuesIn(kCombine));

TEST(Combine, TooLongGivesAnEmptyText) {
  // Filled beforehand, so the test can see that the failing call empties the buffer.
  char out[MAX_PATH] = "x";
  // 300 characters exceed MAX_PATH, which is 260.
  const std::string longName(300, 'a');
  EXPECT_EQ(PathCombineA(out, "C:\\", longName.c_str()), nullptr);
  EXPECT_STREQ(out, "");
}

TEST(KnownFolders, CommonApplicationDataIsOnTheCDrive) {
  ovotest::Sandbox box;
  char path[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  EXPECT_STREQ(path, "C:\\ProgramData");
  // Without CSIDL_FLAG_CREATE the call only names the folder; the next call, with the flag, makes
  // it.
  EXPECT_FALSE(std::filesystem::exists(box.DriveC() + "/ProgramData"));
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_TRUE(std::filesystem::is_directory(box.DriveC() + "/ProgramData"));
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7777, nullptr, 0, path), E_INVALIDARG);
}

TEST(ErrorMessages, SystemWordingWithLineEnd) {
  char buf[256];
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 ERROR_FILE_NOT_FOUND, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buf, sizeof buf,
                                 nullptr);
  EXPECT_STREQ(buf, "The system cannot find the file specified.\r\n");
  // The returned length counts the line end but not the terminating null.
  EXPECT_EQ(n, std::strlen(buf));
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 999999, 0, buf, sizeof buf, nullptr), 0u);
  // Five bytes cannot hold the message, so the call fails instead of cutting the text short.
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, buf, 5, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(Shell, ExecuteIsRecordedNotRun) {
  // The records are shared by the whole process, so they are emptied before and after, and the
  // count of one holds in any test order.
  OvoClearShellExecuteRecords();
  const HINSTANCE h = ShellExecuteA(nullptr, "open", "C:\\doc.pdf", nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32; smaller ones are error codes.
  EXPECT_GT(reinterpret_cast<std::intptr_t>(h), 32);
  const auto records = OvoShellExecuteRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].verb, "open");
  EXPECT_EQ(records[0].file, "C:\\doc.pdf");
  EXPECT_EQ(records[0].show, SW_SHOWNORMAL);
  OvoClearShellExecuteRecords();
  EXPECT_TRUE(OvoShellExecuteRecords().empty());
}
}  // namespace
