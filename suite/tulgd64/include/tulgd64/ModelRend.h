// ModelRend: the drawable model that a graphics control creates and
// attaches: a Model (the geometry library's) that renders itself through a
// software renderer. It adds no state; ownership and counting are Model's.
#pragma once

#include "tulbl64/ovons.h"
#include "tulgd64/SoftRenderer.h"
#include "tulgme64/Model.h"

OVO_NAMESPACE_BEGIN

class ModelRend : public Model {
  DECLARE_DYNAMIC(ModelRend)

 public:
  ModelRend() = default;
  // SoftRenderer::Render of this model.
  bool Render(SoftRenderer& renderer, const Frustum& view, int width, int height,
              const SoftRenderer::Options& options) const {
    return renderer.Render(this, view, width, height, options);
  }
};

OVO_NAMESPACE_END
