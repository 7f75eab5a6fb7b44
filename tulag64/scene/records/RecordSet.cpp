// RecordSet: the owning record array, its serial class and its IRecordSet
// and IDataTable parts.
#include "scene/records/RecordSet.h"

// Edits a table of heap-allocated records, row by row and field by field, on behalf of COM
// clients. The nested parts keep only a pointer to their owner and forward to it: row calls end in
// the pointer array, layout calls in DataSet. They also share the owner's reference count, so a
// client holding just one part keeps the whole set alive. When that count runs out, the records
// are freed first and the base class finishes the release.
OVO_NAMESPACE_BEGIN

IMPLEMENT_SERIAL_NOINIT(RecordSet, CObject, VERSIONABLE_SCHEMA | 19)

RecordSet::RecordSet() {
  m_nRef = 1;
  // With interfaces kept out, each element is a block from NewRecord, which is why ClearData can
  // pass them to FreeRecord without asking for the mode.
  m_bRecordsOnly = true;
}

// Runs while the base part still exists, so GetArray remains usable; after a normal last Release
// the array is already empty and the loop does nothing.
RecordSet::~RecordSet() { ClearData(); }

HRESULT RecordSet::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  // The base answers first, so IUnknown and the interfaces it knows come from its parts; only what
  // it refuses is compared with the two identifiers below.
  if (SUCCEEDED(PtrArrayOI::QueryInterface(iid, ppv))) return S_OK;
  if (IsEqualIID(iid, IID_IDataTable)) return Give(this, static_cast<IDataTable*>(&m_xDataTable), ppv);
  if (IsEqualIID(iid, IID_IRecordSet)) return Give(this, static_cast<IRecordSet*>(&m_xRecordSet), ppv);
  *ppv = nullptr;
  return kOiNoInterface;
}

ULONG RecordSet::AddRef() { return RefObj::AddRef(); }

ULONG RecordSet::Release() {
  // The count must be tested before the base call, because the object may be gone once that
  // returns.
  if (m_nRef == 1) ClearData();
  return PtrArrayOI::Release();
}

void RecordSet::Serialize(CArchive& ar) { PtrArrayOI::Serialize(ar); }

void RecordSet::ClearData() {
  CPtrArray* array = GetArray();
  if (!array) return;
  // Removing the slots does not free what they point to, so every block is freed before RemoveAll
  // drops the pointers.
  for (INT_PTR i = 0; i < array->GetSize(); ++i) FreeRecord(array->GetAt(i));
  array->RemoveAll();
}

HRESULT RecordSet::InsertRecordAt(int index) {
  CPtrArray* array = GetArray();
  if (!array) return kOiInvalidState;
  // The end position is allowed: with 3 records, index 3 appends and index 4 is refused.
  if (index < 0 || index > array->GetSize()) return kOiBadIndex;
  // NewRecord gives null for a length of 0, so this test keeps null slots out of the array.
  if (GetRecordLength() <= 0) return kOiNoObject;
  array->InsertAt(index, NewRecord());
  return S_OK;
}

HRESULT RecordSet::RemoveRecordAt(int index) {
  CPtrArray* array = GetArray();
  if (!array) return kOiNoObject;
  // The sign is tested before the cast, which would turn -1 into a huge unsigned value.
  if (index < 0 || !InRange(static_cast<unsigned long long>(index))) return kOiBadIndex;
  // The pointer is fetched before RemoveAt, since afterwards the slot holds the next record or no
  // longer exists.
  void* record = array->GetAt(index);
  array->RemoveAt(index);
  FreeRecord(record);
  return S_OK;
}

HRESULT RecordSet::InsertField(int field, EDataType type) {
  if (!GetArray()) return kOiNoObject;
  return DataSet::InsertField(field, type);
}

HRESULT RecordSet::DeleteField(int field) { return DataSet::DeleteField(field); }

// ---------------------------------------------------------------- IRecordSet

HRESULT RecordSet::XRecordSet::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && (IsEqualIID(riid, IID_IRecordSet) || IsEqualIID(riid, IID_IUnknown))) return Give(m_pOwner, this, ppv);
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG RecordSet::XRecordSet::AddRef() { return m_pOwner->AddRef(); }
ULONG RecordSet::XRecordSet::Release() { return m_pOwner->Release(); }
HRESULT RecordSet::XRecordSet::InsertRecordAt(int Index) { return m_pOwner->InsertRecordAt(Index); }
HRESULT RecordSet::XRecordSet::RemoveRecordAt(int Index) { return m_pOwner->RemoveRecordAt(Index); }

// ---------------------------------------------------------------- IDataTable

HRESULT RecordSet::XDataTable::QueryInterface(REFIID riid, void** ppv) {
  if (ppv && (IsEqualIID(riid, IID_IDataTable) || IsEqualIID(riid, IID_IUnknown))) return Give(m_pOwner, this, ppv);
  return m_pOwner->QueryInterface(riid, ppv);
}
ULONG RecordSet::XDataTable::AddRef() { return m_pOwner->AddRef(); }
ULONG RecordSet::XDataTable::Release() { return m_pOwner->Release(); }

HRESULT RecordSet::XDataTable::GetFieldCount(int* count) {
  if (!count) return kOiBadArgument;
  *count = m_pOwner->GetRecordSize();
  return S_OK;
}

HRESULT RecordSet::XDataTable::DeleteField(int field) { return m_pOwner->DeleteField(field); }
HRESULT RecordSet::XDataTable::InsertField(int field, EDataType type) { return m_pOwner->InsertField(field, type); }
HRESULT RecordSet::XDataTable::SetFieldSize(int field, int size) { return m_pOwner->SetFieldSize(field, size); }
HRESULT RecordSet::XDataTable::GetFieldSize(int field, int* size) { return m_pOwner->GetFieldSize(field, size); }
HRESULT RecordSet::XDataTable::SetFieldDescription(int field, char* description) {
  return m_pOwner->SetFieldDescription(field, description);
}

OVO_NAMESPACE_END
