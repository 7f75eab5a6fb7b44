// Pick results. A SelectionItem names a picked object by an untyped pointer
// and the kind of object it is (EItemType); SelectionItemEx adds the record
// of the scene item the object was picked in (type 10) as its parent.
// Selection is the list of such records a pick fills, and acts on them once:
// marks the objects selected, moves them, splits or deletes them in their
// strips. SelectionBase is the plain list a strip fills.
//
// Ownership: a list owns its records, a record never owns its object (nor
// its parent). Destroying a list releases the list only: owners call Clear,
// Break, Delete or DeleteElementsOfType first, which destroy the records.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/base/Ovo2d.h"
#include "geometry/base/VynPtrList.h"
#include "platform/afxcoll.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class SelectionItem {
 public:
  enum EItemType : std::int32_t {
    eItemTypeUnknown = 0,
    eItemTypeVertex = 1,
    eItemTypeSegment = 2,
    eItemTypeSimplex = 3,
    eItemTypeEntity = 4,
    eItemType2DPoint = 6,  // a Point2D
    eItemTypeMLine = 7,    // an MLine
    eItemTypeAxiPoint3D = 8,
    eItemTypeCLnPoint = 9,
    eItemTypeSceneItem = 10,  // the scene item a point or line was picked in, stored as SceneItem2D*
    eItemTypeWire = 11,
    eItemTypeSolid = 12,
  };

  SelectionItem() = default;
  SelectionItem(void* object, EItemType type) : m_pObject(object), m_nType(type) {}
  virtual ~SelectionItem() = default;

  // False for types 0 to 3 (no element behind them), true otherwise.
  static bool IsCElement(EItemType type);
  bool IsCElement() const { return IsCElement(m_nType); }
  // The enumerator's name; "eItemTypeUnknown" for 5, 10 and values outside
  // the table.
  static std::string EItemTypeToString(EItemType type);
  // 1 to 4 unchanged, anything else 0.
  static EItemType IntToSelectItemType(int value);
  // A point (6) or line (7) moved by v; other kinds stay.
  void Translate(const Ovo2d& v);
  // Sets the element's selection flag; not for scene items (10) or records
  // without an element.
  void SetSelected(bool on);

  void* m_pObject = nullptr;
  EItemType m_nType = eItemTypeUnknown;
};

class SelectionItemEx : public SelectionItem {
 public:
  SelectionItemEx() = default;
  SelectionItemEx(void* object, EItemType type) : SelectionItem(object, type) {}

  SelectionItemEx* m_pParent = nullptr;
};

class Selection : public VynPtrListBase2<SelectionItemEx> {
 public:
  Selection() = default;

  // The records of that type, in list order (pointers only).
  void Select(SelectionItem::EItemType type, CPtrList& out) const;
  void Activate(bool on);
  // Activate (false), then the records destroyed.
  void Clear();
  // Every point the records reach (a picked point, the ends of a picked
  // line) moved by v once, however many records reach it.
  void Translate(const Ovo2d& v);
  // Break and Delete are defined with the line scene items
  // (scene/items/SelectionLineItems.cpp).
  // Each record's object deselected in list order; a picked line (7) whose
  // parent record (10) is a line scene item is split at 0.5 in that item's
  // strip. Then Clear.
  void Break();
  // Deselects everything, then deletes the first picked point (1) or else
  // the first picked line (2) from the strip of the line scene item its
  // parent record names (nothing is deleted for another parent or none),
  // and removes that record with its branch of parents; 0 without either.
  // The list is empty afterwards; the other records are destroyed without
  // touching their objects.
  unsigned char Delete();
  // item out of the list (not destroyed); its parents, up the chain, out
  // and destroyed, and every link to them cleared.
  void RemoveBranch(SelectionItemEx* item);

  bool m_bMarking = true;

 private:
  void DestroyAll();
};

class SelectionBase : public VynPtrListBase2<SelectionItem> {
 public:
  SelectionBase() = default;

  void AddItem(void* object, SelectionItem::EItemType type);
  void Select(SelectionItem::EItemType type, CPtrList& out) const;
  void SetSelected(bool on);
  void Clear();
  // Destroys the records of that type; the others keep their order.
  void DeleteElementsOfType(SelectionItem::EItemType type);
};

OVO_NAMESPACE_END
