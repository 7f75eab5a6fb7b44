// A 2D view context drawing into a recording device context: a 400 x 200
// pixel window, and helpers that put a network polygon into its scene.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Derived2DViewCtxt.h"
#include "platform/gdirecording.h"
#include "scene/items/SceneItem2DNetwork.h"

namespace testutil {

// A closed polygon as a new network item (one reference, the caller's).
inline Ovo::SceneItem2DNetwork* NewPolygon(const std::vector<std::pair<double, double>>& pts) {
  auto* item = new Ovo::SceneItem2DNetwork;
  for (size_t i = 0; i < pts.size(); ++i) {
    const double a[2] = {pts[i].first, pts[i].second};
    const double b[2] = {pts[(i + 1) % pts.size()].first, pts[(i + 1) % pts.size()].second};
    item->m_network.AddLine(a, b);
  }
  return item;
}

// The step profile of the ruler tests: 100 wide, the step at x = 30.
inline Ovo::SceneItem2DNetwork* NewStepProfile() {
  return NewPolygon({{0, 0}, {100, 0}, {100, 10}, {30, 10}, {30, 25}, {0, 25}});
}

struct ContextScene : ::testing::Test {
  CDC dc;
  Ovo::Derived2DViewCtxt* ctx = new Ovo::Derived2DViewCtxt(RGB(10, 20, 30));
  ContextScene() {
    dc.Attach(OvoCreateRecordingDC(nullptr));
    ctx->SetDC(&dc);
    ctx->SetClientRect(CRect(0, 0, 400, 200));
    ctx->GetRenderContext().m_bIsotropic = true;
  }
  ~ContextScene() override {
    if (ctx != nullptr) ctx->Release();
  }
  const ovo::gdi::Recording& rec() const { return *ovo::gdi::GetRecording(dc.m_hDC); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const ovo::gdi::Record& r : rec())
      if (r.op == ovo::gdi::Op::Text) out.push_back(r.text);
    return out;
  }
};

}  // namespace testutil
