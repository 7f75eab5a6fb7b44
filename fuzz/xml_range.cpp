// XML loading of boxes ("Rg2") and, through them, of real ranges.
#include "FuzzSupport.h"
#include "geometry/base/RangeR12D.h"

using namespace Ovo;

namespace {
struct Subject {
  RangeR12D r{-1.0, 2.0, 3.0, 5.5};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlMember(data, size, s, &Subject::r,
                       [](RangeR12D& r, PCExBase& pc) { return !r.PersistXML(pc).IsNull(); });
  return 0;
}
