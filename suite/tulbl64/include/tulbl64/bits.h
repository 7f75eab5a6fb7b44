// Bit arrays and row buffers of the base library.
#pragma once

#include <vector>

#include "platform/wintypes.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class PCExBase;

// A growable array of bits. Bit i is bit (i mod 8) of byte i / 8, bit 0
// being the least significant bit of byte 0.
class VynBitArray {
 public:
  VynBitArray() = default;
  explicit VynBitArray(int nBits) { SetSize(nBits); }
  virtual ~VynBitArray() = default;
  VynBitArray(const VynBitArray&) = default;
  VynBitArray& operator=(const VynBitArray&) = default;

  // Number of bits; new bits are 0.
  void SetSize(int nBits);
  int GetSize() const { return m_nBits; }
  // false for an index outside the array.
  bool GetAt(int i) const;
  // Grows the array when i is beyond it; negative i is ignored. Returns
  // whether the bit changed.
  bool SetAt(int i, bool b);
  void SetAll(bool b);
  int CountSet() const;
  const BYTE* GetData() const { return m_bytes.data(); }
  int GetByteCount() const { return static_cast<int>(m_bytes.size()); }

  // Bit i (0..63) of a 64-bit word; false for other indices.
  static bool GetFlag2(ULONGLONG word, int i);
  // Sets or clears bit i (0..63) of the word; other indices change nothing.
  static void SetFlag2(ULONGLONG& word, int i, bool b);

 private:
  std::vector<BYTE> m_bytes;
  int m_nBits = 0;
};

// A buffer of fixed-size rows of bytes (vertex and simplex tables).
//
// XML form (in the current element of the context): attributes "RS" (row
// size), "RC" (row count) and "Dat" (the bytes as upper-case hexadecimal,
// two digits per byte, rows one after the other). Loading with adoptRowSize
// true takes the stored row size; with false the stored row size must equal
// the buffer's own. A malformed or inconsistent form leaves the buffer
// unchanged and answers false.
class BufferBase {
 public:
  explicit BufferBase(int rowSize = 0) : m_nRowSize(rowSize < 0 ? 0 : rowSize) {}
  virtual ~BufferBase() = default;
  BufferBase(const BufferBase&) = default;
  BufferBase& operator=(const BufferBase&) = default;

  int GetRowSize() const { return m_nRowSize; }
  // Changes the row size; the rows are dropped when it changes.
  void SetRowSize(int n);
  int GetRowCount() const { return m_nRowSize > 0 ? static_cast<int>(m_data.size()) / m_nRowSize : 0; }
  bool IsEmpty() const { return m_data.empty(); }
  // n zeroed rows (previous content dropped); false for a zero row size or
  // negative n.
  bool Allocate(int n);
  // Keeps the first rows, adds zeroed rows as needed.
  bool SetRowCount(int n);
  // Row i, null outside the buffer.
  BYTE* GetRow(int i);
  const BYTE* GetRow(int i) const;
  BYTE* GetData() { return m_data.data(); }
  const BYTE* GetData() const { return m_data.data(); }
  // Appends a row copied from src (zeroed when src is null); its index.
  int AddRow(const void* src);
  bool RemoveRow(int i);
  void Clear() { m_data.clear(); }
  // Appends the other's rows (same row size); the row count before, -1 when
  // the row sizes differ.
  int Merge(const BufferBase& other);
  // mode 0: takes the other's rows and row size. Other modes: the rows only
  // when the row sizes agree (false otherwise).
  bool Copy(const BufferBase& other, int mode = 0);

  bool PersistXML(PCExBase& pc, bool adoptRowSize);

 private:
  int m_nRowSize;
  std::vector<BYTE> m_data;
};

OVO_NAMESPACE_END
