// The data-exchange library's extension record, module object and start.
#include "tuldex64/DataExcModule.h"

// Ties the library's extension record to one module object: StartDataExDLL fills the record when
// needed and starts the module with it, and ExitInstance stops the module again.
OVO_NAMESPACE_BEGIN

AFX_EXTENSION_MODULE dataExcExtensionModule = {false, nullptr, nullptr, "tuldex64"};
DynaModuleDataExc dynaModuleDataExc;

DynaModuleDataExc::DynaModuleDataExc() : DynaModule(&DMID_DATAEXC, eConfigNone) {}

bool DynaModuleDataExc::StartDataExDLL() {
  static int anchor = 0;
  // The flag makes a repeated start skip the initialisation.
  if (!dataExcExtensionModule.bInitialized) AfxInitExtensionModule(dataExcExtensionModule, &anchor);
  return Start(eConfigSuite, &dataExcExtensionModule);
}

int DynaModuleDataExc::ExitInstance() {
  Stop();
  return 0;
}

OVO_NAMESPACE_END
