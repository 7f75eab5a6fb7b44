// LineStyle: copies, equality, the stipple and selection setters, the point
// style, and the wrapper handed out for ILineStyle_Tul.
#include "geometry/base/LineStyle.h"

#include <cmath>

#include "interfaces/WrapperFactory.h"

// Holds how a line is drawn on top of StyleBase and reports whether a call really changed
// anything. The copy constructor goes through Copy, which takes the base part first and then the
// line fields; the setters here stamp the style only on a difference. The embedded point style is
// a style with a stamp of its own, so a change to it through this class has to be passed on to the
// line's stamp as well.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(LineStyle, StyleBase)

LineStyle::LineStyle() { m_pointStyle.SetByVal(true); }

// The delegated default constructor runs first, so the point style is already marked as held by
// value when Copy fills in the values.
LineStyle::LineStyle(const LineStyle& other) : LineStyle() { Copy(&other); }

LineStyle& LineStyle::operator=(const LineStyle& other) {
  StyleBase::operator=(other);
  m_nStipplePattern = other.m_nStipplePattern;
  m_nStippleFactor = other.m_nStippleFactor;
  m_bStipple = other.m_bStipple;
  m_bSelection = other.m_bSelection;
  m_selColor = other.m_selColor;
  m_pointStyle = other.m_pointStyle;
  m_bReserved = other.m_bReserved;
  return *this;
}

HRESULT LineStyle::QueryInterface(REFIID iid, void** ppv) {
  // A null ppv goes on to Appearance, so the wrapper is made only when there is a place to return
  // it.
  if (ppv && IsEqualIID(iid, IID_ILineStyle_Tul)) return QueryLineStyleWrapper(this, iid, ppv);
  return Appearance::QueryInterface(iid, ppv);
}

bool LineStyle::operator==(const LineStyle& other) const {
  return StyleBase::operator==(other) && m_bStipple == other.m_bStipple &&
         m_nStipplePattern == other.m_nStipplePattern && m_nStippleFactor == other.m_nStippleFactor &&
         m_bSelection == other.m_bSelection && m_selColor == other.m_selColor;
}

bool LineStyle::IsSameAs(const LineStyle& other) const {
  return *this == other && m_pointStyle == other.m_pointStyle && m_bReserved == other.m_bReserved;
}

bool LineStyle::Copy(const Appearance* source) {
  const bool changed = StyleBase::Copy(source);
  const auto* style = dynamic_cast<const LineStyle*>(source);
  // A null source, or one that is not a LineStyle, fails the cast and ends here with the answer of
  // the base copy alone.
  if (!style || style == this) return changed;
  // operator== leaves out the point style and the reserved flag: compare
  // them as well, so that a style differing only there is still copied.
  if (IsSameAs(*style)) return changed;
  m_bStipple = style->m_bStipple;
  m_nStipplePattern = style->m_nStipplePattern;
  m_nStippleFactor = style->m_nStippleFactor;
  m_bSelection = style->m_bSelection;
  m_selColor = style->m_selColor;
  m_pointStyle.Copy(&style->m_pointStyle);
  m_bReserved = style->m_bReserved;
  return true;
}

namespace {
// Field and value share the one type T, so both must have exactly the same type; this is why
// SetStippleFactor casts its int. Writing 1 over 1 answers false and leaves the stamp alone.
template <class T>
bool Assign(T& field, T value, ModifiableBasic& stamp) {
  if (field == value) return false;
  field = value;
  stamp.SetModifiedNow();
  return true;
}
}  // namespace

bool LineStyle::SetStipplePattern(std::uint16_t pattern) { return Assign(m_nStipplePattern, pattern, *this); }
bool LineStyle::SetStippleFactor(int factor) { return Assign(m_nStippleFactor, static_cast<std::int32_t>(factor), *this); }
bool LineStyle::SetStippleFlag(bool stipple) { return Assign(m_bStipple, stipple, *this); }
bool LineStyle::SetSelectionFlag(bool selection) { return Assign(m_bSelection, selection, *this); }

bool LineStyle::SetSelectionColor(float r, float g, float b, float a) {
  const bool changed = !m_selColor.IsEqual(r, g, b, a);
  if (changed) SetModifiedNow();
  // Stored even when IsEqual reports no difference; only the stamp and the answer depend on that
  // comparison.
  m_selColor.Set(r, g, b, a);
  return changed;
}

bool LineStyle::SetPointColor(float r, float g, float b, float a) {
  // The point style stamps itself when its colour changes.
  const bool changed = m_pointStyle.SetColor(r, g, b, a);
  // The point style's own stamp does not reach the line, so the line is stamped here too.
  if (changed) SetModifiedNow();
  return changed;
}

bool LineStyle::SetPointSize(int size) {
  const bool changed = m_pointStyle.SetWidth(size);
  if (changed) SetModifiedNow();
  return changed;
}

OVO_NAMESPACE_END
