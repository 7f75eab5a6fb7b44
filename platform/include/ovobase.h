// Stands where the headers generated from the type library expect the system's
// base COM headers: the types and the macros that generated code uses.
#pragma once

#include "platform/com.h"
// The dispatch interfaces of the library derive from IDispatch.
#include "platform/oleauto.h"

#ifndef COM_NO_WINDOWS_H
#define COM_NO_WINDOWS_H
#endif

#define MIDL_INTERFACE(x) struct
#define DECLSPEC_UUID(x)
#define BEGIN_INTERFACE
#define END_INTERFACE
#define CONST_VTBL const

// Interface and class ids are inline constants, so no translation unit has to
// be chosen to define them.
#undef DEFINE_GUID
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
