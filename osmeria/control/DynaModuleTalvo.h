// DynaModuleTalvo: the control library's own module of the suite's module
// framework (module id DMID_TALVANE), held in the global dynaModuleTalvoCtrl.
// Here it only registers the control as a user of the geometry and modeller
// modules; its requests, its technology part and the global API object come
// with the control's module services.
#pragma once

#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class DynaModuleTalvo : public DynaModule {
 public:
  DynaModuleTalvo();

  // Adds this module as a user of dynaModuleGeom, then of
  // dynaModuleModeller, once (the base's registered flag).
  void RegisterAsUser();
};

extern DynaModuleTalvo dynaModuleTalvoCtrl;

OVO_NAMESPACE_END
