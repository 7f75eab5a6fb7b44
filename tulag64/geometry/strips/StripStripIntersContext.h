// Intersections of two line strips: every element of the second strip, as
// a segment, walked against the first strip (LineStripLineIntersContext),
// in the second strip's element order. A point shared by two neighbouring
// elements of the second strip (also across the seam of a closed one) is
// counted once.
#pragma once

#include "geometry/base/VynPair.h"
#include "geometry/base/VynPtrList.h"
#include "geometry/strips/LineStripLineIntersContext.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;
class Set1D;

// Pairs of records: a collinear part shared by the strips (its start and
// its end) or the stretch between two such parts.
using IntersPairList = VynPtrListBase2<VynPair<LinesSingleIntersInfo>>;

class StripStripIntersContext {
 public:
  StripStripIntersContext() = default;
  StripStripIntersContext(MLineStrip* first, MLineStrip* second) : m_pFirst(first), m_pSecond(second) {}

  // The number of intersection points of the two strips; the records (line
  // 0 an element of the first strip, line 1 one of the second, ordered
  // along each element of the second) are appended to out when given.
  // 0 when a strip is missing.
  int GetIntersections(bool handleCollinear, IntersList* out);
  // Without handleCollinear half the number of intersections (crossings
  // come in pairs). With it, for a closed first strip: 1 when the strips
  // meet and share no collinear part; otherwise the shared parts and the
  // stretches between them are appended to ranges (when given), starting
  // at the start of a part, and the result is 1 when more than one record
  // was listed. 0 for an open first strip or a missing strip.
  // The pairs and the records they point to are the caller's (the records
  // are copies: the listed ones are freed here); ReleaseRanges frees them.
  int GetIntersectionRangesInternal(bool handleCollinear, IntersPairList* ranges);
  // False when a strip is missing; otherwise the first strip's
  // CalculateIntersection with every element of the second, in order: true
  // when the set holds a place afterwards. Defined with the point sets
  // (networks/StripSetIntersections.cpp).
  bool CalculateIntersection(Set1D& set);
  // When ranges is given, appends a pair of copies of the records at a and b.
  static void AddRange(POSITION a, POSITION b, IntersList& l, IntersPairList* ranges);
  // Deletes the pairs and their records and empties the list.
  static void ReleaseRanges(IntersPairList& ranges);

  MLineStrip* m_pFirst = nullptr;
  MLineStrip* m_pSecond = nullptr;
};

OVO_NAMESPACE_END
