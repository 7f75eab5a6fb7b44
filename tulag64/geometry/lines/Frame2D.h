// A 2D coordinate frame: an origin and a unit x axis (the y axis is its left
// normal). Converts points, vectors, lines and frames between the frame's
// local coordinates and global ones, in place.
#pragma once

#include "geometry/base/Ovo2d.h"
#include "geometry/base/Point2D.h"
#include "geometry/lines/Lineal2D.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class Frame2D : public Lineal2D {
 public:
  // The identity: origin (0, 0), axis (1, 0).
  Frame2D();
  Frame2D(const Frame2D& o) = default;
  Frame2D& operator=(const Frame2D& o) = default;
  ~Frame2D() override = default;

  void Copy(const Frame2D& o) { Lineal2D::Copy(o); }

  // The left normal of the axis.
  void GetYAxis(Point2D& y) const;
  // Origin zero and axis (1, 0), both within tol.
  bool IsIdentity(double tol = TUL_TOL) const;
  // Turns the axis about the origin.
  void Rotate(double angle);

  // Local to global: a vector is turned, a point is turned and moved.
  void ToGlobalVector(Point2D& v) const;
  void ToGlobal(Point2D& p) const;
  void ToGlobal(Lineal2D& line) const;
  void ToGlobal(Frame2D& frame) const;
  // Global to local, the reverse.
  void ToLocalVector(Point2D& v) const;
  void ToLocal(Point2D& p) const;
  void ToLocal(Lineal2D& line) const;
  void ToLocal(Frame2D& frame) const;
  // The vector's components taken as a point (the origin is subtracted).
  void ToLocal(Ovo2d& v) const;

  // Moves the origin by a vector given in frame coordinates.
  void Translate(const Point2D& v);
};

OVO_NAMESPACE_END
