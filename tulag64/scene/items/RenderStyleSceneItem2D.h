// The render style of a line item: a line style (blue by default) with the
// display of the strip's points: their colours, size, whether they are drawn
// and whether they can be selected. The outside libraries draw line items
// with it.
#pragma once

#include "geometry/base/Color.h"
#include "geometry/base/LineStyle.h"

OVO_NAMESPACE_BEGIN

class RenderStyleSceneItem2D : public LineStyle {
  DECLARE_DYNAMIC(RenderStyleSceneItem2D)
 public:
  // Style colour blue (0, 0, 1); the point fields at their defaults.
  RenderStyleSceneItem2D();
  // The defaults, then Copy from the other style.
  RenderStyleSceneItem2D(const RenderStyleSceneItem2D& other);
  RenderStyleSceneItem2D& operator=(const RenderStyleSceneItem2D& other);
  ~RenderStyleSceneItem2D() override = default;

  // LineStyle::Copy, then from a render style its colour, width, the
  // render-points, want-selection and style flags. The point colours and
  // the point size stay. True when LineStyle::Copy changed something.
  bool Copy(const Appearance* source) override;

  Color m_colorPoints;  // grey 0.7
  float m_fPointSize = 8.0f;
  bool m_bRenderPoints = true;
  bool m_bWantSelection = true;
  Color m_colorPointsSelected;  // grey 0.7
  bool m_bStyleFlag = false;
};

OVO_NAMESPACE_END
