/*
 * Registers a component category and a class implementing it through the standard category
 * manager, then reads the registry directly to check the keys. The manager is created through COM
 * and released before the registry is opened, so the checks rest on what was written and not on a
 * live object. The two GUIDs below reappear in text form in the key paths, and both forms must
 * stay in step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/comcat.h"
#include "platform/registry.h"
#include "tests/support/Sandbox.h"

namespace {
constexpr CATID kScriptable = {0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
constexpr CLSID kControl = {0x1BF74BAF, 0xDAB3, 0x4A68, {0xA6, 0xEC, 0x40, 0x9E, 0x7A, 0xAA, 0x24, 0xBB}};

TEST(ComponentCategories, ManagerWritesCategoryAndImplementedKeys) {
  ovotest::Sandbox box;
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ICatRegister* reg = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                             reinterpret_cast<void**>(&reg)),
            S_OK);
  CATEGORYINFO info{};
  info.catid = kScriptable;
  info.lcid = 0x409;
  const std::u16string text = u"Controls that are safely scriptable";
  // The copy includes the terminator: 35 characters plus one, at two bytes each, is 72 bytes.
  std::memcpy(info.szDescription, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
  EXPECT_EQ(reg->RegisterCategories(1, &info), S_OK);
  CATID ids[] = {kScriptable};
  EXPECT_EQ(reg->RegisterClassImplCategories(kControl, 1, ids), S_OK);
  reg->Release();
  CoUninitialize();

  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", 0,
                          KEY_READ, &k),
            ERROR_SUCCESS);
  char buf[128];
  DWORD size = sizeof buf;
  DWORD type = 0;
  // The locale 0x409 names the value in hexadecimal without a prefix, and the wide description is
  // read back as ANSI text.
  ASSERT_EQ(RegQueryValueExA(k, "409", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(buf, "Controls that are safely scriptable");
  RegCloseKey(k);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT,
                          "CLSID\\{1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}\\Implemented Categories\\"
                          "{7DD95801-9882-11CF-9FA9-00AA006C42C4}",
                          0, KEY_READ, &k),
            ERROR_SUCCESS);
  RegCloseKey(k);
}
}  // namespace
