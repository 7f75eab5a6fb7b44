// Worker processes for tests of what several processes share (one file,
// one registry store): each of `count` forked children runs work(index)
// and exits with 0 when it answers true, 1 when it answers false. The
// caller waits for all of them; each must have exited with 0.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace ovotest {

inline void ExpectWorkersSucceed(int count, const std::function<bool(int)>& work) {
  std::vector<pid_t> children;
  for (int w = 0; w < count; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(work(w) ? 0 : 1);
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

}  // namespace ovotest
