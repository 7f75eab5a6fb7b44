// The binary type library: a header of 21 words (one more with a help DLL),
// the offsets of the type descriptions, a directory of 15 segments (offset,
// length, two reserved words), then the segments. Type descriptions are 0x64
// bytes each; names and GUIDs are offsets into their segments; a type's
// members follow its memoffset: the length of the records, the records,
// then the member ids, the name offsets and the record offsets.
#include "MsftReader.h"

#include <cstring>

namespace ovotest {
namespace {
// That is 25 words of 4 bytes, the number ReadType loads. BaseName divides by the same size to
// turn a record's offset into an index.
constexpr std::size_t kTypeSize = 0x64;
// The values are positions in the segment directory, so they must keep the directory's order.
enum Segment { eTypeInfo = 0, eGuid = 5, eName = 7, eString = 8, eSegmentCount = 15 };

// Bounds-checked reads at absolute offsets. A failed read leaves its output untouched and clears
// m_ok for good. The byte vector is held by reference and must outlive the reader.
class Bytes {
 public:
  explicit Bytes(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}

  bool Word(std::size_t at, std::int32_t& value) const {
    // Testing the offset first keeps the unsigned subtraction from wrapping. With 10 bytes and
    // offset 8 only 2 remain, so the read fails.
    if (at > m_bytes.size() || m_bytes.size() - at < 4) return Fail();
    std::uint32_t v = 0;
    // Runs from the last byte down because the file is little-endian: 4D 53 46 54 becomes
    // 0x5446534D on any host.
    for (int i = 3; i >= 0; --i) v = (v << 8) | m_bytes[at + i];
    value = static_cast<std::int32_t>(v);
    return true;
  }
  bool Guid(std::size_t at, GUID& guid) const {
    if (at > m_bytes.size() || m_bytes.size() - at < sizeof(GUID)) return Fail();
    std::memcpy(&guid, m_bytes.data() + at, sizeof(GUID));  // stored little-endian as in memory
    return true;
  }
  // A name: hash reference, next, length in the low byte, then the text.
  bool Name(std::size_t at, std::string& text) const {
    if (at > m_bytes.size() || m_bytes.size() - at < 12) return Fail();
    const std::size_t length = m_bytes[at + 8];
    return Text(at + 12, length, text);
  }
  // A string: a 16-bit length, then the text.
  bool String(std::size_t at, std::string& text) const {
    if (at > m_bytes.size() || m_bytes.size() - at < 2) return Fail();
    const std::size_t length = m_bytes[at] | (m_bytes[at + 1] << 8);
    return Text(at + 2, length, text);
  }
  bool ok() const { return m_ok; }

 private:
  bool Text(std::size_t at, std::size_t length, std::string& text) const {
    if (at > m_bytes.size() || m_bytes.size() - at < length) return Fail();
    text.assign(reinterpret_cast<const char*>(m_bytes.data() + at), length);
    return true;
  }
  bool Fail() const {
    m_ok = false;
    return false;
  }

  const std::vector<unsigned char>& m_bytes;
  // Mutable so that the const read methods can record a failure.
  mutable bool m_ok = true;
};

// Segment starts as absolute file offsets, filled by ReadMsft; offsets found in records are added
// to these.
struct Segments {
  std::size_t offset[eSegmentCount] = {};
};

// Reads the description at absolute offset `at`. On false the type may be partly filled; ReadMsft
// then drops the whole library.
bool ReadType(const Bytes& in, const Segments& seg, std::size_t at, MsftType& type) {
  std::int32_t w[25] = {};
  for (int i = 0; i < 25; ++i)
    if (!in.Word(at + 4 * static_cast<std::size_t>(i), w[i])) return false;
  type.kind = static_cast<MsftKind>(w[0] & 0xF);
  // One word holds both counts: 0x00020003 means 3 functions and 2 variables.
  type.functions = w[6] & 0xFFFF;
  type.variables = (w[6] >> 16) & 0xFFFF;
  type.flags = static_cast<std::uint32_t>(w[12]);
  type.implemented = w[19] & 0xFFFF;
  // A negative offset means the type has no GUID; the doc string below follows the same rule.
  if (w[11] >= 0 && !in.Guid(seg.offset[eGuid] + static_cast<std::size_t>(w[11]), type.guid)) return false;
  if (!in.Name(seg.offset[eName] + static_cast<std::size_t>(w[13]), type.name)) return false;
  if (w[15] >= 0 && !in.String(seg.offset[eString] + static_cast<std::size_t>(w[15]), type.doc)) return false;
  if (type.kind == MsftKind::eInterface) type.base = w[21];
  const std::size_t count = static_cast<std::size_t>(type.functions + type.variables);
  // Without members the memoffset in w[1] is neither checked nor followed.
  if (count == 0) return true;
  std::int32_t recordsLength = 0;
  const std::size_t members = static_cast<std::size_t>(w[1]);
  if (w[1] < 0 || !in.Word(members, recordsLength) || recordsLength < 0) return false;
  // The id and name arrays hold one word per member, functions and variables together. With
  // members at 1000, 48 bytes of records and 3 members, the ids start at 1052 and the names at
  // 1064.
  const std::size_t ids = members + 4 + static_cast<std::size_t>(recordsLength);
  const std::size_t names = ids + 4 * count;
  type.members.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::int32_t nameOffset = 0;
    if (!in.Word(ids + 4 * i, type.members[i].memberId) || !in.Word(names + 4 * i, nameOffset) || nameOffset < 0)
      return false;
    if (!in.Name(seg.offset[eName] + static_cast<std::size_t>(nameOffset), type.members[i].name)) return false;
  }
  return true;
}
}  // namespace

// Returns the first match or null. The pointer goes into types, so changing that vector can
// invalidate it.
const MsftType* MsftLibrary::Find(const std::string& typeName) const {
  for (const MsftType& t : types)
    if (t.name == typeName) return &t;
  return nullptr;
}

std::string MsftLibrary::BaseName(const MsftType& type) const {
  // Records start at multiples of 100, which are divisible by 4, so a value with either low bit
  // set is no record offset here. An offset of 200 gives index 2.
  if (type.base < 0 || (type.base & 3) != 0) return "";
  const std::size_t index = static_cast<std::size_t>(type.base) / kTypeSize;
  return index < types.size() ? types[index].name : "";
}

// Fills a local library and moves it to out only at the end, so a failed read leaves out
// unchanged.
bool ReadMsft(const std::vector<unsigned char>& bytes, MsftLibrary& out) {
  const Bytes in(bytes);
  std::int32_t h[21] = {};
  for (int i = 0; i < 21; ++i)
    if (!in.Word(4 * static_cast<std::size_t>(i), h[i])) return false;
  if (static_cast<std::uint32_t>(h[0]) != 0x5446534Du) return false;  // "MSFT"
  MsftLibrary lib;
  lib.lcid = static_cast<std::uint32_t>(h[3]);
  lib.major = static_cast<unsigned>(h[6]) & 0xFFFF;
  // The major version is the low half and the minor the high half: 0x00020001 is version 1.2.
  lib.minor = (static_cast<unsigned>(h[6]) >> 16) & 0xFFFF;
  lib.flags = static_cast<std::uint32_t>(h[7]);
  const std::int32_t count = h[8];
  if (count < 0) return false;
  std::size_t at = 0x54 + ((h[5] & 0x100) != 0 ? 4 : 0);  // the help DLL's word
  // Skips the type offsets unread, since the records are taken one after another from the
  // segment's start. Three types without the help word put the directory at 84 + 12 = 96.
  at += 4 * static_cast<std::size_t>(count);
  Segments seg;
  for (int i = 0; i < eSegmentCount; ++i) {
    std::int32_t offset = 0;
    if (!in.Word(at + 16 * static_cast<std::size_t>(i), offset)) return false;
    // An absent segment is placed at the end of the data, so reading from its start fails the
    // bounds check.
    seg.offset[i] = offset < 0 ? bytes.size() : static_cast<std::size_t>(offset);
  }
  if (h[2] >= 0 && !in.Guid(seg.offset[eGuid] + static_cast<std::size_t>(h[2]), lib.id)) return false;
  if (!in.Name(seg.offset[eName] + static_cast<std::size_t>(h[14]), lib.name)) return false;
  if (h[9] >= 0 && !in.String(seg.offset[eString] + static_cast<std::size_t>(h[9]), lib.doc)) return false;
  if (h[15] >= 0 && !in.String(seg.offset[eString] + static_cast<std::size_t>(h[15]), lib.helpFile)) return false;
  lib.types.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < lib.types.size(); ++i)
    if (!ReadType(in, seg, seg.offset[eTypeInfo] + i * kTypeSize, lib.types[i])) return false;
  if (!in.ok()) return false;
  out = std::move(lib);
  return true;
}

}  // namespace ovotest
