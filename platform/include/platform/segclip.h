// Clipping of a segment to an axis-parallel box (Liang-Barsky), shared by the
// device contexts and the render context. A segment runs from (x0, y0) to
// (x0 + dx, y0 + dy) and its points are (x0 + t dx, y0 + t dy), t in [0, 1].
// The box [xmin, xmax] x [ymin, ymax] is closed. A segment parallel to a side
// and outside it, or not reaching the box, gives no part. Callers pass finite
// values whose differences are finite (scale them first if they may not be).
#pragma once

namespace ovo {

// The parameters t0 <= t1 of the part of the segment inside the box; false,
// t0 and t1 left as they were, when no part lies inside.
inline bool ClipSegmentParams(double x0, double y0, double dx, double dy, double xmin, double ymin, double xmax,
                              double ymax, double& t0, double& t1) {
  double lo = 0.0, hi = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > hi) return false;
      if (t > lo) lo = t;
    } else {
      if (t < lo) return false;
      if (t < hi) hi = t;
    }
  }
  t0 = lo;
  t1 = hi;
  return true;
}

// The segment from (x0, y0) to (x1, y1) cut to its part inside the box, both
// ends moved; false, the ends unchanged, when no part lies inside.
inline bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin, double xmax,
                        double ymax) {
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0.0, t1 = 1.0;
  if (!ClipSegmentParams(x0, y0, dx, dy, xmin, ymin, xmax, ymax, t0, t1)) return false;
  const double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = nx0;
  y0 = ny0;
  return true;
}

}  // namespace ovo
