# Sources of the 2D scene: one list per folder, sorted, with the tests of that
# folder beside it. Paths are relative to tulag64/.

# scene/: geometry members that need both sibling folders of geometry/
# (networks and grids).
list(APPEND TULAG64_SOURCES
  scene/GeometryJoins.cpp
  scene/NetworkNearNodes.cpp
  scene/NetworkNodeGrid.cpp)

# com/: the point, colour, style, strip-element, arc, line, frame, ellipse,
# rectangle and point-array wrappers.
list(APPEND TULAG64_SOURCES
  scene/com/ArcOI.cpp
  scene/com/ColorOI.cpp
  scene/com/EllipseOI.cpp
  scene/com/Frame2dOI.cpp
  scene/com/LineStyleOI.cpp
  scene/com/Lineal2dOI.cpp
  scene/com/MLineOI.cpp
  scene/com/MLineStripOI.cpp
  scene/com/Point2DOI.cpp
  scene/com/PointArray2dOI.cpp
  scene/com/Range2DOI.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/comwrappers_test.cpp
  tests/line_wrappers_test.cpp
  tests/shape_wrappers_test.cpp
  tests/strip_wrappers_test.cpp)

# items/: scene item base, located, oriented, text and circle items, the
# line render style and the 2D model.
list(APPEND TULAG64_SOURCES
  scene/items/Model2D.cpp
  scene/items/Model2dBuilder.cpp
  scene/items/RenderStyleSceneItem2D.cpp
  scene/items/SceneItem2D.cpp
  scene/items/SceneItem2DLine.cpp
  scene/items/SceneItem2DMeasurement.cpp
  scene/items/SceneItem2DNetwork.cpp
  scene/items/SceneItem2DText.cpp
  scene/items/SceneItemCircle.cpp
  scene/items/SelectionLineItems.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/scene_items_test.cpp
  tests/scene_line_items_test.cpp
  tests/scene_measurement_test.cpp
  tests/scene_model_lines_test.cpp
  tests/scene_model_test.cpp)

# labels/: label rectangles and the free label arrangement.
list(APPEND TULAG64_SOURCES
  scene/labels/LabelArrangeAlg.cpp
  scene/labels/LabelArrangeFreeAlg.cpp
  scene/labels/LabelRect.cpp
  scene/labels/SmartRect.cpp
  scene/labels/SmartRectAlone.cpp
  scene/labels/SmartRectPlacement.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/label_arrange_test.cpp
  tests/label_contact_test.cpp
  tests/label_free_test.cpp
  tests/label_rect_test.cpp)

# outlines/: outline extraction from flat drawings and the circles a
# network holds as polygons.
list(APPEND TULAG64_SOURCES
  scene/outlines/Network2DAlgor.cpp
  scene/outlines/NetworkCircles.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/outline_test.cpp)

# records/: record tables, record arrays and record sets.
list(APPEND TULAG64_SOURCES
  scene/records/DataSet.cpp
  scene/records/PtrArrayOI.cpp
  scene/records/RecordSet.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/record_set_com_test.cpp
  tests/records_test.cpp)

# render/: the view transform and the GDI render context.
list(APPEND TULAG64_SOURCES
  scene/render/RC2D.cpp
  scene/render/RC2dBase.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/rc2d_test.cpp
  tests/rc2dbase_test.cpp)

# The render context draws through the GDI-shaped device contexts.
target_link_libraries(tulag64 PUBLIC ovogdi)
