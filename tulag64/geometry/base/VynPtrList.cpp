// The free functions on pointer arrays (glcPtrArrAdd, glcPtrArrFind,
// glcPtrArrRemove).
#include "geometry/base/VynPtrList.h"

#include "tulbl64/numeric.h"

// Linear, null-tolerant helpers for pointer arrays that compare addresses only and never touch the
// objects pointed to; removal relies on the search, so both act on the first match.
OVO_NAMESPACE_BEGIN

void glcPtrArrAdd(CPtrArray* array, const CPtrList* list) {
  if (array == nullptr || list == nullptr || list->IsEmpty()) return;
  for (const CPtrList::CNode* n = list->m_pNodeHead; n != nullptr; n = n->pNext) array->Add(n->data);
}

int glcPtrArrFind(const CPtrArray* array, const void* pointer) {
  if (array == nullptr) return -1;
  const INT_PTR size = array->GetSize();
  for (INT_PTR i = 0; i < size; ++i)
    if (array->GetAt(i) == pointer) return static_cast<int>(i);
  return -1;
}

int glcPtrArrRemove(CPtrArray* array, const void* pointer) {
  const int i = glcPtrArrFind(array, pointer);
  // Later entries move down by one, so indices held beyond i go stale.
  if (i >= 0) array->RemoveAt(i);
  return i;
}

void* glcPtrArrNextCyclic(const CPtrArray* array, int& index) {
  const int size = array == nullptr ? 0 : static_cast<int>(array->GetSize());
  // With three entries, index 2 steps to 3 and wraps to 0; starting from -1 yields the first
  // entry.
  index = ZGroup::Factorize(size, index + 1);
  return size == 0 ? nullptr : array->GetAt(index);
}

OVO_NAMESPACE_END
