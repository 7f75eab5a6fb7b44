// RC2D: copies, lines and fills through the guard square, texts and their
// extents, fonts, the fitted view and left margins, the rubber band, the
// mouse stroke and keys.
#include "scene/render/RC2D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geometry/base/Point2D.h"
#include "platform/segclip.h"
#include "scene/render/ScopedPen.h"

// Draws lines, fills and text on a device context from geometry coordinates, and keeps the view
// range, current font and input state that this drawing depends on. Line calls convert each point
// to pixels and remember the exact pen position, so a segment leaving the guard square can be
// clipped without changing its direction. Text calls select the current font just for the call and
// put the old one back, while SetFont and RestoreFont bracket a longer change. Fitting and margin
// calls move the view range, and key presses switch the state that decides whether the rubber band
// is drawn.
OVO_NAMESPACE_BEGIN

namespace {

// The segment clipped to the square [-g, g]^2. The work is done on the
// coordinates scaled by 2^-64 (exact), so that differences of values near the
// largest double stay finite.
bool ClipToGuard(double& x0, double& y0, double& x1, double& y1, double g) {
  constexpr double s = 0x1p-64, back = 0x1p64;
  const double ax = x0 * s, ay = y0 * s, bx = x1 * s, by = y1 * s, gs = g * s;
  const double dx = bx - ax, dy = by - ay;
  double t0 = 0.0, t1 = 1.0;
  // The parameters t0 and t1 mark the part of the segment inside the square. For g = 100 and a
  // segment from (0, 0) to (400, 200), t1 becomes 0.25 and the end moves to (100, 50).
  if (!ovo::ClipSegmentParams(ax, ay, dx, dy, -gs, -gs, gs, gs, t0, t1)) return false;
  // Clipped ends lie on the square's border up to rounding: round them to
  // the nearest pixel rather than truncating them inwards.
  auto clip = [&](double t, double& x, double& y) {
    x = std::round(std::clamp((ax + t * dx) * back, -g, g));
    y = std::round(std::clamp((ay + t * dy) * back, -g, g));
  };
  // Only an end that was really cut is rewritten; the other keeps its exact value. Both cuts are
  // computed from ax, ay, dx and dy, so changing one end does not disturb the other.
  if (t1 < 1.0) clip(t1, x1, y1);
  if (t0 > 0.0) clip(t0, x0, y0);
  return true;
}

bool InGuard(double x, double y) {
  constexpr double g = RC2dBase::kPixelGuard;
  return x >= -g && x <= g && y >= -g && y <= g;  // false for NaN
}

}  // namespace

RC2D::RC2D() = default;

// Copy tests m_pSpecsLabel before it allocates, so that member must already be initialised when
// this body runs.
RC2D::RC2D(const RC2D& other) : RC2dBase() { Copy(other); }

RC2D& RC2D::operator=(const RC2D& other) {
  if (this != &other) Copy(other);
  return *this;
}

// The label specs are the object's own; the device context is merely borrowed and is not deleted
// here.
RC2D::~RC2D() { delete m_pSpecsLabel; }

void RC2D::Copy(const RC2D& o) {
  if (this == &o) return;
  RC2dBase::Copy(o);
  // Both objects then draw on the same device context, which must outlive them both.
  m_pDC = o.m_pDC;
  m_bAngleLabels = o.m_bAngleLabels;
  m_bShowRulers = o.m_bShowRulers;
  m_bGridMode = o.m_bGridMode;
  if (o.m_pSpecsLabel != nullptr) {
    // The label is copied by value into an object of this one's own, because sharing the pointer
    // would make both destructors delete it.
    if (m_pSpecsLabel == nullptr) m_pSpecsLabel = new FontSpecs;
    m_pSpecsLabel->Copy(*o.m_pSpecsLabel);
  }
  m_bUseFitBox = o.m_bUseFitBox;
  m_rangeRulers = o.m_rangeRulers;
  std::memcpy(m_abRuler, o.m_abRuler, sizeof m_abRuler);
  std::memcpy(m_rgbStroke, o.m_rgbStroke, sizeof m_rgbStroke);
  m_bSkipPrimaryAngles = o.m_bSkipPrimaryAngles;
}

void RC2D::CopyNoSettings(const RC2D& o) {
  if (this == &o) return;
  RC2dBase::CopyNoSettings(o);
  m_pDC = o.m_pDC;
  // The state is read after the base copy has run; at 1 or below, this step leaves the view range
  // alone.
  if (m_nRangeState > 1) m_rangeView = o.m_rangeView;
  m_bUseFitBox = o.m_bUseFitBox;
}

// --- Lines and fills ---------------------------------------------------------

void RC2D::MoveTo(double x, double y) {
  if (m_pDC == nullptr) return;
  LandscapeSwap(x, y);
  // The unrounded position is kept beside the device's integer one, because LineTo needs the true
  // start to clip a segment correctly.
  m_penX = VDtoGDIExact(x, 0);
  m_penY = VDtoGDIExact(y, 1);
  int p[2];
  VDtoGDI(x, y, p);
  m_pDC->MoveTo(p[0], p[1]);
}

void RC2D::LineTo(double x, double y) {
  if (m_pDC == nullptr) return;
  LandscapeSwap(x, y);
  double x0 = m_penX, y0 = m_penY;
  double x1 = VDtoGDIExact(x, 0), y1 = VDtoGDIExact(y, 1);
  // Stored before any drawing, so every way out leaves the true end as the next start, even when
  // the device stops at a clipped point.
  m_penX = x1;
  m_penY = y1;
  const bool in0 = InGuard(x0, y0), in1 = InGuard(x1, y1);
  if (in0 && in1) {
    m_pDC->LineTo(static_cast<int>(x1), static_cast<int>(y1));
    return;
  }
  // An end beyond the guard range: draw the part of the segment within it,
  // so that the visible part keeps its direction. A segment with an end that
  // is not a number draws nothing.
  const bool finite = std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
  if (finite && ClipToGuard(x0, y0, x1, y1, kPixelGuard)) {
    // A start inside the guard is where the device already stands. A start outside it is not, so
    // the device first moves to the point where the segment enters the square.
    if (!in0) m_pDC->MoveTo(GuardPixel(x0), GuardPixel(y0));
    m_pDC->LineTo(GuardPixel(x1), GuardPixel(y1));
    return;
  }
  // Nothing within the guard range: the device's position follows the end.
  m_pDC->MoveTo(GuardPixel(m_penX), GuardPixel(m_penY));
}

void RC2D::MoveTo(const Point2D* p) {
  if (p != nullptr) MoveTo(p->m_x, p->m_y);
}

void RC2D::LineTo(const Point2D* p) {
  if (p != nullptr) LineTo(p->m_x, p->m_y);
}

void RC2D::FillBackground(const BYTE rgb[3]) {
  if (m_pDC == nullptr || rgb == nullptr) return;
  CBrush brush(RGB(rgb[0], rgb[1], rgb[2]));
  ::FillRect(m_pDC->m_hDC, &m_rcClip, brush);
}

void RC2D::Draw() {
  if (m_pDC == nullptr || m_nState != eStateZoomWindow) return;
  const CPoint p = m_ptPress, l = m_ptLast;
  // The band is dropped only when both sides are short; a long, flat one is still drawn.
  if (std::abs(p.x - l.x) < kRubberBandMin && std::abs(p.y - l.y) < kRubberBandMin) return;
  ScopedPen pen(m_pDC, PS_DASH, 1, kRubberBandColor);
  // These calls go straight to the device in pixels and leave m_penX and m_penY as they were, so a
  // MoveTo is needed before the next LineTo.
  m_pDC->MoveTo(p.x, p.y);
  m_pDC->LineTo(l.x, p.y);
  m_pDC->LineTo(l.x, l.y);
  m_pDC->LineTo(p.x, l.y);
  m_pDC->LineTo(p.x, p.y);
}

void RC2D::DrawMouseStroke(const CPtrList* points) {
  if (points == nullptr || points->GetCount() == 0 || m_pDC == nullptr) return;
  ScopedPen pen(m_pDC, PS_SOLID, 2, RGB(m_rgbStroke[0], m_rgbStroke[1], m_rgbStroke[2]));
  POSITION pos = points->GetHeadPosition();
  bool first = true;
  while (pos != nullptr) {
    const auto* pt = static_cast<const CPoint*>(points->GetNext(pos));
    if (pt == nullptr) continue;
    // The flag stays set across null entries, so the move happens at the first real point even if
    // the list begins with a null.
    if (first) m_pDC->MoveTo(pt->x, pt->y);
    first = false;
    m_pDC->LineTo(pt->x, pt->y);
  }
}

// --- Texts -------------------------------------------------------------------

void RC2D::TextOutA(double x, double y, const CString& text) {
  if (m_pDC == nullptr) return;
  LandscapeSwap(x, y);
  int p[2];
  VDtoGDI(x, y, p);
  // Without a usable font the text is drawn in whatever font the device has selected, and nothing
  // needs restoring.
  CFont* font = m_pFont != nullptr ? m_pFont->Create(m_pDC) : nullptr;
  CFont* old = font != nullptr ? m_pDC->SelectObject(font) : nullptr;
  m_pDC->TextOut(p[0], p[1], text);
  if (font != nullptr) m_pDC->SelectObject(old);
}

void RC2D::DrawTextTul(const CString& text, EWindowLocation /*where*/) {
  if (m_pDC == nullptr) return;
  SIZE sz{};
  ::GetTextExtentPoint32A(m_pDC->m_hAttribDC, text.GetString(), static_cast<int>(text.GetLength()), &sz);
  // Places the text against the lower right corner of the clip rectangle, 4 units above its
  // bottom. With right 800, bottom 600 and an extent of 120 by 16, it goes to (680, 580).
  m_pDC->TextOut(m_rcClip.right - sz.cx, m_rcClip.bottom - sz.cy - 4, text);
}

// Measures with the current font selected and returns the size in device pixels. False means there
// is no device context, and the size is then left untouched.
bool RC2D::GetTextExtentPx(const CString& text, SIZE& size) {
  if (m_pDC == nullptr) return false;
  CFont* font = m_pFont != nullptr ? m_pFont->Create(m_pDC) : nullptr;
  CFont* old = font != nullptr ? m_pDC->SelectObject(font) : nullptr;
  size = SIZE{0, 0};
  ::GetTextExtentPoint32A(m_pDC->m_hDC, text.GetString(), static_cast<int>(text.GetLength()), &size);
  TEXTMETRICA tm{};
  // The height leaves out the internal leading: a tmHeight of 20 with a leading of 4 gives 16. If
  // the metrics fail, the measured height is scaled instead, so 18 becomes 16 after truncation.
  if (::GetTextMetricsA(m_pDC->m_hAttribDC, &tm))
    size.cy = tm.tmHeight - tm.tmInternalLeading;
  else
    size.cy = static_cast<LONG>(size.cy * 0.889);
  // The measurements are in logical units up to here, and the callers convert from pixels to
  // geometry.
  m_pDC->LPtoDP(&size);
  if (font != nullptr) m_pDC->SelectObject(old);
  return true;
}

void RC2D::GetTextExtent(const CString& text, double out[2], bool /*unused*/) {
  SIZE sz;
  // Without a device context the caller's array keeps its old values, so it should be initialised
  // beforehand.
  if (!GetTextExtentPx(text, sz)) return;
  out[0] = GDItoVDVect(sz.cx, 0);
  out[1] = GDItoVDVect(sz.cy, 1);
}

void RC2D::GetTextExtentEstim(const CString& text, double out[2], bool /*unused*/) {
  SIZE sz;
  if (!GetTextExtentPx(text, sz)) return;
  // Cut in whole pixels, not in geometry units: a geometry height below one
  // unit (drawings in metres) would otherwise become 0.
  out[0] = GDItoVDVect(sz.cx, 0);
  // For a height of 20 pixels this gives 16.82, cut to 16 before the conversion.
  out[1] = GDItoVDVect(static_cast<int>(sz.cy * 0.841), 1);
}

// --- Fonts -------------------------------------------------------------------

CFont* RC2D::CreateFontA() {
  if (m_pDC == nullptr) return nullptr;
  // Default specs are used only when no font has been chosen yet; an existing choice is kept.
  if (m_pFont == nullptr) m_pFont = m_cacheFonts.CreateFontA(FontSpecs());
  return m_pFont != nullptr ? m_pFont->Create(m_pDC) : nullptr;
}

void RC2D::SetCurrentFont(const FontSpecs& specs) {
  // Repeated requests for the same specs end here without going to the font cache.
  if (m_pFont != nullptr && m_pFont->IsSame(specs)) return;
  m_pFont = m_cacheFonts.CreateFontA(specs);
  // Since m_pFont is set by now, CreateFontA does not replace it but asks it to create its font on
  // the device; without a device context this does nothing.
  if (m_pFont != nullptr && !m_pFont->HasFont()) CreateFontA();
}

CFont* RC2D::SetFont(FontSpecs& specs) {
  if (m_pDC == nullptr) return nullptr;
  // The parameter is both input and output: it brings the new specs and leaves with the previous
  // ones, hence the temporary copy.
  FontSpecs previous(m_specsCurrent);
  m_specsCurrent = specs;
  SetCurrentFont(m_specsCurrent);
  specs = previous;
  CFont* font = m_pFont != nullptr ? m_pFont->Create(m_pDC) : nullptr;
  if (font == nullptr) return nullptr;
  // The result is the font that was selected before. The caller keeps it together with the swapped
  // specs and hands both to RestoreFont.
  return m_pDC->SelectObject(font);
}

void RC2D::RestoreFont(FontSpecs& specs, CFont* old) {
  if (old == nullptr) return;
  SwapFont(specs, false);
  if (m_pDC != nullptr) m_pDC->SelectObject(old);
}

// Exchanges the caller's specs with the current ones, so a second call with the same variable
// undoes the first. With select false, m_pFont is not changed.
void RC2D::SwapFont(FontSpecs& specs, bool select) {
  FontSpecs previous(m_specsCurrent);
  m_specsCurrent = specs;
  specs = previous;
  if (select) SetCurrentFont(m_specsCurrent);
}

// --- View and rulers ---------------------------------------------------------

void RC2D::FitIntoWindow(const float f[2], const CRect* rc) {
  const double fx = static_cast<double>(f != nullptr ? f[0] : m_fDefaultMarginRatio);
  const double fy = static_cast<double>(f != nullptr ? f[1] : m_fDefaultMarginRatio);
  // Margins are a share of the scene's lengths even when the view starts from the fit box: a scene
  // 200 wide with a ratio of 0.05 gives 10.
  const double dx = fx * m_rangeScene[0].GetLength();
  const double dy = fy * m_rangeScene[1].GetLength();
  m_rangeView = m_bUseFitBox ? m_rangeFit : m_rangeScene;
  m_rangeView[0].Expand(dx);
  m_rangeView[1].Expand(dy);
  // A null rectangle keeps the present clip; a new one is stored before MakeIsotropic so that the
  // adjustment runs with it in place.
  if (rc != nullptr) m_rcClip = *rc;
  MakeIsotropic(true);
}

void RC2D::ResetView() {
  const float f[2] = {m_fDefaultMarginRatio, m_fDefaultMarginRatio};
  const CRect rc = m_rcClip;
  FitIntoWindow(f, &rc);
}

double RC2D::GetBreakGap(float f) const {
  // The gap is a fraction of the clip width: 0.25 of 800 pixels is 200 pixels, then converted with
  // the scale of axis 1.
  const float px = static_cast<float>(m_rcClip.Width()) * f;
  return GDItoVDVect(GuardPixel(static_cast<double>(px)), 1);
}

int RC2D::GetMarginLeftPx(BYTE axis) const {
  const int a = axis == 0 ? 0 : 1;
  // The margin is the distance from the view's lower bound to that of the fit box; with bounds 30
  // and 50, 20 units are converted to pixels.
  return VDtoGDIVect(m_rangeFit[a].GetMin() - m_rangeView[a].GetMin());
}

void RC2D::SetMarginLeftPx(int px, BYTE axis) {
  const int a = axis == 0 ? 0 : 1;
  const double d = GDItoVDVect(px, 1);
  // Shifts the view without changing its length, and so without zooming. At 0.5 units per pixel,
  // 40 pixels are 20 units, and a fit box starting at 50 puts the view's start at 30.
  m_rangeView[a].SetMinKeepLength(m_rangeFit[a].GetMin() - d);
}

// --- Keys --------------------------------------------------------------------

void RC2D::OnChar(UINT ch, UINT repeat, UINT flags) {
  // The base handler goes first, so the tests below see any state it has set.
  RC2dBase::OnChar(ch, repeat, flags);
  if (m_nState == eStateIdle) {
    if (ch == 'w') {
      m_nState = eStateZoomWindow;
    } else if (ch == 'm') {
      // Measuring starts in the plain substate; the keys 'p' and 'e' have an effect here only once
      // this state is active.
      m_nState = eStateMeasure;
      m_nSubState = eSubStatePlain;
    }
  } else if (m_nState == eStateMeasure) {
    if (ch == 'p')
      m_nSubState = eSubStatePoint;
    else if (ch == 'e')
      m_nSubState = eSubStateEdit;
  }
}

OVO_NAMESPACE_END
