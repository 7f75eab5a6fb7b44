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
  fuzz::CheckXmlLoader(
      data, size, s, [](Subject& o, PCExBase& pc) { return !o.r.PersistXML(pc).IsNull(); },
      [](Subject& o, PCExBase& pc) { o.r.PersistXML(pc); });
  return 0;
}
