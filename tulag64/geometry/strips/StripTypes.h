// Small value types shared by the strip templates and their element types.
#pragma once

#include <cstdint>

#include "geometry/lines/EModsResult.h"
#include "tulbl64/numeric.h"  // ETri: -1 undecided, 0 no, 1 yes
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// Editing commands a strip is asked about before an editor runs them
// (Strip::CanEdit).
enum ECommand : std::int32_t {
  eCommandElement = 1,      // an element command: needs an element
  eCommandCloseLoop = 2,    // closing: two elements or more, not closed
  eCommandConnector = 10,   // a command on a given connector
  eCommandExtendEnd = 12,   // adding at an end connector (or starting anew)
};

OVO_NAMESPACE_END
