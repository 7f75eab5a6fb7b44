// Scene items of the 2D view: reference-counted objects that draw themselves
// through the GDI render context. SceneItem2D is the base: a kind, a layer,
// visibility, selection, a colour and a selection colour, a few boolean
// members and an array of child items, which it draws after itself and
// releases with itself. Clients reach an item through IItem.
//
// SceneItem2DLoc adds a location, SceneItem2DOriented a direction of its x
// axis; both draw only their children.
#pragma once

#include "geometry/base/Ovo2d.h"
#include "platform/afxcoll.h"
#include "platform/afxstr.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class RC2D;
class RangeR12D;
class Point2D;
class Frame2D;
class Place;
class Selection;

// Layers of scene items (stored as one byte).
enum ELayer2D : BYTE {
  eLayer2DDefault = 0,
  eLayer2DAngleLabels = 1,  // generated angle labels
};

class SceneItem2D : public RefObj {
  DECLARE_DYNAMIC(SceneItem2D)
 public:
  // The kind of an item.
  enum EType : int {
    eTypePlain = 0,
    eTypeNetwork = 1,
    eTypeText = 2,
    eTypeCircle = 3,
    eTypeMeasurement = 4,
    eTypeLine = 5,
  };
  // Keys of GetBool / SetBool.
  enum EBoolMemember : int {
    eBoolGenerated = 0,
    eBoolInBounds = 1,
    eBoolFlag2 = 2,
    eBoolSelected = 3,
    eBoolListed = 4,
  };

  // One reference, held by the creator.
  SceneItem2D();
  SceneItem2D(const SceneItem2D&) = delete;
  SceneItem2D& operator=(const SceneItem2D&) = delete;
  // Releases every child once.
  ~SceneItem2D() override;

  // Null out 0x8002000F; IItem and IUnknown: the IItem part with a
  // reference; IID_NativeObject: this item (as CObject), no reference;
  // otherwise null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // ---- virtual protocol, in slot order
  virtual bool IsEmpty();
  virtual void SetModified(bool modified);
  virtual bool IsModified();
  // Includes the item's extent into the box (not reset first); the base
  // leaves it unchanged.
  virtual void GetBoundingRectangle(RangeR12D& box);
  virtual void ResetDerivedAttributes();
  // A new item of the same class (one reference, the caller's) with Copy(this).
  virtual SceneItem2D* Replicate();
  // The kind, layer, flag 2, generated flag, colour, visibility and value;
  // then the children pairwise when both have the same positive count.
  // Nothing for null.
  virtual void Copy(SceneItem2D* src);
  // The kind, layer, flag 2 and generated flag, then the children as Copy.
  virtual void CopyNoSettings(SceneItem2D* src);
  virtual void Reset();
  // Every child in array order.
  virtual void Draw(RC2D* rc);
  virtual void GetSelection(Place& place, Selection& selection);

  // ---- members
  bool GetBool(int key) const;
  void SetBool(int key, bool value);
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool selected) { m_bSelected = selected; }
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool visible) { m_bVisible = visible; }
  void SetLayer(ELayer2D layer) { m_nLayer = layer; }
  ELayer2D GetLayer() const { return m_nLayer; }
  EType GetType() const { return m_eType; }

  void SetColor(BYTE r, BYTE g, BYTE b);
  void SetColor(const BYTE rgb[3]);
  void SetColorSelected(BYTE r, BYTE g, BYTE b);
  // The colour when this item is of the kind; with deep, the same on every
  // child, recursively, whatever the child's kind.
  void SetColor(const BYTE rgb[3], EType kind, bool deep);
  // The selection colour when selected, else the colour.
  const BYTE* GetCurColor() const { return m_bSelected ? m_rgbSelected : m_rgbColor; }
  const BYTE* GetColor() const { return m_rgbColor; }
  const BYTE* GetColorSelected() const { return m_rgbSelected; }

  // On a text item its own font; on any other item the font of each text
  // child (one level; measurements are not affected).
  void SetFontFaceName(const char* faceName);
  void SetFontSize(int size);

  // ---- children (the item holds one reference on each)
  // Takes over the caller's reference; nothing for null.
  void AddChild(SceneItem2D* child);
  INT_PTR GetChildCount() const { return m_aChildren.GetSize(); }
  SceneItem2D* GetChild(INT_PTR i) const { return m_aChildren.GetAt(i); }

  double GetValue() const { return m_dValue; }
  void SetValue(double v) { m_dValue = v; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }

  // The IItem part: QueryInterface answers IItem and IUnknown itself and
  // hands other ids to the item; the count is the item's.
  class XItem : public IItem {
   public:
    explicit XItem(SceneItem2D* owner) : m_pOwner(owner) {}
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
    SceneItem2D* m_pOwner;
  };

  // The object behind an interface pointer when it is a scene item; null for
  // null, an interface without a native object, or an object of another
  // class.
  static SceneItem2D* FromInterface(IUnknown* unknown);

 protected:
  // The children pairwise, when both arrays have the same positive size.
  void CopyChildren(SceneItem2D* src);

 public:
  // ---- fields, in declared order
  EType m_eType = eTypePlain;
  ELayer2D m_nLayer = eLayer2DDefault;
  bool m_bFlag2 = true;
  bool m_bGenerated = false;
  CTypedPtrArray<CPtrArray, SceneItem2D*> m_aChildren;
  BYTE m_rgbColor[3] = {0, 0, 0};
  bool m_bSelected = false;
  BYTE m_rgbSelected[3] = {255, 0, 0};
  bool m_bVisible = true;
  bool m_bInBounds = true;
  bool m_bListed = true;
  double m_dValue = -1.0;
  CString m_strName;

  XItem m_xItem{this};
};

// An item with a location.
class SceneItem2DLoc : public SceneItem2D {
  DECLARE_DYNAMIC(SceneItem2DLoc)
 public:
  SceneItem2DLoc() = default;
  ~SceneItem2DLoc() override = default;

  SceneItem2D* Replicate() override;
  // The base operation, then the location when the source is a text item.
  void Copy(SceneItem2D* src) override;
  void CopyNoSettings(SceneItem2D* src) override;

  void SetLocation(const Point2D& p);
  const Ovo2d& GetLocation() const { return m_loc; }

  Ovo2d m_loc;

 protected:
  void CopyLocation(SceneItem2D* src);
};

// A located item with the direction of its x axis.
class SceneItem2DOriented : public SceneItem2DLoc {
  DECLARE_DYNAMIC(SceneItem2DOriented)
 public:
  SceneItem2DOriented() = default;
  ~SceneItem2DOriented() override = default;

  SceneItem2D* Replicate() override;
  // SceneItem2DLoc's, then the direction from an oriented source.
  void Copy(SceneItem2D* src) override;
  void CopyNoSettings(SceneItem2D* src) override;

  void SetDirX(const Point2D& p);
  const Ovo2d& GetDirX() const { return m_dirX; }
  // Origin at the location, x axis along the direction.
  void GetFrame(Frame2D& frame) const;

  Ovo2d m_dirX{1.0, 0.0};
};

OVO_NAMESPACE_END
