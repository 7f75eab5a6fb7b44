// TulCtrlDual: the dual 2D/3D control base of the control-commons library,
// over the graphics base GrCtrl. It adds the transparent-background
// property, the view as the view library's View, the request of events
// from the graphics base, design-mode drawing and the render mode with a
// repaint.
//
// The view attached to the graphics base must be a View (GetTulViewEx
// answers null otherwise).
#pragma once

#include "platform/afxctl.h"
#include "platform/wintypes.h"
#include "tulbl64/ovons.h"
#include "tulgd64/GrCtrl.h"
#include "tulvw64/View.h"

OVO_NAMESPACE_BEGIN

class TulCtrlDual : public GrCtrl {
  DECLARE_DYNAMIC(TulCtrlDual)

 public:
  // The design-mode frame colour.
  static constexpr COLORREF kDesignFrameColor = RGB(0, 0, 0);

  TulCtrlDual() = default;
  ~TulCtrlDual() override = default;

  View* GetTulViewEx() const { return dynamic_cast<View*>(GetTulView()); }

  // GrCtrl::InitControl; on success the view's window counts as
  // initialised.
  bool InitControl(CDC* pDC, bool transparent) override;
  // The solid or wireframe model; with redraw the control is invalidated.
  void SetRenderMode(bool solid, bool redraw) override;
  // Design mode: the control's rectangle in the background colour with a
  // one-pixel frame. Nothing without a DC.
  void DrawInDesignMode(CDC* pDC);
  // The graphics base reports the event kind from now on (request true) or
  // no longer.
  void RequestEvent(int kind, BOOL request) { SetNeedEventFlag(kind, request != FALSE); }
  // Forgets the extended attributes derived from the properties (the
  // stand-in keeps none).
  void ResetExAttributes() {}
  // The gateway's background transparency follows the property; the
  // control is marked modified and invalidated.
  void OnTransparentBackgroundEnabledChanged();
  // The window's size changed: the control is invalidated (the gateway
  // takes the window's size at the next paint).
  void OnSize(UINT nType, int cx, int cy);
  // The window goes: the view's window no longer counts as initialised and
  // the gateway forgets it (its settings stay).
  void OnDestroyTul();
  // Asks for a new picture (the control is invalidated).
  void UpdateView() { InvalidateControl(); }
  BOOL OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) override {
    return COleControl::OnDoVerb(iVerb, lpMsg, hWndParent, lpRect);
  }

  // The TransparBackgrEnabled property (int32 Boolean).
  int32_t m_bTransparBackgrEnabled = 0;
  // The control above is initialised (its first paint or activation
  // finished), or its initialisation is under way (int32 Booleans).
  int32_t m_bInitialized = 0;
  int32_t m_bInitInProgress = 0;
};

OVO_NAMESPACE_END
