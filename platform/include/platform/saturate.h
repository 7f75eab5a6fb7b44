// Saturating conversions to 32-bit integers, for device coordinates, pixel
// positions and counts: a value beyond the range answers the nearest limit
// instead of overflowing, and a double that is not a number answers a chosen
// value (0 unless told).
#pragma once

#include <cmath>
#include <cstdint>

namespace ovo {

// v truncated toward zero after clamping into [lo, hi]; nan for NaN. lo and
// hi are whole numbers within the int32 range, lo <= hi.
inline std::int32_t SaturateToInt32(double v, double lo = INT32_MIN, double hi = INT32_MAX, std::int32_t nan = 0) {
  if (std::isnan(v)) return nan;
  if (v >= hi) return static_cast<std::int32_t>(hi);
  if (v <= lo) return static_cast<std::int32_t>(lo);
  return static_cast<std::int32_t>(v);
}

// v clamped into the int32 range.
inline std::int32_t ClampToInt32(std::int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace ovo
