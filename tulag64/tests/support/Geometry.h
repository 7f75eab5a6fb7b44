// Checks and fixtures of the geometry tests: a point compared within a
// tolerance, arcs and segments with ends of their own, a strip held on the
// stack, and (from the platform's test support) the scale-and-offset frames
// the tables run at.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "geometry/arcs/MArc.h"
#include "geometry/base/Point2D.h"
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

// The element is an arc.
inline bool IsArc(const Ovo::MLine* e) {
  using Ovo::MArc;
  return e->IsKindOf(RUNTIME_CLASS(MArc));
}

}  // namespace testutil
