// Movement: triviality and the transformation.
#include "tulgd64/Movement.h"

#include <gp_Ax1.hxx>

#include <cmath>

// Combines a turn about an axis through a pivot with a shift that follows it, and tells whether
// the pair moves anything.
OVO_NAMESPACE_BEGIN

bool Movement::IsTrivial() const {
  const bool turns = std::fabs(m_dAngle) > TUL_TOL && m_axis.Norm() > TUL_TOL;
  return !turns && std::fabs(m_translation.x) <= TUL_TOL && std::fabs(m_translation.y) <= TUL_TOL &&
         std::fabs(m_translation.z) <= TUL_TOL;
}

gp_Trsf Movement::GetTransformation() const {
  gp_Trsf turn;
  // gp_Dir throws on a vector of zero length, so a null axis must leave the turn as the identity.
  if (std::fabs(m_dAngle) > TUL_TOL && m_axis.Norm() > TUL_TOL)
    turn.SetRotation(gp_Ax1(gp_Pnt(m_pivot.x, m_pivot.y, m_pivot.z), gp_Dir(m_axis.x, m_axis.y, m_axis.z)), m_dAngle);
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(m_translation.x, m_translation.y, m_translation.z));
  // A gp_Trsf product applies its right factor first: the turn, then the shift.
  return shift * turn;
}

SMat Movement::MovePoint(const SMat& p) const {
  gp_Pnt q(p.x, p.y, p.z);
  q.Transform(GetTransformation());
  return SMat(q.X(), q.Y(), q.Z());
}

OVO_NAMESPACE_END
