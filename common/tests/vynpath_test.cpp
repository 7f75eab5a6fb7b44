#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "common/VynPath.h"
#include "tests/support/Sandbox.h"

using Ovo::VynPath;

namespace {
struct SetCase {
  const char* name;
  const char* text;
  const char* normal;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// SetCase. A failure then shows the case name instead of the struct's raw bytes.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// A closing backslash marks a folder: it is added when the text has a separator and its last
// component has no dot. So "C:/a//b/../c" loses the doubled separator, then "b" with its dot-dot,
// and ends as "C:\a\c\", while "d.txt" gets none.
const SetCase kSet[] = {
    {"slashes, doubled separator, dot-dot, trailing backslash", "C:/a//b/../c", "C:\\a\\c\\"},
    {"blanks and quotes around a file", "  \"C:\\models\\part.mvx\"  ", "C:\\models\\part.mvx"},
    {"network path keeps its leading pair", "\\\\srv\\share\\x", "\\\\srv\\share\\x\\"},
    {"no separator: only trimmed", " part ", "part"},
    {"folder already ending in a backslash", "C:\\a\\", "C:\\a\\"},
    {"dot in a folder is no file", "C:\\a.b\\c", "C:\\a.b\\c\\"},
    {"two dot-dots", "C:\\a\\b\\c\\..\\..\\d.txt", "C:\\a\\d.txt"},
    {"empty stays empty", "", ""},
};
class PathSet : public ::testing::TestWithParam<SetCase> {};
TEST_P(PathSet, Normalises) {
  VynPath p;
  p.Set(GetParam().text);
  EXPECT_EQ(p, GetParam().normal);
}
INSTANTIATE_TEST_SUITE_P(Table, PathSet, ::testing::ValuesIn(kSet));

struct AppendCase {
  const char* name;
  const char* base;
  const char* relative;
  const char* joined;
};
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }
// The joined text follows the same rules as Set: "sub" has no dot and gains a closing backslash.
// Each dot-dot removes one folder from the base, so two of them take "C:\a\b\c\" back to "C:\a\".
const AppendCase kAppend[] = {
    {"climbing two folders", "C:\\a\\b\\c\\", "..\\..\\lib\\x.dll", "C:\\a\\lib\\x.dll"},
    {"a folder", "C:\\a\\", "sub", "C:\\a\\sub\\"},
    {"leading separator of the second part dropped", "C:\\a\\", "\\b.txt", "C:\\a\\b.txt"},
    {"absolute second part replaces", "C:\\a\\", "D:\\x\\", "D:\\x\\"},
};
class PathAppend : public ::testing::TestWithParam<AppendCase> {};
TEST_P(PathAppend, Joins) {
  VynPath p(GetParam().base);
  p.Append(GetParam().relative);
  EXPECT_EQ(p, GetParam().joined);
}
INSTANTIATE_TEST_SUITE_P(Table, PathAppend, ::testing::ValuesIn(kAppend));

// The base has 5 characters and the addition 300, which makes 305, above the 260 of the Windows
// MAX_PATH. An overlong join empties the whole path rather than cutting it or keeping the base.
TEST(PathAppend, TooLongBecomesEmpty) {
  VynPath p("C:\\a\\");
  p.Append(CString(std::string(300, 'x')));
  EXPECT_TRUE(p.IsEmpty());
}

// For an alias, number is the figure after the tilde and after is the search pattern. With -1 the
// component is no alias and must come back unchanged.
struct AliasCase {
  const char* name;
  const char* component;
  int number;
  const char* after;
};
void PrintTo(const AliasCase& c, std::ostream* os) { *os << c.name; }
const AliasCase kAlias[] = {
    {"folder alias", "PROGRA~1", 1, "PROGRA*"},
    {"file alias keeps its extension", "MYDOCU~2.TXT", 2, "MYDOCU*.TXT"},
    {"five characters", "AB~12", -1, "AB~12"},
    {"eighteen characters with a tilde", "ABCDEFGHIJKLM~1.TX", -1, "ABCDEFGHIJKLM~1.TX"},
    {"tilde then a letter", "PROGRA~A", -1, "PROGRA~A"},
    {"tilde last in the name", "PROGRAM~.TXT", -1, "PROGRAM~.TXT"},
    {"no tilde", "PROGRAMS", -1, "PROGRAMS"},
};
class AliasWildcard : public ::testing::TestWithParam<AliasCase> {};
TEST_P(AliasWildcard, NumberAndStem) {
  // The call rewrites its argument, so the table text is copied into a CString first and that copy
  // is compared afterwards.
  CString c = GetParam().component;
  EXPECT_EQ(VynPath::AliasToWildCard(c), GetParam().number);
  EXPECT_EQ(c, GetParam().after);
}
INSTANTIATE_TEST_SUITE_P(Table, AliasWildcard, ::testing::ValuesIn(kAlias));

// A C drive with "Program Files\Suite\x.dll" and "ProgramData" beside it.
class AliasTree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(box.DriveC() + "/Program Files/Suite");
    std::filesystem::create_directories(box.DriveC() + "/ProgramData");
    ovotest::Sandbox::WriteAll(box.DriveC() + "/Program Files/Suite/Osmeria.ocx", "x");
  }
  // GoogleTest builds a new fixture for each test, so every test here starts with its own drive
  // and its own copy of this tree.
  ovotest::Sandbox box;
};

TEST_F(AliasTree, AliasOneResolvesToTheFirstMatch) {
  CString path = "C:/PROGRA~1/Suite/Osmeria.ocx";
  EXPECT_EQ(VynPath::AliasToPath(path), "C:\\Program Files\\Suite\\Osmeria.ocx");
  EXPECT_EQ(path, "C:\\PROGRA~1\\Suite\\Osmeria.ocx");  // the caller's slashes turned back
}

// ProgramData would be the second match for PROGRA*, yet a number above one is not looked up and
// the text comes back as it was.
TEST_F(AliasTree, AliasAboveOneLeavesThePath) {
  CString path = "C:\\PROGRA~2\\Suite";
  EXPECT_EQ(VynPath::AliasToPath(path), "C:\\PROGRA~2\\Suite");
}

TEST_F(AliasTree, AliasMatchingNothingLeavesThePath) {
  CString path = "C:\\NOSUCH~1\\Suite\\x.dll";
  EXPECT_EQ(VynPath::AliasToPath(path), "C:\\NOSUCH~1\\Suite\\x.dll");
}

// "C:" and 100 times "\d" make 101 components, one past the hundred that are accepted. The result
// is empty, unlike an unresolved alias, which returns the path itself.
TEST_F(AliasTree, MoreThanAHundredComponentsGiveNothing) {
  std::string deep = "C:";
  for (int i = 0; i < 100; ++i) deep += "\\d";
  CString path = deep.c_str();
  EXPECT_TRUE(VynPath::AliasToPath(path).IsEmpty());
}

// Matches are counted from one, so 0 gives nothing, as does 3 when two folders match. The expected
// order puts "Program Files" before "ProgramData".
TEST_F(AliasTree, NthMatchSkipsDotsAndCounts) {
  VynPath folder;
  folder.Assign("C:\\");
  CString wildcard = "PROGRA*";
  EXPECT_EQ(VynPath::FindNthMatch(folder, wildcard, 1), "C:\\Program Files");
  EXPECT_EQ(VynPath::FindNthMatch(folder, wildcard, 2), "C:\\ProgramData");
  EXPECT_TRUE(VynPath::FindNthMatch(folder, wildcard, 3).IsEmpty());
  EXPECT_TRUE(VynPath::FindNthMatch(folder, wildcard, 0).IsEmpty());
}

// The file's own alias is resolved as well as the folder's. The second half checks that a path
// without aliases passes through unchanged.
TEST_F(AliasTree, SetExpandedResolvesEveryComponent) {
  VynPath source("C:\\PROGRA~1\\Suite\\OSMERI~1.OCX");
  VynPath expanded;
  expanded.SetExpanded(source, "Osmeria.ocx");
  EXPECT_EQ(expanded, "C:\\Program Files\\Suite\\Osmeria.ocx");
  VynPath plain("C:\\Program Files\\Suite\\Osmeria.ocx");
  expanded.SetExpanded(plain, "Osmeria.ocx");
  EXPECT_EQ(expanded, "C:\\Program Files\\Suite\\Osmeria.ocx");
}

TEST(PathStatics, SplitsAndExtensions) {
  CString first, rest, last;
  // The result is the position of the first backslash. Without one it is the length of the text,
  // as with the 3 for "a/b" below, and the whole text becomes the first part.
  EXPECT_EQ(VynPath::SplitFirstFolder("C:\\a\\b", first, rest), 2);
  EXPECT_EQ(first, "C:");
  EXPECT_EQ(rest, "a\\b");
  EXPECT_EQ(VynPath::SplitFirstFolder("a/b", first, rest), 3);  // slashes do not count
  EXPECT_EQ(first, "a/b");
  EXPECT_TRUE(rest.IsEmpty());
  // The closing backslash does not count as an empty last folder: "b" is split off and the rest
  // ends without a separator.
  EXPECT_EQ(VynPath::SplitLastFolder("C:\\a\\b\\", last, rest), 1);
  EXPECT_EQ(last, "b");
  EXPECT_EQ(rest, "C:\\a");
  CString file = "C:\\a/b.txt";
  EXPECT_EQ(VynPath::SplitGetFileNameExt(file), "b.txt");
  EXPECT_FALSE(VynPath::IsFileName("C:\\a.b\\c", false));
  // The extension is whatever follows the last dot, even when that dot lies in a folder name.
  // IsFileName, just above, does take the separator into account.
  EXPECT_EQ(VynPath::GetExtension("C:\\a.b\\c"), "b\\c");
  EXPECT_TRUE(VynPath::HasExtension("x.EMF", "emf"));
  CString name = "a.txt";
  EXPECT_TRUE(VynPath::ChangeExtension(name, "log"));
  EXPECT_EQ(name, "a.log");
  // A null extension removes the dot too. The next call then finds no dot to replace, so it
  // returns false and leaves "a" alone.
  EXPECT_TRUE(VynPath::ChangeExtension(name, nullptr));
  EXPECT_EQ(name, "a");
  EXPECT_FALSE(VynPath::ChangeExtension(name, "log"));
  EXPECT_EQ(name, "a");
  EXPECT_EQ(VynPath::GetFolder("C:\\a\\b.log"), "C:\\a");
  EXPECT_TRUE(VynPath::GetFolder("a\\b.log").IsEmpty());
  CString mixed = "a/b/c";
  // The 1 is the position of the first slash, not the number of slashes, which is two. A second
  // call finds none and gives -1.
  EXPECT_EQ(VynPath::MakeSlashesBack(mixed), 1);
  EXPECT_EQ(mixed, "a\\b\\c");
  EXPECT_EQ(VynPath::MakeSlashesBack(mixed), -1);
}

TEST(PathStatics, ValidAndAbsolute) {
  for (const char* valid : {"C:\\", "C:/x"}) {
    CString t = valid;
    EXPECT_TRUE(VynPath::IsValidPath(t)) << valid;
  }
  // A drive needs one letter, a colon and a separator here, so a bare "C:" and a network path are
  // both refused.
  for (const char* invalid : {"C:", "\\\\srv\\x", "", "ab:\\"}) {
    CString t = invalid;
    EXPECT_FALSE(VynPath::IsValidPath(t)) << invalid;
  }
  EXPECT_TRUE(VynPath::IsAbsolute("\\x"));
  EXPECT_TRUE(VynPath::IsAbsolute("x:y"));
  EXPECT_FALSE(VynPath::IsAbsolute("x\\y"));
}

TEST(PathStatics, DriveFolderNameSplit) {
  VynPath source("C:\\data\\6.0\\model.mvx");
  VynPath drive, folder;
  CString name;
  VynPath::SplitDriveFolderName(source, drive, folder, name);
  EXPECT_EQ(drive, "C:\\");
  // The root backslash appears in both the drive and the folder, so joining the parts as plain
  // text would double it. The dot in "6.0" does not make that folder a file name.
  EXPECT_EQ(folder, "\\data\\6.0\\");
  EXPECT_EQ(name, "model.mvx");
  // This text has 305 characters. The name still holds "model.mvx" from the first split, so an
  // empty name proves that the call cleared it.
  VynPath tooLong(CString("C:\\") + CString(std::string(300, 'n')) + ".x");
  VynPath::SplitDriveFolderName(tooLong, drive, folder, name);
  EXPECT_TRUE(name.IsEmpty());
}

TEST(PathFolders, ChainCreatesFoldersNotTheFile) {
  ovotest::Sandbox box;
  // "6.0" is created despite its dot because more path follows it, while the last component
  // "log.txt" is taken for a file and skipped.
  CString path = "C:\\data\\6.0\\log.txt";
  EXPECT_TRUE(VynPath::CreateFolderChain(path));
  EXPECT_TRUE(std::filesystem::is_directory(box.DriveC() + "/data/6.0"));
  EXPECT_FALSE(std::filesystem::exists(box.DriveC() + "/data/6.0/log.txt"));
  // A regular file now stands where the chain needs a folder, so nothing can be created below it
  // and the call must report failure.
  ovotest::Sandbox::WriteAll(box.DriveC() + "/data/6.0/plain", "");
  CString underFile = "C:\\data\\6.0\\plain\\sub";
  EXPECT_FALSE(VynPath::CreateFolderChain(underFile));
}

TEST(PathFolders, VersionDataFolderIsMadeOnTheCDrive) {
  ovotest::Sandbox box;
  // The argument decides whether the folder is created. The false call has to come first, since
  // the true call would leave ProgramData behind and spoil the check between them.
  EXPECT_EQ(VynPath::GetVersionDataFolder(false), "C:\\ProgramData\\Quellmark\\6.0");
  EXPECT_FALSE(std::filesystem::exists(box.DriveC() + "/ProgramData"));
  EXPECT_EQ(VynPath::GetVersionDataFolder(true), "C:\\ProgramData\\Quellmark\\6.0");
  EXPECT_TRUE(std::filesystem::is_directory(box.DriveC() + "/ProgramData/Quellmark/6.0"));
  EXPECT_EQ(VynPath::GetDefaultCommonDataFolder(false),
            "C:\\Documents and Settings\\All Users\\Application Data\\Quellmark");
}

TEST(PathFolders, TemporaryFileNames) {
  ovotest::Sandbox box;
  // TMPDIR holds a host path inside the sandbox drive, and GetTempFolder gives it back in C: form
  // with a closing backslash.
  box.Set("TMPDIR", box.DriveC() + "/Temp");
  std::filesystem::create_directories(box.DriveC() + "/Temp");
  EXPECT_EQ(VynPath::GetTempFolder(), "C:\\Temp\\");
  const CString a = VynPath::MakeTempFileName(true, "log");
  const CString b = VynPath::CreateTempFile(".log");
  // With false the name is made up but no file appears, and a null extension turns into ".tmp".
  const CString c = VynPath::MakeTempFileName(false, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.Left(12), "C:\\Temp\\ovok");
  EXPECT_EQ(a.Right(4), ".log");
  EXPECT_EQ(b.Right(4), ".log");
  EXPECT_EQ(c.Right(4), ".tmp");
  // Mid(8) drops the eight characters of "C:\Temp\", leaving the bare file name to look up in the
  // host folder.
  EXPECT_TRUE(std::filesystem::exists(box.DriveC() + "/Temp/" + std::string(a.Mid(8).GetString())));
  EXPECT_FALSE(std::filesystem::exists(box.DriveC() + "/Temp/" + std::string(c.Mid(8).GetString())));
}

TEST(PathFolders, ModulePathIsTheProgram) {
  const VynPath p = VynPath::GetModulePath();
  // The running program lies outside any sandbox drive, and its path is expected under Z: instead
  // of C:.
  EXPECT_EQ(p.Left(3), "Z:\\");
  EXPECT_NE(p.Find("common_tests"), -1);
}
}  // namespace
