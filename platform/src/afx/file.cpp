// CFile over a file descriptor and CMemFile over a growable or caller-owned
// memory block.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/afxarchive.h"
#include "platform/fileapi.h"

// Offers one file interface over two stores. CFile drives a descriptor, where a negative m_fd
// means closed, and turns failed system calls into thrown exceptions, while Open reports failure
// by its return value. CMemFile keeps a block with separate capacity, file size and position;
// writes and length changes pass through GrowFile, and m_bAutoDelete records whether the block is
// its own to free.
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

// ---- CFile ------------------------------------------------------------------

CFile::CFile() = default;

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  // Created before the call so that Open can fill it in. On failure it passes to whoever catches
  // it; on success it is deleted here.
  CFileException* e = new CFileException;
  if (!Open(lpszFileName, nOpenFlags, e)) throw e;
  delete e;
}

CFile::~CFile() {
  // Calls the system close directly because Close can throw, and an exception leaving a destructor
  // would end the program.
  if (m_fd >= 0) ::close(m_fd);
}

void CFile::ThrowErrno(int err) const {
  AfxThrowFileException(CFileException::ErrnoToCause(err), err, m_strFileName);
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // The earlier file is closed first, so it is gone even if the new open fails.
  if (m_fd >= 0) Close();
  if (lpszFileName == nullptr) {
    if (pError != nullptr) pError->m_cause = CFileException::badPath;
    return FALSE;
  }
  int flags = 0;
  switch (nOpenFlags & 3) {
    case modeRead: flags = O_RDONLY; break;
    case modeWrite: flags = O_WRONLY; break;
    default: flags = O_RDWR; break;
  }
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    // Without modeNoTruncate, creating over an existing file empties it. The flag has no effect
    // unless modeCreate is given too.
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  // Keeps the descriptor from being inherited by a program started with exec.
  flags |= O_CLOEXEC;
  const std::string native = OvoNativePath(lpszFileName);
  // An empty native path never reaches open; it is reported as ENOENT through the same failure
  // branch.
  const int fd = native.empty() ? (errno = ENOENT, -1) : ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    // Saved at once, since the calls below may change errno.
    const int err = errno;
    SetLastError(OvoErrnoToWinError(err));
    if (pError != nullptr) {
      pError->m_cause = CFileException::ErrnoToCause(err);
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_fd = fd;
  m_strFileName = lpszFileName;
  return TRUE;
}

// Loops because read may deliver less than asked. A result below nCount means the end was reached:
// asking for 100 with 60 bytes left returns 60. An error part way throws, and the count read so
// far is lost.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  size_t done = 0;
  while (done < nCount) {
    const ssize_t r = ::read(m_fd, static_cast<char*>(lpBuf) + done, nCount - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<UINT>(done);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  size_t done = 0;
  while (done < nCount) {
    const ssize_t r = ::write(m_fd, static_cast<const char*>(lpBuf) + done, nCount - done);
    if (r < 0) {
      // A signal interrupted the call before anything was written, so the same range is tried
      // again.
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    done += static_cast<size_t>(r);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  // Every value other than begin and current counts from the end.
  const int whence = nFrom == begin ? SEEK_SET : (nFrom == current ? SEEK_CUR : SEEK_END);
  const off_t r = ::lseek(m_fd, static_cast<off_t>(lOff), whence);
  if (r < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  // The file position does not move, so after a cut it may lie past the new end.
  if (::ftruncate(m_fd, static_cast<off_t>(dwNewLen)) != 0) ThrowErrno(errno);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  const off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) ThrowErrno(errno);
  return static_cast<ULONGLONG>(r);
}

void CFile::Flush() {
  // EINVAL and EROFS are what fsync gives for descriptors that cannot be synchronised, so they are
  // not treated as failures. On a closed file this does nothing.
  if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  // Cleared before the close, so that if it fails and throws, the destructor does not close the
  // same number again, which may by then belong to another file.
  m_fd = -1;
  if (::close(fd) != 0) ThrowErrno(errno);
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
  if (lpszFileName == nullptr) return FALSE;
  const std::string native = OvoNativePath(lpszFileName);
  struct stat st {};
  if (native.empty() || ::stat(native.c_str(), &st) != 0) {
    SetLastError(native.empty() ? ERROR_PATH_NOT_FOUND : OvoErrnoToWinError(errno));
    return FALSE;
  }
  // Filled in apart and assigned at the end, so rStatus is untouched on failure.
  CFileStatus status;
  status.m_ctime = static_cast<LONGLONG>(st.st_ctime);
  status.m_mtime = static_cast<LONGLONG>(st.st_mtime);
  status.m_atime = static_cast<LONGLONG>(st.st_atime);
  status.m_size = static_cast<ULONGLONG>(st.st_size);
  status.m_attribute = static_cast<BYTE>(GetFileAttributesA(lpszFileName) & 0xFF);
  status.m_szFullName = lpszFileName;
  rStatus = status;
  return TRUE;
}

void CFile::Remove(LPCSTR lpszFileName) {
  if (!DeleteFileA(lpszFileName)) AfxThrowFileException(CFileException::fileNotFound, -1, lpszFileName);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
  if (!MoveFileExA(lpszOldName, lpszNewName, MOVEFILE_REPLACE_EXISTING))
    AfxThrowFileException(CFileException::accessDenied, -1, lpszOldName);
}

CString CFile::GetFileName() const {
  // Whichever separator comes last wins: in "a/b\c.txt" they stand at 1 and 3, giving "c.txt".
  // With neither, both searches give -1 and the whole name is returned.
  const int slash = std::max(m_strFileName.ReverseFind('/'), m_strFileName.ReverseFind('\\'));
  return m_strFileName.Mid(slash + 1);
}

// ---- CMemFile ---------------------------------------------------------------

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { FreeOwn(); }

// A block owned by the caller is only let go, not freed. The flag returns to true so that the next
// block GrowFile allocates counts as owned; m_nGrowBytes is kept.
void CMemFile::FreeOwn() {
  if (m_bAutoDelete) std::free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = true;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  // Checked before FreeOwn, so a bad call leaves the present contents alone.
  if (lpBuffer == nullptr && nBufferSize != 0) AfxThrowInvalidArgException();
  FreeOwn();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = nBufferSize;
  // With no growth the block is taken as existing contents; otherwise it is empty space to write
  // into. A 100-byte block has length 100 with nGrowBytes 0, but length 0 with 16.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  m_bAutoDelete = false;
}

// The caller takes over the block, and one allocated by GrowFile must be released with free. The
// sizes are reset here, so the length has to be read beforehand.
BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_bAutoDelete = true;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  return p;
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* pError) {
  if (pError != nullptr) pError->m_cause = CFileException::genericException;
  return FALSE;  // a memory file has no name to open
}

void CMemFile::GrowFile(size_t nNewLen) {
  if (nNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowFileException(CFileException::diskFull);
  size_t n = m_nBufferSize;
  while (n < nNewLen) {
    // From 4096 bytes with m_nGrowBytes 1024, a need of 5000 adds max(1024, 2048) and gives 6144.
    const size_t step = std::max<size_t>(m_nGrowBytes, n / 2);  // geometric growth keeps appends linear
    if (n > std::numeric_limits<size_t>::max() - step) AfxThrowMemoryException();
    n += step;
  }
  BYTE* p = nullptr;
  if (m_bAutoDelete) {
    // The result goes to p first, because a failed realloc leaves the old block valid and
    // m_lpBuffer must still point to it.
    p = static_cast<BYTE*>(std::realloc(m_lpBuffer, n));
    if (p == nullptr) AfxThrowMemoryException();
  } else {
    p = static_cast<BYTE*>(std::malloc(n));
    if (p == nullptr) AfxThrowMemoryException();
    if (m_nFileSize > 0) std::memcpy(p, m_lpBuffer, m_nFileSize);
    m_bAutoDelete = true;  // the caller's block is left as it is
  }
  m_lpBuffer = p;
  m_nBufferSize = n;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  // Also guards the subtraction below, which would wrap round if a seek had gone past the end.
  if (m_nPosition >= m_nFileSize) return 0;
  const size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  const size_t newEnd = m_nPosition + nCount;
  GrowFile(newEnd);
  // Fills the gap left by a seek past the end, as that memory may hold stale bytes. With size 10
  // and position 15, bytes 10 to 14 become zero. It must follow GrowFile, which may replace the
  // block.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = newEnd;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

// Positions past the end are accepted and allocate nothing until a write. A negative result throws
// before m_nPosition changes.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = 0;
  if (nFrom == current)
    base = static_cast<LONGLONG>(m_nPosition);
  else if (nFrom == end)
    base = static_cast<LONGLONG>(m_nFileSize);
  const LONGLONG pos = base + lOff;
  if (pos < 0) AfxThrowFileException(CFileException::badSeek);
  m_nPosition = static_cast<size_t>(pos);
  return static_cast<ULONGLONG>(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > std::numeric_limits<size_t>::max() / 2) AfxThrowMemoryException();
  const size_t n = static_cast<size_t>(dwNewLen);
  GrowFile(n);
  // Needed even when the capacity was already there, since an earlier cut leaves old data behind
  // the end.
  if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
  m_nFileSize = n;
  // Unlike CFile, a cut pulls the position back to the new end.
  if (m_nPosition > n) m_nPosition = n;
}

// Closing discards the contents; call Detach first to keep them.
void CMemFile::Close() { FreeOwn(); }
