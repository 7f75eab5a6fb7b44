// The graphics library's module object.
#pragma once

#include "platform/afxext.h"
#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The graphics module, registered under DMID_GRAPHICS once started. It
// serves no request itself; requests to other ids are routed by the base.
class DynaModuleGraphics : public DynaModule {
 public:
  DynaModuleGraphics();
  // Stops the module (harmless when it was never started); 0.
  int ExitInstance();
};

extern AFX_EXTENSION_MODULE graphicsExtensionModule;
extern DynaModuleGraphics dynaModuleGraphics;

OVO_NAMESPACE_END
