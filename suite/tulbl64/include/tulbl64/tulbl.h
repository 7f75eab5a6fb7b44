// The base library in one include.
#pragma once

#include "tulbl64/bits.h"
#include "tulbl64/fonts.h"
#include "tulbl64/modules.h"
#include "tulbl64/nativeobject.h"
#include "tulbl64/numeric.h"
#include "tulbl64/objects.h"
#include "tulbl64/ovons.h"
#include "tulbl64/persist.h"
#include "tulbl64/ranges.h"
#include "tulbl64/vynstring.h"
#include "tulbl64/wrappers.h"
