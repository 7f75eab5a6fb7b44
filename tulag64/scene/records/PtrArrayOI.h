// A record table on an array of pointers, published through COM: typed
// records (IData to read, IDataMods to write) and a plain list of interface
// pointers (IArray, IArray_Ovo, and IArray2 through the base library's
// adaptor).
//
// Modes. The elements are either records (record mode: blocks of the
// table's record length that the array allocated and frees) or interface
// pointers (object mode: each holds one reference that the array took when
// the element went in and gives back when it goes out). An empty array takes
// the mode of its first element: an interface inserted through IArray or
// IArray_Ovo switches it to object mode, a record (AddRecord) to record mode.
// Interfaces are refused (0x8000FFFF) while the array holds records, and
// records while it holds interfaces; a record set never holds interfaces.
// In object mode there are no records: GetRecordRef answers null, so typed
// access answers its failure values.
//
// Reference counts: a wrapper made with new has the count 0 (see
// ComWrapper.h); the last Release removes the elements as the mode says and
// then deletes the wrapper, with its array when it owns it.
//
// Indices: records and elements run over 0..count-1 (insertion over
// 0..count); a bad index gives 0x8002000B, a null pointer 0x8002000F, no
// array 0x8000FFFF.
#pragma once

#include <vector>

#include "platform/afxcoll.h"
#include "scene/records/DataSet.h"

OVO_NAMESPACE_BEGIN

// Frees records of a named type on behalf of a record array.
struct ITypeManager : public IUnknown {
  // Frees the records of the array that are of the named type (the array
  // empties itself afterwards).
  virtual HRESULT STDMETHODCALLTYPE FreeRecords(CPtrArray* array, const CString& typeName) = 0;
};

class PtrArrayOI : public DataSet {
  DECLARE_DYNAMIC(PtrArrayOI)
 public:
  // Returned by AddRecord when it cannot add one.
  static constexpr long long kNoRecord = 0xFFFFFFFFLL;

  // Its own empty array, owned; record mode.
  PtrArrayOI();
  // The given array, owned only when `own` is true.
  explicit PtrArrayOI(CPtrArray* array, bool own = false);
  // Two wrappers over one array would free it twice; copies are not offered.
  PtrArrayOI(const PtrArrayOI&) = delete;
  PtrArrayOI& operator=(const PtrArrayOI&) = delete;
  // When it owns the array: the records are freed or the interfaces
  // released, then the array is deleted. Releases the type manager.
  ~PtrArrayOI() override;

  // Null out pointer 0x8002000F (the out pointer is cleared first). IData
  // and IUnknown: XVynData; IArray_Ovo, IArray, IDataMods: their parts;
  // IArray2: a new base-library adaptor over XArray; IID_NativeObject: this
  // object with a reference added; anything else 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  // The call that will delete the object removes the elements first.
  ULONG Release() override;

  // Storing: the descriptors (DataSet form), the record count (32 bits) and
  // each record's bytes (none in object mode). Loading reads everything into
  // temporaries and then replaces the elements; reference pointers in the
  // loaded records are null. Throws CArchiveException (endOfFile for a count
  // larger than the stream, badIndex for records of length 0, those of
  // DataSet) with the object unchanged, and genericException without an
  // array.
  void Serialize(CArchive& ar) override;
  // Null without an array or in object mode; the class library's
  // invalid-argument exception for an index outside 0..count-1.
  void* GetRecordRef(unsigned long long index) override;
  unsigned long long GetRecordCount() override;

  // Frees the records (through the type manager when a type name is set) or
  // releases the interfaces, and empties the array.
  void RemoveElements();
  // A new default record at the end and its index; kNoRecord without an
  // array, with a record length of 0 or while the array holds interfaces.
  long long AddRecord();
  // Puts a new default record into every slot, freeing the record a slot
  // held; nothing without slots, a record length of 0 or in object mode.
  void CreateRecords();
  // Takes over one reference handed by the caller (releasing the one held).
  void AttachTypeManager(ITypeManager* manager);
  void SetTypeName(const CString& name) { m_strTypeName = name; }

  CPtrArray* GetArray() const { return m_pArray; }
  bool IsObjectMode() const { return m_bObjectMode; }

  // IData. Every method but GetFieldAt: null out pointer 0x8002000F, then
  // no array 0x8000FFFF. GetFieldAt is not implemented (120).
  class XVynData : public IData {
   public:
    explicit XVynData(PtrArrayOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetRecordCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetFieldCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetFieldAt(int Index, int field, VARIANT* data) override;
    HRESULT STDMETHODCALLTYPE GetDoubleAt(int Index, int field, double* data) override;
    HRESULT STDMETHODCALLTYPE GetLongAt(int Index, int field, LONG* data) override;
    HRESULT STDMETHODCALLTYPE GetStringAt(int Index, int field, BSTR* string) override;
    HRESULT STDMETHODCALLTYPE GetFieldType(int field, EDataType* type) override;
    // Bad field 0x8002000B; else a new BSTR of the description.
    HRESULT STDMETHODCALLTYPE GetFieldDescription(int field, BSTR* descript) override;

   private:
    PtrArrayOI* m_pOwner;
  } m_xVynData{this};

  // IArray: GetAt adds a reference to what it hands out.
  class XArray : public IArray {
   public:
    explicit XArray(PtrArrayOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    // A null element 0x8000FFFF with the out pointer null.
    HRESULT STDMETHODCALLTYPE GetAt(int index, IUnknown** item) override;
    // Null item 0x8002000F.
    HRESULT STDMETHODCALLTYPE InsertAt(int index, IUnknown* item) override;
    HRESULT STDMETHODCALLTYPE RemoveAt(int index) override;
    HRESULT STDMETHODCALLTYPE Add(IUnknown* item) override;
    // -1 when absent.
    HRESULT STDMETHODCALLTYPE Find(IUnknown* item, int* index) override;
    // RemoveElements.
    HRESULT STDMETHODCALLTYPE RemoveAll() override;

   private:
    PtrArrayOI* m_pOwner;
  } m_xArray{this};

  // IDataMods: an index outside 0..count-1 0x8002000B; no array 0x8000FFFF.
  class XDataMods : public IDataMods {
   public:
    explicit XDataMods(PtrArrayOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // VT_R8 a double; VT_I4, VT_INT, VT_UINT a long; VT_BSTR a string in the
    // ANSI code page; other types 120; null data 0x8002000F.
    HRESULT STDMETHODCALLTYPE SetFieldAt(int Index, int field, VARIANT* data) override;
    HRESULT STDMETHODCALLTYPE SetDoubleAt(int Index, int field, double data) override;
    HRESULT STDMETHODCALLTYPE SetLongAt(int Index, int field, LONG data) override;
    HRESULT STDMETHODCALLTYPE SetStringAt(int Index, int field, char* string) override;

   private:
    HRESULT Check(int index);
    PtrArrayOI* m_pOwner;
  } m_xDataMods{this};

  // IArray_Ovo: GetAt hands out the element without a reference; null
  // elements are allowed; GetCount and GetAt with a null out pointer answer
  // success. Copy and Append take the other array's elements (and a
  // reference on each) before they change anything, so the array may be
  // given itself.
  class XArray_Ovo : public IArray_Ovo {
   public:
    explicit XArray_Ovo(PtrArrayOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetAt(int Index, IUnknown** val) override;
    HRESULT STDMETHODCALLTYPE SetAt(int Index, IUnknown* val) override;
    HRESULT STDMETHODCALLTYPE InsertAt(int indexAt, IUnknown* val) override;
    HRESULT STDMETHODCALLTYPE Add(IUnknown* val) override;
    HRESULT STDMETHODCALLTYPE RemoveAt(int Index) override;
    HRESULT STDMETHODCALLTYPE RemoveAll() override;
    HRESULT STDMETHODCALLTYPE Find(IUnknown* val, int* Index) override;
    HRESULT STDMETHODCALLTYPE Copy(IArray_Ovo* other) override;
    HRESULT STDMETHODCALLTYPE Append(IArray_Ovo* other) override;

   private:
    PtrArrayOI* m_pOwner;
  } m_xArray_Ovo{this};

 protected:
  // Hands out a part after adding a reference to its owner; S_OK.
  static HRESULT Give(RefObj* owner, void* part, void** ppv);
  // Rebuilds every record for the new layout.
  void ReshapeRecords(unsigned offset, unsigned oldSize, unsigned newSize, FieldInfo::EType type) override;
  // A new record of the record length with default values; null for 0.
  unsigned char* NewRecord();
  static void FreeRecord(void* record) { delete[] static_cast<unsigned char*>(record); }
  // Whether the array may take an element of the kind: true when it is in
  // that mode or empty (it then switches).
  bool TakeMode(bool objects);

  // Set by record sets: the array never holds interfaces.
  bool m_bRecordsOnly = false;

 private:
  // The interface element operations that IArray and IArray_Ovo share.
  HRESULT InsertObject(int index, IUnknown* item);
  HRESULT RemoveObject(int index);
  HRESULT SetObject(int index, IUnknown* item);
  HRESULT ObjectAt(int index, IUnknown** item);
  HRESULT FindObject(IUnknown* item, int* index) const;
  void FreeElements();

  CPtrArray* m_pArray = nullptr;
  bool m_bOwnsArray = false;
  bool m_bObjectMode = false;
  CString m_strTypeName;
  ITypeManager* m_pTypeManager = nullptr;
};

OVO_NAMESPACE_END
