// LabelArrangeFreeAlg: separates overlapping labels that are not bound to an
// outline. It counts how many other labels each label overlaps, orders the
// labels by that count (most overlapped first, equal counts in input order)
// and moves every label out of each label before it in that order, so that
// the first keeps its place and later ones give way. Each label then notes
// whether its anchor lies inside it and, when not, where a leader from the
// anchor meets it (LabelRectFree::UpdateAttachPoint).
//
// Use: CreateLabels(n), SelectInput(i) for the labels to arrange (set up
// through the returned pointers), Calculate, then read the labels back
// (GetNextLabel, GetNextLabelLocation). Calculate may run any number of
// times; ResetInput empties the input for a new selection from the pool.
//
// Ownership: the pool owns every label CreateLabels made; the labels are
// destroyed, each once, by the next CreateLabels and by the destructor. The
// input and the priority list only point into the pool: ResetInput empties
// them without destroying anything, and a label selected twice stands twice
// in the input (and is still destroyed once).
//
// Bounds: every walk over the input or the priority list visits at most as
// many positions as the list holds, so Calculate takes at most n - 1 moves
// of a label, each against at most n - 1 others, for n input labels.
#pragma once

#include "geometry/base/VynPtrList.h"
#include "geometry/strips/RangeOnStrip.h"
#include "platform/afxcoll.h"
#include "scene/labels/LabelRect.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class LabelArrangeFreeAlg {
 public:
  LabelArrangeFreeAlg() = default;
  LabelArrangeFreeAlg(const LabelArrangeFreeAlg&) = delete;
  LabelArrangeFreeAlg& operator=(const LabelArrangeFreeAlg&) = delete;
  // Destroys the pool's labels.
  ~LabelArrangeFreeAlg();

  // Nothing for n below 1. Otherwise the labels of an earlier call are
  // destroyed (the input and the priority list, which point to them, are
  // emptied) and the pool is filled with n new labels.
  void CreateLabels(int n);
  // Appends pool label i to the input and returns it. Throws the class
  // library's invalid-argument exception for i outside the pool.
  LabelRectFree* SelectInput(int i);
  // Empties the input and the priority list and forgets the walk position;
  // the pool keeps its labels.
  void ResetInput();
  // The next input label: the first after the last (or before any), null
  // for an empty input.
  LabelRectFree* GetNextLabel();
  // The same walk; out := that label's centre. Nothing for an empty input.
  void GetNextLabelLocation(double out[2]);

  // Init, then each label of the priority list from the second on moved out
  // of the labels before it (MoveRectangleAt), then UpdateAttachPoint.
  // Always true.
  bool Calculate();
  // Reset, UpdateOverlapCounts, UpdatePriorityList.
  void Init();
  // Every input label reset (count 0, anchor inside); the priority list
  // emptied; no walk position.
  void Reset();
  // Each unordered pair of input positions tested once; an interfering pair
  // raises both counts.
  void UpdateOverlapCounts();
  // label against every input label from position to the end.
  void CountOverlaps(LabelRectFree* label, POSITION position);
  // InsertIntoPriorityList of every input label in input order.
  void UpdatePriorityList();
  // Before the first label of the priority list whose count is smaller than
  // the label's own; else at the end.
  void InsertIntoPriorityList(LabelRectFree* label);
  // The label at that position of the priority list moved out of every
  // label before it, in list order (LabelRect::MoveAwayFrom). Nothing for
  // null.
  void MoveRectangleAt(POSITION position);
  // LabelRectFree::UpdateAttachPoint of every input label.
  void UpdateAttachPoint();

  const VynPtrArray2<LabelRectFree>& GetPool() const { return m_pool; }
  const VynPtrListBase2<LabelRectFree>& GetInput() const { return m_input; }
  const VynPtrListBase2<LabelRectFree>& GetPriority() const { return m_priority; }

 private:
  // Destroys the pool's labels and empties every list.
  void DestroyLabels();

  VynPtrArray2<LabelRectFree> m_pool;
  VynPtrListBase2<LabelRectFree> m_input;
  VynPtrListBase2<LabelRectFree> m_priority;
  POSITION m_posIter = nullptr;
};

OVO_NAMESPACE_END
