// The two kinds of line element, straight segment and arc: run-time classes
// by segment type, creation by element type, the kind of an element, and the
// connector range of a straight line next to an arc, and the end move that
// keeps an element's kind.
#include "geometry/arcs/MArc.h"
#include "geometry/lines/LineElem.h"
#include "geometry/lines/MLine.h"

OVO_NAMESPACE_BEGIN

CRuntimeClass* LineElem::GetRTClass(ESegmentType t) {
  return t == eSegmentArc ? RUNTIME_CLASS(MArc) : RUNTIME_CLASS(MLine);
}

MLine* MLine::Create(ELineCreate mode, ELineElemType type) {
  if (type != eLineElemStraight) return new MArc(mode);
  return new MLine(mode);
}

ELineElemType MLine::GetType() const {
  return IsKindOf(RUNTIME_CLASS(MArc)) ? eLineElemArc : eLineElemStraight;
}

EModsResult MLine::ModifyEnd2(bool first, const Point2D& pt, bool push) {
  if (!IsStraight()) {
    if (auto* arc = dynamic_cast<MArc*>(this)) return arc->ModifyEndKeepCurv(first, pt, push);
  }
  return ModifyEnd(first, pt, push);
}

MLine::EType MLine::GetType2() const { return IsKindOf(RUNTIME_CLASS(MArc)) ? eTypeArc : eTypeLine; }

void MLine::GetConnectorRange(const MLine* other, RangeMulti& r) const {
  if (other == nullptr) {
    GetEndRange(false, r);
    return;
  }
  // A curved neighbour carries the constraint: it finds the shared
  // connector itself (its P being this line's Q).
  if (other->GetType() == eLineElemArc && !other->IsStraight()) {
    other->GetConnectorRange(this, r);
    return;
  }
  r.Reset();
}

OVO_NAMESPACE_END
