// The geometry library's module object, its global state theState and its
// start-up functions.
//
// Start-up, as the control runs it: geomInit () once, then InitGeomDll
// with the configuration (3 in the suite). ExitInstance on the module
// stops it again.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/afxext.h"
#include "platform/synch.h"
#include "platform/wintypes.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The geometry library's global state: the error stack that COM methods
// and the readers of model files fill, the path of the hosting library, and
// the lock callers take around work on shared geometry.
//
// Error stack: entries of a level and a message, oldest first. Level 0 is
// an error (a rejected argument, a file that cannot be read), level 1 a
// notice (an unknown parameter id). The stack keeps the newest
// kMaxErrors entries; pushing more drops the oldest. All members may be
// called from any thread.
class StateGeom {
 public:
  static constexpr int kMaxErrors = 256;
  static constexpr int kLevelError = 0;
  static constexpr int kLevelNotice = 1;
  static constexpr DWORD kWaitForever = INFINITE;

  struct Error {
    int level = kLevelError;
    std::string message;
  };

  StateGeom() = default;
  StateGeom(const StateGeom&) = delete;
  StateGeom& operator=(const StateGeom&) = delete;

  // A null message is pushed as an empty text.
  void PushError(const char* message, int level = kLevelError);
  void ClearErrors();
  int GetErrorCount() const;
  // A copy of entry i (0 the oldest); false (e unchanged) out of range.
  bool GetError(int i, Error& e) const;
  // The newest entry's message, empty without entries.
  std::string GetLastError() const;

  // Path of the library that hosts the suite (the control's own file);
  // empty when there is none.
  void SetHostPath(const std::string& path);
  std::string GetHostPath() const;

  // The state's lock, re-entrant on one thread. timeoutMs kWaitForever waits
  // without limit; false when the time ran out (the caller answers 5023).
  bool Lock(DWORD timeoutMs = kWaitForever);
  void Unlock();

 private:
  mutable std::mutex m_data;  // guards the members below
  std::vector<Error> m_errors;
  std::string m_strHostPath;
  std::recursive_timed_mutex m_lock;
};

// Pushes, at level 0, the one entry that a failed model-file load or save
// leaves: "Cannot load model file \"<path>\": <reason>" (or "save").
void PushFileError(const std::string& path, bool store, const std::string& reason);

class DynaModuleGeom : public DynaModule {
 public:
  DynaModuleGeom();
  // Stops the module and clears the error stack; 0.
  int ExitInstance();
};

extern AFX_EXTENSION_MODULE geomExtensionModule;
extern DynaModuleGeom dynaModuleGeom;
extern StateGeom theState;

// Readies the library's shared data (its extension record and the base
// library); later calls do nothing.
void geomInit();
// Starts the geometry module under DMID_GEOM with the configuration; a
// given user module is added as a user of it. False when another module
// holds the id (the user is then not added).
bool InitGeomDll(int configuration, DynaModule* user = nullptr);

OVO_NAMESPACE_END
