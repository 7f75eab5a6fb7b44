// A pen selected into a device context for the life of a scope: made with
// the style, width and colour, selected on construction, and the pen that
// was selected before put back on destruction (the new pen is then freed).
// A null device context selects nothing.
#pragma once

#include "platform/afxgdi.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class ScopedPen {
 public:
  ScopedPen(CDC* dc, int style, int width, COLORREF color) : m_dc(dc), m_pen(style, width, color) {
    if (m_dc != nullptr) m_old = m_dc->SelectObject(&m_pen);
  }
  ~ScopedPen() {
    if (m_dc != nullptr) m_dc->SelectObject(m_old);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  CPen* m_old = nullptr;
};

OVO_NAMESPACE_END
