// MeasurementMode2D: the clicks, keys and moves of the 2D view's measuring
// state, the creation of point and distance measurements and the mode's
// overlay.
#include "MeasurementMode2D.h"

#include "Derived2DViewCtxt.h"
#include "geometry/base/LibState.h"
#include "platform/winuser.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/render/ScopedPen.h"
#include "tulvw64/View.h"

namespace Ovo {

namespace {

// The rubber line from the first point of a distance to the mouse.
constexpr COLORREF kRubberLineColor = RGB(200, 200, 0);
// The mode's text in the window's corner.
constexpr COLORREF kModeTextColor = RGB(180, 180, 255);

// The item as a measurement, or null when it is another kind.
SceneItem2DMeasurement* AsMeasurement(SceneItem2D* item) {
  if (item == nullptr || item->GetType() != SceneItem2D::eTypeMeasurement ||
      !item->IsKindOf(RUNTIME_CLASS(SceneItem2DMeasurement)))
    return nullptr;
  return static_cast<SceneItem2DMeasurement*>(item);
}

// The host may remove items through the view's interfaces while one is
// selected here: a selection that has left the scene is forgotten before
// it is used.
void ForgetIfRemoved(const Model2D& model, SceneItem2DMeasurement*& selected) {
  if (selected != nullptr && model.Find(static_cast<void*>(static_cast<SceneItem2D*>(selected))) == nullptr)
    selected = nullptr;
}

// New measurements take the rulers' tick size and line colour.
void StyleLikeRulers(SceneItem2DMeasurement& item, const Rulers& rulers) {
  item.m_fExtension = static_cast<float>(rulers.m_sides[0].m_chain.m_dTickHalfLength);
  item.SetColor(rulers.m_rgbLine);
}

}  // namespace

MeasurementMode2D::MeasurementMode2D(Derived2DViewCtxt* owner) : m_pOwner(owner) {}

// Resetting redraws the owner, so the removals below redraw once.
void MeasurementMode2D::ResetState() {
  m_pOwner->GetRenderContext().ResetState();
  m_pOwner->RedrawOwner();
}

void MeasurementMode2D::OnChar(UINT ch) {
  if (m_pOwner->GetRenderContext().m_nState != RC2dBase::eStateMeasure || ch != 'd') return;
  // The selection is one of the measurements that go: never kept dangling.
  m_pSelected = nullptr;
  m_pOwner->RemoveItemsOfKind(SceneItem2D::eTypeMeasurement);
  ResetState();
  m_nCount = 0;
}

void MeasurementMode2D::OnKeyDown(UINT key) {
  if (m_pOwner->GetRenderContext().m_nState != RC2dBase::eStateMeasure) return;
  ForgetIfRemoved(m_pOwner->GetModel(), m_pSelected);
  if (key != static_cast<UINT>(VK_DELETE) || m_pSelected == nullptr) return;
  SceneItem2DMeasurement* item = m_pSelected;
  m_pSelected = nullptr;
  m_pOwner->RemoveItem(item);
  ResetState();
  m_nCount = 0;
}

void MeasurementMode2D::Restart() {
  m_nCount = 0;
  ForgetIfRemoved(m_pOwner->GetModel(), m_pSelected);
  if (m_pSelected != nullptr) {
    m_pSelected->SetSelected(false);
    m_pSelected = nullptr;
    m_pOwner->RedrawOwner();
  }
}

bool MeasurementMode2D::OnLButtonDown(UINT /*flags*/, CPoint pt) {
  m_ptClick = pt;
  ForgetIfRemoved(m_pOwner->GetModel(), m_pSelected);
  RC2D& rc = m_pOwner->GetRenderContext();
  if (rc.m_nState != RC2dBase::eStateMeasure) {
    Restart();
    return false;
  }
  const int sub = rc.m_nSubState;
  if (sub == RC2dBase::eSubStateEdit) {
    SceneItem2DMeasurement* hit = AsMeasurement(m_pOwner->GetModel().SelectMeasurement(pt));
    if (hit == nullptr) {
      if (m_pSelected != nullptr) {
        m_pSelected->SetSelected(false);
        m_pSelected = nullptr;
        m_pOwner->RedrawOwner();
      }
      ResetState();
    } else if (hit != m_pSelected) {
      if (m_pSelected != nullptr) m_pSelected->SetSelected(false);
      hit->SetSelected(true);
      m_pSelected = hit;
      m_pOwner->RedrawOwner();
    }
    return true;
  }
  if (sub != RC2dBase::eSubStatePoint && sub != RC2dBase::eSubStatePlain) return false;
  // Three points are all a measurement keeps (two measured, one for the
  // text). A count of three left over from a fixing click whose button-up
  // came in another sub-mode starts a new measurement here.
  if (m_nCount >= 3) m_nCount = 0;
  double x = 0.0, y = 0.0;
  rc.GDItoVD(pt, x, y);
  m_points[m_nCount].Set(x, y);
  ++m_nCount;
  if (m_nCount == sub) {
    CreateMeasurement();
    if (sub == RC2dBase::eSubStatePlain) return true;
  }
  return m_nCount == 1;
}

void MeasurementMode2D::OnLButtonUp() {
  const RC2D& rc = m_pOwner->GetRenderContext();
  if (rc.m_nState != RC2dBase::eStateMeasure) return;
  if (m_nCount > rc.m_nSubState) {
    ResetState();
    m_nCount = 0;
  }
}

void MeasurementMode2D::OnMouseMove(UINT flags, CPoint pt) {
  m_ptMove = pt;
  RC2D& rc = m_pOwner->GetRenderContext();
  if (rc.m_nState != RC2dBase::eStateMeasure) return;
  const int sub = rc.m_nSubState;
  SceneItem2DMeasurement* follower = nullptr;
  if (sub == RC2dBase::eSubStatePoint || sub == RC2dBase::eSubStatePlain) {
    if (m_nCount == 1) m_pOwner->RedrawOwner();
    if (m_nCount == sub) follower = AsMeasurement(m_pOwner->GetLastItem());
  } else if (sub == RC2dBase::eSubStateEdit) {
    ForgetIfRemoved(m_pOwner->GetModel(), m_pSelected);
    if ((flags & MK_LBUTTON) != 0) follower = m_pSelected;
  }
  if (follower == nullptr) return;
  double x = 0.0, y = 0.0;
  rc.GDItoVD(pt, x, y);
  m_points[2].Set(x, y);
  follower->SetTextLocation(m_points[2], sub != RC2dBase::eSubStateEdit, &rc);
  m_pOwner->RedrawOwner();
}

void MeasurementMode2D::DrawOverlay(RC2D* rc) {
  if (rc == nullptr || rc->m_pDC == nullptr) return;
  const RC2D& own = m_pOwner->GetRenderContext();
  if (own.m_nState != RC2dBase::eStateMeasure) return;
  CDC* dc = rc->m_pDC;
  const int sub = own.m_nSubState;
  if (sub == RC2dBase::eSubStatePlain && m_nCount == 1) {
    ScopedPen pen(dc, PS_SOLID, 1, kRubberLineColor);
    dc->MoveTo(m_ptClick.x, m_ptClick.y);
    dc->LineTo(m_ptMove.x, m_ptMove.y);
  }
  CString text("Measurement Mode");
  if (sub == RC2dBase::eSubStatePoint)
    text += "  Point Submode";
  else if (sub == RC2dBase::eSubStateEdit)
    text += "  Edit Submode";
  const COLORREF old = dc->SetTextColor(kModeTextColor);
  rc->DrawTextTul(text, RC2D::eWindowBottomRight);
  if (rc->m_nOutputMode != 1) dc->SetTextColor(old);
}

void MeasurementMode2D::CreateMeasurement() {
  RC2D& rc = m_pOwner->GetRenderContext();
  const int sub = rc.m_nSubState;
  const double dNodes = rc.GDItoVDVect(theStateAnGeo.GetLength1(), 0);
  const double dLines = rc.GDItoVDVect(theStateAnGeo.GetLength2(), 0);
  auto* item = new SceneItem2DMeasurement;
  if (sub == RC2dBase::eSubStatePoint) item->SetMode(SceneItem2DMeasurement::eModePoint);
  const int count = m_nCount < 3 ? m_nCount : 3;
  for (int i = 0; i < count; ++i) {
    m_pOwner->GetModel().Snap(m_points[i], dNodes, dLines);
    item->SetPoint(i, m_points[i]);
  }
  if (sub == RC2dBase::eSubStatePoint && count == 1) {
    ViewBase* base = m_pOwner->GetTulView();
    View* view = base != nullptr && base->IsKindOf(RUNTIME_CLASS(View)) ? static_cast<View*>(base) : nullptr;
    MeasurementManager* manager = view != nullptr ? view->GetMeasurementManager(true) : nullptr;
    const MeasurementData* data = manager != nullptr ? manager->GetData() : nullptr;
    if (data == nullptr) {
      item->Release();
      // Nothing was added: the moves that follow must not take the scene's
      // last measurement for this one.
      m_nCount = 0;
      return;
    }
    if (data->m_bCopyToClipboard) {
      CString text;
      text.Format("%.6f, %.6f", m_points[0].m_x, m_points[0].m_y);
      m_pOwner->CopyToClipboard(text);
    }
  }
  item->SetPointCount(count);
  StyleLikeRulers(*item, m_pOwner->GetRulers());
  item->InitMeasurement(&rc);
  m_pOwner->AddItem(item);
}

SceneItem2DMeasurement* MeasurementMode2D::NewDistanceItem() {
  auto* item = new SceneItem2DMeasurement;
  item->SetPointCount(2);
  StyleLikeRulers(*item, m_pOwner->GetRulers());
  return item;
}

}  // namespace Ovo
