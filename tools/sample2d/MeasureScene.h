// The sample's measurements: the flange's outer diameter as a distance
// dimensioned above it, and the centre of one bolt hole as a point with its
// leader running down to the right. In millimetres with one decimal (the
// library's measurement settings are set so).
#pragma once

#include "scene/items/Model2D.h"

namespace sample2d {

// Appends the measurements to the model (which keeps their creation
// references).
void AddMeasurements(Ovo::Model2D& model);

}  // namespace sample2d
