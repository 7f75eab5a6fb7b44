// PointArray2D: setting, inserting, removing and resizing.
#include "geometry/grids/PointArray2D.h"

OVO_NAMESPACE_BEGIN

void PointArray2D::Set(std::uint64_t i, double x, double y) {
  if (i >= m_points.size()) return;
  m_points[i].Set(x, y);
}

void PointArray2D::InsertAt(std::uint64_t i, const Ovo2d& point) {
  const Ovo2d copy(point);
  m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(i), copy);
}

void PointArray2D::InsertAt(std::uint64_t i, const PointArray2D& other) {
  // A copy first: the other may be this array, whose block the insertion moves.
  const std::vector<Ovo2d> copy(other.m_points);
  m_points.insert(m_points.begin() + static_cast<std::ptrdiff_t>(i), copy.begin(), copy.end());
}

void PointArray2D::RemoveAt(std::uint64_t i) { m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i)); }

void PointArray2D::SetSize(std::int64_t n) {
  if (n < 0) n = 0;
  m_points.resize(static_cast<std::size_t>(n), Ovo2d(0.0, 0.0));
}

OVO_NAMESPACE_END
