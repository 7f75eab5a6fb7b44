// Frame: a right-handed orthonormal coordinate frame of 3D space, an origin
// and three unit axes x, y, z = x × y, kept as an Open CASCADE gp_Ax3.
//
// A point with local coordinates (u, v, w) lies at origin + u x + v y + w z
// in global coordinates (ToGlobal); ToLocal is the inverse. Vectors convert
// without the origin. Axis indices are 0 x, 1 y, 2 z.
//
// As the eye frame of a view, the origin is the eye, the view looks along
// -z and y points up on the screen; the standard orientations name the side
// the viewer looks from, by the global direction of z:
//   0 none of those below, 1 Front (z = -Y), 2 Back (z = +Y),
//   3 Right (z = +X), 4 Left (z = -X), 5 Top (z = +Z), 6 Bottom (z = -Z).
// A direction counts when it is within kStdAngleTol radians of the axis.
#pragma once

#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include "talvane.h"
#include "tulbl64/ovons.h"
#include "tulmt64/SMat.h"

OVO_NAMESPACE_BEGIN

class Frame {
 public:
  enum EStdOrientation : int {
    eStdNone = 0,
    eStdFront = 1,
    eStdBack = 2,
    eStdRight = 3,
    eStdLeft = 4,
    eStdTop = 5,
    eStdBottom = 6,
  };
  static constexpr double kStdAngleTol = 1e-6;

  // The global frame.
  Frame() = default;
  explicit Frame(const gp_Ax3& ax) : m_ax(ax) {}
  // Origin and x axis; y is the given y made orthogonal to x. Throws
  // Standard_ConstructionError when x or y is null or they are parallel.
  Frame(const SMat& origin, const SMat& xAxis, const SMat& yAxis);

  const gp_Ax3& GetAx3() const { return m_ax; }
  // The map from local to global coordinates.
  gp_Trsf GetTrsf() const;

  SMat GetOrigin() const { return SMat(m_ax.Location()); }
  void SetOrigin(const SMat& origin) { m_ax.SetLocation(origin.Pnt()); }
  // Unit axis i; the z axis for an index outside 0 to 2.
  SMat GetAxis(int i) const;
  // Sets the x axis from x and the y axis from y made orthogonal to x
  // (right-handed); false (unchanged) when either is of length TUL_TOL or
  // less or they are parallel.
  bool SetAxes(const SMat& xAxis, const SMat& yAxis);
  // Points one axis along the direction, the others turning as little as
  // they must: a new z keeps x as near as it can, a new x or y keeps z.
  // False (unchanged) for an index outside 0 to 2, a null direction, or an
  // x or y direction parallel to z.
  bool SetAxis(int i, const SMat& direction);

  // Aims the frame from its origin at the target: z points from the target
  // to the origin, y is up made orthogonal to z, x = y × z. The origin stays.
  // False (unchanged) when the target is within TUL_TOL of the origin or up
  // is parallel to the line of sight.
  bool LookAt(const SMat& target, const SMat& up);
  // Turns the frame by angle (radians, counter-clockwise seen from the tip
  // of the axis) about its own axis i through its origin. False (unchanged)
  // for an index outside 0 to 2.
  bool Rotate(double angle, int i);
  // The axes become the global ones; the origin stays (a top view).
  void ResetOrientation();
  // The standard orientation of the frame's z axis (above).
  int GetStdOrientation() const;

  // The frame whose local-to-global map is the inverse of this one's: the
  // global frame seen from this frame.
  Frame Inverse() const;

  SMat ToGlobal(const SMat& local) const;
  SMat ToLocal(const SMat& global) const;
  SMat ToGlobalVector(const SMat& local) const;
  SMat ToLocalVector(const SMat& global) const;

  void Copy(const Frame& other) { m_ax = other.m_ax; }
  // Writes origin and axes into the interface; false when it is null or
  // refuses a value.
  bool CopyTo(IFrame* frame) const;
  // Reads origin, x and y axis from the interface; false (unchanged) when
  // it is null, refuses a read or gives unusable axes.
  bool CopyFrom(IFrame* frame);
  // Origins within tol and axes within tol component by component.
  bool IsEqual(const Frame& other, double tol = TUL_TOL) const;

 private:
  gp_Ax3 m_ax;
};

OVO_NAMESPACE_END
