// VynBlob: a block of bytes in memory, the form in which models travel
// through memory (embedded models, temporary files). Read and Write move
// the whole block from and to a file; a failed Read leaves the blob as it
// was. Paths are in drive form or native (platform/fileapi.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class VynBlob {
 public:
  VynBlob() = default;
  VynBlob(const void* data, std::size_t size) { Assign(data, size); }

  const unsigned char* GetData() const { return m_data.data(); }
  std::size_t GetSize() const { return m_data.size(); }
  bool IsEmpty() const { return m_data.empty(); }
  void Assign(const void* data, std::size_t size);
  void Clear() { m_data.clear(); }
  std::vector<unsigned char>& Bytes() { return m_data; }
  const std::vector<unsigned char>& Bytes() const { return m_data; }

  // The whole file into the blob; false (blob unchanged) when it cannot be
  // opened or read.
  bool Read(const std::string& path);
  // The blob into the file, replacing it; false when it cannot be written.
  bool Write(const std::string& path) const;

 private:
  std::vector<unsigned char> m_data;
};

OVO_NAMESPACE_END
