// ModuleFolders: own path, installation folder and binary path.
#include "common/ModuleFolders.h"

#include <cstring>

#include "platform/registry.h"

OVO_NAMESPACE_BEGIN

const char* const kProductKey = "SOFTWARE\\Quellmark\\Osmeria";

namespace {
// Folders count as well as files: the status lookup succeeds for either.
bool Exists(const CString& path) {
  CFileStatus st;
  return CFile::GetStatus(path, st) != FALSE;
}

// The module of this code (a function of this file marks it).
HMODULE ThisModule() { return OvoModuleFromAddress(reinterpret_cast<const void*>(&ThisModule)); }
}  // namespace

ModuleFolders::~ModuleFolders() = default;

HMODULE ModuleFolders::GetInstanceHandle() const { return ThisModule(); }

HMODULE ModuleFolders::GetOwnImage() const { return ThisModule(); }

// The buffer starts zeroed, so a handle without a file name gives an empty path, which AliasToPath
// hands back empty.
CString ModuleFolders::GetModuleFilePath(HMODULE module) {
  char buf[MAX_PATH] = {};
  ::GetModuleFileNameA(module, buf, sizeof buf);
  CString path = buf;
  return VynPath::AliasToPath(path);
}

CString ModuleFolders::GetInstancePath() { return GetModuleFilePath(GetInstanceHandle()); }

VynPath ModuleFolders::GetOwnPath(bool refresh) {
  // An empty cached path counts as no cache, so a failed lookup is tried again on the next call.
  if (!refresh && !m_ownPath.IsEmpty()) return m_ownPath;
  if (!HasInstanceHandle()) {
    LogLastError(m_log, "367");
    return VynPath();
  }
  char buf[MAX_PATH] = {};
  ::GetModuleFileNameA(GetInstanceHandle(), buf, sizeof buf);
  VynPath file{CString(buf)};
  VynPath expanded;
  // When the path holds short names, the recorded name is the file searched for in the expanded
  // folders; otherwise it plays no part.
  expanded.SetExpanded(file, m_strRecordedName);
  m_ownPath = expanded;
  return m_ownPath;
}

// The registry value is returned as stored, with or without a trailing separator, while the
// fallback ends in one. Callers that append to the result must check its last character.
CString ModuleFolders::GetInstallFolder() {
  HKEY key = nullptr;
  LSTATUS r = ::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key);
  if (r != ERROR_SUCCESS) {
    ::SetLastError(static_cast<DWORD>(r));
    LogLastError(m_log, "54");
  } else {
    char buf[MAX_PATH];
    DWORD size = sizeof buf - 1;  // room for a terminator the value may lack
    DWORD type = 0;
    r = ::RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    ::RegCloseKey(key);
    if (r != ERROR_SUCCESS) {
      ::SetLastError(static_cast<DWORD>(r));
      LogLastError(m_log, "55");
    } else {
      // The query has set size to the bytes read, at most MAX_PATH - 1, so this index stays inside
      // the buffer.
      buf[size] = 0;
      // The shortest value accepted is like "C:\S"; "C:\" falls through to the own path without a
      // log entry.
      if (std::strlen(buf) >= 4) return CString(buf);
    }
  }
  const VynPath own = GetOwnPath(false);
  CString folder;
  const int sep = std::max(own.ReverseFind('\\'), own.ReverseFind('/'));
  if (sep >= 0) {
    folder = own.Left(sep + 1);
  } else if (own.GetLength() >= 2 && own.GetAt(1) == ':') {
    folder = own.Left(2);
  }
  // This applies to the drive-only case: "C:" becomes "C:\".
  if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != '\\' && folder.GetAt(folder.GetLength() - 1) != '/')
    folder += '\\';
  return folder;
}

// Candidates are tried from the most direct to the most derived, and a rejected one is logged
// before the next is tried. The last, built from the install folder, is returned without checking
// that it exists.
CString ModuleFolders::GetBinaryPath() {
  char buf[MAX_PATH] = {};
  ::GetModuleFileNameA(GetOwnImage(), buf, sizeof buf);
  CString path = buf;
  // An empty name or a bare root such as "C:\" is passed over without entry 392.
  if (path.GetLength() > 3) {
    if (path.Find('~') >= 0) path = VynPath::AliasToPath(path);
    if (Exists(path)) return path;
    m_log.WriteCode(392, path, true);
  }
  path = GetInstancePath();
  if (!path.IsEmpty() && Exists(path)) return path;
  m_log.WriteCode(393, path, true);
  path = GetOwnPath(false);
  if (!path.IsEmpty() && Exists(path)) return path;
  m_log.WriteCode(394, path, true);
  if (m_strRecordedName.IsEmpty()) return m_strRecordedName;
  CString folder = GetInstallFolder();
  if (folder.IsEmpty()) return folder;
  const char last = folder.GetAt(folder.GetLength() - 1);
  if (last != '\\' && last != '/') folder += '\\';
  CString recorded = m_strRecordedName;
  // Only the file name of the recorded text is used: "C:\Suite\" and "Osmeria.ocx" give
  // "C:\Suite\Bin\Osmeria.ocx".
  return folder + "Bin\\" + VynPath::SplitGetFileNameExt(recorded);
}

OVO_NAMESPACE_END
