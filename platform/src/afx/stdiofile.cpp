// CStdioFile: text mode over the file's descriptor, with a read buffer.
#include <unistd.h>

#include <cstring>

#include "platform/afxfile.h"

// Puts a read buffer and newline translation on top of CFile. Reads go through ReadByte, which
// refills m_buf in blocks, so the descriptor can be ahead of the position the caller sees. Write
// and Seek must therefore call DropReadBuffer first, and GetPosition subtracts the unread bytes.
// Failure to open throws a heap-allocated exception that passes to the catcher.
CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) {
  CFileException* e = new CFileException;
  if (!Open(lpszFileName, nOpenFlags, e)) throw e;
  delete e;
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  m_buf.clear();
  m_bufPos = 0;
  m_bText = !(nOpenFlags & typeBinary);
  // The text and binary flags are handled by this class and removed before the base class sees the
  // rest.
  return CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError);
}

void CStdioFile::DropReadBuffer() {
  // Moves the descriptor back over the unread bytes: after 4096 were fetched and 100 used, it goes
  // back by 3996.
  if (m_bufPos < m_buf.size() && m_fd >= 0)
    ::lseek(m_fd, -static_cast<off_t>(m_buf.size() - m_bufPos), SEEK_CUR);
  m_buf.clear();
  m_bufPos = 0;
}

bool CStdioFile::ReadByte(char& c) {
  if (m_bufPos == m_buf.size()) {
    m_buf.resize(4096);
    m_bufPos = 0;
    const UINT n = CFile::Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
    m_buf.resize(n);
    if (n == 0) return false;
  }
  c = m_buf[m_bufPos++];
  return true;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
  auto* out = static_cast<char*>(lpBuf);
  UINT done = 0;
  char c = 0;
  while (done < nCount && ReadByte(c)) {
    // In text mode CR LF becomes a single LF, while a lone CR, also at the end of the file, passes
    // unchanged. nCount counts the bytes after this translation.
    if (m_bText && c == '\r') {
      char next = 0;
      if (ReadByte(next)) {
        if (next != '\n') --m_bufPos;  // the byte stays for the next read
        else c = '\n';
      }
    }
    out[done++] = c;
  }
  return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  // Without this the data would land behind the buffered block instead of at the caller's
  // position.
  DropReadBuffer();
  if (!m_bText) {
    CFile::Write(lpBuf, nCount);
    return;
  }
  const auto* in = static_cast<const char*>(lpBuf);
  std::string text;
  text.reserve(nCount + nCount / 16);
  for (UINT i = 0; i < nCount; ++i) {
    // Each LF grows to CR LF, so "a\nb" is written as four bytes.
    if (in[i] == '\n') text.push_back('\r');
    text.push_back(in[i]);
  }
  CFile::Write(text.data(), static_cast<UINT>(text.size()));
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
  DropReadBuffer();
  return CFile::Seek(lOff, nFrom);
}

ULONGLONG CStdioFile::GetPosition() const {
  return CFile::GetPosition() - static_cast<ULONGLONG>(m_buf.size() - m_bufPos);
}

void CStdioFile::Close() {
  m_buf.clear();
  m_bufPos = 0;
  CFile::Close();
}

void CStdioFile::Abort() {
  m_buf.clear();
  m_bufPos = 0;
  CFile::Abort();
}

void CStdioFile::WriteString(LPCSTR lpsz) {
  if (lpsz == nullptr) AfxThrowInvalidArgException();
  Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax) {
  if (lpsz == nullptr || nMax == 0) AfxThrowInvalidArgException();
  UINT n = 0;
  char c = 0;
  while (n + 1 < nMax && Read(&c, 1) == 1) {
    lpsz[n++] = c;
    if (c == '\n') break;
  }
  lpsz[n] = 0;
  // Null means that nothing could be read. With nMax of 1 there is room only for the terminator,
  // so an empty string is returned instead.
  return n == 0 && nMax > 1 ? nullptr : lpsz;
}

BOOL CStdioFile::ReadString(CString& rString) {
  rString.Empty();
  std::string line;
  char c = 0;
  bool any = false;
  while (Read(&c, 1) == 1) {
    // Tells an empty line, which returns TRUE with an empty string, from the end of the file. The
    // newline itself is not stored.
    any = true;
    if (c == '\n') break;
    line.push_back(c);
  }
  rString = line;
  return any;
}
