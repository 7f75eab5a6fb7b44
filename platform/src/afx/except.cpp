#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/afxexcept.h"

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

BOOL CException::CopyMessage(LPCSTR text, LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  const size_t n = std::min<size_t>(std::strlen(text), nMaxError - 1);
  std::memcpy(lpszError, text, n);
  lpszError[n] = '\0';
  return TRUE;
}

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

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CSimpleException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(GetDefaultMessage(), lpszError, nMaxError, pnHelpContext);
}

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
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unspecified error occurred",
      "was not found.",
      "contains an incorrect path.",
      "could not be opened because there are too many open files.",
      "Access to the file was denied.",
      "An incorrect file handle was used.",
      "could not be removed because it is the current directory.",
      "could not be created because the directory is full.",
      "Seek failed on",
      "A hardware I/O error was reported while accessing",
      "A sharing violation occurred while accessing",
      "A locking violation occurred while accessing",
      "Disk full while accessing",
      "An attempt was made to access beyond the end of",
  };
  const char* text = (m_cause >= 0 && m_cause < static_cast<int>(std::size(kTexts))) ? kTexts[m_cause] : kTexts[1];
  CString msg;
  if (m_strFileName.IsEmpty())
    msg = text;
  else
    msg.Format("%s: %s", m_strFileName.GetString(), text);
  return CopyMessage(msg, lpszError, nMaxError, pnHelpContext);
}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unexpected error occurred while reading",
      "An attempt was made to write to the read-only archive",
      "An unexpected end of file was found while reading",
      "An attempt was made to read from the write-only archive",
      "The archive has an invalid format:",
      "The archive contains an unexpected object:",
      "The archive contains an incorrect schema:",
      "The archive buffer is full:",
  };
  const char* text = (m_cause >= 0 && m_cause < static_cast<int>(std::size(kTexts))) ? kTexts[m_cause] : kTexts[1];
  CString msg;
  if (m_strFileName.IsEmpty())
    msg = text;
  else
    msg.Format("%s %s", text, m_strFileName.GetString());
  return CopyMessage(msg, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) { throw new CArchiveException(cause, lpszArchiveName); }
void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
