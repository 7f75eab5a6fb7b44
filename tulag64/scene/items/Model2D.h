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

#include "geometry/lines/MLine.h"
#include "platform/afxcoll.h"
#include "platform/afxgdi.h"
#include "scene/items/SceneItem2D.h"
#include "talvane.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class MLineStrip;
class Point2D;
class RC2dBase;
class RangeR12D;
class SceneItem2DLine;
class SceneItem2DText;
class SelectionBase;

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
  // A new line item on the strip (null: an open strip of the item's own),
  // drawing its points when the model's m_bRenderPoints is set; appended.
  SceneItem2DLine* AddNewLine(MLineStrip* strip);
  // AddNewLine (null), then the strip's first point (x, y) (MLineStrip::
  // AddPoint with the element type); the item's strip.
  MLineStrip* BeginLine(double x, double y, MLine::EType type);
  // Some line item can close its loop (two elements or more, open).
  bool CanCloseLoops() const;
  // Every line item that can closes its loop with a straight line.
  void CloseLoops();
  // m_bRenderPoints, and that flag of every line item.
  void SetRenderPoints(bool render);
  // Every line item: points selectable or not, selection colour green.
  void SetWantSelection(bool want);
  // MLineStrip::ListElementsAt (p, tol, out) on the strip of every listed
  // line item; whether any of them listed something.
  bool ListElementsAt(const Point2D& p, double tol, SelectionBase& out) const;
  // The least NetworkMLine::GetDist (p, toNodes) over the network items;
  // nearest (when given) receives the point of the item that was strictly
  // nearest. 1e307 without network items (nearest unchanged).
  double GetDist(const Point2D& p, bool toNodes, Point2D* nearest) const;
  // p moves onto the nearest node closer than dNodes, then onto the nearest
  // network line closer than dLines (from where the first step left it);
  // a distance not above 1e-10 skips its step. Unchanged without networks.
  void Snap(Point2D& p, double dNodes, double dLines) const;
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
    // Null out S_OK. Line strips (type 9): AddNewLine (null) and the new
    // item's IItem into out (one reference, the caller's), with that
    // answer's code. Any other type: null and S_OK.
    HRESULT STDMETHODCALLTYPE AddNewItem(EObjectType type, IItem** item) override;

   private:
    Model2D* m_pOwner;
  } m_xModel_Tul{this};

  // New line items draw their points.
  bool m_bRenderPoints = false;
};

OVO_NAMESPACE_END
