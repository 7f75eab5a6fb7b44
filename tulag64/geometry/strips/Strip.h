// The strip with editing: extending by single elements, breaking and
// cutting, reversing, taking out connectors, elements for a point strip,
// deep copies and state copies, moving a connector or modifying an element
// with refusal by the neighbours, the undo-stack fan-out and fold removal.
//
// Refused edits: an edit that answers -1 (EModsResult) leaves the strip as
// it was: the moved connector or the element's own ends (and the element's
// own state, for elements with a stack) are popped back to the stack depth
// they had, together with their modification times, and the neighbours that
// were pushed are popped. A straight line keeps no stack of its own: its
// ends are what the strip saves.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/strips/StripBase.h"
#include "platform/kernel.h"

OVO_NAMESPACE_BEGIN

template <class E, class P>
class Strip : public StripBase<E, P> {
 public:
  using Base = StripBase<E, P>;
  using typename Base::ConnList;
  using typename Base::ElemList;
  using Base::CloseLoop;
  using Base::IsConnector;

  Strip() = default;
  ~Strip() override = default;

  // ---- run-time type tests
  static bool IsConnector(const Elemt* x) { return dynamic_cast<const P*>(x) != nullptr; }
  static bool IsElement(const Elemt* x) { return dynamic_cast<const E*>(x) != nullptr; }

  // Completes the connector list as ClearAll does, then calls Release on
  // every element and connector that has one and empties both lists.
  void ReleaseAll() override {
    if (this->m_lstConnectors.GetCount() + 1 < this->GetCount()) this->UpdateState();
    if constexpr (requires(E* e) { e->Release(); }) {
      for (POSITION p = this->GetHeadPosition(); p != nullptr;) this->GetNext(p)->Release();
    }
    if constexpr (requires(P* c) { c->Release(); }) {
      for (POSITION p = this->m_lstConnectors.GetHeadPosition(); p != nullptr;) this->m_lstConnectors.GetNext(p)->Release();
    }
    this->RemoveAll();
  }

  // ---- angular ranges at connectors
  // The element ending at c answers with the element starting there; else
  // the element starting at c with its first end's range; else the point.
  void GetConnectorRange(const P* c, RangeMulti& range) const {
    if (c == nullptr) return;
    E* prev = nullptr;
    E* next = nullptr;
    this->FindAdjoinedElements(c, &prev, &next);
    if (next != nullptr && next->GetP() != c) next = nullptr;
    if (prev == nullptr) this->FindPrevElement(c, &prev);
    if (prev != nullptr && prev->GetQ() == c)
      prev->GetConnectorRange(next, range);
    else if (next != nullptr)
      next->GetEndRange(true, range);
    else
      c->GetRange(range);
  }
  void GetRange(POSITION connectorPos, RangeMulti& range) const {
    const P* c = this->GetConnectorSafe(connectorPos);
    if (c != nullptr) GetConnectorRange(c, range);
  }

  // ---- positions
  // The point of the element at the position's element index, at the
  // position's ratio; false (point unchanged) without that element.
  bool GetAtPosn(const StripPosn& p, P& point) const {
    const E* e = this->GetElement(p.m_nElement);
    if (e == nullptr) return false;
    e->GetPoint(p.m_ratio, point);
    return true;
  }

  // ---- editing permissions
  bool CanEdit(ECommand command) const {
    if (command == eCommandElement) return this->GetCount() > 0;
    if (command == eCommandCloseLoop) return this->GetCount() >= 2 && !this->IsClosed();
    return false;
  }
  bool CanEdit(ECommand command, const P* c) const {
    if (command != eCommandConnector && command != eCommandExtendEnd) return false;
    if (this->m_lstConnectors.GetCount() == 0) return command == eCommandExtendEnd;
    if (c == nullptr) return false;
    return command == eCommandConnector ? true : this->IsEnd(c);
  }

  // ---- extending
  // Reverses the chain (with its elements) when asked, then closes it.
  E* CloseLoop(bool reverse) {
    if (reverse) Reverse(true);
    return Base::CloseLoop();
  }
  // Adds one element at the end it touches: 0 at the head, 1 at the tail,
  // -1 not added (null, no common point, or a point strip).
  ETri ExtendStrip(E* e) {
    if (e == nullptr) return eTriUndef;
    ConnList& cl = this->m_lstConnectors;
    if (this->GetCount() == 0) {
      if (cl.GetCount() != 0) return eTriUndef;
      this->AddTail(e);
      if (e->GetP() != nullptr) cl.AddTail(e->GetP());
      if (e->GetQ() != nullptr && e->GetQ() != e->GetP()) cl.AddTail(e->GetQ());
      return eTriYes;
    }
    P* first = this->GetFirstPoint();
    P* last = this->GetLastPoint();
    if (e->GetP() == first || e->GetQ() == first) {
      if (e->GetP() == first) e->Reverse(true);
      P* p = e->GetP();
      if (cl.GetCount() > 0 && cl.GetTail() == p)
        cl.MoveToHead(cl.GetTailPosition());  // the chain closes at the head
      else
        cl.AddHead(p);
      this->AddHead(e);
      return eTriNo;
    }
    if (e->GetP() != last && e->GetQ() != last) return eTriUndef;
    if (e->GetQ() == last) e->Reverse(true);
    P* q = e->GetQ();
    if (cl.GetCount() == 0 || cl.GetHead() != q) cl.AddTail(q);
    this->AddTail(e);
    return eTriYes;
  }
  // Extend; when the strips do not meet, the other strip is reversed and
  // Extend tried once more.
  POSITION ExtendStripAuto(Strip& other, bool dropOwnEnd, bool allowReverse) {
    POSITION pos = this->Extend(other, dropOwnEnd, allowReverse);
    if (pos != nullptr || &other == this) return pos;
    other.Reverse(true);
    return this->Extend(other, dropOwnEnd, allowReverse);
  }

  // ---- breaking
  // e1 takes the node at pos, e2 follows it and e2's P follows the old
  // element's P among the connectors; e1 and then e2 are initialised. The
  // old element is unlinked, not deleted. Returns e2's position.
  POSITION Break(POSITION pos, E* e1, E* e2) {
    if (pos == nullptr || e1 == nullptr || e2 == nullptr) return nullptr;
    E* old = this->GetAt(pos);
    this->SetAt(pos, e1);
    POSITION second = this->InsertAfter(pos, e2);
    InsertConnectorAfter(old->GetP(), e2->GetP());
    if (e1->Init()) e2->Init();
    return second;
  }
  // Splits e at the point (the element's BreakAtPoint); the new element
  // follows e and the split point follows e's P among the connectors.
  POSITION Break(E* e, const P& point) {
    POSITION pos = e != nullptr ? this->Find(e) : nullptr;
    if (pos == nullptr) return nullptr;
    E* n = e->BreakAtPoint(point);
    if (n == nullptr) return nullptr;
    return Link(pos, e, n);
  }
  // Splits e at the parameter (BreakAt). Null, with the split undone, when
  // the element refuses or the strip is not valid afterwards.
  POSITION Break(E* e, double t) {
    POSITION pos = e != nullptr ? this->Find(e) : nullptr;
    if (pos == nullptr) return nullptr;
    const Saved own = Save(e);
    E* n = e->BreakAt(t);
    if (n == nullptr) {
      Restore(own);
      return nullptr;
    }
    POSITION second = Link(pos, e, n);
    if (this->IsValid()) {
      Drop(own);
      return second;
    }
    P* split = n->GetP();
    e->SetQ(n->GetQ());
    this->RemoveAt(second);
    this->m_lstConnectors.Remove(split);
    this->DeleteElement(n);
    if (split != e->GetQ() && split != e->GetP()) delete split;
    Restore(own);
    e->Init();
    return nullptr;
  }
  POSITION BreakSegm(int i, double t) {
    E* e = this->GetElement(i);
    return e != nullptr ? Break(e, t) : nullptr;
  }

  // Splits at connector c: the part after c goes to rest (this strip keeps
  // the part up to c). With newPoint the cut point is doubled: rest starts
  // at a copy of c (open strip), or a closed strip is opened at c, running
  // from the copy round to c. 0 failure, 1 closed strip, 2 open strip.
  int Cut(P* c, Strip& rest, bool newPoint) {
    if (c == nullptr || &rest == this) return 0;
    const bool closed = this->IsClosed();
    if (!closed || !newPoint) {
      if (!rest.MovePart(c, this, false)) return 0;
      if (!newPoint) {
        if (!closed) this->AdjustHead();
        return closed ? 1 : 2;
      }
      P* copy = new P(*c);
      if (rest.GetCount() == 0) {
        rest.m_lstConnectors.AddTail(copy);
      } else {
        rest.GetHead()->SetP(copy);
        rest.m_lstConnectors.SetAt(rest.m_lstConnectors.GetHeadPosition(), copy);
      }
      return 2;
    }
    E* start = nullptr;
    for (POSITION p = this->GetHeadPosition(); p != nullptr && start == nullptr;) {
      E* e = this->GetNext(p);
      if (e->GetP() == c) start = e;
    }
    if (start == nullptr) return 0;
    start->SetP(new P(*c));
    if (this->m_nClosed == eTriYes) this->m_nClosed = eTriNo;  // the loop is open now
    this->AdjustHead();
    this->UpdateState();
    return 1;
  }

  // ---- reversing
  // Reverses the chain order; with reverseElements each element is reversed
  // in place too, else each element then runs against the chain.
  void Reverse(bool reverseElements) {
    ConnList& cl = this->m_lstConnectors;
    if (this->GetCount() == 0) {
      cl.Reverse();
      OnReversed();
      return;
    }
    const bool closed = this->IsClosed();
    std::vector<E*> elems;
    std::vector<P*> conns;
    E* lastTaken = nullptr;
    for (POSITION p = this->GetTailPosition(); p != nullptr;) {
      E* e = this->GetPrev(p);
      if (reverseElements) e->Reverse(true);
      elems.push_back(e);
      // The end where the element starts in the new direction.
      P* start = reverseElements ? e->GetP() : e->GetQ();
      if (start != nullptr) conns.push_back(start);
      lastTaken = e;
    }
    if (!closed) {
      P* end = reverseElements ? lastTaken->GetQ() : lastTaken->GetP();
      if (end != nullptr) conns.push_back(end);
    }
    ElemList::RemoveAll();
    cl.RemoveAll();
    for (E* e : elems) this->AddTail(e);
    for (P* c : conns) cl.AddTail(c);
    OnReversed();
  }
  void ReverseElements() {
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) this->GetNext(p)->Reverse(true);
  }

  // ---- taking out connectors
  // Takes c out of the chain and deletes it: an interior connector joins
  // its two elements into the first (made straight, the second deleted); an
  // end connector goes with its end element. A closed strip keeps three
  // connectors at least (refused below four).
  bool DeleteConnector(P* c) {
    E* prev = nullptr;
    E* next = nullptr;
    this->FindAdjoinedElements(c, &prev, &next);
    return DeleteConnector(c, prev, next);
  }
  bool DeleteConnector(P* c, E* prev, E* next) { return TakeOut(c, prev, next, true, nullptr); }
  // As DeleteConnector, but nothing is deleted: the unlinked element goes
  // to *removed (when given), the connector stays the caller's.
  bool RemoveConnector(P* c, E** removed = nullptr) {
    E* prev = nullptr;
    E* next = nullptr;
    this->FindAdjoinedElements(c, &prev, &next);
    return TakeOut(c, prev, next, false, removed);
  }

  // Elements for a point strip with a fixed closed state and two connectors
  // or more: one element per pair of consecutive connectors (the last back
  // to the first for a closed strip), each allocated on its own so that any
  // delete path frees it. Returns the head element; null when not a point
  // strip.
  E* CreateElements() {
    ConnList& cl = this->m_lstConnectors;
    if (!this->IsPointStrip(false) || cl.GetCount() < 2) return nullptr;
    std::vector<P*> pts;
    for (POSITION p = cl.GetHeadPosition(); p != nullptr;) pts.push_back(cl.GetNext(p));
    const size_t m = pts.size();
    const size_t count = this->m_nClosed == eTriYes ? m : m - 1;
    for (size_t k = 0; k < count; ++k) {
      E* e = new E();
      e->SetP(pts[k]);
      e->SetQ(pts[(k + 1) % m]);
      this->AddTail(e);
    }
    return this->GetHead();
  }

  // ---- copies
  // Deep copy of src from `from` (null: the head) to its tail: new elements
  // of the same kind with new points. False for src being this strip.
  bool Replicate(const Strip& src, POSITION from = nullptr) {
    if (&src == this) return false;
    this->ClearAll();
    const ConnList& sc = src.m_lstConnectors;
    if (sc.GetCount() == 0) return true;
    if (src.GetCount() == 0) {
      if (from == nullptr) {
        for (POSITION p = sc.GetHeadPosition(); p != nullptr;) this->m_lstConnectors.AddTail(new P(*sc.GetNext(p)));
        this->m_nClosed = src.m_nClosed;
      }
      return true;
    }
    const bool fromHead = from == nullptr || from == src.GetHeadPosition();
    E* before = nullptr;
    for (POSITION p = from != nullptr ? from : src.GetHeadPosition(); p != nullptr;) {
      const E* s = src.GetNext(p);
      E* n = const_cast<E*>(s)->Create(eLineCreateP);
      P* np = n->GetP();
      if (np == nullptr) {
        np = new P();
        n->SetP(np);
      }
      n->CopyState(*s);
      if (s->GetP() != nullptr) np->Copy(*s->GetP(), false);
      this->AddTail(n);
      this->m_lstConnectors.AddTail(np);
      if (before != nullptr) before->SetQ(np);
      before = n;
    }
    if (!src.IsClosed() || !fromHead) {
      // The copy ends where src's tail element ends.
      const P* end = src.GetTail()->GetQ() != nullptr ? src.GetTail()->GetQ() : sc.GetTail();
      P* q = new P(*end);
      this->m_lstConnectors.AddTail(q);
      before->SetQ(q);
    } else {
      before->SetQ(this->m_lstConnectors.GetHead());
    }
    if (fromHead) this->m_nClosed = src.m_nClosed;
    return true;
  }
  // Element by element: the source's state and the source points'
  // coordinates and flags (no push).
  void CopyState(const Strip& src) {
    if (&src == this) return;
    OnConnectorsMoved();
    if (!this->IsConnector()) {
      POSITION d = this->GetHeadPosition();
      POSITION s = src.GetHeadPosition();
      E* dl = nullptr;
      const E* sl = nullptr;
      while (d != nullptr && s != nullptr) {
        E* de = this->GetNext(d);
        const E* se = src.GetNext(s);
        de->CopyState(*se);
        if (de->GetP() != nullptr && se->GetP() != nullptr) de->GetP()->Copy(*se->GetP(), false);
        dl = de;
        sl = se;
      }
      if (!src.IsClosed() && dl != nullptr && dl->GetQ() != nullptr && sl->GetQ() != nullptr)
        dl->GetQ()->Copy(*sl->GetQ(), false);
    } else if (src.IsConnector()) {
      this->m_lstConnectors.GetHead()->Copy(*src.m_lstConnectors.GetHead(), false);
    }
  }

  // ---- re-initialisation
  // Init on the element ending at c and on the one starting there.
  bool Init(const P* c) {
    if (c == nullptr) return false;
    E* prev = nullptr;
    E* next = nullptr;
    Adjoining(c, prev, next);
    if (prev != nullptr && !prev->Init()) return false;
    if (next != nullptr && next != prev && !next->Init()) return false;
    return true;
  }
  // Init on e, and on the neighbour beyond each end modified after `time`.
  bool Update(E* e, DWORD time) {
    if (e == nullptr) return false;
    bool ok = e->Init();
    POSITION pos = this->Find(e);
    if (pos == nullptr) return ok;
    if (e->GetP() != nullptr && e->GetP()->IsModified(time)) {
      E* prev = this->GetPrevElem(pos);
      if (prev != nullptr && prev != e) ok = prev->Init() && ok;
    }
    if (e->GetQ() != nullptr && e->GetQ()->IsModified(time)) {
      E* next = this->GetNextElem(pos);
      if (next != nullptr && next != e) ok = next->Init() && ok;
    }
    return ok;
  }

  // ---- modification with refusal
  // Moves c to the point. -1 when an adjoining element cannot be
  // initialised: c is back (coordinates, flags, stack depth and time) and the
  // neighbours re-initialised. 1 moved, 0 unchanged.
  EModsResult ModifyConnector(P* c, const P& point) {
    if (c == nullptr) return eModsRefused;
    if (*c == point) return eModsUnchanged;
    E* prev = nullptr;
    E* next = nullptr;
    Adjoining(c, prev, next);
    OnConnectorsMoved();
    const Saved saved = Save(c);
    const bool changed = c->Copy(point, false);
    const bool okPrev = prev == nullptr || prev->Init();
    const bool okNext = next == nullptr || next == prev || next->Init();
    if (!okPrev || !okNext) {
      Restore(saved);
      if (changed) {
        if (prev != nullptr) prev->Init();
        if (next != nullptr && next != prev) next->Init();
      }
      return eModsRefused;
    }
    if (!changed) Drop(saved);  // only a pushed move stays on the stack
    return changed ? eModsChanged : eModsUnchanged;
  }
  // The element's Modify(p1, p2), then its neighbours re-initialised. -1
  // when the element or a neighbour refuses: the neighbours, the element's
  // ends and the element are back as they were. On success the neighbours'
  // saved states are discarded; the element keeps what its Modify pushed.
  EModsResult ModifyElement(E* e, const P& p1, const P& p2) {
    if (e == nullptr) return eModsRefused;
    OnConnectorsMoved();
    SavedElement own = SaveElement(e);
    const int r = static_cast<int>(e->Modify(p1, p2));
    if (r < 1) {
      r < 0 ? RestoreElement(own) : DropElement(own);
      return r < 0 ? eModsRefused : eModsUnchanged;
    }
    POSITION pos = this->Find(e);
    E* prev = pos != nullptr ? this->GetPrevElem(pos) : nullptr;
    E* next = pos != nullptr ? this->GetNextElem(pos) : nullptr;
    if (!Reinit(prev, next, e, true)) {
      RestoreElement(own);
      return eModsRefused;
    }
    DropElement(own);
    return eModsChanged;
  }
  // The element's Modify(point, true); neighbours modified since are pushed
  // and re-initialised (their saved states stay on success). -1 when the
  // element or a neighbour refuses, everything back as it was.
  EModsResult ModifyElement(E* e, const P& point) {
    if (e == nullptr) return eModsRefused;
    OnConnectorsMoved();
    const DWORD t = timeGetTime();
    SavedElement own = SaveElement(e);
    const int r = static_cast<int>(e->Modify(point, true));
    if (r < 1) {
      r < 0 ? RestoreElement(own) : DropElement(own);
      return r < 0 ? eModsRefused : eModsUnchanged;
    }
    POSITION pos = this->Find(e);
    E* prev = pos != nullptr ? this->GetPrevElem(pos) : nullptr;
    E* next = pos != nullptr ? this->GetNextElem(pos) : nullptr;
    if (prev == e) prev = nullptr;
    if (next == e) next = nullptr;
    const bool prevMoved = prev != nullptr && (prev->IsModified(t) || (e->GetP() != nullptr && e->GetP()->IsModified(t)));
    const bool nextMoved = next != nullptr && (next->IsModified(t) || (e->GetQ() != nullptr && e->GetQ()->IsModified(t)));
    if (!prevMoved && !nextMoved) {
      DropElement(own);
      return eModsChanged;
    }
    if (!Reinit(prev, next, e, false)) {
      RestoreElement(own);
      return eModsRefused;
    }
    DropElement(own);
    return eModsChanged;
  }

  // ---- undo fan-out
  // The operation on x; for a connector of this strip also on the elements
  // ending and starting there.
  void Push(Elemt* x) {
    ForX(x, [](Elemt* y) { y->Push(); });
  }
  void Pop(Elemt* x) {
    OnConnectorsMoved();
    ForX(x, [](Elemt* y) { y->Pop(); });
  }
  bool Discard(Elemt* x) {
    if (x == nullptr) return false;
    const bool r = x->Discard();
    ForNeighbours(x, [](Elemt* y) { y->Discard(); });
    return r;
  }
  // Every element, then every connector.
  void DiscardModified(DWORD time) {
    ForAll([time](Elemt* y) { y->DiscardModified(time); });
  }
  void PopModified(DWORD time) {
    OnConnectorsMoved();
    ForAll([time](Elemt* y) { y->PopModified(time); });
  }
  void DiscardModified(Elemt* x, DWORD time) {
    ForX(x, [time](Elemt* y) { y->DiscardModified(time); });
  }
  void PopModified(Elemt* x, DWORD time) {
    OnConnectorsMoved();
    ForX(x, [time](Elemt* y) { y->PopModified(time); });
  }
  void DiscardModified(P* c, DWORD time) {
    if (c == nullptr) return;
    c->DiscardModified(time);
    E* prev = nullptr;
    E* next = nullptr;
    Adjoining(c, prev, next);
    if (prev != nullptr) prev->DiscardModified(time);
    if (next != nullptr && next != prev) next->DiscardModified(time);
  }
  // On c, then on each adjoining element followed by its Init.
  void PopModified(P* c, DWORD time) {
    if (c == nullptr) return;
    OnConnectorsMoved();
    c->PopModified(time);
    E* prev = nullptr;
    E* next = nullptr;
    Adjoining(c, prev, next);
    if (prev != nullptr) {
      prev->PopModified(time);
      prev->Init();
    }
    if (next != nullptr && next != prev) {
      next->PopModified(time);
      next->Init();
    }
  }
  // For each end of e modified after `time`: on that end and on the
  // neighbour beyond it; then on e.
  void DiscardModified(E* e, DWORD time) {
    if (e == nullptr) return;
    POSITION pos = this->Find(e);
    if (e->GetP() != nullptr && e->GetP()->IsModified(time)) {
      e->GetP()->DiscardModified(time);
      E* prev = pos != nullptr ? this->GetPrevElem(pos) : nullptr;
      if (prev != nullptr && prev != e) prev->DiscardModified(time);
    }
    if (e->GetQ() != nullptr && e->GetQ()->IsModified(time)) {
      e->GetQ()->DiscardModified(time);
      E* next = pos != nullptr ? this->GetNextElem(pos) : nullptr;
      if (next != nullptr && next != e) next->DiscardModified(time);
    }
    e->DiscardModified(time);
  }
  // For each end of e modified after `time`: Pop on that end, PopModified
  // and Init on the neighbour beyond it; then PopModified on e.
  void PopModifiedElem(E* e, DWORD time) {
    if (e == nullptr) return;
    OnConnectorsMoved();
    POSITION pos = this->Find(e);
    if (e->GetP() != nullptr && e->GetP()->IsModified(time)) {
      e->GetP()->Pop();
      E* prev = pos != nullptr ? this->GetPrevElem(pos) : nullptr;
      if (prev != nullptr && prev != e) {
        prev->PopModified(time);
        prev->Init();
      }
    }
    if (e->GetQ() != nullptr && e->GetQ()->IsModified(time)) {
      e->GetQ()->Pop();
      E* next = pos != nullptr ? this->GetNextElem(pos) : nullptr;
      if (next != nullptr && next != e) {
        next->PopModified(time);
        next->Init();
      }
    }
    e->PopModified(time);
  }
  void ResetStacks() {
    ForAll([](Elemt* y) { y->ResetStack(); });
  }
  // Connectors first, then elements.
  void SetSelected(bool flag) {
    for (POSITION p = this->m_lstConnectors.GetHeadPosition(); p != nullptr;)
      this->m_lstConnectors.GetNext(p)->SetSelected(flag);
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) this->GetNext(p)->SetSelected(flag);
  }
  bool UpdateModifiedFlags() {
    bool any = false;
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) any = this->GetNext(p)->UpdateModifiedFlags() || any;
    return any;
  }
  bool UpdateModifiedFlags(bool flag) {
    bool any = false;
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) any = this->GetNext(p)->UpdateModifiedFlags(flag) || any;
    return any;
  }
  void UpdateMemberState() {
    for (POSITION p = this->m_lstConnectors.GetHeadPosition(); p != nullptr;) this->m_lstConnectors.GetNext(p)->UpdateState();
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) this->GetNext(p)->UpdateState();
  }

  // ---- folds
  // Removes the folds of the chain (connector k+1 the same object as
  // connector k-1): the middle connector B, the repeated reference to A and
  // the two elements between them are unlinked. B and then A go to
  // `removed` when given (A stays a connector of the strip: only B is the
  // caller's); without it B is deleted. The elements go to
  // `removedElements` when given, else they are deleted. True when a fold
  // was removed.
  bool RemoveFolded(VynPtrListBase2<P>* removed = nullptr, VynPtrListBase2<E>* removedElements = nullptr) {
    ConnList& cl = this->m_lstConnectors;
    bool any = false;
    for (;;) {
      const size_t m = static_cast<size_t>(cl.GetCount());
      if (m < 3) break;
      std::vector<POSITION> cp;
      for (POSITION p = cl.GetHeadPosition(); p != nullptr; cl.GetNext(p)) cp.push_back(p);
      std::vector<POSITION> ep;
      for (POSITION p = this->GetHeadPosition(); p != nullptr; this->GetNext(p)) ep.push_back(p);
      const bool closed = this->IsClosed();
      const size_t n = ep.size();
      if (n > 0 && n != (closed ? m : m - 1)) break;  // not one consistent chain
      const size_t k0 = closed ? 0 : 1;
      const size_t k1 = closed ? m : m - 1;
      bool found = false;
      for (size_t k = k0; k < k1 && !found; ++k) {
        const size_t a = (k + m - 1) % m;
        const size_t b = (k + 1) % m;
        P* A = cl.GetAt(cp[a]);
        P* B = cl.GetAt(cp[k]);
        if (A != cl.GetAt(cp[b]) || A == B) continue;
        found = true;
        E* e1 = nullptr;
        E* e2 = nullptr;
        if (n > 0) {
          e1 = this->GetAt(ep[a]);
          e2 = this->GetAt(ep[k]);
          this->RemoveAt(ep[a]);
          this->RemoveAt(ep[k]);
        }
        cl.RemoveAt(cp[a]);
        cl.RemoveAt(cp[k]);
        if (removed != nullptr) {
          removed->AddTail(B);
          removed->AddTail(A);
        } else if (cl.Find(B) == nullptr) {
          delete B;
        }
        for (E* e : {e1, e2}) {
          if (e == nullptr) continue;
          if (removedElements != nullptr)
            removedElements->AddTail(e);
          else
            this->DeleteElement(e);
        }
      }
      if (!found) break;
      any = true;
    }
    return any;
  }

 protected:
  // Told after connectors may have moved (modification, undo) and after the
  // chain was reversed; derived strips keep their cached shape data right.
  virtual void OnConnectorsMoved() {}
  virtual void OnReversed() {}

  // ---- saved states, for the editing of derived strips
  // The depth of an object's undo stack and its modification time, saved
  // with a push of the object.
  struct Saved {
    Elemt* object = nullptr;
    int count = 0;
    DWORD time = 0;
  };
  static Saved Save(Elemt* x) {
    Saved s{x, x->GetStackCount(), x->GetTimeModified()};
    x->Push();
    return s;
  }
  // Pops everything pushed since Save (the last pop gives the saved state)
  // and restores the time.
  static void Restore(const Saved& s) {
    if (s.object == nullptr) return;
    for (int depth = s.object->GetStackCount(); depth > s.count;) {
      s.object->Pop();
      const int now = s.object->GetStackCount();
      if (now >= depth) break;
      depth = now;
    }
    s.object->SetModifiedTime(s.time);
  }
  // Drops the saved state (one entry: what came after it is equal to it).
  static void Drop(const Saved& s) {
    if (s.object != nullptr && s.object->GetStackCount() > s.count) s.object->Discard();
  }

  struct SavedElement {
    Saved element, p, q;
  };
  static SavedElement SaveElement(E* e) {
    SavedElement s;
    s.element = Save(e);
    if (e->GetP() != nullptr) s.p = Save(e->GetP());
    if (e->GetQ() != nullptr && e->GetQ() != e->GetP()) s.q = Save(e->GetQ());
    return s;
  }
  static void RestoreElement(const SavedElement& s) {
    Restore(s.q);
    Restore(s.p);
    Restore(s.element);
  }
  static void DropElement(const SavedElement& s) {
    Drop(s.q);
    Drop(s.p);
    Drop(s.element);
  }

  // The element ending at c (prev) and the one starting at c (next).
  void Adjoining(const P* c, E*& prev, E*& next) const {
    prev = nullptr;
    next = nullptr;
    this->FindAdjoinedElements(c, &prev, &next);
    if (next != nullptr && next->GetP() != c) next = nullptr;
    if (prev != nullptr && prev->GetQ() != c) prev = nullptr;
    if (prev == nullptr) this->FindPrevElement(c, &prev);
  }

 private:
  // Pushes and re-initialises the neighbours of e; when one refuses both are
  // popped back and the result is false. With discard the saved states are
  // dropped on success.
  static bool Reinit(E* prev, E* next, const E* e, bool discard) {
    if (prev == e) prev = nullptr;
    if (next == e || next == prev) next = nullptr;
    Saved sp, sn;
    if (prev != nullptr) sp = Save(prev);
    if (next != nullptr) sn = Save(next);
    const bool okPrev = prev == nullptr || prev->Init();
    const bool okNext = next == nullptr || next->Init();
    if (!okPrev || !okNext) {
      Restore(sn);
      Restore(sp);
      return false;
    }
    if (discard) {
      Drop(sn);
      Drop(sp);
    }
    return true;
  }

  template <class F>
  void ForNeighbours(Elemt* x, F f) {
    P* c = dynamic_cast<P*>(x);
    if (c == nullptr || !this->HasConnector(c)) return;
    E* prev = nullptr;
    E* next = nullptr;
    Adjoining(c, prev, next);
    if (prev != nullptr) f(prev);
    if (next != nullptr && next != prev) f(next);
  }
  template <class F>
  void ForX(Elemt* x, F f) {
    if (x == nullptr) return;
    f(x);
    ForNeighbours(x, f);
  }
  template <class F>
  void ForAll(F f) {
    for (POSITION p = this->GetHeadPosition(); p != nullptr;) f(this->GetNext(p));
    for (POSITION p = this->m_lstConnectors.GetHeadPosition(); p != nullptr;) f(this->m_lstConnectors.GetNext(p));
  }

  // Inserts c after `after` in the connector list (at the tail when `after`
  // is not listed).
  void InsertConnectorAfter(const P* after, P* c) {
    if (c == nullptr) return;
    POSITION at = after != nullptr ? this->FindConnector(after) : nullptr;
    if (at != nullptr)
      this->m_lstConnectors.InsertAfter(at, c);
    else
      this->m_lstConnectors.AddTail(c);
  }
  // Links the element n split off e (at pos) and its first point.
  POSITION Link(POSITION pos, E* e, E* n) {
    POSITION second = this->InsertAfter(pos, n);
    InsertConnectorAfter(e->GetP(), e->GetQ());
    if (e->Init()) n->Init();
    return second;
  }

  bool TakeOut(P* c, E* prev, E* next, bool del, E** removed) {
    if (c == nullptr) return false;
    ConnList& cl = this->m_lstConnectors;
    POSITION cpos = cl.Find(c);
    if (prev == nullptr && next == nullptr) {
      if (this->GetCount() != 0 || cpos == nullptr) return false;
      cl.RemoveAt(cpos);
      if (del) delete c;
      return true;
    }
    if (cpos == nullptr) return false;
    const bool closed = this->IsClosed();
    E* gone = nullptr;
    if (prev != nullptr && next != nullptr && prev != next) {
      if (closed && cl.GetCount() < 4) return false;
      prev->MakeFlat();
      prev->SetQ(next->GetQ());
      gone = next;
    } else {
      if (closed && this->GetCount() < 4) return false;
      gone = next != nullptr ? next : prev;
    }
    this->RemoveAt(this->Find(gone));
    cl.RemoveAt(cpos);
    if (del) {
      this->DeleteElement(gone);
      delete c;
    } else if (removed != nullptr) {
      *removed = gone;
    }
    UpdateMemberState();
    return true;
  }
};

OVO_NAMESPACE_END
