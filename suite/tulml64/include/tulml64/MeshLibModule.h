// The mesh library's module: its id, its one module object and the start
// the control calls once at start-up (with configuration 3).
#pragma once

#include "platform/afxext.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// Id of the mesh library's module.
extern const GUID DMID_MESHLIB;

class DynaModuleMeshLib : public DynaModule {
 public:
  DynaModuleMeshLib();

  // Joins the library's extension record and registers the module under
  // DMID_MESHLIB with the configuration. False only when another module
  // holds the id; a second start is harmless and answers true.
  bool StartMeshLibDLL(int configuration);
  // Takes the module out of the registry; 0.
  int ExitInstance();
};

extern AFX_EXTENSION_MODULE meshLibExtensionModule;
extern DynaModuleMeshLib dynaModuleMeshLib;

OVO_NAMESPACE_END
