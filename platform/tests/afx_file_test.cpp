#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/afxfile.h"
#include "platform/fileapi.h"
#include "tests/support/Sandbox.h"

namespace {
TEST(StdioFile, TextModeWritesCrLfAndReadsLines) {
  ovotest::Sandbox box;
  {
    // The inner scope closes the file before its bytes are read back, so nothing is left in a
    // buffer.
    CStdioFile f("C:\\log.txt", CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    f.WriteString("first\nsecond\n");
    f.WriteString("third");
  }
  EXPECT_EQ(ovotest::Sandbox::ReadAll(box.DriveC() + "/log.txt"), "first\r\nsecond\r\nthird");
  CStdioFile f("C:\\log.txt", CFile::modeRead | CFile::typeText);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "first");
  // The line read back has 5 characters, but "first" and its CR LF take 7 bytes on disk.
  EXPECT_EQ(f.GetPosition(), 7u);  // bytes on disk
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "second");
  // The last line has no line end and still counts as a line. FALSE comes only when nothing is
  // left.
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(f.ReadString(line));
}

TEST(StdioFile, BufferReadsCutLongLinesIntoPieces) {
  ovotest::Sandbox box;
  ovotest::Sandbox::WriteAll(box.DriveC() + "/long.txt", std::string(1500, 'x') + "\r\nend\r\n");
  CStdioFile f("C:\\long.txt", CFile::modeRead | CFile::typeText);
  char buf[1000];
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  // One byte of the buffer is for the terminator, so 999 characters fit and the other 501 come
  // with the next call. This form keeps the line end as a single \n, whereas the CString form
  // drops it.
  EXPECT_EQ(std::string(buf), std::string(999, 'x'));
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_EQ(std::string(buf), std::string(501, 'x') + "\n");
  ASSERT_NE(f.ReadString(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "end\n");
  EXPECT_EQ(f.ReadString(buf, sizeof buf), nullptr);
}

TEST(StdioFile, SeekAfterReadingAndAppending) {
  ovotest::Sandbox box;
  ovotest::Sandbox::WriteAll(box.DriveC() + "/a.txt", "one\r\ntwo\r\n");
  CStdioFile f("C:\\a.txt", CFile::modeReadWrite | CFile::modeNoTruncate | CFile::typeText);
  CString line;
  ASSERT_TRUE(f.ReadString(line));
  // The seek stands between reading and writing, so the new line lands after the ten bytes already
  // there and not behind the line just read.
  f.SeekToEnd();
  f.WriteString("three\n");
  // "one" and its CR LF take bytes 0 to 4, so 5 is the start of the second line.
  f.Seek(5, CFile::begin);
  ASSERT_TRUE(f.ReadString(line));
  EXPECT_EQ(line, "two");
  f.Close();
  EXPECT_EQ(ovotest::Sandbox::ReadAll(box.DriveC() + "/a.txt"), "one\r\ntwo\r\nthree\r\n");
}

TEST(FileStatus, FindsFilesAndFolders) {
  ovotest::Sandbox box;
  ovotest::Sandbox::WriteAll(box.DriveC() + "/d/f.txt", "12345");
  CFileStatus st;
  ASSERT_TRUE(CFile::GetStatus("C:\\d\\f.txt", st));
  EXPECT_EQ(st.m_size, 5u);
  EXPECT_EQ(st.m_attribute & FILE_ATTRIBUTE_DIRECTORY, 0);
  ASSERT_TRUE(CFile::GetStatus("C:\\d", st));
  EXPECT_EQ(st.m_attribute & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  // A missing file is reported through the result and not by an exception.
  EXPECT_FALSE(CFile::GetStatus("C:\\d\\none", st));
}

struct WildcardCase {
  const char* name;
  const char* file;
  const char* pattern;
  bool match;
};
// The test framework finds this by the argument's type, so it has to stay in the same namespace as
// WildcardCase.
void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.name; }

// Case is ignored throughout, and "*.*" also matches a name without a dot. A "?" takes exactly one
// character, so "a?" fits "ab" but not "a".
const WildcardCase kWildcards[] = {
    {"everything", "abc", "*.*", true},
    {"short-name stem", "Program Files", "PROGRA*", true},
    {"stem and extension", "MyDocument.txt", "MYDOCU*.TXT", true},
    {"other extension", "MyDocument.doc", "MYDOCU*.TXT", false},
    {"question mark is one character", "ab", "a?", true},
    {"question mark needs a character", "a", "a?", false},
    {"star then literal back-tracks", "aXbXc", "a*c", true},
    {"name.* takes a bare name", "readme", "readme.*", true},
    {"literal differs", "abc", "abd", false},
};
class Wildcards : public ::testing::TestWithParam<WildcardCase> {};
TEST_P(Wildcards, MatchWithoutCase) {
  const WildcardCase& c = GetParam();
  EXPECT_EQ(CFileFind::MatchesWildcard(c.file, c.pattern), c.match);
}
INSTANTIATE_TEST_SUITE_P(Table, Wildcards, ::testing::ValuesIn(kWildcards));

TEST(FileFind, WalksMatchesInNameOrder) {
  ovotest::Sandbox box;
  std::filesystem::create_directories(box.DriveC() + "/Program Files/Suite");
  std::filesystem::create_directories(box.DriveC() + "/ProgramData");
  std::filesystem::create_directories(box.DriveC() + "/Windows");
  CFileFind finder;
  std::vector<std::string> seen;
  for (BOOL more = finder.FindFile("C:\\PROGRA*"); more;) {
    // FindNextFile loads the entry the getters read and tells whether another one follows. It must
    // come before the getters, and the last entry is still handled after it returned FALSE.
    more = finder.FindNextFile();
    seen.emplace_back(finder.GetFilePath().GetString());
    EXPECT_TRUE(finder.IsDirectory());
  }
  // "Windows" doesn't fit the pattern. The space sorts before the D, so "Program Files" comes
  // first.
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\Program Files", "C:\\ProgramData"}));
  EXPECT_FALSE(finder.FindFile("C:\\none*"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A folder that doesn't exist gives another error code than an existing folder without a match.
  // The code is read right after the failing call, before something else can replace it.
  EXPECT_FALSE(finder.FindFile("C:\\missing\\*.*"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileFind, ListsDotsAsFolders) {
  ovotest::Sandbox box;
  ovotest::Sandbox::WriteAll(box.DriveC() + "/d/x.log", "x");
  CFileFind finder;
  int dots = 0;
  int files = 0;
  for (BOOL more = finder.FindFile("C:\\d\\*.*"); more;) {
    more = finder.FindNextFile();
    if (finder.IsDots()) ++dots;
    // The two dot entries count as folders, so this test keeps them out of the file count.
    if (!finder.IsDirectory()) {
      ++files;
      EXPECT_EQ(finder.GetFileName(), "x.log");
      EXPECT_EQ(finder.GetFileTitle(), "x");
      EXPECT_EQ(finder.GetLength(), 1u);
    }
  }
  EXPECT_EQ(dots, 2);
  EXPECT_EQ(files, 1);
}
}  // namespace
