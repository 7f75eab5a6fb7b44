// VynBlob: assignment and whole-file reading and writing.
#include "tulgme64/VynBlob.h"

#include <fstream>
#include <iterator>

OVO_NAMESPACE_BEGIN

void VynBlob::Assign(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (!p) size = 0;
  m_data.assign(p, p + size);
}

bool VynBlob::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  m_data.swap(bytes);
  return true;
}

bool VynBlob::Write(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(m_data.data()), static_cast<std::streamsize>(m_data.size()));
  out.close();
  return !out.fail();
}

OVO_NAMESPACE_END
