/*
 * Exercises named mutexes between threads and between forked processes: nested ownership, sharing
 * by name, timed and unlimited waits, and the death of a holder. A mutex belongs to the thread
 * that waited for it, so a competing wait has to come from another thread or process. Tests that
 * create a mutex first build a Sandbox, which points OVO_LOCK_DIR at a fresh folder and keeps
 * equal names of different runs apart. Where a child process holds the mutex, it writes one byte
 * to a pipe once it owns it, and the parent reads that byte before it waits.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/afxmt.h"
#include "platform/synch.h"
#include "tests/support/Sandbox.h"

namespace {
using Clock = std::chrono::steady_clock;

// Whole milliseconds, rounded down: 99.9 ms counts as 99, so a wait that ends early fails a check
// for at least 100.
long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST(Mutex, ReentrantForItsOwnerAndReleasedOncePerWait) {
  ovotest::Sandbox box;
  HANDLE m = CreateMutexA(nullptr, FALSE, "Reentrant");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(m));
  DWORD other = 0;
  // A wait on the owning thread would succeed at once, so another thread has to try. Joining it
  // first makes the result ready to read.
  std::thread([&] { other = WaitForSingleObject(m, 30); }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);  // still held once
  EXPECT_TRUE(ReleaseMutex(m));
  // Two waits allow two releases; the third finds no owner.
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  // The thread releases what it took, since ending as the owner would leave the mutex abandoned.
  std::thread([&] {
    other = WaitForSingleObject(m, 0);
    ReleaseMutex(m);
  }).join();
  EXPECT_EQ(other, WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_FALSE(CloseHandle(m));
}

TEST(Mutex, SecondCreateOfANameSharesTheObject) {
  ovotest::Sandbox box;
  HANDLE a = CreateMutexA(nullptr, TRUE, "Shared");
  // Both creates return a handle, so the last error alone tells a new object from an existing one.
  // It must be read before another call changes it.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateMutexA(nullptr, FALSE, "Shared");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  DWORD got = 0;
  std::thread([&] { got = WaitForSingleObject(b, 20); }).join();
  EXPECT_EQ(got, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(b));  // the same object, owned through a
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Mutex, UnlimitedWaitEndsWhenTheOwnerReleases) {
  ovotest::Sandbox box;
  CMutex mutex(FALSE, "Unlimited");
  ASSERT_TRUE(mutex.Lock(0));
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    CSingleLock lock(&mutex);
    got = lock.Lock(INFINITE);
  });
  // Gives the waiter time to block. If it starts late the check below still holds, because the
  // mutex is not released until after it.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(got);
  mutex.Unlock();
  waiter.join();
  EXPECT_TRUE(got);
}

TEST(Mutex, TimedWaitAcrossProcesses) {
  ovotest::Sandbox box;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // The fork comes before the parent opens the mutex, so each process reaches it by name.
  const pid_t child = ::fork();
  if (child == 0) {
    HANDLE m = CreateMutexA(nullptr, FALSE, "AcrossProcesses");
    WaitForSingleObject(m, INFINITE);
    const char c = 'x';
    (void)!::write(ready[1], &c, 1);
    ::usleep(300 * 1000);
    ReleaseMutex(m);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  HANDLE m = CreateMutexA(nullptr, FALSE, "AcrossProcesses");
  auto start = Clock::now();
  // The child holds on for about 300 ms after its byte: this wait gives up at 100, and the next
  // one gets the mutex some 200 ms later.
  EXPECT_EQ(WaitForSingleObject(m, 100), WAIT_TIMEOUT);
  EXPECT_GE(MsSince(start), 100);
  start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(m, 5000), WAIT_OBJECT_0);  // released, not abandoned
  EXPECT_LT(MsSince(start), 4000);
  ReleaseMutex(m);
  CloseHandle(m);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(Mutex, KilledHolderReleasesItsWaiter) {
  ovotest::Sandbox box;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    HANDLE m = CreateMutexA(nullptr, FALSE, "KilledHolder");
    WaitForSingleObject(m, INFINITE);
    const char c = 'x';
    (void)!::write(ready[1], &c, 1);
    // The child never releases or exits by itself, so its death is what frees the mutex.
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  HANDLE m = CreateMutexA(nullptr, FALSE, "KilledHolder");
  EXPECT_EQ(WaitForSingleObject(m, 50), WAIT_TIMEOUT);
  DWORD got = 0;
  BOOL released = FALSE;
  // Wait and release share one thread, because the waiting thread becomes the owner.
  std::thread waiter([&] {
    got = WaitForSingleObject(m, INFINITE);
    released = ReleaseMutex(m);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  waiter.join();
  EXPECT_EQ(got, WAIT_ABANDONED);  // owned then, and told that the holder died
  EXPECT_TRUE(released);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // released cleanly this time
  ReleaseMutex(m);
  CloseHandle(m);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(Mutex, ChildOfAnOwnerOwnsNothing) {
  ovotest::Sandbox box;
  // A fork copies the parent's memory, including any record of ownership kept there; the child
  // must still not pass for the owner.
  HANDLE m = CreateMutexA(nullptr, TRUE, "ForkedOwner");
  const pid_t child = ::fork();
  if (child == 0) {
    // The parent still owns it: the child's wait times out.
    const DWORD r = WaitForSingleObject(m, 50);
    ::_exit(r == WAIT_TIMEOUT ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child's failed wait and its exit have not cost the parent its ownership.
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST(Mutex, BadHandleFails) {
  // A non-null pointer that no create call returned.
  int dummy = 0;
  EXPECT_EQ(WaitForSingleObject(&dummy, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
}  // namespace
