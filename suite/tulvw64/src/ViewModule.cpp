// The view library's extension record, module object and start.
#include "tulvw64/ViewModule.h"

// StartModule joins the extension record and then starts the module object under its id;
// ExitInstance stops it again.
OVO_NAMESPACE_BEGIN

AFX_EXTENSION_MODULE viewExtensionModule = {false, nullptr, nullptr, "tulvw64"};
DynaModuleViewTul dynaModuleView;

DynaModuleViewTul::DynaModuleViewTul() : DynaModule(&DMID_VIEW, eConfigNone) {}

bool DynaModuleViewTul::StartModule() {
  static int anchor = 0;
  // Skipped once the record is marked initialized, so a repeated start only reaches Start.
  if (!viewExtensionModule.bInitialized) AfxInitExtensionModule(viewExtensionModule, &anchor);
  return dynaModuleView.Start(eConfigSuite, &viewExtensionModule);
}

int DynaModuleViewTul::ExitInstance() {
  Stop();
  return 0;
}

OVO_NAMESPACE_END
