// The list pair under a planar line network: the network is itself the
// pointer list of its lines (the class library's list, blocks of 10), in
// insertion order, followed by a second pointer list of its nodes.
//
// Ownership: ClearAll destroys every line through its virtual destructor,
// then every node, and empties both lists; RemoveAll_Tul only empties them
// (for a network that is a view on elements owned elsewhere). The
// destructor frees the two lists and nothing they point to: an owning
// network (NetworkMLine) clears itself first.
//
// What the template needs: L and P with virtual destructors (L is deleted
// through L*, P through P*). The library instantiates it for MLine and
// Point2D only (NetworkMLine.cpp).
#pragma once

#include "geometry/base/VynPtrList.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

template <class L, class P>
class Network : public VynPtrListBase2<L> {
 public:
  using LineList = VynPtrListBase2<L>;
  using NodeList = VynPtrListBase2<P>;

  Network() = default;
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;
  ~Network() override = default;

  // Destroys every line, then every node; both lists end empty.
  void ClearAll() {
    while (!this->IsEmpty()) delete static_cast<L*>(this->RemoveHead());
    while (!m_lstNodes.IsEmpty()) delete static_cast<P*>(m_lstNodes.RemoveHead());
  }
  // Empties both lists; nothing is destroyed.
  void RemoveAll_Tul() {
    this->RemoveAll();
    m_lstNodes.RemoveAll();
  }

  LineList& GetLines() { return *this; }
  const LineList& GetLines() const { return *this; }
  NodeList& GetNodes() { return m_lstNodes; }
  const NodeList& GetNodes() const { return m_lstNodes; }

  NodeList m_lstNodes;
};

OVO_NAMESPACE_END
