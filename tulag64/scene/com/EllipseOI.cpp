// EllipseOI: the ellipse wrapper, its ownership, the ICurve request and the
// IEllipse_Tul part.
#include "scene/com/EllipseOI.h"

#include "geometry/base/LibState.h"
#include "tulbl64/modules.h"

// Offers an ellipse's half of a COM object: the embedded part reads and writes the wrapped
// Ellipse, while a request for ICurve is passed to a module that supplies the object. The part
// forwards queries and counting to the wrapper. The wrapper may own its ellipse or borrow it, and
// Attach always leaves it borrowing unless the same ellipse is given again.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(EllipseOI, RefObj)

EllipseOI::EllipseOI(bool /*create*/) : m_pEllipse(new Ellipse), m_bOwns(true) {}

EllipseOI::EllipseOI(const EllipseOI& other)
    : RefObj(other),
      m_pEllipse(other.m_bOwns && other.m_pEllipse ? new Ellipse(*other.m_pEllipse) : other.m_pEllipse),
      m_bOwns(other.m_bOwns && other.m_pEllipse) {}

EllipseOI::~EllipseOI() {
  if (m_bOwns) delete m_pEllipse;
}

void EllipseOI::Attach(Ellipse* ellipse) {
  // Attaching the ellipse already held changes nothing, ownership included. Without this test an
  // owned ellipse would be deleted and its dangling pointer stored.
  if (ellipse == m_pEllipse) return;
  if (m_bOwns) delete m_pEllipse;
  m_pEllipse = ellipse;
  m_bOwns = false;
}

HRESULT EllipseOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IEllipse_Tul) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IEllipse_Tul*>(&m_xEllipse_Tul);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_ICurve)) {
    if (!m_pEllipse) return kOiInvalidState;
    QC q(&DMID_QUADR, iid);
    q.m_pRequester = this;
    q.m_nCode = kCurveRequestCode;
    const HRESULT hr = dynaModuleAnGeo.GetInterface(q);
    if (FAILED(hr)) return hr;
    // FAILED lets any success code through, so the output is tested on its own before it is handed
    // out.
    if (!q.m_pOutput) return kOiNoObject;
    *ppv = q.m_pOutput;
    return S_OK;
  }
  return kOiNoInterface;
}

using XEll = EllipseOI::XEllipse_Tul;

HRESULT XEll::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XEll::AddRef() { return m_pOwner->AddRef(); }
ULONG XEll::Release() { return m_pOwner->Release(); }

// The ellipse is tested before the pointer, so a null A still tells whether there is an ellipse.
HRESULT XEll::GetA(double* A) {
  const Ellipse* e = m_pOwner->m_pEllipse;
  if (!e) return kOiInvalidState;
  if (A) *A = e->GetA();
  return S_OK;
}

HRESULT XEll::SetA(double A) {
  Ellipse* e = m_pOwner->m_pEllipse;
  if (!e) return kOiInvalidState;
  e->SetA(A);
  return S_OK;
}

HRESULT XEll::GetB(double* B) {
  const Ellipse* e = m_pOwner->m_pEllipse;
  if (!e) return kOiInvalidState;
  if (B) *B = e->GetB();
  return S_OK;
}

HRESULT XEll::SetB(double B) {
  Ellipse* e = m_pOwner->m_pEllipse;
  if (!e) return kOiInvalidState;
  e->SetB(B);
  return S_OK;
}

HRESULT XEll::GetPointAtAngle(double Angle, double* x, double* y) {
  const Ellipse* e = m_pOwner->m_pEllipse;
  if (!e) return kOiInvalidState;
  // Both pointers are needed; with only one given, nothing is written and the answer is still
  // S_OK.
  if (x && y) e->GetPoint(Angle, *x, *y);
  return S_OK;
}

HRESULT XEll::GetNormalAtAngle(double Angle, double* nx, double* ny) {
  const Ellipse* e = m_pOwner->m_pEllipse;
  if (!e) return kOiInvalidState;
  if (nx && ny) e->GetNormal(Angle, *nx, *ny);
  return S_OK;
}

OVO_NAMESPACE_END
