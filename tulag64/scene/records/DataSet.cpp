// FieldInfo and DataSet: field types and sizes, the layout operations, typed
// access to the fields of a record, and the archive form of the descriptors.
#include "scene/records/DataSet.h"

#include <algorithm>
#include <cstring>

// Describes a record as an ordered list of fields and reads and writes typed values through that
// layout. Record memory comes from GetRecordRef, GetRecordCount and ReshapeRecords, whose versions
// here hold no records. Layout operations change the descriptors first, then recompute offsets,
// then call ReshapeRecords with the old and new size of the field. The typed getters and setters
// go through GetRecord and FieldData, which follow a reference field into its separate block and
// check the bounds there. Such a block is used only when m_references lists its address, with its
// size in bytes.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(DataSet, RefObj)

// ---------------------------------------------------------------- FieldInfo

FieldInfo::EType FieldInfo::FromDataType(int type) {
  // A number outside the range from eTypeDouble to eTypeString becomes eTypeNull, a field of size
  // 0. LoadFields depends on this for type bytes it reads from an archive.
  return type >= eTypeDouble && type <= eTypeString ? static_cast<EType>(type) : eTypeNull;
}

EDataType FieldInfo::ToDataType(EType type) {
  // The value passes through FromDataType first, so an out-of-range enum value ends in the default
  // branch.
  switch (FromDataType(type)) {
    case eTypeDouble: return eDataTypeDouble;
    case eTypeSingle: return eDataTypeSingle;
    case eTypeLong: return eDataTypeLong;
    case eTypeShort: return eDataTypeShort;
    case eTypeString: return eDataTypeString;
    default: return eDataTypeNULL;
  }
}

unsigned short FieldInfo::TypeSize(EType type) {
  switch (type) {
    case eTypeDouble: return 8;
    case eTypeSingle:
    case eTypeLong: return 4;
    case eTypeShort: return 2;
    // kOwnSize is a marker, not a byte count: it says that the length stands in the descriptor's
    // m_nSize. It has to stay above 8, the largest fixed size, because GetSize and InsertField
    // tell the two cases apart by comparing with it.
    case eTypeString: return kOwnSize;
    default: return 0;
  }
}

unsigned short FieldInfo::GetSize() const {
  const unsigned short s = TypeSize(m_eType);
  // For fixed types m_nSize is ignored, whatever it holds; only a string takes its length from it.
  return s < kOwnSize ? s : m_nSize;
}

// ---------------------------------------------------------------- DataSet

HRESULT DataSet::ErrorToHRESULT(EError error) {
  switch (error) {
    case eErrorRecord:
    // A bad record and a bad field give the same code, so a caller that must tell them apart has
    // to keep the EError.
    case eErrorField: return kOiBadIndex;
    case eErrorType: return kOiBadArgument;
    default: return S_OK;
  }
}

void* DataSet::GetRecordRef(unsigned long long) { return nullptr; }
unsigned long long DataSet::GetRecordCount() { return 0; }
void DataSet::ReshapeRecords(unsigned, unsigned, unsigned, FieldInfo::EType) {}

void DataSet::SetRecordSize(short n) {
  if (n <= 0) {
    m_fields.clear();
    return;
  }
  // Descriptors that remain keep their contents and added ones are default-constructed. Neither
  // the offsets nor existing records are adjusted here.
  m_fields.resize(static_cast<size_t>(n));
}

int DataSet::GetRecordLength() const {
  int length = 0;
  for (const FieldInfo& f : m_fields) length += f.GetSize();
  return length;
}

unsigned short DataSet::GetValueTableFieldOffset(int field) const {
  unsigned sum = 0;
  // A field number past the end gives the sum of all sizes, and a negative one gives 0 because the
  // loop does not run. With a double, a short and a 10-byte string the offsets are 0, 8 and 10,
  // and field 3 gives 20, the record length.
  const int end = std::min(field, static_cast<int>(m_fields.size()));
  for (int i = 0; i < end; ++i) sum += m_fields[i].GetSize();
  return static_cast<unsigned short>(sum);
}

void DataSet::SetOffset(int field) {
  if (IsField(field)) m_fields[field].m_nOffset = GetValueTableFieldOffset(field);
}

void DataSet::RecomputeOffsets(int from) {
  // Each offset is summed afresh from field 0, so the order of the steps does not matter and a
  // negative start counts as 0.
  for (int i = std::max(from, 0); i < static_cast<int>(m_fields.size()); ++i) SetOffset(i);
}

unsigned short DataSet::GetFieldSize(unsigned short field) const {
  // Unlike the overload that returns an HRESULT, this one answers for every type and gives 0 for a
  // bad field number.
  return IsField(field) ? m_fields[field].GetSize() : 0;
}

HRESULT DataSet::GetFieldSize(int field, int* size) const {
  if (!size) return kOiBadArgument;
  if (m_fields.empty()) return kOiNoObject;
  if (!IsField(field)) return kOiBadIndex;
  // Only strings have a size that can be set, so other types are refused and *size is left
  // unwritten.
  if (m_fields[field].m_eType != FieldInfo::eTypeString) return kOiBadArgument;
  *size = m_fields[field].m_nSize;
  return S_OK;
}

HRESULT DataSet::SetFieldSize(int field, int size) {
  if (m_fields.empty()) return kOiNoObject;
  if (!IsField(field)) return kOiBadIndex;
  FieldInfo& f = m_fields[field];
  if (f.m_eType != FieldInfo::eTypeString) return kOiBadArgument;
  const unsigned oldSize = f.m_nSize;
  // The old size is taken off before the new one is added, and the test uses the same low 16 bits
  // that are stored below: 65546 counts as 10. A refusal comes before anything has changed.
  if (GetRecordLength() - static_cast<int>(oldSize) + (size & 0xFFFF) > kMaxRecordLength) return kOiBadArgument;
  f.m_nSize = static_cast<unsigned short>(size);
  // The field's own offset depends only on the fields before it, so the update starts at the next
  // one.
  RecomputeOffsets(field + 1);
  // By now GetRecordLength already gives the new length; the old size is passed along because the
  // descriptor no longer holds it.
  ReshapeRecords(f.m_nOffset, oldSize, f.m_nSize, FieldInfo::eTypeString);
  return S_OK;
}

FieldInfo::EType DataSet::GetFieldType(int field) const {
  return IsField(field) ? m_fields[field].m_eType : FieldInfo::eTypeNull;
}

void DataSet::SetFieldInfo(int field, FieldInfo::EType type, unsigned long offset, const CString& description) {
  if (!IsField(field)) return;
  // The offset is taken as given, without a check against the record. Size and reference data of
  // the descriptor stay as they were, so a string needs its size from SetFieldInfoEx or
  // SetFieldSize.
  FieldInfo& f = m_fields[field];
  f.m_eType = type;
  f.m_nOffset = static_cast<std::uint32_t>(offset);
  f.m_strDescription = description;
}

void DataSet::SetFieldInfoEx(int field, FieldInfo::EType type, unsigned long offset, unsigned short size,
                             const CString& description) {
  SetFieldInfo(field, type, offset, description);
  if (IsField(field)) m_fields[field].m_nSize = size;
}

void DataSet::SetFieldInfoRef(int field, FieldInfo::EType type, unsigned long offset, unsigned long referenceOffset,
                              const CString& description) {
  SetFieldInfo(field, type, offset, description);
  if (!IsField(field)) return;
  // From here on m_nOffset counts from the start of the referenced block, while m_nReferenceOffset
  // is the place in the record where the pointer to that block lies.
  m_fields[field].m_bReference = 1;
  m_fields[field].m_nReferenceOffset = static_cast<std::uint32_t>(referenceOffset);
}

HRESULT DataSet::SetFieldDescription(int field, const char* description) {
  if (m_fields.empty()) return kOiNoObject;
  if (!IsField(field)) return kOiBadIndex;
  m_fields[field].m_strDescription = description ? description : "";
  return S_OK;
}

CString DataSet::GetFieldDescription(int field) const {
  return IsField(field) ? m_fields[field].m_strDescription : CString("Error");
}

HRESULT DataSet::InsertField(int field, EDataType type) {
  // A field number equal to the count is allowed and appends. The count stops at 0x7FFF, the same
  // limit that LoadFields accepts.
  if (field < 0 || field > static_cast<int>(m_fields.size()) || m_fields.size() >= 0x7FFF) return kOiBadIndex;
  FieldInfo f;
  f.m_eType = FieldInfo::FromDataType(type);
  // Fixed types record their real size; a string starts with kStringSize until SetFieldSize
  // changes it.
  f.m_nSize = FieldInfo::TypeSize(f.m_eType) < FieldInfo::kOwnSize ? FieldInfo::TypeSize(f.m_eType)
                                                                     : FieldInfo::kStringSize;
  if (GetRecordLength() + f.GetSize() > kMaxRecordLength) return kOiBadArgument;
  m_fields.insert(m_fields.begin() + field, f);
  RecomputeOffsets(field);
  // The old size 0 tells ReshapeRecords that bytes are added at this offset. The descriptor is
  // read back from the list because its offset was set only by RecomputeOffsets.
  ReshapeRecords(m_fields[field].m_nOffset, 0, m_fields[field].GetSize(), m_fields[field].m_eType);
  return S_OK;
}

HRESULT DataSet::DeleteField(int field) {
  if (m_fields.empty()) return kOiNoObject;
  if (!IsField(field)) return kOiBadIndex;
  // The copy is needed after the erase: ReshapeRecords must know where the removed bytes lay and
  // how many there were.
  const FieldInfo gone = m_fields[field];
  m_fields.erase(m_fields.begin() + field);
  RecomputeOffsets(field);
  ReshapeRecords(gone.m_nOffset, gone.GetSize(), 0, gone.m_eType);
  return S_OK;
}

// ---------------------------------------------------------------- record access

bool DataSet::Registered(const void* p, size_t size) const {
  // A block counts only by the exact address it was entered with; a pointer into its middle is not
  // found.
  auto it = m_references.find(p);
  return it != m_references.end() && it->second >= size;
}

unsigned char* DataSet::GetRecord(unsigned long long record, int field) {
  if (!IsField(field)) return nullptr;
  auto* base = static_cast<unsigned char*>(GetRecordRef(record));
  const FieldInfo& f = m_fields[field];
  // A plain field is based on the record itself; only a reference field goes on to the pointer
  // stored in the record.
  if (!base || !f.m_bReference) return base;
  if (static_cast<unsigned long long>(f.m_nReferenceOffset) + sizeof(void*) >
      static_cast<unsigned long long>(GetRecordLength()))
    return nullptr;
  unsigned char* block = nullptr;
  // The pointer is copied out bytewise because fields are packed without padding and it may lie at
  // an unaligned address. It is returned only when m_references lists it.
  std::memcpy(&block, base + f.m_nReferenceOffset, sizeof block);
  return block && m_references.count(block) ? block : nullptr;
}

unsigned char* DataSet::FieldData(unsigned long long record, int field, unsigned size) {
  unsigned char* base = GetRecord(record, field);
  if (!base) return nullptr;
  const FieldInfo& f = m_fields[field];
  // The sum is formed in 64 bits so that a large 32-bit offset cannot wrap round and pass the
  // test. In a 12-byte record, 8 bytes at offset 8 end at 16 and give null.
  const unsigned long long end = static_cast<unsigned long long>(f.m_nOffset) + size;
  // The lookup with at cannot throw, since GetRecord returns a block for a reference field only
  // when it is a key of the map.
  const size_t limit = f.m_bReference ? m_references.at(base) : static_cast<size_t>(GetRecordLength());
  return end <= limit ? base + f.m_nOffset : nullptr;
}

unsigned char* DataSet::GetField(unsigned long record, int field) {
  // The address is always inside the record, even for a reference field, whose block is not
  // followed. Use FieldData to reach the value of such a field.
  if (!IsField(field)) return nullptr;
  auto* base = static_cast<unsigned char*>(GetRecordRef(record));
  const FieldInfo& f = m_fields[field];
  if (!base || static_cast<unsigned long long>(f.m_nOffset) + f.GetSize() >
                   static_cast<unsigned long long>(GetRecordLength()))
    return nullptr;
  return base + f.m_nOffset;
}

void DataSet::WriteDefault(const FieldInfo& field, unsigned char* data) const {
  switch (field.m_eType) {
    case FieldInfo::eTypeString:
      // Only the terminator is written, so the other bytes of the string keep their contents; a
      // string of size 0 has no room even for that.
      if (field.m_nSize > 0) data[0] = 0;
      break;
    case FieldInfo::eTypeNull: break;
    default: std::memset(data, 0, FieldInfo::TypeSize(field.m_eType)); break;
  }
}

void DataSet::SetDefaults(unsigned long record) {
  // A reference field's data lies in its block, not at its offset in the
  // record, where writing would overwrite other fields or the block pointer.
  for (int i = 0; i < static_cast<int>(m_fields.size()); ++i)
    if (unsigned char* data = GetField(record, i); data && !m_fields[i].m_bReference) WriteDefault(m_fields[i], data);
}

void DataSet::ClearReferences(unsigned char* record) const {
  // The caller must pass a buffer of at least this many bytes. Once a pointer is zeroed, GetRecord
  // returns null for that field, so its getters report no value.
  const size_t length = static_cast<size_t>(GetRecordLength());
  for (const FieldInfo& f : m_fields)
    if (f.m_bReference && f.m_nReferenceOffset + sizeof(void*) <= length)
      std::memset(record + f.m_nReferenceOffset, 0, sizeof(void*));
}

DataSet::EError DataSet::GetError(unsigned long long record, int field, FieldInfo::EType type) {
  // The record is tested first, then the field, then the type, so the first failure decides the
  // code. The type must match exactly: a single asked for as a double is eErrorType.
  if (record >= GetRecordCount()) return eErrorRecord;
  if (!IsField(field)) return eErrorField;
  if (m_fields[field].m_eType != type) return eErrorType;
  return eErrorNone;
}

double DataSet::GetDoubleAt(unsigned long long record, int field) {
  // A bad field number yields eTypeNull here and so falls through to kBadDouble, as do other types
  // and data out of bounds.
  const FieldInfo::EType type = GetFieldType(field);
  if (type == FieldInfo::eTypeDouble) {
    if (const unsigned char* p = FieldData(record, field, sizeof(double))) {
      double v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
  } else if (type == FieldInfo::eTypeSingle) {
    if (const unsigned char* p = FieldData(record, field, sizeof(float))) {
      float v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
  }
  return kBadDouble;
}

ULONG DataSet::GetLongAt(unsigned long long record, int field) {
  const FieldInfo::EType type = GetFieldType(field);
  if (type == FieldInfo::eTypeLong) {
    if (const unsigned char* p = FieldData(record, field, sizeof(ULONG))) {
      ULONG v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
  } else if (type == FieldInfo::eTypeShort) {
    if (const unsigned char* p = FieldData(record, field, sizeof(unsigned short))) {
      unsigned short v;
      std::memcpy(&v, p, sizeof v);
      // The short is widened without sign: -1 stored through SetLongAt comes back as 65535.
      return v;
    }
  }
  return kBadLong;
}

const char* DataSet::ReferencedString(unsigned long long record, int field) {
  // Two pointers are followed: FieldData reaches the block, and the block holds the address of the
  // text. The text must be listed in m_references as well.
  const unsigned char* p = FieldData(record, field, sizeof(char*));
  if (!p) return nullptr;
  const char* text = nullptr;
  std::memcpy(&text, p, sizeof text);
  if (!text) return nullptr;
  auto it = m_references.find(text);
  if (it == m_references.end() || it->second == 0) return nullptr;
  // The terminator has to lie within the listed size, so the caller can treat the result as an
  // ordinary C string.
  return std::memchr(text, 0, it->second) ? text : nullptr;
}

DataSet::EError DataSet::GetStringAt(unsigned long long record, int field, CString& text) {
  const EError error = GetError(record, field, FieldInfo::eTypeString);
  if (error != eErrorNone) return error;
  const FieldInfo& f = m_fields[field];
  if (f.m_bReference) {
    const char* s = ReferencedString(record, field);
    // A reference without usable text reads as an empty string and still counts as success,
    // whereas an in-place string that cannot be reached gives eErrorRecord.
    text = s ? s : "";
    return eErrorNone;
  }
  const auto* p = reinterpret_cast<const char*>(FieldData(record, field, f.m_nSize));
  if (!p) {
    text = "";
    return eErrorRecord;
  }
  const void* nul = std::memchr(p, 0, f.m_nSize);
  // A string may fill its field without a terminator; then all m_nSize bytes are the text, and the
  // temporary std::string supplies the missing end.
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : f.m_nSize;
  text = CString(std::string(p, n).c_str());
  return eErrorNone;
}

HRESULT DataSet::SetDoubleAt(unsigned long long record, int field, double value) {
  if (!IsField(field)) return kOiBadIndex;
  const FieldInfo::EType type = m_fields[field].m_eType;
  if (type == FieldInfo::eTypeDouble) {
    unsigned char* p = FieldData(record, field, sizeof(double));
    if (!p) return kOiNoObject;
    std::memcpy(p, &value, sizeof value);
    return S_OK;
  }
  if (type == FieldInfo::eTypeSingle) {
    unsigned char* p = FieldData(record, field, sizeof(float));
    if (!p) return kOiNoObject;
    // A value stored in a single is rounded to float precision, so reading it back may differ
    // slightly.
    const auto single = static_cast<float>(value);
    std::memcpy(p, &single, sizeof single);
    return S_OK;
  }
  return kOiBadArgument;
}

HRESULT DataSet::SetLongAt(unsigned long long record, int field, LONG value) {
  if (!IsField(field)) return kOiBadIndex;
  const FieldInfo::EType type = m_fields[field].m_eType;
  if (type == FieldInfo::eTypeLong) {
    unsigned char* p = FieldData(record, field, sizeof(LONG));
    if (!p) return kOiNoObject;
    std::memcpy(p, &value, sizeof value);
    return S_OK;
  }
  if (type == FieldInfo::eTypeShort) {
    unsigned char* p = FieldData(record, field, sizeof(unsigned short));
    if (!p) return kOiNoObject;
    // Only the low 16 bits are kept and no range error is reported: 70000 is stored as 4464.
    const auto low = static_cast<unsigned short>(static_cast<ULONG>(value) & 0xFFFFu);
    std::memcpy(p, &low, sizeof low);
    return S_OK;
  }
  return kOiBadArgument;
}

HRESULT DataSet::SetStringAt(unsigned long long record, int field, const char* text) {
  if (m_fields.empty()) return kOiNoObject;
  if (!IsField(field)) return kOiBadIndex;
  const FieldInfo& f = m_fields[field];
  if (f.m_eType != FieldInfo::eTypeString) return kOiBadArgument;
  // The data of a reference string is a pointer that the code which set the
  // reference up owns; it is not overwritten with characters.
  if (f.m_nSize == 0 || f.m_bReference) return kOiNoObject;
  auto* p = reinterpret_cast<char*>(FieldData(record, field, f.m_nSize));
  if (!p) return kOiNoObject;
  const size_t length = text ? std::strlen(text) : 0;
  // One byte is kept for the terminator, and the test for size 0 above keeps the subtraction from
  // wrapping. In a 10-byte field a 12-character text is cut to 9 characters with the zero at p[9].
  // A null text has length 0 and stores an empty string.
  const size_t n = std::min<size_t>(length, f.m_nSize - 1u);
  if (n) std::memcpy(p, text, n);
  p[n] = 0;
  return S_OK;
}

// ---------------------------------------------------------------- archive

namespace {
// The smallest stored descriptor: type, offset, flag, reference offset,
// size and an empty string's one-byte length.
constexpr unsigned kMinDescriptorBytes = 1 + 4 + 1 + 4 + 2 + 1;
constexpr unsigned kMaxFields = 0x7FFF;
}  // namespace

void DataSet::StoreFields(CArchive& ar) const {
  ar << static_cast<unsigned short>(m_fields.size());
  for (const FieldInfo& f : m_fields) {
    // Order and widths here must match the reads in LoadFields one for one, or every later value
    // is misread.
    ar << static_cast<unsigned char>(f.m_eType & 0xFF);
    ar << static_cast<unsigned int>(f.m_nOffset);
    ar << static_cast<unsigned char>(f.m_bReference & 0xFF);
    ar << static_cast<unsigned int>(f.m_nReferenceOffset);
    ar << f.m_nSize;
    ar << f.m_strDescription;
  }
}

void DataSet::LoadFields(CArchive& ar, std::vector<FieldInfo>& fields) {
  unsigned short count = 0;
  ar >> count;
  if (count > kMaxFields) AfxThrowArchiveException(CArchiveException::badIndex);
  // The request is made before the vector is sized from the stored count: 100 fields ask for 1300
  // bytes.
  ar.EnsureAvailable(static_cast<ULONGLONG>(count) * kMinDescriptorBytes);
  // Everything is read into a local list, so an exception leaves the caller's fields untouched.
  std::vector<FieldInfo> loaded(count);
  for (FieldInfo& f : loaded) {
    unsigned char type = 0, reference = 0;
    unsigned int offset = 0, referenceOffset = 0;
    ar >> type >> offset >> reference >> referenceOffset >> f.m_nSize >> f.m_strDescription;
    f.m_eType = FieldInfo::FromDataType(type);
    f.m_nOffset = offset;
    f.m_bReference = reference != 0;
    f.m_nReferenceOffset = referenceOffset;
  }
  // Every plain field and every reference pointer lies inside the record.
  unsigned long long length = 0;
  // The full length is needed before any field can be checked, hence two passes.
  for (const FieldInfo& f : loaded) length += f.GetSize();
  for (const FieldInfo& f : loaded) {
    // The 8 bytes are those of the stored block pointer. A reference field's m_nOffset is not
    // tested here, because it counts within a block whose size is known only on access, where
    // FieldData checks it. In a 12-byte record a pointer at 4 just fits, and one at 8 ends at 16
    // and is rejected.
    const unsigned long long end = f.m_bReference ? static_cast<unsigned long long>(f.m_nReferenceOffset) + 8
                                                  : static_cast<unsigned long long>(f.m_nOffset) + f.GetSize();
      if (end > length) AfxThrowArchiveException(CArchiveException::badIndex);
  }
  if (length > static_cast<unsigned long long>(kMaxRecordLength)) AfxThrowArchiveException(CArchiveException::badIndex);
  fields.swap(loaded);
}

void DataSet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreFields(ar);
    return;
  }
  std::vector<FieldInfo> loaded;
  LoadFields(ar, loaded);
  // Records that exist keep their length: a layout of another length would
  // reach outside them.
  unsigned long long length = 0;
  for (const FieldInfo& f : loaded) length += f.GetSize();
  // Without records any layout that passed LoadFields is accepted. With records only the total
  // length is compared, so types and offsets may still differ from the present ones.
  if (GetRecordCount() != 0 && length != static_cast<unsigned long long>(GetRecordLength()))
    AfxThrowArchiveException(CArchiveException::badIndex);
  // The swap comes after the last check, so a failed load keeps the present layout.
  m_fields.swap(loaded);
}

OVO_NAMESPACE_END
