// The type library's interfaces for C++: the base COM types, then the header
// that the build generates from talvane.idl.
#pragma once

#include <ovobase.h>

#include "talvane_idl.h"

// The model coclass is named "model" in the library; this is the spelling the
// C++ side may also use.
inline constexpr const CLSID& CLSID_Model = CLSID_model;
