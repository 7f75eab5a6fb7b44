// Frame: construction, axes, aiming and turning, standard orientations,
// inversion and conversions.
#include "tulmt64/Frame.h"

#include <Standard_ConstructionError.hxx>
#include <gp_Ax1.hxx>
#include <gp_Dir.hxx>

#include <cmath>

// Keeps an orthonormal frame in m_ax and converts points and vectors through its axes. A new x or
// y, LookAt and CopyFrom all end in MakeAx3, which derives z and writes its result only on
// success, so a refused call leaves the old frame in place. A new z, Rotate and ResetOrientation
// change m_ax directly.
OVO_NAMESPACE_BEGIN

namespace {
// A right-handed frame from an origin, an x and a y direction (y made
// orthogonal to x); false when they cannot make one.
bool MakeAx3(const SMat& origin, SMat x, SMat y, gp_Ax3& out) {
  // With unit inputs the length of x × y is the sine of their angle, so the parallel test does not
  // depend on the lengths given. For x (2, 0, 0) and y (3, 3, 0), z becomes (0, 0, 1) and the
  // frame's y (0, 1, 0).
  if (!x.Normalize() || !y.Normalize()) return false;
  SMat z;
  z.CrossProd(x, y);
  if (!z.Normalize()) return false;
  out = gp_Ax3(origin.Pnt(), gp_Dir(z.XYZ()), gp_Dir(x.XYZ()));
  return true;
}
}  // namespace

Frame::Frame(const SMat& origin, const SMat& xAxis, const SMat& yAxis) {
  if (!MakeAx3(origin, xAxis, yAxis, m_ax)) throw Standard_ConstructionError("Frame: null or parallel axes");
}

gp_Trsf Frame::GetTrsf() const {
  gp_Trsf t;
  // The source system comes first; swapping the arguments would give the global-to-local map.
  t.SetTransformation(m_ax, gp_Ax3());
  return t;
}

SMat Frame::GetAxis(int i) const {
  if (i == 0) return SMat(m_ax.XDirection().XYZ());
  if (i == 1) return SMat(m_ax.YDirection().XYZ());
  return SMat(m_ax.Direction().XYZ());
}

bool Frame::SetAxes(const SMat& xAxis, const SMat& yAxis) {
  gp_Ax3 ax;
  if (!MakeAx3(GetOrigin(), xAxis, yAxis, ax)) return false;
  m_ax = ax;
  return true;
}

bool Frame::SetAxis(int i, const SMat& direction) {
  SMat d = direction;
  if (i < 0 || i > 2 || !d.Normalize()) return false;
  const SMat z = GetAxis(2);
  if (i == 2) {
    // Keep x as near as possible: project it, or fall back to y, onto the
    // plane normal to the new z.
    for (int keep : {0, 1}) {
      SMat a = GetAxis(keep);
      // Nothing is left of x when d lies along it; y is then perpendicular to d and serves
      // instead. In the global frame a new z of (1, 0, 0) keeps y and makes x = y × z = (0, 0,
      // -1).
      a -= d * a.Dot(d);
      if (!a.Normalize(1e-9)) continue;
      SMat x = a;
      if (keep == 1) x.CrossProd(a, d);
      m_ax = gp_Ax3(m_ax.Location(), gp_Dir(d.XYZ()), gp_Dir(x.XYZ()));
      return true;
    }
    return false;
  }
  SMat other;
  if (i == 0) {
    other.CrossProd(z, d);  // y = z × x
    if (!other.Normalize(1e-9)) return false;
    // z stays as it was only when d is perpendicular to it; otherwise it tilts into the plane
    // normal to d.
    return SetAxes(d, other);
  }
  other.CrossProd(d, z);  // x = y × z
  if (!other.Normalize(1e-9)) return false;
  return SetAxes(other, d);
}

bool Frame::LookAt(const SMat& target, const SMat& up) {
  const SMat eye = GetOrigin();
  SMat z = eye - target;
  if (!z.Normalize()) return false;
  SMat x;
  x.CrossProd(up, z);
  // up is not normalised, so the length of x grows with it; the scaled tolerance still refuses a
  // long up that is nearly parallel to the line of sight.
  if (!x.Normalize(TUL_TOL * std::max(1.0, up.Norm()))) return false;
  SMat y;
  y.CrossProd(z, x);
  return SetAxes(x, y);
}

bool Frame::Rotate(double angle, int i) {
  if (i < 0 || i > 2) return false;
  const gp_Dir d = i == 0 ? m_ax.XDirection() : (i == 1 ? m_ax.YDirection() : m_ax.Direction());
  m_ax.Rotate(gp_Ax1(m_ax.Location(), d), angle);
  return true;
}

void Frame::ResetOrientation() { m_ax = gp_Ax3(m_ax.Location(), gp::DZ(), gp::DX()); }

int Frame::GetStdOrientation() const {
  const SMat z = GetAxis(2);
  const double limit = std::cos(kStdAngleTol);
  struct Side {
    SMat dir;
    int code;
  };
  static const Side sides[] = {
      {{0, -1, 0}, eStdFront}, {{0, 1, 0}, eStdBack}, {{1, 0, 0}, eStdRight},
      {{-1, 0, 0}, eStdLeft},  {{0, 0, 1}, eStdTop},  {{0, 0, -1}, eStdBottom},
  };
  for (const Side& s : sides)
    if (z.Dot(s.dir) >= limit) return s.code;
  return eStdNone;
}

Frame Frame::Inverse() const {
  gp_Ax3 ax;
  // The new origin is the global origin in local coordinates: a frame at (5, 0, 0) with global
  // axes gives (-5, 0, 0).
  ax.Transform(GetTrsf().Inverted());
  return Frame(ax);
}

SMat Frame::ToGlobal(const SMat& local) const {
  return GetOrigin() + ToGlobalVector(local);
}

SMat Frame::ToLocal(const SMat& global) const { return ToLocalVector(global - GetOrigin()); }

SMat Frame::ToGlobalVector(const SMat& local) const {
  return GetAxis(0) * local.x + GetAxis(1) * local.y + GetAxis(2) * local.z;
}

SMat Frame::ToLocalVector(const SMat& global) const {
  // Dot products undo ToGlobalVector only because the axes are orthonormal.
  return {global.Dot(GetAxis(0)), global.Dot(GetAxis(1)), global.Dot(GetAxis(2))};
}

bool Frame::CopyTo(IFrame* frame) const {
  if (!frame) return false;
  const SMat o = GetOrigin();
  // A refusal part way leaves the values already sent in the interface.
  if (FAILED(frame->SetOrigin(o.x, o.y, o.z))) return false;
  // z first, so that setting x (which keeps z) leaves both as they are here.
  for (int i : {2, 0}) {
    const SMat a = GetAxis(i);
    if (FAILED(frame->SetAxis(i, a.x, a.y, a.z))) return false;
  }
  return true;
}

bool Frame::CopyFrom(IFrame* frame) {
  if (!frame) return false;
  SMat o, x, y;
  if (FAILED(frame->GetOrigin(&o.x, &o.y, &o.z)) || FAILED(frame->GetAxis(0, &x.x, &x.y, &x.z)) ||
      FAILED(frame->GetAxis(1, &y.x, &y.y, &y.z)))
    return false;
  gp_Ax3 ax;
  if (!MakeAx3(o, x, y, ax)) return false;
  m_ax = ax;
  return true;
}

bool Frame::IsEqual(const Frame& other, double tol) const {
  if (!GetOrigin().IsEqual(other.GetOrigin(), tol)) return false;
  for (int i = 0; i < 3; ++i)
    if (!GetAxis(i).IsEqual(other.GetAxis(i), tol)) return false;
  return true;
}

OVO_NAMESPACE_END
