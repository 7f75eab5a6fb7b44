// The registry: keys of values under the roots HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER, kept in one file; HKEY_CLASSES_ROOT is
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes. Key and value names compare without
// case and keep the case they were created with; sub-keys and values are
// enumerated in that case-blind order (ASCII). The unnamed value has the
// name "" (a null name means it too).
//
// The store. The folder $OVO_REGISTRY_ROOT (else the C drive's
// Windows\System32\config, see platform/fileapi.h) holds "registry.txt" and
// its writers' lock "registry.lock". Every call reads the file afresh, so
// all processes share one registry. A call that changes it takes the lock
// (an exclusive flock, waited for up to kRegistryLockWaitMs, else
// ERROR_LOCK_VIOLATION and nothing changes), reads, changes, writes the whole
// store to a temporary file beside it and renames that into place; readers
// never see half a store. A missing file is an empty registry. A file that
// does not parse is refused: every call answers ERROR_BADDB, the file is
// left as it was, and OvoRegistryProblem tells the line and the reason.
//
// File form, text in lines ending in "\n":
//   ovo-registry 1
//   key <path>                         one line per key, parents first
//   value <name> <type> <data>         the values of the key above
//   end <number of key lines>
// <path> is the root ("HKLM" or "HKCU") and the key names, joined by "\".
// In names every byte outside "!" to "~", and "%", "\" and "@", is written
// %XX (two upper-case hex digits); the unnamed value is written "@".
// <type> is the REG_* number in decimal, <data> the value's bytes in hex
// (upper case, two digits a byte) or "-" for no bytes. Strings are stored
// as the caller gave them (REG_SZ normally with its terminating null).
//
// Results are the Windows error codes (ERROR_SUCCESS is 0): an absent key
// or value ERROR_FILE_NOT_FOUND, a handle not open ERROR_INVALID_HANDLE, a
// key deleted meanwhile ERROR_KEY_DELETED, a handle without the right
// ERROR_ACCESS_DENIED, a buffer too small ERROR_MORE_DATA (234), the end of
// an enumeration ERROR_NO_MORE_ITEMS (259).
#pragma once

#include <string>

#include "platform/fileapi.h"
#include "platform/guid.h"

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr REGSAM DELETE_ACCESS = 0x00010000;  // DELETE

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD kRegistryLockWaitMs = 1000;

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);  // full access
// Creates the missing keys of the path (the handle needs KEY_CREATE_SUB_KEY).
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                        const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult, DWORD* lpdwDisposition);
LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);  // full access
LSTATUS RegCloseKey(HKEY hKey);

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
// Null lpData: the size goes to *lpcbData. A buffer too small: ERROR_MORE_DATA
// with the size needed in *lpcbData and the buffer unchanged.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, DWORD* lpReserved, DWORD* lpType, BYTE* lpData,
                         DWORD* lpcbData);
// The unnamed value of a sub-key (created with it), as REG_SZ text with its
// terminator; dwType must be REG_SZ, cbData is not looked at.
LSTATUS RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);

// *lpcchName: the buffer's size in characters with the terminator; answered:
// the name's length without it. A name that does not fit: ERROR_MORE_DATA.
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, DWORD* lpReserved, LPSTR lpClass,
                      DWORD* lpcchClass, PFILETIME lpftLastWriteTime);
LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName, DWORD* lpReserved,
                      DWORD* lpType, BYTE* lpData, DWORD* lpcbData);

// A key with sub-keys is not deleted (ERROR_ACCESS_DENIED); an empty sub-key
// name deletes the key of the handle.
LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
// The sub-key with everything below it; a null sub-key empties the handle's
// key of sub-keys and values.
LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);

// The reason the store was last refused ("<file>: line <n>: <reason>"),
// empty when the last read parsed.
std::string OvoRegistryProblem();
// The store's file (native path), for tests and tools.
std::string OvoRegistryFile();

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with its terminator into lpsz;
// answers 39, or 0 when cchMax is below 39.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
