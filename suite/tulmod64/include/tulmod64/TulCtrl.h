// TulCtrl: the modeller's base of the control chain, over the class
// library's COleControl. It holds the control's data-exchange context (the
// options every load and save of the control passes on) and loads and
// saves the model files of the formats the modeller handles itself.
//
// The class stays abstract: the creatable control above it names its
// class id, type name and status.
#pragma once

#include "platform/afxctl.h"
#include "tulbl64/ovons.h"
#include "tulbl64/pc.h"
#include "tuldex64/DataExchangeManager.h"

OVO_NAMESPACE_BEGIN

class TulCtrl : public COleControl {
  DECLARE_DYNAMIC(TulCtrl)
 public:
  TulCtrl() = default;
  ~TulCtrl() override = default;

  DataExchangeContext* GetDataExchangeContext() { return &m_dataContext; }

  // A load or save of the context's model in STEP, IGES or BREP
  // (OccModelFiles::Persist; a format of eCADFormatUnknown is detected from
  // the path). Other formats are not the modeller's: nothing is done and the
  // answer is false, with no error entry. Failures of the modeller's formats
  // answer false with one error entry naming the file and leave the model
  // as it was.
  virtual bool Persist(PC& pc);
  // Open CASCADE's own viewer is not used: nothing to initialise.
  virtual void InitOCC(CDC* pDC);
  // The automation mirrors of Open CASCADE's classes are not offered:
  // 0x80004002 with a null interface.
  virtual HRESULT GetWoxInterface(REFIID iid, void** ppv);

 protected:
  DataExchangeContext m_dataContext;
};

OVO_NAMESPACE_END
