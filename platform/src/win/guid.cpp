// GUIDs: ordering, and conversion from and to the braced registry text form.
#include "platform/guid.h"

#include <cstdio>
#include <cstring>
#include <random>

// Orders GUIDs by their raw bytes, converts them from and to text, and fills new ones from a
// random source. The byte order suits sorted containers but need not agree with the order of the
// text forms. Parsing takes either letter case, with or without braces, while printing gives upper
// case with braces, so a round trip may change the text but not the value.
bool GuidLess(REFGUID a, REFGUID b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly n hex digits at text[pos].
bool ReadHex(std::string_view text, std::size_t pos, int n, std::uint64_t& out) {
  // The length is checked before out is touched; a bad digit later leaves a partial value in out,
  // which callers discard.
  if (pos + static_cast<std::size_t>(n) > text.size()) return false;
  out = 0;
  for (int i = 0; i < n; ++i) {
    const int v = HexValue(text[pos + static_cast<std::size_t>(i)]);
    if (v < 0) return false;
    out = (out << 4) | static_cast<std::uint64_t>(v);
  }
  return true;
}
}  // namespace

std::optional<GUID> GuidFromString(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    // Once the braces are gone, both forms share the same offsets.
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  GUID g{};
  std::uint64_t v = 0;
  if (!ReadHex(text, 0, 8, v)) return std::nullopt;
  g.Data1 = static_cast<std::uint32_t>(v);
  if (!ReadHex(text, 9, 4, v)) return std::nullopt;
  g.Data2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(text, 14, 4, v)) return std::nullopt;
  g.Data3 = static_cast<std::uint16_t>(v);
  // The first two bytes of Data4 sit at offsets 19 and 21, before the dash at 23.
  for (int i = 0; i < 2; ++i) {
    if (!ReadHex(text, 19 + 2 * static_cast<std::size_t>(i), 2, v)) return std::nullopt;
    g.Data4[i] = static_cast<std::uint8_t>(v);
  }
  // The other six start at 24, and the last pair ends at offset 35, the end of the text.
  for (int i = 0; i < 6; ++i) {
    if (!ReadHex(text, 24 + 2 * static_cast<std::size_t>(i), 2, v)) return std::nullopt;
    g.Data4[2 + i] = static_cast<std::uint8_t>(v);
  }
  return g;
}

std::string GuidToString(REFGUID g) {
  // The text takes 38 characters plus the terminator.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

HRESULT CoCreateGuid(GUID* pguid) {
  if (pguid == nullptr) return E_INVALIDARG;
  // Each thread has its own source, so no lock is needed.
  static thread_local std::random_device source;
  std::uint8_t bytes[16];
  // Four draws of 32 bits fill the 16 bytes.
  for (int i = 0; i < 16; i += 4) {
    const std::uint32_t r = source();
    std::memcpy(bytes + i, &r, 4);
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
  std::memcpy(pguid, bytes, sizeof(GUID));
  return S_OK;
}
