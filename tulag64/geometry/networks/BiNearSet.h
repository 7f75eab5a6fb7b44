// A list of near-point pairs (VynPair: two points and their distance) in
// insertion order, as the network's near-point search and the element
// grid's CompileNearPoints fill it for merging.
//
// Ownership: the set owns its pairs (not the points): the destructor and
// Clear destroy them; RemoveAll of the list only unlinks them. The list's
// reference count and its IList64 and IIterator64 parts are those of
// VynPtrList; a set handed out through them is freed by its last Release.
#pragma once

#include <cstdint>

#include "geometry/base/VynPair.h"
#include "geometry/base/VynPtrList.h"
#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// T: the element the pairs point at (Point2D); anything a pointer list can
// hold.
template <class T>
class BiNearSet : public VynPtrList<VynPair<T>> {
 public:
  BiNearSet() = default;
  BiNearSet(const BiNearSet&) = delete;
  BiNearSet& operator=(const BiNearSet&) = delete;
  ~BiNearSet() override { this->Clear(); }

  // Appends a new pair (first, second, distance) when both points are
  // given; answers it, or null when nothing was added.
  VynPair<T>* Insert(T* first, T* second, double distance) {
    if (first == nullptr || second == nullptr) return nullptr;
    auto* pair = new VynPair<T>(first, second, distance);
    this->AddTail(pair);
    return pair;
  }

  // Settings of the set's users, set at construction and not read by the
  // library.
  double m_dTolerance = TUL_TOL;
  bool m_bFlags[3] = {false, false, false};
  double m_dValue = -1.0;
  std::uint64_t m_nWords[2] = {0, 0};
  bool m_bFlag = false;
};

OVO_NAMESPACE_END
