// NetworkMLineCleaner: near-node merging, fold removal and the clean-up of
// both. The merge pass, which searches the node grid, is defined above
// both folders (scene/NetworkNearNodes.cpp).
#include "geometry/networks/NetworkMLineCleaner.h"

OVO_NAMESPACE_BEGIN

bool NetworkMLineCleaner::MergeNearPoints(double tol, bool placesOnly) {
  if (m_pNetwork == nullptr) return false;
  bool merged = false;
  while (MergePass(tol, placesOnly)) merged = true;
  return merged;
}

void NetworkMLineCleaner::RemoveFolds(double tol) {
  if (m_pNetwork != nullptr) m_pNetwork->RemoveFoldedCorners(tol);
}

void NetworkMLineCleaner::Clean(double tol) {
  MergeNearPoints(tol, true);
  RemoveFolds(tol);
}

OVO_NAMESPACE_END
