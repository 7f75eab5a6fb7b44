// The COM wrapper of an axis-aligned rectangle: IRectangleAxisAligned_Tul
// over the wrapper's own copy of a box (axis 0 its x range, axis 1 its y
// range).
#pragma once

#include "geometry/base/RangeR12D.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Range2DOI : public RefObj {
  DECLARE_DYNAMIC(Range2DOI)
 public:
  // An empty box.
  Range2DOI() = default;
  // A copy of the box.
  explicit Range2DOI(const RangeR12D& range) { m_range.Copy(range); }
  Range2DOI(const Range2DOI& other) : RefObj(other) { m_range.Copy(other.m_range); }
  Range2DOI& operator=(const Range2DOI&) = delete;
  ~Range2DOI() override = default;

  // Null out pointer 0x8002000F; IRectangleAxisAligned_Tul and IUnknown: the
  // part with a reference; anything else null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  const RangeR12D& GetRange() const { return m_range; }

  // - GetRange(axis, min, max): axis outside 0..1 0x8002000B; a null pointer
  //   0x8002000F.
  // - SetRange(axis, min, max): axis outside 0..1 0x8002000B; RangeR1::Set.
  class XRectangleAxisAligned_Tul : public IRectangleAxisAligned_Tul {
   public:
    explicit XRectangleAxisAligned_Tul(Range2DOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetRange(int Axis, double* min, double* max) override;
    HRESULT STDMETHODCALLTYPE SetRange(int Axis, double min, double max) override;

   private:
    Range2DOI* m_pOwner;
  } m_xRectangleAxisAligned_Tul{this};

 private:
  RangeR12D m_range;
};

OVO_NAMESPACE_END
