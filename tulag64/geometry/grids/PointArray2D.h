// An ordered, growable array of 2D points (Ovo2d values, each with its
// flag), held by value in one contiguous block in the order they were added.
// Indices are unsigned 64-bit, the count signed 64-bit. Only Set tests its
// index; operator[], InsertAt and RemoveAt expect a valid one (callers test
// it). Adding or inserting a point of the same array is safe: the value is
// copied before the block grows.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/base/Ovo2d.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class PointArray2D {
 public:
  PointArray2D() = default;
  // Copies of the other's points, in order; assigning an array to itself
  // changes nothing.
  PointArray2D(const PointArray2D&) = default;
  PointArray2D& operator=(const PointArray2D&) = default;
  ~PointArray2D() = default;

  Ovo2d& operator[](std::uint64_t i) { return m_points[i]; }
  const Ovo2d& operator[](std::uint64_t i) const { return m_points[i]; }

  // A copy of the point, also of one in this array.
  void Add(const Ovo2d& point) { m_points.push_back(point); }
  // (x, y) with the flag false.
  void Add(double x, double y) { m_points.emplace_back(x, y); }
  std::int64_t GetSize() const { return static_cast<std::int64_t>(m_points.size()); }
  // x and y of point i (the flag unchanged); nothing for i not below GetSize.
  void Set(std::uint64_t i, double x, double y);

  // Before position i (0..GetSize); a copy of the point, also of one in this
  // array.
  void InsertAt(std::uint64_t i, const Ovo2d& point);
  // Copies of the other's points before position i (0..GetSize), in order;
  // the other may be this array.
  void InsertAt(std::uint64_t i, const PointArray2D& other);
  // The point at i (below GetSize).
  void RemoveAt(std::uint64_t i);
  void RemoveAll() { m_points.clear(); }
  // Cut to n points, keeping the first, or grown with points (0, 0) to n.
  void SetSize(std::int64_t n);

 private:
  std::vector<Ovo2d> m_points;
};

OVO_NAMESPACE_END
