/*
 * Checks what registering and unregistering type libraries and control classes leaves under
 * HKEY_CLASSES_ROOT. Each test opens its own sandbox first, and the absence checks count on
 * starting without earlier keys. Type library files are written below the sandbox's C: folder and
 * named to the functions by drive path, while the resource cases publish a table through a
 * registrar object. Results are read back through the registry functions themselves, with two
 * small helpers that test for a key or fetch its default value.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/afxctl.h"
#include "platform/afxwnd.h"
#include "platform/libloader.h"
#include "platform/registry.h"
#include "tests/support/Sandbox.h"

namespace {
constexpr GUID kLib = {0x6F1E2A10, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};
constexpr CLSID kClass = {0x6F1E2A11, 0x3C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

// Any failure to open counts as absent, and an opened key is closed at once so that it cannot
// disturb a later delete.
bool KeyExists(const std::string& path) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

std::string Text(const std::string& path) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  char buf[300] = {};
  DWORD size = sizeof buf;
  RegQueryValueExA(k, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(k);
  return buf;
}

// An "MSFT" header of version 2.5.
std::string TypeLibHeader() {
  // 28 bytes is the shortest header accepted; the cut resource below, one byte less, is refused.
  std::string h(28, '\0');
  h.replace(0, 4, "MSFT");
  // Major version at offset 24 and minor at 26, low byte first. The high bytes stay zero, so 2 and
  // 5 read as version 2.5.
  h[24] = 2;
  h[26] = 5;
  return h;
}

TEST(TypeLibRegistration, ReadsTheVersionFromTheFileAndUnregistersIt) {
  ovotest::Sandbox box;
  ovotest::Sandbox::WriteAll(box.DriveC() + "/lib/x.tlb", TypeLibHeader());
  ASSERT_TRUE(AfxOleRegisterTypeLib(nullptr, kLib, "C:\\lib\\x.tlb"));
  const std::string key = "TypeLib\\{6F1E2A10-3C4D-4E5F-8091-A2B3C4D5E6F7}";
  // The header holds no description, so the file name without folder and extension serves as the
  // library's name.
  EXPECT_EQ(Text(key + "\\2.5"), "x");
  EXPECT_EQ(Text(key + "\\2.5\\0\\win64"), "C:\\lib\\x.tlb");
  EXPECT_EQ(Text(key + "\\2.5\\HELPDIR"), "C:\\lib");
  EXPECT_TRUE(AfxOleUnregisterTypeLib(kLib, 2, 5, 0));
  // Removing the only version takes the library's own key with it, not just the 2.5 branch.
  EXPECT_FALSE(KeyExists(key));
  EXPECT_FALSE(AfxOleUnregisterTypeLib(kLib, 2, 5, 0));  // not registered
}

TEST(TypeLibRegistration, FileThatIsNoTypeLibraryIsRefused) {
  ovotest::Sandbox box;
  // The text has the full header length, so it is the missing "MSFT" mark that gets it refused.
  ovotest::Sandbox::WriteAll(box.DriveC() + "/lib/bad.tlb", std::string(28, 'x'));
  EXPECT_FALSE(AfxOleRegisterTypeLib(nullptr, kLib, "C:\\lib\\bad.tlb"));
  EXPECT_FALSE(AfxOleRegisterTypeLib(nullptr, kLib, "C:\\lib\\missing.tlb"));
  // Refusal must come before the first registry write: not even the parent key may appear.
  EXPECT_FALSE(KeyExists("TypeLib"));
}

// A module that carries its type library as resource "TYPELIB" 1 registers
// it with its own file; a file named by the caller still comes first, and a
// resource too short for the header is refused.
TEST(TypeLibRegistration, ResourceOfTheModuleIsRegisteredWithTheModulesFile) {
  ovotest::Sandbox box;
  const std::string header = TypeLibHeader();
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(header.data());
  const OvoBinaryTemplate binaries[] = {{"TYPELIB", 1, bytes, header.size()}};
  // Only the binary list is filled, with its count of 1; the other lists are null with a count of
  // 0.
  const OvoResourceTable table = {nullptr, 0, nullptr, 0, nullptr, 0, binaries, 1};
  const std::string key = "TypeLib\\{6F1E2A10-3C4D-4E5F-8091-A2B3C4D5E6F7}";
  {
    // The inner scope ends this registrar before the one for the cut table is made, so the last
    // check cannot find the complete resource.
    const OvoResourceRegistrar registrar(table);
    ASSERT_TRUE(AfxOleRegisterTypeLib(nullptr, kLib, nullptr));
    const std::string file = Text(key + "\\2.5\\0\\win64");
    char own[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, own, sizeof own);
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(file, own);
    EXPECT_TRUE(AfxOleUnregisterTypeLib(kLib, 2, 5, 0));

    ovotest::Sandbox::WriteAll(box.DriveC() + "/lib/x.tlb", TypeLibHeader());
    ASSERT_TRUE(AfxOleRegisterTypeLib(nullptr, kLib, "C:\\lib\\x.tlb"));
    EXPECT_EQ(Text(key + "\\2.5\\0\\win64"), "C:\\lib\\x.tlb");
    EXPECT_TRUE(AfxOleUnregisterTypeLib(kLib, 2, 5, 0));
  }
  // Same bytes, but the stated size of 27 is one short of the header.
  const OvoBinaryTemplate cut[] = {{"TYPELIB", 1, bytes, 27}};
  const OvoResourceTable cutTable = {nullptr, 0, nullptr, 0, nullptr, 0, cut, 1};
  const OvoResourceRegistrar registrar(cutTable);
  EXPECT_FALSE(AfxOleRegisterTypeLib(nullptr, kLib, nullptr));
  EXPECT_FALSE(KeyExists("TypeLib\\{6F1E2A10-3C4D-4E5F-8091-A2B3C4D5E6F7}\\2.5"));
}

// Unregistering removes the keys that registration wrote and must spare a subkey someone else
// added below the class.
TEST(ClassRegistration, UnregisteringKeepsKeysOfOthers) {
  ovotest::Sandbox box;
  ASSERT_TRUE(AfxOleRegisterServerClass(nullptr, kClass, "HOST.Plain.1"));
  const std::string key = "CLSID\\{6F1E2A11-3C4D-4E5F-8091-A2B3C4D5E6F7}";
  EXPECT_EQ(Text(key + "\\ProgID"), "HOST.Plain.1");
  EXPECT_EQ(Text("HOST.Plain.1\\CLSID"), "{6F1E2A11-3C4D-4E5F-8091-A2B3C4D5E6F7}");
  EXPECT_EQ(Text(key + "\\InprocServer32").rfind("Z:\\", 0), 0u);  // the program's file
  HKEY k = nullptr;
  // Stands for a foreign entry; it keeps the class key from being empty when the class is
  // unregistered.
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (key + "\\Others").c_str(), &k), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_TRUE(AfxOleUnregisterClass(kClass, "HOST.Plain.1"));
  EXPECT_FALSE(KeyExists(key + "\\ProgID"));
  EXPECT_FALSE(KeyExists("HOST.Plain.1"));
  EXPECT_TRUE(KeyExists(key + "\\Others"));  // left with the class key that holds it
}
}  // namespace
