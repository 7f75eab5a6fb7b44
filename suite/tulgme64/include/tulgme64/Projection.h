// Hidden-line projection of a model's B-Rep shapes onto the plane of an eye
// frame: the 2D drawing the 2D view shows.
//
// Coordinates: a point projects to its local (x, y) in the eye frame (the
// eye looks along -z, y up; Frame's eye convention); depth is dropped. An
// entity's shape is placed by the frames of the entity and its ancestors.
//
// What is drawn: the visible sharp edges and the visible outlines
// (silhouettes of curved faces) of every visible entity with a B-Rep
// geometry, and with eProjectSmoothEdges also its visible smooth edges
// (edges between tangent faces). Shapes hide each other. Each edge is
// discretised into straight lines with a chord deviation of 1e-3 of the
// model's size (the diagonal of the placed shapes' bounding box); the ends
// of edges that meet within 1e-7 of that size share one node, so the lines
// of an entity form one network.
//
// Algorithms: the exact hidden-line removal on the B-Rep, or, for models of
// more than kPolyFaceCount faces, the polygonal one on a mesh of the shapes
// (faster, edges as polygons of the mesh).
//
// Failures: when the removal fails on the shapes together, each shape is
// tried alone; a shape that fails alone is skipped with an entry on
// theState's error stack ("Projection failed: <entity name>: <reason>"),
// and the others are projected together again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "geometry/networks/NetworkMLine.h"
#include "platform/wintypes.h"
#include "tulbl64/ovons.h"
#include "tulgme64/EdgeDrawing.h"
#include "tulgme64/Model.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class Model2D;

// The options a view passes with a projection.
struct ContextProjection {
  enum : BYTE { eProjectSmoothEdges = 0x01 };
  // 1 when the view's shapes are known to be closed surfaces (solids); the
  // removal then needs no extra care for open shells. Carried for the view.
  WORD m_nClosedSurface = 0;
  // eProjectSmoothEdges and further bits for later use.
  BYTE m_nOptions = 0;
  // The render context's byte the view passes along.
  BYTE m_nRender = 0;
};

// The projection of one entity: its visible edges as a line network.
struct ProjectedEntity {
  Entity* entity = nullptr;  // not counted
  std::unique_ptr<NetworkMLine> network;
};

class ModelProjector {
 public:
  // Above this many faces the polygonal removal is used.
  static constexpr int kPolyFaceCount = 2000;

  ModelProjector(const Frame& eye, const ContextProjection& options) : m_eye(eye), m_options(options) {}

  // The networks of the visible B-Rep entities of model, in depth-first
  // model order, appended to out (entities whose visible edges are none
  // give an empty network). False when there was nothing to project or
  // every shape failed; out then holds what was projected (nothing).
  bool Project(const Model& model, std::vector<ProjectedEntity>& out);
  // The same into the networks that sink hands out, one call per projected
  // entity in that order (a null answer skips the entity).
  using Sink = DrawingSink;
  bool Project(const Model& model, const Sink& sink);
  // The drawing of the 2D view: one network scene item per projected entity
  // whose visible edges are not none, appended to out (the model holds the
  // item's one reference). out keeps what it held. The answer of Project.
  bool Project(const Model& model, Model2D& out);

  // Whether the last Project used the polygonal removal.
  bool UsedPolygonal() const { return m_bPolygonal; }

 private:
  const Frame m_eye;
  const ContextProjection m_options;
  bool m_bPolygonal = false;
};

OVO_NAMESPACE_END
