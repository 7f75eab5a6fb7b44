// Entity: one object of a model: a name, visibility, a local frame, child
// entities and a geometry. A view point is an entity of kind eKindViewPoint
// whose frame is the eye frame of the view (Frame's eye convention).
//
// Ownership and counting (RefObj): a new entity has the count 0. A model
// holds one reference on each of its entities and view points, an entity
// one on each child and one on its geometry; the last Release deletes the
// entity, which releases its children and geometry. The parent pointer and
// the model pointer do not count.
//
// The local frame places the entity's geometry and children in its
// parent's coordinates (the model's for a top entity).
//
// COM parts: XSection (ISection, also for IUnknown) and XItem (IItem);
// IID_NativeObject gives the entity without a reference. Results: null out
// pointer 0x8002000F; child index out of range 0x8002000B; AddChild of a
// section that is not an entity of this library, or of the entity itself
// or one of its ancestors, 0x8002000F; GetMaterial the raw code 120 with a
// null material (entities carry none).
#pragma once

#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/wintypes.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulgme64/Geometry.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class Model;

class Entity : public RefObj, public ModifiableBasic {
  DECLARE_DYNAMIC(Entity)
 public:
  enum EKind : int { eKindObject = 0, eKindViewPoint = 1 };

  explicit Entity(const std::string& name = std::string(), Geometry* geometry = nullptr, EKind kind = eKindObject);
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity() override;

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  // The entity behind an interface of this class; null otherwise.
  static Entity* GetInverse(IUnknown* unknown);

  const std::string& GetName() const { return m_strName; }
  void SetName(const std::string& name);
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool visible);
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool selected) { m_bSelected = selected; }
  EKind GetKind() const { return m_eKind; }
  LONG GetId() const { return m_nId; }
  void SetId(LONG id) { m_nId = id; }

  const Frame& GetFrame() const { return m_frame; }
  void SetFrame(const Frame& frame);

  // Takes a reference on the new geometry, releases the old one.
  void SetGeometry(Geometry* geometry);
  Geometry* GetGeometry() const { return m_pGeometry; }
  // The type-library object type: 33 for a view point, 18 for a B-Rep, 42
  // for a mesh, 0 otherwise.
  EObjectType GetObjectType() const;

  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  Entity* GetChild(int i) const;
  // Appends the child with a reference; false (nothing changed) for null,
  // the entity itself, an ancestor, a child that has a parent, or a top
  // entity of a model.
  bool AddChild(Entity* child);
  // Removes and releases a child; false when it is not one.
  bool RemoveChild(Entity* child);
  Entity* GetParent() const { return m_pParent; }
  // The number of entities below this one, all levels.
  int GetDescendantCount() const;

  Model* GetModel() const { return m_pModel; }
  // The box of the geometry and of the children, in the parent's
  // coordinates (this entity's frame applied); false when there is
  // nothing to bound.
  bool GetBox(SMat& lo, SMat& hi) const;

  class XSection : public ISection {
   public:
    explicit XSection(Entity* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetName(BSTR name) override;
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetObjectType(EObjectType* type) override;
    HRESULT STDMETHODCALLTYPE SetVisible(VARIANT_BOOL visible) override;
    HRESULT STDMETHODCALLTYPE IsVisible(VARIANT_BOOL* visible) override;
    HRESULT STDMETHODCALLTYPE GetMaterial(IMaterial** material) override;
    HRESULT STDMETHODCALLTYPE SetId(LONG id) override;
    HRESULT STDMETHODCALLTYPE GetId(LONG* id) override;
    HRESULT STDMETHODCALLTYPE GetChildCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetChild(int index, ISection** child) override;
    HRESULT STDMETHODCALLTYPE AddChild(ISection* child) override;
    HRESULT STDMETHODCALLTYPE Update() override;

   private:
    Entity* m_pOwner;
  } m_xSection{this};

  class XItem : public IItem {
   public:
    explicit XItem(Entity* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetVisibleFlag(VARIANT_BOOL* visible) override;
    HRESULT STDMETHODCALLTYPE SetVisible(VARIANT_BOOL visible) override;
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE SetName(BSTR name) override;
    HRESULT STDMETHODCALLTYPE GetParent(IItem** parent) override;
    HRESULT STDMETHODCALLTYPE IsSelected(VARIANT_BOOL* selected) override;
    HRESULT STDMETHODCALLTYPE SetModified(VARIANT_BOOL modified) override;

   private:
    Entity* m_pOwner;
  } m_xItem{this};

 private:
  friend class Model;
  // Tells the model (when there is one) that this entity's content changed.
  void Changed();
  void SetModelTree(Model* model);

  std::string m_strName;
  bool m_bVisible = true;
  bool m_bSelected = false;
  EKind m_eKind;
  LONG m_nId = 0;
  Frame m_frame;
  Geometry* m_pGeometry = nullptr;
  std::vector<Entity*> m_children;
  Entity* m_pParent = nullptr;
  Model* m_pModel = nullptr;
};

OVO_NAMESPACE_END
