// Kernel services: the strictly increasing clock, debugger output, the last
// error, bounded string copies and the temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel.h"

TEST(Clock, StrictlyIncreasingOnOneThread) {
  DWORD prev = timeGetTime();
  EXPECT_GT(prev, 0u);
  for (int i = 0; i < 100000; ++i) {
    const DWORD now = timeGetTime();
    ASSERT_GT(now, prev) << "call " << i;  // many calls fall in one millisecond
    prev = now;
  }
}

TEST(Clock, NoStampHandedOutTwiceAcrossThreads) {
  constexpr int kThreads = 8;
  constexpr int kCalls = 20000;
  std::vector<std::vector<DWORD>> stamps(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&stamps, t] {
      stamps[t].reserve(kCalls);
      for (int i = 0; i < kCalls; ++i) stamps[t].push_back(timeGetTime());
    });
  }
  for (auto& th : threads) th.join();
  std::vector<DWORD> all;
  for (const auto& s : stamps) {
    for (std::size_t i = 1; i < s.size(); ++i) ASSERT_GT(s[i], s[i - 1]);
    all.insert(all.end(), s.begin(), s.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

// The clock's real-time reading, as its header defines it.
ULONGLONG RealStamp() { return GetTickCount64() + 1; }

// Holds whatever earlier tests in this process did to the clock: a stamp
// taken after sleeping is real time when real time has passed the stamp
// before, else exactly one more than that stamp.
TEST(Clock, FollowsRealTimeOrStepsByOneAfterSleeping) {
  const DWORD before = timeGetTime();
  Sleep(20);
  const ULONGLONG realBefore = RealStamp();
  const DWORD after = timeGetTime();
  const ULONGLONG realAfter = RealStamp();
  const ULONGLONG next = ULONGLONG{before} + 1;
  EXPECT_GE(after, std::max(next, realBefore)) << "never behind real time, never repeating";
  EXPECT_LE(after, std::max(next, realAfter)) << "ahead of real time only by its own steps";
}

// A burst runs the clock ahead of real time; once real time passes the last
// stamp the clock answers real time again. Run in a fresh process, so that
// bursts of other tests sharing this one cannot put the clock minutes ahead.
TEST(Clock, RejoinsRealTimeOnceRealTimePassesIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto rejoin = [] {
    // A burst until the clock is 50 ms ahead.
    DWORD last = timeGetTime();
    while (last < RealStamp() + 50) {
      const DWORD now = timeGetTime();
      if (now <= last) std::_Exit(2);
      last = now;
    }
    const ULONGLONG deadline = RealStamp() + 5000;
    while (RealStamp() <= last) {
      if (RealStamp() > deadline) std::_Exit(3);
      Sleep(1);
    }
    const ULONGLONG realBefore = RealStamp();
    const DWORD now = timeGetTime();
    const ULONGLONG realAfter = RealStamp();
    std::_Exit(now >= realBefore && now <= realAfter ? 0 : 4);
  };
  EXPECT_EXIT(rejoin(), ::testing::ExitedWithCode(0), "");
}

TEST(DebugOutput, SinkCapturesTextAndCanBeRestored) {
  std::string captured;
  DebugOutputSink previous = SetDebugOutputSink([&captured](std::string_view text) { captured.append(text); });
  OutputDebugStringA("GetDebugInterfaces() failed. Trying directly...\n");
  OutputDebugStringA(nullptr);
  OutputDebugStringW(u"\u20AC");
  EXPECT_EQ(captured, "GetDebugInterfaces() failed. Trying directly...\n\xE2\x82\xAC");
  DebugOutputSink mine = SetDebugOutputSink(previous);
  EXPECT_TRUE(static_cast<bool>(mine));
  captured.clear();
  OutputDebugStringA("dropped");  // the default sink: not ours
  EXPECT_TRUE(captured.empty());
}

TEST(DebugOutput, SinkMayWriteOutputItself) {
  int depth = 0;
  std::string captured;
  SetDebugOutputSink([&](std::string_view text) {
    captured.append(text);
    if (++depth == 1) OutputDebugStringA("+nested");
  });
  OutputDebugStringA("outer");
  SetDebugOutputSink({});
  EXPECT_EQ(captured, "outer+nested");
}

TEST(LastError, PerThread) {
  SetLastError(ERROR_INVALID_PARAMETER);
  std::thread([] {
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    SetLastError(5);
  }).join();
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Lstrcpyn, CopiesAtMostNMinusOneAndTerminates) {
  struct Case {
    const char* src;
    int n;
    const char* expected;
  };
  const Case cases[] = {{"abcdef", 4, "abc"}, {"ab", 10, "ab"}, {"abc", 4, "abc"}, {"abc", 1, ""}, {"", 5, ""}};
  for (const Case& c : cases) {
    char buf[16];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(lstrcpynA(buf, c.src, c.n), buf);
    EXPECT_STREQ(buf, c.expected) << c.src << " " << c.n;
    EXPECT_EQ(buf[std::strlen(c.expected) + 1], 'X');  // nothing written behind the terminator
  }
  char untouched[4] = {'X', 'X', 'X', 'X'};
  EXPECT_EQ(lstrcpynA(untouched, "abc", 0), untouched);
  EXPECT_EQ(untouched[0], 'X');
  EXPECT_EQ(lstrcpynA(nullptr, "abc", 3), nullptr);
}

TEST(TempPath, InDriveFormEndsInBackslashAndReportsNeededSize) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmpx", 1);
  char small[4] = {'X', 'X', 'X', 'X'};
  EXPECT_EQ(GetTempPathA(sizeof small, small), 13u);  // "Z:\\var\\tmpx\\" and its terminator
  EXPECT_EQ(small[0], 'X');
  char buf[64];
  EXPECT_EQ(GetTempPathA(sizeof buf, buf), 12u);
  EXPECT_STREQ(buf, "Z:\\var\\tmpx\\");
  EXPECT_EQ(GetTempPathA(13, buf), 12u);
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}
