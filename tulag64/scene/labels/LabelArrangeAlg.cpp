// LabelCluster and LabelArrangeAlg: the labels and their orders, the walks
// along the polygon order, and the growth and dissolution of clusters.
#include "scene/labels/LabelArrangeAlg.h"

#include <cstdint>

#include "platform/afx.h"
#include "scene/labels/SmartRect.h"

// Places labels around a closed polygon, taking them in ascending m_dNearDist. Init resets the
// labels and builds two orders over them: m_geomOrder, circular along the polygon, and m_priority,
// by that distance. Calculate walks the priority order, and a label not yet placed starts a
// LabelCluster, which takes in neighbours on either side while it interferes with them. When two
// clusters meet, one is dissolved and the other goes on growing. Polygon and input must be filled
// before Calculate; label locations are read after it.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- LabelCluster

LabelCluster::LabelCluster(SmartRect* label, LabelArrangeAlg* alg) : m_pFirst(label), m_pLast(label), m_pAlg(alg) {
  if (label != nullptr) label->m_pCluster = this;
}

void LabelCluster::Reset() {
  m_pFirst = nullptr;
  m_pLast = nullptr;
  m_pAlg = nullptr;
}

// Only the end of the cluster is recorded; labels in between are found through the polygon order.
// The label must therefore be the direct neighbour of the end it replaces: the first for end 0,
// otherwise the last.
void LabelCluster::AddLabel(SmartRect* label, int end) {
  if (label == nullptr) return;
  label->m_pCluster = this;
  if (end == 0)
    m_pFirst = label;
  else
    m_pLast = label;
}

// Walks forward from the first label to the last. False means the walk broke off, for want of a
// next label or after n labels, and the counting callers then answer 0 instead of a partial
// result. The owning cluster is read before the loop because fn may change the labels' m_pCluster.
template <class Fn>
bool LabelCluster::ForEachLabel(Fn&& fn) const {
  if (m_pFirst == nullptr) return true;
  const LabelCluster* own = m_pFirst->m_pCluster;
  const INT_PTR n = m_pAlg != nullptr ? m_pAlg->GetGeomCount() : 0;
  SmartRect* cur = m_pFirst;
  // One full turn at most: n labels.
  for (INT_PTR visited = 1;; ++visited) {
    // The next label is looked up before fn, which may release cur.
    SmartRect* next = cur == m_pLast ? nullptr : (m_pAlg != nullptr ? m_pAlg->GetNextGeom(cur, true) : nullptr);
    fn(cur);
    if (cur == m_pLast) return true;
    if (next == nullptr) return false;
    if (next == m_pFirst || own == nullptr || next->m_pCluster != own) return true;
    if (visited >= n) return false;
    cur = next;
  }
}

std::uint32_t LabelCluster::GetCount() const {
  if (m_pFirst == nullptr) return 0;
  if (m_pFirst == m_pLast) return 1;
  std::uint32_t count = 0;
  return ForEachLabel([&](SmartRect*) { ++count; }) ? count : 0;
}

// The smallest priority index among the labels, so a lower value ranks higher: labels with indices
// 4, 2 and 7 give 2, which beats a cluster whose best is 3.
std::int64_t LabelCluster::GetPriority() const {
  if (m_pFirst == nullptr) return 0;
  std::int64_t best = kNoPriority;
  const bool whole = ForEachLabel([&](SmartRect* l) {
    if (l->m_nPriorityIndex >= 0 && (best == kNoPriority || l->m_nPriorityIndex < best)) best = l->m_nPriorityIndex;
  });
  return whole ? best : 0;
}

bool LabelCluster::IsBetterThan(const LabelCluster* other) const {
  return other != nullptr && GetPriority() < other->GetPriority();
}

bool LabelCluster::IsInterference(SmartRect* label, LabelArrangeAlg* alg, bool fromFirst) const {
  if (alg == nullptr) alg = m_pAlg;
  // The walk starts at the end named by fromFirst and moves inward, so ExpandCluster has the end
  // it is growing tested first.
  SmartRect* cur = fromFirst ? m_pFirst : m_pLast;
  const SmartRect* stop = fromFirst ? m_pLast : m_pFirst;
  if (alg == nullptr || cur == nullptr) return false;
  const INT_PTR n = alg->GetGeomCount();
  for (INT_PTR visited = 0; cur != nullptr && cur->m_pCluster == this && visited < n + 1; ++visited) {
    if (cur != label && cur->IsInterference(label, alg->m_polygon)) return true;
    if (cur == stop) return false;
    cur = alg->GetNextGeom(cur, fromFirst);
  }
  return false;
}

void LabelCluster::ResetLabels() {
  ForEachLabel([](SmartRect* l) { l->ResetMin(); });
}

double LabelCluster::GetAverageDeviation() const {
  if (m_pFirst == nullptr) return 0.0;
  double sum = 0.0;
  std::uint32_t count = 0;
  const bool whole = ForEachLabel([&](SmartRect* l) {
    sum += l->GetRelativeDeviationFromOptimal();
    ++count;
  });
  return whole && count > 0 ? sum / count : 0.0;
}

// ---------------------------------------------------------------- LabelArrangeAlg

LabelArrangeAlg::LabelArrangeAlg() {
  m_polygon.SetClosed(eTriYes);
  m_posOnPolygon.SetStrip(&m_polygon);
}

LabelArrangeAlg::~LabelArrangeAlg() { Clear(); }

// ---- labels and input

void LabelArrangeAlg::DestroyClusters() {
  for (POSITION p = m_clusters.GetHeadPosition(); p != nullptr;) delete m_clusters.GetNext(p);
  m_clusters.RemoveAll();
}

void LabelArrangeAlg::DestroyLabels() {
  DestroyClusters();
  m_posOnPolygon.RemoveAll();
  m_geomOrder.RemoveAll();
  m_priority.RemoveAll();
  // With a filled pool the input merely points at pool labels, so deleting through both arrays
  // would free them twice; with an empty pool the input is the owner. The orders are emptied first
  // because they point to the labels and to positions inside them.
  VynPtrArray2<SmartRect>& owner = m_pool.GetSize() > 0 ? m_pool : m_input;
  for (INT_PTR i = 0; i < owner.GetSize(); ++i) delete owner.GetAt(i);
  m_pool.RemoveAll();
  m_input.RemoveAll();
  m_bWrapped = false;
}

void LabelArrangeAlg::CreateLabels(INT_PTR n) {
  if (n < 1) return;
  DestroyLabels();
  m_pool.SetSize(n);
  for (INT_PTR i = 0; i < n; ++i) m_pool.SetAt(i, new SmartRect());
}

void LabelArrangeAlg::CreateLabelsDirect(INT_PTR n) {
  if (n < 1) return;
  DestroyLabels();
  m_input.SetSize(n);
  for (INT_PTR i = 0; i < n; ++i) m_input.SetAt(i, new SmartRect());
}

void LabelArrangeAlg::SelectInput(INT_PTR i) {
  // Unlike GetRect, which answers null, a bad index throws here. After CreateLabelsDirect the pool
  // is empty, so every index does.
  if (i < 0 || i >= m_pool.GetSize()) AfxThrowInvalidArgException();
  SmartRect* label = m_pool.GetAt(i);
  label->m_nIndex = m_input.Add(label);
}

void LabelArrangeAlg::ResetInput() {
  if (m_pool.GetSize() == 0) {
    // Labels the input owns would be lost with it.
    DestroyLabels();
  } else {
    // The orders and clusters refer to the outline cleared below.
    DestroyClusters();
    m_posOnPolygon.RemoveAll();
    m_geomOrder.RemoveAll();
    m_priority.RemoveAll();
    m_bWrapped = false;
    m_input.RemoveAll();
  }
  m_polygon.ClearAll();
}

void LabelArrangeAlg::SetPoint(INT_PTR i, const double p[2]) {
  SmartRect* label = GetRect(i);
  if (label == nullptr) return;
  label->m_anchor.Set(p[0], p[1]);
}

void LabelArrangeAlg::SetLabel(INT_PTR i, double x, double y, double hw, double hh) {
  SmartRect* label = GetRect(i);
  if (label == nullptr) return;
  label->m_anchor.Set(x, y);
  label->m_dHalfWidth = hw;
  label->m_dHalfHeight = hh;
}

void LabelArrangeAlg::SetLabelSize(INT_PTR i, double hw, double hh, double margin) {
  SmartRect* label = GetRect(i);
  if (label == nullptr) return;
  label->m_dHalfWidth = hw;
  label->m_dHalfHeight = hh;
  label->m_dMargin = margin;
}

SmartRect* LabelArrangeAlg::GetRect(INT_PTR i) const {
  return i >= 0 && i < m_input.GetSize() ? m_input.GetAt(i) : nullptr;
}

void LabelArrangeAlg::GetLabelLocation(INT_PTR i, double out[2]) const {
  const SmartRect* label = GetRect(i);
  if (label == nullptr) return;
  out[0] = label->m_centre.m_x;
  out[1] = label->m_centre.m_y;
}

// ---- arrangement

bool LabelArrangeAlg::Calculate() {
  Init();
  // The priority order does not change during the walk: one pass over it.
  for (POSITION p = m_priority.GetHeadPosition(); p != nullptr;) {
    SmartRect* label = m_priority.GetNext(p);
    // False alone does not end the walk: the label's cluster may have given way to another while
    // later labels are still unplaced. Once a cluster has closed the full turn, there is nothing
    // left to place.
    if (!ProcessCluster(label) && m_bWrapped) break;
  }
  UpdateAttachPoint();
  return true;
}

void LabelArrangeAlg::Init() {
  Reset();
  UpdateLists();
}

void LabelArrangeAlg::Reset() {
  if (m_input.GetSize() == 0) return;
  for (INT_PTR i = 0; i < m_input.GetSize(); ++i) m_input.GetAt(i)->Reset();
  m_posOnPolygon.RemoveAll();
  m_geomOrder.RemoveAll();
  m_priority.RemoveAll();
  DestroyClusters();
  m_bWrapped = false;
}

void LabelArrangeAlg::Clear() {
  DestroyLabels();
  m_polygon.ClearAll();
}

// ---- building the orders

void LabelArrangeAlg::UpdateLists() {
  const INT_PTR count = m_input.GetSize();
  if (count == 0) return;
  for (INT_PTR i = 0; i < count; ++i) InsertPoint(i);
  for (INT_PTR i = 0; i < count && i < m_posOnPolygon.GetSize(); ++i) {
    const StripPosnBase* posn = m_posOnPolygon.GetAt(i);
    if (posn == nullptr || posn->m_ownerLink == 0) break;
    SmartRect* label = reinterpret_cast<SmartRect*>(static_cast<std::uintptr_t>(posn->m_ownerLink));
    // The index InsertOrdered gave is right only until a later label lands ahead of it, so indices
    // are assigned again once all are in. GetNextGeom relies on them matching m_geomOrder.
    label->m_nGeomIndex = i;
    m_geomOrder.InsertAt(i, label);
  }
  std::int64_t k = 0;
  for (POSITION p = m_priority.GetHeadPosition(); p != nullptr;) m_priority.GetNext(p)->m_nPriorityIndex = k++;
}

void LabelArrangeAlg::InsertPoint(INT_PTR i) {
  SmartRect* label = GetRect(i);
  if (label == nullptr) return;
  label->m_nIndex = i;
  label->UpdateNear(m_polygon);
  InsertGeomOrder(label);
  InsertIntoPriorityList(label);
}

void LabelArrangeAlg::InsertGeomOrder(SmartRect* label) {
  if (label == nullptr) return;
  const INT_PTR i = m_posOnPolygon.InsertOrdered(&label->m_nearPosn);
  label->m_nGeomIndex = i;
  if (i >= 0) label->m_pOwner = &m_polygon;
}

void LabelArrangeAlg::InsertIntoPriorityList(SmartRect* label) {
  if (label == nullptr) return;
  for (POSITION p = m_priority.GetHeadPosition(); p != nullptr; m_priority.GetNext(p)) {
    // The strict comparison keeps equal distances in input order: distances 5, 2, 5 for labels 0,
    // 1, 2 give the order 1, 0, 2.
    if (m_priority.GetAt(p)->m_dNearDist > label->m_dNearDist) {
      m_priority.InsertBefore(p, label);
      return;
    }
  }
  m_priority.AddTail(label);
}

// ---- walks along the polygon order

SmartRect* LabelArrangeAlg::GetNextGeom(const SmartRect* label, bool forward) const {
  if (label == nullptr) return nullptr;
  const INT_PTR n = m_geomOrder.GetSize();
  const INT_PTR i = label->m_nGeomIndex;
  if (i < 0 || i >= n) return nullptr;
  // The order is circular. Of 5 labels, index 4 leads forward to 0, and index 0 leads back to (0 +
  // 5 - 1) % 5 = 4; adding n keeps the remainder from going negative. A single label is its own
  // neighbour.
  return m_geomOrder.GetAt(forward ? (i + 1) % n : (i + n - 1) % n);
}

SmartRect* LabelArrangeAlg::FindNextCluster(const SmartRect* label, bool forward) const {
  if (label == nullptr || label->m_pCluster == nullptr) return nullptr;
  const SmartRect* cur = label;
  for (INT_PTR visited = 0; visited < GetGeomCount(); ++visited) {
    SmartRect* next = GetNextGeom(cur, forward);
    // Unplaced labels are passed over; coming back to the label's own cluster means no other one
    // lies that way.
    if (next == nullptr || next->m_pCluster == label->m_pCluster) return nullptr;
    if (next->m_bPlaced) return next;
    cur = next;
  }
  return nullptr;
}

// ---- clusters

bool LabelArrangeAlg::ProcessCluster(SmartRect* label) {
  if (label == nullptr) return false;
  if (label->m_bPlaced) return true;
  label->OptimiseIndependent(true, m_polygon);
  m_clusters.AddTail(new LabelCluster(label, this));
  // On false the cluster has closed the turn or may already be deleted, so the other end is not
  // grown.
  if (!ExpandCluster(label, 1, 0)) return false;
  ExpandCluster(label, 0, 0);
  return true;
}

bool LabelArrangeAlg::ExpandCluster(SmartRect* label, int end, int depth) {
  if (label == nullptr) return false;
  LabelCluster* cluster = label->m_pCluster;
  if (cluster == nullptr) return false;
  const INT_PTR n = GetGeomCount();
  // Each hand-over to another cluster has dissolved one cluster first.
  if (depth > n) return false;
  const bool forward = end == 1;
  SmartRect* cur = label;
  // A new pass starts only after a cluster was dissolved.
  for (INT_PTR passes = m_clusters.GetCount();; --passes) {
    SmartRect* k = FindNextCluster(cur, forward);
    SmartRect* next = nullptr;
    bool hit = false;
    bool met = false;
    // Each step places one more label: a pass ends within n steps.
    for (INT_PTR steps = 0; steps < n && !met; ++steps) {
      // k, the nearest placed label ahead, can reach cur across unplaced labels between them, so
      // it is tested before the direct neighbour.
      if (k != nullptr && k->IsInterference(cur, m_polygon)) {
        next = k;
        hit = true;
        met = true;
        break;
      }
      next = GetNextGeom(cur, forward);
      if (next == nullptr) return false;
      if (next->m_pCluster == cluster) {
        m_bWrapped = true;
        return false;
      }
      if (!cluster->IsInterference(next, this, end == 0)) return true;
      if (next->m_bPlaced) {
        met = true;
        break;
      }
      // With two labels the same one is next in both directions; IsFar can end the growth on this
      // side.
      if (n < 3 && next->IsFar(cur, forward, m_polygon)) return true;
      if (!cur->PositionNeighbour(next, forward, m_polygon)) return true;
      cluster->AddLabel(next, end);
      cur = next;
    }
    if (!met) return true;
    LabelCluster* other = next->m_pCluster;
    if (other == nullptr) return true;
    // At depth 0 this cluster gives way whatever the priorities. Deeper, it dissolves the other
    // unless that one ranks higher, then tries again from cur; passes counts down so that the
    // retries end.
    if (depth > 0 && !other->IsBetterThan(cluster) && passes > 0) {
      DeleteCluster(other);
      cluster = cur->m_pCluster;
      if (cluster == nullptr) return false;
      continue;
    }
    // This cluster gives way to the other one.
    if (hit) {
      // The other cluster first takes the unplaced labels back toward cur. That can move its
      // facing end, which is why next is read again afterwards.
      ExpandClusterForced(k, 1 - end, cur);
      next = end == 1 ? other->m_pFirst : other->m_pLast;
    }
    // Dissolved before the other cluster grows back, so that its labels no longer stand in the way
    // as a cluster.
    DeleteCluster(cluster);
    ExpandCluster(next, 1 - end, depth + 1);
    return false;
  }
}

void LabelArrangeAlg::ExpandClusterForced(SmartRect* label, int end, const SmartRect* stop) {
  if (label == nullptr || label->m_pCluster == nullptr) return;
  LabelCluster* cluster = label->m_pCluster;
  const bool forward = end == 1;
  SmartRect* prev = label;
  for (INT_PTR visited = 0; visited < GetGeomCount(); ++visited) {
    SmartRect* next = GetNextGeom(prev, forward);
    if (next == nullptr || next == stop || next->m_pCluster == cluster) return;
    if (!prev->PositionNeighbour(next, forward, m_polygon)) return;
    cluster->AddLabel(next, end);
    prev = next;
  }
}

void LabelArrangeAlg::DeleteCluster(LabelCluster* cluster) {
  if (cluster == nullptr) return;
  // Must come before the delete, since the walk over the labels uses the cluster's ends.
  cluster->ResetLabels();
  const POSITION p = m_clusters.Find(cluster);
  if (p != nullptr) m_clusters.RemoveAt(p);
  delete cluster;
}

// ---- results

void LabelArrangeAlg::UpdateAttachPoint() {
  for (INT_PTR i = 0; i < m_input.GetSize(); ++i) m_input.GetAt(i)->UpdateAttachPoint();
}

void LabelArrangeAlg::Pop(VynPtrListBase2<SmartRect>& labels) {
  for (POSITION p = labels.GetHeadPosition(); p != nullptr;) labels.GetNext(p)->Pop();
}

OVO_NAMESPACE_END
