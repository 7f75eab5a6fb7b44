// The class library's registration calls on the registry: control classes,
// server classes and type libraries. Installed as the class library's
// registration hooks when the platform is loaded.
//
// Keys written under HKEY_CLASSES_ROOT (GUID texts upper case):
//   CLSID\{clsid}                    @ = type name (server classes: the program id)
//     ProgID                         @ = program id
//     InprocServer32                 @ = the module's file; ThreadingModel = "Apartment"
//                                        (control classes with afxRegApartmentThreading)
//     Control, Insertable            (control classes; Insertable with afxRegInsertable)
//     ToolboxBitmap32                @ = "<module's file>, <bitmap id>"
//     MiscStatus                     @ = "0";  MiscStatus\1 @ = the status in decimal
//     TypeLib                        @ = {tlid};  Version @ = "<major>.<minor>"
//   <program id>                     @ = type name;  CLSID @ = {clsid};  Insertable
//   TypeLib\{tlid}\<major>.<minor>   @ = the file's title; 0\win64 @ = the type library file;
//                                        FLAGS @ = "0"; HELPDIR @ = its folder
// A type library is the current module's resource "TYPELIB" 1 (registered
// with the module's own file), else the file beside the module with the
// extension ".tlb" (or the file named); it must begin with "MSFT", and its
// version is read at byte 24 (major, minor: 16 bits each, little-endian).
// Unregistering a class deletes only the keys listed above, leaf first: a
// key that holds keys of others stays (with them). Unregistering a type
// library deletes its version key with everything below it, and the
// library's key when no version is left; FALSE when that version is not
// registered.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/afxctl.h"
#include "platform/afxwnd.h"
#include "platform/libloader.h"
#include "platform/registry.h"

namespace {
bool SetText(const std::string& key, const char* name, const std::string& text) {
  HKEY h = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return false;
  const LSTATUS r =
      RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
  RegCloseKey(h);
  return r == ERROR_SUCCESS;
}

bool MakeKey(const std::string& key) {
  HKEY h = nullptr;
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// A missing key, or one that holds keys of others, is no failure.
bool DropKey(const std::string& key) {
  const LSTATUS r = RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
  return r == ERROR_SUCCESS || r == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND) ||
         r == static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
}

std::string ModuleFile(HINSTANCE hInstance) {
  char buf[MAX_PATH] = {};
  GetModuleFileNameA(static_cast<HMODULE>(hInstance), buf, sizeof buf);
  return buf;
}

BOOL RegisterServerKeys(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, const std::string& typeName,
                        bool apartment) {
  const std::string id = GuidToString(clsid);
  const std::string key = "CLSID\\" + id;
  const std::string file = ModuleFile(hInstance);
  if (file.empty()) return FALSE;
  bool ok = SetText(key, nullptr, typeName) && SetText(key + "\\InprocServer32", nullptr, file);
  if (ok && apartment) ok = SetText(key + "\\InprocServer32", "ThreadingModel", "Apartment");
  if (ok && pszProgID != nullptr) {
    ok = SetText(key + "\\ProgID", nullptr, pszProgID) && SetText(pszProgID, nullptr, typeName) &&
         SetText(std::string(pszProgID) + "\\CLSID", nullptr, id);
  }
  return ok ? TRUE : FALSE;
}

BOOL RegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID, LPCSTR pszTypeName, UINT idBitmap,
                          int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor, WORD wVerMinor) {
  const std::string typeName = pszTypeName != nullptr ? pszTypeName : "";
  if (!RegisterServerKeys(hInstance, clsid, pszProgID, typeName, (nRegFlags & afxRegApartmentThreading) != 0))
    return FALSE;
  const std::string key = "CLSID\\" + GuidToString(clsid);
  const bool insertable = (nRegFlags & afxRegInsertable) != 0;
  char version[32];
  std::snprintf(version, sizeof version, "%x.%x", wVerMajor, wVerMinor);
  bool ok = MakeKey(key + "\\Control") && SetText(key + "\\MiscStatus", nullptr, "0") &&
            SetText(key + "\\MiscStatus\\1", nullptr, std::to_string(dwMiscStatus)) &&
            SetText(key + "\\ToolboxBitmap32", nullptr, ModuleFile(hInstance) + ", " + std::to_string(idBitmap)) &&
            SetText(key + "\\TypeLib", nullptr, GuidToString(tlid)) && SetText(key + "\\Version", nullptr, version);
  if (ok && insertable) {
    ok = MakeKey(key + "\\Insertable") && (pszProgID == nullptr || MakeKey(std::string(pszProgID) + "\\Insertable"));
  }
  return ok ? TRUE : FALSE;
}

BOOL RegisterServerClass(HINSTANCE hInstance, REFCLSID clsid, LPCSTR pszProgID) {
  return RegisterServerKeys(hInstance, clsid, pszProgID, pszProgID != nullptr ? pszProgID : "", false);
}

BOOL UnregisterClass(REFCLSID clsid, LPCSTR pszProgID) {
  const std::string key = "CLSID\\" + GuidToString(clsid);
  bool ok = true;
  for (const char* sub : {"\\MiscStatus\\1", "\\MiscStatus", "\\InprocServer32", "\\ProgID", "\\Insertable",
                          "\\Control", "\\ToolboxBitmap32", "\\TypeLib", "\\Version", ""})
    ok = DropKey(key + sub) && ok;
  if (pszProgID != nullptr) {
    for (const char* sub : {"\\CLSID", "\\Insertable", ""}) ok = DropKey(std::string(pszProgID) + sub) && ok;
  }
  return ok ? TRUE : FALSE;
}

BOOL RegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCSTR pszFileName, LPCSTR pszHelpDir) {
  std::string file = pszFileName != nullptr ? pszFileName : ModuleFile(hInstance);
  unsigned char header[28] = {};
  const OvoBinaryTemplate* resource = pszFileName == nullptr ? AfxFindBinaryResource("TYPELIB", 1) : nullptr;
  if (resource != nullptr) {
    if (file.empty() || resource->size < sizeof header) return FALSE;
    std::memcpy(header, resource->data, sizeof header);
  } else {
    if (pszFileName == nullptr) {
      const std::size_t dot = file.rfind('.');
      const std::size_t sep = file.find_last_of("\\/");
      if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return FALSE;
      file = file.substr(0, dot) + ".tlb";
    }
    std::ifstream in(OvoNativePath(file), std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return FALSE;
  }
  if (header[0] != 'M' || header[1] != 'S' || header[2] != 'F' || header[3] != 'T') return FALSE;
  const unsigned major = header[24] | (header[25] << 8);
  const unsigned minor = header[26] | (header[27] << 8);
  char version[32];
  std::snprintf(version, sizeof version, "%x.%x", major, minor);
  const std::size_t sep = file.find_last_of("\\/");
  const std::string folder = sep == std::string::npos ? std::string() : file.substr(0, sep);
  std::string title = sep == std::string::npos ? file : file.substr(sep + 1);
  title = title.substr(0, title.rfind('.'));
  const std::string key = "TypeLib\\" + GuidToString(tlid) + "\\" + version;
  const bool ok = SetText(key, nullptr, title) && SetText(key + "\\0\\win64", nullptr, file) &&
                  SetText(key + "\\FLAGS", nullptr, "0") &&
                  SetText(key + "\\HELPDIR", nullptr, pszHelpDir != nullptr ? pszHelpDir : folder);
  return ok ? TRUE : FALSE;
}

BOOL UnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID /*lcid*/) {
  char version[32];
  std::snprintf(version, sizeof version, "%x.%x", wVerMajor, wVerMinor);
  const std::string lib = "TypeLib\\" + GuidToString(tlid);
  if (RegDeleteTreeA(HKEY_CLASSES_ROOT, (lib + "\\" + version).c_str()) != ERROR_SUCCESS) return FALSE;
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, lib.c_str(), 0, KEY_READ, &h) == ERROR_SUCCESS) {
    char name[8];
    DWORD cch = sizeof name;
    const bool empty = RegEnumKeyExA(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr) ==
                       static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS);
    RegCloseKey(h);
    if (empty) RegDeleteKeyA(HKEY_CLASSES_ROOT, lib.c_str());
  }
  return TRUE;
}

[[maybe_unused]] const bool kInstalled = [] {
  const AfxRegistrationHooks hooks = {&RegisterControlClass, &RegisterServerClass, &UnregisterClass, &RegisterTypeLib,
                                      &UnregisterTypeLib};
  AfxSetRegistrationHooks(&hooks);
  return true;
}();
}  // namespace
