// Record arrays and record sets as their clients use them: through IData,
// IDataMods, IRecordSet, IDataTable, IArray, IArray_Ovo and IArray2, with
// the references each call takes and gives back, and the objects freed
// exactly once.
#include <gtest/gtest.h>

#include <string>

#include "scene/records/RecordSet.h"
#include "tests/support/LeakCheck.h"
#include "tests/support/Variants.h"

using namespace Ovo;

namespace {

// A COM object that counts its references and deletes itself at 0.
class Counted : public IUnknown {
 public:
  // Constructor and destructor keep this equal to the number of instances that exist, so a test
  // can see that the last Release really deleted an object. It is shared by the whole process, so
  // the tests that read it set it to 0 first.
  static int alive;
  Counted() { ++alive; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refs); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = --m_refs;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  LONG Refs() const { return m_refs; }

 private:
  virtual ~Counted() { --alive; }
  // The creator holds the first reference, so an object put into one array slot reads 2 until the
  // creator releases its own.
  LONG m_refs = 1;
};
int Counted::alive = 0;

// The pointer carries the reference QueryInterface added, which the caller must release. The cast
// starts from void*, so it is right only when iid is the identifier of I.
template <class I>
I* Query(IUnknown* from, REFIID iid) {
  void* p = nullptr;
  EXPECT_EQ(from->QueryInterface(iid, &p), S_OK);
  return static_cast<I*>(p);
}

// Takes over the BSTR and frees it, so the caller must not use it afterwards. SysStringLen gives 0
// for null, so a null BSTR also becomes an empty string. Each UTF-16 unit is narrowed to one char,
// which keeps ASCII text only.
std::string FromBstr(BSTR b) {
  std::string out;
  for (UINT i = 0; i < SysStringLen(b); ++i) out.push_back(static_cast<char>(b[i]));
  SysFreeString(b);
  return out;
}

// A record set of (double, string) made and held through IDataTable.
struct SetClient {
  SetClient() {
    auto* set = new RecordSet;  // count 1, handed to the table part below
    table = Query<IDataTable>(static_cast<IData*>(&set->m_xVynData), IID_IDataTable);
    // The query raised the count to 2; dropping the creator's reference leaves table as the sole
    // owner.
    set->Release();
    EXPECT_EQ(table->InsertField(0, eDataTypeDouble), S_OK);
    EXPECT_EQ(table->InsertField(1, eDataTypeString), S_OK);
    records = Query<IRecordSet>(table, IID_IRecordSet);
    data = Query<IData>(table, IID_IData);
    mods = Query<IDataMods>(table, IID_IDataMods);
  }
  // Gives back the four references the constructor kept. The table goes last and must reach 0, so
  // a call in the test body that kept or lost a reference shows up here.
  ~SetClient() {
    mods->Release();
    data->Release();
    records->Release();
    EXPECT_EQ(table->Release(), 0u);
  }
  IDataTable* table = nullptr;
  IRecordSet* records = nullptr;
  IData* data = nullptr;
  IDataMods* mods = nullptr;
};

}  // namespace

TEST(RecordSetClient, NewRecordsReadDefaultsAndIndicesAreChecked) {
  SetClient c;
  EXPECT_EQ(c.records->InsertRecordAt(0), S_OK);
  // An index equal to the count appends, so 1 is accepted with one record present; with two
  // present, 3 would leave a gap and is refused.
  EXPECT_EQ(c.records->InsertRecordAt(1), S_OK);
  EXPECT_EQ(c.records->InsertRecordAt(3), kOiBadIndex);
  int count = 0;
  EXPECT_EQ(c.data->GetRecordCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  for (int r = 0; r < 2; ++r) {
    double d = 1.0;
    EXPECT_EQ(c.data->GetDoubleAt(r, 0, &d), S_OK);
    EXPECT_EQ(d, 0.0);
    BSTR s = nullptr;
    EXPECT_EQ(c.data->GetStringAt(r, 1, &s), S_OK);
    EXPECT_EQ(FromBstr(s), "");
  }
  double d = 0;
  EXPECT_EQ(c.data->GetDoubleAt(2, 0, &d), kOiBadIndex);
  EXPECT_EQ(c.data->GetDoubleAt(0, 0, nullptr), kOiBadArgument);
  BSTR s = nullptr;
  EXPECT_EQ(c.data->GetStringAt(0, 0, &s), kOiBadArgument);  // not a string field
  EXPECT_EQ(c.data->GetStringAt(5, 1, &s), kOiBadIndex);
  EXPECT_EQ(s, nullptr);
  // Removal needs an existing record: with two records index 2 is refused here, although an
  // insertion would accept it as the end.
  EXPECT_EQ(c.records->RemoveRecordAt(2), kOiBadIndex);
  EXPECT_EQ(c.records->RemoveRecordAt(1), S_OK);
  EXPECT_EQ(c.data->GetRecordCount(&count), S_OK);
  EXPECT_EQ(count, 1);
}

TEST(RecordSetClient, WritesThroughDataModsAndVariants) {
  SetClient c;
  ASSERT_EQ(c.records->InsertRecordAt(0), S_OK);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = 2.5;
  EXPECT_EQ(c.mods->SetFieldAt(0, 0, &v), S_OK);
  double d = 0;
  EXPECT_EQ(c.data->GetDoubleAt(0, 0, &d), S_OK);
  EXPECT_EQ(d, 2.5);
  VARIANT text = ovotest::Bstr("caf\xC3\xA9");
  EXPECT_EQ(c.mods->SetFieldAt(0, 1, &text), S_OK);
  // The variant's string is freed before the read, so the text read back can only come from the
  // record's own copy.
  VariantClear(&text);
  BSTR s = nullptr;
  EXPECT_EQ(c.data->GetStringAt(0, 1, &s), S_OK);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(SysStringLen(s), 4u);
  EXPECT_EQ(s[3], u'\u00E9');
  SysFreeString(s);
  VARIANT i4 = ovotest::I4(3);
  EXPECT_EQ(c.mods->SetFieldAt(0, 0, &i4), kOiBadArgument);  // a double field
  VARIANT b = ovotest::Bool(true);
  EXPECT_EQ(c.mods->SetFieldAt(0, 0, &b), kOiCallNotImplemented);
  EXPECT_EQ(c.mods->SetFieldAt(0, 0, nullptr), kOiBadArgument);
}

TEST(RecordSetClient, DataModsSettersCheckTheRecordIndex) {
  SetClient c;
  ASSERT_EQ(c.records->InsertRecordAt(0), S_OK);
  // One record exists, so -1 lies below the range, 1 is the first index past it and 1000 is far
  // beyond.
  for (int index : {-1, 1, 1000}) {
    SCOPED_TRACE(index);
    char text[] = "x";
    EXPECT_EQ(c.mods->SetDoubleAt(index, 0, 1.0), kOiBadIndex);
    // Field 0 is a double, which alone would make SetLongAt answer kOiBadArgument; kOiBadIndex
    // shows that the record index is judged first.
    EXPECT_EQ(c.mods->SetLongAt(index, 0, 1), kOiBadIndex);
    EXPECT_EQ(c.mods->SetStringAt(index, 1, text), kOiBadIndex);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    EXPECT_EQ(c.mods->SetFieldAt(index, 0, &v), kOiBadIndex);
  }
}

TEST(RecordSetClient, FieldDescriptionsComeBackAsStrings) {
  SetClient c;
  char name[] = "width";
  EXPECT_EQ(c.table->SetFieldDescription(0, name), S_OK);
  BSTR s = nullptr;
  EXPECT_EQ(c.data->GetFieldDescription(0, &s), S_OK);
  EXPECT_EQ(FromBstr(s), "width");
  EXPECT_EQ(c.data->GetFieldDescription(2, &s), kOiBadIndex);
  EXPECT_EQ(c.data->GetFieldDescription(0, nullptr), kOiBadArgument);
  EDataType type = eDataTypeNULL;
  EXPECT_EQ(c.data->GetFieldType(1, &type), S_OK);
  EXPECT_EQ(type, eDataTypeString);
  // Unlike GetFieldDescription, an index past the two fields succeeds here and reports
  // eDataTypeNULL. The previous call left eDataTypeString in type, so the null type must have been
  // written by this one.
  EXPECT_EQ(c.data->GetFieldType(7, &type), S_OK);
  EXPECT_EQ(type, eDataTypeNULL);
  VARIANT v;
  EXPECT_EQ(c.data->GetFieldAt(0, 0, &v), kOiCallNotImplemented);
}

TEST(RecordSetClient, TableChangesKeepTheRecords) {
  SetClient c;
  ASSERT_EQ(c.records->InsertRecordAt(0), S_OK);
  ASSERT_EQ(c.mods->SetDoubleAt(0, 0, 4.0), S_OK);
  char text[] = "kept";
  ASSERT_EQ(c.mods->SetStringAt(0, 1, text), S_OK);
  // The long goes in between the two fields, which moves the string from field 1 to field 2; the
  // existing record gains a long that reads 0.
  ASSERT_EQ(c.table->InsertField(1, eDataTypeLong), S_OK);
  int count = 0;
  EXPECT_EQ(c.table->GetFieldCount(&count), S_OK);
  EXPECT_EQ(count, 3);
  LONG l = -1;
  EXPECT_EQ(c.data->GetLongAt(0, 1, &l), S_OK);
  EXPECT_EQ(l, 0);
  ASSERT_EQ(c.table->SetFieldSize(2, 8), S_OK);
  int size = 0;
  EXPECT_EQ(c.table->GetFieldSize(2, &size), S_OK);
  EXPECT_EQ(size, 8);
  ASSERT_EQ(c.table->DeleteField(0), S_OK);
  BSTR s = nullptr;
  EXPECT_EQ(c.data->GetStringAt(0, 1, &s), S_OK);
  EXPECT_EQ(FromBstr(s), "kept");
  EXPECT_EQ(c.table->GetFieldCount(nullptr), kOiBadArgument);
}

TEST(RecordSetClient, WithoutAnArrayEveryCallAnswersNoObject) {
  PtrArrayOI a(nullptr);
  a.SetByVal(true);
  int count = 0;
  // The inner array is null, and the interface parts answer that with kOiNoObject instead of
  // reaching through it; GetRecordRef, which returns a pointer, answers null.
  EXPECT_EQ(a.m_xVynData.GetRecordCount(&count), kOiNoObject);
  EXPECT_EQ(a.m_xDataMods.SetDoubleAt(0, 0, 1.0), kOiNoObject);
  EXPECT_EQ(a.m_xArray.GetCount(&count), kOiNoObject);
  EXPECT_EQ(a.m_xArray_Ovo.RemoveAll(), kOiNoObject);
  EXPECT_EQ(a.GetRecordRef(0), nullptr);
}

// ---------------------------------------------------------------- life cycle and references

TEST(RecordArrayClient, NativeObjectAddsAReferenceAndIsThePtrArray) {
  auto* a = new PtrArrayOI;
  // A plain array starts with no reference: the one from this query is the first, so the creator
  // has none to release, as it would with a RecordSet.
  IArray* array = Query<IArray>(static_cast<IData*>(&a->m_xVynData), IID_IArray);
  EXPECT_EQ(a->GetRefCount(), 1);
  void* p = nullptr;
  ASSERT_EQ(array->QueryInterface(IID_NativeObject, &p), S_OK);
  EXPECT_EQ(a->GetRefCount(), 2);
  // The void pointer is cast to CObject first and only then down to PtrArrayOI, so that the
  // compiler can adjust the address between base and derived class.
  auto* object = static_cast<CObject*>(p);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(PtrArrayOI)));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(DataSet)));
  EXPECT_EQ(static_cast<PtrArrayOI*>(object), a);
  static_cast<PtrArrayOI*>(object)->Release();
  // A non-null start value proves that the failing query itself clears the pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(array->QueryInterface(IID_IColor, &none), kOiNoInterface);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(array->QueryInterface(IID_IArray, nullptr), kOiBadArgument);
  EXPECT_EQ(array->Release(), 0u);
}

TEST(RecordArrayClient, RecordSetIsKindOfItsOwnClass) {
  auto* set = new RecordSet;
  void* p = nullptr;
  ASSERT_EQ(set->QueryInterface(IID_NativeObject, &p), S_OK);
  auto* object = static_cast<CObject*>(p);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(RecordSet)));
  EXPECT_EQ(set->GetRefCount(), 2);
  set->Release();
  EXPECT_EQ(set->Release(), 0u);
}

TEST(RecordArrayClient, InterfacesAreCountedInAndOutAndFreedOnce) {
  Counted::alive = 0;
  auto* a = new PtrArrayOI;  // as the control's generator makes it
  IArray* array = Query<IArray>(static_cast<IData*>(&a->m_xVynData), IID_IArray);
  auto* first = new Counted;
  auto* second = new Counted;
  EXPECT_EQ(array->Add(first), S_OK);
  // Inserting at 0 pushes first to index 1, which the GetAt and Find calls below rely on. Each
  // object now has its creator's reference and the array's, hence 2.
  EXPECT_EQ(array->InsertAt(0, second), S_OK);
  EXPECT_TRUE(a->IsObjectMode());
  EXPECT_EQ(first->Refs(), 2);
  EXPECT_EQ(second->Refs(), 2);
  IUnknown* got = nullptr;
  EXPECT_EQ(array->GetAt(1, &got), S_OK);
  EXPECT_EQ(got, first);
  EXPECT_EQ(first->Refs(), 3);  // GetAt hands out a reference
  got->Release();
  int index = 0;
  EXPECT_EQ(array->Find(first, &index), S_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(array->RemoveAt(0), S_OK);
  EXPECT_EQ(second->Refs(), 1);
  // Not finding an element is no failure: the call returns S_OK and reports -1.
  EXPECT_EQ(array->Find(second, &index), S_OK);
  EXPECT_EQ(index, -1);
  second->Release();
  EXPECT_EQ(Counted::alive, 1);
  first->Release();  // the array's reference is the last one now
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(array->Release(), 0u);
  EXPECT_EQ(Counted::alive, 0);
}

TEST(RecordArrayClient, ArgumentAndIndexChecksOfIArray) {
  auto* a = new PtrArrayOI;
  IArray* array = Query<IArray>(static_cast<IData*>(&a->m_xVynData), IID_IArray);
  auto* item = new Counted;
  EXPECT_EQ(array->InsertAt(1, item), kOiBadIndex);
  EXPECT_EQ(array->InsertAt(0, nullptr), kOiBadArgument);
  EXPECT_EQ(array->Add(nullptr), kOiBadArgument);
  EXPECT_EQ(array->InsertAt(0, item), S_OK);
  EXPECT_EQ(array->RemoveAt(1), kOiBadIndex);
  IUnknown* got = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(array->GetAt(1, &got), kOiBadIndex);
  EXPECT_EQ(array->GetAt(0, nullptr), kOiBadArgument);
  EXPECT_EQ(array->RemoveAt(0), S_OK);  // the last index
  int count = -1;
  EXPECT_EQ(array->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  item->Release();
  array->Release();
}

TEST(RecordArrayClient, ArrayOvoGetAtAddsNoReferenceAndSetAtSwapsThem) {
  Counted::alive = 0;
  auto* a = new PtrArrayOI;
  IArray_Ovo* array = Query<IArray_Ovo>(static_cast<IData*>(&a->m_xVynData), IID_IArray_Ovo);
  auto* first = new Counted;
  auto* second = new Counted;
  EXPECT_EQ(array->Add(first), S_OK);
  IUnknown* got = nullptr;
  // The pointer is borrowed here, unlike with IArray::GetAt: releasing it would take away the
  // array's own reference.
  EXPECT_EQ(array->GetAt(0, &got), S_OK);
  EXPECT_EQ(got, first);
  EXPECT_EQ(first->Refs(), 2);
  EXPECT_EQ(array->GetAt(0, nullptr), S_OK);
  EXPECT_EQ(array->GetCount(nullptr), S_OK);
  EXPECT_EQ(array->SetAt(0, second), S_OK);
  EXPECT_EQ(first->Refs(), 1);
  EXPECT_EQ(second->Refs(), 2);
  // With one element, SetAt needs an index below 1, while InsertAt would also take 1, the end.
  EXPECT_EQ(array->SetAt(1, first), kOiBadIndex);
  EXPECT_EQ(array->InsertAt(2, first), kOiBadIndex);
  EXPECT_EQ(array->Add(nullptr), S_OK);  // null elements are kept as they are
  int index = 0;
  EXPECT_EQ(array->Find(nullptr, &index), S_OK);
  EXPECT_EQ(index, 1);
  // SetAt already released the array's reference, so first is deleted here; second lives on in the
  // array until RemoveAll, which also has to pass over the null element.
  first->Release();
  second->Release();
  EXPECT_EQ(array->RemoveAll(), S_OK);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(array->Release(), 0u);
}

TEST(RecordArrayClient, AppendAndCopyOfItselfEnd) {
  Counted::alive = 0;
  auto* a = new PtrArrayOI;
  IArray_Ovo* array = Query<IArray_Ovo>(static_cast<IData*>(&a->m_xVynData), IID_IArray_Ovo);
  auto* item = new Counted;
  auto* other = new Counted;
  ASSERT_EQ(array->Add(item), S_OK);
  ASSERT_EQ(array->Add(other), S_OK);
  // From here the array holds the only references, so an element it releases too early is deleted.
  item->Release();
  other->Release();
  // The source grows while it is appended to itself. The call must stop after the two original
  // elements, giving item, other, item, other, and each object then has two references.
  EXPECT_EQ(array->Append(array), S_OK);
  int count = 0;
  EXPECT_EQ(array->GetCount(&count), S_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(item->Refs(), 2);
  // Source and target are the same array, so clearing the target before reading the source would
  // delete both objects. The live count of 2 and the element at index 3 show that they survive.
  EXPECT_EQ(array->Copy(array), S_OK);
  EXPECT_EQ(array->GetCount(&count), S_OK);
  EXPECT_EQ(count, 4);
  IUnknown* got = nullptr;
  EXPECT_EQ(array->GetAt(3, &got), S_OK);
  EXPECT_EQ(got, other);
  EXPECT_EQ(Counted::alive, 2);
  EXPECT_EQ(array->Copy(nullptr), kOiBadArgument);
  EXPECT_EQ(array->Append(nullptr), kOiBadArgument);
  EXPECT_EQ(array->Release(), 0u);
  EXPECT_EQ(Counted::alive, 0);
}

TEST(RecordArrayClient, CopyFromAnotherArrayTakesItsOwnReferences) {
  Counted::alive = 0;
  auto* a = new PtrArrayOI;
  auto* b = new PtrArrayOI;
  IArray_Ovo* from = Query<IArray_Ovo>(static_cast<IData*>(&a->m_xVynData), IID_IArray_Ovo);
  IArray_Ovo* to = Query<IArray_Ovo>(static_cast<IData*>(&b->m_xVynData), IID_IArray_Ovo);
  auto* item = new Counted;
  ASSERT_EQ(from->Add(item), S_OK);
  // Both arrays hold the same object, so Copy drops one reference to it and takes another; the
  // count stays at 2, one for each array, with the creator's gone.
  ASSERT_EQ(to->Add(item), S_OK);
  item->Release();
  EXPECT_EQ(to->Copy(from), S_OK);
  EXPECT_EQ(item->Refs(), 2);
  EXPECT_EQ(from->Release(), 0u);
  EXPECT_EQ(item->Refs(), 1);
  EXPECT_EQ(to->Release(), 0u);
  EXPECT_EQ(Counted::alive, 0);
}

TEST(RecordArrayClient, RecordsAndInterfacesDoNotMix) {
  auto* set = new RecordSet;
  ASSERT_EQ(set->InsertField(0, eDataTypeLong), S_OK);
  IArray* array = Query<IArray>(static_cast<IData*>(&set->m_xVynData), IID_IArray);
  // The array pointer now keeps the set alive; set is still used below as a plain pointer, valid
  // until array is released.
  set->Release();
  auto* item = new Counted;
  // A record set never takes interfaces, even while empty.
  EXPECT_EQ(array->Add(item), kOiNoObject);
  EXPECT_EQ(item->Refs(), 1);
  ASSERT_EQ(set->InsertRecordAt(0), S_OK);
  IUnknown* got = nullptr;
  EXPECT_EQ(array->GetAt(0, &got), kOiNoObject);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(array->RemoveAt(0), kOiNoObject);
  // Emptying frees the records the set made.
  EXPECT_EQ(array->RemoveAll(), S_OK);
  EXPECT_EQ(set->GetRecordCount(), 0u);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
  array->Release();

  // A plain array holding interfaces makes no records, and takes records
  // again once it is empty.
  auto* a = new PtrArrayOI;
  ASSERT_EQ(a->InsertField(0, eDataTypeLong), S_OK);
  IArray* objects = Query<IArray>(static_cast<IData*>(&a->m_xVynData), IID_IArray);
  ASSERT_EQ(objects->Add(item), S_OK);
  EXPECT_EQ(a->AddRecord(), PtrArrayOI::kNoRecord);
  EXPECT_EQ(a->GetLongAt(0, 0), DataSet::kBadLong);
  LONG l = 0;
  // The interface call returns S_OK even though there is no record to read; the failure shows only
  // in the value, kBadLong.
  EXPECT_EQ(a->m_xVynData.GetLongAt(0, 0, &l), S_OK);
  EXPECT_EQ(l, static_cast<LONG>(DataSet::kBadLong));
  // Emptying ends the object mode, so a record can be added next, and that record in turn makes
  // the array refuse interfaces.
  EXPECT_EQ(objects->RemoveAll(), S_OK);
  EXPECT_EQ(a->AddRecord(), 0);
  EXPECT_EQ(objects->Add(item), kOiNoObject);
  item->Release();
  EXPECT_EQ(objects->Release(), 0u);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

TEST(RecordArrayClient, Array2AdaptorWorksOverTheArray) {
  auto* a = new PtrArrayOI;
  IArray2* array2 = Query<IArray2>(static_cast<IData*>(&a->m_xVynData), IID_IArray2);
  ASSERT_NE(array2, nullptr);
  EXPECT_EQ(a->GetRefCount(), 1);  // the adaptor's reference
  auto* item = new Counted;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = item;
  EXPECT_EQ(array2->Add(&v), S_OK);
  int count = 0;
  EXPECT_EQ(array2->GetCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  item->Release();
  EXPECT_EQ(array2->Release(), 0u);
}

namespace {
// Frees the records it is given and counts the calls.
class FreeingManager : public ITypeManager {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
  HRESULT STDMETHODCALLTYPE FreeRecords(CPtrArray* array, const CString& typeName) override {
    ++calls;
    name = static_cast<const char*>(typeName);
    for (INT_PTR i = 0; i < array->GetSize(); ++i) delete[] static_cast<unsigned char*>(array->GetAt(i));
    return S_OK;
  }
  LONG refs = 1;
  int calls = 0;
  std::string name;
};
}  // namespace

TEST(RecordArrayClient, NamedRecordsAreFreedByTheTypeManager) {
  FreeingManager manager;
  {
    auto* a = new PtrArrayOI;
    ASSERT_EQ(a->InsertField(0, eDataTypeDouble), S_OK);
    ASSERT_EQ(a->AddRecord(), 0);
    // The added reference is handed to the array with AttachTypeManager and given back when the
    // array is deleted, which brings refs from 2 to 1.
    manager.AddRef();
    a->AttachTypeManager(&manager);
    a->SetTypeName("Node");
    // The new array has no reference yet; one is added so that the Release after it reaches 0 and
    // deletes the array.
    a->AddRef();
    EXPECT_EQ(a->Release(), 0u);
  }
  EXPECT_EQ(manager.calls, 1);
  EXPECT_EQ(manager.name, "Node");
  EXPECT_EQ(manager.refs, 1);
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}
