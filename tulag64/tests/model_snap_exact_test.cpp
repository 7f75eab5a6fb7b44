// Snapping to the 2D model's networks against CGAL: seeded segments in two
// network items and seeded query points at every frame; the distances to
// nodes and lines and the snapped points are computed again with exact
// constructions (squared distances, the foot of the perpendicular or the
// nearer end) from the very doubles the model holds.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/base/Point2D.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "tests/support/Geometry.h"

using namespace Ovo;

namespace {

using K = CGAL::Exact_predicates_exact_constructions_kernel;

struct Exact {
  std::vector<K::Point_2> nodes;
  std::vector<K::Segment_2> lines;

  // The nearest node or line point (the first of equal ones) and its
  // distance.
  double Nearest(const K::Point_2& p, bool toNodes, K::Point_2& at) const {
    K::FT best = -1;
    if (toNodes) {
      for (const K::Point_2& n : nodes) {
        const K::FT d = CGAL::squared_distance(p, n);
        if (best < 0 || d < best) best = d, at = n;
      }
    } else {
      for (const K::Segment_2& s : lines) {
        const K::FT d = CGAL::squared_distance(p, s);
        if (best >= 0 && !(d < best)) continue;
        best = d;
        const K::FT t = (p - s.source()) * s.to_vector() / s.squared_length();
        at = t <= 0 ? s.source() : t >= 1 ? s.target() : s.supporting_line().projection(p);
      }
    }
    return std::sqrt(CGAL::to_double(best));
  }
};

}  // namespace

TEST(Model2DSnapExact, NodesThenLinesAsCgalMeasuresThem) {
  std::mt19937 rng(2417);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const testutil::Frame& f : testutil::Frames()) {
    SCOPED_TRACE(f.Name());
    Model2D model;
    model.SetByVal(true);
    Exact exact;
    for (int item = 0; item < 2; ++item) {
      auto* net = new SceneItem2DNetwork;
      for (int i = 0; i < 8; ++i) {
        const double a[2] = {f.X(unit(rng)), f.Y(unit(rng))}, b[2] = {f.X(unit(rng)), f.Y(unit(rng))};
        MLine* line = net->m_network.AddLine(a, b);
        const K::Point_2 p(line->GetP()->m_x, line->GetP()->m_y), q(line->GetQ()->m_x, line->GetQ()->m_y);
        exact.lines.emplace_back(p, q);
        exact.nodes.push_back(p);
        exact.nodes.push_back(q);
      }
      model.AddTail(static_cast<SceneItem2D*>(net));
    }
    const double tol = f.Tol(2);
    int snappedToNodes = 0, snappedToLines = 0;
    for (int k = 0; k < 200; ++k) {
      Point2D p(f.X(-0.1 + 1.2 * unit(rng)), f.Y(-0.1 + 1.2 * unit(rng)));
      const double dNodes = 0.08 * f.s * unit(rng), dLines = 0.08 * f.s * unit(rng);
      K::Point_2 e(p.m_x, p.m_y), at;

      // The distances the model answers.
      Point2D near;
      EXPECT_NEAR(model.GetDist(p, true, &near), exact.Nearest(e, true, at), tol) << k;
      EXPECT_NEAR(near.m_x, CGAL::to_double(at.x()), tol) << k;
      EXPECT_NEAR(near.m_y, CGAL::to_double(at.y()), tol) << k;
      EXPECT_NEAR(model.GetDist(p, false, &near), exact.Nearest(e, false, at), tol) << k;
      EXPECT_NEAR(near.m_x, CGAL::to_double(at.x()), tol) << k;
      EXPECT_NEAR(near.m_y, CGAL::to_double(at.y()), tol) << k;

      // The snap, step by step.
      if (exact.Nearest(e, true, at) < dNodes) e = at, ++snappedToNodes;
      const K::Point_2 moved = e;
      if (exact.Nearest(moved, false, at) < dLines) e = at, ++snappedToLines;
      model.Snap(p, dNodes, dLines);
      EXPECT_NEAR(p.m_x, CGAL::to_double(e.x()), tol) << k;
      EXPECT_NEAR(p.m_y, CGAL::to_double(e.y()), tol) << k;
    }
    // The draw reaches both steps.
    EXPECT_GT(snappedToNodes, 5);
    EXPECT_GT(snappedToLines, 20);
  }
}
