// Checks of convex divisions shared by the polygon tests: areas taken about
// a reference point (so that far from the origin the products do not
// cancel), convexity of a piece, the point strip of a vertex list and the
// list that owns the pieces; for unbounded regions (points at infinity,
// open strips) a finite drawing of the region clipped to a box, so that
// areas and convexity can be compared inside the box.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/base/Point2D.h"
#include "geometry/base/VynPtrList.h"
#include "geometry/networks/TulPolygon.h"
#include "geometry/strips/MLineStrip.h"

namespace testutil {

using Pt = std::pair<double, double>;

inline std::vector<Pt> Vertices(const Ovo::MLineStrip& s) {
  std::vector<Pt> out;
  const auto& c = s.GetConnectors();
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) {
    const Ovo::Point2D* p = c.GetNext(pos);
    out.emplace_back(p->m_x, p->m_y);
  }
  return out;
}

// Signed area (positive counter-clockwise) about the first vertex.
inline double SignedArea(const std::vector<Pt>& v) {
  double a = 0.0;
  for (size_t i = 1; i + 1 < v.size(); ++i) {
    a += (v[i].first - v[0].first) * (v[i + 1].second - v[0].second) -
         (v[i].second - v[0].second) * (v[i + 1].first - v[0].first);
  }
  return a / 2.0;
}

// No right turn anywhere, up to rounding of the sine of the turn.
inline bool IsConvexCcw(const std::vector<Pt>& v, double slack = 1e-9) {
  const size_t n = v.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const Pt& a = v[i];
    const Pt& b = v[(i + 1) % n];
    const Pt& c = v[(i + 2) % n];
    const double ux = b.first - a.first, uy = b.second - a.second;
    const double wx = c.first - b.first, wy = c.second - b.second;
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    if (lu == 0.0 || lw == 0.0) continue;
    if ((ux * wy - uy * wx) / (lu * lw) < -slack) return false;
  }
  return true;
}

// The closed point strip through the vertices.
inline void FillStrip(Ovo::MLineStrip& s, const std::vector<Pt>& v) {
  for (const Pt& p : v) s.AddPointNoLine(p.first, p.second);
  s.SetClosed(Ovo::eTriYes);
}

// A point of a strip: coordinates, or a direction for a point at infinity.
struct RayPt {
  double x, y;
  bool infinite;
};

inline std::vector<RayPt> RayVertices(const Ovo::MLineStrip& s) {
  std::vector<RayPt> out;
  const auto& c = s.GetConnectors();
  for (POSITION pos = c.GetHeadPosition(); pos != nullptr;) {
    const Ovo::Point2D* p = c.GetNext(pos);
    out.push_back({p->m_x, p->m_y, p->IsInfinite()});
  }
  return out;
}

// The closed form of an open chain: it comes from infinity along its first
// side and leaves along its last one.
inline std::vector<RayPt> CloseOpenChain(std::vector<RayPt> v) {
  if (v.size() < 2) return v;
  auto dir = [](const RayPt& a, const RayPt& b) {
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    return RayPt{(b.x - a.x) / l, (b.y - a.y) / l, true};
  };
  const RayPt in = dir(v[1], v[0]);
  const RayPt out = dir(v[v.size() - 2], v.back());
  v.insert(v.begin(), in);
  v.push_back(out);
  return v;
}

// The region on the left of a closed boundary with points at infinity,
// drawn with each ray `reach` long and the arc at infinity (counter
// clockwise between two points at infinity in a row) on a circle of radius
// 2 reach about c. Inside a box of half size well below reach about c
// the drawing is the region.
inline std::vector<Pt> FiniteDrawing(const std::vector<RayPt>& v, Pt c, double reach) {
  std::vector<Pt> out;
  const size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    const RayPt& p = v[i];
    if (!p.infinite) {
      out.emplace_back(p.x, p.y);
      continue;
    }
    const RayPt& a = v[(i + n - 1) % n];
    const RayPt& b = v[(i + 1) % n];
    if (!a.infinite) out.emplace_back(a.x + reach * p.x, a.y + reach * p.y);
    if (b.infinite) {
      const double from = std::atan2(p.y, p.x);
      double sweep = std::atan2(b.y, b.x) - from;
      while (sweep < 0) sweep += 2 * M_PI;
      // Directions equal up to rounding (parallel rays) bound no sector.
      if (sweep > 2 * M_PI - 1e-9) sweep = 0;
      const int k = 64;
      for (int j = 0; j <= k; ++j) {
        const double t = from + sweep * j / k;
        out.emplace_back(c.first + 2 * reach * std::cos(t), c.second + 2 * reach * std::sin(t));
      }
    } else {
      out.emplace_back(b.x + reach * p.x, b.y + reach * p.y);
    }
  }
  return out;
}

// The polygon clipped to the box [lo, hi] (Sutherland-Hodgman; a polygon
// that is not convex may keep edges along the box, which add no area).
inline std::vector<Pt> ClipToBox(std::vector<Pt> v, Pt lo, Pt hi) {
  for (int side = 0; side < 4 && !v.empty(); ++side) {
    auto inside = [&](const Pt& p) {
      switch (side) {
        case 0: return p.first >= lo.first;
        case 1: return p.first <= hi.first;
        case 2: return p.second >= lo.second;
        default: return p.second <= hi.second;
      }
    };
    auto cross = [&](const Pt& a, const Pt& b) {
      const bool onX = side < 2;
      const double at = side == 0 ? lo.first : side == 1 ? hi.first : side == 2 ? lo.second : hi.second;
      const double t = onX ? (at - a.first) / (b.first - a.first) : (at - a.second) / (b.second - a.second);
      return onX ? Pt{at, a.second + t * (b.second - a.second)} : Pt{a.first + t * (b.first - a.first), at};
    };
    std::vector<Pt> next;
    for (size_t i = 0; i < v.size(); ++i) {
      const Pt& a = v[i];
      const Pt& b = v[(i + 1) % v.size()];
      if (inside(b)) {
        if (!inside(a)) next.push_back(cross(a, b));
        next.push_back(b);
      } else if (inside(a)) {
        next.push_back(cross(a, b));
      }
    }
    v = std::move(next);
  }
  return v;
}

// A list of division pieces that frees what it holds.
struct Pieces : Ovo::VynPtrListBase2<Ovo::TulPolygon> {
  ~Pieces() override {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
    RemoveAll();
  }
};

}  // namespace testutil
