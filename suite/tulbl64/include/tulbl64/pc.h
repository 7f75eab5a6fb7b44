// PC: the persistence context of one model load or save, filled by the
// caller and handed through the data-exchange and modelling libraries.
#pragma once

#include <string>

#include "talvane.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Model;
class DataExchangeContext;

struct PC {
  bool m_bStore = false;      // true saves the model, false loads it
  std::string m_strPath;      // the model file
  std::string m_strText2;     // a second text the caller passes on
  DataExchangeContext* m_pDataContext = nullptr;  // options of the exchange (not owned)
  ECADFormat m_eFormat = eCADFormatUnknown;       // eCADFormatUnknown: not yet detected
  Model* m_pModel = nullptr;  // the model loaded into or saved (not owned)
  unsigned char m_nResult = 0;  // set by the data-exchange manager
  void* m_pResult = nullptr;    // a result the serving module hands back
};

OVO_NAMESPACE_END
