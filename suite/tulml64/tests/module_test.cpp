// The mesh library's module.
#include <gtest/gtest.h>

#include "tulml64/MeshLibModule.h"

namespace {
using namespace Ovo;

// The module object is global, so the test ends with ExitInstance to leave no registration behind.
TEST(MeshLibModule, StartRegistersUnderItsIdAndExitTakesItOut) {
  ASSERT_TRUE(dynaModuleMeshLib.StartMeshLibDLL(3));
  EXPECT_EQ(DynaModule::FindModule(&DMID_MESHLIB), &dynaModuleMeshLib);
  EXPECT_EQ(dynaModuleMeshLib.GetConfiguration(), 3);
  // Start was handed this record, which StartMeshLibDLL had initialised first.
  EXPECT_EQ(dynaModuleMeshLib.GetModuleState(), &meshLibExtensionModule);
  EXPECT_TRUE(meshLibExtensionModule.bInitialized);
  EXPECT_TRUE(dynaModuleMeshLib.StartMeshLibDLL(3));  // a second start is harmless
  EXPECT_EQ(dynaModuleMeshLib.ExitInstance(), 0);
  // The lookup by id finds nothing once Stop has run.
  EXPECT_EQ(DynaModule::FindModule(&DMID_MESHLIB), nullptr);
}

}  // namespace
