// Pointer lists of the library's elements.
//
// VynPtrListBase2<T>: the class library's pointer list (node blocks of 10)
// with typed access, cyclic navigation for closed chains, sub-range copy,
// move, removal and counting by positions, index and position conversion,
// sorted insertion by pointer value and duplicate detection.
//
// VynPtrList<T>: adds a reference count, an optional index map (element to
// index) and the type library's IList64 and IIterator64, so that a list can
// be handed to clients.
//
// VynPtrListBase<T>: the older object-list form over CObList.
//
// The glcPtrArr functions work on the class library's pointer array.
//
// Conventions of the list operations:
// - A position is a node of this list; it stays valid until its node is
//   removed. p1..p2 is a sub-range given by two positions, both included.
// - "Cyclic" walks continue from the tail to the head (backward, from the
//   head to the tail). A cyclic walk never visits more nodes than the list
//   holds, so an end position that the walk does not meet ends it after one
//   full cycle.
// - The list does not own its elements; only Clear, Delete, DeleteAll,
//   DeleteElement and ReleaseAll touch them.
// - Positions are not checked by the C++ operations (callers pass positions
//   of the list); the COM parts check every position a client passes.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/afxcoll.h"
#include "platform/afxwin.h"
#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

template <class T>
class VynPtrListBase2 : public CPtrList {
 public:
  using CNode = CPtrList::CNode;

  VynPtrListBase2() : CPtrList(10) {}
  ~VynPtrListBase2() override = default;

  // ---- virtual protocol, in slot order
  // Deletes one element; nothing for null. Interface types (polymorphic
  // without a virtual destructor) cannot be deleted soundly and are left to
  // derived lists.
  virtual void DeleteElement(T* element) {
    if (element == nullptr) return;
    if constexpr (!(std::is_polymorphic_v<T> && !std::has_virtual_destructor_v<T>)) delete element;
  }
  // The element at the position as the stored pointer (the same as GetAt).
  virtual void* GetAtVirt(POSITION position) const { return GetAt(position); }
  // Calls Release on every element that has one, then empties the list.
  virtual void ReleaseAll() {
    if constexpr (requires(T* p) { p->Release(); }) {
      for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext)
        if (n->data != nullptr) static_cast<T*>(n->data)->Release();
    }
    RemoveAll();
  }

  // ---- typed access
  // A null position throws the class library's invalid-argument exception.
  T* GetAt(POSITION position) const { return static_cast<T*>(CPtrList::GetAt(position)); }
  // The element at the position; the position moves forward (backward) and
  // becomes null past the end. A null position throws.
  T* GetNext(POSITION& position) const { return static_cast<T*>(CPtrList::GetNext(position)); }
  T* GetPrev(POSITION& position) const { return static_cast<T*>(CPtrList::GetPrev(position)); }
  // The list must not be empty (the class library throws).
  T* GetHead() const { return static_cast<T*>(CPtrList::GetHead()); }
  T* GetTail() const { return static_cast<T*>(CPtrList::GetTail()); }
  // Null for an empty list, else the tail (tail true) or head element.
  T* GetEnd(bool tail) const {
    CNode* n = tail ? m_pNodeTail : m_pNodeHead;
    return n == nullptr ? nullptr : static_cast<T*>(n->data);
  }
  // The head position when head is true, else the tail position.
  POSITION GetEndPosition(bool head) const { return head ? GetHeadPosition() : GetTailPosition(); }
  POSITION GetStartPosition(bool head) const { return GetEndPosition(head); }

  // ---- cyclic and directed steps
  // Null and the position unchanged for a null position; otherwise as
  // GetNext, but the head follows the tail.
  T* GetNextCyclic(POSITION& position) const {
    if (position == nullptr) return nullptr;
    CNode* n = NodeOf(position);
    position = PosOf(NextCyclic(n));
    return static_cast<T*>(n->data);
  }
  // As GetPrev (a null position throws), but the tail precedes the head.
  T* GetPrevCyclic(POSITION& position) const {
    if (position == nullptr) AfxThrowInvalidArgException();
    CNode* n = NodeOf(position);
    position = PosOf(PrevCyclic(n));
    return static_cast<T*>(n->data);
  }
  T* GetNextCyclic(POSITION& position, bool forward) const {
    return forward ? GetNextCyclic(position) : GetPrevCyclic(position);
  }
  T* Next(POSITION& position, bool forward) const { return forward ? GetNext(position) : GetPrev(position); }
  T* Next(POSITION& position, bool forward, bool cyclic) const {
    return cyclic ? GetNextCyclic(position, forward) : Next(position, forward);
  }

  // ---- adding
  // The element goes in as a pointer, also when T is itself a list (a list
  // of strips), whose pointer would otherwise pick the overload that appends
  // that list's contents.
  POSITION Add(T* element, bool head) {
    void* p = element;
    return head ? AddHead(p) : AddTail(p);
  }
  // As Add; null and nothing added when unique is set and the element is
  // already listed.
  POSITION AddEx(T* element, bool head, bool unique) {
    if (unique && Find(element) != nullptr) return nullptr;
    return Add(element, head);
  }
  // Appends every pointer of the other list (which may be this one).
  void AppendPtrList(const CPtrList& other) {
    CNode* n = other.m_pNodeHead;
    for (INT_PTR left = other.m_nCount; left > 0 && n != nullptr; --left) {
      CNode* next = n->pNext;
      AddTail(n->data);
      n = next;
    }
  }
  // This list becomes a copy of the other's pointers.
  void CopyPtrList(const CPtrList& other) {
    if (&other == this) return;
    RemoveAll();
    AppendPtrList(other);
  }
  // The array becomes the list's pointers in order.
  void CopyToPtrArray(CPtrArray& array) const {
    array.SetSize(0);
    array.SetSize(m_nCount);
    INT_PTR i = 0;
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) array.SetAt(i++, n->data);
  }
  // Appends the other list's elements p1..p2 (null p1: the head, null p2:
  // the tail); with reverse, walking from p2 back to p1.
  void Copy(const CPtrList& other, bool reverse = false, POSITION p1 = nullptr, POSITION p2 = nullptr) {
    if (other.m_nCount == 0) return;
    CNode* first = p1 != nullptr ? NodeOf(p1) : other.m_pNodeHead;
    CNode* last = p2 != nullptr ? NodeOf(p2) : other.m_pNodeTail;
    INT_PTR left = other.m_nCount;
    if (!reverse) {
      for (CNode* n = first; n != nullptr && left-- > 0; n = n->pNext) {
        AddTail(n->data);
        if (n == last) break;
      }
    } else {
      for (CNode* n = last; n != nullptr && left-- > 0; n = n->pPrev) {
        AddTail(n->data);
        if (n == first) break;
      }
    }
  }
  // Appends the other list's elements from p1 cyclically forward through
  // p2; nothing for a null p1.
  void CopyCyclic(const CPtrList& other, POSITION p1, POSITION p2) {
    if (p1 == nullptr) return;
    CNode* n = NodeOf(p1);
    CNode* last = NodeOf(p2);
    for (INT_PTR left = other.m_nCount; left > 0; --left) {
      CNode* next = n->pNext != nullptr ? n->pNext : other.m_pNodeHead;
      AddTail(n->data);
      if (n == last) break;
      n = next;
    }
  }
  // CopyCyclic, then the other list's RemoveCyclic (p1, p2). Nothing when
  // the other list is this one.
  void MoveCyclic(VynPtrListBase2& other, POSITION p1, POSITION p2) {
    if (&other == this) return;
    CopyCyclic(other, p1, p2);
    other.RemoveCyclic(p1, p2);
  }
  // Moves all nodes of the other list to the tail of this one in constant
  // time, with its node storage and free nodes; the other list becomes
  // empty. Nothing for null, this list or an empty other list.
  void Extend(CPtrList* other) {
    if (other == nullptr || other == this || other->m_nCount == 0) return;
    if (m_pNodeTail != nullptr) {
      m_pNodeTail->pNext = other->m_pNodeHead;
      other->m_pNodeHead->pPrev = m_pNodeTail;
    } else {
      m_pNodeHead = other->m_pNodeHead;
    }
    m_pNodeTail = other->m_pNodeTail;
    m_nCount += other->m_nCount;
    if (other->m_pNodeFree != nullptr) {
      CNode* f = other->m_pNodeFree;
      while (f->pNext != nullptr) f = f->pNext;
      f->pNext = m_pNodeFree;
      m_pNodeFree = other->m_pNodeFree;
    }
    if (other->m_pBlocks != nullptr) {
      CPlex* b = other->m_pBlocks;
      while (b->pNext != nullptr) b = b->pNext;
      b->pNext = m_pBlocks;
      m_pBlocks = other->m_pBlocks;
    }
    Forget(*other);
  }
  // Takes over the other list's nodes, count, free nodes, storage and block
  // size; the other becomes empty. This list's own nodes (it should be
  // empty) are removed first.
  void MoveAttributes(CPtrList& other) {
    if (&other == this) return;
    RemoveAll();
    m_pNodeHead = other.m_pNodeHead;
    m_pNodeTail = other.m_pNodeTail;
    m_nCount = other.m_nCount;
    m_pNodeFree = other.m_pNodeFree;
    m_pBlocks = other.m_pBlocks;
    m_nBlockSize = other.m_nBlockSize;
    Forget(other);
  }
  // Forgets all nodes and storage without freeing them (after they were
  // moved to another list).
  void SetEmpty() { Forget(*this); }
  // The first block allocated: the last of the storage chain; null without
  // storage.
  CPlex* GetFirstBlock() const {
    CPlex* b = m_pBlocks;
    while (b != nullptr && b->pNext != nullptr) b = b->pNext;
    return b;
  }
  // Inserts the other list's elements one by one after (or before) the
  // position, each relative to the one inserted before it: inserting before
  // reverses their order. Nothing for a null position or list.
  void InsertList(POSITION position, bool after, const CPtrList* other) {
    if (position == nullptr || other == nullptr) return;
    std::vector<void*> items;
    items.reserve(static_cast<size_t>(other->m_nCount));
    for (CNode* n = other->m_pNodeHead; n != nullptr; n = n->pNext) items.push_back(n->data);
    POSITION at = position;
    for (void* p : items) at = after ? InsertAfter(at, p) : InsertBefore(at, p);
  }

  // ---- sorted lists (ascending by pointer value)
  // Null for an empty list or when the head's value is not below the
  // element; otherwise the last position whose value is below it.
  POSITION FindSorted(const T* element) const {
    const std::uintptr_t key = Key(element);
    if (m_pNodeHead == nullptr || !(Key(m_pNodeHead->data) < key)) return nullptr;
    CNode* n = m_pNodeHead;
    while (n->pNext != nullptr && Key(n->pNext->data) < key) n = n->pNext;
    return PosOf(n);
  }
  // Inserts after FindSorted's position (at the head when it gives null);
  // null and nothing inserted when unique is set and the node that would
  // follow holds the same pointer.
  POSITION InsertSorted(T* element, bool unique) {
    POSITION at = FindSorted(element);
    CNode* follow = at != nullptr ? NodeOf(at)->pNext : m_pNodeHead;
    if (unique && follow != nullptr && follow->data == element) return nullptr;
    return at != nullptr ? InsertAfter(at, element) : AddHead(element);
  }
  // Whether the pointer values increase along the list (strictly when
  // strict is set); true for fewer than two elements. Whole pointers are
  // compared, the order InsertSorted keeps.
  bool IsIncreasingI(bool strict) const {
    for (CNode* n = m_pNodeHead; n != nullptr && n->pNext != nullptr; n = n->pNext) {
      const std::uintptr_t a = Key(n->data), b = Key(n->pNext->data);
      if (strict ? !(a < b) : b < a) return false;
    }
    return true;
  }

  // ---- removal and deletion
  // Removes the first node holding the element; returns its (now invalid)
  // position, null when absent.
  POSITION Remove(const T* element) {
    POSITION p = Find(const_cast<T*>(element));
    if (p != nullptr) RemoveAt(p);
    return p;
  }
  // Removes p1..p2 walking forward (null p1: from the head), to the end when
  // p2 is not met.
  void Remove(POSITION p1, POSITION p2) {
    CNode* n = p1 != nullptr ? NodeOf(p1) : m_pNodeHead;
    CNode* last = NodeOf(p2);
    while (n != nullptr) {
      CNode* next = n->pNext;
      const bool end = n == last;
      RemoveAt(PosOf(n));
      if (end) break;
      n = next;
    }
  }
  // Removes from p1 cyclically forward through p2; nothing for a null p1.
  void RemoveCyclic(POSITION p1, POSITION p2) { Drop(p1, p2, true, false); }
  // For each position from p1 through p2 (forward, cyclic when asked):
  // DeleteElement of its element, then removal of the node. Nothing for a
  // null p1; a non-cyclic walk that does not meet p2 ends at the tail.
  void Delete(POSITION p1, POSITION p2, bool cyclic) { Drop(p1, p2, cyclic, true); }
  // Deletes every element and empties the list.
  void DeleteAll() { Delete(GetHeadPosition(), nullptr, false); }
  void Clear() {
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) DeleteElement(static_cast<T*>(n->data));
    RemoveAll();
  }

  // ---- reordering (nodes are relinked, not copied)
  void Reverse() {
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pPrev) std::swap(n->pNext, n->pPrev);
    std::swap(m_pNodeHead, m_pNodeTail);
  }
  // Moves p1..p2 (null p2: the tail) to the head; nothing for a null p1, an
  // empty list or p1 already at the head.
  void MoveToHead(POSITION p1, POSITION p2 = nullptr) {
    if (p1 == nullptr || m_nCount == 0) return;
    CNode* a = NodeOf(p1);
    if (a == m_pNodeHead) return;
    CNode* b = p2 != nullptr ? NodeOf(p2) : m_pNodeTail;
    CNode* before = a->pPrev;
    CNode* after = b->pNext;
    before->pNext = after;
    if (after != nullptr)
      after->pPrev = before;
    else
      m_pNodeTail = before;
    b->pNext = m_pNodeHead;
    m_pNodeHead->pPrev = b;
    a->pPrev = nullptr;
    m_pNodeHead = a;
  }
  // Moves p1..p2 (null p1: the head; null p2: the tail) to the tail; nothing
  // for an empty list or p2 already at the tail.
  void MoveToTail(POSITION p1, POSITION p2) {
    if (m_nCount == 0) return;
    CNode* b = p2 != nullptr ? NodeOf(p2) : m_pNodeTail;
    if (b == m_pNodeTail) return;
    CNode* a = p1 != nullptr ? NodeOf(p1) : m_pNodeHead;
    CNode* before = a->pPrev;
    CNode* after = b->pNext;
    if (before != nullptr)
      before->pNext = after;
    else
      m_pNodeHead = after;
    after->pPrev = before;
    b->pNext = nullptr;
    m_pNodeTail->pNext = a;
    a->pPrev = m_pNodeTail;
    m_pNodeTail = b;
  }
  // Rotates the list so that the position becomes the head (the elements
  // before it move, in order, to the tail); nothing when it is not a node
  // of the list.
  void MakeHeadCyclic(POSITION position) {
    if (!IsValidPosn(position) || NodeOf(position) == m_pNodeHead) return;
    MoveToHead(position, GetTailPosition());
  }

  // ---- indices
  // The element at the 0-based index; null out of range.
  T* GetAtIndex(int index) const {
    POSITION p = FindIndex(index);
    return p == nullptr ? nullptr : GetAt(p);
  }
  // 0-based index of the first node holding the element; -1 when absent.
  int GetIndex(const T* element) const {
    int i = 0;
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext, ++i)
      if (n->data == element) return i;
    return -1;
  }
  int FindIndexOf(const T* element) const { return GetIndex(element); }
  // 0-based index of the position; -1 when it is not a node of the list.
  LONGLONG PositionToIndex(POSITION position) const {
    LONGLONG i = 0;
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext, ++i)
      if (PosOf(n) == position) return i;
    return -1;
  }
  // The position index steps forward from the start (null: the head);
  // index 0 is the start; null past the end or for a negative index.
  POSITION IndexToPosition(LONGLONG index, POSITION start = nullptr) const {
    if (index < 0) return nullptr;
    CNode* n = start != nullptr ? NodeOf(start) : m_pNodeHead;
    for (; n != nullptr && index > 0; --index) n = n->pNext;
    return PosOf(n);
  }

  // ---- search
  // Searches forward from the node after the start (from the head when the
  // start is null). The index of the hit counted from the first node
  // searched (0) goes to *index, -1 when absent.
  POSITION FindItem(const T* element, POSITION start, int* index) const {
    CNode* n = start != nullptr ? NodeOf(start)->pNext : m_pNodeHead;
    for (int i = 0; n != nullptr; n = n->pNext, ++i) {
      if (n->data == element) {
        if (index != nullptr) *index = i;
        return PosOf(n);
      }
    }
    if (index != nullptr) *index = -1;
    return nullptr;
  }
  // Searches one full cycle from the start (null: the head).
  POSITION FindCyclic(const T* element, POSITION start = nullptr) const {
    CNode* n = start != nullptr ? NodeOf(start) : m_pNodeHead;
    for (INT_PTR left = m_nCount; left > 0 && n != nullptr; --left, n = NextCyclic(n))
      if (n->data == element) return PosOf(n);
    return nullptr;
  }
  // The first repeat met walking from the head: range.m_first is the
  // earlier node holding the pointer, range.m_second the later one. False
  // (range unchanged) when every pointer is listed once.
  bool FindDuplicates(RangePos& range) const {
    CMapPtrToPtr seen;
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) {
      void* earlier = nullptr;
      if (seen.Lookup(n->data, earlier)) {
        range.m_first = static_cast<POSITION>(earlier);
        range.m_second = PosOf(n);
        return true;
      }
      seen[n->data] = PosOf(n);
    }
    return false;
  }
  bool CheckDuplicates() const {
    RangePos range;
    return !FindDuplicates(range);
  }

  // ---- counting and order
  // Positions from p1 cyclically forward through p2, both included; 1 when
  // they are equal; 0 for a null p1.
  int Count(POSITION p1, POSITION p2) const {
    if (p1 == nullptr) return 0;
    CNode* n = NodeOf(p1);
    CNode* last = NodeOf(p2);
    int count = 0;
    for (INT_PTR left = m_nCount; left > 0; --left, n = NextCyclic(n)) {
      ++count;
      if (n == last) break;
    }
    return count;
  }
  // Positions from p1 (null: the head) forward through p2 (null: the tail),
  // both included, to the end when p2 is not met; 0 for an empty list.
  int GetRangeCount(POSITION p1 = nullptr, POSITION p2 = nullptr) const {
    if (m_nCount == 0) return 0;
    CNode* last = p2 != nullptr ? NodeOf(p2) : m_pNodeTail;
    int count = 0;
    for (CNode* n = p1 != nullptr ? NodeOf(p1) : m_pNodeHead; n != nullptr; n = n->pNext) {
      ++count;
      if (n == last) break;
    }
    return count;
  }
  // As GetRangeCount, but p2 is not counted: the count less one for the
  // whole list.
  LONGLONG GetItemCount(POSITION p1 = nullptr, POSITION p2 = nullptr) const {
    if (m_nCount == 0) return 0;
    CNode* last = p2 != nullptr ? NodeOf(p2) : m_pNodeTail;
    LONGLONG count = 0;
    for (CNode* n = p1 != nullptr ? NodeOf(p1) : m_pNodeHead; n != nullptr && n != last; n = n->pNext) ++count;
    return count;
  }
  // False when equal or p1 is null; true when p2 is met walking forward
  // from p1, a null p2 standing for the end of the list.
  bool IsBefore(POSITION p1, POSITION p2) const {
    if (p1 == nullptr || p1 == p2) return false;
    if (p2 == nullptr) return true;
    for (CNode* n = NodeOf(p1)->pNext; n != nullptr; n = n->pNext)
      if (PosOf(n) == p2) return true;
    return false;
  }
  // Both non-null and p2 directly follows p1 (not cyclic).
  bool IsNeighbourPosns(POSITION p1, POSITION p2) const {
    return p1 != nullptr && p2 != nullptr && NodeOf(p1)->pNext == NodeOf(p2);
  }
  // When p1 equals p2: p equals p1; otherwise whether p is met walking
  // cyclically forward from p1 no later than p2. False for a null p1.
  bool IsInRangeCyclic(POSITION p, POSITION p1, POSITION p2) const {
    if (p1 == nullptr) return false;
    if (p1 == p2) return p == p1;
    CNode* n = NodeOf(p1);
    for (INT_PTR left = m_nCount; left > 0; --left, n = NextCyclic(n)) {
      if (PosOf(n) == p) return true;
      if (PosOf(n) == p2) return false;
    }
    return false;
  }

  // ---- checks
  // Non-null and a node of this list.
  bool IsValidPosn(POSITION position) const {
    if (position == nullptr) return false;
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext)
      if (PosOf(n) == position) return true;
    return false;
  }
  bool IsValidPosition(POSITION position) const { return IsValidPosn(position); }
  // True for an empty list; false when the head is missing or holds null;
  // one element: head and tail the same node without successor; more: head
  // and tail differ.
  bool IsValidList() const {
    if (m_nCount == 0) return true;
    if (m_pNodeHead == nullptr || m_pNodeHead->data == nullptr) return false;
    if (m_nCount == 1) return m_pNodeHead == m_pNodeTail && m_pNodeHead->pNext == nullptr;
    return m_pNodeHead != m_pNodeTail;
  }
  // Equal counts and every element of this list is somewhere in the other.
  bool IsSameContents(const CPtrList& other) const {
    if (m_nCount != other.m_nCount) return false;
    CMapPtrToPtr there;
    for (CNode* n = other.m_pNodeHead; n != nullptr; n = n->pNext) there[n->data] = n->data;
    void* v = nullptr;
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext)
      if (!there.Lookup(n->data, v)) return false;
    return true;
  }
  // Whether the sub-list's elements, in order, equal this list's elements
  // from the start (null: the head) on. An empty list contains only an
  // empty sub-list.
  bool IsContiguousSublist(const CPtrList& sub, POSITION start = nullptr) const {
    if (m_nCount == 0) return sub.m_nCount == 0;
    CNode* n = start != nullptr ? NodeOf(start) : m_pNodeHead;
    for (CNode* s = sub.m_pNodeHead; s != nullptr; s = s->pNext, n = n->pNext)
      if (n == nullptr || n->data != s->data) return false;
    return true;
  }

  // ---- maps
  // Appends a non-null element that is not yet in the map and enters it
  // there with the value 1.
  void ListUnique(T* element, CMapPtrToPtr& map) {
    if (element == nullptr) return;
    void* v = nullptr;
    if (map.Lookup(element, v)) return;
    AddTail(static_cast<void*>(element));
    map[element] = reinterpret_cast<void*>(std::uintptr_t{1});
  }
  // Enters the elements with the value 1, walking from the head; stops at
  // the first element already in the map.
  void MapListed(CMapPtrToPtr& map) const {
    void* v = nullptr;
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) {
      if (map.Lookup(n->data, v)) return;
      map[n->data] = reinterpret_cast<void*>(std::uintptr_t{1});
    }
  }

 protected:
  static CNode* NodeOf(POSITION p) { return CPtrList::PositionToNode(p); }
  static POSITION PosOf(CNode* n) { return CPtrList::NodeToPosition(n); }
  static std::uintptr_t Key(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
  CNode* NextCyclic(CNode* n) const { return n->pNext != nullptr ? n->pNext : m_pNodeHead; }
  CNode* PrevCyclic(CNode* n) const { return n->pPrev != nullptr ? n->pPrev : m_pNodeTail; }

  static void Forget(CPtrList& list) {
    list.m_pNodeHead = list.m_pNodeTail = list.m_pNodeFree = nullptr;
    list.m_pBlocks = nullptr;
    list.m_nCount = 0;
  }

  // Removes (and with del deletes the elements of) p1 through p2, forward,
  // cyclic when asked; nothing for a null p1. At most one full cycle.
  void Drop(POSITION p1, POSITION p2, bool cyclic, bool del) {
    if (p1 == nullptr) return;
    CNode* n = NodeOf(p1);
    CNode* last = NodeOf(p2);
    for (INT_PTR left = m_nCount; left > 0 && n != nullptr; --left) {
      CNode* next = cyclic ? NextCyclic(n) : n->pNext;
      const bool end = n == last;
      if (del) DeleteElement(static_cast<T*>(n->data));
      RemoveAt(PosOf(n));
      if (end) break;
      n = next;
    }
  }
};

// The list with a reference count, an index map and the COM parts.
//
// Reference counting: a new list has the count 0. AddRef raises it; Release
// lowers it and, when it falls from 1 to 0, deletes the list through its
// virtual destructor. A list handed to clients must therefore live on the
// heap; one on the stack or embedded is never handed out. Release on a count
// of 0 does nothing.
//
// COM parts: the list answers IList64 and IIterator64 (QueryInterface).
// Positions reach clients as 64-bit values, 0 meaning none; every position
// a client passes is checked against the list: one that is not a node of it
// gives DISP_E_BADINDEX.
template <class T>
class VynPtrList : public VynPtrListBase2<T> {
  using Base = VynPtrListBase2<T>;

 public:
  class XIterator : public IIterator64 {
   public:
    explicit XIterator(VynPtrList* owner) : m_pOwner(owner) {}
    XIterator(const XIterator&) = delete;
    XIterator& operator=(const XIterator&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
      if (object == nullptr) return DISP_E_PARAMNOTOPTIONAL;
      if (IsEqualIID(riid, IID_IIterator64) || IsEqualIID(riid, IID_IUnknown)) {
        *object = static_cast<IIterator64*>(this);
        AddRef();
        return S_OK;
      }
      return m_pOwner->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->Release(); }

    HRESULT STDMETHODCALLTYPE GetCount(LONGLONG* count) override {
      if (count == nullptr) return DISP_E_PARAMNOTOPTIONAL;
      *count = m_pOwner->GetCount();
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetHeadPosition(LONGLONG* head) override {
      if (head == nullptr) return DISP_E_PARAMNOTOPTIONAL;
      *head = ToClient(m_pOwner->CPtrList::GetHeadPosition());
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNext(LONGLONG* position) override { return Step(position, true); }
    HRESULT STDMETHODCALLTYPE GetTailPosition(LONGLONG* tail) override {
      if (tail == nullptr) return DISP_E_PARAMNOTOPTIONAL;
      *tail = ToClient(m_pOwner->CPtrList::GetTailPosition());
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPrev(LONGLONG* position) override { return Step(position, false); }

   private:
    HRESULT Step(LONGLONG* position, bool forward) {
      if (position == nullptr || *position == 0) return DISP_E_PARAMNOTOPTIONAL;
      POSITION p = FromClient(*position);
      if (!m_pOwner->IsValidPosn(p)) return DISP_E_BADINDEX;
      m_pOwner->Next(p, forward);
      *position = ToClient(p);
      return S_OK;
    }
    VynPtrList* m_pOwner;
  };

  class XList : public IList64 {
   public:
    explicit XList(VynPtrList* owner) : m_pOwner(owner) {}
    XList(const XList&) = delete;
    XList& operator=(const XList&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
      if (object == nullptr) return DISP_E_PARAMNOTOPTIONAL;
      if (IsEqualIID(riid, IID_IList64) || IsEqualIID(riid, IID_IUnknown)) {
        *object = static_cast<IList64*>(this);
        AddRef();
        return S_OK;
      }
      return m_pOwner->QueryInterface(riid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_pOwner->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_pOwner->Release(); }

    // The list's IIterator64, with a reference.
    HRESULT STDMETHODCALLTYPE GetIterator(IIterator64** iterator) override {
      if (iterator == nullptr) return DISP_E_PARAMNOTOPTIONAL;
      if (FAILED(m_pOwner->QueryInterface(IID_IIterator64, reinterpret_cast<void**>(iterator))))
        return E_UNEXPECTED;
      return S_OK;
    }
    // The element at the position (no reference added). Position 0 gives
    // DISP_E_PARAMNOTOPTIONAL, a position that is not a node of the list
    // DISP_E_BADINDEX; a null out pointer then succeeds without output.
    HRESULT STDMETHODCALLTYPE GetAt(LONGLONG position, void** object) override {
      if (position == 0) return DISP_E_PARAMNOTOPTIONAL;
      POSITION p = FromClient(position);
      if (!m_pOwner->IsValidPosn(p)) return DISP_E_BADINDEX;
      if (object != nullptr) *object = m_pOwner->GetAtVirt(p);
      return S_OK;
    }

   private:
    VynPtrList* m_pOwner;
  };

  VynPtrList() : m_xIterator(this), m_xList(this) {}
  VynPtrList(const VynPtrList&) = delete;
  VynPtrList& operator=(const VynPtrList&) = delete;
  // Frees the index map, then the nodes (not the elements).
  ~VynPtrList() override {
    ResetIndexMap();
    this->RemoveAll();
  }

  ULONG AddRef() { return ++m_nRefCount; }
  ULONG Release() {
    if (m_nRefCount == 0) return 0;
    if (--m_nRefCount == 0) {
      delete this;
      return 0;
    }
    return m_nRefCount;
  }
  ULONG GetRefCount() const { return m_nRefCount; }
  // IList64 gives the list part, IIterator64 the iterator part, each with a
  // reference; anything else clears the out pointer: E_NOINTERFACE.
  HRESULT QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return DISP_E_PARAMNOTOPTIONAL;
    if (IsEqualIID(riid, IID_IList64)) {
      *object = static_cast<IList64*>(&m_xList);
    } else if (IsEqualIID(riid, IID_IIterator64)) {
      *object = static_cast<IIterator64*>(&m_xIterator);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

  // ---- index map: a snapshot of element to index
  // Creates (or empties) the map and maps every element to its 0-based
  // index; an element listed twice keeps its first index, as the linear
  // search gives.
  void UpdateIndexMap() {
    if (m_pIndexMap == nullptr)
      m_pIndexMap = new CMapPtrToPtr(10);
    else
      m_pIndexMap->RemoveAll();
    std::intptr_t i = 0;
    void* v = nullptr;
    for (typename Base::CNode* n = this->m_pNodeHead; n != nullptr; n = n->pNext, ++i)
      if (!m_pIndexMap->Lookup(n->data, v)) (*m_pIndexMap)[n->data] = reinterpret_cast<void*>(i);
  }
  // The mapped index when the map exists and holds the element, else the
  // linear search of the list; -1 when absent. The map is not updated by
  // list changes: callers rebuild or reset it after changing the list.
  LONGLONG GetIndex(const T* element) const {
    void* v = nullptr;
    if (m_pIndexMap != nullptr && m_pIndexMap->Lookup(const_cast<T*>(element), v))
      return static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(v));
    return Base::GetIndex(element);
  }
  bool IsIndexMapOK() const { return m_pIndexMap != nullptr; }
  void ResetIndexMap() {
    delete m_pIndexMap;
    m_pIndexMap = nullptr;
  }

 private:
  static LONGLONG ToClient(POSITION p) { return static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(p)); }
  static POSITION FromClient(LONGLONG v) { return reinterpret_cast<POSITION>(static_cast<std::intptr_t>(v)); }

  XIterator m_xIterator;
  XList m_xList;
  ULONG m_nRefCount = 0;
  CMapPtrToPtr* m_pIndexMap = nullptr;
};

// The older object-list template over CObList (intersection records, model
// items). Elements are objects with virtual destructors.
template <class T>
class VynPtrListBase : public CObList {
 public:
  VynPtrListBase() : CObList(10) {}
  ~VynPtrListBase() override = default;

  // Deletes one element through its virtual destructor; nothing for null.
  virtual void DeleteElement(T* element) { delete element; }
  // Deletes every element, then empties the list.
  virtual void ReleaseAll() {
    for (CNode* n = m_pNodeHead; n != nullptr; n = n->pNext) DeleteElement(static_cast<T*>(n->data));
    RemoveAll();
  }

  T* GetAt(POSITION position) const { return static_cast<T*>(CObList::GetAt(position)); }
  T* GetNext(POSITION& position) const { return static_cast<T*>(CObList::GetNext(position)); }
  T* GetPrev(POSITION& position) const { return static_cast<T*>(CObList::GetPrev(position)); }
  T* GetHead() const { return static_cast<T*>(CObList::GetHead()); }
  T* GetTail() const { return static_cast<T*>(CObList::GetTail()); }
};

// ---- the class library's pointer array

// Appends the list's pointers; nothing for a null array or list.
void glcPtrArrAdd(CPtrArray* array, const CPtrList* list);
// Index of the first entry equal to the pointer; -1 when absent or for a
// null array.
int glcPtrArrFind(const CPtrArray* array, const void* pointer);
// Removes the first entry equal to the pointer and returns its index; -1
// when absent or for a null array.
int glcPtrArrRemove(CPtrArray* array, const void* pointer);
// The index becomes its successor, reduced cyclically into 0..size-1, and
// the entry there is returned; null (index 0) for a null or empty array.
void* glcPtrArrNextCyclic(const CPtrArray* array, int& index);

OVO_NAMESPACE_END
