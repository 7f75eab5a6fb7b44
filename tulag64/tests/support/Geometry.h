// Checks and fixtures of the geometry tests: a point compared within a
// tolerance, arcs and segments with ends of their own, a strip held on the
// stack, and (from the platform's test support) the scale-and-offset frames
// the tables run at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
#include "geometry/grids/Triangle2D.h"
#include "geometry/strips/MLineStrip.h"
#include "tests/support/Frames.h"

namespace testutil {

// p within tol of (x, y) on each coordinate; what names the case.
inline void ExpectPoint(const Ovo::Point2D& p, double x, double y, double tol, const std::string& what = "") {
  EXPECT_NEAR(p.m_x, x, tol) << what;
  EXPECT_NEAR(p.m_y, y, tol) << what;
}

// An arc that makes and owns its ends (freed with it): from p to q with
// curvature k (the shorter arc), not initialised.
struct OwnArc {
  OwnArc(double px, double py, double qx, double qy, double k) : arc(Ovo::eLineCreateOwned) {
    arc.SetP(px, py);
    arc.SetQ(qx, qy);
    arc.SetR(1.0 / k);
  }
  Ovo::MArc arc;
};

// A straight segment that makes and owns its ends (freed with it).
struct OwnLine {
  OwnLine(double px, double py, double qx, double qy) : line(Ovo::eLineCreateOwned) {
    line.SetP(px, py);
    line.SetQ(qx, qy);
  }
  Ovo::MLine line;
};

// A strip on the stack, cleared (elements and connectors freed) at the end.
struct HeldStrip {
  Ovo::MLineStrip s;
  ~HeldStrip() { s.ClearAll(); }
};

// A triangle over three points of its own (the triangle references them),
// placed through a frame.
struct OwnTriangle {
  Ovo::Point2D p[3];
  Ovo::Triangle2D t{&p[0], &p[1], &p[2]};
  OwnTriangle(const Frame& f, double x0, double y0, double x1, double y1, double x2, double y2)
      : p{{f.X(x0), f.Y(y0)}, {f.X(x1), f.Y(y1)}, {f.X(x2), f.Y(y2)}} {}
  OwnTriangle(double x0, double y0, double x1, double y1, double x2, double y2)
      : OwnTriangle(Frame{1, 0, 0}, x0, y0, x1, y1, x2, y2) {}
  // A copy's triangle would reference the source's points.
  OwnTriangle(const OwnTriangle&) = delete;
  OwnTriangle& operator=(const OwnTriangle&) = delete;
};

// The element is an arc.
inline bool IsArc(const Ovo::MLine* e) {
  using Ovo::MArc;
  return e->IsKindOf(RUNTIME_CLASS(MArc));
}

}  // namespace testutil
