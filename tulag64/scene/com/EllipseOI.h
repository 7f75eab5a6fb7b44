// The COM wrapper of an ellipse: IEllipse_Tul over an Ellipse, and ICurve
// handed out by the curves and quadrics module. A wrapper made with
// EllipseOI(bool) owns its ellipse and deletes it; one over an attached
// ellipse never frees it.
#pragma once

#include "geometry/networks/Ellipse.h"
#include "interfaces/ComWrapper.h"
#include "platform/afx.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class EllipseOI : public RefObj {
  DECLARE_DYNAMIC(EllipseOI)
 public:
  // The command code of the ICurve request to the curves and quadrics module.
  static constexpr LONG kCurveRequestCode = 6;

  // No ellipse.
  EllipseOI() = default;
  // A new default ellipse, owned (the flag does not matter).
  explicit EllipseOI(bool create);
  // A copy of an owning wrapper owns a copy of the ellipse; a copy of one
  // that does not own shares the ellipse, not owning it either.
  EllipseOI(const EllipseOI& other);
  EllipseOI& operator=(const EllipseOI&) = delete;
  // Deletes an owned ellipse.
  ~EllipseOI() override;

  // Wraps the ellipse without owning it (an owned one is deleted first).
  void Attach(Ellipse* ellipse);
  Ellipse* GetEllipse() const { return m_pEllipse; }

  // Null out pointer 0x8002000F. IEllipse_Tul and IUnknown: the part with a
  // reference. ICurve: without an ellipse 5023; else the module request
  // (DMID_QUADR, the id, this wrapper as requester, code 6) through the
  // library's module object: its failure code, or 0x8000FFFF for a null
  // output, or the output handed out unchanged. Anything else null and
  // 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // Without an ellipse every method answers 5023. Null out pointers give
  // success and write nothing; SetA and SetB do not validate.
  class XEllipse_Tul : public IEllipse_Tul {
   public:
    explicit XEllipse_Tul(EllipseOI* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetA(double* A) override;
    HRESULT STDMETHODCALLTYPE SetA(double A) override;
    HRESULT STDMETHODCALLTYPE GetB(double* B) override;
    HRESULT STDMETHODCALLTYPE SetB(double B) override;
    HRESULT STDMETHODCALLTYPE GetPointAtAngle(double Angle, double* x, double* y) override;
    HRESULT STDMETHODCALLTYPE GetNormalAtAngle(double Angle, double* nx, double* ny) override;

   private:
    EllipseOI* m_pOwner;
  } m_xEllipse_Tul{this};

 private:
  Ellipse* m_pEllipse = nullptr;
  bool m_bOwns = false;
};

OVO_NAMESPACE_END
