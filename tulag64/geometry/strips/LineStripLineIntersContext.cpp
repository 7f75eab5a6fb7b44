// Lists of strip-line intersection records: ordering along the line,
// removal of records off a segment, collinear records, and the ranges of
// the line inside the strip's area.
#include "geometry/strips/LineStripLineIntersContext.h"

#include <algorithm>
#include <vector>

#include "geometry/arcs/Corner2D.h"
#include "geometry/strips/MLineStrip.h"

// Finds where a line meets the elements of a strip and turns the hits into parameter intervals of
// the line inside the strip's area. Data runs in one direction: a walk step moves the cursor kept
// in the caller's pair, the extended step adds the crossing side, the list methods copy each
// accepted hit into a heap record, and the range methods sort these records by their parameter on
// the line and pair them. Because state between steps lives in the cursor, a walk must go on with
// the same pair. Temporary lists often share record pointers with the list that owns them, so
// RemoveAll (forget) and ReleaseAll (delete) are not interchangeable.
OVO_NAMESPACE_BEGIN

namespace {

double LineParam(LinesSingleIntersInfo* r) { return r->GetParam(1); }

// Restores the switches a walk step changes on the caller's pair.
class SwitchGuard {
 public:
  // The switches are saved here and put back by the destructor, so every return path of the walk
  // step restores them. Copying is deleted because a second guard would restore them once more at
  // a later moment.
  explicit SwitchGuard(LinesIntersInfo& r) : m_r(r) { m_saved.CopyMin(r); }
  ~SwitchGuard() { m_r.CopyMin(m_saved); }
  SwitchGuard(const SwitchGuard&) = delete;
  SwitchGuard& operator=(const SwitchGuard&) = delete;

 private:
  LinesIntersInfo& m_r;
  LinesIntersInfo m_saved;
};

// A touch from inside: both rays of the line on the left of the strip at a
// vertex (a reflex vertex of a counter-clockwise strip). The line stays
// inside there, so the record takes no part in the ranges.
bool IsInsideTouch(const LinesSingleIntersInfo* r) {
  // Ranges are formed by pairing neighbours, so one extra record would shift all pairs after it:
  // crossings at 0 and 10 with an inside touch at 4 would give 0 to 4 and 10 to 1e307 instead of 0
  // to 10. Records of side -1 are left to the collinear handling.
  return r->m_nCrossingSide != -1 && r->m_nCornerLocation == Corner2D::eCornerLeft &&
         r->m_nRayLocations[0] == Corner2D::eLocnLeft && r->m_nRayLocations[1] == Corner2D::eLocnLeft;
}

// Marks the waiting second point as taken. The four values are, in order, the parameter and ratio
// on the strip element, then the parameter and ratio on the line; read them before calling this,
// since they become -1.
void ClearPending(StripPosn& cur, StripPosn& line) {
  cur.m_nSecondLocation = MLine::eLocnUndef;
  cur.m_nSecondWord = 0;
  for (double& v : cur.m_secondValues) v = -1.0;
  line.m_nSecondLocation = MLine::eLocnUndef;
}

}  // namespace

// ---- walks

bool LineStripLineIntersContext::FindNextLineIntersection(MLine& line, LinesIntersInfo& r) {
  // The walk does not build the strip's lines itself; a strip without elements simply has no
  // intersection. ListLineIntersectionsEx calls CreateLines beforehand for that reason.
  if (m_pStrip == nullptr || m_pStrip->GetCount() == 0) return false;
  SwitchGuard guard(r);
  LinesSingleIntersInfo& first = r.m_records[0];
  LinesSingleIntersInfo& second = r.m_records[1];
  StripPosn& cur = first.m_posns[0];
  StripPosn& pos = first.m_posns[1];
  if (cur.m_pStrip == nullptr) cur.m_pStrip = m_pStrip;
  // A copy of the cursor as the call found it. The loop overwrites cur for each element, and the
  // vertex test further down needs the hit reported last.
  const StripPosn prev(cur);
  for (;;) {
    bool stayed = false;
    MLine* e = cur.GetNext(stayed);
    cur.m_bRange = pos.m_bRange = 0;
    cur.m_bSameAsPrev = 0;
    if (e == nullptr) {
      cur.m_location = MLine::eLocnUndef;
      return false;
    }
    if (!stayed) r.ResetResults(true);
    r.AttachLine(0, e);
    r.AttachLine(1, &line);
    // No new intersection is computed here: everything comes from what the previous call stored.
    // The values are read before ClearPending wipes them, and the line's ratio is written again
    // after CopyTo so that the stored one stands.
    if (stayed) {
      // The second point of the element met before.
      first.m_point = cur.m_second;
      first.m_locations[0] = cur.m_nSecondLocation;
      first.m_locations[1] = pos.m_nSecondLocation;
      first.m_params[0] = cur.m_secondValues[0];
      first.m_params[1] = cur.m_secondValues[2];
      first.m_nCrossingSide = -1;
      cur.m_ratio = cur.m_secondValues[1];
      pos.m_ratio = cur.m_secondValues[3];
      ClearPending(cur, pos);
      cur.m_location = first.m_locations[0];
      cur.m_param = first.m_params[0];
      cur.SetPoint(first.m_point);
      const double lineRatio = pos.m_ratio;
      first.CopyTo(1, pos);
      pos.m_ratio = lineRatio;
      return true;
    }
    // The location on the strip element is needed for any kind of line, because a hit at the
    // element's start is recognised by it. The location on the line matters only when the line
    // counts as a segment.
    first.m_bWantLocation[0] = second.m_bWantLocation[0] = true;
    if (r.m_bSegment[1]) first.m_bWantLocation[1] = second.m_bWantLocation[1] = true;
    // An element shorter than the tolerance has no dependable direction and is passed over.
    if (e->GetLength() < TUL_TOL) continue;
    int n = e->IntersectSeg(line, r);
    if (n == 0) continue;
    // A count above 2 stands for a collinear overlap, not for a number of points; 1 and 2 are real
    // point counts.
    const bool collinear = n > 2;
    if (collinear && !r.m_bHandleCollinear) continue;
    // Collinear segments that do not overlap leave the records unset.
    if (collinear && !(first.m_params[0] < 1e306)) continue;
    cur.m_ratio = first.GetRatio(0);
    const double lineRatio = first.GetRatio(1);
    first.CopyTo(1, pos);
    pos.m_ratio = lineRatio;
    if (collinear) {
      // Both ends of the overlap are delivered in one step: the start in the record, the end in
      // the second fields. Only the first of the four second values is filled here, unlike for an
      // arc met twice.
      cur.m_bRange = pos.m_bRange = 1;
      cur.m_second = second.m_point;
      cur.m_nSecondLocation = second.m_locations[0];
      cur.m_secondValues[0] = second.GetParam(0);
      pos.m_nSecondLocation = second.m_locations[1];
    }
    // A line through the vertex shared by two elements hits the first at its Q and the next at its
    // P. The second hit is dropped if it is a single point; a collinear part starting there is
    // still reported, with m_bSameAsPrev set so that the list can leave out its start.
    if (first.m_locations[0] == MLine::eLocnAtP && prev.m_ratio >= 0.0 && cur.IsSame(prev)) {
      // The vertex reported at the end of the previous element.
      cur.m_bSameAsPrev = 1;
      if (!collinear && n != 2) continue;
      if (n == 2) {
        // An arc leaving the vertex and met once more: that second point.
        first.CopyResults(second);
        // The second point has moved into the first record, so ratios and the line's position are
        // derived anew. Setting n to 1 keeps the same point from also being stored as waiting.
        first.UpdateState();
        cur.m_ratio = first.GetRatio(0);
        const double secondRatio = first.GetRatio(1);
        first.CopyTo(1, pos);
        pos.m_ratio = secondRatio;
        cur.m_bSameAsPrev = 0;
        n = 1;
      }
    }
    cur.m_location = first.m_locations[0];
    pos.m_location = first.m_locations[1];
    // The record can hold only one reported point per call, so parameters and ratios of the other
    // are computed now, while this element and the line are still attached.
    if (n == 2) {
      // An arc met twice: the second point waits for the next call.
      cur.m_second = second.m_point;
      cur.m_nSecondLocation = second.m_locations[0];
      pos.m_nSecondLocation = second.m_locations[1];
      cur.m_secondValues[0] = second.GetParam(0);
      cur.m_secondValues[1] = second.GetRatio(0);
      cur.m_secondValues[2] = second.GetParam(1);
      cur.m_secondValues[3] = second.GetRatio(1);
    }
    return true;
  }
}

// Adds to each hit the side to which the line crosses. Hits that get no side are passed over by
// looping to the next one, so a single call may advance the cursor several times.
bool LineStripLineIntersContext::FindNextLineIntersectionEx(MLine& line, LinesIntersInfo& r) {
  LinesSingleIntersInfo& first = r.m_records[0];
  for (;;) {
    if (!FindNextLineIntersection(line, r)) return false;
    StripPosn& cur = first.m_posns[0];
    const bool range = cur.m_bRange != 0;
    first.m_nCornerLocation = Corner2D::eCornerUndef;
    first.m_nRayLocations[0] = first.m_nRayLocations[1] = Corner2D::eLocnUndef;
    first.m_nCollinearStart = 0;
    const ETri end = cur.IsStripHead2();
    // IsStripHead2 tells the two ends apart: eTriYes takes the head element, eTriNo the tail. With
    // only one element there, the side comes from the orientation of the line against it instead
    // of from a corner.
    if (end != eTriUndef) {
      // An end of an open strip: no corner there.
      if (range) {
        first.m_nCrossingSide = -1;
        first.m_nCollinearStart = end == eTriNo ? 1 : 0;
      } else {
        MLine* element = end == eTriYes ? m_pStrip->GetHead() : m_pStrip->GetTail();
        first.m_nCrossingSide = element->GetLineOrientation(line) == MLine::eOrient2Left ? 1 : 0;
      }
      return true;
    }
    Corner2D corner;
    cur.GetCorner(corner);
    Corner2D::ELocn rays[2] = {Corner2D::eLocnUndef, Corner2D::eLocnUndef};
    unsigned char side = 0;
    first.m_nCornerLocation = corner.GetInfLineLocation(line, &side, rays, true);
    first.m_nRayLocations[0] = rays[0];
    first.m_nRayLocations[1] = rays[1];
    // The line truly changes sides here. If its end 1 is on the left of the strip, it enters the
    // area (1); otherwise it leaves (0).
    if (first.m_nCornerLocation == Corner2D::eCornerCrossing) {
      first.m_nCrossingSide = first.FindEndOnLeft() == 1 ? 1 : 0;
      return true;
    }
    if (r.m_bHandleCollinear && (range || first.IsTangentialReflection())) {
      first.m_nCrossingSide = -1;
      first.UpdateCollinearStart();
      return true;
    }
    // What remains is neither a crossing nor a collinear or tangential case. A closed strip with
    // collinear handling ignores it; otherwise a corner seen on the left or right gets a side from
    // the end of the line that is on the left, and is skipped when there is none.
    if (m_pStrip->IsClosed() && r.m_bHandleCollinear) continue;
    if (first.m_nCornerLocation != Corner2D::eCornerLeft && first.m_nCornerLocation != Corner2D::eCornerRight) {
      first.m_nCrossingSide = -1;
      return true;
    }
    const std::int16_t left = first.FindEndOnLeft();
    if (left >= 0) {
      first.m_nCrossingSide = left == 1 ? 1 : 0;
      return true;
    }
  }
}

bool LineStripLineIntersContext::FindNextSegmentIntersection(MLine& line, Point2D* pt, StripPosn* posStrip,
                                                             StripPosn* posLine) {
  if (m_pStrip == nullptr || m_pStrip->GetCount() == 0) return false;
  // Without posStrip the cursor ends with the call, so repeated calls begin again at the start of
  // the strip. To walk through all intersections the caller must pass the same posStrip each time,
  // and the same posLine, which holds part of a waiting second point.
  StripPosn ownStrip(m_pStrip, false);
  StripPosn ownLine;
  Point2D ownPt;
  StripPosn& cur = posStrip != nullptr ? *posStrip : ownStrip;
  StripPosn& pos = posLine != nullptr ? *posLine : ownLine;
  Point2D& p = pt != nullptr ? *pt : ownPt;
  if (cur.m_pStrip == nullptr) cur.m_pStrip = m_pStrip;
  for (;;) {
    // Read before GetNext moves the cursor. An element without a reported hit sets the location to
    // undefined, so eLocnAtQ here means that the element just before ended in a hit.
    const MLine::ELocn prevLocation = cur.m_location;
    bool stayed = false;
    MLine* e = cur.GetNext(stayed);
    if (stayed) {
      p = cur.m_second;
      cur.m_location = cur.m_nSecondLocation;
      pos.m_location = pos.m_nSecondLocation;
      cur.m_param = cur.m_secondValues[0];
      cur.m_ratio = cur.m_secondValues[1];
      pos.m_param = cur.m_secondValues[2];
      pos.m_ratio = cur.m_secondValues[3];
      ClearPending(cur, pos);
      cur.SetPoint(p);
      pos.SetPoint(p);
      return true;
    }
    if (e == nullptr) {
      cur.m_location = MLine::eLocnUndef;
      return false;
    }
    Point2D pts[2];
    MLine::ELocn on[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
    MLine::ELocn onLine[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
    const int n = e->IntersectSegSeg(line, pts, on, onLine);
    // Any other count, a collinear overlap included, is no hit for this walk.
    if (n != 1 && n != 2) {
      cur.m_location = MLine::eLocnUndef;
      continue;
    }
    int k = 0;
    if (on[0] == MLine::eLocnAtP && prevLocation == MLine::eLocnAtQ) {
      // The vertex reported at the end of the previous element.
      if (n == 1) {
        cur.m_location = MLine::eLocnUndef;
        continue;
      }
      // The first point is the vertex already reported, so the arc's other point is delivered at
      // once.
      k = 1;
    }
    p = pts[k];
    cur.m_ratio = e->GetPointPosition(p);
    pos.m_ratio = line.GetPointPosition(p);
    // A hit found here carries ratios but no natural parameter (-1); only a waiting second point,
    // delivered by a later call, brings both.
    cur.m_param = pos.m_param = -1.0;
    cur.m_location = on[k];
    pos.m_location = onLine[k];
    cur.SetPoint(p);
    pos.SetPoint(p);
    // With k at 1 the second point is the one being reported, and nothing is left to wait.
    if (n == 2 && k == 0) {
      cur.m_second = pts[1];
      cur.m_nSecondLocation = on[1];
      pos.m_nSecondLocation = onLine[1];
      cur.m_secondValues[0] = e->GetNatParam(pts[1]);
      cur.m_secondValues[1] = e->GetPointPosition(pts[1]);
      cur.m_secondValues[2] = line.GetNatParam(pts[1]);
      cur.m_secondValues[3] = line.GetPointPosition(pts[1]);
    }
    return true;
  }
}

// ---- lists

bool LineStripLineIntersContext::ListLineIntersections(MLine& line, IntersList& out, LinesSingleIntersInfo* tmpl) {
  // Translates the template's switches into a fresh pair whose line counts as infinite. Without a
  // template, collinear parts are ignored and the line parameters are completed, which sorting by
  // line relies on.
  LinesIntersInfo r(true);
  r.AttachStrip(0, m_pStrip);
  r.AttachLine(1, &line);
  r.m_bSegment[1] = false;
  r.SetHandleCollinear(tmpl != nullptr && tmpl->m_bHandleCollinear);
  r.m_records[0].m_bInteriorOnly[0] = false;
  const bool update = tmpl == nullptr || tmpl->m_bUpdateParam[1];
  r.m_records[0].m_bUpdateParam[0] = r.m_records[0].m_bUpdateParam[1] = update;
  return ListLineIntersectionsEx(line, out, r);
}

bool LineStripLineIntersContext::ListLineIntersectionsEx(MLine& line, IntersList& out, LinesIntersInfo& r) {
  // Records that out still owns are deleted first, even when there is no strip to walk.
  out.ReleaseAll();
  if (m_pStrip == nullptr) return false;
  if (m_pStrip->GetCount() == 0) m_pStrip->CreateLines();
  if (!FindNextLineIntersectionEx(line, r)) return false;
  LinesSingleIntersInfo& first = r.m_records[0];
  StripPosn& cur = first.m_posns[0];
  StripPosn& pos = first.m_posns[1];
  const bool update = first.m_bUpdateParam[1];
  const bool closed = m_pStrip->IsClosed();
  // A hit that repeats the previous vertex may be dropped only if that vertex was actually listed;
  // otherwise its record would be lost altogether.
  bool prevListed = false;
  do {
    const bool collinear = r.m_bHandleCollinear && cur.m_bRange != 0;
    const bool same = prevListed && cur.m_bSameAsPrev != 0;
    // On a closed strip the last element ends where the first begins, so a line through that
    // vertex comes up at both ends of the walk. A plain hit ends the listing there.
    if (closed && !out.IsEmpty() && out.GetHead()->m_posns[0].IsSameGeom(cur, false, false)) {
      // Back at the first listed record, across the seam.
      if (!collinear) return true;
      if (cur.IsStripTail2()) {
        // RemoveHead hands the record over, so it is deleted here, after its flag is read. A
        // collinear head ends the listing; otherwise the collinear part now at the cursor is
        // listed below in its place.
        auto* head = static_cast<LinesSingleIntersInfo*>(out.RemoveHead());
        const bool headCollinear = head->IsCollinear();
        delete head;
        if (headCollinear) return !out.IsEmpty();
      }
    }
    if (!collinear) {
      const std::int32_t corner = first.m_nCornerLocation;
      // An end of an open strip has no corner; a line through it meets the
      // strip there and is listed with the side the walk gave it.
      const bool atEnd = cur.IsStripHead2() != eTriUndef;
      const bool listed = !same && (atEnd || corner == Corner2D::eCornerCrossing || corner == Corner2D::eCornerLeft ||
                                    (corner == Corner2D::eCornerRight && r.m_bHandleCollinear));
      if (listed) {
        auto* rec = new LinesSingleIntersInfo(first);
        if (update) rec->UpdateParam(1);
        out.AddTail(rec);
      }
      prevListed = listed;
      // In a do-while loop, continue jumps to the condition, so this still advances the walk to
      // the next intersection.
      continue;
    }
    if (!same) {
      auto* rec = new LinesSingleIntersInfo(first);
      if (update) rec->UpdateParam(1);
      out.AddTail(rec);
    }
    // The end of the collinear part.
    auto* end = new LinesSingleIntersInfo(first);
    end->m_point = cur.m_second;
    end->m_locations[0] = cur.m_nSecondLocation;
    end->m_locations[1] = pos.m_nSecondLocation;
    end->m_params[0] = cur.m_secondValues[0];
    end->m_params[1] = TUL_UNSET;
    end->m_nCrossingSide = -1;
    end->m_nCollinearStart = 0;
    end->m_posns[0].m_bRange = 1;
    end->m_posns[0].SetPoint(cur.m_second);
    end->m_posns[0].m_location = cur.m_nSecondLocation;
    end->m_posns[0].m_param = cur.m_secondValues[0];
    end->m_posns[0].m_ratio = -1.0;
    ClearPending(end->m_posns[0], end->m_posns[1]);
    if (update) end->UpdateParam(1);
    out.AddTail(end);
    // The walk goes on from the end of the collinear part. Together with prevListed this lets a
    // following hit at that same vertex be recognised as already listed.
    cur.SetPoint(cur.m_second);
    cur.CopyToFirst();
    pos.m_nSecondLocation = MLine::eLocnUndef;
    prevListed = true;
  } while (FindNextLineIntersectionEx(line, r));
  return !out.IsEmpty();
}

bool LineStripLineIntersContext::ListIntersections(MLine& line, IntersList& out, LinesIntersInfo& r) {
  if (!ListLineIntersectionsEx(line, out, r)) return false;
  if (r.m_bSegment[1]) {
    // RemoveExternalSegmentIntersections only unlinks records, so the same ones are collected
    // first, by the same test, and deleted once the list no longer refers to them.
    std::vector<LinesSingleIntersInfo*> off;
    for (POSITION p = out.GetHeadPosition(); p != nullptr;) {
      LinesSingleIntersInfo* rec = out.GetNext(p);
      if (rec->m_locations[1] >= MLine::eLocnBeforeP) off.push_back(rec);
    }
    RemoveExternalSegmentIntersections(1, out);
    for (LinesSingleIntersInfo* rec : off) delete rec;
  }
  if (m_bReSort && !out.IsEmpty()) {
    IntersList sorted;
    // Both lists hold the same pointers for a moment. RemoveAll makes out forget them without
    // deleting, and moving them back leaves sorted empty, so out remains the single owner.
    SortByLine(out, nullptr, nullptr, sorted);
    out.RemoveAll();
    while (!sorted.IsEmpty()) out.AddTail(static_cast<LinesSingleIntersInfo*>(sorted.RemoveHead()));
  }
  return !out.IsEmpty();
}

bool LineStripLineIntersContext::ListIntersOrderByLine(MLine& line, IntersList& out, LinesSingleIntersInfo* tmpl) {
  // SortByLine merely forgets what its target held, so old records in out have to be deleted
  // before it runs.
  out.ReleaseAll();
  IntersList strip;
  ListLineIntersections(line, strip, tmpl);
  SortByLine(strip, nullptr, nullptr, out);
  strip.RemoveAll();  // the records belong to out
  return !out.IsEmpty();
}

// ---- ranges

bool LineStripLineIntersContext::GetLineIntersInternal(MLine& line, SetR1& set, bool handleCollinear, IntersList* out,
                                                       bool toSet) {
  // Returns before set is emptied: for a line shorter than the tolerance, set and out stay as they
  // were.
  if (line.GetLength() < TUL_TOL) return false;
  set.RemoveAll();
  IntersList own;
  IntersList& all = out != nullptr ? *out : own;
  // Deletes the records on every return when the caller gave no list. With out given, own stays
  // empty and the records are left to the caller.
  struct Release {
    IntersList& list;
    ~Release() { list.ReleaseAll(); }
  } release{own};
  LinesSingleIntersInfo tmpl;
  tmpl.m_bHandleCollinear = handleCollinear;
  tmpl.m_bUpdateParam[0] = tmpl.m_bUpdateParam[1] = true;
  if (!ListIntersOrderByLine(line, all, &tmpl)) return false;
  const bool listedMore = all.GetCount() > 1;
  // The ranges come from the records without touches from inside (they
  // stay listed).
  IntersList l;
  // The filtered list l only borrows its records from all. It is emptied without deleting, and
  // this happens before own releases them, since destructors run in reverse order.
  struct Forget {
    IntersList& list;
    ~Forget() { list.RemoveAll(); }
  } forget{l};
  for (POSITION p = all.GetHeadPosition(); p != nullptr;) {
    LinesSingleIntersInfo* r = all.GetNext(p);
    if (!IsInsideTouch(r)) l.AddTail(r);
  }
  bool startsRange = false;
  // Without collinear records one pass of pairing suffices. Only on this path does toSet count;
  // the part below writes into set regardless.
  if (!handleCollinear || FindNextCollinear(l, true, true, nullptr, startsRange) == nullptr)
    return toSet ? IntersectionsToSet(l, set) : true;
  // From collinear part to collinear part: the crossings between them pair
  // up, each run of undetermined records is a range of its own.
  // A stretch after a collinear part that starts by leaving the area starts
  // inside from that part's end, not from -1e307.
  POSITION p = l.GetHeadPosition();
  bool afterRun = false;
  double runEnd = 0.0;
  while (p != nullptr) {
    const POSITION run = FindNextCollinear(l, true, true, p, startsRange);
    // FindNextCollinear tests its start record too, so run equals p when a collinear run begins
    // right here and there are no crossings to pair before it.
    if (run != p) {
      TulPair<POSITION> between;
      between.first = p;
      if (run != nullptr) {
        POSITION before = run;
        l.GetPrev(before);
        between.second = before;
      }
      SetR1 part;
      if (AddRangesCore(l, part, between, nullptr)) {
        // Example: a collinear part from 0 to 10 is followed by a record at 15 that leaves the
        // area. Paired alone, it gives -1e307 to 15; cut at the run's end it becomes 10 to 15. The
        // max keeps the range from being reversed.
        if (afterRun && part.GetSize() > 0 && part.GetAt(0).GetMin() <= -TUL_UNSET) {
          const double hi = part.GetAt(0).GetMax();
          part.GetAt(0) = RangeR1(runEnd, std::max(runEnd, hi));
        }
        set.Unite(part);
      }
    }
    if (run == nullptr) break;
    // The run reaches up to the record before the next one with a side, or to the tail. The outer
    // loop then resumes at that next record, and a null one ends it.
    const POSITION after = FindNextCollinear(l, false, true, run, startsRange);
    POSITION last = after;
    if (last != nullptr)
      l.GetPrev(last);
    else
      last = l.GetTailPosition();
    AddCollinearRange(l, set, run, last);
    afterRun = true;
    runEnd = std::max(GetLineParamAt(l, run), GetLineParamAt(l, last));
    p = after;
  }
  // Tells whether more than one record was listed, touches included; it does not tell whether set
  // holds a range.
  return listedMore;
}

bool LineStripLineIntersContext::GetSegmentIntersInternal(MLine& line, SetR1& set, bool handleCollinear) {
  // The set is emptied here as well, because a line that is too short leaves it untouched.
  // Otherwise the ranges are cut to the segment: -3 to 4 on a line of length 10 becomes 0 to 4.
  if (!GetLineIntersInternal(line, set, handleCollinear, nullptr, true)) {
    set.RemoveAll();
    return false;
  }
  set.Intersect(RangeR1(0.0, line.GetLength()));
  return !set.IsEmpty();
}

bool LineStripLineIntersContext::GetSegmentIntersExternal(MLine& line, SetR1& set, bool handleCollinear) {
  const double length = line.GetLength();
  if (length < TUL_TOL) {
    set.RemoveAll();
    return false;
  }
  SetR1 inside;
  // The result can be ignored: on failure inside is empty, and its complement is the whole
  // segment. For length 10 and an inside range of 3 to 7, the rest is 0 to 3 and 7 to 10.
  GetSegmentIntersInternal(line, inside, handleCollinear);
  set.RemoveAll();
  inside.GetComplimentarySet(RangeR1(0.0, length), set);
  return !set.IsEmpty();
}

// An insertion sort that leaves src unchanged and shares its records, so one of the lists must
// later forget them. src and dst must be different lists, as dst is emptied first.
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
      // GetNext moves q past the record it returns, hence the position kept in here. For
      // parameters 7, 3, 7 the second 7 is put in front of the first.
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
    // The position is kept and p advanced before the removal, so the walk never continues from a
    // removed node.
    const POSITION at = p;
    const LinesSingleIntersInfo* r = l.GetNext(p);
    if (r->m_locations[i] >= MLine::eLocnBeforeP) l.RemoveAt(at);
  }
  return !l.IsEmpty();
}

// The start record itself is a candidate. When nothing is found, startsRange keeps its former
// value.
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
  // Parameters within the tolerance may be sorted in either order, so the bounds are put in order
  // here.
  set.Unite(RangeR1(std::min(s0, s1), std::max(s0, s1)));
}

bool LineStripLineIntersContext::AddRanges(IntersList& l, SetR1& set, TulPair<POSITION>& between, RangeR1* tmpl) {
  // AddRangesCore resizes and overwrites the set it is given, so a temporary one protects the
  // ranges already collected.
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
  // Example: sides 0, 1, 0 at 2, 5, 9 give -1e307 to 2 and 5 to 9. Sides 1, 0, 1 at 3, 6, 8 give 3
  // to 6 and 8 to 1e307. Only the first and an unpaired last record have their side checked; those
  // between are paired by position, so the records must come sorted and without inside touches.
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
  // A default pair has two null positions, which stand for head and tail.
  TulPair<POSITION> all;
  return AddRangesCore(l, set, all, nullptr);
}

OVO_NAMESPACE_END
