// Intersections of two line strips: every element of the second strip, as
// a segment, walked against the first strip (LineStripLineIntersContext),
// in the second strip's element order. A point shared by two neighbouring
// elements of the second strip (also across the seam of a closed one) is
// counted once.
#pragma once

#include "geometry/strips/LineStripLineIntersContext.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;

class StripStripIntersContext {
 public:
  StripStripIntersContext() = default;
  StripStripIntersContext(MLineStrip* first, MLineStrip* second) : m_pFirst(first), m_pSecond(second) {}

  // The number of intersection points of the two strips; the records (line
  // 0 an element of the first strip, line 1 one of the second, ordered
  // along each element of the second) are appended to out when given.
  // 0 when a strip is missing.
  int GetIntersections(bool handleCollinear, IntersList* out);

  MLineStrip* m_pFirst = nullptr;
  MLineStrip* m_pSecond = nullptr;
};

OVO_NAMESPACE_END
