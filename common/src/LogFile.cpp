// LogFile: entries under the machine-wide mutex, the alternative file, the
// size cut; the free log helpers.
#include "common/LogFile.h"

#include <atomic>
#include <cstring>

#include "common/VynPath.h"
#include "platform/afxwnd.h"
#include "platform/fileapi.h"
#include "platform/libloader.h"
#include "tulbl64/vynstring.h"

// Appends time-stamped lines to one log file shared by several processes, and shortens that file
// when it grows too long. An entry passes through Write, which resolves the path on first use,
// waits for the named mutex, opens the file, has it cut if needed, appends at its end and closes
// it again. CheckSize and Truncate take the mutex again inside Write, which works because it is
// re-entrant for its thread. The error and code writers only build the message text and hand it to
// Write.
OVO_NAMESPACE_BEGIN

const char* const kLogMutexName = "OvoLogMutex_ef337a3";

namespace {
int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }
std::atomic<LogFile::TimeSource> gNow{&SystemNow};

// Releases the log mutex at scope end when the wait succeeded.
class LogLock {
 public:
  LogLock(CMutex& mutex) : m_mutex(mutex), m_held(mutex.Lock(kLogLockWaitMs) != FALSE) {}
  // A copy would unlock the mutex a second time for a single wait.
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;
  ~LogLock() {
    if (m_held) m_mutex.Unlock();
  }
  bool Held() const { return m_held; }

 private:
  CMutex& m_mutex;
  bool m_held;
};
}  // namespace

// FALSE creates the mutex without owning it; the name makes every LogFile, in this or another
// process, share the same one.
LogFile::LogFile() : m_mutex(FALSE, kLogMutexName) { Reset(); }

LogFile::~LogFile() = default;

void LogFile::Reset() {
  m_nLimit = 2000000;
  m_bInitialised = false;
  m_nMode = 0;
  m_nTag = 0;
}

// Hands back the previous clock so that a test can restore it; null brings back the system clock.
// The clock is shared by all LogFile objects of the process.
LogFile::TimeSource LogFile::SetTimeSource(TimeSource source) {
  return gNow.exchange(source != nullptr ? source : &SystemNow);
}

void LogFile::Init() {
  if (m_bInitialised) return;
  LogLock lock(m_mutex);
  if (!lock.Held()) return;
  if (m_strPath.IsEmpty()) {
    CString folder = VynPath::GetVersionDataFolder(true);
    if (folder.IsEmpty()) folder = "C:\\Temp";
    // Returning here leaves the log uninitialised, so the next GetPath or Write tries again.
    if (::GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES && !::CreateDirectoryA(folder, nullptr)) return;
    m_strPath = folder + "\\" + kMakerFolderName + ".log";
  }
  m_bInitialised = true;
}

CString LogFile::GetPath() {
  if (!m_bInitialised) Init();
  return m_strPath;
}

void LogFile::SetLimit(uint32_t bytes) {
  m_nLimit = bytes;
  Init();
}

CString LogFile::TimeStamp() {
  const int64_t now = gNow.load()();
  const std::time_t t = static_cast<std::time_t>(now);
  std::tm local{};
  // The comparison catches a time that a narrower time_t would cut off.
  if (static_cast<int64_t>(t) != now || ::localtime_r(&t, &local) == nullptr) AfxThrowInvalidArgException();
  char buf[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"  // the entry's two-digit year
  const std::size_t n = std::strftime(buf, sizeof buf, "%H:%M:%S %d.%m.%y  ", &local);
#pragma GCC diagnostic pop
  // When strftime answers 0 the buffer's content is undefined, so it is not read.
  return n == 0 ? CString() : CString(buf, static_cast<int>(n));
}

CString LogFile::Write(CString message) {
  if (!m_bInitialised) Init();
  CString path = m_strPath;
  LogLock lock(m_mutex);
  if (!lock.Held()) path = MakeAlternativePath();
  try {
    // Without modeCreate this fails for a missing file as well as for a locked one. The attribute
    // test tells them apart: an existing log leads to an alternative file, a missing one is
    // created by the second Open.
    if (!Open(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::typeText)) {
      if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES && path == m_strPath) path = MakeAlternativePath();
      if (!Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText))
        return "121" + path;
    }
    CString tail;
    tail.Format(" %s %d %d", m_strSource.GetString(), m_nMode, m_nTag);
    message += tail;
    // A fresh file beside the log needs no cut, and its writer holds no lock.
    if (lock.Held()) CheckSize();
    // The file was opened without truncation and stands at its beginning (also after a cut), so
    // writing without this seek would overwrite the oldest entries.
    SeekToEnd();
    WriteString(TimeStamp() + message + "\n");
    Close();
  } catch (CException* e) {
    // A time that cannot be stamped or a failing disk: the entry is lost,
    // the file is closed and the lock given back.
    e->Delete();
    // Abort closes without throwing, unlike Close, so no second exception can leave this handler.
    Abort();
    return "121" + path;
  }
  return {};
}

bool LogFile::WriteError(const char* text) {
  CString message = text != nullptr ? CString(text) + " " : CString("Error: ");
  message += vynGetErrorMessage() + " " + m_strSource;
  Write(message);
  return false;
}

bool LogFile::WriteErrorAtMode(const char* text, int mode) {
  if (mode >= 0 && mode != m_nMode) return false;
  return WriteError(text);
}

// Code 54 with text "x" gives "54 x"; as an error, the system message and source name follow
// before Write adds its own tail.
void LogFile::WriteCode(uint32_t code, const CString& text, bool asError) {
  CString message;
  message.Format("%d %s", static_cast<int>(code), text.GetString());
  if (asError)
    WriteError(message);
  else
    Write(message);
}

void LogFile::WriteCodeNumber(uint32_t code, int number, bool asError) {
  CString text;
  text.Format("%d", number);
  WriteCode(code, text, asError);
}

void LogFile::CheckSize() {
  LogLock lock(m_mutex);
  if (!lock.Held()) return;
  if (IsOpen() && GetLength() > m_nLimit) Truncate();
}

// Works only on an open log and leaves it reopened at its beginning, so a caller must seek before
// writing.
void LogFile::Truncate() {
  LogLock lock(m_mutex);
  if (!lock.Held()) return;
  if (!m_bInitialised) Init();
  if (!IsOpen()) return;
  const CString path = GetFilePath();
  CString twin = path;
  const int dot = twin.ReverseFind('.');
  twin.Insert(dot < 0 ? twin.GetLength() : dot, "Tmp");
  CStdioFile copy;
  if (!copy.Open(twin, CFile::modeCreate | CFile::modeWrite | CFile::typeText | CFile::shareDenyWrite)) return;
  bool copied = false;
  try {
    // The log is open for writing only; its lines are read through a reader
    // of its own.
    CStdioFile reader(path, CFile::modeRead | CFile::typeText | CFile::shareDenyNone);
    const ULONGLONG size = reader.GetLength();
    const ULONGLONG half = m_nLimit / 2;
    // With a limit of 2,000,000 and a size of 2,000,100, reading starts at byte 1,000,100; a file
    // no longer than half the limit is kept whole.
    const ULONGLONG start = size > half ? size - half : 0;
    reader.Seek(static_cast<LONGLONG>(start), CFile::begin);
    char buf[1000];
    bool inCutLine = start > 0;  // the piece before the first line break is part of a cut line
    while (reader.ReadString(buf, sizeof buf) != nullptr) {
      if (inCutLine) {
        // ReadString returns at most 999 characters, so a long line comes in pieces; skipping goes
        // on until the piece that holds the line break.
        inCutLine = std::strchr(buf, '\n') == nullptr;
        continue;
      }
      copy.WriteString(buf);
    }
    // Closed inside the try, because a failure to flush the last data must count as a failed copy
    // and keep the old log.
    copy.Close();
    copied = true;
  } catch (CException* e) {
    e->Delete();
    copy.Abort();
  }
  if (!copied) {
    ::DeleteFileA(twin);  // the log stays as it was
    return;
  }
  // The log has to be closed before it can be replaced; the reader is already gone with the try
  // block's scope.
  Close();
  if (!::MoveFileExA(twin, path, MOVEFILE_REPLACE_EXISTING)) ::DeleteFileA(twin);
  Open(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::typeText | CFile::shareDenyWrite);
}

CString LogFile::MakeAlternativePath() {
  const CString folder = VynPath::GetFolder(m_strPath);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char temp[MAX_PATH];
    // With 0 as its number the call picks a unique name and creates that file, a placeholder
    // deleted below once the ".log" name has been tried.
    if (::GetTempFileNameA(folder, "Quellmark_", 0, temp) == 0) break;
    CString name = temp;
    VynPath::ChangeExtension(name, "log");
    // Created here and now, so that no other writer takes the same name.
    HANDLE h = ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ::DeleteFileA(temp);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      return name;
    }
  }
  return m_strPath;
}

void LogFile::LogMessage(const char* text) {
  // A fresh object has an empty source name and mode and tag 0, so such entries end in "0 0".
  LogFile log;
  log.Write(text != nullptr ? text : "");
}

bool LogLastError(LogFile& log, const char* text) {
  const CString error = GetLastErrorText();  // before anything else sets the last error
  log.Write(text != nullptr ? CString(text) + " " + error : "149 " + error);
  return false;
}

CString GetLastErrorText() { return vynGetErrorMessage(); }

CString GetModuleTitle() {
  const HINSTANCE instance = ::AfxGetInstanceHandle();
  if (instance == nullptr) return {};
  // Zero-filled, so a failed name query yields an empty title.
  char buf[MAX_PATH] = {};
  ::GetModuleFileNameA(static_cast<HMODULE>(instance), buf, sizeof buf);
  CString name = buf;
  name = VynPath::SplitGetFileNameExt(name);
  const int dot = name.ReverseFind('.');
  // Only the last extension goes: "a.b.ocx" becomes "a.b".
  return dot < 0 ? name : name.Left(dot);
}

void SetSourceNameFromModule(LogFile& log) { log.SetSourceName(GetModuleTitle()); }

// A null text is logged as an empty message; result is empty on success.
void LogText(LogFile& log, CString& result, const char* text) { result = log.Write(text != nullptr ? text : ""); }

bool ShellOpen(const char* target) {
  ::ShellExecuteA(nullptr, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

OVO_NAMESPACE_END
