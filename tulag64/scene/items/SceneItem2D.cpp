// SceneItem2D, SceneItem2DLoc and SceneItem2DOriented: children, flags,
// colours, bounds, replicas and the IItem part.
#include "scene/items/SceneItem2D.h"

#include <cstring>

#include "geometry/base/Point2D.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/lines/Frame2D.h"
#include "interfaces/ComWrapper.h"
#include "scene/items/SceneItem2DText.h"
#include "tulbl64/nativeobject.h"

// Implements the tree of 2D scene items and its COM face. An item owns one reference on each
// child, and copying, drawing and deep colouring walk down the child array. The located and
// oriented classes extend Copy and CopyNoSettings by calling their base first and then adding
// their own field. Clients hold the embedded XItem, which forwards its reference count to the
// item, and FromInterface leads from such a pointer back to the object.
OVO_NAMESPACE_BEGIN

namespace {
// Code of the IItem methods that this library does not carry out
// (ERROR_CALL_NOT_IMPLEMENTED, returned as it is).
constexpr HRESULT kItemNotImplemented = 120;
constexpr HRESULT kItemBadArgument = DISP_E_PARAMNOTOPTIONAL;

// Both tests are needed: Copy takes over the source's m_eType, so a plain item that copied a text
// item says eTypeText without being a SceneItem2DText, and the cast would then be wrong.
SceneItem2DText* AsText(SceneItem2D* item) {
  if (item == nullptr || item->m_eType != SceneItem2D::eTypeText) return nullptr;
  return item->IsKindOf(RUNTIME_CLASS(SceneItem2DText)) ? static_cast<SceneItem2DText*>(item) : nullptr;
}
}  // namespace

// ============================================================ SceneItem2D

IMPLEMENT_DYNAMIC(SceneItem2D, RefObj)

SceneItem2D::SceneItem2D() { m_nRef = 1; }

SceneItem2D::~SceneItem2D() {
  // This gives back the references taken over by AddChild. A child that someone else still holds
  // outlives its parent.
  for (INT_PTR i = 0; i < m_aChildren.GetSize(); ++i) {
    SceneItem2D* child = m_aChildren.GetAt(i);
    if (child != nullptr) child->Release();
  }
  m_aChildren.RemoveAll();
}

HRESULT SceneItem2D::QueryInterface(REFIID iid, void** ppv) {
  if (ppv == nullptr) return kItemBadArgument;
  // Both ids yield the address of m_xItem, as XItem::QueryInterface does, so clients can compare
  // IUnknown pointers to tell whether two interfaces belong to one item.
  if (IsEqualIID(iid, IID_IItem) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<IItem*>(&m_xItem);
    AddRef();
    return S_OK;
  }
  // The pointer is stored as CObject*, so whoever reads it must take it as that type before
  // casting down. No reference is added, so it must not be released.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = static_cast<CObject*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

SceneItem2D* SceneItem2D::FromInterface(IUnknown* unknown) {
  return static_cast<SceneItem2D*>(GetNativeObject(unknown, RUNTIME_CLASS(SceneItem2D)));
}

// The base has no geometry of its own, so it reports itself empty and stays unmodified even after
// SetModified(true). Children are not asked; a class with content has to override these.
bool SceneItem2D::IsEmpty() { return true; }
void SceneItem2D::SetModified(bool) {}
bool SceneItem2D::IsModified() { return false; }
void SceneItem2D::GetBoundingRectangle(RangeR12D&) {}
void SceneItem2D::ResetDerivedAttributes() {}
void SceneItem2D::Reset() {}
void SceneItem2D::GetSelection(Place&, Selection&) {}

SceneItem2D* SceneItem2D::Replicate() {
  // The new item has no children, so the equal-count rule in CopyChildren brings none over: a
  // plain item with two children replicates to one with none.
  auto* item = new SceneItem2D;
  item->Copy(this);
  return item;
}

void SceneItem2D::CopyChildren(SceneItem2D* src) {
  const INT_PTR n = m_aChildren.GetSize();
  // Children are matched by index and none are created or removed. With three here and two in the
  // source, all three stay as they are.
  if (n <= 0 || n != src->m_aChildren.GetSize()) return;
  for (INT_PTR i = 0; i < n; ++i) {
    SceneItem2D* mine = m_aChildren.GetAt(i);
    // The call is virtual, so each child copies by its own class; a null source entry is ignored
    // by Copy.
    if (mine != nullptr) mine->Copy(src->m_aChildren.GetAt(i));
  }
}

// Selection state, selection colour, the in-bounds and listed flags and the name are not taken
// from the source.
void SceneItem2D::Copy(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  m_eType = src->m_eType;
  m_nLayer = src->m_nLayer;
  m_bFlag2 = src->m_bFlag2;
  m_bGenerated = src->m_bGenerated;
  std::memcpy(m_rgbColor, src->m_rgbColor, 3);
  m_bVisible = src->m_bVisible;
  m_dValue = src->m_dValue;
  CopyChildren(src);
}

void SceneItem2D::CopyNoSettings(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  m_eType = src->m_eType;
  m_nLayer = src->m_nLayer;
  m_bFlag2 = src->m_bFlag2;
  m_bGenerated = src->m_bGenerated;
  // Only this item keeps its colour, visibility and value; its children are matched through the
  // full Copy and do take them.
  CopyChildren(src);
}

void SceneItem2D::Draw(RC2D* rc) {
  // Array order is paint order, so a later child covers an earlier one where they overlap.
  for (INT_PTR i = 0; i < m_aChildren.GetSize(); ++i) {
    SceneItem2D* child = m_aChildren.GetAt(i);
    if (child != nullptr) child->Draw(rc);
  }
}

bool SceneItem2D::GetBool(int key) const {
  switch (key) {
    case eBoolGenerated: return m_bGenerated;
    case eBoolInBounds: return m_bInBounds;
    case eBoolFlag2: return m_bFlag2;
    case eBoolSelected: return m_bSelected;
    // eBoolListed and unknown keys both end here, whereas SetBool ignores an unknown key.
    default: return m_bListed;
  }
}

void SceneItem2D::SetBool(int key, bool value) {
  switch (key) {
    case eBoolGenerated: m_bGenerated = value; break;
    case eBoolInBounds: m_bInBounds = value; break;
    case eBoolFlag2: m_bFlag2 = value; break;
    case eBoolSelected: m_bSelected = value; break;
    case eBoolListed: m_bListed = value; break;
    default: break;
  }
}

void SceneItem2D::SetColor(BYTE r, BYTE g, BYTE b) {
  m_rgbColor[0] = r;
  m_rgbColor[1] = g;
  m_rgbColor[2] = b;
}

void SceneItem2D::SetColor(const BYTE rgb[3]) {
  if (rgb != nullptr) std::memcpy(m_rgbColor, rgb, 3);
}

void SceneItem2D::SetColorSelected(BYTE r, BYTE g, BYTE b) {
  m_rgbSelected[0] = r;
  m_rgbSelected[1] = g;
  m_rgbSelected[2] = b;
}

void SceneItem2D::SetColor(const BYTE rgb[3], EType kind, bool deep) {
  if (rgb == nullptr) return;
  if (m_eType == kind) std::memcpy(m_rgbColor, rgb, 3);
  // The descent does not depend on this item's own kind. For a measurement with text children,
  // kind eTypeText and deep set, the measurement keeps its colour and the texts change.
  if (!deep) return;
  for (INT_PTR i = 0; i < m_aChildren.GetSize(); ++i) {
    SceneItem2D* child = m_aChildren.GetAt(i);
    if (child != nullptr) child->SetColor(rgb, kind, true);
  }
}

void SceneItem2D::SetFontFaceName(const char* faceName) {
  // A text item ends the call here, so its own children keep their font.
  if (SceneItem2DText* text = AsText(this)) {
    text->m_specs.SetFaceName(faceName);
    return;
  }
  for (INT_PTR i = 0; i < m_aChildren.GetSize(); ++i)
    if (SceneItem2DText* text = AsText(m_aChildren.GetAt(i))) text->m_specs.SetFaceName(faceName);
}

void SceneItem2D::SetFontSize(int size) {
  if (SceneItem2DText* text = AsText(this)) {
    text->m_specs.SetSize(size);
    return;
  }
  for (INT_PTR i = 0; i < m_aChildren.GetSize(); ++i)
    if (SceneItem2DText* text = AsText(m_aChildren.GetAt(i))) text->m_specs.SetSize(size);
}

void SceneItem2D::AddChild(SceneItem2D* child) {
  // No reference is added, since the caller's passes to the array; adding one child twice
  // therefore takes two references. An item as its own child would make Draw recurse without end.
  if (child != nullptr && child != this) m_aChildren.Add(child);
}

// ---- IItem

HRESULT SceneItem2D::XItem::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return kItemBadArgument;
  if (IsEqualIID(riid, IID_IItem) || IsEqualIID(riid, IID_IUnknown)) {
    *ppv = static_cast<IItem*>(this);
    m_pOwner->AddRef();
    return S_OK;
  }
  // Other ids go to the item, which also sets the out pointer to null when it does not know the
  // id.
  return m_pOwner->QueryInterface(riid, ppv);
}

// The part is a member of the item and has no lifetime of its own, so both calls count on the
// owner.
ULONG SceneItem2D::XItem::AddRef() { return m_pOwner->AddRef(); }
ULONG SceneItem2D::XItem::Release() { return m_pOwner->Release(); }

HRESULT SceneItem2D::XItem::GetVisibleFlag(VARIANT_BOOL* visible) {
  if (visible == nullptr) return kItemBadArgument;
  *visible = m_pOwner->m_bVisible ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT SceneItem2D::XItem::SetVisible(VARIANT_BOOL visible) {
  // Any nonzero value shows the item, so 1 works as well as VARIANT_TRUE (-1); GetVisibleFlag then
  // answers VARIANT_TRUE.
  m_pOwner->m_bVisible = visible != 0;
  return S_OK;
}

HRESULT SceneItem2D::XItem::GetName(BSTR*) { return kItemNotImplemented; }
HRESULT SceneItem2D::XItem::SetName(BSTR) { return kItemNotImplemented; }
HRESULT SceneItem2D::XItem::GetParent(IItem**) { return kItemNotImplemented; }
HRESULT SceneItem2D::XItem::IsSelected(VARIANT_BOOL*) { return kItemNotImplemented; }
HRESULT SceneItem2D::XItem::SetModified(VARIANT_BOOL) { return kItemNotImplemented; }

// ============================================================ SceneItem2DLoc

IMPLEMENT_DYNAMIC(SceneItem2DLoc, SceneItem2D)

SceneItem2D* SceneItem2DLoc::Replicate() {
  auto* item = new SceneItem2DLoc;
  item->Copy(this);
  return item;
}

void SceneItem2DLoc::CopyLocation(SceneItem2D* src) {
  // The kind tested is the source's. A located source that is not a text item leaves m_loc
  // unchanged. src is read without a null test, so callers check it first.
  if (src->m_eType == eTypeText && src->IsKindOf(RUNTIME_CLASS(SceneItem2DLoc)))
    m_loc = static_cast<SceneItem2DLoc*>(src)->m_loc;
}

void SceneItem2DLoc::Copy(SceneItem2D* src) {
  // The base makes the same test, but its return ends only the base part, and CopyLocation would
  // still read src.
  if (src == nullptr || src == this) return;
  SceneItem2D::Copy(src);
  CopyLocation(src);
}

void SceneItem2DLoc::CopyNoSettings(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  SceneItem2D::CopyNoSettings(src);
  CopyLocation(src);
}

void SceneItem2DLoc::SetLocation(const Point2D& p) { m_loc.Set(p.m_x, p.m_y); }

// ============================================================ SceneItem2DOriented

IMPLEMENT_DYNAMIC(SceneItem2DOriented, SceneItem2DLoc)

SceneItem2D* SceneItem2DOriented::Replicate() {
  auto* item = new SceneItem2DOriented;
  item->Copy(this);
  return item;
}

void SceneItem2DOriented::Copy(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  SceneItem2DLoc::Copy(src);
  // Here the class alone decides, so an oriented source that is not a text item passes on its
  // direction but not its location.
  if (src->IsKindOf(RUNTIME_CLASS(SceneItem2DOriented))) m_dirX = static_cast<SceneItem2DOriented*>(src)->m_dirX;
}

void SceneItem2DOriented::CopyNoSettings(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  SceneItem2DLoc::CopyNoSettings(src);
  if (src->IsKindOf(RUNTIME_CLASS(SceneItem2DOriented))) m_dirX = static_cast<SceneItem2DOriented*>(src)->m_dirX;
}

// The vector is stored as given, without being scaled to unit length.
void SceneItem2DOriented::SetDirX(const Point2D& p) { m_dirX.Set(p.m_x, p.m_y); }

void SceneItem2DOriented::GetFrame(Frame2D& frame) const {
  frame.SetOrigin(Point2D(m_loc.m_x, m_loc.m_y));
  frame.SetDirection(m_dirX.m_x, m_dirX.m_y);
}

OVO_NAMESPACE_END
