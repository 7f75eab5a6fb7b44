// Record tables: FieldInfo describes one field of a record, DataSet the
// layout of all of them and typed access to a field of a record.
//
// A record is a block of GetRecordLength() bytes. A plain field's data lies
// at its offset in the record. A reference field's data lies at its offset in
// a separate block whose address the record holds (8 bytes) at the
// field's reference offset; a reference string field's data is itself an
// 8-byte pointer to a NUL-terminated string.
//
// Layout invariant kept by InsertField, DeleteField and SetFieldSize: each
// field's offset is the sum of the sizes of the fields before it.
// SetFieldInfo and its variants set offsets explicitly and do not keep it;
// typed access never reaches outside a record (a field that does not fit
// answers as a bad field).
//
// Ownership: the table owns its descriptors (copies are deep). It holds no
// records: it reaches them through GetRecordRef and GetRecordCount, which the
// record arrays override. A reference field's blocks and strings belong to the
// code that set the reference up; that code registers each of them with
// RegisterReference, and only registered addresses are followed. Loading
// never makes a stored address readable.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class FieldInfo {
 public:
  // Numbered like EDataType.
  enum EType : int { eTypeNull = 0, eTypeDouble = 1, eTypeSingle = 2, eTypeLong = 3, eTypeShort = 4, eTypeString = 5 };
  // The size of a type whose fields use their own size.
  static constexpr unsigned short kOwnSize = 65535;
  // The own size of a string field inserted into a table.
  static constexpr unsigned short kStringSize = 40;

  FieldInfo() = default;
  FieldInfo(const FieldInfo&) = default;
  FieldInfo& operator=(const FieldInfo&) = default;
  virtual ~FieldInfo() = default;

  // Codes 1 to 5 are kept, every other value becomes 0.
  static EType FromDataType(int type);
  static EDataType ToDataType(EType type);
  // 8, 4, 4, 2 for double, single, long, short; kOwnSize for strings; else 0.
  static unsigned short TypeSize(EType type);
  // The type's size when that is below kOwnSize, else the own size.
  unsigned short GetSize() const;

  EType m_eType = eTypeDouble;
  std::uint32_t m_nOffset = 0;
  std::int32_t m_bReference = 0;
  std::uint32_t m_nReferenceOffset = 0;
  CString m_strDescription;
  unsigned short m_nSize = 8;
};

class DataSet : public RefObj {
  DECLARE_DYNAMIC(DataSet)
 public:
  // The error of a typed access.
  enum EError : int { eErrorNone = 0, eErrorRecord = 1, eErrorField = 2, eErrorType = 3 };
  // eErrorRecord and eErrorField 0x8002000B, eErrorType 0x8002000F, else 0.
  static HRESULT ErrorToHRESULT(EError error);
  // What the getters answer for a bad field or a field of another type.
  static constexpr double kBadDouble = 1e307;
  static constexpr ULONG kBadLong = 0x7FFFFFFF;
  // Offsets and record allocations use 16 bits.
  static constexpr int kMaxRecordLength = 65535;

  DataSet() = default;
  // n default fields (double, size 8, all offsets 0).
  explicit DataSet(short n) { SetRecordSize(n); }
  // Copies the descriptors and the registered references (the reference
  // count starts afresh). No assignment: over a record array it would change
  // the layout under records that keep theirs.
  DataSet(const DataSet&) = default;
  DataSet& operator=(const DataSet&) = delete;
  ~DataSet() override = default;

  // Storing: the field count (16 bits), then per field its type (8 bits),
  // offset (32), reference flag (8), reference offset (32), own size (16) and
  // description (archived string). Loading reads the whole table into a
  // temporary and takes it over when complete: a type outside 1..5 becomes
  // 0, any non-zero flag is set. Throws CArchiveException endOfFile when the
  // stream is shorter than the count says, badIndex for more than 32767
  // fields, a field that does not fit in the record or a record longer than
  // kMaxRecordLength, and for a record length other than that of the records
  // the table already reaches; the table is then unchanged.
  void Serialize(CArchive& ar) override;
  // The record's address: null here (a table without records).
  virtual void* GetRecordRef(unsigned long long record);
  // The number of records: 0 here.
  virtual unsigned long long GetRecordCount();

  // ---- layout
  // n fields: the first min(old, n) kept, the rest default; none for n <= 0.
  void SetRecordSize(short n);
  short GetRecordSize() const { return static_cast<short>(m_fields.size()); }
  // The sum of all field sizes.
  int GetRecordLength() const;
  // The sum of the sizes of the fields before `field` (16 bits); 0 for
  // field < 1.
  unsigned short GetValueTableFieldOffset(int field) const;
  void SetOffset(int field);
  // The field's size; 0 for a bad field.
  unsigned short GetFieldSize(unsigned short field) const;
  // Null size 0x8002000F, bad field 0x8002000B, no fields 0x8000FFFF, not a
  // string 0x8002000F; else the own size.
  HRESULT GetFieldSize(int field, int* size) const;
  // Bad field 0x8002000B, no fields 0x8000FFFF, not a string 0x8002000F;
  // else the own size becomes the low 16 bits of size, the later offsets
  // move and existing records are reshaped as for a field insertion.
  HRESULT SetFieldSize(int field, int size);
  // eTypeNull for a bad field.
  FieldInfo::EType GetFieldType(int field) const;
  // Set the named members; a bad field is ignored.
  void SetFieldInfo(int field, FieldInfo::EType type, unsigned long offset, const CString& description);
  void SetFieldInfoEx(int field, FieldInfo::EType type, unsigned long offset, unsigned short size,
                      const CString& description);
  void SetFieldInfoRef(int field, FieldInfo::EType type, unsigned long offset, unsigned long referenceOffset,
                       const CString& description);
  // Bad field 0x8002000B, no fields 0x8000FFFF.
  HRESULT SetFieldDescription(int field, const char* description);
  // "Error" for a bad field.
  CString GetFieldDescription(int field) const;
  // field outside 0..count (or 32767 fields) 0x8002000B, a record longer than
  // kMaxRecordLength 0x8002000F; else a new field (strings of size 40)
  // before `field`, later offsets recomputed and existing records reshaped.
  HRESULT InsertField(int field, EDataType type);
  // No fields 0x8000FFFF, bad field 0x8002000B; else the field goes, later
  // offsets are recomputed and existing records reshaped.
  HRESULT DeleteField(int field);
  const FieldInfo* GetFieldInfo(int field) const { return IsField(field) ? &m_fields[field] : nullptr; }

  // ---- references
  // Makes a block or string of `size` bytes readable through reference
  // fields; the caller keeps it alive until it unregisters it.
  void RegisterReference(const void* block, size_t size) { m_references[block] = size; }
  void UnregisterReference(const void* block) { m_references.erase(block); }

  // ---- record access (the record index is the caller's to check, except
  // where GetError is used)
  // The base of the field's data: the record, or for a reference field the
  // registered block it points to; null when neither is there.
  unsigned char* GetRecord(unsigned long long record, int field);
  // The record's address plus the field's offset (references not followed);
  // null for a bad field or one that does not fit.
  unsigned char* GetField(unsigned long record, int field);
  // Every plain field's default value (strings empty, numbers 0); reference
  // fields are left alone (their data is in the block).
  void SetDefaults(unsigned long record);
  bool InRange(unsigned long long record) { return record < GetRecordCount(); }
  EError GetError(unsigned long long record, int field, FieldInfo::EType type);
  // kBadDouble for a bad field or one neither double nor single.
  double GetDoubleAt(unsigned long long record, int field);
  // kBadLong for a bad field or one neither long nor short; a short reads
  // as 0..65535.
  ULONG GetLongAt(unsigned long long record, int field);
  // GetError(record, field, string) when not 0 (text untouched); else the
  // text (empty for a reference that is not registered) and 0.
  EError GetStringAt(unsigned long long record, int field, CString& text);
  // Bad field 0x8002000B; a single field takes the value rounded; other
  // types 0x8002000F; data out of reach 0x8000FFFF.
  HRESULT SetDoubleAt(unsigned long long record, int field, double value);
  // Bad field 0x8002000B; a short field takes the low 16 bits; other types
  // 0x8002000F; data out of reach 0x8000FFFF.
  HRESULT SetLongAt(unsigned long long record, int field, LONG value);
  // Bad field 0x8002000B, no fields or own size 0 0x8000FFFF, not a string
  // 0x8002000F; an over-long text is cut to size-1 characters and a NUL.
  HRESULT SetStringAt(unsigned long long record, int field, const char* text);

 protected:
  bool IsField(int field) const { return field >= 0 && field < static_cast<int>(m_fields.size()); }
  // Called after a field of the records changed shape: the bytes at
  // `offset` were oldSize bytes long and are newSize now; a grown field
  // takes the default of `type`. A table without records has nothing to do.
  virtual void ReshapeRecords(unsigned offset, unsigned oldSize, unsigned newSize, FieldInfo::EType type);
  // Writes the default value of `field` at `data`.
  void WriteDefault(const FieldInfo& field, unsigned char* data) const;
  // Zeroes the reference pointers of a record of this layout (after load).
  void ClearReferences(unsigned char* record) const;
  // Reads a descriptor table (the Serialize form) into `fields`.
  static void LoadFields(CArchive& ar, std::vector<FieldInfo>& fields);
  void StoreFields(CArchive& ar) const;

  std::vector<FieldInfo> m_fields;

 private:
  // The field's data for reading or writing `size` bytes: null when the
  // record or registered block is missing or too short.
  unsigned char* FieldData(unsigned long long record, int field, unsigned size);
  // The registered string a reference string field points to, or null.
  const char* ReferencedString(unsigned long long record, int field);
  bool Registered(const void* p, size_t size) const;
  void RecomputeOffsets(int from);

  std::map<const void*, size_t> m_references;
};

OVO_NAMESPACE_END
