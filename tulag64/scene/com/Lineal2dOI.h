// The COM wrapper of an infinite line: ILine2d_Ovo over a Lineal2D (origin
// and unit direction; parameters are signed distances from the origin along
// the direction). The wrapper deletes its line whenever one is set; a copy
// takes a copy of the line.
#pragma once

#include "geometry/lines/Lineal2D.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Lineal2dOI : public RefObj {
  DECLARE_DYNAMIC(Lineal2dOI)
 public:
  // No line.
  Lineal2dOI() = default;
  // A new line (origin (0, 0), no direction yet; the flag does not matter).
  explicit Lineal2dOI(bool create);
  // Its own copy of the other's line (none when the other has none).
  Lineal2dOI(const Lineal2dOI& other);
  Lineal2dOI& operator=(const Lineal2dOI&) = delete;
  ~Lineal2dOI() override;

  // The line behind an interface of this class (IID_NativeObject); null for
  // null, another implementation, or a wrapper without a line.
  static Lineal2D* GetLineOf(IUnknown* line);

  // Null out pointer 0x8002000F; ILine2d_Ovo and IUnknown: the part with a
  // reference; IID_NativeObject: this wrapper, no reference; anything else
  // null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  Lineal2D* GetLine() const { return m_pLine; }

  // Without a line every method answers 0x8000FFFF, after the tests of null
  // pointers (an out pointer that may be null gives success, an argument
  // 0x8002000F). A line argument that is not this library's line wrapper
  // with a line 0x8002000F; no exception gets out.
  // - Init, Init1: a zero direction 0x8002000F (the origin stays set).
  // - SetDirection: the vector normalised; a zero vector is taken as it is.
  // - DirectTowards: success -1 when the direction turned towards the
  //   target, 0 when the target is the origin (the direction then stays).
  // - GetDistance: paramOnThis is the signed parameter of the nearest point
  //   (negative behind the origin), dist the distance.
  // - GetAngle: the unsigned angle between the directions; a line without a
  //   direction 0x8002000F.
  // - GetPointLocation: a tolerance not above 0 0x8002000F.
  // - IsCollinear: -1 or 0.
  class XLine2d_Ovo : public ILine2d_Ovo {
   public:
    explicit XLine2d_Ovo(Lineal2dOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Init(Ovo2D* origin, Ovo2D* direction) override;
    HRESULT STDMETHODCALLTYPE Init1(Ovo2D* end0, Ovo2D* end1) override;
    HRESULT STDMETHODCALLTYPE GetOrigin(Ovo2D* origin) override;
    HRESULT STDMETHODCALLTYPE SetOrigin(Ovo2D* origin) override;
    HRESULT STDMETHODCALLTYPE GetDirection(Ovo2D* direction) override;
    HRESULT STDMETHODCALLTYPE SetDirection(Ovo2D* direction) override;
    HRESULT STDMETHODCALLTYPE DirectTowards(Ovo2D* target, VARIANT_BOOL* success) override;
    HRESULT STDMETHODCALLTYPE GetPoint(double U, Ovo2D* origin) override;
    HRESULT STDMETHODCALLTYPE ReverseDirection() override;
    HRESULT STDMETHODCALLTYPE GetDistance(Ovo2D* point, Ovo2D* pointNearestOnThis, double* paramOnThis,
                                          double* dist) override;
    HRESULT STDMETHODCALLTYPE GetAngle(ILine2d_Ovo* line, double* Angle) override;
    HRESULT STDMETHODCALLTYPE GetPointLocation(Ovo2D* point, double tolerance,
                                               PointVs2dLineLocation_Ovo* Location) override;
    HRESULT STDMETHODCALLTYPE IsCollinear(ILine2d_Ovo* line, double tolerance, VARIANT_BOOL* collinear) override;
    HRESULT STDMETHODCALLTYPE Copy(ILine2d_Ovo* ray) override;
    HRESULT STDMETHODCALLTYPE Clone(ILine2d_Ovo** newCopy) override;

   private:
    Lineal2dOI* m_pOwner;
  } m_xLine2d_Ovo{this};

 private:
  Lineal2D* m_pLine = nullptr;
};

// The point of a type-library record.
inline Point2D ToPoint(const Ovo2D& r) { return Point2D(r.x[0], r.x[1]); }
inline void ToRecord(const Point2D& p, Ovo2D& r) {
  r.x[0] = p.m_x;
  r.x[1] = p.m_y;
}

OVO_NAMESPACE_END
