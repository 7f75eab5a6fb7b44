// Lists of strip-line intersection records: ordering along the line,
// removal of records off a segment, collinear records, and the ranges of
// the line inside the strip's area.
#include "geometry/strips/LineStripLineIntersContext.h"

#include <algorithm>
#include <vector>

OVO_NAMESPACE_BEGIN

namespace {

double LineParam(LinesSingleIntersInfo* r) { return r->GetParam(1); }

}  // namespace

void LineStripLineIntersContext::SortByLine(IntersList& src, POSITION from, POSITION to, IntersList& dst) {
  dst.RemoveAll();
  if (src.IsEmpty()) return;
  POSITION p = from != nullptr ? from : src.GetHeadPosition();
  const POSITION last = to != nullptr ? to : src.GetTailPosition();
  while (p != nullptr) {
    const POSITION at = p;
    LinesSingleIntersInfo* r = src.GetNext(p);
    const double s = LineParam(r);
    POSITION q = dst.GetHeadPosition();
    POSITION before = nullptr;
    while (q != nullptr) {
      const POSITION here = q;
      if (LineParam(dst.GetNext(q)) >= s - TUL_TOL) {
        before = here;
        break;
      }
    }
    if (before != nullptr)
      dst.InsertBefore(before, r);
    else
      dst.AddTail(r);
    if (at == last) break;
  }
}

bool LineStripLineIntersContext::RemoveExternalSegmentIntersections(unsigned char i, IntersList& l) {
  for (POSITION p = l.GetHeadPosition(); p != nullptr;) {
    const POSITION at = p;
    const LinesSingleIntersInfo* r = l.GetNext(p);
    if (r->m_locations[i] >= MLine::eLocnBeforeP) l.RemoveAt(at);
  }
  return !l.IsEmpty();
}

POSITION LineStripLineIntersContext::FindNextCollinear(IntersList& l, bool collinear, bool forward, POSITION start,
                                                       bool& startsRange) {
  POSITION p = start != nullptr ? start : (forward ? l.GetHeadPosition() : l.GetTailPosition());
  while (p != nullptr) {
    const POSITION at = p;
    const LinesSingleIntersInfo* r = forward ? l.GetNext(p) : l.GetPrev(p);
    if ((r->m_nCrossingSide == -1) == collinear) {
      startsRange = r->m_nCollinearStart != 0;
      return at;
    }
  }
  return nullptr;
}

double LineStripLineIntersContext::GetLineParamAt(IntersList& l, POSITION p) { return LineParam(l.GetAt(p)); }

void LineStripLineIntersContext::AddCollinearRange(IntersList& l, SetR1& set, POSITION a, POSITION b) {
  if (l.IsEmpty()) return;
  const double s0 = GetLineParamAt(l, a != nullptr ? a : l.GetHeadPosition());
  const double s1 = GetLineParamAt(l, b != nullptr ? b : l.GetTailPosition());
  set.Unite(RangeR1(std::min(s0, s1), std::max(s0, s1)));
}

bool LineStripLineIntersContext::AddRanges(IntersList& l, SetR1& set, TulPair<POSITION>& between, RangeR1* tmpl) {
  SetR1 part;
  if (!AddRangesCore(l, part, between, tmpl)) return false;
  set.Unite(part);
  return true;
}

bool LineStripLineIntersContext::AddRangesCore(IntersList& l, SetR1& set, TulPair<POSITION>& between, RangeR1* tmpl) {
  std::vector<LinesSingleIntersInfo*> recs;
  if (l.IsEmpty()) return false;
  POSITION p = between.first != nullptr ? between.first : l.GetHeadPosition();
  const POSITION last = between.second != nullptr ? between.second : l.GetTailPosition();
  while (p != nullptr) {
    const POSITION at = p;
    recs.push_back(l.GetNext(p));
    if (at == last) break;
  }
  if (recs.empty()) return false;
  std::vector<RangeR1> ranges;
  std::size_t i = 0;
  if (recs[0]->m_nCrossingSide != 1) {
    // The line starts inside the area.
    ranges.emplace_back(-TUL_UNSET, LineParam(recs[0]));
    i = 1;
  }
  for (; i + 1 < recs.size(); i += 2) ranges.emplace_back(LineParam(recs[i]), LineParam(recs[i + 1]));
  if (i < recs.size() && recs[i]->m_nCrossingSide != -1) ranges.emplace_back(LineParam(recs[i]), TUL_UNSET);
  set.SetSize(static_cast<int>(ranges.size()));
  for (std::size_t k = 0; k < ranges.size(); ++k)
    set.SetRange2(static_cast<int>(k), ranges[k].GetMin(), ranges[k].GetMax(), tmpl);
  return true;
}

bool LineStripLineIntersContext::IntersectionsToSet(IntersList& l, SetR1& set) {
  TulPair<POSITION> all;
  return AddRangesCore(l, set, all, nullptr);
}

OVO_NAMESPACE_END
