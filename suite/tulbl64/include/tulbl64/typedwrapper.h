// OW, the typed wrapper: a pointer to an object of any kind with the type
// code that says what it points at, so that one entry point can take
// circles, boxes, polygons or clipping operations and dispatch on the code.
// The wrapper owns nothing; the object must outlive it. A wrapper without
// object (or with code eTypeNull) wraps nothing: Get answers null for it.
#pragma once

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class OW {
 public:
  // The type codes in use; other codes pass through unchanged.
  enum EType : int {
    eTypeNull = 0,
    eTypeClipPrism = 11,  // a clipping operation: a Prism (tulgmxe64)
    eTypeCircle2D = 13,
    eTypeRangeR12D = 18,
    eTypeTulPolygon = 19,
  };

  OW() = default;
  OW(int type, void* object) : m_nType(type), m_pObject(object) {}
  template <class T>
  OW(int type, T& object) : m_nType(type), m_pObject(&object) {}

  int GetType() const { return m_nType; }
  void* GetObject() const { return m_pObject; }
  bool IsNull() const { return m_pObject == nullptr || m_nType == eTypeNull; }
  // The object as T when the wrapper holds code `type` and an object; null
  // otherwise.
  template <class T>
  T* Get(int type) const {
    return !IsNull() && m_nType == type ? static_cast<T*>(m_pObject) : nullptr;
  }

 private:
  int m_nType = eTypeNull;
  void* m_pObject = nullptr;
};

OVO_NAMESPACE_END
