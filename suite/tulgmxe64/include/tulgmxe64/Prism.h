// Prism: an extrusion, a closed polygonal profile swept along a straight
// depth, the tool that clips a model.
//
// Coordinates: the profile's points are (x, y) in the plane z = 0 of the
// frame (model coordinates), taken in order and closed from the last point
// back to the first. The sweep runs along the frame's z axis from 0 to the
// depth, which may be negative (the sweep then runs along -z).
#pragma once

#include <TopoDS_Shape.hxx>
#include <gp_Pnt2d.hxx>

#include <utility>
#include <vector>

#include "tulbl64/ovons.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class Prism {
 public:
  Prism() = default;
  Prism(std::vector<gp_Pnt2d> profile, const Frame& frame, double depth)
      : m_profile(std::move(profile)), m_frame(frame), m_dDepth(depth) {}

  const std::vector<gp_Pnt2d>& GetProfile() const { return m_profile; }
  const Frame& GetFrame() const { return m_frame; }
  double GetDepth() const { return m_dDepth; }

  // The solid in model coordinates, of positive volume whatever the
  // profile's turning sense or the depth's sign. A null shape when there is
  // no solid: fewer than three distinct points, a depth of 0, a profile of
  // no area, or one the modeller cannot make a face of (a crossing one).
  TopoDS_Shape GetShape() const;

 private:
  std::vector<gp_Pnt2d> m_profile;
  Frame m_frame;
  double m_dDepth = 0.0;
};

OVO_NAMESPACE_END
