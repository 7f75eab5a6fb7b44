// BaseModel and Model: entity and view-point lists, clients and their
// notifications, boxes, the extension and the requests it answers.
#include "tulgme64/Model.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "interfaces/ComWrapper.h"
#include "tulbl64/modules.h"
#include "tulbl64/nativeobject.h"

// A model owns two lists of root entities, objects and view points, with one counted reference for
// each entry. Structural changes edit a list, set the model pointer through the subtree, stamp the
// model and then notify, so clients see the finished state. Clients are counted too and choose
// notices by flags. Loading goes through a second model whose contents are exchanged by TakeOver
// or moved by Append. Requests are passed to one handler shared by all models.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(Model, RefObj)

bool BaseModel::SetSurfaceType(int type) {
  if (type != eSurfaceSolid && type != eSurfaceWireframe) return false;
  m_nSurfaceType = type;
  SetModifiedNow();
  return true;
}

// The extension goes first. Clients then hear the deletion while the entities are still in place,
// and are released last, after the entities have gone.
Model::~Model() {
  m_pExtension.reset();
  Notify(kSubCodeDeleting, this);
  ReleaseAll();
  std::vector<Client> clients;
  clients.swap(m_clients);
  for (const Client& c : clients) c.notify->Release();
}

namespace {
// Atomic, so that the handler can be set on one thread while another runs a request.
std::atomic<Model::ExtensionHandler> g_extensionHandler{nullptr};
}  // namespace

void Model::SetExtension(std::unique_ptr<ModelExtension> extension) { m_pExtension = std::move(extension); }

void Model::SetExtensionHandler(ExtensionHandler handler) { g_extensionHandler.store(handler); }

bool Model::ExecuteRequest(QC& q) {
  const ExtensionHandler handler = g_extensionHandler.load();
  // The tests run left to right, so the handler is called only if it is set and the request is
  // meant for its module. The outcome is reported to q either way.
  const bool found = handler != nullptr && IsSameModuleId(q.m_pModuleId, &DMID_GEOMEX) && handler(*this, q);
  q.ReturnFound(found);
  return found;
}

HRESULT Model::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return kOiBadArgument;
  if (IsEqualIID(iid, IID_NativeObject)) {
    *ppv = this;
    return S_OK;
  }
  *ppv = nullptr;
  return kOiNoInterface;
}

// View points are not counted, but hidden entities are.
int Model::GetTotalCount() const {
  int n = 0;
  for (const Entity* e : m_entities) n += 1 + e->GetDescendantCount();
  return n;
}

Entity* Model::GetEntity(int i) const {
  return i >= 0 && i < GetEntityCount() ? m_entities[static_cast<std::size_t>(i)] : nullptr;
}

Entity* Model::GetViewPoint(int i) const {
  return i >= 0 && i < GetViewPointCount() ? m_viewPoints[static_cast<std::size_t>(i)] : nullptr;
}

// Only a free root is accepted: an entity in a model or under a parent must be removed there
// first.
bool Model::AddEntity(Entity* entity) {
  if (!entity || entity->m_pModel || entity->m_pParent) return false;
  entity->AddRef();
  m_entities.push_back(entity);
  entity->SetModelTree(this);
  SetModifiedNow();
  Notify(kSubCodeStructure, entity);
  return true;
}

namespace {
Entity* FindBelow(const Entity* e, const std::string& name) {
  for (int i = 0; i < e->GetChildCount(); ++i) {
    Entity* c = e->GetChild(i);
    if (c->GetName() == name) return c;
    if (Entity* d = FindBelow(c, name)) return d;
  }
  return nullptr;
}
}  // namespace

// Names need not be unique. All top-level entities are tried before any descendant, then each tree
// is searched depth first. With roots A and B and a B below A, the root B is found.
Entity* Model::FindEntity(const std::string& name) const {
  for (Entity* e : m_entities)
    if (e->GetName() == name) return e;
  for (Entity* e : m_entities)
    if (Entity* d = FindBelow(e, name)) return d;
  return nullptr;
}

bool Model::RemoveEntity(Entity* entity) {
  if (!entity || entity->m_pModel != this) return false;
  // A nested entity is held by its parent's list and not by the model's, so the parent has to
  // remove it.
  if (entity->m_pParent) return entity->m_pParent->RemoveChild(entity);
  for (auto* list : {&m_entities, &m_viewPoints}) {
    auto it = std::find(list->begin(), list->end(), entity);
    if (it == list->end()) continue;
    list->erase(it);
    entity->SetModelTree(nullptr);
    SetModifiedNow();
    // The notice carries the entity, so the list's reference is released only afterwards. By then
    // GetChild and similar lookups no longer reach it.
    Notify(kSubCodeStructure, entity);
    entity->Release();
    return true;
  }
  return false;
}

Entity* Model::AddViewPoint(const std::string& name, const Frame& eye) {
  auto* v = new Entity(name, nullptr, Entity::eKindViewPoint);
  // The frame is set directly, as SetFrame would count as a content change; clients hear only the
  // structure notice below. The returned pointer is borrowed from the list, so the caller must not
  // release it.
  v->m_frame = eye;
  v->AddRef();
  m_viewPoints.push_back(v);
  v->SetModelTree(this);
  SetModifiedNow();
  Notify(kSubCodeStructure, v);
  return v;
}

// The lists are emptied before any entity is released, so code that runs during a release finds no
// half-cleared list.
void Model::ReleaseAll() {
  std::vector<Entity*> entities, viewPoints;
  entities.swap(m_entities);
  viewPoints.swap(m_viewPoints);
  for (auto* list : {&entities, &viewPoints})
    for (Entity* e : *list) {
      e->SetModelTree(nullptr);
      e->Release();
    }
}

void Model::Clear() {
  if (IsEmpty()) return;
  ReleaseAll();
  SetModifiedNow();
  Notify(kSubCodeStructure, this);
}

// The old contents end up in loaded and die with it unless the caller keeps them. Clients and the
// extension stay with their own model.
void Model::TakeOver(Model& loaded) {
  std::swap(m_entities, loaded.m_entities);
  std::swap(m_viewPoints, loaded.m_viewPoints);
  std::swap(m_nSurfaceType, loaded.m_nSurfaceType);
  std::swap(m_bDrawAxis, loaded.m_bDrawAxis);
  std::swap(m_bLocalFrames, loaded.m_bLocalFrames);
  // After the swap each tree still points at its former model, so both sides are corrected.
  for (auto* list : {&m_entities, &m_viewPoints})
    for (Entity* e : *list) e->SetModelTree(this);
  for (auto* list : {&loaded.m_entities, &loaded.m_viewPoints})
    for (Entity* e : *list) e->SetModelTree(&loaded);
  SetModifiedNow();
  Notify(kSubCodeStructure, this);
}

// The references move along with the pointers, so no count changes. Appending a model to itself is
// refused, since the loop would grow the vector it is walking. Surface type and display flags of
// loaded are not taken over.
void Model::Append(Model& loaded) {
  if (&loaded == this || loaded.IsEmpty()) return;
  for (auto [from, to] : {std::pair{&loaded.m_entities, &m_entities}, std::pair{&loaded.m_viewPoints, &m_viewPoints}}) {
    for (Entity* e : *from) {
      e->SetModelTree(this);
      to->push_back(e);
    }
    from->clear();
  }
  SetModifiedNow();
  Notify(kSubCodeStructure, this);
}

bool Model::RegisterClient(INotify* client, DWORD flags) {
  if (!client) return false;
  // Registering again only replaces the flags, so a client holds one entry and one reference and a
  // single UnregisterClient removes it.
  for (Client& c : m_clients)
    if (c.notify == client) {
      c.flags = flags;
      return true;
    }
  client->AddRef();
  m_clients.push_back({client, flags});
  return true;
}

bool Model::UnregisterClient(INotify* client) {
  auto it = std::find_if(m_clients.begin(), m_clients.end(), [&](const Client& c) { return c.notify == client; });
  if (it == m_clients.end()) return false;
  m_clients.erase(it);
  client->Release();
  return true;
}

void Model::Notify(LONG subCode, void* object) {
  if (m_clients.empty()) return;
  // Subcodes other than structure and content give need = 0 and reach every client whatever its
  // flags, as the deletion notice must.
  const DWORD need = subCode == kSubCodeStructure ? kNotifyStructure : (subCode == kSubCodeContent ? kNotifyContent : 0);
  // A client may unregister while it is told: work on a counted copy.
  std::vector<Client> clients = m_clients;
  // The extra references keep every client in the copy alive. One that is unregistered during the
  // round still gets this notice.
  for (const Client& c : clients) c.notify->AddRef();
  VynNotify record{};
  record.kind = 0;
  record.subCode = subCode;
  record.object = reinterpret_cast<LONG_PTR>(object);
  for (const Client& c : clients)
    if (need == 0 || (c.flags & need)) c.notify->OnNotify(&record);
  for (const Client& c : clients) c.notify->Release();
}

bool Model::GetBox(SMat& lo, SMat& hi) const {
  bool any = false;
  SMat a, b;
  for (const Entity* e : m_entities) {
    SMat l, h;
    // An entity's box already includes its frame, so it is in model coordinates. Hidden roots and
    // view points do not count.
    if (!e->IsVisible() || !e->GetBox(l, h)) continue;
    if (!any) {
      a = l;
      b = h;
      any = true;
      continue;
    }
    a = SMat(std::min(a.x, l.x), std::min(a.y, l.y), std::min(a.z, l.z));
    b = SMat(std::max(b.x, h.x), std::max(b.y, h.y), std::max(b.z, h.z));
  }
  if (!any) return false;
  lo = a;
  hi = b;
  return true;
}

OVO_NAMESPACE_END
