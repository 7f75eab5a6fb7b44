// DynaModuleTalvo: construction and the registration as a user.
#include "DynaModuleTalvo.h"

#include "tulgme64/GeomModule.h"
#include "tulmod64/ModellerModule.h"

OVO_NAMESPACE_BEGIN

DynaModuleTalvo::DynaModuleTalvo() : DynaModule(&DMID_TALVANE, eConfigSuite) {}

void DynaModuleTalvo::RegisterAsUser() {
  if (IsRegisteredAsUser()) return;
  dynaModuleGeom.AddUser(this);
  dynaModuleModeller.AddUser(this);
}

OVO_NAMESPACE_END
