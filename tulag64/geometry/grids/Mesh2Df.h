// A buffered mesh whose vertex rows are two 32-bit floats x, y: the
// texture-coordinate mesh of a 3D mesh. Adds the unit rectangle, bounds,
// rotation and scaling onto the unit square.
#pragma once

#include <memory>

#include "geometry/grids/MeshBufferedBase.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Point2D;
class RangeR12D;
class Triangle2D;

class Mesh2Df : public MeshBufferedBase {
 public:
  static constexpr int kVertexRow = 8;

  Mesh2Df();
  Mesh2Df(const Mesh2Df& other) = default;
  Mesh2Df& operator=(const Mesh2Df& other) = default;
  ~Mesh2Df() = default;

  // A new mesh filled by Copy.
  std::unique_ptr<Mesh2Df> Clone() const;

  // n zeroed vertex rows of two floats (previous vertices dropped), to be
  // written through SetVertex or GetVertexData.
  bool CreateVertexBuffer(int n);
  // Vertex row i := (x, y); nothing when row i does not exist.
  void SetVertex(int i, float x, float y);
  // The point's coordinates narrowed to float.
  void SetVertex(int i, const Point2D& p);
  // p := vertex i widened to double (Point2D::Set); p unchanged when row i
  // does not exist.
  void GetVertex(int i, Point2D& p) const;

  // The triangle's corners 0, 1, 2 := the vertices of simplex i, up to the
  // first index whose vertex row does not exist (the remaining corners
  // unchanged); nothing for a simplex that does not exist.
  void GetSimplex(int i, Triangle2D& t) const;

  // With vertices: the range is emptied and takes every vertex; without,
  // the range is left as it was.
  void GetBoundingRect(RangeR12D& range) const;
  // Empties the range in every case, then takes every vertex.
  void GetBoundingRectangle(RangeR12D& range) const;

  // Vertices 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1) and the triangles (0,1,2),
  // (0,2,3).
  void CreateBasicRectangle();
  // Turns every vertex by angle (radians) about the centre.
  void Rotate(double angle, const Point2D& centre);
  void Rotate(double angle, double cx, double cy);
  // Maps the bounding rectangle onto [0,1] x [0,1], each axis by itself.
  void ScaleToUnitary();

  // Debug print of the counts and of the first 20 vertices and simplexes
  // to the debugger output.
  void Pr() const;
};

OVO_NAMESPACE_END
