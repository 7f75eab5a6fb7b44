// SMat: a point or vector of 3D space, three doubles x, y, z, with the
// arithmetic the suite's geometry uses. Lengths and distances are
// Euclidean; tolerances are absolute lengths.
#pragma once

#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <gp_XYZ.hxx>

#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class SMat {
 public:
  constexpr SMat() = default;
  constexpr SMat(double px, double py, double pz) : x(px), y(py), z(pz) {}
  explicit SMat(const gp_XYZ& v) : x(v.X()), y(v.Y()), z(v.Z()) {}
  explicit SMat(const gp_Pnt& p) : SMat(p.XYZ()) {}
  explicit SMat(const gp_Vec& v) : SMat(v.XYZ()) {}

  gp_XYZ XYZ() const { return gp_XYZ(x, y, z); }
  gp_Pnt Pnt() const { return gp_Pnt(x, y, z); }
  gp_Vec Vec() const { return gp_Vec(x, y, z); }

  // Component i (0 x, 1 y, 2 z); i is not checked beyond that range's use.
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  SMat operator+(const SMat& o) const { return {x + o.x, y + o.y, z + o.z}; }
  SMat operator-(const SMat& o) const { return {x - o.x, y - o.y, z - o.z}; }
  SMat operator-() const { return {-x, -y, -z}; }
  SMat operator*(double s) const { return {x * s, y * s, z * s}; }
  SMat& operator+=(const SMat& o);
  SMat& operator-=(const SMat& o);
  SMat& operator*=(double s);
  bool operator==(const SMat& o) const { return x == o.x && y == o.y && z == o.z; }

  double Dot(const SMat& o) const { return x * o.x + y * o.y + z * o.z; }
  double Norm() const;
  double Dist(const SMat& o) const { return (*this - o).Norm(); }
  // Scales to unit length; false (unchanged) when the length is tol or less
  // or not finite.
  bool Normalize(double tol = TUL_TOL);
  // This becomes a × b.
  void CrossProd(const SMat& a, const SMat& b);
  // The scalar product of the vectors from this point to a and to b.
  double ProdScalar(const SMat& a, const SMat& b) const { return (a - *this).Dot(b - *this); }
  // Equal within tol in every component.
  bool IsEqual(const SMat& o, double tol = TUL_TOL) const;

  double x = 0;
  double y = 0;
  double z = 0;
};

OVO_NAMESPACE_END
