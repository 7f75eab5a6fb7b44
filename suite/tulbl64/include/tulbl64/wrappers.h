// Small COM wrappers of the base library, on the wrapper rules of the
// kernel's libraries: a wrapper is a RefObj whose interfaces are nested parts
// (X plus the interface name without its I) forwarding QueryInterface,
// AddRef and Release to the wrapper. A wrapper made with new has the count
// 0; its creator's first QueryInterface makes it 1 and hands that reference
// on; the last Release deletes it. A null out pointer gives 0x8002000F, an
// index out of range 0x8002000B, a missing wrapped object 0x8000FFFF.
//
// - ObjectOvoOI: IObject_Ovo over an ObjectOvo (holds a reference on it).
// - TypeBasicOI: ITypeBasic_Tul reporting one object type.
// - NumArrayOI: IArrayNum over an array of doubles.
// - Array2OI: IArray2 over an IArray (holds a reference on it).
// - RangeR1OI: IRange over a RangeR1 it is attached to (not owned).
#pragma once

#include "platform/afxcoll.h"
#include "talvane.h"
#include "tulbl64/modules.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulbl64/ranges.h"

OVO_NAMESPACE_BEGIN

class ObjectOvoOI : public RefObj {
 public:
  // Holds one reference on the object (none for null) until destroyed.
  explicit ObjectOvoOI(ObjectOvo* object = nullptr);
  ObjectOvoOI(const ObjectOvoOI&) = delete;
  ObjectOvoOI& operator=(const ObjectOvoOI&) = delete;
  ~ObjectOvoOI() override;

  // IObject_Ovo and IUnknown: the part; IID_NativeObject: this wrapper
  // without a reference.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ObjectOvo* GetObjectOvo() const { return m_pObject; }
  // The wrapper behind an IObject_Ovo of this class; null for null or for
  // another implementation.
  static ObjectOvoOI* GetInverse(IObject_Ovo* object);

  // Methods: without an object 0x8000FFFF. Dictionaries passed in must be
  // base-library dictionaries (Dictionary's IDictionary_Ovo), else
  // 0x8002000F; a null dictionary is passed on as null.
  // - IsSame(other, filter, same): ObjectOvo::IsSame with the object behind
  //   other (null when other is not of this class).
  // - Copy(source, filter): ObjectOvo::Copy from the object behind source
  //   (null or foreign source 0x8002000F).
  // - Clone(copy): a new wrapper over ObjectOvo::Clone(); 0x80004001 when the
  //   object gives no clone.
  // - execute(operation, context, success): ObjectOvo::Execute(operation,
  //   dictionary); success (when not null) -1 for true, else 0; S_OK.
  // - GetHash: the low 32 bits of the object's address.
  // - IsEqual(other, equal): -1 when other wraps the same object.
  class XObject_Ovo : public IObject_Ovo {
   public:
    explicit XObject_Ovo(ObjectOvoOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE IsSame(IObject_Ovo* other, IDictionary_Ovo* filter, ThreeState_Ovo* same) override;
    HRESULT STDMETHODCALLTYPE Copy(IObject_Ovo* source, IDictionary_Ovo* filter) override;
    HRESULT STDMETHODCALLTYPE Clone(IObject_Ovo** copy) override;
    HRESULT STDMETHODCALLTYPE execute(char* operation, IDictionary_Ovo* context, VARIANT_BOOL* success) override;
    HRESULT STDMETHODCALLTYPE GetHash(int* hash) override;
    HRESULT STDMETHODCALLTYPE IsEqual(IObject_Ovo* other, VARIANT_BOOL* equal) override;

   private:
    friend class ObjectOvoOI;
    ObjectOvoOI* m_pOwner;
  } m_xObject_Ovo{this};

 private:
  ObjectOvo* m_pObject;
};

class TypeBasicOI : public RefObj {
 public:
  explicit TypeBasicOI(int objectType = eObjTypeNULL) : m_nType(objectType) {}
  TypeBasicOI(const TypeBasicOI&) = delete;
  TypeBasicOI& operator=(const TypeBasicOI&) = delete;
  ~TypeBasicOI() override = default;

  // ITypeBasic_Tul and IUnknown: the part.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  int GetType() const { return m_nType; }
  // The enumerator's name ("eObjTypeArc" for 12); empty for a value outside
  // the enumeration.
  static const char* GetTypeName(int objectType);

  // GetObjectType(type), IsType(type, same) (-1 or 0), GetTypeName(name)
  // (a new BSTR).
  class XTypeBasic_Tul : public ITypeBasic_Tul {
   public:
    explicit XTypeBasic_Tul(TypeBasicOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetObjectType(EObjectType* type) override;
    HRESULT STDMETHODCALLTYPE IsType(EObjectType type, VARIANT_BOOL* same) override;
    HRESULT STDMETHODCALLTYPE GetTypeName(BSTR* name) override;

   private:
    TypeBasicOI* m_pOwner;
  } m_xTypeBasic_Tul{this};

 private:
  int m_nType;
};

using CArrayDouble = CArray<double, double>;

class NumArrayOI : public RefObj {
 public:
  // No array.
  NumArrayOI() = default;
  // A new empty array, owned (the flag does not matter).
  explicit NumArrayOI(bool create);
  // The given array, owned when own is true.
  explicit NumArrayOI(CArrayDouble* array, bool own = false) : m_pArray(array), m_bOwns(array && own) {}
  NumArrayOI(const NumArrayOI&) = delete;
  NumArrayOI& operator=(const NumArrayOI&) = delete;
  ~NumArrayOI() override;

  // IArrayNum and IUnknown: the part; IID_NativeObject: this wrapper without
  // a reference.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  // The array that the owner fills (null when there is none).
  CArrayDouble* GetArray() const { return m_pArray; }
  bool OwnsArray() const { return m_bOwns; }

  // Without an array every method answers 0x8000FFFF; index arguments run
  // over 0..count-1, InsertAt's over 0..count. SetCount with a negative
  // count 0x8002000F; new entries are 0.
  class XArrayNum : public IArrayNum {
   public:
    explicit XArrayNum(NumArrayOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE SetCount(int count) override;
    HRESULT STDMETHODCALLTYPE GetAt(int index, double* value) override;
    HRESULT STDMETHODCALLTYPE SetAt(int index, double value) override;
    HRESULT STDMETHODCALLTYPE InsertAt(int index, double value) override;
    HRESULT STDMETHODCALLTYPE RemoveAt(int index) override;
    HRESULT STDMETHODCALLTYPE Add(double value) override;
    HRESULT STDMETHODCALLTYPE RemoveAll() override;

   private:
    NumArrayOI* m_pOwner;
  } m_xArrayNum{this};

 private:
  CArrayDouble* m_pArray = nullptr;
  bool m_bOwns = false;
};

class Array2OI : public RefObj {
 public:
  // A new adaptor over the array, queried for IArray2 into out (count 1,
  // held by the caller). Null out 0x8002000F; null array 0x8002000F with
  // out null.
  static HRESULT Create(IArray* array, IArray2** out);
  static HRESULT Create(IArray* array, void** out);

  // Holds one reference on the array until destroyed.
  explicit Array2OI(IArray* array);
  Array2OI(const Array2OI&) = delete;
  Array2OI& operator=(const Array2OI&) = delete;
  ~Array2OI() override;

  // IArray2: the part; every other id is the wrapped array's (the adaptor
  // has the array's identity).
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  IArray* GetArray() const { return m_pArray; }

  // Values are interfaces: VT_UNKNOWN or VT_DISPATCH (other types
  // 0x8002000F); GetAt gives VT_UNKNOWN with the reference the array added.
  // SetAt replaces the entry; SetCount only shortens (a longer count needs
  // entries the array cannot make: 0x80004001); InsertNew 0x80004001.
  class XArray2 : public IArray2 {
   public:
    explicit XArray2(Array2OI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetAt(int index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE InsertAt(int index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE RemoveAt(int index) override;
    HRESULT STDMETHODCALLTYPE Add(VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE Find(VARIANT* value, int* index) override;
    HRESULT STDMETHODCALLTYPE InsertNew(int type, int index) override;
    HRESULT STDMETHODCALLTYPE SetCount(int count) override;
    HRESULT STDMETHODCALLTYPE SetAt(int index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE RemoveAll() override;

   private:
    Array2OI* m_pOwner;
  } m_xArray2{this};

 private:
  IArray* m_pArray;
};

class RangeR1OI : public RefObj {
 public:
  // Over the range, which stays its holder's (null: no range). The wrapper
  // holds one reference on keeper (none for null) until destroyed: the
  // object that holds the range, so that the range outlives the wrapper.
  RangeR1OI(RangeR1* range, IUnknown* keeper);
  RangeR1OI(const RangeR1OI&) = delete;
  RangeR1OI& operator=(const RangeR1OI&) = delete;
  ~RangeR1OI() override;

  // IRange and IUnknown: the part; IID_NativeObject: this wrapper without a
  // reference.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  RangeR1* GetRange() const { return m_pRange; }

  // Without a range every method answers 0x8000FFFF. GetMin / GetMax: a
  // null out pointer 0x8002000F. Set(minimum, maximum): RangeR1::Set (the
  // ends as given, flags kept).
  class XRange : public IRange {
   public:
    explicit XRange(RangeR1OI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetMin(double* value) override;
    HRESULT STDMETHODCALLTYPE GetMax(double* value) override;
    HRESULT STDMETHODCALLTYPE Set(double minimum, double maximum) override;

   private:
    RangeR1OI* m_pOwner;
  } m_xRange{this};

 private:
  RangeR1* m_pRange;
  IUnknown* m_pKeeper;
};

OVO_NAMESPACE_END
