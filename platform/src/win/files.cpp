// Drive-form paths, file status, folders, temporary names, known folders, the
// recorded shell verb, and system error messages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <mutex>

#include "platform/fileapi.h"

namespace {
// The file calls turn a drive-form path into a native one with OvoNativePath, run the POSIX call
// and translate errno into a last-error code. An empty native path means that the path has no
// mapping, and it is tested before the system is asked. Drive roots are read from the environment
// on each lookup, so nothing is cached. Two process-wide lists, each behind its own mutex, hold
// the open file handles and the recorded shell launches.
bool IsSep(char c) { return c == '\\' || c == '/'; }

std::string Slashed(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// A root without its trailing slashes ("/" stays "/").
std::string TrimRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// The false result converts to FALSE or 0. Functions with another failure value call this for its
// effect and return theirs after a comma.
bool Fail(DWORD code) {
  SetLastError(code);
  return false;
}

// This must run before another library call can overwrite errno.
bool FailErrno() { return Fail(OvoErrnoToWinError(errno)); }

std::mutex& ShellMutex() {
  // The object is allocated once and not deleted, so it stays usable while other statics are being
  // destroyed at exit.
  static auto* m = new std::mutex;
  return *m;
}
std::vector<ShellExecuteRecord>& ShellRecords() {
  static auto* r = new std::vector<ShellExecuteRecord>;
  return *r;
}

// Creates every missing folder of a native path.
bool MakeChain(const std::string& native) {
  std::string prefix;
  std::size_t pos = 0;
  // For "/a/b" the prefixes are "", "/a" and "/a/b". The empty one, before the leading slash, is
  // skipped.
  while (pos <= native.size()) {
    const std::size_t next = native.find('/', pos);
    const std::size_t end = next == std::string::npos ? native.size() : next;
    prefix = native.substr(0, end);
    if (!prefix.empty()) {
      struct stat st {};
      // EEXIST is accepted because another process may create the folder between the stat and the
      // mkdir.
      if (::stat(prefix.c_str(), &st) != 0 && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return true;
}
}  // namespace

// An empty result means that the drive does not exist. Z is fixed to the native root, and other
// letters need an environment variable, except C, which falls back to a folder under HOME or /tmp.
std::string OvoDriveRoot(char letter) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (up == 'Z') return "/";
  if (up < 'A' || up > 'Y') return {};
  const std::string var = std::string("OVO_DRIVE_") + up;
  const char* env = std::getenv(var.c_str());
  if (env != nullptr && *env != 0) return TrimRoot(env);
  if (up != 'C') return {};
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home != 0 ? home : "/tmp") + "/.ovo/drive_c";
}

// With C rooted at "/data", "C:\Temp\a.txt" becomes "/data/Temp/a.txt". There is no current folder
// per drive, so "C:a.txt" is taken from the drive root as well.
std::string OvoNativePath(std::string_view path) {
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
    const std::string root = OvoDriveRoot(path[0]);
    if (root.empty()) return {};
    std::string_view rest = path.substr(2);
    while (!rest.empty() && IsSep(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return root;
    // The root "/" is dropped before joining, or "Z:\etc" would become "//etc".
    return (root == "/" ? std::string() : root) + "/" + Slashed(rest);
  }
  if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) return {};  // network path
  // Relative paths and paths already in native form pass through with only their separators
  // changed.
  return Slashed(path);
}

// This is the reverse of OvoNativePath. A relative path only has its separators turned; an
// absolute one gets the drive whose root covers the most of it.
std::string OvoDrivePath(std::string_view nativePath) {
  if (nativePath.empty() || nativePath.front() != '/') {
    std::string out(nativePath);
    for (char& c : out)
      if (c == '/') c = '\\';
    return out;
  }
  std::string best;
  char bestLetter = 'Z';
  for (char l = 'A'; l <= 'Y'; ++l) {
    const std::string root = OvoDriveRoot(l);
    // Requiring a longer root makes nested roots resolve to the deepest one and leaves ties with
    // the earlier letter. A root of "/" is skipped because Z already covers it.
    if (root.empty() || root == "/" || root.size() <= best.size()) continue;
    // The match must end at a component boundary: root "/data" covers "/data/x" but not
    // "/database". The index is in range because an equal path was accepted by the first test.
    if (nativePath == root || (nativePath.substr(0, root.size()) == root && nativePath[root.size()] == '/')) {
      best = root;
      bestLetter = l;
    }
  }
  // Without a match best is empty and the whole path goes under Z, so "/etc/hosts" gives
  // "Z:\etc\hosts".
  std::string rest(nativePath.substr(best.size()));
  while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
  for (char& c : rest)
    if (c == '/') c = '\\';
  return std::string(1, bestLetter) + ":\\" + rest;
}

DWORD OvoErrnoToWinError(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // An unlisted errno still yields a nonzero code, so a failure is not reported as success.
    default: return ERROR_INVALID_FUNCTION;
  }
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER), INVALID_FILE_ATTRIBUTES;
  const std::string native = OvoNativePath(lpFileName);
  struct stat st {};
  if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND), INVALID_FILE_ATTRIBUTES;
  if (::stat(native.c_str(), &st) != 0) return FailErrno(), INVALID_FILE_ATTRIBUTES;
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD attr = FILE_ATTRIBUTE_ARCHIVE;
  // Read-only means that no write bit is set for owner, group or others; the caller's own
  // permission is not considered.
  if ((st.st_mode & 0222) == 0) attr |= FILE_ATTRIBUTE_READONLY;
  return attr;
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string native = OvoNativePath(lpPathName);
  if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  // For mkdir, ENOENT means that a parent folder is missing, so it is reported as a path error
  // instead of the file error the general mapping gives.
  if (::mkdir(native.c_str(), 0777) != 0) return errno == ENOENT ? Fail(ERROR_PATH_NOT_FOUND) : FailErrno();
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string native = OvoNativePath(lpPathName);
  if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (::rmdir(native.c_str()) != 0) return FailErrno();
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string native = OvoNativePath(lpFileName);
  if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat st {};
  // Systems differ in how unlink treats a directory, so that case is settled before the call.
  if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (::unlink(native.c_str()) != 0) return FailErrno();
  return TRUE;
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER);
  const std::string from = OvoNativePath(lpExistingFileName);
  const std::string to = OvoNativePath(lpNewFileName);
  if (from.empty() || to.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat st {};
  // The source is checked first, so a missing source is reported even when the destination exists.
  if (::stat(from.c_str(), &st) != 0) return FailErrno();
  // rename replaces an existing file without asking, so the case without the replace flag needs
  // its own test.
  if (!(dwFlags & MOVEFILE_REPLACE_EXISTING) && ::stat(to.c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
  if (::rename(from.c_str(), to.c_str()) != 0) return FailErrno();
  return TRUE;
}

BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return MoveFileExA(lpExistingFileName, lpNewFileName, 0);
}

// A nonzero uUnique only formats a name, without touching the disk. Zero searches for a free
// number, creates the empty file to reserve the name and returns that number.
UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  if (lpPathName == nullptr || lpTempFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER), 0;
  std::string folder(lpPathName);
  if (!folder.empty() && !IsSep(folder.back())) folder.push_back('\\');
  const std::string prefix = lpPrefixString != nullptr ? lpPrefixString : "";
  const auto make = [&](UINT n) {
    char hex[8];
    // Only the low 16 bits are used, so 0x12345 gives "2345" and the text always fits the buffer.
    std::snprintf(hex, sizeof hex, "%04X", n & 0xFFFFu);
    return folder + prefix + hex + ".tmp";
  };
  const auto store = [&](const std::string& name) {
    // MAX_PATH counts the terminator, so a name of exactly that length is already too long.
    if (name.size() >= static_cast<std::size_t>(MAX_PATH)) return false;
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return true;
  };
  if (uUnique != 0) {
    if (!store(make(uUnique))) return Fail(ERROR_BUFFER_OVERFLOW), 0;
    return uUnique & 0xFFFFu;
  }
  const DWORD attr = GetFileAttributesA(lpPathName);
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) return Fail(ERROR_DIRECTORY), 0;
  // Start from a number that differs between processes and calls, then take
  // the first one whose file can be created exclusively.
  static std::atomic<UINT> counter{0};
  // Unsigned overflow wraps here and does no harm, since just the low 16 bits are used.
  const UINT start = static_cast<UINT>(::getpid()) * 7919u + counter.fetch_add(1) * 104729u + GetTickCount();
  for (UINT i = 0; i < 0xFFFFu; ++i) {
    UINT n = (start + i) & 0xFFFFu;
    // Zero is skipped because returning it would signal failure.
    if (n == 0) continue;
    const std::string name = make(n);
    const std::string native = OvoNativePath(name);
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a taken name is worth another number; other errors, such as a missing permission, end
      // the search.
      if (errno == EEXIST) continue;
      return FailErrno(), 0;
    }
    ::close(fd);
    // If the name does not fit, the new file is removed again, because the caller would never
    // learn its name.
    if (!store(name)) {
      ::unlink(native.c_str());
      return Fail(ERROR_BUFFER_OVERFLOW), 0;
    }
    return n;
  }
  return Fail(ERROR_FILE_EXISTS), 0;
}

// Joins the two paths and then folds the result: "C:\a\b" with "..\c.txt" gives "C:\a\c.txt". A
// file with its own drive, or an empty dir, makes the file stand alone.
LPSTR PathCombineA(LPSTR lpszDest, LPCSTR lpszDir, LPCSTR lpszFile) {
  if (lpszDest == nullptr) return nullptr;
  const std::string dir = lpszDir != nullptr ? lpszDir : "";
  const std::string file = lpszFile != nullptr ? lpszFile : "";
  std::string joined;
  const bool fileHasDrive = file.size() >= 2 && file[1] == ':';
  if (fileHasDrive || dir.empty()) {
    joined = file;
  } else if (!file.empty() && IsSep(file[0])) {
    // A file that starts at the root keeps only the drive of dir: "C:\a" with "\b" gives "C:\b".
    joined = (dir.size() >= 2 && dir[1] == ':' ? dir.substr(0, 2) : std::string()) + file;
  } else if (file.empty()) {
    joined = dir;
  } else {
    joined = dir + (IsSep(dir.back()) ? "" : "\\") + file;
  }
  // Fold "." and ".." components, keeping the root ("C:", a leading
  // separator) and a trailing separator.
  std::string root;
  std::size_t pos = 0;
  if (joined.size() >= 2 && joined[1] == ':') pos = 2;
  while (pos < joined.size() && IsSep(joined[pos])) ++pos;
  root = joined.substr(0, pos);
  std::vector<std::string> parts;
  // The size test keeps a bare root such as "C:\" from counting as a trailing separator, since its
  // separator already belongs to root.
  const bool trailing = !joined.empty() && IsSep(joined.back()) && joined.size() > pos;
  while (pos < joined.size()) {
    std::size_t next = pos;
    while (next < joined.size() && !IsSep(joined[next])) ++next;
    const std::string part = joined.substr(pos, next - pos);
    if (part == "..") {
      // With no component left to remove, ".." is dropped, so the path cannot climb above its
      // root.
      if (!parts.empty()) parts.pop_back();
    } else if (part != "." && !part.empty()) {
      parts.push_back(part);
    }
    pos = next + 1;
  }
  std::string out = root;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i == 0 ? "" : "\\") + parts[i];
  if (trailing && !parts.empty()) out += "\\";
  // On overflow the caller gets an empty string as well as null, so the buffer holds no stale
  // path.
  if (out.size() >= static_cast<std::size_t>(MAX_PATH)) {
    lpszDest[0] = 0;
    return nullptr;
  }
  std::memcpy(lpszDest, out.c_str(), out.size() + 1);
  return lpszDest;
}

namespace {
// The address of this object is the HANDLE given to the caller.
struct FileHandle {
  static constexpr std::uint32_t kTag = 0x46494C45u;
  std::uint32_t tag = kTag;
  int fd = -1;
};
std::mutex& FileHandleMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<FileHandle*>& FileHandles() {
  static auto* v = new std::vector<FileHandle*>;
  return *v;
}
}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                   LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD /*dwFlagsAndAttributes*/, HANDLE /*hTemplateFile*/) {
  if (lpFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  const std::string native = OvoNativePath(lpFileName);
  if (native.empty()) return Fail(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
  const bool read = dwDesiredAccess & GENERIC_READ;
  const bool write = dwDesiredAccess & GENERIC_WRITE;
  // Without the write right the file is opened read-only, even when no read right was asked for
  // either.
  int flags = O_CLOEXEC | (read && write ? O_RDWR : (write ? O_WRONLY : O_RDONLY));
  switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case OPEN_EXISTING: break;
    default: return Fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
  }
  const int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    // Only CREATE_NEW sets O_EXCL. Its collision is reported as ERROR_FILE_EXISTS, where the
    // general mapping would give ERROR_ALREADY_EXISTS.
    if (errno == EEXIST) return Fail(ERROR_FILE_EXISTS), INVALID_HANDLE_VALUE;
    return FailErrno(), INVALID_HANDLE_VALUE;
  }
  // The handle list keeps this object alive until OvoCloseFileHandle removes and deletes it.
  auto* h = new FileHandle;
  h->fd = fd;
  std::lock_guard lock(FileHandleMutex());
  FileHandles().push_back(h);
  SetLastError(ERROR_SUCCESS);
  return h;
}

bool OvoCloseFileHandle(HANDLE h) {
  std::lock_guard lock(FileHandleMutex());
  auto& v = FileHandles();
  // The pointer is compared before it is dereferenced, so null or a handle of another kind simply
  // returns false.
  const auto it = std::find(v.begin(), v.end(), static_cast<FileHandle*>(h));
  if (it == v.end()) return false;
  ::close((*it)->fd);
  delete *it;
  v.erase(it);
  return true;
}

HRESULT SHGetFolderPathA(HWND /*hwnd*/, int csidl, HANDLE /*hToken*/, DWORD /*dwFlags*/, LPSTR pszPath) {
  if (pszPath == nullptr) return E_INVALIDARG;
  const char* userEnv = std::getenv("USER");
  const std::string user = userEnv != nullptr && *userEnv != 0 ? userEnv : "user";
  std::string path;
  // The create flag is combined with the folder number, so it is masked off here and tested
  // separately below.
  switch (csidl & ~CSIDL_FLAG_CREATE) {
    case CSIDL_COMMON_APPDATA: path = "C:\\ProgramData"; break;
    case CSIDL_COMMON_DOCUMENTS: path = "C:\\Users\\Public\\Documents"; break;
    case CSIDL_APPDATA: path = "C:\\Users\\" + user + "\\AppData\\Roaming"; break;
    case CSIDL_LOCAL_APPDATA: path = "C:\\Users\\" + user + "\\AppData\\Local"; break;
    case CSIDL_PERSONAL: path = "C:\\Users\\" + user + "\\Documents"; break;
    case CSIDL_PROGRAM_FILES: path = "C:\\Program Files"; break;
    case CSIDL_WINDOWS: path = "C:\\Windows"; break;
    default: return E_INVALIDARG;
  }
  if (path.size() >= static_cast<std::size_t>(MAX_PATH)) return E_INVALIDARG;
  // Folders are created under the native path, while the caller receives the drive form. This
  // comes before the copy, so a failure leaves pszPath unchanged.
  if ((csidl & CSIDL_FLAG_CREATE) && !MakeChain(OvoNativePath(path))) return E_FAIL;
  std::memcpy(pszPath, path.c_str(), path.size() + 1);
  return S_OK;
}

// Nothing is launched. The arguments are stored for OvoShellExecuteRecords, with null strings kept
// as empty ones.
HINSTANCE ShellExecuteA(HWND /*hwnd*/, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd) {
  ShellExecuteRecord r;
  r.verb = lpOperation != nullptr ? lpOperation : "";
  r.file = lpFile != nullptr ? lpFile : "";
  r.parameters = lpParameters != nullptr ? lpParameters : "";
  r.directory = lpDirectory != nullptr ? lpDirectory : "";
  r.show = nShowCmd;
  std::lock_guard lock(ShellMutex());
  ShellRecords().push_back(std::move(r));
  // ShellExecute reports success by a value above 32; this one is not a real instance handle.
  return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(42));
}

// The list is copied under the lock, so the caller can walk it while other threads add records.
std::vector<ShellExecuteRecord> OvoShellExecuteRecords() {
  std::lock_guard lock(ShellMutex());
  return ShellRecords();
}

void OvoClearShellExecuteRecords() {
  std::lock_guard lock(ShellMutex());
  ShellRecords().clear();
}
