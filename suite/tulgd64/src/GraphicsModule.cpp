// The graphics library's extension record and module object.
#include "tulgd64/GraphicsModule.h"

OVO_NAMESPACE_BEGIN

AFX_EXTENSION_MODULE graphicsExtensionModule = {false, nullptr, nullptr, "tulgd64"};
DynaModuleGraphics dynaModuleGraphics;

DynaModuleGraphics::DynaModuleGraphics() : DynaModule(&DMID_GRAPHICS, eConfigNone) {}

int DynaModuleGraphics::ExitInstance() {
  Stop();
  return 0;
}

OVO_NAMESPACE_END
