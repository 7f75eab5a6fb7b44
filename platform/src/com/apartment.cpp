// The per-thread initialisation counter and the process-wide class table.
#include <map>
#include <mutex>

#include "platform/com.h"

namespace {
// Counts initialisation per thread and maps class identifiers to factories for the whole process.
// A thread must call CoInitializeEx before it can look up a factory, though registering and
// revoking don't check this. The table holds one reference to each factory from registration until
// it is revoked. FindFactory adds another for its caller, and CoGetClassObject and
// CoCreateInstance release it once the factory has done its work.
struct ThreadApartment {
  int count = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
};
thread_local ThreadApartment tApartment;

struct ClassTable {
  std::mutex mutex;
  std::map<CLSID, IClassFactory*, GuidLessFn> factories;
};

// Never destroyed: libraries may revoke their classes while the process ends.
ClassTable& Table() {
  static ClassTable* table = new ClassTable;
  return *table;
}

constexpr DWORD kInProcess = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

// The registered factory with a reference for the caller, or an error.
HRESULT FindFactory(REFCLSID rclsid, DWORD dwClsContext, IClassFactory*& factory) {
  factory = nullptr;
  if (tApartment.count == 0) return CO_E_NOTINITIALIZED;
  if (!(dwClsContext & kInProcess)) return REGDB_E_CLASSNOTREG;
  ClassTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.factories.find(rclsid);
  if (it == table.factories.end()) return REGDB_E_CLASSNOTREG;
  factory = it->second;
  // Taken while the lock is held, so a revoke on another thread can't drop the last reference
  // before the caller has its own.
  factory->AddRef();
  return S_OK;
}
}  // namespace

HRESULT CoInitializeEx(LPVOID /*pvReserved*/, DWORD dwCoInit) {
  const DWORD model = (dwCoInit & COINIT_APARTMENTTHREADED) ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
  if (tApartment.count > 0) {
    // A refused call does not raise the count, so it must not be paired with CoUninitialize.
    if (model != tApartment.model) return RPC_E_CHANGED_MODE;
    ++tApartment.count;
    // S_FALSE is a success code: this call counted and needs its own CoUninitialize.
    return S_FALSE;
  }
  tApartment.model = model;
  tApartment.count = 1;
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
  if (tApartment.count > 0) --tApartment.count;
}

int CoGetInitializeCount() { return tApartment.count; }

HRESULT CoRegisterClassFactory(REFCLSID clsid, IClassFactory* factory) {
  if (!factory) return E_INVALIDARG;
  ClassTable& table = Table();
  std::lock_guard lock(table.mutex);
  // Checked before AddRef, so a refused factory keeps its reference count and the first
  // registration stays in place.
  if (table.factories.count(clsid) != 0) return CO_E_OBJISREG;
  factory->AddRef();
  table.factories.emplace(clsid, factory);
  return S_OK;
}

HRESULT CoRevokeClassFactory(REFCLSID clsid) {
  IClassFactory* factory = nullptr;
  {
    ClassTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.factories.find(clsid);
    if (it == table.factories.end()) return REGDB_E_CLASSNOTREG;
    factory = it->second;
    table.factories.erase(it);
  }
  // Released outside the lock: the factory's destruction may call back in.
  factory->Release();
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID /*pvReserved*/, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  const HRESULT hr = FindFactory(rclsid, dwClsContext, factory);
  if (FAILED(hr)) return hr;
  const HRESULT qr = factory->QueryInterface(riid, ppv);
  // A successful QueryInterface took its own reference, so the one from the lookup is given back
  // on either outcome.
  factory->Release();
  if (FAILED(qr)) *ppv = nullptr;
  return qr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  const HRESULT hr = FindFactory(rclsid, dwClsContext, factory);
  if (FAILED(hr)) return hr;
  // The lookup comes first, so an unregistered class is reported as such even when an outer object
  // is passed.
  if (pUnkOuter) {
    factory->Release();
    return CLASS_E_NOAGGREGATION;
  }
  const HRESULT cr = factory->CreateInstance(nullptr, riid, ppv);
  factory->Release();
  if (FAILED(cr)) *ppv = nullptr;
  return cr;
}
