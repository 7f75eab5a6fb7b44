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
  fuzz::CheckXmlLoader(
      data, size, s,
      [](Subject& o, PCExBase& pc) {
        const bool present = static_cast<bool>(pc.GetCurElem().GetFirstChild("El"));
        o.e.PersistXML(pc);
        return present;
      },
      [](Subject& o, PCExBase& pc) { o.e.PersistXML(pc); });
  return 0;
}
