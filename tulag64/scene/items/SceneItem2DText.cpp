// SceneItem2DText: the text item's copies, replicas and drawing.
#include "scene/items/SceneItem2DText.h"

#include "scene/render/RC2D.h"

OVO_NAMESPACE_BEGIN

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
  FontTul* savedFont = rc->m_pFont;
  const bool keepColor = rc->m_nOutputMode == 0 && dc != nullptr;
  const COLORREF savedColor = keepColor ? ::GetTextColor(dc->m_hAttribDC) : 0;
  const BYTE* rgb = GetCurColor();
  if (dc != nullptr) dc->SetTextColor(RGB(rgb[0], rgb[1], rgb[2]));
  FontSpecs specs(m_specs);
  rc->SwapFont(specs, true);
  rc->TextOutA(m_loc.m_x, m_loc.m_y, m_strText);
  rc->SwapFont(specs, false);
  if (keepColor) dc->SetTextColor(savedColor);
  rc->m_pFont = savedFont;
}

OVO_NAMESPACE_END
