// ArcOI: the arc wrapper, its ownership and its ILine2D, IArc, IArcEx and
// IObject_Tul parts.
#include "scene/com/ArcOI.h"

#include <cmath>
#include <cstdint>

#include "tulbl64/numeric.h"
#include "tulbl64/wrappers.h"

// Exposes a single arc through several COM interfaces, each served by a part object embedded in
// the wrapper. The parts keep no state but a pointer back to the wrapper, so every query and
// reference count ends at ArcOI. QueryInterface hands out a part, builds a separate helper object
// for the type and generic object interfaces, or gives the bare arc. The methods read m_pArc on
// each call, turn a missing arc into a status code and leave the geometry to MArc. Curvature is
// the stored quantity that radius calls translate to and from.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(ArcOI, ObjectOvo)

namespace {
bool IsEndIndex(int end) { return end == 0 || end == 1; }
// VARIANT_TRUE is -1, not 1, so a C++ bool must be mapped and not simply cast.
VARIANT_BOOL ToVariantBool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// A new arc owning its ends, with the source's geometry.
MArc* NewArcCopy(const MArc& source) {
  auto* arc = new MArc(eLineCreateOwned);
  arc->Copy(source);
  return arc;
}
}  // namespace

ArcOI::ArcOI(bool /*create*/) : m_pArc(new MArc(eLineCreateOwned)), m_bOwns(true) {}

ArcOI::ArcOI(const MArc& source) : m_pArc(NewArcCopy(source)), m_bOwns(true) {}

// The parts are not listed here, so their default initialisers run and bind them to this new
// wrapper, not to the one copied from. The ownership flag needs both the flag and an arc in the
// source, matching the case in which a new arc is made.
ArcOI::ArcOI(const ArcOI& other)
    : ObjectOvo(other),
      m_pArc(other.m_bOwns && other.m_pArc ? NewArcCopy(*other.m_pArc) : other.m_pArc),
      m_bOwns(other.m_bOwns && other.m_pArc) {}

ArcOI::~ArcOI() {
  if (m_bOwns) delete m_pArc;
}

HRESULT ArcOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  *ppv = nullptr;
  // IUnknown gives the same part whichever interface was asked, because the parts forward their
  // queries here; COM clients compare IUnknown pointers to tell objects apart.
  if (IsEqualIID(iid, IID_IArc) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IArc*>(&m_xArc);
  } else if (IsEqualIID(iid, IID_IArcEx)) {
    *ppv = static_cast<IArcEx*>(&m_xArcEx);
  } else if (IsEqualIID(iid, IID_ILine2D)) {
    *ppv = static_cast<ILine2D*>(&m_xLine2D);
  } else if (IsEqualIID(iid, IID_IObject_Tul)) {
    *ppv = static_cast<IObject_Tul*>(&m_xObject_Tul);
  } else if (IsEqualIID(iid, IID_ITypeBasic_Tul)) {
    auto* t = new TypeBasicOI(eObjTypeArc);
    const HRESULT hr = t->QueryInterface(iid, ppv);
    // A refused query gives the caller no reference through which the helper could be freed, so it
    // is deleted here.
    if (hr != S_OK) delete t;
    return hr;
  } else if (IsEqualIID(iid, IID_IObject_Ovo)) {
    auto* o = new ObjectOvoOI(this);
    const HRESULT hr = o->QueryInterface(iid, ppv);
    if (hr != S_OK) delete o;
    return hr;
  } else if (IsEqualIID(iid, IID_NativeObject)) {
    // This branch returns before the AddRef below: the caller borrows the arc and must not release
    // it. Without an arc the out pointer stays null from the top of the method.
    if (!m_pArc) return kOiNoInterface;
    *ppv = static_cast<CObject*>(m_pArc);
    return S_OK;
  } else {
    return kOiNoInterface;
  }
  // Only the four embedded parts get here; the helper objects were referenced by their own
  // queries. The count belongs to the wrapper, to which the part's Release leads back.
  AddRef();
  return S_OK;
}

// The parts answer a null out pointer themselves before passing the query on.
#define OVO_ARC_PART_IUNKNOWN(Part)                                \
  HRESULT ArcOI::Part::QueryInterface(REFIID riid, void** ppv) {   \
    if (!ppv) return kOiBadArgument;                               \
    return m_pOwner->QueryInterface(riid, ppv);                    \
  }                                                                \
  ULONG ArcOI::Part::AddRef() { return m_pOwner->AddRef(); }       \
  ULONG ArcOI::Part::Release() { return m_pOwner->Release(); }

OVO_ARC_PART_IUNKNOWN(XLine2D)
OVO_ARC_PART_IUNKNOWN(XArc)
OVO_ARC_PART_IUNKNOWN(XArcEx)
OVO_ARC_PART_IUNKNOWN(XObject_Tul)
#undef OVO_ARC_PART_IUNKNOWN

// ---------------------------------------------------------------- XLine2D

HRESULT ArcOI::XLine2D::GetEnd(int end, double* x, double* y) {
  // The index is tested before the pointers, so end 2 with null pointers answers kOiBadIndex.
  if (!IsEndIndex(end)) return kOiBadIndex;
  if (!x || !y) return kOiBadArgument;
  const MArc* arc = m_pOwner->m_pArc;
  const Point2D* p = arc ? (end == 0 ? arc->GetP() : arc->GetQ()) : nullptr;
  if (!p) return kOiNoObject;
  *x = p->m_x;
  *y = p->m_y;
  return S_OK;
}

HRESULT ArcOI::XLine2D::SetEnd(int end, double x, double y) {
  if (!IsEndIndex(end)) return kOiBadIndex;
  MArc* arc = m_pOwner->m_pArc;
  Point2D* p = arc ? arc->GetEnd2(end) : nullptr;
  if (!p) return kOiNoObject;
  // The reset is tied to the answer of Set, so writing the coordinates an end already has does not
  // mark the arc.
  if (p->Set(x, y)) arc->ResetMin();
  return S_OK;
}

// ---------------------------------------------------------------- XArc

HRESULT ArcOI::XArc::GetCurvature(double* curv) {
  if (!curv) return kOiBadArgument;
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  *curv = arc->GetCurvature();
  return S_OK;
}

HRESULT ArcOI::XArc::SetCurvature(double curv) {
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  arc->SetCurvMin(curv);
  return S_OK;
}

HRESULT ArcOI::XArc::Init(VARIANT_BOOL* success) {
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  const bool ok = arc->Init();
  // The initialisation has already run by now; a null pointer only drops its answer.
  if (success) *success = ToVariantBool(ok);
  return S_OK;
}

HRESULT ArcOI::XArc::IsValid(VARIANT_BOOL* valid) {
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  if (valid) *valid = ToVariantBool(arc->IsValid());
  return S_OK;
}

HRESULT ArcOI::XArc::MakeValid(VARIANT_BOOL* Modified) {
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  const bool changed = arc->MakeValid();
  if (Modified) *Modified = ToVariantBool(changed);
  return S_OK;
}

HRESULT ArcOI::XArc::SetEndPoint(int end, double x, double y) {
  if (!IsEndIndex(end)) return kOiBadArgument;
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  Point2D* p = arc->GetEnd2(end);
  if (!p) return kOiInvalidState;
  p->Set(x, y);
  return S_OK;
}

// ---------------------------------------------------------------- XArcEx

HRESULT ArcOI::XArcEx::GetPoint(double T, double* x, double* y) {
  if (!x || !y) return kOiBadArgument;
  const MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  Point2D p;
  arc->GetPoint(T, p);
  *x = p.m_x;
  *y = p.m_y;
  return S_OK;
}

HRESULT ArcOI::XArcEx::GetRadius(double* R) {
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  // The straight case is taken out first because its curvature may be zero and cannot be divided
  // by. The radius keeps the sign of the curvature: 0.25 gives 4, -0.5 gives -2.
  if (R) *R = arc->IsStraight() ? TUL_UNSET : 1.0 / arc->GetCurvature();
  return S_OK;
}

HRESULT ArcOI::XArcEx::SetRadius(double R) {
  // Written as a negated comparison so that a NaN, for which every ordered comparison is false, is
  // refused too. The sign is free: R = -2 passes and becomes curvature -0.5.
  if (!(std::fabs(R) >= TUL_TOL)) return kOiBadArgument;
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  arc->SetCurvMin(1.0 / R);
  return S_OK;
}

HRESULT ArcOI::XArcEx::GetCenter(double* x, double* y) {
  if (!x || !y) return kOiBadArgument;
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  arc->Init();
  *x = arc->GetCentre().m_x;
  *y = arc->GetCentre().m_y;
  return S_OK;
}

HRESULT ArcOI::XArcEx::GetAngleRange(double* A, double* B) {
  if (!A || !B) return kOiBadArgument;
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  arc->Init();
  *A = arc->GetAlpha();
  *B = arc->GetBetta();
  return S_OK;
}

HRESULT ArcOI::XArcEx::PassThroughPoint(double x, double y, int* result) {
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  const EModsResult r = arc->Modify(Point2D(x, y), false);
  int answer = eModsRefused;
  // A change counts only when the arc is also valid afterwards. Otherwise the answer stays
  // eModsRefused and the arc is repaired in place; no copy of its former shape is kept to go back
  // to.
  if (r != eModsRefused && arc->IsValid()) {
    answer = r;
  } else {
    arc->MakeValid();
  }
  if (result) *result = answer;
  return S_OK;
}

// ---------------------------------------------------------------- XObject_Tul

HRESULT ArcOI::XObject_Tul::IsEqual(IObject_Tul* obj, VARIANT_BOOL* equal) {
  // Equality is identity of the part, so two wrappers sharing one arc are unequal.
  if (!equal) return S_OK;
  *equal = ToVariantBool(obj == this);
  return S_OK;
}

// Parts that IsEqual calls equal have equal hashes, as both rest on the address. The reverse need
// not hold with 64-bit pointers: 0x100001000 and 0x200001000 both give 0x1000.
HRESULT ArcOI::XObject_Tul::GetHash(int* hash) {
  if (!hash) return kOiBadArgument;
  *hash = static_cast<int>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)));
  return S_OK;
}

HRESULT ArcOI::XObject_Tul::Copy(IObject_Tul* obj) {
  if (!obj) return kOiBadArgument;
  MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  auto* source = static_cast<MArc*>(GetNativeObject(obj, RUNTIME_CLASS(MArc)));
  if (!source) return kOiNoObject;
  // Two wrappers can share one arc, so the arcs are compared, not the wrappers.
  if (source != arc) arc->Copy(*source);
  return S_OK;
}

HRESULT ArcOI::XObject_Tul::Replicate(IObject_Tul** newObject) {
  if (!newObject) return S_OK;
  *newObject = nullptr;
  const MArc* arc = m_pOwner->m_pArc;
  if (!arc) return kOiNoObject;
  // The const reference selects the constructor that makes an owned copy, so the replica of a
  // non-owning wrapper is independent too, unlike one made by the copy constructor.
  auto* w = new ArcOI(*arc);
  const HRESULT hr = w->QueryInterface(IID_IObject_Tul, reinterpret_cast<void**>(newObject));
  if (hr != S_OK) delete w;
  return hr;
}

HRESULT ArcOI::XObject_Tul::Convert(int /*typeID*/, IUnknown** /*newObject*/) { return kOiCallNotImplemented; }

HRESULT ArcOI::XObject_Tul::execute(char* /*operation*/, IDictionary_Ovo* /*context*/, VARIANT_BOOL* /*success*/) {
  return kOiCallNotImplemented;
}

OVO_NAMESPACE_END
