// The kernel's private interface id for reaching the C++ object behind an
// interface pointer: QueryInterface with it gives the implementing object
// itself, without a reference. It is not in the type library.
#pragma once

#include "platform/guid.h"

inline constexpr IID IID_NativeObject = {0x6A7F5542, 0xC2BD, 0x480D, {0x97, 0xB1, 0xB9, 0x0F, 0x21, 0x29, 0x77, 0x4F}};
