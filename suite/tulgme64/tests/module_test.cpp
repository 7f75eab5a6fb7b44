// The geometry library's module and its global state (error stack, lock).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tulgme64/GeomModule.h"

namespace {
using namespace Ovo;

TEST(GeomModule, InitGeomDllStartsTheModuleAndAddsTheUserOnce) {
  // A local module registers with the static dynaModuleGeom; the second InitGeomDll call must not
  // add it again.
  DynaModule user(nullptr, 3);
  geomInit();
  geomInit();
  ASSERT_TRUE(InitGeomDll(3, &user));
  ASSERT_TRUE(InitGeomDll(3, &user));
  EXPECT_EQ(DynaModule::FindModule(&DMID_GEOM), &dynaModuleGeom);
  EXPECT_EQ(dynaModuleGeom.GetConfiguration(), 3);
  EXPECT_EQ(dynaModuleGeom.GetUserCount(), 1);
  EXPECT_TRUE(user.IsRegisteredAsUser());
  // Left on the shared stack on purpose, to show that ExitInstance clears it.
  theState.PushError("left over");
  EXPECT_EQ(dynaModuleGeom.ExitInstance(), 0);
  EXPECT_EQ(DynaModule::FindModule(&DMID_GEOM), nullptr);
  EXPECT_EQ(theState.GetErrorCount(), 0);
}

TEST(StateGeom, ErrorStackKeepsLevelsInOrderAndDropsTheOldestBeyondItsSize) {
  StateGeom s;
  s.PushError("Line width must be greater than 0", StateGeom::kLevelError);
  s.PushError("Unknown integer parameter", StateGeom::kLevelNotice);
  // A null message still takes an entry, with empty text.
  s.PushError(nullptr);
  ASSERT_EQ(s.GetErrorCount(), 3);
  StateGeom::Error e;
  ASSERT_TRUE(s.GetError(0, e));
  EXPECT_EQ(e.level, 0);
  EXPECT_EQ(e.message, "Line width must be greater than 0");
  ASSERT_TRUE(s.GetError(1, e));
  EXPECT_EQ(e.level, 1);
  EXPECT_EQ(s.GetLastError(), "");
  EXPECT_FALSE(s.GetError(3, e));
  EXPECT_FALSE(s.GetError(-1, e));
  EXPECT_EQ(e.message, "Unknown integer parameter");  // unchanged by the misses

  // The three earlier messages and "0" to "4" are pushed out, so the oldest one left is "5" and
  // the newest is kMaxErrors + 4.
  for (int i = 0; i < StateGeom::kMaxErrors + 5; ++i) s.PushError(std::to_string(i).c_str());
  EXPECT_EQ(s.GetErrorCount(), StateGeom::kMaxErrors);
  ASSERT_TRUE(s.GetError(0, e));
  EXPECT_EQ(e.message, "5");
  EXPECT_EQ(s.GetLastError(), std::to_string(StateGeom::kMaxErrors + 4));
  s.ClearErrors();
  EXPECT_EQ(s.GetErrorCount(), 0);
}

TEST(StateGeom, LockIsReentrantAndTimesOutForAnotherThread) {
  StateGeom s;
  s.SetHostPath("/opt/suite/Osmeria.ocx");
  EXPECT_EQ(s.GetHostPath(), "/opt/suite/Osmeria.ocx");
  ASSERT_TRUE(s.Lock());
  // Locked twice by this thread, so it takes two Unlock calls before another thread can get in.
  ASSERT_TRUE(s.Lock(0));  // same thread
  // The starting value -1 differs from both answers, so a thread that stored nothing would fail
  // the check.
  std::atomic<int> other{-1};
  std::thread t([&] { other = s.Lock(20) ? 1 : 0; });
  t.join();
  EXPECT_EQ(other, 0);
  s.Unlock();
  s.Unlock();
  std::thread t2([&] {
    other = s.Lock(1000) ? 1 : 0;
    // The thread that took the lock has to release it itself.
    if (other == 1) s.Unlock();
  });
  t2.join();
  EXPECT_EQ(other, 1);
}

}  // namespace
