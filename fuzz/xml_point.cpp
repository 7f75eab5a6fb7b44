// XML loading of points ("P2D").
#include "FuzzSupport.h"
#include "geometry/base/Point2D.h"

using namespace Ovo;

namespace {
struct Subject {
  Point2D p{1.5, -2.25};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlLoader(
      data, size, s,
      [](Subject& o, PCExBase& pc) {
        const bool present = static_cast<bool>(pc.GetCurElem().GetFirstChild("P2D"));
        o.p.PersistXML(pc);
        return present;
      },
      [](Subject& o, PCExBase& pc) { o.p.PersistXML(pc); });
  return 0;
}
