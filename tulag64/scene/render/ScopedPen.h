// A pen selected into a device context for the life of a scope: made from
// the style, width and colour, the previous pen selected again at the end.
// The device context must not be null.
#pragma once

#include "platform/afxgdi.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class ScopedPen {
 public:
  ScopedPen(CDC* dc, int style, int width, COLORREF color) : m_dc(dc), m_pen(style, width, color) {
    m_old = m_dc->SelectObject(&m_pen);
  }
  ~ScopedPen() { m_dc->SelectObject(m_old); }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  CDC* m_dc;
  CPen m_pen;
  CPen* m_old;
};

OVO_NAMESPACE_END
