// Network2DAlgor: construction and destruction, the whole sequence and its
// stages, depths, polygon vertices, separated items and the elements the
// stages take out of the network.
#include "scene/outlines/Network2DAlgor.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "geometry/arcs/Circle2D.h"
#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/MLine.h"
#include "geometry/lines/MLineEx.h"
#include "geometry/networks/NetworkMLine.h"
#include "geometry/networks/NetworkMLineCleaner.h"
#include "geometry/networks/Point2DEx.h"
#include "geometry/networks/TulPolygon.h"
#include "geometry/strips/MLineStrip.h"
#include "scene/items/SceneItemCircle.h"

OVO_NAMESPACE_BEGIN

namespace {

// Side of a strip's box that scales the circle test of SeparateCurves.
constexpr double kCircleTolRatio = 0.01;
// The clean-up tolerance per unit of the network's size.
constexpr double kCleanTolRatio = 0.001;

// Frees a strip object whose elements and connectors belong elsewhere.
void DiscardStrip(MLineStrip* strip) {
  strip->RemoveAll();
  delete strip;
}

}  // namespace

Network2DAlgor::Network2DAlgor(bool create) {
  if (create) CreateNetwork();
}

Network2DAlgor::~Network2DAlgor() {
  // A polygon frees the lines it built for itself and the vertices that are
  // its own: neither a copy of m_plygVertexList nor a point of the network.
  // The network is read only for polygons that were never isolated.
  std::unordered_set<const void*> others;
  for (POSITION pos = m_plygVertexList.GetHeadPosition(); pos != nullptr;) others.insert(m_plygVertexList.GetNext(pos));
  bool withNodes = false;
  while (!IsEmpty()) {
    auto* polygon = static_cast<TulPolygon*>(RemoveHead());
    polygon->DeleteLines();
    auto& connectors = polygon->GetConnectors();
    while (!connectors.IsEmpty()) {
      auto* v = static_cast<Point2D*>(connectors.RemoveHead());
      if (others.count(v) != 0) continue;
      if (!withNodes) {
        others.merge(NetworkPoints());
        withNodes = true;
        if (others.count(v) != 0) continue;
      }
      others.insert(v);
      v->ClearExLayer();
      delete v;
    }
    delete polygon;
  }
  ClearPlygVertexList();
}

std::unordered_set<const void*> Network2DAlgor::NetworkPoints() const {
  std::unordered_set<const void*> points;
  if (m_pNetwork == nullptr) return points;
  const NetworkMLine& net = *m_pNetwork;
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) points.insert(net.GetNodes().GetNext(pos));
  for (POSITION pos = net.GetBreakPoints().GetHeadPosition(); pos != nullptr;) points.insert(net.GetBreakPoints().GetNext(pos));
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) {
    const MLine* line = net.GetNext(pos);
    points.insert(line->GetP());
    points.insert(line->GetQ());
  }
  return points;
}

void Network2DAlgor::Construct() {
  m_pNetwork = nullptr;
  m_bRemoveTesselation = false;
  m_bSeparateCurves = false;
  m_bClean = false;
  m_bMarkNonClosedCurvePoints = false;
  m_fTol = kDepthTol;
  m_dCurveSeedAngle = kCurveSeedAngle;
  m_dCurveGrowAngle = kCurveGrowAngle;
}

void Network2DAlgor::CreateNetwork() {
  if (m_pNetwork == nullptr) m_pNetwork = new NetworkMLine;
}

// ---- the whole sequence

bool Network2DAlgor::Process() {
  if (m_pNetwork == nullptr) return false;
  try {
    CPtrList removed;
    if (m_bRemoveTesselation) RemoveTesselation(removed);
    IsolatePolygons();
    // The tessellation lines leave the list and the records of their ends,
    // so that no record lists a line the network no longer holds.
    while (!removed.IsEmpty()) {
      const auto at = static_cast<POSITION>(removed.RemoveHead());
      MLine* line = m_pNetwork->GetAt(at);
      m_pNetwork->RemoveAt(at);
      if (MLineEx* ex = MLineEx::GetEx(line)) {
        ex->SetPosition(nullptr);
        ex->DetachFromEnds(false);
      } else {
        line->DetachEnd(0);
        line->DetachEnd(1);
      }
      TakeOver(line);
    }
    if (m_bSeparateCurves) SeparateCurves();
    ClipHiddenLines();
    if (m_bSeparateCurves && m_bClean) Clean();
    if (m_bMarkNonClosedCurvePoints) MarkNonClosedCurvePoints();
  } catch (...) {
    FreeTakenOut();
    throw;
  }
  FreeTakenOut();
  return true;
}

void Network2DAlgor::Clean() {
  NetworkMLine& net = *m_pNetwork;
  const double tol = net.GetSize() * kCleanTolRatio;
  NetworkMLineCleaner cleaner(m_pNetwork);
  TakingOver([&] { cleaner.MergeNearPoints(tol, false); });
  TakingOver([&] { net.DetectCircles(tol, this); });
  net.UpdateStateEx();
  net.UpdatePositions();
  // Right after UpdateStateEx there is no zero-length line and every node
  // is used by a line: what RemoveDeadEnds takes out it only unlinks.
  TakingOver([&] { net.RemoveDeadEnds(); });
  TakingOver([&] { cleaner.RemoveFolds(tol); });
  TakingOver([&] { RemoveInternalLines(); });
}

// ---- stages

void Network2DAlgor::RemoveTesselation(CPtrList& removed) {
  if (m_pNetwork == nullptr) return;
  UpdateZRange();
  const double top = m_zRange.GetMax();
  for (POSITION pos = m_pNetwork->GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    MLine* line = m_pNetwork->GetNext(pos);
    RangeR1 depths;
    line->GetZRange(depths);
    if (!IsOnTop(depths)) continue;
    const MLineEx* ex = MLineEx::GetEx(line);
    if (ex == nullptr || ex->IsEdge() || !ex->IsInPlane(top, m_fTol)) continue;
    removed.AddTail(static_cast<void*>(at));
  }
}

void Network2DAlgor::IsolatePolygons() {
  if (IsEmpty()) return;
  PointList vertices;
  ListPolygonVertices(vertices);
  // The copies of an earlier call are among the vertices now: they are
  // freed only once the polygons hold their replacements.
  PointList earlier;
  earlier.AddTail(&m_plygVertexList);
  m_plygVertexList.RemoveAll();
  std::unordered_set<const void*> wasCopy;
  for (POSITION pos = earlier.GetHeadPosition(); pos != nullptr;) wasCopy.insert(earlier.GetNext(pos));
  std::unordered_map<const Point2D*, Point2D*> copies;
  for (POSITION pos = vertices.GetHeadPosition(); pos != nullptr;) {
    Point2D* v = vertices.GetNext(pos);
    Point2DEx* ex = Point2DEx::GetEx(v, true);
    auto* c = new Point2D(*v);
    if (Point2DEx* cex = Point2DEx::GetEx(c, true)) cex->SetDepth(ex != nullptr ? ex->GetDepth() : 0.0f);
    m_plygVertexList.AddTail(c);
    copies.emplace(v, c);
  }
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    TulPolygon* polygon = GetNext(pos);
    // Lines a polygon built for itself end at the old vertices.
    polygon->DeleteLines();
    auto& connectors = polygon->GetConnectors();
    for (POSITION c = connectors.GetHeadPosition(); c != nullptr; connectors.GetNext(c)) {
      const auto found = copies.find(connectors.GetAt(c));
      if (found != copies.end()) connectors.SetAt(c, found->second);
    }
  }
  while (!earlier.IsEmpty()) {
    Point2D* old = earlier.RemoveHead();
    old->ClearExLayer();
    delete old;
  }
  // Vertices that were the polygons' own (no point of the network) are no
  // longer used by anything.
  const std::unordered_set<const void*> nodes = NetworkPoints();
  for (POSITION pos = vertices.GetHeadPosition(); pos != nullptr;) {
    Point2D* v = vertices.GetNext(pos);
    if (nodes.count(v) != 0 || wasCopy.count(v) != 0) continue;
    v->ClearExLayer();
    delete v;
  }
}

void Network2DAlgor::SeparateCurves() {
  if (m_pNetwork == nullptr) return;
  NetworkMLine& net = *m_pNetwork;
  CPtrList strips;
  net.SeparateCurves(strips);
  if (strips.IsEmpty()) return;
  net.UpdatePositions();
  TakingOver([&] {
    for (POSITION pos = strips.GetHeadPosition(); pos != nullptr;) {
      const POSITION at = pos;
      auto* strip = static_cast<MLineStrip*>(strips.GetNext(pos));
      strip->Align();
      strip->UpdateState(true);
      RangeR12D box;
      strip->GetDims(box);
      const double tol = kCircleTolRatio * std::max(box.m_x.GetLength(), box.m_y.GetLength());
      Circle2D circle;
      if (!strip->ToCircle(circle, tol)) {
        strips.RemoveAt(at);
        net.ExtendLines(strip);
        DiscardStrip(strip);
        continue;
      }
      AddSeparatedCircle(circle, tol);
    }
    // The circles leave the network by the positions in their records.
    while (!strips.IsEmpty()) {
      auto* strip = static_cast<MLineStrip*>(strips.RemoveHead());
      for (POSITION pos = strip->GetHeadPosition(); pos != nullptr;) net.RemoveLine(strip->GetNext(pos), true, true, false);
      for (POSITION pos = strip->GetConnectors().GetHeadPosition(); pos != nullptr;) {
        Point2D* p = strip->GetConnectors().GetNext(pos);
        if (Point2DEx::GetEx(p) != nullptr) net.RemovePoint(p, true);
      }
      DiscardStrip(strip);
    }
  });
}

void Network2DAlgor::ClipHiddenLines() {
  if (m_pNetwork == nullptr) return;
  NetworkMLine& net = *m_pNetwork;
  net.UpgradeConnectors();
  bool changed = false;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (net.ClipHidden(GetNext(pos))) {
      net.SetRecordsReady(false);
      changed = true;
    }
  }
  if (!changed) return;
  net.InitEx();
  net.UpdateStateEx();
  // The rebuilt node list leaves the records' positions stale.
  net.UpdatePositions();
}

void Network2DAlgor::RemoveInternalLines() {
  if (m_pNetwork == nullptr) return;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    TulPolygon* polygon = GetNext(pos);
    polygon->DeleteLines();
    m_pNetwork->RemoveInternalLines(*polygon, true);
  }
}

void Network2DAlgor::MarkNonClosedCurvePoints() {
  if (m_pNetwork != nullptr) m_pNetwork->MarkNonClosedCurvePoints(m_dCurveGrowAngle, m_dCurveSeedAngle);
}

// ---- depths

void Network2DAlgor::UpdateZRange() {
  if (m_pNetwork != nullptr) m_pNetwork->GetZRange(m_zRange);
}

bool Network2DAlgor::IsOnTop(double z) const { return std::fabs(z - m_zRange.GetMax()) < static_cast<double>(m_fTol); }

bool Network2DAlgor::IsOnTop(const RangeR1& r) const { return IsOnTop(r.GetMin()) && IsOnTop(r.GetMax()); }

// ---- polygons and their vertices

bool Network2DAlgor::IsValid() const {
  if (m_pNetwork == nullptr || !m_pNetwork->IsValid()) return false;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (!GetNext(pos)->IsValidGeometry()) return false;
  return true;
}

void Network2DAlgor::ListPolygonVertices(PointList& out) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNext(pos)->ListVertices(out);
}

void Network2DAlgor::UpgradePolygonVertices() {
  if (IsEmpty()) return;
  PointList vertices;
  ListPolygonVertices(vertices);
  if (vertices.IsEmpty() || Point2DEx::GetEx(vertices.GetHead()) != nullptr) return;
  for (POSITION pos = vertices.GetHeadPosition(); pos != nullptr;) Point2DEx::GetEx(vertices.GetNext(pos), true);
}

void Network2DAlgor::ClearPlygVertexList() {
  while (!m_plygVertexList.IsEmpty()) {
    Point2D* c = m_plygVertexList.RemoveHead();
    c->ClearExLayer();
    delete c;
  }
}

// ---- separated items

bool Network2DAlgor::AddSeparatedItem(SceneItem2D* item, double tol) {
  if (item == nullptr || FindSeparatedItemGeom(item, tol)) return false;
  m_separated.AddTail(item);
  return true;
}

void Network2DAlgor::AddSeparatedCircle(const Circle2D& c, double tol) {
  auto* item = new SceneItemCircle(c);
  if (!AddSeparatedItem(item, tol)) item->Release();
}

bool Network2DAlgor::FindSeparatedItemGeom(SceneItem2D* item, double tol) const {
  if (item == nullptr || item->GetType() != SceneItem2D::eTypeCircle) return false;
  for (POSITION pos = m_separated.GetHeadPosition(); pos != nullptr;) {
    auto* other = dynamic_cast<SceneItemCircle*>(m_separated.GetNext(pos));
    if (other != nullptr && other->GetType() == SceneItem2D::eTypeCircle && other->IsSameGeometry(item, tol)) return true;
  }
  return false;
}

// ---- elements taken out of the network

template <class Stage>
void Network2DAlgor::TakingOver(Stage&& stage) {
  NetworkMLine& net = *m_pNetwork;
  std::vector<MLine*> beforeLines;
  std::vector<Point2D*> beforeNodes;
  beforeLines.reserve(static_cast<size_t>(net.GetCount()));
  beforeNodes.reserve(static_cast<size_t>(net.GetNodes().GetCount()));
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) beforeLines.push_back(net.GetNext(pos));
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) beforeNodes.push_back(net.GetNodes().GetNext(pos));
  // What left the lists is taken over also when the stage throws.
  auto adopt = [&] {
    std::unordered_set<const void*> lines;
    std::unordered_set<const void*> nodes;
    for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) lines.insert(net.GetNext(pos));
    for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) nodes.insert(net.GetNodes().GetNext(pos));
    for (MLine* line : beforeLines)
      if (lines.count(line) == 0) TakeOver(line);
    for (Point2D* node : beforeNodes)
      if (nodes.count(node) == 0) TakeOver(node);
  };
  try {
    stage();
  } catch (...) {
    adopt();
    throw;
  }
  adopt();
}

void Network2DAlgor::TakeOver(MLine* line) {
  if (line != nullptr && m_taken.insert(line).second) m_takenLines.push_back(line);
}

void Network2DAlgor::TakeOver(Point2D* node) {
  if (node != nullptr && m_taken.insert(node).second) m_takenNodes.push_back(node);
}

void Network2DAlgor::FreeTakenOut() {
  if (m_taken.empty()) return;
  NetworkMLine& net = *m_pNetwork;
  // What the network holds now: listed lines, listed nodes, the ends of
  // listed lines and the break points.
  std::unordered_set<const void*> held;
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) {
    MLine* line = net.GetNext(pos);
    held.insert(line);
    held.insert(line->GetP());
    held.insert(line->GetQ());
  }
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) held.insert(net.GetNodes().GetNext(pos));
  for (POSITION pos = net.GetBreakPoints().GetHeadPosition(); pos != nullptr;) held.insert(net.GetBreakPoints().GetNext(pos));
  // A node a line of the network still ends at is the network's again.
  for (Point2D* node : m_takenNodes)
    if (held.count(node) != 0 && net.GetNodes().Find(node) == nullptr) net.GetNodes().AddTail(node);
  // No record of a listed node may keep a line that is freed.
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) {
    Point2DEx* ex = Point2DEx::GetEx(net.GetNodes().GetNext(pos));
    if (ex == nullptr) continue;
    for (int i = ex->GetCount() - 1; i >= 0; --i) {
      const MLine* line = ex->GetLine(i);
      if (m_taken.count(line) != 0 && held.count(line) == 0) ex->RemoveLine(i);
    }
  }
  for (MLine* line : m_takenLines)
    if (held.count(line) == 0) MLineEx::DeleteEx(line);
  for (Point2D* node : m_takenNodes) {
    if (held.count(node) != 0) continue;
    node->ClearExLayer();
    delete node;
  }
  m_takenLines.clear();
  m_takenNodes.clear();
  m_taken.clear();
}

OVO_NAMESPACE_END
