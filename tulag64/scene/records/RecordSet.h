// A record array that owns its records (always record mode), lets clients
// change the layout (IDataTable) and the records (IRecordSet), and is stored
// in archives as the serial class "RecordSet".
//
// Counting: a new record set has the count 1, held by its creator (also
// when made by the archive); the last Release clears the records and
// deletes it. Field changes reshape every record (see DataSet).
#pragma once

#include "scene/records/PtrArrayOI.h"

OVO_NAMESPACE_BEGIN

class RecordSet : public PtrArrayOI {
  DECLARE_SERIAL(RecordSet)
 public:
  RecordSet();
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;
  ~RecordSet() override;

  // What PtrArrayOI answers, then IDataTable and IRecordSet; anything else
  // null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override;
  // The call that will delete the set clears its records first.
  ULONG Release() override;
  // The PtrArrayOI form: descriptors, record count, record bytes.
  void Serialize(CArchive& ar) override;

  // Frees every record and empties the array.
  void ClearData();
  // No array 5023; index outside 0..count 0x8002000B; a record length of 0
  // 0x8000FFFF; else a new default record before `index`.
  HRESULT InsertRecordAt(int index);
  // No array 0x8000FFFF; index outside 0..count-1 0x8002000B; else the
  // record is removed and freed.
  HRESULT RemoveRecordAt(int index);
  // No array 0x8000FFFF; else as DataSet (records reshaped).
  HRESULT InsertField(int field, EDataType type);
  HRESULT DeleteField(int field);

  class XRecordSet : public IRecordSet {
   public:
    explicit XRecordSet(RecordSet* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE InsertRecordAt(int Index) override;
    HRESULT STDMETHODCALLTYPE RemoveRecordAt(int Index) override;

   private:
    RecordSet* m_pOwner;
  } m_xRecordSet{this};

  // The layout operations of RecordSet and DataSet; GetFieldCount with a
  // null pointer 0x8002000F.
  class XDataTable : public IDataTable {
   public:
    explicit XDataTable(RecordSet* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetFieldCount(int* count) override;
    HRESULT STDMETHODCALLTYPE DeleteField(int field) override;
    HRESULT STDMETHODCALLTYPE InsertField(int field, EDataType type) override;
    HRESULT STDMETHODCALLTYPE SetFieldSize(int field, int size) override;
    HRESULT STDMETHODCALLTYPE GetFieldSize(int field, int* size) override;
    HRESULT STDMETHODCALLTYPE SetFieldDescription(int field, char* description) override;

   private:
    RecordSet* m_pOwner;
  } m_xDataTable{this};
};

OVO_NAMESPACE_END
