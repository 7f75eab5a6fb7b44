// The boundary at which the suite's stand-ins keep Open CASCADE
// Technology's failures inside: work that may raise its exceptions, a
// mapped signal (once OSD::SetSignal is in force, as the modeller's set-up
// does), a class-library exception or a C++ exception runs here and comes
// back as false with a reason.
#pragma once

#include <functional>
#include <string>

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

// Runs work and answers what it answers. When it raises instead, the
// answer is false and reason says what was raised; a class-library
// exception is deleted. A signal jumps back here without unwinding the
// frames in between (their destructors do not run).
bool RunGuarded(const std::function<bool(std::string& reason)>& work, std::string& reason);

OVO_NAMESPACE_END
