// SceneItem2DText: the text item's copies, replicas, drawing and extent.
#include "scene/items/SceneItem2DText.h"

#include "scene/render/RC2D.h"

// Writes one string at the item's location in the item's own font and colour, and measures strings
// in that same font. Draw and GetTextExtent both go through ItemFontScope, which borrows the
// render context's font and hands it back when the scope ends, so a measured width matches the
// drawn one. Replicate is a new item filled by Copy.
OVO_NAMESPACE_BEGIN

namespace {
// The item's font current on the render context for the life of the scope;
// the context's specs and font come back afterwards.
class ItemFontScope {
 public:
  // The context's font pointer is saved in the initialiser list, before SwapFont in the body can
  // change it. m_specs is a copy, so the swaps work on that and not on the item's specs.
  ItemFontScope(RC2D* rc, const FontSpecs& specs) : m_rc(rc), m_specs(specs), m_pSavedFont(rc->m_pFont) {
    m_rc->SwapFont(m_specs, true);
  }
  ~ItemFontScope() {
    m_rc->SwapFont(m_specs, false);
    m_rc->m_pFont = m_pSavedFont;
  }
  ItemFontScope(const ItemFontScope&) = delete;
  ItemFontScope& operator=(const ItemFontScope&) = delete;

 private:
  RC2D* m_rc;
  FontSpecs m_specs;
  FontTul* m_pSavedFont;
};
}  // namespace

IMPLEMENT_DYNAMIC(SceneItem2DText, SceneItem2DLoc)

SceneItem2DText::SceneItem2DText() { m_eType = eTypeText; }

SceneItem2DText::SceneItem2DText(const CString& text) : m_strText(text) { m_eType = eTypeText; }

SceneItem2D* SceneItem2DText::Replicate() {
  auto* item = new SceneItem2DText;
  item->Copy(this);
  return item;
}

void SceneItem2DText::Copy(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  SceneItem2DLoc::Copy(src);
  if (!src->IsKindOf(RUNTIME_CLASS(SceneItem2DText))) return;
  auto* text = static_cast<SceneItem2DText*>(src);
  m_strText = text->m_strText;
  m_specs = text->m_specs;
  m_eType = text->m_eType;
}

void SceneItem2DText::Draw(RC2D* rc) {
  if (!m_bVisible || rc == nullptr) return;
  if (!rc->m_bAngleLabels && m_nLayer == eLayer2DAngleLabels) return;
  CDC* dc = rc->m_pDC;
  // The old colour is read and put back only in output mode 0 with a device context; in other
  // modes the colour set below stays.
  const bool keepColor = rc->m_nOutputMode == 0 && dc != nullptr;
  const COLORREF savedColor = keepColor ? ::GetTextColor(dc->m_hAttribDC) : 0;
  const BYTE* rgb = GetCurColor();
  if (dc != nullptr) dc->SetTextColor(RGB(rgb[0], rgb[1], rgb[2]));
  {
    ItemFontScope font(rc, m_specs);
    rc->TextOutA(m_loc.m_x, m_loc.m_y, m_strText);
  }
  if (keepColor) dc->SetTextColor(savedColor);
}

void SceneItem2DText::GetTextExtent(RC2D* rc, const CString& text, double out[2]) const {
  if (rc == nullptr) return;
  ItemFontScope font(rc, m_specs);
  rc->GetTextExtent(text, out);
}

OVO_NAMESPACE_END
