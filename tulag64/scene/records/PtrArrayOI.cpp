// PtrArrayOI: the record array, its modes and archive form, and its IData,
// IDataMods, IArray and IArray_Ovo parts.
#include "scene/records/PtrArrayOI.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "tulbl64/vynstring.h"
#include "tulbl64/wrappers.h"

// Holds one pointer array whose elements are either records laid out by the DataSet fields or
// counted interface pointers, and offers it through four interface parts that share the owner's
// reference count. m_bObjectMode says how the untyped pointers are to be read, and it changes
// while the array is empty, so the two kinds do not mix. The data parts check their arguments and
// go on to DataSet's typed access, which comes back through GetRecordRef; the array parts go to
// InsertObject and its sibling helpers. Field changes reach existing records through
// ReshapeRecords.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(PtrArrayOI, DataSet)

HRESULT PtrArrayOI::Give(RefObj* owner, void* part, void** ppv) {
  *ppv = part;
  // The owner holds the count, so a pointer to a part keeps the whole object alive until that
  // part's Release forwards to it.
  owner->AddRef();
  return S_OK;
}

namespace {
using RecordBytes = std::unique_ptr<unsigned char[]>;
}  // namespace

PtrArrayOI::PtrArrayOI() : m_pArray(new CPtrArray), m_bOwnsArray(true) {}

// A null array is accepted and own is then ignored, which is why m_pArray is tested before it is
// used.
PtrArrayOI::PtrArrayOI(CPtrArray* array, bool own) : m_pArray(array), m_bOwnsArray(array && own) {}

PtrArrayOI::~PtrArrayOI() {
  if (m_bOwnsArray) {
    FreeElements();
    delete m_pArray;
  }
  if (m_pTypeManager) m_pTypeManager->Release();
}

void PtrArrayOI::FreeElements() {
  if (!m_pArray) return;
  if (m_bObjectMode) {
    RemoveElements();
    return;
  }
  for (INT_PTR i = 0; i < m_pArray->GetSize(); ++i) FreeRecord(m_pArray->GetAt(i));
  m_pArray->RemoveAll();
}

HRESULT PtrArrayOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  *ppv = nullptr;
  // The parts forward foreign interface requests to this method, so IUnknown is answered with the
  // IData part whichever part was asked; COM compares objects by this one pointer.
  if (IsEqualIID(iid, IID_IData) || IsEqualIID(iid, IID_IUnknown))
    return Give(this, static_cast<IData*>(&m_xVynData), ppv);
  if (IsEqualIID(iid, IID_IArray_Ovo)) return Give(this, static_cast<IArray_Ovo*>(&m_xArray_Ovo), ppv);
  if (IsEqualIID(iid, IID_IArray)) return Give(this, static_cast<IArray*>(&m_xArray), ppv);
  if (IsEqualIID(iid, IID_IArray2)) return Array2OI::Create(static_cast<IArray*>(&m_xArray), ppv);
  if (IsEqualIID(iid, IID_IDataMods)) return Give(this, static_cast<IDataMods*>(&m_xDataMods), ppv);
  if (IsEqualIID(iid, IID_NativeObject)) return Give(this, static_cast<CObject*>(this), ppv);
  return kOiNoInterface;
}

ULONG PtrArrayOI::Release() {
  // Empties the array before the base class drops the count, while the type manager is still held
  // and can take back typed records.
  if (m_nRef == 1) RemoveElements();
  return RefObj::Release();
}

void* PtrArrayOI::GetRecordRef(unsigned long long index) {
  // Elements are interface pointers in object mode, so no address is given that DataSet could read
  // or write as fields.
  if (!m_pArray || m_bObjectMode) return nullptr;
  if (index >= static_cast<unsigned long long>(m_pArray->GetSize())) AfxThrowInvalidArgException();
  return m_pArray->GetAt(static_cast<INT_PTR>(index));
}

unsigned long long PtrArrayOI::GetRecordCount() {
  return m_pArray ? static_cast<unsigned long long>(m_pArray->GetSize()) : 0;
}

// Drops the elements but keeps the array and its mode; once empty, the array may change mode at
// the next insertion.
void PtrArrayOI::RemoveElements() {
  if (!m_pArray) return;
  if (m_bObjectMode) {
    // Emptied first, so that a release which reaches back finds no element.
    CPtrArray held;
    held.Copy(*m_pArray);
    m_pArray->RemoveAll();
    for (INT_PTR i = 0; i < held.GetSize(); ++i)
      if (auto* item = static_cast<IUnknown*>(held.GetAt(i))) item->Release();
    return;
  }
  if (!m_strTypeName.IsEmpty() && m_pTypeManager) {
    m_pTypeManager->FreeRecords(m_pArray, m_strTypeName);
  } else {
    for (INT_PTR i = 0; i < m_pArray->GetSize(); ++i) FreeRecord(m_pArray->GetAt(i));
  }
  m_pArray->RemoveAll();
}

// Tells whether the array is in the wanted mode, switching it if need be. An array with elements
// cannot switch, because its pointers would then be read as the other kind. An empty record array
// accepts TakeMode(true); after one AddRecord it refuses.
bool PtrArrayOI::TakeMode(bool objects) {
  if (m_bObjectMode == objects) return true;
  if (objects && m_bRecordsOnly) return false;
  if (!m_pArray || m_pArray->GetSize() != 0) return false;
  m_bObjectMode = objects;
  return true;
}

unsigned char* PtrArrayOI::NewRecord() {
  const int length = GetRecordLength();
  if (length <= 0) return nullptr;
  // The empty parentheses zero the block, so reference pointers and gaps between fields start as
  // zero.
  auto* record = new unsigned char[static_cast<size_t>(length)]();
  for (int i = 0; i < GetRecordSize(); ++i) {
    const FieldInfo& f = m_fields[i];
    // Offsets set by hand may point past the record, and such fields are skipped. In a 12-byte
    // record a 4-byte field at 8 ends at 12 and is filled; at 10 it would end at 14 and is not.
    if (!f.m_bReference && f.m_nOffset + static_cast<unsigned>(f.GetSize()) <= static_cast<unsigned>(length))
      WriteDefault(f, record + f.m_nOffset);
  }
  return record;
}

long long PtrArrayOI::AddRecord() {
  // TakeMode is tested last, so a refusal for a missing array or an empty layout leaves the mode
  // as it was.
  if (!m_pArray || GetRecordLength() == 0 || !TakeMode(false)) return kNoRecord;
  return static_cast<long long>(m_pArray->Add(NewRecord()));
}

void PtrArrayOI::CreateRecords() {
  if (!m_pArray || m_bObjectMode || GetRecordLength() <= 0) return;
  for (INT_PTR i = 0; i < m_pArray->GetSize(); ++i) {
    FreeRecord(m_pArray->GetAt(i));
    // Cleared before the allocation, so the slot does not keep the address of freed memory if new
    // throws.
    m_pArray->SetAt(i, nullptr);
    m_pArray->SetAt(i, NewRecord());
  }
}

// Takes over the caller's reference: nothing is added here, while the destructor or the next
// attach releases it.
void PtrArrayOI::AttachTypeManager(ITypeManager* manager) {
  ITypeManager* old = m_pTypeManager;
  m_pTypeManager = manager;
  if (old) old->Release();
}

// Runs after the fields have changed and builds each record anew from the bytes before the field,
// the field, and the bytes after it. Inserting a short between a double and a long gives offset 8,
// oldSize 0 and newSize 2: 8 bytes are copied, 2 get the default, and the long moves from 8 to 10.
void PtrArrayOI::ReshapeRecords(unsigned offset, unsigned oldSize, unsigned newSize, FieldInfo::EType type) {
  if (!m_pArray || m_bObjectMode) return;
  const unsigned length = static_cast<unsigned>(GetRecordLength());
  // GetRecordLength already answers for the new layout, so the old length is worked back from it:
  // 14 + 0 - 2 = 12 for the inserted short.
  const unsigned oldLength = length + oldSize - newSize;
  FieldInfo grown;
  grown.m_eType = type;
  grown.m_nSize = static_cast<unsigned short>(newSize);
  for (INT_PTR i = 0; i < m_pArray->GetSize(); ++i) {
    const auto* old = static_cast<const unsigned char*>(m_pArray->GetAt(i));
    if (!old) continue;
    // Deleting the last field leaves a length of 0; the slot then holds null and the record count
    // stays.
    unsigned char* record = length ? new unsigned char[length]() : nullptr;
    if (record && (offset + newSize > length || offset + oldSize > oldLength)) {
      // Offsets set by hand that do not follow the sizes: the bytes stay.
      std::memcpy(record, old, std::min(length, oldLength));
    } else if (record) {
      // A grown field keeps its old bytes and the rest stays zero: a string going from 40 to 60
      // copies 40 and gains 20 zeros.
      const unsigned keep = std::min(oldSize, newSize);
      std::memcpy(record, old, std::min(offset, oldLength));
      if (oldSize == 0) {
        WriteDefault(grown, record + offset);
      } else if (keep) {
        std::memcpy(record + offset, old + offset, keep);
        // A shortened string stays terminated.
        if (type == FieldInfo::eTypeString && newSize < oldSize) record[offset + newSize - 1] = 0;
      }
      if (oldLength > offset + oldSize)
        std::memcpy(record + offset + newSize, old + offset + oldSize, oldLength - offset - oldSize);
    }
    FreeRecord(const_cast<unsigned char*>(old));
    m_pArray->SetAt(i, record);
  }
}

void PtrArrayOI::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreFields(ar);
    // Interface pointers have no archive form, so an object array is stored as its fields and a
    // count of 0.
    const unsigned long long count = m_bObjectMode ? 0 : GetRecordCount();
    ar << static_cast<unsigned int>(count & 0xFFFFFFFFu);
    const UINT length = static_cast<UINT>(GetRecordLength());
    for (unsigned long long i = 0; i < (count & 0xFFFFFFFFu); ++i) {
      const void* record = m_pArray->GetAt(static_cast<INT_PTR>(i));
      if (record) {
        ar.Write(record, length);
      } else {
        const std::vector<unsigned char> zeros(length);
        ar.Write(zeros.data(), length);
      }
    }
    return;
  }
  if (!m_pArray) AfxThrowArchiveException(CArchiveException::genericException);
  std::vector<FieldInfo> fields;
  LoadFields(ar, fields);
  unsigned int count = 0;
  ar >> count;
  unsigned long long length = 0;
  for (const FieldInfo& f : fields) length += f.GetSize();
  // With a length of 0 any count would pass the size check below, however few bytes the stream
  // holds.
  if (count > 0 && length == 0) AfxThrowArchiveException(CArchiveException::badIndex);
  // Asked before the records are allocated, so that a count the stream cannot back fails first.
  // The product needs 64 bits: 100000 records of 50000 bytes are 5000000000.
  ar.EnsureAvailable(static_cast<ULONGLONG>(count) * length);
  std::vector<RecordBytes> records(count);
  for (RecordBytes& r : records) {
    r.reset(new unsigned char[length]);
    if (ar.Read(r.get(), static_cast<UINT>(length)) != length)
      AfxThrowArchiveException(CArchiveException::endOfFile);
  }
  // Complete: the loaded table replaces the elements.
  RemoveElements();
  // Changed after RemoveElements, which reads the flag to choose between releasing objects and
  // freeing records.
  m_bObjectMode = false;
  m_fields.swap(fields);
  m_pArray->SetSize(static_cast<INT_PTR>(count));
  for (unsigned i = 0; i < count; ++i) {
    // Goes by m_fields, so the swap must come first. Addresses from the stream mean nothing in
    // this process and are zeroed before the record enters the array.
    ClearReferences(records[i].get());
    m_pArray->SetAt(static_cast<INT_PTR>(i), records[i].release());
  }
}

// ---------------------------------------------------------------- interface elements

HRESULT PtrArrayOI::InsertObject(int index, IUnknown* item) {
  if (!m_pArray) return kOiNoObject;
  if (index < 0 || index > m_pArray->GetSize()) return kOiBadIndex;
  // Follows the index check, so a bad index does not switch the mode. An array that holds records
  // refuses here; an empty one becomes an object array unless m_bRecordsOnly is set.
  if (!TakeMode(true)) return kOiNoObject;
  if (item) item->AddRef();
  m_pArray->InsertAt(index, item);
  return S_OK;
}

HRESULT PtrArrayOI::RemoveObject(int index) {
  if (!m_pArray) return kOiNoObject;
  if (index < 0 || index >= m_pArray->GetSize()) return kOiBadIndex;
  if (!m_bObjectMode) return kOiNoObject;
  auto* item = static_cast<IUnknown*>(m_pArray->GetAt(index));
  // The slot goes before the release, so code run by that release does not find the element still
  // listed.
  m_pArray->RemoveAt(index);
  if (item) item->Release();
  return S_OK;
}

HRESULT PtrArrayOI::SetObject(int index, IUnknown* item) {
  if (!m_pArray) return kOiNoObject;
  if (index < 0 || index >= m_pArray->GetSize()) return kOiBadIndex;
  if (!m_bObjectMode) return kOiNoObject;
  auto* old = static_cast<IUnknown*>(m_pArray->GetAt(index));
  // Added before the old element is released, so putting the same object back into its slot cannot
  // destroy it.
  if (item) item->AddRef();
  m_pArray->SetAt(index, item);
  if (old) old->Release();
  return S_OK;
}

// Hands out the pointer without AddRef and leaves item untouched on failure; a caller that keeps
// the pointer adds its own reference.
HRESULT PtrArrayOI::ObjectAt(int index, IUnknown** item) {
  if (!m_pArray) return kOiNoObject;
  if (index < 0 || index >= m_pArray->GetSize()) return kOiBadIndex;
  if (!m_bObjectMode) return kOiNoObject;
  *item = static_cast<IUnknown*>(m_pArray->GetAt(index));
  return S_OK;
}

// Compares addresses, so an object is not found through a different interface pointer. The first
// of several duplicates wins, and a missing item is S_OK with index -1.
HRESULT PtrArrayOI::FindObject(IUnknown* item, int* index) const {
  if (!m_pArray) return kOiNoObject;
  *index = -1;
  for (INT_PTR i = 0; i < m_pArray->GetSize(); ++i) {
    if (m_pArray->GetAt(i) == item) {
      *index = static_cast<int>(i);
      break;
    }
  }
  return S_OK;
}

// ---------------------------------------------------------------- IData

HRESULT PtrArrayOI::XVynData::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && IsEqualIID(riid, IID_IData)) return Give(m_pOwner, this, ppv);
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG PtrArrayOI::XVynData::AddRef() { return m_pOwner->AddRef(); }
ULONG PtrArrayOI::XVynData::Release() { return m_pOwner->Release(); }

HRESULT PtrArrayOI::XVynData::GetRecordCount(int* count) {
  if (!count) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  *count = static_cast<int>(m_pOwner->m_pArray->GetSize());
  return S_OK;
}

HRESULT PtrArrayOI::XVynData::GetFieldCount(int* count) {
  if (!count) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  *count = m_pOwner->GetRecordSize();
  return S_OK;
}

HRESULT PtrArrayOI::XVynData::GetFieldAt(int, int, VARIANT*) { return kOiCallNotImplemented; }

// A bad field, or one of another type, is not reported by the result: the call returns S_OK and
// data receives kBadDouble.
HRESULT PtrArrayOI::XVynData::GetDoubleAt(int Index, int field, double* data) {
  if (!data) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  if (Index < 0 || !m_pOwner->InRange(static_cast<unsigned long long>(Index))) return kOiBadIndex;
  *data = m_pOwner->DataSet::GetDoubleAt(static_cast<unsigned long long>(Index), field);
  return S_OK;
}

HRESULT PtrArrayOI::XVynData::GetLongAt(int Index, int field, LONG* data) {
  if (!data) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  if (Index < 0 || !m_pOwner->InRange(static_cast<unsigned long long>(Index))) return kOiBadIndex;
  *data = static_cast<LONG>(m_pOwner->DataSet::GetLongAt(static_cast<unsigned long long>(Index), field));
  return S_OK;
}

HRESULT PtrArrayOI::XVynData::GetStringAt(int Index, int field, BSTR* string) {
  if (!string) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  // A negative index would turn into a huge unsigned one. The upper end is left to
  // DataSet::GetStringAt, whose eErrorRecord becomes 0x8002000B.
  if (Index < 0) return kOiBadIndex;
  CString text;
  const EError error = m_pOwner->DataSet::GetStringAt(static_cast<unsigned long long>(Index), field, text);
  if (error != eErrorNone) return ErrorToHRESULT(error);
  *string = VynString::CStringToBSTR(text);
  return S_OK;
}

HRESULT PtrArrayOI::XVynData::GetFieldType(int field, EDataType* type) {
  if (!type) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  *type = FieldInfo::ToDataType(m_pOwner->DataSet::GetFieldType(field));
  return S_OK;
}

HRESULT PtrArrayOI::XVynData::GetFieldDescription(int field, BSTR* descript) {
  if (!descript) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  // Refused here because DataSet would answer a bad field with the text "Error".
  if (!m_pOwner->IsField(field)) return kOiBadIndex;
  *descript = VynString::CStringToBSTR(m_pOwner->DataSet::GetFieldDescription(field));
  return S_OK;
}

// ---------------------------------------------------------------- IDataMods

HRESULT PtrArrayOI::XDataMods::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && IsEqualIID(riid, IID_IDataMods)) return Give(m_pOwner, this, ppv);
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG PtrArrayOI::XDataMods::AddRef() { return m_pOwner->AddRef(); }
ULONG PtrArrayOI::XDataMods::Release() { return m_pOwner->Release(); }

// Run before the setters because GetRecordRef throws for an index past the end; this turns that
// case into a return code.
HRESULT PtrArrayOI::XDataMods::Check(int index) {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  if (index < 0 || !m_pOwner->InRange(static_cast<unsigned long long>(index))) return kOiBadIndex;
  return S_OK;
}

// The variant's type picks the setter and is not converted to the field's type, so a VT_I4 value
// for a double field ends in SetLongAt's 0x8002000F.
HRESULT PtrArrayOI::XDataMods::SetFieldAt(int Index, int field, VARIANT* data) {
  if (!data) return kOiBadArgument;
  switch (data->vt) {
    case VT_R8: return SetDoubleAt(Index, field, data->dblVal);
    case VT_I4: return SetLongAt(Index, field, data->lVal);
    case VT_INT: return SetLongAt(Index, field, data->intVal);
    // The bits are kept and the sign may change: 4000000000 is passed on as -294967296.
    case VT_UINT: return SetLongAt(Index, field, static_cast<LONG>(data->uintVal));
    case VT_BSTR: {
      const CString text = VynString::BSTRToCString(data->bstrVal);
      return SetStringAt(Index, field, const_cast<char*>(static_cast<const char*>(text)));
    }
    default: return kOiCallNotImplemented;
  }
}

HRESULT PtrArrayOI::XDataMods::SetDoubleAt(int Index, int field, double data) {
  const HRESULT hr = Check(Index);
  return hr != S_OK ? hr : m_pOwner->DataSet::SetDoubleAt(static_cast<unsigned long long>(Index), field, data);
}

HRESULT PtrArrayOI::XDataMods::SetLongAt(int Index, int field, LONG data) {
  const HRESULT hr = Check(Index);
  return hr != S_OK ? hr : m_pOwner->DataSet::SetLongAt(static_cast<unsigned long long>(Index), field, data);
}

HRESULT PtrArrayOI::XDataMods::SetStringAt(int Index, int field, char* string) {
  const HRESULT hr = Check(Index);
  return hr != S_OK ? hr : m_pOwner->DataSet::SetStringAt(static_cast<unsigned long long>(Index), field, string);
}

// ---------------------------------------------------------------- IArray

HRESULT PtrArrayOI::XArray::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && IsEqualIID(riid, IID_IArray)) return Give(m_pOwner, this, ppv);
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG PtrArrayOI::XArray::AddRef() { return m_pOwner->AddRef(); }
ULONG PtrArrayOI::XArray::Release() { return m_pOwner->Release(); }

HRESULT PtrArrayOI::XArray::GetCount(int* count) {
  if (!count) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  *count = static_cast<int>(m_pOwner->m_pArray->GetSize());
  return S_OK;
}

// The caller receives a reference of its own and must release it. A null element counts as
// kOiNoObject, with item set to null.
HRESULT PtrArrayOI::XArray::GetAt(int index, IUnknown** item) {
  if (!item) return kOiBadArgument;
  *item = nullptr;
  IUnknown* element = nullptr;
  const HRESULT hr = m_pOwner->ObjectAt(index, &element);
  if (hr != S_OK) return hr;
  if (!element) return kOiNoObject;
  element->AddRef();
  *item = element;
  return S_OK;
}

// Null is refused here, whereas the IArray_Ovo part stores null elements.
HRESULT PtrArrayOI::XArray::InsertAt(int index, IUnknown* item) {
  if (!item) return kOiBadArgument;
  return m_pOwner->InsertObject(index, item);
}

HRESULT PtrArrayOI::XArray::RemoveAt(int index) { return m_pOwner->RemoveObject(index); }

HRESULT PtrArrayOI::XArray::Add(IUnknown* item) {
  if (!item) return kOiBadArgument;
  if (!m_pOwner->m_pArray) return kOiNoObject;
  return m_pOwner->InsertObject(static_cast<int>(m_pOwner->m_pArray->GetSize()), item);
}

HRESULT PtrArrayOI::XArray::Find(IUnknown* item, int* index) {
  if (!item || !index) return kOiBadArgument;
  return m_pOwner->FindObject(item, index);
}

HRESULT PtrArrayOI::XArray::RemoveAll() {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  m_pOwner->RemoveElements();
  return S_OK;
}

// ---------------------------------------------------------------- IArray_Ovo

HRESULT PtrArrayOI::XArray_Ovo::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && IsEqualIID(riid, IID_IArray_Ovo)) return Give(m_pOwner, this, ppv);
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG PtrArrayOI::XArray_Ovo::AddRef() { return m_pOwner->AddRef(); }
ULONG PtrArrayOI::XArray_Ovo::Release() { return m_pOwner->Release(); }

HRESULT PtrArrayOI::XArray_Ovo::GetCount(int* count) {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  if (count) *count = static_cast<int>(m_pOwner->m_pArray->GetSize());
  return S_OK;
}

// Unlike XArray::GetAt, this gives an uncounted pointer, and a null element is S_OK with null.
// With a null val the index is not checked.
HRESULT PtrArrayOI::XArray_Ovo::GetAt(int Index, IUnknown** val) {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  if (!val) return S_OK;
  IUnknown* element = nullptr;
  const HRESULT hr = m_pOwner->ObjectAt(Index, &element);
  if (hr == S_OK) *val = element;
  return hr;
}

HRESULT PtrArrayOI::XArray_Ovo::SetAt(int Index, IUnknown* val) { return m_pOwner->SetObject(Index, val); }
HRESULT PtrArrayOI::XArray_Ovo::InsertAt(int indexAt, IUnknown* val) { return m_pOwner->InsertObject(indexAt, val); }

HRESULT PtrArrayOI::XArray_Ovo::Add(IUnknown* val) {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  return m_pOwner->InsertObject(static_cast<int>(m_pOwner->m_pArray->GetSize()), val);
}

HRESULT PtrArrayOI::XArray_Ovo::RemoveAt(int Index) { return m_pOwner->RemoveObject(Index); }

HRESULT PtrArrayOI::XArray_Ovo::RemoveAll() {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  m_pOwner->RemoveElements();
  return S_OK;
}

HRESULT PtrArrayOI::XArray_Ovo::Find(IUnknown* val, int* Index) {
  if (!Index) return kOiBadArgument;
  return m_pOwner->FindObject(val, Index);
}

namespace {
// The elements of an array, each with a reference of its own, taken before
// anything changes; released when it goes.
class Snapshot {
 public:
  HRESULT Take(IArray_Ovo* array) {
    int count = 0;
    HRESULT hr = array->GetCount(&count);
    if (FAILED(hr)) return hr;
    // Reserved up front so that push_back need not allocate after AddRef, where a throw would lose
    // the reference.
    m_items.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
      IUnknown* item = nullptr;
      hr = array->GetAt(i, &item);
      if (FAILED(hr)) return hr;
      // IArray_Ovo's GetAt hands out an uncounted pointer here, so a reference is taken. Null
      // elements are kept too, which preserves the positions.
      if (item) item->AddRef();
      m_items.push_back(item);
    }
    return S_OK;
  }
  ~Snapshot() {
    for (IUnknown* item : m_items)
      if (item) item->Release();
  }
  const std::vector<IUnknown*>& Items() const { return m_items; }

 private:
  std::vector<IUnknown*> m_items;
};
}  // namespace

// The snapshot is complete before RemoveElements runs, so a failed read of other changes nothing
// and copying an array onto itself keeps its elements alive. If an Add fails, the elements added
// so far remain.
HRESULT PtrArrayOI::XArray_Ovo::Copy(IArray_Ovo* other) {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  if (!other) return kOiBadArgument;
  Snapshot items;
  HRESULT hr = items.Take(other);
  if (FAILED(hr)) return hr;
  m_pOwner->RemoveElements();
  for (IUnknown* item : items.Items())
    if (FAILED(hr = Add(item))) return hr;
  return S_OK;
}

// The snapshot fixes the elements before the first Add, so appending an array to itself ends: two
// elements A, B become A, B, A, B.
HRESULT PtrArrayOI::XArray_Ovo::Append(IArray_Ovo* other) {
  if (!m_pOwner->m_pArray) return kOiNoObject;
  if (!other) return kOiBadArgument;
  Snapshot items;
  HRESULT hr = items.Take(other);
  if (FAILED(hr)) return hr;
  for (IUnknown* item : items.Items())
    if (FAILED(hr = Add(item))) return hr;
  return S_OK;
}

OVO_NAMESPACE_END
