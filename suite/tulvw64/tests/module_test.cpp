// The view library's module.
#include <gtest/gtest.h>

#include "tulvw64/ViewModule.h"

namespace {
using namespace Ovo;

TEST(ViewModule, StartRegistersUnderTheViewIdAndExitTakesItOut) {
  ASSERT_TRUE(DynaModuleViewTul::StartModule());
  // The second start must also answer true, since the id is held by this same module.
  ASSERT_TRUE(DynaModuleViewTul::StartModule());
  EXPECT_EQ(DynaModule::FindModule(&DMID_VIEW), &dynaModuleView);
  EXPECT_EQ(dynaModuleView.GetConfiguration(), 3);
  EXPECT_EQ(dynaModuleView.ExitInstance(), 0);
  // Stopping frees the id, so the lookup now finds nothing.
  EXPECT_EQ(DynaModule::FindModule(&DMID_VIEW), nullptr);
}

}  // namespace
