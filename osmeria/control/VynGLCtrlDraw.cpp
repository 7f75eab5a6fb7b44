// VynGLCtrl: the initialisation on the first paint or activation, the
// paint and in-place activation.
#include "Derived2DViewCtxt.h"
#include "VynGLCtrl.h"

OVO_NAMESPACE_BEGIN

namespace {
// The message code the gateway's safe-mode picture stands for.
constexpr int kSafeModeCode = 2814;
}  // namespace

void VynGLCtrl::AttachViewSink() {
  GraphicsGateway* gateway = GrGateway();
  if (gateway == nullptr || gateway->GetViewMessageSink() == &m_xViewIntern) return;
  gateway->AttachViewMessageSink(&m_xViewIntern);
  // The gateway is the control's own: its reference must not keep the
  // control alive.
  ExternalRelease();
}

void VynGLCtrl::DetachViewSink() {
  GraphicsGateway* gateway = GrGateway();
  if (gateway == nullptr || gateway->GetViewMessageSink() != &m_xViewIntern) return;
  // The gateway's Release of the sink must not end the object again.
  const LONG held = m_dwRef;
  m_dwRef = held + 2;
  gateway->AttachViewMessageSink(nullptr);
  m_dwRef = held;
}

bool VynGLCtrl::InitializeControl(CDC* pDC) {
  const bool userMode = AmbientUserMode() != FALSE;
  if (m_bInitialized || m_bInitInProgress) return userMode;
  ++m_nInitAttempts;
  m_bInitInProgress = 1;
  GraphicsGateway* gateway = GrGateway();
  ModelRend* model = GetModelRend();
  View* view = GetTulViewEx();

  AttachModel(model);
  if (gateway != nullptr) gateway->Enable(GraphicsGateway::kFlagMakeCurrent, false);
  if (!m_strModelPath.IsEmpty() && !m_bEmbeddedModel) LoadModel(false);
  if (CanDoOcc(false)) InitOCC(pDC);
  if (model != nullptr) {
    model->SetDrawAxis(m_bShowGlobalAxes != 0);
    model->SetLocalFrames(m_bShowLocalAxes != 0);
  }
  const bool transparent = m_bTransparBackgrEnabled != 0 && m_clrVynBackColor == 0 && userMode;
  if (!TulCtrlDual::InitControl(pDC, transparent)) {
    m_bInitInProgress = 0;
    return false;
  }
  if (userMode) {
    if (!m_bEmbeddedModel && view != nullptr) view->GetSceneManager(true);
    AttachViewSink();
    if (model != nullptr) model->SetOwner(this);
    if (m_bShowGlobalAxes && view != nullptr) view->SetDrawAxis(true);
  }
  if (!m_bRenderSolid) TulCtrlDual::SetRenderMode(false, false);
  // In design mode the in-progress mark stays, so later calls return at once.
  if (!userMode) return false;
  if (gateway != nullptr && view != nullptr) gateway->GetGC().SetCurrentFont(view->GetInfoFont());
  m_bInitInProgress = 0;
  m_bInitialized = 1;
  return true;
}

void VynGLCtrl::OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) {
  GraphicsGateway* gateway = GrGateway();
  if (gateway == nullptr) return;
  // (Without a detached overlay, which this control does not have yet.)
  if (m_bInitialized && GetViewType() == eViewType2D && !m_pOverlayEditor) {
    Derived2DViewCtxt* context = Create2DViewCtxt(false, true);
    CRect bounds = rcBounds;
    if (context) context->OnDraw(pDC, &bounds, false);
    return;
  }
  bool virtualMode = gateway->GetRenderMode(GraphicsGateway::kModeVirtual);
  if (!virtualMode) gateway->SetMedium(GraphicsGateway::kMediumWindow);
  if (gateway->IsInitOK()) {
    SetInitRequest(0);
  } else if (GetInitRequest() != 0) {
    if (!gateway->IsWorking()) {
      if (!InitializeControl(pDC)) {
        if (!AmbientUserMode())
          DrawInDesignMode(pDC);
        else
          gateway->SafeModeDraw(pDC != nullptr ? pDC->GetSafeHdc() : nullptr, kSafeModeCode, nullptr);
        return;
      }
      virtualMode = gateway->GetRenderMode(GraphicsGateway::kModeVirtual);
    }
    SetInitRequest(0);
  }
  if (View* view = GetTulViewEx()) view->PrepareFrame();
  if (virtualMode)
    RenderVirtual(pDC, m_strModelPath.str());
  else
    GrCtrl::OnDraw(pDC, rcBounds, rcInvalid);
}

HRESULT VynGLCtrl::OnActivateInPlace(BOOL bUIActivate, LPMSG pMsg) {
  if (m_hWnd != nullptr && !::IsWindow(m_hWnd)) {
    if (GraphicsGateway* gateway = GrGateway()) gateway->Detach();
    m_hWnd = nullptr;
    m_bInitialized = 0;
  }
  const HRESULT hr = COleControl::OnActivateInPlace(bUIActivate, pMsg);
  if (!m_bInitialized) {
    CDC* dc = GetDC();
    InitializeControl(dc);
    if (dc != nullptr) ReleaseDC(dc);
  }
  return hr;
}

OVO_NAMESPACE_END
