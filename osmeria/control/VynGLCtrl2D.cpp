// VynGLCtrl's 2D view: the 2D view context made on demand, the sketch laid
// over a snapshot of the 3D view and its end, and the previous 2D view
// that the model's extension keeps.
#include "Derived2DViewCtxt.h"
#include "VynGLCtrl.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tulbl64/nativeobject.h"
#include "tulgd64/DibVurmlek.h"
#include "tulgd64/MouseStroke.h"
#include "tulgmxe64/ModelEx.h"

OVO_NAMESPACE_BEGIN

namespace {
// The hidden line the sketch's network item starts with.
constexpr double kSketchLineFrom[2] = {0, 0};
constexpr double kSketchLineTo[2] = {100, 100};
// The line sketch's pick size, in pixels.
constexpr double kSketchPickPixels = 6;
// The view's modification mode of the 2D sketches.
constexpr int kModsModeSketch = 7;
}  // namespace

Derived2DViewCtxt* VynGLCtrl::Create2DViewCtxt(bool fresh, bool attach) {
  if (!fresh && m_p2DViewCtxt) return m_p2DViewCtxt;
  auto* context = new Derived2DViewCtxt(m_clrVynBackColor);
  // (The default colour of new items comes from the 3D view's parameter
  // context, once the control has one.)
  context->SetOwner(this);
  int cx = 0, cy = 0;
  GetControlSize(&cx, &cy);
  context->SetWindowSize(cx, cy);
  CDC* dc = m_hWnd ? GetDC() : nullptr;
  context->UpdateLayout(dc);
  context->SetDC(nullptr);  // the window's DC goes back now
  if (dc) ReleaseDC(dc);
  if (!attach) return context;
  Derived2DViewCtxt* previous = m_p2DViewCtxt;
  m_p2DViewCtxt = context;
  return previous;
}

Derived2DViewCtxt* VynGLCtrl::GetActive2DViewCtxt() {
  if (GetViewType() != eViewType2D || m_pOverlayEditor) return nullptr;
  if (!m_p2DViewCtxt) Create2DViewCtxt(false, true);
  return m_p2DViewCtxt;
}

void VynGLCtrl::Release2DViewCtxt() {
  if (!m_p2DViewCtxt) return;
  Derived2DViewCtxt* context = m_p2DViewCtxt;
  m_p2DViewCtxt = nullptr;
  context->Release();
}

bool VynGLCtrl::IsSketching() const {
  return m_p2DViewCtxt && m_p2DViewCtxt->m_rc.m_nState == RC2dBase::eStateStroke;
}

Derived2DViewCtxt* VynGLCtrl::Begin2DSketch(bool attach) {
  Derived2DViewCtxt* previous = Create2DViewCtxt(true, attach);
  Derived2DViewCtxt* context = attach ? m_p2DViewCtxt : previous;
  if (!context) return nullptr;
  if (!attach) previous = nullptr;
  int cx = 0, cy = 0;
  GetControlSize(&cx, &cy);
  // (The model's reset around the snapshot, a modification context of kind
  // 7 and value 88, comes with the model library's modification contexts.)

  // The snapshot of the 3D view.
  PairInt size{cx, cy};
  IBitmap* bitmap = nullptr;
  m_xVirtualView.Create(&size, &bitmap);
  DibVurmlek* snapshot = nullptr;
  if (bitmap) {
    m_xVirtualView.Render();
    void* native = nullptr;
    bitmap->QueryInterface(IID_NativeObject, &native);
    if (auto* gateway = dynamic_cast<GraphicsGateway*>(static_cast<CObject*>(native))) {
      CDC* dc = m_hWnd ? GetDC() : nullptr;
      snapshot = DibVurmlek::FromHandle(gateway->GetOffScreenBitmap(dc ? dc->GetSafeHdc() : nullptr), dc);
      if (dc) ReleaseDC(dc);
    }
    m_xVirtualView.Destroy();
  }

  if (!snapshot) {
    if (bitmap) bitmap->Release();
    // Without a picture the sketch cannot start: the new context goes and
    // the previous one is the control's again.
    if (attach) {
      m_p2DViewCtxt = previous;
    }
    context->Release();
    return nullptr;
  }

  // A hidden network item that the sketched lines go into.
  auto* item = new SceneItem2DNetwork;
  item->AddRef();
  item->GetNetwork().AddLine(kSketchLineFrom, kSketchLineTo);
  item->SetVisible(false);
  context->AddItem(item);

  context->HideDecorations();
  context->SetBackgroundBitmap(snapshot);
  context->m_rc.m_nState = RC2dBase::eStateStroke;
  context->DiscardMouseStroke();
  if (attach) SetViewType(eViewType2D);
  bitmap->Release();
  return attach ? previous : context;
}

void VynGLCtrl::End2DSketch() {
  if (!IsSketching()) return;
  Derived2DViewCtxt* context = m_p2DViewCtxt;
  Model2D& scene = context->GetModel();
  if (!scene.IsEmpty()) {
    if (auto* lines = dynamic_cast<SceneItem2DNetwork*>(scene.GetItem(0))) lines->GetNetwork().ClearAll();
  }
  scene.Clear();
  if (ViewBase* view = GetTulView()) {
    view->SetMouseStroke(nullptr);
    view->SetMouseStroke(context->DetachMouseStroke());
  }
  Release2DViewCtxt();

  ModelEx* ex = ModelEx::GetEx(GetModelRend(), false);
  if (ex && ex->GetLastCommand().GetKind() == ModelExCommand::eKindSketch2D) {
    ModelExCommand& last = ex->GetLastCommand();
    if (RefObj* restored = last.TakeContext()) {
      m_p2DViewCtxt = dynamic_cast<Derived2DViewCtxt*>(restored);
      if (!m_p2DViewCtxt) restored->Release();  // not a 2D view: not kept
    }
    SetViewType(last.GetViewType() == eViewType3D ? eViewType3D : eViewType2D);
  } else {
    SetViewType(eViewType3D);
  }
}

void VynGLCtrl::EndSketchAndLineCommand() {
  End2DSketch();
  if (View* view = GetTulViewEx()) view->EndLineCommand(1);
  RefreshView();
}

void VynGLCtrl::BeginLineSketch() {
  View* view = GetTulViewEx();
  Model* model = GetModelRend();
  GraphicsGateway* gateway = GrGateway();
  if (!view || !model || view->GetModsMode() != kModsModeSketch) return;
  QC q(&DMID_GEOMEX);
  q.m_nCode = ModelEx::kCodeSketch;
  q.m_nEventType = GetViewType();
  q.m_nEventParam = ModelEx::eSketchLine;
  // (The 3D view's parameter context gives its option flags as the
  // request's object, once the control has one.)
  q.m_dValue = gateway ? kSketchPickPixels * gateway->GetPixelSize() : 0.0;
  Derived2DViewCtxt* previous = Begin2DSketch(true);
  q.m_pRequester = static_cast<RefObj*>(previous);
  model->ExecuteRequest(q);
  // The request keeps a reference of its own on the previous view.
  if (previous) previous->Release();
}

void VynGLCtrl::RestorePrevious2DView() {
  Model* model = GetModelRend();
  QC q(&DMID_GEOMEX);
  q.m_nCode = ModelEx::kCodeSketch;
  q.m_nEventParam = ModelEx::eSketchPrevious;
  if (!model || !model->ExecuteRequest(q)) {
    SetViewType(eViewType3D);
    return;
  }
  // The context a host may still hold through I2DView_Tul: released, not
  // deleted.
  Release2DViewCtxt();
  if (auto* restored = static_cast<RefObj*>(q.m_pRequester)) {
    m_p2DViewCtxt = dynamic_cast<Derived2DViewCtxt*>(restored);
    if (!m_p2DViewCtxt) restored->Release();  // not a 2D view: not kept
  }
  SetViewType(q.m_nEventType == eViewType3D ? eViewType3D : eViewType2D);
}

OVO_NAMESPACE_END
