// Frame2D: rotation and translation, and conversion of points, vectors,
// lines and frames between local and global coordinates.
#include "geometry/lines/Frame2D.h"

#include <cmath>

// Treats the inherited unit axis as the rotation and the inherited origin as the shift. Conversion
// to global turns a point and then adds the origin; conversion to local subtracts the origin first
// and then turns back, so the two undo each other only while the axis has unit length.
OVO_NAMESPACE_BEGIN

Frame2D::Frame2D() { m_dir.Set(1.0, 0.0); }

void Frame2D::GetYAxis(Point2D& y) const { y.Set(-m_dir.m_y, m_dir.m_x); }

bool Frame2D::IsIdentity(double tol) const { return m_origin.Is(0.0, 0.0, tol) && m_dir.Is(1.0, 0.0, tol); }

void Frame2D::Rotate(double angle) { m_dir.Rotate(angle); }

void Frame2D::ToGlobalVector(Point2D& v) const {
  // x axis (dx, dy), y axis (-dy, dx).
  const double dx = m_dir.m_x;
  const double dy = m_dir.m_y;
  // Both components are worked out from the old v before Set stores them: with axis (0, 1), (1, 0)
  // becomes (0, 1).
  v.Set(v.m_x * dx - v.m_y * dy, v.m_x * dy + v.m_y * dx);
}

void Frame2D::ToGlobal(Point2D& p) const {
  ToGlobalVector(p);
  p.Set(p.m_x + m_origin.m_x, p.m_y + m_origin.m_y);
}

void Frame2D::ToGlobal(Lineal2D& line) const {
  ToGlobal(line.m_origin);
  ToGlobalVector(line.m_dir);
}

// The cast selects the Lineal2D overload; without it this method would call itself without end.
void Frame2D::ToGlobal(Frame2D& frame) const { ToGlobal(static_cast<Lineal2D&>(frame)); }

void Frame2D::ToLocalVector(Point2D& v) const {
  const double dx = m_dir.m_x;
  const double dy = m_dir.m_y;
  v.Set(v.m_x * dx + v.m_y * dy, -v.m_x * dy + v.m_y * dx);
}

void Frame2D::ToLocal(Point2D& p) const {
  Point2D local(p.m_x - m_origin.m_x, p.m_y - m_origin.m_y);
  ToLocalVector(local);
  p.Copy(local, false);
}

void Frame2D::ToLocal(Lineal2D& line) const {
  ToLocal(line.m_origin);
  ToLocalVector(line.m_dir);
}

void Frame2D::ToLocal(Frame2D& frame) const { ToLocal(static_cast<Lineal2D&>(frame)); }

void Frame2D::ToLocal(Ovo2d& v) const {
  Point2D p(v.m_x, v.m_y);
  ToLocal(p);
  v.Set(p.m_x, p.m_y);
}

void Frame2D::Translate(const Point2D& v) {
  Point2D g(v.m_x, v.m_y);
  ToGlobalVector(g);
  m_origin.Set(m_origin.m_x + g.m_x, m_origin.m_y + g.m_y);
}

OVO_NAMESPACE_END
