// Intersections of two line strips, element by element of the second.
#include "geometry/strips/StripStripIntersContext.h"

#include "geometry/strips/MLineStrip.h"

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
    count += found.GetCount();
    if (out != nullptr)
      while (!found.IsEmpty()) out->AddTail(static_cast<LinesSingleIntersInfo*>(found.RemoveHead()));
    else
      found.ReleaseAll();
    atHead = false;
  }
  return count;
}

OVO_NAMESPACE_END
