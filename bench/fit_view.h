// The render context of the drawing benchmarks aimed at a device: the scene
// box fitted into a w x h pixel viewport with the margin ratio on both axes,
// and Arial 8 pt as its current font.
#pragma once

#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "scene/render/RC2D.h"

inline void FitView(Ovo::RC2D& rc, CDC* dc, const Ovo::RangeR12D& box, int w, int h, float margin = 0.0f) {
  rc.m_pDC = dc;
  rc.m_rangeScene = box;
  const float f[2] = {margin, margin};
  const CRect r(0, 0, w, h);
  rc.FitIntoWindow(f, &r);
  rc.SetCurrentFont(Ovo::FontSpecs("Arial", 80));
}
