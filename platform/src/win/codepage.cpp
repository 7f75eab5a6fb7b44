// Conversion between UTF-16 and the byte code pages: Windows-1252 as the ANSI
// (and OEM) code page, and UTF-8.
#include <cstring>
#include <string>

#include "platform/com.h"
#include "platform/kernel.h"

namespace {
// Both conversions follow one path: check the arguments, build the whole result in a string, then
// hand it to Deliver, which answers a size query or fills the caller's buffer. UTF-8 goes through
// Utf16ToUtf8 and Utf8ToUtf16, the 1252 pages go through the table below one unit at a time, and
// other code pages are refused. Failures leave through Fail, which sets the last error and returns
// 0, so 0 is never a valid length.
constexpr UINT kCp1252 = 1252;

// Windows-1252 bytes 0x80 to 0x9F. Zero marks the five bytes the code page
// leaves undefined; they map to the C1 control of the same value.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88-8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98-9F
};

char16_t ByteTo1252(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kHigh1252[b - 0x80] ? kHigh1252[b - 0x80] : b;
  return b;
}

// The byte for c, or -1 when Windows-1252 has none.
int From1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  // A C1 value maps back only where the byte is undefined: 0x81 returns 0x81, but 0x80 returns -1
  // because that byte already stands for U+20AC.
  if (c >= 0x80 && c <= 0x9F) return kHigh1252[c - 0x80] == 0 ? c : -1;
  // Here c is at least 0x100, so it cannot match a zero entry. U+20AC is found at index 0 and
  // gives 0x80; U+0178 at index 31 gives 0x9F.
  for (int i = 0; i < 32; ++i)
    if (kHigh1252[i] == c) return 0x80 + i;
  return -1;
}

bool Is1252(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == kCp1252; }

bool HasUnpairedSurrogate(std::u16string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      // A valid pair is stepped over whole; otherwise its low half would be reported as unpaired
      // on the next pass.
      if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
        ++i;
      else
        return true;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

std::size_t CountReplacements(std::u16string_view s) {
  std::size_t n = 0;
  for (char16_t c : s) n += c == 0xFFFD;
  return n;
}

std::size_t CountEncodedReplacements(std::string_view s) {
  std::size_t n = 0;
  // The search resumes three bytes on, the length of U+FFFD in UTF-8.
  for (std::size_t pos = s.find("\xEF\xBF\xBD"); pos != std::string_view::npos; pos = s.find("\xEF\xBF\xBD", pos + 3))
    ++n;
  return n;
}

int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// Delivers a converted result under the size-query and buffer rules.
template <class Char>
int Deliver(const std::basic_string<Char>& result, Char* out, int outSize) {
  if (result.size() > static_cast<std::size_t>(0x7FFFFFFF)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  const int needed = static_cast<int>(result.size());
  // An empty result would look like a failure to the caller, so it must carry an error code.
  if (needed == 0) return Fail(ERROR_NO_UNICODE_TRANSLATION);
  // The size query comes before any use of out, which may be null in this case.
  if (outSize == 0) return needed;
  // A short buffer is left untouched; there is no partial copy.
  if (needed > outSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // No terminator is added. The output has one only if the input length covered it.
  std::memcpy(out, result.data(), result.size() * sizeof(Char));
  return needed;
}
}  // namespace

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr))
    return Fail(ERROR_INVALID_PARAMETER);
  std::size_t n = 0;
  if (cchWideChar == -1) {
    while (lpWideCharStr[n] != 0) ++n;
    ++n;  // the terminator is converted too
  } else {
    n = static_cast<std::size_t>(cchWideChar);
  }
  const std::u16string_view in(lpWideCharStr, n);
  std::string result;
  if (CodePage == CP_UTF8) {
    // UTF-8 can encode every character, so the default character arguments have no meaning here
    // and are refused.
    if (lpDefaultChar || lpUsedDefaultChar) return Fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~WC_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
    if ((dwFlags & WC_ERR_INVALID_CHARS) && HasUnpairedSurrogate(in)) return Fail(ERROR_NO_UNICODE_TRANSLATION);
    result = Utf16ToUtf8(in);
  } else if (Is1252(CodePage)) {
    const char fallback = lpDefaultChar ? *lpDefaultChar : '?';
    bool used = false;
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const char16_t c = in[i];
      const int b = From1252(c);
      if (b >= 0) {
        result.push_back(static_cast<char>(b));
        continue;
      }
      // A surrogate pair is one character and gets one default character.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) ++i;
      result.push_back(fallback);
      used = true;
    }
    // This is set on a size query too, and before Deliver can fail for a short buffer.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = used ? TRUE : FALSE;
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  return Deliver(result, lpMultiByteStr, cbMultiByte);
}

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr))
    return Fail(ERROR_INVALID_PARAMETER);
  const std::size_t n =
      cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte);
  const std::string_view in(lpMultiByteStr, n);
  std::u16string result;
  if (CodePage == CP_UTF8) {
    if (dwFlags & ~MB_ERR_INVALID_CHARS) return Fail(ERROR_INVALID_FLAGS);
    result = Utf8ToUtf16(in);
    // The strict check relies on bad bytes being decoded to U+FFFD. Replacements already encoded
    // in the input are legitimate, so only a differing count means that something was invalid.
    if ((dwFlags & MB_ERR_INVALID_CHARS) && CountReplacements(result) != CountEncodedReplacements(in))
      return Fail(ERROR_NO_UNICODE_TRANSLATION);
  } else if (Is1252(CodePage)) {
    result.reserve(n);
    for (char c : in) result.push_back(ByteTo1252(static_cast<unsigned char>(c)));
  } else {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  return Deliver(result, lpWideCharStr, cchWideChar);
}
