// The text item of the 2D scene: a text written at the item's location, in
// its own font and in the item's current colour. Texts on the angle-label
// layer disappear while the render context shows no angle labels.
#pragma once

#include "platform/afxstr.h"
#include "scene/items/SceneItem2D.h"
#include "tulbl64/fonts.h"

OVO_NAMESPACE_BEGIN

class SceneItem2DText : public SceneItem2DLoc {
  DECLARE_DYNAMIC(SceneItem2DText)
 public:
  // Kind 2, empty text, the default font.
  SceneItem2DText();
  explicit SceneItem2DText(const CString& text);
  ~SceneItem2DText() override = default;

  SceneItem2D* Replicate() override;
  // SceneItem2DLoc's, then from a text source the text, the font and the kind.
  void Copy(SceneItem2D* src) override;
  // The text at the location (its upper left corner there), for a visible
  // item on a render context; no children are drawn.
  void Draw(RC2D* rc) override;
  // Width and height of the text in geometry units in this item's font, the
  // font Draw writes with (RC2D::GetTextExtent); the context's font is as
  // before afterwards. out unchanged without a render context or device
  // context.
  void GetTextExtent(RC2D* rc, const CString& text, double out[2]) const;

  void GetSpecs(FontSpecs& specs) const { specs = m_specs; }
  void SetSpecs(const FontSpecs& specs) { m_specs = specs; }
  // Size in tenths of a point.
  void SetFontSize(int size) { m_specs.SetSize(size); }
  const CString& GetText() const { return m_strText; }
  void SetText(const CString& text) { m_strText = text; }

  CString m_strText;
  FontSpecs m_specs;
};

OVO_NAMESPACE_END
