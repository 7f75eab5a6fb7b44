// The modeller's triangulator of "BRep" geometries: Open CASCADE
// Technology's incremental mesher over the geometry's shape, gathered into
// one mesh of the mesh library.
//
// The mesh: every face's triangulation placed by the face's location, its
// triangles turned over on reversed faces, so that they turn
// counter-clockwise seen from outside; at each vertex one normal slot per
// face that uses it, from the face's surface at the node's (u, v) (pointing
// outward, against the surface on reversed faces), or from the face's
// triangles where the surface has no normal (an apex). Nodes on an edge are
// shared by the faces along it, through the edge's polygons on the
// triangulations: a closed shell gives a closed mesh. Triangles that fold
// onto a degenerated edge (at a pole) are left out.
//
// Settings: the deflection is the triangulator's deviation, absolute (not
// relative to the edges' sizes), angular deflection 0.5, one thread. The
// mesher may exceed the deflection asked for and makes slivers on
// developable faces; bench/mesh_quality_bench.cpp measures the deviation
// and the triangle shapes it reaches at each setting.
//
// Failure: a shape that does not mesh leaves the mesh empty and adds an
// entry to the geometry's stored exception; nothing is thrown.
#pragma once

#include "tulbl64/modules.h"
#include "tulbl64/ovons.h"
#include "tulgme64/Geometry.h"
#include "tultri64/Triangulator.h"

OVO_NAMESPACE_BEGIN

class OccBRepTriangulator : public SurfaceTriangulator {
  DECLARE_DYNAMIC(OccBRepTriangulator)
 public:
  static constexpr double kAngularDeflection = 0.5;

  explicit OccBRepTriangulator(BRepGeometry* geometry) : SurfaceTriangulator(geometry) {}

  void MergeMeshPrimary(Mesh* target) override;

  // The modeller's answer to "Construct" with "Need" = "Triangulator": for
  // a "BRep" geometry under "Geometry" a new triangulator (count 0) under
  // "Return", true; false (the dictionary unchanged) otherwise.
  static bool Construct(Dictionary& dict);
};

OVO_NAMESPACE_END
