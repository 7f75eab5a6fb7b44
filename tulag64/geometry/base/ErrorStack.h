// The 2D library's error stack: messages that COM methods leave for their
// clients when they reject an argument (level 0) or meet a parameter id they
// do not know (level 1). Methods that report this way clear it first when
// their description says so; nothing here throws.
#pragma once

#include <vector>

#include "platform/afxstr.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class ErrorStack {
 public:
  static constexpr int kLevelError = 0;
  static constexpr int kLevelWarning = 1;

  void PushError(const char* message, int level);
  void ClearErrors() { m_entries.clear(); }
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // Entries from the oldest (0); an index out of range gives an empty text
  // and level -1.
  CString GetMessage(int i) const;
  int GetLevel(int i) const;
  // The newest message, empty when there is none.
  CString GetLastMessage() const { return GetMessage(GetCount() - 1); }

 private:
  struct Entry {
    CString text;
    int level;
  };
  std::vector<Entry> m_entries;
};

// The library's one error stack (built on first use).
ErrorStack& GetErrorStack();

OVO_NAMESPACE_END
