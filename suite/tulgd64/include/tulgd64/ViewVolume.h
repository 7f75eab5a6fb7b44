// The default view volume of a model: the frustum's eye frame keeps its
// orientation and moves back along its z axis until the model's bounding
// sphere (centre and radius r of the box) lies in front of it.
//
// Orthographic: the eye stands 2r from the centre (target distance 2r),
// depths run from 0 to 4r, and the half extents are kMargin r, the one
// across the longer side of the window widened by the window's aspect so
// that pixels stay square. Perspective: the same eye and target, depths
// from r / 100 to 4r, the cross-section at the target as above.
//
// An empty box (lo above hi) or one of radius 0 is taken as the unit cube
// around its centre (the origin without a box).
#pragma once

#include "tulbl64/ovons.h"
#include "tulmt64/Frustum.h"

OVO_NAMESPACE_BEGIN

constexpr double kViewVolumeMargin = 1.1;

// False (view unchanged) for a width or height below 1 or a box that is
// not finite.
bool FitViewVolume(Frustum& view, const SMat& lo, const SMat& hi, int width, int height);

OVO_NAMESPACE_END
