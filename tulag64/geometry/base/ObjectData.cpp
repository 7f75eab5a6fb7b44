// ObjectData: the typed data word, its flags, half bytes and words.
#include "geometry/base/ObjectData.h"

// Reads and writes parts of one 64-bit word by shifting and masking, with a type tag kept beside
// it. SetFlag and SetHalfByte switch the tag to the bit-field form, while SetFlags and SetWord
// leave it as it is.
OVO_NAMESPACE_BEGIN

EObjDataType ObjectData::IntToObjDataType(int v) {
  return (v >= 1 && v <= 4) ? static_cast<EObjDataType>(v) : eObjDataTypeNone;
}

// Bit indices beyond the word read false and write nothing.
bool ObjectData::GetFlag(std::uint8_t i) const { return i < 64 && ((m_nData >> i) & 1u) != 0; }

void ObjectData::SetFlag(std::uint8_t i, bool value) {
  m_nType = eObjDataTypeBits;
  if (i >= 64) return;
  const std::uint64_t bit = std::uint64_t{1} << i;
  m_nData = value ? (m_nData | bit) : (m_nData & ~bit);
}

void ObjectData::SetFlags(std::uint32_t mask, bool value) {
  // The mask is widened before it is inverted: a 32-bit inverse would be zero-extended and clear
  // bits 32 to 63 too.
  m_nData = value ? (m_nData | mask) : (m_nData & ~static_cast<std::uint64_t>(mask));
}

std::uint8_t ObjectData::GetHalfByte(std::uint8_t i) const {
  if (i >= 64) return 0;
  return static_cast<std::uint8_t>((m_nData >> i) & 0xFu);
}

void ObjectData::SetHalfByte(std::uint8_t i, std::uint8_t value) {
  m_nType = eObjDataTypeBits;
  if (i >= 64) return;
  // The index counts bits, not half bytes. At i = 62 only the two lowest bits of the value fit;
  // the rest is shifted out.
  const std::uint64_t mask = std::uint64_t{0xF} << i;
  m_nData = (m_nData & ~mask) | ((static_cast<std::uint64_t>(value & 0xFu) << i) & mask);
}

std::uint16_t ObjectData::GetWord(bool high) const {
  return static_cast<std::uint16_t>(high ? (m_nData >> 16) & 0xFFFFu : m_nData & 0xFFFFu);
}

void ObjectData::SetWord(std::uint16_t w, bool high) {
  auto low32 = static_cast<std::uint32_t>(m_nData & 0xFFFFFFFFu);
  if (high)
    low32 = (low32 & 0x0000FFFFu) | (static_cast<std::uint32_t>(w) << 16);
  else
    low32 = (low32 & 0xFFFF0000u) | w;
  // Bits 32 to 63 are rebuilt from bit 31, so their former content is lost: 0x8000 as the high
  // word of 0 gives 0xFFFFFFFF80000000.
  m_nData = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(low32)));
}

OVO_NAMESPACE_END
