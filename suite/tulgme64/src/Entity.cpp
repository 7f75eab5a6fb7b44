// Entity: names, frames, children and geometry, with its ISection and
// IItem parts.
#include "tulgme64/Entity.h"

#include <algorithm>

#include "interfaces/ComWrapper.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/vynstring.h"
#include "tulgme64/Model.h"

// An entity is a tree node that holds counted references to its children and its geometry, while
// its parent and model are plain back pointers. Entity carries the logic; the nested section and
// item parts pass identity, counting and calls to their owner, so a reference to either part keeps
// the whole entity alive. Changes to name, visibility, frame or geometry stamp the entity and,
// when it sits in a model, travel through Model::Notify to the clients. SetModelTree keeps the
// model pointer the same through a whole subtree.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Entity, RefObj)

Entity::Entity(const std::string& name, Geometry* geometry, EKind kind) : m_strName(name), m_eKind(kind) {
  SetGeometry(geometry);
  SetModifiedNow();
}

// Others may still hold references to a child, so it loses its parent and model pointers before
// this entity lets go of it.
Entity::~Entity() {
  for (Entity* c : m_children) {
    c->m_pParent = nullptr;
    c->SetModelTree(nullptr);
    c->Release();
  }
  if (m_pGeometry) m_pGeometry->Release();
}

// Both parts answer through this one method, so IUnknown is the section part whichever part is
// asked, and comparing IUnknown pointers identifies the entity.
HRESULT Entity::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  if (IsEqualIID(iid, IID_ISection) || IsEqualIID(iid, IID_IUnknown)) {
    *ppv = static_cast<ISection*>(&m_xSection);
    AddRef();
    return S_OK;
  }
  if (IsEqualIID(iid, IID_IItem)) {
    *ppv = static_cast<IItem*>(&m_xItem);
    AddRef();
    return S_OK;
  }
  // The native pointer is lent without a reference, unlike the interfaces above, so the receiver
  // must not release it.
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

Entity* Entity::GetInverse(IUnknown* unknown) {
  return static_cast<Entity*>(GetNativeObject(unknown, RUNTIME_CLASS(Entity)));
}

void Entity::Changed() {
  SetModifiedNow();
  if (m_pModel) m_pModel->Notify(Model::kSubCodeContent, this);
}

void Entity::SetModelTree(Model* model) {
  m_pModel = model;
  for (Entity* c : m_children) c->SetModelTree(model);
}

void Entity::SetName(const std::string& name) {
  m_strName = name;
  Changed();
}

void Entity::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  m_bVisible = visible;
  Changed();
}

void Entity::SetFrame(const Frame& frame) {
  m_frame = frame;
  Changed();
}

// The new geometry is referenced and stored before the old one is released, so the member never
// points at a destroyed object. Setting the same pointer again sends no notice.
void Entity::SetGeometry(Geometry* geometry) {
  if (geometry == m_pGeometry) return;
  if (geometry) geometry->AddRef();
  Geometry* old = m_pGeometry;
  m_pGeometry = geometry;
  if (old) old->Release();
  Changed();
}

// The kind decides before the geometry is looked at; an object without geometry, such as a mere
// group, gives eObjTypeNULL.
EObjectType Entity::GetObjectType() const {
  if (m_eKind == eKindViewPoint) return eObjTypeViewPoint;
  if (dynamic_cast<const BRepGeometry*>(m_pGeometry)) return eObjTypeBRepSection;
  if (dynamic_cast<const MeshGeometry*>(m_pGeometry)) return eObjTypeMesh;
  return eObjTypeNULL;
}

Entity* Entity::GetChild(int i) const {
  return i >= 0 && i < GetChildCount() ? m_children[static_cast<std::size_t>(i)] : nullptr;
}

// Takes a reference on success and none on failure. A child must be free of both parent and model,
// which keeps every entity in one place at a time.
bool Entity::AddChild(Entity* child) {
  if (!child || child->m_pParent || (child->m_pModel && !child->m_pParent)) return false;
  // The walk to the root keeps the tree free of cycles. With A above B above C, C.AddChild(A)
  // visits C, B and A and is refused; as the walk starts here, adding an entity to itself is
  // refused too.
  for (const Entity* a = this; a; a = a->m_pParent)
    if (a == child) return false;
  child->AddRef();
  m_children.push_back(child);
  child->m_pParent = this;
  child->SetModelTree(m_pModel);
  SetModifiedNow();
  if (m_pModel) m_pModel->Notify(Model::kSubCodeStructure, this);
  return true;
}

bool Entity::RemoveChild(Entity* child) {
  auto it = std::find(m_children.begin(), m_children.end(), child);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  // The child is detached before the tree's reference goes, because that release may destroy it.
  // The notice below therefore names this entity, not the child.
  child->m_pParent = nullptr;
  child->SetModelTree(nullptr);
  child->Release();
  SetModifiedNow();
  if (m_pModel) m_pModel->Notify(Model::kSubCodeStructure, this);
  return true;
}

int Entity::GetDescendantCount() const {
  int n = 0;
  for (const Entity* c : m_children) n += 1 + c->GetDescendantCount();
  return n;
}

namespace {
void Widen(SMat& lo, SMat& hi, bool& any, const SMat& p) {
  if (!any) {
    lo = hi = p;
    any = true;
    return;
  }
  lo = SMat(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
  hi = SMat(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
}
}  // namespace

// The box is given in the parent's coordinates. This entity's own visibility is not tested here,
// only that of its children, so a caller that wants hidden roots left out must check first. On
// false, lo and hi are untouched.
bool Entity::GetBox(SMat& lo, SMat& hi) const {
  bool any = false;
  SMat a, b;
  auto addLocal = [&](const SMat& l, const SMat& h) {
    // The bits of k pick a corner: k = 5 is binary 101 and takes h.x, l.y and h.z. All eight are
    // transformed, since under a rotated frame any of them can become an extreme.
    for (int k = 0; k < 8; ++k)
      Widen(a, b, any, m_frame.ToGlobal(SMat(k & 1 ? h.x : l.x, k & 2 ? h.y : l.y, k & 4 ? h.z : l.z)));
  };
  SMat l, h;
  if (m_pGeometry && m_pGeometry->GetBox(l, h)) addLocal(l, h);
  // A child's box is already in this entity's local coordinates, so it passes through the same
  // frame as the geometry.
  for (const Entity* c : m_children)
    if (c->IsVisible() && c->GetBox(l, h)) addLocal(l, h);
  if (!any) return false;
  lo = a;
  hi = b;
  return true;
}

// ---------------------------------------------------------------- XSection
HRESULT Entity::XSection::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Entity::XSection::AddRef() { return m_pOwner->AddRef(); }
ULONG Entity::XSection::Release() { return m_pOwner->Release(); }

HRESULT Entity::XSection::SetName(BSTR name) {
  m_pOwner->SetName(VynString::BSTRToCString(name).GetString());
  return S_OK;
}

HRESULT Entity::XSection::GetName(BSTR* name) {
  if (!name) return kOiBadArgument;
  *name = VynString::CStringToBSTR(m_pOwner->m_strName.c_str());
  return S_OK;
}

HRESULT Entity::XSection::GetObjectType(EObjectType* type) {
  if (!type) return kOiBadArgument;
  *type = m_pOwner->GetObjectType();
  return S_OK;
}

HRESULT Entity::XSection::SetVisible(VARIANT_BOOL visible) {
  m_pOwner->SetVisible(visible != VARIANT_FALSE);
  return S_OK;
}

HRESULT Entity::XSection::IsVisible(VARIANT_BOOL* visible) {
  if (!visible) return kOiBadArgument;
  *visible = m_pOwner->m_bVisible ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT Entity::XSection::GetMaterial(IMaterial** material) {
  if (!material) return kOiBadArgument;
  *material = nullptr;
  return kOiCallNotImplemented;
}

// Unlike the name or visibility, a new id neither stamps the entity nor notifies the model.
HRESULT Entity::XSection::SetId(LONG id) {
  m_pOwner->m_nId = id;
  return S_OK;
}

HRESULT Entity::XSection::GetId(LONG* id) {
  if (!id) return kOiBadArgument;
  *id = m_pOwner->m_nId;
  return S_OK;
}

HRESULT Entity::XSection::GetChildCount(int* count) {
  if (!count) return kOiBadArgument;
  *count = m_pOwner->GetChildCount();
  return S_OK;
}

HRESULT Entity::XSection::GetChild(int index, ISection** child) {
  if (!child) return kOiBadArgument;
  *child = nullptr;
  Entity* c = m_pOwner->GetChild(index);
  if (!c) return kOiBadIndex;
  // The interface comes with a reference that the caller must release.
  return c->QueryInterface(IID_ISection, reinterpret_cast<void**>(child));
}

HRESULT Entity::XSection::AddChild(ISection* child) {
  Entity* c = Entity::GetInverse(child);
  if (!c) return kOiBadArgument;
  return m_pOwner->AddChild(c) ? S_OK : kOiBadArgument;
}

HRESULT Entity::XSection::Update() { return S_OK; }

// ---------------------------------------------------------------- XItem
HRESULT Entity::XItem::QueryInterface(REFIID riid, void** ppv) { return m_pOwner->QueryInterface(riid, ppv); }
ULONG Entity::XItem::AddRef() { return m_pOwner->AddRef(); }
ULONG Entity::XItem::Release() { return m_pOwner->Release(); }

HRESULT Entity::XItem::GetVisibleFlag(VARIANT_BOOL* visible) { return m_pOwner->m_xSection.IsVisible(visible); }
HRESULT Entity::XItem::SetVisible(VARIANT_BOOL visible) { return m_pOwner->m_xSection.SetVisible(visible); }
HRESULT Entity::XItem::GetName(BSTR* name) { return m_pOwner->m_xSection.GetName(name); }
HRESULT Entity::XItem::SetName(BSTR name) { return m_pOwner->m_xSection.SetName(name); }

// A top-level entity answers S_OK with a null parent, so callers must test the pointer as well as
// the result.
HRESULT Entity::XItem::GetParent(IItem** parent) {
  if (!parent) return kOiBadArgument;
  *parent = nullptr;
  Entity* p = m_pOwner->m_pParent;
  return p ? p->QueryInterface(IID_IItem, reinterpret_cast<void**>(parent)) : S_OK;
}

HRESULT Entity::XItem::IsSelected(VARIANT_BOOL* selected) {
  if (!selected) return kOiBadArgument;
  *selected = m_pOwner->m_bSelected ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// VARIANT_FALSE has no effect: a modification stamp cannot be taken back.
HRESULT Entity::XItem::SetModified(VARIANT_BOOL modified) {
  if (modified != VARIANT_FALSE) m_pOwner->Changed();
  return S_OK;
}

OVO_NAMESPACE_END
