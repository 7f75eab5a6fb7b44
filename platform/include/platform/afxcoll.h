// Collections of the class library: doubly linked lists with block-allocated
// nodes (CPtrList, CObList, CStringList, CList), growable arrays (CArray,
// CPtrArray, CObArray, CStringArray), hash maps (CMap, CMapPtrToPtr and kin)
// and the typed pointer wrappers (CTypedPtrList, CTypedPtrArray,
// CTypedPtrMap).
//
// Index and position errors throw CInvalidArgException*: a null position
// given to GetAt, SetAt, GetNext, GetPrev or RemoveAt, GetHead/GetTail and
// RemoveHead/RemoveTail on an empty list, and array indices outside
// 0..GetSize()-1 (InsertAt and SetAtGrow grow the array instead).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/afx.h"

// A block of storage for list nodes and map entries. Blocks form a chain
// through pNext; a new block is put at the front of the chain, so the last
// block of the chain is the one allocated first.
struct alignas(std::max_align_t) CPlex {
  CPlex* pNext;
  void* data() { return this + 1; }

  // A new block for nMax elements of cbElement bytes, linked in front of pHead.
  static CPlex* Create(CPlex*& pHead, size_t nMax, size_t cbElement);
  // Frees this block and every block after it.
  void FreeDataChain();
};

namespace ovo_afx {

// The linked list shared by CPtrList, CObList, CStringList and CList.
//
// Nodes are taken from blocks of m_nBlockSize nodes; removed nodes go to a
// free list and are reused; when the list becomes empty every block is
// freed. A POSITION is the address of a node and stays valid until that node
// is removed.
//
// The node structure (CNode and the m_ fields) is public so that list
// templates built on these lists can relink nodes, move the storage of one
// list to another and check positions; code that changes it keeps the
// count, the head and tail links, the free list and the block chain
// consistent.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CListCore : public CObject {
 public:
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

  explicit CListCore(INT_PTR nBlockSize = 10)
      : m_pNodeHead(nullptr),
        m_pNodeTail(nullptr),
        m_nCount(0),
        m_pNodeFree(nullptr),
        m_pBlocks(nullptr),
        m_nBlockSize(nBlockSize) {
    if (nBlockSize <= 0) AfxThrowInvalidArgException();
  }
  ~CListCore() override { RemoveAll(); }
  CListCore(const CListCore&) = delete;
  CListCore& operator=(const CListCore&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* old = NonEmpty(m_pNodeHead);
    TYPE ret = std::move(old->data);
    m_pNodeHead = old->pNext;
    if (m_pNodeHead != nullptr)
      m_pNodeHead->pPrev = nullptr;
    else
      m_pNodeTail = nullptr;
    FreeNode(old);
    return ret;
  }
  TYPE RemoveTail() {
    CNode* old = NonEmpty(m_pNodeTail);
    TYPE ret = std::move(old->data);
    m_pNodeTail = old->pPrev;
    if (m_pNodeTail != nullptr)
      m_pNodeTail->pNext = nullptr;
    else
      m_pNodeHead = nullptr;
    FreeNode(old);
    return ret;
  }

  POSITION AddHead(ARG_TYPE newElement) {
    CNode* n = NewNode(nullptr, m_pNodeHead, newElement);
    if (m_pNodeHead != nullptr)
      m_pNodeHead->pPrev = n;
    else
      m_pNodeTail = n;
    m_pNodeHead = n;
    return ToPos(n);
  }
  POSITION AddTail(ARG_TYPE newElement) {
    CNode* n = NewNode(m_pNodeTail, nullptr, newElement);
    if (m_pNodeTail != nullptr)
      m_pNodeTail->pNext = n;
    else
      m_pNodeHead = n;
    m_pNodeTail = n;
    return ToPos(n);
  }
  // Copies the other list's elements in front of (behind) this list's, in
  // their order. The other list may be this one.
  void AddHead(CListCore* pNewList) {
    if (pNewList == nullptr) AfxThrowInvalidArgException();
    CNode* n = pNewList->m_pNodeTail;
    for (INT_PTR i = pNewList->m_nCount; i > 0; --i) {
      CNode* prev = n->pPrev;
      AddHead(n->data);
      n = prev;
    }
  }
  void AddTail(CListCore* pNewList) {
    if (pNewList == nullptr) AfxThrowInvalidArgException();
    CNode* n = pNewList->m_pNodeHead;
    for (INT_PTR i = pNewList->m_nCount; i > 0; --i) {
      CNode* next = n->pNext;
      AddTail(n->data);
      n = next;
    }
  }

  // Empties the list and frees every block.
  void RemoveAll() {
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) n->data.~TYPE();
    m_nCount = 0;
    m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
    if (m_pBlocks != nullptr) m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
  }

  POSITION GetHeadPosition() const { return ToPos(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPos(m_pNodeTail); }

  // The element at the position; the position moves to the next (previous)
  // node and becomes null past the end.
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = Node(rPosition);
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* n = Node(rPosition);
    rPosition = ToPos(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = Node(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* n = Node(rPosition);
    rPosition = ToPos(n->pPrev);
    return n->data;
  }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }

  void RemoveAt(POSITION position) {
    CNode* n = Node(position);
    if (n == m_pNodeHead)
      m_pNodeHead = n->pNext;
    else
      n->pPrev->pNext = n->pNext;
    if (n == m_pNodeTail)
      m_pNodeTail = n->pPrev;
    else
      n->pNext->pPrev = n->pPrev;
    FreeNode(n);
  }

  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (position == nullptr) return AddHead(newElement);
    CNode* old = Node(position);
    CNode* n = NewNode(old->pPrev, old, newElement);
    if (old->pPrev != nullptr)
      old->pPrev->pNext = n;
    else
      m_pNodeHead = n;
    old->pPrev = n;
    return ToPos(n);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (position == nullptr) return AddTail(newElement);
    CNode* old = Node(position);
    CNode* n = NewNode(old, old->pNext, newElement);
    if (old->pNext != nullptr)
      old->pNext->pPrev = n;
    else
      m_pNodeTail = n;
    old->pNext = n;
    return ToPos(n);
  }

  // The first node after startAfter (from the head when null) that holds the
  // value; null when there is none.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
    CNode* n = startAfter == nullptr ? m_pNodeHead : Node(startAfter)->pNext;
    for (; n != nullptr; n = n->pNext)
      if (n->data == searchValue) return ToPos(n);
    return nullptr;
  }
  // The position of the 0-based index; null outside 0..count-1.
  POSITION FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* n = m_pNodeHead;
    while (nIndex-- > 0) n = n->pNext;
    return ToPos(n);
  }

  static CNode* PositionToNode(POSITION p) { return reinterpret_cast<CNode*>(p); }
  static POSITION NodeToPosition(CNode* n) { return reinterpret_cast<POSITION>(n); }

  // Node structure (see the class comment).
  CNode* m_pNodeHead;
  CNode* m_pNodeTail;
  INT_PTR m_nCount;
  CNode* m_pNodeFree;
  CPlex* m_pBlocks;
  INT_PTR m_nBlockSize;

 protected:
  static POSITION ToPos(CNode* n) { return reinterpret_cast<POSITION>(n); }
  static CNode* Node(POSITION p) {
    if (p == nullptr) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(p);
  }
  static CNode* NonEmpty(CNode* n) {
    if (n == nullptr) AfxThrowInvalidArgException();
    return n;
  }

  // A node from the free list (a new block when it is empty) holding a copy
  // of the element.
  CNode* NewNode(CNode* pPrev, CNode* pNext, ARG_TYPE element) {
    if (m_pNodeFree == nullptr) {
      CPlex* block = CPlex::Create(m_pBlocks, static_cast<size_t>(m_nBlockSize), sizeof(CNode));
      CNode* n = static_cast<CNode*>(block->data()) + (m_nBlockSize - 1);
      for (INT_PTR i = m_nBlockSize - 1; i >= 0; --i, --n) {
        n->pNext = m_pNodeFree;
        m_pNodeFree = n;
      }
    }
    CNode* n = m_pNodeFree;
    ::new (static_cast<void*>(&n->data)) TYPE(element);  // on failure the node stays free
    m_pNodeFree = n->pNext;
    n->pPrev = pPrev;
    n->pNext = pNext;
    ++m_nCount;
    return n;
  }
  // Destroys the element and puts the node on the free list; the last node
  // of the list frees all storage.
  void FreeNode(CNode* n) {
    n->data.~TYPE();
    n->pNext = m_pNodeFree;
    m_pNodeFree = n;
    if (--m_nCount == 0) RemoveAll();
  }
};

template <class T>
UINT HashOf(const T& key) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    UINT h = 0;
    for (const char* p = key; p != nullptr && *p != '\0'; ++p) h = (h << 5) + h + static_cast<unsigned char>(*p);
    return h;
  } else if constexpr (std::is_same_v<D, CString>) {
    return HashOf(key.GetString());
  } else if constexpr (std::is_pointer_v<D>) {
    return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(key) >> 4);
  } else {
    static_assert(std::is_integral_v<D> || std::is_enum_v<D>, "no hash for this key type");
    const auto v = static_cast<unsigned long long>(key);
    return static_cast<UINT>(v ^ (v >> 32));
  }
}

}  // namespace ovo_afx

// ---- lists --------------------------------------------------------------------

class CPtrList : public ovo_afx::CListCore<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CListCore(nBlockSize) {}
  using CNode = CListCore::CNode;
};

// A list of object pointers; Serialize archives the objects (the list does
// not own them). Loading appends the stored objects when the whole record
// has been read; a failed load leaves the list as it was and frees the
// objects that it created (CArchive::LoadScope), not those it only referred
// to.
class CObList : public ovo_afx::CListCore<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CListCore(nBlockSize) {}
  using CNode = CListCore::CNode;
  void Serialize(CArchive& ar) override;
};

class CStringList : public ovo_afx::CListCore<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CListCore(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public ovo_afx::CListCore<TYPE, ARG_TYPE> {
 public:
  explicit CList(INT_PTR nBlockSize = 10) : ovo_afx::CListCore<TYPE, ARG_TYPE>(nBlockSize) {}
};

// Typed access to a CPtrList or CObList of TYPE pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return BASE_CLASS::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return BASE_CLASS::InsertAfter(position, newElement); }
  POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
    return BASE_CLASS::Find(searchValue, startAfter);
  }
};

// ---- arrays -------------------------------------------------------------------

// A growable array. SetSize's grow-by is the number of extra elements
// reserved when the array must grow (-1: a default that grows with the size).
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
  static_assert(!std::is_same_v<TYPE, bool>, "CArray of bool is not supported");

 public:
  CArray() = default;
  CArray(const CArray& other) : CObject(), m_data(other.m_data), m_nGrowBy(other.m_nGrowBy) {}
  CArray& operator=(const CArray& other) {
    if (this != &other) {
      m_data = other.m_data;
      m_nGrowBy = other.m_nGrowBy;
    }
    return *this;
  }
  ~CArray() override = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    Reserve(static_cast<size_t>(nNewSize));
    m_data.resize(static_cast<size_t>(nNewSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() {
    m_data.clear();
    m_data.shrink_to_fit();
  }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Checked(nIndex)] = newElement; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
  const TYPE& operator[](INT_PTR nIndex) const { return m_data[Checked(nIndex)]; }
  TYPE& operator[](INT_PTR nIndex) { return m_data[Checked(nIndex)]; }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  // Grows the array when the index lies beyond its end.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    if (static_cast<size_t>(nIndex) >= m_data.size()) {
      TYPE copy(newElement);
      SetSize(nIndex + 1);
      m_data[static_cast<size_t>(nIndex)] = std::move(copy);
    } else {
      m_data[static_cast<size_t>(nIndex)] = newElement;
    }
  }
  INT_PTR Add(ARG_TYPE newElement) {
    TYPE copy(newElement);
    Reserve(m_data.size() + 1);
    m_data.push_back(std::move(copy));
    return GetSize() - 1;
  }
  // Appends the other array; returns the index of its first element here.
  INT_PTR Append(const CArray& src) {
    const INT_PTR old = GetSize();
    if (&src == this) {
      const std::vector<TYPE> copy(m_data);
      Reserve(m_data.size() + copy.size());
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      Reserve(m_data.size() + src.m_data.size());
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return old;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }

  // Inserts nCount copies at the index; an index at or beyond the end grows
  // the array first.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
    if (nCount == 0) return;
    TYPE copy(newElement);
    if (static_cast<size_t>(nIndex) > m_data.size()) SetSize(nIndex);
    Reserve(m_data.size() + static_cast<size_t>(nCount));
    m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (pNewArray == nullptr || nStartIndex < 0) AfxThrowInvalidArgException();
    const std::vector<TYPE> copy(pNewArray->m_data);
    if (static_cast<size_t>(nStartIndex) > m_data.size()) SetSize(nStartIndex);
    Reserve(m_data.size() + copy.size());
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0 || static_cast<size_t>(nIndex) + static_cast<size_t>(nCount) > m_data.size())
      AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

  // Archives the count and the elements: values bit for bit, strings as
  // archived strings. Other element types are not archived.
  void Serialize(CArchive& ar) override {
    if constexpr (std::is_trivially_copyable_v<TYPE> && !std::is_pointer_v<TYPE>) {
      if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        if (!m_data.empty()) ar.Write(m_data.data(), static_cast<UINT>(m_data.size() * sizeof(TYPE)));
      } else {
        const DWORD_PTR n = ar.ReadCount();
        ar.EnsureAvailable(static_cast<ULONGLONG>(n) * sizeof(TYPE));
        SetSize(static_cast<INT_PTR>(n));
        if (n > 0 && ar.Read(m_data.data(), static_cast<UINT>(n * sizeof(TYPE))) != n * sizeof(TYPE))
          AfxThrowArchiveException(CArchiveException::endOfFile);
      }
    } else if constexpr (std::is_same_v<TYPE, CString>) {
      if (ar.IsStoring()) {
        ar.WriteCount(m_data.size());
        for (const CString& s : m_data) ar << s;
      } else {
        const DWORD_PTR n = ar.ReadCount();
        std::vector<CString> loaded(static_cast<size_t>(n));
        for (CString& s : loaded) ar >> s;
        m_data.swap(loaded);
      }
    } else {
      AfxThrowNotSupportedException();
    }
  }

 protected:
  size_t Checked(INT_PTR nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_data.size()) AfxThrowInvalidArgException();
    return static_cast<size_t>(nIndex);
  }
  void Reserve(size_t n) {
    if (n <= m_data.capacity()) return;
    size_t grow = m_nGrowBy > 0 ? static_cast<size_t>(m_nGrowBy) : std::max<size_t>(4, m_data.size() / 2);
    m_data.reserve(std::max(n, m_data.size() + grow));
  }

  std::vector<TYPE> m_data;
  INT_PTR m_nGrowBy = -1;
};

class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
};

// An array of object pointers; Serialize archives the objects (not owned).
// Loading replaces the elements when the whole record has been read; on
// failure as CObList.
class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
 public:
  void Serialize(CArchive& ar) override;
};

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_SERIAL(CStringArray)
};

using CByteArray = CArray<BYTE, BYTE>;
using CWordArray = CArray<WORD, WORD>;
using CDWordArray = CArray<DWORD, DWORD>;
using CUIntArray = CArray<UINT, UINT>;

// Typed access to a CPtrArray or CObArray of TYPE pointers.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
 public:
  TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

// ---- maps ---------------------------------------------------------------------

// A hash map. Positions are entry addresses; GetNextAssoc walks the entries
// (in no particular order) and tolerates the removal of the entry it has
// just returned. The table grows with the count.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
 public:
  using BASE_KEY = KEY;
  using BASE_ARG_KEY = ARG_KEY;
  using BASE_VALUE = VALUE;
  using BASE_ARG_VALUE = ARG_VALUE;

  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

  explicit CMap(INT_PTR nBlockSize = 10) {
    if (nBlockSize <= 0) AfxThrowInvalidArgException();
  }
  ~CMap() override { RemoveAll(); }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* a = Find(key);
    if (a == nullptr) return FALSE;
    rValue = a->value;
    return TRUE;
  }
  // The value of the key; a new default value when the key is not mapped yet.
  VALUE& operator[](ARG_KEY key) {
    CAssoc* a = Find(key);
    if (a != nullptr) return a->value;
    if (m_table.empty()) m_table.assign(m_nHashTableSize, nullptr);
    if (static_cast<size_t>(m_nCount) >= 2 * m_table.size()) Rehash(static_cast<UINT>(m_table.size() * 2 + 1));
    const UINT h = ovo_afx::HashOf(key);
    a = new CAssoc{nullptr, h, KEY(key), VALUE()};
    CAssoc*& head = m_table[h % m_table.size()];
    a->pNext = head;
    head = a;
    ++m_nCount;
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    if (m_table.empty()) return FALSE;
    const UINT h = ovo_afx::HashOf(key);
    for (CAssoc** link = &m_table[h % m_table.size()]; *link != nullptr; link = &(*link)->pNext) {
      if ((*link)->key == key) {
        CAssoc* a = *link;
        *link = a->pNext;
        delete a;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    for (CAssoc*& head : m_table) {
      while (head != nullptr) {
        CAssoc* next = head->pNext;
        delete head;
        head = next;
      }
    }
    m_table.clear();
    m_nCount = 0;
  }

  POSITION GetStartPosition() const { return reinterpret_cast<POSITION>(const_cast<CAssoc*>(FirstFrom(0))); }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    if (rNextPosition == nullptr) AfxThrowInvalidArgException();
    const CAssoc* a = reinterpret_cast<const CAssoc*>(rNextPosition);
    rKey = a->key;
    rValue = a->value;
    const CAssoc* next = a->pNext != nullptr ? a->pNext : FirstFrom(a->nHashValue % m_table.size() + 1);
    rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
  }

  UINT GetHashTableSize() const { return m_table.empty() ? m_nHashTableSize : static_cast<UINT>(m_table.size()); }
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    if (hashSize == 0) AfxThrowInvalidArgException();
    if (m_table.empty()) {
      m_nHashTableSize = hashSize;
      if (bAllocNow) m_table.assign(hashSize, nullptr);
    } else {
      Rehash(hashSize);
    }
  }

 protected:
  CAssoc* Find(ARG_KEY key) const {
    if (m_table.empty()) return nullptr;
    for (CAssoc* a = m_table[ovo_afx::HashOf(key) % m_table.size()]; a != nullptr; a = a->pNext)
      if (a->key == key) return a;
    return nullptr;
  }
  const CAssoc* FirstFrom(size_t bucket) const {
    for (size_t b = bucket; b < m_table.size(); ++b)
      if (m_table[b] != nullptr) return m_table[b];
    return nullptr;
  }
  void Rehash(UINT n) {
    std::vector<CAssoc*> table(n, nullptr);
    for (CAssoc* head : m_table) {
      while (head != nullptr) {
        CAssoc* next = head->pNext;
        CAssoc*& slot = table[head->nHashValue % n];
        head->pNext = slot;
        slot = head;
        head = next;
      }
    }
    m_table.swap(table);
  }

  std::vector<CAssoc*> m_table;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {
  DECLARE_DYNAMIC(CMapStringToOb)
 public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
  DECLARE_DYNAMIC(CMapStringToString)
 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

// Typed access to a pointer map (CMapPtrToPtr, CMapStringToPtr ...).
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  BOOL Lookup(typename BASE_CLASS::BASE_ARG_KEY key, VALUE& rValue) const {
    typename BASE_CLASS::BASE_VALUE v{};
    const BOOL found = BASE_CLASS::Lookup(key, v);
    if (found) rValue = static_cast<VALUE>(v);
    return found;
  }
  VALUE& operator[](typename BASE_CLASS::BASE_ARG_KEY key) {
    return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key));
  }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    typename BASE_CLASS::BASE_KEY k{};
    typename BASE_CLASS::BASE_VALUE v{};
    BASE_CLASS::GetNextAssoc(rPosition, k, v);
    rKey = static_cast<KEY>(k);
    rValue = static_cast<VALUE>(v);
  }
};
