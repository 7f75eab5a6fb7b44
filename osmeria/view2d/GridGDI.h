// The labelled coordinate grid that the 2D view paints behind its scene
// items instead of rulers, and the small font wrapper of its labels.
//
// A cell is 20 mm on the output device (the cell size is in 0.1 mm units),
// rounded up to a decimal step in geometry units: 3.7 units per cell give a
// step of 4 with labels "%4.1f", 0.037 units give 0.04 with "%4.2f". At most
// 100 lines and 100 labels are drawn per direction, whatever the zoom. A
// visible range or device that gives no usable cell length (an empty
// viewport) draws no grid.
#pragma once

#include "geometry/base/RangeR12D.h"
#include "platform/afxgdi.h"
#include "platform/afxstr.h"

namespace Ovo {

class RC2D;

// A point font created on first use, living with the object. The colour is
// carried for copies; Select does not apply it to the DC.
class FontGDI : public CFont {
 public:
  FontGDI() = default;
  FontGDI(const FontGDI& other) : CFont() { Copy(other); }
  FontGDI& operator=(const FontGDI& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  // Creates the GDI font when there is none yet (CreatePointFont of size and
  // face for dc) and selects it into dc. Returns the font selected before;
  // null, with nothing selected, when dc is null or the font cannot be made.
  CFont* Select(CDC* dc);
  // Size, face and colour. A created GDI font of other specs is dropped, so
  // that the next Select makes the copied one.
  void Copy(const FontGDI& other);

  BYTE m_rgb[3] = {0, 0, 0};
  int m_nSize = 80;  // tenths of a point
  CString m_strFace = "Arial";
};

class GridGDI {
 public:
  GridGDI() = default;
  GridGDI(const GridGDI&) = default;
  GridGDI& operator=(const GridGDI&) = default;
  virtual ~GridGDI() = default;

  void SetRange(const RangeR12D& r) { m_range = r; }
  // Display flags, cell size, font and range.
  void Copy(const GridGDI& other) { *this = other; }
  // Lines in light grey and labels in the DC's text colour over the stored
  // visible range; the DC's pen and font are restored afterwards. Nothing
  // without a render context or device context.
  void Draw(RC2D* rc);

  bool m_bHideHorizontal = false;
  bool m_bHideVertical = false;
  bool m_bXDirection = true;
  bool m_bYDirection = true;
  RangeR12D m_range;
  FontGDI m_font;
  int m_cell[2] = {200, 200};  // 0.1 mm

  // Grid lines and labels per direction at most.
  static constexpr int kMaxLines = 100;
};

}  // namespace Ovo
