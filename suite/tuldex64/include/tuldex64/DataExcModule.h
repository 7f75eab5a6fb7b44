// The data-exchange library's module object and its start.
#pragma once

#include "platform/afxext.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The data-exchange module, registered under DMID_DATAEXC. It serves no
// request itself; requests to other ids are routed by the base.
class DynaModuleDataExc : public DynaModule {
 public:
  DynaModuleDataExc();

  // Joins the library's extension record and registers the module with
  // configuration 3. False only when another module holds the id; a second
  // start is harmless and answers true.
  bool StartDataExDLL();
  // Stops the module; 0.
  int ExitInstance();
};

extern AFX_EXTENSION_MODULE dataExcExtensionModule;
extern DynaModuleDataExc dynaModuleDataExc;

OVO_NAMESPACE_END
