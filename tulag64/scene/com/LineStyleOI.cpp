// LineStyleOI: the style wrapper and its ILineStyle_Tul part, and the factory
// that geometry reaches it through.
#include "scene/com/LineStyleOI.h"

#include <cstdint>

#include "geometry/base/ErrorStack.h"
#include "interfaces/WrapperFactory.h"

// Gives COM clients access to a style's colour, width and stipple settings. Calls enter through
// the embedded m_xLineStyle_Tul part, which passes identity and reference counting on to the
// LineStyleOI around it, so both share one lifetime. Setters write straight into the wrapped style
// and the wrapper keeps no copy, so a change shows wherever that style is used. Colour and width
// work on a plain StyleBase too, while the stipple methods go through GetLineStyleTul first.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(LineStyleOI, RefObj)

LineStyleOI::LineStyleOI(StyleBase* style, bool plain)
    : m_pStyle(style), m_bPlain(plain || !style || !style->IsKindOf(RUNTIME_CLASS(LineStyle))) {
  // Balanced by the Release in the destructor. A null style counts as plain, because the test for
  // it comes before IsKindOf would be called on it.
  if (m_pStyle) m_pStyle->AddRef();
}

// Both wrappers share one style, so a setter called on either shows through both. The interface
// part is not in the initialiser list: its default initialiser ties it to the new wrapper, whereas
// a copied part would still point at the other one.
LineStyleOI::LineStyleOI(const LineStyleOI& other) : RefObj(other), m_pStyle(other.m_pStyle), m_bPlain(other.m_bPlain) {
  if (m_pStyle) m_pStyle->AddRef();
}

LineStyleOI::~LineStyleOI() {
  if (m_pStyle) m_pStyle->Release();
}

HRESULT LineStyleOI::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  if (IsEqualIID(iid, IID_ILineStyle_Tul) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<ILineStyle_Tul*>(&m_xLineStyle_Tul);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

// The unchecked cast holds because the constructor clears m_bPlain only for a style that passed
// IsKindOf.
LineStyle* LineStyleOI::GetLineStyleTul() const { return m_bPlain ? nullptr : static_cast<LineStyle*>(m_pStyle); }

HRESULT LineStyleOI::XLineStyle_Tul::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG LineStyleOI::XLineStyle_Tul::AddRef() { return m_pOwner->AddRef(); }
ULONG LineStyleOI::XLineStyle_Tul::Release() { return m_pOwner->Release(); }

HRESULT LineStyleOI::XLineStyle_Tul::SetColor(Color_Tul* color) {
  if (!color) return S_OK;
  StyleBase* style = m_pOwner->m_pStyle;
  if (!style) return kOiInvalidState;
  style->GetColorRef().SetColor(color->red, color->green, color->blue);
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::GetColor(Color_Tul* color) {
  if (!color) return S_OK;
  StyleBase* style = m_pOwner->m_pStyle;
  if (!style) return kOiInvalidState;
  style->GetColorValue().GetColor(color->red, color->green, color->blue);
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::GetLineWidth(float* width) {
  if (!width) return S_OK;
  StyleBase* style = m_pOwner->m_pStyle;
  if (!style) return kOiInvalidState;
  *width = style->GetWidth();
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::SetLineWidth(float width) {
  StyleBase* style = m_pOwner->m_pStyle;
  if (!style) return kOiInvalidState;
  // Tested before the write, so a refused width leaves the old one in place.
  if (!Appearance::IsValidWidth(width)) {
    GetErrorStack().PushError("Line width must be greater than 0", ErrorStack::kLevelError);
    return kOiBadArgument;
  }
  style->SetWidthF(width);
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::GetStippleFlag(VARIANT_BOOL* stipple) {
  if (!stipple) return S_OK;
  if (!m_pOwner->m_pStyle) return kOiInvalidState;
  const LineStyle* ls = m_pOwner->GetLineStyleTul();
  *stipple = ls && ls->GetStippleFlag() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::SetStippleFlag(VARIANT_BOOL stipple) {
  if (!m_pOwner->m_pStyle) return kOiInvalidState;
  // Any nonzero value switches the flag on, so a client passing 1 instead of VARIANT_TRUE (-1)
  // gets the same result.
  if (LineStyle* ls = m_pOwner->GetLineStyleTul()) ls->SetStippleFlag(stipple != 0);
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::GetStipplePattern(int* pattern) {
  if (!pattern) return S_OK;
  if (!m_pOwner->m_pStyle) return kOiInvalidState;
  const LineStyle* ls = m_pOwner->GetLineStyleTul();
  *pattern = ls ? static_cast<int>(ls->GetStipplePattern()) : 0;
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::SetStipplePattern(int pattern) {
  if (!m_pOwner->m_pStyle) return kOiInvalidState;
  // Masking as unsigned keeps the low 16 bits of negative input too: -1 becomes 0xFFFF, 0x1F0F0
  // becomes 0xF0F0.
  if (LineStyle* ls = m_pOwner->GetLineStyleTul())
    ls->SetStipplePattern(static_cast<std::uint16_t>(static_cast<unsigned>(pattern) & 0xFFFFu));
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::GetStippleFactor(int* factor) {
  if (!factor) return S_OK;
  if (!m_pOwner->m_pStyle) return kOiInvalidState;
  const LineStyle* ls = m_pOwner->GetLineStyleTul();
  *factor = ls ? ls->GetStippleFactor() : 0;
  return S_OK;
}

HRESULT LineStyleOI::XLineStyle_Tul::SetStippleFactor(int factor) {
  if (!m_pOwner->m_pStyle) return kOiInvalidState;
  if (LineStyle* ls = m_pOwner->GetLineStyleTul()) ls->SetStippleFactor(factor);
  return S_OK;
}

HRESULT QueryLineStyleWrapper(LineStyle* style, REFIID iid, void** ppv) {
  auto* wrapper = new LineStyleOI(style, false);
  return wrapper->QueryInterface(iid, ppv);
}

OVO_NAMESPACE_END
