// GraphicsGateway: the per-view access to rendering: background, enable
// flags, Boolean render modes, the eye frame and view volume, the window
// or off-screen picture, and the COM parts ILook, ILookEx and IBitmap.
//
// Background: a colour (COLORREF, bits above the low 24 refused) and a
// transparency switch; a transparent background leaves the DC's own pixels
// wherever the picture shows the background colour.
//
// Enable flags: a bitmask; kFlagMakeCurrent (512) asks the control to make
// the first entity current after a load, kFlagPerspective (2048) makes the
// view volume perspective, kFlagAttribute (4096) is the host's Boolean
// attribute 1. Every other bit is kept and means nothing here.
//
// Render modes: Boolean modes kept by number; kModeNormals (1) draws the
// triangles' normals, kModeVirtual (17) renders off-screen. The medium is
// 0 for the window, 1 for the off-screen bitmap.
//
// View: a Frustum (eye frame of Frame's convention, orthographic unless
// kFlagPerspective) sized to the window: the default volume
// (FitViewVolume) of the attached model's box, recomputed by ResetView and
// OnModelReplaced, and kept at the window's aspect when the size changes
// (the height of the cross-section stays).
//
// Initialisation: Initialize with a size gives IsInitOK; Detach forgets the
// window (IsInitOK false) and keeps the settings. IsWorking is true while a
// render runs (a render asked for inside it does nothing and answers
// false). The model, view object and message sink are not owned (the sink
// holds one reference until replaced or the gateway is destroyed).
//
// COM (RefObj counting; the control holds the gateway through its view):
// QueryInterface answers ILook (XLook), ILookEx (XLookEx), IBitmap
// (XBitmap), IFrame (a FrameOI wrapper over the eye frame, which must not
// outlive the gateway) and IID_NativeObject (the gateway, no reference);
// others 0x80004002. Null out pointers 0x8002000F; rejected arguments
// 0x8002000F; IBitmap without a picture 0x8000FFFF.
#pragma once

#include <functional>
#include <map>

#include "platform/com.h"
#include "platform/gdi.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulgd64/CGC.h"
#include "tulgd64/Movement.h"
#include "tulgd64/SoftRenderer.h"
#include "tulgme64/Model.h"
#include "tulmt64/Frustum.h"

OVO_NAMESPACE_BEGIN

class Background {
 public:
  static constexpr COLORREF kDefaultColor = RGB(198, 249, 255);  // (0.78, 0.98, 1.0)
  COLORREF GetBackColor() const { return m_color; }
  // False (unchanged) for a value with bits above the low 24.
  bool SetBackColor(COLORREF color);
  bool IsTransparencyEnabled() const { return m_bTransparent; }
  void SetTransparencyEnabled(bool on) { m_bTransparent = on; }

 private:
  COLORREF m_color = kDefaultColor;
  bool m_bTransparent = false;
};

class GraphicsGateway : public RefObj {
  DECLARE_DYNAMIC(GraphicsGateway)

 public:
  static constexpr DWORD kFlagMakeCurrent = 512;
  static constexpr DWORD kFlagPerspective = 2048;
  static constexpr DWORD kFlagAttribute = 4096;
  static constexpr int kModeNormals = 1;
  static constexpr int kModeVirtual = 17;
  static constexpr int kMediumWindow = 0;
  static constexpr int kMediumOffScreen = 1;

  // Called at each drawing stage of a render with the stage's context.
  using StageSink = std::function<void(CGC& gc, void* data)>;

  GraphicsGateway();
  GraphicsGateway(const GraphicsGateway&) = delete;
  GraphicsGateway& operator=(const GraphicsGateway&) = delete;
  ~GraphicsGateway() override;

  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  Background& GetBackground() { return m_background; }
  const Background& GetBackground() const { return m_background; }

  void Enable(DWORD flags, bool on);
  bool GetEnableFlag(DWORD flags) const { return (m_dwFlags & flags) == flags; }
  DWORD GetEnableFlags() const { return m_dwFlags; }

  bool GetRenderMode(int mode) const;
  void SetRenderMode(int mode, bool on);
  int GetMedium() const { return m_nMedium; }
  // False (unchanged) for a medium other than 0 and 1.
  bool SetMedium(int medium);

  void AttachModel(Model* model) { m_pModel = model; }
  Model* GetModel() const { return m_pModel; }
  void AttachView(CObject* view) { m_pView = view; }
  CObject* GetView() const { return m_pView; }
  // Keeps the sink with one reference (null lets go).
  void AttachViewMessageSink(IUnknown* sink);
  IUnknown* GetViewMessageSink() const { return m_pSink; }
  void SetStageSink(StageSink sink) { m_stageSink = std::move(sink); }

  // Ready for a window (or off-screen picture) of that size; false for a
  // size outside 1 to SoftRenderer::kMaxSide.
  bool Initialize(int width, int height);
  bool IsInitOK() const { return m_bInit; }
  bool IsWorking() const { return m_bWorking; }
  void Detach() { m_bInit = false; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  // Keeps the cross-section's height, widens to the new aspect; false for
  // a size outside 1 to SoftRenderer::kMaxSide.
  bool SetWindowSize(int width, int height);

  // The eye frame and the whole view volume.
  const Frame& GetEyeFrame() const { return m_view.GetFrame(); }
  void SetEyeFrame(const Frame& eye) { m_view.SetFrame(eye); }
  void GetViewConfig(Frustum& view) const { view = m_view; }
  // False (unchanged) for a volume whose cross-section is not positive.
  bool SetViewConfig(const Frustum& view);
  // The default volume of the model's box (or of the unit cube); with
  // orientation also a top view (Frame::ResetOrientation).
  void ResetView(bool orientation);
  // Model units per pixel across the window at the target distance.
  double GetPixelSize() const;
  // The model was replaced or reloaded: cached meshes go, the view volume
  // fits the new model. The two words are reserved (0).
  void OnModelReplaced(int reserved0, int reserved1);

  // Renders the model into the memory DC over bounds (its size becomes the
  // window size), then runs the stages 1 and 3. False when not initialised,
  // already working, or the DC refuses the picture.
  bool Draw(HDC hdc, const RECT& bounds);
  // Renders the off-screen picture at the window size (IBitmap reads it);
  // with a DC also copies it there at (0, 0). False when not initialised or
  // already working.
  bool RenderOffScreen(HDC hdc);
  // Frees the off-screen picture and its GDI bitmap (IBitmap answers
  // 0x8000FFFF until the next render); size, medium and settings stay.
  void ReleaseOffScreen();
  // The last picture as a GDI bitmap compatible with the device context
  // (the screen's when null): made on first demand after each render and
  // kept by the gateway (freed by the next render, ReleaseOffScreen and the
  // destructor; callers do not delete it). Null without a picture.
  HBITMAP GetOffScreenBitmap(HDC hdc);
  // Fills the window's rectangle of the DC with the background colour; the
  // code (the message the system would show) and data are not used. False
  // without a DC.
  bool SafeModeDraw(HDC hdc, int code, void* data);

  // Navigation (ILook and the control's mouse handlers): global vectors,
  // angles in radians about an axis through the target.
  void Translate(const SMat& v);
  bool Rotate(double angle, const SMat& axis);
  bool Zoom(double scale);
  bool ZoomAt(double scale, const SMat& fixed);
  // The point under the pixel at depth distance (the target distance when
  // distance is not positive).
  SMat ScreenToGlobal(double x, double y, double distance) const;
  // False for a point behind a perspective eye.
  bool GlobalToScreen(const SMat& p, int& x, int& y) const;

  // The factor on the view's meshing deflection (the scene's user
  // deviation factor); false (unchanged) unless in [0.001, 1000].
  bool SetDeviationFactor(double factor);
  double GetDeviationFactor() const { return m_dDeviation; }

  // The movement the view's drag asks for (the view library sets it before
  // it sends its movement message to the view's message sink).
  Movement& GetMovement() { return m_movement; }
  SoftRenderer& GetRenderer() { return m_renderer; }
  CGC& GetGC() { return m_gc; }

  class XLook : public ILook {
   public:
    explicit XLook(GraphicsGateway* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Translate(double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE Rotate(double angle, double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE Zoom(double scale) override;
    HRESULT STDMETHODCALLTYPE ZoomEx(double scale, double cx, double cy, double cz) override;
    HRESULT STDMETHODCALLTYPE GetViewingVolume(int axis, double* minimum, double* maximum) override;
    HRESULT STDMETHODCALLTYPE SetViewingVolume(int axis, double minimum, double maximum) override;

   private:
    GraphicsGateway* m_pOwner;
  } m_xLook{this};

  class XLookEx : public ILookEx {
   public:
    explicit XLookEx(GraphicsGateway* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE ScreenTo3D(int x, int y, VynPoint* point) override;
    HRESULT STDMETHODCALLTYPE ScreenTo3DEx(int x, int y, double distance, VynPoint* point) override;
    HRESULT STDMETHODCALLTYPE ProjectToScreen(VynPoint* point, int* x, int* y) override;
    HRESULT STDMETHODCALLTYPE ScreenToEyeFrame(int x, int y, double* ex, double* ey) override;

   private:
    GraphicsGateway* m_pOwner;
  } m_xLookEx{this};

  class XBitmap : public IBitmap {
   public:
    explicit XBitmap(GraphicsGateway* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetInfo(TulBitmap* info) override;
    HRESULT STDMETHODCALLTYPE GetBits(IBlob** bits) override;
    HRESULT STDMETHODCALLTYPE GetPixel(int x, int y, ULONG* color) override;

   private:
    GraphicsGateway* m_pOwner;
  } m_xBitmap{this};

 private:
  SoftRenderer::Options RenderOptions() const;
  void DropOffScreenBitmap();
  void RunStages(HDC hdc);

  Background m_background;
  DWORD m_dwFlags = 0;
  std::map<int, bool> m_modes;
  int m_nMedium = kMediumWindow;
  Model* m_pModel = nullptr;
  CObject* m_pView = nullptr;
  IUnknown* m_pSink = nullptr;
  StageSink m_stageSink;
  bool m_bInit = false;
  bool m_bWorking = false;
  int m_nWidth = 300;
  int m_nHeight = 250;
  Frustum m_view;
  double m_dDeviation = 1;
  SoftRenderer m_renderer;
  HBITMAP m_hOffScreen = nullptr;
  Movement m_movement;
  CGC m_gc;
};

OVO_NAMESPACE_END
