// FontGDI (creation on first use, copies) and GridGDI::Draw.
#include "GridGDI.h"

#include <cmath>
#include <cstdio>

#include "scene/render/RC2D.h"
#include "scene/render/ScopedPen.h"
#include "tulbl64/numeric.h"

namespace Ovo {

CFont* FontGDI::Select(CDC* dc) {
  if (dc == nullptr) return nullptr;
  if (m_hObject == nullptr && !CreatePointFont(m_nSize, m_strFace.GetString(), dc)) return nullptr;
  return dc->SelectObject(this);
}

void FontGDI::Copy(const FontGDI& other) {
  if (m_hObject != nullptr && (m_nSize != other.m_nSize || m_strFace != other.m_strFace)) DeleteObject();
  m_nSize = other.m_nSize;
  m_strFace = other.m_strFace;
  for (int i = 0; i < 3; ++i) m_rgb[i] = other.m_rgb[i];
}

namespace {

// A grid step of the decade of a cell length (the smallest multiple of the
// decade not below it); false for a length no step can be made of.
bool DecimalStep(double s, double& step, int& exponent) {
  if (!(s > 0.0) || !DoubleTul::IsValid(s)) return false;
  exponent = static_cast<int>(std::floor(std::log10(s)));
  step = zCeil(s, std::pow(10.0, exponent));
  return step > 0.0;
}

CString Label(double v, int exponent, double step) {
  // A position reached by repeated steps may be a rounding residue off 0:
  // it is labelled 0, not "-0.0".
  if (std::fabs(v) < 1e-9 * step) v = 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, exponent >= 0 ? "%4.1f" : "%4.2f", v);
  return CString(buf);
}

}  // namespace

// The cell is converted to pixels through MM_LOMETRIC, then to geometry
// units; the first line of a direction lies on a multiple of its step (one
// step further when it would lie closer than 0.35 cell to the left edge),
// and each loop draws its first line in any case.
void GridGDI::Draw(RC2D* rc) {
  if (rc == nullptr || rc->m_pDC == nullptr) return;
  CDC* dc = rc->m_pDC;
  const int oldMode = dc->SetMapMode(MM_LOMETRIC);
  SIZE cell{m_cell[0], m_cell[1]};
  dc->LPtoDP(&cell);
  dc->SetMapMode(oldMode);
  const double sx = rc->GDItoVDVect(cell.cx, 0, true);
  const double sy = rc->GDItoVDVect(cell.cy, 1, true);
  double dx = 0.0, dy = 0.0;
  int ex = 0, ey = 0;
  if (!DecimalStep(sx, dx, ex) || !DecimalStep(sy, dy, ey)) return;

  CFont* oldFont = m_font.Select(dc);
  const ScopedPen pen(dc, PS_SOLID, 1, RGB(229, 229, 229));
  double ext[2] = {0.0, 0.0};
  rc->GetTextExtent(CString("4.5"), ext);
  const double o = 1.15 * ext[1];
  const double x0 = m_range[0].GetMin(), x1 = m_range[0].GetMax();
  const double y0 = m_range[1].GetMin(), y1 = m_range[1].GetMax();

  if (m_bXDirection) {
    double first = zCeil(x0, dx);
    if (first - x0 < 0.35 * sx) first += dx;
    if (!m_bHideVertical) {
      int n = 0;
      double x = first;
      do {
        rc->MoveTo(x, y0);
        rc->LineTo(x, y1);
        x += dx;
      } while (x <= x1 && ++n < kMaxLines);
    }
    int n = 0;
    double x = first;
    do {
      rc->TextOut(x, y0 + o, Label(x, ex, dx));
      x += dx;
    } while (x <= x1 && ++n < kMaxLines);
  }
  if (m_bYDirection) {
    if (rc->m_bIsotropic) dy = dx;
    const double first = zFloor(y0, dy);
    if (!m_bHideHorizontal) {
      int n = 0;
      double y = first;
      do {
        rc->MoveTo(x0, y);
        rc->LineTo(x1, y);
        y += dy;
      } while (y <= y1 && ++n < kMaxLines);
    }
    int n = 0;
    double y = first;
    do {
      rc->TextOut(x0 + 0.05 * dx, y + o, Label(y, ey, dy));
      y += dy;
    } while (y <= y1 && ++n < kMaxLines);
  }
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}

}  // namespace Ovo
