// A reader of the binary type library format ("MSFT"), for the tests only:
// the library's attributes and, for each type description, its kind, name,
// identifier, flags, documentation string, base and member ids.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com.h"

namespace ovotest {

enum class MsftKind { eEnum = 0, eRecord = 1, eModule = 2, eInterface = 3, eDispatch = 4, eCoclass = 5, eAlias = 6,
                      eUnion = 7 };

struct MsftMember {
  std::string name;
  std::int32_t memberId = 0;
};

struct MsftType {
  MsftKind kind = MsftKind::eEnum;
  std::string name;
  GUID guid = {};
  std::uint32_t flags = 0;  // TYPEFLAGS
  std::string doc;
  int functions = 0;
  int variables = 0;
  int implemented = 0;  // interfaces of a class
  std::int32_t base = -1;  // interfaces: the base's reference (a type's index times 0x64; odd: imported)
  std::vector<MsftMember> members;  // functions first, then variables
};

struct MsftLibrary {
  GUID id = {};
  unsigned major = 0;
  unsigned minor = 0;
  std::uint32_t lcid = 0;
  std::uint32_t flags = 0;  // LIBFLAGS
  std::string name;
  std::string doc;
  std::string helpFile;
  std::vector<MsftType> types;

  const MsftType* Find(const std::string& typeName) const;
  // The name of an interface's base within the library; "" when imported.
  std::string BaseName(const MsftType& type) const;
};

// False when the bytes are not a type library or an offset leaves them.
bool ReadMsft(const std::vector<unsigned char>& bytes, MsftLibrary& out);

}  // namespace ovotest
