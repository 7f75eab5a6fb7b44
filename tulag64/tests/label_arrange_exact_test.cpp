// Labels arranged around seeded convex polygons (CGAL's convex hulls of
// random points) and star-shaped ones (simple by CGAL's own test) at every
// frame, the result judged with CGAL's exact predicates: every placed label
// has its centre outside the outline, grown by the frame's tolerance it
// meets the outline (it touches), shrunk by it it meets no edge of the
// outline and, around convex outlines, no other placed label.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/convex_hull_2.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "scene/labels/LabelArrangeAlg.h"
#include "scene/labels/SmartRect.h"
#include "tests/support/Frames.h"
#include "tests/support/StarPolygons.h"
#include "tulbl64/numeric.h"

using Ovo::LabelArrangeAlg;
using Ovo::SmartRect;

namespace {

using K = testutil::ExactKernel;
using Pt = K::Point_2;
using Box = K::Iso_rectangle_2;

// count convex polygons (counter-clockwise hulls of 6 to 40 points of the
// unit disc, at least 3 vertices) mapped through the frame.
std::vector<std::vector<Pt>> ConvexPolygons(unsigned seed, const testutil::Frame& f, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<std::vector<Pt>> out;
  while (static_cast<int>(out.size()) < count) {
    std::vector<Pt> pts, hull;
    const int n = 6 + static_cast<int>(rng() % 35);
    for (int i = 0; i < n; ++i) {
      const double a = u(rng) * Ovo::TUL_2PI, r = std::sqrt(u(rng));
      pts.emplace_back(f.X(r * std::cos(a)), f.Y(r * std::sin(a)));
    }
    CGAL::convex_hull_2(pts.begin(), pts.end(), std::back_inserter(hull), K());
    if (hull.size() >= 3) out.push_back(std::move(hull));
  }
  return out;
}

Box BoxOf(const SmartRect& l, double grow) {
  return Box(l.m_centre.m_x - l.m_dHalfWidth - grow, l.m_centre.m_y - l.m_dHalfHeight - grow,
             l.m_centre.m_x + l.m_dHalfWidth + grow, l.m_centre.m_y + l.m_dHalfHeight + grow);
}

bool MeetsOutline(const Box& b, const std::vector<Pt>& v) {
  for (size_t j = 0; j < v.size(); ++j)
    if (CGAL::do_intersect(b, K::Segment_2(v[j], v[(j + 1) % v.size()]))) return true;
  return false;
}

}  // namespace

namespace {

// Arranges seeded labels around each seeded convex (or star-shaped)
// polygon at every frame and calls check(polygon, alg, tol) after each
// Calculate.
template <class Check>
void ForSeededArrangements(bool star, Check&& check) {
  for (const testutil::Frame& f : testutil::Frames()) {
    // Labels are up to 0.3 wide in a unit drawing; far coordinates round.
    const double tol = 1e3 * f.Tol(2.0);
    std::mt19937 rng(2701);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    int i = 0;
    for (const std::vector<Pt>& v : star ? testutil::SimplePolygons(27, f, 12) : ConvexPolygons(27, f, 12)) {
      SCOPED_TRACE(f.Name() + " polygon " + std::to_string(i++) + " of " + std::to_string(v.size()));
      LabelArrangeAlg alg;
      alg.m_polygon.SetVertexCount(static_cast<int>(v.size()));
      for (size_t k = 0; k < v.size(); ++k) alg.m_polygon.SetVertex(static_cast<int>(k), v[k].x(), v[k].y());
      // Anchors inside the outline, drawn from the unit square.
      const int count = 1 + static_cast<int>(rng() % 12);
      alg.CreateLabels(count);
      for (int k = 0; k < count;) {
        const double x = f.X(2.0 * u(rng) - 1.0), y = f.Y(2.0 * u(rng) - 1.0);
        if (CGAL::bounded_side_2(v.begin(), v.end(), Pt(x, y), K()) != CGAL::ON_BOUNDED_SIDE) continue;
        alg.SelectInput(k);
        alg.SetLabel(k, x, y, f.s * (0.02 + 0.13 * u(rng)), f.s * (0.02 + 0.08 * u(rng)));
        ++k;
      }
      ASSERT_TRUE(alg.Calculate());
      check(v, alg, tol);
    }
  }
}

}  // namespace

// No two placed labels around a convex outline overlap. (Around concave
// outlines labels of clusters apart in the polygon order can still meet.)
TEST(LabelArrangeExact, PlacedLabelsKeepApart) {
  ForSeededArrangements(false, [](const std::vector<Pt>&, const LabelArrangeAlg& alg, double tol) {
    for (INT_PTR k = 0; k < alg.GetInputCount(); ++k) {
      const SmartRect* l = alg.GetRect(k);
      if (!l->m_bPlaced) continue;
      for (INT_PTR m = k + 1; m < alg.GetInputCount(); ++m) {
        const SmartRect* o = alg.GetRect(m);
        if (o->m_bPlaced) {
          EXPECT_FALSE(CGAL::do_intersect(BoxOf(*l, -tol), BoxOf(*o, -tol))) << "labels " << k << " and " << m;
        }
      }
    }
  });
}

// Around convex and star-shaped outlines every placed label has its centre
// outside, meets no edge once shrunk by the tolerance, and touches the
// outline.
TEST(LabelArrangeExact, PlacedLabelsLieOutsideAndTouch) {
  for (bool star : {false, true}) {
    SCOPED_TRACE(star ? "star polygons" : "convex polygons");
    ForSeededArrangements(star, [](const std::vector<Pt>& v, const LabelArrangeAlg& alg, double tol) {
      for (INT_PTR k = 0; k < alg.GetInputCount(); ++k) {
        const SmartRect* l = alg.GetRect(k);
        if (!l->m_bPlaced) continue;
        const Pt centre(l->m_centre.m_x, l->m_centre.m_y);
        EXPECT_NE(CGAL::bounded_side_2(v.begin(), v.end(), centre, K()), CGAL::ON_BOUNDED_SIDE) << "label " << k;
        EXPECT_FALSE(MeetsOutline(BoxOf(*l, -tol), v)) << "label " << k << " crosses the outline";
        EXPECT_TRUE(MeetsOutline(BoxOf(*l, tol), v)) << "label " << k << " does not touch the outline";
      }
    });
  }
}
