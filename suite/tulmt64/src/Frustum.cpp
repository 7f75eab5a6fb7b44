// Frustum: the view volume and the projection into it.
#include "tulmt64/Frustum.h"

#include <cmath>

// Checks and stores the view volume and projects points by way of the eye frame's local
// coordinates.
OVO_NAMESPACE_BEGIN

bool Frustum::SetVolume(double halfWidth, double halfHeight, double nearDepth, double farDepth) {
  // The near test depends on the current mode, so SetOrtho belongs before SetVolume.
  const bool ok = std::isfinite(halfWidth) && std::isfinite(halfHeight) && std::isfinite(nearDepth) &&
                  std::isfinite(farDepth) && halfWidth > 0 && halfHeight > 0 && nearDepth >= 0 &&
                  nearDepth < farDepth && (m_bOrtho || nearDepth > 0);
  if (!ok) return false;
  m_dHalfWidth = halfWidth;
  m_dHalfHeight = halfHeight;
  m_dNear = nearDepth;
  m_dFar = farDepth;
  return true;
}

bool Frustum::SetTargetDistance(double d) {
  if (!std::isfinite(d) || !(d > 0)) return false;
  m_dTarget = d;
  return true;
}

bool Frustum::LookAt(const SMat& target, const SMat& up) {
  const double d = m_frame.GetOrigin().Dist(target);
  if (!m_frame.LookAt(target, up)) return false;
  // Stored only after the frame has accepted the aim, so both change together.
  m_dTarget = d;
  return true;
}

bool Frustum::Project(const SMat& global, SMat& view) const {
  const SMat local = m_frame.ToLocal(global);
  const double depth = -local.z;
  double scale = 1;
  if (!m_bOrtho) {
    if (!(depth > 0)) return false;
    // With target distance 10 and half width 1, local x 1 at depth 20 is scaled by 0.5 to view x
    // 0.5.
    scale = m_dTarget / depth;
  }
  view = SMat(local.x * scale / m_dHalfWidth, local.y * scale / m_dHalfHeight, depth);
  return true;
}

OVO_NAMESPACE_END
