// GrCtrl: the graphics base of the control chain (over TulCtrl and the
// class library's COleControl): it holds the drawable model, the graphics
// gateway (the "driver") and the view, paints through the gateway, renders
// off-screen, runs the drawing stages with the client's own drawing, and
// navigates the eye with the mouse.
//
// Ownership: the model, gateway and view are attached with one reference
// each (RefObj) and released when replaced or with the control. The
// gateway's stage sink points at this control while it is attached.
//
// Mouse: dragging with the left button turns the eye about the target
// (kRotatePerPixel radians per pixel: across the screen about the eye's y
// axis, up and down about its x axis); with the right button, or the left
// one and Shift, it moves the eye across the screen so that the model
// follows the cursor; the wheel zooms by kZoomPerNotch per notch of 120
// about the point under the cursor. Each move that changes the eye
// invalidates the control.
//
// The initialisation-request byte: set at construction and by a host that
// wants the next paint to initialise the control; the control above clears
// it once the gateway is initialised.
#pragma once

#include <set>
#include <string>

#include "platform/afxctl.h"
#include "platform/com.h"
#include "tulbl64/ovons.h"
#include "tulgd64/CGC.h"
#include "tulgd64/GraphicsGateway.h"
#include "tulgd64/ModelRend.h"
#include "tulgd64/ViewBase.h"
#include "tulmod64/TulCtrl.h"

OVO_NAMESPACE_BEGIN

class GrCtrl : public TulCtrl {
  DECLARE_DYNAMIC(GrCtrl)

 public:
  static constexpr double kRotatePerPixel = TUL_PI / 360;
  static constexpr double kZoomPerNotch = 1.25;
  enum EViewType : int { eViewType2D = 2, eViewType3D = 3 };

  GrCtrl();
  ~GrCtrl() override;

  // Attaching takes a reference and lets go of the one held before; the
  // gateway also gets the model (AttachModel, AttachGLDriver in any order).
  void AttachModel(ModelRend* model);
  ModelRend* GetModelRend() const { return m_pModel; }
  void AttachGLDriver(GraphicsGateway* gateway);
  virtual GraphicsGateway* GrGateway() const { return m_pGateway; }
  void AttachTulView(ViewBase* view);
  ViewBase* GetTulView() const { return m_pView; }

  int GetViewType() const { return m_nViewType; }
  void SetViewType(int type) { m_nViewType = type; }

  // What the graphics base can do now. 0: let the class library handle
  // mouse input (a gateway is attached); other codes false.
  bool CanDo(int what) const;
  // Whether Open CASCADE's own viewer would be initialised: never here
  // (the software renderer draws); false whatever is asked.
  bool CanDoOcc(bool ask) const;

  // Readies the gateway for the control's size (or, off-screen, the size
  // set up before) with the background transparent when asked; the first
  // time also fits the view volume to the model. False without a gateway
  // or with a size the gateway refuses.
  virtual bool InitControl(CDC* pDC, bool transparent);
  // The gateway's picture over the bounds; without an initialised gateway
  // the background colour (SafeModeDraw).
  void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid) override;
  // Off-screen render at the off-screen size (the medium becomes 1); with a
  // DC the picture is also copied there. path names the model (the
  // information text of a virtual picture; not read here). False without
  // an initialised gateway.
  bool RenderVirtual(CDC* pDC, const std::string& path);
  // The off-screen picture's size; the gateway is initialised for it and
  // its medium becomes 1. False without a gateway or for a refused size.
  bool SetupOffScreenRendering(int width, int height);

  // Client drawing: while requested, stage 1 of a render runs between
  // BeginClientDraw and EndClientDraw (the DC's state saved and restored).
  void RequestClientDraw(bool request) { m_bClientDraw = request; }
  bool IsClientDrawRequested() const { return m_bClientDraw; }
  void BeginClientDraw(CGC& gc);
  void EndClientDraw(CGC& gc);
  bool IsInClientDraw() const { return m_nSavedDC != 0; }
  // Called at each stage of a render (CGC::GetStage); nothing here.
  virtual void OnDrawStage(CGC& gc, void* data);

  // Solid (surface type 1) or wireframe (4) for the model; with redraw
  // the control is invalidated.
  virtual void SetRenderMode(bool solid, bool redraw);

  BYTE GetInitRequest() const { return m_byInitRequest; }
  void SetInitRequest(BYTE request) { m_byInitRequest = request; }

  // The gateway's medium (0 window, 1 off-screen); -1 without a gateway.
  int GetMedium() const;
  bool SetMedium(int medium);

  // Events the graphics base was asked to report (by number).
  void SetNeedEventFlag(int event, bool need);
  bool GetNeedEventFlag(int event) const { return m_needEvents.count(event) != 0; }

  // Mouse navigation (above); point in client pixels.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnMouseWheel(UINT nFlags, short delta, CPoint point);
  // Characters and keys go to the view (ViewBase's handlers); key up to
  // the window's default handling.
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

  // The gateway's interfaces (ILook, ILookEx, IBitmap, IFrame),
  // IID_NativeObject (this control, no reference), then the class
  // library's interface map. Null out pointer 0x8002000F; none 0x80004002.
  HRESULT InternalQueryInterface(REFIID iid, void** ppv);

 private:
  enum class Drag { None, Rotate, Pan };
  void BeginDrag(Drag drag, CPoint point);

  ModelRend* m_pModel = nullptr;
  GraphicsGateway* m_pGateway = nullptr;
  ViewBase* m_pView = nullptr;
  int m_nViewType = eViewType3D;
  bool m_bFitted = false;
  bool m_bClientDraw = false;
  int m_nSavedDC = 0;
  BYTE m_byInitRequest = 1;
  int m_nOffWidth = 0;
  int m_nOffHeight = 0;
  std::set<int> m_needEvents;
  Drag m_drag = Drag::None;
  CPoint m_lastPoint;
};

OVO_NAMESPACE_END
