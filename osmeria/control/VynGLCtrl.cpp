// VynGLCtrl: construction and destruction, final release, verbs, the
// drawing stages, event requests and the firing of the control's events.
#include "VynGLCtrl.h"

#include <string>

#include "TalvaneApp.h"
#include "geometry/base/Color.h"
#include "tulgd64/ModelRend.h"

OVO_NAMESPACE_BEGIN

namespace {
// EVynEvent values this file names.
constexpr int kEventModelStructureChanged = eEventModelStructureChanged;

// The mouse types that MouseEx reports (EVynEvent): hover, move, left down,
// right down, right move, right up.
bool IsMouseExType(int type) {
  switch (type) {
    case eEventMouseHover:
    case eEventMouseMove:
    case eEventMouseLButtonDown:
    case eEventMouseRButtonDown:
    case eEventMouseRButtonMove:
    case eEventMouseRButtonUp:
      return true;
    default:
      return false;
  }
}
}  // namespace

IMPLEMENT_DYNAMIC(VynGLCtrl, TulCtrlDual)

// (The context menu's commands come between the mouse messages and
// WM_DESTROY.)
BEGIN_MESSAGE_MAP(VynGLCtrl, TulCtrlDual)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(kMessageAnswerOne, OnAnswerOne)
  ON_WM_DESTROY()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
END_MESSAGE_MAP()

VynGLCtrl::VynGLCtrl() { InitMembers(); }

void VynGLCtrl::InitMembers() {
  m_bInitialized = 0;
  m_bShowGlobalAxes = 0;
  m_bShowLocalAxes = 0;
  m_clrVynBackColor = kDefaultBackground.ToColorref();

  m_strModelPath.Empty();
  AttachModel(new ModelRend);

  m_hModelSize = nullptr;
  m_bEmbeddedModel = 0;
  m_bResetState = 0;
  SetInitialSize(kInitialWidth, kInitialHeight);
  m_byQueryGuard = 0;
  m_pViewPoint = nullptr;

  m_byContextMenu = 1;
  m_pContextMenu = nullptr;
  m_bySelectionEvent = 0;
  m_byStructureEvent = 0;

  auto* view = new View;
  if (GraphicsGateway* gateway = view->GetGateway()) {
    AttachGLDriver(gateway);
    view->SetType(kControlViewType);
  }
  view->CreateDefaultScene();
  AttachTulView(view);
  RegisterWithModel(kNotifyDefault);
  m_nInitAttempts = 0;
}

void VynGLCtrl::RegisterWithModel(DWORD flags) {
  Model* model = GetModelRend();
  if (!model) return;
  const int before = model->GetClientCount();
  model->RegisterClient(&m_xNotify, flags);
  // The model is the control's own: its reference must not keep the
  // control alive.
  if (model->GetClientCount() > before) ExternalRelease();
}

VynGLCtrl::~VynGLCtrl() {
  if (m_pOverlayEditor) {
    m_pOverlayEditor->Release();
    m_pOverlayEditor = nullptr;
  }
  DropCurrentMode();
  Release2DViewCtxt();
  for (Model* model : m_externModels) model->Release();
  m_externModels.clear();
  if (m_hModelSize) {
    GlobalFree(m_hModelSize);
    m_hModelSize = nullptr;
  }
  // One Release: the menu's own count decides whether it goes.
  if (m_pContextMenu) {
    m_pContextMenu->Release();
    m_pContextMenu = nullptr;
  }
  if (m_pViewPoint) {
    m_pViewPoint->Release();
    m_pViewPoint = nullptr;
  }
  DetachViewSink();
  // The model releases the notification part when it unregisters it: the
  // count goes up first so that this Release cannot end the object again,
  // and is restored after.
  if (Model* model = GetModelRend()) {
    const LONG held = m_dwRef;
    m_dwRef = held + 2;
    model->UnregisterClient(&m_xNotify);
    m_dwRef = held;
  }
}

void VynGLCtrl::OnFinalRelease() {
  m_bInitialized = 0;
  SetInitRequest(0);
  if (m_bFinalReleaseCalled) return;
  try {
    TulCtrlDual::OnFinalRelease();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
}

void VynGLCtrl::OnDrawMetafile(CDC* /*pDC*/, const CRect& /*rcBounds*/) {}

BOOL VynGLCtrl::OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) {
  if (iVerb == OLEIVERB_PRIMARY) return TRUE;
  return TulCtrlDual::OnDoVerb(iVerb, lpMsg, hWndParent, lpRect);
}

CString VynGLCtrl::GetModuleBinaryPath() {
  VynControlModule* module = GetControlModule();
  return module ? module->GetBinaryPath() : CString();
}

VynControlModule* VynGLCtrl::GetControlModule() { return nullptr; }

bool VynGLCtrl::QueryView(IView** out) {
  *out = nullptr;
  const HRESULT hr = m_xView.QueryInterface(IID_IView, reinterpret_cast<void**>(out));
  return SUCCEEDED(hr) && *out != nullptr;
}

void VynGLCtrl::FireMouseEx(int type) {
  if (!IsMouseExType(type)) return;
  POINT p{};
  if (!GetCursorPos(&p) || !m_hWnd || !::ScreenToClient(m_hWnd, &p)) return;
  FireEvent(eDispidMouseEx, EVENT_PARAM(VTS_I4 VTS_I4 VTS_I4 VTS_I4), type, static_cast<int>(p.x),
            static_cast<int>(p.y), 0);
}

void VynGLCtrl::OnDrawStage(CGC& gc, void* data) {
  switch (gc.GetStage()) {
    case CGC::eStageClient:
      if (IsClientDrawRequested()) FireClientDraw();
      return;
    case CGC::eStageInfo:
      break;
    default:
      return;
  }
  try {
    // The information text: the current interaction mode's (after it drew
    // its marks), else the overlay editor's in the 2D view type, else the
    // view's.
    View* view = GetTulViewEx();
    if (!view) return;
    std::string text;
    if (m_pCurrentMode) {
      m_pCurrentMode->Draw(gc, data);
      text = m_pCurrentMode->GetInfoString();
    } else if (m_pOverlayEditor && GetViewType() == eViewType2D) {
      text = m_pOverlayEditor->GetInfoString();
    } else {
      text = view->GetInfoString();
    }
    if (text.empty()) return;
    gc.SetCurrentFont(view->GetInfoFont());
    int width = 0, height = 0;
    gc.GetTextBounds(text, width, height);
    int cx = 0, cy = 0;
    GetControlSize(&cx, &cy);
    gc.DrawText(text, kInfoTextMargin, cy - height - kInfoTextMargin, 0);
  } catch (CException* e) {
    e->Delete();
  } catch (const char*) {
  }
}

void VynGLCtrl::FireCurrentObjectChanged(IUnknown* section) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_UNKNOWN;
  v.punkVal = section;  // not counted: the event's copy counts
  FireEvent(eDispidCurrentObjectChanged, EVENT_PARAM(VTS_VARIANT), &v);
}

void VynGLCtrl::OnAbout() {}

void VynGLCtrl::RequestEvent(int kind, BOOL request) {
  // (A detached overlay, once the control has one, takes kind 11 too.)
  if (kind != kEventModelStructureChanged) {
    TulCtrlDual::RequestEvent(kind, request);
    return;
  }
  const bool want = request == 1;
  if (want != (m_byStructureEvent != 0)) RegisterWithModel(want ? kNotifyStructureEvents : kNotifyNone);
  m_byStructureEvent = want ? 1 : 0;
}

LPUNKNOWN VynGLCtrl::GetModel() {
  IUnknown* model = nullptr;
  m_xModel.QueryInterface(IID_IModel, reinterpret_cast<void**>(&model));
  return model;
}

LPUNKNOWN VynGLCtrl::GetView() {
  IView* view = nullptr;
  QueryView(&view);
  return view;
}

OVO_NAMESPACE_END
