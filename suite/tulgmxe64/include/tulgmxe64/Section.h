// The section of a model by a plane: where the plane z = 0 of a frame cuts
// the model's visible B-Rep entities, as the 2D drawing of the 2D view.
//
// Coordinates: the section's curves in the frame's coordinates (x, y); the
// frame's origin is the drawing's origin. Each curve is discretised like the
// projection's edges (EdgeDrawing: the model's size sets the chord deviation
// and the distance within which curve ends share a node), one network per
// entity.
//
// Failures: a shape the section fails on is skipped with an entry on
// theState's error stack ("Section failed: <entity name>: <reason>"); the
// others are cut.
#pragma once

#include "tulbl64/ovons.h"
#include "tulgme64/EdgeDrawing.h"
#include "tulgme64/Model.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class ModelSectioner {
 public:
  explicit ModelSectioner(const Frame& plane) : m_plane(plane) {}

  // The networks of the visible B-Rep entities, one sink call per entity
  // whose section was made (an entity the plane misses gives an empty
  // network), in depth-first model order. False when there was nothing to
  // cut or every shape failed.
  bool Section(const Model& model, const DrawingSink& sink);
  // One network scene item per entity whose section is not empty, appended
  // to out (FillDrawing); the answer of Section.
  bool Section(const Model& model, Model2D& out);

 private:
  const Frame m_plane;
};

OVO_NAMESPACE_END
