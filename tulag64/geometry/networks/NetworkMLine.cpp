// NetworkMLine: building, copying, networks from point lists, the record
// life cycle, saving data words, clearing, validity, stamps and flags; the
// explicit instantiation of the network template. The members that touch
// the node grid are defined where networks and grids meet
// (scene/NetworkNodeGrid.cpp).
#include "geometry/networks/NetworkMLine.h"

#include <cstdint>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/Point2DEx.h"

// Builds and maintains a network of lines that meet in shared nodes. Nodes can carry connection
// records and lines edge records, both reached through the element's data word. After points and
// lines are added, InitEx2 enters the lines in the records of their ends, gives the lines edge
// records and notes list positions. Copying and the builders from point lists make new elements
// and match old to new through side maps. The ready flag turns repeated record set-up into a no-op
// until ClearAll lowers it.
OVO_NAMESPACE_BEGIN

template class Network<MLine, Point2D>;

namespace {

// Keeps the word together with whether it is a record pointer or a plain number, since RestoreWord
// needs the matching setter. Both are read before the optional reset overwrites them.
PointDataWords::Entry SaveWord(Elemt* e, bool reset) {
  PointDataWords::Entry entry;
  entry.word = e->GetData();
  entry.record = e->HasDataRecord();
  if (reset) e->SetData(0);
  return entry;
}

void RestoreWord(Elemt* e, const PointDataWords::Entry& entry) {
  if (entry.record)
    e->SetDataRecord(reinterpret_cast<void*>(static_cast<std::uintptr_t>(entry.word)));
  else
    e->SetData(entry.word);
}

// Entries carry no element address, only list order, so the list must not change between saving
// and restoring.
template <class T>
void SaveWords(const VynPtrListBase2<T>& list, bool reset, NetworkDataWords& out) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(SaveWord(list.GetNext(pos), reset));
}

// Starts at entry i and answers the index after the last one used, so several lists can share one
// array. It stops at the end of the list or of the words, whichever comes first.
template <class T>
size_t RestoreWords(const VynPtrListBase2<T>& list, const NetworkDataWords& words, size_t i) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr && i < words.size(); ++i) RestoreWord(list.GetNext(pos), words[i]);
  return i;
}

// Null for a key that is not in the map; callers use this as the test for "not copied yet".
template <class T>
T* Mapped(CMapPtrToPtr& map, const void* key) {
  void* value = nullptr;
  return map.Lookup(const_cast<void*>(key), value) ? static_cast<T*>(value) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- building

Point2D* NetworkMLine::AddPoint(double x, double y) {
  // Reusing a point found at the coordinates is what makes lines share nodes; only a new point is
  // appended.
  if (Point2D* found = FindPointGeom(x, y)) return found;
  auto* p = new Point2D(x, y);
  m_lstNodes.AddTail(p);
  return p;
}

// Only appends the line. Entering it in the records of its ends is the work of AddToEnds.
MLine* NetworkMLine::AddLine(Point2D* p, Point2D* q) {
  if (p == nullptr || q == nullptr) return nullptr;
  auto* line = new MLine(p, q);
  AddTail(line);
  return line;
}

MLine* NetworkMLine::AddLine(const double a[2], const double b[2]) {
  // Separate statements fix the order in which new nodes are listed, a before b. If both
  // coordinates find the same node, the line has it at both ends.
  Point2D* p = AddPoint(a);
  Point2D* q = AddPoint(b);
  return AddLine(p, q);
}

// Null also means that the two points are linked already, so no parallel line is added.
MLine* NetworkMLine::AddLineEx(Point2D* p, Point2D* q) {
  if (Point2DEx::IsLinked(p, q)) return nullptr;
  return AddLine(p, q);
}

// Draws a chain: calls with A, B and C answer null, the line AB and the line BC. ClearAll forgets
// the chain point, so the next call starts a new chain.
MLine* NetworkMLine::LineTo(const double a[2]) {
  Point2D* next = AddPoint(a);
  MLine* line = m_pChainPoint != nullptr ? AddLine(m_pChainPoint, next) : nullptr;
  m_pChainPoint = next;
  return line;
}

// The new line gets the given ends, not those of src. An arc has state beyond its ends, which
// CopyState brings over.
MLine* NetworkMLine::NewLineLike(MLine& src, Point2D* p, Point2D* q) {
  if (src.IsKindOf(RUNTIME_CLASS(MArc))) {
    auto* arc = new MArc(p, q);
    arc->CopyState(src);
    return arc;
  }
  return new MLine(p, q);
}

// The copies are found through side maps, so the source's data words (and
// the records they carry) stay untouched unless the caller asks for the
// maps in them.
void NetworkMLine::Copy(NetworkMLine* src, bool copyNodeRecords, bool keepLineMap, bool keepNodeMap) {
  // Copying a network onto itself would destroy the source in the clearing step below.
  if (src == nullptr || src == this) return;
  ClearAllEx();
  m_nPenStyle = src->m_nPenStyle;
  CMapPtrToPtr points;
  CMapPtrToPtr lines;
  // Nodes and break points go into one map because a line may end at either. They are copied
  // before the lines, whose new ends are looked up there.
  auto copyPoints = [&points](const VynPtrListBase2<Point2D>& from, VynPtrListBase2<Point2D>& to) {
    for (POSITION pos = from.GetHeadPosition(); pos != nullptr;) {
      Point2D* p = from.GetNext(pos);
      auto* c = new Point2D(*p);
      c->SetPrimary(p->IsPrimary());
      to.AddTail(c);
      points.SetAt(p, c);
    }
  };
  copyPoints(src->m_lstNodes, m_lstNodes);
  copyPoints(src->m_lstBreakPoints, m_lstBreakPoints);
  for (POSITION pos = src->GetHeadPosition(); pos != nullptr;) {
    MLine* l = src->GetNext(pos);
    // An end that is in neither point list is looked up as null.
    MLine* c = NewLineLike(*l, Mapped<Point2D>(points, l->GetP()), Mapped<Point2D>(points, l->GetQ()));
    AddTail(c);
    lines.SetAt(l, c);
  }
  // Runs after the lines are copied, because each record lists lines and needs their copies from
  // the map. Asking for the node map turns the copying of records off.
  if (copyNodeRecords && !keepNodeMap) {
    for (POSITION pos = src->m_lstNodes.GetHeadPosition(); pos != nullptr;) {
      Point2D* p = src->m_lstNodes.GetNext(pos);
      const Point2DEx* ex = Point2DEx::GetEx(p);
      Point2D* c = Mapped<Point2D>(points, p);
      Point2DEx* cex = ex != nullptr ? Point2DEx::GetEx(c, true) : nullptr;
      if (cex == nullptr) continue;
      cex->SetDepth(ex->GetDepth());
      for (int i = 0; i < ex->GetCount(); ++i) cex->AddLine(Mapped<MLine>(lines, ex->GetLine(i)));
      // Line for line: the source's order, sorted when the source's was.
      cex->SetSorted(ex->IsSorted());
    }
  }
  // Each source point's word now holds the address of its copy, replacing any record pointer. A
  // caller that needs the old words saves them first with PushConnectorData, which covers the same
  // two lists.
  if (keepNodeMap) {
    for (const VynPtrListBase2<Point2D>* list : {&src->m_lstNodes, &src->m_lstBreakPoints})
      for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        Point2D* p = list->GetNext(pos);
        p->SetData(reinterpret_cast<std::uintptr_t>(Mapped<Point2D>(points, p)));
      }
  }
  // The same for the lines; PushLineData beforehand keeps their old words.
  if (keepLineMap) {
    for (POSITION pos = src->GetHeadPosition(); pos != nullptr;) {
      MLine* l = src->GetNext(pos);
      l->SetData(reinterpret_cast<std::uintptr_t>(Mapped<MLine>(lines, l)));
    }
  }
}

// The caller owns the result. Node records are copied along, and the source's data words stay as
// they are.
NetworkMLine* NetworkMLine::Replicate() {
  auto* copy = new NetworkMLine;
  copy->Copy(this, true, false, false);
  return copy;
}

// ---------------------------------------------------------------- networks from point lists

void NetworkMLine::TakeJoiningLine(MLine* line, const PointSet& marked, LineSet& taken, CMapPtrToPtr& copies) {
  // Called on the network being built, with a line of the source. The line is copied only if both
  // ends are marked, and once only, since a walk over node records meets it from either end. End
  // points are copied at first use, so a marked point without a joining line gets no copy. With A,
  // B and C marked and lines AB, BC and CD, the result has three nodes and the lines AB and BC.
  if (line == nullptr || taken.count(line) != 0) return;
  if (marked.count(line->GetP()) == 0 || marked.count(line->GetQ()) == 0) return;
  taken.insert(line);
  Point2D* ends[2];
  for (int end = 0; end < 2; ++end) {
    Point2D* p = line->GetEnd2(end);
    ends[end] = Mapped<Point2D>(copies, p);
    if (ends[end] == nullptr) {
      ends[end] = new Point2D(*p);
      m_lstNodes.AddTail(ends[end]);
      copies.SetAt(p, ends[end]);
    }
  }
  AddTail(NewLineLike(*line, ends[0], ends[1]));
}

// The listed points and the lines taken are marked in side tables: the
// points' words keep their node records, through which the lines are
// reached.
void NetworkMLine::BuildFromPoints(PointList& points) {
  // The points must not belong to this network, because clearing destroys its own nodes before the
  // list is read.
  ClearAllEx();
  NetworkDataWords words;
  SaveWords(points, false, words);
  PointSet marked;
  for (POSITION pos = points.GetHeadPosition(); pos != nullptr;) marked.insert(points.GetNext(pos));
  LineSet taken;
  CMapPtrToPtr copies;
  for (POSITION pos = points.GetHeadPosition(); pos != nullptr;) {
    // Lines are reached through node records only, so a point without one contributes nothing of
    // its own.
    const Point2DEx* ex = Point2DEx::GetEx(points.GetNext(pos));
    if (ex == nullptr) continue;
    for (int i = 0; i < ex->GetCount(); ++i) TakeJoiningLine(ex->GetLine(i), marked, taken, copies);
  }
  RestoreWords(points, words, 0);
}

void NetworkMLine::BuildSubnetFromPoints(PointList& points, NetworkMLine& sub) {
  if (&sub == this) return;
  NetworkDataWords* words = PushLineData(false);
  sub.ClearAllEx();
  PointSet marked;
  for (POSITION pos = points.GetHeadPosition(); pos != nullptr;) marked.insert(points.GetNext(pos));
  LineSet taken;
  CMapPtrToPtr copies;
  // Walks this network's lines instead of node records, so no records are needed and the copies
  // keep the line order. Marks are compared by address: the points must be the very ends of these
  // lines, not equal ones.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) sub.TakeJoiningLine(GetNext(pos), marked, taken, copies);
  PopLineData(words);
}

// ---------------------------------------------------------------- records

void NetworkMLine::AddToEnds(MLine* line) {
  if (line == nullptr) return;
  for (int end = 0; end < 2; ++end)
    if (Point2DEx* ex = Point2DEx::GetEx(line->GetEnd2(end), true)) ex->AddLine(line);
}

// Derives the node list from the line ends, in order of first appearance: lines AB and BC give A,
// B, C. It does nothing if nodes are listed already, so a caller wanting a rebuild empties the
// list first, as UpdateStateEx does.
void NetworkMLine::UpdateState() {
  if (IsEmpty() || !m_lstNodes.IsEmpty()) return;
  // Break points are line ends but never nodes.
  std::unordered_set<const Point2D*> listed;
  for (POSITION pos = m_lstBreakPoints.GetHeadPosition(); pos != nullptr;) listed.insert(m_lstBreakPoints.GetNext(pos));
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    MLine* line = GetNext(pos);
    for (int end = 0; end < 2; ++end) {
      Point2D* p = line->GetEnd2(end);
      // The insertion fails for a break point and for a node met before, so one set filters both.
      if (p != nullptr && listed.insert(p).second) m_lstNodes.AddTail(p);
    }
  }
}

void NetworkMLine::UpgradeConnectors() {
  if (m_bRecordsReady) return;
  UpdateState();
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) Point2DEx::GetEx(m_lstNodes.GetNext(pos), true);
}

void NetworkMLine::ResetExPoints() {
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;)
    if (Point2DEx* ex = Point2DEx::GetEx(m_lstNodes.GetNext(pos))) ex->Reset();
}

void NetworkMLine::InitConnectors() {
  if (m_bRecordsReady) return;
  UpgradeConnectors();
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2DEx* ex = Point2DEx::GetEx(m_lstNodes.GetNext(pos));
    // Leaves the ready flag down, so a later call tries again.
    if (ex == nullptr) return;
    ex->Init();
  }
  m_bRecordsReady = true;
}

void NetworkMLine::InitEx() {
  if (m_bRecordsReady) return;
  // The records are emptied before the lines are entered, so lines from an earlier pass do not
  // stay in them. InitConnectors comes last because it works on the filled records and raises the
  // flag.
  ResetExPoints();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) AddToEnds(GetNext(pos));
  InitConnectors();
}

void NetworkMLine::UpgradeLines() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    MLine* line = GetNext(pos);
    // A word in use ends the whole walk, not just this line's turn: the first line stands for all,
    // and words holding other data are not overwritten.
    if (line->GetData() != 0 || line->HasDataRecord()) return;
    // The pointer is not kept here; the record is found again through MLineEx::GetEx and deleted
    // in ClearAllEx.
    new MLineEx(line);
  }
}

void NetworkMLine::InitEx2(bool lines, bool nodes) {
  InitEx();
  // Edge records must exist before positions can be stored in them.
  UpgradeLines();
  UpdatePositions(lines, nodes);
}

void NetworkMLine::UpdatePositions() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on, so the element's own position is taken first.
    const POSITION at = pos;
    if (MLineEx* ex = MLineEx::GetEx(GetNext(pos))) ex->SetPosition(at);
  }
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    if (Point2DEx* ex = Point2DEx::GetEx(m_lstNodes.GetNext(pos))) ex->SetPosition(at);
  }
}

void NetworkMLine::UpdatePositions(bool lines, bool nodes) {
  if (lines) {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      MLineEx* ex = MLineEx::GetEx(GetNext(pos));
      // Ends the call, nodes included, whereas the version without arguments passes over such a
      // line.
      if (ex == nullptr) return;
      ex->SetPosition(at);
    }
  }
  if (nodes) {
    for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      if (Point2DEx* ex = Point2DEx::GetEx(m_lstNodes.GetNext(pos))) ex->SetPosition(at);
    }
  }
}

// Brings the nodes back in step with the lines: zero-length lines go, the node list is rebuilt
// from the remaining ends, and nodes no longer used are destroyed. With nodes A, B, C and only the
// line AB left, C is deleted. With no lines left, all old nodes go.
void NetworkMLine::UpdateStateEx() {
  // A zero-length line leaves its ends' records with the list: nothing
  // refers to it any more, so it is destroyed with its edge record.
  std::vector<MLine*> zero;
  TakeOutZeroLines(&zero);
  for (MLine* line : zero) MLineEx::DeleteEx(line);
  // The old list is kept aside because UpdateState works only on an empty node list, and the
  // dropped nodes must still be found for deletion.
  VynPtrListBase2<Point2D> old;
  old.AppendPtrList(m_lstNodes);
  m_lstNodes.RemoveAll();
  UpdateState();
  // The up-to-date flag is borrowed as a "still in use" mark, so the real values are saved first
  // and put back at the end.
  std::vector<bool> saved;
  saved.reserve(static_cast<size_t>(m_lstNodes.GetCount()));
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) saved.push_back(m_lstNodes.GetNext(pos)->IsUpToDate());
  // Clear first, then set: a node in both lists must end up marked, or it would be deleted while
  // lines still use it.
  for (POSITION pos = old.GetHeadPosition(); pos != nullptr;) old.GetNext(pos)->SetUpToDate(false);
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) m_lstNodes.GetNext(pos)->SetUpToDate(true);
  for (POSITION pos = old.GetHeadPosition(); pos != nullptr;) {
    Point2D* p = old.GetNext(pos);
    if (p->IsUpToDate()) continue;
    // The node leaves the grid and loses its record while it still exists; only then is it freed.
    RemoveFromGrid(p);
    p->ClearExLayer();
    delete p;
  }
  size_t i = 0;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr; ++i) m_lstNodes.GetNext(pos)->SetUpToDate(saved[i]);
}

// The result must go back to PopLineData, which restores and deletes it, with the lines unchanged
// in number and order in between.
NetworkDataWords* NetworkMLine::PushLineData(bool reset) {
  auto* words = new NetworkDataWords;
  words->reserve(static_cast<size_t>(GetCount()));
  SaveWords(GetLines(), reset, *words);
  return words;
}

void NetworkMLine::PopLineData(NetworkDataWords* words) {
  if (words == nullptr) return;
  RestoreWords(GetLines(), *words, 0);
  delete words;
}

NetworkDataWords* NetworkMLine::PushConnectorData() {
  auto* words = new NetworkDataWords;
  words->reserve(static_cast<size_t>(m_lstNodes.GetCount() + m_lstBreakPoints.GetCount()));
  // Nodes first, then break points; PopConnectorData relies on this order.
  SaveWords(m_lstNodes, false, *words);
  SaveWords(m_lstBreakPoints, false, *words);
  return words;
}

void NetworkMLine::PopConnectorData(NetworkDataWords* words) {
  if (words == nullptr) return;
  // The inner call runs first and answers where the break points' words begin: with 3 nodes and 2
  // break points it answers 3, and entries 3 and 4 remain for the outer call.
  RestoreWords(m_lstBreakPoints, *words, RestoreWords(m_lstNodes, *words, 0));
  delete words;
}

// ---------------------------------------------------------------- clearing

void NetworkMLine::ClearAll() {
  // The grid is emptied while the nodes still exist.
  EmptyGrid();
  Network::ClearAll();
  while (!m_lstBreakPoints.IsEmpty()) delete static_cast<Point2D*>(m_lstBreakPoints.RemoveHead());
  // The chain point was one of the nodes just destroyed.
  m_pChainPoint = nullptr;
  m_bRecordsReady = false;
}

void NetworkMLine::ClearAllEx() {
  if (IsEmpty()) return;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    MLine* line = GetNext(pos);
    // The record is reached through the line's word, so it is deleted first and the word cleared
    // afterwards, leaving no pointer to freed memory for the line's own destruction.
    if (MLineEx* ex = MLineEx::GetEx(line)) {
      delete ex;
      line->ClearDataRecord();
    }
  }
  for (const VynPtrListBase2<Point2D>* list : {&m_lstNodes, &m_lstBreakPoints})
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) list->GetNext(pos)->ClearExLayer();
  ClearAll();
}

// ---------------------------------------------------------------- validity, stamps, flags

bool NetworkMLine::IsValid() const {
  // A single invalid or zero-length line fails the whole network; one without lines passes.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const MLine* line = GetNext(pos);
    if (!line->IsValid() || line->IsZeroLength()) return false;
  }
  return true;
}

bool NetworkMLine::IsValidEx() const {
  if (!IsValid()) return false;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    const Point2DEx* ex = Point2DEx::GetEx(m_lstNodes.GetNext(pos));
    // A node without a record is accepted; only an existing record can fail.
    if (ex != nullptr && !ex->IsValid()) return false;
  }
  return true;
}

// Lines are asked before nodes, and the first hit ends the search. Break points are not asked.
bool NetworkMLine::IsModified(DWORD t) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (GetNext(pos)->IsModified(t)) return true;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;)
    if (m_lstNodes.GetNext(pos)->IsModified(t)) return true;
  return false;
}

// 0 stamps the nodes only, 1 the lines only, and other values both.
void NetworkMLine::SetModifiedNow(unsigned char which) {
  if (which != 1)
    for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) m_lstNodes.GetNext(pos)->SetModifiedNow();
  if (which != 0)
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->SetModifiedNow();
}

void NetworkMLine::SetBool(unsigned char which, Elemt::EBool flag, bool value) {
  // Only 0, the nodes, has an effect here; other values change nothing.
  if (which != 0) return;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) m_lstNodes.GetNext(pos)->SetBool(flag, value);
}

OVO_NAMESPACE_END
