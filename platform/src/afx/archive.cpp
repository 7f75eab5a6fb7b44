// CArchive: values, strings, counts and objects in the class library's archive
// form, with the class and object tables of loading and storing.
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/afxarchive.h"

namespace {
// Reads back as object index 0, the slot the constructor reserves for the null object.
constexpr WORD kNullTag = 0x0000;
// Has the class bit set as well, so ReadClass must test for it before it decodes the word as an
// index.
constexpr WORD kNewClassTag = 0xFFFF;
// The top bit of a 16-bit tag tells a class reference from an object reference; kBigClassTag does
// the same for 32-bit tags.
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
// Escape value: the real tag follows as a DWORD. Indices from 0x7FFF up therefore cannot use the
// short form.
constexpr WORD kBigObjectTag = 0x7FFF;
// Keeps indices well below bit 31, which kBigClassTag needs for itself.
constexpr DWORD kMaxMapCount = 0x3FFFFFFEu;
// Exclusive limit: the longest class name accepted in either direction has 63 characters.
constexpr WORD kMaxClassNameLength = 64;
}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* /*lpBuf*/)
    : m_pFile(pFile), m_nMode(nMode) {
  if (pFile == nullptr) AfxThrowInvalidArgException();
  // At least 128 bytes, so the buffer is never empty and each fixed-width value fits into it.
  m_buf.resize(static_cast<size_t>(std::max(nBufSize, 128)));
  // Kept apart from the file, because the checks still report this name after Close or Abort has
  // dropped m_pFile.
  m_strFileName = pFile->GetFilePath();
  m_loadArray.push_back(LoadEntry{nullptr, false, 0});  // index 0: the null object
}

// Writes out what a storing archive still holds, unless bNoFlushOnDelete is set. A failed write is
// swallowed, since a destructor must not throw; callers who need to learn of it call Close first.
// A loading archive does not give its unread bytes back here.
CArchive::~CArchive() {
  if (m_bClosed) return;
  if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
    try {
      Flush();
    } catch (CException* e) {
      e->Delete();
    }
  }
  Abort();
}

// A closed archive fails this check too, so m_pFile is not used after Close or Abort.
void CArchive::CheckLoading() const {
  if (m_bClosed || !IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly, m_strFileName);
}
void CArchive::CheckStoring() const {
  if (m_bClosed || !IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly, m_strFileName);
}

void CArchive::Flush() {
  if (m_bClosed) return;
  if (IsStoring()) {
    if (m_nBufLen > 0) {
      const UINT n = static_cast<UINT>(m_nBufLen);
      // Emptied before the write: if Write throws, a later Flush, such as the destructor's, does
      // not send the same bytes again.
      m_nBufLen = 0;
      m_pFile->Write(m_buf.data(), n);
    }
  } else if (m_nBufPos < m_nBufLen) {
    // Give the unread bytes back to the file.
    m_pFile->Seek(-static_cast<LONGLONG>(m_nBufLen - m_nBufPos), CFile::current);
    // With the buffer empty, the file position is again the archive's logical position, and the
    // file can be used directly.
    m_nBufPos = m_nBufLen = 0;
  }
}

// The flush comes first because Flush does nothing on a closed archive. If it throws, the archive
// stays open and the error reaches the caller.
void CArchive::Close() {
  if (m_bClosed) return;
  Flush();
  m_bClosed = true;
  m_pFile = nullptr;
}

// Drops buffered bytes without writing them or moving the file back. The file object is not closed
// here.
void CArchive::Abort() {
  m_bClosed = true;
  m_pFile = nullptr;
  m_nBufPos = m_nBufLen = 0;
}

// Unread buffered bytes plus what the file has beyond its position. With a file of 1000 bytes, 128
// of them buffered and 28 consumed, this is 100 + 872 = 972. A position past the end adds 0.
ULONGLONG CArchive::GetBytesLeft() const {
  if (m_bClosed || !IsLoading()) return 0;
  const ULONGLONG len = m_pFile->GetLength();
  const ULONGLONG pos = m_pFile->GetPosition();
  return (m_nBufLen - m_nBufPos) + (len > pos ? len - pos : 0);
}

// Lets readers reject a damaged length before they allocate for it. Bytes already buffered settle
// the question without asking the file; nothing is consumed.
void CArchive::EnsureAvailable(ULONGLONG nBytes) const {
  if (m_nBufLen - m_nBufPos >= nBytes) return;
  if (GetBytesLeft() < nBytes) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

// Makes nBytesNeeded contiguous unread bytes available at m_nBufPos. The unread rest moves to the
// front to make room, and the buffer grows if the request is larger than it.
void CArchive::FillBuffer(UINT nBytesNeeded) {
  CheckLoading();
  const size_t have = m_nBufLen - m_nBufPos;
  if (have >= nBytesNeeded) return;
  if (m_nBufPos > 0) {
    std::memmove(m_buf.data(), m_buf.data() + m_nBufPos, have);
    m_nBufPos = 0;
    m_nBufLen = have;
  }
  if (m_buf.size() < nBytesNeeded) m_buf.resize(nBytesNeeded);
  // The file may deliver less than asked, so this repeats until enough has arrived; a read of 0
  // bytes means the end. Bytes that did arrive stay in the buffer when it throws.
  while (m_nBufLen < nBytesNeeded) {
    const UINT got = m_pFile->Read(m_buf.data() + m_nBufLen, static_cast<UINT>(m_buf.size() - m_nBufLen));
    if (got == 0) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
    m_nBufLen += got;
  }
}

// Answers the number of bytes obtained, which can be less than nMax; ReadExact turns a shortfall
// into an exception.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  if (nMax == 0) return 0;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  const size_t fromBuf = std::min<size_t>(nMax, m_nBufLen - m_nBufPos);
  std::memcpy(out, m_buf.data() + m_nBufPos, fromBuf);
  m_nBufPos += fromBuf;
  done += static_cast<UINT>(fromBuf);
  if (done < nMax) {
    // The buffer is used up at this point, so bypassing it keeps the order of bytes. With a
    // 4096-byte buffer holding 100 unread bytes, a request for 5000 takes those 100 and reads 4900
    // directly.
    if (nMax - done >= m_buf.size()) {
      // Large reads go straight to the file.
      done += m_pFile->Read(out + done, nMax - done);
    } else {
      // Reset before the read, so that an exception from the file leaves an empty buffer rather
      // than stale bytes.
      m_nBufPos = m_nBufLen = 0;
      m_nBufLen = m_pFile->Read(m_buf.data(), static_cast<UINT>(m_buf.size()));
      const size_t n = std::min<size_t>(nMax - done, m_nBufLen);
      std::memcpy(out + done, m_buf.data(), n);
      m_nBufPos = n;
      done += static_cast<UINT>(n);
    }
  }
  return done;
}

void CArchive::ReadExact(void* p, UINT n) {
  if (Read(p, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, m_strFileName);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  CheckStoring();
  if (nMax == 0) return;
  if (lpBuf == nullptr) AfxThrowInvalidArgException();
  // Earlier bytes must reach the file before these. With 4000 bytes held in a 4096-byte buffer,
  // writing 200 flushes the 4000 and then buffers the 200; a block of 4096 or more goes straight
  // to the file after the flush.
  if (m_nBufLen + nMax > m_buf.size()) {
    Flush();
    if (nMax >= m_buf.size()) {
      m_pFile->Write(lpBuf, nMax);
      return;
    }
  }
  std::memcpy(m_buf.data() + m_nBufLen, lpBuf, nMax);
  m_nBufLen += nMax;
}

template <class T>
void CArchive::WriteLE(T v) {
  static_assert(std::is_integral_v<T> && std::is_unsigned_v<T>);
  BYTE b[sizeof(T)];
  // Lowest byte first whatever the host's byte order: the 16-bit value 0x1234 is written as 34 12.
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<BYTE>(v >> (8 * i));
  Write(b, sizeof(T));
}

template <class T>
T CArchive::ReadLE() {
  static_assert(std::is_integral_v<T> && std::is_unsigned_v<T>);
  BYTE b[sizeof(T)];
  if (m_nBufLen - m_nBufPos >= sizeof(T)) {
    // The fast path bypasses Read and its check. Without this, a storing archive would hand out
    // its own pending output as input.
    CheckLoading();
    std::memcpy(b, m_buf.data() + m_nBufPos, sizeof(T));
    m_nBufPos += sizeof(T);
  } else {
    ReadExact(b, sizeof(T));
  }
  T v = 0;
  // Each byte is widened to T before the shift, so the upper bytes of a 64-bit value are not lost;
  // the outer cast undoes the promotion of small types to int.
  for (size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>(v | (static_cast<T>(b[i]) << (8 * i)));
  return v;
}

// ---- values -----------------------------------------------------------------

CArchive& CArchive::operator<<(bool b) { return *this << static_cast<BYTE>(b ? 1 : 0); }
CArchive& CArchive::operator<<(char ch) { return *this << static_cast<BYTE>(ch); }
CArchive& CArchive::operator<<(signed char ch) { return *this << static_cast<BYTE>(ch); }
CArchive& CArchive::operator<<(unsigned char by) {
  WriteLE<std::uint8_t>(by);
  return *this;
}
// Signed values go through the unsigned type of the same width, which keeps the bit pattern: -2
// becomes 0xFFFE and is restored by the cast on reading.
CArchive& CArchive::operator<<(short w) { return *this << static_cast<unsigned short>(w); }
CArchive& CArchive::operator<<(unsigned short w) {
  WriteLE<std::uint16_t>(w);
  return *this;
}
CArchive& CArchive::operator<<(char16_t w) { return *this << static_cast<unsigned short>(w); }
CArchive& CArchive::operator<<(int i) { return *this << static_cast<unsigned int>(i); }
CArchive& CArchive::operator<<(unsigned int u) {
  WriteLE<std::uint32_t>(u);
  return *this;
}
// Stored as 8 bytes even where `long` has 4, so the format does not depend on the platform; a
// negative value is sign-extended.
CArchive& CArchive::operator<<(long l) { return *this << static_cast<unsigned long long>(l); }
CArchive& CArchive::operator<<(unsigned long ul) { return *this << static_cast<unsigned long long>(ul); }
CArchive& CArchive::operator<<(long long ll) { return *this << static_cast<unsigned long long>(ll); }
CArchive& CArchive::operator<<(unsigned long long ull) {
  WriteLE<std::uint64_t>(ull);
  return *this;
}
// Stores the bit pattern, not a converted number, so -0.0 and NaN keep their bits.
CArchive& CArchive::operator<<(float f) { return *this << std::bit_cast<std::uint32_t>(f); }
CArchive& CArchive::operator<<(double d) { return *this << static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(d)); }
// Writes the counted form that the CString reader expects, unlike WriteString, which writes bare
// characters.
CArchive& CArchive::operator<<(LPCSTR psz) { return ::operator<<(*this, CString(psz)); }

CArchive& CArchive::operator>>(bool& b) {
  // Any nonzero byte reads as true, although storing writes just 0 or 1.
  b = ReadLE<std::uint8_t>() != 0;
  return *this;
}
CArchive& CArchive::operator>>(char& ch) {
  ch = static_cast<char>(ReadLE<std::uint8_t>());
  return *this;
}
CArchive& CArchive::operator>>(signed char& ch) {
  ch = static_cast<signed char>(ReadLE<std::uint8_t>());
  return *this;
}
CArchive& CArchive::operator>>(unsigned char& by) {
  by = ReadLE<std::uint8_t>();
  return *this;
}
CArchive& CArchive::operator>>(short& w) {
  w = static_cast<short>(ReadLE<std::uint16_t>());
  return *this;
}
CArchive& CArchive::operator>>(unsigned short& w) {
  w = ReadLE<std::uint16_t>();
  return *this;
}
CArchive& CArchive::operator>>(char16_t& w) {
  w = static_cast<char16_t>(ReadLE<std::uint16_t>());
  return *this;
}
CArchive& CArchive::operator>>(int& i) {
  i = static_cast<int>(ReadLE<std::uint32_t>());
  return *this;
}
CArchive& CArchive::operator>>(unsigned int& u) {
  u = ReadLE<std::uint32_t>();
  return *this;
}
CArchive& CArchive::operator>>(long& l) {
  // Takes the full 8 bytes that storing wrote, even where `long` keeps only the low 4.
  l = static_cast<long>(ReadLE<std::uint64_t>());
  return *this;
}
CArchive& CArchive::operator>>(unsigned long& ul) {
  ul = static_cast<unsigned long>(ReadLE<std::uint64_t>());
  return *this;
}
CArchive& CArchive::operator>>(long long& ll) {
  ll = static_cast<long long>(ReadLE<std::uint64_t>());
  return *this;
}
CArchive& CArchive::operator>>(unsigned long long& ull) {
  ull = ReadLE<std::uint64_t>();
  return *this;
}
CArchive& CArchive::operator>>(float& f) {
  f = std::bit_cast<float>(ReadLE<std::uint32_t>());
  return *this;
}
CArchive& CArchive::operator>>(double& d) {
  d = std::bit_cast<double>(ReadLE<std::uint64_t>());
  return *this;
}

// ---- strings ----------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const CString& s) {
  const ULONGLONG n = static_cast<ULONGLONG>(s.GetLength());
  // Lengths below 255 take one byte; 0xFF announces a longer form. A string of 300 characters
  // starts with FF 2C 01.
  if (n < 0xFF) {
    ar << static_cast<BYTE>(n);
  } else {
    ar << static_cast<BYTE>(0xFF);
    // Stops short of 0xFFFE because ReadStringLength takes that word as the wide-string marker; a
    // length of 65534 therefore moves on to the DWORD form.
    if (n < 0xFFFE) {
      ar << static_cast<WORD>(n);
    } else {
      ar << static_cast<WORD>(0xFFFF);
      if (n < 0xFFFFFFFFu) {
        ar << static_cast<DWORD>(n);
      } else {
        ar << static_cast<DWORD>(0xFFFFFFFFu);
        ar << static_cast<ULONGLONG>(n);
      }
    }
  }
  // No terminator is stored, so the reader depends on the length alone.
  ar.Write(s.GetString(), static_cast<UINT>(n));
  return ar;
}

namespace {
// The length that follows a string's first byte (or the marker of a wide
// string, 0xFFFE, reported through isWide).
ULONGLONG ReadStringLength(CArchive& ar, bool& isWide) {
  isWide = false;
  BYTE b = 0;
  ar >> b;
  if (b < 0xFF) return b;
  WORD w = 0;
  ar >> w;
  if (w == 0xFFFE) {
    isWide = true;
    return 0;
  }
  if (w < 0xFFFF) return w;
  DWORD d = 0;
  ar >> d;
  if (d < 0xFFFFFFFFu) return d;
  ULONGLONG q = 0;
  ar >> q;
  return q;
}
}  // namespace

CArchive& operator>>(CArchive& ar, CString& s) {
  bool wide = false;
  ULONGLONG n = ReadStringLength(ar, wide);
  if (!wide) {
    // Checked before the buffer is sized, so a damaged length throws instead of causing a huge
    // allocation.
    ar.EnsureAvailable(n);
    if (n > 0x7FFFFFFFu) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // Read into a temporary, so s keeps its old value when the archive ends early.
    CString t;
    LPSTR p = t.GetBufferSetLength(static_cast<int>(n));
    if (ar.Read(p, static_cast<UINT>(n)) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    s = t;
    return ar;
  }
  // A wide string (written by a wide build): its own length prefix follows
  // the marker; characters outside 8 bits become '?'.
  n = ReadStringLength(ar, wide);
  // After the marker a plain length must come; a second marker is rejected.
  if (wide) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // Each character takes two bytes. Dividing the bytes left, rather than doubling n, avoids
  // overflow for a huge n.
  if (n > ar.GetBytesLeft() / 2 || n > 0x7FFFFFFFu) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  CString t;
  LPSTR p = t.GetBufferSetLength(static_cast<int>(n));
  for (ULONGLONG i = 0; i < n; ++i) {
    WORD c = 0;
    ar >> c;
    p[i] = c < 0x100 ? static_cast<char>(c) : '?';
  }
  s = t;
  return ar;
}

// Adds neither length nor terminator nor line end. For ReadString to find the end of the line, the
// text must contain its own '\n'.
void CArchive::WriteString(LPCSTR lpsz) {
  if (lpsz != nullptr) Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Reads up to and including '\n', and drops the '\n' and one '\r' before it: "ab\r\n" gives "ab".
// An empty line answers TRUE with an empty string; FALSE means that no byte was left. A last line
// without '\n' still counts.
BOOL CArchive::ReadString(CString& rString) {
  rString.Empty();
  bool any = false;
  for (;;) {
    char c = 0;
    if (Read(&c, 1) != 1) break;
    any = true;
    if (c == '\n') break;
    rString += c;
  }
  if (!rString.IsEmpty() && rString[rString.GetLength() - 1] == '\r') rString.Delete(rString.GetLength() - 1);
  return any ? TRUE : FALSE;
}

// ---- counts -----------------------------------------------------------------

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // 0xFFFF is the escape to the next width. 65534 is stored as FE FF, 65535 as FF FF FF FF 00 00.
  // Unlike string lengths, 0xFFFE is an ordinary count here.
  if (dwCount < 0xFFFF) {
    *this << static_cast<WORD>(dwCount);
  } else {
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFFu) {
      *this << static_cast<DWORD>(dwCount);
    } else {
      *this << static_cast<DWORD>(0xFFFFFFFFu);
      *this << static_cast<ULONGLONG>(dwCount);
    }
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w = 0;
  *this >> w;
  ULONGLONG n = w;
  if (w == 0xFFFF) {
    DWORD d = 0;
    *this >> d;
    n = d;
    // Replaces the 32-bit escape with the 64-bit count that follows it.
    if (d == 0xFFFFFFFFu) *this >> n;
  }
  // Every element takes at least one byte.
  EnsureAvailable(n);
  // At this point the count is no larger than the number of bytes left in the archive.
  return static_cast<DWORD_PTR>(n);
}

// ---- objects ----------------------------------------------------------------

void CArchive::CheckCount() const {
  if (m_nMapCount >= kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
}

void CArchive::WriteIndexTag(DWORD index, bool isClass) {
  // Index 5 becomes 0x0005 for an object and 0x8005 for a class. Index 0x7FFF becomes the escape
  // word followed by 0x00007FFF or 0x80007FFF.
  if (index < kBigObjectTag) {
    *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
  } else {
    *this << kBigObjectTag;
    *this << static_cast<DWORD>(isClass ? (kBigClassTag | index) : index);
  }
}

// Writes the schema and name the first time and a reference tag afterwards. Classes and objects
// share one map and one numbering, which ReadClass and ReadObject rebuild in the same order; a
// change to the numbering on one side must be matched on the other.
void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  if (pClassRef == nullptr) AfxThrowInvalidArgException();
  if (!pClassRef->IsSerial()) AfxThrowNotSupportedException();
  const auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    WriteIndexTag(it->second, true);
    return;
  }
  const size_t len = std::strlen(pClassRef->m_lpszClassName);
  // Tested before the first byte goes out, so an overlong name leaves no half-written class
  // record.
  if (len >= kMaxClassNameLength) AfxThrowNotSupportedException();
  *this << kNewClassTag;
  *this << static_cast<WORD>(pClassRef->GetSchemaNumber());
  *this << static_cast<WORD>(len);
  Write(pClassRef->m_lpszClassName, static_cast<UINT>(len));
  CheckCount();
  m_storeMap.emplace(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (pOb == nullptr) {
    *this << kNullTag;
    return;
  }
  const auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    WriteIndexTag(it->second, false);
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  CheckCount();
  // Numbered after its class and before its contents. An object that refers back to itself,
  // directly or through its members, is then written as a tag instead of recursing without end.
  m_storeMap.emplace(pOb, m_nMapCount++);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

// Gives an object that is not stored through WriteObject a number, so that others can refer to it.
// Loading must make the same calls at the same points as storing, or the later indices no longer
// match.
void CArchive::MapObject(const CObject* pOb) {
  if (m_bClosed || pOb == nullptr) return;
  CheckCount();
  if (IsStoring()) {
    // An object already in the map keeps its number, and the count stays as it was.
    if (m_storeMap.emplace(pOb, m_nMapCount).second) ++m_nMapCount;
  } else {
    // Entered without the created mark, so a failed load does not delete it; it stays the
    // caller's.
    m_loadArray.push_back(LoadEntry{const_cast<CObject*>(pOb), false, 0});
    ++m_nMapCount;
  }
}

DWORD CArchive::ReadTag(WORD wTag) {
  if (wTag == kBigObjectTag) {
    DWORD d = 0;
    *this >> d;
    return d;
  }
  // Moves the class bit from bit 15 to bit 31, so short and long tags decode alike: 0x8005 becomes
  // 0x80000005, and 0x0005 stays 5.
  return (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
}

// Answers the class for a new or known class tag. For an object tag it answers null and passes the
// index through pObTag; a caller that gives no pObTag gets badClass instead.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  WORD wTag = 0;
  *this >> wTag;
  CRuntimeClass* pClass = nullptr;
  UINT nSchema = static_cast<UINT>(-1);
  if (wTag == kNewClassTag) {
    WORD wSchema = 0, nLen = 0;
    *this >> wSchema >> nLen;
    // Keeps the name within the fixed array below.
    if (nLen >= kMaxClassNameLength) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    char name[kMaxClassNameLength + 1] = {};
    ReadExact(name, nLen);
    name[nLen] = '\0';
    pClass = CRuntimeClass::FromName(name);
    if (pClass == nullptr || !pClass->IsSerial())
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    nSchema = wSchema;
    // A version other than the program's own is accepted just for versionable classes, whose
    // Serialize can ask GetObjectSchema for it.
    if (pClass->GetSchemaNumber() != nSchema && !pClass->IsVersionable())
      AfxThrowArchiveException(CArchiveException::badSchema, m_strFileName);
    CheckCount();
    // The schema is kept with the entry, because later references to the class carry nothing but
    // its index.
    m_loadArray.push_back(LoadEntry{pClass, true, nSchema});
    ++m_nMapCount;
  } else {
    const DWORD obTag = ReadTag(wTag);
    if (!(obTag & kBigClassTag)) {
      // An object tag: the caller reads the object.
      if (pObTag == nullptr) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
      *pObTag = obTag;
      return nullptr;
    }
    const DWORD index = obTag & ~kBigClassTag;
    // The isClass test keeps an object's pointer from being cast to a class below.
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].isClass)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    pClass = static_cast<CRuntimeClass*>(m_loadArray[index].p);
    nSchema = m_loadArray[index].schema;
  }
  if (pClassRefRequested != nullptr && !pClass->IsDerivedFrom(pClassRefRequested))
    AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  if (pSchema != nullptr) *pSchema = nSchema;
  if (pObTag != nullptr) *pObTag = 0;
  return pClass;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}

// Answers the schema once: the value is reset to -1, so Serialize should call this a single time
// and keep the result.
UINT CArchive::GetObjectSchema() {
  const UINT n = m_nObjectSchema;
  m_nObjectSchema = static_cast<UINT>(-1);
  return n;
}

// ---- load tracking ----------------------------------------------------------

thread_local CArchive* CArchive::t_pLoading = nullptr;

void CArchive::EnterLoad() {
  // Nested loads on the same archive just deepen the count, so the archive is linked into the
  // thread's list once.
  if (m_nLoadDepth++ > 0) return;
  m_pNextLoading = t_pLoading;
  t_pLoading = this;
}

void CArchive::LeaveLoad() {
  if (--m_nLoadDepth > 0) return;
  // Searches the list instead of popping its head, so the archive is unlinked wherever it stands.
  for (CArchive** pp = &t_pLoading; *pp != nullptr; pp = &(*pp)->m_pNextLoading) {
    if (*pp == this) {
      *pp = m_pNextLoading;
      break;
    }
  }
  m_pNextLoading = nullptr;
  m_created.clear();
}

// Records that an object died while loads were running: its slot turns null, so the cleanup does
// not delete it again and a later reference to it gives badIndex. The pointer serves as a key and
// is not dereferenced.
void CArchive::NoteDestroyedSlow(const CObject* pOb) {
  for (CArchive* ar = t_pLoading; ar != nullptr; ar = ar->m_pNextLoading) {
    const auto it = ar->m_created.find(pOb);
    if (it == ar->m_created.end()) continue;
    ar->m_loadArray[it->second].p = nullptr;
    ar->m_created.erase(it);
  }
}

void CArchive::FreeCreatedSince(size_t nMark) {
  // Destructors may free later entries (their own parts): the array is read
  // afresh at every step, and freed entries read null.
  for (size_t i = nMark; i < m_loadArray.size(); ++i) {
    LoadEntry& e = m_loadArray[i];
    // Skips classes, objects entered by MapObject, and objects that are already gone.
    if (e.isClass || !e.created || e.p == nullptr) continue;
    CObject* pOb = static_cast<CObject*>(e.p);
    // Slot and map entry are cleared before the delete, so a destruction notice for this object
    // finds nothing left to update.
    e.p = nullptr;
    m_created.erase(pOb);
    delete pOb;
  }
}

// The mark is the array size before the object is added, so the scope covers that object and
// everything created during its load.
CArchive::LoadScope::LoadScope(CArchive& ar) : m_ar(ar), m_nMark(ar.m_loadArray.size()) { ar.EnterLoad(); }

CArchive::LoadScope::~LoadScope() {
  // Must come before LeaveLoad, which may unlink the archive and clear m_created; parts freed by a
  // destructor could then no longer be noticed and would be deleted twice.
  if (!m_bCommitted) m_ar.FreeCreatedSince(m_nMark);
  m_ar.LeaveLoad();
}

bool CArchive::LoadScope::Created(const CObject* pOb) const {
  const auto it = m_ar.m_created.find(pOb);
  // True while the object still lives and was created inside this scope; objects from before the
  // mark do not count.
  return it != m_ar.m_created.end() && it->second >= m_nMark;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  CheckLoading();
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClass = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (pClass == nullptr) {
    // A reference to an object read before, or the null object.
    if (obTag == 0) return nullptr;
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass || m_loadArray[obTag].p == nullptr)
      AfxThrowArchiveException(CArchiveException::badIndex, m_strFileName);
    CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
    // ReadClass had no class to check for a reference, so the requested type is checked on the
    // object itself.
    if (pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
      AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
    return pOb;
  }
  CheckCount();
  // On failure the scope deletes the object first, then whatever its load
  // created and nobody freed; their slots read as bad indices afterwards.
  LoadScope scope(*this);
  CObject* pOb = pClass->CreateObject();
  if (pOb == nullptr) AfxThrowArchiveException(CArchiveException::badClass, m_strFileName);
  // Mapped before loading, so that the object's own members may refer to it.
  m_created.emplace(pOb, m_loadArray.size());
  m_loadArray.push_back(LoadEntry{pOb, false, 0, true});
  ++m_nMapCount;
  // Saved because objects nested in this one set their own schema while they load.
  const UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    m_nObjectSchema = nSchemaSave;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  // From here the object is the caller's. If an enclosing load fails later, that scope's earlier
  // mark still covers this object and deletes it.
  scope.Commit();
  return pOb;
}
