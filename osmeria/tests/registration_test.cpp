/*
 * Checks the deletion of registry key trees and the registration of component categories. The
 * tests start with a Sandbox; the deletion tests plant keys through MakeKey, call the function
 * under test and look at what is left through KeyExists. The category tests also depend on COM
 * being initialised or not, so the one that initialises it has to undo that before it ends.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "Registration.h"
#include "platform/registry.h"
#include "tests/support/Sandbox.h"

using namespace Ovo;

namespace {
// Missing parent keys on the path are created too. A failed assertion leaves this helper, not the
// calling test, which then runs on without the key.
void MakeKey(const char* path) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, path, &k), ERROR_SUCCESS);
  RegCloseKey(k);
}

// Any failure to open counts as absent, not just a missing key.
bool KeyExists(const char* path) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

TEST(KeyTreeDeletion, MixedCaseNameDeletesTheWholeTree) {
  ovotest::Sandbox box;
  MakeKey("CLSID\\{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}\\InprocServer32");
  MakeKey("CLSID\\{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}\\Written\\By\\Others");
  MakeKey("CLSID\\{44886EA6-F4FC-420A-A27B-BF095946D608}");
  // The key was created with "4D3C" and is named here with "4d3c", so a case-sensitive match would
  // miss it.
  EXPECT_TRUE(DeleteClsidKey("{E70C92E2-0F1B-4d3c-8DDB-C50374604FB6}"));
  EXPECT_FALSE(KeyExists("CLSID\\{E70C92E2-0F1B-4D3C-8DDB-C50374604FB6}"));
  EXPECT_TRUE(KeyExists("CLSID\\{44886EA6-F4FC-420A-A27B-BF095946D608}"));
  EXPECT_FALSE(DeleteClsidKey("{E70C92E2-0F1B-4d3c-8DDB-C50374604FB6}"));  // gone: cannot be opened
  EXPECT_FALSE(DeleteRegistryKeyTree(nullptr));
}

TEST(KeyTreeDeletion, ClassesKeyOfAProgramId) {
  ovotest::Sandbox box;
  MakeKey("TALVANE.Model.1\\CLSID");
  EXPECT_TRUE(DeleteClassesKey("talvane.model.1"));
  EXPECT_FALSE(KeyExists("TALVANE.Model.1"));
}

TEST(KeyTreeDeletion, SubKeyThatCannotBeDeletedStopsWithFalse) {
  ovotest::Sandbox box;
  MakeKey("CLSID\\{BF14B870-93AF-4822-89F3-A78ED9207483}\\Stuck");
  // Another writer holds the registry: no deletion can succeed.
  const int fd = ::open((box.Root() + "/registry/registry.lock").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // flock locks belong to the open file description, so this lock also blocks other opens of the
  // file within the same process.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(DeleteClsidKey("{BF14B870-93AF-4822-89F3-A78ED9207483}"));
  // The bound allows several lock waits but catches a deletion that goes on retrying for each key.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5 * kRegistryLockWaitMs));
  ::close(fd);
  EXPECT_TRUE(KeyExists("CLSID\\{BF14B870-93AF-4822-89F3-A78ED9207483}\\Stuck"));
}

TEST(Categories, DescriptionIsCutTo127Characters) {
  ovotest::Sandbox box;
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  const std::u16string longText(200, u'x');
  EXPECT_EQ(CreateComponentCategory(CATID_SafeForScripting, longText.c_str()), S_OK);
  const CLSID control = {0x1BF74BAF, 0xDAB3, 0x4A68, {0xA6, 0xEC, 0x40, 0x9E, 0x7A, 0xAA, 0x24, 0xBB}};
  EXPECT_EQ(RegisterCLSIDInCategory(control, CATID_SafeForScripting), S_OK);
  CoUninitialize();
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", 0,
                          KEY_READ, &k),
            ERROR_SUCCESS);
  char text[300];
  DWORD size = sizeof text;
  // The buffer holds 300 bytes, so all 200 characters would fit; the cut to 127 must come from the
  // stored value, not from this read.
  ASSERT_EQ(RegQueryValueExA(k, "409", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(std::string(text), std::string(127, 'x'));
  EXPECT_TRUE(KeyExists("CLSID\\{1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}\\Implemented Categories\\"
                        "{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
}

TEST(Categories, WithoutComTheManagerIsMissingAndSaysSo) {
  ovotest::Sandbox box;
  // No CoInitialize in this test, and that is the condition being tested.
  EXPECT_EQ(CreateComponentCategory(CATID_SafeForScripting, u"x"), CO_E_NOTINITIALIZED);
}
}  // namespace
