// Differential checks of the 2D kernel against CGAL's exact kernels over
// seeded generated cases at feature scales 1e-3 to 1e6, at the origin and
// 1e5 away from it: segment-segment (crossing, touching, collinear overlap,
// distance), segment-circle, circle-circle, and the centre and length of
// arcs. CGAL answers exactly for the very doubles the library is given.
//
// Reading the results. The library decides with absolute bands of 1e-10
// (tangency, touching, a chord up to 1e-10 beyond the diameter) and with
// the rounding of its own arithmetic; a case whose exact answer lies inside
// such a band may go either way and is counted as "within band". Outside
// every band the discrete answer must agree, and constructed points must lie
// within a tolerance scaled by the problem's conditioning: eps times the
// coordinates' magnitude, divided by the sine of the crossing angle, or
// grown by R/h for circles that nearly touch, or sqrt(R dL) for arcs near
// the half circle. Each test prints its counts.
#include <gtest/gtest.h>

#include <CGAL/Exact_circular_kernel_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "geometry/arcs/Circle2D.h"
#include "geometry/arcs/MArc.h"
#include "geometry/lines/Lineal2D.h"
#include "geometry/lines/MLine.h"
#include "tests/support/Geometry.h"
#include "tests/support/SeededCases.h"

using namespace Ovo;

namespace {

using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using CK = CGAL::Exact_circular_kernel_2;
using Real = long double;

constexpr double kEps = DBL_EPSILON;
constexpr std::uint64_t kSeed = 0x5eed2026;
// Cases per scale and offset, per family.
constexpr int kPerFrame = 500;

// Feature scales 1e-3 to 1e6, at the origin and 1e5 away from it (the same
// offset on both axes).
using testutil::Frame;
using testutil::FarFrames;

std::string Where(const Frame& f, int i) {
  char b[96];
  std::snprintf(b, sizeof b, "scale %g offset %g case %d (seed %llx)", f.s, f.ox, i,
                static_cast<unsigned long long>(kSeed));
  return b;
}

// Tallies of one family.
struct Tally {
  const char* name;
  int cases = 0;
  int agree = 0;      // the same discrete answer as the exact kernel
  int band = 0;       // exact answer inside a 1e-10 or rounding band
  int disagree = 0;   // outside every band: a fault
  double worst = 0;   // largest construction error / its tolerance
  void Error(double err, double tol) { worst = std::max(worst, err / tol); }
  void Print() const {
    std::printf("[exact] %s: %d cases, %d agree, %d within band, %d disagree, worst error %.3g of tolerance\n", name,
                cases, agree, band, disagree, worst);
  }
};

using testutil::OwnArc;
using testutil::OwnLine;

// The seeded source of a family of cases.
struct Generator : testutil::SeededRandom {
  explicit Generator(std::uint64_t salt) : SeededRandom(kSeed ^ salt) {}
};

using testutil::Mag;

}  // namespace

// ---------------------------------------------------------------- segment - segment

TEST(ExactSegments, CrossingTouchingAndDistanceAgreeWithTheExactKernel) {
  Generator g(1);
  Tally crossing{"segment-segment crossing"};
  Tally overlap{"collinear overlap"};
  Tally dist{"segment-segment distance"};
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      // Five kinds: random, sharing an end, an end on the other's inside
      // (as near as doubles get), nearly collinear pieces, and pieces of a
      // line that doubles hold exactly (horizontal, vertical, diagonal,
      // anti-diagonal through the offset).
      const int kind = i % 5;
      double ax = f.X(g.U(-1, 1)), ay = f.Y(g.U(-1, 1));
      double bx = f.X(g.U(-1, 1)), by = f.Y(g.U(-1, 1));
      double cx = f.X(g.U(-1, 1)), cy = f.Y(g.U(-1, 1));
      double dx = f.X(g.U(-1, 1)), dy = f.Y(g.U(-1, 1));
      if (kind == 1) {
        cx = g.Coin() ? ax : bx;
        cy = cx == ax ? ay : by;
      } else if (kind == 2) {
        const double t = g.U(0.05, 0.95);
        cx = ax + t * (bx - ax);
        cy = ay + t * (by - ay);
      } else if (kind == 3) {
        // Pieces of the line through a and b: touching, overlapping or
        // apart, the gap sometimes within the bands.
        const double t0 = g.Pick(3) == 0 ? 1.0 : g.U(-0.5, 1.5);
        const double t1 = t0 + (g.Coin() ? 1 : -1) * g.U(0.1, 1.0);
        cx = ax + t0 * (bx - ax);
        cy = ay + t0 * (by - ay);
        dx = ax + t1 * (bx - ax);
        dy = ay + t1 * (by - ay);
        if (g.Pick(3) == 0) {
          cx = bx;
          cy = by;
        }
      } else if (kind == 4) {
        // Parameters along the line; ends shared, overlapping or apart.
        double t[4] = {g.U(-1, 1), g.U(-1, 1), g.U(-1, 1), g.U(-1, 1)};
        const int touch = g.Pick(4);
        if (touch == 0) t[2] = t[1];
        if (touch == 1) t[3] = t[0];
        if (touch == 2) t[2] = t[1] + f.s * g.Tiny() * 1e-6;  // a gap within or beyond the bands
        const int family = g.Pick(4);
        const double level = f.ox + f.s * g.U(-1, 1);
        double* xs[4] = {&ax, &bx, &cx, &dx};
        double* ys[4] = {&ay, &by, &cy, &dy};
        for (int j = 0; j < 4; ++j) {
          const double v = f.ox + f.s * t[j];
          *xs[j] = family == 1 ? level : v;
          *ys[j] = family == 0 ? level : family == 1 ? v : family == 2 ? v : 2 * f.ox - v;
        }
      }
      if (ax == bx && ay == by) continue;
      if (cx == dx && cy == dy) continue;
      const double m = Mag({ax, ay, bx, by, cx, cy, dx, dy});
      const double slack = DoubleTul::Slack(m);
      const EK::Segment_2 ea(EK::Point_2(ax, ay), EK::Point_2(bx, by));
      const EK::Segment_2 ec(EK::Point_2(cx, cy), EK::Point_2(dx, dy));
      const double exactDist = std::sqrt(CGAL::to_double(CGAL::squared_distance(ea, ec)));
      const bool meet = CGAL::do_intersect(ea, ec);

      // Distance and its nearest pair.
      OwnLine la(ax, ay, bx, by), lc(cx, cy, dx, dy);
      const double d = la.line.GetDist(lc.line, nullptr);
      const double dTol = 16 * kEps * m;
      ++dist.cases;
      if (std::fabs(d - exactDist) <= dTol)
        ++dist.agree;
      else
        ++dist.disagree;
      dist.Error(std::fabs(d - exactDist), dTol);
      EXPECT_NEAR(d, exactDist, dTol) << Where(f, i);

      const Segment2D sa(Point2D(ax, ay), Point2D(bx, by));
      const Segment2D sc(Point2D(cx, cy), Point2D(dx, dy));
      const Real ux = static_cast<Real>(bx) - ax, uy = static_cast<Real>(by) - ay;
      const Real vx = static_cast<Real>(dx) - cx, vy = static_cast<Real>(dy) - cy;
      const double sine = static_cast<double>(std::fabs(ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy)));
      if (CGAL::collinear(ea.source(), ea.target(), ec.source()) &&
          CGAL::collinear(ea.source(), ea.target(), ec.target())) {
        // Exactly collinear: the overlap, a common end included.
        Segment2D piece(sa);
        const bool got = piece.Intersect(sc);
        ++overlap.cases;
        if (got == meet)
          ++overlap.agree;
        else if (!meet && exactDist <= 4 * slack)
          ++overlap.band;
        else {
          ++overlap.disagree;
          ADD_FAILURE() << "collinear overlap " << got << " exact " << meet << " gap " << exactDist << " at "
                        << Where(f, i);
        }
        continue;
      }
      if (sine < 1e-6) continue;  // nearly parallel: the crossing is not defined in doubles
      // Crossing. The computed crossing moves along either segment by
      // rounding / sine; the library's slack beyond an end covers that. A
      // true meeting (touching at an end included) must be found; a near
      // miss may count as a meeting within the slack.
      Point2D p;
      const bool got = sa.GetIntersectionSegmSegm(sc, false, p, nullptr, nullptr);
      const double drift = 16 * kEps * m / sine;
      ++crossing.cases;
      if (got == meet)
        ++crossing.agree;
      else if (!meet && exactDist <= 4 * (slack + drift))
        ++crossing.band;
      else {
        ++crossing.disagree;
        ADD_FAILURE() << "crossing " << got << " exact " << meet << " gap " << exactDist << " at " << Where(f, i);
      }
      if (got && meet) {
        const auto res = CGAL::intersection(ea, ec);
        if (const auto* x = boost::get<EK::Point_2>(&*res)) {
          const double err = std::hypot(p.m_x - CGAL::to_double(x->x()), p.m_y - CGAL::to_double(x->y()));
          const double tol = 16 * kEps * m / sine;
          crossing.Error(err, tol);
          EXPECT_LE(err, tol) << Where(f, i);
        }
      }
    }
  }
  crossing.Print();
  overlap.Print();
  dist.Print();
  EXPECT_EQ(crossing.disagree + overlap.disagree + dist.disagree, 0);
  EXPECT_GT(crossing.cases, 0);
  EXPECT_GT(overlap.cases, 0);
}

// ---------------------------------------------------------------- segment - circle

TEST(ExactCircles, SegmentCrossingsAgreeWithTheCircularKernel) {
  Generator g(2);
  Tally t{"segment-circle"};
  using CPoint = CK::Circular_arc_point_2;
  using LineHit = CGAL::CK2_Intersection_traits<CK, CK::Circle_2, CK::Line_2>::type;
  using ArcHit = CGAL::CK2_Intersection_traits<CK, CK::Circle_2, CK::Line_arc_2>::type;
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double ccx = f.X(g.U(-1, 1)), ccy = f.Y(g.U(-1, 1));
      const double r = f.s * g.U(0.2, 2.0);
      // A carrier at distance d from the centre: secant, nearly tangent on
      // either side, or missing; the segment's ends placed along it so that
      // crossings fall inside, outside and next to the ends.
      const double a = g.U(-3.2, 3.2);
      const int kind = i % 4;
      double dd = r * g.U(0.0, 0.98);
      if (kind == 1) dd = r * (1 - g.Tiny());
      if (kind == 2) dd = r * (1 + g.Tiny());
      const double nx = std::cos(a), ny = std::sin(a);
      const double h = dd < r ? std::sqrt(r * r - dd * dd) : 0.0;
      auto along = [&](double u) { return u * std::max(h, 0.1 * r); };
      double s0 = along(g.U(-2, 2)), s1 = along(g.U(-2, 2));
      if (kind == 3) {
        // An end near a crossing.
        s0 = (g.Coin() ? h : -h) * (1 + (g.Coin() ? 1 : -1) * g.Tiny() * 1e-3);
      }
      if (s0 == s1) continue;
      const double fx = ccx + dd * nx, fy = ccy + dd * ny;
      const double px = fx - s0 * ny, py = fy + s0 * nx;
      const double qx = fx - s1 * ny, qy = fy + s1 * nx;
      if (px == qx && py == qy) continue;
      const double m = Mag({ccx, ccy, px, py, qx, qy}) + r;

      const CK::Point_2 cp(ccx, ccy), pp(px, py), qp(qx, qy);
      const CK::FT fr(r);
      const CK::Circle_2 circle(cp, fr * fr);
      std::vector<LineHit> onLine;
      CGAL::intersection(circle, CK::Line_2(pp, qp), std::back_inserter(onLine));
      std::vector<ArcHit> onSeg;
      CGAL::intersection(circle, CK::Line_arc_2(CK::Segment_2(pp, qp)), std::back_inserter(onSeg));
      // The exact distance of the carrier from the centre, against r.
      const EK::Line_2 el(EK::Point_2(px, py), EK::Point_2(qx, qy));
      const double dist = std::sqrt(CGAL::to_double(CGAL::squared_distance(el, EK::Point_2(ccx, ccy))));
      const double hExact = dist < r ? std::sqrt(std::max(0.0, (r - dist) * (r + dist))) : 0.0;

      const Circle2D c2(ccx, ccy, r);
      OwnLine seg(px, py, qx, qy);
      Point2D pts[2];
      MLine::ELocn locs[2] = {MLine::eLocnUndef, MLine::eLocnUndef};
      const int n = c2.IntersectSegment(seg.line, pts, locs, nullptr);
      ++t.cases;

      const double length = std::hypot(qx - px, qy - py);
      // A crossing point's rounding along the carrier grows like R/h.
      const double ptTol = 32 * kEps * m * (1 + r / std::max(hExact, 1e-300));
      const bool tangentBand = std::fabs(dist - r) <= 1e-10 + 16 * kEps * m;
      int must = 0, may = 0;
      for (const LineHit& hit : onLine) {
        // A tangent point (multiplicity 2) is one point for the library.
        const CPoint& x = boost::get<std::pair<CPoint, unsigned>>(hit).first;
        bool exactOnSeg = false;
        for (const ArcHit& sh : onSeg)
          if (boost::get<std::pair<CPoint, unsigned>>(sh).first == x) exactOnSeg = true;
        const double xx = CGAL::to_double(x.x()), xy = CGAL::to_double(x.y());
        const double along2 = ((xx - px) * (qx - px) + (xy - py) * (qy - py)) / length;
        const double endGap = std::min(std::fabs(along2), std::fabs(along2 - length));
        const bool nearEnd = endGap <= 4 * (DoubleTul::Slack(m) + ptTol);
        if (exactOnSeg) {
          ++may;
          if (!nearEnd) ++must;
        } else if (nearEnd) {
          ++may;
        }
      }
      if (tangentBand) {
        may = std::max(may, 2);
        must = 0;
      }
      // The exact count (a tangent point once).
      if (n == static_cast<int>(onSeg.size())) {
        ++t.agree;
      } else if (n >= must && n <= may) {
        ++t.band;
      } else {
        ++t.disagree;
        ADD_FAILURE() << "segment-circle count " << n << " expected " << must << ".." << may << " at " << Where(f, i);
      }
      // Every point the library reports lies on the circle and the segment.
      for (int k = 0; k < n; ++k) {
        const double off = c2.DistPt(pts[k], nullptr, nullptr);
        const double offSeg = seg.line.DistSegm(pts[k], nullptr);
        // The measurement itself rounds like the coordinates.
        const double tol = (tangentBand ? std::sqrt(r * (1e-10 + 16 * kEps * m)) * 4 : 0.0) + ptTol + 16 * kEps * m;
        t.Error(std::max(off, offSeg), tol);
        EXPECT_LE(std::max(off, offSeg), tol) << Where(f, i);
      }
    }
  }
  t.Print();
  EXPECT_EQ(t.disagree, 0);
}

// ---------------------------------------------------------------- circle - circle

TEST(ExactCircles, CircleCrossingsAgreeWithTheCircularKernel) {
  Generator g(3);
  Tally t{"circle-circle"};
  using CPoint = CK::Circular_arc_point_2;
  using Hit = CGAL::CK2_Intersection_traits<CK, CK::Circle_2, CK::Circle_2>::type;
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double x1 = f.X(g.U(-1, 1)), y1 = f.Y(g.U(-1, 1));
      const double r1 = f.s * g.U(0.2, 2.0), r2 = f.s * g.U(0.2, 2.0);
      // Centre distance: crossing, near external or internal tangency,
      // apart or nested.
      const int kind = i % 5;
      double dd = g.U(std::fabs(r1 - r2), r1 + r2);
      const double sign = g.Coin() ? 1 : -1;
      if (kind == 1) dd = (r1 + r2) * (1 + sign * g.Tiny());
      if (kind == 2) dd = std::fabs(r1 - r2) + f.s * sign * g.Tiny();
      if (kind == 3) dd = (r1 + r2) * g.U(1.01, 2);
      if (kind == 4) dd = std::fabs(r1 - r2) * g.U(0.1, 0.99);
      if (!(dd > 1e-9 * 10)) continue;
      const double a = g.U(-3.2, 3.2);
      const double x2 = x1 + dd * std::cos(a), y2 = y1 + dd * std::sin(a);
      const double m = Mag({x1, y1, x2, y2}) + std::max(r1, r2);

      const CK::FT fr1(r1), fr2(r2);
      const CK::Circle_2 e1(CK::Point_2(x1, y1), fr1 * fr1), e2(CK::Point_2(x2, y2), fr2 * fr2);
      std::vector<Hit> hits;
      CGAL::intersection(e1, e2, std::back_inserter(hits));
      std::vector<std::pair<double, double>> exact;
      for (const Hit& h : hits)
        if (const auto* p = boost::get<std::pair<CPoint, unsigned>>(&h))
          exact.emplace_back(CGAL::to_double(p->first.x()), CGAL::to_double(p->first.y()));
      // Exact tangency gaps, from the exact squared centre distance.
      const EK::FT d2 = CGAL::squared_distance(EK::Point_2(x1, y1), EK::Point_2(x2, y2));
      const double dExact = std::sqrt(CGAL::to_double(d2));
      const double outer = dExact - (r1 + r2);
      const double inner = dExact - std::fabs(r1 - r2);
      const bool tangentBand =
          std::fabs(outer) <= 1e-10 + 16 * kEps * m || std::fabs(inner) <= 1e-10 + 16 * kEps * m;

      const Circle2D c1(x1, y1, r1), c2(x2, y2, r2);
      Point2D pts[2];
      const int n = c1.Intersect(c2, pts);
      ++t.cases;
      // The exact count (a tangent point once).
      const int expected = static_cast<int>(exact.size());
      if (n == expected) {
        ++t.agree;
      } else if (tangentBand && n >= 0 && n <= 2) {
        ++t.band;
      } else {
        ++t.disagree;
        ADD_FAILURE() << "circle-circle count " << n << " exact " << exact.size() << " at " << Where(f, i)
                      << " outer gap " << outer << " inner gap " << inner;
        continue;
      }
      // Points: each reported point near an exact one (or, in the tangency
      // band, on both circles within the band's reach).
      double half = 0;
      if (exact.size() == 2) half = 0.5 * std::hypot(exact[0].first - exact[1].first, exact[0].second - exact[1].second);
      // Conditioning: a change dD of the centre distance moves the points by
      // dD R1 R2 / (D h) (h the half chord), large near tangency and for
      // nearly equal nested circles; besides, the construction's own: the
      // foot of the points on the centre line is placed from the smaller
      // circle's centre by q = sqrt(R2² - h²), which loses digits as q goes
      // to 0. In the tangency band the library answers the touching point:
      // it lies within the band's half chord of the exact points.
      const double big = std::max(r1, r2), small = std::min(r1, r2);
      const double q = std::fabs(dExact * dExact + small * small - big * big) / (2 * dExact);
      const double kappa = 1 + big / std::max(half, 1e-300) + r1 * r2 / (dExact * std::max(half, 1e-300)) +
                           small / std::max(q, 1e-300);
      const double bandDist = 1e-10 + 16 * kEps * m;
      const double reach = std::sqrt(2 * bandDist * r1 * r2 / std::max(std::fabs(r1 - r2), bandDist)) +
                           std::sqrt(2 * bandDist * r1 * r2 / (r1 + r2));
      const double tol = tangentBand ? 4 * (reach + half) + 32 * kEps * m : 32 * kEps * m * kappa;
      for (int k = 0; k < std::min(n, 2); ++k) {
        double err = 1e300;
        for (const auto& [ex, ey] : exact) err = std::min(err, std::hypot(pts[k].m_x - ex, pts[k].m_y - ey));
        if (exact.empty()) err = std::max(c1.DistPt(pts[k], nullptr, nullptr), c2.DistPt(pts[k], nullptr, nullptr));
        t.Error(err, tol);
        EXPECT_LE(err, tol) << Where(f, i);
      }
      // The first point lies to the right of the line from c1 to c2.
      if (n == 2 && !tangentBand && half > 1e3 * tol) {
        const double side = (x2 - x1) * (pts[0].m_y - y1) - (y2 - y1) * (pts[0].m_x - x1);
        EXPECT_LT(side, 0.0) << Where(f, i);
      }
    }
  }
  t.Print();
  EXPECT_EQ(t.disagree, 0);
}

// ---------------------------------------------------------------- arc centre and length

TEST(ExactArcs, CentreAndLengthAgreeWithTheCircularKernel) {
  Generator g(4);
  Tally centre{"arc centre"};
  Tally length{"arc length"};
  using CPoint = CK::Circular_arc_point_2;
  using Hit = CGAL::CK2_Intersection_traits<CK, CK::Circle_2, CK::Circle_2>::type;
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double px = f.X(g.U(-1, 1)), py = f.Y(g.U(-1, 1));
      const double a = g.U(-3.2, 3.2);
      const double chord = f.s * g.U(0.1, 2.0);
      const double qx = px + chord * std::cos(a), qy = py + chord * std::sin(a);
      const double L = std::hypot(qx - px, qy - py);
      // Radius: general, near the half circle on either side, or the
      // diameter itself.
      const int kind = i % 4;
      double radius = 0.5 * L / g.U(0.05, 0.999);
      if (kind == 1) radius = 0.5 * L * (1 + g.Tiny());
      if (kind == 2) radius = 0.5 * L * (1 - 1e-3 * g.Tiny());
      if (kind == 3) radius = 0.5 * L;
      const double k0 = (g.Coin() ? 1 : -1) / radius;
      const bool isLong = g.Coin();
      MArc arc(eLineCreateOwned);
      arc.SetP(px, py);
      arc.SetQ(qx, qy);
      arc.SetCurvMin(k0);
      arc.SetLongArc(isLong);
      const double k = MArc::GetCurv(arc);
      const bool ok = arc.Init();
      const double m = Mag({px, py, qx, qy});

      // The exact centres: the crossings of the circles of radius 1/|k|
      // about P and Q.
      const CK::FT fk(k);
      const CK::FT r2 = CK::FT(1) / (fk * fk);
      std::vector<Hit> hits;
      CGAL::intersection(CK::Circle_2(CK::Point_2(px, py), r2), CK::Circle_2(CK::Point_2(qx, qy), r2),
                         std::back_inserter(hits));
      std::vector<std::pair<double, double>> cs;
      for (const Hit& h : hits)
        if (const auto* p = boost::get<std::pair<CPoint, unsigned>>(&h))
          cs.emplace_back(CGAL::to_double(p->first.x()), CGAL::to_double(p->first.y()));
      const double r = 1.0 / std::fabs(k);
      // How far the chord lies short of the diameter, exactly enough.
      const double e = 2 * r - L;
      const double dL = 4 * kEps * (L + 2 * r);
      const bool beyondBand = e < -1e-10 - dL;
      ++centre.cases;
      if (cs.empty()) {
        // No exact centre: the library keeps a chord up to 1e-10 beyond the
        // diameter as a half circle, and refuses the rest.
        if (!ok && beyondBand)
          ++centre.agree;
        else if (e >= -1e-10 - dL)
          ++centre.band;
        else {
          ++centre.disagree;
          ADD_FAILURE() << "arc initialised without a circle at " << Where(f, i);
        }
        continue;
      }
      if (!ok) {
        ++centre.disagree;
        ADD_FAILURE() << "arc not initialised though a centre exists at " << Where(f, i);
        continue;
      }
      ++centre.agree;
      // The exact centre on the side of this arc: left of P->Q for a short
      // counter-clockwise arc.
      const double want = (k > 0 ? 1.0 : -1.0) * (isLong ? -1.0 : 1.0);
      std::pair<double, double> c = cs[0];
      if (cs.size() == 2) {
        const double s0 = (qx - px) * (cs[0].second - py) - (qy - py) * (cs[0].first - px);
        if (s0 * want < 0) c = cs[1];
      }
      // Conditioning: the height h over the chord moves by dL r / h, at
      // most by sqrt(r dL) near the half circle.
      const double h = std::hypot(c.first - 0.5 * (px + qx), c.second - 0.5 * (py + qy));
      const double cond = std::min(dL * r / std::max(h, 1e-300), 2 * std::sqrt(r * dL));
      const double cTol = 8 * (cond + kEps * (m + r));
      const double cErr = std::hypot(arc.GetCentre().m_x - c.first, arc.GetCentre().m_y - c.second);
      centre.Error(cErr, cTol);
      EXPECT_LE(cErr, cTol) << Where(f, i);

      // Length: r times the angle swept from P to Q about the exact centre.
      const Real ux = static_cast<Real>(px) - c.first, uy = static_cast<Real>(py) - c.second;
      const Real vx = static_cast<Real>(qx) - c.first, vy = static_cast<Real>(qy) - c.second;
      Real sweep = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
      const Real twoPi = 6.283185307179586476925L;
      if (k > 0 && sweep < 0) sweep += twoPi;
      if (k < 0) sweep = sweep > 0 ? twoPi - sweep : -sweep;
      const double want_len = static_cast<double>(sweep * r);
      // A sweep of nearly a full turn or nearly none is one the side
      // decides; near the half circle the length moves like the centre.
      // The angle at each end moves by the centre's error over r, so the
      // length by about twice the centre's error; the class's pi literal
      // is 3e-15 short.
      const double lTol = 8 * (2 * cond + kEps * (m + r + want_len)) + 1e-14 * r;
      const double got = arc.GetLength();
      ++length.cases;
      if (std::fabs(got - want_len) <= lTol)
        ++length.agree;
      else
        ++length.disagree;
      length.Error(std::fabs(got - want_len), lTol);
      EXPECT_NEAR(got, want_len, lTol) << Where(f, i) << " k " << k << " long " << isLong;
    }
  }
  centre.Print();
  length.Print();
  EXPECT_EQ(centre.disagree + length.disagree, 0);
}

// ---------------------------------------------------------------- arc - arc, arc - segment

namespace {

using CHit = std::pair<CK::Circular_arc_point_2, unsigned>;

// An arc of the circle about (cx, cy) with radius r from polar angle a0,
// sweeping w (negative: clockwise), as the library builds it from its ends
// and curvature, and as CGAL's arc through its ends and the rounded middle.
struct GenArc {
  double px, py, mx, my, qx, qy, r, k, chord;
  bool isLong;
  GenArc(double cx, double cy, double radius, double a0, double w)
      : px(cx + radius * std::cos(a0)),
        py(cy + radius * std::sin(a0)),
        mx(cx + radius * std::cos(a0 + 0.5 * w)),
        my(cy + radius * std::sin(a0 + 0.5 * w)),
        qx(cx + radius * std::cos(a0 + w)),
        qy(cy + radius * std::sin(a0 + w)),
        r(radius),
        k(w > 0 ? 1 / radius : -1 / radius),
        chord(std::hypot(qx - px, qy - py)),
        isLong(std::fabs(w) > TUL_PI) {}
  // CGAL's arcs run counter-clockwise from source to target: a clockwise
  // arc is given from its end.
  CK::Circular_arc_2 Exact() const {
    if (k < 0) return CK::Circular_arc_2(CK::Point_2(qx, qy), CK::Point_2(mx, my), CK::Point_2(px, py));
    return CK::Circular_arc_2(CK::Point_2(px, py), CK::Point_2(mx, my), CK::Point_2(qx, qy));
  }
  // The exact circle through the three points: centre and radius.
  void ExactCircle(double& cx, double& cy, double& rr) const {
    const CK::Circle_2 c(CK::Point_2(px, py), CK::Point_2(mx, my), CK::Point_2(qx, qy));
    cx = CGAL::to_double(c.center().x());
    cy = CGAL::to_double(c.center().y());
    rr = std::sqrt(CGAL::to_double(c.squared_radius()));
  }
};

// A sweep away from the half turn (where the centre of an arc given by its
// ends and curvature is ill-conditioned): short or long, either sense.
double Sweep(Generator& g) {
  const double w = g.Coin() ? g.U(0.3, 2.8) : g.U(3.5, 6.0);
  return g.Coin() ? w : -w;
}

// The count expected of the library: `must` exact common points that lie
// away from every arc end, at most `may` when some lie within reach of an
// end (or the circles touch within the band).
struct Expect {
  int must = 0, may = 0;
};

bool NearEnd(double x, double y, const GenArc& a, double reach) {
  return std::hypot(x - a.px, y - a.py) <= reach || std::hypot(x - a.qx, y - a.qy) <= reach;
}

}  // namespace

TEST(ExactArcs, ArcArcCountsAgreeWithTheCircularKernel) {
  Generator g(11);
  Tally t{"arc-arc"};
  using Hit = CGAL::CK2_Intersection_traits<CK, CK::Circular_arc_2, CK::Circular_arc_2>::type;
  using CircleHit = CGAL::CK2_Intersection_traits<CK, CK::Circle_2, CK::Circle_2>::type;
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double x1 = f.X(g.U(-1, 1)), y1 = f.Y(g.U(-1, 1));
      const double r1 = f.s * g.U(0.3, 2.0), r2 = f.s * g.U(0.3, 2.0);
      // d = R +- 10^-k: near external or internal tangency, or crossing.
      const int kind = i % 3;
      const double sign = g.Coin() ? 1 : -1;
      double dd = g.U(std::fabs(r1 - r2), r1 + r2);
      if (kind == 1) dd = r1 + r2 + sign * f.s * g.Tiny();
      if (kind == 2) dd = std::fabs(r1 - r2) + sign * f.s * g.Tiny();
      if (!(dd > 0.05 * f.s)) continue;
      const double th = g.U(-3.1, 3.1);
      const double x2 = x1 + dd * std::cos(th), y2 = y1 + dd * std::sin(th);
      // Both arcs face the place where the circles meet or touch.
      const double towards1 = kind == 2 && r2 > r1 ? th + TUL_PI : th;
      const double towards2 = kind == 2 ? towards1 : th + TUL_PI;
      const double w1 = Sweep(g), w2 = Sweep(g);
      const GenArc a1(x1, y1, r1, towards1 + g.U(-0.6, 0.6) - 0.5 * w1, w1);
      const GenArc a2(x2, y2, r2, towards2 + g.U(-0.6, 0.6) - 0.5 * w2, w2);
      const double m = Mag({x1, y1, x2, y2}) + std::max(r1, r2);

      std::vector<Hit> hits;
      CGAL::intersection(a1.Exact(), a2.Exact(), std::back_inserter(hits));
      int exact = 0;
      for (const Hit& h : hits)
        if (boost::get<CHit>(&h) != nullptr) ++exact;
      // The exact circles (through the arcs' rounded points) and their gaps.
      double ex1, ey1, er1, ex2, ey2, er2;
      a1.ExactCircle(ex1, ey1, er1);
      a2.ExactCircle(ex2, ey2, er2);
      const double dEx = std::hypot(ex2 - ex1, ey2 - ey1);
      const double gap = std::min(std::fabs(dEx - (er1 + er2)), std::fabs(dEx - std::fabs(er1 - er2)));
      // The library's circle follows from the ends and the curvature: off
      // the exact one by the rounding of the ends over the chord's sine.
      const double cond = 1 + std::max(r1 / a1.chord, r2 / a2.chord);
      const double band = 1e-10 + 1e3 * kEps * m * cond;
      const bool tangent = gap <= band;
      const double reach = 1e3 * kEps * m * cond + (tangent ? 4 * std::sqrt(std::max(r1, r2) * band) : 0.0);
      Expect e;
      std::vector<CircleHit> circleHits;
      CGAL::intersection(CK::Circle_2(CK::Point_2(a1.px, a1.py), CK::Point_2(a1.mx, a1.my), CK::Point_2(a1.qx, a1.qy)),
                         CK::Circle_2(CK::Point_2(a2.px, a2.py), CK::Point_2(a2.mx, a2.my), CK::Point_2(a2.qx, a2.qy)),
                         std::back_inserter(circleHits));
      for (const CircleHit& h : circleHits) {
        const CHit* p = boost::get<CHit>(&h);
        if (p == nullptr) continue;
        const double xx = CGAL::to_double(p->first.x()), xy = CGAL::to_double(p->first.y());
        bool onBoth = false;
        for (const Hit& ah : hits)
          if (const CHit* q = boost::get<CHit>(&ah); q != nullptr && q->first == p->first) onBoth = true;
        const bool nearEnd = NearEnd(xx, xy, a1, reach) || NearEnd(xx, xy, a2, reach);
        if (onBoth || nearEnd) ++e.may;
        if (onBoth && !nearEnd) ++e.must;
      }
      if (tangent) {
        e.may = std::max(e.may, 2);
        e.must = 0;
      }

      OwnArc o1(a1.px, a1.py, a1.qx, a1.qy, a1.k);
      OwnArc o2(a2.px, a2.py, a2.qx, a2.qy, a2.k);
      o1.arc.SetLongArc(a1.isLong);
      o2.arc.SetLongArc(a2.isLong);
      Point2D pts[2];
      const int n = o1.arc.Intersect(o2.arc, pts);
      ++t.cases;
      if (n == exact) {
        ++t.agree;
      } else if (n >= e.must && n <= e.may) {
        ++t.band;
      } else {
        ++t.disagree;
        ADD_FAILURE() << "arc-arc count " << n << " exact " << exact << " expected " << e.must << ".." << e.may << " at "
                      << Where(f, i) << " gap " << gap;
      }
      // Every reported point lies on both exact circles.
      for (int k = 0; k < std::min(n, 2); ++k) {
        const double off = std::max(std::fabs(std::hypot(pts[k].m_x - ex1, pts[k].m_y - ey1) - er1),
                                    std::fabs(std::hypot(pts[k].m_x - ex2, pts[k].m_y - ey2) - er2));
        const double tol = 2e3 * kEps * m * cond + (tangent ? 2 * band : 0.0);
        t.Error(off, tol);
        EXPECT_LE(off, tol) << Where(f, i);
      }
    }
  }
  t.Print();
  EXPECT_EQ(t.disagree, 0);
}

TEST(ExactArcs, ArcSegmentCountsAgreeWithTheCircularKernel) {
  Generator g(12);
  Tally t{"arc-segment"};
  using Hit = CGAL::CK2_Intersection_traits<CK, CK::Circular_arc_2, CK::Line_arc_2>::type;
  using LineHit = CGAL::CK2_Intersection_traits<CK, CK::Circle_2, CK::Line_2>::type;
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double cx = f.X(g.U(-1, 1)), cy = f.Y(g.U(-1, 1));
      const double r = f.s * g.U(0.3, 2.0);
      // A carrier at d = R +- 10^-k from the centre, or secant; the arc faces it.
      const double th = g.U(-3.1, 3.1);
      const double sign = g.Coin() ? 1 : -1;
      const double dd = i % 2 == 0 ? r + sign * f.s * g.Tiny() : r * g.U(0.0, 0.95);
      const double w = Sweep(g);
      const GenArc a(cx, cy, r, th + g.U(-0.6, 0.6) - 0.5 * w, w);
      const double nx = std::cos(th), ny = std::sin(th);
      const double fx = cx + dd * nx, fy = cy + dd * ny;
      const double s0 = r * g.U(-2.5, 0.5), s1 = r * g.U(-0.5, 2.5);
      const double px = fx - s0 * ny, py = fy + s0 * nx, qx = fx - s1 * ny, qy = fy + s1 * nx;
      if (px == qx && py == qy) continue;
      const double m = Mag({cx, cy, px, py, qx, qy}) + r;

      const CK::Point_2 pp(px, py), qp(qx, qy);
      std::vector<Hit> hits;
      CGAL::intersection(a.Exact(), CK::Line_arc_2(CK::Segment_2(pp, qp)), std::back_inserter(hits));
      int exact = 0;
      for (const Hit& h : hits)
        if (boost::get<CHit>(&h) != nullptr) ++exact;
      double ex, ey, er;
      a.ExactCircle(ex, ey, er);
      const EK::Line_2 el(EK::Point_2(px, py), EK::Point_2(qx, qy));
      const double dist = std::sqrt(CGAL::to_double(CGAL::squared_distance(el, EK::Point_2(ex, ey))));
      const double cond = 1 + r / a.chord;
      const double band = 1e-10 + 1e3 * kEps * m * cond;
      const bool tangent = std::fabs(dist - er) <= band;
      const double reach = 1e3 * kEps * m * cond + (tangent ? 4 * std::sqrt(r * band) : 0.0);
      Expect e;
      std::vector<LineHit> lineHits;
      CGAL::intersection(CK::Circle_2(CK::Point_2(a.px, a.py), CK::Point_2(a.mx, a.my), CK::Point_2(a.qx, a.qy)),
                         CK::Line_2(pp, qp), std::back_inserter(lineHits));
      for (const LineHit& h : lineHits) {
        const CHit* p = boost::get<CHit>(&h);
        if (p == nullptr) continue;
        const double xx = CGAL::to_double(p->first.x()), xy = CGAL::to_double(p->first.y());
        bool onBoth = false;
        for (const Hit& ah : hits)
          if (const CHit* q = boost::get<CHit>(&ah); q != nullptr && q->first == p->first) onBoth = true;
        const bool nearEnd = NearEnd(xx, xy, a, reach) || std::hypot(xx - px, xy - py) <= reach ||
                             std::hypot(xx - qx, xy - qy) <= reach;
        if (onBoth || nearEnd) ++e.may;
        if (onBoth && !nearEnd) ++e.must;
      }
      if (tangent) {
        e.may = std::max(e.may, 2);
        e.must = 0;
      }

      OwnArc o(a.px, a.py, a.qx, a.qy, a.k);
      o.arc.SetLongArc(a.isLong);
      OwnLine seg(px, py, qx, qy);
      Point2D pts[2];
      const int n = o.arc.Intersect(seg.line, pts);
      ++t.cases;
      if (n == exact) {
        ++t.agree;
      } else if (n >= e.must && n <= e.may) {
        ++t.band;
      } else {
        ++t.disagree;
        ADD_FAILURE() << "arc-segment count " << n << " exact " << exact << " expected " << e.must << ".." << e.may
                      << " at " << Where(f, i) << " gap " << dist - er;
      }
      // Every reported point lies on the exact circle and on the segment.
      for (int k = 0; k < std::min(n, 2); ++k) {
        const double off = std::max(std::fabs(std::hypot(pts[k].m_x - ex, pts[k].m_y - ey) - er),
                                    seg.line.DistSegm(pts[k], nullptr));
        const double tol = 2e3 * kEps * m * cond + (tangent ? 2 * band : 0.0);
        t.Error(off, tol);
        EXPECT_LE(off, tol) << Where(f, i);
      }
    }
  }
  t.Print();
  EXPECT_EQ(t.disagree, 0);
}
