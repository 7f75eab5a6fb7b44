/*
 * Exercises LogFile and its helpers against real files in a sandboxed C drive, comparing the
 * written bytes through the host's own paths. A fixed time source and UTC make the time stamps
 * predictable. Since the log is shared between processes through a named mutex, several tests
 * start workers or fork children to compete for that lock or for fresh file names. The cutting
 * tests prepare a log of numbered lines, write one entry and check which old lines remain.
 */
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/LogFile.h"
#include "platform/afxwnd.h"
#include "platform/fileapi.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Workers.h"

using Ovo::LogFile;

namespace {
std::int64_t FixedNow() { return 1700000000; }  // 22:13:20 14.11.23 UTC
// A time too large to convert to a calendar date, used to make stamping fail.
std::int64_t BadNow() { return INT64_MAX; }

// A sandbox with UTC local time and the log's folder on its C drive.
class Log : public ::testing::Test {
 protected:
  void SetUp() override {
    box.Set("TZ", "UTC");
    ::tzset();
  }
  // The time source is static and would otherwise carry a test's fixed clock into the next one.
  void TearDown() override {
    LogFile::SetTimeSource(nullptr);
    ::tzset();
  }
  std::string LogNative() const { return box.DriveC() + "/ProgramData/Quellmark/6.0/Quellmark.log"; }
  // Splitting at the line feed leaves the carriage return in place, so expected entries end in
  // "\r".
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(ovotest::Sandbox::ReadAll(LogNative()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Only names that begin with "Quellmark_" count, which leaves out the main "Quellmark.log". The
  // iterator throws if the folder is missing, so a log must have created it first.
  std::vector<std::string> AlternativeFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(box.DriveC() + "/ProgramData/Quellmark/6.0")) {
      const std::string n = e.path().filename().string();
      if (n.rfind("Quellmark_", 0) == 0) names.push_back(n);
    }
    return names;
  }
  ovotest::Sandbox box;
};

// The path is worked out on first use: GetPath both marks the log initialised and creates its
// folder.
TEST_F(Log, PathIsInTheVersionDataFolder) {
  LogFile log;
  EXPECT_FALSE(log.IsInitialised());
  EXPECT_EQ(log.GetPath(), "C:\\ProgramData\\Quellmark\\6.0\\Quellmark.log");
  EXPECT_TRUE(log.IsInitialised());
  EXPECT_TRUE(std::filesystem::is_directory(box.DriveC() + "/ProgramData/Quellmark/6.0"));
}

TEST_F(Log, EntryLineByteForByte) {
  LogFile::SetTimeSource(&FixedNow);
  LogFile log;
  log.SetSourceName("Osmeria");
  log.SetMode(3);
  EXPECT_TRUE(log.Write("241").IsEmpty());
  ::SetLastError(ERROR_FILE_NOT_FOUND);
  // The true flag adds the system's text for the last error, which is why that error is set
  // immediately before; the entries without such text pass false or use Write.
  log.WriteCode(392, "C:\\x.ocx", true);
  log.WriteCodeNumber(7, 12, false);
  EXPECT_EQ(ovotest::Sandbox::ReadAll(LogNative()),
            "22:13:20 14.11.23  241 Osmeria 3 0\r\n"
            "22:13:20 14.11.23  392 C:\\x.ocx The system cannot find the file specified. Osmeria Osmeria 3 0\r\n"
            "22:13:20 14.11.23  7 12 Osmeria 3 0\r\n");
}

TEST_F(Log, ErrorHelpers) {
  LogFile::SetTimeSource(&FixedNow);
  LogFile log;
  log.SetMode(1);
  ::SetLastError(0);
  EXPECT_TRUE(Ovo::GetLastErrorText().IsEmpty());
  ::SetLastError(ERROR_ACCESS_DENIED);
  // Without a caller's text the entry gets code 149.
  EXPECT_FALSE(Ovo::LogLastError(log, nullptr));
  ::SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Ovo::LogLastError(log, "344 CLSID\\x"));
  // The log's mode is 1, so an entry for mode 2 is dropped, while those for 1 and -1 below are
  // written.
  EXPECT_FALSE(log.WriteErrorAtMode("skipped", 2));
  ::SetLastError(0);
  log.WriteErrorAtMode("kept", 1);
  log.WriteErrorAtMode(nullptr, -1);
  CString result = "x";
  // LogText overwrites the result with the outcome of the write, and success is an empty string.
  Ovo::LogText(log, result, "265");
  EXPECT_TRUE(result.IsEmpty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"22:13:20 14.11.23  149 Access is denied.  1 0\r",
                                               "22:13:20 14.11.23  344 CLSID\\x Access is denied.  1 0\r",
                                               "22:13:20 14.11.23  kept    1 0\r",
                                               "22:13:20 14.11.23  Error:    1 0\r",
                                               "22:13:20 14.11.23  265  1 0\r"}));
}

// The folder "missing" does not exist, so the file cannot be created and the answer is the code
// followed by the path.
TEST_F(Log, UnopenableFileAnswers121AndThePath) {
  LogFile log;
  log.SetPath("C:\\missing\\x.log");
  EXPECT_EQ(log.Write("1"), "121C:\\missing\\x.log");
}

TEST_F(Log, TimeThatCannotBeStampedReleasesTheLock) {
  LogFile::SetTimeSource(&BadNow);
  LogFile log;
  EXPECT_EQ(log.Write("1"), "121" + log.GetPath());
  bool free = false;
  // A Windows mutex can be taken again by the thread that owns it, so only another thread can tell
  // whether the failed write released it.
  std::thread([&] {
    CMutex other(FALSE, Ovo::kLogMutexName);
    free = other.Lock(0) != FALSE;
    if (free) other.Unlock();
  }).join();
  EXPECT_TRUE(free);
  EXPECT_EQ(ovotest::Sandbox::ReadAll(LogNative()), "");  // no partial entry
}

TEST_F(Log, TwoProcessesWriteWholeLinesIntoOneFile) {
  constexpr int kEntries = 150;
  LogFile first;
  first.GetPath();  // the folder exists before the writers start
  ovotest::ExpectWorkersSucceed(2, [](int w) {
    LogFile log;
    log.SetSourceName(w == 0 ? "first" : "second");
    for (int i = 0; i < kEntries; ++i) log.WriteCodeNumber(500, i, false);
    return true;
  });
  // Requires each line to match from end to end, so two entries mixed into one line would fail.
  const std::regex entry(R"(\d\d:\d\d:\d\d \d\d\.\d\d\.\d\d  500 (\d+) (first|second) 0 0\r)");
  std::set<std::string> seen;
  for (const std::string& line : Lines()) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line;
    seen.insert(m[2].str() + m[1].str());
  }
  // Source plus number identifies an entry, so 2 * 150 = 300 distinct keys show that none was
  // lost.
  EXPECT_EQ(seen.size(), 2u * kEntries);
  // A writer that had timed out on the lock would have left an alternative file.
  EXPECT_TRUE(AlternativeFiles().empty());
}

TEST_F(Log, WriterWaitingPastTheLockTimeGoesToAFreshFile) {
  LogFile::SetTimeSource(&FixedNow);
  LogFile log;
  // Creates the folder and the main log before another process takes the lock.
  log.Write("0");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  // The child leaves through _exit, so it runs neither the fixture's teardown nor the rest of the
  // test program.
  if (holder == 0) {
    CMutex mutex(FALSE, Ovo::kLogMutexName);
    mutex.Lock();
    const char c = 'x';
    (void)!::write(ready[1], &c, 1);
    ::usleep(3000 * 1000);
    mutex.Unlock();
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child reports that it holds the mutex; otherwise the write could get the lock
  // first.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(log.Write("1").IsEmpty());
  // The holder sleeps for 3000 ms, so kLogLockWaitMs has to be shorter than that for the writer to
  // give up first.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(Ovo::kLogLockWaitMs));
  EXPECT_NE(::GetLastError(), ERROR_NOT_OWNER);  // nothing released that was not taken
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);

  // The main log still has only the first entry; the second went to the alternative file.
  EXPECT_EQ(Lines(), std::vector<std::string>{"22:13:20 14.11.23  0  0 0\r"});
  const auto fresh = AlternativeFiles();
  ASSERT_EQ(fresh.size(), 1u);  // the reserving .tmp is gone
  EXPECT_EQ(fresh[0].substr(fresh[0].size() - 4), ".log");
  EXPECT_EQ(ovotest::Sandbox::ReadAll(box.DriveC() + "/ProgramData/Quellmark/6.0/" + fresh[0]),
            "22:13:20 14.11.23  1  0 0\r\n");
}

TEST_F(Log, AlternativeNamesAreCreatedExclusively) {
  LogFile log;
  // Creates the folder both children reserve their names in.
  log.GetPath();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      LogFile mine;
      mine.GetPath();
      std::string names;
      for (int i = 0; i < 40; ++i) names += std::string(mine.MakeAlternativePath().GetString()) + "\n";
      (void)!::write(ready[1], names.data(), names.size());
      ::_exit(0);
    }
    children.push_back(pid);
  }
  // The pipe is read only after the children have ended, so both name lists must fit in its
  // buffer. A much longer list would block a child's write, and this wait with it.
  for (const pid_t pid : children) ::waitpid(pid, nullptr, 0);
  ::close(ready[1]);
  std::string all;
  char buf[4096];
  // Reading ends at zero bytes, which needs every write end closed: the children's by their exit
  // and this process's just above.
  for (ssize_t n; (n = ::read(ready[0], buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  ::close(ready[0]);
  std::set<std::string> names;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) {
    EXPECT_NE(line.find("\\Quellmark_"), std::string::npos) << line;
    names.insert(line);
  }
  // Two children with 40 names each: a name handed out twice would make both this set and the file
  // count smaller than 80.
  EXPECT_EQ(names.size(), 80u);
  EXPECT_EQ(AlternativeFiles().size(), 80u);
}

// A log of numbered lines "line NNNN" padded to a fixed width with CR LF.
std::string NumberedLines(int count, int width) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i);
    // The width includes the CR LF added below, so line i starts at byte i * width.
    line.resize(static_cast<size_t>(width - 2), '.');
    text += line + "\r\n";
  }
  return text;
}

TEST_F(Log, CutKeepsTheNewestWholeLines) {
  LogFile::SetTimeSource(&FixedNow);
  LogFile log;
  log.SetLimit(100);
  const std::string old = NumberedLines(10, 15);  // 150 bytes
  ovotest::Sandbox::WriteAll(LogNative(), old);
  log.Write("new");
  // Kept: from the first line break after byte 150 - 50 = 100 (inside line
  // 6, bytes 90 to 104) to the end, then the new entry.
  EXPECT_EQ(ovotest::Sandbox::ReadAll(LogNative()), old.substr(105) + "22:13:20 14.11.23  new  0 0\r\n");
  // No temporary file may remain in the folder after the cut.
  EXPECT_FALSE(std::filesystem::exists(box.DriveC() + "/ProgramData/Quellmark/6.0/QuellmarkTmp.log"));
}

TEST_F(Log, CutOfADefaultLogKeepsItsNewerHalf) {
  LogFile::SetTimeSource(&FixedNow);
  LogFile log;
  const std::string old = NumberedLines(20001, 100);  // 2,000,100 bytes
  ovotest::Sandbox::WriteAll(LogNative(), old);
  log.Write("new");
  const auto lines = Lines();
  // From the first break after 2,000,100 - 1,000,000: inside line 10001.
  ASSERT_EQ(lines.size(), 20001u - 10002u + 1u);
  EXPECT_EQ(lines.front().substr(0, 10), "line 10002");
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 10), "line 20000");  // the newest old line stays
  EXPECT_EQ(lines.back(), "22:13:20 14.11.23  new  0 0\r");
}

TEST_F(Log, LogUnderItsLimitIsNotCut) {
  LogFile::SetTimeSource(&FixedNow);
  LogFile log;
  log.SetLimit(1000);
  const std::string old = NumberedLines(10, 15);
  // 150 bytes are well under the limit of 1000, so the entry is simply appended.
  ovotest::Sandbox::WriteAll(LogNative(), old);
  log.Write("new");
  EXPECT_EQ(ovotest::Sandbox::ReadAll(LogNative()), old + "22:13:20 14.11.23  new  0 0\r\n");
}

TEST_F(Log, ShellOpenIsRecorded) {
  // The records outlive a single call, so earlier ones are cleared before counting.
  OvoClearShellExecuteRecords();
  EXPECT_TRUE(Ovo::ShellOpen("https://example.invalid/help"));
  const auto records = OvoShellExecuteRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].verb, "open");
  EXPECT_EQ(records[0].file, "https://example.invalid/help");
}

TEST_F(Log, SourceNameFromTheCurrentModule) {
  {
    // A state whose instance handle is this program's load address.
    Dl_info info{};
    // Any function of this program would do: dladdr reports the load address of the module that
    // contains it.
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&FixedNow), &info), 0);
    AFX_MODULE_STATE mine;
    mine.m_hCurrentInstanceHandle = info.dli_fbase;
    // The macro restores the previous state when its scope ends, so the inner block keeps this
    // state from reaching the checks after it.
    AFX_MANAGE_STATE(&mine);
    EXPECT_EQ(Ovo::GetModuleTitle(), "common_tests");
    LogFile log;
    Ovo::SetSourceNameFromModule(log);
    LogFile::SetTimeSource(&FixedNow);
    log.Write("1");
  }
  EXPECT_EQ(Lines(), std::vector<std::string>{"22:13:20 14.11.23  1 common_tests 0 0\r"});
  AFX_MODULE_STATE none;  // a state without an instance handle
  AFX_MANAGE_STATE(&none);
  EXPECT_TRUE(Ovo::GetModuleTitle().IsEmpty());
}

TEST_F(Log, LogMessageWritesOneEntry) {
  LogFile::SetTimeSource(&FixedNow);
  // The static call needs no log object, and its entry has an empty source name and mode 0.
  LogFile::LogMessage("77");
  EXPECT_EQ(Lines(), std::vector<std::string>{"22:13:20 14.11.23  77  0 0\r"});
}
}  // namespace
