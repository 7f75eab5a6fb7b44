// XML loading of line strips ("MLS").
#include "FuzzSupport.h"
#include "geometry/arcs/MArc.h"
#include "geometry/strips/MLineStrip.h"

using namespace Ovo;

namespace {
// A strip of a line and an arc, emptied before it goes.
struct Subject {
  Subject() {
    strip.AddPoint(0.0, 0.0);
    strip.AddPoint(1.0, 0.0);
    strip.AddPoint(1.0, 1.0, MLine::eTypeArc);
  }
  ~Subject() { strip.ClearAll(); }
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  MLineStrip strip;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlMember(data, size, s, &Subject::strip, [](MLineStrip& strip, PCExBase& pc) {
    const bool ok = strip.PersistXML(pc);
    // The elements of a loaded strip answer their lengths without fault.
    if (ok)
      for (POSITION p = strip.GetHeadPosition(); p != nullptr;) {
        MLine* e = strip.GetNext(p);
        fuzz::Query([&] { (void)e->GetLength(); });
      }
    return ok;
  });
  return 0;
}
