// VynGLCtrl's off-screen pictures: the XVirtualView part (Create, Render,
// Destroy, CreateModelView) over the gateway's off-screen rendering.
#include "VynGLCtrl.h"

OVO_NAMESPACE_BEGIN

namespace {

// Switches the gateway's virtual render mode on for a scope and puts it
// back as it was.
class VirtualModeOn {
 public:
  explicit VirtualModeOn(GraphicsGateway& gateway)
      : m_gateway(gateway), m_bWasOn(gateway.GetRenderMode(GraphicsGateway::kModeVirtual)) {
    m_gateway.SetRenderMode(GraphicsGateway::kModeVirtual, true);
  }
  ~VirtualModeOn() {
    if (!m_bWasOn) m_gateway.SetRenderMode(GraphicsGateway::kModeVirtual, false);
  }
  VirtualModeOn(const VirtualModeOn&) = delete;
  VirtualModeOn& operator=(const VirtualModeOn&) = delete;

 private:
  GraphicsGateway& m_gateway;
  bool m_bWasOn;
};

}  // namespace

HRESULT VynGLCtrl::XVirtualView::Create(PairInt* size, IBitmap** buffer) {
  METHOD_PROLOGUE_EX(VynGLCtrl, VirtualView)
  if (!buffer) return kBadArgument;
  *buffer = nullptr;
  GraphicsGateway* gateway = pThis->GrGateway();
  if (!size) return kBadArgument;
  if (!gateway) return kNotAttached;
  bool ready = false;
  {
    VirtualModeOn virtualMode(*gateway);
    ready = pThis->SetupOffScreenRendering(size->x, size->y);
  }
  if (!ready) return kBadArgument;
  return gateway->QueryInterface(IID_IBitmap, reinterpret_cast<void**>(buffer));
}

HRESULT VynGLCtrl::XVirtualView::Render() {
  METHOD_PROLOGUE_EX(VynGLCtrl, VirtualView)
  GraphicsGateway* gateway = pThis->GrGateway();
  if (!gateway) return S_OK;
  VirtualModeOn virtualMode(*gateway);
  pThis->RenderVirtual(nullptr, pThis->m_strModelPath.GetString());
  return S_OK;
}

HRESULT VynGLCtrl::XVirtualView::Destroy() {
  METHOD_PROLOGUE_EX(VynGLCtrl, VirtualView)
  if (GraphicsGateway* gateway = pThis->GrGateway()) gateway->ReleaseOffScreen();
  return S_OK;
}

HRESULT VynGLCtrl::XVirtualView::CreateModelView(IModel* /*model*/, PairInt* /*size*/, IBitmap** /*buffer*/) {
  return S_OK;
}

OVO_NAMESPACE_END
