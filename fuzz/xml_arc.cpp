// XML loading of arcs ("MAr").
#include "FuzzSupport.h"
#include "geometry/arcs/MArc.h"

using namespace Ovo;

namespace {
struct Subject {
  Subject() : arc(eLineCreateOwned) {
    arc.SetP(0.0, 0.0);
    arc.SetQ(2.0, 0.0);
    arc.SetR(-1.5);
  }
  MArc arc;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlLoader(
      data, size, s,
      [](Subject& o, PCExBase& pc) {
        const bool present = static_cast<bool>(pc.GetCurElem().GetFirstChild("MAr"));
        o.arc.PersistXML(pc);
        // Whatever was loaded, the arc answers its geometry without fault.
        fuzz::Query([&] {
          o.arc.InitSafe(true);
          (void)o.arc.GetLength();
        });
        return present;
      },
      [](Subject& o, PCExBase& pc) { o.arc.PersistXML(pc); });
  return 0;
}
