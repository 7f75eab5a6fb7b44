// The invariants of a line network, checked from the outside after every
// operation of the network tests:
// - every end of a line is a node or a break point; no element is listed
//   twice, and no break point is a node;
// - the node records (NodeRecordCheck, over the network's lines) list
//   exactly the incident lines, each once, in angular order once sorted,
//   and only lines of the network;
// - a stored position (node or edge record) is the element's own position
//   in its list;
// - a word that carries a record carries the element's own record: an edge
//   record on a line names that line, a node record on a point that point.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "geometry/lines/MLineEx.h"
#include "geometry/networks/NetworkMLine.h"
#include "tests/support/NodeRecords.h"

namespace testutil {

inline ::testing::AssertionResult NetworkCheck(const Ovo::NetworkMLine& net) {
  using Ovo::MLine;
  using Ovo::Point2D;
  std::ostringstream fault;
  std::unordered_map<const Point2D*, POSITION> nodes;
  std::unordered_set<const Point2D*> breaks;
  std::unordered_map<const MLine*, POSITION> lines;
  NodeRecordCheck records;
  for (POSITION pos = net.GetNodes().GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    Point2D* p = net.GetNodes().GetNext(pos);
    if (!nodes.emplace(p, at).second) fault << "node listed twice; ";
    if (p->HasDataRecord()) records.nodes.push_back(p);
  }
  for (POSITION pos = net.GetBreakPoints().GetHeadPosition(); pos != nullptr;) {
    Point2D* p = net.GetBreakPoints().GetNext(pos);
    if (!breaks.insert(p).second) fault << "break point listed twice; ";
    if (nodes.count(p) != 0) fault << "a break point is a node; ";
  }
  for (POSITION pos = net.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    MLine* l = net.GetNext(pos);
    if (!lines.emplace(l, at).second) fault << "line listed twice; ";
    records.lines.push_back(l);
    for (int end = 0; end < 2; ++end) {
      const Point2D* e = l->GetEnd2(end);
      if (nodes.count(e) == 0 && breaks.count(e) == 0) fault << "a line end (" << end << ") is neither node nor break point; ";
    }
    if (l->HasDataRecord()) {
      const Ovo::MLineEx* ex = Ovo::MLineEx::GetEx(l);
      if (ex->GetLine() != l) fault << "a line's word holds a record that is not its own; ";
      if (ex->GetPosition() != nullptr && ex->GetPosition() != at) fault << "an edge record's position is stale; ";
    }
  }
  if (!lines.empty() && nodes.empty()) fault << "lines without nodes; ";
  for (Point2D* p : records.nodes) {
    const Ovo::Point2DEx* ex = Ovo::Point2DEx::GetEx(p);
    if (ex == nullptr) continue;
    if (ex->GetPosition() != nullptr && ex->GetPosition() != nodes[p]) fault << "a node record's position is stale; ";
    for (int i = 0; i < ex->GetCount(); ++i)
      if (lines.count(ex->GetLine(i)) == 0) fault << "a node record lists a line the network does not hold; ";
  }
  const ::testing::AssertionResult r = records();
  if (!r) fault << r.message();
  if (fault.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << fault.str();
}

}  // namespace testutil
