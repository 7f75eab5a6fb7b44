// CString: access, comparison, searching, editing, case, trimming and
// formatting.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/afxstr.h"

namespace {
// Implements the string operations on one std::string, m_str, with int positions and counts at the
// interface. GetAt and SetAt throw on a bad index, whereas slicing, inserting and deleting clamp
// their arguments to the text, and searches report failure as -1. Direct writing goes through
// GetBuffer, which may lengthen the string, and then ReleaseBuffer, which sets the final length.
// Trimming shares two templates that take a predicate, and formatting builds its result in a
// separate string before m_str changes.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
bool InSet(char c, LPCSTR set) { return set != nullptr && c != '\0' && std::strchr(set, c) != nullptr; }
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
}  // namespace

CString::CString(LPCSTR pch, int nLength) {
  // The length is taken as given, so pch needs that many readable bytes and embedded zeros are
  // copied too.
  if (pch != nullptr && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString& CString::operator=(LPCSTR psz) {
  m_str = psz != nullptr ? psz : "";
  return *this;
}
CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}
CString& CString::operator=(const std::string& s) {
  m_str = s;
  return *this;
}

char CString::GetAt(int nIndex) const {
  // The index equal to the length is refused as well, so the terminator can't be read or
  // overwritten here.
  if (nIndex < 0 || nIndex >= GetLength()) AfxThrowInvalidArgException();
  return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
  if (nIndex < 0 || nIndex >= GetLength()) AfxThrowInvalidArgException();
  m_str[static_cast<size_t>(nIndex)] = ch;
}

LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength < 0) AfxThrowInvalidArgException();
  // Grows but never shrinks. With "abc", GetBuffer(10) makes the length 10 by adding seven zeros,
  // and it stays 10 until ReleaseBuffer cuts it. The pointer holds only until the string is next
  // reallocated.
  if (static_cast<size_t>(nMinBufLength) > m_str.size()) m_str.resize(static_cast<size_t>(nMinBufLength), '\0');
  return m_str.data();
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) AfxThrowInvalidArgException();
  // Unlike GetBuffer this also shortens, so the length is exactly nNewLength afterwards.
  m_str.resize(static_cast<size_t>(nNewLength), '\0');
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // A negative length means that the text ends at the first zero, so a caller that wrote zeros as
  // data must pass the length.
  if (nNewLength < 0) {
    m_str.resize(std::strlen(m_str.c_str()));  // the buffer is always terminated
  } else {
    // Resizing upwards would add characters the caller never wrote, so a length beyond the buffer
    // is refused.
    if (static_cast<size_t>(nNewLength) > m_str.size()) AfxThrowInvalidArgException();
    m_str.resize(static_cast<size_t>(nNewLength));
  }
}

void CString::Preallocate(int nLength) {
  // Changes only the capacity; the text and its length stay the same.
  if (nLength > 0) m_str.reserve(static_cast<size_t>(nLength));
}

// A null argument compares like an empty string. strcmp promises only the sign of its result,
// which Sign turns into -1, 0 or 1.
int CString::Compare(LPCSTR psz) const { return Sign(std::strcmp(m_str.c_str(), psz != nullptr ? psz : "")); }

int CString::CompareNoCase(LPCSTR psz) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_str.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(psz != nullptr ? psz : "");
  for (;; ++a, ++b) {
    // tolower needs a value in the unsigned char range. If one string ends first, its zero differs
    // from the other's byte and the loop returns before reading past the end.
    const int ca = std::tolower(*a), cb = std::tolower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

CString& CString::operator+=(const CString& s) {
  m_str += s.m_str;
  return *this;
}
CString& CString::operator+=(LPCSTR psz) {
  if (psz != nullptr) m_str += psz;
  return *this;
}
CString& CString::operator+=(char ch) {
  m_str.push_back(ch);
  return *this;
}
void CString::Append(LPCSTR pch, int nLength) {
  if (pch != nullptr && nLength > 0) m_str.append(pch, static_cast<size_t>(nLength));
}

CString CString::Left(int nCount) const {
  // A negative count gives an empty string and one that is too large gives the whole text.
  return CString(std::string_view(m_str).substr(0, static_cast<size_t>(Clamp(nCount, 0, GetLength()))));
}
CString CString::Right(int nCount) const {
  const int n = Clamp(nCount, 0, GetLength());
  return CString(std::string_view(m_str).substr(static_cast<size_t>(GetLength() - n)));
}
CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength()); }
CString CString::Mid(int nFirst, int nCount) const {
  const int first = Clamp(nFirst, 0, GetLength());
  // The count is limited to what remains after first: Mid(3, 10) on "hello" gives first 3, count 2
  // and the result "lo".
  const int count = Clamp(nCount, 0, GetLength() - first);
  return CString(std::string_view(m_str).substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
CString CString::SpanIncluding(LPCSTR pszCharSet) const {
  int i = 0;
  while (i < GetLength() && InSet(m_str[static_cast<size_t>(i)], pszCharSet)) ++i;
  // A null set contains no characters, so the result is then empty; SpanExcluding returns the
  // whole text in that case.
  return Left(i);
}
CString CString::SpanExcluding(LPCSTR pszCharSet) const {
  int i = 0;
  while (i < GetLength() && !InSet(m_str[static_cast<size_t>(i)], pszCharSet)) ++i;
  return Left(i);
}

// Returns the next token and moves iStart behind the separator that ends it. For "a,,b" split at
// ",", the calls give "a" with iStart 2, then "b" with iStart 5, then an empty string with iStart
// -1. Runs of separators are skipped, so empty tokens are not reported, and callers should test
// iStart for the end.
CString CString::Tokenize(LPCSTR pszTokens, int& iStart) const {
  if (iStart < 0) return CString();
  int i = iStart;
  while (i < GetLength() && InSet(m_str[static_cast<size_t>(i)], pszTokens)) ++i;
  if (i >= GetLength()) {
    iStart = -1;
    return CString();
  }
  int j = i;
  while (j < GetLength() && !InSet(m_str[static_cast<size_t>(j)], pszTokens)) ++j;
  iStart = j + 1;
  return Mid(i, j - i);
}

int CString::Find(char ch, int nStart) const {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  const size_t p = m_str.find(ch, static_cast<size_t>(nStart));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}
int CString::Find(LPCSTR pszSub, int nStart) const {
  // A start equal to the length is allowed here, unlike in the char overload, so an empty
  // substring is found at the very end.
  if (pszSub == nullptr || nStart < 0 || nStart > GetLength()) return -1;
  const size_t p = m_str.find(pszSub, static_cast<size_t>(nStart));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}
int CString::ReverseFind(char ch) const {
  const size_t p = m_str.rfind(ch);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}
int CString::FindOneOf(LPCSTR pszCharSet) const {
  if (pszCharSet == nullptr) return -1;
  const size_t p = m_str.find_first_of(pszCharSet);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char chOld, char chNew) {
  int n = 0;
  for (char& c : m_str)
    if (c == chOld) {
      c = chNew;
      ++n;
    }
  return n;
}
int CString::Replace(LPCSTR pszOld, LPCSTR pszNew) {
  // An empty search text would match without advancing pos, and the loop below would never end.
  if (pszOld == nullptr || *pszOld == '\0') return 0;
  const std::string_view from(pszOld);
  const std::string_view to(pszNew != nullptr ? pszNew : "");
  std::string out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    const size_t p = m_str.find(from, pos);
    if (p == std::string::npos) break;
    out.append(m_str, pos, p - pos);
    out.append(to);
    // The search goes on behind the match in the old text, so inserted text is not searched again.
    // Replacing "aa" with "b" in "aaa" finds one match and gives "ba".
    pos = p + from.size();
    ++n;
  }
  // m_str changes only after the last search, so both arguments may point into it. Without a match
  // it is left untouched.
  if (n > 0) {
    out.append(m_str, pos, std::string::npos);
    m_str.swap(out);
  }
  return n;
}
int CString::Remove(char ch) {
  const size_t before = m_str.size();
  // remove moves the kept characters forward in order, and erase then cuts off the leftover tail.
  m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
  return static_cast<int>(before - m_str.size());
}
int CString::Insert(int nIndex, char ch) {
  // A negative index inserts at the front and one past the end appends.
  m_str.insert(static_cast<size_t>(Clamp(nIndex, 0, GetLength())), 1, ch);
  return GetLength();
}
int CString::Insert(int nIndex, LPCSTR psz) {
  if (psz != nullptr) m_str.insert(static_cast<size_t>(Clamp(nIndex, 0, GetLength())), psz);
  return GetLength();
}
int CString::Delete(int nIndex, int nCount) {
  const int first = Clamp(nIndex, 0, GetLength());
  const int count = Clamp(nCount, 0, GetLength() - first);
  m_str.erase(static_cast<size_t>(first), static_cast<size_t>(count));
  // The result is the new length, not the number of characters removed.
  return GetLength();
}
CString& CString::MakeUpper() {
  // Works byte by byte in the current C locale. The cast matters because toupper is undefined for
  // negative values other than EOF.
  for (char& c : m_str) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return *this;
}
CString& CString::MakeLower() {
  for (char& c : m_str) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return *this;
}
CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

namespace {
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
template <class Pred>
void TrimL(std::string& s, Pred p) {
  size_t i = 0;
  while (i < s.size() && p(s[i])) ++i;
  // The leading run is counted first and erased once, so the remaining text moves only one time.
  s.erase(0, i);
}
template <class Pred>
void TrimR(std::string& s, Pred p) {
  size_t n = s.size();
  while (n > 0 && p(s[n - 1])) --n;
  s.resize(n);
}
}  // namespace

// Trimming the right end first leaves fewer characters for the left erase to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }
CString& CString::TrimLeft() {
  TrimL(m_str, IsSpace);
  return *this;
}
CString& CString::TrimLeft(char chTarget) {
  TrimL(m_str, [chTarget](char c) { return c == chTarget; });
  return *this;
}
CString& CString::TrimLeft(LPCSTR pszTargets) {
  // InSet is false for a null set, so nothing is trimmed then.
  TrimL(m_str, [pszTargets](char c) { return InSet(c, pszTargets); });
  return *this;
}
CString& CString::TrimRight() {
  TrimR(m_str, IsSpace);
  return *this;
}
CString& CString::TrimRight(char chTarget) {
  TrimR(m_str, [chTarget](char c) { return c == chTarget; });
  return *this;
}
CString& CString::TrimRight(LPCSTR pszTargets) {
  TrimR(m_str, [pszTargets](char c) { return InSet(c, pszTargets); });
  return *this;
}

void CString::Format(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  FormatV(pszFormat, args);
  va_end(args);
}
void CString::AppendFormat(LPCSTR pszFormat, ...) {
  va_list args;
  va_start(args, pszFormat);
  AppendFormatV(pszFormat, args);
  va_end(args);
}
namespace {
// Formats into a separate string, so that arguments may point into the
// string being formatted.
std::string FormatToString(LPCSTR pszFormat, va_list args) __attribute__((format(printf, 1, 0)));
std::string FormatToString(LPCSTR pszFormat, va_list args) {
  if (pszFormat == nullptr) AfxThrowInvalidArgException();
  va_list probe;
  // vsnprintf uses up the argument list it is given, so the measuring pass works on a copy and
  // args remains for the real one.
  va_copy(probe, args);
  const int n = std::vsnprintf(nullptr, 0, pszFormat, probe);
  va_end(probe);
  if (n < 0) AfxThrowInvalidArgException();
  // The extra byte is for the terminator that vsnprintf writes. Formatting "%d" with 42 measures
  // 2, fills 3 bytes and is then cut back to 2.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), pszFormat, args);
  out.resize(static_cast<size_t>(n));
  return out;
}
}  // namespace

void CString::FormatV(LPCSTR pszFormat, va_list args) { m_str = FormatToString(pszFormat, args); }
void CString::AppendFormatV(LPCSTR pszFormat, va_list args) { m_str += FormatToString(pszFormat, args); }

CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
CString operator+(const CString& a, LPCSTR b) {
  CString r(a);
  // The LPCSTR overload of += ignores null, so a null b yields a copy of a.
  r += b;
  return r;
}
CString operator+(LPCSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r += b;
  return r;
}
CString operator+(char a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
