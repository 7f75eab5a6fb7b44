// The benchmarks' projected models: a square grid of n solids (a box with a
// cylinder standing on top, testshapes::BoxWithCylinder, 60 apart), seen in
// a general view, and a plane that cuts the grid obliquely (the boxes of
// the near rows, the cylinders of the far ones).
#pragma once

#include <cmath>

#include "support/TestShapes.h"
#include "tulgme64/Model.h"
#include "tulmt64/Frame.h"

namespace benchgrid {

inline void Fill(Ovo::Model& m, int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i)
    m.AddEntity(new Ovo::Entity("s", new Ovo::BRepGeometry(testshapes::BoxWithCylinder(60.0 * (i % side),
                                                                                        60.0 * (i / side), 0))));
}

inline Ovo::Frame Eye() { return Ovo::Frame(Ovo::SMat(-500, -500, 800), Ovo::SMat(1, -1, 0), Ovo::SMat(1, 1, 2)); }

// Rising 3 along z per 100 along y from z = 10.
inline Ovo::Frame Plane() { return Ovo::Frame(Ovo::SMat(0, 0, 10), Ovo::SMat(1, 0, 0), Ovo::SMat(0, 1, 0.03)); }

}  // namespace benchgrid
