// VynGLCtrl's input: the mouse, key and character handlers of its message
// map in the 3D and 2D view types, the control's shortcuts, the overlay
// editor, the view refresh and the module requests addressed to the
// control.
#include <cstring>
#include <list>

#include "Derived2DViewCtxt.h"
#include "VynGLCtrl.h"
#include "tulgmxe64/ModelEx.h"
#include "tulgmxe64/Prism.h"

OVO_NAMESPACE_BEGIN

namespace {

constexpr UINT kKeyEscape = 27;  // VK_ESCAPE
constexpr UINT kKeyF9 = 120;     // VK_F9
constexpr UINT kKeyX = 88;       // 'X' as a virtual key
// The view's Boolean property that the key-up handler sets and the right
// button clears in modification mode 1.
constexpr int kViewBoolKeyState = 7;
// Modification modes and sub-modes of the view library that the control
// reads.
constexpr int kModsModeNone = 0;
constexpr int kModsModeLine = 1;
constexpr int kModsModeZoom = 4;
constexpr int kModsModeMeasure = 5;
constexpr int kModsSubModeMeasureEdit = 3;
constexpr int kModsModeSketch = 7;
constexpr int kModsModeTurn = 10;
// The view's sub-mode while the overlay editor's outlines clip the model.
constexpr int kModsSubModeClip = 11;
// The repeat count of the control's own calls of its character handler.
constexpr UINT kRepeatOwnCall = static_cast<UINT>(-1);
// The quarter turn of the view's turning keys, in radians.
constexpr double kQuarterTurn = 1.570796326794895;
// View::Update's hint after a dropped mode.
constexpr int kUpdateHintMode = 0;

// The view's turn for the characters "2" to "8" in modification mode 10:
// the axis and sign, or none.
struct Turn {
  bool turns;
  double angle;
  SMat axis;
};
Turn TurnOf(UINT ch) {
  switch (ch) {
    case '4': return {true, -kQuarterTurn, SMat(0, 1, 0)};
    case '6': return {true, kQuarterTurn, SMat(0, 1, 0)};
    case '8': return {true, kQuarterTurn, SMat(1, 0, 0)};
    case '2': return {true, -kQuarterTurn, SMat(1, 0, 0)};
    default: return {false, 0, SMat()};
  }
}

VARIANT IntArg(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace

// ---------------------------------------------------------------- helpers
void VynGLCtrl::CallBackMouse(const char* name, CPoint point) {
  if (!m_pAppCallback) return;
  const VARIANT one = IntArg(1);
  const VARIANT packed =
      IntArg(static_cast<LONG>((static_cast<ULONG>(point.x) & 0xFFFF) | ((static_cast<ULONG>(point.y) & 0xFFFF) << 16)));
  m_pAppCallback(&m_xView, name, &one, &packed);
}

void VynGLCtrl::FireEditorEvent(int code) {
  VARIANT param0, param1;
  VariantInit(&param0);
  VariantInit(&param1);
  param0.vt = VT_INT;
  param0.intVal = code;
  param1.vt = VT_INT;
  param1.intVal = 0;
  FireTalvaneEvent(eEvent2DEditor, param0, &param1);
  VariantClear(&param1);  // whatever the host left there
}

void VynGLCtrl::DropCurrentMode() {
  delete m_pCurrentMode;
  m_pCurrentMode = nullptr;
}

// ---------------------------------------------------------------- mouse
void VynGLCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  View* view = GetTulViewEx();
  if (GetViewType() == eViewType2D) {
    if (Derived2DViewCtxt* context = m_p2DViewCtxt) {
      // A click while a stroke is open ends the sketch, before the context
      // sees it: the context would discard the open stroke, and the view
      // would get none.
      if (IsSketching() && context->GetMouseStroke()) {
        EndSketchAndLineCommand();
        return;
      }
      context->OnLButtonDown(nFlags, point);
      if (CanDo(0)) COleControl::OnLButtonDown(nFlags, point);
    } else if (m_pOverlayEditor) {
      m_pOverlayEditor->OnLButtonDown(nFlags, point);
      COleControl::OnLButtonDown(nFlags, point);
      if (view) view->UpdateModifiedTime();
      RefreshView();
    }
    return;
  }
  if (m_pCurrentMode && !m_pCurrentMode->OnButton(Mode::eButtonLeftDown, nFlags, point)) {
    DropCurrentMode();
    if (view) view->Update(kUpdateHintMode);
  }
  // The previous current entity and the select flag go to the selection
  // manager of the view, which this view library does not have: without
  // one the click ends here, before the graphics base.
}

void VynGLCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  bool ended = false;
  if (GetViewType() == eViewType2D) {
    if (IsSketching()) {
      End2DSketch();
      ended = true;
    }
    if (Derived2DViewCtxt* context = m_p2DViewCtxt) {
      if (context->OnLButtonUp(nFlags, point) && !ended) RefreshView();
    }
    COleControl::OnLButtonUp(nFlags, point);
    if (!ended) return;
  }
  CallBackMouse("WM_LBUTTONUP", point);
  GrCtrl::OnLButtonUp(nFlags, point);
  if (ended) RefreshView();
}

void VynGLCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (GetViewType() == eViewType2D) {
    if (Derived2DViewCtxt* context = m_p2DViewCtxt) {
      const bool sketching = IsSketching();
      if (sketching && (nFlags & MK_LBUTTON) && !context->GetMouseStroke()) {
        EndSketchAndLineCommand();
        COleControl::OnMouseMove(nFlags, point);
        return;
      }
      const int moved = context->OnMouseMove(nFlags, point);
      if (moved != 0) {
        if (moved == 1) context->UpdateLayout();
        RefreshView();
      }
      if (sketching && !(nFlags & MK_LBUTTON)) return;
    } else if (m_pOverlayEditor) {
      m_pOverlayEditor->OnMouseMove(nFlags, point);
    }
    if (CanDo(0)) COleControl::OnMouseMove(nFlags, point);
    return;
  }
  if (m_pCurrentMode && !m_pCurrentMode->IsManaged()) m_pCurrentMode->OnMove(nFlags, point);
  if (GetNeedEventFlag(eEventMouseRButtonMove)) FireMouseEx(eEventMouseRButtonMove);
  CallBackMouse("WM_MOUSEMOVE", point);
  GrCtrl::OnMouseMove(nFlags, point);
  if (nFlags & (MK_LBUTTON | MK_RBUTTON)) RefreshView();
}

void VynGLCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  if (GetViewType() == eViewType2D) {
    if (IsSketching()) {
      EndSketchAndLineCommand();
      return;
    }
    if (m_p2DViewCtxt) m_p2DViewCtxt->OnRButtonDown(nFlags, point);
    if (CanDo(0)) COleControl::OnRButtonDown(nFlags, point);
    return;
  }
  if (View* view = GetTulViewEx()) {
    const int mode = view->GetModsMode();
    if (mode != kModsModeNone && !(mode == kModsModeMeasure && view->GetModsSubMode() == kModsSubModeMeasureEdit)) {
      if (mode == kModsModeLine) view->SetBool(kViewBoolKeyState, false);
      view->ResetAll(0);
    }
  }
  if (GetNeedEventFlag(eEventMouseRButtonDown)) FireMouseEx(eEventMouseRButtonDown);
  GrCtrl::OnRButtonDown(nFlags, point);
}

// The view's own view type follows the control's here (the view object's
// type number is the gateway attachment's, 1).
void VynGLCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
  if (GetViewType() != eViewType2D) {
    if (GetNeedEventFlag(eEventMouseRButtonUp)) FireMouseEx(eEventMouseRButtonUp);
    GrCtrl::OnRButtonUp(nFlags, point);
    return;
  }
  if (m_p2DViewCtxt) {
    m_p2DViewCtxt->OnRButtonUp(nFlags, point);
  } else if (m_pOverlayEditor) {
    m_pOverlayEditor->OnRButtonUp(nFlags, point);
  }
  COleControl::OnRButtonUp(nFlags, point);
}

LRESULT VynGLCtrl::OnAnswerOne(WPARAM, LPARAM) { return 1; }

void VynGLCtrl::OnDestroy() {
  RegisterWithModel(kNotifyNone);
  OnDestroyTul();
}

// ---------------------------------------------------------------- keys and characters
void VynGLCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (GetViewType() == eViewType2D) {
    if (m_p2DViewCtxt) {
      m_p2DViewCtxt->OnKeyDown(nChar, nRepCnt, nFlags);
    } else if (m_pOverlayEditor) {
      m_pOverlayEditor->OnKeyDown(nChar, nRepCnt, nFlags);
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      if ((nChar == kKeyEscape || nChar == kKeyF9 || nChar == kKeyX) && !m_pOverlayEditor->GetStayOpen())
        Begin2DEditor(false, false);
      return;
    }
  }
  GrCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void VynGLCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  GrCtrl::OnKeyUp(nChar, nRepCnt, nFlags);
  if (View* view = GetTulViewEx()) view->SetBool(kViewBoolKeyState, true);
}

void VynGLCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  View* view = GetTulViewEx();
  if (m_pCurrentMode && !m_pCurrentMode->OnChar(nChar, nRepCnt, nFlags)) {
    DropCurrentMode();
    RefreshView();
  }
  const int mode = view ? view->GetModsMode() : kModsModeNone;
  const bool is3D = GetViewType() == eViewType3D;
  if (is3D && mode == kModsModeTurn && nChar >= '2' && nChar <= '8') {
    const Turn turn = TurnOf(nChar);
    if (turn.turns) {
      if (GraphicsGateway* gateway = GrGateway()) gateway->Rotate(turn.angle, turn.axis);
    }
    RefreshView();
    if (view) view->ResetModsMode(1);
  }

  // The shortcuts of both view types. (The commands they name, grid,
  // reset, angle measurement, bird's eye, come with the context menu's
  // commands; their mode resets are here.)
  if (nChar == 'e' && m_p2DViewCtxt) {
    if (IsSketching()) {
      EndSketchAndLineCommand();
      return;
    }
  } else if (view) {
    switch (nChar) {
      case 'e':
        if (mode == kModsModeZoom || mode == kModsModeMeasure || mode == kModsModeTurn) view->ResetModsMode(1);
        break;
      case 'g':
      case 'r':
      case 'f':
      case 'b':
        if (mode == kModsModeTurn) view->ResetModsMode(1);
        break;
      case 'm':
        if (mode == kModsModeNone) view->ResetModsMode(0);
        break;
      default:
        break;
    }
  }

  if (is3D) {
    if (nChar == 'o') {
      if (mode != kModsModeTurn) {
        CWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
      }
      if (view && GrGateway()) view->ResetModsMode(1);
    }
    if (nRepCnt != kRepeatOwnCall) GrCtrl::OnChar(nChar, nRepCnt, nFlags);
    if (nChar == 'l') BeginLineSketch();
    if (nChar == 'd' && mode == kModsModeMeasure && view) {
      OpC op(&DMID_VIEW);
      op.m_strObjectType = "View";
      op.m_strOperation = "Execute";
      op.m_strCommand = "Delete";
      op.m_strTargetKind = "Measurements";
      view->Execute(op);
    }
    return;
  }

  if (m_pOverlayEditor) {
    m_pOverlayEditor->OnChar(nChar, nRepCnt, nFlags);
    CWnd::OnChar(nChar, nRepCnt, nFlags);
    if ((nChar == 'X' || nChar == 'e' || nChar == 'x') && !m_pOverlayEditor->GetStayOpen()) Begin2DEditor(false, false);
    return;
  }
  if (Derived2DViewCtxt* context = GetActive2DViewCtxt()) context->OnChar(nChar, nRepCnt, nFlags);
  CWnd::OnChar(nChar, nRepCnt, nFlags);
  if (nChar == 'x' && mode == kModsModeSketch) RestorePrevious2DView();
}

// ---------------------------------------------------------------- the view's movement
int VynGLCtrl::MoveByView() {
  // (The selection render mode's moves of selected points and mesh
  // vertices come with the view's selection manager.)
  GraphicsGateway* gateway = GrGateway();
  View* view = GetTulViewEx();
  CurrentEntityManager* current = view ? view->GetCurrentEntityManager(false) : nullptr;
  Entity* entity = current ? current->GetCurrentEntity() : nullptr;
  Entity* head = entity;
  while (head && head->GetParent()) head = head->GetParent();
  if (!gateway || !head) return 0;
  Movement& movement = gateway->GetMovement();
  movement.SetPivot(head->GetFrame().GetOrigin());
  if (movement.IsTrivial()) return 1;
  view->MoveItem(entity, movement);
  if (Model* model = GetModelRend()) {
    model->SetModifiedNow();
    model->SetPersistModifiedFlag(true);
  }
  return 1;
}

// ---------------------------------------------------------------- the overlay editor
void VynGLCtrl::Begin2DEditor(bool begin, bool newOverlay) {
  View* view = GetTulViewEx();
  if (!begin) {
    if (view && view->GetModsSubMode() == kModsSubModeClip) {
      if (m_pOverlayEditor && m_pOverlayEditor->GetClipFlag()) {
        std::list<Prism> extrusions;
        m_pOverlayEditor->GetExtrusion(extrusions);
        if (ModelEx* ex = ModelEx::GetEx(GetModelRend(), true)) {
          for (Prism& prism : extrusions) {
            OW clip(OW::eTypeClipPrism, prism);
            ex->Clip(clip);
          }
        }
        m_pOverlayEditor->SetClipFlag(false);
      }
      view->ResetModsMode(1);
    }
    FireEditorEvent(kEditorEnds);
    if (view) view->AttachMixedModeOverlay(nullptr, nullptr);
    if (m_pOverlayEditor) {
      m_pOverlayEditor->Release();
      m_pOverlayEditor = nullptr;
    }
    SetViewType(eViewType3D);
    RefreshView();
    return;
  }
  if (newOverlay) {
    if (!m_pOverlayEditor) {
      m_pOverlayEditor = OverlayEditor::CreateNewOverlay(GrGateway());
      m_pOverlayEditor->AddRef();
    }
    SetViewType(eViewType2D);
    FireEditorEvent(kEditorBegins);
  } else if (!m_pOverlayEditor) {
    m_pOverlayEditor = new OverlayEditor(GrGateway());
    m_pOverlayEditor->AddRef();
  }
  if (view && m_pOverlayEditor->GetOverlay())
    view->AttachMixedModeOverlay(m_pOverlayEditor->GetOverlay(), m_pOverlayEditor->GetOverlayFrame());
}

// ---------------------------------------------------------------- refresh
void VynGLCtrl::RefreshView() {
  // (A detached overlay with a transparent background is refreshed
  // through its frame view once the control has one.)
  if (IsInitialized() && GetViewType() == eViewType2D && !m_pOverlayEditor) {
    CDC* dc = GetDC();
    CRect bounds;
    GetClientRect(&bounds);
    OnDraw(dc, bounds, CRect());
    if (dc) ReleaseDC(dc);
    return;
  }
  TulCtrlDual::UpdateView();
  if (View* view = GetTulViewEx()) view->Update(kUpdateHintMode);
}

// ---------------------------------------------------------------- module requests
bool VynGLCtrl::ExecuteQuery(QC& q) {
  if (q.m_nEventType == -1) q.m_nEventType = 1;
  if (IsSameModuleId(q.m_pModuleId, &DMID_DATAEXC)) {
    if (q.m_nCode != kQueryPathText || !q.m_pObject) return false;
    const char* path = static_cast<const char*>(q.m_pObject);
    if (q.m_bFlag) {
      m_strModelPath = path;
      OnModelPathChanged();
      return true;
    }
    return SaveAs(path) != FALSE;
  }
  if (!IsSameModuleId(q.m_pModuleId, &DMID_TALVANE)) return false;
  if (q.m_nCode == kQueryModelBlob && q.m_nTag == kQueryModelBlobTag && q.m_bFlag && q.m_nKey != 0) {
    if (!q.m_pObject) return false;
    q.m_byResult = SerializeThroughFile(*static_cast<VynBlob*>(q.m_pObject), false, q.m_nFormat) ? 1 : 0;
    return true;
  }
  if (q.m_nCode == kQueryExpandText && q.m_nKey == kQueryExpandKey) {
    // The text must be there and the output word free: a pointer already
    // there is the caller's, which the answer must not overwrite.
    if (!q.m_pObject || q.m_pOutput) return false;
    const CString expanded = ExpandPathMacros(CString(static_cast<const char*>(q.m_pObject)));
    const std::size_t size = static_cast<std::size_t>(expanded.GetLength()) + 1;
    auto* text = static_cast<char*>(CoTaskMemAlloc(size));
    if (!text) return false;
    std::memcpy(text, expanded.GetString(), size);
    q.m_pOutput = text;
    q.ReturnFound(true);
    return true;
  }
  if (q.m_nSubKind == kSubKindEditor) {
    if (q.m_nCode == kEditorCodeEvent) {
      FireEditorEvent(static_cast<int>(q.m_nEventType));
      return true;
    }
    if (q.m_nCode == kEditorCodeEnd && q.m_nEventType == kEditorEndWord) {
      if (m_pOverlayEditor && !m_pOverlayEditor->GetStayOpen()) Begin2DEditor(false, false);
      return true;
    }
  }
  // (The explorer's selection, sub-kind 16, and the view's selection,
  // sub-kind 21, come with the 3D view's parameter context and selection
  // manager; the detached overlay's current-object request, sub-kind 25,
  // with the detached overlay.)
  return false;
}

OVO_NAMESPACE_END
