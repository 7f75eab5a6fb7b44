// The run-time and serial classes of the collections, and the block allocator
// (CPlex) the lists and maps take their nodes from.
#include <cstdlib>
#include <limits>

#include "platform/afxcoll.h"

CPlex* CPlex::Create(CPlex*& pHead, size_t nMax, size_t cbElement) {
  if (nMax == 0 || cbElement == 0) AfxThrowInvalidArgException();
  if (nMax > (std::numeric_limits<size_t>::max() - sizeof(CPlex)) / cbElement) AfxThrowMemoryException();
  void* mem = ::operator new(sizeof(CPlex) + nMax * cbElement, std::align_val_t{alignof(CPlex)}, std::nothrow);
  if (mem == nullptr) AfxThrowMemoryException();
  CPlex* p = static_cast<CPlex*>(mem);
  p->pNext = pHead;
  pHead = p;
  return p;
}

void CPlex::FreeDataChain() {
  CPlex* p = this;
  while (p != nullptr) {
    CPlex* next = p->pNext;
    ::operator delete(static_cast<void*>(p), std::align_val_t{alignof(CPlex)});
    p = next;
  }
}

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) ar << n->data;
  } else {
    // Read into a list of its own and appended when complete; on failure the
    // scope frees what this load created (not references to objects read
    // before it) and the list stays as it was.
    CArchive::LoadScope scope(ar);
    // Each element takes at least its two-byte tag.
    DWORD_PTR count = ar.ReadCount();
    ar.EnsureAvailable(static_cast<ULONGLONG>(count) * 2);
    CObList loaded;
    while (count-- > 0) loaded.AddTail(ar.ReadObject(nullptr));
    scope.Commit();
    AddTail(&loaded);
  }
}

void CStringList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) ar << n->data;
  } else {
    DWORD_PTR count = ar.ReadCount();
    CStringList loaded;
    while (count-- > 0) {
      CString s;
      ar >> s;
      loaded.AddTail(s);
    }
    AddTail(&loaded);
  }
}

void CObArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_data.size());
    for (CObject* o : m_data) ar << o;
  } else {
    // As CObList: complete, or the array unchanged and what it created freed.
    CArchive::LoadScope scope(ar);
    const DWORD_PTR count = ar.ReadCount();
    ar.EnsureAvailable(static_cast<ULONGLONG>(count) * 2);
    std::vector<CObject*> loaded;
    loaded.reserve(static_cast<size_t>(count));
    for (DWORD_PTR i = 0; i < count; ++i) loaded.push_back(ar.ReadObject(nullptr));
    scope.Commit();
    m_data.swap(loaded);
  }
}
