// TulCtrl: the modeller's formats for the control, and the parts of Open
// CASCADE's viewer and mirrors the control does not use.
#include "tulmod64/TulCtrl.h"

#include "tulmod64/DataExchManagerWox.h"
#include "tulmod64/OccModelFiles.h"

OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(TulCtrl, COleControl)

bool TulCtrl::Persist(PC& pc) {
  const ECADFormat format =
      pc.m_eFormat == eCADFormatUnknown ? DataExchManagerWox::DetectType(pc.m_strPath) : pc.m_eFormat;
  if (!DataExchManagerWox::IsOCC_CADFormat(format)) return false;
  PC own = pc;
  own.m_eFormat = format;
  if (!own.m_pDataContext) own.m_pDataContext = &m_dataContext;
  return OccModelFiles::Persist(own);
}

void TulCtrl::InitOCC(CDC*) {}

HRESULT TulCtrl::GetWoxInterface(REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return E_NOINTERFACE;
}

OVO_NAMESPACE_END
