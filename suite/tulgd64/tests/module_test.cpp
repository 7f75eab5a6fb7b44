// The graphics library's module.
#include <gtest/gtest.h>

#include "tulgd64/GraphicsModule.h"

namespace {
using namespace Ovo;

// ExitInstance answers 0 with or without a Start. Start is what makes the module findable by its
// id, and ExitInstance must undo that for the next lookup.
TEST(GraphicsModule, ExitWithoutStartIsHarmlessAndExitAfterStartTakesItOut) {
  EXPECT_EQ(dynaModuleGraphics.ExitInstance(), 0);
  EXPECT_EQ(dynaModuleGraphics.GetModuleId(), &DMID_GRAPHICS);
  ASSERT_TRUE(dynaModuleGraphics.Start(3, &graphicsExtensionModule));
  EXPECT_EQ(DynaModule::FindModule(&DMID_GRAPHICS), &dynaModuleGraphics);
  EXPECT_EQ(dynaModuleGraphics.ExitInstance(), 0);
  EXPECT_EQ(DynaModule::FindModule(&DMID_GRAPHICS), nullptr);
}

}  // namespace
