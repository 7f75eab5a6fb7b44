// The invariants of network node records, checked from the outside: each
// node's record sits in its word and lists exactly the lines incident to
// the node, each once; a sorted record lists them in ascending polar angle
// of their outgoing directions, measured here without the record (straight
// lines by their far end, arcs by the radius at the node); a point that is
// not a node carries no record. Network tests add their own lists (break
// points, line ends that must be nodes) to the same check.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Point2DEx.h"

namespace testutil {

// The polar angle of the direction in which line leaves node, computed
// from the geometry alone; 1e307 when node is no end of line.
inline double OutgoingAngle(Ovo::MLine* line, const Ovo::Point2D* node) {
  const Ovo::Point2D* far = line->GetOtherEnd(node, nullptr);
  if (far == nullptr) return 1e307;
  auto* arc = dynamic_cast<Ovo::MArc*>(line);
  if (arc == nullptr || arc->IsStraight()) return std::atan2(far->m_y - node->m_y, far->m_x - node->m_x);
  arc->InitSafe(true);
  const Ovo::Point2D& c = arc->GetCentre();
  const double rx = node->m_x - c.m_x;
  const double ry = node->m_y - c.m_y;
  // The sense of travel is counter-clockwise for positive curvature; the
  // direction leaving Q runs against it.
  double s = arc->GetCurvature() > 0.0 ? 1.0 : -1.0;
  if (line->GetQ() == node && line->GetP() != node) s = -s;
  return std::atan2(s * rx, -s * ry);
}

struct NodeRecordCheck {
  std::vector<Ovo::Point2D*> nodes;  // each carries a record
  std::vector<Ovo::MLine*> lines;    // all lines that may meet the nodes
  std::vector<Ovo::Point2D*> plain;  // points whose words hold no record
  // Two outgoing angles this close may be listed either way round.
  double angleTol = 1e-9;

  ::testing::AssertionResult operator()() const {
    std::ostringstream fault;
    for (size_t k = 0; k < nodes.size(); ++k) {
      Ovo::Point2D* p = nodes[k];
      Ovo::Point2DEx* ex = Ovo::Point2DEx::GetEx(p);
      if (ex == nullptr) {
        fault << "node " << k << " has no record; ";
        continue;
      }
      if (ex->GetPoint() != p || p->GetDataRecord() != ex) fault << "node " << k << ": record not on its point; ";
      const int n = ex->GetCount();
      for (int i = 0; i < n; ++i) {
        Ovo::MLine* l = ex->GetLine(i);
        if (l->FindEnd2(p) < 0) fault << "node " << k << " lists a line " << i << " that does not meet it; ";
        for (int j = i + 1; j < n; ++j)
          if (ex->GetLine(j) == l) fault << "node " << k << " lists line " << i << " twice; ";
      }
      for (size_t m = 0; m < lines.size(); ++m)
        if (lines[m]->FindEnd2(p) >= 0 && ex->FindSegment(lines[m]) < 0)
          fault << "node " << k << " misses incident line " << m << "; ";
      if (ex->IsSorted()) {
        for (int i = 0; i + 1 < n; ++i) {
          const double a = OutgoingAngle(ex->GetLine(i), p);
          const double b = OutgoingAngle(ex->GetLine(i + 1), p);
          if (a > b + angleTol)
            fault << "node " << k << ": lines " << i << ", " << i + 1 << " out of order (" << a << " > " << b << "); ";
        }
      }
    }
    for (size_t k = 0; k < plain.size(); ++k)
      if (Ovo::Point2DEx::GetEx(plain[k]) != nullptr) fault << "point " << k << " carries a record; ";
    if (fault.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault.str();
  }
};

}  // namespace testutil
