// XML loading of colours.
#include "FuzzSupport.h"
#include "geometry/base/Color.h"

using namespace Ovo;

namespace {
struct Subject {
  Color c{0.1f, 0.2f, 0.3f, 0.4f};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlMember(data, size, s, &Subject::c, [](Color& c, PCExBase& pc) {
    // A colour has no element of its own: it reads the current one.
    const bool present = pc.GetCurElem().HasAttribute("Clr");
    c.PersistXML(pc);
    return present;
  });
  return 0;
}
