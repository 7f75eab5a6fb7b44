// Guarded Open CASCADE work: results, exceptions and mapped signals answered
// as false.
#include <gtest/gtest.h>

#include <OSD.hxx>
#include <Standard_ConstructionError.hxx>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/afxwin.h"
#include "tulgme64/OccGuard.h"

namespace {
using namespace Ovo;

TEST(RunGuarded, AnswersWhatTheWorkAnswers) {
  std::string reason;
  EXPECT_TRUE(RunGuarded([](std::string&) { return true; }, reason));
  EXPECT_FALSE(RunGuarded(
      [](std::string& r) {
        r = "said no";
        return false;
      },
      reason));
  EXPECT_EQ(reason, "said no");
}

TEST(RunGuarded, OpenCascadeClassLibraryAndStandardExceptionsComeBackAsFalse) {
  std::string reason;
  EXPECT_FALSE(RunGuarded([](std::string&) -> bool { throw Standard_ConstructionError("bad axes"); }, reason));
  EXPECT_NE(reason.find("Standard_ConstructionError"), std::string::npos) << reason;
  EXPECT_NE(reason.find("bad axes"), std::string::npos) << reason;
  EXPECT_FALSE(RunGuarded([](std::string&) -> bool { throw new CInvalidArgException(); }, reason));
  EXPECT_FALSE(RunGuarded([](std::string&) -> bool { throw std::runtime_error("out of range"); }, reason));
  EXPECT_EQ(reason, "out of range");
  EXPECT_FALSE(RunGuarded([](std::string&) -> bool { throw 7; }, reason));
  EXPECT_EQ(reason, "unexpected failure");
}

// Open CASCADE's signal path leaves the exception object it raised
// allocated (the handler's frame is jumped over), so the check runs in a
// child process that ends without the leak check.
int GuardedSignalExitCode(int signal, const char* name) {
  OSD::SetSignal(Standard_False);
  std::string reason;
  const bool answer = RunGuarded(
      [signal](std::string&) {
        std::raise(signal);
        return true;
      },
      reason);
  return !answer && reason.find(name) != std::string::npos ? 0 : 1;
}

TEST(RunGuardedDeathTest, AMappedSignalComesBackAsFalse) {
  EXPECT_EXIT(std::_Exit(GuardedSignalExitCode(SIGSEGV, "SIGSEGV")), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(std::_Exit(GuardedSignalExitCode(SIGFPE, "SIGFPE")), ::testing::ExitedWithCode(0), "");
}

}  // namespace
