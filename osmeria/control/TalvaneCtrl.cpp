// TalvaneCtrl: the run-time class, construction, class id, extent, property
// pages, control module, type library, and the message, dispatch and event
// maps.
#include "TalvaneCtrl.h"

#include "Derived2DViewCtxt.h"
#include "TalvaneApp.h"

// Binds the general VynGLCtrl to its COM identity: the class id, the type library and the names
// and ids that scripts and containers use. A property written through the dispatch map is stored
// in its member and then its notify method is called, while method entries call straight into the
// control. The event map works in the other direction and fires to the container. OnSize lets the
// dual control handle the new size first and passes it to the 2D context only in a 2D view that
// has one.
OVO_NAMESPACE_BEGIN

namespace {
// The ids must match those of the two property page factories in TalvaneStatics.cpp, through which
// the pages are registered.
const CLSID kPropPages[] = {
    {0xA6BA1ACE, 0xE431, 0x4400, {0x95, 0x62, 0xF6, 0x56, 0x3E, 0x8B, 0x80, 0x71}},  // general
    {0x7ADF34BD, 0x8B02, 0x41D8, {0xA5, 0x2C, 0x7E, 0xBA, 0x3A, 0x0E, 0x7F, 0xE1}},  // render
};
}  // namespace

// Supplies the run-time class that TalvaneCtrlFactory hands to its base, which creates the control
// through it. This needs a constructor without arguments.
IMPLEMENT_DYNCREATE(TalvaneCtrl, VynGLCtrl)

BEGIN_MESSAGE_MAP(TalvaneCtrl, VynGLCtrl)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void TalvaneCtrl::OnSize(UINT nType, int cx, int cy) {
  TulCtrlDual::OnSize(nType, cx, cy);
  if (GetViewType() == eViewType2D && m_p2DViewCtxt) m_p2DViewCtxt->OnSize(nType, cx, cy);
}

// UpdateSurface (9) and UpdateView (13) join with the members they call.
BEGIN_DISPATCH_MAP(TalvaneCtrl, VynGLCtrl)
  DISP_PROPERTY_NOTIFY_ID(TalvaneCtrl, "ModelPath", eDispidModelPath, m_strModelPath, OnModelPathChanged, VT_BSTR)
  DISP_PROPERTY_NOTIFY_ID(TalvaneCtrl, "ShowGlobalAxes", eDispidShowGlobalAxes, m_bShowGlobalAxes,
                          OnShowGlobalAxesChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(TalvaneCtrl, "ShowLocalAxes", eDispidShowLocalAxes, m_bShowLocalAxes,
                          OnShowLocalAxesChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(TalvaneCtrl, "VynBackColor", eDispidVynBackColor, m_clrVynBackColor,
                          OnVynBackColorChanged, VT_I4)
  DISP_PROPERTY_NOTIFY_ID(TalvaneCtrl, "RenderSolid", eDispidRenderSolid, m_bRenderSolid, OnRenderSolidChanged,
                          VT_BOOL)
  DISP_FUNCTION_ID(TalvaneCtrl, "GetModel", eDispidGetModel, GetModel, VT_UNKNOWN, VTS_NONE)
  DISP_FUNCTION_ID(TalvaneCtrl, "Save", eDispidSave, Save, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(TalvaneCtrl, "SaveAs", eDispidSaveAs, SaveAs, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(TalvaneCtrl, "GetView", eDispidGetView, GetView, VT_UNKNOWN, VTS_NONE)
  DISP_FUNCTION_ID(TalvaneCtrl, "RequestClientDraw", eDispidRequestClientDraw, RequestClientDraw, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION_ID(TalvaneCtrl, "RequestEvent", eDispidRequestEvent, RequestEvent, VT_EMPTY, VTS_I4 VTS_BOOL)
  DISP_PROPERTY_NOTIFY_ID(TalvaneCtrl, "EmbeddedModel", eDispidEmbeddedModel, m_bEmbeddedModel,
                          OnEmbeddedModelChanged, VT_BOOL)
  DISP_PROPERTY_NOTIFY_ID(TalvaneCtrl, "TransparBackgrEnabled", eDispidTransparBackgrEnabled,
                          m_bTransparBackgrEnabled, OnTransparentBackgroundEnabledChanged, VT_BOOL)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(TalvaneCtrl, VynGLCtrl)
  EVENT_STOCK_MOUSEDOWN()
  EVENT_STOCK_MOUSEMOVE()
  EVENT_STOCK_MOUSEUP()
  EVENT_CUSTOM_ID("CurrentObjectChanged", eDispidCurrentObjectChanged, FireCurrentObjectChanged, VTS_VARIANT)
  EVENT_CUSTOM_ID("ClientDraw", eDispidClientDraw, FireClientDraw, VTS_NONE)
  EVENT_CUSTOM_ID("MouseEx", eDispidMouseEx, FireMouseEx, VTS_I4 VTS_I4 VTS_I4 VTS_I4)
  EVENT_CUSTOM_ID("TalvaneEvent", eDispidTalvaneEvent, FireTalvaneEvent, VTS_I4 VTS_VARIANT VTS_PVARIANT)
END_EVENT_MAP()

TalvaneCtrl::TalvaneCtrl() { InitializeIIDs(&DIID__DTalvane, &DIID__DTalvaneEvents); }

TalvaneCtrl::~TalvaneCtrl() = default;

HRESULT TalvaneCtrl::GetClassID(LPCLSID pclsid) {
  if (!pclsid) return E_POINTER;
  *pclsid = CLSID_TalvaneCtrl;
  return S_OK;
}

// The steps after the base call run whether or not it accepted the extent, and its answer is
// returned unchanged.
BOOL TalvaneCtrl::OnSetExtent(LPSIZEL lpSizeL) {
  const BOOL done = VynGLCtrl::OnSetExtent(lpSizeL);
  ResetExAttributes();
  if (GetMedium() == GraphicsGateway::kMediumOffScreen) {
    // Comes before the invalidation, so that the next drawing uses the control as set up again.
    GrCtrl::InitControl(nullptr, false);
    SetModifiedFlag();
    InvalidateControl();
  }
  return done;
}

LPCLSID TalvaneCtrl::GetPropPageIDs(ULONG& count) {
  count = static_cast<ULONG>(std::size(kPropPages));
  // The cast only fits the signature. The array is constant and shared by all instances, so
  // callers must neither write to it nor free it.
  return const_cast<LPCLSID>(kPropPages);
}

// The object is static and stays owned by the library. Virtual calls through the pointer reach
// CTalvaneApp, so GetControlClsid answers with the control's class id.
VynControlModule* TalvaneCtrl::GetControlModule() { return &theApp; }

CTypeLibCache* TalvaneCtrl::GetTypeLibCache() {
  // Makes the control's module state current until the function returns. Without it the cache
  // would be looked up in whichever module was current at the call.
  AFX_MANAGE_STATE(m_pModuleState);
  return AfxGetTypeLibCache(&kTypeLibId);
}

HRESULT TalvaneCtrl::GetTypeLib(LCID lcid, ITypeLib** ppTypeLib) {
  // On success the caller owns a reference to the type library and must release it.
  return LoadRegTypeLib(kTypeLibId, kTypeLibMajor, kTypeLibMinor, lcid, ppTypeLib);
}

OVO_NAMESPACE_END
