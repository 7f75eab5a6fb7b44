// The control's embedded model ("ModelTul"): the input is the whole block,
// count included. A refused block leaves the model holding what it held; a
// block that loads stores again and loads back to the same counts.
#include "ControlPersist.h"
#include "FuzzSupport.h"

using namespace Ovo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  FUZZ_CHECK(block != nullptr || size == 0);
  if (block == nullptr) return 0;
  if (size != 0) std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);

  Model model;
  model.AddEntity(new Entity("held"));
  if (!LoadEmbeddedModel(block, model)) {
    FUZZ_CHECK(model.GetEntityCount() == 1 && model.FindEntity("held") != nullptr);
    FUZZ_CHECK(model.GetViewPointCount() == 0);
  } else {
    HGLOBAL again = StoreEmbeddedModel(model);
    FUZZ_CHECK(again != nullptr);
    Model back;
    FUZZ_CHECK(LoadEmbeddedModel(again, back));
    FUZZ_CHECK(back.GetEntityCount() == model.GetEntityCount());
    FUZZ_CHECK(back.GetTotalCount() == model.GetTotalCount());
    FUZZ_CHECK(back.GetViewPointCount() == model.GetViewPointCount());
    GlobalFree(again);
  }
  GlobalFree(block);
  return 0;
}
