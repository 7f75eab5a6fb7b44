// The element base: flags, the data word, the state stack, and ObjectData.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "geometry/base/Elemt.h"
#include "geometry/base/LibState.h"
#include "geometry/base/ObjectData.h"
#include "geometry/base/StateStack.h"
#include "platform/kernel.h"

using namespace Ovo;

namespace elemt_test {

// A small element with a value and its own undo stack.
class StackElem : public Elemt {
  DECLARE_DYNCREATE(StackElem)

 public:
  // DYNCREATE makes objects through the default constructor, which the copy constructor below
  // would otherwise suppress.
  StackElem() = default;
  // Copying and assignment both leave the stack out, so an element that takes over another's state
  // keeps its own saved states.
  StackElem(const StackElem& o) : Elemt(o), value(o.value) {}
  StackElem& operator=(const StackElem& o) {
    Elemt::operator=(o);
    value = o.value;
    return *this;
  }
  // Only the value counts: states that differ in time stamp, flags or data word alone still
  // compare equal.
  bool operator==(const StackElem& o) const { return value == o.value; }

  void Push() override { stack.Push(this); }
  void Pop() override { stack.Pop(); }
  bool PopDifferent() override { return stack.PopDifferent(); }
  bool Discard() override { return stack.Discard(); }
  int GetStackCount() const override { return stack.GetCount(); }
  void ResetStack() override { stack.Reset(); }
  virtual void AttachStack(int n) { stack.Attach(this, n); }

  // Stamps the element even when the value stays the same; PopRestoresTheSavedTime relies on that.
  void SetValue(double v) {
    value = v;
    SetModifiedNow();
  }

  double value = 0.0;
  StateStack<StackElem> stack;
};
IMPLEMENT_DYNCREATE(StackElem, Elemt)

// Derived from Elemt, records what the class change called.
class Derived : public Elemt {
  DECLARE_DYNCREATE(Derived)

 public:
  bool Init() override {
    inited = true;
    return true;
  }
  // Records the call and copies nothing, so whatever state reaches the new element came by another
  // route.
  void CopyObject(const Elemt* /*source*/) override { copiedObject = true; }
  bool inited = false;
  bool copiedObject = false;
};
IMPLEMENT_DYNCREATE(Derived, Elemt)

class Unrelated : public Elemt {
  DECLARE_DYNCREATE(Unrelated)

 public:
  void CopyObject(const Elemt* /*source*/) override { copiedObject = true; }
  bool copiedObject = false;
};
IMPLEMENT_DYNCREATE(Unrelated, Elemt)

}  // namespace elemt_test
using namespace elemt_test;

TEST(Elemt, DefaultsAndBaseProtocol) {
  Elemt e;
  EXPECT_FALSE(e.IsPrimary());
  EXPECT_FALSE(e.IsSelected());
  EXPECT_EQ(e.GetData(), 0u);
  // Without a stack both answers are -1, which keeps "no stack" distinct from an empty stack,
  // whose count is 0.
  EXPECT_EQ(e.GetStackSize(), -1);
  EXPECT_EQ(e.GetStackCount(), -1);
  EXPECT_TRUE(e.IsValid());
  // With nothing saved, the base still reports true here but false from Discard.
  EXPECT_TRUE(e.PopDifferent());
  EXPECT_FALSE(e.Discard());
  EXPECT_EQ(std::string(e.GetName()), "Base element");
  EXPECT_EQ(e.GetElemType(), Elemt::eElemTypeElemt);
  EXPECT_TRUE(e.IsValidMemoryObject());
  EXPECT_STREQ(e.GetRuntimeClass()->m_lpszClassName, "Elemt");
  // The schema word is the number 19 combined with MFC's flag for classes that read more than one
  // schema version.
  EXPECT_EQ(e.GetRuntimeClass()->m_wSchema, VERSIONABLE_SCHEMA | 19u);
  std::unique_ptr<Elemt> made(e.Create());
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(Elemt)));
}

TEST(Elemt, BooleanAttributes) {
  Elemt e;
  // The result tells whether the flag changed, so setting it a second time gives false.
  EXPECT_TRUE(e.SetSelected(true));
  EXPECT_FALSE(e.SetSelected(true));
  EXPECT_TRUE(e.IsOn(Elemt::eBoolSelected));
  e.ClearSelected();
  e.SetBool(Elemt::eBoolPrimary, true);
  EXPECT_TRUE(e.IsPrimary());
  // Values other than 0 and 1 read false and set nothing.
  EXPECT_FALSE(e.IsOn(static_cast<Elemt::EBool>(2)));
  e.SetBool(static_cast<Elemt::EBool>(2), true);
  EXPECT_FALSE(e.IsSelected());
  EXPECT_TRUE(e.IsPrimary());
  e.PushPrimary();
  EXPECT_TRUE(e.IsPrimary());
}

TEST(Elemt, DataWordBitsAndFloat) {
  Elemt e;
  EXPECT_TRUE(e.SetFlagEx(5, true));
  EXPECT_FALSE(e.SetFlagEx(5, true));
  EXPECT_EQ(e.GetData(), 1u << 5);
  EXPECT_TRUE(e.GetFlag(5));
  // The top bit is reached only if the mask is built in 64 bits; a 32-bit shift could not produce
  // it.
  e.SetFlag(63, true);
  EXPECT_TRUE(e.GetFlag(63));

  // The upper half is filled beforehand, so a float write that spilled past the low 32 bits would
  // show in the shift below.
  e.SetData(0xFFFFFFFF00000000ull);
  const float f = 1.5f;
  e.SetDataFloat(f);
  EXPECT_EQ(e.GetData() >> 32, 0xFFFFFFFFull);
  EXPECT_EQ(e.GetDataFloat(), 1.5f);
}

TEST(Elemt, OnlyARecordSetAsSuchIsARecord) {
  Elemt e;
  int record = 7;
  // The record is a local int: the element may hold its address but must not free it.
  e.SetDataRecord(&record);
  EXPECT_TRUE(e.HasDataRecord());
  EXPECT_EQ(e.GetDataRecord(), &record);
  // The record travels with copies of the element (undo states restore it).
  Elemt copy(e);
  EXPECT_EQ(copy.GetDataRecord(), &record);

  // Any plain write ends it: a mark is never taken for a record.
  for (int kind = 0; kind < 3; ++kind) {
    Elemt m;
    m.SetDataRecord(&record);
    // Writes the very bits of the record's address. The word alone cannot tell this from a record,
    // so the distinction has to be kept apart from the value.
    if (kind == 0) m.SetData(reinterpret_cast<std::uintptr_t>(&record));
    if (kind == 1) m.SetFlag(0, true);
    if (kind == 2) {
      const float v = 2.0f;
      m.SetDataFloat(v);
    }
    EXPECT_FALSE(m.HasDataRecord()) << kind;
    EXPECT_EQ(m.GetDataRecord(), nullptr) << kind;
  }
  Elemt marked;
  marked.SetData(12345);
  EXPECT_EQ(marked.GetDataRecord(), nullptr);
  // Clearing also zeroes the word, so no stale address is left behind as plain data.
  e.ClearDataRecord();
  EXPECT_EQ(e.GetData(), 0u);
}

TEST(Elemt, CopyFamily) {
  Elemt src;
  src.SetSelected(true);
  src.SetPrimary(true);
  src.SetData(99);
  Elemt dst;
  // CopyTo carries the selection and the data word but leaves the primary mark behind.
  src.CopyTo(&dst);
  EXPECT_TRUE(dst.IsSelected());
  EXPECT_FALSE(dst.IsPrimary());
  EXPECT_EQ(dst.GetData(), 99u);
  src.CopyTo(nullptr);

  Elemt other;
  // Copy takes the selection without the data word, and returns false even though it was given a
  // source.
  EXPECT_FALSE(other.Copy(&src));
  EXPECT_TRUE(other.IsSelected());
  EXPECT_EQ(other.GetData(), 0u);
  EXPECT_FALSE(other.Copy(nullptr));

  Elemt viaElemt;
  viaElemt.CopyElemt(&src);
  EXPECT_EQ(viaElemt.GetData(), 99u);
  viaElemt.CopyElemt(nullptr);

  Elemt assigned;
  // Assignment is the fullest copy tested here: the primary mark and the time stamp go along too.
  assigned = src;
  EXPECT_TRUE(assigned.IsPrimary());
  EXPECT_EQ(assigned.GetTimeModified(), src.GetTimeModified());
  // An element destroyed while selected notifies theRefManager, so each selection is cleared
  // before the locals go out of scope.
  src.ClearSelected();
  dst.ClearSelected();
  other.ClearSelected();
  viaElemt.ClearSelected();
  assigned.ClearSelected();
}

TEST(Elemt, InvalidFlagByteMakesTheMemoryObjectInvalid) {
  // Allocated on the heap because DeleteObject ends its life.
  auto* e = new Elemt;
  EXPECT_TRUE(Elemt::IsValidVar(true));
  bool corrupt = false;
  const unsigned char two = 2;
  // Assigning 2 to a bool would store true, so the byte is written directly.
  std::memcpy(&corrupt, &two, 1);
  EXPECT_FALSE(Elemt::IsValidVar(corrupt));
  e->DeleteObject();  // valid: deleted (ASan would report a leak otherwise)
}

TEST(Elemt, StorageClassSize) {
  // The cast picks the overload for an object pointer. A null object gives 2, while the class and
  // an instance of it agree on 13.
  EXPECT_EQ(Elemt::GetStorageClassSize(static_cast<const CObject*>(nullptr)), 2);
  EXPECT_EQ(Elemt::GetStorageClassSize(RUNTIME_CLASS(Elemt)), 13);
  Elemt e;
  EXPECT_EQ(e.GetStorageClassSize(), 13);
}

// The path depends on how the two classes are related: source to derived class, source to base
// class, or neither. Each result is a new element which the caller owns; the source stays as it
// was.
TEST(Elemt, ChangeClassDependsOnTheRelation) {
  Elemt base;
  base.SetData(5);
  base.SetSelected(true);
  // Up the hierarchy: CopyTo, Init, stamped.
  const DWORD before = timeGetTime();
  // "Up" means from the base towards the derived class here, so Derived has state of its own that
  // Init must set up.
  std::unique_ptr<Elemt> up(Elemt::ChangeClass(&base, RUNTIME_CLASS(Derived)));
  ASSERT_NE(up, nullptr);
  auto* d = static_cast<Derived*>(up.get());
  EXPECT_TRUE(d->inited);
  EXPECT_FALSE(d->copiedObject);
  EXPECT_EQ(d->GetData(), 5u);
  EXPECT_TRUE(d->IsModified(before));

  // Down: Copy only (the selected flag, not the data word).
  Derived derived;
  derived.SetData(8);
  derived.SetSelected(true);
  std::unique_ptr<Elemt> down(Elemt::ChangeClass(&derived, RUNTIME_CLASS(Elemt)));
  ASSERT_NE(down, nullptr);
  EXPECT_TRUE(down->IsSelected());
  EXPECT_EQ(down->GetData(), 0u);

  // Unrelated: CopyObject only; the new element keeps its defaults.
  std::unique_ptr<Elemt> side(Elemt::ChangeClass(&derived, RUNTIME_CLASS(Unrelated)));
  ASSERT_NE(side, nullptr);
  EXPECT_TRUE(static_cast<Unrelated*>(side.get())->copiedObject);
  EXPECT_FALSE(side->IsSelected());

  // The casts choose between the overload taking a class and the one taking an element; a null of
  // either kind gives null.
  EXPECT_EQ(base.Upgrade(static_cast<CRuntimeClass*>(nullptr)), nullptr);
  EXPECT_EQ(base.Upgrade(static_cast<const Elemt*>(nullptr)), nullptr);
  // The argument only supplies the target class; the state to convert is that of base.
  std::unique_ptr<Elemt> upgraded(base.Upgrade(&derived));
  ASSERT_NE(upgraded, nullptr);
  EXPECT_TRUE(upgraded->IsKindOf(RUNTIME_CLASS(Derived)));
  EXPECT_EQ(Elemt::ChangeClass(&base, RUNTIME_CLASS(CObject)), nullptr);  // not creatable

  // The element held by side is left out because it was found unselected above.
  for (Elemt* e : {&base, static_cast<Elemt*>(&derived), up.get(), down.get(), upgraded.get()}) e->ClearSelected();
}

TEST(StateStack, CapacityDoublesFromTheInitialSize) {
  StackElem e;
  // No storage exists before the first push, which allocates one place. The third push finds both
  // places taken and doubles 2 to 4.
  EXPECT_EQ(e.stack.GetSize(), -1);
  e.Push();
  EXPECT_EQ(e.stack.GetSize(), 1);
  e.Push();
  EXPECT_EQ(e.stack.GetSize(), 2);
  e.Push();
  EXPECT_EQ(e.stack.GetSize(), 4);
  EXPECT_EQ(e.GetStackCount(), 3);
  // A reset drops the saved states but keeps the four places for later pushes.
  e.ResetStack();
  EXPECT_EQ(e.GetStackCount(), 0);
  EXPECT_EQ(e.stack.GetSize(), 4);
}

TEST(StateStack, PopDifferentAndDiscard) {
  StackElem e;
  e.SetValue(1.0);
  e.Push();
  EXPECT_FALSE(e.PopDifferent());  // equal top stays saved
  EXPECT_EQ(e.GetStackCount(), 1);
  EXPECT_FALSE(e.Discard());  // equal top: false, and the count drops
  EXPECT_EQ(e.GetStackCount(), 0);
  // The stack is empty by now, and discarding from it is harmless and false.
  EXPECT_FALSE(e.Discard());

  // Saves 1 and changes to 2, so the top differs: PopDifferent brings 1 back and removes the saved
  // state.
  e.Push();
  e.SetValue(2.0);
  EXPECT_TRUE(e.PopDifferent());
  EXPECT_EQ(e.value, 1.0);
  e.Push();
  e.SetValue(3.0);
  // Discard also removes a differing top, but unlike PopDifferent it leaves the current value, 3,
  // in place.
  EXPECT_TRUE(e.Discard());
  EXPECT_EQ(e.value, 3.0);
}

TEST(StateStack, PopRestoresTheSavedTime) {
  StackElem e;
  e.SetValue(1.0);
  const DWORD saved = e.GetTimeModified();
  e.Push();
  e.SetValue(1.0);  // same value, later stamp
  // Both stamps may be set within one millisecond, so SetModifiedNow must produce a new stamp even
  // when the clock has not moved.
  EXPECT_NE(e.GetTimeModified(), saved);
  e.Pop();
  EXPECT_EQ(e.GetTimeModified(), saved);
}

TEST(StateStack, GetFromTop) {
  StackElem e;
  // Each value is pushed after it is set, so 3 is on top at index 0 and 1 lies at index 2. Index 3
  // equals the count and is already out of range.
  for (double v : {1.0, 2.0, 3.0}) {
    e.SetValue(v);
    e.Push();
  }
  ASSERT_NE(e.stack.GetFromTop(0), nullptr);
  EXPECT_EQ(e.stack.GetFromTop(0)->value, 3.0);
  EXPECT_EQ(e.stack.GetFromTop(2)->value, 1.0);
  EXPECT_EQ(e.stack.GetFromTop(3), nullptr);
  EXPECT_EQ(e.stack.GetFromTop(-1), nullptr);
}

TEST(StateStack, ReattachingKeepsTheSavedStates) {
  StackElem e;
  for (double v : {1.0, 2.0, 3.0}) {
    e.SetValue(v);
    e.Push();
  }
  e.AttachStack(1);  // smaller than the number of saved states
  EXPECT_EQ(e.GetStackCount(), 3);
  EXPECT_GE(e.stack.GetSize(), 3);
  e.SetValue(9.0);
  // The current value 9 is saved unchanged, so the first pop returns 9 again and the older states
  // follow in reverse order of saving.
  e.Push();
  EXPECT_EQ(e.GetStackCount(), 4);
  for (double v : {9.0, 3.0, 2.0, 1.0}) {
    e.Pop();
    EXPECT_EQ(e.value, v);
  }
  // Sets the initial size on a stack already in use, whereas f below sets it before its first push
  // and so starts with two places instead of one.
  e.stack.SetInitialSize(2);
  StackElem f;
  f.stack.SetInitialSize(2);
  f.Push();
  EXPECT_EQ(f.stack.GetSize(), 2);
}

TEST(StateStack, ModificationInTheSameMillisecondIsSeen) {
  // A caller takes a stamp, pushes, edits at once and rolls back what changed.
  for (int i = 0; i < 200; ++i) {
    StackElem e;
    e.SetValue(1.0);
    const DWORD t = timeGetTime();
    e.Push();
    e.SetValue(2.0);
    e.PopModified(t);
    ASSERT_EQ(e.value, 1.0) << i;
    // The pop above emptied the stack, so this push saves the restored 1 as the only state, and a
    // count of 0 afterwards proves the discard.
    e.Push();
    e.SetValue(3.0);
    e.DiscardModified(t);
    ASSERT_EQ(e.GetStackCount(), 0) << i;
  }
}

TEST(Elemt, SelectedElementTellsTheReferenceManager) {
  // The client is a local object, so its reference counts are fixed numbers and Release never
  // deletes it.
  struct Client : IClientIntern {
    int notices = 0;
    void* last = nullptr;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnNotify(LONG, void* o) override {
      ++notices;
      last = o;
      return S_OK;
    }
  } client;
  theRefManager.AddClient(&client);
  auto* quiet = new Elemt;
  delete quiet;
  EXPECT_EQ(client.notices, 0);
  auto* selected = new Elemt;
  selected->SetSelected(true);
  // Kept for comparison only, since the element itself is gone when the notice is checked.
  void* address = selected;
  delete selected;
  EXPECT_EQ(client.notices, 1);
  EXPECT_EQ(client.last, address);
  // The client must be taken off the list before it goes out of scope, or the global manager would
  // be left with a dangling pointer.
  theRefManager.RemoveClient(&client);
}

TEST(ObjectData, WordsHalfBytesAndTypes) {
  ObjectData d;
  d.SetWord(0x8000, true);
  // The high word 0x8000 sets bit 31, and the 32-bit value is then sign-extended, which fills the
  // upper half with ones.
  EXPECT_EQ(d.GetData(), 0xFFFFFFFF80000000ull);
  // Type 7 is not a known type: GetType returns it raw, while GetType2 maps it to none.
  d.SetData(0, 7);
  EXPECT_EQ(d.GetType2(), eObjDataTypeNone);
  EXPECT_EQ(d.GetType(), 7);
  EXPECT_FALSE(d.GetFlagRelaxed(0));
  d.SetHalfByte(4, 0x1A);  // only the low four bits go in
  EXPECT_EQ(d.GetType(), eObjDataTypeBits);
  // The position 4 counts bits, not half bytes: 0xA shifted by 4 gives 0xA0. The write also turned
  // the type from 7 into bits.
  EXPECT_EQ(d.GetData(), 0xA0u);
  EXPECT_EQ(d.GetHalfByte(4), 0xA);
  d.SetFlag(1, true);
  EXPECT_TRUE(d.GetFlagRelaxed(1));
  // The first argument is a mask: 0x3 clears bits 0 and 1, including the one just set.
  d.SetFlags(0x3, false);
  EXPECT_FALSE(d.GetFlag(1));
  d.SetWord(0x1234, false);
  EXPECT_EQ(d.GetWord(false), 0x1234);
  EXPECT_EQ(d.GetWord(true), 0x0000);
  // Clears the value but not the type.
  d.ResetMin();
  EXPECT_EQ(d.GetData(), 0u);
  EXPECT_EQ(d.GetType(), eObjDataTypeBits);
  // Only 1 to 4 pass through; the neighbours 0 and 5, as well as 255 and -1, become 0.
  for (int v : {0, 1, 2, 3, 4, 5, 255, -1}) EXPECT_EQ(ObjectData::IntToObjDataType(v), (v >= 1 && v <= 4) ? v : 0);
}
