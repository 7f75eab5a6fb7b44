// The mesh library's extension record, module object and start.
#include "tulml64/MeshLibModule.h"

// Holds the mesh library's extension record and module object, and starts and stops the module.
// The record is initialised before Start receives it.
OVO_NAMESPACE_BEGIN

const GUID DMID_MESHLIB = {0x5E2C41B7, 0x93A0, 0x4C58, {0x8E, 0x1D, 0x70, 0x2B, 0xC4, 0x6F, 0x19, 0xA3}};

AFX_EXTENSION_MODULE meshLibExtensionModule = {false, nullptr, nullptr, "tulml64"};
DynaModuleMeshLib dynaModuleMeshLib;

DynaModuleMeshLib::DynaModuleMeshLib() : DynaModule(&DMID_MESHLIB, eConfigNone) {}

bool DynaModuleMeshLib::StartMeshLibDLL(int configuration) {
  static int anchor = 0;
  // A repeated start skips the initialisation but still reaches Start.
  if (!meshLibExtensionModule.bInitialized) AfxInitExtensionModule(meshLibExtensionModule, &anchor);
  return Start(configuration, &meshLibExtensionModule);
}

int DynaModuleMeshLib::ExitInstance() {
  Stop();
  return 0;
}

OVO_NAMESPACE_END
