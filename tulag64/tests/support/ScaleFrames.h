// Scale frames for geometric tables: every table is checked from small to
// large drawings (1e-3 to 1e6) and far off the origin, with a comparison
// tolerance that follows the coordinates.
#pragma once

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace ovotest {

struct ScaleFrame {
  double s = 1.0;
  double ox = 0.0;
  double oy = 0.0;
  double X(double x) const { return ox + s * x; }
  double Y(double y) const { return oy + s * y; }
  // A few ulp of the largest coordinate involved.
  double Tol(double extent = 8) const { return 1e-13 * std::max(std::fabs(ox) + std::fabs(oy), extent * s); }
  std::string Name() const {
    return "scale " + std::to_string(s) + " offset (" + std::to_string(ox) + ", " + std::to_string(oy) + ")";
  }
};

// Scales 1e-3, 1, 1e3, 1e6, each at offsets 0 and 1e6.
inline std::vector<ScaleFrame> ScaleFrames() {
  std::vector<ScaleFrame> out;
  for (double s : {1e-3, 1.0, 1e3, 1e6}) {
    out.push_back({s, 0.0, 0.0});
    out.push_back({s, 1e6, -1e6});
  }
  return out;
}

inline void PrintTo(const ScaleFrame& f, std::ostream* os) { *os << f.Name(); }

}  // namespace ovotest
