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
  // Whatever was loaded, the arc answers its geometry without fault.
  fuzz::CheckXmlChild(data, size, s, &Subject::arc, "MAr", [](MArc& arc) {
    fuzz::Query([&] {
      arc.InitSafe(true);
      (void)arc.GetLength();
    });
  });
  return 0;
}
