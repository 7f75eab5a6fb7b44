// The modeller's module and the control module base.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tulmod64/ModellerModule.h"

namespace {
using namespace Ovo;

// Follows the module from start to exit: it can be found by its id in between and no longer
// afterwards, so other tests begin without a running modeller.
TEST(ModellerModule, StartsUnderTheModellerIdAndRefusesTheRegistrationRequest) {
  ASSERT_TRUE(dynaModuleModeller.StartTul_OCC_AppDll());
  EXPECT_EQ(DynaModule::FindModule(&DMID_MODELLER), &dynaModuleModeller);
  // The number of eConfigSuite, which the start passes on.
  EXPECT_EQ(dynaModuleModeller.GetConfiguration(), 3);

  QC q(&DMID_MODELLER);
  // This code is not the serialize code, so the modeller answers not found.
  q.m_nCode = DynaModuleWox::kCodeRegistration;
  q.m_nSubKind = DynaModuleWox::kSubKindRegistration;
  EXPECT_FALSE(dynaModuleModeller.Execute(q));
  EXPECT_FALSE(q.IsFound());

  // Sent through another module, the request reaches the modeller and gets
  // the same answer.
  DynaModule sender(nullptr, 3);
  // The sender has no id of its own, so the request is routed by the id inside it.
  EXPECT_FALSE(sender.Execute(q));

  EXPECT_EQ(dynaModuleModeller.ExitInstance(), 0);
  EXPECT_EQ(DynaModule::FindModule(&DMID_MODELLER), nullptr);
}

// The host's value is set before SetupOCC, whose work runs once per process and leaves existing
// variables alone.
TEST(TulControlModule, SetupPointsTheResourceVariablesAtAnExistingFolderAndKeepsGivenOnes) {
  ::setenv("CSF_SHMessage", "/given/by/the/host", 1);
  // No resources folder exists beside this path, so the default folder is used.
  ASSERT_TRUE(TulControlModule::SetupOCC("/nowhere/Osmeria.ocx"));
  const std::string folder = TulControlModule::GetResourceFolder();
  ASSERT_FALSE(folder.empty());
  ASSERT_NE(std::getenv("CSF_OCCTResourcePath"), nullptr);
  EXPECT_EQ(std::string(std::getenv("CSF_OCCTResourcePath")), folder);
  EXPECT_EQ(std::string(std::getenv("CSF_XSMessage")), folder + "/XSMessage");
  EXPECT_EQ(std::string(std::getenv("CSF_SHMessage")), "/given/by/the/host");
  TulControlModule m;
  EXPECT_EQ(m.ExitInstance(), 0);
}

}  // namespace
