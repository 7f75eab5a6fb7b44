// Lineal2dOI: the infinite-line wrapper and its ILine2d_Ovo part.
#include "scene/com/Lineal2dOI.h"

#include "geometry/base/Ovo2d.h"

// Lets COM clients read, change and measure against an infinite line. The embedded m_xLine2d_Ovo
// part converts Ovo2D records to Point2D, calls the Lineal2D held by its owner and converts the
// results back. Another line passed as an interface is first resolved to its Lineal2D by
// GetLineOf, so those methods work only between wrappers of this class. A line can exist before it
// has a direction; Init, Init1, SetDirection or DirectTowards gives it one.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Lineal2dOI, RefObj)

namespace {
// Translates the location number of Lineal2D::GetPointLocation into the type-library enum. A
// number outside 0 to 6 becomes Unknown, so a new location needs its own case here.
PointVs2dLineLocation_Ovo ToLocation(int location) {
  switch (location) {
    case 0: return ePointVs2dLineLocationOvoOrigin;
    case 1: return ePointVs2dLineLocationOvoBefore;
    case 2: return ePointVs2dLineLocationOvoAfter;
    case 3: return ePointVs2dLineLocationOvoInside;
    case 4: return ePointVs2dLineLocationOvoOutside;
    case 5: return ePointVs2dLineLocationOvoLeft;
    case 6: return ePointVs2dLineLocationOvoRight;
    default: return ePointVs2dLineLocationOvoUnknown;
  }
}
}  // namespace

Lineal2dOI::Lineal2dOI(bool /*create*/) : m_pLine(new Lineal2D) {}

// Each wrapper deletes its own line, so sharing the pointer would free it twice. The interface
// part is rebuilt by its default initialiser and so belongs to the new wrapper.
Lineal2dOI::Lineal2dOI(const Lineal2dOI& other)
    : RefObj(other), m_pLine(other.m_pLine ? new Lineal2D(*other.m_pLine) : nullptr) {}

Lineal2dOI::~Lineal2dOI() { delete m_pLine; }

// The result is borrowed: it takes no reference and stays valid only while the caller keeps the
// wrapper behind the interface alive.
Lineal2D* Lineal2dOI::GetLineOf(IUnknown* line) {
  auto* w = static_cast<Lineal2dOI*>(GetNativeObject(line, RUNTIME_CLASS(Lineal2dOI)));
  return w ? w->m_pLine : nullptr;
}

HRESULT Lineal2dOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  if (IsEqualIID(iid, IID_ILine2d_Ovo) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<ILine2d_Ovo*>(&m_xLine2d_Ovo);
    AddRef();
    return S_OK;
  }
  // The cast fixes which base address goes into the void pointer, so a receiver must cast back
  // from CObject* first. No reference is added, so the receiver must not release it.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

using XL = Lineal2dOI::XLine2d_Ovo;

HRESULT XL::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XL::AddRef() { return m_pOwner->AddRef(); }
ULONG XL::Release() { return m_pOwner->Release(); }

HRESULT XL::Init(Ovo2D* origin, Ovo2D* direction) {
  if (!origin || !direction) return kOiBadArgument;
  Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  l->SetOrigin(ToPoint(*origin));
  Point2D d = ToPoint(*direction);
  if (!d.Normalize()) return kOiBadArgument;
  l->m_dir.Copy(d, false);
  return S_OK;
}

HRESULT XL::Init1(Ovo2D* end0, Ovo2D* end1) {
  if (!end0 || !end1) return kOiBadArgument;
  Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  const Point2D p = ToPoint(*end0);
  l->SetOrigin(p);
  // Only the direction from end0 to end1 is kept, not the length. Ends (1, 2) and (4, 6) differ by
  // (3, 4), which normalises to (0.6, 0.8); end1 then lies at parameter 5.
  Point2D d = ToPoint(*end1) - p;
  if (!d.Normalize()) return kOiBadArgument;
  l->m_dir.Copy(d, false);
  return S_OK;
}

HRESULT XL::GetOrigin(Ovo2D* origin) {
  if (!origin) return kOiBadArgument;
  const Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  ToRecord(l->GetOrigin(), *origin);
  return S_OK;
}

HRESULT XL::SetOrigin(Ovo2D* origin) {
  if (!origin) return kOiBadArgument;
  Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  l->SetOrigin(ToPoint(*origin));
  return S_OK;
}

HRESULT XL::GetDirection(Ovo2D* direction) {
  if (!direction) return kOiBadArgument;
  const Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  ToRecord(l->GetDirection(), *direction);
  return S_OK;
}

HRESULT XL::SetDirection(Ovo2D* direction) {
  if (!direction) return kOiBadArgument;
  Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  Ovo2d v(direction->x[0], direction->x[1]);
  // Unlike Init, the result of normalising is not tested, so a zero vector leaves the line without
  // a direction, which GetAngle then refuses.
  v.Normalise();
  l->m_dir.Set(v.m_x, v.m_y);
  return S_OK;
}

HRESULT XL::DirectTowards(Ovo2D* target, VARIANT_BOOL* success) {
  if (!target) return kOiBadArgument;
  Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  // The line is turned even when the caller passes no success pointer.
  const bool turned = l->SetQ(ToPoint(*target));
  if (success) *success = turned ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT XL::GetPoint(double U, Ovo2D* origin) {
  if (!origin) return S_OK;
  const Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  Point2D p;
  l->GetPoint(U, p);
  ToRecord(p, *origin);
  return S_OK;
}

HRESULT XL::ReverseDirection() {
  Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  // The origin stays, so parameters change sign: the point that was at 5 is now at -5.
  l->m_dir.Set(-l->m_dir.m_x, -l->m_dir.m_y);
  return S_OK;
}

HRESULT XL::GetDistance(Ovo2D* point, Ovo2D* pointNearestOnThis, double* paramOnThis, double* dist) {
  if (!point) return kOiBadArgument;
  const Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  const Point2D p = ToPoint(*point);
  Point2D foot;
  // For a line from (0, 0) along (1, 0) and the point (-3, 4), the foot is (-3, 0), the parameter
  // -3 and the distance 4. Each of the three outputs may be null and is then skipped.
  const double d = l->Dist(p, &foot);
  if (pointNearestOnThis) ToRecord(foot, *pointNearestOnThis);
  if (paramOnThis) *paramOnThis = l->FindPtToLineProjection(p);
  if (dist) *dist = d;
  return S_OK;
}

HRESULT XL::GetAngle(ILine2d_Ovo* line, double* Angle) {
  if (!line) return kOiBadArgument;
  if (!Angle) return S_OK;
  const Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  const Lineal2D* other = Lineal2dOI::GetLineOf(line);
  if (!other) return kOiBadArgument;
  // A zero vector has no angle to anything, so both directions are tested before the calculation.
  if (l->GetDirection().IsZero() || other->GetDirection().IsZero()) return kOiBadArgument;
  *Angle = l->GetDirection().Angle(other->GetDirection());
  return S_OK;
}

HRESULT XL::GetPointLocation(Ovo2D* point, double tolerance, PointVs2dLineLocation_Ovo* Location) {
  if (!point) return kOiBadArgument;
  if (!Location) return S_OK;
  const Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  // Written as a negated comparison so that a NaN tolerance is refused as well.
  if (!(tolerance > 0.0)) return kOiBadArgument;
  *Location = ToLocation(l->GetPointLocation(ToPoint(*point), tolerance));
  return S_OK;
}

HRESULT XL::IsCollinear(ILine2d_Ovo* line, double tolerance, VARIANT_BOOL* collinear) {
  if (!collinear) return S_OK;
  if (!line) return kOiBadArgument;
  const Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  const Lineal2D* other = Lineal2dOI::GetLineOf(line);
  if (!other) return kOiBadArgument;
  *collinear = l->GetDirection().IsCollinear(other->GetDirection(), tolerance) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT XL::Copy(ILine2d_Ovo* ray) {
  if (!ray) return kOiBadArgument;
  Lineal2D* l = m_pOwner->m_pLine;
  if (!l) return kOiNoObject;
  const Lineal2D* other = Lineal2dOI::GetLineOf(ray);
  if (!other) return kOiBadArgument;
  // The argument may be an interface of this very wrapper; copying a line onto itself is skipped.
  if (other != l) l->Copy(*other);
  return S_OK;
}

HRESULT XL::Clone(ILine2d_Ovo** newCopy) {
  if (!newCopy) return S_OK;
  *newCopy = nullptr;
  if (!m_pOwner->m_pLine) return kOiNoObject;
  auto* w = new Lineal2dOI(*m_pOwner);
  const HRESULT hr = w->QueryInterface(IID_ILine2d_Ovo, reinterpret_cast<void**>(newCopy));
  // Without a successful QueryInterface no client holds a reference that could end the new
  // wrapper, so it is deleted directly.
  if (hr != S_OK) delete w;
  return hr;
}

OVO_NAMESPACE_END
