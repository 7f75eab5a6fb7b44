# Sources of the geometric layer: one list per folder, sorted, with the tests
# of that folder beside it. Paths are relative to tulag64/.

# base/: elements, points and vectors, affine maps, ranges and boxes,
# rectangle records, colours, appearances and line styles, the library state,
# dumps and the error stack.
list(APPEND TULAG64_SOURCES
  geometry/base/Appearance.cpp
  geometry/base/Color.cpp
  geometry/base/DumpSection.cpp
  geometry/base/Elemt.cpp
  geometry/base/ErrorStack.cpp
  geometry/base/GeometryException.cpp
  geometry/base/LibState.cpp
  geometry/base/LineStyle.cpp
  geometry/base/MapAffine2D.cpp
  geometry/base/ObjectData.cpp
  geometry/base/Ovo2d.cpp
  geometry/base/Point2D.cpp
  geometry/base/Point2DRange.cpp
  geometry/base/PointList.cpp
  geometry/base/RangeR12D.cpp
  geometry/base/Rect.cpp
  geometry/base/RefManager.cpp
  geometry/base/VynPtrList.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/appearance_test.cpp
  tests/color_test.cpp
  tests/elemt_test.cpp
  tests/geometry_exception_test.cpp
  tests/libstate_test.cpp
  tests/persistence_test.cpp
  tests/point2d_test.cpp
  tests/pointlist_test.cpp
  tests/ptrlist_test.cpp
  tests/ranges_test.cpp
  tests/vectors_test.cpp)

# lines/: infinite lines and light segments, frames, line elements, straight
# segments, nearest pairs, free-form and sampled lines.
list(APPEND TULAG64_SOURCES
  geometry/lines/BiNear2DSet.cpp
  geometry/lines/Frame2D.cpp
  geometry/lines/Line2D.cpp
  geometry/lines/LineElem.cpp
  geometry/lines/LineFreeForm.cpp
  geometry/lines/LineVal.cpp
  geometry/lines/Lineal2D.cpp
  geometry/lines/Lineal2DLines.cpp
  geometry/lines/MLine.cpp
  geometry/lines/MLineEx.cpp
  geometry/lines/MLineGeometry.cpp
  geometry/lines/MLineModify.cpp
  geometry/lines/Point2DInfo.cpp
  geometry/lines/RangeR12DSides.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/freeform_test.cpp
  tests/lineal_test.cpp
  tests/lines_bridge_test.cpp
  tests/mline_location_test.cpp
  tests/mline_modify_test.cpp
  tests/mline_test.cpp)

# arcs/: arcs, circles, the two kinds of line element, boxes of arcs and
# polar sectors, what rectangles and light lines answer as circles.
list(APPEND TULAG64_SOURCES
  geometry/arcs/ArcBoxes.cpp
  geometry/arcs/Circle2D.cpp
  geometry/arcs/Corner2D.cpp
  geometry/arcs/LineKinds.cpp
  geometry/arcs/Lineal2DCircles.cpp
  geometry/arcs/MArc.cpp
  geometry/arcs/MArcConnectorLine.cpp
  geometry/arcs/MArcGeometry.cpp
  geometry/arcs/MArcLocation.cpp
  geometry/arcs/MArcModify.cpp
  geometry/arcs/MArcRanges.cpp
  geometry/arcs/RectArcs.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/arc_connector_line_test.cpp
  tests/arc_modify_test.cpp
  tests/arc_ranges_boxes_test.cpp
  tests/arc_test.cpp
  tests/circle_test.cpp
  tests/corner_test.cpp
  tests/failed_load_test.cpp
  tests/geometry_scale_test.cpp)

# strips/: strip templates, line strips and pairs, the strip builder.
list(APPEND TULAG64_SOURCES
  geometry/strips/Corner2DStrip.cpp
  geometry/strips/LineStripLineIntersContext.cpp
  geometry/strips/LinesIntersInfo.cpp
  geometry/strips/MArcIntersect.cpp
  geometry/strips/MLineIntersect.cpp
  geometry/strips/MLinePair.cpp
  geometry/strips/MLineStrip.cpp
  geometry/strips/MLineStripEdit.cpp
  geometry/strips/MLineStripLocation.cpp
  geometry/strips/MLineStripSearch.cpp
  geometry/strips/MLineStripShape.cpp
  geometry/strips/MLineStripXml.cpp
  geometry/strips/PointArrayDump.cpp
  geometry/strips/RangeOnStrip.cpp
  geometry/strips/StripPointProxy2D.cpp
  geometry/strips/StripPosn.cpp
  geometry/strips/StripStripIntersContext.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/arc_queries_test.cpp
  tests/intersection_records_test.cpp
  tests/mlinestrip_shape_test.cpp
  tests/mlinestrip_test.cpp
  tests/strip_builder_test.cpp
  tests/strip_edit_test.cpp
  tests/strip_line_lists_test.cpp
  tests/strip_line_walk_test.cpp
  tests/strip_location_test.cpp
  tests/strip_positions_test.cpp
  tests/strip_search_test.cpp
  tests/strip_template_test.cpp)

# networks/: node records and near-point pairs, line networks with their
# editing and clean-up, areas and polygons with their convex division,
# oriented objects and capsules, ellipses, selections (with the pick records
# a strip lists at a point), the quadratic solver.
list(APPEND TULAG64_SOURCES
  geometry/networks/Area.cpp
  geometry/networks/BiNearSet.cpp
  geometry/networks/Capsule2D.cpp
  geometry/networks/Ellipse.cpp
  geometry/networks/NetworkMLine.cpp
  geometry/networks/NetworkMLineCleaner.cpp
  geometry/networks/NetworkMLineEdit.cpp
  geometry/networks/NetworkMLineQueries.cpp
  geometry/networks/NodeRecordLines.cpp
  geometry/networks/Place.cpp
  geometry/networks/PlaceIntersections.cpp
  geometry/networks/PlaceRegions.cpp
  geometry/networks/Point2DEx.cpp
  geometry/networks/PointSet.cpp
  geometry/networks/PointSetStrips.cpp
  geometry/networks/PolygonTesselator.cpp
  geometry/networks/Selection.cpp
  geometry/networks/Solver.cpp
  geometry/networks/StripSelection.cpp
  geometry/networks/TulPolygon.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/area_test.cpp
  tests/capsule_test.cpp
  tests/convex_decomposition_test.cpp
  tests/ellipse_test.cpp
  tests/near_pairs_test.cpp
  tests/network_edit_test.cpp
  tests/network_test.cpp
  tests/node_records_test.cpp
  tests/place_pieces_test.cpp
  tests/place_test.cpp
  tests/point_set_test.cpp
  tests/polygon_test.cpp
  tests/selection_test.cpp
  tests/solver_test.cpp)

# grids/: cell grids and element grids, buffered meshes, point arrays and the
# unit quad.
list(APPEND TULAG64_SOURCES
  geometry/grids/Grid2D.cpp
  geometry/grids/Grid2DDword.cpp
  geometry/grids/GridElem.cpp
  geometry/grids/Mesh2Df.cpp
  geometry/grids/MeshBufferedBase.cpp
  geometry/grids/PointArray2D.cpp
  geometry/grids/RectTriangleUsers.cpp
  geometry/grids/Rectangle.cpp
  geometry/grids/Tri2DPoint.cpp
  geometry/grids/Triangle2D.cpp
  geometry/grids/UniQuad.cpp)
list(APPEND TULAG64_TEST_SOURCES
  tests/grid_cells_test.cpp
  tests/grid_elem_test.cpp
  tests/mesh_test.cpp
  tests/pointarray_test.cpp
  tests/rectangle_test.cpp
  tests/tri_location_test.cpp
  tests/triangle_cover_test.cpp
  tests/triangle_test.cpp
  tests/uniquad_test.cpp)
