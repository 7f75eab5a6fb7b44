// TulApiComProxy: the control's global API object, a creatable command
// target (CLSID {DA3EF301-E066-42EE-BCF4-4EAFCB41DCB5}, "TALVANE.TULAPI.1")
// with one part, XGlobalAPI_Tul. Each object locks the control's
// application while it lives and registers itself with dynaModuleTalvoCtrl
// (which releases the one it held before).
#pragma once

#include "platform/afxcmd.h"
#include "talvane.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The part's six slots: IGlobalAPI_Tul's five, then GetTechnology (not in
// the type library).
struct IGlobalAPIEx_Tul : public IGlobalAPI_Tul {
  // The technology of that exact name (case and length) queried for
  // ITechnology_Ovo into out, answering the query's result; 0x8002000F for
  // a null name, 0x80004002 for any other name.
  virtual HRESULT STDMETHODCALLTYPE GetTechnology(const char* name, void** out) = 0;
};

class TulApiComProxy : public CCmdTarget {
  DECLARE_DYNCREATE(TulApiComProxy)
 public:
  TulApiComProxy();
  // Unlocks the application it locked.
  ~TulApiComProxy() override;

  // Each method runs in the control's module state.
  BEGIN_INTERFACE_PART(GlobalAPI_Tul, IGlobalAPIEx_Tul)
    // Not yet served: the control-commons module has no initialisation
    // context interface to lock. 0x80004001, the output null when given.
    STDMETHOD(LockInitialisationContext)(IControlInitialisationContext_Tul** context) override;
    // 0x8002000F unless both are given; 0x8000FFFF when either has no
    // object behind it (IID_NativeObject) or the control's module is not
    // recorded; else the module opens the model explorer on them.
    STDMETHOD(LaunchExplorer)(IModel* model, IView* view) override;
    // The count an AddRef and Release pair leaves; a null count pointer
    // answers S_OK untouched, a null interface 0x8002000F.
    STDMETHOD(GetReferenceCount)(IUnknown* anInterface, int* count) override;
    STDMETHOD(AddRefUnsafe)(IUnknown* anInterface, int* count) override;
    STDMETHOD(ReleaseUnsafe)(IUnknown* anInterface, int* count) override;
    STDMETHOD(GetTechnology)(const char* name, void** out) override;
  END_INTERFACE_PART(GlobalAPI_Tul)

  DECLARE_INTERFACE_MAP()
};

OVO_NAMESPACE_END
