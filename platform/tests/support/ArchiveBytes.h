// Stores into and loads from the class library's archive in memory, for
// tests of archive forms. Shared by the tests of every library, which reach
// it as "tests/support/ArchiveBytes.h".
#pragma once

#include <functional>
#include <vector>

#include "platform/afxwin.h"

namespace testutil {

// The bytes that write puts into a storing archive (closed before they are
// taken).
inline std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.GetBytes();
}

// A loading archive over a copy of the bytes, handed to read.
inline void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

}  // namespace testutil
