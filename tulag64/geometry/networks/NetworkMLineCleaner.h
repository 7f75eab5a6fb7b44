// The clean-up of a line network through which outline extraction and
// point-set welding run: near nodes merged, folded corners removed.
//
// Ownership: the cleaner holds a pointer to the network it works on and
// owns nothing; the network outlives it. Every node of the network carries
// a node record (NetworkMLine::InitEx) before any operation runs. A null
// network makes every operation do nothing.
//
// Near nodes are nodes not farther apart than tol (Point2D::Dist). Every
// near pair is found wherever the node grid's cell lines fall: a pass
// rebuilds the grid (NetworkMLine::RebuildGrid) and examines each node's
// cell together with the cells around it, as far as tol reaches; so the
// merged network does not depend on where the drawing lies.
#pragma once

#include "geometry/networks/NetworkMLine.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class NetworkMLineCleaner {
 public:
  explicit NetworkMLineCleaner(NetworkMLine* network) : m_pNetwork(network) {}

  // Merges near nodes in passes until a pass merges nothing; true when any
  // pass merged. A pass takes the nodes in list order:
  // - placesOnly: each node p that carries a point place absorbs, in list
  //   order, every later near node that carries one (the later node is
  //   merged into p and taken out);
  // - otherwise: each node p is merged into the first later near node, and
  //   p is taken out, provided both records hold a list position. A chain
  //   of nodes each near the next ends in its last node.
  // Pairs whose nodes may not merge (no place, no position) are passed
  // over. Merging takes out the lines that joined the two nodes
  // (NetworkMLine::MergeNodes).
  bool MergeNearPoints(double tol, bool placesOnly);
  // NetworkMLine::RemoveFoldedCorners (tol).
  void RemoveFolds(double tol);
  // MergeNearPoints (tol, true), then RemoveFolds (tol).
  void Clean(double tol);

  NetworkMLine* GetNetwork() const { return m_pNetwork; }

 private:
  // One pass; true when it merged a pair.
  bool MergePass(double tol, bool placesOnly);

  NetworkMLine* m_pNetwork = nullptr;
};

OVO_NAMESPACE_END
