// Shapes and shape measures the suite's tests share: a box fused with a
// cylinder standing on its top (a solid with planar and cylindrical faces),
// its face count and its volume by Open CASCADE's global properties.
#pragma once

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

namespace testshapes {

// A 40 x 30 x 20 box at (x, y, z) with a cylinder of radius 8 and height 25
// standing on the middle of its top face.
inline TopoDS_Shape BoxWithCylinder(double x = 0, double y = 0, double z = 0) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(x, y, z), 40, 30, 20).Shape();
  const TopoDS_Shape cyl = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(x + 20, y + 15, z + 20), gp::DZ()), 8, 25).Shape();
  BRepAlgoAPI_Fuse fuse(box, cyl);
  fuse.Build();
  return fuse.Shape();
}

inline int FaceCount(const TopoDS_Shape& s) {
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(s, TopAbs_FACE, faces);
  return faces.Extent();
}

inline double Volume(const TopoDS_Shape& s) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(s, props);
  return props.Mass();
}

}  // namespace testshapes
