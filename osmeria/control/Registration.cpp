// Component categories and the recursive deletion of class keys.
#include "Registration.h"

#include <cstdio>
#include <cstring>

#include "platform/registry.h"

// Writes component categories through the system's category manager and removes whole key trees
// from HKEY_LOCAL_MACHINE. The two category functions each create a manager, make one call and
// release it, so COM must be initialised on the calling thread. The deletion functions form a
// chain: DeleteClsidKey adds its prefix and calls DeleteClassesKey, which adds another and calls
// the recursive DeleteRegistryKeyTree.
OVO_NAMESPACE_BEGIN

const CATID CATID_SafeForScripting = {0x7DD95801, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};
const CATID CATID_SafeForInitializing = {0x7DD95802, 0x9882, 0x11CF, {0x9F, 0xA9, 0x00, 0xAA, 0x00, 0x6C, 0x42, 0xC4}};

namespace {
constexpr int kKeyBuffer = 300;
// CATEGORYINFO holds 128 characters of description, so 127 leave room for the terminator.
constexpr std::size_t kDescriptionMax = 127;

// On success the caller owns the manager and must release it.
HRESULT CreateManager(ICatRegister*& manager) {
  manager = nullptr;
  return CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ICatRegister,
                          reinterpret_cast<void**>(&manager));
}
}  // namespace

HRESULT CreateComponentCategory(REFCATID catid, const OLECHAR* description) {
  ICatRegister* manager = nullptr;
  const HRESULT created = CreateManager(manager);
  if (FAILED(created)) return created;
  CATEGORYINFO info{};
  info.catid = catid;
  info.lcid = 0x409;
  std::size_t n = 0;
  // A null description skips the loop and registers an empty text.
  while (description != nullptr && n < kDescriptionMax && description[n] != 0) {
    info.szDescription[n] = description[n];
    ++n;
  }
  info.szDescription[n] = 0;
  const HRESULT hr = manager->RegisterCategories(1, &info);
  manager->Release();
  return hr;
}

HRESULT RegisterCLSIDInCategory(REFCLSID clsid, REFCATID catid) {
  ICatRegister* manager = nullptr;
  const HRESULT created = CreateManager(manager);
  if (FAILED(created)) return created;
  CATID ids[] = {catid};
  const HRESULT hr = manager->RegisterClassImplCategories(clsid, 1, ids);
  manager->Release();
  return hr;
}

bool DeleteClsidKey(const char* clsidText) {
  char path[kKeyBuffer];
  std::snprintf(path, sizeof path, "CLSID\\%s", clsidText != nullptr ? clsidText : "");
  return DeleteClassesKey(path);
}

bool DeleteClassesKey(const char* name) {
  char path[kKeyBuffer];
  std::snprintf(path, sizeof path, "SOFTWARE\\Classes\\%s", name != nullptr ? name : "");
  return DeleteRegistryKeyTree(path);
}

// Works depth first, because RegDeleteKeyA refuses a key that still has sub-keys. For A with the
// child A\B, the call for A enumerates B, calls itself for A\B, finds nothing more below A and
// then deletes A.
bool DeleteRegistryKeyTree(const char* path) {
  if (path == nullptr) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  for (;;) {
    char name[kKeyBuffer];
    // RegEnumKeyExA overwrites the size with the length of the name it found, so each pass must
    // set it again.
    DWORD cch = sizeof name;
    // The index stays 0: each pass deletes the first sub-key, and the next one moves up into its
    // place.
    const LSTATUS r = RegEnumKeyExA(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS && r != static_cast<LSTATUS>(ERROR_MORE_DATA)) break;
    // A sub-key that stays would be enumerated at index 0 again and again:
    // its failure ends the deletion.
    const std::string sub = std::string(path) + "\\" + name;
    // ERROR_MORE_DATA means the name did not fit the buffer, so there is no full path to descend
    // into.
    if (r == static_cast<LSTATUS>(ERROR_MORE_DATA) || !DeleteRegistryKeyTree(sub.c_str())) {
      RegCloseKey(key);
      return false;
    }
    // Opened afresh so that the next enumeration starts from the key's state after the deletion.
    RegCloseKey(key);
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  }
  RegCloseKey(key);
  return RegDeleteKeyA(HKEY_LOCAL_MACHINE, path) == ERROR_SUCCESS;
}

OVO_NAMESPACE_END
