// The view library's module object and its start.
#pragma once

#include "platform/afxext.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The view module, registered under DMID_VIEW. It serves no request
// itself; requests to other ids are routed by the base.
class DynaModuleViewTul : public DynaModule {
 public:
  DynaModuleViewTul();

  // Joins the library's extension record and registers dynaModuleView with
  // configuration 3. False only when another module holds the id; a second
  // start is harmless and answers true.
  static bool StartModule();
  // Stops the module; 0.
  int ExitInstance();
};

extern AFX_EXTENSION_MODULE viewExtensionModule;
extern DynaModuleViewTul dynaModuleView;

OVO_NAMESPACE_END
