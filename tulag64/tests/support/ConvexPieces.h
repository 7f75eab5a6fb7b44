// Checks of convex divisions shared by the polygon tests: areas taken about
// a reference point (so that far from the origin the products do not
// cancel), convexity of a piece, the point strip of a vertex list and the
// list that owns the pieces.
#pragma once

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

// A list of division pieces that frees what it holds.
struct Pieces : Ovo::VynPtrListBase2<Ovo::TulPolygon> {
  ~Pieces() override {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) delete GetNext(pos);
    RemoveAll();
  }
};

}  // namespace testutil
