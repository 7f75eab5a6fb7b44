// TalvaneCtrl: the creatable control class ({1BF74BAF-DAB3-4A68-A6EC-
// 409E7AAA24BB}, "TALVANE.TalvaneCtrl.1"), a VynGLCtrl with the control's
// dispatch interface _DTalvane ({A07CC224-5F1A-48C7-9BF1-0E542210C709}),
// event interface _DTalvaneEvents ({E3F7BFD4-9E56-4255-902C-D85B380D9691}),
// type library, property pages and status.
//
// Dispatch ids (the map's explicit ids): 1 ModelPath, 2 ShowGlobalAxes, 3
// ShowLocalAxes, 4 VynBackColor, 5 RenderSolid (properties), 6 GetModel, 7
// Save, 8 SaveAs, 9 UpdateSurface, 10 GetView, 11 RequestClientDraw, 12
// RequestEvent, 13 UpdateView (methods), 14 EmbeddedModel, 15
// TransparBackgrEnabled (properties).
#pragma once

#include "VynGLCtrl.h"

OVO_NAMESPACE_BEGIN

class TalvaneCtrl : public VynGLCtrl {
  DECLARE_DYNCREATE(TalvaneCtrl)

 public:
  // Dispatch ids of _DTalvane.
  enum EDispid : DISPID {
    eDispidModelPath = 1,
    eDispidShowGlobalAxes = 2,
    eDispidShowLocalAxes = 3,
    eDispidVynBackColor = 4,
    eDispidRenderSolid = 5,
    eDispidGetModel = 6,
    eDispidSave = 7,
    eDispidSaveAs = 8,
    eDispidUpdateSurface = 9,
    eDispidGetView = 10,
    eDispidRequestClientDraw = 11,
    eDispidRequestEvent = 12,
    eDispidUpdateView = 13,
    eDispidEmbeddedModel = 14,
    eDispidTransparBackgrEnabled = 15,
  };
  // The string resource of the user type name, and the status bits.
  static constexpr UINT kUserTypeNameId = 2;
  static constexpr DWORD kMiscStatus = 0x20191;

  // VynGLCtrl with the dispatch and event interface ids.
  TalvaneCtrl();
  ~TalvaneCtrl() override;

  HRESULT GetClassID(LPCLSID pclsid) override;
  UINT GetUserTypeNameID() override { return kUserTypeNameId; }
  DWORD GetMiscStatus() override { return kMiscStatus; }
  // The class library's, then the dual control's extended attributes are
  // reset; when the gateway renders off-screen (medium 1) the graphics
  // control is initialised again (no DC, opaque), marked modified and
  // invalidated.
  BOOL OnSetExtent(LPSIZEL lpSizeL) override;
  // The general page {A6BA1ACE-E431-4400-9562-F6563E8B8071}, then the
  // render page {7ADF34BD-8B02-41D8-A52C-7EBA3A0E7FE1}; answers the page
  // ids and sets count to 2.
  LPCLSID GetPropPageIDs(ULONG& count) override;
  // theApp.
  VynControlModule* GetControlModule() override;
  // Type information: one (the dispatch interface's), from the module's
  // cache of the control's type library, loaded through its registration
  // (version 1.3; LoadRegTypeLib's failure when it is not registered).
  UINT GetTypeInfoCount() override { return 1; }
  CTypeLibCache* GetTypeLibCache() override;
  HRESULT GetTypeLib(LCID lcid, ITypeLib** ppTypeLib) override;

 protected:
  // WM_SIZE: the dual control's size handling.
  void OnSize(UINT nType, int cx, int cy);

  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

OVO_NAMESPACE_END
