# Sources of the geometric layer, by folder. Paths are relative to tulag64/.
list(APPEND TULAG64_SOURCES
  geometry/base/GeometryException.cpp
  geometry/base/RefManager.cpp
  geometry/base/Elemt.cpp
  geometry/base/ObjectData.cpp
  geometry/base/Color.cpp
  geometry/base/LibState.cpp
  geometry/base/DumpSection.cpp
  geometry/base/VynPtrList.cpp
  geometry/base/PointList.cpp
  geometry/base/LibInit.cpp
  geometry/base/Ovo2d.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/geometry_exception_test.cpp
  tests/elemt_test.cpp
  tests/color_test.cpp
  tests/libstate_test.cpp
  tests/persistence_test.cpp
  tests/ptrlist_test.cpp
  tests/pointlist_test.cpp
  tests/support/FakeControl.cpp
  tests/vectors_test.cpp)

# grids/
list(APPEND TULAG64_SOURCES
  geometry/grids/MeshBufferedBase.cpp
  geometry/grids/Mesh2Df.cpp
  geometry/grids/UniQuad.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/mesh_test.cpp
  tests/uniquad_test.cpp)

# base/: points
list(APPEND TULAG64_SOURCES
  geometry/base/Point2D.cpp
  geometry/base/Point2DRange.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/point2d_test.cpp)

# base/: frames and affine maps; lines/: infinite lines and light segments
list(APPEND TULAG64_SOURCES
  geometry/base/Frame2D.cpp
  geometry/base/MapAffine2D.cpp
  geometry/lines/Lineal2D.cpp
  geometry/lines/Point2DInfo.cpp
  geometry/lines/Lineal2DLines.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/lineal_test.cpp)

# lines/: line element and straight segment; networks/: nearest pair
list(APPEND TULAG64_SOURCES
  geometry/lines/LineElem.cpp
  geometry/lines/MLine.cpp
  geometry/lines/MLineGeometry.cpp
  geometry/networks/BiNear2DSet.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/mline_test.cpp
  tests/mline_location_test.cpp
  tests/lines_bridge_test.cpp)

# base/: boxes, 2D ranges and rectangle records
list(APPEND TULAG64_SOURCES
  geometry/base/RangeR12D.cpp
  geometry/base/Rect.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/ranges_test.cpp)

# base/: appearances and line styles, the error stack of the COM methods
list(APPEND TULAG64_SOURCES
  geometry/base/ErrorStack.cpp
  geometry/base/Appearance.cpp
  geometry/base/LineStyle.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/appearance_test.cpp)

# networks/: oriented objects and capsules
list(APPEND TULAG64_SOURCES
  geometry/networks/Capsule2D.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/capsule_test.cpp)

# strips/: strip templates (headers only)
list(APPEND TULAG64_TEST_SOURCES
  tests/strip_template_test.cpp)

# arcs/: arc element, its geometry and its end ranges
list(APPEND TULAG64_SOURCES
  geometry/arcs/MArc.cpp
  geometry/arcs/MArcGeometry.cpp
  geometry/arcs/MArcRanges.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/arc_test.cpp)

# arcs/: circles
list(APPEND TULAG64_SOURCES
  geometry/arcs/Circle2D.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/circle_test.cpp)

# lines/: free-form and sampled lines
list(APPEND TULAG64_SOURCES
  geometry/lines/LineFreeForm.cpp
  geometry/lines/Line2D.cpp
  geometry/lines/LineVal.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/freeform_test.cpp)

# networks/: quadratic solver, integrals of 1/y along elements
list(APPEND TULAG64_SOURCES
  geometry/networks/Solver.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/solver_test.cpp)

# strips/: line strips, line pairs and the strip builder
list(APPEND TULAG64_SOURCES
  geometry/strips/MLineStrip.cpp
  geometry/strips/MLineStripXml.cpp
  geometry/strips/MLinePair.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/mlinestrip_test.cpp
  tests/builder_test.cpp)

# arcs/: connector ranges, boxes of arcs and polar sectors, the two kinds of
# line element
list(APPEND TULAG64_SOURCES
  geometry/arcs/LineKinds.cpp
  geometry/arcs/ArcBoxes.cpp)

list(APPEND TULAG64_TEST_SOURCES
  tests/arc_leftovers_test.cpp
  tests/failed_load_test.cpp)
