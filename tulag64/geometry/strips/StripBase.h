// The chain model of strips: a list of curve elements that share their end
// points, the list of those connector points and the closed state, with
// navigation, search, validity tests and the list surgery that keeps both
// lists consistent. Strip<E,P> (Strip.h) adds the editing that needs the
// elements' own behaviour.
//
// Chain invariants (IsValidMin):
// - element i+1's P is the same object as element i's Q;
// - an open strip of n elements lists n+1 connectors: connector k is element
//   k's P (k < n) and connector n the tail element's Q;
// - a closed strip of n elements lists n connectors: connector k is element
//   k's P and the tail element's Q is connector 0 (not repeated);
// - both lists start at the geometric head.
// A point strip has no elements and at least one connector (a "connector"
// strip has exactly one); its closed state is 0 or 1.
//
// Ownership: the strip owns its elements and connectors, but only the
// operations that say so delete them (ClearAll, ClearLists, Delete,
// DeleteConnector, Replace, ReplaceElement, ReplaceConnector); "remove"
// operations unlink pointers. The destructor frees the lists only: owners
// call ClearAll first. Elements of a strip do not own their ends.
//
// Requirements on E (only the members an operation uses must exist, since
// the members of a class template are compiled when they are used):
//   E(), E(ELineCreate), virtual destructor; GetP(), GetQ(), SetP(P*),
//   SetQ(P*); Init(); IsValid() const; Create(ELineCreate) returning E*;
//   Reverse(bool); CopyState(const E&); MakeFlat(); BreakAt(double) and
//   BreakAtPoint(const P&) returning the new E*; Modify(const P&, bool) and
//   Modify(const P&, const P&) returning EModsResult or int;
//   GetPoint(double, P&) const; GetConnectorRange(const E*, RangeMulti&);
//   GetEndRange(bool, RangeMulti&); UpdateModifiedFlags() and
//   UpdateModifiedFlags(bool); an Elemt base (Push, Pop, Discard,
//   GetStackCount, DiscardModified, PopModified, ResetStack, SetSelected,
//   UpdateState, modification time); Release() when it has one.
// Requirements on P: P(), P(const P&), virtual destructor, operator==,
//   Copy(const P&, bool push) returning whether the coordinates changed,
//   GetRange(RangeMulti&), an Elemt base as for E.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/base/VynPtrList.h"
#include "geometry/lines/LineElem.h"
#include "geometry/lines/MLine.h"
#include "geometry/strips/StripPosn.h"
#include "geometry/strips/StripTypes.h"
#include "platform/afxcoll.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

template <class E, class P>
class StripBase : public VynPtrList<E> {
 public:
  using ElemList = VynPtrList<E>;
  using ConnList = VynPtrList<P>;

  StripBase() = default;
  StripBase(const StripBase&) = delete;
  StripBase& operator=(const StripBase&) = delete;
  // Frees both lists; elements and connectors are left alone.
  ~StripBase() override { m_lstConnectors.RemoveAll(); }

  // ---- lists and closed state
  ConnList& GetConnectors() { return m_lstConnectors; }
  const ConnList& GetConnectors() const { return m_lstConnectors; }
  ETri GetClosedState() const { return m_nClosed; }
  void SetClosed(ETri closed) { m_nClosed = closed; }
  // State 1, or state -1 and the chain closes on itself.
  bool IsClosed() const { return m_nClosed == eTriYes || (m_nClosed == eTriUndef && IsClosedGeom()); }
  // Elements present and the head's P (set) is the tail's Q.
  bool IsClosedGeom() const {
    if (this->GetCount() == 0) return false;
    const P* p = this->GetHead()->GetP();
    return p != nullptr && p == this->GetTail()->GetQ();
  }
  // Fewer than three elements: head and tail share both ends in either
  // orientation; three or more: they share any end.
  bool IsClosedEx() const {
    const INT_PTR n = this->GetCount();
    if (n == 0) return false;
    const E* h = this->GetHead();
    const E* t = this->GetTail();
    if (n < 3) {
      return (h->GetP() == t->GetQ() && h->GetQ() == t->GetP()) ||
             (h->GetP() == t->GetP() && h->GetQ() == t->GetQ());
    }
    return h->GetP() == t->GetP() || h->GetP() == t->GetQ() || h->GetQ() == t->GetP() || h->GetQ() == t->GetQ();
  }
  bool IsEmptyStrip() const { return this->GetCount() == 0 && m_lstConnectors.GetCount() == 0; }
  bool IsConnector() const { return this->GetCount() == 0 && m_lstConnectors.GetCount() == 1; }
  // some: no elements and a connector; else: no elements and a fixed closed
  // state.
  bool IsPointStrip(bool some) const {
    if (this->GetCount() != 0) return false;
    return some ? m_lstConnectors.GetCount() > 0 : m_nClosed != eTriUndef;
  }

  // Deletes every element and every connector (each object once) and empties
  // both lists. A connector list shorter than n-1 is completed from the
  // elements first, so that no end point is lost.
  void ClearAll() {
    if (m_lstConnectors.GetCount() + 1 < this->GetCount()) UpdateState();
    ClearLists(true, true);
  }
  void ClearLists(bool elements, bool connectors) {
    if (elements) DeleteUnique(static_cast<ElemList&>(*this));
    if (connectors) DeleteUnique(m_lstConnectors);
  }
  // Empties both lists; nothing is deleted.
  void RemoveAll() {
    ElemList::RemoveAll();
    m_lstConnectors.RemoveAll();
  }
  // Unlinks the head (tail) element and the head (tail) connector.
  void RemoveHeadOrTail(bool head) {
    if (this->GetCount() > 0) head ? this->RemoveHead() : this->RemoveTail();
    if (m_lstConnectors.GetCount() > 0) head ? m_lstConnectors.RemoveHead() : m_lstConnectors.RemoveTail();
  }
  // Appends the other strip's element and connector pointers.
  void CopyElements(const StripBase& other) {
    if (&other == this) return;
    this->AppendPtrList(other);
    m_lstConnectors.AppendPtrList(other.m_lstConnectors);
  }
  // With elements: the closed state becomes IsClosed (0 or 1) and the
  // elements are unlinked (the caller keeps them); the connectors stay.
  void MakePointStrip() {
    if (this->GetCount() == 0) return;
    m_nClosed = IsClosed() ? eTriYes : eTriNo;
    ElemList::RemoveAll();
  }

  // ---- queries and navigation
  int GetConnectorCount() const { return static_cast<int>(m_lstConnectors.GetCount()); }
  // Null for i < 0 or i >= n.
  E* GetElement(int i) const { return i < 0 ? nullptr : this->GetAtIndex(i); }
  // Null for i < 0 or no connectors; past the end: the last connector.
  P* GetConnector(int i) const {
    if (i < 0 || m_lstConnectors.GetCount() == 0) return nullptr;
    if (i >= m_lstConnectors.GetCount()) return m_lstConnectors.GetTail();
    return m_lstConnectors.GetAtIndex(i);
  }
  Elemt* Get(int i, bool element) const {
    if (element) return GetElement(i);
    return GetConnector(i);
  }
  int GetConnectorIndex(const P* c) const { return static_cast<int>(m_lstConnectors.GetIndex(c)); }
  // The head (tail) connector; without connectors the head's P (tail's Q).
  P* GetFirstPoint() const {
    if (m_lstConnectors.GetCount() > 0) return m_lstConnectors.GetHead();
    return this->GetCount() > 0 ? this->GetHead()->GetP() : nullptr;
  }
  P* GetLastPoint() const {
    if (m_lstConnectors.GetCount() > 0) return m_lstConnectors.GetTail();
    return this->GetCount() > 0 ? this->GetTail()->GetQ() : nullptr;
  }
  P* GetEndConnector(bool first) const { return first ? GetFirstPoint() : GetLastPoint(); }
  E* GetEndElem(bool head) const { return this->GetEnd(!head); }
  // False for a closed strip or null c; else c is the first or last point.
  bool IsEnd(const P* c) const {
    if (c == nullptr || IsClosed()) return false;
    return c == GetFirstPoint() || c == GetLastPoint();
  }
  // The element after (before) the element position; past the end the walk
  // wraps only when the strip lists as many connectors as elements.
  E* GetNextElem(POSITION pos) const { return Neighbour(pos, true); }
  E* GetPrevElem(POSITION pos) const { return Neighbour(pos, false); }
  E* GetNextElem(const E* e) const { return Neighbour(this->Find(const_cast<E*>(e)), true); }
  E* GetPrevElem(const E* e) const { return Neighbour(this->Find(const_cast<E*>(e)), false); }
  // The element at pos; pos steps and wraps when the strip IsClosed.
  E* GetNextLinked(POSITION& pos) const { return GetNextLinked(pos, true); }
  E* GetPrevLinked(POSITION& pos) const { return GetNextLinked(pos, false); }
  E* GetNextLinked(POSITION& pos, bool forward) const {
    if (pos == nullptr) return nullptr;
    E* e = this->Next(pos, forward);
    if (pos == nullptr && IsClosed()) pos = this->GetEndPosition(forward);
    return e;
  }
  // The connector at pos; pos steps, cyclically when the strip IsClosed.
  P* GetNextVtxAuto(POSITION& pos) const { return GetNextConnectorLinked(pos, true); }
  P* GetPrevVtxAuto(POSITION& pos) const { return GetNextConnectorLinked(pos, false); }
  P* GetNextConnectorLinked(POSITION& pos, bool forward) const {
    if (pos == nullptr) return nullptr;
    P* c = m_lstConnectors.Next(pos, forward);
    if (pos == nullptr && IsClosed()) pos = m_lstConnectors.GetEndPosition(forward);
    return c;
  }
  P* GetNextConnector(POSITION& pos, bool forward) const {
    if (pos == nullptr) return nullptr;
    return m_lstConnectors.Next(pos, forward);
  }
  // Steps pos first (cyclic when IsClosed), then the connector there.
  P* GetAdvancedConnAuto(POSITION& pos, bool forward) const {
    if (pos == nullptr) return nullptr;
    GetNextConnectorLinked(pos, forward);
    return pos == nullptr ? nullptr : m_lstConnectors.GetAt(pos);
  }
  // For an element position: *elem the element, *prev the one before it
  // (cyclic); the result is the connector between them (the element's P).
  P* GetPair(POSITION pos, E** prev, E** elem) const {
    if (pos == nullptr) return nullptr;
    E* e = this->GetAt(pos);
    POSITION p = pos;
    this->GetPrevCyclic(p);
    if (prev != nullptr) *prev = p != nullptr ? this->GetAt(p) : nullptr;
    if (elem != nullptr) *elem = e;
    return e->GetP();
  }
  P* GetConnectorSafe(POSITION pos) const {
    return m_lstConnectors.IsValidPosn(pos) ? m_lstConnectors.GetAt(pos) : nullptr;
  }
  POSITION EndToElementPosn(POSITION connectorPos) const {
    const LONGLONG i = m_lstConnectors.PositionToIndex(connectorPos);
    return i < 0 ? nullptr : this->IndexToPosition(i);
  }
  // The element position where the chain starts (see the invariants).
  POSITION GetHeadPosnGeom() const {
    const INT_PTR n = this->GetCount();
    if (n == 0) return nullptr;
    POSITION head = this->GetHeadPosition();
    if (n == 1) return head;
    POSITION succ = head;
    POSITION cur = head;
    this->GetPrevCyclic(cur);
    for (INT_PTR k = 0; k < n; ++k) {
      if (this->GetAt(cur)->GetQ() != this->GetAt(succ)->GetP()) return succ;
      succ = cur;
      this->GetPrevCyclic(cur);
    }
    return head;
  }
  // Appends each element's P (when set), then the tail's Q unless it is the
  // head's P.
  void ListPoints(VynPtrListBase2<P>& list) const {
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) {
      E* e = this->GetNext(p);
      if (e->GetP() != nullptr) list.AddTail(e->GetP());
    }
    if (this->GetCount() > 0 && this->GetTail()->GetQ() != this->GetHead()->GetP()) list.AddTail(this->GetTail()->GetQ());
  }

  // ---- positions (StripPosn.h)
  // Connectors passed from position a to position b (their element indices
  // i and j): j - i plus one when a is at its element's P and one when b is
  // at its element's Q; going back (j < i, or a after b on one element)
  // wraps round a closed strip (adding the connector count) and gives 0 on
  // an open one.
  int GetConnectorCount(const StripPosnBase& a, const StripPosnBase& b) const {
    const int i = a.m_index;
    const int j = b.m_index;
    const int x = (a.m_location == MLine::eLocnAtP ? 1 : 0) + (b.m_location == MLine::eLocnAtQ ? 1 : 0);
    const int m = static_cast<int>(m_lstConnectors.GetCount());
    const bool closed = IsClosed();
    if (j > i) return j - i + x;
    if (j < i) return closed ? j - i + m + x : 0;
    const bool after = a.m_ratio < -TUL_TOL ? a.m_param > b.m_param + TUL_TOL : a.m_ratio > b.m_ratio + TUL_TOL;
    if (!after) return x;
    return closed ? m + x : 0;
  }
  // The end of the strip: element index n - 1, ratio 1.
  void GetEndPosn(StripPosn& p) const {
    p.m_nElement = static_cast<std::int32_t>(this->GetCount()) - 1;
    p.m_ratio = 1.0;
  }
  // The angle mapped onto a closed strip, each element taking an equal
  // share of the turn: element index and ratio, the location from the ratio.
  void GetClosedStripPosition(double angle, StripPosnBase& p) const {
    p.Reset();
    const int n = static_cast<int>(this->GetCount());
    if (n == 0) return;
    const double share = S1::diff(angle, 0.0, true) / (6.28318530717958 / n);
    int k = static_cast<int>(share);
    if (k >= n) k = n - 1;
    p.m_index = k;
    p.m_element = this->FindIndex(k);
    p.m_ratio = share - k;
    p.GetLocationFromRatio();
  }

  // ---- search
  POSITION FindConnector(const P* c, POSITION after = nullptr) const {
    if (after == nullptr) return m_lstConnectors.Find(const_cast<P*>(c));
    return m_lstConnectors.FindItem(c, after, nullptr);
  }
  bool HasConnector(const P* c) const { return c != nullptr && FindConnector(c) != nullptr; }
  // *next: the first element whose P is c, *prev the one before it (for the
  // head: the tail when IsClosed); the result is next's position. When no
  // element starts at c but c is the last point: *prev the tail and, for a
  // closed strip, *next the head (its position returned), else null. When
  // nothing is found the outputs stay; an empty strip clears them.
  POSITION FindAdjoinedElements(const P* c, E** prev, E** next) const {
    if (this->GetCount() == 0) {
      if (prev != nullptr) *prev = nullptr;
      if (next != nullptr) *next = nullptr;
      return nullptr;
    }
    for (POSITION p = this->GetHeadPosition(); p != nullptr; this->GetNext(p)) {
      if (this->GetAt(p)->GetP() != c) continue;
      if (next != nullptr) *next = this->GetAt(p);
      if (prev != nullptr) {
        POSITION q = p;
        this->GetPrev(q);
        *prev = q != nullptr ? this->GetAt(q) : (IsClosed() ? this->GetTail() : nullptr);
      }
      return p;
    }
    if (c != nullptr && c == GetLastPoint()) {
      if (prev != nullptr) *prev = this->GetTail();
      const bool closed = IsClosed();
      if (next != nullptr) *next = closed ? this->GetHead() : nullptr;
      return closed ? this->GetHeadPosition() : nullptr;
    }
    return nullptr;
  }
  // From the tail backwards, the first element whose Q is c.
  POSITION FindPrevElement(const P* c, E** elem) const {
    for (POSITION p = this->GetTailPosition(); p != nullptr; this->GetPrev(p)) {
      if (this->GetAt(p)->GetQ() == c) {
        if (elem != nullptr) *elem = this->GetAt(p);
        return p;
      }
    }
    return nullptr;
  }
  // The first element whose P (atP) or Q is the connector at the position,
  // walking from the head forward (atP) or from the tail backward.
  POSITION FindElemEnd(POSITION connectorPos, bool atP) const {
    if (connectorPos == nullptr || this->GetCount() == 0) return nullptr;
    const P* c = m_lstConnectors.GetAt(connectorPos);
    POSITION p = this->GetEndPosition(atP);
    for (INT_PTR k = this->GetCount(); k > 0 && p != nullptr; --k) {
      POSITION here = p;
      E* e = GetNextLinked(p, atP);
      if ((atP ? e->GetP() : e->GetQ()) == c) return here;
    }
    return nullptr;
  }
  // *nextPos: the element starting at the connector; *prevPos: the one
  // before it (not wrapping), or the element ending there when none starts
  // there. True when either was found.
  bool FindAdjacentElems(POSITION connectorPos, POSITION* prevPos, POSITION* nextPos) const {
    POSITION next = FindElemEnd(connectorPos, true);
    POSITION prev = nullptr;
    if (next != nullptr) {
      prev = next;
      this->GetPrev(prev);
    } else {
      prev = FindElemEnd(connectorPos, false);
    }
    if (prevPos != nullptr) *prevPos = prev;
    if (nextPos != nullptr) *nextPos = next;
    return prev != nullptr || next != nullptr;
  }

  // ---- validity
  // Whether the chain and the connector list agree (with anyDirection each
  // element may hold its two connectors in either order).
  bool IsLinked(bool anyDirection, bool elementsOnly) const {
    const INT_PTR n = this->GetCount();
    if (n == 0) return true;
    if (elementsOnly) {
      const E* before = nullptr;
      for (POSITION p = this->GetHeadPosition(); p != nullptr;) {
        const E* e = this->GetNext(p);
        if (before != nullptr && e->GetP() != before->GetQ()) return false;
        before = e;
      }
      return true;
    }
    const INT_PTR m = m_lstConnectors.GetCount();
    if (m < n) return false;
    std::vector<P*> conns;
    conns.reserve(static_cast<size_t>(m));
    for (POSITION c = m_lstConnectors.GetHeadPosition(); c != nullptr;) conns.push_back(m_lstConnectors.GetNext(c));
    // Elements that may run against the chain have no geometric head by
    // their ends: the walk then starts at the list head.
    POSITION pos = anyDirection ? this->GetHeadPosition() : GetHeadPosnGeom();
    const bool closed = IsClosed();
    const E* last = nullptr;
    for (INT_PTR k = 0; k < n; ++k) {
      const E* e = this->GetNextCyclic(pos);
      const P* a = conns[static_cast<size_t>(k)];
      const P* b = conns[static_cast<size_t>((k + 1) % m)];
      if (anyDirection) {
        if (!((e->GetP() == a && e->GetQ() == b) || (e->GetP() == b && e->GetQ() == a))) return false;
      } else {
        const bool tolerated = n == 2 && closed && k == 1;
        if (e->GetP() != a && !tolerated) return false;
        if (e->GetQ() != b) return false;
      }
      last = e;
    }
    if (!IsClosedGeom() && !anyDirection && last->GetQ() != m_lstConnectors.GetTail()) return false;
    return true;
  }
  bool IsValidMin(bool anyDirection = false) const {
    const INT_PTR n = this->GetCount();
    if (n == 0) return true;
    const INT_PTR m = m_lstConnectors.GetCount();
    if (m != n && m != n + 1) return false;
    if (!IsLinked(anyDirection, false)) return false;
    // An open chain must not return to its start (judged by the connectors
    // when the elements may run either way).
    if (m == n + 1 && n >= 2) {
      if (anyDirection ? m_lstConnectors.GetHead() == m_lstConnectors.GetTail()
                       : this->GetHead()->GetP() == this->GetTail()->GetQ())
        return false;
    }
    return true;
  }
  // IsValidMin and every element's (geometric) IsValid.
  bool IsValid() const {
    if (!IsValidMin(false)) return false;
    for (POSITION p = this->GetHeadPosition(); p != nullptr;)
      if (!static_cast<const E*>(this->GetNext(p))->IsValid()) return false;
    return true;
  }

  // ---- list surgery
  // Adds an element at the tail (head) with its new connectors; null when e
  // is null or already at that end. Returns the new element position.
  POSITION AddElem(E* e, bool atTail) {
    if (e == nullptr || (this->GetCount() > 0 && this->GetEnd(atTail) == e)) return nullptr;
    if (atTail) {
      if (m_lstConnectors.GetCount() == 0) {
        if (e->GetP() != nullptr) m_lstConnectors.AddTail(e->GetP());
      } else if (IsClosed() && this->GetCount() > 0 && e->GetP() != nullptr) {
        m_lstConnectors.AddTail(e->GetP());
      }
      POSITION pos = this->AddTail(e);
      if (e->GetQ() != nullptr && e->GetQ() != GetFirstPoint()) m_lstConnectors.AddTail(e->GetQ());
      return pos;
    }
    if (m_lstConnectors.GetCount() == 0 && e->GetQ() != nullptr) m_lstConnectors.AddTail(e->GetQ());
    POSITION pos = this->AddHead(e);
    if (e->GetP() != nullptr) {
      if (e->GetP() == GetLastPoint())
        m_lstConnectors.MoveToHead(m_lstConnectors.GetTailPosition());
      else
        m_lstConnectors.AddHead(e->GetP());
    }
    return pos;
  }

  // Rebuilds the connector list from the elements. Connectors that are no
  // element's end are unlinked, not deleted.
  void UpdateState(bool /*unused*/ = false) {
    ConnList& cl = m_lstConnectors;
    if (this->GetCount() == 0) {
      if (cl.GetCount() >= 2) cl.RemoveAll();
      return;
    }
    E* head = this->GetHead();
    E* tail = this->GetTail();
    if (cl.GetCount() > 0) {
      if (cl.GetHead() != head->GetP() && head->GetP() != nullptr) {
        POSITION at = cl.Find(head->GetP());
        if (at != nullptr)
          while (cl.GetHeadPosition() != at) cl.RemoveHead();
      }
      if (cl.GetTail() != tail->GetQ() && tail->GetQ() != nullptr) {
        POSITION at = cl.Find(tail->GetQ());
        if (at != nullptr)
          while (cl.GetTailPosition() != at) cl.RemoveTail();
      }
    }
    POSITION cursor = cl.GetHeadPosition();
    POSITION before = nullptr;
    E* prevElem = nullptr;
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) {
      E* e = this->GetNext(p);
      if (e->GetP() != nullptr) {
        if (cursor == nullptr) {
          cursor = cl.AddTail(e->GetP());
        } else if (cl.GetAt(cursor) != e->GetP()) {
          POSITION drop = cursor;
          cl.RemoveAt(drop);
          cursor = before != nullptr ? cl.InsertAfter(before, e->GetP()) : cl.AddHead(e->GetP());
        }
        if (prevElem != nullptr && prevElem->GetQ() == nullptr) prevElem->SetQ(e->GetP());
        before = cursor;
        cl.GetNext(cursor);
      }
      prevElem = e;
    }
    if (head->GetP() != nullptr && tail->GetQ() != nullptr && head->GetP() != tail->GetQ()) {
      if (cursor == nullptr)
        cl.AddTail(tail->GetQ());
      else if (cl.GetAt(cursor) != tail->GetQ())
        cl.SetAt(cursor, tail->GetQ());
    }
  }

  // Makes the head (tail) connector the head element's P (tail's Q).
  void UpdateStripEnd(bool atHead) {
    if (this->GetCount() == 0) return;
    P* end = atHead ? this->GetHead()->GetP() : this->GetTail()->GetQ();
    ConnList& cl = m_lstConnectors;
    if (cl.GetCount() == 0) {
      cl.AddTail(end);
      return;
    }
    if (cl.GetEnd(!atHead) == end) return;
    const INT_PTR full = IsClosed() ? this->GetCount() : this->GetCount() + 1;
    if (cl.GetCount() < full)
      cl.Add(end, atHead);
    else
      cl.SetAt(cl.GetEndPosition(atHead), end);
  }

  // Re-orders both lists into geometric order when the strip is not valid.
  // Nothing changes when the elements do not form one chain (the reordered
  // copy would lose elements).
  void AdjustHead() {
    if (IsValid()) return;
    StripBase tmp;
    if (tmp.CopyInGeomOrder(*this) == nullptr || tmp.GetCount() != this->GetCount()) {
      tmp.RemoveAll();
      return;
    }
    RemoveAll();
    Copy(tmp);
    tmp.RemoveAll();
  }
  // When the head connector is not the head's P but the tail connector is:
  // the tail connector moves to the head; true. False otherwise.
  bool AdjustHeadOptimized() {
    if (this->GetCount() == 0 || m_lstConnectors.GetCount() == 0) return false;
    P* p = this->GetHead()->GetP();
    if (m_lstConnectors.GetHead() == p || m_lstConnectors.GetTail() != p) return false;
    m_lstConnectors.MoveToHead(m_lstConnectors.GetTailPosition());
    return true;
  }

  // Appends src's element pointers from `from` (null: the head) through `to`
  // (null: the end), each with its P, then the last Q unless src is closed
  // and the whole strip was copied. A closed src wraps when `to` is given.
  // A point strip src replaces this strip's connectors and closed state.
  void Copy(const StripBase& src, POSITION from = nullptr, POSITION to = nullptr) {
    if (&src == this) return;
    if (src.IsPointStrip(true)) {
      RemoveAll();
      m_lstConnectors.AppendPtrList(src.m_lstConnectors);
      m_nClosed = src.m_nClosed;
      return;
    }
    if (src.GetCount() == 0) return;
    const bool closed = src.IsClosed();
    const bool wrap = closed && to != nullptr;
    POSITION p = from != nullptr ? from : src.GetHeadPosition();
    E* last = nullptr;
    for (INT_PTR k = src.GetCount(); k > 0 && p != nullptr; --k) {
      POSITION here = p;
      E* e = wrap ? src.GetNextCyclic(p) : src.GetNext(p);
      this->AddTail(e);
      if (e->GetP() != nullptr) m_lstConnectors.AddTail(e->GetP());
      last = e;
      if (here == to) break;
    }
    const bool whole = (from == nullptr || from == src.GetHeadPosition()) && (to == nullptr || to == src.GetTailPosition());
    if (last != nullptr && last->GetQ() != nullptr && !(closed && whole)) m_lstConnectors.AddTail(last->GetQ());
  }

  // Both lists become src's elements in geometric order (up to the first
  // break); the result is src's geometric head position (null: nothing).
  POSITION CopyInGeomOrder(const StripBase& src) {
    if (&src == this) return nullptr;
    RemoveAll();
    POSITION start = src.GetHeadPosnGeom();
    if (start == nullptr) return nullptr;
    POSITION p = start;
    E* before = nullptr;
    E* first = nullptr;
    for (INT_PTR k = src.GetCount(); k > 0; --k) {
      E* e = src.GetNextCyclic(p);
      if (before != nullptr && e->GetP() != before->GetQ()) break;
      this->AddTail(e);
      if (e->GetP() != nullptr) m_lstConnectors.AddTail(e->GetP());
      if (first == nullptr) first = e;
      before = e;
    }
    if (before != nullptr && before->GetQ() != nullptr && before->GetQ() != first->GetP())
      m_lstConnectors.AddTail(before->GetQ());
    return start;
  }

  // This strip becomes src's elements before (beforeC) or after connector c,
  // connectors rebuilt. False when src is null or c is not its connector.
  bool CopyPart(const P* c, const StripBase* src, bool beforeC) {
    if (src == nullptr || src == this || !src->HasConnector(c)) return false;
    RemoveAll();
    if (beforeC) {
      POSITION last = src->FindPrevElement(c, nullptr);
      if (last != nullptr) {
        for (POSITION p = src->GetHeadPosition(); p != nullptr;) {
          POSITION here = p;
          this->AddTail(src->GetNext(p));
          if (here == last) break;
        }
      }
    } else {
      E* prev = nullptr;
      E* next = nullptr;
      POSITION first = src->FindAdjoinedElements(c, &prev, &next);
      if (first != nullptr && next != nullptr && next->GetP() == c)
        for (POSITION p = first; p != nullptr;) this->AddTail(src->GetNext(p));
    }
    UpdateState();
    return true;
  }

  // Unlinks the elements (with their connectors) before (beforeC) or after
  // connector c. A closed strip is open afterwards (state 1 becomes 0).
  bool RemovePart(const P* c, bool beforeC) {
    if (!HasConnector(c)) return false;
    const bool closedGeom = IsClosedGeom();
    if (!beforeC) {
      E* prev = nullptr;
      E* next = nullptr;
      POSITION at = FindAdjoinedElements(c, &prev, &next);
      if (at == nullptr || next == nullptr || next->GetP() != c) return c == m_lstConnectors.GetTail();
      bool keepTail = closedGeom;
      for (;;) {
        POSITION tail = this->GetTailPosition();
        const bool end = tail == at;
        this->RemoveTail();
        if (!keepTail && m_lstConnectors.GetCount() > 0) m_lstConnectors.RemoveTail();
        keepTail = false;
        if (end) break;
      }
    } else {
      POSITION at = FindPrevElement(c, nullptr);
      if (at == nullptr) return c == m_lstConnectors.GetHead();
      for (;;) {
        POSITION head = this->GetHeadPosition();
        const bool end = head == at;
        this->RemoveHead();
        if (m_lstConnectors.GetCount() > 0) m_lstConnectors.RemoveHead();
        if (end) break;
      }
      // A closed chain loses its first point from the list, though the new
      // tail still ends there.
      if (m_nClosed == eTriYes) m_nClosed = eTriNo;
      if (closedGeom) UpdateStripEnd(false);
    }
    if (m_nClosed == eTriYes) m_nClosed = eTriNo;
    return true;
  }
  bool MovePart(const P* c, StripBase* src, bool beforeC) {
    if (src == nullptr || src == this) return false;
    if (!CopyPart(c, src, beforeC)) return false;
    return src->RemovePart(c, beforeC);
  }
  // Moves src's elements from `from` cyclically through `to` here.
  void MoveCyclic(StripBase& src, POSITION from, POSITION to) {
    if (&src == this || from == nullptr) return;
    const bool interior = from != src.GetHeadPosition() && to != src.GetTailPosition();
    ElemList::MoveCyclic(src, from, to);
    UpdateState();
    if (interior)
      src.AdjustHead();
    else
      src.UpdateState();
  }
  // Rotates a closed strip to start at connector c: 1 rotated, -1 already
  // first (or the point of a connector strip), 0 not possible.
  ETri MakeFirst(const P* c) {
    if (c == nullptr) return eTriNo;
    if (IsConnector()) return m_lstConnectors.GetHead() == c ? eTriUndef : eTriNo;
    if (!IsClosed()) return eTriNo;
    POSITION cp = FindConnector(c);
    if (cp == nullptr) return eTriNo;
    POSITION prev = nullptr;
    POSITION next = nullptr;
    FindAdjacentElems(cp, &prev, &next);
    if (prev == nullptr) return eTriUndef;
    if (next == nullptr) return eTriNo;
    StripBase tmp;
    tmp.MoveCyclic(*this, next, prev);
    RemoveAll();
    Copy(tmp);
    tmp.RemoveAll();
    return eTriYes;
  }

  // Joins the other strip at this strip's end: this strip's elements, then
  // the other's, the junction point listed once. When the strips meet the
  // other way round (the other ends where this one starts) and allowReverse
  // is set, the other strip's elements come first. Either way the other
  // strip is emptied. The result is the position of the first element taken
  // over (the head position after a join at the head, or when this strip
  // was empty); null when the strips do not meet or other is this strip.
  POSITION Extend(StripBase& other, bool dropOwnEnd, bool allowReverse) {
    if (&other == this) return nullptr;
    P* last = GetLastPoint();
    P* otherFirst = other.GetFirstPoint();
    if (last != nullptr && otherFirst != nullptr && last != otherFirst) {
      if (!allowReverse) return nullptr;
      // The other strip must end where this one starts: the result is the
      // other strip followed by this one.
      P* first = GetFirstPoint();
      P* otherLast = other.GetLastPoint();
      if (first != nullptr && otherLast != nullptr && first != otherLast) return nullptr;
      StripBase tmp;
      tmp.CopyLists(other);
      tmp.Extend(*this, !dropOwnEnd, false);  // empties this strip
      ElemList::Extend(&tmp);
      m_lstConnectors.Extend(&tmp.m_lstConnectors);
      other.RemoveAll();
      return this->GetHeadPosition();
    }
    const bool wasEmpty = this->GetCount() == 0;
    POSITION oldTail = this->GetTailPosition();
    const bool closes = other.GetLastPoint() != nullptr && other.GetLastPoint() == GetFirstPoint() &&
                        (this->GetCount() > 0 || other.GetCount() > 0);
    if (last != nullptr && last == otherFirst) {
      const bool ownListed = m_lstConnectors.GetCount() > 0 && m_lstConnectors.GetTail() == last;
      const bool otherListed = other.m_lstConnectors.GetCount() > 0 && other.m_lstConnectors.GetHead() == last;
      if (ownListed && otherListed) {
        if (dropOwnEnd)
          m_lstConnectors.RemoveTail();
        else
          other.m_lstConnectors.RemoveHead();
      }
    }
    ElemList::Extend(&other);
    m_lstConnectors.Extend(&other.m_lstConnectors);
    // A join that closes the chain lists the first point once.
    if (closes && m_lstConnectors.GetCount() > 1 && m_lstConnectors.GetTail() == m_lstConnectors.GetHead())
      m_lstConnectors.RemoveTail();
    if (wasEmpty) return this->GetHeadPosition();
    POSITION taken = oldTail;
    if (taken != nullptr) this->GetNext(taken);
    return taken != nullptr ? taken : this->GetTailPosition();
  }

  // Removes the elements first..last (null last: the tail) and the
  // connectors firstConn..lastConn; see the notes in the body. The result
  // is whether the range was interior (the chain was re-rotated).
  bool RemoveElements(POSITION first, POSITION last, P* firstConn, P* lastConn, StripBase* rest, bool cyclic) {
    if (first == nullptr || this->GetCount() == 0) return false;
    const bool lastGiven = last != nullptr;
    if (last == nullptr) last = this->GetTailPosition();
    const bool closed = IsClosed();
    if (firstConn != nullptr && lastConn == nullptr)
      lastConn = closed ? m_lstConnectors.GetHead() : m_lstConnectors.GetTail();
    POSITION head = this->GetHeadPosition();
    POSITION tail = this->GetTailPosition();
    bool interior = first != head && first != tail && last != head && last != tail;
    if (!closed && interior) {
      // An open chain cannot lose an interior range: the part after it is
      // split off into rest, the range stays.
      if (rest == nullptr || !lastGiven) return false;
      return rest->MovePart(this->GetAt(last)->GetQ(), this, false);
    }
    POSITION noted = nullptr;
    if (interior) {
      noted = last;
      cyclic ? this->GetNextCyclic(noted) : this->GetNext(noted);
      if (noted == nullptr || noted == first) interior = false, noted = nullptr;
    }
    for (POSITION p = first; p != nullptr;) {
      POSITION here = p;
      if (cyclic)
        this->GetNextCyclic(p);
      else
        this->GetNext(p);
      const bool end = here == last;
      if (p == here) p = nullptr;  // the last node
      this->RemoveAt(here);
      if (end || this->GetCount() == 0) break;
    }
    if (interior && noted != nullptr) this->MoveToHead(noted, this->GetTailPosition());
    ConnList& cl = m_lstConnectors;
    if (firstConn == nullptr) {
      cl.RemoveAll();
      UpdateState();
    } else {
      POSITION fc = cl.Find(firstConn);
      POSITION lc = cl.Find(lastConn);
      if (fc != nullptr && lc != nullptr && fc != lc) {
        POSITION p = fc;
        cl.GetNextCyclic(p);
        while (p != nullptr && p != lc) {
          POSITION drop = p;
          cl.GetNextCyclic(p);
          cl.RemoveAt(drop);
        }
      }
      if (!closed) {
        if (fc != nullptr && fc == cl.GetHeadPosition() && fc != lc) cl.RemoveAt(fc), fc = nullptr;
        if (lc != nullptr && lc == cl.GetTailPosition() && lc != fc) cl.RemoveAt(lc), lc = nullptr;
      }
      const bool inPlace = !closed && lc != nullptr && lc == cl.GetTailPosition();
      if (lc != nullptr && !inPlace) cl.MakeHeadCyclic(lc);
    }
    if (closed && m_nClosed == eTriYes) m_nClosed = eTriNo;
    return interior;
  }
  // -1 when the strip is open, the range interior and no rest given; else
  // RemoveElements (not cyclic) as 1 or 0.
  ETri RemoveElementsEx(POSITION first, POSITION last, P* firstConn, P* lastConn, StripBase* rest) {
    if (last == nullptr) last = this->GetTailPosition();
    const bool interior = first != nullptr && first != this->GetHeadPosition() && first != this->GetTailPosition() &&
                          last != this->GetHeadPosition() && last != this->GetTailPosition();
    if (!IsClosed() && interior && rest == nullptr) return eTriUndef;
    return RemoveElements(first, last, firstConn, lastConn, rest, false) ? eTriYes : eTriNo;
  }
  // Closed strips only: keeps the range between two (element, connector)
  // position pairs (m_first the element, m_second the connector position)
  // and removes everything outside it.
  bool RemoveExternalRange(const RangePos pairs[2]) {
    if (!IsClosed() || pairs == nullptr || pairs[0].m_first == nullptr || pairs[1].m_first == nullptr) return false;
    POSITION first = pairs[1].m_first;
    this->GetNextCyclic(first);
    POSITION last = pairs[0].m_first;
    this->GetPrevCyclic(last);
    if (first == pairs[0].m_first) return true;  // nothing outside the range
    P* fc = GetConnectorSafe(pairs[1].m_second);
    P* lc = GetConnectorSafe(pairs[0].m_second);
    RemoveElements(first, last, fc, lc, nullptr, true);
    return true;
  }

  // Deletes an element: an open strip only at its ends (with the end point
  // there); a closed strip opens (state 1 becomes 0).
  bool Delete(E* e) {
    POSITION pos = e != nullptr ? this->Find(e) : nullptr;
    if (pos == nullptr) return false;
    const bool closed = IsClosed();
    const bool wasHead = pos == this->GetHeadPosition();
    if (!closed) {
      const bool wasTail = pos == this->GetTailPosition();
      if (!wasHead && !wasTail) return false;
      if (this->GetCount() == 1) {
        P* p = e->GetP();
        P* q = e->GetQ();
        m_lstConnectors.RemoveAll();
        delete p;
        if (q != p) delete q;
      } else if (wasHead) {
        P* p = e->GetP();
        m_lstConnectors.Remove(p);
        delete p;
      } else {
        P* q = e->GetQ();
        m_lstConnectors.Remove(q);
        delete q;
      }
      this->RemoveAt(pos);
      delete e;
      return true;
    }
    const bool only = this->GetCount() == 1;
    this->RemoveAt(pos);
    delete e;
    if (m_nClosed == eTriYes) m_nClosed = eTriNo;
    if (!wasHead)
      AdjustHead();
    else if (!only)
      UpdateState();
    return true;
  }
  // `repl` takes old's node; old is deleted. False when old is absent.
  bool Replace(E* old, E* repl) {
    POSITION pos = old != nullptr ? this->Find(old) : nullptr;
    if (pos == nullptr) return false;
    this->SetAt(pos, repl);
    if (old != repl) delete old;
    return true;
  }
  // As Replace; a missing end of `repl` takes old's.
  bool ReplaceElement(E* old, E* repl) {
    POSITION pos = old != nullptr ? this->Find(old) : nullptr;
    if (pos == nullptr || repl == nullptr) return false;
    if (repl->GetP() == nullptr) repl->SetP(old->GetP());
    if (repl->GetQ() == nullptr) repl->SetQ(old->GetQ());
    this->SetAt(pos, repl);
    if (old != repl) delete old;
    return true;
  }
  // `repl` takes old's node of the connector list and old is deleted; the
  // element ends that held old hold `repl` afterwards.
  bool ReplaceConnector(P* old, P* repl) {
    POSITION pos = old != nullptr ? FindConnector(old) : nullptr;
    if (pos == nullptr || repl == nullptr) return false;
    m_lstConnectors.SetAt(pos, repl);
    if (old == repl) return true;
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) {
      E* e = this->GetNext(p);
      if (e->GetP() == old) e->SetP(repl);
      if (e->GetQ() == old) e->SetQ(repl);
    }
    delete old;
    return true;
  }

  // Closes an open chain with a new element (no ends of its own) from the
  // last to the first point; a point strip of three or more points gets the
  // closed state 1. Null when nothing was added.
  E* CloseLoop() {
    if (this->GetCount() == 0) {
      if (IsPointStrip(false) && m_lstConnectors.GetCount() >= 3) m_nClosed = eTriYes;
      return nullptr;
    }
    if (IsClosedGeom()) return nullptr;
    E* e = new E(eLineCreateNone);
    e->SetP(this->GetTail()->GetQ());
    e->SetQ(this->GetHead()->GetP());
    this->AddTail(e);
    if (m_nClosed == eTriNo) m_nClosed = eTriYes;
    return e;
  }
  void CloseLoop(E* e) {
    if (e == nullptr) return;
    this->AddTail(e);
    if (m_nClosed == eTriNo) m_nClosed = eTriYes;
  }
  bool CloseLoop(StripBase& other) {
    Extend(other, true, false);
    CloseLoop();
    return true;
  }
  // The elements from..to of the other strip close the loop (pointer copies:
  // the other strip keeps them too).
  bool CloseLoop(StripBase& other, POSITION from, POSITION to) {
    if (from == nullptr && to == nullptr) return CloseLoop(other);
    StripBase tmp;
    tmp.Copy(other, from, to);
    const bool done = CloseLoop(tmp);
    tmp.RemoveAll();
    return done;
  }

 protected:
  // Replaces both lists by plain copies of the other strip's pointers.
  void CopyLists(const StripBase& other) {
    ElemList::RemoveAll();
    this->AppendPtrList(other);
    m_lstConnectors.RemoveAll();
    m_lstConnectors.AppendPtrList(other.m_lstConnectors);
  }

  E* Neighbour(POSITION pos, bool forward) const {
    if (pos == nullptr) return nullptr;
    POSITION p = pos;
    this->Next(p, forward);
    if (p == nullptr) {
      if (m_lstConnectors.GetCount() != this->GetCount()) return nullptr;
      p = this->GetEndPosition(forward);
    }
    return p != nullptr ? this->GetAt(p) : nullptr;
  }

  // Deletes every listed object once (a list may name one twice after an
  // unusual join), then empties the list.
  template <class T>
  static void DeleteUnique(VynPtrListBase2<T>& list) {
    CMapPtrToPtr seen;
    void* v = nullptr;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
      T* x = list.GetNext(p);
      if (x == nullptr || seen.Lookup(x, v)) continue;
      seen[x] = x;
      list.DeleteElement(x);
    }
    list.CPtrList::RemoveAll();
  }

  ConnList m_lstConnectors;
  ETri m_nClosed = eTriUndef;
};

OVO_NAMESPACE_END
