// The object bases, stamps and updatables, bit arrays and row buffers.
#include <gtest/gtest.h>

#include "platform/com.h"
#include "tulbl64/bits.h"
#include "tulbl64/objects.h"

namespace {
using namespace Ovo;

// Counts destructor runs in an int owned by the test, because the object's own members are gone
// once it has been deleted.
struct Counted : RefObj {
  explicit Counted(int* deaths) : m_deaths(deaths) {}
  ~Counted() override { ++*m_deaths; }
  int* m_deaths;
};
}  // namespace

TEST(RefObj, ReleaseToZeroDeletes) {
  int deaths = 0;
  Counted* p = new Counted(&deaths);
  // A new object starts at zero references, so the creator has to call AddRef before a Release can
  // balance it. After the last Release p must not be used.
  EXPECT_EQ(p->GetRefCount(), 0);
  EXPECT_EQ(p->AddRef(), 1u);
  EXPECT_EQ(p->AddRef(), 2u);
  EXPECT_EQ(p->Release(), 1u);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(p->Release(), 0u);
  EXPECT_EQ(deaths, 1);
}

TEST(RefObj, ByValueIsNeverDeleted) {
  int deaths = 0;
  {
    Counted local(&deaths);
    // An object on the stack is destroyed by its scope. If Release deleted it at zero, it would be
    // destroyed twice.
    local.SetByVal(true);
    local.AddRef();
    EXPECT_EQ(local.Release(), 0u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(local.Release(), 0u);  // unbalanced release: no negative count, no deletion
    EXPECT_EQ(local.GetRefCount(), 0);
    Counted held(&deaths);
    // With the second argument true the object starts with one reference, so the next Release
    // brings it to zero, again without deletion.
    held.SetByVal(true, true);
    EXPECT_EQ(held.GetRefCount(), 1);
    EXPECT_EQ(held.Release(), 0u);
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 2);  // destroyed by scope only
}

TEST(RefObj, CopyStartsAFreshCountAndBaseHasNoInterface) {
  int deaths = 0;
  Counted a(&deaths);
  a.SetByVal(true);
  a.AddRef();
  // The copy is a separate object that nobody refers to yet, so neither the count of 1 nor the
  // by-value mark is taken over from a.
  Counted b(a);
  EXPECT_EQ(b.GetRefCount(), 0);
  EXPECT_FALSE(b.IsByVal());
  // The pointer starts out non-null so that the test can see the failed query clear it.
  void* out = &a;
  EXPECT_EQ(a.QueryInterface(IID_IUnknown, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(a.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(RefObj)));
}

TEST(ModifiableBasic, StampRightAfterAnotherIsLater) {
  ModifiableBasic a, b;
  EXPECT_EQ(a.GetTimeModified(), 0u);
  // IsModified asks whether the stamp is strictly later than the given time, so a stamp of 0 is
  // not later than 0.
  EXPECT_FALSE(a.IsModified(0));
  a.SetModifiedNow();
  DWORD t = a.GetTimeModified();
  EXPECT_TRUE(a.IsModified(t - 1));
  EXPECT_FALSE(a.IsModified(t));
  // Within the same millisecond the clock still moves on.
  b.SetModifiedNow();
  // Stamps must be strictly increasing. If two changes in one millisecond shared a stamp, a
  // follower updated after the first would miss the second.
  EXPECT_TRUE(b.IsModified(t));
  EXPECT_GT(b.GetTimeModified(), t);
  // UpdateModified takes over the other stamp only when it is later and returns whether it did, so
  // the second call returns false.
  EXPECT_TRUE(a.UpdateModified(b));
  EXPECT_EQ(a.GetTimeModified(), b.GetTimeModified());
  EXPECT_FALSE(a.UpdateModified(b));
  ModifiableBasic c(a);
  EXPECT_EQ(c.GetTimeModified(), a.GetTimeModified());
}

TEST(ModifiableBasic, PushPopRestoresTheStamps) {
  ModifiableBasic a;
  // The stamps form a stack: 10 and then 20 are pushed, and they come back as 20 and then 10.
  // Popping the empty stack fails and leaves the current stamp alone.
  a.SetModifiedTime(10);
  a.PushModifiedTime();
  a.SetModifiedTime(20);
  a.PushModifiedTime();
  a.SetModifiedNow();
  EXPECT_TRUE(a.PopModifiedTime());
  EXPECT_EQ(a.GetTimeModified(), 20u);
  EXPECT_TRUE(a.PopModifiedTime());
  EXPECT_EQ(a.GetTimeModified(), 10u);
  EXPECT_FALSE(a.PopModifiedTime());
  EXPECT_EQ(a.GetTimeModified(), 10u);
}

TEST(Updatable, FollowsItsSource) {
  ModifiableBasic src;
  Updatable u;
  u.SetSource(&src);
  EXPECT_FALSE(u.IsUpToDate());  // never updated
  src.SetModifiedNow();
  // The update is stamped after the source's change, so its stamp is the later one and the object
  // counts as up to date.
  u.SetUpdatedNow();
  EXPECT_TRUE(u.IsUpToDate());
  src.SetModifiedNow();
  EXPECT_FALSE(u.IsUpToDate());
  u.SetUpdatedNow();
  EXPECT_TRUE(u.IsUpToDate());
  // IsOutOfDate compares with a given time instead of the source; one tick after the last update
  // is enough.
  EXPECT_TRUE(u.IsOutOfDate(u.GetTimeUpdated() + 1));
  u.ResetUpdated();
  EXPECT_FALSE(u.IsUpToDate());
}

TEST(VynBitArray, BitOrderAndFlags) {
  VynBitArray bits;
  EXPECT_TRUE(bits.SetAt(0, true));
  // Setting bit 9 grows the array to 10 bits, held in 2 bytes. The result tells whether the bit
  // changed, so the repeated call returns false.
  EXPECT_TRUE(bits.SetAt(9, true));
  EXPECT_FALSE(bits.SetAt(9, true));
  ASSERT_EQ(bits.GetByteCount(), 2);
  EXPECT_EQ(bits.GetData()[0], 0x01);  // bit 0 = low bit of byte 0
  // Bit 9 is bit 1 of byte 1, because 9 = 8 + 1, which gives 0x02.
  EXPECT_EQ(bits.GetData()[1], 0x02);
  EXPECT_TRUE(bits.GetAt(9));
  EXPECT_FALSE(bits.GetAt(8));
  EXPECT_FALSE(bits.GetAt(100));
  EXPECT_FALSE(bits.GetAt(-1));
  EXPECT_EQ(bits.CountSet(), 2);
  bits.SetAll(true);
  // The count is 10 and not 16: the unused bits of the last byte do not belong to the array.
  EXPECT_EQ(bits.CountSet(), 10);
  bits.SetSize(3);
  EXPECT_EQ(bits.CountSet(), 3);

  ULONGLONG w = 0;
  VynBitArray::SetFlag2(w, 63, true);
  VynBitArray::SetFlag2(w, 5, true);
  // Positions outside 0 to 63 have to be caught before shifting, because shifting a 64-bit value
  // by 64 or by a negative amount is undefined in C++.
  VynBitArray::SetFlag2(w, 64, true);   // ignored
  VynBitArray::SetFlag2(w, -1, true);   // ignored
  EXPECT_EQ(w, (ULONGLONG{1} << 63) | 0x20u);
  EXPECT_TRUE(VynBitArray::GetFlag2(w, 63));
  EXPECT_FALSE(VynBitArray::GetFlag2(w, 64));
  VynBitArray::SetFlag2(w, 63, false);
  EXPECT_EQ(w, 0x20u);
}

TEST(BufferBase, RowsMergeRemove) {
  BufferBase b(4);
  ASSERT_TRUE(b.Allocate(2));
  b.GetRow(1)[0] = 7;
  BufferBase o(4);
  int one = 1;
  o.AddRow(&one);
  // Merge returns the index of the first row it added. b had two rows, so the new row is at 2.
  EXPECT_EQ(b.Merge(o), 2);
  EXPECT_EQ(b.GetRowCount(), 3);
  EXPECT_EQ(b.GetRow(2)[0], 1);
  EXPECT_TRUE(b.RemoveRow(0));
  // The rows after the removed one move down, so the former row 1 with its 7 is now row 0.
  EXPECT_EQ(b.GetRow(0)[0], 7);
  EXPECT_FALSE(b.RemoveRow(5));
  EXPECT_EQ(b.GetRow(5), nullptr);
  BufferBase other(8);
  // Rows of 8 bytes cannot be appended to rows of 4, and -1 reports that.
  EXPECT_EQ(b.Merge(other), -1);
  BufferBase c;
  // c was built without a row size and takes the 4 from b, while a buffer with rows of 8 refuses
  // the copy below.
  c.Copy(b, 0);
  EXPECT_EQ(c.GetRowSize(), 4);
  EXPECT_EQ(c.GetRowCount(), 2);
  EXPECT_FALSE(other.Copy(b, 1));
}

TEST(BufferBase, MergeIntoItselfDoublesTheRows) {
  BufferBase b(4);
  for (int v : {1, 2, 3}) b.AddRow(&v);
  // Source and target are the same buffer, so the rows to copy have to be fixed before it grows,
  // and the growth may move the data being read. Rows 1 2 3 become 1 2 3 1 2 3.
  EXPECT_EQ(b.Merge(b), 3);
  ASSERT_EQ(b.GetRowCount(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.GetRow(i)[0], i % 3 + 1) << i;
}
