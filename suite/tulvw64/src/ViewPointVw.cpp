// ViewPointVw: storing and restoring a gateway's view.
#include "tulvw64/ViewPointVw.h"

#include "tulbl64/nativeobject.h"

// A view is copied out of the gateway into m_view and later written back from it, with m_bStored
// barring a write-back before the first copy.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(ViewPointVw, RefObj)

HRESULT ViewPointVw::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return static_cast<HRESULT>(0x8002000F);
  // No AddRef here, so the caller must not release what it gets.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  *ppv = nullptr;
  return static_cast<HRESULT>(0x80004002);
}

bool ViewPointVw::Store() {
  if (!m_pGateway) return false;
  m_pGateway->GetViewConfig(m_view);
  m_bStored = true;
  return true;
}

bool ViewPointVw::Restore() {
  if (!m_pGateway || !m_bStored) return false;
  return m_pGateway->SetViewConfig(m_view);
}

OVO_NAMESPACE_END
