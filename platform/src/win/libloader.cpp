// LoadLibraryExA, GetProcAddress and module file names over dlopen.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/libloader.h"

namespace {
// Provides the Windows module calls on top of the dynamic loader, using dlopen handles as module
// handles. LoadLibraryExA hands its caller a reference, which FreeLibrary gives back; the lookups
// drop theirs before returning, so their handles are borrowed. Resolve also accepts an object's
// load address as a module. A null module stands for the program itself, and file names are
// converted between drive and native form on the way in and out.
std::string ProgramPath() {
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<std::size_t>(n));
}

// Whether the handle is one of the loaded objects (glibc's handles are their
// link-map records): a handle that is none is never read.
bool IsLoaded(HMODULE h) {
  // The program's own handle leads into the list of loaded objects. The program stays loaded, so
  // the map remains valid after the dlclose.
  void* self = ::dlopen(nullptr, RTLD_NOW);
  struct link_map* map = nullptr;
  const bool ok = self != nullptr && ::dlinfo(self, RTLD_DI_LINKMAP, &map) == 0;
  if (self != nullptr) ::dlclose(self);
  if (!ok) return false;
  while (map != nullptr && map->l_prev != nullptr) map = map->l_prev;
  for (; map != nullptr; map = map->l_next)
    if (static_cast<void*>(map) == h) return true;
  return false;
}

// A handle, or the load address of an object (an instance handle), as the
// object's dlopen handle; null for anything else.
void* Resolve(HMODULE h) {
  if (h == nullptr) return nullptr;
  if (IsLoaded(h)) return h;
  Dl_info info{};
  // dladdr accepts an address inside an object, so the comparison with the base refuses pointers
  // into its middle.
  if (::dladdr(h, &info) == 0 || info.dli_fname == nullptr || info.dli_fbase != h) return nullptr;
  void* found = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (found == nullptr) found = ::dlopen(nullptr, RTLD_NOW);  // the program's own image
  // Drops the reference just taken; the handle holds only while something else keeps the object
  // loaded.
  if (found != nullptr) ::dlclose(found);
  return found;
}

// The file of a loaded library's handle, empty when it is not one.
std::string LibraryPath(HMODULE module) {
  void* h = Resolve(module);
  if (h == nullptr) return {};
  struct link_map* map = nullptr;
  if (::dlinfo(h, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return {};
  // The program's own link-map entry has an empty name, so its path comes from the process link
  // instead.
  if (map->l_name == nullptr || map->l_name[0] == 0) return ProgramPath();
  return map->l_name;
}
}  // namespace

HMODULE LoadLibraryExA(LPCSTR lpLibFileName, HANDLE /*hFile*/, DWORD /*dwFlags*/) {
  if (lpLibFileName == nullptr || *lpLibFileName == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string name(lpLibFileName);
  const bool hasFolder = name.find_first_of("\\/:") != std::string::npos;
  // A bare name is passed on unchanged so that the loader searches its usual folders; a name with
  // a folder or drive is converted first.
  const std::string native = hasFolder ? OvoNativePath(name) : name;
  // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
  // library's symbols from serving libraries loaded afterwards.
  void* h = native.empty() ? nullptr : ::dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    // With an empty native path dlopen was not called and there may be no error text, so the name
    // is reported.
    const char* why = ::dlerror();
    OutputDebugStringA((std::string("LoadLibraryExA: ") + (why != nullptr ? why : name) + "\n").c_str());
    // Set after the debugger output, because a sink may change the last error.
    SetLastError(ERROR_MOD_NOT_FOUND);
  }
  return h;
}

HMODULE LoadLibraryA(LPCSTR lpLibFileName) { return LoadLibraryExA(lpLibFileName, nullptr, 0); }

BOOL FreeLibrary(HMODULE hLibModule) {
  // The handle is checked before dlclose sees it. A load address, which GetProcAddress accepts, is
  // refused here.
  if (hLibModule == nullptr || !IsLoaded(hLibModule) || ::dlclose(hLibModule) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (lpProcName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (hModule != nullptr && Resolve(hModule) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Without a module the search covers the program and the libraries it was started with.
  void* h = hModule != nullptr ? Resolve(hModule) : ::dlopen(nullptr, RTLD_NOW);
  ::dlerror();
  void* p = ::dlsym(h, lpProcName);
  if (hModule == nullptr) ::dlclose(h);
  if (p == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(p);
}

// Finds a library without loading it. The null returned for a null name is what GetProcAddress and
// GetModuleFileNameA take as the program.
HMODULE GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return nullptr;
  const std::string name(lpModuleName);
  const bool hasFolder = name.find_first_of("\\/:") != std::string::npos;
  const std::string native = hasFolder ? OvoNativePath(name) : name;
  void* h = native.empty() ? nullptr : ::dlopen(native.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  ::dlclose(h);  // the library stays loaded: NOLOAD found it loaded
  // Borrowed: passing it to FreeLibrary would drop a reference that belongs to someone else.
  return h;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (lpFilename == nullptr || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::string native = hModule == nullptr ? ProgramPath() : LibraryPath(hModule);
  if (native.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  const std::string path = OvoDrivePath(native);
  // A 12-character path with nSize 10 gives 9 characters, a terminator and the result 10. A result
  // below nSize therefore means that the path is complete.
  if (path.size() + 1 > nSize) {
    std::memcpy(lpFilename, path.data(), nSize - 1);
    lpFilename[nSize - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  std::memcpy(lpFilename, path.c_str(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

HMODULE OvoModuleFromAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
  // An address in the program gives null, the value that stands for the program in the calls
  // above.
  if (ProgramPath() == info.dli_fname) return nullptr;
  void* h = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (h == nullptr) return nullptr;
  ::dlclose(h);
  return h;
}
