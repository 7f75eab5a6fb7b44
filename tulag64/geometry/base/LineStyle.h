// The style of lines: a StyleBase with the line stipple (bit pattern and
// repeat factor, as in OpenGL line stipple), a selection colour and flag,
// and an embedded point style for the line's vertices.
#pragma once

#include <cstdint>

#include "geometry/base/Appearance.h"

OVO_NAMESPACE_BEGIN

class LineStyle : public StyleBase {
  DECLARE_DYNAMIC(LineStyle)
 public:
  LineStyle();
  // Both carry the values and leave the identity, as StyleBase's copies do:
  // defaults, then Copy from the other style; assignment takes every value
  // field including the point style's values and the reserved flag.
  LineStyle(const LineStyle& other);
  LineStyle& operator=(const LineStyle& other);
  ~LineStyle() override = default;

  // ILineStyle_Tul: a new LineStyleOI over this style, queried for the id
  // (the caller receives the wrapper's part with the count 1; the wrapper
  // holds a reference on this style until it is destroyed). Every query
  // makes a new wrapper. Other ids: Appearance's.
  // A style that lives inside another object or on the stack must be marked
  // held by value (SetByVal) or be held by its owner's reference: the
  // wrapper's last Release would otherwise delete it.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // The StyleBase parts, the stipple flag, pattern and factor, the
  // selection flag and the selection colour (exactly) equal. The point style
  // and the reserved flag are not compared.
  bool operator==(const LineStyle& other) const;
  bool operator!=(const LineStyle& other) const { return !(*this == other); }
  // operator== and also the point style and the reserved flag.
  bool IsSameAs(const LineStyle& other) const;

  // StyleBase::Copy, then from a LineStyle every line-style field including
  // the point style and the reserved flag. True when anything changed.
  bool Copy(const Appearance* source) override;
  EAppearanceType GetType() const override { return eAppearanceLineStyle; }

  // Each setter stamps this style and answers true only when the value
  // changes.
  bool SetStipplePattern(std::uint16_t pattern);
  bool SetStippleFactor(int factor);
  bool SetStippleFlag(bool stipple);
  bool SetSelectionFlag(bool selection);
  // Compared with Color::IsEqual, then the four components are set.
  bool SetSelectionColor(float r, float g, float b, float a);
  // The point style's colour; when it changes the point style is stamped
  // too.
  bool SetPointColor(float r, float g, float b, float a);
  // The point style's width, changed when they differ by more than 1e-6; the
  // point style is stamped too. A negative size is refused.
  bool SetPointSize(int size);

  std::uint16_t GetStipplePattern() const { return m_nStipplePattern; }
  int GetStippleFactor() const { return m_nStippleFactor; }
  bool GetStippleFlag() const { return m_bStipple; }
  bool GetSelectionFlag() const { return m_bSelection; }
  const Color& GetSelectionColor() const { return m_selColor; }
  const StyleBase& GetPointStyle() const { return m_pointStyle; }
  StyleBase& GetPointStyle() { return m_pointStyle; }
  float GetPointSize() const { return m_pointStyle.GetWidth(); }
  bool GetReserved() const { return m_bReserved; }
  void SetReserved(bool reserved) { m_bReserved = reserved; }

 private:
  std::uint16_t m_nStipplePattern = 255;
  std::int32_t m_nStippleFactor = 1;
  bool m_bStipple = false;
  bool m_bSelection = false;
  Color m_selColor{1.0f, 1.0f, 0.0f, 1.0f};
  StyleBase m_pointStyle;
  bool m_bReserved = false;
};

OVO_NAMESPACE_END
