// Result of a modification request on an element or a strip. Callers stop
// passing a modification on to neighbours for results below eModsChanged.
#pragma once

#include <cstdint>

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

enum EModsResult : std::int32_t {
  eModsRefused = -1,   // refused (for a line: the end to move is missing)
  eModsUnchanged = 0,  // nothing changed (the target was already there)
  eModsChanged = 1,    // changed
};

OVO_NAMESPACE_END
