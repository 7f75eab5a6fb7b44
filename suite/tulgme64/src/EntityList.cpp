// EntityList::AddTree, GeometricItem::GetGeometry and ModelItem::SetModified.
#include "tulgme64/EntityList.h"

// Flattens entity trees into a list, each parent before its children and hidden entities included,
// and offers null-tolerant shortcuts to an entity's geometry and modification notice.
OVO_NAMESPACE_BEGIN

void EntityList::AddTree(Entity* top) {
  if (!top) return;
  push_back(top);
  for (int i = 0; i < top->GetChildCount(); ++i) AddTree(top->GetChild(i));
}

Geometry* GeometricItem::GetGeometry(const Entity* entity) { return entity ? entity->GetGeometry() : nullptr; }

void ModelItem::SetModified(Entity* entity, int flags) {
  if (!entity || flags == 0) return;
  entity->m_xItem.SetModified(VARIANT_TRUE);
}

OVO_NAMESPACE_END
