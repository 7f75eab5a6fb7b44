// Mutex objects: the in-process owner record and the cross-process lock file.
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/synch.h"

namespace {
using Clock = std::chrono::steady_clock;

struct MutexObject {
  std::string name;   // empty for a mutex of this process alone
  std::string file;   // its lock file
  std::mutex lock;    // guards the fields below
  std::condition_variable released;
  std::thread::id owner;
  int count = 0;
  int fd = -1;  // the lock file while owned
  int handles = 0;

  MutexObject() = default;
  MutexObject(const MutexObject&) = delete;
  MutexObject& operator=(const MutexObject&) = delete;
  // The last handle closed by an owner: the lock goes with the object.
  ~MutexObject() {
    if (fd >= 0) ::close(fd);
  }
};

struct Handle {
  static constexpr std::uint32_t kMutexTag = 0x4D55544Bu;
  std::uint32_t tag = kMutexTag;
  std::shared_ptr<MutexObject> object;
};

struct Table {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<MutexObject>> named;
  std::map<Handle*, bool> handles;  // the live handles
};
Table& Objects() {
  static auto* t = new Table;  // outlives static destruction
  return *t;
}

// A forked child owns nothing: it closes its copies of the parent's lock
// files (the parent's locks stay) and forgets the owners.
void AfterForkInChild() {
  Table& t = Objects();
  for (auto& [h, live] : t.handles) {
    MutexObject& m = *h->object;
    if (m.fd >= 0) ::close(m.fd);
    m.fd = -1;
    m.owner = std::thread::id();
    m.count = 0;
  }
}
[[maybe_unused]] const int kForkHook = pthread_atfork(nullptr, nullptr, AfterForkInChild);

std::string LockFolder() {
  const char* env = std::getenv("OVO_LOCK_DIR");
  if (env != nullptr && *env != 0) return env;
  return "/tmp/ovo-locks-" + std::to_string(::getuid());
}

// Letters, digits, '-' and '_' stay; every other byte becomes %XX.
std::string LockFileName(const std::string& name) {
  std::string out;
  for (const unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return LockFolder() + "/" + out + ".lock";
}

Handle* ToHandle(HANDLE h) {
  auto* p = static_cast<Handle*>(h);
  Table& t = Objects();
  std::lock_guard guard(t.lock);
  if (p == nullptr || t.handles.find(p) == t.handles.end() || p->tag != Handle::kMutexTag) return nullptr;
  return p;
}

// Takes the lock file for a thread that already holds the in-process claim.
// Answers WAIT_OBJECT_0, WAIT_ABANDONED or WAIT_TIMEOUT (the claim is then
// given back by the caller).
DWORD TakeFile(MutexObject& m, bool bounded, Clock::time_point deadline) {
  const int fd = ::open(m.file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return WAIT_FAILED;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(fd);
      return WAIT_FAILED;
    }
    if (bounded && Clock::now() >= deadline) {
      ::close(fd);
      return WAIT_TIMEOUT;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  char before[32] = {};
  const ssize_t n = ::pread(fd, before, sizeof before - 1, 0);
  const bool abandoned = n > 0 && std::atoi(before) != 0;
  char pid[32];
  const int len = std::snprintf(pid, sizeof pid, "%d\n", static_cast<int>(::getpid()));
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid, static_cast<size_t>(len), 0) != len) {
    // The owner id only serves to report an abandoned mutex; the lock holds.
  }
  m.fd = fd;
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

void DropFile(MutexObject& m) {
  if (m.fd < 0) return;
  if (::ftruncate(m.fd, 0) != 0) {
    // An owner id left behind makes the next owner report an abandoned mutex.
  }
  ::flock(m.fd, LOCK_UN);
  ::close(m.fd);
  m.fd = -1;
}

DWORD Wait(MutexObject& m, DWORD ms) {
  const bool bounded = ms != INFINITE;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(bounded ? ms : 0);
  const std::thread::id me = std::this_thread::get_id();
  std::unique_lock guard(m.lock);
  if (m.owner == me) {
    ++m.count;
    return WAIT_OBJECT_0;
  }
  while (m.owner != std::thread::id()) {
    if (!bounded) {
      m.released.wait(guard);
    } else if (m.released.wait_until(guard, deadline) == std::cv_status::timeout &&
               m.owner != std::thread::id()) {
      return WAIT_TIMEOUT;
    }
  }
  m.owner = me;  // this thread's claim; other threads of the process now wait
  if (m.file.empty()) {
    m.count = 1;
    return WAIT_OBJECT_0;
  }
  guard.unlock();
  const DWORD got = TakeFile(m, bounded, deadline);
  guard.lock();
  if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) {
    m.count = 1;
    return got;
  }
  m.owner = std::thread::id();
  m.released.notify_one();
  if (got == WAIT_FAILED) SetLastError(OvoErrnoToWinError(errno));
  return got;
}
}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES /*lpMutexAttributes*/, BOOL bInitialOwner, LPCSTR lpName) {
  const std::string name = lpName != nullptr ? lpName : "";
  Table& t = Objects();
  std::shared_ptr<MutexObject> object;
  bool existed = false;
  {
    std::lock_guard guard(t.lock);
    if (!name.empty()) {
      object = t.named[name].lock();
      existed = object != nullptr;
    }
    if (!object) {
      object = std::make_shared<MutexObject>();
      object->name = name;
      if (!name.empty()) {
        const std::string folder = LockFolder();
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
          SetLastError(OvoErrnoToWinError(errno));
          return nullptr;
        }
        object->file = LockFileName(name);
        const int fd = ::open(object->file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
          SetLastError(OvoErrnoToWinError(errno));
          return nullptr;
        }
        ::close(fd);
        t.named[name] = object;
      }
    }
    ++object->handles;
  }
  auto* h = new Handle;
  h->object = object;
  {
    std::lock_guard guard(t.lock);
    t.handles[h] = true;
  }
  if (!existed && bInitialOwner) Wait(*object, INFINITE);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReleaseMutex(HANDLE hMutex) {
  Handle* h = ToHandle(hMutex);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  MutexObject& m = *h->object;
  std::lock_guard guard(m.lock);
  if (m.owner != std::this_thread::get_id()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--m.count == 0) {
    DropFile(m);
    m.owner = std::thread::id();
    m.released.notify_one();
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  Handle* h = ToHandle(hHandle);
  if (h == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // The object lives while this wait runs, even when another thread closes
  // the handle meanwhile.
  const std::shared_ptr<MutexObject> object = h->object;
  return Wait(*object, dwMilliseconds);
}

BOOL CloseHandle(HANDLE hObject) {
  if (OvoCloseFileHandle(hObject)) return TRUE;
  Table& t = Objects();
  std::lock_guard guard(t.lock);
  auto* h = static_cast<Handle*>(hObject);
  const auto it = t.handles.find(h);
  if (it == t.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  t.handles.erase(it);
  --h->object->handles;
  delete h;
  return TRUE;
}
