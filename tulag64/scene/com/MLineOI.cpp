// MLineOI: the strip-element wrapper, its element parts (Std and Net) and
// its ILine2D part.
#include "scene/com/MLineOI.h"

#include <cmath>
#include <cstring>

#include "geometry/arcs/MArc.h"
#include "tulbl64/modules.h"
#include "tulbl64/vynstring.h"

// Presents one strip element, a straight line or an arc, as a small parameter list and as a pair
// of end points. An arc has a single parameter, its curvature at index 0; a straight line has
// none. XElement does the parameter work, and XElementNet forwards to it, turning names into
// BSTRs. QueryInterface chooses between these two by the library's mode, while XLine2D reads and
// writes the ends directly.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(MLineOI, RefObj)

namespace {
constexpr char kParamName[] = "Curvature";
constexpr char kArcClass[] = "2DArc";
constexpr char kLineClass[] = "2DLine";
// With the terminator "2DLine" takes 7 bytes and "2DArc" 6. A longer class name must raise this
// size, or the copy into the buffer of XElementNet::GetElemClassName would overrun it.
constexpr size_t kClassNameSize = sizeof kLineClass;  // the longer of the two
}  // namespace

HRESULT MLineOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IElement) || IsEqualIID(iid, IID_IUnknown)) {
    // Both parts answer to the same interface id but differ in how names are returned, a char
    // buffer against a BSTR, so the client must be built for the mode that is active.
    if (StateBaseLib::IsNet())
      *ppv = static_cast<IElementNet*>(&m_xElementNet);
    else
      *ppv = static_cast<IElementStd*>(&m_xElement);
  } else if (IsEqualIID(iid, IID_ILine2D)) {
    *ppv = static_cast<ILine2D*>(&m_xLine2D);
  } else if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    // Returns ahead of the shared AddRef below: the native pointer is borrowed and must not be
    // released.
    return S_OK;
  } else {
    return kOiNoInterface;
  }
  AddRef();
  return S_OK;
}

// The one place that tells arcs from straight lines; null means either a straight line or no
// element, so callers test m_pLine first to keep the two errors apart.
MArc* MLineOI::GetArc() const {
  return m_pLine && m_pLine->IsKindOf(RUNTIME_CLASS(MArc)) ? static_cast<MArc*>(m_pLine) : nullptr;
}

// ---------------------------------------------------------------- XElement
using XE = MLineOI::XElement;

HRESULT XE::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XE::AddRef() { return m_pOwner->AddRef(); }
ULONG XE::Release() { return m_pOwner->Release(); }

HRESULT XE::GetParamCount(int* count) {
  if (!count) return kOiBadArgument;
  if (!m_pOwner->m_pLine) return kOiNoElement;
  *count = m_pOwner->GetArc() ? 1 : 0;
  return S_OK;
}

HRESULT XE::GetParam(int index, double* value) {
  if (!value) return kOiBadArgument;
  if (!m_pOwner->m_pLine) return kOiNoElement;
  MArc* arc = m_pOwner->GetArc();
  // Tested before the index, so a straight line answers kOiNoSuchParam for every index, and
  // kOiBadIndex can come only from an arc.
  if (!arc) return kOiNoSuchParam;
  if (index != 0) return kOiBadIndex;
  *value = arc->GetCurvature();
  return S_OK;
}

HRESULT XE::SetParam(int index, double value) {
  if (!m_pOwner->m_pLine) return kOiNoElement;
  MArc* arc = m_pOwner->GetArc();
  if (!arc) return kOiNoSuchParam;
  if (index != 0) return kOiBadIndex;
  // A difference below TUL_TOL counts as already set, so writing back a curvature just read does
  // not touch the arc.
  if (std::fabs(value - arc->GetCurvature()) < TUL_TOL) return S_OK;
  return arc->SetCurv(value, true) ? S_OK : kOiChangeRefused;
}

HRESULT XE::GetNamedParam(const char* name, double* value) {
  if (!name) return kOiBadArgument;
  if (!m_pOwner->m_pLine) return kOiNoElement;
  int id = 0;
  // GetParamId reports an unknown name as kOiBadArgument; it is replaced here so that callers can
  // tell it from a null name.
  if (GetParamId(name, &id) != S_OK) return kOiUnknownName;
  GetParam(id, value);
  return S_OK;
}

HRESULT XE::SetNamedParam(const char* name, double value) {
  if (!name) return kOiBadArgument;
  if (!m_pOwner->m_pLine) return kOiNoElement;
  int id = 0;
  if (GetParamId(name, &id) != S_OK) return kOiUnknownName;
  SetParam(id, value);
  return S_OK;
}

HRESULT XE::GetParamName(int index, char* buffer) {
  if (!buffer) return kOiBadArgument;
  if (!m_pOwner->m_pLine) return kOiNoElement;
  if (!m_pOwner->GetArc()) return kOiNoSuchParam;
  if (index != 0) return kOiBadIndex;
  // Copies 10 bytes, nine letters and the terminator. No size is passed in, so the caller's buffer
  // must have that room.
  std::memcpy(buffer, kParamName, sizeof kParamName);
  return S_OK;
}

HRESULT XE::GetParamId(const char* name, int* id) {
  if (!name || !id) return kOiBadArgument;
  if (!m_pOwner->m_pLine) return kOiNoElement;
  // The match is exact and case-sensitive: "curvature" is refused.
  if (std::strcmp(name, kParamName) != 0) return kOiBadArgument;
  *id = 0;
  return S_OK;
}

HRESULT XE::GetElemClassName(char* buffer) {
  if (!buffer) return kOiBadArgument;
  if (!m_pOwner->m_pLine) return kOiNoElement;
  const char* name = m_pOwner->GetArc() ? kArcClass : kLineClass;
  // The extra byte is the terminator; the caller must provide room for the longer name, 7 bytes.
  std::memcpy(buffer, name, std::strlen(name) + 1);
  return S_OK;
}

// ---------------------------------------------------------------- XElementNet
using XN = MLineOI::XElementNet;

HRESULT XN::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XN::AddRef() { return m_pOwner->AddRef(); }
ULONG XN::Release() { return m_pOwner->Release(); }
// These calls have the same signature in both modes and share one implementation, so a rule
// changed in XElement holds for both.
HRESULT XN::GetParamCount(int* count) { return m_pOwner->m_xElement.GetParamCount(count); }
HRESULT XN::GetParam(int index, double* value) { return m_pOwner->m_xElement.GetParam(index, value); }
HRESULT XN::SetParam(int index, double value) { return m_pOwner->m_xElement.SetParam(index, value); }
HRESULT XN::GetNamedParam(const char* name, double* value) { return m_pOwner->m_xElement.GetNamedParam(name, value); }
HRESULT XN::SetNamedParam(const char* name, double value) { return m_pOwner->m_xElement.SetNamedParam(name, value); }
HRESULT XN::GetParamId(const char* name, int* id) { return m_pOwner->m_xElement.GetParamId(name, id); }

HRESULT XN::GetParamName(int index, BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = nullptr;
  // Sized for exactly what XElement::GetParamName writes, and zero-filled so that it is still a
  // terminated string when that call fails and writes nothing.
  char buffer[sizeof kParamName] = {};
  return ElementNameToBstr(m_pOwner->m_xElement.GetParamName(index, buffer), buffer, name);
}

HRESULT XN::GetElemClassName(BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = nullptr;
  char buffer[kClassNameSize] = {};
  return ElementNameToBstr(m_pOwner->m_xElement.GetElemClassName(buffer), buffer, name);
}

// ---------------------------------------------------------------- XLine2D
using XL2 = MLineOI::XLine2D;

HRESULT XL2::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG XL2::AddRef() { return m_pOwner->AddRef(); }
ULONG XL2::Release() { return m_pOwner->Release(); }

HRESULT XL2::GetEnd(int end, double* x, double* y) {
  const MLine* line = m_pOwner->m_pLine;
  // End 0 selects one end and any other number the other, so no end number is refused. A missing
  // line and a missing end point give the same error.
  const Point2D* p = line ? line->GetEnd(end == 0) : nullptr;
  if (!p) return kOiNoObject;
  if (x) *x = p->m_x;
  if (y) *y = p->m_y;
  return S_OK;
}

HRESULT XL2::SetEnd(int end, double x, double y) {
  const MLine* line = m_pOwner->m_pLine;
  // GetEnd hands out the element's own point even through a const line, so Set below moves the end
  // in place.
  Point2D* p = line ? line->GetEnd(end == 0) : nullptr;
  if (!p) return kOiNoObject;
  p->Set(x, y);
  return S_OK;
}

OVO_NAMESPACE_END
