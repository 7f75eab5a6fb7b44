// The class library's exceptions: the base, the simple kinds, file and archive
// exceptions with their cause messages, and the throwing helpers.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/afxexcept.h"

// Turns error causes into messages and raises the library's exceptions as heap objects thrown by
// pointer. Each concrete class supplies its text through GetErrorMessage, which hands it to
// CException::CopyMessage to be cut to the caller's buffer; file and archive exceptions first
// build it with CauseText from a table indexed by their cause. ErrnoToCause feeds that path by
// mapping system error numbers to file causes.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
// The text of a cause (an unknown cause reads as the generic one, entry 1),
// after the file name when there is one.
CString CauseText(const char* const* texts, std::size_t count, int cause, const CString& fileName) {
  // The sign is tested before the cast, since a negative cause would turn into a huge index. The
  // fallback needs a table of at least two entries: with 15 texts, causes -1 and 15 both read
  // entry 1.
  const char* text = (cause >= 0 && static_cast<std::size_t>(cause) < count) ? texts[cause] : texts[1];
  CString msg;
  if (fileName.IsEmpty())
    msg = text;
  else
    msg.Format("%s: %s", fileName.GetString(), text);
  return msg;
}
}  // namespace

// The help context is zeroed before the buffer is looked at, so it is set even when FALSE is
// returned. The text is cut to leave room for the terminator: "bad path" with nMaxError 5 copies 4
// characters, "bad ", and then the zero.
BOOL CException::CopyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  const size_t n = std::min<size_t>(std::strlen(text), nMaxError - 1);
  std::memcpy(lpszError, text, n);
  lpszError[n] = '\0';
  return TRUE;
}

// The base has no text, so it leaves an empty string and returns FALSE, which makes ReportError
// print its fallback line.
BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError > 0) *lpszError = '\0';
  return FALSE;
}

int CException::ReportError(UINT /*nType*/, UINT /*nMessageID*/) const {
  char buf[512];
  if (GetErrorMessage(buf, sizeof buf))
    std::fprintf(stderr, "%s\n", buf);
  else
    std::fprintf(stderr, "No error message is available.\n");
  return 0;
}

// Deletes only an object whose m_bAutoDelete is set; any other stays with its owner. The pointer
// must not be used after this call.
void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(GetDefaultMessage(), lpszError, nMaxError, pnHelpContext);
}

// Several errors share one cause, so callers needing the exact one must keep the number itself, as
// ThrowErrno does. EINVAL becomes badSeek because lseek reports it for an offset before the start.
int CFileException::ErrnoToCause(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY:
    case ETXTBSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
  }
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  // The cause is the index, so a new text must go in at the position of its cause value.
  static const char* const kTexts[] = {
      "no file error",
      "file error",
      "file not found",
      "bad path",
      "too many open files",
      "access denied",
      "invalid file handle",
      "cannot remove the current directory",
      "directory full",
      "seek error",
      "input/output error",
      "sharing violation",
      "lock violation",
      "disk full",
      "read beyond the end of the file",
  };
  // The string CauseText returns lives until the end of this full expression, long enough for
  // CopyMessage to copy from it.
  return CopyMessage(CauseText(kTexts, std::size(kTexts), m_cause, m_strFileName), lpszError, nMaxError, pnHelpContext);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  static const char* const kTexts[] = {
      "no archive error",
      "archive error",
      "archive is open for loading, not storing",
      "archive ends too early",
      "archive is open for storing, not loading",
      "archive holds a bad object index",
      "archive holds an unexpected class",
      "archive holds an unsupported schema",
      "archive buffer full",
  };
  return CopyMessage(CauseText(kTexts, std::size(kTexts), m_cause, m_strFileName), lpszError, nMaxError, pnHelpContext);
}

// A handler has to catch these by pointer, and it then owns the object.
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) { throw new CArchiveException(cause, lpszArchiveName); }
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
