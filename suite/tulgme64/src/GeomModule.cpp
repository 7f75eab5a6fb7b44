// The geometry library's extension record, module object, global state and
// start-up functions.
#include "tulgme64/GeomModule.h"

#include <chrono>

// Holds the library's shared state and starts the library. Errors go into a bounded list guarded
// by m_data, and readers get copies, so nothing they hold changes under them. Lock and Unlock work
// on a separate mutex that callers hold across longer work; reporting an error meanwhile needs
// only m_data. InitGeomDll prepares the extension record and base library before it starts the
// module object.
OVO_NAMESPACE_BEGIN

AFX_EXTENSION_MODULE geomExtensionModule = {false, nullptr, nullptr, "tulgme64"};
StateGeom theState;
DynaModuleGeom dynaModuleGeom;

// ---------------------------------------------------------------- StateGeom
void StateGeom::PushError(const char* message, int level) {
  std::lock_guard<std::mutex> g(m_data);
  // A full list drops its oldest entry, so indexes given to GetError can shift between calls.
  if (static_cast<int>(m_errors.size()) >= kMaxErrors) m_errors.erase(m_errors.begin());
  m_errors.push_back({level, message ? message : ""});
}

void StateGeom::ClearErrors() {
  std::lock_guard<std::mutex> g(m_data);
  m_errors.clear();
}

int StateGeom::GetErrorCount() const {
  std::lock_guard<std::mutex> g(m_data);
  return static_cast<int>(m_errors.size());
}

bool StateGeom::GetError(int i, Error& e) const {
  std::lock_guard<std::mutex> g(m_data);
  if (i < 0 || i >= static_cast<int>(m_errors.size())) return false;
  e = m_errors[static_cast<std::size_t>(i)];
  return true;
}

std::string StateGeom::GetLastError() const {
  std::lock_guard<std::mutex> g(m_data);
  return m_errors.empty() ? std::string() : m_errors.back().message;
}

void StateGeom::SetHostPath(const std::string& path) {
  std::lock_guard<std::mutex> g(m_data);
  m_strHostPath = path;
}

std::string StateGeom::GetHostPath() const {
  std::lock_guard<std::mutex> g(m_data);
  return m_strHostPath;
}

// A true result must be paired with Unlock; false means the time ran out and nothing is held.
bool StateGeom::Lock(DWORD timeoutMs) {
  if (timeoutMs == kWaitForever) {
    m_lock.lock();
    return true;
  }
  return m_lock.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

void StateGeom::Unlock() { m_lock.unlock(); }

// For path a.bin, store false and reason "too short", the text is: Cannot load model file "a.bin":
// too short.
void PushFileError(const std::string& path, bool store, const std::string& reason) {
  const std::string text = std::string(store ? "Cannot save model file \"" : "Cannot load model file \"") + path + "\": " + reason;
  theState.PushError(text.c_str(), StateGeom::kLevelError);
}

// ---------------------------------------------------------------- module
DynaModuleGeom::DynaModuleGeom() : DynaModule(&DMID_GEOM, eConfigNone) {}

// The module is stopped before the errors are cleared, so messages pushed during the stop do not
// stay behind.
int DynaModuleGeom::ExitInstance() {
  Stop();
  theState.ClearErrors();
  return 0;
}

void geomInit() {
  static int anchor = 0;
  if (!geomExtensionModule.bInitialized) AfxInitExtensionModule(geomExtensionModule, &anchor);
  InitBaseLibDll();
}

// The user is added only after a successful start; on false it has not been registered.
bool InitGeomDll(int configuration, DynaModule* user) {
  geomInit();
  if (!dynaModuleGeom.Start(configuration, &geomExtensionModule)) return false;
  if (user) dynaModuleGeom.AddUser(user);
  return true;
}

OVO_NAMESPACE_END
