// Members of lines and arcs that answer with places: the common part of two
// collinear lines, or of two arcs on one circle, as a line place.
#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Place.h"

OVO_NAMESPACE_BEGIN

bool MLine::GetCollinearIntersection(MLine& o, Place1D& place) {
  // A straight arc is measured as the segment it is (the arc's own range
  // answers only for curved arcs).
  const bool straight = IsStraight();
  RangeR1 r;
  const bool found = straight ? MLine::GetCollinearRange(o, r) : GetCollinearRange(o, r);
  if (!found || r.IsEmpty()) return false;
  if (straight) {
    place.Create(eLineElemStraight);
    GetSegment(r, place.Ln(), false);
  } else {
    place.Create(eLineElemArc);
    static_cast<MArc*>(this)->GetSegment(r, static_cast<MArc*>(place.Ln()), false);
  }
  return true;
}

bool MArc::GetCollinearIntersection(MArc& other, Place1D& place) { return MLine::GetCollinearIntersection(other, place); }

OVO_NAMESPACE_END
