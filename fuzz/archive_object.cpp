// Archive loading of whatever the bytes name: `ar >> CObject*` until the
// input ends. A failed load must free what it created (the leak checker
// sees the rest); what a complete load handed out is stored again (every
// pointer in it must be alive) and freed.
#include "ArchiveGraph.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ArchiveGraph graph;
  std::vector<CObject*> loaded;
  const bool ok = fuzz::LoadArchive(data, size, [&](CArchive& ar) {
    while (ar.GetBytesLeft() > 0) {
      CObject* o = nullptr;
      ar >> o;
      loaded.push_back(o);
    }
  });
  if (!ok) {
    // The objects of the complete records before the failed one stay with
    // the caller.
    for (CObject* o : loaded) graph.Add(o);
    graph.Free();
    return 0;
  }
  for (CObject* o : loaded) graph.Add(o);
  fuzz::StoreArchive([&](CArchive& ar) {
    for (CObject* o : loaded) ar << o;
  });
  graph.Free();
  return 0;
}
