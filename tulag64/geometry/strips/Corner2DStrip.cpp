// The corner members that need line strips: Corner2D::GetStrip and the
// point location of curved corners.
#include "geometry/arcs/Corner2D.h"
#include "geometry/strips/MLineStrip.h"
#include "tulbl64/numeric.h"

OVO_NAMESPACE_BEGIN

void Corner2D::GetStrip(MLineStrip& strip, bool reverse) {
  strip.RemoveAll();
  if (m_pSide1 == nullptr || m_pSide2 == nullptr) return;
  strip.AddTail(m_pSide1);
  strip.AddTail(m_pSide2);
  strip.UpdateState(true);
  if (reverse) strip.Reverse(true);
}

Corner2D::ELocn Corner2D::GetPointLocationCurved(const Point2D& p, double turn) {
  const bool right = turn < -TUL_TOL;
  MLineStrip strip;
  GetStrip(strip, right);
  MLine* closing = strip.CloseLoopEx(MLine::eTypeLine);
  const MLineStrip::ELocn l = strip.GetPointLocation(p, false, nullptr, TUL_TOL);
  if (closing != nullptr) {
    strip.RemoveTail();
    delete closing;
  }
  if (right) strip.Reverse(true);
  strip.RemoveAll();
  switch (l) {
    case MLineStrip::eLocnInside:
      return right ? eLocnRight : eLocnLeft;
    case MLineStrip::eLocnOutside:
      return right ? eLocnLeft : eLocnRight;
    case MLineStrip::eLocnOnElement:
    case MLineStrip::eLocnAtVertex: {
      const MLine::ELocn onSide1 = m_pSide1->GetPointLocation(p, TUL_TOL);
      return onSide1 >= MLine::eLocnInside && onSide1 <= MLine::eLocnBeforeP ? eLocnOnSide1 : eLocnOnSide2;
    }
    default:
      return eLocnUndef;
  }
}

OVO_NAMESPACE_END
