// XML loading of buffered meshes ("BV" and "BS") into the float mesh.
#include "FuzzSupport.h"
#include "geometry/grids/Mesh2Df.h"

using namespace Ovo;

namespace {
struct Subject {
  Subject() { mesh.CreateBasicRectangle(); }
  Mesh2Df mesh;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Subject s;
  fuzz::CheckXmlMember(data, size, s, &Subject::mesh, [](Mesh2Df& mesh, PCExBase& pc) {
    const bool ok = mesh.PersistXML(pc);
    if (ok) {
      // Every triangle names existing vertices.
      for (int i = 0; i < mesh.GetSimplexCount(); ++i)
        for (int k = 0; k < 3; ++k) FUZZ_CHECK(mesh.IsInRangeVtx(static_cast<int>(mesh.GetVertexIndex(i, k))));
    }
    return ok;
  });
  return 0;
}
