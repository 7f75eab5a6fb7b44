// Cell indices (NPair) printed as "(i,j)" in test messages.
#pragma once

#include <ostream>
#include <string>

#include "tulbl64/numeric.h"

namespace Ovo {
inline void PrintTo(const NPair& p, std::ostream* os) { *os << "(" << p.i << "," << p.j << ")"; }
}  // namespace Ovo

namespace testutil {
inline std::string Str(const Ovo::NPair& p) { return "(" + std::to_string(p.i) + "," + std::to_string(p.j) + ")"; }
}  // namespace testutil
