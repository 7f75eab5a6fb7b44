// ErrorStack: the messages the COM methods leave, by level.
#include "geometry/base/ErrorStack.h"

// Keeps messages in order of arrival and answers out-of-range reads with an empty text or level
// -1, so GetLastMessage, which asks for index -1 on an empty stack, needs no check.
OVO_NAMESPACE_BEGIN

void ErrorStack::PushError(const char* message, int level) {
  m_entries.push_back({CString(message ? message : ""), level});
}

CString ErrorStack::GetMessage(int i) const {
  if (i < 0 || i >= GetCount()) return CString();
  return m_entries[static_cast<std::size_t>(i)].text;
}

int ErrorStack::GetLevel(int i) const {
  if (i < 0 || i >= GetCount()) return -1;
  return m_entries[static_cast<std::size_t>(i)].level;
}

ErrorStack& GetErrorStack() {
  static ErrorStack stack;
  return stack;
}

OVO_NAMESPACE_END
