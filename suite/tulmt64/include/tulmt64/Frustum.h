// Frustum: a view volume, an eye frame (Frame's eye convention: the view
// looks along -z, y up) with a box in front of it.
//
// The box spans x in [-halfWidth, halfWidth] and y in [-halfHeight,
// halfHeight] of the eye frame and depth d (distance along -z) in [near,
// far]. Orthographic volumes have that cross-section at every depth;
// perspective ones have it at the target distance and scale it with d.
// Project maps a global point to normalised view coordinates: x and y from
// -1 to 1 across the box, z the depth d.
#pragma once

#include "tulbl64/ovons.h"
#include "tulmt64/Frame.h"

OVO_NAMESPACE_BEGIN

class Frustum {
 public:
  Frustum() = default;

  const Frame& GetFrame() const { return m_frame; }
  Frame& GetFrame() { return m_frame; }
  void SetFrame(const Frame& frame) { m_frame = frame; }

  bool IsOrtho() const { return m_bOrtho; }
  void SetOrtho(bool ortho) { m_bOrtho = ortho; }

  double GetHalfWidth() const { return m_dHalfWidth; }
  double GetHalfHeight() const { return m_dHalfHeight; }
  double GetNear() const { return m_dNear; }
  double GetFar() const { return m_dFar; }
  double GetTargetDistance() const { return m_dTarget; }
  // False (unchanged) unless both half extents are positive and finite and
  // 0 <= near < far (near > 0 for a perspective volume).
  bool SetVolume(double halfWidth, double halfHeight, double nearDepth, double farDepth);
  // False (unchanged) unless positive and finite.
  bool SetTargetDistance(double d);

  // Aims the eye frame at the target (Frame::LookAt) and makes its
  // distance the target distance. False (unchanged) as LookAt.
  bool LookAt(const SMat& target, const SMat& up);

  // Normalised view coordinates of a global point (above). False for a
  // perspective volume and a point not in front of the eye (depth <= 0);
  // the point may lie outside the box otherwise.
  bool Project(const SMat& global, SMat& view) const;

 private:
  Frame m_frame;
  bool m_bOrtho = true;
  double m_dHalfWidth = 1;
  double m_dHalfHeight = 1;
  double m_dNear = 0;
  double m_dFar = 100;
  double m_dTarget = 10;
};

OVO_NAMESPACE_END
