// Pick records and their lists: the type table, selection marks, moving the
// picked points and lines, and deleting picked objects with their parents.
#include "geometry/networks/Selection.h"

#include <unordered_set>

#include "geometry/base/Elemt.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"

// Carries out operations on pick records by turning each record's untyped pointer back into the
// object it names. Marking runs from a list through MarkAll to SelectionItem::SetSelected and
// ElementOf, which yields null for records that have no element to flag. Clearing a list deselects
// first and destroys the records second, because the objects can be reached only through the
// records. The records are deleted here, while the picked objects themselves are merely flagged or
// moved.
OVO_NAMESPACE_BEGIN

namespace {

// The element behind a record's untyped pointer, through the type it was
// stored as.
Elemt* ElementOf(const SelectionItem& item) {
  if (item.m_pObject == nullptr || !item.IsCElement() || item.m_nType == SelectionItem::eItemTypeSceneItem)
    return nullptr;
  // A void pointer must be cast back to the exact type it was stored as; only then can the
  // conversion to Elemt find the right base address. Kinds that reach the default branch must
  // therefore have been stored as Elemt pointers.
  switch (item.m_nType) {
    case SelectionItem::eItemType2DPoint:
      return static_cast<Point2D*>(item.m_pObject);
    case SelectionItem::eItemTypeMLine:
      return static_cast<MLine*>(item.m_pObject);
    default:
      return static_cast<Elemt*>(item.m_pObject);
  }
}

// Appends to out without emptying it. The entries stay owned by the list and dangle once its
// records are destroyed; being untyped, they must be cast back to the list's own record type.
template <class List>
void SelectOfType(const List& list, SelectionItem::EItemType type, CPtrList& out) {
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
    auto* item = list.GetNext(p);
    if (item != nullptr && item->m_nType == type) out.AddTail(item);
  }
}

template <class List>
void MarkAll(const List& list, bool on) {
  for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
    auto* item = list.GetNext(p);
    if (item != nullptr) item->SetSelected(on);
  }
}

}  // namespace

// ---- records

bool SelectionItem::IsCElement(EItemType type) { return type < eItemTypeUnknown || type > eItemTypeSimplex; }

std::string SelectionItem::EItemTypeToString(EItemType type) {
  switch (type) {
    case eItemTypeVertex: return "eItemTypeVertex";
    case eItemTypeSegment: return "eItemTypeSegment";
    case eItemTypeSimplex: return "eItemTypeSimplex";
    case eItemTypeEntity: return "eItemTypeEntity";
    case eItemType2DPoint: return "eItemType2DPoint";
    case eItemTypeMLine: return "eItemTypeMLine";
    case eItemTypeAxiPoint3D: return "eItemTypeAxiPoint3D";
    case eItemTypeCLnPoint: return "eItemTypeCLnPoint";
    case eItemTypeWire: return "eItemTypeWire";
    case eItemTypeSolid: return "eItemTypeSolid";
    default: return "eItemTypeUnknown";
  }
}

SelectionItem::EItemType SelectionItem::IntToSelectItemType(int value) {
  if (value >= eItemTypeVertex && value <= eItemTypeEntity) return static_cast<EItemType>(value);
  return eItemTypeUnknown;
}

// Acts on this record alone, so two records naming the same point would move it twice if each were
// translated; Selection::Translate guards against that.
void SelectionItem::Translate(const Ovo2d& v) {
  if (m_pObject == nullptr || !IsCElement()) return;
  if (m_nType == eItemType2DPoint) {
    *static_cast<Point2D*>(m_pObject) += Point2D(v.m_x, v.m_y);
  } else if (m_nType == eItemTypeMLine) {
    static_cast<MLine*>(m_pObject)->Translate(v.m_x, v.m_y);
  }
}

void SelectionItem::SetSelected(bool on) {
  if (Elemt* e = ElementOf(*this)) e->SetSelected(on);
}

// ---- Selection

void Selection::Select(SelectionItem::EItemType type, CPtrList& out) const { SelectOfType(*this, type, out); }

void Selection::Activate(bool on) { MarkAll(*this, on); }

void Selection::DestroyAll() {
  // GetNext advances p before the record is deleted. Until RemoveAll runs, the list holds dangling
  // pointers, so nothing may read it in between.
  for (POSITION p = GetHeadPosition(); p != nullptr;) delete GetNext(p);
  RemoveAll();
}

void Selection::Clear() {
  Activate(false);
  DestroyAll();
}

void Selection::Translate(const Ovo2d& v) {
  // A point shared by a picked point and a picked line (or by two picked
  // lines) moves once.
  std::unordered_set<Point2D*> moved;
  const Point2D by(v.m_x, v.m_y);
  // The insertion succeeds only the first time a point is seen. With two picked lines meeting at
  // (1, 0) and v = (2, 0), the shared corner ends at (3, 0), not at (5, 0).
  auto move = [&](Point2D* pt) {
    if (pt != nullptr && moved.insert(pt).second) *pt += by;
  };
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    SelectionItemEx* item = GetNext(p);
    if (item == nullptr || item->m_pObject == nullptr) continue;
    if (item->m_nType == SelectionItem::eItemType2DPoint) {
      move(static_cast<Point2D*>(item->m_pObject));
    } else if (item->m_nType == SelectionItem::eItemTypeMLine) {
      auto* line = static_cast<MLine*>(item->m_pObject);
      move(line->GetP());
      move(line->GetQ());
    }
  }
}

// Break and Delete act on the strips of line scene items: they are defined
// with those items (scene/items/SelectionLineItems.cpp).

void Selection::RemoveBranch(SelectionItemEx* item) {
  if (item == nullptr) return;
  if (POSITION at = Find(item)) RemoveAt(at);
  SelectionItemEx* parent = item->m_pParent;
  if (parent == nullptr) return;
  // The recursion unlinks the parent from the list and destroys everything above it, but leaves
  // the parent itself alive for the comparisons below. The chain of parents must end in null.
  RemoveBranch(parent);
  // The loop below cannot clear this link, because item has already left the list.
  item->m_pParent = nullptr;
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    SelectionItemEx* other = GetNext(p);
    if (other != nullptr && other->m_pParent == parent) other->m_pParent = nullptr;
  }
  delete parent;
}

// ---- SelectionBase

void SelectionBase::AddItem(void* object, SelectionItem::EItemType type) { AddTail(new SelectionItem(object, type)); }

void SelectionBase::Select(SelectionItem::EItemType type, CPtrList& out) const { SelectOfType(*this, type, out); }

void SelectionBase::SetSelected(bool on) { MarkAll(*this, on); }

void SelectionBase::Clear() {
  SetSelected(false);
  for (POSITION p = GetHeadPosition(); p != nullptr;) delete GetNext(p);
  RemoveAll();
}

void SelectionBase::DeleteElementsOfType(SelectionItem::EItemType type) {
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    // RemoveAt needs the record's own position, while p has already moved on and so survives the
    // removal. Objects of the destroyed records keep their selection flag as it is.
    const POSITION at = p;
    SelectionItem* item = GetNext(p);
    if (item != nullptr && item->m_nType == type) {
      RemoveAt(at);
      delete item;
    }
  }
}

OVO_NAMESPACE_END
