// The location of a position against a range on a strip.
#include "geometry/strips/RangeOnStrip.h"

#include "geometry/strips/MLineStrip.h"
#include "tulbl64/ranges.h"

// Classifies a position against a strip range by element index first, and compares parameters or
// ratios only when the position shares an element with an end.
OVO_NAMESPACE_BEGIN

RangeOnStrip::EPosnLocn RangeOnStrip::GetPosnLocation(const StripPosnBase& posn) {
  if (posn.IsSame(m_start)) return ePosnAtStart;
  if (posn.IsSame(m_end)) return ePosnAtEnd;
  if (m_pStrip == nullptr) return ePosnUndef;
  // Updates go to this copy because posn is const; m_start and m_end are updated in place.
  StripPosnBase p(posn);
  const bool onStart = p.m_element == m_start.m_element;
  const bool onEnd = p.m_element == m_end.m_element;
  if (m_pStrip->IsInRangeCyclic(p.m_element, m_start.m_element, m_end.m_element)) {
    if (onEnd && !onStart) {
      p.UpdateParamFromPoint(m_pStrip);
      m_end.UpdateParamFromPoint(m_pStrip);
      return p.m_param > m_end.m_param + TUL_TOL ? ePosnAfter : ePosnInside;
    }
    if (onStart) {
      p.UpdateParamFromPoint(m_pStrip);
      m_start.UpdateParamFromPoint(m_pStrip);
      // With both ends on one element, one comparison cannot decide, so all three ratios are
      // refreshed, each after its parameter.
      if (onEnd) {
        p.UpdateRatioFromParam(m_pStrip);
        m_start.UpdateRatioFromParam(m_pStrip);
        m_end.UpdateParamFromPoint(m_pStrip);
        m_end.UpdateRatioFromParam(m_pStrip);
        return static_cast<EPosnLocn>(RangeR1(m_start.m_ratio, m_end.m_ratio).GetPointLocation(p.m_ratio, TUL_TOL));
      }
      return p.m_param < m_start.m_param - TUL_TOL ? ePosnBefore : ePosnInside;
    }
    return ePosnInside;
  }
  // Start ratio 0.8 and end ratio 0.3 on one element means the range runs round through the other
  // elements.
  const bool wraps = m_start.m_element == m_end.m_element && m_start.m_ratio > m_end.m_ratio;
  return wraps ? ePosnInside : ePosnAfter;
}

OVO_NAMESPACE_END
