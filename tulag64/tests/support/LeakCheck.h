// Asks the leak sanitizer, in the middle of a test, whether any allocation
// has become unreachable so far. Without the sanitizer it answers true and
// the check falls to the sanitizer build.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define OVO_TEST_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVO_TEST_HAS_LSAN 1
#endif
#endif

#ifdef OVO_TEST_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace testutil {

inline bool NoLeaksSoFar() {
#ifdef OVO_TEST_HAS_LSAN
  return __lsan_do_recoverable_leak_check() == 0;
#else
  return true;
#endif
}

}  // namespace testutil
