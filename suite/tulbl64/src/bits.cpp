// VynBitArray and BufferBase: bit arrays and the row buffers of meshes.
#include "tulbl64/bits.h"

#include <cstring>
#include <string>

#include "tulbl64/persist.h"

// Packs bits eight to a byte and keeps fixed-size rows of bytes back to back in one vector.
// Out-of-range reads, unusable row sizes and mismatched buffers are answered with false, null or
// -1, so callers must look at the result. A row's place is its index times the row size, which is
// why the row size has to be set before rows are allocated or added. PersistXML carries the rows
// through a persistence context as hex text.
OVO_NAMESPACE_BEGIN

// ---------------------------------------------------------------- VynBitArray
void VynBitArray::SetSize(int nBits) {
  if (nBits < 0) nBits = 0;
  m_nBits = nBits;
  // Ten bits need (10 + 7) / 8 = 2 bytes, and the mask (1 << 2) - 1 = 3 keeps two bits of the last
  // one. CountSet counts whole bytes and relies on the clear rest.
  m_bytes.resize(static_cast<size_t>((nBits + 7) / 8), 0);
  // Bits beyond the size in the last byte stay clear.
  if (nBits % 8 != 0) m_bytes.back() = static_cast<BYTE>(m_bytes.back() & ((1u << (nBits % 8)) - 1u));
}

bool VynBitArray::GetAt(int i) const {
  if (i < 0 || i >= m_nBits) return false;
  return (m_bytes[static_cast<size_t>(i / 8)] >> (i % 8)) & 1u;
}

// Tells whether the bit changed. An index past the end grows the array even when b is false; the
// new bit is 0, so the answer is then false.
bool VynBitArray::SetAt(int i, bool b) {
  if (i < 0) return false;
  if (i >= m_nBits) SetSize(i + 1);
  BYTE& byte = m_bytes[static_cast<size_t>(i / 8)];
  BYTE mask = static_cast<BYTE>(1u << (i % 8));
  bool old = (byte & mask) != 0;
  if (b) byte = static_cast<BYTE>(byte | mask);
  else byte = static_cast<BYTE>(byte & ~mask);
  return old != b;
}

void VynBitArray::SetAll(bool b) {
  for (BYTE& x : m_bytes) x = b ? 0xFF : 0;
  // The fill also set the unused bits of the last byte; setting the same size again clears them.
  SetSize(m_nBits);
}

int VynBitArray::CountSet() const {
  int n = 0;
  for (BYTE x : m_bytes) n += __builtin_popcount(x);
  return n;
}

bool VynBitArray::GetFlag2(ULONGLONG word, int i) {
  if (i < 0 || i > 63) return false;
  return (word >> i) & 1u;
}

void VynBitArray::SetFlag2(ULONGLONG& word, int i, bool b) {
  if (i < 0 || i > 63) return;
  ULONGLONG mask = ULONGLONG{1} << i;
  if (b) word |= mask;
  else word &= ~mask;
}

// ---------------------------------------------------------------- BufferBase
void BufferBase::SetRowSize(int n) {
  if (n < 0) n = 0;
  // Rows of another length cannot be reread in the new size, so they are dropped; the same size
  // keeps them.
  if (n != m_nRowSize) m_data.clear();
  m_nRowSize = n;
}

bool BufferBase::Allocate(int n) {
  if (m_nRowSize <= 0 || n < 0) return false;
  // Zeroes every row, old ones included, where SetRowCount keeps the rows that still fit.
  m_data.assign(static_cast<size_t>(n) * static_cast<size_t>(m_nRowSize), 0);
  return true;
}

bool BufferBase::SetRowCount(int n) {
  if (m_nRowSize <= 0 || n < 0) return false;
  m_data.resize(static_cast<size_t>(n) * static_cast<size_t>(m_nRowSize), 0);
  return true;
}

BYTE* BufferBase::GetRow(int i) {
  if (i < 0 || i >= GetRowCount()) return nullptr;
  return m_data.data() + static_cast<size_t>(i) * static_cast<size_t>(m_nRowSize);
}

const BYTE* BufferBase::GetRow(int i) const {
  if (i < 0 || i >= GetRowCount()) return nullptr;
  return m_data.data() + static_cast<size_t>(i) * static_cast<size_t>(m_nRowSize);
}

// Gives the new row's index. A null src leaves the row zero; src must not point into this buffer,
// since the resize can move it.
int BufferBase::AddRow(const void* src) {
  if (m_nRowSize <= 0) return -1;
  int i = GetRowCount();
  size_t at = m_data.size();
  m_data.resize(at + static_cast<size_t>(m_nRowSize), 0);
  if (src) std::memcpy(m_data.data() + at, src, static_cast<size_t>(m_nRowSize));
  return i;
}

bool BufferBase::RemoveRow(int i) {
  if (i < 0 || i >= GetRowCount()) return false;
  auto first = m_data.begin() + static_cast<std::ptrdiff_t>(i) * m_nRowSize;
  m_data.erase(first, first + m_nRowSize);
  return true;
}

// Gives the index at which the other buffer's rows now start.
int BufferBase::Merge(const BufferBase& other) {
  if (other.m_nRowSize != m_nRowSize) return -1;
  int before = GetRowCount();
  if (&other == this) {
    // Inserting a vector's own range into it is undefined: copy it first.
    const std::vector<BYTE> copy(m_data);
    m_data.insert(m_data.end(), copy.begin(), copy.end());
  } else {
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
  }
  return before;
}

bool BufferBase::Copy(const BufferBase& other, int mode) {
  if (&other == this) return true;
  if (mode == 0) {
    m_nRowSize = other.m_nRowSize;
    m_data = other.m_data;
    return true;
  }
  if (other.m_nRowSize != m_nRowSize) return false;
  m_data = other.m_data;
  return true;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

bool BufferBase::PersistXML(PCExBase& pc, bool adoptRowSize) {
  if (pc.IsStoring()) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(m_data.size() * 2);
    for (BYTE b : m_data) {
      hex.push_back(digits[b >> 4]);
      hex.push_back(digits[b & 0xF]);
    }
    int rs = m_nRowSize, rc = GetRowCount();
    bool ok = pc.PersistInt("RS", rs);
    // The call stands before ok, so the later values are written even after a failure.
    ok = pc.PersistInt("RC", rc) && ok;
    ok = pc.PersistString("Dat", hex) && ok;
    return ok;
  }
  int rs = 0, rc = 0;
  std::string hex;
  if (!pc.PersistInt("RS", rs) || !pc.PersistInt("RC", rc) || !pc.PersistString("Dat", hex)) return false;
  if (rs < 0 || rc < 0 || (rs == 0 && rc != 0)) return false;
  if (!adoptRowSize && rs != m_nRowSize) return false;
  // Two rows of 3 bytes need 12 hex digits. The product is taken in 64 bits, where two ints cannot
  // overflow.
  unsigned long long bytes = static_cast<unsigned long long>(rs) * static_cast<unsigned long long>(rc);
  if (hex.size() != bytes * 2) return false;
  std::vector<BYTE> data(static_cast<size_t>(bytes));
  for (size_t i = 0; i < data.size(); ++i) {
    int hi = HexValue(hex[2 * i]), lo = HexValue(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    data[i] = static_cast<BYTE>(hi * 16 + lo);
  }
  m_nRowSize = rs;
  // Members change only here, after the whole text has been decoded, so a failed load leaves the
  // buffer as it was.
  m_data.swap(data);
  return true;
}

OVO_NAMESPACE_END
