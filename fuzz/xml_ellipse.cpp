// XML loading of ellipses ("Ell"): a refused load keeps the axes, and a
// loaded ellipse has finite positive axes, so its point location is defined.
#include <cmath>

#include "FuzzSupport.h"
#include "geometry/networks/Ellipse.h"

using namespace Ovo;


namespace {
struct Subject {
  Ovo::Ellipse e;
  Subject() { e.DefineFromFocalDistAndLength2A(3.0, 10.0); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlMember(data, size, s, &Subject::e, [](Ovo::Ellipse& e, PCExBase& pc) {
    const bool loaded = !e.PersistXML(pc).IsNull();
    FUZZ_CHECK(std::isfinite(e.GetA()) && e.GetA() > 0.0 && std::isfinite(e.GetB()) && e.GetB() > 0.0);
    e.GetPointLocation(0.5, 0.5);
    return loaded;
  });
  return 0;
}
