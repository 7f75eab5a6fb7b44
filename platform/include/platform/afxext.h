// Extension libraries of the class library: the module record that a
// library initialises when it is loaded, and the link objects through which
// its classes and resources join the calling program's chain.
#pragma once

#include <cstddef>

#include "platform/afx.h"
#include "platform/wintypes.h"

using HINSTANCE = void*;
using HMODULE = void*;

struct AFX_EXTENSION_MODULE {
  bool bInitialized = false;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
  const char* lpszName = nullptr;  // the library's name, for diagnostics
};

// Marks the record initialised for the module; false when it already is,
// which refuses a second load of the same record.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

// A link object joins the process-wide chain when it is built and leaves it
// when it is destroyed.
class CDynLinkLibrary {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
  virtual ~CDynLinkLibrary();

  const AFX_EXTENSION_MODULE& GetModule() const { return *m_pModule; }
  bool IsSystem() const { return m_bSystem; }

  // How many link objects of the chain stand for the module record.
  static std::size_t CountFor(const AFX_EXTENSION_MODULE& state);

 private:
  AFX_EXTENSION_MODULE* m_pModule;
  bool m_bSystem;
};
