// What the model's 2D drawings (the hidden-line projection, the section by
// a plane) share: the placed shapes of a model's B-Rep entities, the
// lengths that follow the model's size, the discretisation of edges that
// lie in a frame's plane into a line network with shared end nodes, and
// the filling of a 2D scene with one network item per entity.
//
// Coordinates: edges handed to AddPlaneEdges are already in the frame's
// coordinates; their x and y become the network's, z is dropped.
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <functional>
#include <vector>

#include "geometry/networks/NetworkMLine.h"
#include "tulbl64/ovons.h"
#include "tulgme64/Model.h"

OVO_NAMESPACE_BEGIN

class BRepGeometry;

// A B-Rep entity's shape placed in model coordinates by the frames of the
// entity and its ancestors.
struct PlacedShape {
  Entity* entity = nullptr;  // not counted
  TopoDS_Shape shape;
};

// Calls visit for every entity with a B-Rep geometry whose shape is not
// null, depth first in model order, with the placement of its shape in
// model coordinates. With visibleOnly an invisible entity and everything
// below it are passed over.
using BRepVisitor = std::function<void(Entity* entity, BRepGeometry* geometry, const gp_Trsf& placement)>;
void VisitBRepEntities(const Model& model, bool visibleOnly, const BRepVisitor& visit);

// The visible B-Rep entities' placed shapes, appended to out.
void CollectPlacedShapes(const Model& model, std::vector<PlacedShape>& out);

// The chord deviation of the discretisation (1e-3 of the size, the
// diagonal of the shapes' box), the distance within which edge ends are one
// node (1e-7 of the size), both at least 1e-12, and the number of faces.
// Without a box the size is 1.
struct DrawingLengths {
  double deflection = 1e-3;
  double tol = 1e-7;
  int faces = 0;
};
DrawingLengths MeasurePlacedShapes(const std::vector<PlacedShape>& placed);

// Appends the edges of shape, lying in the plane z = 0 of the frame's
// coordinates, as straight lines within the deflection; edge ends within
// tol share one node, and consecutive points closer than tol are merged.
// An edge without a usable curve is not drawn.
void AddPlaneEdges(const TopoDS_Shape& edges, double deflection, double tol, NetworkMLine& net);

// The networks a drawing is written into: one call per entity drawn, in
// drawing order; a null answer skips the entity.
using DrawingSink = std::function<NetworkMLine*(Entity* entity)>;

// Runs draw with a sink that makes one SceneItem2DNetwork per call and
// appends those that are not empty to out (which holds each item's one
// reference; what out held stays); the answer of draw.
bool FillDrawing(Model2D& out, const std::function<bool(const DrawingSink& sink)>& draw);

OVO_NAMESPACE_END
