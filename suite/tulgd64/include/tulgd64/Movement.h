// Movement: the rigid motion a drag in the view asks for: a turn by an
// angle (radians, counter-clockwise about the axis) about an axis through
// the pivot, then a translation (global vectors, model units). Trivial when
// the angle and every component of the translation lie within TUL_TOL of 0.
#pragma once

#include <gp_Trsf.hxx>

#include "tulbl64/numeric.h"
#include "tulbl64/ovons.h"
#include "tulmt64/SMat.h"

OVO_NAMESPACE_BEGIN

class Movement {
 public:
  void SetTranslation(const SMat& t) { m_translation = t; }
  const SMat& GetTranslation() const { return m_translation; }
  // An axis of zero length turns nothing.
  void SetRotation(double angle, const SMat& axis) {
    m_dAngle = angle;
    m_axis = axis;
  }
  double GetAngle() const { return m_dAngle; }
  void SetPivot(const SMat& pivot) { m_pivot = pivot; }
  const SMat& GetPivot() const { return m_pivot; }

  bool IsTrivial() const;
  // The motion as a transformation of global coordinates.
  gp_Trsf GetTransformation() const;
  SMat MovePoint(const SMat& p) const;

 private:
  SMat m_translation;
  double m_dAngle = 0;
  SMat m_axis{0, 0, 1};
  SMat m_pivot;
};

OVO_NAMESPACE_END
