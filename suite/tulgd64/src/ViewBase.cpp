// ViewBase: the view's gateway, adaptor, flags and information font.
#include "tulgd64/ViewBase.h"

#include <cstring>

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
  m_pGateway->AttachView(nullptr);
  m_pGateway->Release();
}

void ViewBase::OnChar(UINT ch, UINT, UINT) { m_chars.push_back(ch); }
void ViewBase::OnKeyDown(UINT key, UINT, UINT) { m_keysDown.push_back(key); }

OVO_NAMESPACE_END
