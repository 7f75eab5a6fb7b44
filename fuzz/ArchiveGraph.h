// What a successful archive load handed out, freed once: the loaded objects,
// the elements of loaded lists and arrays, and the ends of loaded lines that
// the lines do not own (an owning line frees its own).
#pragma once

#include <set>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "platform/afxwin.h"

namespace fuzz {

using Ovo::MLine;

class ArchiveGraph {
 public:
  void Add(CObject* o) {
    if (o == nullptr || !m_all.insert(o).second) return;
    if (o->IsKindOf(RUNTIME_CLASS(CObList))) {
      auto* list = static_cast<CObList*>(o);
      for (POSITION p = list->GetHeadPosition(); p != nullptr;) Add(list->GetNext(p));
    } else if (o->IsKindOf(RUNTIME_CLASS(CObArray))) {
      auto* array = static_cast<CObArray*>(o);
      for (INT_PTR i = 0; i < array->GetSize(); ++i) Add(array->GetAt(i));
    } else if (o->IsKindOf(RUNTIME_CLASS(MLine))) {
      AddEnds(*static_cast<MLine*>(o));
    }
  }
  // The ends of a line that is not itself freed here.
  void AddEnds(const MLine& line) {
    for (int i = 0; i < 2; ++i) {
      Ovo::Point2D* e = line.GetEnd2(i);
      if (e == nullptr) continue;
      if (line.OwnsEnd(i)) m_owned.insert(e);
      else Add(e);
    }
  }
  // The objects to delete: not the ends that a line owns.
  std::vector<CObject*> Objects() const {
    std::vector<CObject*> out;
    for (CObject* o : m_all)
      if (m_owned.count(o) == 0) out.push_back(o);
    return out;
  }
  void Free(const std::set<const CObject*>& keep = {}) {
    for (CObject* o : Objects())
      if (keep.count(o) == 0) delete o;
    m_all.clear();
    m_owned.clear();
  }

 private:
  std::set<CObject*> m_all;
  std::set<CObject*> m_owned;
};

}  // namespace fuzz
