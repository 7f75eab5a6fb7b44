// LabelArrangeFreeAlg: the pool and the input, overlap counts, the priority
// list and the moves that separate the labels.
#include "scene/labels/LabelArrangeFreeAlg.h"

#include "platform/afx.h"

// Separates overlapping rectangles in one ordered pass. Labels are made in the pool and selected
// into the input; their overlap counts decide the priority order, and a label later in that order
// moves out of those before it. The steps build on one another: the counts must be final before
// the order is made, and the moves must be finished before the attach points are taken.
OVO_NAMESPACE_BEGIN

LabelArrangeFreeAlg::~LabelArrangeFreeAlg() { DestroyLabels(); }

// The lists and the walk position are cleared before the deletes, so none of them is left pointing
// at a destroyed label.
void LabelArrangeFreeAlg::DestroyLabels() {
  m_input.RemoveAll();
  m_priority.RemoveAll();
  m_posIter = nullptr;
  for (INT_PTR i = 0; i < m_pool.GetSize(); ++i) delete m_pool.GetAt(i);
  m_pool.RemoveAll();
}

void LabelArrangeFreeAlg::CreateLabels(int n) {
  if (n < 1) return;
  DestroyLabels();
  m_pool.SetSize(n);
  for (int i = 0; i < n; ++i) m_pool.SetAt(i, new LabelRectFree());
}

LabelRectFree* LabelArrangeFreeAlg::SelectInput(int i) {
  if (i < 0 || i >= m_pool.GetSize()) AfxThrowInvalidArgException();
  LabelRectFree* label = m_pool.GetAt(i);
  m_input.Add(label, false);
  return label;
}

void LabelArrangeFreeAlg::ResetInput() {
  m_input.RemoveAll();
  m_priority.RemoveAll();
  m_posIter = nullptr;
}

LabelRectFree* LabelArrangeFreeAlg::GetNextLabel() {
  if (m_input.IsEmpty()) return nullptr;
  // A null position means the walk has not begun or has just passed the tail, so it wraps without
  // a sign: with two labels, three calls give first, second, first. A caller that wants one round
  // must count.
  if (m_posIter == nullptr) m_posIter = m_input.GetHeadPosition();
  return m_input.GetNext(m_posIter);
}

void LabelArrangeFreeAlg::GetNextLabelLocation(double out[2]) {
  const LabelRectFree* label = GetNextLabel();
  if (label == nullptr) return;
  out[0] = label->m_centre.m_x;
  out[1] = label->m_centre.m_y;
}

bool LabelArrangeFreeAlg::Calculate() {
  Init();
  POSITION pos = m_priority.GetHeadPosition();
  if (pos != nullptr) m_priority.GetNext(pos);
  for (INT_PTR left = m_priority.GetCount() - 1; left > 0 && pos != nullptr; --left) {
    MoveRectangleAt(pos);
    m_priority.GetNext(pos);
  }
  UpdateAttachPoint();
  return true;
}

void LabelArrangeFreeAlg::Init() {
  Reset();
  UpdateOverlapCounts();
  UpdatePriorityList();
}

void LabelArrangeFreeAlg::Reset() {
  for (POSITION pos = m_input.GetHeadPosition(); pos != nullptr;) m_input.GetNext(pos)->Reset();
  m_priority.RemoveAll();
  m_posIter = nullptr;
}

void LabelArrangeFreeAlg::UpdateOverlapCounts() {
  for (POSITION pos = m_input.GetHeadPosition(); pos != nullptr;) {
    LabelRectFree* label = m_input.GetNext(pos);
    // GetNext has already stepped pos past this label, so it is compared with later ones only:
    // three labels give the pairs 1-2, 1-3 and 2-3.
    if (pos != nullptr) CountOverlaps(label, pos);
  }
}

void LabelArrangeFreeAlg::CountOverlaps(LabelRectFree* label, POSITION position) {
  if (label == nullptr) return;
  for (POSITION pos = position; pos != nullptr;) label->IncrementOverlapCounts(m_input.GetNext(pos));
}

void LabelArrangeFreeAlg::UpdatePriorityList() {
  for (POSITION pos = m_input.GetHeadPosition(); pos != nullptr;) InsertIntoPriorityList(m_input.GetNext(pos));
}

void LabelArrangeFreeAlg::InsertIntoPriorityList(LabelRectFree* label) {
  if (label == nullptr) return;
  for (POSITION pos = m_priority.GetHeadPosition(); pos != nullptr; m_priority.GetNext(pos)) {
    // The strict comparison puts a label behind those with an equal count: counts 1, 2, 1 in input
    // order give the order second, first, third.
    if (m_priority.GetAt(pos)->m_nOverlaps < label->m_nOverlaps) {
      m_priority.InsertBefore(pos, label);
      return;
    }
  }
  m_priority.Add(label, false);
}

void LabelArrangeFreeAlg::MoveRectangleAt(POSITION position) {
  if (position == nullptr) return;
  LabelRectFree* moving = m_priority.GetAt(position);
  POSITION pos = m_priority.GetHeadPosition();
  // The labels ahead of position have had their own moves and stand still here; the moving one is
  // tested from wherever its previous move left it.
  for (INT_PTR left = m_priority.GetCount(); left > 0 && pos != nullptr && pos != position; --left)
    moving->MoveAwayFrom(m_priority.GetNext(pos));
}

void LabelArrangeFreeAlg::UpdateAttachPoint() {
  for (POSITION pos = m_input.GetHeadPosition(); pos != nullptr;) m_input.GetNext(pos)->UpdateAttachPoint();
}

OVO_NAMESPACE_END
