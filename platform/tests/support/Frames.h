// The scales and offsets that geometric tables run at. Tolerances of the
// geometry code are absolute, so a table is checked from small to large
// drawings and far from the origin: each case is mapped through every frame
// and compared with a tolerance that follows the coordinates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace testutil {

struct Frame {
  double s, ox, oy;  // scale, then offset
  double X(double x) const { return ox + s * x; }
  double Y(double y) const { return oy + s * y; }
  // Comparison tolerance: a few ulp of the largest coordinate involved, for
  // a case whose own coordinates reach extent.
  double Tol(double extent = 8) const { return 1e-13 * std::max(std::fabs(ox) + std::fabs(oy), extent * s); }
  // The largest coordinate of a unit drawing of the given extent.
  double Magnitude(double extent = 4.0) const { return std::max(std::fabs(ox), std::fabs(oy)) + extent * s; }
  // For messages.
  std::string Name() const {
    return "scale " + std::to_string(s) + " offset (" + std::to_string(ox) + ", " + std::to_string(oy) + ")";
  }
  // For test names: letters, digits and underscores ("scale_0_001_offset_0";
  // both offsets when they differ).
  std::string Id() const {
    char b[96];
    if (ox == oy)
      std::snprintf(b, sizeof b, "scale_%g_offset_%g", s, ox);
    else
      std::snprintf(b, sizeof b, "scale_%g_offset_%g_%g", s, ox, oy);
    std::string n(b);
    for (char& ch : n) {
      if (ch == '.') ch = '_';
      if (ch == '-') ch = 'm';
      if (ch == '+') ch = 'p';
    }
    return n;
  }
};

inline void PrintTo(const Frame& f, std::ostream* os) { *os << f.Id(); }

// Scales 1e-3 to 1e6, each at the origin, near it and 1e4 scales away.
inline std::vector<Frame> Frames() {
  std::vector<Frame> out;
  for (double s : {1e-3, 1.0, 1e3, 1e6}) {
    out.push_back({s, 0, 0});
    out.push_back({s, -3.25 * s, 1.5 * s});
    out.push_back({s, 1e4 * s, -1e4 * s});
  }
  return out;
}

// Scales 1e-3 to 1e6, each at the given offsets from the origin on both
// axes, whatever the scale: for code whose tolerances must hold at a fixed
// distance from the origin.
inline std::vector<Frame> FramesAt(std::initializer_list<double> offsets) {
  std::vector<Frame> out;
  for (double s : {1e-3, 1.0, 1e3, 1e6})
    for (double o : offsets) out.push_back({s, o, o});
  return out;
}

// Scales 1e-3 to 1e6, each at the origin and 1e5 away from it on both axes,
// whatever the scale.
inline std::vector<Frame> FarFrames() { return FramesAt({0.0, 1e5}); }

}  // namespace testutil
