// NetworkMLine: bounds, distances and searches, point selection against
// the lines, the outer boundary walk, near-node pairs, and the separation
// of the network into strips.
#include <cmath>
#include <unordered_map>

#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/strips/MLineStrip.h"

OVO_NAMESPACE_BEGIN

namespace {

// A strip that failed is unlinked from the network's lines and freed.
void DiscardStrip(MLineStrip* strip) {
  strip->RemoveAll();
  delete strip;
}

}  // namespace

// ---------------------------------------------------------------- measures

void NetworkMLine::GetBounds(RangeR12D& box) const {
  box.Reset();
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) box.Include(m_lstNodes.GetNext(pos));
}

double NetworkMLine::GetSize() const {
  RangeR12D box;
  GetBounds(box);
  return box.GetMaxDimension();
}

void NetworkMLine::GetZRange(RangeR1& range) const {
  range.SetEmpty();
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;)
    if (const Point2DEx* ex = Point2DEx::GetEx(m_lstNodes.GetNext(pos))) range.Include(ex->GetDepth());
}

// Lines are measured as segments (and arcs as arcs): the distance to a
// line's carrier would put a point far beyond a line's end next to it.
double NetworkMLine::GetDist(const Point2D& p, bool toNodes, Point2D* nearest) const {
  double best = TUL_UNSET;
  auto offer = [&best, nearest](double d, const Point2D& at) {
    if (!(d < best)) return;
    best = d;
    if (nearest != nullptr) nearest->Set(at.m_x, at.m_y);
  };
  if (toNodes) {
    for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
      const Point2D* node = m_lstNodes.GetNext(pos);
      offer(p.Dist(node), *node);
    }
    return best;
  }
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const MLine* line = GetNext(pos);
    Point2D at;
    const double d = line->DistSegm(p, &at);
    offer(d, at);
  }
  return best;
}

Point2D* NetworkMLine::FindPointGeom(double x, double y) const {
  const Point2D at(x, y);
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2D* node = m_lstNodes.GetNext(pos);
    if (node->DistMax(&at) < TUL_TOL) return node;
  }
  return nullptr;
}

POSITION NetworkMLine::FindConnectorIn(unsigned char axis, const RangeR1& range) const {
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    if (range.In(m_lstNodes.GetNext(pos)->Get(axis == 0 ? 0 : 1), TUL_TOL)) return at;
  }
  return nullptr;
}

POSITION NetworkMLine::FindLineAbove(const Point2D* p, bool below, bool horizontal) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    if (GetNext(pos)->IsPointBelow(p, below, horizontal) == 1) return at;
  }
  return nullptr;
}

bool NetworkMLine::SelectPointsBelow(const VynPtrList<Point2D>& in, VynPtrList<Point2D>& out, bool above, bool horizontal) const {
  bool any = false;
  for (POSITION pos = in.GetHeadPosition(); pos != nullptr;) {
    Point2D* p = in.GetNext(pos);
    if (FindLineAbove(p, !above, horizontal) != nullptr) continue;
    out.AddTail(p);
    any = true;
  }
  return any;
}

// ---------------------------------------------------------------- outer boundary

// A face walk returns to its first dart (the start node left along the
// first line) after walking every line of the face at most twice, once
// each way; a walk that does not is reading records that do not describe
// the network.
bool NetworkMLine::GetExternalEdge(MLineStrip& strip) {
  Point2D* start = nullptr;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2D* node = m_lstNodes.GetNext(pos);
    if (start == nullptr || node->m_x < start->m_x) start = node;
  }
  if (start == nullptr) return false;
  strip.RemoveAll();
  std::unordered_map<const MLine*, int> walked;
  Point2D* current = start;
  MLine* first = nullptr;
  MLine* line = nullptr;
  for (int step = 0; step < kMaxBoundarySteps; ++step) {
    const Point2DEx* ex = Point2DEx::GetEx(current);
    if (ex == nullptr) break;
    if (step == 0) {
      const int k = ex->FindFirstAfter(-TUL_PI_2 - 1e-5);
      if (k < 0) break;
      first = line = ex->GetLine(k);
    } else {
      line = ex->GetNextLine(line);
      if (current == start && line == first) return true;
    }
    if (line == nullptr || line->FindEnd2(current) < 0 || ++walked[line] > 2) break;
    if (line->GetP() != current) line->SwapEnds();
    strip.AddElem(line, true);
    current = line->GetQ();
  }
  strip.RemoveAll();
  return false;
}

// ---------------------------------------------------------------- near nodes

void NetworkMLine::CompileNearPoints(double tol, BiNearSet<Point2D>& set) const {
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2D* p = m_lstNodes.GetNext(pos);
    CompileNearPoints(tol, p, pos, set);
  }
}

void NetworkMLine::CompileNearPoints(double tol, Point2D* p, POSITION from, BiNearSet<Point2D>& set) const {
  for (POSITION pos = from; pos != nullptr;) {
    Point2D* q = m_lstNodes.GetNext(pos);
    if (q == p) continue;
    const double d = q->Dist(p);
    if (d <= tol) set.Insert(q, p, d);
  }
}

// ---------------------------------------------------------------- curves

MLineStrip* NetworkMLine::SeparateCurve(Point2D* start) {
  if (start == nullptr) return nullptr;
  start->SetMark(1);
  const Point2DEx* sex = Point2DEx::GetEx(start);
  if (sex == nullptr || (sex->GetCount() != 1 && sex->GetCount() != 2)) return nullptr;
  auto* strip = new MLineStrip;
  // One walk from start along its first line; true when it ended well,
  // closed set when it came back to start.
  auto walk = [start, strip](MLine* line, bool& closed) {
    Point2D* node = start;
    for (;;) {
      strip->ExtendStrip(line);
      node = line->GetOtherEnd(node, nullptr);
      if (node == start) {
        closed = true;
        return true;
      }
      const Point2DEx* ex = Point2DEx::GetEx(node);
      if (ex == nullptr || node->GetMark() != 0 || ex->GetCount() > 2) return false;
      // The far end of an open curve is visited too: a walk started there
      // would lay the curve's lines the other way round under the strip
      // made here.
      node->SetMark(1);
      if (ex->GetCount() == 1) return true;
      line = ex->GetAnotherLine(line);
    }
  };
  MLine* line0 = sex->GetLine(0);
  // The first line is laid so that the walk along it grows the strip at its
  // head.
  if (line0->GetP() == start) line0->Reverse(true);
  bool closed = false;
  if (!walk(line0, closed)) {
    DiscardStrip(strip);
    return nullptr;
  }
  if (closed || sex->GetCount() == 1) return strip;
  if (!walk(sex->GetLine(1), closed)) {
    DiscardStrip(strip);
    return nullptr;
  }
  return strip;
}

void NetworkMLine::SeparateCurves(CPtrList& out) {
  UpgradeConnectors();
  InitEx();
  std::vector<std::uint8_t> marks;
  marks.reserve(static_cast<size_t>(m_lstNodes.GetCount()));
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2D* node = m_lstNodes.GetNext(pos);
    marks.push_back(node->GetMark());
    node->SetMark(0);
  }
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr;) {
    Point2D* node = m_lstNodes.GetNext(pos);
    if (node->GetMark() != 0) continue;
    if (MLineStrip* strip = SeparateCurve(node)) {
      strip->UpdateState(true);
      out.AddTail(static_cast<void*>(strip));  // the strip itself, not its elements
    }
  }
  size_t i = 0;
  for (POSITION pos = m_lstNodes.GetHeadPosition(); pos != nullptr; ++i) m_lstNodes.GetNext(pos)->SetMark(marks[i]);
}

// ---------------------------------------------------------------- strips between branch nodes

bool NetworkMLine::CollectStrip(Point2D* from, MLine* line, MLineStrip* strip, LineSet& taken) {
  Point2D* node = line->GetOtherEnd(from, nullptr);
  for (;;) {
    if (node == from) return true;
    const Point2DEx* ex = Point2DEx::GetEx(node);
    if (ex == nullptr || ex->GetCount() != 2) return false;
    MLine* next = ex->GetAnotherLine(line);
    if (next == nullptr || taken.count(next) != 0) return false;
    strip->ExtendStrip(next);
    taken.insert(next);
    node = next->GetOtherEnd(node, nullptr);
    line = next;
  }
}

MLineStrip* NetworkMLine::SeparateStrip(MLine* line, LineSet& taken) {
  if (line == nullptr) return nullptr;
  taken.insert(line);
  auto* strip = new MLineStrip;
  strip->AddLine(line);
  Point2D* p = line->GetP();
  Point2D* q = line->GetQ();
  if (!CollectStrip(p, line, strip, taken)) CollectStrip(q, line, strip, taken);
  return strip;
}

MLineStrip* NetworkMLine::SeparateStrip(MLine* line) {
  LineSet taken;
  return SeparateStrip(line, taken);
}

// The taken marks live in a side table: the lines' words keep their edge
// records all the while, and come back as they were.
void NetworkMLine::SeparateStrips(CPtrList& out) {
  UpgradeConnectors();
  InitEx();
  if (IsEmpty()) return;
  NetworkDataWords* words = PushLineData(false);
  LineSet taken;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    MLine* line = GetNext(pos);
    if (taken.count(line) != 0) continue;
    MLineStrip* strip = SeparateStrip(line, taken);
    strip->UpdateState(true);
    out.AddTail(static_cast<void*>(strip));  // the strip itself, not its elements
  }
  PopLineData(words);
}

void NetworkMLine::CompileIsolatedStrips(CPtrList* strips) {
  if (strips == nullptr) return;
  auto find = [strips](const Point2D* end) -> MLineStrip* {
    for (POSITION pos = strips->GetHeadPosition(); pos != nullptr;) {
      auto* s = static_cast<MLineStrip*>(strips->GetNext(pos));
      if (s->GetConnectorCount() == 0) continue;
      if (s->GetFirstPoint() == end || (s->GetConnectorCount() >= 2 && s->GetLastPoint() == end)) return s;
    }
    return nullptr;
  };
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    MLine* line = GetNext(pos);
    MLineStrip* s = find(line->GetP());
    if (s == nullptr) s = find(line->GetQ());
    if (s != nullptr) {
      s->AddLine(line);
      continue;
    }
    s = new MLineStrip;
    s->AddLine(line);
    s->UpdateState(true);
    strips->AddTail(static_cast<void*>(s));
  }
}

void NetworkMLine::MarkNonClosedCurvePoints(double a, double b) {
  CPtrList strips;
  SeparateStrips(strips);
  while (!strips.IsEmpty()) {
    auto* s = static_cast<MLineStrip*>(strips.RemoveHead());
    s->MarkNonClosedCurvePoints(a, b);
    DiscardStrip(s);
  }
}

OVO_NAMESPACE_END
