// GrCtrl: attachments, initialisation, painting, off-screen rendering,
// client drawing, render mode, mouse navigation and interface queries.
#include "tulgd64/GrCtrl.h"

#include <cmath>

#include "tulbl64/nativeobject.h"

// Ties a control window to a gateway, a model and a view, holding one counted reference to each.
// The gateway does the rendering and calls back through a stage sink, which leads to OnDrawStage;
// mouse input becomes turns, shifts and zooms of the gateway's eye, followed by a repaint. A
// gateway has to be attached before InitControl or SetupOffScreenRendering can succeed, and one of
// these has to succeed before OnDraw shows more than a plain background.
OVO_NAMESPACE_BEGIN

namespace {

constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002);
constexpr UINT kShift = 0x0004;  // MK_SHIFT

// Takes the new reference before letting go of the old one, so putting the same object into its
// slot again cannot delete it. Null empties the slot.
template <class T>
void Replace(T*& slot, T* next) {
  if (next) next->AddRef();
  if (slot) slot->Release();
  slot = next;
}

}  // namespace

IMPLEMENT_DYNAMIC(GrCtrl, TulCtrl)

GrCtrl::GrCtrl() = default;

GrCtrl::~GrCtrl() {
  // The sink holds a bare pointer to this control, and others may keep the gateway alive, so the
  // sink has to go before the control does.
  if (m_pGateway) {
    m_pGateway->SetStageSink(nullptr);
    m_pGateway->AttachModel(nullptr);
  }
  Replace(m_pGateway, static_cast<GraphicsGateway*>(nullptr));
  Replace(m_pView, static_cast<ViewBase*>(nullptr));
  Replace(m_pModel, static_cast<ModelRend*>(nullptr));
}

void GrCtrl::AttachModel(ModelRend* model) {
  Replace(m_pModel, model);
  if (m_pGateway) m_pGateway->AttachModel(m_pModel);
}

void GrCtrl::AttachGLDriver(GraphicsGateway* gateway) {
  // The old gateway may live on elsewhere and must stop calling this control.
  if (m_pGateway) m_pGateway->SetStageSink(nullptr);
  Replace(m_pGateway, gateway);
  if (!m_pGateway) return;
  m_pGateway->AttachModel(m_pModel);
  // Client drawing runs between a save and a restore of the DC, so what an override selects or
  // sets there does not leak into the stage that follows.
  m_pGateway->SetStageSink([this](CGC& gc, void* data) {
    if (gc.GetStage() == CGC::eStageClient && m_bClientDraw) {
      BeginClientDraw(gc);
      OnDrawStage(gc, data);
      EndClientDraw(gc);
    } else {
      OnDrawStage(gc, data);
    }
  });
  // Another gateway brings its own view volume, so the next initialisation fits it again.
  m_bFitted = false;
}

void GrCtrl::AttachTulView(ViewBase* view) { Replace(m_pView, view); }

bool GrCtrl::CanDo(int what) const { return what == 0 && m_pGateway != nullptr; }

bool GrCtrl::CanDoOcc(bool) const { return false; }

bool GrCtrl::InitControl(CDC*, bool transparent) {
  if (!m_pGateway) return false;
  int cx = 0, cy = 0;
  // The size from SetupOffScreenRendering wins while the medium is off-screen; otherwise the
  // control's own size counts.
  if (m_pGateway->GetMedium() == GraphicsGateway::kMediumOffScreen && m_nOffWidth > 0) {
    cx = m_nOffWidth;
    cy = m_nOffHeight;
  } else {
    GetControlSize(&cx, &cy);
  }
  if (!m_pGateway->Initialize(cx, cy)) return false;
  m_pGateway->GetBackground().SetTransparencyEnabled(transparent);
  // The fit happens once per attached gateway. Later calls, after a resize for example, keep the
  // turn and zoom the user has chosen.
  if (!m_bFitted) {
    m_pGateway->ResetView(false);
    m_bFitted = true;
  }
  return true;
}

void GrCtrl::OnDraw(CDC* pDC, const CRect& rcBounds, const CRect&) {
  HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
  if (!hdc || !m_pGateway) return;
  // An uninitialised gateway or a failed drawing still leaves the area filled with the background
  // colour.
  if (!m_pGateway->IsInitOK() || !m_pGateway->Draw(hdc, rcBounds)) m_pGateway->SafeModeDraw(hdc, 2814, nullptr);
}

bool GrCtrl::RenderVirtual(CDC* pDC, const std::string&) {
  // The medium stays off-screen after the call. A null DC is allowed: the picture is then rendered
  // without being copied anywhere.
  if (!m_pGateway || !m_pGateway->IsInitOK()) return false;
  m_pGateway->SetMedium(GraphicsGateway::kMediumOffScreen);
  return m_pGateway->RenderOffScreen(pDC ? pDC->GetSafeHdc() : nullptr);
}

bool GrCtrl::SetupOffScreenRendering(int width, int height) {
  if (!m_pGateway || !m_pGateway->Initialize(width, height)) return false;
  m_nOffWidth = width;
  m_nOffHeight = height;
  m_pGateway->SetMedium(GraphicsGateway::kMediumOffScreen);
  if (!m_bFitted) {
    m_pGateway->ResetView(false);
    m_bFitted = true;
  }
  return true;
}

void GrCtrl::BeginClientDraw(CGC& gc) {
  // SaveDC returns 0 on failure, so 0 in m_nSavedDC stands for nothing to restore. A nested call
  // keeps the outer saved state.
  if (gc.GetDC() && m_nSavedDC == 0) m_nSavedDC = SaveDC(gc.GetDC());
}

void GrCtrl::EndClientDraw(CGC& gc) {
  if (gc.GetDC() && m_nSavedDC != 0) RestoreDC(gc.GetDC(), m_nSavedDC);
  m_nSavedDC = 0;
}

void GrCtrl::OnDrawStage(CGC&, void*) {}

void GrCtrl::SetRenderMode(bool solid, bool redraw) {
  // The setting is kept in the model alone, so a call without a model is not remembered for one
  // attached later.
  if (m_pModel) m_pModel->SetSurfaceType(solid ? BaseModel::eSurfaceSolid : BaseModel::eSurfaceWireframe);
  if (redraw) InvalidateControl();
}

int GrCtrl::GetMedium() const { return m_pGateway ? m_pGateway->GetMedium() : -1; }

bool GrCtrl::SetMedium(int medium) { return m_pGateway && m_pGateway->SetMedium(medium); }

void GrCtrl::SetNeedEventFlag(int event, bool need) {
  if (need) {
    m_needEvents.insert(event);
  } else {
    m_needEvents.erase(event);
  }
}

void GrCtrl::BeginDrag(Drag drag, CPoint point) {
  // Without a gateway no drag starts, though the point is still recorded.
  m_drag = m_pGateway ? drag : Drag::None;
  m_lastPoint = point;
}

void GrCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  BeginDrag((nFlags & kShift) ? Drag::Pan : Drag::Rotate, point);
  COleControl::OnLButtonDown(nFlags, point);
}

void GrCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  m_drag = Drag::None;
  COleControl::OnLButtonUp(nFlags, point);
}

void GrCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  BeginDrag(Drag::Pan, point);
  COleControl::OnRButtonDown(nFlags, point);
}

void GrCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
  m_drag = Drag::None;
  COleControl::OnRButtonUp(nFlags, point);
}

void GrCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  const double dx = point.x - m_lastPoint.x, dy = point.y - m_lastPoint.y;
  // Updated on moves without a drag too, so each move counts from the one before.
  m_lastPoint = point;
  if (m_drag != Drag::None && m_pGateway && (dx != 0 || dy != 0)) {
    const Frame& eye = m_pGateway->GetEyeFrame();
    if (m_drag == Drag::Rotate) {
      // The model turns with the cursor: the eye turns the other way.
      const SMat ex = eye.GetAxis(0), ey = eye.GetAxis(1);
      // Both axes were copied before the first turn, so the second turn still uses the axis from
      // the start of this move.
      if (dx != 0) m_pGateway->Rotate(-dx * kRotatePerPixel, ey);
      if (dy != 0) m_pGateway->Rotate(-dy * kRotatePerPixel, ex);
    } else {
      const double pixel = m_pGateway->GetPixelSize();
      // The eye moves against the cursor so that the model follows it. Screen y grows downwards,
      // hence the other sign for dy: 10 pixels right at a pixel size of 0.5 moves the eye 5 to the
      // left.
      m_pGateway->Translate(eye.GetAxis(0) * (-dx * pixel) + eye.GetAxis(1) * (dy * pixel));
    }
    InvalidateControl();
  }
  COleControl::OnMouseMove(nFlags, point);
}

void GrCtrl::OnMouseWheel(UINT, short delta, CPoint point) {
  if (!m_pGateway || delta == 0) return;
  // A wheel notch is 120: a delta of 240 gives the square of kZoomPerNotch and -120 its
  // reciprocal.
  const double scale = std::pow(kZoomPerNotch, delta / 120.0);
  // Distance 0 picks the point under the cursor at the target's depth, which ZoomAt then keeps in
  // place.
  m_pGateway->ZoomAt(scale, m_pGateway->ScreenToGlobal(point.x, point.y, 0));
  InvalidateControl();
}

void GrCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pView) m_pView->OnChar(nChar, nRepCnt, nFlags);
}

void GrCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pView) m_pView->OnKeyDown(nChar, nRepCnt, nFlags);
}

void GrCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { CWnd::OnKeyUp(nChar, nRepCnt, nFlags); }

HRESULT GrCtrl::InternalQueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArgument;
  *ppv = nullptr;
  // This answer is a bare pointer to the control: no reference is added, so the caller must not
  // release it.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  // These are answered by the gateway, so the references taken count on it and not on the control.
  if (m_pGateway && (IsEqualIID(iid, IID_ILook) || IsEqualIID(iid, IID_ILookEx) || IsEqualIID(iid, IID_IBitmap) ||
                     IsEqualIID(iid, IID_IFrame)))
    return m_pGateway->QueryInterface(iid, ppv);
  // Success with a null pointer is treated as a missing interface.
  if (CCmdTarget::InternalQueryInterface(&iid, ppv) == S_OK && *ppv) return S_OK;
  *ppv = nullptr;
  return kNoInterface;
}

OVO_NAMESPACE_END
