// Selection::Break and Selection::Delete: the picks that change the strip
// of the line scene item they were made in.
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Selection.h"
#include "geometry/strips/MLineStrip.h"
#include "scene/items/SceneItem2DLine.h"

OVO_NAMESPACE_BEGIN

namespace {

// The strip of the line scene item that the record's parent names; null for
// a record without a parent, a parent of another kind or an item that is no
// line item (or has no strip).
MLineStrip* ParentStrip(const SelectionItemEx* item) {
  const SelectionItemEx* parent = item != nullptr ? item->m_pParent : nullptr;
  if (parent == nullptr || parent->m_pObject == nullptr || parent->m_nType != SelectionItem::eItemTypeSceneItem)
    return nullptr;
  auto* scene = static_cast<SceneItem2D*>(parent->m_pObject);
  if (!scene->IsKindOf(RUNTIME_CLASS(SceneItem2DLine))) return nullptr;
  return static_cast<SceneItem2DLine*>(scene)->GetStrip();
}

}  // namespace

void Selection::Break() {
  for (POSITION p = GetHeadPosition(); p != nullptr;) {
    SelectionItemEx* item = GetNext(p);
    if (item == nullptr) continue;
    item->SetSelected(false);
    if (item->m_nType != SelectionItem::eItemTypeMLine || item->m_pObject == nullptr) continue;
    if (MLineStrip* strip = ParentStrip(item)) strip->Break(static_cast<MLine*>(item->m_pObject), 0.5);
  }
  Clear();
}

unsigned char Selection::Delete() {
  Activate(false);
  unsigned char result = 0;
  for (SelectionItem::EItemType type : {SelectionItem::eItemType2DPoint, SelectionItem::eItemTypeMLine}) {
    CPtrList picked;
    Select(type, picked);
    if (picked.IsEmpty()) continue;
    auto* item = static_cast<SelectionItemEx*>(picked.GetHead());
    if (MLineStrip* strip = ParentStrip(item); strip != nullptr && item->m_pObject != nullptr) {
      if (type == SelectionItem::eItemType2DPoint)
        strip->DeleteConnector(static_cast<Point2D*>(item->m_pObject));
      else
        strip->Delete(static_cast<MLine*>(item->m_pObject));
    }
    RemoveBranch(item);
    delete item;
    result = type == SelectionItem::eItemType2DPoint ? 1 : 2;
    break;
  }
  // The others go without touching their objects: some may have gone with
  // the strip's elements.
  DestroyAll();
  return result;
}

OVO_NAMESPACE_END
