// RC2dBase: copies, the transform with guarded pixels, sizes, view changes,
// parameters, and the mouse and key handling of the interaction states.
#include "scene/render/RC2dBase.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "geometry/base/Point2D.h"
#include "platform/saturate.h"

// Converts between geometry coordinates and pixels through two fields, the viewport m_rcClip and
// the view range m_rangeView, and changes that range by fitting, zooming and panning. No scale is
// cached, so a change to either field takes effect at the next conversion. The fits, SetClipRect
// and the zoom window end in MakeIsotropic, which matches the range to the viewport's aspect while
// m_bIsotropic is set. The mouse handlers work through m_nState: a press may choose the state,
// moves act on the step since m_ptLast, and a release ends it.
OVO_NAMESPACE_BEGIN

float RC2dBase::m_fDefaultMarginRatio = 0.1f;

namespace {
// Serves two tests: the height-to-width ratio a viewport must exceed before the range is matched
// to it, and the width in geometry units that a zoom window must exceed.
constexpr double kAspectMin = 1e-5;  // 10^5 x 1e-10
}  // namespace

RC2dBase::RC2dBase() { Construct(); }

RC2dBase::RC2dBase(const RC2dBase& other) {
  // Must come before Copy, which leaves the interaction state, the pan and zoom flags and the
  // points alone; those fields have no initialisers in the class.
  Construct();
  Copy(other);
}

RC2dBase& RC2dBase::operator=(const RC2dBase& other) {
  if (this != &other) Copy(other);
  return *this;
}

void RC2dBase::Construct() {
  m_nState = eStateIdle;
  m_rcClip = CRect(0, 0, 0, 0);
  m_rangeView = RangeR12D();
  m_rangeScene = RangeR12D();
  m_rangeFit = RangeR12D();
  m_bIsotropic = true;
  m_nSubState = eSubStatePlain;
  m_bLandscape = false;
  m_rgbLabel[0] = 255;
  m_rgbLabel[1] = 0;
  m_rgbLabel[2] = 0;
  m_rgbCurrent[0] = m_rgbCurrent[1] = m_rgbCurrent[2] = 0;
  m_bPanX = m_bPanY = true;
  m_bZoom = true;
  m_ptPress = CPoint(0, 0);
  m_ptLast = CPoint(0, 0);
  m_ptRightPress = CPoint(0, 0);
  m_nResolutionPx = 3;
  m_pModel = nullptr;
  m_nLineWidth = 1;
}

void RC2dBase::Copy(const RC2dBase& o) {
  m_bIsotropic = o.m_bIsotropic;
  m_rcClip = o.m_rcClip;
  m_rangeView = o.m_rangeView;
  m_rangeScene = o.m_rangeScene;
  m_rangeFit = o.m_rangeFit;
  std::memcpy(m_rgbLabel, o.m_rgbLabel, 3);
  std::memcpy(m_rgbCurrent, o.m_rgbCurrent, 3);
  m_nResolutionPx = o.m_nResolutionPx;
  m_bLandscape = o.m_bLandscape;
  m_nLineWidth = o.m_nLineWidth;
  m_nSubState = o.m_nSubState;
  // Only the pointer is copied: both contexts then refer to the same scene, and this class never
  // deletes it.
  m_pModel = o.m_pModel;
}

// The view range keeps its old aspect although the viewport may change; it is matched again only
// at the next MakeIsotropic.
void RC2dBase::CopyNoSettings(const RC2dBase& o) {
  m_bIsotropic = o.m_bIsotropic;
  m_rcClip = o.m_rcClip;
  m_rangeScene = o.m_rangeScene;
  m_rangeFit = o.m_rangeFit;
}

// --- Transform ---------------------------------------------------------------

int RC2dBase::GuardPixel(double p, int nan) {
  return ovo::SaturateToInt32(p, -kPixelGuard, kPixelGuard, nan);  // truncates toward zero
}

double RC2dBase::VDtoGDIExact(double v, BYTE axis) const {
  if (axis == 0) {
    const int w = m_rcClip.right - m_rcClip.left;
    if (w <= 0) return 0.0;
    // The offset is truncated before the left edge is added, so rounding does not depend on where
    // the viewport sits. With left 100, right 300 and a view of 0 to 10, v = 3.333 gives 66.66,
    // cut to 66, hence pixel 166.
    return m_rcClip.left + std::trunc(w * m_rangeView[0].GetRatio(v));
  }
  const int h = m_rcClip.bottom - m_rcClip.top;
  if (h <= 0) return 0.0;
  // Subtracting from the bottom edge turns y up into y down: with top 0, bottom 100 and a view of
  // 0 to 10, v = 2.5 gives pixel 75. The result is a whole number of pixels but not yet clamped,
  // so it can lie far beyond the int range.
  return m_rcClip.bottom - std::trunc(h * m_rangeView[1].GetRatio(v));
}

int RC2dBase::VDtoGDI(double v, BYTE axis) const {
  // A value that is not a number sits at the range's minimum (ratio 0).
  const int nan = axis == 0 ? m_rcClip.left : m_rcClip.bottom;
  if (axis == 0 ? m_rcClip.right - m_rcClip.left <= 0 : m_rcClip.bottom - m_rcClip.top <= 0) return 0;
  return GuardPixel(VDtoGDIExact(v, axis), nan);
}

void RC2dBase::VDtoGDI(double x, double y, int out[2]) const {
  out[0] = VDtoGDI(x, 0);
  out[1] = VDtoGDI(y, 1);
}

void RC2dBase::VDtoGDI(const Point2D* p, int out[2]) const {
  if (p == nullptr) return;
  VDtoGDI(p->m_x, p->m_y, out);
}

int RC2dBase::VDtoGDIVect(double d) const {
  const int h = m_rcClip.bottom - m_rcClip.top;
  // With a viewport 200 pixels high and a view 10 units high, d = 2.5 gives 50 pixels. GuardPixel
  // clamps a huge quotient and turns NaN into 0.
  return GuardPixel(std::trunc(h * d / m_rangeView[1].GetLength()));
}

// Maps the vector's tip and the origin as points and subtracts, so the position of the view
// cancels out. A positive dy gives a negative pixel value because y runs down. Both ends are
// clamped to 2^28, so the difference still fits an int.
void RC2dBase::VDtoGDIVect(double dx, double dy, int out[2]) const {
  int p[2], o[2];
  VDtoGDI(dx, dy, p);
  VDtoGDI(0.0, 0.0, o);
  out[0] = p[0] - o[0];
  out[1] = p[1] - o[1];
}

double RC2dBase::GDItoVD(int px, BYTE axis) const {
  if (axis == 0) {
    const double r = RangeR1::GetRatio(px, m_rcClip.left, m_rcClip.right);
    return m_rangeView[0].GetPoint(r);
  }
  // The top pixel row is the maximum of y, hence the 1 minus. With top 0, bottom 100 and a view of
  // 0 to 10, pixel 25 gives ratio 0.75 and y = 7.5.
  const double r = 1.0 - RangeR1::GetRatio(px, m_rcClip.top, m_rcClip.bottom);
  return m_rangeView[1].GetPoint(r);
}

void RC2dBase::GDItoVD(const CPoint& pt, double& x, double& y) const {
  x = GDItoVD(pt.x, 0);
  y = GDItoVD(pt.y, 1);
}

double RC2dBase::GDItoVDVect(int px, BYTE axis, bool /*unused*/) const {
  const int e = axis == 0 ? m_rcClip.Width() : m_rcClip.Height();
  if (e <= 0) return TUL_UNSET;
  return px * m_rangeView[axis == 0 ? 0 : 1].GetLength() / e;
}

double RC2dBase::GetGeomLengthPerPixel(BYTE axis) const {
  const int e = axis == 0 ? m_rcClip.Width() : m_rcClip.Height();
  if (e < 1) return TUL_UNSET;
  return m_rangeView[axis == 0 ? 0 : 1].GetLength() / e;
}

double RC2dBase::GetDistOther(double d, BYTE axis) const {
  const int p = VDtoGDI(d, axis);
  return GDItoVDVect(p, axis == 0 ? 1 : 0);
}

void RC2dBase::LandscapeSwap(double& a, double& b) const {
  if (m_bLandscape) std::swap(a, b);
}

// --- Sizes -------------------------------------------------------------------

int RC2dBase::GetViewPortMinDim() const {
  const int w = m_rcClip.Width(), h = m_rcClip.Height();
  // Zero doubles as the mark for an empty viewport; GetMargin and AddMargin stop on it before they
  // convert pixels.
  if (w < 1 || h < 1) return 0;
  return w < h ? w : h;
}

int RC2dBase::GetViewPortMaxDim() const {
  const int w = m_rcClip.Width(), h = m_rcClip.Height();
  if (w < 1 || h < 1) return 0;
  return w > h ? w : h;
}

double RC2dBase::GetViewPortRatio() const {
  const int w = m_rcClip.Width(), h = m_rcClip.Height();
  if (w < 1 || h < 1) return 0.0;
  return static_cast<double>(h) / w;
}

int RC2dBase::GetRectSize(const CRect& rc) {
  const int w = rc.Width(), h = rc.Height();
  return w > h ? w : h;
}

double RC2dBase::GetWindowSizeGeom(BYTE axis) const { return m_rangeView[axis == 0 ? 0 : 1].GetLength(); }

bool RC2dBase::IsIsotropic(double tol) const {
  const int w = m_rcClip.Width();
  if (w < 1) return false;
  const double a = static_cast<double>(m_rcClip.Height()) / w;
  return std::fabs(m_rangeView.GetRatio() - a) < tol;
}

// Turns a fraction of the smaller viewport side into a geometry length, by way of whole pixels and
// the x scale. For 400 by 300 pixels and ratio 0.1 that is 30 pixels; with a view 800 units wide
// the margin is 60. Less than one pixel gives 0.
double RC2dBase::GetMargin(double ratio) const {
  const int n = GetViewPortMinDim();
  if (n < 1) return 0.0;
  const double p = std::trunc(n * ratio);
  // Written as a negation so that NaN is refused too.
  if (!(p >= 1.0)) return 0.0;
  const double m = GDItoVDVect(GuardPixel(p), 0);
  return m > TUL_TOL ? m : 0.0;
}

// --- View changes ------------------------------------------------------------

void RC2dBase::SetClipRect(const CRect* rc) {
  // A null rectangle keeps the viewport and only matches the aspect again.
  if (rc != nullptr) m_rcClip = *rc;
  MakeIsotropic(true);
}

void RC2dBase::MakeIsotropic(bool keep) {
  if (!m_bIsotropic) return;
  int w = m_rcClip.Width();
  if (w < 1) {
    w = 1;
    // Widens the stored viewport itself to one pixel, so the division below has a divisor of at
    // least 1. A height of zero or less then gives a ratio that fails the kAspectMin test, and the
    // range stays.
    m_rcClip.right = m_rcClip.left + 1;
  }
  const double a = static_cast<double>(m_rcClip.Height()) / w;
  if (a > kAspectMin) m_rangeView.SetAspectRatio(a, keep);
}

// Does not ask m_bIsotropic, unlike MakeIsotropic, so it changes the range in an anisotropic view
// as well.
void RC2dBase::MakeIsotropic2(BYTE axis) {
  int w = m_rcClip.Width();
  if (w < 1) {
    w = 1;
    m_rcClip.right = m_rcClip.left + 1;
  }
  const double a = static_cast<double>(m_rcClip.Height()) / w;
  if (a > kAspectMin) m_rangeView.SetAspect(a, axis);
}

void RC2dBase::FitIntoWindow(const float f[2], const CRect* rc) {
  const double fx = static_cast<double>(f != nullptr ? f[0] : m_fDefaultMarginRatio);
  const double fy = static_cast<double>(f != nullptr ? f[1] : m_fDefaultMarginRatio);
  // The factors are fractions of the scene's length on each axis: 0.1 on a scene 50 units wide
  // passes 5 to Expand.
  const double dx = fx * m_rangeScene[0].GetLength();
  const double dy = fy * m_rangeScene[1].GetLength();
  m_rangeView = m_rangeScene;
  m_rangeView[0].Expand(dx);
  m_rangeView[1].Expand(dy);
  // The new viewport has to be in place before MakeIsotropic, which takes the aspect from it.
  if (rc != nullptr) m_rcClip = *rc;
  MakeIsotropic(true);
}

void RC2dBase::ResetView() {
  const float f[2] = {m_fDefaultMarginRatio, m_fDefaultMarginRatio};
  const CRect rc = m_rcClip;
  // The class has no virtual operations, so this calls the base fit even when the object is an
  // RC2D, whose own FitIntoWindow can start from the fit box.
  FitIntoWindow(f, &rc);
}

void RC2dBase::AddMargin(double ratio) {
  if (ratio < 0.0) ratio = static_cast<double>(m_fDefaultMarginRatio);
  const int n = GetViewPortMinDim();
  if (n == 0) return;
  const double p = std::trunc(n * ratio);
  if (!(p >= 1.0)) return;
  // The margin is measured at the scale before Unite changes the range. A margin under one pixel
  // returns earlier, and then the scene is not united into the view either.
  const double m = GDItoVDVect(GuardPixel(p), 0);
  if (!(m > TUL_TOL)) return;
  m_rangeView.Unite(m_rangeScene);
  m_rangeView.AddMargin(m_rangeScene, m);
}

void RC2dBase::Center() { m_rangeView.Center2(m_rangeScene); }

void RC2dBase::IncludeSceneBounds() { m_rangeView.Unite(m_rangeScene); }

void RC2dBase::SetGeomLengthPerPixel(BYTE axis, double len, EScaleType type) {
  const int e = axis == 0 ? m_rcClip.Width() : m_rcClip.Height();
  if (e < 1) return;
  RangeR1& r = m_rangeView[axis == 0 ? 0 : 1];
  if (type == eScaleKeepCenter)
    r.SetLengthKeepCenter(e * len);
  else if (type == eScaleKeepStart)
    r.SetLength(e * len);
}

// Zooms by how far the pointer moved away from or towards the viewport centre. For 600 by 800
// pixels, big is 500; moving 50 pixels outward gives (500 - 150) / 500 = 0.7, so Scale receives
// -0.3. Moving inward gives a positive value, and a move at constant distance gives 0.
void RC2dBase::Zoom(CPoint from, CPoint to) {
  if (!m_bZoom) return;
  // Centre of the viewport, wherever it sits on the device.
  const double hw = (m_rcClip.right - m_rcClip.left) / 2;
  const double hh = (m_rcClip.bottom - m_rcClip.top) / 2;
  const double cx = m_rcClip.left + hw, cy = m_rcClip.top + hh;
  const double d = std::hypot(cx - to.x, cy - to.y) - std::hypot(cx - from.x, cy - from.y);
  double big = std::hypot(hw, hh);
  // Keeps the divisor above zero for an empty viewport.
  if (big < 2.0) big = 2.0;
  const double k = RangeR1::ToRange(0.01, 100.0, (big - 3.0 * d) / big) - 1.0;
  m_rangeView.Scale(k);
}

void RC2dBase::Pan(CPoint from, CPoint to) {
  if (!m_bPanX && !m_bPanY) return;
  double x0, y0, x1, y1;
  GDItoVD(from, x0, y0);
  GDItoVD(to, x1, y1);
  double dx = x1 - x0, dy = y1 - y0;
  if (dx == 0.0 && dy == 0.0) return;
  if (!m_bPanX) dx = 0.0;
  if (!m_bPanY) dy = 0.0;
  // The range moves against the drag so that the picture follows the pointer: 10 pixels to the
  // right at 0.5 units per pixel is dx = 5, and the range shifts by -5. Both points were converted
  // before the range changed, so they share one scale.
  m_rangeView.Translate(-dx, -dy);
}

// --- Parameters --------------------------------------------------------------

void RC2dBase::SetColor(const BYTE rgb[3]) {
  if (rgb != nullptr) std::memcpy(m_rgbCurrent, rgb, 3);
}

// The caller's array receives the previous colour, so a second call with the same array restores
// it.
void RC2dBase::SwapColor(BYTE rgb[3]) {
  if (rgb == nullptr) return;
  for (int i = 0; i < 3; ++i) std::swap(m_rgbCurrent[i], rgb[i]);
}

// --- Mouse and keys ----------------------------------------------------------

void RC2dBase::OnLButtonDown(UINT flags, CPoint pt) {
  m_ptLast = m_ptPress = pt;
  // A press without Shift leaves m_nState as it is, so a zoom window or measuring state set
  // beforehand carries on through the press.
  if ((flags & kFlagShift) != 0 && (m_bPanX || m_bPanY)) m_nState = eStatePan;
}

void RC2dBase::ApplyZoomWindow() {
  double x0, y0, x1, y1;
  GDItoVD(m_ptPress, x0, y0);
  GDItoVD(m_ptLast, x1, y1);
  // Sorting the corners lets the window be dragged in any direction.
  const double xmin = std::fmin(x0, x1), xmax = std::fmax(x0, x1);
  const double ymin = std::fmin(y0, y1), ymax = std::fmax(y0, y1);
  // A click without movement has width 0 and leaves the view as it was; the negated form refuses
  // NaN too.
  if (!(xmax - xmin > kAspectMin)) return;
  m_rangeView[0].Set(xmin, xmax);
  m_rangeView[1].Set(ymin, ymax);
  MakeIsotropic(true);
}

void RC2dBase::OnLButtonUp(UINT /*flags*/, CPoint /*pt*/) {
  // The window's second corner is m_ptLast from the last move or press; the release point is not
  // used.
  if (m_nState == eStateZoomWindow) ApplyZoomWindow();
  // Measuring outlives the release of the left button, whereas OnRButtonUp returns to idle from
  // every state.
  if (m_nState != eStateMeasure) m_nState = eStateIdle;
}

void RC2dBase::OnRButtonDown(UINT /*flags*/, CPoint pt) {
  m_ptLast = m_ptRightPress = pt;
  if (m_bZoom) m_nState = eStateZoomDrag;
}

void RC2dBase::OnRButtonUp(UINT /*flags*/, CPoint /*pt*/) { m_nState = eStateIdle; }

ETri RC2dBase::OnMouseMove(UINT flags, CPoint pt) {
  // Without a button held, m_ptLast is not updated either.
  if ((flags & (kFlagLButton | kFlagRButton)) == 0) return eTriNo;
  ETri result;
  if (m_nState == eStateZoomDrag && (flags & kFlagRButton) != 0) {
    Zoom(m_ptLast, pt);
    result = eTriYes;
  } else if (m_nState == eStatePan && (flags & kFlagLButton) != 0) {
    Pan(m_ptLast, pt);
    result = eTriUndef;
  } else {
    result = m_nState == eStateZoomWindow ? eTriYes : eTriNo;
  }
  // Updated only after Zoom or Pan has used the old point. The view already contains the earlier
  // steps, so passing the whole drag from the press point would apply them again.
  m_ptLast = pt;
  return result;
}

void RC2dBase::OnChar(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}

void RC2dBase::ResetState() {
  m_nState = eStateIdle;
  m_nSubState = eSubStatePlain;
}

OVO_NAMESPACE_END
