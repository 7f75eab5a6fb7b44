// The model: the entities a control shows, its view points, its clients
// and its stored form.
//
// BaseModel holds what every model has: the surface type (1 solid, 4
// wireframe) and the owner (the control, not owned).
//
// Model:
// - Entities and view points: lists holding one reference each (Entity).
//   Entities are counted at the top level (GetEntityCount) or with all
//   their descendants (GetTotalCount).
// - The attached view is the view object showing the model (not owned;
//   the view library's View, reached by its owner with a cast).
// - Clients: INotify interfaces told of changes, each registered once with
//   a flag set and held with one reference until unregistered or the model
//   is destroyed. Every client hears the model's deletion (kind 0, sub-code
//   0); with kNotifyStructure also structure changes (entities added or
//   removed, the model cleared or loaded: sub-code 2), with kNotifyContent
//   also content changes of an entity (sub-code 1, the entity as object).
// - Draw flags: the global axes (SetDrawAxis) and the entities' local
//   frames (SetLocalFrames).
// - Extension: at most one object of another library (ModelExtension),
//   owned by the model and destroyed first when the model goes; requests
//   aimed at DMID_GEOMEX reach it through the handler its library registers
//   (ExecuteRequest).
//
// Stored form (Persist, version 14; all integers little-endian; counts and
// lengths unsigned):
//   magic "OVMX" (4 bytes), version (u32), surface type (u32), flags (u32:
//   bit 0 draw axis, bit 1 local frames), entity count (u32), view-point
//   count (u32), then the entities and the view points, each as
//     name length (u32) and name bytes;
//     flags (u32: bit 0 visible, bit 1 selected);
//     id (i32);
//     frame: origin, x axis and y axis, nine doubles (IEEE 754, 72 bytes);
//     geometry kind (u8: 0 none, 1 B-Rep, 2 mesh) and, for 1 and 2, the
//       payload's length (u64) and the payload: for a B-Rep the shape as
//       Open CASCADE BREP text (BRepTools), for a mesh the vertex count
//       (u32), x, y, z of each vertex (doubles), the triangle count (u32)
//       and three vertex indices (u32) per triangle;
//     child count (u32) and the children in the same form, at most
//     kMaxDepth levels below a top entity.
// Loading checks every length and count against the bytes that remain, a
// nesting depth of at most kMaxDepth, vertex indices against the vertex
// count, a payload that is used up exactly, and the blob used up exactly.
// It reads into a fresh model and takes that over only when everything was
// read: a short, corrupt or foreign blob answers false, lets no exception
// through, and leaves the model as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/wintypes.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulgme64/Entity.h"
#include "tulgme64/VynBlob.h"

OVO_NAMESPACE_BEGIN

class Model2D;
class QC;
struct ContextProjection;

// What another library attaches to a model (the geometry extension): the
// model owns at most one and destroys it first when the model goes, before
// its entities are released.
class ModelExtension {
 public:
  virtual ~ModelExtension() = default;
};

class BaseModel : public RefObj, public ModifiableBasic {
 public:
  enum ESurfaceType : int { eSurfaceSolid = 1, eSurfaceWireframe = 4 };

  // False (unchanged) for a type other than 1 and 4.
  bool SetSurfaceType(int type);
  int GetSurfaceType() const { return m_nSurfaceType; }
  void SetOwner(CObject* owner) { m_pOwner = owner; }
  CObject* GetOwner() const { return m_pOwner; }

 protected:
  int m_nSurfaceType = eSurfaceSolid;
  CObject* m_pOwner = nullptr;
};

class Model : public BaseModel {
  DECLARE_DYNAMIC(Model)
 public:
  static constexpr DWORD kVersion = 14;
  static constexpr int kMaxDepth = 64;
  static constexpr DWORD kNotifyStructure = 2;
  static constexpr DWORD kNotifyContent = 4;
  // Notification sub-codes (kind 0).
  static constexpr LONG kSubCodeDeleting = 0;
  static constexpr LONG kSubCodeContent = 1;
  static constexpr LONG kSubCodeStructure = 2;

  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  // Tells every client, then releases entities, view points and clients.
  ~Model() override;

  // IID_NativeObject: the model without a reference; others 0x80004002
  // (the model has no interface parts of its own; the control answers
  // for it).
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  int GetEntityCount() const { return static_cast<int>(m_entities.size()); }
  int GetTotalCount() const;
  Entity* GetEntity(int i) const;
  Entity* GetFirstEntity() const { return GetEntity(0); }
  // Appends with a reference; false for null or an entity that already
  // belongs to a model or has a parent.
  bool AddEntity(Entity* entity);
  // The first top entity of that name, else the first descendant of it in
  // depth-first order; null when none.
  Entity* FindEntity(const std::string& name) const;
  // Removes and releases a top entity (or, for a child, removes it from its
  // parent); false when it is not in this model.
  bool RemoveEntity(Entity* entity);

  // A new view point of that name holding the eye frame, appended; it
  // belongs to the model (the pointer does not count).
  Entity* AddViewPoint(const std::string& name, const Frame& eye);
  int GetViewPointCount() const { return static_cast<int>(m_viewPoints.size()); }
  Entity* GetViewPoint(int i) const;

  // Removes every entity and view point (the clients stay).
  void Clear();
  // True without entities and view points.
  bool IsEmpty() const { return m_entities.empty() && m_viewPoints.empty(); }

  void AttachView(CObject* view) { m_pView = view; }
  CObject* GetView() const { return m_pView; }

  // Registers the client with the flags (a second registration only
  // changes the flags); false for null.
  bool RegisterClient(INotify* client, DWORD flags);
  bool UnregisterClient(INotify* client);
  int GetClientCount() const { return static_cast<int>(m_clients.size()); }

  void SetDrawAxis(bool draw) { m_bDrawAxis = draw; }
  bool GetDrawAxis() const { return m_bDrawAxis; }
  void SetLocalFrames(bool show) { m_bLocalFrames = show; }
  bool GetLocalFrames() const { return m_bLocalFrames; }

  // The box of the visible entities in model coordinates; false when
  // there is nothing to bound.
  bool GetBox(SMat& lo, SMat& hi) const;

  // The extension of the model's own file format.
  static const char* GetDefaultExt() { return "mvx"; }

  // Stores the model into the blob (replacing its bytes) or loads it from
  // the blob, in the form above. Only version 14 is known: another version
  // answers false without touching blob or model. Storing fails only when
  // a shape cannot be written or entities nest deeper than kMaxDepth below
  // a top entity (the blob then keeps its bytes).
  bool Persist(VynBlob& blob, bool store, DWORD version = kVersion);
  // Set when the model changed since it was last stored (a view's move of
  // an entity sets it); the owner clears it after saving.
  void SetPersistModifiedFlag(bool modified) { m_bPersistModified = modified; }
  bool GetPersistModifiedFlag() const { return m_bPersistModified; }

  // Tells the clients that asked for it (sub-codes above).
  void Notify(LONG subCode, void* object);

  // Takes over the content of a model a reader filled (entities, view
  // points, surface type, draw flags); loaded gets this model's old
  // content. Owner, view and clients stay; the clients hear a structure
  // change.
  void TakeOver(Model& loaded);
  // Moves loaded's entities and view points to the end of this model's
  // lists; loaded is left empty.
  void Append(Model& loaded);

  // The attached extension (owned); null when none. Setting destroys the
  // one attached before; null detaches.
  ModelExtension* GetExtension() const { return m_pExtension.get(); }
  void SetExtension(std::unique_ptr<ModelExtension> extension);

  // Requests aimed at the model. Those for DMID_GEOMEX go to the handler
  // that the geometry-extension library registers when it loads; the
  // answer is the handler's and is recorded in the request (ReturnFound).
  // Other targets, or no handler registered, answer false.
  using ExtensionHandler = bool (*)(Model& model, QC& q);
  static void SetExtensionHandler(ExtensionHandler handler);
  bool ExecuteRequest(QC& q);

  // The hidden-line projection onto the frame's plane (ModelProjector's
  // drawing of the 2D view) appended to out; its answer.
  bool Project(const Frame& frame, Model2D& out, const ContextProjection& options);

 private:
  friend class Entity;
  struct Client {
    INotify* notify;
    DWORD flags;
  };
  void ReleaseAll();

  std::vector<Entity*> m_entities;
  std::vector<Entity*> m_viewPoints;
  std::vector<Client> m_clients;
  CObject* m_pView = nullptr;
  bool m_bDrawAxis = false;
  bool m_bLocalFrames = false;
  bool m_bPersistModified = false;
  std::unique_ptr<ModelExtension> m_pExtension;
};

OVO_NAMESPACE_END
