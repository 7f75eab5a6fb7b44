// Ray: a half line from an origin along a direction. Parameters t measure
// along the direction as given (t = 1 is one direction length away);
// Slide and the projection use its unit.
#pragma once

#include "tulbl64/ovons.h"
#include "tulmt64/SMat.h"

OVO_NAMESPACE_BEGIN

class Ray {
 public:
  Ray() = default;
  Ray(const SMat& origin, const SMat& direction) : m_origin(origin), m_direction(direction) {}

  const SMat& GetOrigin() const { return m_origin; }
  const SMat& GetDirection() const { return m_direction; }
  void SetOrigin(const SMat& p) { m_origin = p; }
  void SetDirection(const SMat& d) { m_direction = d; }

  // origin + t direction.
  SMat GetPoint(double t) const { return m_origin + m_direction * t; }
  // Moves the origin by d along the unit direction; false (unchanged) for a
  // direction of length TUL_TOL or less.
  bool Slide(double d);
  // The foot of the perpendicular from p on the ray's carrying line (also
  // behind the origin); the origin for a null direction.
  SMat FindPtToLineProjection(const SMat& p) const;

 private:
  SMat m_origin;
  SMat m_direction{0, 0, 1};
};

OVO_NAMESPACE_END
