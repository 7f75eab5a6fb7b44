// A small stand-alone tagged data word with bit, half-byte and word access.
// Bits are numbered from 0, the least significant.
#pragma once

#include <cstdint>

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

enum EObjDataType : std::uint8_t {
  eObjDataTypeNone = 0,
  eObjDataType1 = 1,
  eObjDataType2 = 2,
  eObjDataTypeBits = 3,  // the bit-field form
  eObjDataType4 = 4,
};

class ObjectData {
 public:
  ObjectData() = default;
  ObjectData(const ObjectData& other) = default;
  ObjectData& operator=(const ObjectData& other) = default;
  virtual ~ObjectData() = default;

  void Copy(const ObjectData& other) { *this = other; }

  std::uint64_t GetData() const { return m_nData; }
  void SetData(std::uint64_t data, std::uint8_t type) {
    m_nData = data;
    m_nType = type;
  }
  void ResetMin() { m_nData = 0; }

  std::uint8_t GetType() const { return m_nType; }
  EObjDataType GetType2() const { return IntToObjDataType(m_nType); }
  void SetType(std::uint8_t type) { m_nType = type; }
  static EObjDataType IntToObjDataType(int v);

  bool GetFlag(std::uint8_t i) const;
  bool GetFlagRelaxed(std::uint8_t i) const { return m_nType == eObjDataTypeBits && GetFlag(i); }
  void SetFlag(std::uint8_t i, bool value);
  void SetFlags(std::uint32_t mask, bool value);

  // Bits i to i+3 as 0-15, bit i lowest.
  std::uint8_t GetHalfByte(std::uint8_t i) const;
  void SetHalfByte(std::uint8_t i, std::uint8_t value);

  // Bits 16-31 when high, else bits 0-15.
  std::uint16_t GetWord(bool high) const;
  // Replaces one 16-bit word of the low 32 bits and sign-extends the result
  // into the whole data word.
  void SetWord(std::uint16_t w, bool high);

 private:
  std::uint64_t m_nData = 0;
  std::uint8_t m_nType = 0;
};

OVO_NAMESPACE_END
