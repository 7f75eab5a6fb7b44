// PointList: saving and restoring the points' data words.
#include "geometry/base/PointList.h"

// Lets an algorithm borrow the data words of a list's points as marks. PushData saves and clears
// the words, SetData and RemoveMarked use them in between, and PopData writes the saved ones back
// and frees them. Words are matched to points by list position alone.
OVO_NAMESPACE_BEGIN

PointDataWords* PointList::PushData() {
  auto* saved = new PointDataWords;
  saved->m_entries.reserve(static_cast<size_t>(GetCount()));
  for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) {
    auto* point = static_cast<Point2D*>(n->data);
    PointDataWords::Entry entry;
    if (point != nullptr) {
      entry.word = point->GetData();
      entry.record = point->HasDataRecord();
      point->SetData(0);
    }
    // A null node also gets an entry, a default one, so that entry i stays paired with node i in
    // PopData.
    saved->m_entries.push_back(entry);
  }
  return saved;
}

void PointList::PopData(PointDataWords* saved) {
  if (saved == nullptr) return;
  size_t i = 0;
  for (CNode* n = m_pNodeHead; n != nullptr && i < saved->m_entries.size(); n = n->pNext, ++i) {
    auto* point = static_cast<Point2D*>(n->data);
    if (point == nullptr) continue;
    const PointDataWords::Entry& entry = saved->m_entries[i];
    if (entry.record)
      point->SetDataRecord(reinterpret_cast<void*>(static_cast<std::uintptr_t>(entry.word)));
    else
      point->SetData(entry.word);
  }
  delete saved;
}

void PointList::SetData(std::uint64_t word) {
  for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext)
    if (n->data != nullptr) static_cast<Point2D*>(n->data)->SetData(word);
}

void PointList::RemoveMarked(std::uint64_t word) {
  CNode* n = m_pNodeHead;
  while (n != nullptr) {
    // The successor is read first because RemoveAt takes n out of the list.
    CNode* next = n->pNext;
    auto* point = static_cast<Point2D*>(n->data);
    if (point != nullptr && point->GetData() == word) RemoveAt(NodeToPosition(n));
    n = next;
  }
}

OVO_NAMESPACE_END
