// FitViewVolume: the default view volume from a model's box.
#include "tulgd64/ViewVolume.h"

#include <algorithm>
#include <cmath>

// Fits a view around the sphere about a model's box, keeping its viewing direction.
OVO_NAMESPACE_BEGIN

bool FitViewVolume(Frustum& view, const SMat& lo, const SMat& hi, int width, int height) {
  if (width < 1 || height < 1) return false;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) return false;
  SMat centre = (lo + hi) * 0.5;
  double r = 0.5 * lo.Dist(hi);
  // An inverted box means an empty model: the view then fits a unit cube at the origin, r = 0.866.
  if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) {
    centre = SMat();
    r = 0;
  }
  if (!(r > 0)) r = 0.5 * std::sqrt(3.0);
  const double aspect = static_cast<double>(width) / height;
  double hw = kViewVolumeMargin * r, hh = kViewVolumeMargin * r;
  // Only the longer direction grows: 120 x 90 multiplies hw by 1.333.
  if (aspect >= 1) {
    hw *= aspect;
  } else {
    hh /= aspect;
  }
  Frustum fitted = view;
  Frame eye = view.GetFrame();
  eye.SetOrigin(centre + eye.GetAxis(2) * (2 * r));
  fitted.SetFrame(eye);
  // The eye is 2r from the centre, so the sphere spans r to 3r, within the limits. Refusal leaves
  // view untouched.
  if (!fitted.SetTargetDistance(2 * r) || !fitted.SetVolume(hw, hh, view.IsOrtho() ? 0 : r / 100, 4 * r))
    return false;
  view = fitted;
  return true;
}

OVO_NAMESPACE_END
