// The corner members that need line strips: Corner2D::GetStrip and the
// point location of curved corners.
#include <algorithm>
#include <cmath>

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
  // Far from the origin a point of a side is off it by more than 1e-10
  // through rounding alone: within that slack it is on the nearer side.
  const double slack = DoubleTul::Slack(std::max(std::fabs(p.m_x), std::fabs(p.m_y)));
  if (slack > TUL_TOL) {
    const double d1 = m_pSide1->DistSegm(p, nullptr);
    const double d2 = m_pSide2->DistSegm(p, nullptr);
    if (std::min(d1, d2) < slack) return d1 <= d2 ? eLocnOnSide1 : eLocnOnSide2;
  }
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
      // An arc's own tolerance reaches past the apex at small sizes: where
      // both sides claim p, the nearer one has it.
      auto claims = [&p](const MLine* side) {
        const MLine::ELocn at = side->GetPointLocation(p, TUL_TOL);
        return at >= MLine::eLocnInside && at <= MLine::eLocnBeforeP;
      };
      if (!claims(m_pSide1)) return eLocnOnSide2;
      if (claims(m_pSide2) && m_pSide2->DistSegm(p, nullptr) < m_pSide1->DistSegm(p, nullptr)) return eLocnOnSide2;
      return eLocnOnSide1;
    }
    default:
      return eLocnUndef;
  }
}

OVO_NAMESPACE_END
