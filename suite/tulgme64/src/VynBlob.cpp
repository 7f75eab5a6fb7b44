// VynBlob: assignment and whole-file reading and writing.
#include "tulgme64/VynBlob.h"

#include <fstream>

#include "platform/fileapi.h"

// Holds a blob's bytes and moves them to and from whole binary files, answering failures with
// false.
OVO_NAMESPACE_BEGIN

void VynBlob::Assign(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  // A null pointer gives an empty blob, whatever size says.
  if (!p) size = 0;
  m_data.assign(p, p + size);
}

bool VynBlob::Read(const std::string& path) {
  std::ifstream in(OvoNativePath(path), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  // A short read returns before the swap, so the old bytes survive.
  if (in.gcount() != size) return false;
  m_data.swap(bytes);
  return true;
}

bool VynBlob::Write(const std::string& path) const {
  std::ofstream out(OvoNativePath(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(m_data.data()), static_cast<std::streamsize>(m_data.size()));
  // Closing flushes the buffer, so a late write error still reaches fail().
  out.close();
  return !out.fail();
}

OVO_NAMESPACE_END
