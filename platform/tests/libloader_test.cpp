/*
 * Checks loading a shared library by its drive-form path, finding its exports and mapping handles
 * and addresses back to file names. The first test follows one loaded probe library from load to
 * FreeLibrary, using its exported state function both as a lookup result and as an address inside
 * the module. The second covers the running program itself, a library that does not exist and a
 * handle that belongs to no module.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/afxcmd.h"
#include "platform/libloader.h"

namespace {
TEST(Libraries, LoadFindExportAndName) {
  const std::string drivePath = OvoDrivePath(OVO_MODULE_PROBE);
  ASSERT_EQ(drivePath.rfind("Z:\\", 0), 0u);
  HMODULE h = LoadLibraryExA(drivePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(h, nullptr);
  auto state = reinterpret_cast<AFX_MODULE_STATE* (*)()>(GetProcAddress(h, "ProbeModuleState"));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(GetProcAddress(h, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(OvoModuleFromAddress(reinterpret_cast<const void*>(state)), h);
  EXPECT_EQ(GetModuleHandleA(drivePath.c_str()), h);

  char name[MAX_PATH];
  EXPECT_EQ(GetModuleFileNameA(h, name, sizeof name), drivePath.size());
  EXPECT_EQ(name, drivePath);
  // Handle and load address may differ as values, yet both must name the same file.
  char byInstance[MAX_PATH];  // the library's instance handle is its load address
  EXPECT_EQ(GetModuleFileNameA(state()->m_hCurrentInstanceHandle, byInstance, sizeof byInstance), drivePath.size());
  EXPECT_EQ(byInstance, drivePath);
  char small[8];
  // A buffer too small yields its own size, 8, as the result, and holds the first 7 characters
  // plus the terminator.
  EXPECT_EQ(GetModuleFileNameA(h, small, sizeof small), sizeof small);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), drivePath.substr(0, 7));
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(Libraries, ProgramAndMissingLibrary) {
  char name[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, name, sizeof name), 3u);
  EXPECT_NE(std::string(name).find("platform_tests"), std::string::npos);
  EXPECT_EQ(LoadLibraryExA("Z:\\no\\such\\tulstb64.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  int notAModule = 0;
  EXPECT_EQ(GetModuleFileNameA(&notAModule, name, sizeof name), 0u);
  EXPECT_EQ(GetProcAddress(&notAModule, "x"), nullptr);
  EXPECT_FALSE(FreeLibrary(&notAModule));
}
}  // namespace
