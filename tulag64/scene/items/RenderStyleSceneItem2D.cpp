// RenderStyleSceneItem2D: copies of the line render style of scene items.
#include "scene/items/RenderStyleSceneItem2D.h"

// Sets up and copies the style that line items are drawn with; the copy constructor and the
// assignment both hand the work to Copy, whose source may also be another kind of appearance.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(RenderStyleSceneItem2D, LineStyle)

RenderStyleSceneItem2D::RenderStyleSceneItem2D() { m_color.Set(0.0f, 0.0f, 1.0f, 1.0f); }

RenderStyleSceneItem2D::RenderStyleSceneItem2D(const RenderStyleSceneItem2D& other) : RenderStyleSceneItem2D() {
  Copy(&other);
}

RenderStyleSceneItem2D& RenderStyleSceneItem2D::operator=(const RenderStyleSceneItem2D& other) {
  if (this != &other) Copy(&other);
  return *this;
}

bool RenderStyleSceneItem2D::Copy(const Appearance* source) {
  if (source == nullptr || source == this) return false;
  const bool changed = LineStyle::Copy(source);
  // The cast below needs this test. A source of another class gives only what LineStyle::Copy
  // takes from it.
  if (source->IsKindOf(RUNTIME_CLASS(RenderStyleSceneItem2D))) {
    auto* style = static_cast<const RenderStyleSceneItem2D*>(source);
    m_color = style->m_color;
    m_fWidth = style->m_fWidth;
    m_bRenderPoints = style->m_bRenderPoints;
    m_bWantSelection = style->m_bWantSelection;
    m_bStyleFlag = style->m_bStyleFlag;
  }
  return changed;
}

OVO_NAMESPACE_END
