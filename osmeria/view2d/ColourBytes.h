// Colour components between the COM interfaces (floats, 0 to 1) and the
// 2D view's colours (three bytes): a component is stored as value x 255,
// clamped into [0, 255] and truncated (NaN gives 0), and read back as
// byte / 255. Alpha is never stored.
#pragma once

#include "platform/wintypes.h"

namespace Ovo {

inline BYTE UnitToByte(float v) {
  const double s = static_cast<double>(v) * 255.0;
  if (!(s > 0.0)) return 0;
  if (s >= 255.0) return 255;
  return static_cast<BYTE>(s);
}

inline float ByteToUnit(BYTE b) { return static_cast<float>(b) / 255.0f; }

inline void UnitsToBytes(float red, float green, float blue, BYTE rgb[3]) {
  rgb[0] = UnitToByte(red);
  rgb[1] = UnitToByte(green);
  rgb[2] = UnitToByte(blue);
}

// Null outputs are skipped.
inline void BytesToUnits(const BYTE rgb[3], float* red, float* green, float* blue) {
  float* out[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i)
    if (out[i] != nullptr) *out[i] = ByteToUnit(rgb[i]);
}

}  // namespace Ovo
