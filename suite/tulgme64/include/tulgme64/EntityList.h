// Lists of entities and the item helpers the geometry's users call on an
// entity: GeometricItem (its geometry) and ModelItem (marking it modified).
//
// An EntityList holds plain pointers: it takes no references, so the
// entities must outlive the list's use.
#pragma once

#include <vector>

#include "tulbl64/ovons.h"
#include "tulgme64/Entity.h"

OVO_NAMESPACE_BEGIN

class EntityList : public std::vector<Entity*> {
 public:
  EntityList() = default;
  // The entity and every entity below it, parents before children; nothing
  // for null.
  void AddTree(Entity* top);
};

class GeometricItem {
 public:
  // The entity's geometry; null for a null entity or one without.
  static Geometry* GetGeometry(const Entity* entity);
};

class ModelItem {
 public:
  // Modification flags.
  static constexpr int kModifiedGeometry = 1;
  static constexpr int kModifiedPresentation = 2;

  // The entity takes a new modification stamp (later than any before) and
  // its model hears that its content changed; nothing for a null entity or
  // flags of 0.
  static void SetModified(Entity* entity, int flags);
};

OVO_NAMESPACE_END
