// The control-commons library's module.
#include <gtest/gtest.h>

#include "tulcom64/TalvoModule.h"

namespace {
using namespace Ovo;

// Checks the start, stop and reference count of the one global module that both tests share. The
// first test starts it twice, finds it by its id and stops it, after which the id finds nothing.
TEST(TalvoModule, StartsWithAnInactiveInitialisationContext) {
  ASSERT_TRUE(StartTalvoDll());
  ASSERT_TRUE(StartTalvoDll());
  EXPECT_EQ(DynaModule::FindModule(&DMID_TALVOCOM), &dynaModuleTalvo);
  EXPECT_EQ(dynaModuleTalvo.GetConfiguration(), 3);
  ASSERT_NE(dynaModuleTalvo.GetInitialisationContext(), nullptr);
  EXPECT_FALSE(dynaModuleTalvo.GetInitialisationContext()->IsActive());
  EXPECT_EQ(dynaModuleTalvo.ExitInstance(), 0);
  EXPECT_EQ(DynaModule::FindModule(&DMID_TALVOCOM), nullptr);
}

TEST(TalvoModule, ReleaseNeverGoesBelowZero) {
  const ULONG base = dynaModuleTalvo.AddRef();
  EXPECT_EQ(dynaModuleTalvo.AddRef(), base + 1);
  EXPECT_EQ(dynaModuleTalvo.Release(), base);
  // The count was at least 1 after the first AddRef, so base - 1 cannot wrap below zero.
  EXPECT_EQ(dynaModuleTalvo.Release(), base - 1);
  // Drains what is left, so the next Release meets a count of 0 and must leave it there.
  while (dynaModuleTalvo.Release() > 0) {
  }
  EXPECT_EQ(dynaModuleTalvo.Release(), 0u);
}

}  // namespace
