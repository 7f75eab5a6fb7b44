// CGC: the stages' graphics context, its font, text measurement and text
// drawing.
#include "tulgd64/CGC.h"

#include <cmath>
#include <cstring>

// Measures and draws text on the DC a stage has set, with one GDI font kept between calls. Both
// paths ask Font for it, which builds the font on demand and again when the angle differs, while
// SetCurrentFont drops it. Without a DC both return false.
OVO_NAMESPACE_BEGIN

CGC::CGC() {
  m_font.lfHeight = -12;
  m_font.lfWeight = FW_NORMAL;
  std::strcpy(m_font.lfFaceName, "Arial");
}

CGC::~CGC() {
  if (m_hFont) DeleteObject(m_hFont);
}

void CGC::SetCurrentFont(const LOGFONTA& font) {
  m_font = font;
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = nullptr;
}

HFONT CGC::Font(double angle) {
  if (m_hFont && m_fontAngle == angle) return m_hFont;
  if (m_hFont) DeleteObject(m_hFont);
  LOGFONTA lf = m_font;
  // GDI counts these angles in tenths of a degree: 45 degrees becomes 450.
  lf.lfEscapement = lf.lfOrientation = static_cast<LONG>(std::lround(angle * 10));
  m_hFont = CreateFontIndirectA(&lf);
  m_fontAngle = angle;
  return m_hFont;
}

bool CGC::GetTextBounds(const std::string& text, int& width, int& height) {
  if (!m_hdc) return false;
  HFONT font = Font(0);
  if (!font) return false;
  HGDIOBJ old = SelectObject(m_hdc, font);
  SIZE size{};
  const BOOL ok = GetTextExtentPoint32A(m_hdc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(m_hdc, old);
  if (!ok) return false;
  width = size.cx;
  height = size.cy;
  return true;
}

bool CGC::DrawText(const std::string& text, int x, int y, double angle) {
  if (!m_hdc) return false;
  HFONT font = Font(angle);
  if (!font) return false;
  // The DC gets its old font, background mode, colour and alignment back at the end. That also
  // leaves m_hFont unselected, so a later call can delete it.
  HGDIOBJ old = SelectObject(m_hdc, font);
  const int mode = SetBkMode(m_hdc, TRANSPARENT);
  const COLORREF color = ::SetTextColor(m_hdc, m_textColor);
  const UINT align = SetTextAlign(m_hdc, TA_LEFT | TA_TOP);
  const BOOL ok = TextOutA(m_hdc, x, y, text.c_str(), static_cast<int>(text.size()));
  SetTextAlign(m_hdc, align);
  ::SetTextColor(m_hdc, color);
  SetBkMode(m_hdc, mode);
  SelectObject(m_hdc, old);
  return ok != FALSE;
}

OVO_NAMESPACE_END
