// The data-exchange library's module.
#include <gtest/gtest.h>

#include "tuldex64/DataExcModule.h"

namespace {
using namespace Ovo;

// Starting twice must succeed both times, yet one ExitInstance is enough to make FindModule return
// null, so starts are not counted; ASSERT stops the test early if either start fails.
TEST(DataExcModule, StartRegistersUnderItsIdAndExitTakesItOut) {
  ASSERT_TRUE(dynaModuleDataExc.StartDataExDLL());
  ASSERT_TRUE(dynaModuleDataExc.StartDataExDLL());
  EXPECT_EQ(DynaModule::FindModule(&DMID_DATAEXC), &dynaModuleDataExc);
  EXPECT_EQ(dynaModuleDataExc.GetConfiguration(), 3);
  EXPECT_EQ(dynaModuleDataExc.GetModuleState(), &dataExcExtensionModule);
  EXPECT_EQ(dynaModuleDataExc.ExitInstance(), 0);
  EXPECT_EQ(DynaModule::FindModule(&DMID_DATAEXC), nullptr);
}

}  // namespace
