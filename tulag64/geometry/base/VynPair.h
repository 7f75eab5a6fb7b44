// A pair of element pointers with a distance (1e307: not set). The pair
// does not own what it points to.
#pragma once

#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

template <class T>
struct VynPair {
  VynPair() = default;
  VynPair(T* first, T* second, double distance = TUL_UNSET)
      : m_pFirst(first), m_pSecond(second), m_dDistance(distance) {}

  T* m_pFirst = nullptr;
  T* m_pSecond = nullptr;
  double m_dDistance = TUL_UNSET;
};

OVO_NAMESPACE_END
