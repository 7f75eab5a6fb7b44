// Boxes of arcs: an arc's extents as a 2D range and as a box, a box that
// takes in an arc, and the cartesian box of a polar sector.
#include <cmath>

#include "geometry/arcs/MArc.h"
#include "geometry/base/RangeR12D.h"

OVO_NAMESPACE_BEGIN

void MArc::GetRange(Range2D& r) const {
  GetRange(0, r.m_x);
  GetRange(1, r.m_y);
}

void MArc::GetRangeR1(RangeR12D& box) const {
  auto* self = const_cast<MArc*>(this);
  box.m_x.Set(self->GetMinVal(0, nullptr), self->GetMaxVal(0, nullptr));
  box.m_y.Set(self->GetMinVal(1, nullptr), self->GetMaxVal(1, nullptr));
}

void RangeR12D::IncludeArc(MArc& arc) {
  RangeR12D box;
  arc.GetRangeR1(box);
  Include(box);
}

namespace {
// Takes into out the arc(s) of radius r about the origin over the sweep; a
// radius not above 1e-10 stands for the origin itself.
void IncludeSectorArc(const RangeS1& sweep, double r, RangeR12D& out) {
  if (r <= TUL_TOL) {
    out.Include(0.0, 0.0);
    return;
  }
  MArc first(eLineCreateOwned);
  MArc second(eLineCreateOwned);
  const int n = first.InitFromRange(sweep, r, second);
  if (n >= 1) out.IncludeArc(first);
  if (n == 2) out.IncludeArc(second);
}
}  // namespace

void Range2D::CopyToEx(RangeR12D& out) const {
  if (m_y.GetScalarType() == Range::eScalarReal) {
    CopyTo(out);
    return;
  }
  out.SetEmpty();
  double start = 0.0;
  double length = 0.0;
  if (m_x.RangeR1::IsEmpty() || !m_y.GetArc(start, length)) return;
  const RangeS1 sweep(start, start + length);
  // The sector lies between its outer and its inner arc; the ends of the
  // inner arc count as well as those of the outer one.
  IncludeSectorArc(sweep, m_x.GetMax(), out);
  IncludeSectorArc(sweep, m_x.GetMin(), out);
}

OVO_NAMESPACE_END
