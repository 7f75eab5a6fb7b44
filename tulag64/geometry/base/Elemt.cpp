// Elemt: the element protocol (state stack, copies, validity), flags and the
// data word, and the archive and XML forms.
#include "geometry/base/Elemt.h"

#include <cstdlib>
#include <cstring>

#include "geometry/base/LibState.h"
#include "tulbl64/bits.h"

// Supplies the default behaviour that geometry classes override. The base keeps no undo stack, so
// the stack calls here are mostly no-ops, while flags, data word and class change work fully. A
// 64-bit word holds either a plain value or the address of a record, and a separate mark tells
// which. Plain writes drop that mark, and the copy routines carry word and mark together so that
// the two stay in step.
OVO_NAMESPACE_BEGIN

// Registered by the library's start-up, in its order.
IMPLEMENT_SERIAL_NOINIT(Elemt, CObject, VERSIONABLE_SCHEMA | 19)

Elemt::Elemt(const Elemt& other)
    : TulObject(other),
      ModifiableBasic(other),
      m_bUpToDate(other.m_bUpToDate),
      m_bPrimary(other.m_bPrimary),
      m_bSelected(other.m_bSelected),
      m_bDataRecord(other.m_bDataRecord),
      m_nData(other.m_nData) {}

// Copies every flag, unlike CopyTo and CopyElemt, which leave the primary and up-to-date flags of
// the target alone. A record is not duplicated: both words then hold the same address.
Elemt& Elemt::operator=(const Elemt& other) {
  if (this == &other) return *this;
  TulObject::operator=(other);
  ModifiableBasic::operator=(other);
  m_bUpToDate = other.m_bUpToDate;
  m_bPrimary = other.m_bPrimary;
  m_bSelected = other.m_bSelected;
  m_bDataRecord = other.m_bDataRecord;
  m_nData = other.m_nData;
  return *this;
}

// A copy that took the selected flag from its source also notifies here, since the flag alone
// decides.
Elemt::~Elemt() {
  if (m_bSelected) theRefManager.NotifyDeleting(this);
}

bool Elemt::IsSameGeometry(const Elemt* /*other*/) const { return false; }

bool Elemt::IsValidMemoryObject() {
  return IsValidVar(m_bUpToDate) && IsValidVar(m_bPrimary) && IsValidVar(m_bSelected);
}

int Elemt::GetStackSize() { return -1; }

// A negative size means the class keeps no stack, so the element counts as valid. With a stack of
// size 10, a count of 0 is invalid and a count of 3 is valid.
bool Elemt::IsValid() {
  const int s = GetStackSize();
  if (s < 0) return true;
  if (s == 0) return false;
  return GetStackCount() != 0;
}

bool Elemt::PopDifferent() { return true; }

CString Elemt::GetName() const { return CString("Base element"); }

int Elemt::GetStackCount() const { return -1; }

void Elemt::DiscardModified(DWORD t) {
  if (IsModified(t)) Discard();
}

void Elemt::PopModified(DWORD t) {
  if (IsModified(t)) PopDifferent();
}

void Elemt::Push() {}
void Elemt::Pop() {}
bool Elemt::Discard() { return false; }

// The flag is set before the virtual Push, so an override that saves state sees the element as
// primary already.
void Elemt::PushPrimary() {
  SetPrimary(true);
  Push();
}

void Elemt::ResetStack() {}

Elemt* Elemt::Create() { return new Elemt; }

void Elemt::CopyObject(const Elemt* /*source*/) {}

void Elemt::CopyTo(Elemt* target) const {
  if (target == nullptr) return;
  target->m_nData = m_nData;
  target->m_bDataRecord = m_bDataRecord;
  target->m_bSelected = m_bSelected;
}

bool Elemt::Copy(const Elemt* source) {
  if (source != nullptr) m_bSelected = source->m_bSelected;
  return false;
}

bool Elemt::Init() { return true; }

Elemt::EElemType Elemt::GetElemType() const { return eElemTypeElemt; }

bool Elemt::IsOn(EBool which) const {
  switch (which) {
    case eBoolPrimary:
      return m_bPrimary;
    case eBoolSelected:
      return m_bSelected;
  }
  return false;
}

// A value outside the enumeration changes nothing; the up-to-date flag has its own setter.
void Elemt::SetBool(EBool which, bool value) {
  switch (which) {
    case eBoolPrimary:
      m_bPrimary = value;
      break;
    case eBoolSelected:
      m_bSelected = value;
      break;
  }
}

bool Elemt::SetSelected(bool value) {
  if (m_bSelected == value) return false;
  m_bSelected = value;
  return true;
}

void Elemt::SetData(std::uint64_t data) {
  m_nData = data;
  m_bDataRecord = false;
}

float Elemt::GetDataFloat() const {
  const auto low = static_cast<std::uint32_t>(m_nData & 0xFFFFFFFFu);
  float f;
  std::memcpy(&f, &low, sizeof f);
  return f;
}

// Works on the bit pattern through memcpy, with no numeric conversion. Storing 1.0f in
// 0xAAAAAAAA00000000 gives 0xAAAAAAAA3F800000.
void Elemt::SetDataFloat(const float& value) {
  std::uint32_t low;
  std::memcpy(&low, &value, sizeof low);
  m_nData = (m_nData & 0xFFFFFFFF00000000ull) | low;
  m_bDataRecord = false;
}

bool Elemt::GetFlag(int bit) const { return VynBitArray::GetFlag2(m_nData, bit); }

void Elemt::SetFlag(int bit, bool value) {
  VynBitArray::SetFlag2(m_nData, bit, value);
  m_bDataRecord = false;
}

// When the bit already has the value nothing is written, so a record mark survives; a real change
// goes through SetFlag and drops it.
bool Elemt::SetFlagEx(int bit, bool value) {
  if (GetFlag(bit) == value) return false;
  SetFlag(bit, value);
  return true;
}

// A null record leaves the word at 0 and unmarked, the same state as ClearDataRecord. A record
// attached earlier is overwritten, not freed.
void Elemt::SetDataRecord(void* record) {
  m_nData = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
  m_bDataRecord = record != nullptr;
}

void Elemt::ClearDataRecord() {
  m_nData = 0;
  m_bDataRecord = false;
}

void Elemt::CopyElemt(const Elemt* source) {
  if (source == nullptr) return;
  m_nData = source->m_nData;
  m_bDataRecord = source->m_bDataRecord;
  m_bSelected = source->m_bSelected;
}

// Ends in delete this, so the element must come from new, and the caller must not use the pointer
// afterwards.
void Elemt::DeleteObject() {
  if (IsValidMemoryObject()) delete this;
}

bool Elemt::IsValidVar(const bool& value) {
  // Read the byte as it is in memory: a bool holding another value is what
  // this test looks for.
  unsigned char byte;
  std::memcpy(&byte, &value, 1);
  return byte <= 1;
}

// Builds a new element of the given class and fills it from the old one, which stays alive and
// with its owner. The caller owns the result. Null means a null argument, a class that could not
// create an object, or one not derived from Elemt.
Elemt* Elemt::ChangeClass(Elemt* old, CRuntimeClass* cls) {
  if (old == nullptr || cls == nullptr) return nullptr;
  CObject* created = cls->CreateObject();
  if (created == nullptr) return nullptr;
  if (!created->IsKindOf(RUNTIME_CLASS(Elemt))) {
    delete created;
    return nullptr;
  }
  auto* fresh = static_cast<Elemt*>(created);
  CRuntimeClass* oldClass = old->GetRuntimeClass();
  // IsDerivedFrom also holds for the class itself, so a change to the same class takes this
  // branch. The old object does the copying because it knows its own fields; Init then runs on the
  // new one.
  if (cls->IsDerivedFrom(oldClass)) {
    old->CopyTo(fresh);
    fresh->Init();
    fresh->SetModifiedNow();
  } else if (oldClass->IsDerivedFrom(cls)) {
    // Going to a base class, the target does the copying, since it knows which of the fields it
    // shares with the source.
    fresh->Copy(old);
    fresh->SetModifiedNow();
  } else {
    // Neither class derives from the other, so only CopyObject, which does nothing in the base,
    // can carry data over.
    fresh->CopyObject(old);
  }
  return fresh;
}

Elemt* Elemt::Upgrade(CRuntimeClass* cls) {
  if (cls == nullptr) return nullptr;
  Elemt* fresh = ChangeClass(this, cls);
  // Runs the virtual Copy in addition to whatever ChangeClass copied, whichever branch it took.
  // Its answer is ignored, because the base returns false even after copying the selected flag.
  if (fresh != nullptr) fresh->Copy(this);
  return fresh;
}

Elemt* Elemt::Upgrade(const Elemt* pattern) {
  if (pattern == nullptr) return nullptr;
  return Upgrade(pattern->GetRuntimeClass());
}

int Elemt::GetStorageClassSize(const CRuntimeClass* cls) {
  if (cls == nullptr) return 2;
  // The name length is cut to 16 bits before 8 is added: "Elemt" gives 5 + 8 = 13.
  return static_cast<std::uint16_t>(std::strlen(cls->m_lpszClassName)) + 8;
}

int Elemt::GetStorageClassSize(const CObject* object) {
  if (object == nullptr) return 2;
  return GetStorageClassSize(object->GetRuntimeClass());
}

int Elemt::GetStorageClassSize() const { return GetStorageClassSize(GetRuntimeClass()); }

void Elemt::PersistXML(PCExBase& pc) {
  if (!pc.PersistElement("El", true)) return;
  if (pc.IsStoring()) {
    pc.PushInt("Dt", static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nData & 0xFFFFFFFFu)));
  } else {
    std::int32_t v = 0;
    // With no "Dt" child the word and its record mark stay as they were.
    if (pc.ReadChildInt("Dt", v)) {
      m_nData = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
      m_bDataRecord = false;
    }
  }
  pc.PersistBool("Sl", m_bSelected);
  // Closes the element that PersistElement opened; the early return above skips it because nothing
  // was opened there.
  pc.PopElement(false);
}

OVO_NAMESPACE_END
