/*
 * Exercises registry calls whose keys and values live in a text file, together with the lock that
 * writers take on it. Tests that touch the store first make a Sandbox, since the file lies below
 * its root. They mostly write through Create and SetText and read back through QueryText and
 * SubKeys, which open handles of their own and so see what the store holds. Others look at the
 * file itself, replace it with broken text, hold its lock, or write from two workers at once.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Workers.h"

namespace {
// Also makes the missing parents in the path. The caller closes the handle; after a failure the
// test goes on with a null one.
HKEY Create(HKEY root, const char* path) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS) << path;
  return k;
}

// A null name sets the key's unnamed value. The length includes the terminator, as REG_SZ data
// does.
void SetText(HKEY k, const char* name, const char* text) {
  EXPECT_EQ(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1)),
            ERROR_SUCCESS);
}

// Failures come back as marker texts in angle brackets, so a test can compare a single string for
// every outcome. The key is closed before the result is judged, so no path leaks it.
std::string QueryText(HKEY root, const char* path, const char* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char buf[300] = {};
  DWORD type = 0;
  DWORD size = sizeof buf;
  const LSTATUS r = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(k);
  if (r != ERROR_SUCCESS) return "<no value>";
  return type == REG_SZ ? std::string(buf) : "<not text>";
}

// A missing key gives the same empty list as a key without children.
std::vector<std::string> SubKeys(HKEY root, const char* path) {
  std::vector<std::string> names;
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
  char name[300];
  for (DWORD i = 0;; ++i) {
    // In: the room in the buffer. Out: the name's length without terminator. It must be set anew
    // each round, or a short name would leave too little room for the next one.
    DWORD cch = sizeof name;
    if (RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, cch);
  }
  RegCloseKey(k);
  return names;
}

TEST(Registry, TextNumberAndUnnamedValuesRoundTrip) {
  ovotest::Sandbox box;
  HKEY k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quellmark\\Osmeria");
  SetText(k, "InstallDir", "C:\\Suite");
  SetText(k, nullptr, "default text");
  const DWORD number = 0x2A;
  ASSERT_EQ(RegSetValueExA(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4), ERROR_SUCCESS);
  RegCloseKey(k);

  // Key path and value name are both found in another case than they were written in.
  EXPECT_EQ(QueryText(HKEY_LOCAL_MACHINE, "software\\QUELLMARK\\osmeria", "installdir"), "C:\\Suite");
  // Written with a null name, read with "": both mean the unnamed value.
  EXPECT_EQ(QueryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quellmark\\Osmeria", ""), "default text");
  HKEY r = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quellmark\\Osmeria", 0, KEY_READ, &r), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  ASSERT_EQ(RegQueryValueExA(r, "COUNT", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 0x2Au);
  char small[4] = "abc";
  size = sizeof small;
  // A buffer too small gets the needed size and keeps its content; 4 bytes cannot take the 9.
  EXPECT_EQ(RegQueryValueExA(r, "InstallDir", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            static_cast<LSTATUS>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 9u);  // "C:\Suite" and its terminator
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(RegQueryValueExA(r, "Missing", nullptr, nullptr, nullptr, &size), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegSetValueExA(r, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            static_cast<LSTATUS>(ERROR_ACCESS_DENIED));  // opened for reading
  RegCloseKey(r);
}

// HKEY_CLASSES_ROOT is a second way into HKLM\SOFTWARE\Classes, not a tree of its own.
// RegSetValueA makes the subkey and sets its unnamed value; for REG_SZ the length argument is
// ignored, so 0 still stores all of "Model".
TEST(Registry, ClassesRootIsMachineSoftwareClasses) {
  ovotest::Sandbox box;
  ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "TALVANE.Model.1", REG_SZ, "Model", 0), ERROR_SUCCESS);
  EXPECT_EQ(QueryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\TALVANE.Model.1", nullptr), "Model");
  EXPECT_EQ(SubKeys(HKEY_LOCAL_MACHINE, "Software\\Classes"), std::vector<std::string>{"TALVANE.Model.1"});
}

// Names sort without regard to case. By character code "Component Categories" would come before
// "b"; here it follows "c", which is its prefix.
TEST(Registry, EnumerationInNameOrderWithShortBufferAndEnd) {
  ovotest::Sandbox box;
  for (const char* name : {"b", "A", "Component Categories", "c"}) RegCloseKey(Create(HKEY_CLASSES_ROOT, name));
  EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, ""), (std::vector<std::string>{"A", "b", "c", "Component Categories"}));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &k), ERROR_SUCCESS);
  char name[8];
  DWORD cch = sizeof name;
  // Index 3 is "Component Categories", 20 characters against a buffer of 8. That answer differs
  // from the end of the list, which is index 4 below.
  EXPECT_EQ(RegEnumKeyExA(k, 3, name, &cch, nullptr, nullptr, nullptr, nullptr), static_cast<LSTATUS>(ERROR_MORE_DATA));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MORE_DATA), 234u);
  cch = sizeof name;
  EXPECT_EQ(RegEnumKeyExA(k, 4, name, &cch, nullptr, nullptr, nullptr, nullptr),
            static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS));
  RegCloseKey(k);
}

// Keys go from the bottom up: the parent is refused while InprocServer32 exists and deleted once
// it is gone. The paths differ in case from the created ones, and the matching has to ignore that.
TEST(Registry, KeyWithSubKeysIsNotDeletedAndMixedCaseDeletes) {
  ovotest::Sandbox box;
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "CLSID\\{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}\\InprocServer32"));
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{E70C92E2-0F1B-4d3c-8DDB-C50374604FB6}"),
            static_cast<LSTATUS>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "clsid\\{E70C92E2-0F1B-4d3c-8DDB-C50374604FB6}\\inprocserver32"),
            ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{e70c92e2-0f1b-4d3c-8ddb-c50374604fb6}"), ERROR_SUCCESS);
  EXPECT_TRUE(SubKeys(HKEY_CLASSES_ROOT, "CLSID").empty());
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\none"), static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND));
}

// A handle can outlive its key. Using it then answers ERROR_KEY_DELETED, and it still has to be
// closed; only after that is the handle itself invalid.
TEST(Registry, HandleOfADeletedKeyReportsIt) {
  ovotest::Sandbox box;
  HKEY k = Create(HKEY_CURRENT_USER, "Temp\\Gone");
  ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Temp"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("a"), 2),
            static_cast<LSTATUS>(ERROR_KEY_DELETED));
  RegCloseKey(k);
  EXPECT_EQ(RegCloseKey(k), static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
}

// Fixes the file format byte for byte, since other runs must be able to read it. Names are
// percent-escaped: "@" becomes %40 because a bare @ marks the unnamed value, and "%" becomes %25.
// A value line holds the type number and the bytes in hex: "a" with its terminator is 6100, and
// the DWORD 1 is 01000000, lowest byte first. The end line counts the three keys.
TEST(Registry, StoreFileHasTheDocumentedForm) {
  ovotest::Sandbox box;
  HKEY k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\My Key");
  SetText(k, nullptr, "a");
  const DWORD one = 1;
  ASSERT_EQ(RegSetValueExA(k, "n@%", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(ovotest::Sandbox::ReadAll(OvoRegistryFile()),
            "ovo-registry 1\n"
            "key HKLM\n"
            "key HKLM\\SOFTWARE\n"
            "key HKLM\\SOFTWARE\\My%20Key\n"
            "value @ 1 6100\n"
            "value n%40%25 4 01000000\n"
            "end 3\n");
  // Only the store and its lock: the temporary files were renamed into place.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(box.Root() + "/registry"))
    files.push_back(e.path().filename().string());
  // A directory is listed in no particular order.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"registry.lock", "registry.txt"}));
}

struct CorruptCase {
  const char* name;
  const char* text;
  // Part of the expected problem text. Its line number is where reading stopped: "cut short" has
  // two lines and fails at the third.
  const char* reason;
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }
const CorruptCase kCorrupt[] = {
    {"other file", "hello\n", "line 1: not a registry store"},
    {"cut short", "ovo-registry 1\nkey HKLM\n", "line 3: no end line"},
    {"bad hex", "ovo-registry 1\nkey HKLM\nvalue @ 1 6G\nend 1\n", "line 3: bad hex digit"},
    {"orphan key", "ovo-registry 1\nkey HKLM\\A\\B\nend 1\n", "line 2: key listed before its parent"},
    {"wrong count", "ovo-registry 1\nkey HKLM\nend 2\n", "line 3: end line does not count the keys"},
    {"empty", "", "line 0: empty file"},
};
class CorruptStore : public ::testing::TestWithParam<CorruptCase> {};

// Reading and creating are both refused with ERROR_BADDB. The create must not replace the broken
// store with a fresh one, so the file is compared with the text written at the start.
TEST_P(CorruptStore, IsRefusedAndLeftAsItWas) {
  ovotest::Sandbox box;
  const CorruptCase& c = GetParam();
  ovotest::Sandbox::WriteAll(OvoRegistryFile(), c.text);
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", &k), static_cast<LSTATUS>(ERROR_BADDB));
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &k), static_cast<LSTATUS>(ERROR_BADDB));
  EXPECT_EQ(k, nullptr);
  EXPECT_NE(OvoRegistryProblem().find(c.reason), std::string::npos) << OvoRegistryProblem();
  // The message names the file as well as the reason.
  EXPECT_NE(OvoRegistryProblem().find(OvoRegistryFile()), std::string::npos);
  EXPECT_EQ(ovotest::Sandbox::ReadAll(OvoRegistryFile()), c.text);
}
INSTANTIATE_TEST_SUITE_P(Table, CorruptStore, ::testing::ValuesIn(kCorrupt));

TEST(Registry, WriterWaitsForTheLockAndGivesUpWithoutChange) {
  ovotest::Sandbox box;
  RegCloseKey(Create(HKEY_CLASSES_ROOT, "Held"));
  const std::string before = ovotest::Sandbox::ReadAll(OvoRegistryFile());
  const int fd = ::open((box.Root() + "/registry/registry.lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // flock belongs to the open file and not to the process, so this descriptor blocks the
  // registry's own even within one process.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // another writer, as far as the registry can tell
  // The delete gives up with an error instead of waiting forever, and the key stays.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "Held"), static_cast<LSTATUS>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, ""), std::vector<std::string>{"Held"});  // readers go on
  ::close(fd);
  EXPECT_EQ(ovotest::Sandbox::ReadAll(OvoRegistryFile()), before);
  // Closing fd released the lock, so the same delete now succeeds.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "Held"), ERROR_SUCCESS);
}

// Both workers change the same store file. If one could write back a copy read before the other's
// change, keys would vanish and a count would fall below 40.
TEST(Registry, WritersOfTwoProcessesLoseNothing) {
  ovotest::Sandbox box;
  constexpr int kKeys = 40;
  ovotest::ExpectWorkersSucceed(2, [](int w) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string path = "W" + std::to_string(w) + "\\K" + std::to_string(i);
      HKEY k = nullptr;
      // Also fails the worker when the lock cannot be had in time.
      if (RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &k) != ERROR_SUCCESS) return false;
      RegCloseKey(k);
    }
    return true;
  });
  EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, "W0").size(), static_cast<std::size_t>(kKeys));
  EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, "W1").size(), static_cast<std::size_t>(kKeys));
  EXPECT_TRUE(OvoRegistryProblem().empty());
}

// Values are listed like keys, by name without regard to case, and the unnamed value comes first
// as "".
TEST(Registry, EnumeratesValues) {
  ovotest::Sandbox box;
  HKEY k = Create(HKEY_CLASSES_ROOT, "V");
  SetText(k, "b", "2");
  SetText(k, nullptr, "0");
  SetText(k, "A", "1");
  char name[16];
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    DWORD cch = sizeof name;
    if (RegEnumValueA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"", "A", "b"}));
  // Removes "A" under its lower-case name.
  ASSERT_EQ(RegDeleteValueA(k, "a"), ERROR_SUCCESS);
  EXPECT_EQ(QueryText(HKEY_CLASSES_ROOT, "V", "A"), "<no value>");
  RegCloseKey(k);
}

TEST(Registry, StringFromGuid2) {
  const GUID g = {0x1BF74BAF, 0xDAB3, 0x4A68, {0xA6, 0xEC, 0x40, 0x9E, 0x7A, 0xAA, 0x24, 0xBB}};
  OLECHAR text[39];
  // 32 hex digits, 4 hyphens and 2 braces make 38 characters; the returned 39 counts the
  // terminator. A buffer of 38 is one short and gives 0.
  EXPECT_EQ(StringFromGUID2(g, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}");
  EXPECT_EQ(StringFromGUID2(g, text, 38), 0);
}
}  // namespace
