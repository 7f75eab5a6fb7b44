// The list of points, with save and restore of the points' data words around
// an algorithm that marks points through them.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/VynPtrList.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// The saved data words of a list's points, in list order. A word that held a
// record (Elemt::SetDataRecord) is restored as a record.
class PointDataWords {
 public:
  struct Entry {
    std::uint64_t word = 0;
    bool record = false;
  };

  size_t GetCount() const { return m_entries.size(); }
  const Entry& GetAt(size_t i) const { return m_entries.at(i); }

 private:
  friend class PointList;
  std::vector<Entry> m_entries;
};

class PointList : public VynPtrList<Point2D> {
 public:
  PointList() = default;
  ~PointList() override = default;

  // Saves every point's data word (and whether it holds a record) in list
  // order, then sets the words to 0. The caller hands the result back to
  // PopData. An empty list gives an empty set of words.
  PointDataWords* PushData();
  // Writes the saved words back in list order and frees them; nothing for
  // null. When the list changed in between, only as many points as there
  // are saved words (and as the list holds) get a word back.
  void PopData(PointDataWords* saved);
  // Sets every point's data word (as a plain value).
  void SetData(std::uint64_t word);
  // Removes the nodes of the points whose data word equals the word (the
  // points stay).
  void RemoveMarked(std::uint64_t word);
};

OVO_NAMESPACE_END
