// Derived2DViewCtxt: the layout, the paint order with the side annotation
// and the axes glyph, painting through the off-screen bitmap, and sizing.
#include <algorithm>
#include <cmath>

#include "Derived2DViewCtxt.h"
#include "GridGDI.h"
#include "MeasurementMode2D.h"
#include "VynGLCtrl.h"
#include "geometry/base/Point2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "scene/render/ScopedPen.h"
#include "tulgd64/DibVurmlek.h"
#include "tulgd64/MouseStroke.h"

namespace Ovo {

namespace {
// Where the side annotation's text starts, in pixels from the window's
// top left corner.
constexpr int kSideAnnotDx = 10;
constexpr int kSideAnnotDy = 7;
// The axes glyph: size as a share of the window width, at most kGlyphMax
// pixels; the anchor's distance from the window's left and bottom edges
// in glyph sizes; the labels beyond the axis ends; the pen width.
constexpr double kGlyphShare = 0.02;
// The cap takes effect from a window width of 2000 pixels (2000 * 0.02 = 40).
constexpr int kGlyphMax = 40;
constexpr double kGlyphLeft = 0.65;
constexpr double kGlyphBottom = 2.2;
constexpr double kGlyphLabel = 1.1;
constexpr int kGlyphPenWidth = 2;
}  // namespace

// ---------------------------------------------------------------- layout

bool Derived2DViewCtxt::UpdateLayout(CDC* dc) {
  SetDC(dc);
  return UpdateLayout();
}

// True does not imply a prepared layout: an empty scene returns true with m_bPrepared still false,
// so the next paint comes back here. Callers that need the layout must test m_bPrepared, as Paint
// does.
bool Derived2DViewCtxt::UpdateLayout() {
  if (m_bPrepared) return true;
  // The off-screen DC is made on demand, and only with an owner, whose size it takes. Metafile and
  // printer output draw directly and need none.
  if (m_rc.m_nOutputMode != 1 && m_pOffscreenDC->GetSafeHdc() == nullptr && m_pOwner != nullptr) {
    int cx = 0, cy = 0;
    GetControlSize(cx, cy);
    CreateOffscreenDC(cx, cy);
  }
  if (m_model.IsEmpty()) return true;
  for (POSITION pos = m_model.GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(m_model.GetNext(pos));
    // Derived attributes are cleared before Arrange, which is handed the model.
    item->ResetDerivedAttributes();
    if (item->GetType() == SceneItem2D::eTypeNetwork)
      static_cast<SceneItem2DNetwork*>(item)->SetInterpolated(m_bInterpolation);
  }
  if (m_pTemplate != nullptr) {
    // The axis of the alignment type is laid out freely, the other follows
    // the template.
    m_rc.m_rangeRulers = m_pTemplate->m_rc.m_rangeView;
    const BYTE axis = m_rc.m_abRuler[RC2D::eRulerAlignType];
    // Type 0 empties the x range and keeps the template's y range; type 1 does the reverse. With
    // 255 (none) both ranges stay the template's.
    if (axis < 2) {
      m_rc.m_rangeRulers[axis].SetExternal(false);
      m_rc.m_rangeRulers[axis].SetEmpty();
    }
  }
  const Rulers* templRulers = m_pTemplate != nullptr ? &m_pTemplate->m_rulers : nullptr;
  const RC2D* templRc = m_pTemplate != nullptr ? &m_pTemplate->m_rc : nullptr;
  const Rulers* partner = m_pPartner != nullptr ? &m_pPartner->m_rulers : nullptr;
  // On failure m_bPrepared stays false, so the next Paint tries the layout again.
  if (!m_rulers.Arrange(&m_rc, &m_model, templRulers, templRc, partner)) return false;
  // This must follow Arrange, because a pending x range is mapped through the arranged rulers.
  if (m_rc.m_nRangeState < 2) ApplyPendingRange();
  m_bPrepared = true;
  return true;
}

void Derived2DViewCtxt::ApplyPendingRange() {
  const BYTE axis = m_rc.m_nRangeState;
  if (axis > 1) return;
  RangeR1 range = m_rc.m_rangeRuler;
  // Only x goes through the rulers' mapping; a pending y range of 1 to 3 becomes the visible range
  // 1 to 3 unchanged.
  if (axis == 0) range.Set(m_rulers.MapToDisplay(range.GetMin()), m_rulers.MapToDisplay(range.GetMax()));
  m_rc.m_rangeView[axis].Set(range.GetMin(), range.GetMax());
  m_rc.MakeIsotropic2(axis);
  // State 2 makes the request one-shot: later layouts leave the visible range alone until a new
  // one is pending.
  m_rc.m_nRangeState = 2;
  m_rc.m_rangeRuler.SetEmpty();
}

// ---------------------------------------------------------------- paint order

void Derived2DViewCtxt::Paint(RC2D* rc, bool withGrid) {
  if (rc == nullptr) return;
  // The layout is made on m_rc even when rc is a copy of it.
  if (!m_bPrepared) UpdateLayout();
  CDC* dc = rc->m_pDC;
  if (m_pBackground != nullptr && dc != nullptr) {
    if (HBITMAP bitmap = m_pBackground->CreateBitmap(dc)) {
      CDC mem;
      mem.CreateCompatibleDC(dc);
      HGDIOBJ old = ::SelectObject(mem.GetSafeHdc(), bitmap);
      const CRect& w = rc->m_rcClip;
      // The bitmap is copied unscaled, its top left corner at the window's. It must be deselected
      // before it can be deleted.
      dc->BitBlt(w.left, w.top, w.Width(), w.Height(), &mem, 0, 0, SRCCOPY);
      ::SelectObject(mem.GetSafeHdc(), old);
      ::DeleteObject(bitmap);
    }
  }
  // Without a layout only the background bitmap has been drawn; rulers, items and overlays are
  // skipped.
  if (!m_bPrepared) return;
  // The solid fill is left out when there is a background bitmap, which it would cover.
  if (m_pBackground == nullptr) rc->FillBackground(m_rc.m_rgbBackground);
  const int oldMode = dc != nullptr ? dc->SetBkMode(TRANSPARENT) : 0;
  if (m_bShowSideAnnot) DrawSideAnnotation(rc);
  if (m_bShowAxesGlyph) DrawAxesGlyph(rc);
  if (rc->m_bShowRulers) {
    // In grid mode nothing replaces the rulers when withGrid is false, as in the metafile methods.
    if (!rc->m_bGridMode) {
      m_rulers.Draw(rc);
    } else if (withGrid) {
      if (m_pGrid == nullptr) m_pGrid = new GridGDI;
      // The grid drawer is kept between paints, so it needs the current visible range each time.
      m_pGrid->SetRange(rc->m_rangeView);
      m_pGrid->Draw(rc);
    }
  }
  for (POSITION pos = m_model.GetHeadPosition(); pos != nullptr;)
    static_cast<SceneItem2D*>(m_model.GetNext(pos))->Draw(rc);
  // Later drawing covers earlier drawing, so the measuring overlay and the stroke stay visible
  // above the items.
  rc->Draw();
  if (m_pMeasure != nullptr) m_pMeasure->DrawOverlay(rc);
  if (m_pStroke != nullptr) rc->DrawMouseStroke(m_pStroke);
  if (dc != nullptr) dc->SetBkMode(oldMode);
}

void Derived2DViewCtxt::DrawSideAnnotation(RC2D* rc) {
  const char* text = nullptr;
  switch (m_frame.GetStdOrientation()) {
    case Frame::eStdNone:
      break;
    case Frame::eStdFront:
      text = "Front";
      break;
    case Frame::eStdBack:
      text = "Back";
      break;
    case Frame::eStdRight:
      text = "Right";
      break;
    case Frame::eStdLeft:
      text = "Left";
      break;
    case Frame::eStdTop:
      text = "Top";
      break;
    default:
      text = "Bottom";
      break;
  }
  SceneItem2DText* item = GetSideAnnotation(true);
  // Without a standard orientation the item keeps the text it already has.
  if (text != nullptr) item->SetText(text);
  double x = 0, y = 0;
  // The pixel offset is converted again at each paint, which holds the text in the window's corner
  // while zooming and panning change the visible range.
  rc->GDItoVD(CPoint(rc->m_rcClip.left + kSideAnnotDx, rc->m_rcClip.top + kSideAnnotDy), x, y);
  item->SetLocation(Point2D(x, y));
  item->Draw(rc);
}

void Derived2DViewCtxt::DrawAxesGlyph(RC2D* rc) {
  CDC* dc = rc->m_pDC;
  if (dc == nullptr) return;
  const CRect& w = rc->m_rcClip;
  // For a window 800 wide s is 16, which puts the anchor 10 pixels from the left edge and 35 above
  // the bottom (10.4 and 35.2, truncated).
  const int s = std::min(static_cast<int>(std::trunc(w.Width() * kGlyphShare)), kGlyphMax);
  const CPoint anchor(w.left + static_cast<int>(std::trunc(s * kGlyphLeft)),
                      w.bottom - static_cast<int>(std::trunc(s * kGlyphBottom)));
  // The length of s pixels in view units, so the glyph keeps its size on screen at any zoom.
  const double len = rc->GDItoVDVect(s, 0);

  FontSpecs specs;
  CFont* oldFont = rc->SetFont(specs);
  // Measured after SetFont, since the height depends on the selected font.
  const int textHeight = dc->GetTextExtent("X", 1).cy;
  const Frame inverse = m_frame.Inverse();
  CPoint ends[3], labels[3];
  for (int i = 0; i < 3; ++i) {
    // The inverse frame turns each axis into view coordinates. Only x and y are used, so an axis
    // along the view direction shrinks to a point.
    const SMat v = inverse.ToGlobalVector(SMat(i == 0 ? len : 0.0, i == 1 ? len : 0.0, i == 2 ? len : 0.0));
    int px[2] = {0, 0};
    rc->VDtoGDIVect(v.x, v.y, px);
    ends[i] = CPoint(anchor.x + px[0], anchor.y + px[1]);
    // With an end at (10, -12) and a text height of 16, the label starts 11 right of and 28 above
    // the anchor. The extra height lifts labels of upward axes clear of the line, as text is
    // placed by its top.
    labels[i] = CPoint(anchor.x + static_cast<int>(std::trunc(px[0] * kGlyphLabel)),
                       anchor.y + px[1] - (px[1] < 0 ? textHeight : 0));
  }
  // The box of the anchor and the three ends gets its left and bottom edges
  // on the anchor.
  int left = anchor.x, bottom = anchor.y;
  for (const CPoint& e : ends) {
    left = std::min<int>(left, e.x);
    bottom = std::max<int>(bottom, e.y);
  }
  // dx is never negative and dy never positive: an end 6 pixels left of the anchor and another 4
  // below it move the whole glyph 6 right and 4 up.
  const int dx = anchor.x - left, dy = anchor.y - bottom;
  const CPoint from(anchor.x + dx, anchor.y + dy);
  static constexpr COLORREF kColors[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  static constexpr const char* kLetters[3] = {"X", "Y", "Z"};
  const CPoint oldPos = dc->GetCurrentPosition();
  const COLORREF oldText = dc->GetTextColor();
  for (int i = 0; i < 3; ++i) {
    {
      // The inner block ends the pen's life before the label is drawn and the next colour's pen is
      // made.
      ScopedPen pen(dc, PS_SOLID, kGlyphPenWidth, kColors[i]);
      dc->MoveTo(from);
      dc->LineTo(ends[i].x + dx, ends[i].y + dy);
    }
    dc->SetTextColor(kColors[i]);
    dc->TextOut(labels[i].x + dx, labels[i].y + dy, kLetters[i], 1);
  }
  dc->SetTextColor(oldText);
  dc->MoveTo(oldPos);
  rc->RestoreFont(specs, oldFont);
}

// ---------------------------------------------------------------- painting and sizing

void Derived2DViewCtxt::OnDraw(CDC* dc, RECT* r, bool withGrid) {
  if (dc == nullptr || r == nullptr) return;
  const CRect rect(*r);
  if (m_rc.m_nOutputMode != 1 && m_pOffscreenDC->GetSafeHdc() != nullptr) {
    // The bitmap is selected only while painting, since GDI does not delete a bitmap that is still
    // selected into a DC.
    CBitmap* oldBitmap = m_pOffscreenDC->SelectObject(m_pOffscreenBitmap);
    CBrush* oldBrush = m_pOffscreenDC->SelectObject(CBrush::FromHandle(::GetSysColorBrush(COLOR_WINDOW)));
    // Clears the previous picture, which would otherwise show through wherever Paint returns
    // early.
    m_pOffscreenDC->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATCOPY);
    m_rc.m_pDC = m_pOffscreenDC;
    m_rc.m_rcClip = rect;
    Paint(&m_rc, withGrid);
    dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), m_pOffscreenDC, rect.left, rect.top, SRCCOPY);
    m_pOffscreenDC->SelectObject(oldBitmap);
    m_pOffscreenDC->SelectObject(oldBrush);
  } else {
    // Also taken by a first paint before the off-screen DC exists; the layout inside Paint may
    // create it, and then the next paint is buffered.
    m_rc.m_pDC = dc;
    m_rc.m_rcClip = rect;
    Paint(&m_rc, withGrid);
  }
}

void Derived2DViewCtxt::OnSize(UINT, int cx, int cy) {
  // Both the layout and the off-screen bitmap depend on the window size, so both are renewed.
  InvalidateLayout();
  if (m_rc.m_nOutputMode != 1) CreateOffscreenDC(cx, cy);
}

bool Derived2DViewCtxt::CreateOffscreenDC(int cx, int cy) {
  DeleteOffscreenDC();
  // The owner's client DC; without an owner a DC of the screen. The owner
  // is reached as the window it is.
  CWnd* window = m_pOwner;
  CDC* client = window != nullptr ? window->GetDC() : nullptr;
  CDC screen;
  if (client == nullptr) {
    screen.Attach(::CreateCompatibleDC(nullptr));
    client = &screen;
  }
  CSize size(cx, cy);
  // Bitmap sizes are in pixels, so a logical size is converted first.
  client->LPtoDP(&size);
  bool ok = m_pOffscreenDC->CreateCompatibleDC(client) != FALSE;
  if (ok) ok = m_pOffscreenBitmap->CreateCompatibleBitmap(client, size.cx, size.cy) != FALSE;
  // A half-made pair is dropped, so OnDraw finds no DC handle and paints directly.
  if (!ok) DeleteOffscreenDC();
  if (client != &screen) window->ReleaseDC(client);
  return ok;
}

void Derived2DViewCtxt::DeleteOffscreenDC() {
  // Only the GDI handles go; the two wrapper objects stay for CreateOffscreenDC to fill again.
  if (m_pOffscreenDC != nullptr && m_pOffscreenDC->GetSafeHdc() != nullptr) m_pOffscreenDC->DeleteDC();
  if (m_pOffscreenBitmap != nullptr) m_pOffscreenBitmap->DeleteObject();
}

}  // namespace Ovo
