// The namespace of the kernel's own classes. The base library and the 2D
// library open it through these macros, so that the version-5 build can
// compile the same sources again with OVO_NS defined as Tul.
#pragma once

#ifndef OVO_NS
#define OVO_NS Ovo
#endif

#define OVO_NAMESPACE_BEGIN namespace OVO_NS {
#define OVO_NAMESPACE_END }
