// NetworkMLine's editing and clean-up: Break and BreakLine, hidden-line
// clipping against polygons, ExtendLines, the removals (lines, points,
// proxies, zero-length lines, dead ends), folded corners, the merge of near
// nodes and the removal of internal lines.
#include <cstddef>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/TulPolygon.h"
#include "geometry/strips/MLineStrip.h"

OVO_NAMESPACE_BEGIN

namespace {

// Nodes this far below hi still count as beyond the band (10^4 x 1e-10).
constexpr double kBreakSlack = 1e-6;
// Neighbouring lines closer than this angle make a folded corner.
constexpr double kFoldAngle = 1e-6;

double& Coord(Point2D& p, unsigned char axis) { return axis == 0 ? p.m_x : p.m_y; }

// Sorts the record again by the lines' present directions.
void Resort(Point2DEx& ex) {
  if (ex.GetCount() < 2) return;
  MLine* first = ex.GetLine(0);
  ex.RemoveLine(0);
  ex.AddLine(first);  // clears the sorted flag
  ex.Init();
}

}  // namespace

// ---- breaking along a band

bool NetworkMLine::Break(unsigned char axis, const RangeR1& range, double gap) {
  if (FindConnectorIn(axis, range) != nullptr) return false;
  // Lines appended by BreakLine are not visited.
  const INT_PTR count = GetCount();
  POSITION pos = GetHeadPosition();
  for (INT_PTR k = 0; k < count && pos != nullptr; ++k) {
    const POSITION current = pos;
    GetNext(pos);
    BreakLine(current, axis, range, gap);
  }
  const double shift = range.m_max - range.m_min - gap;
  for (POSITION p = m_lstNodes.GetHeadPosition(); p != nullptr;) {
    Point2D* node = m_lstNodes.GetNext(p);
    if (Coord(*node, axis) <= range.m_max - kBreakSlack) continue;
    Coord(*node, axis) -= shift;
    // A piece leaves its end towards the far side of the band only now that
    // the end moved: sorted records are sorted again.
    Point2DEx* ex = Point2DEx::GetEx(node);
    if (ex != nullptr && ex->IsSorted()) Resort(*ex);
  }
  // The grid holds moved nodes in their old cells: emptied, it is filled
  // again by the next UpdateGrid.
  EmptyGrid();
  return true;
}

void NetworkMLine::BreakLine(POSITION position, unsigned char axis, const RangeR1& range, double gap) {
  if (position == nullptr) return;
  MLine* line = GetAt(position);
  RangeR1 extent;
  line->GetProjection(axis, extent);
  if (!extent.IsIntersection(range)) return;
  if (range.IsIn(extent)) {
    RemoveAt(position);
    if (MLineEx* ex = MLineEx::GetEx(line)) ex->SetPosition(nullptr);
    line->DetachEnd(0);
    line->DetachEnd(1);
    return;
  }
  const unsigned char other = axis == 0 ? 1 : 0;
  auto* a = new Point2D;
  auto* b = new Point2D;
  Coord(*a, axis) = range.m_min;
  Coord(*a, other) = line->GetVal(range.m_min, axis);
  Coord(*b, axis) = range.m_min + gap;
  Coord(*b, other) = line->GetVal(range.m_max, axis);
  m_lstBreakPoints.AddTail(a);
  m_lstBreakPoints.AddTail(b);

  // The end that leaves the line: the one beyond hi whenever the band holds
  // no node (Break refuses others).
  const bool lowerInside = range.In(extent.m_min);
  const bool qHigher = Coord(*line->GetQ(), axis) > Coord(*line->GetP(), axis);
  const unsigned char k = (qHigher && !lowerInside) || (!qHigher && lowerInside) ? 1 : 0;
  Point2D* end = line->GetEnd2(k);

  MLine* piece = nullptr;
  if (MLineEx::GetEx(line) != nullptr) {
    piece = (new MLineEx(b, end))->GetLine();
    MLineEx::GetEx(piece)->SetPosition(AddTail(piece));
  } else {
    piece = AddLine(b, end);
  }
  // The piece takes the line's place in the end's record.
  Point2DEx* record = Point2DEx::GetEx(end, true);
  const bool sorted = record->IsSorted();
  record->RemoveLine(line);
  record->AddLine(piece);
  if (sorted) record->Init();
  line->SetEnd(k, a);
}

// ---- extending along a strip

void NetworkMLine::ExtendLines(MLineStrip* strip) {
  if (strip == nullptr || strip->GetCount() < 2) return;
  std::vector<MLine*> elements;
  for (POSITION p = strip->GetHeadPosition(); p != nullptr;) elements.push_back(strip->GetNext(p));
  MLine* previous = strip->IsClosed() ? elements.back() : nullptr;
  for (MLine* current : elements) {
    if (previous == current) continue;
    if (previous != nullptr) {
      Point2D* joint = previous->Extend(*current);
      if (joint != nullptr) {
        // The far end now meets the predecessor in the element's place.
        Point2D* far = previous->GetQ();
        if (Point2DEx* record = Point2DEx::GetEx(far)) {
          const bool sorted = record->IsSorted();
          if (record->RemoveLine(current) >= 0) {
            record->AddLine(previous);
            if (sorted) record->Init();
          }
        }
        if (Point2DEx* record = Point2DEx::GetEx(joint)) record->Reset();
        RemovePoint(joint, false);
        RemoveLine(current, false, false, false);
        continue;
      }
    }
    previous = current;
  }
}

// ---- hidden lines

bool NetworkMLine::ClipHidden(TulPolygon* polygon) {
  if (polygon == nullptr) return false;
  RangeR1 front;
  polygon->GetZRange(front);
  bool changed = false;
  POSITION before = nullptr;  // the last line kept
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    MLine* line = GetAt(pos);
    bool clipped = false;
    if (!polygon->IsEdgePiece(line)) {
      RangeR1 depths;
      line->GetZRange(depths);
      if (front.IsAfterClosed(depths) == 1) clipped = ClipLine(pos, polygon);
    }
    changed = changed || clipped;
    // A destroyed line leaves its place: the walk goes on after the line
    // ahead of it (the pieces are appended at the tail and visited too).
    POSITION next = before;
    if (next == nullptr)
      next = GetHeadPosition();
    else
      GetNext(next);
    if (next != nullptr && GetAt(next) == line) {
      before = next;
      GetNext(next);
    }
    pos = next;
  }
  return changed;
}

bool NetworkMLine::ClipLine(POSITION position, TulPolygon* polygon) {
  if (position == nullptr || polygon == nullptr) return false;
  MLine* line = GetAt(position);
  if (line->IsKindOf(RUNTIME_CLASS(MArc))) return false;
  SetR1 outside;
  bool vanished = false;
  if (polygon->GetSegmentIntersExternal(*line, outside, true)) {
    if (line->GetLength() < TUL_TOL) return false;
    outside.Normalize();
    Point2D* const ends[2] = {line->GetP(), line->GetQ()};
    const bool records = Point2DEx::GetEx(ends[0]) != nullptr || Point2DEx::GetEx(ends[1]) != nullptr;
    CPtrList pieces;
    bool cut = false;
    if (MLineEx* ex = MLineEx::GetEx(line)) {
      cut = ex->Divide(outside, pieces, &vanished);
    } else {
      cut = line->Divide(outside, pieces, &vanished);
    }
    // The points the cut made are nodes from now on, and the records of the
    // ends list the line and its pieces.
    if (line->GetP() != ends[0]) m_lstNodes.AddTail(line->GetP());
    if (line->GetQ() != ends[1]) m_lstNodes.AddTail(line->GetQ());
    if (records) AddToEnds(line);
    while (!pieces.IsEmpty()) {
      auto* piece = static_cast<MLine*>(pieces.RemoveHead());
      AddTail(piece);
      m_lstNodes.AddTail(piece->GetP());
      m_lstNodes.AddTail(piece->GetQ());
      if (records) AddToEnds(piece);
    }
    if (!vanished) return cut;
  }
  // Wholly hidden, or only a point left: no record may list it once it is
  // destroyed.
  line->DetachEnd(0);
  line->DetachEnd(1);
  RemoveAt(position);
  MLineEx::DeleteEx(line);
  return true;
}

// ---- removals

void NetworkMLine::RemoveLine(MLine* line, bool noSearch, bool detach, bool reinit) {
  if (line == nullptr) return;
  MLineEx* ex = MLineEx::GetEx(line);
  if (ex != nullptr && ex->GetPosition() != nullptr) {
    RemoveAt(ex->GetPosition());
    ex->SetPosition(nullptr);
  } else {
    if (noSearch) return;
    const POSITION pos = Find(line);
    if (pos == nullptr) return;
    RemoveAt(pos);
  }
  // A line no longer in the network leaves its ends' records, whether it
  // was found by its position or by search.
  if (!detach) return;
  if (ex != nullptr) {
    ex->DetachFromEnds(reinit);
  } else {
    line->DetachEnd(0);
    line->DetachEnd(1);
  }
}

void NetworkMLine::RemovePoint(Point2D* p, bool noSearch) {
  if (p == nullptr) return;
  RemoveFromGrid(p);
  Point2DEx* ex = Point2DEx::GetEx(p);
  if (ex != nullptr && ex->GetPosition() != nullptr) {
    m_lstNodes.RemoveAt(ex->GetPosition());
    ex->SetPosition(nullptr);
    return;
  }
  if (noSearch) return;
  const POSITION pos = m_lstNodes.Find(p);
  if (pos != nullptr) m_lstNodes.RemoveAt(pos);
}

void NetworkMLine::RemoveProxy(Point2D* p, bool /*unused1*/, bool /*unused2*/) {
  Point2DEx* ex = Point2DEx::GetEx(p);
  if (ex == nullptr) return;
  // A line without a listed position is searched: a node never leaves with
  // a line still listed that would end nowhere.
  for (int i = ex->GetCount() - 1; i >= 0; --i) {
    MLine* line = ex->GetLine(i);
    RemoveLine(line, false, true, false);
    // A line the network did not list leaves the record all the same.
    if (i < ex->GetCount() && ex->GetLine(i) == line) ex->RemoveLine(i);
  }
  RemovePoint(p, false);
}

void NetworkMLine::RemoveZeroLines(Point2DEx* record) {
  if (record == nullptr) return;
  for (int i = record->FindZeroLine(); i >= 0; i = record->FindZeroLine()) {
    MLine* line = record->GetLine(i);
    record->RemoveLine(i);
    // Also out of the other end's record: the line is destroyed.
    line->DetachEnd(0);
    line->DetachEnd(1);
    if (MLineEx* ex = MLineEx::GetEx(line)) ex->SetPosition(nullptr);
    const POSITION pos = Find(line);
    if (pos != nullptr) RemoveAt(pos);
    MLineEx::DeleteEx(line);
  }
}

void NetworkMLine::RemoveZeroLines(bool /*unused*/) { TakeOutZeroLines(nullptr); }

void NetworkMLine::TakeOutZeroLines(std::vector<MLine*>* taken) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    MLine* line = GetNext(pos);
    if (!line->IsZeroLength()) continue;
    RemoveAt(current);
    if (MLineEx* ex = MLineEx::GetEx(line)) ex->SetPosition(nullptr);
    line->DetachEnd(0);
    line->DetachEnd(1);
    if (taken != nullptr) taken->push_back(line);
  }
}

void NetworkMLine::OnLineModified(POSITION position) {
  if (position == nullptr) return;
  MLine* line = GetAt(position);
  Point2DEx* q = Point2DEx::GetEx(line->GetQ());
  RemoveZeroLines(Point2DEx::GetEx(line->GetP()));
  // The line itself may be gone now (zero length), with its ends' records
  // as they were.
  RemoveZeroLines(q);
}

bool NetworkMLine::RemoveDeadEnds() {
  // Taking out every node of fewer than two lines until none is left gives
  // the same network whatever the order: a work list instead of repeated
  // passes over the node list.
  std::vector<Point2D*> work;
  std::unordered_set<Point2D*> gone;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2D* node = m_lstNodes.GetNext(pos);
    Point2DEx* ex = Point2DEx::GetEx(node);
    if (ex != nullptr && ex->GetCount() < 2) work.push_back(node);
  }
  while (!work.empty()) {
    Point2D* node = work.back();
    work.pop_back();
    if (!gone.insert(node).second) continue;
    Point2DEx* ex = Point2DEx::GetEx(node);
    std::vector<Point2D*> far;
    for (int i = 0; i < ex->GetCount(); ++i) far.push_back(ex->GetProximityPoint(i));
    RemoveProxy(node);
    for (Point2D* f : far) {
      Point2DEx* fe = Point2DEx::GetEx(f);
      if (fe != nullptr && fe->GetCount() < 2 && gone.count(f) == 0) work.push_back(f);
    }
  }
  if (gone.empty()) return false;
  UpdateStateEx();
  // The rebuilt node list leaves no stale position behind.
  UpdatePositions();
  return true;
}

// ---- folded corners

bool NetworkMLine::RemoveFoldedCorner(Point2DEx* node, double maxDist) {
  if (node == nullptr) return false;
  Point2D* here = node->GetPoint();
  int i = 0;
  double angle = node->GetMinAngle(&i);
  bool moved = false;
  while (angle <= kFoldAngle) {
    MLine* a = node->GetLine(i);
    MLine* b = node->GetLine(node->GetNextLine(i));
    Point2D* farA = a->GetOtherEnd(here, nullptr);
    Point2D* farB = b->GetOtherEnd(here, nullptr);
    if (farA == farB) {
      RemoveLine(b, true, true, true);
      // A duplicate that cannot be taken out ends the work here.
      if (node->FindSegment(b) >= 0) break;
    } else {
      const bool aLonger = a->GetLength() > b->GetLength();
      MLine* longer = aLonger ? a : b;
      Point2D* target = aLonger ? farB : farA;
      if (longer->GetDistPoint(*target, nullptr, false) > maxDist) break;
      Point2DEx* targetEx = Point2DEx::GetEx(target);
      if (targetEx == nullptr) return false;
      node->RemoveLine(longer);
      longer->ReplaceEnd(here, target);
      targetEx->AddLine(longer);
      targetEx->Init();
      node->Init();
      moved = true;
    }
    angle = node->GetMinAngle(&i);
  }
  return moved;
}

bool NetworkMLine::RemoveFoldedCornersCore(double maxDist) {
  bool moved = false;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2DEx* ex = Point2DEx::GetEx(m_lstNodes.GetNext(pos));
    if (ex == nullptr) return false;
    if (RemoveFoldedCorner(ex, maxDist)) moved = true;
  }
  return moved;
}

void NetworkMLine::RemoveFoldedCorners(double maxDist) {
  while (RemoveFoldedCornersCore(maxDist)) {
  }
}

// ---- near nodes

bool NetworkMLine::MergeNodes(Point2D* keep, Point2D* gone) {
  Point2DEx* keepEx = Point2DEx::GetEx(keep);
  Point2DEx* goneEx = Point2DEx::GetEx(gone);
  if (keepEx == nullptr || goneEx == nullptr || keep == gone) return false;
  CPtrArray joining;
  keepEx->Merge(goneEx, &joining);
  // Searched when gone has no position: a merged node never stays listed.
  RemovePoint(gone, false);
  // A line between the two would run from the node to itself.
  for (INT_PTR k = 0; k < joining.GetSize(); ++k) RemoveLine(static_cast<MLine*>(joining.GetAt(k)), false, false, false);
  return true;
}

void NetworkMLine::MergeNearPointsGeom(double tol) {
  BiNearSet<Point2D> pairs;
  CompileNearPoints(tol, pairs);
  for (POSITION pos = pairs.GetHeadPosition(); pos != nullptr;) {
    const VynPair<Point2D>* pair = pairs.GetNext(pos);
    Point2DEx* q = Point2DEx::GetEx(pair->m_pFirst);
    Point2DEx* p = Point2DEx::GetEx(pair->m_pSecond);
    if (q == nullptr || p == nullptr || q->GetPosition() == nullptr || p->GetPosition() == nullptr) continue;
    MergeNodes(pair->m_pFirst, pair->m_pSecond);
  }
}

// ---- internal lines

void NetworkMLine::RemoveInternalLines(MLineStrip& boundary, bool insideOnly) {
  // The location of a line against an open boundary is not defined: nothing
  // is taken out.
  if (!boundary.IsClosed()) return;
  // The boundary's own lines, held aside: no mark goes into a data word,
  // so every edge and node record stays readable while the lines are
  // located. The words are saved and come back as they were.
  std::unordered_set<const MLine*> own;
  if (!insideOnly)
    for (POSITION p = boundary.GetHeadPosition(); p != nullptr;) own.insert(boundary.GetNext(p));
  NetworkDataWords* words = PushLineData(false);
  std::vector<std::pair<MLine*, POSITION>> internal;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    MLine* line = GetNext(pos);
    if (own.count(line) != 0) continue;
    const MLineStrip::ELocnStrip loc = boundary.GetLineLocation(*line);
    if (insideOnly ? loc == MLineStrip::eLocnStripInside : loc < MLineStrip::eLocnStripOutside) internal.emplace_back(line, at);
  }
  PopLineData(words);
  for (const auto& [line, at] : internal) {
    MLineEx* ex = MLineEx::GetEx(line);
    if (ex != nullptr && ex->GetPosition() == nullptr) ex->SetPosition(at);
    RemoveLine(line, false, true, false);
  }
}

void NetworkMLine::RemoveInternalLines() {
  MLineStrip boundary;
  if (GetExternalEdge(boundary)) RemoveInternalLines(boundary, false);
  boundary.RemoveAll();
}

OVO_NAMESPACE_END
