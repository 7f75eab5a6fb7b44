// The sample's lines and networks: a freehand stroke drawn as a network
// item with the angle labels at its corners, and a profile of segments and
// arcs drawn as two network items, one segment by segment and one as the
// smooth curve interpolated through its points. In millimetres, to the left
// of the flange.
#pragma once

#include "scene/items/Model2D.h"

namespace sample2d {

// Appends the items to the model (which keeps their creation references).
// The profile's nodes are primary: a render context that skips primary
// angles labels the stroke only.
void AddLinesAndNetworks(Ovo::Model2D& model);

}  // namespace sample2d
