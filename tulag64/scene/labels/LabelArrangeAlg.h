// Arrangement of labels around a polygon: the labels of points inside a
// closed counter-clockwise outline are placed outside it, each touching the
// outline on the ray from its anchor through the nearest outline point, and
// labels that would overlap are laid side by side along the outline.
//
// LabelArrangeAlg holds the outline, the labels (SmartRect) and three orders
// of them: input order (the index of SetPoint, SetLabel, GetRect ...), the
// order of their nearest positions along the outline (the "polygon order",
// stepped cyclically) and the priority order (ascending distance from anchor
// to outline; equal distances keep the input order). Calculate grows
// clusters of neighbouring labels in polygon order, starting from each label
// in priority order; when two clusters meet, the one holding the better
// (smaller) priority index keeps its place and the other is dissolved.
//
// LabelCluster: one cluster, given by its two ends in polygon order. Its
// labels are those from m_pFirst forward to m_pLast whose m_pCluster is the
// cluster; a label belongs to at most one cluster. Ends: 1 is the forward
// end (m_pLast), 0 the backward end (m_pFirst).
//
// Bounds: every walk along the polygon order takes at most as many steps as
// that order holds labels, so a walk that never meets its end (a cluster
// come round the whole outline, an end that has left the cluster) stops
// after one full turn. The growth of a cluster places at most that many
// labels per pass and starts a new pass only after it has dissolved a
// cluster, so it ends within count x count steps; a growth that hands over
// to the other cluster goes no deeper than the label count.
//
// Ownership: labels made by CreateLabels belong to the pool, labels made by
// CreateLabelsDirect to the input; either kind is destroyed, each once, by
// the next CreateLabels or CreateLabelsDirect, by Clear and by the
// destructor. The clusters belong to the arrangement and live until the
// next Reset or Clear. The position and priority orders only point at the
// labels. The outline owns its lines and vertices.
#pragma once

#include <cstdint>

#include "geometry/base/VynPtrList.h"
#include "geometry/networks/TulPolygon.h"
#include "geometry/strips/RangeOnStrip.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class LabelArrangeAlg;
class SmartRect;

class LabelCluster {
 public:
  // The priority of a cluster none of whose labels has a priority index.
  static constexpr std::int64_t kNoPriority = 100000;

  LabelCluster() = default;
  // Both ends are the label, which joins this cluster (when not null).
  LabelCluster(SmartRect* label, LabelArrangeAlg* alg);
  LabelCluster(const LabelCluster&) = delete;
  LabelCluster& operator=(const LabelCluster&) = delete;

  // Every field null (the labels keep their cluster link).
  void Reset();
  // The label joins this cluster at end 0 (m_pFirst) or 1 (m_pLast).
  void AddLabel(SmartRect* label, int end);
  // 0 without a first label; 1 when the ends coincide; otherwise the
  // labels from the first forward while they belong to the first label's
  // cluster, up to and including the last, ending also back at the first.
  // 0 when the walk runs out (a label outside the polygon order).
  std::uint32_t GetCount() const;
  // The smallest non-negative priority index among the labels, kNoPriority
  // when none has one; 0 without a first label or when the walk runs out.
  std::int64_t GetPriority() const;
  // False for null; else this cluster's priority is smaller.
  bool IsBetterThan(const LabelCluster* other) const;
  // True at the first label of the cluster other than `label` that
  // interferes with it, walking from m_pFirst forward (fromFirst) or from
  // m_pLast backward; labels without contact are placed alone for the test.
  bool IsInterference(SmartRect* label, LabelArrangeAlg* alg, bool fromFirst) const;
  // Every label of the cluster: not placed, no cluster (SmartRect::ResetMin).
  void ResetLabels();
  // The mean relative deviation of the labels from their optimal place; 0
  // without labels or when the walk runs out.
  double GetAverageDeviation() const;

  SmartRect* m_pFirst = nullptr;
  SmartRect* m_pLast = nullptr;
  LabelArrangeAlg* m_pAlg = nullptr;

 private:
  // Calls fn for the labels from m_pFirst forward to m_pLast that belong to
  // the first label's cluster (the walk of GetCount); false when the walk
  // ran out before its end.
  template <class Fn>
  bool ForEachLabel(Fn&& fn) const;
};

class LabelArrangeAlg {
 public:
  // An empty closed outline, empty orders.
  LabelArrangeAlg();
  LabelArrangeAlg(const LabelArrangeAlg&) = delete;
  LabelArrangeAlg& operator=(const LabelArrangeAlg&) = delete;
  // Clear.
  ~LabelArrangeAlg();

  // ---- labels and input
  // Nothing for n below 1. Otherwise the labels made before are destroyed
  // and the pool gets n new labels; the input is emptied with room for n.
  void CreateLabels(INT_PTR n);
  // Nothing for n below 1. Otherwise the labels made before are destroyed,
  // the pool is emptied and the input gets n new labels of its own.
  void CreateLabelsDirect(INT_PTR n);
  // Appends pool label i to the input, its m_nIndex the input index. An
  // index outside the pool throws the class library's invalid-argument
  // exception.
  void SelectInput(INT_PTR i);
  // Empties the input (no label destroyed) and clears the outline.
  void ResetInput();
  // Input label i's anchor, sizes and margin; nothing for an index outside
  // the input.
  void SetPoint(INT_PTR i, const double p[2]);
  void SetLabel(INT_PTR i, double x, double y, double hw, double hh);
  void SetLabelSize(INT_PTR i, double hw, double hh, double margin);
  // Input label i; null outside the input.
  SmartRect* GetRect(INT_PTR i) const;
  // Input label i's centre; out unchanged outside the input.
  void GetLabelLocation(INT_PTR i, double out[2]) const;
  INT_PTR GetInputCount() const { return m_input.GetSize(); }

  // ---- arrangement
  // Init, then ProcessCluster of each label in priority order; the walk
  // ends early at a false answer once a cluster has wrapped. Then
  // UpdateAttachPoint. Always true.
  bool Calculate();
  // Reset, then UpdateLists.
  void Init();
  // Only with a non-empty input: every input label reset, the orders
  // emptied, the clusters destroyed, m_bWrapped false.
  void Reset();
  // Destroys the labels and the clusters, empties every container and
  // clears the outline.
  void Clear();

  // ---- building the orders
  // Nothing for an empty input; otherwise InsertPoint of every input label,
  // then the polygon order and the priority indices.
  void UpdateLists();
  // Input label i: its index, nearest outline position and distance, then
  // InsertGeomOrder and InsertIntoPriorityList.
  void InsertPoint(INT_PTR i);
  // The label's nearest position goes into the position order; the label
  // takes the index answered and, when it is not negative, the outline as
  // owner.
  void InsertGeomOrder(SmartRect* label);
  // Before the first label of the priority order that lies further from
  // the outline; else at its end.
  void InsertIntoPriorityList(SmartRect* label);

  // ---- walks along the polygon order
  // The label after (forward) or before it, cyclically; null for a null
  // label or one outside the polygon order.
  SmartRect* GetNextGeom(const SmartRect* label, bool forward) const;
  // The first placed label met walking from the label; null for a null
  // label, one without a cluster, when a label of its own cluster comes
  // first or after one full turn.
  SmartRect* FindNextCluster(const SmartRect* label, bool forward) const;

  // ---- clusters
  // False for null; true, doing nothing, for a placed label. Otherwise the
  // label is placed alone and starts a new cluster, which grows forward and,
  // when that was not given up, backward: the forward answer.
  bool ProcessCluster(SmartRect* label);
  // Grows the label's cluster at end 1 (forward) or 0 (backward). True when
  // the cluster is complete in that direction; false when it has no
  // cluster, has come round to itself (m_bWrapped set) or gave way to
  // another cluster (then dissolved).
  bool ExpandCluster(SmartRect* label, int end, int depth);
  // Grows the label's cluster at `end` label by label, each placed against
  // the one before, until `stop`, a label of the cluster, a label that
  // cannot be placed, or one full turn.
  void ExpandClusterForced(SmartRect* label, int end, const SmartRect* stop);
  // Nothing for null; the labels are released (ResetLabels), the cluster
  // leaves the list and is destroyed.
  void DeleteCluster(LabelCluster* cluster);

  // ---- results
  // LabelRect::UpdateAttachPoint of every input label.
  void UpdateAttachPoint();
  // SmartRect::Pop of every label of the list.
  static void Pop(VynPtrListBase2<SmartRect>& labels);

  TulPolygon m_polygon;
  VynPtrArray2<SmartRect> m_pool;
  VynPtrArray2<SmartRect> m_input;
  ArrayCyclic2<SmartRect> m_geomOrder;
  VynPtrListBase2<LabelCluster> m_clusters;
  agPointArrayOnClosedStrip m_posOnPolygon;
  VynPtrListBase2<SmartRect> m_priority;
  bool m_bWrapped = false;

 private:
  // Destroys the labels (the pool's when it has any, else the input's) and
  // the clusters, and empties the pool, the input and the orders.
  void DestroyLabels();
  // Destroys every cluster (the labels keep their state).
  void DestroyClusters();
  // The number of labels in the polygon order.
  INT_PTR GetGeomCount() const { return m_geomOrder.GetSize(); }

  friend class LabelCluster;
};

OVO_NAMESPACE_END
