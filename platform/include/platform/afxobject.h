// The class library's object core: CObject, run-time classes with a name
// registry for archive loading, and the declare/implement macros of dynamic
// and serial classes. Include platform/afx.h (or platform/afxwin.h) rather
// than this header.
#pragma once

#include <cstddef>

#include "platform/wintypes.h"

class CObject;
class CArchive;
class CDumpContext;

// Schema flag of a versionable class: it accepts any stored schema and
// exposes it to Serialize through CArchive::GetObjectSchema.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that are not serial
  CObject* (*m_pfnCreateObject)();
  CRuntimeClass* m_pBaseClass;
  CRuntimeClass* m_pNextClass;  // registry chain

  // A new object by dynamic creation; null when the class is not creatable.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  bool IsSerial() const { return m_wSchema != 0xFFFF; }
  // The schema number without the versionable flag.
  UINT GetSchemaNumber() const { return m_wSchema & ~VERSIONABLE_SCHEMA; }
  bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }

  // Looks a registered class up by name (null when unknown).
  static CRuntimeClass* FromName(const char* lpszClassName);
  static CObject* CreateObject(const char* lpszClassName);
  // Adds a class to the registry; registering the same record twice is harmless.
  static void Register(CRuntimeClass* pClass);
  static void Unregister(CRuntimeClass* pClass);
};

// Registers a run-time class when its defining library is loaded and takes it
// out again when it is unloaded.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
  ~AFX_CLASSINIT();
  AFX_CLASSINIT(const AFX_CLASSINIT&) = delete;
  AFX_CLASSINIT& operator=(const AFX_CLASSINIT&) = delete;

 private:
  CRuntimeClass* m_pClass;
};

class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  // Tells a loading archive that the object is gone (CArchive::NoteDestroyed).
  virtual ~CObject();
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const;
  virtual void Dump(CDumpContext& dc) const;

  bool IsKindOf(const CRuntimeClass* pClass) const;
  bool IsSerializable() const;

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                    \
 public:                                               \
  static CRuntimeClass class##class_name;              \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)  \
  DECLARE_DYNCREATE(class_name)     \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define OVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                          \
  CRuntimeClass class_name::class##class_name = {#class_name,    sizeof(class_name), wSchema, pfnNew, \
                                                 RUNTIME_CLASS(base_class_name), nullptr};             \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  OVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                    \
  CObject* class_name::CreateObject() { return new class_name; }            \
  OVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// Serial classes are registered by name for archive loading. The registration
// object is defined here, so that the order of IMPLEMENT_SERIAL lines inside
// one translation unit is the order of registration.
#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                      \
  CObject* class_name::CreateObject() { return new class_name; }                                    \
  OVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)        \
  static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                         \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                            \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                       \
    return ar;                                                                                      \
  }

// A serial class whose registration object is defined elsewhere, at a place
// in the start-up order that the library chooses (AFX_CLASSINIT on
// RUNTIME_CLASS(name)).
#define IMPLEMENT_SERIAL_NOINIT(class_name, base_class_name, wSchema)                               \
  CObject* class_name::CreateObject() { return new class_name; }                                    \
  OVO_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject)        \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                            \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                       \
    return ar;                                                                                      \
  }

// Dump context of the class library; the kernel's Dump overrides do nothing.
class CDumpContext {
 public:
  CDumpContext() = default;
};

