// Intersections of two line strips, element by element of the second.
#include "geometry/strips/StripStripIntersContext.h"

#include "geometry/strips/MLineStrip.h"

// Walks the second strip element by element against the first, gathers the intersection records
// and, on request, pairs them into ranges. GetIntersectionRangesInternal runs GetIntersections
// into a list of its own, turns that list so it begins at a collinear record, and lets AddRange
// copy the records at both ends of each range. The working list is freed on return, so only those
// copies outlive the call, and ReleaseRanges is their counterpart.
OVO_NAMESPACE_BEGIN

int StripStripIntersContext::GetIntersections(bool handleCollinear, IntersList* out) {
  if (m_pFirst == nullptr || m_pSecond == nullptr) return 0;
  if (m_pSecond->GetCount() == 0) m_pSecond->CreateLines();
  LinesIntersInfo r(true);
  r.SetHandleCollinear(handleCollinear);
  for (LinesSingleIntersInfo& rec : r.m_records) rec.m_bUpdateParam[0] = rec.m_bUpdateParam[1] = true;
  r.m_bSegment[1] = true;
  r.AttachStrip(0, m_pFirst);
  r.AttachStrip(1, m_pSecond);
  LineStripLineIntersContext walk(m_pFirst);
  walk.m_bReSort = true;
  // A lone element is excluded because its head record can also be its tail: the seam test would
  // then compare the record with itself and drop a real intersection.
  const bool closed = m_pSecond->IsClosed() && m_pSecond->GetCount() > 1;
  // The first record of the first element and the last record so far, for
  // the points two elements share.
  LinesSingleIntersInfo firstRec;
  bool haveFirst = false;
  LinesSingleIntersInfo lastRec;
  bool haveLast = false;
  int count = 0;
  POSITION p = m_pSecond->GetHeadPosition();
  bool atHead = true;
  while (p != nullptr) {
    MLine* element = m_pSecond->GetNext(p);
    // GetNext has already moved p on, so null here means the current element is the last.
    const bool atTail = p == nullptr;
    // A fresh walk for every element.
    for (LinesSingleIntersInfo& rec : r.m_records) {
      rec.m_posns[0].Reset();
      rec.m_posns[0].m_pStrip = m_pFirst;
      rec.m_posns[1].Reset();
      rec.m_posns[1].m_pStrip = m_pSecond;
    }
    r.ResetResults(true);
    r.AttachLine(1, element);
    IntersList found;
    walk.ListIntersections(*element, found, r);
    // A crossing at a joint is found twice, at the Q of one element and the P of the next; the
    // second copy goes. Hits of 2 and 2 sharing a joint count as 3.
    if (haveLast && !found.IsEmpty() && lastRec.IsSameGeom(*found.GetHead(), TUL_TOL))
      delete static_cast<LinesSingleIntersInfo*>(found.RemoveHead());
    if (atHead && !found.IsEmpty()) {
      firstRec = *found.GetHead();
      haveFirst = true;
    }
    // The seam of a closed strip: the last element's Q is the first
    // element's P.
    if (closed && atTail && haveFirst && !found.IsEmpty() && found.GetTail()->IsSameGeom(firstRec, TUL_TOL))
      delete static_cast<LinesSingleIntersInfo*>(found.RemoveTail());
    haveLast = !found.IsEmpty();
    if (haveLast) lastRec = *found.GetTail();
    // Counted after both duplicate checks and before the records move to out, which empties found.
    count += found.GetCount();
    if (out != nullptr)
      while (!found.IsEmpty()) out->AddTail(static_cast<LinesSingleIntersInfo*>(found.RemoveHead()));
    else
      found.ReleaseAll();
    atHead = false;
  }
  return count;
}

int StripStripIntersContext::GetIntersectionRangesInternal(bool handleCollinear, IntersPairList* ranges) {
  if (m_pFirst == nullptr || m_pSecond == nullptr) return 0;
  IntersList l;
  struct Release {
    IntersList& list;
    ~Release() { list.ReleaseAll(); }
  } release{l};
  // The guard above frees the list on every return path, so nothing handed out may point into it.
  const int count = GetIntersections(handleCollinear, &l);
  if (!handleCollinear) return count / 2;
  if (!m_pFirst->IsClosed()) return 0;
  bool startsRange = false;
  const POSITION firstCollinear = LineStripLineIntersContext::FindNextCollinear(l, true, true, nullptr, startsRange);
  if (firstCollinear == nullptr) return 1;
  if (!startsRange) {
    // Start the walk at the start of a collinear part: the records before
    // the first collinear one go to the end.
    while (l.GetHeadPosition() != firstCollinear) l.AddTail(static_cast<LinesSingleIntersInfo*>(l.RemoveHead()));
  }
  // p is a by-value copy, so stepping past a record leaves the caller's position unchanged.
  auto next = [&](POSITION p) {
    l.GetNext(p);
    return p;
  };
  POSITION p = l.GetHeadPosition();
  while (p != nullptr) {
    const POSITION start = LineStripLineIntersContext::FindNextCollinear(l, true, true, p, startsRange);
    if (start == nullptr) break;
    const POSITION after = next(start);
    const POSITION end =
        after != nullptr ? LineStripLineIntersContext::FindNextCollinear(l, true, true, after, startsRange) : nullptr;
    if (end == nullptr) break;
    AddRange(start, end, l, ranges);
    const POSITION beyond = next(end);
    const POSITION following =
        beyond != nullptr ? LineStripLineIntersContext::FindNextCollinear(l, true, true, beyond, startsRange) : nullptr;
    if (following != nullptr) AddRange(end, following, l, ranges);
    // The record closing the stretch opens the next part: collinear records 1 to 4 give the pairs
    // 1-2, 2-3 and 3-4.
    p = following;
  }
  // Depends on the listed records, not on the pairs, so a null ranges gives the same result.
  return l.GetCount() > 1 ? 1 : 0;
}

void StripStripIntersContext::AddRange(POSITION a, POSITION b, IntersList& l, IntersPairList* ranges) {
  if (ranges == nullptr) return;
  ranges->AddTail(new VynPair<LinesSingleIntersInfo>(new LinesSingleIntersInfo(*l.GetAt(a)),
                                                     new LinesSingleIntersInfo(*l.GetAt(b))));
}

void StripStripIntersContext::ReleaseRanges(IntersPairList& ranges) {
  for (POSITION p = ranges.GetHeadPosition(); p != nullptr;) {
    // GetNext advances p before the pair is deleted; RemoveAll afterwards drops the entries, whose
    // pointers are stale by then.
    VynPair<LinesSingleIntersInfo>* pair = ranges.GetNext(p);
    delete pair->m_pFirst;
    delete pair->m_pSecond;
    delete pair;
  }
  ranges.RemoveAll();
}

OVO_NAMESPACE_END
