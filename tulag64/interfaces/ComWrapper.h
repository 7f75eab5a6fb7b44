// What the 2D library's COM wrappers share: their result codes and the way
// code of the library reaches the object behind an interface pointer.
//
// A wrapper is a RefObj whose interfaces are nested parts (X plus the
// interface name without its I) forwarding QueryInterface, AddRef and
// Release to the wrapper. A wrapper made with new has the count 0; its
// creator's first QueryInterface makes it 1 and hands that reference on; the
// last Release deletes it. A wrapper over an existing object never frees
// that object; one that made its own object frees it.
#pragma once

#include "platform/afx.h"
#include "platform/com.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// Result codes of the wrappers, returned as they are (the raw system codes
// are not turned into HRESULTs).
inline constexpr HRESULT kOiNoInterface = E_NOINTERFACE;             // 0x80004002
inline constexpr HRESULT kOiBadArgument = DISP_E_PARAMNOTOPTIONAL;   // 0x8002000F
inline constexpr HRESULT kOiBadIndex = DISP_E_BADINDEX;              // 0x8002000B
inline constexpr HRESULT kOiNoSuchParam = DISP_E_PARAMNOTFOUND;      // 0x80020004
inline constexpr HRESULT kOiUnknownName = DISP_E_UNKNOWNNAME;        // 0x80020006
inline constexpr HRESULT kOiNoObject = E_UNEXPECTED;                 // 0x8000FFFF
inline constexpr HRESULT kOiNotImplemented = E_NOTIMPL;              // 0x80004001
// A requested change that the object refused; in the success range.
inline constexpr HRESULT kOiChangeRefused = 0x0801A001;
// Raw system codes.
inline constexpr HRESULT kOiCallNotImplemented = 120;  // ERROR_CALL_NOT_IMPLEMENTED
inline constexpr HRESULT kOiNoElement = 1359;          // ERROR_INTERNAL_ERROR
inline constexpr HRESULT kOiInvalidState = 5023;       // ERROR_INVALID_STATE

// The object behind an interface pointer, asked with IID_NativeObject (no
// reference is added) and checked with IsKindOf against the class: null for a
// null pointer, an interface that does not answer the id, or an object of
// another class.
//   auto* w = static_cast<Point2DOI*>(GetNativeObject(unk, RUNTIME_CLASS(Point2DOI)));
inline CObject* GetNativeObject(IUnknown* unknown, const CRuntimeClass* expected) {
  if (!unknown || !expected) return nullptr;
  void* p = nullptr;
  if (unknown->QueryInterface(IID_NativeObject, &p) != S_OK || !p) return nullptr;
  auto* object = static_cast<CObject*>(p);
  return object->IsKindOf(expected) ? object : nullptr;
}

OVO_NAMESPACE_END
