// Stores into and loads from the class library's archive in memory, builds
// streams by hand and tells the cause of a refused load, for tests of archive
// forms. Shared by the tests of every library, which reach it as
// "tests/support/ArchiveBytes.h".
#pragma once

#include <cstring>
#include <functional>
#include <initializer_list>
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

// The cause of the CArchiveException that f raises; -1 when nothing is
// raised, -2 for an exception of another kind (deleted in both cases).
inline int ArchiveCause(const std::function<void()>& f) {
  try {
    f();
  } catch (CException* e) {
    int cause = -2;
    if (e->IsKindOf(RUNTIME_CLASS(CArchiveException))) cause = static_cast<CArchiveException*>(e)->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// ArchiveCause of loading the bytes with read.
inline int LoadCause(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read) {
  return ArchiveCause([&] { Load(bytes, read); });
}

// Hand-built streams: bytes, the characters of a text (no terminator), the
// eight bytes of a double.
inline void Append(std::vector<BYTE>& b, std::initializer_list<int> values) {
  for (int v : values) b.push_back(static_cast<BYTE>(v));
}
inline void Append(std::vector<BYTE>& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text)); }
inline void AppendDouble(std::vector<BYTE>& b, double d) {
  BYTE raw[8];
  std::memcpy(raw, &d, 8);
  b.insert(b.end(), raw, raw + 8);
}

}  // namespace testutil
