// LogFile: the diagnostic log, a text file of time-stamped entries that
// several processes may write at once; helpers around it.
//
// Entry line (text mode, so CR LF on disk):
//   "%H:%M:%S %d.%m.%y  " <message> " <source> <mode> <tag>" "\n"
// The message is usually a numbered code, a blank and a path or error text.
// The file is <common application data>\Quellmark\6.0\Quellmark.log
// ("C:\Temp\Quellmark.log" when that folder cannot be found).
//
// Locking: every access waits up to kLogLockWaitMs for the machine-wide
// mutex "OvoLogMutex_ef337a3" (re-entrant for its thread). A writer whose
// wait expires writes its entry, unlocked, to a fresh file beside the log
// named "Quellmark_<hex>.log", created only if no such file exists; so does
// a writer that finds the log held open by another process. A release
// follows only a wait that succeeded.
//
// Size: before an entry is added to a log longer than its limit (2,000,000
// bytes by default), the log is cut to its newest whole lines: everything
// from the first line break after (size - limit / 2) to the end is kept
// through a twin file ("QuellmarkTmp.log") that replaces the log; a cut that
// fails leaves the log as it was.
//
// Results: Write answers an empty text, or "121" followed by the path that
// could not be written; nothing of this class throws.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/afxfile.h"
#include "platform/afxmt.h"
#include "platform/afxstr.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

constexpr DWORD kLogLockWaitMs = 2000;
extern const char* const kLogMutexName;  // "OvoLogMutex_ef337a3"

class LogFile : public CStdioFile {
 public:
  LogFile();
  ~LogFile() override;

  // Resolves the file path (once), under the lock; a lock time-out leaves
  // the log uninitialised.
  void Init();
  bool IsInitialised() const { return m_bInitialised; }
  CString GetPath();
  void SetSourceName(const CString& name) { m_strSource = name; }
  void SetMode(int mode) { m_nMode = mode; }
  void SetTag(int tag) { m_nTag = tag; }
  void SetLimit(uint32_t bytes);
  // Sets the file path before the first entry (tests and tools).
  void SetPath(const CString& path) { m_strPath = path; }

  using CStdioFile::Write;  // the file's byte writer stays reachable
  CString Write(CString message);
  // The text and a blank ("Error: " for null), the last error's message, a
  // blank and the source name. Always false.
  bool WriteError(const char* text);
  // Nothing when mode is 0 or more and differs from the log's mode.
  bool WriteErrorAtMode(const char* text, int mode);
  void WriteCode(uint32_t code, const CString& text, bool asError);
  void WriteCodeNumber(uint32_t code, int number, bool asError);
  void CheckSize();
  void Truncate();
  // A fresh "Quellmark_<hex>.log" beside the log; the log path itself when
  // none can be made.
  CString MakeAlternativePath();

  static void LogMessage(const char* text);

  // The clock of the time stamps (seconds since 1970); tests replace it. A
  // time that local time cannot express makes Write give up ("121").
  using TimeSource = int64_t (*)();
  static TimeSource SetTimeSource(TimeSource source);

 private:
  void Reset();
  // "%H:%M:%S %d.%m.%y  " of now; throws CInvalidArgException for a time
  // that cannot be converted, empty when it does not fit 128 characters.
  static CString TimeStamp();

  CString m_strSource;
  bool m_bInitialised = false;
  uint32_t m_nLimit = 2000000;
  int32_t m_nMode = 0;
  int32_t m_nTag = 0;
  CString m_strPath;
  CMutex m_mutex;
};

// The text, a blank and GetLastErrorText ("149 " and the text for null) as
// one entry. Always false.
bool LogLastError(LogFile& log, const char* text);
// The system message of the thread's last error without its CR LF; empty
// for 0 or a code without a message.
CString GetLastErrorText();
// The file name, without folder and extension, of the module whose state is
// current (the class library's instance handle); empty when it has none.
CString GetModuleTitle();
// Sets the log's source name to GetModuleTitle.
void SetSourceNameFromModule(LogFile& log);
// Writes the text and hands back Write's result.
void LogText(LogFile& log, CString& result, const char* text);
// The shell's "open" verb on a file or an address. Always true.
bool ShellOpen(const char* target);

OVO_NAMESPACE_END
