// Module states: one per loaded image, found by address; the thread's current
// state; the object and lock counts.
#include <dlfcn.h>
#include <link.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/afxcmd.h"

namespace {
// Gives each loaded image its own module state and tracks which one is current on a thread.
// AfxModuleStateOf maps a code address to its image through dladdr, with the main program and
// unknown addresses falling back to the application state. AfxSetModuleState switches the thread's
// state, and the object counts and type library caches then follow whichever state is current. A
// switch must therefore be undone before later calls that belong to the former state.
struct States {
  std::mutex lock;
  // Entries are not removed, so pointers handed out by AfxModuleStateOf stay valid after the lock
  // is released.
  std::map<const void*, std::unique_ptr<AFX_MODULE_STATE>> byBase;
  AFX_MODULE_STATE app;
};

States& All() {
  static States* s = new States;  // outlives the statics of every library
  return *s;
}

// Null stands for the application state.
thread_local AFX_MODULE_STATE* t_current = nullptr;

// The image base of the main program: the first object the loader lists.
const void* MainProgramBase() {
  static const void* base = [] {
    const void* found = nullptr;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) -> int {
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
            // dlpi_addr is a load offset, not the base: a program linked at 0x400000 has offset 0
            // and p_vaddr 0x400000. Asking dladdr yields the same form of base that
            // AfxModuleStateOf compares with.
            const void* address = reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            Dl_info d{};
            if (dladdr(address, &d) != 0) *static_cast<const void**>(out) = d.dli_fbase;
            break;
          }
          return 1;  // the first object only
        },
        &found);
    return found;
  }();
  return base;
}
}  // namespace

AFX_MODULE_STATE* AfxGetAppModuleState() { return &All().app; }

AFX_MODULE_STATE* AfxGetModuleState() { return t_current ? t_current : AfxGetAppModuleState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* pNewState) {
  // The former state is returned resolved, never null, so the caller can pass it back to restore
  // it.
  AFX_MODULE_STATE* old = AfxGetModuleState();
  t_current = pNewState;
  return old;
}

AFX_MODULE_STATE* AfxModuleStateOf(const void* address) {
  Dl_info info{};
  if (!address || dladdr(address, &info) == 0 || !info.dli_fbase) return AfxGetAppModuleState();
  // The main program's image is the process's own state.
  if (info.dli_fbase == MainProgramBase()) return AfxGetAppModuleState();
  States& s = All();
  std::lock_guard<std::mutex> guard(s.lock);
  auto& slot = s.byBase[info.dli_fbase];
  if (!slot) {
    slot = std::make_unique<AFX_MODULE_STATE>();
    slot->m_hCurrentInstanceHandle = info.dli_fbase;
  }
  return slot.get();
}

// Counts on the current state, so the matching AfxOleUnlockApp must run with the same state set.
void AfxOleLockApp() { ++AfxGetModuleState()->m_nObjectCount; }

void AfxOleUnlockApp() { --AfxGetModuleState()->m_nObjectCount; }

BOOL AfxOleCanExitApp() { return AfxGetModuleState()->m_nObjectCount.load() == 0 ? TRUE : FALSE; }

// ---------------------------------------------------------------- type library caches
CTypeLibCache::~CTypeLibCache() {
  if (m_ptlib) m_ptlib->Release();
}

BOOL CTypeLibCache::Lookup(LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return FALSE;
  std::lock_guard<std::mutex> guard(m_lock);
  *pptlib = nullptr;
  if (!m_ptlib || m_lcid != lcid) return FALSE;
  // The reference is taken under the lock, so a concurrent Cache cannot release the library first.
  m_ptlib->AddRef();
  *pptlib = m_ptlib;
  return TRUE;
}

void CTypeLibCache::Cache(LCID lcid, ITypeLib* ptlib) {
  // Added before the old one is released, so caching the same library again cannot drop its last
  // reference. A null ptlib empties the cache.
  if (ptlib) ptlib->AddRef();
  ITypeLib* old = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    old = m_ptlib;
    m_ptlib = ptlib;
    m_lcid = lcid;
  }
  // Released outside the lock, so no foreign code runs while it is held.
  if (old) old->Release();
}

CTypeLibCache* AfxGetTypeLibCache(const GUID* pTypeLibID) {
  struct Caches {
    std::mutex lock;
    std::map<std::pair<const AFX_MODULE_STATE*, std::string>, std::unique_ptr<CTypeLibCache>> byLibrary;
  };
  static Caches caches;  // the libraries go back when the process ends
  const std::string id = GuidToString(pTypeLibID ? *pTypeLibID : GUID_NULL);
  std::lock_guard<std::mutex> guard(caches.lock);
  // Keyed by module state as well, so two images using the same library id have separate caches. A
  // null id shares the GUID_NULL entry.
  auto& slot = caches.byLibrary[{AfxGetModuleState(), id}];
  if (!slot) slot = std::make_unique<CTypeLibCache>();
  return slot.get();
}
