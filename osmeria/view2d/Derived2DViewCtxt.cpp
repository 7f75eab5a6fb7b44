// Derived2DViewCtxt: construction and destruction, the direct operations of
// the control and the print component (items, stroke, decorations) and the
// copies of a context for templates and printing.
#include "Derived2DViewCtxt.h"

#include "GridGDI.h"
#include "MeasurementMode2D.h"
#include "geometry/base/Ovo2d.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "tulgd64/DibVurmlek.h"
#include "tulgd64/MouseStroke.h"
#include "tulmt64/FrameOI.h"

namespace Ovo {

// The run-time class made here is what ContextOf passes to GetNativeObject to recognise one of
// these contexts behind a COM interface.
IMPLEMENT_DYNAMIC(Derived2DViewCtxt, DerivedViewCtxt)

const char* const Derived2DViewCtxt::kMetafileApp = "Ovo Kernel Component";
const char* const Derived2DViewCtxt::kMetafilePicture = "2D shape";

namespace {
// The side annotation's font at creation: size in tenths, colour.
constexpr int kSideAnnotSize = 200;
constexpr COLORREF kSideAnnotColor = RGB(160, 160, 255);

// Releases a counted object and nulls the pointer.
template <class T>
void ReleaseAndNull(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}
}  // namespace

Derived2DViewCtxt::Derived2DViewCtxt() {
  // The rulers' font part counts on this context; the query's reference is
  // given back at once so that the rulers hold none.
  IUnknown* unknown = nullptr;
  if (SUCCEEDED(QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown))) && unknown != nullptr) {
    m_rulers.SetOwner(unknown);
    unknown->Release();
  }
  m_rc.m_pModel = &m_model;
  // Both start as empty MFC wrappers with no GDI object attached. The destructor deletes them
  // after DeleteOffscreenDC has run.
  m_pOffscreenDC = new CDC;
  m_pOffscreenBitmap = new CBitmap;
  m_model.SetByVal(true, true);
}

Derived2DViewCtxt::Derived2DViewCtxt(COLORREF background) : Derived2DViewCtxt() {
  m_rc.m_rgbBackground[0] = GetRValue(background);
  m_rc.m_rgbBackground[1] = GetGValue(background);
  m_rc.m_rgbBackground[2] = GetBValue(background);
}

Derived2DViewCtxt::~Derived2DViewCtxt() {
  // The items are released, not deleted: a host may still hold one.
  m_model.Clear();
  DeleteVertices();
  delete m_pGrid;
  m_pGrid = nullptr;
  // A host may still hold the frame wrapper: it keeps a copy of the frame.
  if (m_pFrameOI != nullptr) m_pFrameOI->Detach();
  ReleaseAndNull(m_pFrameOI);
  ReleaseAndNull(m_pSideAnnot);
  DeleteOffscreenDC();
  delete m_pOffscreenDC;
  m_pOffscreenDC = nullptr;
  delete m_pOffscreenBitmap;
  m_pOffscreenBitmap = nullptr;
  // The template was referenced in Align and the partner is held by its creation reference. If
  // this is the last reference, that context's own destructor runs here, so a chain of templates
  // unwinds one after another.
  ReleaseAndNull(m_pTemplate);
  ReleaseAndNull(m_pPartner);
  delete m_pBackground;
  m_pBackground = nullptr;
  DiscardMouseStroke();
  delete m_pMeasure;
  m_pMeasure = nullptr;
}

// The COM parts forward their counting here, so one count keeps the context and all those parts
// alive.
ULONG Derived2DViewCtxt::Release() { return DerivedViewCtxt::Release(); }

ULONG Derived2DViewCtxt::AddRef() { return DerivedViewCtxt::AddRef(); }

// ---------------------------------------------------------------- window and device

void Derived2DViewCtxt::SetDC(CDC* dc) { m_rc.m_pDC = dc; }

void Derived2DViewCtxt::SetWindowSize(int cx, int cy) {
  m_rc.m_rcClip.left = 0;
  m_rc.m_rcClip.right = cx;
  m_rc.m_rcClip.bottom = cy;
}

void Derived2DViewCtxt::SetClientRect(const RECT& rc) { m_rc.m_rcClip = rc; }

// ---------------------------------------------------------------- items

void Derived2DViewCtxt::AddItem(SceneItem2D* item) {
  // The list takes over the reference the caller's item carries, without an AddRef. Nothing here
  // checks for an item already in the list, as TakeItem does for the array interface.
  if (item != nullptr) m_model.AddTail(item);
}

void Derived2DViewCtxt::RemoveItem(SceneItem2D* item) { m_model.DeleteItem(item); }

void Derived2DViewCtxt::RemoveItemsOfKind(int kind) {
  for (POSITION pos = m_model.GetHeadPosition(); pos != nullptr;) {
    // GetNext moves pos on before the node is removed, so the walk survives RemoveAt.
    POSITION at = pos;
    auto* item = static_cast<SceneItem2D*>(m_model.GetNext(pos));
    if (item == nullptr || item->GetType() != kind) continue;
    m_model.RemoveAt(at);
    item->Release();
  }
}

// The pointer is borrowed: no reference is added. The empty check is needed because GetTail
// requires a non-empty list.
SceneItem2D* Derived2DViewCtxt::GetLastItem() const {
  return m_model.IsEmpty() ? nullptr : static_cast<SceneItem2D*>(m_model.GetTail());
}

// Compares addresses and counts from 0: in a list A, B, C, looking for C gives 2. An item that is
// not in the list gives -1.
int Derived2DViewCtxt::IndexOfItem(const SceneItem2D* item) const {
  int i = 0;
  for (POSITION pos = m_model.GetHeadPosition(); pos != nullptr; ++i)
    if (m_model.GetNext(pos) == item) return i;
  return -1;
}

void Derived2DViewCtxt::RecolorItems() {
  InvalidateLayout();
  for (POSITION pos = m_model.GetHeadPosition(); pos != nullptr;)
    static_cast<SceneItem2D*>(m_model.GetNext(pos))->SetColor(m_rc.m_rgbCurrent);
  DiscardMouseStroke();
}

// Lays out at once, with both flags lowered first, whereas RecolorItems leaves the layout to a
// later caller. The items themselves are not reset; ResetItems does that.
void Derived2DViewCtxt::Reset() {
  InvalidateLayout();
  DiscardMouseStroke();
  UpdateLayout();
}

void Derived2DViewCtxt::ResetItems() {
  for (POSITION pos = m_model.GetHeadPosition(); pos != nullptr;)
    static_cast<SceneItem2D*>(m_model.GetNext(pos))->Reset();
}

// Goes further than the RemoveAll of I2DView_Tul, which clears only the model: vertices still
// waiting for IDraw's end and the mouse stroke go too.
void Derived2DViewCtxt::DeleteAllItems() {
  m_model.Clear();
  DeleteVertices();
  DiscardMouseStroke();
}

// The list stores bare pointers and its RemoveAll frees only the nodes, so each point has to be
// deleted first.
void Derived2DViewCtxt::DeleteVertices() {
  for (POSITION pos = m_vertices.GetHeadPosition(); pos != nullptr;)
    delete static_cast<Ovo2d*>(m_vertices.GetNext(pos));
  m_vertices.RemoveAll();
}

void Derived2DViewCtxt::HideDecorations() {
  m_rulers.SetAllSides(false);
  m_rc.m_bShowRulers = false;
  m_bShowSideAnnot = false;
  m_bShowAxesGlyph = false;
  m_rc.m_bPanX = false;
  m_rc.m_bPanY = false;
  m_rc.m_bZoom = false;
  // XDraw::end hands this flag to new strips and loops; items already in the model keep their own
  // setting.
  m_bInterpolation = false;
}

void Derived2DViewCtxt::InvalidateLayout() {
  m_bPrepared = false;
  m_rulers.m_bArranged = false;
}

void Derived2DViewCtxt::InvalidateRulers() {
  m_bPrepared = false;
  m_rulers.Invalidate();
}

// ---------------------------------------------------------------- owned parts

void Derived2DViewCtxt::DiscardMouseStroke() {
  if (m_pStroke == nullptr) return;
  m_pStroke->RemoveAll();
  delete m_pStroke;
  m_pStroke = nullptr;
}

// Ownership passes to the caller, who gets null when there is no stroke. With the member cleared,
// a later DiscardMouseStroke leaves the detached stroke alone.
MouseStroke* Derived2DViewCtxt::DetachMouseStroke() {
  MouseStroke* stroke = m_pStroke;
  m_pStroke = nullptr;
  return stroke;
}

void Derived2DViewCtxt::SetBackgroundBitmap(DibVurmlek* dib) {
  // The context owns the bitmap. Setting the current one again must not delete it, or the member
  // would point to freed memory; null just drops the old one.
  if (dib != m_pBackground) delete m_pBackground;
  m_pBackground = dib;
}

MeasurementMode2D* Derived2DViewCtxt::GetMeasurementMode(bool create) {
  if (m_pMeasure == nullptr && create) m_pMeasure = new MeasurementMode2D(this);
  return m_pMeasure;
}

// The pointer is borrowed, and null is possible when create is false. A new annotation has size
// 200, which XFontSide::GetSize reports as 200 / 10 = 20 points.
SceneItem2DText* Derived2DViewCtxt::GetSideAnnotation(bool create) {
  if (m_pSideAnnot == nullptr && create) {
    m_pSideAnnot = new SceneItem2DText;
    m_pSideAnnot->m_specs.SetSize(kSideAnnotSize);
    m_pSideAnnot->m_specs.SetColor(kSideAnnotColor);
  }
  return m_pSideAnnot;
}

// ---------------------------------------------------------------- copies

Derived2DViewCtxt* Derived2DViewCtxt::CreateCopy(bool settingsOnly) {
  // The creation reference goes to the caller, as CreateTemplate and SetupAlignment rely on.
  auto* copy = new Derived2DViewCtxt;
  copy->CopySettings(*this);
  if (!settingsOnly) copy->CopyItems(*this);
  // The copy must not go on using the source's device context; its user supplies one through
  // SetDC.
  copy->m_rc.m_pDC = nullptr;
  copy->UpdateLayout();
  return copy;
}

void Derived2DViewCtxt::CopySideAnnotationAndFrame(const Derived2DViewCtxt& from) {
  // An annotation is created here if the source has one and released if it has none, so both
  // contexts end up alike.
  if (from.m_pSideAnnot != nullptr)
    GetSideAnnotation(true)->Copy(from.m_pSideAnnot);
  else
    ReleaseAndNull(m_pSideAnnot);
  m_frame = from.m_frame;
}

void Derived2DViewCtxt::CopySettings(const Derived2DViewCtxt& from) {
  // An owner already set is kept; the source's is taken only when there is none.
  if (m_pOwner == nullptr) m_pOwner = from.m_pOwner;
  m_nGeomType = from.m_nGeomType;
  m_nPrimitive = from.m_nPrimitive;
  // The grid is duplicated, not shared, because each context deletes its own.
  if (from.m_pGrid != nullptr) {
    if (m_pGrid == nullptr) m_pGrid = new GridGDI;
    m_pGrid->Copy(*from.m_pGrid);
  } else {
    delete m_pGrid;
    m_pGrid = nullptr;
  }
  CopySideAnnotationAndFrame(from);
  m_bShowSideAnnot = from.m_bShowSideAnnot;
  m_bShowAxesGlyph = from.m_bShowAxesGlyph;
  m_bInterpolation = from.m_bInterpolation;
  m_rc.Copy(from.m_rc);
  m_rulers.Copy(from.m_rulers);
}

void Derived2DViewCtxt::CopyItems(const Derived2DViewCtxt& from) {
  // The own list is emptied first, so the source must be another context.
  DeleteAllItems();
  for (POSITION pos = from.m_model.GetHeadPosition(); pos != nullptr;) {
    auto* item = static_cast<SceneItem2D*>(from.m_model.GetNext(pos));
    // An item whose Replicate gives null is skipped and later ones move up: if B of A, B, C fails,
    // C lands at index 1.
    if (SceneItem2D* replica = item->Replicate()) m_model.AddTail(replica);
  }
  for (POSITION pos = from.m_vertices.GetHeadPosition(); pos != nullptr;)
    m_vertices.AddTail(new Ovo2d(*static_cast<const Ovo2d*>(from.m_vertices.GetNext(pos))));
}

void Derived2DViewCtxt::CopyForPrinting(const Derived2DViewCtxt& from) {
  CopySideAnnotationAndFrame(from);
  // This replaces the items, so it has to come before the colour and font overrides below, which
  // put this context's own choices on the fresh replicas.
  CopyItems(from);
  if (m_bApplyToAll) {
    if (m_bItemColorApplied) m_model.SetColor(m_rc.m_rgbCurrent, SceneItem2D::eTypeNetwork, true);
    if (m_bChildrenColorApplied) m_model.SetColor(m_rc.m_rgbLabel, SceneItem2D::eTypeText, true);
  }
  if (m_rc.m_pSpecsLabel != nullptr) {
    // The stored size is already in tenths, as XVynFont::SetSize leaves it (12 points is 120), so
    // it is passed on without conversion.
    const int size = m_rc.m_pSpecsLabel->GetSize();
    for (POSITION pos = m_model.GetHeadPosition(); pos != nullptr;)
      static_cast<SceneItem2D*>(m_model.GetNext(pos))->SetFontSize(size);
  }
  m_rc.CopyNoSettings(from.m_rc);
  m_rulers.CopyScales(from.m_rulers);
}

}  // namespace Ovo
