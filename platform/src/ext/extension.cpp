// CDynLinkLibrary: the process-wide chain of extension-module links.
#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/afxext.h"

namespace {
std::mutex& ChainMutex() {
  // Left allocated for the same reason as the chain: late destructors still lock it.
  static auto* m = new std::mutex;
  return *m;
}
// Never destroyed: link objects that static destructors free later still
// leave it.
std::vector<CDynLinkLibrary*>& Chain() {
  static auto* chain = new std::vector<CDynLinkLibrary*>;
  return *chain;
}
}  // namespace

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule) {
  // A second call before AfxTermExtensionModule returns FALSE and keeps the first call's handles.
  if (state.bInitialized) return FALSE;
  state.bInitialized = true;
  state.hModule = hModule;
  state.hResource = hModule;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL /*bAll*/) {
  state.bInitialized = false;
  state.hModule = nullptr;
  state.hResource = nullptr;
}

// Keeps the address of state, not a copy, because CountFor matches links by that address.
CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
    : m_pModule(&state), m_bSystem(bSystem != FALSE) {
  std::lock_guard<std::mutex> lock(ChainMutex());
  Chain().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  std::lock_guard<std::mutex> lock(ChainMutex());
  auto& c = Chain();
  // remove shifts the other links down in order and erase trims the tail; a link not in the chain
  // changes nothing.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::size_t CDynLinkLibrary::CountFor(const AFX_EXTENSION_MODULE& state) {
  // Locked for the whole count, since other threads may add or remove links.
  std::lock_guard<std::mutex> lock(ChainMutex());
  return static_cast<std::size_t>(
      std::count_if(Chain().begin(), Chain().end(), [&](const CDynLinkLibrary* l) { return l->m_pModule == &state; }));
}
