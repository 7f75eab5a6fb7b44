// A render context that draws into a recording device context, for tests of
// what reaches the device: 10 pixels per unit, the window [0, 10] x [0, 5] on
// a 100 x 50 pixel viewport, y up in geometry and down in pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdirecording.h"
#include "scene/render/RC2D.h"

namespace testutil {

struct RecordingRc : ::testing::Test {
  CDC dc;
  Ovo::RC2D rc;
  RecordingRc() {
    dc.Attach(OvoCreateRecordingDC(nullptr));
    rc.m_pDC = &dc;
    rc.m_rcClip = CRect(0, 0, 100, 50);
    rc.m_rangeView = Ovo::RangeR12D(0, 10, 0, 5);
  }
  const ovo::gdi::Recording& rec() const { return *ovo::gdi::GetRecording(dc.m_hDC); }
  HGDIOBJ CurrentFont() const { return GetCurrentObject(dc.m_hDC, OBJ_FONT); }
  HGDIOBJ CurrentPen() const { return GetCurrentObject(dc.m_hDC, OBJ_PEN); }
  // The text records, in drawing order.
  std::vector<const ovo::gdi::Record*> Texts() const {
    std::vector<const ovo::gdi::Record*> out;
    for (const ovo::gdi::Record& r : rec())
      if (r.op == ovo::gdi::Op::Text) out.push_back(&r);
    return out;
  }
  // The texts of the text records, in drawing order.
  std::vector<std::string> TextStrings() const {
    std::vector<std::string> out;
    for (const ovo::gdi::Record* r : Texts()) out.push_back(r->text);
    return out;
  }
};

}  // namespace testutil
