// Intersections of lines and arcs written into point sets as places,
// against exact and independent references over seeded generated cases at
// feature scales 1e-3 to 1e6, at the origin and 1e5 away from it:
// segment-segment against CGAL's exact kernel (crossings, touching ends,
// collinear pieces of exactly representable lines), segment-arc against
// CGAL's circular kernel, and arc-arc (crossing circles and arcs of one
// circle) against Open CASCADE's curve-curve intersection.
//
// A crossing counts when it lies strictly inside both lines; a crossing at
// an end, and a collinear common part that is a single point, add nothing
// (the point sets find ends through their point places). Cases whose exact
// answer lies within a small margin of a decision (an end, tangency,
// parallel lines) are skipped and counted; the rest must agree, with points
// within a tolerance scaled by the magnitude of the coordinates and the
// conditioning of the case. Each test prints its counts.
#include <gtest/gtest.h>

#include <CGAL/Exact_circular_kernel_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <gp_Ax2d.hxx>
#include <gp_Circ2d.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Place.h"
#include "geometry/networks/PointSet.h"
#include "tests/support/Geometry.h"
#include "tests/support/SeededCases.h"
#include "tests/support/SetPlaces.h"

using namespace Ovo;

namespace {

using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using CK = CGAL::Exact_circular_kernel_2;
using testutil::FarFrames;
using testutil::Frame;
using testutil::OwnArc;
using testutil::OwnLine;

constexpr double kEps = DBL_EPSILON;
constexpr std::uint64_t kSeed = 0x91ace5;
constexpr int kPerFrame = 300;

struct Generator : testutil::SeededRandom {
  explicit Generator(std::uint64_t salt) : SeededRandom(kSeed ^ salt) {}
};

using testutil::Mag;

std::string Where(const Frame& f, int i) {
  char b[96];
  std::snprintf(b, sizeof b, "scale %g offset %g case %d (seed %llx)", f.s, f.ox, i,
                static_cast<unsigned long long>(kSeed));
  return b;
}

struct Tally {
  const char* name;
  int cases = 0, agree = 0, skipped = 0, disagree = 0;
  double worst = 0;  // largest point error / its tolerance
  void Error(double err, double tol) { worst = std::max(worst, err / tol); }
  void Print() const {
    std::printf("[exact] %s: %d cases, %d agree, %d skipped near a decision, %d disagree, worst error %.3g of tolerance\n",
                name, cases, agree, skipped, disagree, worst);
  }
};

double Dist(const Point2D& p, double x, double y) { return std::hypot(p.m_x - x, p.m_y - y); }

// ---- arcs as the library builds them (ends and curvature) and as the
// references see them

struct GenArc {
  double cx, cy, px, py, mx, my, qx, qy, r, k, a0, w;
  GenArc(double centreX, double centreY, double radius, double start, double sweep)
      : cx(centreX),
        cy(centreY),
        px(centreX + radius * std::cos(start)),
        py(centreY + radius * std::sin(start)),
        mx(centreX + radius * std::cos(start + 0.5 * sweep)),
        my(centreY + radius * std::sin(start + 0.5 * sweep)),
        qx(centreX + radius * std::cos(start + sweep)),
        qy(centreY + radius * std::sin(start + sweep)),
        r(radius),
        k(sweep > 0 ? 1 / radius : -1 / radius),
        a0(start),
        w(sweep) {}
  CK::Circular_arc_2 Exact() const {
    if (k < 0) return CK::Circular_arc_2(CK::Point_2(qx, qy), CK::Point_2(mx, my), CK::Point_2(px, py));
    return CK::Circular_arc_2(CK::Point_2(px, py), CK::Point_2(mx, my), CK::Point_2(qx, qy));
  }
  void Build(MArc& arc) const {
    arc.SetP(px, py);
    arc.SetQ(qx, qy);
    arc.SetR(1 / k);
    arc.SetLongArc(std::fabs(w) > TUL_PI);
    arc.InitSafe(true);
  }
};

// A sweep away from the half turn, where an arc's centre from its ends is
// ill-conditioned: short or long, either sense.
double Sweep(Generator& g, double longest = 6.0) {
  const double w = g.Coin() ? g.U(0.3, 2.8) : g.U(3.5, longest);
  return g.Coin() ? w : -w;
}

// Open CASCADE's trimmed circle of a library arc: the circle about c with
// radius r (the arc's own by default), counter-clockwise between the arc's
// end angles about c.
Handle(Geom2d_TrimmedCurve) ToOcc(MArc& arc, const Point2D* centre = nullptr, double radius = 0) {
  arc.InitSafe(true);
  const Point2D& c = centre != nullptr ? *centre : arc.GetCentre();
  const double r = radius > 0 ? radius : std::fabs(1 / arc.GetCurvature());
  Handle(Geom2d_Circle) circle = new Geom2d_Circle(gp_Circ2d(gp_Ax2d(gp_Pnt2d(c.m_x, c.m_y), gp_Dir2d(1, 0)), r));
  double u0 = std::atan2(arc.GetP()->m_y - c.m_y, arc.GetP()->m_x - c.m_x);
  double u1 = std::atan2(arc.GetQ()->m_y - c.m_y, arc.GetQ()->m_x - c.m_x);
  if (arc.GetCurvature() < 0) std::swap(u0, u1);
  while (u1 <= u0) u1 += 2 * M_PI;
  return new Geom2d_TrimmedCurve(circle, u0, u1);
}

}  // namespace

// ---------------------------------------------------------------- segment - segment

TEST(ExactPlaceIntersections, SegmentsAgreeWithTheExactKernel) {
  Generator g(1);
  Tally crossing{"segment-segment crossing"};
  Tally collinear{"collinear pieces"};
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const int kind = i % 4;
      double x[4], y[4];
      for (int j = 0; j < 4; ++j) {
        x[j] = f.X(g.U(-1, 1));
        y[j] = f.Y(g.U(-1, 1));
      }
      if (kind == 1) {
        // Sharing an end.
        const int e = g.Pick(2);
        const int o = 2 + g.Pick(2);
        x[o] = x[e];
        y[o] = y[e];
      } else if (kind >= 2) {
        // Pieces of a line that doubles hold exactly: horizontal, vertical,
        // diagonal or anti-diagonal through the offset; touching, nested,
        // overlapping or apart.
        double t[4] = {g.U(-1, 1), g.U(-1, 1), g.U(-1, 1), g.U(-1, 1)};
        const int touch = g.Pick(4);
        if (touch == 0) t[2] = t[1];
        if (touch == 1) t[3] = t[0];
        const int family = g.Pick(4);
        const double level = f.ox + f.s * g.U(-1, 1);
        for (int j = 0; j < 4; ++j) {
          const double v = f.ox + f.s * t[j];
          x[j] = family == 1 ? level : v;
          y[j] = family == 0 ? level : family == 1 ? v : family == 2 ? v : 2 * f.ox - v;
        }
      }
      if ((x[0] == x[1] && y[0] == y[1]) || (x[2] == x[3] && y[2] == y[3])) continue;
      const double m = Mag({x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]});
      const double margin = 1e-7 * f.s + 1e3 * kEps * m;
      const EK::Segment_2 ea(EK::Point_2(x[0], y[0]), EK::Point_2(x[1], y[1]));
      const EK::Segment_2 eb(EK::Point_2(x[2], y[2]), EK::Point_2(x[3], y[3]));
      OwnLine a(x[0], y[0], x[1], y[1]);
      OwnLine b(x[2], y[2], x[3], y[3]);
      Set1D set;
      const bool said = a.line.CalcIntersection(b.line, set);
      const testutil::SetPlaces got = testutil::ListSetPlaces(set);
      EXPECT_EQ(said, !got.points.empty() || !got.lines.empty()) << Where(f, i);

      if (CGAL::collinear(ea.source(), ea.target(), eb.source()) && CGAL::collinear(ea.source(), ea.target(), eb.target())) {
        ++collinear.cases;
        const auto res = CGAL::intersection(ea, eb);
        const EK::Segment_2* common = res ? boost::get<EK::Segment_2>(&*res) : nullptr;
        const double len = common ? std::sqrt(CGAL::to_double(common->squared_length())) : 0.0;
        if (common != nullptr && len < margin) {
          ++collinear.skipped;
          continue;
        }
        const bool want = common != nullptr;
        if (!got.points.empty() || got.lines.size() != (want ? 1u : 0u)) {
          ++collinear.disagree;
          ADD_FAILURE() << "collinear: " << got.lines.size() << " pieces, " << got.points.size()
                        << " points; exact common length " << len << " at " << Where(f, i);
          continue;
        }
        ++collinear.agree;
        if (!want) continue;
        const double ux = CGAL::to_double(common->source().x()), uy = CGAL::to_double(common->source().y());
        const double vx = CGAL::to_double(common->target().x()), vy = CGAL::to_double(common->target().y());
        const MLine& piece = *got.lines[0];
        const double err = std::min(std::max(Dist(*piece.GetP(), ux, uy), Dist(*piece.GetQ(), vx, vy)),
                                    std::max(Dist(*piece.GetP(), vx, vy), Dist(*piece.GetQ(), ux, uy)));
        const double tol = 16 * kEps * m;
        collinear.Error(err, tol);
        EXPECT_LE(err, tol) << Where(f, i);
        // The piece runs as this line does.
        const double dot = (piece.GetQ()->m_x - piece.GetP()->m_x) * (x[1] - x[0]) +
                           (piece.GetQ()->m_y - piece.GetP()->m_y) * (y[1] - y[0]);
        EXPECT_GT(dot, 0.0) << Where(f, i);
        continue;
      }

      ++crossing.cases;
      const double ux = x[1] - x[0], uy = y[1] - y[0], vx = x[3] - x[2], vy = y[3] - y[2];
      const double sine = std::fabs(ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy));
      if (sine < 1e-3) {
        ++crossing.skipped;
        continue;
      }
      // Inside both exactly, away from every end by the margin: one point.
      // Apart by more than the margin, or meeting at an end: nothing.
      const double gap = std::sqrt(CGAL::to_double(CGAL::squared_distance(ea, eb)));
      bool want = false;
      if (gap == 0) {
        const auto res = CGAL::intersection(ea, eb);
        const EK::Point_2* px = boost::get<EK::Point_2>(&*res);
        ASSERT_NE(px, nullptr) << Where(f, i);
        const double cx = CGAL::to_double(px->x()), cy = CGAL::to_double(px->y());
        double nearest = 1e300;
        for (int j = 0; j < 4; ++j) nearest = std::min(nearest, std::hypot(cx - x[j], cy - y[j]));
        const bool atEnd = nearest == 0.0 && kind == 1;
        if (!atEnd && nearest < margin / sine) {
          ++crossing.skipped;
          continue;
        }
        want = !atEnd;
        if (want && got.points.size() == 1) {
          const double err = Dist(got.points[0], cx, cy);
          const double tol = 16 * kEps * m / sine;
          crossing.Error(err, tol);
          EXPECT_LE(err, tol) << Where(f, i);
        }
      } else if (gap < margin) {
        ++crossing.skipped;
        continue;
      }
      if (!got.lines.empty() || got.points.size() != (want ? 1u : 0u)) {
        ++crossing.disagree;
        ADD_FAILURE() << "crossing: " << got.points.size() << " points, " << got.lines.size() << " pieces; exact "
                      << (want ? "one point" : "none") << " gap " << gap << " at " << Where(f, i);
      } else {
        ++crossing.agree;
      }
    }
  }
  crossing.Print();
  collinear.Print();
  EXPECT_EQ(crossing.disagree + collinear.disagree, 0);
  EXPECT_GT(crossing.agree, 1000);
  EXPECT_GT(collinear.agree, 500);
}

// ---------------------------------------------------------------- segment - arc

TEST(ExactPlaceIntersections, SegmentAndArcAgreeWithTheCircularKernel) {
  Generator g(2);
  Tally t{"segment-arc"};
  using Hit = CGAL::CK2_Intersection_traits<CK, CK::Circular_arc_2, CK::Line_arc_2>::type;
  using CHit = std::pair<CK::Circular_arc_point_2, unsigned>;
  using LineHit = CGAL::CK2_Intersection_traits<CK, CK::Circle_2, CK::Line_2>::type;
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double cx = f.X(g.U(-1, 1)), cy = f.Y(g.U(-1, 1));
      const double r = f.s * g.U(0.3, 2.0);
      const GenArc a(cx, cy, r, g.U(-3.1, 3.1), Sweep(g));
      const double th = g.U(-3.1, 3.1);
      const double dd = r * g.U(0.0, 1.3);  // secant or passing by
      const double fx = cx + dd * std::cos(th), fy = cy + dd * std::sin(th);
      const double s0 = r * g.U(-2.5, 0.5), s1 = r * g.U(-0.5, 2.5);
      const double px = fx - s0 * std::sin(th), py = fy + s0 * std::cos(th);
      const double qx = fx - s1 * std::sin(th), qy = fy + s1 * std::cos(th);
      if (px == qx && py == qy) continue;
      const double m = Mag({cx, cy, px, py, qx, qy}) + r;
      const double margin = 1e-6 * r + 1e4 * kEps * m;
      ++t.cases;

      // The exact points of the circle through the arc's three points on
      // the segment's carrier: none may lie near an end of either element,
      // and the carrier must not nearly touch the circle.
      const CK::Point_2 pp(px, py), qp(qx, qy);
      const CK::Circle_2 circle(CK::Point_2(a.px, a.py), CK::Point_2(a.mx, a.my), CK::Point_2(a.qx, a.qy));
      const double er = std::sqrt(CGAL::to_double(circle.squared_radius()));
      const double ecx = CGAL::to_double(circle.center().x()), ecy = CGAL::to_double(circle.center().y());
      const EK::Line_2 el(EK::Point_2(px, py), EK::Point_2(qx, qy));
      const double dist = std::sqrt(CGAL::to_double(CGAL::squared_distance(el, EK::Point_2(ecx, ecy))));
      bool skip = std::fabs(dist - er) < margin;
      std::vector<LineHit> lineHits;
      CGAL::intersection(circle, CK::Line_2(pp, qp), std::back_inserter(lineHits));
      for (const LineHit& h : lineHits) {
        const CHit* p = boost::get<CHit>(&h);
        if (p == nullptr) continue;
        const double x = CGAL::to_double(p->first.x()), y = CGAL::to_double(p->first.y());
        for (double ex : {0, 1, 2, 3}) {
          const double ux = ex == 0 ? a.px : ex == 1 ? a.qx : ex == 2 ? px : qx;
          const double uy = ex == 0 ? a.py : ex == 1 ? a.qy : ex == 2 ? py : qy;
          if (std::hypot(x - ux, y - uy) < margin) skip = true;
        }
      }
      if (skip) {
        ++t.skipped;
        continue;
      }
      std::vector<Hit> hits;
      CGAL::intersection(a.Exact(), CK::Line_arc_2(CK::Segment_2(pp, qp)), std::back_inserter(hits));
      std::vector<std::pair<double, double>> exact;
      for (const Hit& h : hits)
        if (const CHit* p = boost::get<CHit>(&h)) exact.emplace_back(CGAL::to_double(p->first.x()), CGAL::to_double(p->first.y()));

      OwnArc arc(a.px, a.py, a.qx, a.qy, a.k);
      a.Build(arc.arc);
      OwnLine seg(px, py, qx, qy);
      // Either element may be asked: the line hands the question to the arc.
      for (int order = 0; order < 2; ++order) {
        if (order == 1) ++t.cases;
        Set1D set;
        const bool said = order == 0 ? arc.arc.CalcIntersection(seg.line, set) : seg.line.CalcIntersection(arc.arc, set);
        const testutil::SetPlaces got = testutil::ListSetPlaces(set);
        EXPECT_EQ(said, !got.points.empty()) << Where(f, i);
        if (!got.lines.empty() || got.points.size() != exact.size()) {
          ++t.disagree;
          ADD_FAILURE() << "segment-arc: " << got.points.size() << " points, exact " << exact.size() << " (order "
                        << order << ") at " << Where(f, i);
          continue;
        }
        ++t.agree;
        const double tol = 2e3 * kEps * m * (1 + r / std::hypot(a.qx - a.px, a.qy - a.py));
        for (const Point2D& p : got.points) {
          double err = 1e300;
          for (const auto& [x, y] : exact) err = std::min(err, Dist(p, x, y));
          t.Error(err, tol);
          EXPECT_LE(err, tol) << Where(f, i);
        }
      }
    }
  }
  t.Print();
  EXPECT_EQ(t.disagree, 0);
  EXPECT_GT(t.agree, 2000);
}

// ---------------------------------------------------------------- arc - arc

TEST(ExactPlaceIntersections, CrossingArcsAgreeWithOpenCascade) {
  Generator g(3);
  Tally t{"arc-arc crossing"};
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double x1 = f.X(g.U(-1, 1)), y1 = f.Y(g.U(-1, 1));
      const double r1 = f.s * g.U(0.3, 2.0), r2 = f.s * g.U(0.3, 2.0);
      const double dd = g.U(std::fabs(r1 - r2), r1 + r2 + 0.5 * f.s);
      const double th = g.U(-3.1, 3.1);
      const GenArc a1(x1, y1, r1, th + g.U(-1.5, 1.5), Sweep(g));
      const GenArc a2(x1 + dd * std::cos(th), y1 + dd * std::sin(th), r2, th + TUL_PI + g.U(-1.5, 1.5), Sweep(g));
      OwnArc o1(a1.px, a1.py, a1.qx, a1.qy, a1.k);
      OwnArc o2(a2.px, a2.py, a2.qx, a2.qy, a2.k);
      a1.Build(o1.arc);
      a2.Build(o2.arc);
      const double m = Mag({x1, y1, a2.cx, a2.cy}) + std::max(r1, r2);
      const double margin = 1e-6 * f.s + 1e4 * kEps * m;
      ++t.cases;
      // The reference circles are the library arcs' own circles, so the
      // comparison checks the crossing and the trimming, not the centres.
      const Point2D c1 = o1.arc.GetCentre(), c2 = o2.arc.GetCentre();
      const double R1 = std::fabs(1 / o1.arc.GetCurvature()), R2 = std::fabs(1 / o2.arc.GetCurvature());
      const double dc = std::hypot(c2.m_x - c1.m_x, c2.m_y - c1.m_y);
      if (std::fabs(dc - (R1 + R2)) < margin || std::fabs(dc - std::fabs(R1 - R2)) < margin) {
        ++t.skipped;  // the circles nearly touch
        continue;
      }
      Geom2dAPI_InterCurveCurve occ(ToOcc(o1.arc), ToOcc(o2.arc), 1e-12 * m);
      if (occ.NbSegments() != 0) {
        ++t.skipped;
        continue;
      }
      // Crossings of the full circles near an arc end make the count
      // undecided.
      bool nearEnd = false;
      Handle(Geom2d_Circle) full1 = new Geom2d_Circle(gp_Circ2d(gp_Ax2d(gp_Pnt2d(c1.m_x, c1.m_y), gp_Dir2d(1, 0)), R1));
      Handle(Geom2d_Circle) full2 = new Geom2d_Circle(gp_Circ2d(gp_Ax2d(gp_Pnt2d(c2.m_x, c2.m_y), gp_Dir2d(1, 0)), R2));
      Geom2dAPI_InterCurveCurve circles(full1, full2, 1e-12 * m);
      for (int k = 1; k <= circles.NbPoints(); ++k) {
        const gp_Pnt2d p = circles.Point(k);
        for (const GenArc* a : {&a1, &a2})
          if (std::hypot(p.X() - a->px, p.Y() - a->py) < margin || std::hypot(p.X() - a->qx, p.Y() - a->qy) < margin)
            nearEnd = true;
      }
      if (nearEnd) {
        ++t.skipped;
        continue;
      }
      Set1D set;
      const bool said = o1.arc.CalcIntersection(o2.arc, set);
      const testutil::SetPlaces got = testutil::ListSetPlaces(set);
      EXPECT_EQ(said, !got.points.empty()) << Where(f, i);
      if (!got.lines.empty() || static_cast<int>(got.points.size()) != occ.NbPoints()) {
        ++t.disagree;
        ADD_FAILURE() << "arc-arc: " << got.points.size() << " points, Open CASCADE " << occ.NbPoints() << " at "
                      << Where(f, i);
        continue;
      }
      ++t.agree;
      // Rounding moves a crossing along the circles by about 1 / sin of the
      // angle at which they cross.
      const double cosCross = std::clamp((R1 * R1 + R2 * R2 - dc * dc) / (2 * R1 * R2), -1.0, 1.0);
      const double sinCross = std::max(std::sqrt(1 - cosCross * cosCross), 1e-4);
      const double tol = 1e3 * kEps * m / sinCross;
      for (const Point2D& p : got.points) {
        double err = 1e300;
        for (int k = 1; k <= occ.NbPoints(); ++k) err = std::min(err, Dist(p, occ.Point(k).X(), occ.Point(k).Y()));
        t.Error(err, tol);
        EXPECT_LE(err, tol) << Where(f, i);
      }
    }
  }
  t.Print();
  EXPECT_EQ(t.disagree, 0);
  EXPECT_GT(t.agree, 2000);
}

// Arcs of one circle: the common sub-arc as one line place, against Open
// CASCADE's common segment of the two trimmed circles.
TEST(ExactPlaceIntersections, ArcsOfOneCircleAgreeWithOpenCascade) {
  Generator g(4);
  Tally t{"arcs of one circle"};
  for (const Frame& f : FarFrames()) {
    for (int i = 0; i < kPerFrame; ++i) {
      const double cx = f.X(g.U(-1, 1)), cy = f.Y(g.U(-1, 1));
      const double r = f.s * g.U(0.3, 2.0);
      // Together less than a turn, so that what is common is one sub-arc.
      const double w1 = Sweep(g, 3.8);
      const double w2 = (g.Coin() ? 1 : -1) * g.U(0.3, 2 * TUL_PI - 0.3 - std::fabs(w1));
      const double a0 = g.U(-3.1, 3.1);
      const double b0 = a0 + g.U(-4, 4);
      const GenArc a1(cx, cy, r, a0, w1);
      const GenArc a2(cx, cy, r, b0, w2);
      OwnArc o1(a1.px, a1.py, a1.qx, a1.qy, a1.k);
      OwnArc o2(a2.px, a2.py, a2.qx, a2.qy, a2.k);
      a1.Build(o1.arc);
      a2.Build(o2.arc);
      ++t.cases;
      const double m = Mag({cx, cy}) + r;
      const double margin = 1e-6 * r + 1e4 * kEps * m;
      // Both on the first arc's circle, so that Open CASCADE sees one
      // circle whatever the rounding of the second arc's centre.
      const Point2D c1 = o1.arc.GetCentre();
      const double r1 = std::fabs(1 / o1.arc.GetCurvature());
      Geom2dAPI_InterCurveCurve occ(ToOcc(o1.arc, &c1, r1), ToOcc(o2.arc, &c1, r1), 1e-9 * r);
      // Ends of one arc near the ends of the other make the common part a
      // point or undecided.
      bool nearEnds = false;
      for (const GenArc* a : {&a1})
        for (const GenArc* b : {&a2})
          for (const auto& [ux, uy] : {std::pair{a->px, a->py}, std::pair{a->qx, a->qy}})
            for (const auto& [vx, vy] : {std::pair{b->px, b->py}, std::pair{b->qx, b->qy}})
              if (std::hypot(ux - vx, uy - vy) < margin) nearEnds = true;
      if (nearEnds) {
        ++t.skipped;
        continue;
      }
      Set1D set;
      const bool said = o1.arc.CalcIntersection(o2.arc, set);
      const testutil::SetPlaces got = testutil::ListSetPlaces(set);
      EXPECT_EQ(said, !got.lines.empty()) << Where(f, i);
      if (!got.points.empty() || static_cast<int>(got.lines.size()) != occ.NbSegments()) {
        ++t.disagree;
        ADD_FAILURE() << "one circle: " << got.lines.size() << " pieces, Open CASCADE " << occ.NbSegments()
                      << " segments, " << occ.NbPoints() << " points at " << Where(f, i);
        continue;
      }
      ++t.agree;
      if (got.lines.empty()) continue;
      Handle(Geom2d_Curve) s1, s2;
      occ.Segment(1, s1, s2);
      const gp_Pnt2d u = s1->Value(s1->FirstParameter()), v = s1->Value(s1->LastParameter());
      const MLine& piece = *got.lines[0];
      ASSERT_TRUE(testutil::IsArc(&piece));
      const double err = std::min(std::max(Dist(*piece.GetP(), u.X(), u.Y()), Dist(*piece.GetQ(), v.X(), v.Y())),
                                  std::max(Dist(*piece.GetP(), v.X(), v.Y()), Dist(*piece.GetQ(), u.X(), u.Y())));
      const double tol = 1e-8 * r + 1e3 * kEps * m;
      t.Error(err, tol);
      EXPECT_LE(err, tol) << Where(f, i);
      // The piece lies on the circle and runs as this arc does.
      Point2D mid;
      const_cast<MLine&>(piece).GetPoint(0.5, mid);
      EXPECT_NEAR(std::hypot(mid.m_x - o1.arc.GetCentre().m_x, mid.m_y - o1.arc.GetCentre().m_y), r, tol) << Where(f, i);
      EXPECT_GT(const_cast<MLine&>(piece).GetCurvature() * o1.arc.GetCurvature(), 0.0) << Where(f, i);
    }
  }
  t.Print();
  EXPECT_EQ(t.disagree, 0);
  EXPECT_GT(t.agree, 1000);
}
