// A library for the loader tests: one export and one function that names
// its own module.
#include "platform/libloader.h"

extern "C" int OvoTestModuleAnswer() { return 42; }
extern "C" HMODULE OvoTestModuleSelf() { return OvoModuleFromAddress(reinterpret_cast<const void*>(&OvoTestModuleAnswer)); }
