// AnGeoState::DumpPointArray: a flat coordinate array shown as a strip of
// unconnected points (it needs the line strip, so it lives beside it).
#include "geometry/base/LibState.h"
#include "geometry/strips/MLineStrip.h"

OVO_NAMESPACE_BEGIN

void AnGeoState::DumpPointArray(const CArray<double, double>& xy) {
  const INT_PTR n = xy.GetSize();
  if (n % 2 != 0) AfxThrowInvalidArgException();
  MLineStrip strip;
  for (INT_PTR i = 0; i + 1 < n; i += 2) strip.AddPointNoLine(xy[i], xy[i + 1], false);
  strip.SetClosed(eTriNo);
  strip.Dp();
  strip.ClearAll();
}

OVO_NAMESPACE_END
