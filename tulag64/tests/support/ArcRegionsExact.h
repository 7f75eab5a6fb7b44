// The exact reference for Booleans of regions with arcs: CGAL's
// General_polygon_set_2 over circle-segment traits with exact constructions.
// A described loop (ArcRegions.h) becomes a general polygon whose arcs are
// the exact circles through the arc's two ends and its middle (as computed
// in double), so that the reference sees the drawing our regions are built
// from. Measures of a result: its area (the chords' shoelace plus each
// arc's circular segment, evaluated from the exact boundary), the number of
// regions and of holes. Test-only: linked by the exact tests and the
// benchmarks, never by a deliverable.
#pragma once

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/General_polygon_set_2.h>
#include <CGAL/Gps_circle_segment_traits_2.h>

#include <cmath>
#include <iterator>
#include <list>
#include <vector>

#include "tests/support/ArcRegions.h"

namespace testutil {

struct ExactGps {
  using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
  using Traits = CGAL::Gps_circle_segment_traits_2<Kernel>;
  using Set = CGAL::General_polygon_set_2<Traits>;
  using Polygon = Traits::General_polygon_2;
  using PolygonWithHoles = Traits::General_polygon_with_holes_2;
  using Curve = Traits::Curve_2;
  using XCurve = Traits::X_monotone_curve_2;
  using Point = Kernel::Point_2;
};

// The loop as a general polygon, its orientation kept.
inline ExactGps::Polygon ExactLoop(const ArcLoop& l) {
  ExactGps::Traits traits;
  ExactGps::Polygon pgn;
  for (size_t i = 0; i < l.size(); ++i) {
    const ArcVertex& a = l[i];
    const ArcVertex& b = l[(i + 1) % l.size()];
    const ExactGps::Point p(a.x, a.y), q(b.x, b.y);
    ExactGps::Curve c;
    if (a.k == 0.0) {
      c = ExactGps::Curve(p, q);
    } else {
      const EdgeArc e = ArcOf(a, b);
      c = ExactGps::Curve(p, ExactGps::Point(e.mx, e.my), q);
    }
    using Piece = boost::variant<ExactGps::Traits::Point_2, ExactGps::XCurve>;
    std::vector<Piece> pieces;
    traits.make_x_monotone_2_object()(c, std::back_inserter(pieces));
    for (const Piece& piece : pieces)
      if (const ExactGps::XCurve* x = boost::get<ExactGps::XCurve>(&piece)) pgn.push_back(*x);
  }
  return pgn;
}

// The region as a polygon with holes (outer counter-clockwise, holes
// clockwise, as the traits want them).
inline ExactGps::PolygonWithHoles ExactRegion(const ArcRegion& r) {
  std::vector<ExactGps::Polygon> holes;
  for (const ArcLoop& h : r.holes) holes.push_back(ExactLoop(ReverseLoop(h)));
  return ExactGps::PolygonWithHoles(ExactLoop(r.outer), holes.begin(), holes.end());
}

// Signed area of an exact boundary (counter-clockwise positive).
inline double ExactLoopArea(const ExactGps::Polygon& pgn) {
  double a = 0.0;
  if (pgn.curves_begin() == pgn.curves_end()) return a;
  const double ox = CGAL::to_double(pgn.curves_begin()->source().x());
  const double oy = CGAL::to_double(pgn.curves_begin()->source().y());
  for (auto it = pgn.curves_begin(); it != pgn.curves_end(); ++it) {
    const double sx = CGAL::to_double(it->source().x()), sy = CGAL::to_double(it->source().y());
    const double tx = CGAL::to_double(it->target().x()), ty = CGAL::to_double(it->target().y());
    a += ChordTerm(sx, sy, tx, ty, ox, oy);
    if (it->is_linear()) continue;
    const auto& circle = it->supporting_circle();
    const double cx = CGAL::to_double(circle.center().x()), cy = CGAL::to_double(circle.center().y());
    const double r2 = CGAL::to_double(circle.squared_radius());
    // The swept angle in the arc's own sense. An x-monotone arc sweeps at
    // most half a turn: a small negative angle is the rounding of a sliver
    // (the traits split arcs at their vertical tangents), one near minus
    // half a turn the rounding of a half turn.
    const double ux = sx - cx, uy = sy - cy, vx = tx - cx, vy = ty - cy;
    double theta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    const bool ccw = it->orientation() == CGAL::COUNTERCLOCKWISE;
    if (!ccw) theta = -theta;
    if (theta < -M_PI / 2)
      theta += 2 * M_PI;
    else if (theta < 0)
      theta = 0;
    const double seg = r2 / 2 * (theta - std::sin(theta));
    a += ccw ? seg : -seg;
  }
  return a;
}

// Area, region and hole counts of a set.
struct ExactMeasure {
  double area = 0.0;
  int regions = 0;
  int holes = 0;
};

inline ExactMeasure Measure(const ExactGps::Set& set) {
  std::list<ExactGps::PolygonWithHoles> pwhs;
  set.polygons_with_holes(std::back_inserter(pwhs));
  ExactMeasure m;
  for (const ExactGps::PolygonWithHoles& p : pwhs) {
    ++m.regions;
    m.area += std::fabs(ExactLoopArea(p.outer_boundary()));
    for (auto h = p.holes_begin(); h != p.holes_end(); ++h) {
      ++m.holes;
      m.area -= std::fabs(ExactLoopArea(*h));
    }
  }
  return m;
}

}  // namespace testutil
