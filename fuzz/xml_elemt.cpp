// XML loading of the element base ("El").
#include "FuzzSupport.h"
#include "geometry/base/Elemt.h"

using namespace Ovo;

namespace {
struct Subject {
  Subject() {
    e.SetData(0x1234567);
    e.SetSelected(true);
  }
  Elemt e;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlChild(data, size, s, &Subject::e, "El");
  return 0;
}
