// DataExchManagerWox: format detection and the modeller's own formats.
#include "tulmod64/DataExchManagerWox.h"

#include "tuldex64/DataExchangeManager.h"

// Answers two questions about formats: detection is passed on to the data exchange manager, and
// ownership is a fixed test for STEP, IGES or BREP.
OVO_NAMESPACE_BEGIN

ECADFormat DataExchManagerWox::DetectType(const std::string& path) { return DataExchangeManager::DetectFormat(path); }

bool DataExchManagerWox::IsOCC_CADFormat(ECADFormat format) {
  return format == eCADFormatSTEP || format == eCADFormatIGES || format == eCADFormatBREP;
}

OVO_NAMESPACE_END
