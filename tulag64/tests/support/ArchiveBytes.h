// Stores into and loads from the class library's archive in memory, for
// tests of archive forms.
#pragma once

#include <functional>
#include <vector>

#include "platform/afxwin.h"

namespace testutil {

inline std::vector<BYTE> Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.GetBytes();
}

inline void Load(std::vector<BYTE> bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

}  // namespace testutil
