// DerivedViewCtxt: the counting protocol of the view contexts and the
// operations they ask of their owner control.
#include "DerivedViewCtxt.h"

#include "VynGLCtrl.h"
#include "tulgd64/ViewBase.h"

namespace Ovo {

// Gives view contexts their reference counting, a QueryInterface that offers no interface, and
// requests passed on to the owner control. The owner may be null, so each request tests it first;
// the clipboard text goes through GetTulView, whose result may be null as well.
IMPLEMENT_DYNAMIC(DerivedViewCtxt, RefObj)

DerivedViewCtxt::DerivedViewCtxt() { m_nRef = 1; }

DerivedViewCtxt::~DerivedViewCtxt() = default;

HRESULT DerivedViewCtxt::QueryInterface(REFIID, void** ppv) {
  if (ppv == nullptr) return DISP_E_PARAMNOTOPTIONAL;
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Forwards to RefObj, so this virtual pair works on the same count that the constructor sets.
ULONG DerivedViewCtxt::Release() { return RefObj::Release(); }

ULONG DerivedViewCtxt::AddRef() { return RefObj::AddRef(); }

bool DerivedViewCtxt::RenderToMetafile(CDC*, const char*) { return false; }

void DerivedViewCtxt::RedrawOwner() {
  if (m_pOwner != nullptr) m_pOwner->RefreshView();
}

void DerivedViewCtxt::GetControlSize(int& cx, int& cy) const {
  if (m_pOwner != nullptr) m_pOwner->GetControlSize(&cx, &cy);
}

ViewBase* DerivedViewCtxt::GetTulView() const { return m_pOwner != nullptr ? m_pOwner->GetTulView() : nullptr; }

void DerivedViewCtxt::CopyToClipboard(const CString& text) {
  if (ViewBase* view = GetTulView()) view->CopyToClipboard(text);
}

}  // namespace Ovo
