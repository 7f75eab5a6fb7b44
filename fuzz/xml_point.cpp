// XML loading of points ("P2D").
#include "FuzzSupport.h"
#include "geometry/base/Point2D.h"

using namespace Ovo;

namespace {
struct Subject {
  Point2D p{1.5, -2.25};
};
}  // namespace

// The point is built anew on each call, so no input sees what an earlier one loaded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlChild(data, size, s, &Subject::p, "P2D");
  return 0;
}
