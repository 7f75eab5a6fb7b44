// The COM wrapper of a point array: I2DPointArray_Ovo over a PointArray2D.
// A wrapper made with PointArray2dOI(bool) owns its array and deletes it; one
// over an existing array never frees it. Index arguments run over
// 0..count-1, indexAt over 0..count; the count is reported as an int.
#pragma once

#include "geometry/grids/PointArray2D.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class PointArray2dOI : public RefObj {
  DECLARE_DYNAMIC(PointArray2dOI)
 public:
  // No array, not owning.
  PointArray2dOI() = default;
  // A new empty array, owned (the flag does not matter).
  explicit PointArray2dOI(bool create);
  // Wraps the array without owning it.
  explicit PointArray2dOI(PointArray2D* points) : m_pPoints(points) {}
  // A copy of an owning wrapper owns a copy of the array; a copy of one that
  // does not own shares the array, not owning it either.
  PointArray2dOI(const PointArray2dOI& other);
  PointArray2dOI& operator=(const PointArray2dOI&) = delete;
  // Deletes an owned array.
  ~PointArray2dOI() override;

  // The wrapper behind the interface (IID_NativeObject); null for null or an
  // interface of anything else.
  static PointArray2dOI* GetInverse(I2DPointArray_Ovo* array);

  // Null out pointer 0x8002000F; I2DPointArray_Ovo and IUnknown: the part
  // with a reference; IID_NativeObject: this wrapper, no reference; anything
  // else null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  PointArray2D* GetPoints() const { return m_pPoints; }
  bool IsOwner() const { return m_bOwns; }

  // Without an array every method answers 0x8000FFFF, after the null-pointer
  // tests that answer success (GetCount, GetPoint1, FindPoint). Indices
  // outside their range 0x8002000B; other arrays that are not this
  // library's point-array wrappers with an array 0x8002000F.
  // - SetCount(n): fewer points keep the first n (the data stays); more are
  //   padded with (0, 0); a negative n empties the array.
  // - FindPoint: the first point whose x and y each differ by strictly less
  //   than the tolerance; -1 when there is none.
  // - Copy, Append, InsertArrayAt: the other array may be this one (Copy then
  //   changes nothing; Append and InsertArrayAt insert what it held before).
  class X2DPointArray_Ovo : public I2DPointArray_Ovo {
   public:
    explicit X2DPointArray_Ovo(PointArray2dOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE SetCount(int count) override;
    HRESULT STDMETHODCALLTYPE GetPoint(int Index, double* x, double* y) override;
    HRESULT STDMETHODCALLTYPE GetPoint1(int Index, Ovo2D* pt) override;
    HRESULT STDMETHODCALLTYPE SetPoint(int Index, double x, double y) override;
    HRESULT STDMETHODCALLTYPE SetPoint1(int Index, Ovo2D* pt) override;
    HRESULT STDMETHODCALLTYPE Add(double x, double y) override;
    HRESULT STDMETHODCALLTYPE InsertAt(int indexAt, double x, double y) override;
    HRESULT STDMETHODCALLTYPE RemoveAt(int Index) override;
    HRESULT STDMETHODCALLTYPE RemoveAll() override;
    HRESULT STDMETHODCALLTYPE FindPoint(double x, double y, double tolerance, int* Index) override;
    HRESULT STDMETHODCALLTYPE Copy(I2DPointArray_Ovo* IArray) override;
    HRESULT STDMETHODCALLTYPE Append(I2DPointArray_Ovo* IArray) override;
    HRESULT STDMETHODCALLTYPE InsertArrayAt(int indexAt, I2DPointArray_Ovo* IArray) override;

   private:
    PointArray2dOI* m_pOwner;
  } m_x2DPointArray_Ovo{this};

 private:
  PointArray2D* m_pPoints = nullptr;
  bool m_bOwns = false;
};

OVO_NAMESPACE_END
