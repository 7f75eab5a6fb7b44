// The file-backed registry: parsing and writing the store, key handles and
// the Reg* calls; StringFromGUID2.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/com.h"
#include "platform/registry.h"

namespace {
// Serves registry calls from one text file. A call that reads or changes keys turns its handle
// into a path, loads the whole file into a Store and looks the path up there; a change then writes
// the whole tree back through Save. No tree survives a call, so the next one sees what other
// processes wrote. Writers hold WriterLock from before the load until after the save, while
// readers take no lock and rely on Save replacing the file in one step. Names are matched in lower
// case but keep the case first stored.
std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower needs a value in the range of unsigned char; a plain char above 0x7F may be negative.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// An empty name is the key's default value, written as "@" in the file. The data is kept as the
// raw bytes given, including a string's terminator if the caller counted it.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Owns its subkeys by value, so erasing a key removes everything below it. The maps' sorted order
// is also the order of enumeration and of the lines in the file.
struct Key {
  std::string name;
  std::map<std::string, Key> keys;      // by lower-cased name
  std::map<std::string, Value> values;  // by lower-cased name
};

// Both roots; "HKLM" and "HKCU" are the first component of a path.
struct Store {
  // Nameless node above the two roots; Serialise writes its children but not the node itself.
  Key root;
};

using Path = std::vector<std::string>;  // root name first

// What an HKEY points to unless it is a predefined one. It holds a path and not a Key pointer,
// because the tree is loaded anew for each call and the key may be gone by then.
struct OpenKey {
  static constexpr std::uint32_t kTag = 0x5245474Bu;
  std::uint32_t tag = kTag;
  Path path;
  REGSAM access = 0;
};

// Guards Handles and the life of the objects in it. Like the other objects made this way, it is
// not destroyed, so it can still be used during static destruction.
std::mutex& HandleMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// The open handles. A pointer from a caller is looked up here before it is read, so a closed or
// made-up handle is refused without touching its memory.
std::set<OpenKey*>& Handles() {
  static auto* s = new std::set<OpenKey*>;
  return *s;
}
std::mutex& ProblemMutex() {
  static auto* m = new std::mutex;
  return *m;
}
// Why the store was last refused, with file and line; empty again after a load that finds no file
// or parses it.
std::string& Problem() {
  static auto* p = new std::string;
  return *p;
}
void SetProblem(const std::string& text) {
  std::lock_guard lock(ProblemMutex());
  Problem() = text;
}

std::string Folder() {
  const char* env = std::getenv("OVO_REGISTRY_ROOT");
  // An empty variable counts as unset. It is read at each call, so a change moves the registry
  // from the next call on.
  if (env != nullptr && *env != 0) return env;
  return OvoNativePath("C:\\Windows\\System32\\config");
}

// ---------------------------------------------------------------- file form
std::string EscapeName(std::string_view s) {
  std::string out;
  for (const unsigned char c : s) {
    // Bytes with a meaning in the file are escaped: space separates fields, a backslash separates
    // keys, "@" is the default value and "%" starts an escape. "My Key" becomes "My%20Key", and a
    // value really named "@" becomes "%40".
    if (c > 0x20 && c < 0x7F && c != '%' && c != '\\' && c != '@') {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for the percent sign, two digits and the terminator.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Accepts upper-case digits only, the form in which the file is written; -1 marks everything else.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses EscapeName, and answers nullopt for a byte that EscapeName would not have left bare.
std::optional<std::string> UnescapeName(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '%') {
      // Two characters must follow the percent sign. "%4" has i + 2 = 2 and size 2 and is refused;
      // "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = Hex(s[i + 1]);
      const int lo = Hex(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (c <= 0x20 || c >= 0x7F || c == '\\' || c == '@') {
      return std::nullopt;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Writes a key, its values and then its subkeys, so a parent's line precedes those of its
// children, as Parse demands. count grows by one per key line and ends up in the end line.
void WriteKey(std::ostream& out, const Key& key, const std::string& path, std::size_t& count) {
  out << "key " << path << "\n";
  ++count;
  for (const auto& [lower, v] : key.values) {
    out << "value " << (v.name.empty() ? std::string("@") : EscapeName(v.name)) << " " << v.type << " ";
    // Stands for empty data, so that the line still has the three fields Parse expects.
    if (v.data.empty()) out << "-";
    for (const BYTE b : v.data) {
      static const char* kDigits = "0123456789ABCDEF";
      out << kDigits[b >> 4] << kDigits[b & 15];
    }
    out << "\n";
  }
  for (const auto& [lower, k] : key.keys) WriteKey(out, k, path + "\\" + EscapeName(k.name), count);
}

// Frames the keys with a header and an end line holding their count, by which Parse recognises a
// file that was cut short.
std::string Serialise(const Store& store) {
  std::ostringstream out;
  out << "ovo-registry 1\n";
  std::size_t count = 0;
  for (const auto& [lower, k] : store.root.keys) WriteKey(out, k, EscapeName(k.name), count);
  out << "end " << count << "\n";
  return out.str();
}

// Fills store from the text, or answers the reason it does not parse.
std::optional<std::string> Parse(const std::string& text, Store& store, std::size_t& badLine) {
  std::istringstream in(text);
  std::string line;
  std::size_t lineNo = 0;
  Key* current = nullptr;
  std::size_t keyLines = 0;
  bool ended = false;
  // Records the line being read together with the reason, for the message built in Load.
  const auto fail = [&](const char* why) {
    badLine = lineNo;
    return std::optional<std::string>(why);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (ended) return fail("text after the end line");
    if (lineNo == 1) {
      if (line != "ovo-registry 1") return fail("not a registry store (first line is not \"ovo-registry 1\")");
      continue;
    }
    if (line.rfind("key ", 0) == 0) {
      const std::string path = line.substr(4);
      Key* k = &store.root;
      std::size_t pos = 0;
      int depth = 0;
      // The <= lets a trailing backslash, or an empty path, yield an empty part, which is then
      // refused as a bad name.
      while (pos <= path.size()) {
        const std::size_t next = path.find('\\', pos);
        const std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        const auto name = UnescapeName(part);
        if (!name || name->empty()) return fail("bad key name");
        if (depth == 0 && *name != "HKLM" && *name != "HKCU") return fail("unknown root");
        const std::string lower = Lower(*name);
        const bool last = next == std::string::npos;
        const auto it = k->keys.find(lower);
        if (it == k->keys.end()) {
          // Only the last part may be new. "HKLM\SOFTWARE\Classes" is accepted only after a line
          // for "HKLM\SOFTWARE".
          if (!last) return fail("key listed before its parent");
          Key child;
          child.name = *name;
          // Nodes of a std::map stay in place when others are added, so k, and current after it,
          // remains valid while further lines are read.
          k = &k->keys.emplace(lower, std::move(child)).first->second;
        } else {
          if (last) return fail("key listed twice");
          k = &it->second;
        }
        ++depth;
        if (last) break;
        pos = next + 1;
      }
      current = k;
      ++keyLines;
    } else if (line.rfind("value ", 0) == 0) {
      if (current == nullptr) return fail("value before any key");
      std::istringstream fields(line.substr(6));
      std::string name, type, data, extra;
      // Names are escaped and hold no spaces, so splitting at white space gives exactly three
      // fields; a fourth is an error.
      if (!(fields >> name >> type >> data) || (fields >> extra)) return fail("value line needs name, type and data");
      Value v;
      if (name != "@") {
        const auto n = UnescapeName(name);
        if (!n || n->empty()) return fail("bad value name");
        v.name = *n;
      }
      // Ten digits are enough for the largest DWORD, 4294967295. The digits are checked first
      // because stoul throws on text that is no number.
      if (type.empty() || type.size() > 10 || !std::all_of(type.begin(), type.end(), ::isdigit))
        return fail("bad value type");
      v.type = static_cast<DWORD>(std::stoul(type));
      if (data != "-") {
        if (data.size() % 2 != 0) return fail("odd count of hex digits");
        for (std::size_t i = 0; i < data.size(); i += 2) {
          const int hi = Hex(data[i]);
          const int lo = Hex(data[i + 1]);
          if (hi < 0 || lo < 0) return fail("bad hex digit");
          // Two digits make a byte: "4F" is 4 * 16 + 15 = 79.
          v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
        }
      }
      const std::string lower = Lower(v.name);
      if (current->values.count(lower) != 0) return fail("value listed twice");
      current->values.emplace(lower, std::move(v));
    } else if (line.rfind("end ", 0) == 0) {
      const std::string n = line.substr(4);
      if (n.empty() || !std::all_of(n.begin(), n.end(), ::isdigit) || std::stoull(n) != keyLines)
        return fail("end line does not count the keys");
      ended = true;
    } else {
      return fail("unknown line");
    }
  }
  if (lineNo == 0) return fail("empty file");
  if (!ended) {
    ++lineNo;
    return fail("no end line (the file is cut short)");
  }
  return std::nullopt;
}

// Reads the store; ERROR_BADDB (with the problem recorded) when it does not
// parse.
DWORD Load(Store& store) {
  const std::string file = OvoRegistryFile();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SetProblem({});
    // A file that does not exist is an empty registry and no error; the first change creates it.
    // Other failures to open are reported, so that an unreadable store is not taken for an empty
    // one.
    return errno == ENOENT || errno == 0 ? ERROR_SUCCESS : ERROR_CANTREAD;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::size_t bad = 0;
  // Parsed into a separate store, so the caller's store is unchanged when the text is refused.
  Store parsed;
  if (const auto why = Parse(text.str(), parsed, bad)) {
    const std::string problem = file + ": line " + std::to_string(bad) + ": " + *why;
    SetProblem(problem);
    OutputDebugStringA(("registry store refused: " + problem + "\n").c_str());
    return ERROR_BADDB;
  }
  SetProblem({});
  store = std::move(parsed);
  return ERROR_SUCCESS;
}

// Writes the complete text to a temporary file beside the store and renames it into place, so a
// reader opens either the old file or the new one, not a half-written one. The caller must hold
// WriterLock since before its Load, or a change made in between would be lost.
DWORD Save(const Store& store) {
  static std::atomic<unsigned> serial{0};
  const std::string file = OvoRegistryFile();
  // The process id separates processes and the serial separates calls within one, so two saves do
  // not share a temporary file.
  const std::string temp = file + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
  const std::string text = Serialise(store);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return ERROR_CANTWRITE;
  // A short write counts as failure. The fsync comes before the rename so that the store's name is
  // not given to data that has yet to reach the disk.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || ::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return ERROR_CANTWRITE;
  }
  return ERROR_SUCCESS;
}

// The writers' lock, held while one change reads, edits and writes.
class WriterLock {
 public:
  // Tries to take the lock and reports nothing itself; failure shows in Held, which Prepare checks
  // before a change.
  WriterLock() {
    const std::string folder = Folder();
    std::string prefix;
    // Creates the folder and its missing parents from the top: for "/a/b" first "/a", then "/a/b".
    // Results are ignored because existing folders fail too; a folder that is really missing makes
    // the open below fail.
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
      if (pos == folder.size() || folder[pos] == '/') {
        prefix = folder.substr(0, pos);
        ::mkdir(prefix.c_str(), 0777);
      }
    }
    // The lock has a file of its own because Save replaces the store: a lock on the replaced file
    // would not keep out a writer that opens the new one.
    fd_ = ::open((folder + "/registry.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRegistryLockWaitMs);
    // Polls without blocking, since flock has no time limit of its own. The lock belongs to this
    // open of the file, so it also keeps out other threads of the same process.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    held_ = true;
  }
  // A copy would close the same descriptor a second time.
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  ~WriterLock() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  }
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// ---------------------------------------------------------------- paths and handles
std::optional<Path> RootPath(HKEY h, REGSAM* access) {
  if (h == HKEY_LOCAL_MACHINE) {
    *access = KEY_ALL_ACCESS;
    return Path{"HKLM"};
  }
  if (h == HKEY_CURRENT_USER) {
    *access = KEY_ALL_ACCESS;
    return Path{"HKCU"};
  }
  if (h == HKEY_CLASSES_ROOT) {
    *access = KEY_ALL_ACCESS;
    // An alias: keys written through this root are the ones found under HKLM\SOFTWARE\Classes.
    return Path{"HKLM", "SOFTWARE", "Classes"};
  }
  std::lock_guard lock(HandleMutex());
  auto* k = reinterpret_cast<OpenKey*>(h);
  // The set is asked first, so the tag is read only from an object that is still open.
  if (Handles().count(k) == 0 || k->tag != OpenKey::kTag) return std::nullopt;
  *access = k->access;
  // Returns a copy, so the path stays usable after the mutex is released, even if the handle is
  // then closed.
  return k->path;
}

Path Join(Path base, LPCSTR sub) {
  if (sub == nullptr) return base;
  std::string_view s(sub);
  std::size_t pos = 0;
  while (pos <= s.size()) {
    const std::size_t next = s.find('\\', pos);
    const std::string_view part = s.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
    if (!part.empty()) base.emplace_back(part);
    if (next == std::string_view::npos) break;
    pos = next + 1;
  }
  return base;
}

// Ignores case and answers null when a part is missing; an empty path gives the nameless root. The
// pointer is good only while the store lives and the key is not erased.
Key* Find(Store& store, const Path& path) {
  Key* k = &store.root;
  for (const std::string& part : path) {
    const auto it = k->keys.find(Lower(part));
    if (it == k->keys.end()) return nullptr;
    k = &it->second;
  }
  return k;
}

// The key's path with the case stored.
Path StoredCase(Store& store, const Path& path) {
  Path out;
  Key* k = &store.root;
  for (const std::string& part : path) {
    // The result of find is used unchecked, so the path must exist in the store; callers make sure
    // of that with Find or MakeChain first.
    k = &k->keys.find(Lower(part))->second;
    out.push_back(k->name);
  }
  return out;
}

// The object belongs to the handle table until RegCloseKey removes and deletes it.
HKEY NewHandle(Path path, REGSAM access) {
  auto* k = new OpenKey;
  k->path = std::move(path);
  k->access = access;
  std::lock_guard lock(HandleMutex());
  Handles().insert(k);
  return reinterpret_cast<HKEY>(k);
}

bool IsPredefined(HKEY h) { return h == HKEY_LOCAL_MACHINE || h == HKEY_CURRENT_USER || h == HKEY_CLASSES_ROOT; }

// Resolves a handle for a call: the handle's path, its access and the loaded
// store. Answers the error when any of it fails.
struct Context {
  Store store;
  Path path;
  REGSAM access = 0;
};

// Common start of the calls that work on keys. For a change the caller creates the WriterLock
// first and keeps it past Save, so that load, edit and write form one step for other writers.
LSTATUS Prepare(HKEY h, Context& c, bool forWriting, WriterLock* lock) {
  const auto path = RootPath(h, &c.access);
  if (!path) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  c.path = *path;
  if (forWriting && (lock == nullptr || !lock->Held())) return static_cast<LSTATUS>(ERROR_LOCK_VIOLATION);
  const DWORD loaded = Load(c.store);
  // A store that does not parse stops the call here, before a Save could overwrite the damaged
  // file with an empty tree.
  if (loaded != ERROR_SUCCESS) return static_cast<LSTATUS>(loaded);
  // The roots exist always; a handle's own key may have been deleted.
  if (Find(c.store, c.path) == nullptr && c.path.size() > 1 && !IsPredefined(h))
    return static_cast<LSTATUS>(ERROR_KEY_DELETED);
  // Success does not mean the key is in the store: for a root not yet written Find still gives
  // null, which callers must handle.
  return ERROR_SUCCESS;
}

// Creates the chain of the path in the store.
Key* MakeChain(Store& store, const Path& path, bool& created) {
  Key* k = &store.root;
  created = false;
  for (const std::string& part : path) {
    const std::string lower = Lower(part);
    auto it = k->keys.find(lower);
    if (it == k->keys.end()) {
      Key child;
      // A new key takes the caller's spelling; keys that already exist along the path keep theirs.
      child.name = part;
      it = k->keys.emplace(lower, std::move(child)).first;
      created = true;
    }
    k = &it->second;
  }
  return k;
}

// cch comes in as the capacity with terminator and goes out as the length without it: "Classes"
// needs 8 and reports 7. When the buffer is too small, cch is left as it was.
LSTATUS CopyName(const std::string& name, LPSTR buffer, DWORD* cch) {
  if (buffer == nullptr || cch == nullptr) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  if (name.size() + 1 > *cch) return static_cast<LSTATUS>(ERROR_MORE_DATA);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}
}  // namespace

std::string OvoRegistryProblem() {
  std::lock_guard lock(ProblemMutex());
  return Problem();
}

std::string OvoRegistryFile() { return Folder() + "/registry.txt"; }

// Opens an existing key. samDesired is stored in the handle, and later calls test it before they
// read or change the key.
LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
  if (phkResult == nullptr) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, false, nullptr); r != ERROR_SUCCESS) return r;
  const Path path = Join(c.path, lpSubKey);
  if (Find(c.store, path) == nullptr) {
    // The roots are there before anything is written under them.
    if (path.size() != 1) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
    *phkResult = NewHandle(path, samDesired);
    return ERROR_SUCCESS;
  }
  *phkResult = NewHandle(StoredCase(c.store, path), samDesired);
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegOpenKeyExA(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

// Opens the key, or creates it along with its missing parents. The handle is made last, so a
// failed save leaves phkResult null.
LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/, DWORD /*dwOptions*/,
                        REGSAM samDesired, const LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                        DWORD* lpdwDisposition) {
  if (phkResult == nullptr) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  // Declared before the Context and held until return, so the lock covers the load in Prepare as
  // well as the Save.
  WriterLock lock;
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, true, &lock); r != ERROR_SUCCESS) return r;
  const Path path = Join(c.path, lpSubKey);
  bool created = false;
  if (Find(c.store, path) == nullptr) {
    // The right is needed only to create; an existing key is opened without it and without writing
    // the file.
    if (!(c.access & KEY_CREATE_SUB_KEY)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
    MakeChain(c.store, path, created);
    if (const DWORD saved = Save(c.store); saved != ERROR_SUCCESS) return static_cast<LSTATUS>(saved);
  }
  if (lpdwDisposition != nullptr) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(StoredCase(c.store, path), samDesired);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, phkResult,
                         nullptr);
}

// Predefined roots are constants with nothing to free, so closing them succeeds and they remain
// usable.
LSTATUS RegCloseKey(HKEY hKey) {
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  std::lock_guard lock(HandleMutex());
  auto* k = reinterpret_cast<OpenKey*>(hKey);
  // Removed from the table before the delete, so closing the same handle again finds no entry and
  // frees nothing twice.
  if (Handles().erase(k) == 0) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  delete k;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
  if (lpData == nullptr && cbData != 0) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  WriterLock lock;
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, true, &lock); r != ERROR_SUCCESS) return r;
  if (!(c.access & KEY_SET_VALUE)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  bool created = false;
  // On an empty store a value set directly on HKEY_CLASSES_ROOT creates HKLM, SOFTWARE and Classes
  // here.
  Key* k = MakeChain(c.store, c.path, created);  // a root written for the first time
  Value v;
  v.name = lpValueName != nullptr ? lpValueName : "";
  v.type = dwType;
  if (cbData != 0) v.data.assign(lpData, lpData + cbData);
  const std::string lower = Lower(v.name);
  const auto it = k->values.find(lower);
  if (it != k->values.end()) v.name = it->second.name;  // the stored case stays
  // Type and data are replaced together; nothing remains of the old value but its name.
  k->values[lower] = std::move(v);
  return static_cast<LSTATUS>(Save(c.store));
}

// Without lpData it reports type and size, so a caller can ask first and then allocate. A 5-byte
// value with a 3-byte buffer copies nothing, sets lpcbData to 5 and answers ERROR_MORE_DATA.
// Strings come back as stored, with no terminator added.
LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, DWORD* /*lpReserved*/, DWORD* lpType, BYTE* lpData,
                         DWORD* lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, false, nullptr); r != ERROR_SUCCESS) return r;
  if (!(c.access & KEY_QUERY_VALUE)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  Key* k = Find(c.store, c.path);
  if (k == nullptr) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  const auto it = k->values.find(Lower(lpValueName != nullptr ? lpValueName : ""));
  if (it == k->values.end()) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  const Value& v = it->second;
  if (lpType != nullptr) *lpType = v.type;
  const auto size = static_cast<DWORD>(v.data.size());
  if (lpData == nullptr) {
    if (lpcbData != nullptr) *lpcbData = size;
    return ERROR_SUCCESS;
  }
  if (*lpcbData < size) {
    *lpcbData = size;
    return static_cast<LSTATUS>(ERROR_MORE_DATA);
  }
  if (size != 0) std::memcpy(lpData, v.data.data(), size);
  *lpcbData = size;
  return ERROR_SUCCESS;
}

// Sets the default value of a subkey, creating the subkey if needed. The length is taken from the
// text and not from cbData. Creating and setting are two separate writes, so the new key remains
// if the second one fails.
LSTATUS RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD /*cbData*/) {
  if (dwType != REG_SZ || lpData == nullptr) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  HKEY sub = nullptr;
  LSTATUS r = RegCreateKeyA(hKey, lpSubKey, &sub);
  if (r != ERROR_SUCCESS) return r;
  r = RegSetValueExA(sub, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                     static_cast<DWORD>(std::strlen(lpData) + 1));
  RegCloseKey(sub);
  return r;
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  WriterLock lock;
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, true, &lock); r != ERROR_SUCCESS) return r;
  if (!(c.access & KEY_SET_VALUE)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  Key* k = Find(c.store, c.path);
  // A null name means the default value. When nothing was erased the call ends without rewriting
  // the file.
  if (k == nullptr || k->values.erase(Lower(lpValueName != nullptr ? lpValueName : "")) == 0)
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  return static_cast<LSTATUS>(Save(c.store));
}

// dwIndex counts in the order of the lower-cased names, and the store is read again at each call.
// Deleting subkey 0 therefore moves the former subkey 1 to 0, so a loop that deletes must not
// count upwards.
LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD* lpcchName, DWORD* /*lpReserved*/,
                      LPSTR lpClass, DWORD* lpcchClass, PFILETIME lpftLastWriteTime) {
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, false, nullptr); r != ERROR_SUCCESS) return r;
  if (!(c.access & KEY_ENUMERATE_SUB_KEYS)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  Key* k = Find(c.store, c.path);
  // The normal end of an enumeration, also for a root that has not been written yet.
  if (k == nullptr || dwIndex >= k->keys.size()) return static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS);
  auto it = k->keys.begin();
  std::advance(it, dwIndex);
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) {
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  // The store keeps no times, so the time is reported as zero.
  if (lpftLastWriteTime != nullptr) *lpftLastWriteTime = FILETIME{0, 0};
  return CopyName(it->second.name, lpName, lpcchName);
}

LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  // The capacity comes by value, so the length that CopyName writes back goes to this copy and is
  // not reported.
  DWORD cch = cchName;
  return RegEnumKeyExA(hKey, dwIndex, lpName, &cch, nullptr, nullptr, nullptr, nullptr);
}

// Works by index like RegEnumKeyExA. The name is copied before the data, so ERROR_MORE_DATA may
// concern either one; when the data is too long, lpcbData holds the size needed.
LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, DWORD* lpcchValueName, DWORD* /*lpReserved*/,
                      DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, false, nullptr); r != ERROR_SUCCESS) return r;
  if (!(c.access & KEY_QUERY_VALUE)) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  Key* k = Find(c.store, c.path);
  if (k == nullptr || dwIndex >= k->values.size()) return static_cast<LSTATUS>(ERROR_NO_MORE_ITEMS);
  auto it = k->values.begin();
  std::advance(it, dwIndex);
  const Value& v = it->second;
  if (const LSTATUS r = CopyName(v.name, lpValueName, lpcchValueName); r != ERROR_SUCCESS) return r;
  if (lpType != nullptr) *lpType = v.type;
  if (lpcbData != nullptr) {
    const auto size = static_cast<DWORD>(v.data.size());
    if (lpData != nullptr) {
      if (*lpcbData < size) {
        *lpcbData = size;
        return static_cast<LSTATUS>(ERROR_MORE_DATA);
      }
      if (size != 0) std::memcpy(lpData, v.data.data(), size);
    }
    *lpcbData = size;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  if (lpSubKey == nullptr) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  WriterLock lock;
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, true, &lock); r != ERROR_SUCCESS) return r;
  const Path path = Join(c.path, lpSubKey);
  if (path.size() <= 1) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);  // a root stays
  Key* k = Find(c.store, path);
  if (k == nullptr) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  // A key with subkeys is refused, so callers delete from the leaves up; the key's own values do
  // not prevent it.
  if (!k->keys.empty()) return static_cast<LSTATUS>(ERROR_ACCESS_DENIED);
  // Erasing is done in the parent's map. The parent exists because the key was found through it.
  Key* parent = Find(c.store, Path(path.begin(), path.end() - 1));
  parent->keys.erase(Lower(path.back()));
  return static_cast<LSTATUS>(Save(c.store));
}

// Deletes a whole subtree in one write, unlike RegDeleteKeyA, which refuses a key that has
// subkeys.
LSTATUS RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) {
  WriterLock lock;
  Context c;
  if (const LSTATUS r = Prepare(hKey, c, true, &lock); r != ERROR_SUCCESS) return r;
  const Path path = Join(c.path, lpSubKey);
  Key* k = Find(c.store, path);
  if (k == nullptr) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  // With a null subkey, or at a root, the contents go and the key stays. A named key is erased
  // itself, and everything below goes with it.
  if (lpSubKey == nullptr || path.size() <= 1) {
    k->keys.clear();
    k->values.clear();
  } else {
    Find(c.store, Path(path.begin(), path.end() - 1))->keys.erase(Lower(path.back()));
  }
  return static_cast<LSTATUS>(Save(c.store));
}

// Both cchMax and the result count the terminator: a 38-character text needs 39 and returns 39. A
// smaller buffer is left untouched and gives 0.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  const std::string text = GuidToString(rguid);
  if (lpsz == nullptr || cchMax < static_cast<int>(text.size()) + 1) return 0;
  for (std::size_t i = 0; i < text.size(); ++i) lpsz[i] = static_cast<OLECHAR>(text[i]);
  lpsz[text.size()] = 0;
  return static_cast<int>(text.size()) + 1;
}
