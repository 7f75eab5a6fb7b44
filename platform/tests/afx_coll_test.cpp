// The collections: pointer and typed lists, string lists, arrays with their
// archive form, and the pointer map.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "platform/afxwin.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/Exceptions.h"

namespace afx_coll_test {

using testutil::ThrowsInvalidArg;

// GetNext hands back the value at p and moves p on to the following node, so the loop has no step
// of its own and ends when p becomes null after the tail. An empty list gives an empty vector.
std::vector<INT_PTR> Contents(const CPtrList& l) {
  std::vector<INT_PTR> v;
  for (POSITION p = l.GetHeadPosition(); p != nullptr;) v.push_back(reinterpret_cast<INT_PTR>(l.GetNext(p)));
  return v;
}
// Makes a pointer out of a small number. The collections store and compare such values but must
// not follow them, since nothing lives at those addresses.
void* P(INT_PTR i) { return reinterpret_cast<void*>(i); }

// Walks the chain from m_pBlocks through pNext, so the result is the number of allocations and not
// of elements. A list of four elements with a block size of 3 gives 2.
int BlockCount(const CPtrList& l) {
  int n = 0;
  for (CPlex* b = l.m_pBlocks; b != nullptr; b = b->pNext) ++n;
  return n;
}
// The nodes of a block lie side by side from data() on, so membership is a half-open range check.
// blockSize has to be the value the list was built with, otherwise the end of the range is wrong.
bool InBlock(CPlex* b, POSITION p, INT_PTR blockSize) {
  auto* first = static_cast<CPtrList::CNode*>(b->data());
  auto* n = CPtrList::PositionToNode(p);
  return n >= first && n < first + blockSize;
}

// Derives from CObject and has a run-time class, so its address can go into a CObList as well as
// into the plain pointer collections.
class Item : public CObject {
  DECLARE_DYNAMIC(Item)
 public:
  explicit Item(int v = 0) : value(v) {}
  int value;
};
IMPLEMENT_DYNAMIC(Item, CObject)

}  // namespace afx_coll_test
using namespace afx_coll_test;

TEST(PtrList, NodesComeFromBlocksAndFreedNodesAreReused) {
  // With three nodes to a block, the first three adds fill one block exactly and the fourth has to
  // allocate.
  CPtrList list(3);
  const POSITION a = list.AddTail(P(1));
  list.AddTail(P(2));
  const POSITION c = list.AddTail(P(3));
  EXPECT_EQ(BlockCount(list), 1);
  CPlex* first = list.m_pBlocks;
  EXPECT_TRUE(InBlock(first, a, 3));
  EXPECT_TRUE(InBlock(first, c, 3));

  const POSITION d = list.AddTail(P(4));  // a second block, put in front of the chain
  EXPECT_EQ(BlockCount(list), 2);
  EXPECT_NE(list.m_pBlocks, first);
  EXPECT_EQ(list.m_pBlocks->pNext, first);
  EXPECT_TRUE(InBlock(list.m_pBlocks, d, 3));

  const POSITION b = list.Find(P(2));
  list.RemoveAt(b);
  // The second block still has two unused nodes at this point, so getting b back shows that the
  // node freed last is handed out first.
  const POSITION reused = list.AddHead(P(5));
  EXPECT_EQ(reused, b);  // the freed node is taken again
  EXPECT_EQ(BlockCount(list), 2);
  EXPECT_EQ(Contents(list), (std::vector<INT_PTR>{5, 1, 3, 4}));

  list.RemoveAll();
  // The free chain runs through nodes inside the blocks, so it has to be cleared together with
  // them. A leftover m_pNodeFree would make the next add write into released memory.
  EXPECT_EQ(list.m_pBlocks, nullptr);
  EXPECT_EQ(list.m_pNodeFree, nullptr);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(PtrList, PositionsStayValidAcrossOtherChanges) {
  CPtrList list;
  std::vector<POSITION> keep;
  for (INT_PTR i = 0; i < 50; ++i) keep.push_back(list.AddTail(P(i)));
  // Remove the odd ones, add many more, insert around the kept ones.
  for (INT_PTR i = 1; i < 50; i += 2) list.RemoveAt(keep[static_cast<size_t>(i)]);
  // These adds use up the 25 freed nodes and then need further blocks. A kept POSITION refers to
  // its node directly, so growth must add blocks and not move the existing ones.
  for (INT_PTR i = 0; i < 200; ++i) list.AddHead(P(1000 + i));
  for (INT_PTR i = 0; i < 50; i += 2) {
    list.InsertBefore(keep[static_cast<size_t>(i)], P(-1));
    list.InsertAfter(keep[static_cast<size_t>(i)], P(-2));
  }
  for (INT_PTR i = 0; i < 50; i += 2) EXPECT_EQ(list.GetAt(keep[static_cast<size_t>(i)]), P(i));
  // The 25 even elements remain, 200 went in at the head, and two were put around each kept one,
  // which makes 275.
  EXPECT_EQ(list.GetCount(), 25 + 200 + 50);
  // Removing from both ends in turn down to one element keeps the links sound.
  while (list.GetCount() > 1) {
    list.RemoveHead();
    // The second check keeps the last element when the count was even before the round. From 275,
    // every round takes two and the loop stops at 1.
    if (list.GetCount() > 1) list.RemoveTail();
  }
  EXPECT_EQ(list.GetHeadPosition(), list.GetTailPosition());
  list.RemoveHead();
  EXPECT_EQ(list.m_pBlocks, nullptr);  // an emptied list frees its storage
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(PtrList, InsertFindIndexAndListAppends) {
  CPtrList list;
  list.InsertBefore(nullptr, P(2));  // head
  list.InsertAfter(nullptr, P(3));   // tail
  // Inserting at a real end position has to move the list's own head or tail as well, giving 1, 2,
  // 3, 2.
  list.InsertBefore(list.GetHeadPosition(), P(1));
  list.InsertAfter(list.GetTailPosition(), P(2));
  EXPECT_EQ(Contents(list), (std::vector<INT_PTR>{1, 2, 3, 2}));
  const POSITION first2 = list.Find(P(2));
  // The search starts behind the given position, not at it. From the first 2 it therefore reaches
  // the second, and from the tail there is nothing left to look at.
  EXPECT_EQ(list.Find(P(2), first2), list.GetTailPosition());
  EXPECT_EQ(list.Find(P(2), list.GetTailPosition()), nullptr);
  EXPECT_EQ(list.Find(P(9)), nullptr);
  EXPECT_EQ(list.FindIndex(0), list.GetHeadPosition());
  EXPECT_EQ(list.FindIndex(2), list.Find(P(3)));
  // Four elements have indexes 0 to 3. An index outside gives a null position here, while a null
  // position passed to GetAt throws.
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);

  CPtrList other;
  other.AddTail(P(7));
  other.AddTail(P(8));
  // The other list goes in front with its order kept, 7 before 8, so its elements can't simply be
  // pushed to the head from first to last.
  list.AddHead(&other);
  list.AddTail(&other);
  EXPECT_EQ(Contents(list), (std::vector<INT_PTR>{7, 8, 1, 2, 3, 2, 7, 8}));
  // The end of the source has to be fixed before copying starts. A walk up to the current tail
  // would keep meeting the nodes it had just added.
  other.AddTail(&other);  // appending a list to itself doubles it
  EXPECT_EQ(Contents(other), (std::vector<INT_PTR>{7, 8, 7, 8}));

  POSITION p = list.GetTailPosition();
  // GetPrev returns the value at p before it steps back, so p then stands on the 7 in front of the
  // tail.
  EXPECT_EQ(list.GetPrev(p), P(8));
  EXPECT_EQ(list.GetAt(p), P(7));
  list.SetAt(p, P(70));
  EXPECT_EQ(list.GetTail(), P(8));
  EXPECT_EQ(list.RemoveTail(), P(8));
  EXPECT_EQ(list.GetTail(), P(70));
  EXPECT_EQ(list.RemoveHead(), P(7));
  EXPECT_EQ(list.GetHead(), P(8));
  // Eight elements less one from the tail and one from the head.
  EXPECT_EQ(list.GetSize(), 6);
}

TEST(PtrList, NullPositionsAndEmptyListsThrowInvalidArg) {
  CPtrList list;
  // GetNext and GetPrev change the position passed to them, so they need a variable where the
  // other calls take a plain nullptr.
  POSITION none = nullptr;
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetAt(nullptr); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetNext(none); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetPrev(none); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.SetAt(nullptr, nullptr); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveAt(nullptr); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveHead(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.RemoveTail(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { list.GetHead(); }));
  // A block without nodes could not hold an element, so the constructor itself refuses a size of
  // 0.
  EXPECT_TRUE(ThrowsInvalidArg([&] { CPtrList bad(0); }));
  EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CPtrList)));
}

// Runs a fixed pseudo-random mix of adds and removals against a vector of the positions that
// should still be live. The start value is constant, so a failure repeats at the same step.
TEST(PtrList, ManyAddsAndRemovesKeepTheCount) {
  CPtrList list(7);
  std::vector<POSITION> live;
  unsigned seed = 12345;
  for (int step = 0; step < 5000; ++step) {
    // The arithmetic is unsigned, so overflow wraps in a defined way.
    seed = seed * 1103515245u + 12345u;
    // An empty list forces an add, which also keeps the modulo by live.size() below from dividing
    // by zero. Otherwise about two steps in three add, so the list grows while freed nodes keep
    // being reused.
    if (live.empty() || (seed >> 16) % 3 != 0) {
      live.push_back((seed >> 8) % 2 ? list.AddHead(P(step)) : list.AddTail(P(step)));
    } else {
      const size_t k = (seed >> 4) % live.size();
      list.RemoveAt(live[k]);
      live.erase(live.begin() + static_cast<long>(k));
    }
    ASSERT_EQ(list.GetCount(), static_cast<INT_PTR>(live.size()));
  }
  // Forward and backward walks see every live node once.
  std::set<POSITION> forward, backward;
  // The body stores p before the loop step moves it, so the set holds positions and not values.
  for (POSITION p = list.GetHeadPosition(); p != nullptr; list.GetNext(p)) forward.insert(p);
  for (POSITION p = list.GetTailPosition(); p != nullptr; list.GetPrev(p)) backward.insert(p);
  // The vector is in order of adding, while elements went to either end of the list. Comparing as
  // sets leaves the order out.
  EXPECT_EQ(forward, std::set<POSITION>(live.begin(), live.end()));
  EXPECT_EQ(backward, forward);
}

TEST(TypedPtrList, TypedAccessOverObjectList) {
  // The items live on the stack, so the lists may hold their addresses but must not delete them.
  Item a(1), b(2), c(3);
  CTypedPtrList<CObList, Item*> list;
  list.AddTail(&b);
  list.AddHead(&a);
  const POSITION pc = list.AddTail(&c);
  EXPECT_EQ(list.GetHead()->value, 1);
  EXPECT_EQ(list.GetTail()->value, 3);
  POSITION p = list.GetHeadPosition();
  int sum = 0;
  while (p != nullptr) sum += list.GetNext(p)->value;
  EXPECT_EQ(sum, 6);
  EXPECT_EQ(list.Find(&c), pc);
  list.GetAt(pc) = &a;  // the reference forms write through
  // The tail node now holds &a, which is also at the head, so the same pointer may be in the list
  // twice.
  EXPECT_EQ(list.RemoveTail(), &a);
  // The typed list is still recognised under the run-time class of the list it wraps.
  EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CObList)));

  CTypedPtrList<CPtrList, int*> ints;
  int x = 5;
  ints.AddTail(&x);
  EXPECT_EQ(*ints.GetHead(), 5);
}

TEST(StringList, HoldsStrings) {
  CStringList list;
  list.AddTail("b");
  list.AddHead(CString("a"));
  list.AddTail("c");
  EXPECT_EQ(list.GetHead(), "a");
  // The search goes by the text of the string, so a separate literal finds the stored element.
  EXPECT_NE(list.Find("c"), nullptr);
  EXPECT_EQ(list.RemoveHead(), "a");
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(Array, SizeGrowInsertRemove) {
  CArray<double, double> a;
  // The first argument is the size and the second the growth step, so the array has 3 elements,
  // all zero, and not 16.
  a.SetSize(3, 16);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[0], 0.0);
  EXPECT_EQ(a.Add(4.5), 3);
  // Add returned the index of its new element. Two copies of 7.0 now go in at index 1, giving 0,
  // 7, 7, 0, 0, 4.5 and an upper bound of 5.
  a.InsertAt(1, 7.0, 2);
  EXPECT_EQ(a.GetUpperBound(), 5);
  EXPECT_EQ(a.GetAt(1), 7.0);
  EXPECT_EQ(a.GetAt(2), 7.0);
  // Takes out 0, 7, 7 and leaves 0, 0, 4.5.
  a.RemoveAt(0, 3);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a[2], 4.5);
  a.InsertAt(5, 1.0);  // beyond the end: grows first
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a[4], 0.0);
  EXPECT_EQ(a[5], 1.0);
  // Index 7 lies one past the next free place, so the array grows to 8 and element 6 is filled
  // with zero.
  a.SetAtGrow(7, 2.0);
  EXPECT_EQ(a.GetSize(), 8);
  a.ElementAt(0) = 9;
  EXPECT_EQ(a.GetData()[0], 9.0);

  CArray<double, double> b;
  b.Copy(a);
  // Append returns the index of the first element it added, which is the old size: 8 here, then
  // 16.
  EXPECT_EQ(b.Append(a), 8);
  // Growing may move the storage, so the source must be read from where it lies after the growth.
  EXPECT_EQ(b.Append(b), 16);  // appending to itself
  EXPECT_EQ(b.GetSize(), 32);
  // After both appends b holds four copies of the eight elements. Index 24 starts the fourth copy,
  // whose first value is 9.
  EXPECT_EQ(b[24], 9.0);
  b.RemoveAll();
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.GetData(), nullptr);
}

TEST(Array, IndexErrorsThrowInvalidArg) {
  CArray<int, int> a;
  a.Add(1);
  // The const reference selects the const operator[], which has its own check to exercise.
  const CArray<int, int>& ca = a;
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.GetAt(1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.GetAt(-1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetAt(1, 0); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.ElementAt(5); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a[1] = 2; }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { (void)ca[-3]; }));
  // The count is checked along with the index: 0 + 2 goes past the single element.
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(0, 2); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.RemoveAt(-1); }));
  // A negative index is refused, although one beyond the end makes InsertAt grow the array.
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.InsertAt(-1, 0); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.SetSize(-1); }));
  // The refused calls must leave the size and the element as they were.
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a[0], 1);

  CTypedPtrArray<CPtrArray, Item*> items;
  Item one(1);
  items.Add(&one);
  EXPECT_EQ(items[0]->value, 1);
  EXPECT_TRUE(ThrowsInvalidArg([&] { items.GetAt(1); }));
  EXPECT_TRUE(items.IsKindOf(RUNTIME_CLASS(CPtrArray)));
}

TEST(Array, StringElementsAndArchiving) {
  CStringArray s;
  s.Add("one");
  s.Add(CString("two"));
  s.InsertAt(0, "zero");
  CArray<double, double> d;
  d.Add(1.5);
  d.Add(-2);
  // Both arrays go into one archive with nothing between them, so loading has to read them in the
  // same order.
  const std::vector<BYTE> bytes = testutil::Store([&](CArchive& ar) {
    s.Serialize(ar);
    d.Serialize(ar);
  });
  // Each array starts with a two-byte count. A short string is a length byte and its characters, a
  // double is eight bytes, so the sum is 33.
  ASSERT_EQ(bytes.size(), 2u + (1 + 4) + (1 + 3) + (1 + 3) + 2 + 16);
  CStringArray s2;
  CArray<double, double> d2;
  testutil::Load(bytes, [&](CArchive& ar) {
    s2.Serialize(ar);
    d2.Serialize(ar);
  });
  ASSERT_EQ(s2.GetSize(), 3);
  EXPECT_EQ(s2[0], "zero");
  EXPECT_EQ(s2[2], "two");
  ASSERT_EQ(d2.GetSize(), 2);
  EXPECT_EQ(d2[1], -2.0);

  // A count larger than the rest of the input is refused before allocating.
  const std::vector<BYTE> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3};
  CArray<double, double> d3;
  testutil::Load(huge, [&](CArchive& ar) {
    try {
      d3.Serialize(ar);
      // Reached only when Serialize returns normally.
      ADD_FAILURE() << "no exception";
    } catch (CException* e) {
      ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
      EXPECT_EQ(static_cast<CArchiveException*>(e)->m_cause, CArchiveException::endOfFile);
      // The exception arrives as a pointer, so the handler has to dispose of it.
      e->Delete();
    }
  });
  EXPECT_EQ(d3.GetSize(), 0);
}

TEST(MapPtrToPtr, BasicOperations) {
  CMapPtrToPtr map;
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  void* v = nullptr;
  EXPECT_FALSE(map.Lookup(P(1), v));
  map.SetAt(P(1), P(10));
  map[P(2)] = P(20);
  map.SetAt(P(1), P(11));  // replaces
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_TRUE(map.Lookup(P(1), v));
  EXPECT_EQ(v, P(11));
  EXPECT_EQ(map[P(2)], P(20));
  // Reading through operator[] adds the missing key with a null value, which raises the count to
  // 3. Lookup reports a missing key without adding it.
  EXPECT_EQ(map[P(3)], nullptr);  // operator[] enters a default value
  EXPECT_EQ(map.GetCount(), 3);
  EXPECT_TRUE(map.RemoveKey(P(3)));
  EXPECT_FALSE(map.RemoveKey(P(3)));
  EXPECT_EQ(map.GetCount(), 2);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Lookup(P(1), v));
  EXPECT_TRUE(map.IsKindOf(RUNTIME_CLASS(CMapPtrToPtr)));
}

TEST(MapPtrToPtr, IterationVisitsEveryEntryAndAllowsRemovingTheCurrentOne) {
  CMapPtrToPtr map;
  constexpr INT_PTR kCount = 1000;  // enough to grow the table several times
  // The keys are multiples of 16, so their four low bits are zero as in aligned addresses, and a
  // hash that kept just those bits would put them all together. The key being 16 times the value
  // lets the walk check that pairs stay matched.
  for (INT_PTR i = 1; i <= kCount; ++i) map.SetAt(P(i * 16), P(i));
  EXPECT_GT(map.GetHashTableSize(), 17u);
  std::set<INT_PTR> seen;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    void *k = nullptr, *val = nullptr;
    // pos already stands on the following entry when this returns, so the entry just delivered can
    // be removed without breaking the walk.
    map.GetNextAssoc(pos, k, val);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(k), reinterpret_cast<INT_PTR>(val) * 16);
    seen.insert(reinterpret_cast<INT_PTR>(val));
    if (reinterpret_cast<INT_PTR>(val) % 2 == 0) map.RemoveKey(k);
  }
  // Removals happen during the walk, so a full set shows that none of them made it skip an entry.
  EXPECT_EQ(seen.size(), static_cast<size_t>(kCount));
  EXPECT_EQ(map.GetCount(), kCount / 2);
  void* v = nullptr;
  // The value 999 is odd and stays, while 1000 is even and was removed.
  EXPECT_TRUE(map.Lookup(P(16 * 999), v));
  EXPECT_FALSE(map.Lookup(P(16 * 1000), v));
}

TEST(MapPtrToPtr, TypedAndStringMaps) {
  Item a(1), b(2);
  CTypedPtrMap<CMapPtrToPtr, Item*, Item*> pairs;
  pairs.SetAt(&a, &b);
  Item* found = nullptr;
  EXPECT_TRUE(pairs.Lookup(&a, found));
  EXPECT_EQ(found, &b);
  EXPECT_FALSE(pairs.Lookup(&b, found));
  pairs[&b] = &a;
  POSITION pos = pairs.GetStartPosition();
  int n = 0;
  while (pos != nullptr) {
    Item *k = nullptr, *val = nullptr;
    pairs.GetNextAssoc(pos, k, val);
    // The two entries are a to b and b to a, so a key equal to its value would mean mixed-up
    // pairs.
    EXPECT_NE(k, val);
    ++n;
  }
  EXPECT_EQ(n, 2);

  CMapStringToPtr names;
  names.SetAt("alpha", P(1));
  // The key is put together in two steps, so its characters lie elsewhere than the literal's. The
  // map has to hash and compare the text.
  CString key("alp");
  key += "ha";
  void* v = nullptr;
  EXPECT_TRUE(names.Lookup(key, v));
  EXPECT_EQ(v, P(1));
  EXPECT_FALSE(names.Lookup("beta", v));
}
