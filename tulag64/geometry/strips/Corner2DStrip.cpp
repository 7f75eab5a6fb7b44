// Corner2D::GetStrip: the corner's two sides as a line strip.
#include "geometry/arcs/Corner2D.h"
#include "geometry/strips/MLineStrip.h"

OVO_NAMESPACE_BEGIN

void Corner2D::GetStrip(MLineStrip& strip, bool reverse) {
  strip.RemoveAll();
  if (m_pSide1 == nullptr || m_pSide2 == nullptr) return;
  strip.AddTail(m_pSide1);
  strip.AddTail(m_pSide2);
  strip.UpdateState(true);
  if (reverse) strip.Reverse(true);
}

OVO_NAMESPACE_END
