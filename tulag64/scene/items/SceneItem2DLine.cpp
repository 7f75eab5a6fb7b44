// SceneItem2DLine: construction over an own or a borrowed strip, the strip
// queries, copies, the render style, interfaces and picking in a place.
#include "scene/items/SceneItem2DLine.h"

#include <cstring>
#include <memory>

#include "geometry/base/Color.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Frame2D.h"
#include "geometry/networks/Place.h"
#include "geometry/networks/Selection.h"
#include "geometry/strips/MLineStrip.h"
#include "scene/items/RenderStyleSceneItem2D.h"
#include "tulbl64/nativeobject.h"

// Presents one line strip as a scene item: geometry questions and edits pass through m_pStrip,
// while colours and point settings stay in the item and are gathered by GetRenderStyle. The
// constructor settles m_bOwnsStrip, which decides what the destructor frees and whether RemoveAll
// empties the strip or drops the pointer. Once a borrowed strip is dropped no new one is made, so
// each method that uses the strip tests it for null first. Picking works on a copy of the place
// and restores the connectors' flags at its end.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(SceneItem2DLine, SceneItem2DOriented)

namespace {
constexpr HRESULT kLineBadArgument = DISP_E_PARAMNOTOPTIONAL;

// The caller takes over the creation reference; for this item the destructor gives it back.
MLineStrip* NewOpenStrip() {
  auto* strip = new MLineStrip;
  strip->SetClosed(eTriNo);
  return strip;
}
}  // namespace

// The typed null leads to the strip constructor, whose null branch makes the owned strip.
SceneItem2DLine::SceneItem2DLine() : SceneItem2DLine(static_cast<MLineStrip*>(nullptr)) {}

SceneItem2DLine::SceneItem2DLine(const CString& /*unused*/) : SceneItem2DLine() {}

SceneItem2DLine::SceneItem2DLine(MLineStrip* strip) : m_pStrip(strip) {
  m_eType = eTypeLine;
  SetColor(0, 0, 255);
  if (m_pStrip == nullptr) {
    m_pStrip = NewOpenStrip();
    m_bOwnsStrip = true;
  }
}

SceneItem2DLine::~SceneItem2DLine() {
  if (m_bOwnsStrip && m_pStrip != nullptr) {
    m_pStrip->ClearAll();
    // The creation reference; a strip wrapper a client still holds keeps
    // the (empty) strip object alive until its own release.
    m_pStrip->Release();
  }
  m_pStrip = nullptr;
}

HRESULT SceneItem2DLine::QueryInterface(REFIID iid, void** ppv) {
  if (ppv == nullptr) return kLineBadArgument;
  // These two interfaces belong to the strip, so a client that asks the item for them talks to the
  // strip from then on.
  if (IsEqualIID(iid, IID_IStrip) || IsEqualIID(iid, IID_IStripTopol)) {
    if (m_pStrip != nullptr) return m_pStrip->QueryInterface(iid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The pointer is stored as a CObject*, so the receiver must read it back as that type and must
  // not release it.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    return S_OK;
  }
  return SceneItem2D::QueryInterface(iid, ppv);
}

bool SceneItem2DLine::IsEmpty() { return m_pStrip != nullptr && m_pStrip->IsEmptyStrip(); }

void SceneItem2DLine::GetBoundingRectangle(RangeR12D& box) {
  if (m_pStrip == nullptr || m_pStrip->IsEmptyStrip()) {
    box.SetEmpty();
    return;
  }
  m_pStrip->GetDims(box);
}

SceneItem2D* SceneItem2DLine::Replicate() {
  auto* item = new SceneItem2DLine;
  item->Copy(this);
  return item;
}

void SceneItem2DLine::Copy(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  // The common part is copied before the kind is tested, so an item of another kind still passes
  // on its common settings. The test then guards the downcast.
  SceneItem2DLoc::Copy(src);
  if (!src->IsKindOf(RUNTIME_CLASS(SceneItem2DLine))) return;
  auto* line = static_cast<SceneItem2DLine*>(src);
  m_bRenderPoints = line->m_bRenderPoints;
  m_nPointSize = line->m_nPointSize;
  std::memcpy(m_rgbPoints, line->m_rgbPoints, 3);
  m_bWantSelection = line->m_bWantSelection;
  std::memcpy(m_rgbPointsSelected, line->m_rgbPointsSelected, 3);
}

void SceneItem2DLine::CopyNoSettings(SceneItem2D* src) { SceneItem2DLoc::CopyNoSettings(src); }

void SceneItem2DLine::GetSelection(Place& place, Selection& selection) {
  if (m_pStrip == nullptr) return;
  // ToLocal changes the place, so the work is done on a replica and the caller's place keeps its
  // coordinates.
  std::unique_ptr<Place> local(place.Replicate());
  if (local == nullptr) return;
  Frame2D frame;
  GetFrame(frame);
  local->ToLocal(frame);

  const bool marking = selection.m_bMarking;
  // Every path from here must reach PopSelected with the same marking value, or the temporary
  // marks would stay on the connectors.
  const std::unique_ptr<bool[]> saved = m_pStrip->PushSelected(marking, true);
  SelectionItemEx* own = nullptr;
  // The item's own record is made at the first hit, so a miss adds nothing and the parent precedes
  // its children in the list.
  auto report = [&](void* object, SelectionItem::EItemType type) {
    if (own == nullptr) {
      own = new SelectionItemEx(static_cast<SceneItem2D*>(this), SelectionItem::eItemTypeSceneItem);
      selection.AddTail(own);
    }
    auto* record = new SelectionItemEx(object, type);
    record->m_pParent = own;
    selection.AddTail(record);
  };

  // Connectors go before elements because the element loop reads the marks set here.
  VynPtrList<Point2D>& connectors = m_pStrip->GetConnectors();
  for (POSITION p = connectors.GetHeadPosition(); p != nullptr;) {
    Point2D* c = connectors.GetNext(p);
    if (c == nullptr || !local->IsIn(*c)) continue;
    report(c, SelectionItem::eItemType2DPoint);
    if (marking) c->SetSelected(true);
  }
  for (POSITION p = m_pStrip->GetHeadPosition(); p != nullptr;) {
    MLine* e = m_pStrip->GetNext(p);
    if (e == nullptr || !local->IsIntersection(e)) continue;
    // Example: the place holds end P of an element P-Q and so meets the element. With marking only
    // P is reported; without marking both P and the element are.
    if (marking && ((e->GetP() != nullptr && e->GetP()->IsSelected()) || (e->GetQ() != nullptr && e->GetQ()->IsSelected())))
      continue;
    report(e, SelectionItem::eItemTypeMLine);
  }
  m_pStrip->PopSelected(marking, saved.get());
}

void SceneItem2DLine::RemoveAll() {
  if (m_pStrip == nullptr) return;
  if (m_bOwnsStrip)
    m_pStrip->RemoveAll();
  else
    m_pStrip = nullptr;
}

bool SceneItem2DLine::IsModified(DWORD time) const { return m_pStrip != nullptr && m_pStrip->IsModified(time); }

void SceneItem2DLine::SetModifiedNow() {
  if (m_pStrip != nullptr) m_pStrip->SetModifiedNow();
}

bool SceneItem2DLine::CanCloseLoop() const {
  return m_pStrip != nullptr && m_pStrip->CanEdit(eCommandCloseLoop);
}

void SceneItem2DLine::CloseLoop() {
  if (m_pStrip != nullptr) m_pStrip->CloseLoop(false);
}

void SceneItem2DLine::SetColorPoints(BYTE r, BYTE g, BYTE b) {
  m_rgbPoints[0] = r;
  m_rgbPoints[1] = g;
  m_rgbPoints[2] = b;
}

void SceneItem2DLine::SetColorPointsSelected(BYTE r, BYTE g, BYTE b) {
  m_rgbPointsSelected[0] = r;
  m_rgbPointsSelected[1] = g;
  m_rgbPointsSelected[2] = b;
}

void SceneItem2DLine::GetRenderStyle(RenderStyleSceneItem2D& style) const {
  style.GetColorRef().Copy(m_rgbColor);
  // Color turns the stored bytes into the four float components that SetSelectionColor takes.
  Color selected;
  selected.Copy(m_rgbSelected);
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  selected.GetColor(r, g, b, a);
  style.SetSelectionColor(r, g, b, a);
  style.SetSelectionFlag(m_bWantSelection);
  style.m_bWantSelection = m_bWantSelection;
  style.m_bRenderPoints = m_bRenderPoints;
  style.m_fPointSize = static_cast<float>(m_nPointSize);
  style.m_colorPoints.Copy(m_rgbPoints);
  style.m_colorPointsSelected.Copy(m_rgbPointsSelected);
}

OVO_NAMESPACE_END
