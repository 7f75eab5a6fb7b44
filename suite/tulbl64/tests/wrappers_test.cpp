// The base library's COM wrappers and the dictionary's COM part.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/comimpl.h"
#include "tulbl64/modules.h"
#include "tulbl64/vynstring.h"
#include "tulbl64/wrappers.h"

namespace {
using namespace Ovo;

constexpr HRESULT kBadArg = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT kNoObject = static_cast<HRESULT>(0x8000FFFFu);

// An object of the newer protocol that counts its deaths and answers
// "GetOiType" like a foreign line object.
struct Probe : ObjectOvo {
  // The counter belongs to the test and must outlive the probe. Clones get the same pointer, so
  // one counter covers the original and its copies.
  Probe(int* deaths, int id) : m_deaths(deaths), m_id(id) {}
  using ObjectOvo::Execute;
  ~Probe() override { ++*m_deaths; }
  // Gives 1 for equal ids, 0 for different ones and -1 when the other object is null or no Probe.
  // Through the wrapper these surface as trueOvo, falseOvo and unknownOvo.
  int IsSame(ObjectOvo* other, Dictionary*) override {
    auto* p = dynamic_cast<Probe*>(other);
    return p ? (p->m_id == m_id ? 1 : 0) : -1;
  }
  // Answers a single command, and only when there is a dictionary to write to. An unknown command
  // and a missing dictionary both give false, which the wrapper reports as VARIANT_FALSE beside
  // S_OK.
  bool Execute(const char* command, Dictionary* dict) override {
    m_last = command;
    if (m_last != "GetOiType" || !dict) return false;
    dict->SetString("OiType", "Geom2d_LineOI");
    return true;
  }
  // Takes over the id alone; the death counter stays with the probe. An object of another type is
  // ignored without a report.
  void Copy(ObjectOvo* other, Dictionary*) override {
    if (auto* p = dynamic_cast<Probe*>(other)) m_id = p->m_id;
  }
  // The clone has the same id but is another object, so IsSame holds between the two while IsEqual
  // does not. Its death adds to the same counter.
  ObjectOvo* Clone() override { return new Probe(m_deaths, m_id); }
  int* m_deaths;
  int m_id;
  std::string m_last;
};

// Returns a wrapper on which the caller owns exactly one reference: the count starts at 0 and
// QueryInterface takes the first one, so a single Release ends it. EXPECT is used because ASSERT
// can't stand in a function that returns a value.
IObject_Ovo* Wrap(ObjectOvo* o) {
  IObject_Ovo* itf = nullptr;
  EXPECT_EQ((new ObjectOvoOI(o))->QueryInterface(IID_IObject_Ovo, reinterpret_cast<void**>(&itf)), S_OK);
  return itf;
}

template <class T>
struct CountedDeath : T {
  // Passes the remaining arguments on to T, so the class under test is built as usual and only its
  // destruction is observed.
  template <class... A>
  explicit CountedDeath(int* d, A... a) : T(a...), deaths(d) {}
  // The override compiles only if T has a virtual destructor, and that is what lets a delete
  // through a base pointer reach this counter.
  ~CountedDeath() override { ++*deaths; }
  int* deaths;
};
}  // namespace

// ---------------------------------------------------------------- ObjectOvoOI
TEST(ObjectOvoOI, ClientLifeCycleHoldsTheObject) {
  int deaths = 0;
  auto* probe = new Probe(&deaths, 1);
  // Two owners from here on: this reference and the one the wrapper takes in its constructor,
  // hence the 2 below. The wrapper's own count is separate and still 0.
  probe->AddRef();  // the client's own reference
  auto* oi = new ObjectOvoOI(probe);
  EXPECT_EQ(oi->GetRefCount(), 0);
  EXPECT_EQ(probe->GetRefCount(), 2);

  EXPECT_EQ(oi->QueryInterface(IID_IObject_Ovo, nullptr), kBadArg);
  // Starts with a filler that is not null, so the check below proves that a refused query writes
  // null and doesn't just leave the variable alone.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(oi->QueryInterface(IID_ITypeBasic_Tul, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  IObject_Ovo* itf = nullptr;
  ASSERT_EQ(oi->QueryInterface(IID_IObject_Ovo, reinterpret_cast<void**>(&itf)), S_OK);
  EXPECT_EQ(oi->GetRefCount(), 1);
  void* native = nullptr;
  EXPECT_EQ(itf->QueryInterface(IID_NativeObject, &native), S_OK);
  EXPECT_EQ(native, oi);
  // A caller that asks for the native object must therefore not release it; the pointer is good
  // only while an interface reference is held.
  EXPECT_EQ(oi->GetRefCount(), 1);  // no reference for the native object
  IUnknown* unk = nullptr;
  EXPECT_EQ(itf->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk)), S_OK);
  // Both interfaces share the wrapper's count, so it went from 1 to 2 with the query and is back
  // at 1, held by itf.
  EXPECT_EQ(unk->Release(), 1u);

  probe->Release();  // the client lets go first: the wrapper keeps it
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(itf->Release(), 0u);
  // The last Release on the interface destroys the wrapper, which drops its reference on the
  // probe, by now the only one left.
  EXPECT_EQ(deaths, 1);
}

TEST(ObjectOvoOI, ExecuteThroughADictionary) {
  int deaths = 0;
  IObject_Ovo* itf = Wrap(new Probe(&deaths, 1));
  auto* dict = new Dictionary;
  IDictionary_Ovo* d = nullptr;
  ASSERT_EQ(dict->QueryInterface(IID_IDictionary_Ovo, reinterpret_cast<void**>(&d)), S_OK);
  VARIANT_BOOL ok = VARIANT_FALSE;
  EXPECT_EQ(itf->execute(const_cast<char*>("GetOiType"), d, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(dict->GetString("OiType"), "Geom2d_LineOI");
  // The HRESULT tells whether the call was made, and ok tells whether the object carried out the
  // command. A command the object refuses is therefore S_OK with VARIANT_FALSE.
  EXPECT_EQ(itf->execute(const_cast<char*>("ToGlobal"), nullptr, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);
  EXPECT_EQ(itf->execute(const_cast<char*>("ToGlobal"), d, nullptr), S_OK);  // success is optional
  EXPECT_EQ(itf->execute(nullptr, d, &ok), kBadArg);
  d->Release();
  itf->Release();
  EXPECT_EQ(deaths, 1);
}

TEST(ObjectOvoOI, CompareCopyClone) {
  int deaths = 0;
  auto* p1 = new Probe(&deaths, 1);
  IObject_Ovo* a = Wrap(p1);
  // A second wrapper over the same object, needed to tell the identity of the wrapped object from
  // that of the wrapper.
  IObject_Ovo* a2 = Wrap(p1);
  IObject_Ovo* b = Wrap(new Probe(&deaths, 2));

  ThreeState_Ovo same = ::unknownOvo;
  EXPECT_EQ(a->IsSame(b, nullptr, &same), S_OK);
  EXPECT_EQ(same, ::falseOvo);
  // With nothing to compare against, the answer is unknown rather than false, and the call itself
  // succeeds. Only a missing result pointer is an error.
  EXPECT_EQ(a->IsSame(nullptr, nullptr, &same), S_OK);
  EXPECT_EQ(same, ::unknownOvo);
  EXPECT_EQ(a->IsSame(b, nullptr, nullptr), kBadArg);
  VARIANT_BOOL eq = VARIANT_FALSE;
  // IsEqual looks through the wrappers: a and a2 are two COM objects but hold the same probe. The
  // hashes below must then agree too, as equal objects need equal hashes.
  EXPECT_EQ(a->IsEqual(a2, &eq), S_OK);
  EXPECT_EQ(eq, VARIANT_TRUE);
  EXPECT_EQ(a->IsEqual(b, &eq), S_OK);
  EXPECT_EQ(eq, VARIANT_FALSE);
  int h1 = 0, h2 = 0;
  EXPECT_EQ(a->GetHash(&h1), S_OK);
  EXPECT_EQ(a2->GetHash(&h2), S_OK);
  EXPECT_EQ(h1, h2);

  EXPECT_EQ(a->Copy(nullptr, nullptr), kBadArg);
  // Writes b's id 2 into p1, so the two probes now match under IsSame though they remain separate
  // objects.
  EXPECT_EQ(a->Copy(b, nullptr), S_OK);
  EXPECT_EQ(p1->m_id, 2);
  EXPECT_EQ(a->IsSame(b, nullptr, &same), S_OK);
  EXPECT_EQ(same, ::trueOvo);

  EXPECT_EQ(a->Clone(nullptr), kBadArg);
  IObject_Ovo* c = nullptr;
  ASSERT_EQ(a->Clone(&c), S_OK);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->IsEqual(a, &eq), S_OK);
  EXPECT_EQ(eq, VARIANT_FALSE);  // a new object
  EXPECT_EQ(c->IsSame(a, nullptr, &same), S_OK);
  EXPECT_EQ(same, ::trueOvo);  // with the same contents
  // The caller gets the only reference to the clone's wrapper, so this Release ends the wrapper
  // and the clone with it; p1 and the second probe live on.
  EXPECT_EQ(c->Release(), 0u);
  EXPECT_EQ(deaths, 1);  // the clone went with its wrapper

  a->Release();
  EXPECT_EQ(deaths, 1);  // a2 still holds p1
  a2->Release();
  b->Release();
  // One death for the clone, one for p1 when a2, its last wrapper, goes, and one for the probe
  // behind b.
  EXPECT_EQ(deaths, 3);
}

// A wrapper can be built over null and still be queried and released; the methods that need the
// object answer kNoObject.
TEST(ObjectOvoOI, WithoutAnObject) {
  IObject_Ovo* itf = Wrap(nullptr);
  int hash = 0;
  IObject_Ovo* copy = nullptr;
  VARIANT_BOOL ok;
  EXPECT_EQ(itf->GetHash(&hash), kNoObject);
  EXPECT_EQ(itf->Clone(&copy), kNoObject);
  EXPECT_EQ(itf->execute(const_cast<char*>("x"), nullptr, &ok), kNoObject);
  EXPECT_EQ(itf->Release(), 0u);
}

TEST(ObjectOvoOI, ObjectWithoutCloneGivesNotImplemented) {
  auto* plain = new ObjectOvo;
  IObject_Ovo* itf = Wrap(plain);
  // A filler that is not null again, to show that the failed Clone clears its output.
  IObject_Ovo* copy = reinterpret_cast<IObject_Ovo*>(1);
  EXPECT_EQ(itf->Clone(&copy), E_NOTIMPL);
  EXPECT_EQ(copy, nullptr);
  itf->Release();
}

// ---------------------------------------------------------------- TypeBasicOI
TEST(TypeBasicOI, ReportsItsTypeAndDiesWithTheLastRelease) {
  int deaths = 0;
  // The 12 is the type number passed on to TypeBasicOI, which reports it back below as
  // eObjTypeArc.
  auto* t = new CountedDeath<TypeBasicOI>(&deaths, 12);
  EXPECT_EQ(t->GetRefCount(), 0);
  ITypeBasic_Tul* itf = nullptr;
  EXPECT_EQ(t->QueryInterface(IID_ITypeBasic_Tul, nullptr), kBadArg);
  ASSERT_EQ(t->QueryInterface(IID_ITypeBasic_Tul, reinterpret_cast<void**>(&itf)), S_OK);
  EXPECT_EQ(t->GetRefCount(), 1);
  EObjectType type = eObjTypeNULL;
  EXPECT_EQ(itf->GetObjectType(&type), S_OK);
  EXPECT_EQ(type, eObjTypeArc);
  VARIANT_BOOL same = VARIANT_FALSE;
  EXPECT_EQ(itf->IsType(eObjTypeArc, &same), S_OK);
  EXPECT_EQ(same, VARIANT_TRUE);
  EXPECT_EQ(itf->IsType(eObjTypeListUnkn, &same), S_OK);
  EXPECT_EQ(same, VARIANT_FALSE);
  // The name comes as a new BSTR that the caller has to free.
  BSTR name = nullptr;
  EXPECT_EQ(itf->GetTypeName(&name), S_OK);
  EXPECT_EQ(VynString::BSTRToCString(name), CString("eObjTypeArc"));
  ::SysFreeString(name);
  for (HRESULT hr : {itf->GetObjectType(nullptr), itf->IsType(eObjTypeArc, nullptr), itf->GetTypeName(nullptr)})
    EXPECT_EQ(hr, kBadArg);

  itf->AddRef();
  EXPECT_EQ(itf->Release(), 1u);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(itf->Release(), 0u);
  EXPECT_EQ(deaths, 1);
}

TEST(TypeBasicOI, NamesOfTheEnumeration) {
  EXPECT_STREQ(TypeBasicOI::GetTypeName(eObjTypeListUnkn), "eObjTypeListUnkn");
  EXPECT_STREQ(TypeBasicOI::GetTypeName(eObjTypeSurfacePointArray), "eObjTypeSurfacePointArray");
  // A number without a name gives an empty text and not null, so callers can use the result
  // directly; EXPECT_STREQ tells the two apart.
  EXPECT_STREQ(TypeBasicOI::GetTypeName(51), "");
  EXPECT_STREQ(TypeBasicOI::GetTypeName(-1), "");
}

// ---------------------------------------------------------------- NumArrayOI
TEST(NumArrayOI, FilledByItsOwnerReadByTheClient) {
  int deaths = 0;
  // With true the wrapper brings its own array. Without an argument it has none, and its methods
  // then answer kNoObject.
  auto* n = new CountedDeath<NumArrayOI>(&deaths, true);
  ASSERT_NE(n->GetArray(), nullptr);
  n->GetArray()->Add(1.5);
  n->GetArray()->Add(-2.0);
  IArrayNum* a = nullptr;
  ASSERT_EQ(n->QueryInterface(IID_IArrayNum, reinterpret_cast<void**>(&a)), S_OK);
  // The generator settles the count: AddRef, Release, the client holds one.
  a->AddRef();
  EXPECT_EQ(a->Release(), 1u);

  int count = 0;
  EXPECT_EQ(a->GetCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  double v = 0;
  EXPECT_EQ(a->GetAt(1, &v), S_OK);
  EXPECT_EQ(v, -2.0);
  // An index equal to the count is allowed and appends. The values go from {1.5, -2} to {1.5, -2,
  // 7}, then {3, 1.5, -2, 7}, then {3, 4, -2, 7}; the 9 is added at index 4 and removed again.
  EXPECT_EQ(a->InsertAt(2, 7.0), S_OK);  // at the end
  EXPECT_EQ(a->InsertAt(0, 3.0), S_OK);
  EXPECT_EQ(a->SetAt(1, 4.0), S_OK);
  EXPECT_EQ(a->Add(9.0), S_OK);
  EXPECT_EQ(a->RemoveAt(4), S_OK);  // the last index
  const std::vector<double> expect = {3.0, 4.0, -2.0, 7.0};
  ASSERT_EQ(n->GetArray()->GetSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(n->GetArray()->GetAt(i), expect[static_cast<size_t>(i)]);

  // Growing from 4 to 6 fills the new places with zero, so index 5 reads 0.0; shrinking afterwards
  // cuts from the end.
  EXPECT_EQ(a->SetCount(6), S_OK);
  EXPECT_EQ(a->GetAt(5, &v), S_OK);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(a->SetCount(1), S_OK);
  EXPECT_EQ(a->GetCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(a->RemoveAll(), S_OK);
  EXPECT_EQ(a->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0);

  EXPECT_EQ(a->Release(), 0u);
  EXPECT_EQ(deaths, 1);
}

TEST(NumArrayOI, BadArguments) {
  NumArrayOI n(true);
  // The wrapper lives on the stack, so it has to be marked as held by value before its count
  // returns to 0; otherwise the last Release would delete it.
  n.SetByVal(true);
  IArrayNum* a = nullptr;
  ASSERT_EQ(n.QueryInterface(IID_IArrayNum, reinterpret_cast<void**>(&a)), S_OK);
  a->Add(1.0);
  double v;
  // The calls run in order while the table is filled, against an array of one value. Index 1 is
  // already out of range for GetAt, SetAt and RemoveAt, but InsertAt would append there, so its
  // first bad index is 2.
  const struct {
    HRESULT got, want;
  } cases[] = {
      {a->GetCount(nullptr), kBadArg}, {a->GetAt(0, nullptr), kBadArg}, {a->GetAt(-1, &v), kBadIndex},
      {a->GetAt(1, &v), kBadIndex},    {a->SetAt(1, 0.0), kBadIndex},   {a->InsertAt(2, 0.0), kBadIndex},
      {a->InsertAt(-1, 0.0), kBadIndex}, {a->RemoveAt(1), kBadIndex},   {a->SetCount(-1), kBadArg},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  a->Release();

  // Built without an array, so valid arguments still end in kNoObject. The count variable is not
  // set and must not be read.
  NumArrayOI empty;
  empty.SetByVal(true);
  ASSERT_EQ(empty.QueryInterface(IID_IArrayNum, reinterpret_cast<void**>(&a)), S_OK);
  int count;
  EXPECT_EQ(a->GetCount(&count), kNoObject);
  EXPECT_EQ(a->Add(1.0), kNoObject);
  a->Release();
}

TEST(NumArrayOI, BorrowedArrayIsLeftToItsOwner) {
  CArrayDouble values;
  values.Add(2.5);
  {
    // The wrapper works directly on the caller's array, so the 3.5 added through the interface
    // shows up in values. Releasing the wrapper leaves the array in place; values must outlive it.
    auto* n = new NumArrayOI(&values);
    IArrayNum* a = nullptr;
    ASSERT_EQ(n->QueryInterface(IID_IArrayNum, reinterpret_cast<void**>(&a)), S_OK);
    EXPECT_EQ(a->Add(3.5), S_OK);
    a->Release();
  }
  EXPECT_EQ(values.GetSize(), 2);
  EXPECT_EQ(values.GetAt(1), 3.5);
}

// ---------------------------------------------------------------- Array2OI
namespace {
// An interface array with the pointer array's rules: entries stored
// without a reference, GetAt adds one.
class FakeArray : public ComObject<IArray, IID_IArray> {
 public:
  HRESULT STDMETHODCALLTYPE GetCount(int* count) override {
    if (!count) return kBadArg;
    *count = static_cast<int>(items.size());
    return S_OK;
  }
  // The caller has to release the item it gets. On a bad index the output stays untouched.
  HRESULT STDMETHODCALLTYPE GetAt(int index, IUnknown** item) override {
    if (!item) return kBadArg;
    if (index < 0 || index >= static_cast<int>(items.size())) return kBadIndex;
    *item = items[static_cast<size_t>(index)];
    (*item)->AddRef();
    return S_OK;
  }
  // Stores the bare pointer, so whoever inserts an item must keep it alive for as long as it is
  // listed. An index equal to the size appends.
  HRESULT STDMETHODCALLTYPE InsertAt(int index, IUnknown* item) override {
    if (!item) return kBadArg;
    if (index < 0 || index > static_cast<int>(items.size())) return kBadIndex;
    items.insert(items.begin() + index, item);
    return S_OK;
  }
  // Erases the entry without a Release, matching the insert that took no reference.
  HRESULT STDMETHODCALLTYPE RemoveAt(int index) override {
    if (index < 0 || index >= static_cast<int>(items.size())) return kBadIndex;
    items.erase(items.begin() + index);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Add(IUnknown* item) override {
    if (!item) return kBadArg;
    items.push_back(item);
    return S_OK;
  }
  // Compares pointers and gives the first match. An item that is not there is no error: S_OK with
  // index -1.
  HRESULT STDMETHODCALLTYPE Find(IUnknown* item, int* index) override {
    if (!item) return kBadArg;
    auto it = std::find(items.begin(), items.end(), item);
    *index = it == items.end() ? -1 : static_cast<int>(it - items.begin());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveAll() override {
    items.clear();
    return S_OK;
  }
  std::vector<IUnknown*> items;
};

// A bare counted object that starts with one reference, owned by the test that creates it.
class Item : public ComObject<IUnknown, IID_IUnknown> {};

// Puts the pointer in without an AddRef, so the variant only borrows it. Calling VariantClear on
// such a variant would release a reference it never took.
VARIANT Unk(IUnknown* p) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = p;
  return v;
}
}  // namespace

TEST(Array2OI, CreateHoldsTheArrayUntilReleased) {
  auto* array = new FakeArray;
  IArray2* a2 = nullptr;
  EXPECT_EQ(Array2OI::Create(array, static_cast<IArray2**>(nullptr)), kBadArg);
  // Set to a filler so that the refused Create can be seen to write null.
  a2 = reinterpret_cast<IArray2*>(1);
  EXPECT_EQ(Array2OI::Create(nullptr, &a2), kBadArg);
  EXPECT_EQ(a2, nullptr);

  ASSERT_EQ(Array2OI::Create(array, &a2), S_OK);
  // The test's own reference plus the adapter's. Releasing the adapter brings the count back to 1,
  // and the test gives up the last one.
  EXPECT_EQ(array->RefCount(), 2u);
  // Other interfaces are the array's own.
  IArray* back = nullptr;
  // The query is handed on to the wrapped array, so back is that array itself and its Release
  // counts there, not on the adapter.
  EXPECT_EQ(a2->QueryInterface(IID_IArray, reinterpret_cast<void**>(&back)), S_OK);
  EXPECT_EQ(back, static_cast<IArray*>(array));
  back->Release();
  void* none = nullptr;
  EXPECT_EQ(a2->QueryInterface(IID_IArrayNum, &none), E_NOINTERFACE);
  EXPECT_EQ(a2->QueryInterface(IID_IArray2, nullptr), kBadArg);

  EXPECT_EQ(a2->Release(), 0u);
  EXPECT_EQ(array->RefCount(), 1u);
  array->Release();
}

TEST(Array2OI, VariantsOverTheInterfaceArray) {
  auto* array = new FakeArray;
  IArray2* a2 = nullptr;
  ASSERT_EQ(Array2OI::Create(array, &a2), S_OK);
  Item *x = new Item, *y = new Item, *z = new Item;
  VARIANT vx = Unk(x), vy = Unk(y), vz = Unk(z);
  // The adapter takes the interface pointer out of the variant and stores that. After Add(x) and
  // InsertAt(0, y) the array is {y, x}, which is why x is found at 1.
  EXPECT_EQ(a2->Add(&vx), S_OK);
  EXPECT_EQ(a2->InsertAt(0, &vy), S_OK);
  int n = 0;
  EXPECT_EQ(a2->GetCount(&n), S_OK);
  EXPECT_EQ(n, 2);
  int at = -2;
  EXPECT_EQ(a2->Find(&vx, &at), S_OK);
  EXPECT_EQ(at, 1);

  VARIANT got;
  EXPECT_EQ(a2->GetAt(0, &got), S_OK);
  EXPECT_EQ(got.vt, VT_UNKNOWN);
  EXPECT_EQ(got.punkVal, static_cast<IUnknown*>(y));
  EXPECT_EQ(y->RefCount(), 2u);  // the variant holds the array's reference
  VariantClear(&got);
  EXPECT_EQ(y->RefCount(), 1u);

  // Replaces the entry in place: {y, x} becomes {z, x}, and SetCount(1) then cuts it to {z}.
  // Growing is refused, and the array underneath accepts no null entries that could fill the gap.
  EXPECT_EQ(a2->SetAt(0, &vz), S_OK);
  EXPECT_EQ(array->items, (std::vector<IUnknown*>{z, x}));
  EXPECT_EQ(a2->SetCount(1), S_OK);
  EXPECT_EQ(array->items, (std::vector<IUnknown*>{z}));
  EXPECT_EQ(a2->SetCount(3), E_NOTIMPL);
  EXPECT_EQ(a2->InsertNew(0, 0), E_NOTIMPL);

  // A valid variant without an interface pointer; Add and SetAt must turn it down as a bad
  // argument.
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 3;
  const struct {
    HRESULT got, want;
  } cases[] = {
      {a2->GetCount(nullptr), kBadArg},  {a2->GetAt(0, nullptr), kBadArg},  {a2->GetAt(1, &got), kBadIndex},
      {a2->Add(&number), kBadArg},       {a2->Add(nullptr), kBadArg},       {a2->InsertAt(2, &vx), kBadIndex},
      {a2->SetAt(1, &vx), kBadIndex},    {a2->SetAt(0, &number), kBadArg},  {a2->RemoveAt(1), kBadIndex},
      {a2->Find(&vx, nullptr), kBadArg}, {a2->SetCount(-1), kBadArg},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // None of the refused calls may leave a trace. SetAt with a bad variant in particular must not
  // remove the old entry before it checks the new one.
  EXPECT_EQ(array->items, (std::vector<IUnknown*>{z}));
  EXPECT_EQ(a2->RemoveAll(), S_OK);
  EXPECT_TRUE(array->items.empty());

  a2->Release();
  array->Release();
  // The array never held references to the items, so each still has just the one from its
  // creation.
  x->Release();
  y->Release();
  z->Release();
}

// ---------------------------------------------------------------- Dictionary as IDictionary_Ovo
TEST(DictionaryOvo, ValuesOfEveryKind) {
  Dictionary dict;
  // Needed because the dictionary is a local variable: the last Release must only lower the count.
  dict.SetByVal(true);
  IDictionary_Ovo* d = nullptr;
  ASSERT_EQ(dict.QueryInterface(IID_IDictionary_Ovo, reinterpret_cast<void**>(&d)), S_OK);
  // Leads from the interface back to the dictionary that carries it, which is how native code gets
  // at a dictionary passed in over COM.
  EXPECT_EQ(Dictionary::GetInverse(d), &dict);
  char k[] = "k";

  EXPECT_EQ(d->SetInt(k, 5), S_OK);
  int i = 0;
  EXPECT_EQ(d->GetInt(k, &i), S_OK);
  EXPECT_EQ(i, 5);
  double x = 1.0;
  EXPECT_EQ(d->GetDouble(k, &x), S_OK);  // an int reads as a double
  EXPECT_EQ(x, 5.0);
  BSTR s = nullptr;
  // A value of the wrong kind gives S_FALSE, which still counts as success for SUCCEEDED. Callers
  // must compare with S_OK before they use the output.
  EXPECT_EQ(d->GetString(k, &s), S_FALSE);
  EXPECT_EQ(s, nullptr);
  ThreeState_Ovo t = ::falseOvo;
  EXPECT_EQ(d->Get3State(k, &t), S_FALSE);  // 5 is no three-state value

  EXPECT_EQ(d->Set3State(k, ::unknownOvo), S_OK);
  EXPECT_EQ(d->Get3State(k, &t), S_OK);
  EXPECT_EQ(t, ::unknownOvo);

  // The dictionary holds text in the ANSI code page, so the euro sign is byte 0x80 inside and
  // U+20AC outside. The BSTR is freed right after the call, so the dictionary must have its own
  // copy.
  BSTR euro = VynString::CStringToBSTR("\x80 5");
  EXPECT_EQ(d->SetString(k, euro), S_OK);
  ::SysFreeString(euro);
  EXPECT_EQ(dict.GetString("k"), "\x80 5");
  EXPECT_EQ(d->GetString(k, &s), S_OK);
  EXPECT_EQ(BstrView(s), std::u16string(u"\u20AC 5"));
  ::SysFreeString(s);

  EXPECT_EQ(d->SetBool(k, VARIANT_TRUE), S_OK);
  VARIANT_BOOL b = 0;
  EXPECT_EQ(d->GetBool(k, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(d->IsIn(k, eDictTypeBool, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(d->IsIn(k, eDictTypeDouble, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);

  int target = 0;
  // The address travels as an integer wide enough for a pointer; target is a local variable that
  // the dictionary must not free.
  EXPECT_EQ(d->SetPointer(k, reinterpret_cast<LONG_PTR>(&target)), S_OK);
  EXPECT_EQ(dict.GetPointer("k"), &target);

  auto* item = new Item;
  EXPECT_EQ(d->SetInterface(k, item), S_OK);
  // One reference from the test and one from the dictionary. GetInterface adds another for the
  // caller, given back just below.
  EXPECT_EQ(item->RefCount(), 2u);
  IUnknown* u = nullptr;
  EXPECT_EQ(d->GetInterface(k, &u), S_OK);
  EXPECT_EQ(u, static_cast<IUnknown*>(item));
  u->Release();
  VARIANT v = Unk(item);
  // The copied variant adds a reference and the replaced interface value gives one up, so the
  // count stays at 2. Remove later clears the variant and brings it to 1.
  EXPECT_EQ(d->SetVariant(k, &v), S_OK);  // replaces the interface value
  EXPECT_EQ(item->RefCount(), 2u);        // now held by the copied variant
  VARIANT out;
  EXPECT_EQ(d->GetVariant(k, &out), S_OK);
  EXPECT_EQ(out.punkVal, static_cast<IUnknown*>(item));
  VariantClear(&out);
  EXPECT_EQ(d->Remove(k), S_OK);
  // Removing a key that is no longer there is reported as S_FALSE, not as an error.
  EXPECT_EQ(d->Remove(k), S_FALSE);
  EXPECT_EQ(item->RefCount(), 1u);
  item->Release();

  // The key k has been removed by now, so kBadArg from GetInt shows that the null output is
  // checked before the key is looked up. The 2 lies outside the three states.
  for (HRESULT hr : {d->SetInt(nullptr, 1), d->GetInt(k, nullptr), d->GetCount(nullptr), d->IsIn(k, eDictTypeInt, nullptr),
                     d->Set3State(k, static_cast<ThreeState_Ovo>(2))})
    EXPECT_EQ(hr, kBadArg);
  EXPECT_EQ(d->Release(), 0u);  // held by value: not deleted
  // Reading dict after its last Release is valid only because it is held by value. The count of 0
  // also shows that the refused calls stored nothing.
  EXPECT_EQ(dict.GetCount(), 0);
}

TEST(DictionaryOvo, CopiesHaveTheirOwnInterface) {
  Dictionary a;
  a.SetInt("n", 1);
  // The copy must not take over the source's interface part or reference count. If it did,
  // GetInverse would lead to a, and references taken on b would be counted there.
  Dictionary b(a);
  b.SetByVal(true);
  IDictionary_Ovo* d = nullptr;
  ASSERT_EQ(b.QueryInterface(IID_IDictionary_Ovo, reinterpret_cast<void**>(&d)), S_OK);
  EXPECT_EQ(Dictionary::GetInverse(d), &b);
  EXPECT_EQ(b.GetRefCount(), 1);
  EXPECT_EQ(a.GetRefCount(), 0);
  d->Release();
}

// An object counting the references the range wrapper holds on it.
struct RangeKeeper : IUnknown {
  LONG refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Only counts and never deletes, since the keeper is a local variable; the test's own reference
  // is the 1 that refs starts with.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
};

TEST(RangeR1OI, ReadsAndWritesTheAttachedRangeAndHoldsItsKeeper) {
  RangeR1 range(2.0, 9.0);
  RangeKeeper keeper;
  // The wrapper keeps a pointer to the range, not its values. The keeper stands for the object
  // that owns the range, and the reference on it keeps that owner alive as long as the wrapper.
  auto* w = new RangeR1OI(&range, &keeper);
  EXPECT_EQ(keeper.refs, 2);
  IRange* r = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IRange, reinterpret_cast<void**>(&r)), S_OK);
  double lo = 0, hi = 0;
  ASSERT_EQ(r->GetMin(&lo), S_OK);
  ASSERT_EQ(r->GetMax(&hi), S_OK);
  EXPECT_EQ(lo, 2.0);
  EXPECT_EQ(hi, 9.0);
  EXPECT_EQ(r->GetMin(nullptr), kBadArg);
  range.Set(3.0, 4.0);  // attached, not a copy
  ASSERT_EQ(r->GetMax(&hi), S_OK);
  EXPECT_EQ(hi, 4.0);
  // Writing goes through the same pointer, so the new limits appear in the local range at once.
  ASSERT_EQ(r->Set(-1.0, 5.0), S_OK);
  EXPECT_EQ(range.GetMin(), -1.0);
  EXPECT_EQ(range.GetMax(), 5.0);
  void* native = nullptr;
  ASSERT_EQ(r->QueryInterface(IID_NativeObject, &native), S_OK);
  EXPECT_EQ(native, w);
  r->Release();  // the last reference: the wrapper goes and lets the keeper go
  EXPECT_EQ(keeper.refs, 1);
}

TEST(RangeR1OI, WithoutARangeEveryMethodFails) {
  auto* w = new RangeR1OI(nullptr, nullptr);
  IRange* r = nullptr;
  ASSERT_EQ(w->QueryInterface(IID_IRange, reinterpret_cast<void**>(&r)), S_OK);
  double v = 7;
  EXPECT_EQ(r->GetMin(&v), kNoObject);
  EXPECT_EQ(r->GetMax(&v), kNoObject);
  EXPECT_EQ(r->Set(0, 1), kNoObject);
  // A failed read leaves the output as the caller set it, so the 7 survives both calls.
  EXPECT_EQ(v, 7);
  r->Release();
}
