// The object bases: TulObject, RefObj, ObjectOvo, ModifiableBasic's stamps
// and the Updatable bases.
#include "tulbl64/objects.h"

#include "platform/kernel.h"

// Gives the object bases their default behaviour, reference counting and time stamps. Execute,
// Clone, Copy and IsSame are neutral defaults that report nothing done or nothing known. Lifetime
// runs through AddRef and Release, with SetByVal exempting an object from deletion.
// ModifiableBasic carries a modification stamp, and Updatable compares its own update stamp with
// that of its source.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(TulObject, CObject)
IMPLEMENT_DYNAMIC(RefObj, CObject)
IMPLEMENT_DYNAMIC(ObjectOvo, RefObj)

// ---------------------------------------------------------------- TulObject
bool TulObject::Execute(OpC&) { return false; }
bool TulObject::Execute(const char*, Dictionary*) { return false; }
TulObject* TulObject::Clone() { return nullptr; }

// ---------------------------------------------------------------- RefObj
HRESULT RefObj::QueryInterface(REFIID, void** ppv) {
  // COM callers expect the out pointer to be null on failure, so it is cleared before the error is
  // returned.
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG RefObj::AddRef() { return static_cast<ULONG>(++m_nRef); }

ULONG RefObj::Release() {
  // A surplus Release on a zero count must not go negative or delete again.
  if (m_nRef <= 0) return 0;
  LONG n = --m_nRef;
  // After the delete no member may be touched, which is why the count to return sits in a local.
  if (n == 0 && !m_bByVal) delete this;
  return static_cast<ULONG>(n);
}

void RefObj::SetByVal(bool byVal, bool holdRef) {
  m_bByVal = byVal;
  // The held reference keeps later AddRef and Release pairs from reaching zero.
  if (byVal && holdRef && m_nRef == 0) m_nRef = 1;
}

// ---------------------------------------------------------------- ObjectOvo
int ObjectOvo::IsSame(ObjectOvo*, Dictionary*) { return unknownOvo; }
bool ObjectOvo::Execute(OpC&) { return false; }
bool ObjectOvo::Execute(const char*, Dictionary*) { return false; }
void ObjectOvo::Copy(ObjectOvo*, Dictionary*) {}
ObjectOvo* ObjectOvo::Clone() { return nullptr; }

// ---------------------------------------------------------------- ModifiableBasic
DWORD ModifiableBasic::GetTimeNow() { return ::timeGetTime(); }

void ModifiableBasic::SetModifiedNow() { m_nTimeModified = GetTimeNow(); }
DWORD ModifiableBasic::GetTimeModified() const { return m_nTimeModified; }
void ModifiableBasic::SetModifiedTime(DWORD t) { m_nTimeModified = t; }
// Strictly later: a stamp equal to t counts as unmodified.
bool ModifiableBasic::IsModified(DWORD t) const { return m_nTimeModified > t; }

bool ModifiableBasic::UpdateModified(const ModifiableBasic& other) { return UpdateModified(other.GetTimeModified()); }

bool ModifiableBasic::UpdateModified(DWORD t) {
  // The stamp moves forward only here; SetModifiedTime and PopModifiedTime can set it back.
  if (t <= m_nTimeModified) return false;
  m_nTimeModified = t;
  return true;
}

void ModifiableBasic::PushModifiedTime() { m_saved.push_back(m_nTimeModified); }

bool ModifiableBasic::PopModifiedTime() {
  if (m_saved.empty()) return false;
  m_nTimeModified = m_saved.back();
  m_saved.pop_back();
  return true;
}

// ---------------------------------------------------------------- Updatable
void UpdatableBasic::SetUpdatedNow() { m_nTimeUpdated = ::timeGetTime(); }

DWORD Updatable::GetSourceTime() const { return m_pSource ? m_pSource->GetTimeModified() : 0; }

// An update time of 0 means never updated, so such an object is stale whatever its source says.
bool Updatable::IsUpToDate() const { return m_nTimeUpdated != 0 && !IsOutOfDate(GetSourceTime()); }

OVO_NAMESPACE_END
