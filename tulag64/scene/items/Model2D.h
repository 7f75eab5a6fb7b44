// The 2D scene: an ordered list of scene items, each held by one reference
// of the model. The list order is the drawing order. Clients reach the model
// through IModel_Tul.
//
// The model is the item list itself (a CPtrList of SceneItem2D pointers):
// code that makes an item and appends it with AddTail hands its creation
// reference to the model. Clear, DeleteItem and the destructor release the
// references the model holds.
//
// A model made with new is deleted by the last Release of its interface; a
// model embedded in another object (or on the stack) is marked SetByVal(true)
// by its owner so that client releases never delete it.
#pragma once

#include "platform/afxcoll.h"
#include "platform/afxgdi.h"
#include "scene/items/SceneItem2D.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class RC2dBase;
class RangeR12D;
class SceneItem2DText;

class Model2D : public CPtrList, public RefObj {
 public:
  // Queries of Is.
  enum EBoolQuery : int {
    eQueryOutOfBounds = 1,  // a non-empty item kept out of the bounding box
  };

  Model2D();
  Model2D(const Model2D&) = delete;
  Model2D& operator=(const Model2D&) = delete;
  // Releases the items it still holds.
  ~Model2D() override;

  // Null out 0x8002000F; IModel_Tul and IUnknown: the IModel_Tul part with a
  // reference; otherwise null and 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;

  // A new empty text item, appended (the model keeps its creation reference).
  SceneItem2DText* AddNewText();
  // Unlinks the item and releases it once; nothing for null or an item that
  // is not in the list.
  void DeleteItem(SceneItem2D* item);
  // Releases every item once and empties the list.
  void Clear();
  // Every item's Draw in list order; rc must be an RC2D.
  void Draw(RC2dBase* rc);
  // The boxes of the items that count in bounds, included into box (not
  // reset first).
  void GetBoundingRectangle(RangeR12D& box) const;
  void GetSelection(Place& place, Selection& selection);
  // SceneItem2D::SetColor(rgb, kind, deep) on every item.
  void SetColor(const BYTE rgb[3], SceneItem2D::EType kind, bool deep);
  // The list is empty or every item is empty.
  bool IsEmptyGeometry() const;
  bool Is(EBoolQuery q) const;
  bool IsModified() const;
  // IsModified; when it is true and reset is set, every item's
  // SetModified(false).
  bool IsModifiedEx(bool reset);

  // The item at the index; null outside the list.
  SceneItem2D* GetItem(INT_PTR index) const;
  // The first measurement item whose pixel text box holds the pixel; null
  // when none does.
  SceneItem2D* SelectMeasurement(const CPoint& pt) const;

  // The IModel_Tul part; its QueryInterface, AddRef and Release are the
  // model's.
  class XModel_Tul : public IModel_Tul {
   public:
    explicit XModel_Tul(Model2D* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // The number of items; nothing for null.
    HRESULT STDMETHODCALLTYPE GetItemCount(int* count) override;
    // Null out S_OK; an index outside the list 0x8002000B; else the item's
    // IItem (one reference).
    HRESULT STDMETHODCALLTYPE GetItem(int index, IItem** item) override;
    // Null S_OK; an interface that is not one of this library's scene items
    // 0x8002000F; else the item is appended and the model takes a reference.
    HRESULT STDMETHODCALLTYPE Add(IItem* item) override;
    // Null S_OK; an item not in the model 0x8002000F; else it is unlinked and
    // the model's reference released (as DeleteItem).
    HRESULT STDMETHODCALLTYPE Remove(IItem* item) override;
    HRESULT STDMETHODCALLTYPE RemoveAll() override;
    // Null out S_OK. Line strips (type 9) need the line items, which this
    // build of the library does not have: null and 0x80004001. Any other
    // type: null and S_OK.
    HRESULT STDMETHODCALLTYPE AddNewItem(EObjectType type, IItem** item) override;

   private:
    Model2D* m_pOwner;
  } m_xModel_Tul{this};
};

OVO_NAMESPACE_END
