// The pointer list templates: navigation, ranges, ownership and the list and
// iterator interfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "geometry/base/VynPtrList.h"

using namespace Ovo;

namespace {

// Runs the pointer lists through small tables of cases: fill a list with items chosen by number,
// call one operation and compare the ids that remain. Ids does that comparison's reading and
// checks the links both ways, so a relinking that breaks one direction shows up too. The fixture's
// items sit in one array, so index, id and address rise together, which the sorted tests rely on.
// The ownership tests use element types of their own that count destructions or releases. The
// interface tests reach a list through COM pointers, where the reference count decides when it is
// destroyed.
struct Item {
  int id;
};

// The ids along the list; also checks that walking backward gives the same
// nodes (the links of both directions agree) and that the count matches.
template <class L>
std::vector<int> Ids(const L& list) {
  std::vector<int> fwd, back;
  // GetNext returns the element and moves p on in one call, so p turns null after the tail and the
  // loop needs no step of its own.
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) fwd.push_back(list.GetNext(p)->id);
  for (POSITION p = list.GetTailPosition(); p != nullptr;) back.push_back(list.GetPrev(p)->id);
  std::reverse(back.begin(), back.end());
  EXPECT_EQ(fwd, back) << "forward and backward links disagree";
  EXPECT_EQ(static_cast<INT_PTR>(fwd.size()), list.GetCount());
  return fwd;
}

class PtrList : public testing::Test {
 protected:
  Item items[10] = {{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}};

  // Appends by index: a number given twice lists the same pointer twice, and a second call adds to
  // what is already there.
  template <class L>
  void Fill(L& list, std::initializer_list<int> ids) {
    for (int i : ids) list.AddTail(&items[i]);
  }
  // Position of the index, null for -1.
  template <class L>
  static POSITION At(const L& list, int index) {
    return index < 0 ? nullptr : list.FindIndex(index);
  }
  VynPtrListBase2<Item> list;
};

using Ids_ = std::vector<int>;

// ---- navigation

TEST_F(PtrList, StepsAcrossTheEndsInBothDirections) {
  Fill(list, {0, 1, 2});
  struct Case {
    int from;
    bool forward;
    bool cyclic;
    int element;
    int to;  // index of the position afterwards, -1 null
  };
  const Case cases[] = {
      {2, true, true, 2, 0},    // tail wraps to the head
      {0, false, true, 0, 2},   // head wraps back to the tail
      {1, true, true, 1, 2},    // inside: plain step
      {1, false, true, 1, 0},
      {2, true, false, 2, -1},  // plain steps end past the ends
      {0, false, false, 0, -1},
      {0, true, false, 0, 1},
  };
  for (const Case& c : cases) {
    POSITION p = At(list, c.from);
    // Next returns the element at the old position and then moves p. From 2, forward and cyclic,
    // it gives item 2 and leaves p at the head.
    Item* e = list.Next(p, c.forward, c.cyclic);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->id, c.element) << c.from << c.forward << c.cyclic;
    EXPECT_EQ(p, At(list, c.to)) << c.from << c.forward << c.cyclic;
  }
}

// Head and tail are the same node here, so a cyclic step in either direction has to return to it
// instead of leaving p null.
TEST_F(PtrList, SingleElementCyclesOntoItself) {
  Fill(list, {4});
  POSITION p = list.GetHeadPosition();
  EXPECT_EQ(list.GetNextCyclic(p)->id, 4);
  EXPECT_EQ(p, list.GetHeadPosition());
  EXPECT_EQ(list.GetPrevCyclic(p)->id, 4);
  EXPECT_EQ(p, list.GetHeadPosition());
}

TEST_F(PtrList, NullPositions) {
  Fill(list, {0, 1});
  POSITION p = nullptr;
  // A cyclic step from null answers null quietly, while the Next calls below throw.
  EXPECT_EQ(list.GetNextCyclic(p), nullptr);
  EXPECT_EQ(p, nullptr);
  for (bool forward : {true, false}) {
    bool thrown = false;
    try {
      list.Next(p, forward);
    } catch (CException* e) {
      // MFC throws exceptions by pointer: the kind has to be read before Delete, which ends the
      // object's life.
      thrown = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
      e->Delete();
    }
    EXPECT_TRUE(thrown) << forward;
  }
}

TEST_F(PtrList, EndsAndIndices) {
  EXPECT_EQ(list.GetEnd(true), nullptr);
  EXPECT_EQ(list.GetEnd(false), nullptr);
  Fill(list, {3, 5, 7});
  EXPECT_EQ(list.GetEnd(true)->id, 7);
  EXPECT_EQ(list.GetEnd(false)->id, 3);
  // The flag reads differently from GetEnd: GetEnd(true) gives the tail element, 7, whereas
  // GetEndPosition(true) gives the head position.
  EXPECT_EQ(list.GetEndPosition(true), list.GetHeadPosition());
  EXPECT_EQ(list.GetStartPosition(false), list.GetTailPosition());
  EXPECT_EQ(list.GetAtIndex(1)->id, 5);
  EXPECT_EQ(list.GetAtIndex(3), nullptr);
  EXPECT_EQ(list.GetAtIndex(-1), nullptr);
  EXPECT_EQ(list.GetIndex(&items[7]), 2);
  EXPECT_EQ(list.FindIndexOf(&items[0]), -1);
  EXPECT_EQ(list.PositionToIndex(At(list, 2)), 2);
  EXPECT_EQ(list.PositionToIndex(nullptr), -1);
  EXPECT_EQ(list.IndexToPosition(0), list.GetHeadPosition());
  // With a start position the index is counted from that node: one step on from node 1 is node 2.
  EXPECT_EQ(list.IndexToPosition(1, At(list, 1)), At(list, 2));
  EXPECT_EQ(list.IndexToPosition(3), nullptr);
  EXPECT_EQ(list.IndexToPosition(-1), nullptr);
}

// ---- ranges and counts

TEST_F(PtrList, CountsOfRanges) {
  Fill(list, {0, 1, 2, 3});
  struct Case {
    int p1, p2;
    int count;       // Count: cyclic, both ends
    int range;       // GetRangeCount
    LONGLONG items;  // GetItemCount
  };
  const Case cases[] = {
      {-1, -1, 0, 4, 3},  // defaults: head..tail
      {0, 3, 4, 4, 3},
      {1, 1, 1, 1, 0},
      {3, 1, 3, 1, 1},    // cyclic 3,0,1; forward from 3 never meets 1
      {2, 0, 3, 2, 2},
      {1, -1, 4, 3, 2},   // null p2: to the tail; the cyclic walk makes one cycle
  };
  for (const Case& c : cases) {
    POSITION p1 = At(list, c.p1), p2 = At(list, c.p2);
    // Count is tried separately for a null start, where it gives 0; the two range functions take a
    // null start as the head.
    if (c.p1 >= 0) {
      EXPECT_EQ(list.Count(p1, p2), c.count) << c.p1 << "," << c.p2;
    }
    EXPECT_EQ(list.GetRangeCount(p1, p2), c.range) << c.p1 << "," << c.p2;
    // GetItemCount leaves out p2 when the walk meets it: 0 to 3 gives 3 against a range of 4. When
    // the walk runs off the tail first there is no p2 to leave out, so 2 to 0 gives 2 in both.
    EXPECT_EQ(list.GetItemCount(p1, p2), c.items) << c.p1 << "," << c.p2;
  }
  EXPECT_EQ(list.Count(nullptr, At(list, 2)), 0);
  VynPtrListBase2<Item> empty;
  EXPECT_EQ(empty.GetRangeCount(), 0);
  EXPECT_EQ(empty.GetItemCount(), 0);
}

TEST_F(PtrList, OrderOfPositions) {
  Fill(list, {0, 1, 2, 3});
  struct Case {
    int p, p1, p2;
    bool before;   // IsBefore (p1, p2)
    bool inRange;  // IsInRangeCyclic (p, p1, p2)
  };
  const Case cases[] = {
      {1, 0, 2, true, true},    {3, 0, 2, true, false},  {0, 3, 1, false, true},
      {2, 3, 1, false, false},  {1, 1, 1, false, true},  {2, 1, 1, false, false},
      {1, 2, -1, true, true},  // null p2: the end of the list; one full cycle
  };
  // IsBefore follows the plain list order and is strict, while the cyclic range includes both ends
  // and may cross the tail. For {0, 3, 1}, node 3 is not before node 1, yet node 0 lies in the
  // cycle 3, 0, 1. For {1, 1, 1} the range is that single node.
  for (const Case& c : cases) {
    EXPECT_EQ(list.IsBefore(At(list, c.p1), At(list, c.p2)), c.before) << c.p1 << "," << c.p2;
    EXPECT_EQ(list.IsInRangeCyclic(At(list, c.p), At(list, c.p1), At(list, c.p2)), c.inRange)
        << c.p << " in " << c.p1 << "," << c.p2;
  }
  // A null second position stands for the end of the list, so even the tail comes before it.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(list.IsBefore(At(list, i), nullptr));
  EXPECT_FALSE(list.IsBefore(nullptr, At(list, 1)));
  EXPECT_TRUE(list.IsNeighbourPosns(At(list, 1), At(list, 2)));
  EXPECT_FALSE(list.IsNeighbourPosns(At(list, 3), At(list, 0)));  // not cyclic
  EXPECT_FALSE(list.IsNeighbourPosns(At(list, 1), nullptr));
}

TEST_F(PtrList, CopiesOfSubRanges) {
  Fill(list, {0, 1, 2, 3, 4});
  struct Case {
    bool cyclic;
    bool reverse;
    int p1, p2;
    Ids_ expect;
  };
  const Case cases[] = {
      {false, false, -1, -1, {0, 1, 2, 3, 4}},
      {false, false, 1, 3, {1, 2, 3}},
      {false, true, 1, 3, {3, 2, 1}},
      {false, true, -1, -1, {4, 3, 2, 1, 0}},
      {true, false, 3, 1, {3, 4, 0, 1}},
      {true, false, 2, 2, {2}},
  };
  for (const Case& c : cases) {
    VynPtrListBase2<Item> out;
    // The 9 put in first shows that both copies append to the target; it is therefore set in front
    // of the expected ids below.
    Fill(out, {9});
    if (c.cyclic)
      out.CopyCyclic(list, At(list, c.p1), At(list, c.p2));
    else
      out.Copy(list, c.reverse, At(list, c.p1), At(list, c.p2));
    Ids_ expect = c.expect;
    expect.insert(expect.begin(), 9);
    EXPECT_EQ(Ids(out), expect) << c.cyclic << c.reverse << c.p1 << "," << c.p2;
  }
  VynPtrListBase2<Item> out;
  // A null start copies nothing in the cyclic form, whereas Copy takes it as the head.
  out.CopyCyclic(list, nullptr, At(list, 1));
  EXPECT_TRUE(out.IsEmpty());
  // Appending a list to itself doubles it once.
  list.AppendPtrList(list);
  EXPECT_EQ(Ids(list), (Ids_{0, 1, 2, 3, 4, 0, 1, 2, 3, 4}));
}

TEST_F(PtrList, RemovalsOfRanges) {
  struct Case {
    bool cyclic;
    int p1, p2;
    Ids_ left;
  };
  const Case cases[] = {
      {false, 1, 2, {0, 3, 4}},
      {false, -1, 1, {2, 3, 4}},  // null p1: from the head
      {false, 3, 1, {0, 1, 2}},   // p2 not met: to the end
      {true, 3, 0, {1, 2}},       // across the end
      {true, 4, 3, {}},           // the whole cycle
      {true, 2, 2, {0, 1, 3, 4}},
  };
  for (const Case& c : cases) {
    // Each case needs a full list of its own, because the removal changes it and the positions
    // belong to its nodes.
    VynPtrListBase2<Item> l;
    Fill(l, {0, 1, 2, 3, 4});
    if (c.cyclic)
      l.RemoveCyclic(At(l, c.p1), At(l, c.p2));
    else
      l.Remove(At(l, c.p1), At(l, c.p2));
    EXPECT_EQ(Ids(l), c.left) << c.cyclic << c.p1 << "," << c.p2;
  }
  Fill(list, {0, 1, 2});
  // This overload looks the element up and answers null when it is not listed.
  EXPECT_EQ(list.Remove(&items[5]), nullptr);
  EXPECT_NE(list.Remove(&items[1]), nullptr);
  EXPECT_EQ(Ids(list), (Ids_{0, 2}));
}

TEST_F(PtrList, MoveCyclicTakesTheRangeOver) {
  Fill(list, {0, 1, 2, 3});
  VynPtrListBase2<Item> out;
  // The range runs 3, 0 across the end, so the moved nodes arrive in walking order and the two
  // left behind become head and tail.
  out.MoveCyclic(list, At(list, 3), At(list, 0));
  EXPECT_EQ(Ids(out), (Ids_{3, 0}));
  EXPECT_EQ(Ids(list), (Ids_{1, 2}));
}

TEST_F(PtrList, Relinking) {
  struct Case {
    int op;  // 0 MoveToHead, 1 MoveToTail, 2 MakeHeadCyclic, 3 Reverse
    int p1, p2;
    Ids_ expect;
  };
  // A null p1 means the head and a null p2 the tail: {1, -1, 1} takes 0, 1 to the end and gives 2,
  // 3, 4, 0, 1. A range that already stands at the wanted end leaves the order as it was, as in
  // {0, 0, 2} and {1, 2, 4}.
  const Case cases[] = {
      {0, 2, 3, {2, 3, 0, 1, 4}}, {0, 3, -1, {3, 4, 0, 1, 2}}, {0, 0, 2, {0, 1, 2, 3, 4}},
      {1, 1, 2, {0, 3, 4, 1, 2}}, {1, -1, 1, {2, 3, 4, 0, 1}}, {1, 2, 4, {0, 1, 2, 3, 4}},
      {2, 3, -1, {3, 4, 0, 1, 2}}, {2, 0, -1, {0, 1, 2, 3, 4}}, {3, -1, -1, {4, 3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    VynPtrListBase2<Item> l;
    Fill(l, {0, 1, 2, 3, 4});
    POSITION p1 = At(l, c.p1), p2 = At(l, c.p2);
    switch (c.op) {
      case 0: l.MoveToHead(p1, p2); break;
      case 1: l.MoveToTail(p1, p2); break;
      case 2: l.MakeHeadCyclic(p1); break;
      default: l.Reverse(); break;
    }
    EXPECT_EQ(Ids(l), c.expect) << c.op << ":" << c.p1 << "," << c.p2;
  }
  // A position of another list does not rotate this one.
  Fill(list, {0, 1, 2});
  VynPtrListBase2<Item> other;
  Fill(other, {5});
  list.MakeHeadCyclic(other.GetHeadPosition());
  EXPECT_EQ(Ids(list), (Ids_{0, 1, 2}));
}

TEST_F(PtrList, InsertListBeforeReversesAfterKeepsOrder) {
  VynPtrListBase2<Item> abc;
  Fill(abc, {1, 2, 3});
  for (bool after : {false, true}) {
    VynPtrListBase2<Item> l;
    Fill(l, {0, 9});
    // Both anchors name the same gap between 0 and 9. The results are as if each new node became
    // the anchor for the next: placing 1, 2, 3 before 9 in this way gives 3, 2, 1, and placing
    // them after 0 gives 1, 2, 3.
    l.InsertList(At(l, after ? 0 : 1), after, &abc);
    EXPECT_EQ(Ids(l), after ? (Ids_{0, 1, 2, 3, 9}) : (Ids_{0, 3, 2, 1, 9})) << after;
  }
  Fill(list, {0});
  // A null position, or a null source list, inserts nothing.
  list.InsertList(nullptr, true, &abc);
  list.InsertList(list.GetHeadPosition(), true, nullptr);
  EXPECT_EQ(Ids(list), (Ids_{0}));
}

TEST_F(PtrList, ExtendMovesNodesAndStorage) {
  // 12 nodes in the other list: two blocks, with free nodes in the second.
  VynPtrListBase2<Item> other;
  for (int round = 0; round < 12; ++round) other.AddTail(&items[round % 10]);
  // Nine items, 0 to 8, stay listed; the three removed nodes become free nodes that must change
  // hands together with the blocks.
  for (int k = 0; k < 3; ++k) other.RemoveTail();
  Fill(list, {9});
  CPlex* firstOwn = list.GetFirstBlock();
  list.Extend(&other);
  EXPECT_TRUE(other.IsEmpty());
  // The source must give up its blocks and free nodes as well as its items. If it kept them, both
  // lists would free the same storage.
  EXPECT_EQ(other.m_pBlocks, nullptr);
  EXPECT_EQ(other.m_pNodeFree, nullptr);
  EXPECT_EQ(Ids(list), (Ids_{9, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(list.GetFirstBlock(), firstOwn);  // the other's blocks went in front
  // The list goes on working on the joined storage (free nodes reused,
  // everything freed once: the sanitizer sees any fault).
  for (int i = 0; i < 15; ++i) list.AddTail(&items[i % 10]);
  EXPECT_EQ(list.GetCount(), 25);
  list.RemoveAll();
  // Into an empty list.
  VynPtrListBase2<Item> more;
  Fill(more, {1, 2});
  list.Extend(&more);
  EXPECT_EQ(Ids(list), (Ids_{1, 2}));
  list.Extend(nullptr);
  // Extending a list by itself has to be recognised: moving its own nodes and then emptying the
  // source would lose them.
  list.Extend(&list);
  EXPECT_EQ(Ids(list), (Ids_{1, 2}));
}

TEST_F(PtrList, MoveAttributesAndSetEmpty) {
  VynPtrListBase2<Item> other;
  Fill(other, {4, 5, 6});
  Fill(list, {1});
  // The contents are replaced and not extended: item 1, listed before, is gone afterwards.
  list.MoveAttributes(other);
  EXPECT_EQ(Ids(list), (Ids_{4, 5, 6}));
  EXPECT_TRUE(other.IsEmpty());
  // SetEmpty after handing the storage to another list by hand.
  VynPtrListBase2<Item> taker;
  taker.m_pNodeHead = list.m_pNodeHead;
  taker.m_pNodeTail = list.m_pNodeTail;
  taker.m_nCount = list.m_nCount;
  taker.m_pNodeFree = list.m_pNodeFree;
  taker.m_pBlocks = list.m_pBlocks;
  // After the five assignments both lists point at the same nodes and blocks. SetEmpty makes this
  // list forget them without freeing them, so taker alone is left to release the storage.
  list.SetEmpty();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetFirstBlock(), nullptr);
  EXPECT_EQ(Ids(taker), (Ids_{4, 5, 6}));
}

// ---- sorted insertion and duplicates

TEST_F(PtrList, InsertSortedKeepsPointerOrder) {
  // With false, equal pointers are accepted, so item 2 ends up listed twice.
  for (int i : {5, 2, 8, 0, 9, 2, 7}) list.InsertSorted(&items[i], false);
  EXPECT_EQ(Ids(list), (Ids_{0, 2, 2, 5, 7, 8, 9}));
  EXPECT_TRUE(list.IsIncreasingI(false));
  // With true each pointer must be strictly above the one before it; with false, equal neighbours
  // pass.
  EXPECT_FALSE(list.IsIncreasingI(true));  // 2 twice
  // With true, an item that is already listed is refused and the answer is null.
  EXPECT_EQ(list.InsertSorted(&items[5], true), nullptr);
  EXPECT_EQ(list.InsertSorted(&items[0], true), nullptr);  // at the head
  EXPECT_EQ(list.GetCount(), 7);
  EXPECT_NE(list.InsertSorted(&items[6], true), nullptr);
  EXPECT_EQ(Ids(list), (Ids_{0, 2, 2, 5, 6, 7, 8, 9}));
  // FindSorted: null when nothing lies below, else the last below.
  EXPECT_EQ(list.FindSorted(&items[0]), nullptr);
  // The list reads 0, 2, 2, 5 and so on, and the last node strictly below item 5 is the second 2,
  // at index 2.
  EXPECT_EQ(list.FindSorted(&items[5]), At(list, 2));
  Item beyond[1] = {{99}};
  // A separate object may lie above or below the items in memory, so the expected answer is worked
  // out from the real addresses: the tail if it lies above, null if below.
  const bool beyondIsAbove = reinterpret_cast<std::uintptr_t>(beyond) > reinterpret_cast<std::uintptr_t>(&items[9]);
  EXPECT_EQ(list.FindSorted(beyond), beyondIsAbove ? list.GetTailPosition() : nullptr);
}

TEST_F(PtrList, IsIncreasingComparesWholePointers) {
  static_assert(sizeof(void*) == 8);
  // Ascending pointers whose low 32 bits descend. The values are never
  // dereferenced by these operations.
  const std::uintptr_t values[] = {0x00000000FFFFFFF0u, 0x0000000100000000u, 0x0000000100000010u,
                                   0x00000002000000A0u};
  VynPtrListBase2<Item> sorted;
  for (std::uintptr_t v : {values[2], values[0], values[3], values[1]})
    sorted.InsertSorted(reinterpret_cast<Item*>(v), true);
  POSITION p = sorted.GetHeadPosition();
  for (std::uintptr_t v : values) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(sorted.GetNext(p)), v);
  EXPECT_TRUE(sorted.IsIncreasingI(true));
  EXPECT_TRUE(sorted.IsIncreasingI(false));
  sorted.Reverse();
  EXPECT_FALSE(sorted.IsIncreasingI(false));
  sorted.RemoveAll();
  // An empty list counts as increasing, even strictly.
  EXPECT_TRUE(sorted.IsIncreasingI(true));
}

TEST_F(PtrList, FindDuplicates) {
  struct Case {
    Ids_ ids;
    int first, second;  // indices; -1 none
  };
  // In {1, 2, 2, 1} the walk reaches the second 2 at index 2 before the second 1 at index 3, so
  // the pair is 1 and 2, although item 1 appears first.
  const Case cases[] = {
      {{}, -1, -1}, {{1}, -1, -1}, {{1, 2, 3}, -1, -1}, {{1, 2, 1}, 0, 2},
      {{1, 2, 2, 1}, 1, 2},  // the first repeat met from the head
      {{3, 3}, 0, 1},
  };
  for (const Case& c : cases) {
    VynPtrListBase2<Item> l;
    for (int i : c.ids) l.AddTail(&items[i]);
    RangePos range;
    const bool found = l.FindDuplicates(range);
    EXPECT_EQ(found, c.first >= 0) << testing::PrintToString(c.ids);
    // CheckDuplicates answers the opposite question: true means that no element is repeated.
    EXPECT_EQ(l.CheckDuplicates(), !found);
    if (found) {
      EXPECT_EQ(range.m_first, At(l, c.first)) << testing::PrintToString(c.ids);
      EXPECT_EQ(range.m_second, At(l, c.second)) << testing::PrintToString(c.ids);
    } else {
      EXPECT_TRUE(range.IsEmpty());
    }
  }
}

TEST_F(PtrList, SearchesAndAdds) {
  Fill(list, {0, 1, 2, 1});
  // Starts at a value no search here gives, so both the hit and the later -1 must really be
  // written.
  int index = 7;
  EXPECT_EQ(list.FindItem(&items[1], nullptr, &index), At(list, 1));
  EXPECT_EQ(index, 1);
  // The search begins after the given node, so the hit at index 1 is passed over and the second
  // item 1, at index 3, is found.
  EXPECT_EQ(list.FindItem(&items[1], At(list, 1), &index), At(list, 3));
  EXPECT_EQ(index, 1);  // counted from the node after the start
  EXPECT_EQ(list.FindItem(&items[0], At(list, 0), &index), nullptr);
  EXPECT_EQ(index, -1);
  // The search goes on past the tail: after node 2 it tries node 3 and then the head.
  EXPECT_EQ(list.FindCyclic(&items[0], At(list, 2)), At(list, 0));
  EXPECT_EQ(list.FindCyclic(&items[5], At(list, 2)), nullptr);
  // With both flags set, AddEx refuses an item that is already listed and puts a new one at the
  // head. Add with false appends item 2 at the tail although it is listed already.
  EXPECT_EQ(list.AddEx(&items[2], true, true), nullptr);
  const POSITION added = list.AddEx(&items[4], true, true);
  EXPECT_EQ(added, list.GetHeadPosition());
  const POSITION tail = list.Add(&items[2], false);
  EXPECT_EQ(tail, list.GetTailPosition());
  EXPECT_EQ(Ids(list), (Ids_{4, 0, 1, 2, 1, 2}));
}

TEST_F(PtrList, ContentChecks) {
  Fill(list, {0, 1, 2, 3});
  VynPtrListBase2<Item> sub;
  Fill(sub, {1, 2});
  // The comparison is made at the given position, or at the head by default, and does not search
  // further: {1, 2} matches from node 1, but from the head 0 meets 1 and fails.
  EXPECT_TRUE(list.IsContiguousSublist(sub, At(list, 1)));
  EXPECT_FALSE(list.IsContiguousSublist(sub));
  EXPECT_FALSE(list.IsContiguousSublist(sub, At(list, 3)));  // runs past the tail
  VynPtrListBase2<Item> empty;
  EXPECT_TRUE(list.IsContiguousSublist(empty));
  EXPECT_TRUE(empty.IsContiguousSublist(empty));
  EXPECT_FALSE(empty.IsContiguousSublist(sub));

  VynPtrListBase2<Item> shuffled;
  Fill(shuffled, {3, 1, 0, 2});
  EXPECT_TRUE(list.IsSameContents(shuffled));
  shuffled.RemoveTail();
  // The list now holds 3, 1, 0, 3: the count still equals four, but item 2 is missing and item 3
  // appears twice. Comparing counts, or looking up just one list's items in the other, could miss
  // this.
  shuffled.AddTail(&items[3]);
  EXPECT_FALSE(list.IsSameContents(shuffled));
  EXPECT_FALSE(list.IsSameContents(sub));

  EXPECT_TRUE(list.IsValidList());
  EXPECT_TRUE(empty.IsValidList());
  VynPtrListBase2<Item> nullHead;
  // A null element at the head is enough to make the list invalid.
  nullHead.AddTail(static_cast<Item*>(nullptr));
  nullHead.AddTail(&items[1]);
  EXPECT_FALSE(nullHead.IsValidList());

  EXPECT_TRUE(list.IsValidPosn(At(list, 2)));
  EXPECT_FALSE(list.IsValidPosition(sub.GetHeadPosition()));
  EXPECT_FALSE(list.IsValidPosn(nullptr));

  CPtrArray array;
  list.CopyToPtrArray(array);
  ASSERT_EQ(array.GetSize(), 4);
  EXPECT_EQ(array.GetAt(3), &items[3]);
}

TEST_F(PtrList, MapsOfListedElements) {
  Fill(list, {0, 1, 2, 1, 3});
  CMapPtrToPtr map;
  // An entry made in advance acts as a stop: items 0 and 1 are added, the walk ends at item 2, and
  // the map holds three entries.
  map[&items[2]] = nullptr;
  list.MapListed(map);
  void* v = nullptr;
  EXPECT_TRUE(map.Lookup(&items[1], v));
  EXPECT_EQ(v, reinterpret_cast<void*>(std::uintptr_t{1}));
  EXPECT_FALSE(map.Lookup(&items[3], v));  // after the stop at items[2]
  EXPECT_EQ(map.GetCount(), 3);

  VynPtrListBase2<Item> unique;
  CMapPtrToPtr seen;
  // The map remembers what has been listed, so the second 4 and the second 5 are skipped. The null
  // passed afterwards enters neither the list nor the map.
  for (int i : {4, 5, 4, 6, 5}) unique.ListUnique(&items[i], seen);
  unique.ListUnique(nullptr, seen);
  EXPECT_EQ(Ids(unique), (Ids_{4, 5, 6}));
  EXPECT_EQ(seen.GetCount(), 3);
}

// ---- element ownership

struct Tracked {
  // Counts the elements that exist at the moment. The constructor raises it and the destructor
  // lowers it, so a leak leaves it above 0 and a double delete would push it below.
  static int alive;
  int id;
  explicit Tracked(int i) : id(i) { ++alive; }
  ~Tracked() { --alive; }
};
int Tracked::alive = 0;

TEST(PtrListOwnership, DeleteAndClearFreeTheElements) {
  // The counter is static and would otherwise carry over from whatever ran before.
  Tracked::alive = 0;
  {
    VynPtrListBase2<Tracked> l;
    for (int i = 0; i < 5; ++i) l.AddTail(new Tracked(i));
    // Cyclic delete from the tail through the second element.
    l.Delete(l.FindIndex(4), l.FindIndex(1), true);
    // The walk from index 4 through index 1 deletes elements 4, 0 and 1, so 2 and 3 remain and 2
    // is the new head.
    EXPECT_EQ(Tracked::alive, 2);
    EXPECT_EQ(l.GetCount(), 2);
    EXPECT_EQ(l.GetHead()->id, 2);
    l.Delete(nullptr, nullptr, false);  // nothing for a null start
    EXPECT_EQ(Tracked::alive, 2);
    l.DeleteAll();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_TRUE(l.IsEmpty());
    l.AddTail(new Tracked(7));
    l.AddTail(static_cast<Tracked*>(nullptr));
    // Clear has to free the real element and also get past the null one.
    l.Clear();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_TRUE(l.IsEmpty());
  }
}

// Counts the Release calls and does not delete itself, so an instance can live on the stack and
// still be read after the list has let go of it.
struct Counted {
  int releases = 0;
  ULONG Release() { return static_cast<ULONG>(++releases); }
};

TEST(PtrListOwnership, ReleaseAllReleasesThenEmpties) {
  Counted a, b;
  VynPtrListBase2<Counted> l;
  l.AddTail(&a);
  l.AddTail(&b);
  l.AddTail(&a);
  l.ReleaseAll();
  // There is one release for each entry, not for each object: a is listed twice and is released
  // twice.
  EXPECT_EQ(a.releases, 2);
  EXPECT_EQ(b.releases, 1);
  EXPECT_TRUE(l.IsEmpty());
}

class TrackedObject : public CObject {
 public:
  static int alive;
  TrackedObject() { ++alive; }
  ~TrackedObject() override { --alive; }
};
int TrackedObject::alive = 0;

TEST(PtrListOwnership, ObjectListReleaseAllDeletes) {
  TrackedObject::alive = 0;
  VynPtrListBase<TrackedObject> l;
  for (int i = 0; i < 12; ++i) l.AddTail(new TrackedObject);
  POSITION p = l.GetHeadPosition();
  EXPECT_NE(l.GetNext(p), nullptr);
  EXPECT_EQ(p, l.FindIndex(1));
  // On this template ReleaseAll deletes the elements, while the other one calls their Release
  // member.
  l.ReleaseAll();
  EXPECT_EQ(TrackedObject::alive, 0);
  EXPECT_TRUE(l.IsEmpty());
}

// ---- index maps

TEST_F(PtrList, IndexMapIsASnapshot) {
  VynPtrList<Item> l;
  Fill(l, {0, 1, 2, 1});
  EXPECT_FALSE(l.IsIndexMapOK());
  EXPECT_EQ(l.GetIndex(&items[2]), 2);  // linear
  l.UpdateIndexMap();
  EXPECT_TRUE(l.IsIndexMapOK());
  struct Case {
    int item;
    LONGLONG index;
  };
  // Item 1 stands at 1 and 3, and the map keeps the first. Item 5 is in neither the map nor the
  // list, which gives -1.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, -1}})
    EXPECT_EQ(l.GetIndex(&items[c.item]), c.index) << c.item;
  // List changes do not reach the map until it is rebuilt or reset.
  l.RemoveHead();
  l.AddTail(&items[5]);
  // The list is now 1, 2, 1, 5. Item 2 stands at 1 but the map still answers 2, while item 5 is
  // searched for and found at 3. A caller who needs current indices must rebuild or reset the map
  // after a change.
  EXPECT_EQ(l.GetIndex(&items[2]), 2);  // stale
  EXPECT_EQ(l.GetIndex(&items[5]), 3);  // not mapped: linear
  l.UpdateIndexMap();
  EXPECT_EQ(l.GetIndex(&items[2]), 1);
  EXPECT_EQ(l.GetIndex(&items[0]), -1);
  l.ResetIndexMap();
  EXPECT_FALSE(l.IsIndexMapOK());
  EXPECT_EQ(l.GetIndex(&items[1]), 0);
}

// ---- COM parts

TEST(PtrListInterfaces, TypeLibraryIds) {
  // COM clients ask for an interface by this id, so a change to either one would make their
  // QueryInterface calls fail.
  EXPECT_EQ(GuidToString(IID_IList64), "{06AF987B-6631-43ED-A181-FDC3FE7F0120}");
  EXPECT_EQ(GuidToString(IID_IIterator64), "{F7F910F4-BC16-4CF3-BBE6-0D60307F1EA4}");
}

// Reports its destruction through a counter owned by the test, because the list itself can no
// longer be asked once its last Release has deleted it.
class CountedList : public VynPtrList<Item> {
 public:
  explicit CountedList(int* destroyed) : m_destroyed(destroyed) {}
  ~CountedList() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

TEST_F(PtrList, ClientWalksThroughTheInterfaces) {
  int destroyed = 0;
  // The list must come from new, since the last Release deletes it.
  auto* owner = new CountedList(&destroyed);
  Fill(*owner, {3, 1, 4, 1, 5});
  EXPECT_EQ(owner->AddRef(), 1u);  // a new list has no reference yet

  // What the client gets: an IList64 with one reference (the owner's one is
  // handed over below).
  IList64* lst = nullptr;
  ASSERT_EQ(owner->QueryInterface(IID_IList64, reinterpret_cast<void**>(&lst)), S_OK);
  // QueryInterface added a second reference, so giving up the first leaves one, held through lst.
  EXPECT_EQ(owner->Release(), 1u);
  owner = nullptr;

  IIterator64* it = nullptr;
  ASSERT_EQ(lst->GetIterator(&it), S_OK);
  LONGLONG count = 0;
  ASSERT_EQ(it->GetCount(&count), S_OK);
  EXPECT_EQ(count, 5);

  std::vector<int> forward, backward;
  LONGLONG pos = 0;
  ASSERT_EQ(it->GetHeadPosition(&pos), S_OK);
  // Position 0 is the client's end mark. GetAt has to come before GetNext, which replaces pos with
  // the next node or with 0.
  while (pos != 0) {
    void* element = nullptr;
    ASSERT_EQ(lst->GetAt(pos, &element), S_OK);
    forward.push_back(static_cast<Item*>(element)->id);
    ASSERT_EQ(it->GetNext(&pos), S_OK);
  }
  ASSERT_EQ(it->GetTailPosition(&pos), S_OK);
  while (pos != 0) {
    void* element = nullptr;
    ASSERT_EQ(lst->GetAt(pos, &element), S_OK);
    backward.push_back(static_cast<Item*>(element)->id);
    ASSERT_EQ(it->GetPrev(&pos), S_OK);
  }
  EXPECT_EQ(forward, (Ids_{3, 1, 4, 1, 5}));
  EXPECT_EQ(backward, (Ids_{5, 1, 4, 1, 3}));

  // Queries between the parts.
  IUnknown* unk = nullptr;
  ASSERT_EQ(it->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
  EXPECT_EQ(unk, static_cast<IUnknown*>(it));
  IList64* again = nullptr;
  ASSERT_EQ(it->QueryInterface(IID_IList64, reinterpret_cast<void**>(&again)), S_OK);
  EXPECT_EQ(again, lst);
  // Starts non-null to show that a failed query also clears the out pointer.
  void* none = &count;
  EXPECT_EQ(lst->QueryInterface(IID_ISection, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(lst->QueryInterface(IID_IList64, nullptr), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(lst->GetIterator(nullptr), static_cast<HRESULT>(0x8002000F));

  // References: lst, it, unk, again. The list lives until the last goes.
  EXPECT_EQ(unk->Release(), 3u);
  EXPECT_EQ(again->Release(), 2u);
  EXPECT_EQ(it->Release(), 1u);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(lst->Release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(PtrList, EmptyListThroughTheInterfaces) {
  int destroyed = 0;
  auto* owner = new CountedList(&destroyed);
  IIterator64* it = nullptr;
  // No AddRef came first, so the iterator holds the only reference and its Release below destroys
  // the list.
  ASSERT_EQ(owner->QueryInterface(IID_IIterator64, reinterpret_cast<void**>(&it)), S_OK);
  // A non-zero start shows that 0 is really written for an empty list.
  LONGLONG pos = 77;
  EXPECT_EQ(it->GetHeadPosition(&pos), S_OK);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(it->GetTailPosition(&pos), S_OK);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(it->GetNext(&pos), static_cast<HRESULT>(0x8002000F));
  EXPECT_EQ(it->Release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

TEST_F(PtrList, InvalidPositionsFromAClient) {
  // This list lives on the stack, so it must not reach the Release that deletes it.
  VynPtrList<Item> l;
  l.AddRef();  // the test's own reference: the count never falls to 0
  Fill(l, {0, 1, 2});
  VynPtrList<Item> other;
  Fill(other, {5});
  VynPtrListBase2<Item> scratch;
  Fill(scratch, {6, 7});
  const POSITION removed = scratch.GetTailPosition();
  scratch.RemoveTail();  // a node that once existed, now on the free list

  IList64* lst = nullptr;
  IIterator64* it = nullptr;
  ASSERT_EQ(l.QueryInterface(IID_IList64, reinterpret_cast<void**>(&lst)), S_OK);
  ASSERT_EQ(l.QueryInterface(IID_IIterator64, reinterpret_cast<void**>(&it)), S_OK);

  // A client's position is the node's address carried as a 64-bit integer.
  const auto asClient = [](POSITION p) { return static_cast<LONGLONG>(reinterpret_cast<std::intptr_t>(p)); };
  const HRESULT kBadIndex = static_cast<HRESULT>(0x8002000B);
  const HRESULT kMissing = static_cast<HRESULT>(0x8002000F);
  struct Case {
    const char* what;
    LONGLONG pos;
    HRESULT expect;
  };
  // Any integer can arrive from a client, so a position has to be recognised as one of this list's
  // nodes before it is followed. Reading memory at 0x10 or at an odd address would be a fault, not
  // an error code.
  const Case cases[] = {
      {"none", 0, kMissing},
      {"another list's node", asClient(other.GetHeadPosition()), kBadIndex},
      {"a removed node", asClient(removed), kBadIndex},
      {"a small number", 0x10, kBadIndex},
      {"an odd address", asClient(l.GetHeadPosition()) + 1, kBadIndex},
      {"minus one", -1, kBadIndex},
  };
  for (const Case& c : cases) {
    // Works on a copy, so that the case still holds the original value for the comparison and for
    // GetPrev and GetAt.
    LONGLONG pos = c.pos;
    EXPECT_EQ(it->GetNext(&pos), c.expect) << c.what;
    EXPECT_EQ(pos, c.pos) << c.what;  // left as it was
    EXPECT_EQ(it->GetPrev(&pos), c.expect) << c.what;
    // Points at a known address, to show that a failed GetAt leaves the out pointer alone.
    void* element = &pos;
    EXPECT_EQ(lst->GetAt(c.pos, &element), c.expect) << c.what;
    EXPECT_EQ(element, &pos) << c.what;
    // The position is judged even when there is nowhere to put the element: a bad one gives its
    // own error, and a good one with a null out pointer succeeds, as checked below.
    EXPECT_EQ(lst->GetAt(c.pos, nullptr), c.expect) << c.what;
  }
  // Null out pointers.
  EXPECT_EQ(it->GetNext(nullptr), kMissing);
  EXPECT_EQ(it->GetPrev(nullptr), kMissing);
  EXPECT_EQ(it->GetCount(nullptr), kMissing);
  EXPECT_EQ(it->GetHeadPosition(nullptr), kMissing);
  EXPECT_EQ(it->GetTailPosition(nullptr), kMissing);
  EXPECT_EQ(lst->GetAt(asClient(l.GetHeadPosition()), nullptr), S_OK);

  // Three references exist, the test's own and one for each interface, so the two releases leave 2
  // and then 1.
  EXPECT_EQ(lst->Release(), 2u);
  EXPECT_EQ(it->Release(), 1u);
}

// ---- pointer arrays

TEST_F(PtrList, PointerArrayFunctions) {
  CPtrArray array;
  Fill(list, {1, 2, 3});
  glcPtrArrAdd(&array, &list);
  // A null source, an empty list and a null array are each accepted and add nothing, so the size
  // stays 3.
  glcPtrArrAdd(&array, nullptr);
  VynPtrListBase2<Item> empty;
  glcPtrArrAdd(&array, &empty);
  glcPtrArrAdd(nullptr, &list);
  ASSERT_EQ(array.GetSize(), 3);
  array.Add(&items[2]);

  struct Case {
    int item;
    int found;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{7, -1}})
    EXPECT_EQ(glcPtrArrFind(&array, &items[c.item]), c.found) << c.item;
  EXPECT_EQ(glcPtrArrFind(nullptr, &items[1]), -1);

  // The array holds 1, 2, 3, 2. The entry at index 1 goes and the later ones move down, which
  // leaves 1, 3, 2 and the second item 2 at index 2.
  EXPECT_EQ(glcPtrArrRemove(&array, &items[2]), 1);  // the first of two
  EXPECT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array.GetAt(2), &items[2]);
  EXPECT_EQ(glcPtrArrRemove(&array, &items[7]), -1);
  EXPECT_EQ(glcPtrArrRemove(nullptr, &items[1]), -1);
  EXPECT_EQ(array.GetSize(), 3);

  int index = 1;
  // The index moves first and then names the element returned, unlike the list's GetNext, which
  // returns the old one. From 1 it goes to 2 and gives item 2.
  EXPECT_EQ(glcPtrArrNextCyclic(&array, index), &items[2]);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(glcPtrArrNextCyclic(&array, index), &items[1]);  // wraps
  EXPECT_EQ(index, 0);
  CPtrArray none;
  EXPECT_EQ(glcPtrArrNextCyclic(&none, index), nullptr);
  EXPECT_EQ(index, 0);
}

}  // namespace
