// The COM wrapper of an arc: ILine2D (its two ends), IArc (curvature and
// validity), IArcEx (points, radius, centre, end angles, bending through a
// point) and IObject_Tul; ITypeBasic_Tul (object type 12, the arc) and
// IObject_Ovo through the base library's wrappers. IID_NativeObject answers
// the arc itself, not the wrapper. A wrapper made with ArcOI(bool) or
// ArcOI(MArc&) owns an arc with ends of its own and deletes it; one over a
// given arc never frees it.
#pragma once

#include "geometry/arcs/MArc.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class ArcOI : public ObjectOvo {
  DECLARE_DYNAMIC(ArcOI)
 public:
  // No arc, not owning.
  ArcOI() = default;
  // A new arc owning both its ends, owned (the flag does not matter).
  explicit ArcOI(bool create);
  // Such an arc, a copy of the source (MArc::Copy).
  explicit ArcOI(const MArc& source);
  // Wraps the arc without owning it.
  explicit ArcOI(MArc* arc) : m_pArc(arc) {}
  // A copy of an owning wrapper owns a copy of the arc; a copy of one that
  // does not own shares the arc, not owning it either.
  ArcOI(const ArcOI& other);
  ArcOI& operator=(const ArcOI&) = delete;
  ~ArcOI() override;

  // Null out pointer 0x8002000F. IArc and IUnknown: XArc; IArcEx, ILine2D,
  // IObject_Tul: their parts; each with a reference. ITypeBasic_Tul: a new
  // type object of type 12; IObject_Ovo: a new object wrapper over this one.
  // IID_NativeObject: the arc (null without one), no reference. Anything
  // else null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  MArc* GetArc() const { return m_pArc; }
  bool IsOwner() const { return m_bOwns; }

  // Without an arc the methods answer 0x8000FFFF (after their tests of
  // arguments).
  // - GetEnd, SetEnd: end outside 0..1 0x8002000B; a null pointer
  //   0x8002000F. SetEnd marks the arc for re-initialisation when the end
  //   moved.
  class XLine2D : public ILine2D {
   public:
    explicit XLine2D(ArcOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetEnd(int end, double* x, double* y) override;
    HRESULT STDMETHODCALLTYPE SetEnd(int end, double x, double y) override;

   private:
    ArcOI* m_pOwner;
  } m_xLine2D{this};

  // - GetCurvature: null pointer 0x8002000F. SetCurvature: SetCurvMin.
  // - Init, IsValid, MakeValid: -1 or 0 where the pointer is not null.
  // - SetEndPoint: end outside 0..1 0x8002000F; a missing end 5023; moves
  //   it without marking the arc.
  class XArc : public IArc {
   public:
    explicit XArc(ArcOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCurvature(double* curv) override;
    HRESULT STDMETHODCALLTYPE SetCurvature(double curv) override;
    HRESULT STDMETHODCALLTYPE Init(VARIANT_BOOL* success) override;
    HRESULT STDMETHODCALLTYPE IsValid(VARIANT_BOOL* valid) override;
    HRESULT STDMETHODCALLTYPE MakeValid(VARIANT_BOOL* Modified) override;
    HRESULT STDMETHODCALLTYPE SetEndPoint(int end, double x, double y) override;

   private:
    ArcOI* m_pOwner;
  } m_xArc{this};

  // - GetPoint, GetCenter, GetAngleRange: a null pointer 0x8002000F; the
  //   last two initialise the arc first; the angles are the polar angles of
  //   the first and the second end about the centre.
  // - GetRadius: 1 / curvature, 1e307 for a straight arc.
  // - SetRadius: |R| below 1e-10 0x8002000F; else curvature 1 / R.
  // - PassThroughPoint: the arc bent through the point; result the
  //   modification's answer, or -1 after making the arc valid again when the
  //   change was refused or left it invalid.
  class XArcEx : public IArcEx {
   public:
    explicit XArcEx(ArcOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetPoint(double T, double* x, double* y) override;
    HRESULT STDMETHODCALLTYPE GetRadius(double* R) override;
    HRESULT STDMETHODCALLTYPE SetRadius(double R) override;
    HRESULT STDMETHODCALLTYPE GetCenter(double* x, double* y) override;
    HRESULT STDMETHODCALLTYPE GetAngleRange(double* A, double* B) override;
    HRESULT STDMETHODCALLTYPE PassThroughPoint(double x, double y, int* result) override;

   private:
    ArcOI* m_pOwner;
  } m_xArcEx{this};

  // - IsEqual: -1 only for this very part. GetHash: the low 32 bits of the
  //   part's address.
  // - Copy: null 0x8002000F; the other's arc (IID_NativeObject) missing
  //   0x8000FFFF.
  // - Replicate: a new owning wrapper over a copy, as its IObject_Tul.
  // - Convert, execute: 120.
  class XObject_Tul : public IObject_Tul {
   public:
    explicit XObject_Tul(ArcOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE IsEqual(IObject_Tul* obj, VARIANT_BOOL* equal) override;
    HRESULT STDMETHODCALLTYPE GetHash(int* hash) override;
    HRESULT STDMETHODCALLTYPE Copy(IObject_Tul* obj) override;
    HRESULT STDMETHODCALLTYPE Replicate(IObject_Tul** newObject) override;
    HRESULT STDMETHODCALLTYPE Convert(int typeID, IUnknown** newObject) override;
    HRESULT STDMETHODCALLTYPE execute(char* operation, IDictionary_Ovo* context, VARIANT_BOOL* success) override;

   private:
    ArcOI* m_pOwner;
  } m_xObject_Tul{this};

 private:
  MArc* m_pArc = nullptr;
  bool m_bOwns = false;
};

OVO_NAMESPACE_END
