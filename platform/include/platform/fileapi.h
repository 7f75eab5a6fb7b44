// File system services in drive form: paths, file status, folders,
// temporary names, the known folders and the shell's "open" verb.
//
// Paths. Callers see Windows paths with drive letters; this layer maps them to
// the Linux tree:
//   "Z:\a\b"  is /a/b (the whole tree);
//   "C:\a\b"  is $OVO_DRIVE_C/a/b ($OVO_DRIVE_C names a folder; without it
//             $HOME/.ovo/drive_c); tests point it at a temporary folder;
//   "D:\" ... "Y:\" are $OVO_DRIVE_D ... when set, else they do not exist;
//   "\a\b"    (rooted, no drive) and "/a/b" (a native path) are /a/b;
//   a relative path stays relative to the working folder.
// Backslashes and slashes are both separators; drive letters are read in
// either case. Network paths ("\\srv\share") do not exist here. Paths are
// answered in drive form: under the C root as "C:\...", elsewhere "Z:\...".
// No 8.3 short names are made or resolved: a name is always its long name.
// Names on disk compare with their case (the tree is Linux's); only the
// wildcard finder (CFileFind) matches without case.
//
// Failures answer as the Windows calls do (FALSE, 0 or INVALID_FILE_ATTRIBUTES)
// and set the thread's last error (GetLastError) to the Windows code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel.h"
#include "platform/winuser.h"
#include "platform/wintypes.h"

using HANDLE = void*;
using HINSTANCE = void*;

constexpr int MAX_PATH = 260;

// ---------------------------------------------------------------- drive form
// The Linux path of a drive-form path; empty when it maps nowhere (an unknown
// drive, a network path).
std::string OvoNativePath(std::string_view path);
// The drive form of a Linux path (relative paths only get backslashes).
std::string OvoDrivePath(std::string_view nativePath);
// The Linux folder of a drive letter ("/" for Z), empty when it has none.
std::string OvoDriveRoot(char letter);
// errno to the Windows error code.
DWORD OvoErrnoToWinError(int err);

// ---------------------------------------------------------------- attributes
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// FILE_ATTRIBUTE_DIRECTORY for a folder, else FILE_ATTRIBUTE_ARCHIVE (with
// READONLY when nobody may write it); INVALID_FILE_ATTRIBUTES when absent.
DWORD GetFileAttributesA(LPCSTR lpFileName);

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// One folder; its parent must exist (ERROR_PATH_NOT_FOUND), an existing one
// gives ERROR_ALREADY_EXISTS.
BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectoryA(LPCSTR lpPathName);
BOOL DeleteFileA(LPCSTR lpFileName);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Without MOVEFILE_REPLACE_EXISTING an existing target gives
// ERROR_ALREADY_EXISTS.
BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags);
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName);

// lpPathName\<prefix><4 hex digits>.tmp. The whole prefix is used (callers
// rely on names such as "Quellmark_1A2B.tmp"). With uUnique 0
// the number is chosen so that the name is new and the file is created
// (empty, exclusively); otherwise the name is made from uUnique and nothing
// is created. Answers the number used, 0 on failure (a folder that does not
// exist: ERROR_DIRECTORY).
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName);

// Joins a folder and a relative path ("a\\b" + "c" = "a\\b\\c"); a second
// part with a drive, or starting with a separator, replaces the first (a
// rooted one keeps the first part's drive). "." and ".." components are
// folded (never above the root). A result of MAX_PATH characters or more
// leaves lpszDest empty and answers null.
LPSTR PathCombineA(LPSTR lpszDest, LPCSTR lpszDir, LPCSTR lpszFile);

// Files as kernel handles, for the callers that must create a file only when
// it does not exist yet (CREATE_NEW fails with ERROR_FILE_EXISTS otherwise).
// Close them with CloseHandle (platform/synch.h).
constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
// Closes a handle of CreateFileA; false when it is none (CloseHandle then
// tries the other kinds).
bool OvoCloseFileHandle(HANDLE h);

// ---------------------------------------------------------------- known folders
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001A;
constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
constexpr int CSIDL_COMMON_APPDATA = 0x0023;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002E;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;

// The folders, all under C: "C:\ProgramData", "C:\Users\Public\Documents",
// "C:\Users\<user>\AppData\Roaming", "...\AppData\Local",
// "C:\Users\<user>\Documents", "C:\Program Files", "C:\Windows" (<user> from
// $USER, else "user"). The folder need not exist unless CSIDL_FLAG_CREATE
// is given, which creates its chain. An unknown id gives E_INVALIDARG. The
// buffer holds MAX_PATH characters.
HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);

// ---------------------------------------------------------------- shell
// Nothing is started: each call is recorded, and the answer is 42 (success,
// above 32). Tests read and clear the record.
struct ShellExecuteRecord {
  std::string verb;
  std::string file;
  std::string parameters;
  std::string directory;
  int show = 0;
};
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
std::vector<ShellExecuteRecord> OvoShellExecuteRecords();
void OvoClearShellExecuteRecords();
