// The binary type library reader and the ITypeLib / ITypeInfo objects over
// it; LoadTypeLib (files and modules' "TYPELIB" 1) and LoadRegTypeLib.
//
// The format: a header of 21 words (one more with a help library), the
// offsets of the type descriptions, a directory of 15 segments (offset,
// length, two reserved words), then the segments. Type descriptions are 0x64
// bytes each. A type's members follow its member offset: the length of the
// member records, the records, then per member its id, its name offset and
// its record's offset (from the first record). Names are entries of the name
// segment (two words, the length in the low byte of the third, the text);
// strings a 16-bit length and the text; type references either a base type
// (negative: the low 12 bits) or an 8-byte entry of the type description
// segment; a reference to a type is its description's offset, or with the
// low bit set an entry of the import segment (in another library).
#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/afxwnd.h"
#include "platform/comimpl.h"
#include "platform/fileapi.h"
#include "platform/libloader.h"
#include "platform/registry.h"
#include "platform/typeinfo.h"

namespace {
// As a little-endian word this is the bytes 4D 53 46 54, the same four characters LoadTypeLib
// looks for at the start of a file.
constexpr std::uint32_t kMagic = 0x5446534Du;  // "MSFT"
constexpr std::size_t kHeaderWords = 21;
constexpr std::size_t kTypeSize = 0x64;
constexpr std::size_t kTypeWords = kTypeSize / 4;
// A bit of header word 5. When it is set the header has one more word, which moves the offset
// table and the segment directory by 4 bytes.
constexpr std::int32_t kHelpLibraryFlag = 0x100;
constexpr std::int32_t kImportByGuid = 0x10000;
constexpr std::size_t kFuncFixed = 24;    // a function record up to its optional words
constexpr std::size_t kVarFixed = 20;     // a variable record up to its optional words
constexpr std::size_t kParamSize = 12;    // type, name, flags
// A bit of a function record's kinds word: the record then holds one more word per parameter,
// placed before the parameter records.
constexpr std::int32_t kHasDefaults = 0x1000;
// The values are positions in the segment directory, so the gaps in the numbering matter;
// ReadLibrary fills all 15 slots by position.
enum Segment {
  eTypeInfos = 0,
  eImports = 1,
  eImportFiles = 2,
  eRefs = 3,
  eGuids = 5,
  eNames = 7,
  eStrings = 8,
  eTypeDescs = 9,
  eArrayDescs = 10,
  eCustomData = 11,
  eSegmentCount = 15
};

// OvoLoadTypeLibFromMemory catches it and answers TYPE_E_INVDATAREAD, so the reading code needs no
// error returns.
struct Bad {};  // thrown by the reader on any check that fails

// Works on borrowed bytes, which must outlive it; what is read is copied into Data. Word, Half and
// Text check against the whole input, while In also checks against one segment and turns a segment
// offset into a file offset.
class Reader {
 public:
  Reader(const unsigned char* data, std::size_t size) : m_data(data), m_size(size) {}

  std::int32_t Word(std::size_t at) const {
    Need(at, 4);
    std::uint32_t v = 0;
    // Assembling from the highest byte down makes the result independent of the host's byte order
    // and of alignment: the bytes 78 56 34 12 give 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | m_data[at + static_cast<std::size_t>(i)];
    return static_cast<std::int32_t>(v);
  }
  std::int16_t Half(std::size_t at) const {
    Need(at, 2);
    return static_cast<std::int16_t>(m_data[at] | (m_data[at + 1] << 8));
  }
  void Need(std::size_t at, std::size_t n) const {
    // The position is tested first, so the subtraction can't wrap; adding at and n instead could
    // overflow and pass.
    if (at > m_size || m_size - at < n) throw Bad{};
  }
  // Makes no check of its own, so the position must have come through In or Need.
  const unsigned char* At(std::size_t at) const { return m_data + at; }

  struct Seg {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool present = false;
  };
  // Filled by ReadLibrary from the directory. Until then no segment is present, and Guid, Name and
  // String throw.
  Seg seg[eSegmentCount];

  // An offset into a segment, checked to leave n bytes inside it.
  std::size_t In(Segment s, std::int32_t offset, std::size_t n) const {
    // ReadLibrary has checked that a present segment lies inside the input, so here the offset is
    // measured against the segment alone. An absent segment or a negative offset, often used for
    // "none", ends in Bad.
    const Seg& g = seg[s];
    if (!g.present || offset < 0) throw Bad{};
    const auto o = static_cast<std::size_t>(offset);
    if (o > g.length || g.length - o < n) throw Bad{};
    return g.offset + o;
  }
  GUID Guid(std::int32_t offset) const {
    const std::size_t at = In(eGuids, offset, sizeof(GUID));
    GUID g{};
    std::memcpy(&g, At(at), sizeof g);  // stored little-endian as in memory
    return g;
  }
  std::u16string Name(std::int32_t offset) const {
    // The fixed 12 bytes are checked first because the length is among them, then the entry with
    // its text. A name of 5 characters at offset 0x20 needs 17 bytes, and its text starts at 0x2C.
    const std::size_t at = In(eNames, offset, 12);
    const std::size_t length = m_data[at + 8];
    return Text(In(eNames, offset, 12 + length) + 12, length);
  }
  std::u16string String(std::int32_t offset) const {
    const std::size_t at = In(eStrings, offset, 2);
    // The detour over uint16_t keeps a length of 0x8000 or more from being sign-extended into a
    // huge size.
    const auto length = static_cast<std::size_t>(static_cast<std::uint16_t>(Half(at)));
    return Text(In(eStrings, offset, 2 + length) + 2, length);
  }
  std::u16string Text(std::size_t at, std::size_t length) const {
    Need(at, length);
    std::u16string s(length, u'\0');
    // Each byte becomes one UTF-16 unit of the same value, without a code page: 0xE9 becomes
    // U+00E9.
    for (std::size_t i = 0; i < length; ++i) s[i] = m_data[at + i];
    return s;
  }
  std::size_t size() const { return m_size; }

 private:
  const unsigned char* m_data;
  std::size_t m_size;
};

// A constant: a base type and its bits, or a text.
struct Value {
  VARTYPE vt = VT_EMPTY;
  // The raw pattern, also for floating-point types; ToVariant places it in the member that fits
  // vt.
  std::uint64_t bits = 0;
  std::u16string text;
};

struct Param {
  std::u16string name;
  // The reference as the file has it, as in Func, Var and Type::aliasType. CheckType vets it while
  // reading, and Data::Desc turns it into a TYPEDESC when a caller asks.
  std::int32_t type = 0;
  USHORT flags = 0;
};
struct Func {
  MEMBERID memid = 0;
  std::u16string name;
  std::u16string doc;
  DWORD helpContext = 0;
  std::int32_t type = 0;
  WORD flags = 0;
  FUNCKIND funckind = FUNC_VIRTUAL;
  INVOKEKIND invkind = INVOKE_FUNC;
  CALLCONV callconv = CC_STDCALL;
  SHORT oVft = 0;
  SHORT cParamsOpt = 0;
  std::vector<Param> params;
};
struct Var {
  MEMBERID memid = 0;
  std::u16string name;
  std::u16string doc;
  DWORD helpContext = 0;
  std::int32_t type = 0;
  WORD flags = 0;
  VARKIND kind = VAR_PERINSTANCE;
  // Filled for every kind but VAR_CONST, which uses value instead.
  ULONG oInst = 0;
  Value value;
};
struct Impl {
  // Kept as stored; TypeInfo::GetRefTypeInfo resolves it, if need be through another library.
  HREFTYPE ref = 0;
  INT flags = 0;
};
struct Type {
  TYPEKIND kind = TKIND_ENUM;
  GUID guid = {};
  bool hasGuid = false;
  std::u16string name;
  std::u16string doc;
  DWORD helpContext = 0;
  WORD flags = 0;
  WORD major = 0;
  WORD minor = 0;
  WORD alignment = 0;
  WORD sizeVft = 0;
  ULONG sizeInstance = 0;
  std::int32_t aliasType = 0;
  std::vector<Impl> impls;
  std::vector<Func> funcs;
  std::vector<Var> vars;
};
struct Import {
  std::int32_t offset = 0;  // in the import segment (the reference without its low bits)
  bool byGuid = false;
  GUID guid = {};           // the type's, when byGuid
  UINT index = 0;           // the type's index, otherwise
  GUID library = {};
  WORD major = 0;
  WORD minor = 0;
};

// Everything a library answers, read once.
struct Data {
  GUID id = {};
  LCID lcid = 0;
  SYSKIND syskind = SYS_WIN64;
  WORD major = 0;
  WORD minor = 0;
  WORD flags = 0;
  std::u16string name;
  std::u16string doc;
  std::u16string helpFile;
  DWORD helpContext = 0;
  std::vector<Type> types;
  // Entries hold pointers into this vector, into pointees and into arrays. None of them may be
  // resized or reordered once ReadTypeDescs has filled them, and callers' TYPEDESCs depend on them
  // for as long as the library lives.
  std::vector<TYPEDESC> typeDescs;  // the type description segment's entries
  std::vector<TYPEDESC> pointees;   // base-type elements of those entries
  std::vector<std::vector<std::uint64_t>> arrays;  // the ARRAYDESC of each VT_CARRAY entry (aligned storage)
  std::vector<Import> imports;
  std::int32_t dispatchRef = -1;  // the reference of IDispatch (in an imported library)

  // A type reference as a TYPEDESC (elements point into this library).
  TYPEDESC Desc(std::int32_t type) const {
    // For example 0x80030003 is negative and gives type 3, VT_I4, while 24 gives entry 3 of
    // typeDescs. The index isn't checked here because CheckType accepted the reference during
    // reading.
    if (type < 0) {
      TYPEDESC d{};
      d.vt = static_cast<VARTYPE>(type & 0x0FFF);
      return d;
    }
    return typeDescs[static_cast<std::size_t>(type) / 8];
  }
};

// ---------------------------------------------------------------- reading
void CheckType(const Data& d, std::int32_t type) {
  // Needs d.typeDescs to be complete, so ReadTypeDescs has to run before the types are read. With
  // 4 entries the references 0, 8, 16 and 24 pass, while 12 and 32 throw.
  if (type >= 0 && (type % 8 != 0 || static_cast<std::size_t>(type) / 8 >= d.typeDescs.size())) throw Bad{};
}

Value ReadValue(const Reader& in, std::int32_t offset) {
  Value v;
  if (offset < 0) {  // packed: the type in bits 26 to 30, the value below
    // For example 0x8C000007 gives type 3, VT_I4, with the value 7.
    v.vt = static_cast<VARTYPE>((static_cast<std::uint32_t>(offset) & 0x7C000000u) >> 26);
    v.bits = static_cast<std::uint32_t>(offset) & 0x03FFFFFFu;
    return v;
  }
  // Just the type is checked at first, since it decides how many bytes must follow; each case then
  // checks the full size from the same offset.
  const std::size_t at = in.In(eCustomData, offset, 2);
  v.vt = static_cast<VARTYPE>(in.Half(at));
  switch (v.vt) {
    case VT_I2: case VT_I4: case VT_R4: case VT_ERROR: case VT_BOOL: case VT_I1: case VT_UI1: case VT_UI2:
    case VT_UI4: case VT_INT: case VT_UINT: case VT_HRESULT:
      // The narrow types take a full word here too. ToVariant cuts the value down to its size.
      v.bits = static_cast<std::uint32_t>(in.Word(in.In(eCustomData, offset, 6) + 2));
      return v;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: {
      const std::size_t p = in.In(eCustomData, offset, 10) + 2;
      // The low word comes first. It goes through uint32_t because a negative one would otherwise
      // be sign-extended over the high half.
      v.bits = static_cast<std::uint32_t>(in.Word(p)) | (static_cast<std::uint64_t>(static_cast<std::uint32_t>(in.Word(p + 4))) << 32);
      return v;
    }
    case VT_BSTR: {
      const std::int32_t length = in.Word(in.In(eCustomData, offset, 6) + 2);
      // Must come before the cast, which would turn a negative length into an enormous size.
      if (length < 0) throw Bad{};
      const std::size_t p = in.In(eCustomData, offset, 6 + static_cast<std::size_t>(length)) + 6;
      v.text = in.Text(p, static_cast<std::size_t>(length));
      return v;
    }
    default:
      throw Bad{};
  }
}

void ReadTypeDescs(const Reader& in, Data& d) {
  if (!in.seg[eTypeDescs].present) return;
  const std::size_t count = in.seg[eTypeDescs].length / 8;
  // Both vectors get their final size before any address in them is taken. An entry can therefore
  // point at a later one that hasn't been read yet.
  d.typeDescs.assign(count, TYPEDESC{});
  d.pointees.assign(count, TYPEDESC{});
  // Kept beside the pointers so that the walk at the end can follow indexes; count marks the end
  // of a chain.
  std::vector<std::size_t> element(count, count);  // the entry an entry points at (count: none)
  std::vector<std::pair<ARRAYDESC*, std::size_t>> pending;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = in.seg[eTypeDescs].offset + 8 * i;
    TYPEDESC& t = d.typeDescs[i];
    t.vt = static_cast<VARTYPE>(in.Half(at) & 0x0FFF);
    const std::int32_t ref = in.Word(at + 4);
    if (t.vt == VT_PTR || t.vt == VT_SAFEARRAY) {
      if (ref < 0) {
        // A base type has no entry of its own to point at, so slot i of pointees stands in as the
        // target.
        d.pointees[i].vt = static_cast<VARTYPE>(ref & 0x0FFF);
        t.lptdesc = &d.pointees[i];
      } else {
        if (ref % 8 != 0 || static_cast<std::size_t>(ref) / 8 >= count) throw Bad{};
        element[i] = static_cast<std::size_t>(ref) / 8;
        t.lptdesc = &d.typeDescs[element[i]];
      }
    } else if (t.vt == VT_USERDEFINED) {
      // Stays a plain reference, which a caller hands to GetRefTypeInfo.
      t.hreftype = static_cast<HREFTYPE>(ref);
    } else if (t.vt == VT_CARRAY) {
      // An array: the element's type, the dimension count (low half), then
      // each dimension's count and lower bound.
      const std::size_t a = in.In(eArrayDescs, ref, 8);
      const std::int32_t elementType = in.Word(a);
      const std::size_t dims = static_cast<std::size_t>(in.Word(a + 4) & 0xFFFF);
      if (dims == 0) throw Bad{};
      // The first check covered the fixed 8 bytes; now that the number of dimensions is known, 8
      // more bytes for each are checked.
      in.In(eArrayDescs, ref, 8 + 8 * dims);
      // ARRAYDESC ends in an array that grows with the dimensions, so the size is counted from its
      // start and rounded up to whole 64-bit words: 44 bytes take 6 words. Later growth of
      // d.arrays moves the inner vectors but not their storage, so desc stays valid.
      const std::size_t bytes = offsetof(ARRAYDESC, rgbounds) + dims * sizeof(SAFEARRAYBOUND);
      auto& block = d.arrays.emplace_back((bytes + 7) / 8, 0);
      auto* desc = new (block.data()) ARRAYDESC{};
      desc->cDims = static_cast<USHORT>(dims);
      for (std::size_t k = 0; k < dims; ++k) {
        desc->rgbounds[k].cElements = static_cast<ULONG>(in.Word(a + 8 + 8 * k));
        desc->rgbounds[k].lLbound = in.Word(a + 12 + 8 * k);
      }
      if (elementType < 0) {
        desc->tdescElem.vt = static_cast<VARTYPE>(elementType & 0x0FFF);
      } else {
        if (elementType % 8 != 0 || static_cast<std::size_t>(elementType) / 8 >= count) throw Bad{};
        element[i] = static_cast<std::size_t>(elementType) / 8;
        // The element is stored by value in the ARRAYDESC, and its entry may come later in the
        // segment, so the copy waits until all entries are read.
        pending.emplace_back(desc, element[i]);
      }
      t.lpadesc = desc;
    }
  }
  // Array elements that are entries themselves, now that all are read.
  for (const auto& [desc, index] : pending) desc->tdescElem = d.typeDescs[index];
  // A chain of elements must end: each entry is followed once.
  std::vector<unsigned char> state(count, 0);  // 0 new, 1 on the current walk, 2 known to end
  // If entry 0 points to 1 and 1 back to 0, the walk from 0 meets 0 again in state 1 and throws.
  // If 0 and 1 both point to 2, the second walk stops at 2 in state 2, which is fine. Without this
  // test, code that follows lptdesc could loop forever.
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::size_t> walk;
    std::size_t k = i;
    while (k < count && state[k] == 0) {
      state[k] = 1;
      walk.push_back(k);
      k = element[k];
    }
    if (k < count && state[k] == 1) throw Bad{};
    for (std::size_t w : walk) state[w] = 2;
  }
}

void ReadImports(const Reader& in, Data& d) {
  if (!in.seg[eImports].present) return;
  // Entries are 12 bytes, and a shorter remainder at the end is ignored.
  for (std::size_t o = 0; o + 12 <= in.seg[eImports].length; o += 12) {
    const std::size_t at = in.seg[eImports].offset + o;
    Import imp;
    // GetRefTypeInfo finds the import by this offset, so it must stay the position in the segment
    // and not an index.
    imp.offset = static_cast<std::int32_t>(o);
    const std::int32_t flags = in.Word(at);
    const std::int32_t file = in.Word(at + 4);
    const std::int32_t target = in.Word(at + 8);
    // The flag decides what the third word means: the offset of the type's GUID, or the type's
    // index in the other library.
    imp.byGuid = (flags & kImportByGuid) != 0;
    if (imp.byGuid) {
      imp.guid = in.Guid(target);
    } else {
      if (target < 0) throw Bad{};
      imp.index = static_cast<UINT>(target);
    }
    const std::size_t f = in.In(eImportFiles, file, 12);
    imp.library = in.Guid(in.Word(f));
    // The major version is in the low half: 0x00010002 is version 2.1.
    const std::int32_t version = in.Word(f + 8);
    imp.major = static_cast<WORD>(version & 0xFFFF);
    imp.minor = static_cast<WORD>((version >> 16) & 0xFFFF);
    d.imports.push_back(imp);
  }
}

void ReadMembers(const Reader& in, const Data& d, std::int32_t memberOffset, Type& t, std::size_t cFuncs,
                 std::size_t cVars) {
  const std::size_t count = cFuncs + cVars;
  // Comes before the check of memberOffset, so a type without members may carry any offset.
  if (count == 0) return;
  if (memberOffset < 0) throw Bad{};
  const auto base = static_cast<std::size_t>(memberOffset);
  const std::int32_t recordsLength = in.Word(base);
  if (recordsLength < 0) throw Bad{};
  const std::size_t records = base + 4;
  const std::size_t recordsEnd = records + static_cast<std::size_t>(recordsLength);
  const std::size_t ids = recordsEnd;
  // Three tables of one word per member follow the records, functions first and variables after
  // them. With 2 functions and 1 variable each table is 12 bytes, and the variable is number 2 in
  // all of them.
  const std::size_t names = ids + 4 * count;
  const std::size_t offsets = names + 4 * count;
  // Covers the three tables at once. As they start where the records end, it also proves that the
  // records lie inside the input.
  in.Need(ids, 12 * count);
  // A record at its offset, inside the records, at least minimum bytes.
  const auto record = [&](std::size_t i, std::size_t minimum, std::size_t& length) {
    const std::int32_t rel = in.Word(offsets + 4 * i);
    // Keeps at from passing recordsEnd, so the subtractions below can't wrap.
    if (rel < 0 || static_cast<std::size_t>(rel) > static_cast<std::size_t>(recordsLength)) throw Bad{};
    const std::size_t at = records + static_cast<std::size_t>(rel);
    if (recordsEnd - at < 4) throw Bad{};
    // A record states its own length in the low half of its first word. Callers use it to tell
    // which optional words are there.
    length = static_cast<std::size_t>(in.Word(at) & 0xFFFF);
    if (length < minimum || length > recordsEnd - at) throw Bad{};
    return at;
  };
  t.funcs.resize(cFuncs);
  for (std::size_t i = 0; i < cFuncs; ++i) {
    Func& f = t.funcs[i];
    std::size_t length = 0;
    const std::size_t at = record(i, kFuncFixed, length);
    f.memid = in.Word(ids + 4 * i);
    const std::int32_t nameOffset = in.Word(names + 4 * i);
    f.type = in.Word(at + 4);
    CheckType(d, f.type);
    f.flags = static_cast<WORD>(in.Word(at + 8) & 0xFFFF);
    // The lowest bit isn't part of the offset kept here: 0x19 becomes 0x18.
    f.oVft = static_cast<SHORT>(in.Half(at + 12) & ~1);
    const std::int32_t kinds = in.Word(at + 16);
    // Bits 0 to 2 are the function kind, 3 to 6 the invoke kind and 8 to 11 the calling
    // convention. For example 0x411 gives 1, 2 and 4: FUNC_PUREVIRTUAL, INVOKE_PROPERTYGET and
    // CC_STDCALL.
    f.funckind = static_cast<FUNCKIND>(kinds & 0x7);
    f.invkind = static_cast<INVOKEKIND>((kinds >> 3) & 0xF);
    f.callconv = static_cast<CALLCONV>((kinds >> 8) & 0xF);
    const std::int16_t nrargs = in.Half(at + 20);
    f.cParamsOpt = in.Half(at + 22);
    if (nrargs < 0) throw Bad{};
    // Two parameters take 24 bytes, or 32 when the record has words for defaults.
    const std::size_t argBytes = kParamSize * static_cast<std::size_t>(nrargs) +
                                 ((kinds & kHasDefaults) != 0 ? 4 * static_cast<std::size_t>(nrargs) : 0);
    if (length < kFuncFixed + argBytes) throw Bad{};
    // What the parameters leave over, the 24 fixed bytes included. A 56-byte record with two
    // parameters and no defaults leaves 32, so help context and help string are both there. At 48
    // bytes it leaves 24, and the word at 24 already belongs to the first parameter.
    const std::size_t optional = length - argBytes;
    if (optional > 24) f.helpContext = static_cast<DWORD>(in.Word(at + 24));
    if (optional > 28) {
      const std::int32_t doc = in.Word(at + 28);
      if (doc >= 0) f.doc = in.String(doc);
    }
    f.params.resize(static_cast<std::size_t>(nrargs));
    for (std::size_t j = 0; j < f.params.size(); ++j) {
      // Parameters are located from the record's end, because the optional words before them vary
      // in number. In a 56-byte record with two parameters they start at 32 and 44.
      const std::size_t p = at + length - (f.params.size() - j) * kParamSize;
      Param& a = f.params[j];
      a.type = in.Word(p);
      CheckType(d, a.type);
      const std::int32_t name = in.Word(p + 4);
      if (name >= 0) a.name = in.Name(name);
      // Default values aren't kept, so the flag that announces one is dropped; a caller of
      // GetFuncDesc would otherwise look for a value that isn't filled in.
      a.flags = static_cast<USHORT>(in.Word(p + 8) & 0xFFFF & ~PARAMFLAG_FHASDEFAULT);
    }
    // The second of a property's accessors may leave its name out.
    if (nameOffset >= 0) {
      f.name = in.Name(nameOffset);
    } else {
      // Looks at earlier functions with the same member id, so the accessor that carries the name
      // has to come first. If none has a name, the input is rejected.
      for (std::size_t k = 0; k < i && f.name.empty(); ++k)
        if (t.funcs[k].memid == f.memid) f.name = t.funcs[k].name;
      if (f.name.empty()) throw Bad{};
    }
  }
  t.vars.resize(cVars);
  for (std::size_t i = 0; i < cVars; ++i) {
    Var& v = t.vars[i];
    std::size_t length = 0;
    const std::size_t at = record(cFuncs + i, kVarFixed, length);
    v.memid = in.Word(ids + 4 * (cFuncs + i));
    // Variables have no such fallback: a negative name offset throws in Name.
    v.name = in.Name(in.Word(names + 4 * (cFuncs + i)));
    v.type = in.Word(at + 4);
    CheckType(d, v.type);
    v.flags = static_cast<WORD>(in.Word(at + 8) & 0xFFFF);
    v.kind = static_cast<VARKIND>(in.Half(at + 12));
    if (v.kind < VAR_PERINSTANCE || v.kind > VAR_DISPATCH) throw Bad{};
    // One word with two uses: for a constant a packed value or an offset into the custom data, for
    // other kinds the instance offset.
    const std::int32_t value = in.Word(at + 16);
    if (v.kind == VAR_CONST) {
      v.value = ReadValue(in, value);
    } else {
      v.oInst = static_cast<ULONG>(value);
    }
    // A 20-byte record has neither optional word, a 24-byte one has the help context, and a
    // 28-byte one has the help string as well.
    if (length > 20) v.helpContext = static_cast<DWORD>(in.Word(at + 20));
    if (length > 24) {
      const std::int32_t doc = in.Word(at + 24);
      if (doc >= 0) v.doc = in.String(doc);
    }
  }
}

Type ReadType(const Reader& in, const Data& d, std::size_t at) {
  in.Need(at, kTypeSize);
  std::int32_t w[kTypeWords] = {};
  // The whole record is read first, so w[k] is the word at byte 4 * k; w[11] is at 0x2C.
  for (std::size_t i = 0; i < kTypeWords; ++i) w[i] = in.Word(at + 4 * i);
  Type t;
  const std::int32_t kind = w[0] & 0xF;
  if (kind >= TKIND_MAX) throw Bad{};
  t.kind = static_cast<TYPEKIND>(kind);
  // The first word packs several fields: 0x4003 is kind 3, TKIND_INTERFACE, with alignment 8.
  t.alignment = static_cast<WORD>((w[0] >> 11) & 0x1F);
  if (w[11] >= 0) {
    t.guid = in.Guid(w[11]);
    t.hasGuid = true;
  }
  t.flags = static_cast<WORD>(w[12] & 0xFFFF);
  t.name = in.Name(w[13]);
  t.major = static_cast<WORD>(w[14] & 0xFFFF);
  t.minor = static_cast<WORD>((w[14] >> 16) & 0xFFFF);
  if (w[15] >= 0) t.doc = in.String(w[15]);
  t.helpContext = static_cast<DWORD>(w[17]);
  // The low half counts implemented types, the high half is the table size: 0x00380001 means one
  // type and 56 bytes.
  const std::size_t cImpl = static_cast<std::size_t>(w[19] & 0xFFFF);
  t.sizeVft = static_cast<WORD>((w[19] >> 16) & 0xFFFF);
  t.sizeInstance = static_cast<ULONG>(w[20]);
  if (t.kind == TKIND_ALIAS) {
    // Word 21 depends on the kind: an alias has its type reference there, a class the offset of
    // its first reference record, and other kinds the reference of their base.
    t.aliasType = w[21];
    CheckType(d, t.aliasType);
  }
  if (t.kind == TKIND_COCLASS) {
    // The class's interfaces: a chain of reference records.
    std::int32_t next = w[21];
    // The count bounds the loop, so a chain that runs in a circle still ends. One that stops early
    // with a negative offset throws in In.
    for (std::size_t i = 0; i < cImpl; ++i) {
      const std::size_t r = in.In(eRefs, next, 16);
      t.impls.push_back(Impl{static_cast<HREFTYPE>(in.Word(r)), in.Word(r + 4)});
      next = in.Word(r + 12);
    }
  } else if (cImpl > 0) {
    // Outside classes there is room for a single base, since word 21 holds the reference itself
    // and not a chain.
    if (cImpl != 1) throw Bad{};
    // A dispatch interface that wraps none derives from the library's IDispatch.
    const std::int32_t base = t.kind == TKIND_DISPATCH && w[21] == -1 ? d.dispatchRef : w[21];
    t.impls.push_back(Impl{static_cast<HREFTYPE>(base), 0});
  }
  // Word 6 has the functions in its low half and the variables in its high half: 0x00020005 means
  // 5 functions and 2 variables.
  ReadMembers(in, d, w[1], t, static_cast<std::size_t>(w[6] & 0xFFFF), static_cast<std::size_t>((w[6] >> 16) & 0xFFFF));
  return t;
}

std::unique_ptr<Data> ReadLibrary(const unsigned char* data, std::size_t size) {
  // The order below matters. Guid, Name and String need the segment directory, ReadType needs the
  // type descriptions for CheckType, and a dispatch interface may need dispatchRef.
  Reader in(data, size);
  std::int32_t h[kHeaderWords] = {};
  for (std::size_t i = 0; i < kHeaderWords; ++i) h[i] = in.Word(4 * i);
  if (static_cast<std::uint32_t>(h[0]) != kMagic) throw Bad{};
  auto d = std::make_unique<Data>();
  d->lcid = static_cast<LCID>(h[3]);
  d->syskind = static_cast<SYSKIND>(h[5] & 0xF);
  d->major = static_cast<WORD>(h[6] & 0xFFFF);
  d->minor = static_cast<WORD>((h[6] >> 16) & 0xFFFF);
  d->flags = static_cast<WORD>(h[7] & 0xFFFF);
  const std::int32_t count = h[8];
  // Bounds the count by what the input could hold, at most 10 types in 1000 bytes, before memory
  // is reserved for it.
  if (count < 0 || static_cast<std::size_t>(count) > size / kTypeSize) throw Bad{};
  // With a help library and 3 types the directory starts at 84 + 4 + 12 = 100. The offset table is
  // stepped over without being read, because descriptions are found by position.
  std::size_t at = 4 * kHeaderWords + ((h[5] & kHelpLibraryFlag) != 0 ? 4 : 0);
  at += 4 * static_cast<std::size_t>(count);
  for (int i = 0; i < eSegmentCount; ++i) {
    const std::size_t e = at + 16 * static_cast<std::size_t>(i);
    const std::int32_t offset = in.Word(e);
    const std::int32_t length = in.Word(e + 4);
    Reader::Seg& s = in.seg[i];
    // An empty or unused segment stays not present, so a later reference into it throws instead of
    // reading from offset 0.
    if (offset < 0 || length <= 0) continue;
    in.Need(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    s = Reader::Seg{static_cast<std::size_t>(offset), static_cast<std::size_t>(length), true};
  }
  // Negative offsets mean that the GUID, the help string or the help file is left out. The
  // library's name has no such test and must exist.
  if (h[2] >= 0) d->id = in.Guid(h[2]);
  d->name = in.Name(h[14]);
  if (h[9] >= 0) d->doc = in.String(h[9]);
  d->helpContext = static_cast<DWORD>(h[11]);
  d->dispatchRef = h[19];
  if (h[15] >= 0) d->helpFile = in.String(h[15]);
  ReadTypeDescs(in, *d);
  ReadImports(in, *d);
  d->types.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    d->types.push_back(ReadType(in, *d, in.In(eTypeInfos, static_cast<std::int32_t>(i * kTypeSize), kTypeSize)));
  return d;
}

// ---------------------------------------------------------------- answers
BSTR Bstr(const std::u16string& s) { return SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// Lets callers pass null for texts they don't want. The string is a new BSTR that the caller has
// to free.
void SetOut(BSTR* out, const std::u16string& s) {
  if (out) *out = Bstr(s);
}

bool SameName(const OLECHAR* a, const std::u16string& b) {
  if (!a) return false;
  std::size_t i = 0;
  for (; a[i] != 0 && i < b.size(); ++i) {
    // Folds the letters A to Z and no others, so the result doesn't depend on a locale.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  // Both must end together, otherwise "Get" would match "GetCount".
  return a[i] == 0 && i == b.size();
}

void ToVariant(const Value& v, VARIANT& out) {
  // GetVarDesc passes a VARIANT fresh from new, so it is initialised and not cleared; a value
  // already owned by out would be lost.
  VariantInit(&out);
  out.vt = v.vt;
  switch (v.vt) {
    case VT_BSTR: out.bstrVal = Bstr(v.text); break;
    // Signed and unsigned types share a member because just the bits count: -1 stored as
    // 0xFFFFFFFF becomes 0xFFFF, which reads as -1 through iVal.
    case VT_I2: case VT_UI2: out.uiVal = static_cast<USHORT>(v.bits); break;
    case VT_I1: case VT_UI1: out.bVal = static_cast<BYTE>(v.bits); break;
    case VT_BOOL: out.boolVal = static_cast<VARIANT_BOOL>(v.bits); break;
    case VT_R8: case VT_CY: case VT_DATE: case VT_I8: case VT_UI8: out.ullVal = v.bits; break;
    default: out.ulVal = static_cast<ULONG>(v.bits); break;  // 32-bit kinds, R4 by its bits
  }
}

class TypeLib;

// A light view made of a library pointer and a type index; the answers come from the library's
// Data. The TYPEDESCs it hands out point into that Data, so a caller must keep the library or one
// of its type infos alive while using them.
class TypeInfo final : public ComObject<ITypeInfo, IID_ITypeInfo> {
 public:
  TypeInfo(TypeLib* lib, UINT index);
  ~TypeInfo() override;

  STDMETHOD(GetTypeAttr)(TYPEATTR** ppTypeAttr) override;
  STDMETHOD(GetTypeComp)(ITypeComp** ppTComp) override {
    // Calls without an implementation still set their out pointers to null, so the caller isn't
    // left with an uninitialised one.
    if (ppTComp) *ppTComp = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** ppFuncDesc) override;
  STDMETHOD(GetVarDesc)(UINT index, VARDESC** ppVarDesc) override;
  STDMETHOD(GetNames)(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override;
  STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* pRefType) override;
  STDMETHOD(GetImplTypeFlags)(UINT index, INT* pImplTypeFlags) override;
  STDMETHOD(GetIDsOfNames)(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override;
  STDMETHOD(Invoke)(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
  STDMETHOD(GetDocumentation)(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                              BSTR* pBstrHelpFile) override;
  STDMETHOD(GetDllEntry)(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
  STDMETHOD(GetRefTypeInfo)(HREFTYPE hRefType, ITypeInfo** ppTInfo) override;
  STDMETHOD(AddressOfMember)(MEMBERID, INVOKEKIND, PVOID* ppv) override {
    if (ppv) *ppv = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(CreateInstance)(IUnknown*, REFIID, PVOID* ppvObj) override {
    if (ppvObj) *ppvObj = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetMops)(MEMBERID, BSTR* pBstrMops) override {
    if (pBstrMops) *pBstrMops = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetContainingTypeLib)(ITypeLib** ppTLib, UINT* pIndex) override;
  // The descriptor alone is deleted, since an alias's TYPEDESC borrows from the library's Data.
  STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* pTypeAttr) override { delete pTypeAttr; }
  STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* pFuncDesc) override {
    if (!pFuncDesc) return;
    // The parameter array is the one part that GetFuncDesc allocates separately; it is null for a
    // function without parameters, which delete[] accepts.
    delete[] pFuncDesc->lprgelemdescParam;
    delete pFuncDesc;
  }
  STDMETHOD_(void, ReleaseVarDesc)(VARDESC* pVarDesc) override {
    if (!pVarDesc) return;
    // lpvarValue shares its storage with oInst, so varkind must be tested first; for another kind
    // the pointer would really be an offset.
    if (pVarDesc->varkind == VAR_CONST && pVarDesc->lpvarValue) {
      VariantClear(pVarDesc->lpvarValue);
      delete pVarDesc->lpvarValue;
    }
    delete pVarDesc;
  }

 private:
  const Type& T() const;
  const Data& D() const;

  TypeLib* m_lib;
  UINT m_index;
};

// Owns the Data, which isn't changed after construction. Type infos made here hold a reference to
// the library, so it outlives them.
class TypeLib final : public ComObject<ITypeLib, IID_ITypeLib> {
 public:
  explicit TypeLib(std::unique_ptr<Data> data) : m_data(std::move(data)) {}
  const Data& data() const { return *m_data; }

  STDMETHOD_(UINT, GetTypeInfoCount)() override { return static_cast<UINT>(m_data->types.size()); }
  STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (index >= m_data->types.size()) return TYPE_E_ELEMENTNOTFOUND;
    *ppTInfo = new TypeInfo(this, index);
    return S_OK;
  }
  STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* pTKind) override {
    if (!pTKind) return E_INVALIDARG;
    if (index >= m_data->types.size()) return TYPE_E_ELEMENTNOTFOUND;
    *pTKind = m_data->types[index].kind;
    return S_OK;
  }
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** ppTinfo) override {
    if (!ppTinfo) return E_INVALIDARG;
    *ppTinfo = nullptr;
    // Types without a GUID hold an all-zero one, which hasGuid keeps from matching. The first
    // match wins.
    for (std::size_t i = 0; i < m_data->types.size(); ++i)
      if (m_data->types[i].hasGuid && IsEqualGUID(m_data->types[i].guid, guid)) return GetTypeInfo(static_cast<UINT>(i), ppTinfo);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHOD(GetLibAttr)(TLIBATTR** ppTLibAttr) override {
    if (!ppTLibAttr) return E_INVALIDARG;
    *ppTLibAttr = new TLIBATTR{m_data->id, m_data->lcid, m_data->syskind, m_data->major, m_data->minor,
                               m_data->flags};
    return S_OK;
  }
  STDMETHOD(GetTypeComp)(ITypeComp** ppTComp) override {
    if (ppTComp) *ppTComp = nullptr;
    return E_NOTIMPL;
  }
  STDMETHOD(GetDocumentation)(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                              BSTR* pBstrHelpFile) override {
    // Index -1 asks about the library itself, and 0 and up about a type. The help file is the
    // library's in both cases.
    if (index < -1 || (index >= 0 && static_cast<std::size_t>(index) >= m_data->types.size()))
      return TYPE_E_ELEMENTNOTFOUND;
    const bool self = index == -1;
    const Type* t = self ? nullptr : &m_data->types[static_cast<std::size_t>(index)];
    SetOut(pBstrName, self ? m_data->name : t->name);
    SetOut(pBstrDocString, self ? m_data->doc : t->doc);
    if (pdwHelpContext) *pdwHelpContext = self ? m_data->helpContext : t->helpContext;
    SetOut(pBstrHelpFile, m_data->helpFile);
    return S_OK;
  }
  STDMETHOD(IsName)(LPOLESTR, ULONG, BOOL* pfName) override {
    if (pfName) *pfName = FALSE;
    return E_NOTIMPL;
  }
  STDMETHOD(FindName)(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT* pcFound) override {
    if (pcFound) *pcFound = 0;
    return E_NOTIMPL;
  }
  STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* pTLibAttr) override { delete pTLibAttr; }

 private:
  std::unique_ptr<Data> m_data;
};

// Paired with the Release in the destructor; it keeps m_lib and its Data alive even after the
// caller has released the library.
TypeInfo::TypeInfo(TypeLib* lib, UINT index) : m_lib(lib), m_index(index) { m_lib->AddRef(); }
TypeInfo::~TypeInfo() { m_lib->Release(); }
const Type& TypeInfo::T() const { return m_lib->data().types[m_index]; }
const Data& TypeInfo::D() const { return m_lib->data(); }

HRESULT TypeInfo::GetTypeAttr(TYPEATTR** ppTypeAttr) {
  if (!ppTypeAttr) return E_INVALIDARG;
  const Type& t = T();
  auto* a = new TYPEATTR{};
  a->guid = t.guid;
  a->lcid = D().lcid;
  a->memidConstructor = MEMBERID_NIL;
  a->memidDestructor = MEMBERID_NIL;
  a->cbSizeInstance = t.sizeInstance;
  a->typekind = t.kind;
  // The counts fit a WORD, because ReadType took them from 16-bit halves.
  a->cFuncs = static_cast<WORD>(t.funcs.size());
  a->cVars = static_cast<WORD>(t.vars.size());
  a->cImplTypes = static_cast<WORD>(t.impls.size());
  a->cbSizeVft = t.sizeVft;
  a->cbAlignment = t.alignment;
  a->wTypeFlags = t.flags;
  a->wMajorVerNum = t.major;
  a->wMinorVerNum = t.minor;
  if (t.kind == TKIND_ALIAS) a->tdescAlias = D().Desc(t.aliasType);
  *ppTypeAttr = a;
  return S_OK;
}

HRESULT TypeInfo::GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) {
  if (!ppFuncDesc) return E_INVALIDARG;
  *ppFuncDesc = nullptr;
  const Type& t = T();
  if (index >= t.funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
  const Func& f = t.funcs[index];
  // Held by a unique_ptr until it is complete, so the description isn't leaked if allocating the
  // parameter array throws.
  auto desc = std::make_unique<FUNCDESC>();
  desc->memid = f.memid;
  desc->funckind = f.funckind;
  desc->invkind = f.invkind;
  desc->callconv = f.callconv;
  desc->cParams = static_cast<SHORT>(f.params.size());
  desc->cParamsOpt = f.cParamsOpt;
  desc->oVft = f.oVft;
  desc->elemdescFunc.tdesc = D().Desc(f.type);
  desc->wFuncFlags = f.flags;
  if (!f.params.empty()) {
    desc->lprgelemdescParam = new ELEMDESC[f.params.size()]{};
    for (std::size_t j = 0; j < f.params.size(); ++j) {
      desc->lprgelemdescParam[j].tdesc = D().Desc(f.params[j].type);
      desc->lprgelemdescParam[j].paramdesc.wParamFlags = f.params[j].flags;
    }
  }
  *ppFuncDesc = desc.release();
  return S_OK;
}

HRESULT TypeInfo::GetVarDesc(UINT index, VARDESC** ppVarDesc) {
  if (!ppVarDesc) return E_INVALIDARG;
  *ppVarDesc = nullptr;
  const Type& t = T();
  if (index >= t.vars.size()) return TYPE_E_ELEMENTNOTFOUND;
  const Var& v = t.vars[index];
  auto* desc = new VARDESC{};
  desc->memid = v.memid;
  desc->varkind = v.kind;
  desc->wVarFlags = v.flags;
  desc->elemdescVar.tdesc = D().Desc(v.type);
  if (v.kind == VAR_CONST) {
    // A constant gets its own VARIANT, including a new BSTR for a text, and ReleaseVarDesc frees
    // both.
    desc->lpvarValue = new VARIANT;
    ToVariant(v.value, *desc->lpvarValue);
  } else {
    desc->oInst = v.oInst;
  }
  *ppVarDesc = desc;
  return S_OK;
}

HRESULT TypeInfo::GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) {
  if (!pcNames || (cMaxNames > 0 && !rgBstrNames)) return E_INVALIDARG;
  *pcNames = 0;
  const Type& t = T();
  for (const Func& f : t.funcs) {
    if (f.memid != memid) continue;
    // With no room for names the call still tells whether the member exists.
    if (cMaxNames == 0) return S_OK;
    rgBstrNames[(*pcNames)++] = Bstr(f.name);
    // Parameter names follow the function's name while there is room: with cMaxNames 2, a function
    // of three parameters yields its own name and its first parameter's. Of several accessors with
    // one id, the first function is used.
    for (std::size_t j = 0; j < f.params.size() && *pcNames < cMaxNames; ++j)
      rgBstrNames[(*pcNames)++] = Bstr(f.params[j].name);
    return S_OK;
  }
  for (const Var& v : t.vars) {
    if (v.memid != memid) continue;
    if (cMaxNames > 0) rgBstrNames[(*pcNames)++] = Bstr(v.name);
    return S_OK;
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeInfo::GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) {
  if (!pRefType) return E_INVALIDARG;
  if (index >= T().impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  *pRefType = T().impls[index].ref;
  return S_OK;
}

HRESULT TypeInfo::GetImplTypeFlags(UINT index, INT* pImplTypeFlags) {
  if (!pImplTypeFlags) return E_INVALIDARG;
  if (index >= T().impls.size()) return TYPE_E_ELEMENTNOTFOUND;
  *pImplTypeFlags = T().impls[index].flags;
  return S_OK;
}

HRESULT TypeInfo::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) {
  if (!rgszNames || !pMemId || cNames == 0) return E_INVALIDARG;
  // Also serves as the "not found yet" mark for the parameter search below.
  for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
  const Type& t = T();
  for (const Func& f : t.funcs) {
    if (!SameName(rgszNames[0], f.name)) continue;
    pMemId[0] = f.memid;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < cNames; ++i) {
      // A parameter's id is its position, so the third one gets 2. An unknown name sets the error
      // but doesn't stop the loop, so the other names still get their ids.
      for (std::size_t j = 0; j < f.params.size() && pMemId[i] == MEMBERID_NIL; ++j)
        if (SameName(rgszNames[i], f.params[j].name)) pMemId[i] = static_cast<MEMBERID>(j);
      if (pMemId[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  for (const Var& v : t.vars) {
    if (!SameName(rgszNames[0], v.name)) continue;
    pMemId[0] = v.memid;
    // A variable has no parameters, so further names can't be resolved.
    return cNames > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT TypeInfo::GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                   BSTR* pBstrHelpFile) {
  const Type& t = T();
  const std::u16string* name = nullptr;
  const std::u16string* doc = nullptr;
  DWORD context = 0;
  if (memid == MEMBERID_NIL) {
    name = &t.name;
    doc = &t.doc;
    context = t.helpContext;
  }
  // name doubles as the "found" mark: the type itself comes first, then functions, then variables,
  // and the first match ends the search.
  for (std::size_t i = 0; !name && i < t.funcs.size(); ++i)
    if (t.funcs[i].memid == memid) name = &t.funcs[i].name, doc = &t.funcs[i].doc, context = t.funcs[i].helpContext;
  for (std::size_t i = 0; !name && i < t.vars.size(); ++i)
    if (t.vars[i].memid == memid) name = &t.vars[i].name, doc = &t.vars[i].doc, context = t.vars[i].helpContext;
  if (!name) return TYPE_E_ELEMENTNOTFOUND;
  SetOut(pBstrName, *name);
  SetOut(pBstrDocString, *doc);
  if (pdwHelpContext) *pdwHelpContext = context;
  SetOut(pBstrHelpFile, D().helpFile);
  return S_OK;
}

HRESULT TypeInfo::GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  *ppTInfo = nullptr;
  const auto ref = static_cast<std::int32_t>(hRefType);
  // Negative covers -1, which a dispatch interface carries when the header names no IDispatch
  // reference.
  if (ref < 0) return TYPE_E_ELEMENTNOTFOUND;
  if ((ref & 1) == 0) {
    // An even reference is the byte offset of a description in this library: 300 is type 3, and
    // 310 is no valid start.
    if (ref % static_cast<std::int32_t>(kTypeSize) != 0) return TYPE_E_ELEMENTNOTFOUND;
    return m_lib->GetTypeInfo(static_cast<UINT>(static_cast<std::size_t>(ref) / kTypeSize), ppTInfo);
  }
  for (const Import& imp : D().imports) {
    // The two low bits are masked off to get the import's offset: reference 25 stands for offset
    // 24, the third entry.
    if (imp.offset != (ref & ~3)) continue;
    ITypeLib* other = nullptr;
    // The library is loaded again on each call, and its lookup may pick a higher minor version
    // than the one recorded.
    const HRESULT loaded = LoadRegTypeLib(imp.library, imp.major, imp.minor, D().lcid, &other);
    if (FAILED(loaded)) return loaded;
    const HRESULT hr = imp.byGuid ? other->GetTypeInfoOfGuid(imp.guid, ppTInfo) : other->GetTypeInfo(imp.index, ppTInfo);
    // A type info that was found holds its own reference to its library, so this one can go.
    other->Release();
    return hr;
  }
  return TYPE_E_ELEMENTNOTFOUND;
}

HRESULT TypeInfo::GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) {
  if (pIndex) *pIndex = m_index;
  if (ppTLib) {
    m_lib->AddRef();
    *ppTLib = m_lib;
  }
  return S_OK;
}

// ---------------------------------------------------------------- loading
// The resource "TYPELIB" 1 of a module file, loaded for the look-up.
bool ModuleTypeLib(const std::string& file, std::vector<unsigned char>& bytes) {
  HMODULE module = LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return false;
  struct link_map* map = nullptr;
  bool found = false;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_ld != nullptr) {
    // The lookup must run in the module's own state to find that module's resource; the former
    // state is back when this block ends, before the module is freed.
    AFX_MAINTAIN_STATE2 state(AfxModuleStateOf(map->l_ld));  // an address inside the module's image
    if (const OvoBinaryTemplate* r = AfxFindBinaryResource("TYPELIB", 1)) {
      // Copied because the resource belongs to the module, which is unloaded below.
      bytes.assign(r->data, r->data + r->size);
      found = true;
    }
  }
  FreeLibrary(module);
  return found;
}

bool RegistryText(const std::string& key, std::string& text) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  char buffer[1024] = {};
  // One byte is held back, so the text is terminated even if the stored value isn't. Longer values
  // make the query fail and count as not found.
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LSTATUS r = RegQueryValueExA(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS || type != REG_SZ) return false;
  text.assign(buffer, std::strlen(buffer));
  return !text.empty();
}
}  // namespace

HRESULT OvoLoadTypeLibFromMemory(const unsigned char* data, std::size_t size, ITypeLib** pptlib) {
  if (!pptlib) return E_POINTER;
  *pptlib = nullptr;
  // Null with size 0 goes on and fails at the first word with TYPE_E_INVDATAREAD. The bytes are
  // needed during this call alone, since the library keeps copies.
  if (!data && size > 0) return E_INVALIDARG;
  // Exceptions stop here, since callers of this interface expect an HRESULT.
  try {
    *pptlib = new TypeLib(ReadLibrary(data, size));
  } catch (const Bad&) {
    return TYPE_E_INVDATAREAD;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (!pptlib) return E_POINTER;
  *pptlib = nullptr;
  if (!szFile) return E_INVALIDARG;
  const std::string file = Utf16ToUtf8(szFile);
  // A backslash, or a colon as second character, marks a Windows path that must be translated;
  // other names are used as they are.
  const std::string native = file.find('\\') != std::string::npos || (file.size() > 1 && file[1] == ':')
                                 ? OvoNativePath(file)
                                 : file;
  std::ifstream in(native, std::ios::binary);
  if (native.empty() || !in) return TYPE_E_CANTLOADLIBRARY;
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that starts with the magic is a type library itself; others are tried as modules that
  // carry one as a resource.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "MSFT", 4) == 0)
    return OvoLoadTypeLibFromMemory(bytes.data(), bytes.size(), pptlib);
  bytes.clear();
  if (!ModuleTypeLib(OvoDrivePath(native), bytes)) return TYPE_E_CANTLOADLIBRARY;
  return OvoLoadTypeLibFromMemory(bytes.data(), bytes.size(), pptlib);
}

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_POINTER;
  *pptlib = nullptr;
  const std::string lib = "TypeLib\\" + GuidToString(rguid);
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, lib.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
    return TYPE_E_LIBNOTREGISTERED;
  std::string version;
  // Below every real minor version, so that version x.0 can be chosen too.
  int best = -1;
  for (DWORD i = 0;; ++i) {
    char name[64] = {};
    DWORD cch = sizeof name;
    if (RegEnumKeyExA(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    unsigned major = 0;
    unsigned minor = 0;
    char tail = 0;
    // Key names are hexadecimal, so "1.a" is minor 10. The extra %c catches trailing text: "1.2"
    // fills two fields and is used, "1.2x" fills three and is skipped.
    if (std::sscanf(name, "%x.%x%c", &major, &minor, &tail) != 2) continue;
    // Picks the highest minor version of the same major that isn't below the wanted one. Asked for
    // 2.1 with 2.0, 2.1, 2.3 and 3.0 registered, it takes 2.3.
    if (major != wVerMajor || minor < wVerMinor || static_cast<int>(minor) <= best) continue;
    best = static_cast<int>(minor);
    // The key's own spelling is kept, because the path below is built from it.
    version = name;
  }
  RegCloseKey(h);
  if (best < 0) return TYPE_E_LIBNOTREGISTERED;
  // The locale's key, its language's neutral one, then "0".
  std::string file;
  bool found = false;
  // For 0x409 the keys tried are "409", "9" and "0", and the first one with a path ends the
  // search.
  for (const unsigned locale : {static_cast<unsigned>(lcid), static_cast<unsigned>(lcid) & 0x3FFu, 0u}) {
    char key[16];
    std::snprintf(key, sizeof key, "%x", locale);
    if ((found = RegistryText(lib + "\\" + version + "\\" + key + "\\win64", file))) break;
  }
  if (!found) return TYPE_E_LIBNOTREGISTERED;
  return LoadTypeLib(Utf8ToUtf16(file).c_str(), pptlib);
}
