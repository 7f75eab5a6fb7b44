// ViewBase: the view's gateway, adaptor, flags and information font;
// copies of texts to the clipboard.
#include "tulgd64/ViewBase.h"

#include <cstring>

#include "platform/clipboard.h"

// Gives a view its own counted gateway that points back to it, puts text on the clipboard and
// records typed characters and keys.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(ViewBase, RefObj)

ViewBase::ViewBase() : m_pGateway(new GraphicsGateway) {
  m_pGateway->AddRef();
  m_pGateway->AttachView(this);
  m_infoFont.lfHeight = -12;
  m_infoFont.lfWeight = FW_NORMAL;
  std::strcpy(m_infoFont.lfFaceName, "Arial");
}

ViewBase::~ViewBase() {
  // Others may still hold the gateway after this release, so its pointer to the dying view is
  // cleared first.
  m_pGateway->AttachView(nullptr);
  m_pGateway->Release();
}

bool ViewBase::CopyToClipboard(const CString& text) {
  // CF_TEXT needs the terminating zero.
  const size_t n = static_cast<size_t>(text.GetLength()) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  if (block == nullptr) return false;
  std::memcpy(GlobalLock(block), text.GetString(), n);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
  // After a successful SetClipboardData the system owns the block; only a refused one is freed
  // here.
  if (!ok) GlobalFree(block);
  CloseClipboard();
  return ok;
}

void ViewBase::OnChar(UINT ch, UINT, UINT) { m_chars.push_back(ch); }
void ViewBase::OnKeyDown(UINT key, UINT, UINT) { m_keysDown.push_back(key); }

OVO_NAMESPACE_END
