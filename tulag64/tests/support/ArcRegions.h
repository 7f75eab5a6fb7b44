// Regions bounded by segments and circular arcs, described independently of
// the library so that the same drawing feeds our point sets and outside
// peers: a loop is a list of vertices, each with the curvature of the edge
// that leaves it (0 straight; > 0 the shorter arc turning counter-clockwise
// about its centre, < 0 clockwise, as MArc). Outer loops and holes are all
// counter-clockwise here; peers that want clockwise holes reverse them.
//
// Also: our regions built from a description (a Place2D whose loops the
// caller hands to a point set), the exact measure of such a description
// and of our regions (shoelace of the chords plus each arc's circular
// segment), and the shapes of the Boolean tables and the union benchmark.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "geometry/arcs/MArc.h"
#include "geometry/lines/MLine.h"
#include "geometry/networks/Area.h"
#include "geometry/networks/Place.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Frames.h"

namespace testutil {

struct ArcVertex {
  double x, y, k;  // the vertex, the curvature of the edge leaving it
};
using ArcLoop = std::vector<ArcVertex>;

struct ArcRegion {
  ArcLoop outer;
  std::vector<ArcLoop> holes;
};

// The loop through a frame: coordinates mapped, curvatures divided by the
// scale.
inline ArcLoop MapLoop(const ArcLoop& l, const Frame& f) {
  ArcLoop out;
  for (const ArcVertex& v : l) out.push_back({f.X(v.x), f.Y(v.y), v.k / f.s});
  return out;
}

inline ArcRegion MapRegion(const ArcRegion& r, const Frame& f) {
  ArcRegion out{MapLoop(r.outer, f), {}};
  for (const ArcLoop& h : r.holes) out.holes.push_back(MapLoop(h, f));
  return out;
}

// The same boundary the other way round.
inline ArcLoop ReverseLoop(const ArcLoop& l) {
  ArcLoop out;
  const size_t n = l.size();
  for (size_t i = 0; i < n; ++i) {
    const ArcVertex& v = l[(n - i) % n];
    const ArcVertex& edge = l[(2 * n - i - 1) % n];  // the edge arriving at v
    out.push_back({v.x, v.y, -edge.k});
  }
  return out;
}

// The geometry of the edge from a to b with curvature k: the centre and the
// middle of the arc (the chord's middle for a straight edge), the radius
// and the swept angle (0 for a straight edge).
struct EdgeArc {
  double cx, cy, mx, my, r, theta;
};

inline EdgeArc ArcOf(const ArcVertex& a, const ArcVertex& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double d = std::hypot(dx, dy);
  const double hx = (a.x + b.x) / 2, hy = (a.y + b.y) / 2;
  if (a.k == 0.0 || d == 0.0) return {hx, hy, hx, hy, 0.0, 0.0};
  const double r = 1.0 / std::fabs(a.k);
  const double sgn = a.k > 0 ? 1.0 : -1.0;
  const double h = std::sqrt(std::fmax(r * r - d * d / 4, 0.0));
  const double nx = -dy / d, ny = dx / d;  // left of the chord
  const double cx = hx + sgn * h * nx, cy = hy + sgn * h * ny;
  const double mx = cx - sgn * r * nx, my = cy - sgn * r * ny;
  const double theta = 2.0 * std::asin(std::fmin(1.0, d / (2 * r)));
  return {cx, cy, mx, my, r, theta};
}

// The signed area of the piece between a chord and its arc: positive for a
// counter-clockwise arc, which bulges to the right of its way.
inline double SegmentArea(double r, double theta, double k) {
  if (k == 0.0) return 0.0;
  const double s = r * r / 2 * (theta - std::sin(theta));
  return k > 0 ? s : -s;
}

// The shoelace term of the chord p-q, taken about (ox, oy) so that
// drawings far from the origin keep their digits.
inline double ChordTerm(double px, double py, double qx, double qy, double ox, double oy) {
  return ((px - ox) * (qy - oy) - (qx - ox) * (py - oy)) / 2;
}

// Signed area of a described loop (counter-clockwise positive).
inline double LoopArea(const ArcLoop& l) {
  double a = 0.0;
  for (size_t i = 0; i < l.size(); ++i) {
    const ArcVertex& p = l[i];
    const ArcVertex& q = l[(i + 1) % l.size()];
    a += ChordTerm(p.x, p.y, q.x, q.y, l[0].x, l[0].y);
    const EdgeArc e = ArcOf(p, q);
    a += SegmentArea(e.r, e.theta, p.k);
  }
  return a;
}

inline double RegionArea(const ArcRegion& r) {
  double a = std::fabs(LoopArea(r.outer));
  for (const ArcLoop& h : r.holes) a -= std::fabs(LoopArea(h));
  return a;
}

// Signed area of one of our loops, the same way from its elements.
inline double StripArea(Ovo::MLineStrip& s) {
  double a = 0.0;
  if (s.GetCount() == 0) return a;
  const Ovo::Point2D o = *s.GetHead()->GetP();
  for (POSITION pos = s.GetHeadPosition(); pos != nullptr;) {
    Ovo::MLine* e = s.GetNext(pos);
    const Ovo::Point2D& p = *e->GetP();
    const Ovo::Point2D& q = *e->GetQ();
    a += ChordTerm(p.m_x, p.m_y, q.m_x, q.m_y, o.m_x, o.m_y);
    const double k = e->IsStraight() ? 0.0 : e->GetCurvature();
    if (k == 0.0) continue;
    const EdgeArc arc = ArcOf({p.m_x, p.m_y, k}, {q.m_x, q.m_y, 0});
    a += SegmentArea(arc.r, std::fabs(e->GetCentralAngle()), k);
  }
  return a;
}

inline double AreaOf(Ovo::Area& area) {
  double a = std::fabs(StripArea(area));
  for (INT_PTR i = 0; i < area.GetHoles().GetSize(); ++i) a -= std::fabs(StripArea(*area.GetHoles().GetAt(i)));
  return a;
}

// A closed strip of new elements over new points (the caller's, or the
// point set's it is handed to).
inline void BuildLoop(const ArcLoop& l, Ovo::MLineStrip& s) {
  std::vector<Ovo::Point2D*> pts;
  for (const ArcVertex& v : l) pts.push_back(new Ovo::Point2D(v.x, v.y));
  for (size_t i = 0; i < l.size(); ++i) {
    Ovo::MLine* e = nullptr;
    if (l[i].k == 0.0) {
      e = new Ovo::MLine(Ovo::eLineCreateNone);
    } else {
      auto* arc = new Ovo::MArc(Ovo::eLineCreateNone);
      arc->SetP(pts[i]);
      arc->SetQ(pts[(i + 1) % pts.size()]);
      arc->SetCurv(l[i].k, false);
      e = arc;
    }
    e->SetP(pts[i]);
    e->SetQ(pts[(i + 1) % pts.size()]);
    e->Init();
    s.AddElem(e, true);
  }
  s.SetClosed(Ovo::eTriYes);
}

// A region place over new loops; a point set that takes the place takes
// the loops too.
inline Ovo::Place2D* NewRegion(const ArcRegion& r) {
  auto* place = new Ovo::Place2D;
  Ovo::Area& area = place->GetArea();
  BuildLoop(r.outer, area);
  for (const ArcLoop& h : r.holes) {
    auto* s = new Ovo::MLineStrip;
    BuildLoop(h, *s);
    area.GetHoles().Add(s);
  }
  return place;
}

// ---- shapes (unit drawings, counter-clockwise)

inline ArcLoop Box(double x0, double y0, double x1, double y1) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
}

// A box with all four corners rounded by radius r (0 < r < half the
// smaller side).
inline ArcLoop RoundedBox(double x0, double y0, double x1, double y1, double r) {
  const double k = 1.0 / r;
  return {{x0 + r, y0, 0},  {x1 - r, y0, k}, {x1, y0 + r, 0}, {x1, y1 - r, k},
          {x1 - r, y1, 0},  {x0 + r, y1, k}, {x0, y1 - r, 0}, {x0, y0 + r, k}};
}

// A box whose top-right corner is rounded by radius r.
inline ArcLoop BoxRoundedCorner(double x0, double y0, double x1, double y1, double r) {
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1 - r, 1.0 / r}, {x1 - r, y1, 0}, {x0, y1, 0}};
}

// A circle about (cx, cy) as two arcs whose radius lies a millionth over the
// half chord, so that both initialise at every scale.
inline ArcLoop Circle(double cx, double cy, double r) {
  const double k = 1.0 / (r * (1.0 + 1e-6));
  return {{cx + r, cy, k}, {cx - r, cy, k}};
}

// A slot: two half discs joined by straight sides, horizontal from x0 to x1
// (centres) with half width r.
inline ArcLoop Slot(double x0, double x1, double y, double r) {
  const double k = 1.0 / (r * (1.0 + 1e-6));
  return {{x0, y - r, 0}, {x1, y - r, k}, {x1, y + r, 0}, {x0, y + r, k}};
}

// An L shape (legs of width w, outer size s) with its inner corner filleted
// by radius f.
inline ArcLoop FilletedL(double x0, double y0, double s, double w, double f) {
  return {{x0, y0, 0},         {x0 + s, y0, 0},     {x0 + s, y0 + w, 0}, {x0 + w + f, y0 + w, -1.0 / f},
          {x0 + w, y0 + w + f, 0}, {x0 + w, y0 + s, 0}, {x0, y0 + s, 0}};
}

// N seeded shapes with arcs for the union benchmark: rounded boxes, slots,
// filleted L shapes and circles of size about 1 on a jittered grid whose
// spacing makes each shape overlap its neighbours by roughly 30 to 70 % of
// its width.
inline std::vector<ArcRegion> UnionShapes(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> jitter(-0.1, 0.1), size(0.9, 1.1);
  const int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  const double pitch = 0.5;  // neighbours overlap by about half a width
  std::vector<ArcRegion> out;
  for (int i = 0; i < n; ++i) {
    const double x = (i % cols) * pitch + jitter(rng), y = (i / cols) * pitch + jitter(rng);
    const double s = size(rng);
    switch (i % 4) {
      case 0:
        out.push_back({RoundedBox(x, y, x + s, y + 0.8 * s, 0.2 * s), {}});
        break;
      case 1:
        out.push_back({Slot(x + 0.3 * s, x + 0.9 * s, y + 0.4 * s, 0.3 * s), {}});
        break;
      case 2:
        out.push_back({FilletedL(x, y, s, 0.4 * s, 0.15 * s), {}});
        break;
      default:
        out.push_back({Circle(x + 0.5 * s, y + 0.5 * s, 0.5 * s), {}});
        break;
    }
  }
  return out;
}

}  // namespace testutil
