// The type library's interfaces for C++: the base COM types, then the header
// that the build generates from talvane.idl.
#pragma once

#include <ovobase.h>

#include "talvane_idl.h"
