// TulCtrlDual: initialisation, render mode, design-mode drawing and the
// transparent-background property.
#include "tulcom64/TulCtrlDual.h"

// Adds view marking, repaint requests and design-mode drawing to the graphics base. Changes of
// state go to the gateway or the base first and then invalidate the control, so the picture
// follows at a later paint. The view's window is marked when initialisation succeeds and unmarked
// when the window goes.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(TulCtrlDual, GrCtrl)

bool TulCtrlDual::InitControl(CDC* pDC, bool transparent) {
  if (!GrCtrl::InitControl(pDC, transparent)) return false;
  if (ViewBase* view = GetTulView()) view->SetWindowInitialised(true);
  return true;
}

void TulCtrlDual::SetRenderMode(bool solid, bool redraw) {
  // Passing false leaves the repaint to the line below, which asks for it only on request.
  GrCtrl::SetRenderMode(solid, false);
  if (redraw) InvalidateControl();
}

void TulCtrlDual::DrawInDesignMode(CDC* pDC) {
  HDC hdc = pDC ? pDC->GetSafeHdc() : nullptr;
  if (!hdc) return;
  int cx = 0, cy = 0;
  GetControlSize(&cx, &cy);
  const GraphicsGateway* g = GrGateway();
  HBRUSH fill = CreateSolidBrush(g ? g->GetBackground().GetBackColor() : Background::kDefaultColor);
  HPEN frame = CreatePen(PS_SOLID, 1, kDesignFrameColor);
  HGDIOBJ oldBrush = SelectObject(hdc, fill);
  HGDIOBJ oldPen = SelectObject(hdc, frame);
  Rectangle(hdc, 0, 0, cx, cy);
  // The old pen and brush go back first, because GDI objects must not be deleted while a DC still
  // has them selected.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(frame);
  DeleteObject(fill);
}

void TulCtrlDual::OnTransparentBackgroundEnabledChanged() {
  if (GraphicsGateway* g = GrGateway()) g->GetBackground().SetTransparencyEnabled(m_bTransparBackgrEnabled != 0);
  SetModifiedFlag();
  InvalidateControl();
}

void TulCtrlDual::OnSize(UINT, int, int) { InvalidateControl(); }

void TulCtrlDual::OnDestroyTul() {
  if (ViewBase* view = GetTulView()) view->SetWindowInitialised(false);
  if (GraphicsGateway* gateway = GrGateway()) gateway->Detach();
}

OVO_NAMESPACE_END
