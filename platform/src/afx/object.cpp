// CObject and the run-time class registry: registration, lookup by name,
// creation and derivation tests.
#include <cstring>
#include <mutex>

#include "platform/afx.h"

namespace {
// Keeps the registered classes in a linked list threaded through their own m_pNextClass fields, so
// registration allocates nothing. An AFX_CLASSINIT object registers its class when constructed and
// unregisters it when destroyed. Name lookup walks that list under the mutex, while derivation
// tests follow m_pBaseClass and need no lock. The mutex and the list head are function-local
// statics, so they are ready even when another source file registers a class during static
// initialisation.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
CRuntimeClass*& RegistryHead() {
  static CRuntimeClass* head = nullptr;
  return head;
}
}  // namespace

// The root of the hierarchy: the null pointers give it no creator function and end the base class
// walk.
CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};
static const AFX_CLASSINIT _init_CObject(&CObject::classCObject);

CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  return m_pfnCreateObject();
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  if (pBaseClass == nullptr) return false;
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
    if (c == pBaseClass) return true;
  return false;
}

CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // New classes go to the front, so of two with the same name the later one is found.
  for (CRuntimeClass* c = RegistryHead(); c != nullptr; c = c->m_pNextClass)
    if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return c;
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* lpszClassName) {
  // FromName has released the mutex by the time the object is created, so a constructor may use
  // the registry.
  CRuntimeClass* c = FromName(lpszClassName);
  return c != nullptr ? c->CreateObject() : nullptr;
}

void CRuntimeClass::Register(CRuntimeClass* pClass) {
  if (pClass == nullptr) return;
  std::lock_guard<std::mutex> lock(RegistryMutex());
  for (CRuntimeClass* c = RegistryHead(); c != nullptr; c = c->m_pNextClass)
    if (c == pClass) return;
  pClass->m_pNextClass = RegistryHead();
  RegistryHead() = pClass;
}

void CRuntimeClass::Unregister(CRuntimeClass* pClass) {
  std::lock_guard<std::mutex> lock(RegistryMutex());
  // Walking the links rather than the nodes lets the head be removed in the same way as a later
  // element.
  for (CRuntimeClass** link = &RegistryHead(); *link != nullptr; link = &(*link)->m_pNextClass) {
    if (*link == pClass) {
      *link = pClass->m_pNextClass;
      pClass->m_pNextClass = nullptr;
      return;
    }
  }
}

AFX_CLASSINIT::AFX_CLASSINIT(CRuntimeClass* pNewClass) : m_pClass(pNewClass) { CRuntimeClass::Register(pNewClass); }
AFX_CLASSINIT::~AFX_CLASSINIT() { CRuntimeClass::Unregister(m_pClass); }

CObject::~CObject() { CArchive::NoteDestroyed(this); }
CRuntimeClass* CObject::GetRuntimeClass() const { return &CObject::classCObject; }
void CObject::Serialize(CArchive& /*ar*/) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext& /*dc*/) const {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const {
  const CRuntimeClass* mine = GetRuntimeClass();
  return mine != nullptr && mine->IsDerivedFrom(pClass);
}

bool CObject::IsSerializable() const { return GetRuntimeClass()->IsSerial(); }
