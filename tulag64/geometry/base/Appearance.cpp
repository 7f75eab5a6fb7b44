// Appearance and StyleBase: creation by kind, copies, colour and width, and
// the IAppearance_Ovo part.
#include "geometry/base/Appearance.h"

#include <cmath>

#include "geometry/base/ErrorStack.h"
#include "geometry/base/LineStyle.h"

// Implements reference-counted drawing styles and moves values between their kinds. Create builds
// a style for a dimension, and Copy pulls values from a source, turning to the source's CopyTo
// when it is no StyleBase. Appearance holds no colour or width itself, so its own versions of the
// virtual methods refuse changes or answer neutral values. The nested COM part forwards its calls
// to the owner, so both share one reference count. In StyleBase, SetColor and SetWidth stamp a
// modification, while SetWidthF and Copy write values without one.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Appearance, RefObj)
IMPLEMENT_DYNAMIC(StyleBase, Appearance)

namespace {
constexpr float kWidthTol = 1e-6f;
}  // namespace

// ---------------------------------------------------------------- Appearance
Appearance& Appearance::operator=(const Appearance& other) {
  // Only the bases are assigned. The COM part must keep its owner pointer to this object, or calls
  // through it would reach the other style.
  RefObj::operator=(other);
  ModifiableBasic::operator=(other);
  return *this;
}

HRESULT Appearance::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return DISP_E_PARAMNOTOPTIONAL;
  // Both interfaces give the same pointer, as COM expects of an object's identity.
  if (IsEqualIID(iid, IID_IAppearance_Ovo) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IAppearance_Ovo*>(&m_xAppearance_Ovo);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

bool Appearance::SetWidthF(float) { return false; }
float Appearance::GetWidth() const { return 1.0f; }

Appearance* Appearance::CloneSetType(EDim dim) {
  Appearance* a = Create(dim);
  // The virtual Copy runs on the new style, so the kind asked for decides which values are taken
  // over.
  if (a) a->Copy(this);
  return a;
}

void Appearance::GetColor(float&, float&, float&, float&) const {}
bool Appearance::SetColor(float, float, float, float) { return false; }
bool Appearance::Copy(const Appearance*) { return false; }
bool Appearance::CopyTo(Appearance*) const { return false; }
EAppearanceType Appearance::GetType() const { return eAppearanceBase; }

Appearance* Appearance::Create(EDim dim) {
  switch (dim) {
    case eDimPoint:
      return new StyleBase;
    case eDimLine:
      return new LineStyle;
  }
  return nullptr;
}

Appearance* Appearance::CloneSetType(const Appearance* source, EDim dim) {
  Appearance* a = Create(dim);
  // With a null source the new style keeps its defaults.
  if (a && source) a->Copy(source);
  return a;
}

// isfinite turns away NaN and the infinities; a width of 0 passes.
bool Appearance::IsValidWidth(float width) { return std::isfinite(width) && width >= 0.0f; }

HRESULT Appearance::XAppearance_Ovo::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Appearance::XAppearance_Ovo::AddRef() { return m_pOwner->AddRef(); }
ULONG Appearance::XAppearance_Ovo::Release() { return m_pOwner->Release(); }

HRESULT Appearance::XAppearance_Ovo::SetColor(float red, float green, float blue) {
  m_pOwner->SetColor(red, green, blue, 1.0f);
  return S_OK;
}

HRESULT Appearance::XAppearance_Ovo::GetColor(float* red, float* green, float* blue) {
  if (!red || !green || !blue) return DISP_E_PARAMNOTOPTIONAL;
  float a = 1.0f;
  m_pOwner->GetColor(*red, *green, *blue, a);
  return S_OK;
}

HRESULT Appearance::XAppearance_Ovo::GetPointWidth(float* width) {
  if (!width) return DISP_E_PARAMNOTOPTIONAL;
  *width = m_pOwner->GetWidth();
  return S_OK;
}

HRESULT Appearance::XAppearance_Ovo::SetPointWidth(float width) {
  // Checked here because SetWidthF also answers false for an unchanged width, so its result can't
  // tell a refusal apart.
  if (!IsValidWidth(width)) {
    GetErrorStack().PushError("Line width must be greater than 0", ErrorStack::kLevelError);
    return DISP_E_PARAMNOTOPTIONAL;
  }
  m_pOwner->SetWidthF(width);
  return S_OK;
}

// ---------------------------------------------------------------- StyleBase
StyleBase::StyleBase(const StyleBase& other) : Appearance() { Copy(&other); }

StyleBase& StyleBase::operator=(const StyleBase& other) {
  // The values only: the count, the by-value flag and the stamp stay this
  // style's, as in a copy-constructed style.
  m_color = other.m_color;
  m_fWidth = other.m_fWidth;
  return *this;
}

bool StyleBase::operator==(const StyleBase& other) const {
  return !(m_color != other.m_color) && std::fabs(m_fWidth - other.m_fWidth) <= kWidthTol;
}

bool StyleBase::SetWidthF(float width) {
  if (!IsValidWidth(width)) return false;
  const bool changed = m_fWidth != width;
  m_fWidth = width;
  return changed;
}

void StyleBase::GetColor(float& r, float& g, float& b, float& a) const { m_color.GetColor(r, g, b, a); }

bool StyleBase::SetColor(float r, float g, float b, float a) {
  const bool changed = !m_color.IsEqual(r, g, b, a);
  if (changed) SetModifiedNow();
  // Set doesn't clamp, so components outside [0, 1] are kept as given.
  m_color.Set(r, g, b, a);
  return changed;
}

bool StyleBase::SetColor(const Color& c) {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
  c.GetColor(r, g, b, a);
  return SetColor(r, g, b, a);
}

bool StyleBase::Copy(const Appearance* source) {
  if (!source) return false;
  const auto* style = dynamic_cast<const StyleBase*>(source);
  // The source knows its own layout, so it does the copying. StyleBase's own CopyTo calls Copy
  // back, which ends there because a StyleBase passes the cast.
  if (!style) return source->CopyTo(this);
  // False means nothing changed, not that the copy failed.
  if (style == this || *this == *style) return false;
  m_color = style->m_color;
  m_fWidth = style->m_fWidth;
  return true;
}

bool StyleBase::CopyTo(Appearance* target) const { return target ? target->Copy(this) : false; }

bool StyleBase::SetWidth(int n) {
  if (n < 0) return false;
  const auto w = static_cast<float>(n);
  const bool changed = std::fabs(m_fWidth - w) > kWidthTol;
  if (changed) SetModifiedNow();
  // Written even when unchanged: with n = 2 a width of 2.0000005 becomes exactly 2, without a
  // stamp and with the answer false.
  m_fWidth = w;
  return changed;
}

OVO_NAMESPACE_END
