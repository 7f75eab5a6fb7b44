// The connector range of an arc along a caller's line: both arcs'
// constraint circles cut with the line and the two pieces intersected.
#include <cstdint>

#include "geometry/arcs/MArc.h"

OVO_NAMESPACE_BEGIN

void MArc::GetConnectorRange(const MLine& other, MLine& line) const {
  const bool atP = GetP() == other.GetQ();
  const bool otherArc = other.IsKindOf(RUNTIME_CLASS(MArc));
  if (IsStraight()) {
    if (otherArc && !other.IsStraight()) {
      static_cast<const MArc&>(other).GetConnectorRange(*this, line);
      return;
    }
    line.SetData(3);
    return;
  }
  GetEndRange(atP, line);
  if (!otherArc) return;
  const std::uint64_t mine = line.GetData();
  MLine piece(eLineCreateOwned);
  piece.GetP()->Copy(*line.GetP(), false);
  piece.GetQ()->Copy(*line.GetQ(), false);
  static_cast<const MArc&>(other).GetEndRange(!atP, piece);
  // A constraint that misses the line leaves it as it was: the unclipped
  // line must not pass for a common part.
  if (mine == 0 || piece.GetData() == 0) {
    line.SetData(0);
    return;
  }
  if (line.IsZeroLength()) {
    // One admissible point (a tangent line): on the other piece or not.
    line.SetData(piece.DistSegm(*line.GetP(), nullptr) < TUL_TOL ? 1 : 0);
    return;
  }
  // Each piece is ordered along its own arc's chord: the two may run
  // against each other although they overlap.
  Point2D a;
  Point2D b;
  if (line.GetDir(a, false) && piece.GetDir(b, false) && a.Prod(b) < 0.0) piece.SwapEnds();
  const ESetState s = line.IntersectAxisSegments(piece);
  line.SetData(s == eSetPoint ? 1 : s > eSetPoint ? 2 : 0);
}

OVO_NAMESPACE_END
