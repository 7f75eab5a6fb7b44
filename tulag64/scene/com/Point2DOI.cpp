// Point2DOI: the point wrapper and its four element parts (IElem and IElement
// in the Std and Net flavours).
#include "scene/com/Point2DOI.h"

#include <cmath>
#include <cstring>

#include "tulbl64/modules.h"
#include "tulbl64/vynstring.h"

// Presents one wrapped point to COM clients as an element with two parameters, reached by number
// or by name. The four parts are members of the wrapper and share its reference count, its point
// and its strip. An element call on XElemNet goes straight to XElem; one on XElementNet goes first
// to XElement, which folds XElem's separate result into the HRESULT. XElem is where the point is
// read and changed. StateBaseLib::IsNet picks the flavour at the moment of QueryInterface.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Point2DOI, RefObj)

namespace {
constexpr char kClassName[] = "2DPoint";
// Length without the terminator, so a name buffer needs 11 bytes and the digit sits at index 9.
constexpr int kNameLength = 10;  // "Component0"

bool IsParamIndex(int index) { return index >= 0 && index < Point2DOI::kParamCount; }

// The Std outcome of a change through the forms without a result argument:
// errors pass unchanged, a rejected change is reported in the success range.
HRESULT ChangeOutcome(HRESULT hr, int result) {
  if (hr != S_OK) return hr;
  // Setting an infinite value, for example, gives S_OK with result -1 in XElem::SetParam and
  // leaves here as kOiChangeRefused. SUCCEEDED is true for that code, so a caller must compare
  // with S_OK to notice the refusal.
  return result < 0 ? kOiChangeRefused : S_OK;
}
}  // namespace

// The name template is copied, but the new parts point to the new wrapper, not to other. The point
// is shared, so a change through either wrapper shows in both; the strip needs a reference of its
// own because each destructor releases one.
Point2DOI::Point2DOI(const Point2DOI& other)
    : RefObj(other), m_xElem(this, other.m_xElem), m_pPoint(other.m_pPoint), m_pStrip(other.m_pStrip) {
  if (m_pStrip) m_pStrip->AddRef();
}

Point2DOI::~Point2DOI() {
  if (m_pStrip) m_pStrip->Release();
}

HRESULT Point2DOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  *ppv = nullptr;
  if (IsEqualIID(iid, IID_IElement) || IsEqualIID(iid, IID_IUnknown)) {
    if (StateBaseLib::IsNet())
      *ppv = static_cast<IElementNet*>(&m_xElementNet);
    else
      *ppv = static_cast<IElementStd*>(&m_xElement);
  } else if (IsEqualIID(iid, IID_IElem)) {
    if (StateBaseLib::IsNet())
      *ppv = static_cast<IElemNet*>(&m_xElemNet);
    else
      *ppv = static_cast<IElemStd*>(&m_xElem);
  } else if (IsEqualIID(iid, IID_IElemStd)) {
    *ppv = static_cast<IElemStd*>(&m_xElem);
  } else if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    // Leaves before the AddRef below: the wrapper pointer is borrowed, and the caller must not
    // release it.
    return S_OK;
  } else {
    return kOiNoInterface;
  }
  AddRef();
  return S_OK;
}

// Takes over the caller's reference, hence no AddRef here; null detaches the current strip.
void Point2DOI::AttachStrip(IStripIntern* strip) {
  if (m_pStrip == strip) {
    // The caller handed over a second reference on the strip already held.
    if (strip) strip->Release();
    return;
  }
  if (m_pStrip) m_pStrip->Release();
  m_pStrip = strip;
}

// ---------------------------------------------------------------- XElem
Point2DOI::XElem::XElem(Point2DOI* owner, const XElem& other) : m_pOwner(owner) {
  std::memcpy(m_szName, other.m_szName, sizeof m_szName);
}

HRESULT Point2DOI::XElem::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Point2DOI::XElem::AddRef() { return m_pOwner->AddRef(); }
ULONG Point2DOI::XElem::Release() { return m_pOwner->Release(); }

HRESULT Point2DOI::XElem::GetParamCount(int* count) {
  if (!count) return kOiBadArgument;
  *count = kParamCount;
  return S_OK;
}

HRESULT Point2DOI::XElem::GetParam(int index, double* value) {
  const Point2D* p = m_pOwner->m_pPoint;
  if (!p) return kOiNoElement;
  if (!IsParamIndex(index)) return kOiBadIndex;
  if (!value) return kOiBadArgument;
  *value = p->Get(index);
  return S_OK;
}

HRESULT Point2DOI::XElem::SetParam(int index, double value, int* result) {
  // Tested first because the later failures write -1 through this pointer.
  if (!result) return kOiBadArgument;
  Point2D* p = m_pOwner->m_pPoint;
  if (!p) {
    *result = -1;
    return kOiNoElement;
  }
  if (!IsParamIndex(index)) {
    *result = -1;
    return kOiBadIndex;
  }
  // A coordinate that is not a number or infinite is refused as a change.
  if (!std::isfinite(value)) {
    *result = -1;
    // S_OK says that the call was valid; only result tells that the change was turned down.
    return S_OK;
  }
  *result = 1;
  // With TUL_TOL at 1e-10, setting 2.00000000005 over 2.0 is a difference of 5e-11: nothing is
  // stamped or pushed and the strip is not asked, yet result is 1.
  if (!(std::fabs(value - p->Get(index)) > TUL_TOL)) return S_OK;
  p->SetModifiedNow();
  // Push has to come before the assignment, or Pop could not bring back the old coordinate when
  // the strip refuses. This method leaves the pushed state in place after an accepted change.
  p->Push();
  (*p)[index] = value;
  if (IStripIntern* strip = m_pOwner->m_pStrip) {
    if (!strip->Init(p)) {
      p->Pop();
      *result = -1;
    }
  }
  return S_OK;
}

HRESULT Point2DOI::XElem::GetNamedParam(const char* name, double* value) {
  if (!name) return kOiBadArgument;
  int id = -1;
  // Both pointers are non-null here, so only the name can be at fault and the error becomes
  // kOiUnknownName. The name is resolved before the point is looked at: an unknown name on a
  // wrapper without a point gives kOiUnknownName, not kOiNoElement.
  if (GetParamId(name, &id) != S_OK) return kOiUnknownName;
  return GetParam(id, value);
}

HRESULT Point2DOI::XElem::SetNamedParam(const char* name, double value, int* result) {
  if (!name || !result) return kOiBadArgument;
  *result = 1;
  int id = -1;
  // Unlike in GetNamedParam, an unknown name is reported as kOiBadArgument.
  if (GetParamId(name, &id) != S_OK) {
    *result = -1;
    return kOiBadArgument;
  }
  return SetParam(id, value, result);
}

HRESULT Point2DOI::XElem::GetParamName(int index, char* buffer) {
  if (!buffer) return kOiBadArgument;
  if (!IsParamIndex(index)) return kOiBadIndex;
  // The caller's buffer must hold 11 bytes, as the template is copied with its terminator. For
  // index 1 the '0' at position 9 is then replaced, giving "Component1"; a single digit is enough
  // only while kParamCount is at most 10.
  std::memcpy(buffer, m_szName, sizeof m_szName);
  buffer[kNameLength - 1] = static_cast<char>('0' + index);
  return S_OK;
}

HRESULT Point2DOI::XElem::GetParamId(const char* name, int* id) {
  if (!name || !id) return kOiBadArgument;
  // The exact length is needed because only the first ten characters are looked at below:
  // "Component01" would otherwise pass as 0. The two accepted digits are written out and must
  // follow kParamCount if it changes.
  if (std::strlen(name) != static_cast<std::size_t>(kNameLength)) return kOiBadArgument;
  if (std::strncmp(name, m_szName, kNameLength - 1) != 0) return kOiBadArgument;
  const char last = name[kNameLength - 1];
  if (last != '0' && last != '1') return kOiBadArgument;
  *id = last - '0';
  return S_OK;
}

HRESULT Point2DOI::XElem::GetElemClassName(char* buffer) {
  if (!buffer) return kOiBadArgument;
  std::memcpy(buffer, kClassName, sizeof kClassName);
  return S_OK;
}

// ---------------------------------------------------------------- XElement
HRESULT Point2DOI::XElement::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Point2DOI::XElement::AddRef() { return m_pOwner->AddRef(); }
ULONG Point2DOI::XElement::Release() { return m_pOwner->Release(); }
HRESULT Point2DOI::XElement::GetParamCount(int* count) { return m_pOwner->m_xElem.GetParamCount(count); }
HRESULT Point2DOI::XElement::GetParam(int index, double* value) { return m_pOwner->m_xElem.GetParam(index, value); }

HRESULT Point2DOI::XElement::SetParam(int index, double value) {
  int result = -1;
  const HRESULT hr = m_pOwner->m_xElem.SetParam(index, value, &result);
  return ChangeOutcome(hr, result);
}

HRESULT Point2DOI::XElement::GetNamedParam(const char* name, double* value) {
  return m_pOwner->m_xElem.GetNamedParam(name, value);
}

HRESULT Point2DOI::XElement::SetNamedParam(const char* name, double value) {
  if (!name) return kOiBadArgument;
  int result = -1;
  const HRESULT hr = m_pOwner->m_xElem.SetNamedParam(name, value, &result);
  return ChangeOutcome(hr, result);
}

HRESULT Point2DOI::XElement::GetParamName(int index, char* buffer) { return m_pOwner->m_xElem.GetParamName(index, buffer); }
HRESULT Point2DOI::XElement::GetParamId(const char* name, int* id) { return m_pOwner->m_xElem.GetParamId(name, id); }
HRESULT Point2DOI::XElement::GetElemClassName(char* buffer) { return m_pOwner->m_xElem.GetElemClassName(buffer); }

// ---------------------------------------------------------------- XElementNet
HRESULT Point2DOI::XElementNet::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Point2DOI::XElementNet::AddRef() { return m_pOwner->AddRef(); }
ULONG Point2DOI::XElementNet::Release() { return m_pOwner->Release(); }
HRESULT Point2DOI::XElementNet::GetParamCount(int* count) { return m_pOwner->m_xElement.GetParamCount(count); }
HRESULT Point2DOI::XElementNet::GetParam(int index, double* value) { return m_pOwner->m_xElement.GetParam(index, value); }
HRESULT Point2DOI::XElementNet::SetParam(int index, double value) { return m_pOwner->m_xElement.SetParam(index, value); }
HRESULT Point2DOI::XElementNet::GetNamedParam(const char* name, double* value) {
  return m_pOwner->m_xElement.GetNamedParam(name, value);
}
HRESULT Point2DOI::XElementNet::SetNamedParam(const char* name, double value) {
  return m_pOwner->m_xElement.SetNamedParam(name, value);
}

HRESULT Point2DOI::XElementNet::GetParamName(int index, BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = nullptr;
  char buffer[kNameLength + 1] = {};
  // GetParamName fills buffer while the arguments are evaluated, before ElementNameToBstr runs;
  // the array is passed by address, so the order of evaluation does not matter.
  return ElementNameToBstr(m_pOwner->m_xElement.GetParamName(index, buffer), buffer, name);
}

HRESULT Point2DOI::XElementNet::GetParamId(const char* name, int* id) { return m_pOwner->m_xElement.GetParamId(name, id); }

HRESULT Point2DOI::XElementNet::GetElemClassName(BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = nullptr;
  char buffer[sizeof kClassName] = {};
  return ElementNameToBstr(m_pOwner->m_xElement.GetElemClassName(buffer), buffer, name);
}

// ---------------------------------------------------------------- XElemNet
HRESULT Point2DOI::XElemNet::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Point2DOI::XElemNet::AddRef() { return m_pOwner->AddRef(); }
ULONG Point2DOI::XElemNet::Release() { return m_pOwner->Release(); }
HRESULT Point2DOI::XElemNet::GetParamCount(int* count) { return m_pOwner->m_xElem.GetParamCount(count); }
HRESULT Point2DOI::XElemNet::GetParam(int index, double* value) { return m_pOwner->m_xElem.GetParam(index, value); }
HRESULT Point2DOI::XElemNet::SetParam(int index, double value, int* result) {
  // ChangeOutcome is not on this path: a refused change comes back as S_OK with result -1.
  return m_pOwner->m_xElem.SetParam(index, value, result);
}
HRESULT Point2DOI::XElemNet::GetNamedParam(const char* name, double* value) {
  return m_pOwner->m_xElem.GetNamedParam(name, value);
}
HRESULT Point2DOI::XElemNet::SetNamedParam(const char* name, double value, int* result) {
  return m_pOwner->m_xElem.SetNamedParam(name, value, result);
}

HRESULT Point2DOI::XElemNet::GetParamName(int index, BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = nullptr;
  char buffer[kNameLength + 1] = {};
  return ElementNameToBstr(m_pOwner->m_xElem.GetParamName(index, buffer), buffer, name);
}

HRESULT Point2DOI::XElemNet::GetParamId(const char* name, int* id) { return m_pOwner->m_xElem.GetParamId(name, id); }

HRESULT Point2DOI::XElemNet::GetElemClassName(BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = nullptr;
  char buffer[sizeof kClassName] = {};
  return ElementNameToBstr(m_pOwner->m_xElem.GetElemClassName(buffer), buffer, name);
}

OVO_NAMESPACE_END
