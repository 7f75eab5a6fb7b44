// Checks of the class library's exceptions, for the tests of every library.
#pragma once

#include <functional>

#include "platform/afx.h"

namespace testutil {

// True when f throws a CInvalidArgException; any exception f throws is
// deleted, and one of another kind answers false.
inline bool ThrowsInvalidArg(const std::function<void()>& f) {
  try {
    f();
  } catch (CException* e) {
    const bool ok = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    e->Delete();
    return ok;
  }
  return false;
}

}  // namespace testutil
