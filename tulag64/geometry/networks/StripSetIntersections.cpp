// The strip intersections that write into point sets:
// MLineStrip::CalculateIntersection and
// StripStripIntersContext::CalculateIntersection.
#include "geometry/lines/MLine.h"
#include "geometry/networks/PointSet.h"
#include "geometry/strips/MLineStrip.h"
#include "geometry/strips/StripStripIntersContext.h"

// Collects the intersections of a strip with a line, or of two strips, by testing element against
// element and letting each test add to one shared set.
OVO_NAMESPACE_BEGIN

bool MLineStrip::CalculateIntersection(MLine& line, Set1D& set) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->CalcIntersection(line, set);
  // Reports whether the set holds anything, so points present before the call also give true.
  return !set.IsEmpty();
}

bool StripStripIntersContext::CalculateIntersection(Set1D& set) {
  if (m_pFirst == nullptr || m_pSecond == nullptr) return false;
  for (POSITION pos = m_pSecond->GetHeadPosition(); pos != nullptr;)
    m_pFirst->CalculateIntersection(*m_pSecond->GetNext(pos), set);
  return !set.IsEmpty();
}

OVO_NAMESPACE_END
