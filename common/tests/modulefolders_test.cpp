/*
 * Checks where ModuleFolders finds its own path, the install folder and the binary, and which log
 * codes it leaves on the way. A derived class replaces the module handles, so each fallback can be
 * forced without loading other modules. The registry value and the log file live in a sandbox, and
 * an empty log serves as proof that a step succeeded or was skipped silently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/ModuleFolders.h"
#include "platform/registry.h"
#include "tests/support/Sandbox.h"

using Ovo::ModuleFolders;

namespace {
// Folder services whose module handles the test chooses.
class Folders : public ModuleFolders {
 public:
  bool instanceKnown = true;
  HMODULE instance = nullptr;  // null: the program
  HMODULE image = nullptr;
  // A separate flag is needed because a null image is itself a valid choice, meaning the program.
  bool imageSet = false;

 protected:
  HMODULE GetInstanceHandle() const override { return instance; }
  HMODULE GetOwnImage() const override { return imageSet ? image : ModuleFolders::GetOwnImage(); }
  bool HasInstanceHandle() const override { return instanceKnown; }
};

// The size is stored as given, so the caller decides whether the terminator is part of the value.
// A failed assertion here leaves only this helper, and the calling test goes on.
void SetInstallDir(const void* bytes, DWORD size) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, Ovo::kProductKey, &k), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "InstallDir", 0, REG_SZ, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
  RegCloseKey(k);
}

class FolderServices : public ::testing::Test {
 protected:
  std::string LogText() const {
    return ovotest::Sandbox::ReadAll(box.DriveC() + "/ProgramData/Quellmark/6.0/Quellmark.log");
  }
  // The fallback: the own path up to its last backslash (the test program's
  // name has no dot, so the own path is taken as a folder and ends in one).
  std::string ProgramFolder() {
    // Uses the path cached by the services when there is one, so it matches what GetInstallFolder
    // falls back to.
    const std::string own = folders.GetOwnPath().GetString();
    return own.substr(0, own.rfind('\\') + 1);
  }
  ovotest::Sandbox box;
  Folders folders;
};

TEST_F(FolderServices, InstallDirFromTheProductKey) {
  // Eight characters and the terminator.
  SetInstallDir("C:\\Suite", 9);
  EXPECT_EQ(folders.GetInstallFolder(), "C:\\Suite");
  EXPECT_EQ(LogText(), "");
}

TEST_F(FolderServices, InstallDirStoredWithoutItsTerminatorIsReadToItsLength) {
  // Only the first eight bytes are stored; the rest of the literal would show up if the length
  // were ignored.
  SetInstallDir("C:\\SuiteGARBAGE", 8);
  EXPECT_EQ(folders.GetInstallFolder(), "C:\\Suite");
}

TEST_F(FolderServices, ShortInstallDirFallsBackWithoutAnEntry) {
  // Two characters are below the minimum of four, and since the read itself succeeded, no code is
  // logged.
  SetInstallDir("C:", 3);
  EXPECT_EQ(folders.GetInstallFolder(), ProgramFolder());
  EXPECT_EQ(LogText(), "");
}

TEST_F(FolderServices, MissingKeyAndValueEachLeaveTheirEntry) {
  EXPECT_EQ(folders.GetInstallFolder(), ProgramFolder());
  EXPECT_NE(LogText().find("  54 The system cannot find the file specified."), std::string::npos) << LogText();
  // With the key present but no value in it, the failure moves from opening (54) to reading (55).
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, Ovo::kProductKey, &k), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(folders.GetInstallFolder(), ProgramFolder());
  EXPECT_NE(LogText().find("  55 The system cannot find the file specified."), std::string::npos) << LogText();
}

TEST_F(FolderServices, OwnPathWithoutInstanceHandleIs367) {
  folders.instanceKnown = false;
  EXPECT_TRUE(folders.GetOwnPath(true).IsEmpty());
  EXPECT_NE(LogText().find("  367 "), std::string::npos);
}

TEST_F(FolderServices, OwnPathIsCachedUntilRefreshed) {
  const CString first = folders.GetOwnPath();
  EXPECT_NE(first.Find("common_tests"), -1);
  // Any new lookup would now fail, so an unchanged answer must come from the cache.
  folders.instanceKnown = false;
  EXPECT_EQ(folders.GetOwnPath(), first);
  EXPECT_TRUE(folders.GetOwnPath(true).IsEmpty());
}

TEST_F(FolderServices, BinaryPathIsTheOwnImageWhenItExists) {
  const CString path = folders.GetBinaryPath();
  EXPECT_NE(path.Find("common_tests"), -1);
  EXPECT_EQ(LogText(), "");
}

TEST_F(FolderServices, BinaryPathFallsBackToTheInstallFolder) {
  // The address of a local variable serves as a handle that belongs to no loaded module.
  int notAModule = 0;
  folders.imageSet = true;
  folders.image = &notAModule;     // no file reported
  folders.instance = &notAModule;  // no file reported
  folders.instanceKnown = false;   // no own path
  folders.SetRecordedFileName("Osmeria.ocx");
  // The value already ends in a separator, so the expected path also shows that none is doubled.
  SetInstallDir("C:\\Suite\\", 10);
  EXPECT_EQ(folders.GetBinaryPath(), "C:\\Suite\\Bin\\Osmeria.ocx");
  const std::string log = LogText();
  EXPECT_EQ(log.find("  392 "), std::string::npos);  // no image name at all: nothing to report
  EXPECT_NE(log.find("  393 "), std::string::npos);
  EXPECT_NE(log.find("  394 "), std::string::npos);
  // With no recorded name there is nothing to append, and the result is empty despite the install
  // folder.
  folders.SetRecordedFileName("");
  EXPECT_TRUE(folders.GetBinaryPath().IsEmpty());
}
}  // namespace
