// Prism: the profile's face in the frame's plane swept along the depth.
#include "tulgmxe64/Prism.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>

#include <cmath>
#include <string>

#include "tulgme64/OccGuard.h"

// Builds the solid in one guarded run: placed points, closed wire, planar face, sweep, then a
// volume check that rejects degenerate results and settles the orientation. A step that fails
// gives a null shape, which ModelEx::Clip tests for.
OVO_NAMESPACE_BEGIN

TopoDS_Shape Prism::GetShape() const {
  // Written as a negated comparison so that a NaN depth is refused too.
  if (m_profile.size() < 3 || !(std::fabs(m_dDepth) > 0.0) || !std::isfinite(m_dDepth)) return {};
  TopoDS_Shape solid;
  std::string reason;
  const bool ok = RunGuarded(
      [&](std::string&) {
        const gp_Trsf toModel = m_frame.GetTrsf();
        BRepBuilderAPI_MakePolygon polygon;
        for (const gp_Pnt2d& p : m_profile) polygon.Add(gp_Pnt(p.X(), p.Y(), 0.0).Transformed(toModel));
        polygon.Close();
        if (!polygon.IsDone()) return false;
        BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
        if (!face.IsDone()) return false;
        const gp_Vec sweep = gp_Vec(m_frame.GetAx3().Direction()) * m_dDepth;
        BRepPrimAPI_MakePrism prism(face.Face(), sweep);
        if (!prism.IsDone()) return false;
        solid = prism.Shape();
        GProp_GProps props;
        BRepGProp::VolumeProperties(solid, props);
        if (std::fabs(props.Mass()) <= Precision::Confusion() * Precision::Confusion()) return false;
        // A negative volume means the faces point inwards: -4000 for a 10 x 10 square swept by 40
        // becomes 4000.
        if (props.Mass() < 0) solid.Reverse();
        return true;
      },
      reason);
  return ok ? solid : TopoDS_Shape();
}

OVO_NAMESPACE_END
