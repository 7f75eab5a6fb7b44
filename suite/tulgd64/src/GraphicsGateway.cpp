// GraphicsGateway: settings, view volume, navigation, window and off-screen
// rendering; its ILook, ILookEx and IBitmap parts; Background.
#include "tulgd64/GraphicsGateway.h"

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/comimpl.h"
#include "tulbl64/nativeobject.h"
#include "tulgd64/ViewVolume.h"
#include "tulmt64/FrameOI.h"

// Holds the view volume, render settings and off-screen picture of a 3D view and exposes them as
// COM parts. Navigation changes only m_view; the next Draw or RenderOffScreen sends model and view
// through the software renderer, copies the picture to the DC if there is one, and then runs the
// client and info stages on it. Initialize must succeed before either renders. The XLook, XLookEx
// and XBitmap parts share the gateway's reference count, and XBitmap reads the picture the
// renderer last left.
OVO_NAMESPACE_BEGIN

namespace {

constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002);
constexpr HRESULT kNotAttached = static_cast<HRESULT>(0x8000FFFF);
constexpr double kDegree = TUL_PI / 180;

// The upper limit is the renderer's largest side.
bool ValidSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= SoftRenderer::kMaxSide && height <= SoftRenderer::kMaxSide;
}

// The pixels of an off-screen picture as a block of bytes (a copy).
class PixelBlob : public ComObject<IBlob, IID_IBlob> {
 public:
  explicit PixelBlob(const std::vector<std::uint32_t>& pixels)
      : m_bytes(reinterpret_cast<const BYTE*>(pixels.data()),
                reinterpret_cast<const BYTE*>(pixels.data()) + pixels.size() * 4) {}
  HRESULT STDMETHODCALLTYPE GetSize(ULONG* size) override {
    if (!size) return kBadArgument;
    *size = static_cast<ULONG>(m_bytes.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULONG size) override {
    m_bytes.resize(size);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyTo(ULONG size, BYTE* data) override {
    if (!data && size > 0) return kBadArgument;
    // Copies the smaller of the two sizes: with 100 bytes held and 400 asked for, 100 are written
    // and the rest of the caller's buffer stays untouched.
    const size_t n = std::min<size_t>(size, m_bytes.size());
    if (n > 0) std::memcpy(data, m_bytes.data(), n);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyFrom(ULONG size, BYTE* data) override {
    if (!data && size > 0) return kBadArgument;
    m_bytes.assign(data, data + size);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clear() override {
    m_bytes.clear();
    return S_OK;
  }

 private:
  std::vector<BYTE> m_bytes;
};

}  // namespace

bool Background::SetBackColor(COLORREF color) {
  // A plain RGB value has a zero top byte. Palette forms and CLR_INVALID have bits there and are
  // refused, leaving the colour as it was.
  if ((color & 0xFF000000u) != 0) return false;
  m_color = color;
  return true;
}

IMPLEMENT_DYNAMIC(GraphicsGateway, RefObj)

GraphicsGateway::GraphicsGateway() { ResetView(true); }

GraphicsGateway::~GraphicsGateway() {
  if (m_pSink) m_pSink->Release();
  DropOffScreenBitmap();
}

void GraphicsGateway::DropOffScreenBitmap() {
  if (m_hOffScreen) DeleteObject(m_hOffScreen);
  m_hOffScreen = nullptr;
}

void GraphicsGateway::ReleaseOffScreen() {
  // The bitmap is a copy of the renderer's picture, so both go together; GetOffScreenBitmap then
  // gives null until something is rendered again.
  DropOffScreenBitmap();
  m_renderer.ReleaseImage();
}

HBITMAP GraphicsGateway::GetOffScreenBitmap(HDC hdc) {
  // The gateway owns this bitmap and hands out the same one until the next drawing or
  // ReleaseOffScreen deletes it. Callers must not delete it or keep it longer.
  if (m_hOffScreen) return m_hOffScreen;
  if (m_renderer.GetPixels().empty()) return nullptr;
  HDC mem = CreateCompatibleDC(hdc);
  if (!mem) return nullptr;
  HBITMAP bitmap = CreateCompatibleBitmap(hdc ? hdc : mem, m_renderer.GetWidth(), m_renderer.GetHeight());
  bool ok = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    ok = m_renderer.Blit(mem, 0, 0, false);
    // The bitmap has to leave the memory DC before that DC is deleted and before others can select
    // it.
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  if (!ok) {
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  m_hOffScreen = bitmap;
  return m_hOffScreen;
}

HRESULT GraphicsGateway::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kBadArgument;
  *ppv = nullptr;
  // The parts are members of the gateway, so their pointers stay valid just as long as the gateway
  // does; the AddRef at the end covers that.
  if (IsEqualIID(iid, IID_ILook)) {
    *ppv = static_cast<ILook*>(&m_xLook);
  } else if (IsEqualIID(iid, IID_ILookEx)) {
    *ppv = static_cast<ILookEx*>(&m_xLookEx);
  } else if (IsEqualIID(iid, IID_IBitmap)) {
    *ppv = static_cast<IBitmap*>(&m_xBitmap);
  } else if (IsEqualIID(iid, IID_IFrame)) {
    auto* w = new (std::nothrow) FrameOI(&m_view.GetFrame());
    if (!w) return E_OUTOFMEMORY;
    return w->QueryInterface(iid, ppv);
  } else if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    // Returns before the AddRef below: the native pointer is borrowed, not counted.
    return S_OK;
  } else {
    return kNoInterface;
  }
  AddRef();
  return S_OK;
}

void GraphicsGateway::Enable(DWORD flags, bool on) {
  const bool wasPerspective = GetEnableFlag(kFlagPerspective);
  m_dwFlags = on ? (m_dwFlags | flags) : (m_dwFlags & ~flags);
  // Flags other than perspective leave the view volume alone.
  if (GetEnableFlag(kFlagPerspective) != wasPerspective) {
    // Fitted orthographic depths run from 0 to 4r. Far / 400 then gives r / 100, the same near
    // depth a perspective fit uses.
    m_view.SetOrtho(!GetEnableFlag(kFlagPerspective));
    // A perspective volume needs a near depth in front of the eye.
    if (!m_view.IsOrtho() && !(m_view.GetNear() > 0))
      m_view.SetVolume(m_view.GetHalfWidth(), m_view.GetHalfHeight(), m_view.GetFar() / 400, m_view.GetFar());
  }
}

bool GraphicsGateway::GetRenderMode(int mode) const {
  // A mode that was never set reads as off, and find keeps the query from adding an entry.
  auto it = m_modes.find(mode);
  return it != m_modes.end() && it->second;
}

void GraphicsGateway::SetRenderMode(int mode, bool on) { m_modes[mode] = on; }

bool GraphicsGateway::SetMedium(int medium) {
  if (medium != kMediumWindow && medium != kMediumOffScreen) return false;
  m_nMedium = medium;
  return true;
}

void GraphicsGateway::AttachViewMessageSink(IUnknown* sink) {
  // Taken before the old sink is released, so attaching the same sink twice keeps it alive. Null
  // detaches.
  if (sink) sink->AddRef();
  if (m_pSink) m_pSink->Release();
  m_pSink = sink;
}

bool GraphicsGateway::Initialize(int width, int height) {
  // A refused size leaves m_bInit as it was, so a gateway that was already initialised stays
  // usable.
  if (!SetWindowSize(width, height)) return false;
  m_bInit = true;
  return true;
}

bool GraphicsGateway::SetWindowSize(int width, int height) {
  if (!ValidSize(width, height)) return false;
  if (width != m_nWidth || height != m_nHeight) {
    // The height of the view is kept and its width follows the window's aspect, so pixels stay
    // square: a half height of 2 in an 800 by 400 window gives a half width of 4. An unchanged
    // size leaves the volume alone, including one set to another aspect.
    const double hh = m_view.GetHalfHeight();
    m_view.SetVolume(hh * width / height, hh, m_view.GetNear(), m_view.GetFar());
    m_nWidth = width;
    m_nHeight = height;
  }
  return true;
}

bool GraphicsGateway::SetViewConfig(const Frustum& view) {
  // The new values are tried on a copy, so a refused volume or target distance leaves the current
  // view whole.
  Frustum checked = m_view;
  checked.SetFrame(view.GetFrame());
  checked.SetOrtho(view.IsOrtho());
  if (!checked.SetVolume(view.GetHalfWidth(), view.GetHalfHeight(), view.GetNear(), view.GetFar()) ||
      !checked.SetTargetDistance(view.GetTargetDistance()))
    return false;
  m_view = checked;
  return true;
}

void GraphicsGateway::ResetView(bool orientation) {
  if (orientation) m_view.GetFrame().ResetOrientation();
  // The projection has to be set before the fit, because FitViewVolume chooses the near depth by
  // it.
  m_view.SetOrtho(!GetEnableFlag(kFlagPerspective));
  SMat lo(1, 1, 1), hi(0, 0, 0);  // empty: the unit cube at the origin
  if (m_pModel) m_pModel->GetBox(lo, hi);
  FitViewVolume(m_view, lo, hi, m_nWidth, m_nHeight);
}

// World units per pixel across the view, in perspective at the target's depth: a half width of 5
// in a window 500 pixels wide gives 0.02.
double GraphicsGateway::GetPixelSize() const { return 2 * m_view.GetHalfWidth() / m_nWidth; }

void GraphicsGateway::OnModelReplaced(int, int) {
  // What was cached for the old model must not be drawn for the new one. The view is fitted to the
  // new box but keeps its orientation.
  m_renderer.GetCache().Clear();
  ResetView(false);
}

SoftRenderer::Options GraphicsGateway::RenderOptions() const {
  SoftRenderer::Options o;
  o.background = m_background.GetBackColor();
  o.normals = GetRenderMode(kModeNormals);
  o.deviationFactor = m_dDeviation;
  return o;
}

bool GraphicsGateway::SetDeviationFactor(double factor) {
  // Written as a negated range test so that NaN is refused too. TUL_TOL lets the end values pass
  // in spite of rounding.
  if (!(factor >= 0.001 - TUL_TOL && factor <= 1000.0 + TUL_TOL)) return false;
  m_dDeviation = factor;
  return true;
}

void GraphicsGateway::RunStages(HDC hdc) {
  if (!m_stageSink) return;
  // The context carries the DC just while the sink runs. It is cleared afterwards, since the DC
  // belongs to the caller and may be gone by the next drawing.
  m_gc.SetDC(hdc);
  for (int stage : {CGC::eStageClient, CGC::eStageInfo}) {
    m_gc.SetStage(stage);
    m_stageSink(m_gc, nullptr);
  }
  m_gc.SetStage(CGC::eStageNone);
  m_gc.SetDC(nullptr);
}

bool GraphicsGateway::Draw(HDC hdc, const RECT& bounds) {
  // m_bWorking stops re-entry: a stage handler that asks for another drawing gets false instead of
  // changing the picture being drawn.
  if (!m_bInit || m_bWorking || !hdc) return false;
  // The cached bitmap shows the previous picture, so it goes before the renderer makes a new one.
  DropOffScreenBitmap();
  // The view takes the size of the bounds, so bounds from 10 to 650 across render 640 pixels wide.
  if (!SetWindowSize(bounds.right - bounds.left, bounds.bottom - bounds.top)) return false;
  m_bWorking = true;
  bool ok = m_renderer.Render(m_pModel, m_view, m_nWidth, m_nHeight, RenderOptions()) &&
            m_renderer.Blit(hdc, bounds.left, bounds.top, m_background.IsTransparencyEnabled());
  if (ok) RunStages(hdc);
  m_bWorking = false;
  return ok;
}

bool GraphicsGateway::RenderOffScreen(HDC hdc) {
  if (!m_bInit || m_bWorking) return false;
  DropOffScreenBitmap();
  m_bWorking = true;
  bool ok = m_renderer.Render(m_pModel, m_view, m_nWidth, m_nHeight, RenderOptions());
  // Without a DC the picture is still rendered and can be read through XBitmap or
  // GetOffScreenBitmap, but the stages do not run.
  if (ok && hdc) {
    ok = m_renderer.Blit(hdc, 0, 0, m_background.IsTransparencyEnabled());
    if (ok) RunStages(hdc);
  }
  m_bWorking = false;
  return ok;
}

// The fallback needs neither a model nor a successful Initialize: it fills the window area with
// the background colour.
bool GraphicsGateway::SafeModeDraw(HDC hdc, int, void*) {
  if (!hdc) return false;
  HBRUSH brush = CreateSolidBrush(m_background.GetBackColor());
  const RECT r{0, 0, m_nWidth, m_nHeight};
  const bool ok = FillRect(hdc, &r, brush) != 0;
  DeleteObject(brush);
  return ok;
}

// Moves the eye by a vector in global axes, and the target moves with it because the target
// distance stays the same.
void GraphicsGateway::Translate(const SMat& v) {
  Frame eye = m_view.GetFrame();
  eye.SetOrigin(eye.GetOrigin() + v);
  m_view.SetFrame(eye);
}

bool GraphicsGateway::Rotate(double angle, const SMat& axis) {
  SMat dir = axis;
  // Refuses an angle that is not finite or an axis that cannot be normalised, before the view is
  // touched.
  if (!std::isfinite(angle) || !dir.Normalize()) return false;
  const Frame& eye = m_view.GetFrame();
  // The eye looks along its negative z axis, so the target lies that way. Turning about an axis
  // through it swings the eye round the model while the target keeps its place and distance.
  const SMat target = eye.GetOrigin() - eye.GetAxis(2) * m_view.GetTargetDistance();
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(target.Pnt(), gp_Dir(dir.Vec())), angle);
  m_view.SetFrame(Frame(eye.GetAx3().Transformed(turn)));
  return true;
}

bool GraphicsGateway::Zoom(double scale) {
  // The scale is a divisor below, so it must be above 0; 2 halves the half extents and shows
  // things twice as large. Depths and eye stay the same.
  if (!std::isfinite(scale) || !(scale > 0)) return false;
  return m_view.SetVolume(m_view.GetHalfWidth() / scale, m_view.GetHalfHeight() / scale, m_view.GetNear(),
                          m_view.GetFar());
}

bool GraphicsGateway::ZoomAt(double scale, const SMat& fixed) {
  const Frame before = m_view.GetFrame();
  if (!Zoom(scale)) return false;
  // Move the eye across the screen so that the fixed point keeps its place.
  const SMat local = before.ToLocal(fixed);
  // With scale 2, k is 0.5. A point at local x 4 in a half width of 10 sits at 0.4 of it; the eye
  // moves 2, the point is then at 2 in a half width of 5, again 0.4.
  const double k = 1 - 1 / scale;
  Translate(before.GetAxis(0) * (local.x * k) + before.GetAxis(1) * (local.y * k));
  return true;
}

SMat GraphicsGateway::ScreenToGlobal(double x, double y, double distance) const {
  const double target = m_view.GetTargetDistance();
  // A distance of 0 or less means the target's depth.
  const double d = distance > 0 ? distance : target;
  // The half pixel aims at the pixel's centre: x 50 of 100 gives 0.01, which is 0.1 for a half
  // width of 10. Screen y runs down and eye y up, so the next line is mirrored.
  double ex = ((x + 0.5) / m_nWidth * 2 - 1) * m_view.GetHalfWidth();
  double ey = (1 - (y + 0.5) / m_nHeight * 2) * m_view.GetHalfHeight();
  if (!m_view.IsOrtho()) {
    // The half extents hold at the target; in perspective the offset grows with depth, so twice
    // the target distance doubles it.
    ex *= d / target;
    ey *= d / target;
  }
  return m_view.GetFrame().ToGlobal(SMat(ex, ey, -d));
}

bool GraphicsGateway::GlobalToScreen(const SMat& p, int& x, int& y) const {
  SMat v;
  if (!m_view.Project(p, v)) return false;
  // Projected coordinates run from -1 to 1 across the view, so 0.01 in 100 pixels gives 50.5 and
  // floor picks pixel 50, undoing the half pixel of ScreenToGlobal. Points off the window give
  // numbers outside it and not a failure.
  const double sx = std::floor((v.x + 1) * 0.5 * m_nWidth), sy = std::floor((1 - v.y) * 0.5 * m_nHeight);
  // Keeps the casts within the range of int; the negated form also catches NaN. The caller's x and
  // y are written only on success.
  if (!(std::abs(sx) < 2e9) || !(std::abs(sy) < 2e9)) return false;
  x = static_cast<int>(sx);
  y = static_cast<int>(sy);
  return true;
}

// ---------------------------------------------------------------- XLook

HRESULT GraphicsGateway::XLook::QueryInterface(REFIID riid, void** ppv) {
  // The gateway's own QueryInterface has no branch for IUnknown, so the part answers that itself
  // and passes the rest on.
  if (ppv && IsEqualIID(riid, IID_IUnknown)) {
    *ppv = static_cast<ILook*>(this);
    AddRef();
    return S_OK;
  }
  return m_pOwner->QueryInterface(riid, ppv);
}
// Counting goes to the gateway, so a client holding just this part keeps the whole gateway alive.
ULONG GraphicsGateway::XLook::AddRef() { return m_pOwner->AddRef(); }
ULONG GraphicsGateway::XLook::Release() { return m_pOwner->Release(); }

HRESULT GraphicsGateway::XLook::Translate(double x, double y, double z) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return kBadArgument;
  m_pOwner->Translate(SMat(x, y, z));
  return S_OK;
}

HRESULT GraphicsGateway::XLook::Rotate(double angle, double x, double y, double z) {
  // The interface takes degrees and the gateway radians: 180 becomes pi.
  return m_pOwner->Rotate(angle * kDegree, SMat(x, y, z)) ? S_OK : kBadArgument;
}

HRESULT GraphicsGateway::XLook::Zoom(double scale) { return m_pOwner->Zoom(scale) ? S_OK : kBadArgument; }

HRESULT GraphicsGateway::XLook::ZoomEx(double scale, double cx, double cy, double cz) {
  return m_pOwner->ZoomAt(scale, SMat(cx, cy, cz)) ? S_OK : kBadArgument;
}

HRESULT GraphicsGateway::XLook::GetViewingVolume(int axis, double* minimum, double* maximum) {
  if (!minimum || !maximum) return kBadArgument;
  // Axes 0 and 1 are half extents around the screen centre, so their ranges are symmetric; axis 2
  // gives the depths in front of the eye.
  const Frustum& v = m_pOwner->m_view;
  switch (axis) {
    case 0: *minimum = -v.GetHalfWidth(), *maximum = v.GetHalfWidth(); return S_OK;
    case 1: *minimum = -v.GetHalfHeight(), *maximum = v.GetHalfHeight(); return S_OK;
    case 2: *minimum = v.GetNear(), *maximum = v.GetFar(); return S_OK;
    default: return kBadArgument;
  }
}

HRESULT GraphicsGateway::XLook::SetViewingVolume(int axis, double minimum, double maximum) {
  if (axis < 0 || axis > 2 || !std::isfinite(minimum) || !std::isfinite(maximum) || !(minimum < maximum))
    return kBadArgument;
  Frustum& v = m_pOwner->m_view;
  // Depths are stored as given, without moving the eye.
  if (axis == 2) return v.SetVolume(v.GetHalfWidth(), v.GetHalfHeight(), minimum, maximum) ? S_OK : kBadArgument;
  // Across or up the screen: the range's middle comes to the screen centre.
  const double half = (maximum - minimum) / 2, mid = (maximum + minimum) / 2;
  const bool ok = axis == 0 ? v.SetVolume(half, v.GetHalfHeight(), v.GetNear(), v.GetFar())
                            : v.SetVolume(v.GetHalfWidth(), half, v.GetNear(), v.GetFar());
  if (!ok) return kBadArgument;
  // A range of -2 to 6 across gives a half width of 4 and moves the eye 2 along its x axis.
  // GetViewingVolume then reports -4 to 4, since it measures from the new centre.
  m_pOwner->Translate(v.GetFrame().GetAxis(axis) * mid);
  return S_OK;
}

// ---------------------------------------------------------------- XLookEx

HRESULT GraphicsGateway::XLookEx::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && IsEqualIID(riid, IID_IUnknown)) {
    *ppv = static_cast<ILookEx*>(this);
    AddRef();
    return S_OK;
  }
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG GraphicsGateway::XLookEx::AddRef() { return m_pOwner->AddRef(); }
ULONG GraphicsGateway::XLookEx::Release() { return m_pOwner->Release(); }

HRESULT GraphicsGateway::XLookEx::ScreenTo3D(int x, int y, VynPoint* point) {
  // Distance 0 stands for the target's depth.
  return ScreenTo3DEx(x, y, 0, point);
}

HRESULT GraphicsGateway::XLookEx::ScreenTo3DEx(int x, int y, double distance, VynPoint* point) {
  if (!point || !std::isfinite(distance)) return kBadArgument;
  const SMat p = m_pOwner->ScreenToGlobal(x, y, distance);
  point->x[0] = p.x;
  point->x[1] = p.y;
  point->x[2] = p.z;
  return S_OK;
}

HRESULT GraphicsGateway::XLookEx::ProjectToScreen(VynPoint* point, int* x, int* y) {
  if (!point || !x || !y) return kBadArgument;
  // A point that cannot be projected comes back as a bad argument, with x and y unchanged.
  return m_pOwner->GlobalToScreen(SMat(point->x[0], point->x[1], point->x[2]), *x, *y) ? S_OK : kBadArgument;
}

HRESULT GraphicsGateway::XLookEx::ScreenToEyeFrame(int x, int y, double* ex, double* ey) {
  if (!ex || !ey) return kBadArgument;
  // The same pixel-centre mapping as ScreenToGlobal, but left in the eye's axes and without the
  // perspective scaling, so the offsets hold at the target's depth.
  const GraphicsGateway& g = *m_pOwner;
  *ex = ((x + 0.5) / g.m_nWidth * 2 - 1) * g.m_view.GetHalfWidth();
  *ey = (1 - (y + 0.5) / g.m_nHeight * 2) * g.m_view.GetHalfHeight();
  return S_OK;
}

// ---------------------------------------------------------------- XBitmap

HRESULT GraphicsGateway::XBitmap::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && IsEqualIID(riid, IID_IUnknown)) {
    *ppv = static_cast<IBitmap*>(this);
    AddRef();
    return S_OK;
  }
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG GraphicsGateway::XBitmap::AddRef() { return m_pOwner->AddRef(); }
ULONG GraphicsGateway::XBitmap::Release() { return m_pOwner->Release(); }

HRESULT GraphicsGateway::XBitmap::GetInfo(TulBitmap* info) {
  if (!info) return kBadArgument;
  const SoftRenderer& r = m_pOwner->m_renderer;
  // Before a first rendering, or after ReleaseOffScreen, there is no picture to describe.
  if (r.GetPixels().empty()) return kNotAttached;
  info->type = 0;
  info->width = r.GetWidth();
  info->height = r.GetHeight();
  // Pixels of 4 bytes leave no padding at the row ends: 640 pixels make 2560 bytes.
  info->widthBytes = r.GetWidth() * 4;
  info->planes = 1;
  info->bitsPixel = 32;
  return S_OK;
}

HRESULT GraphicsGateway::XBitmap::GetBits(IBlob** bits) {
  if (!bits) return kBadArgument;
  *bits = nullptr;
  const SoftRenderer& r = m_pOwner->m_renderer;
  if (r.GetPixels().empty()) return kNotAttached;
  // The blob holds its own copy, so later renderings do not change it and it may outlive the
  // gateway.
  auto* blob = new (std::nothrow) PixelBlob(r.GetPixels());
  if (!blob) return E_OUTOFMEMORY;
  *bits = blob;  // the creation reference goes to the caller
  return S_OK;
}

HRESULT GraphicsGateway::XBitmap::GetPixel(int x, int y, ULONG* color) {
  if (!color) return kBadArgument;
  const SoftRenderer& r = m_pOwner->m_renderer;
  if (r.GetPixels().empty()) return kNotAttached;
  const COLORREF c = r.GetPixel(x, y);
  // The renderer's CLR_INVALID becomes an error code and is not passed on as a colour.
  if (c == CLR_INVALID) return static_cast<HRESULT>(0x8002000B);
  *color = c;
  return S_OK;
}

OVO_NAMESPACE_END
