// GeometryException: construction, the message buffer and comparison.
#include "geometry/base/GeometryException.h"

#include <cstring>

// Carries an error's kind, code, text and origin. The constructors that take a message pass it
// through SetMessage, which fills a fixed buffer that GetErrorMessage later copies out, cut to the
// caller's size.
OVO_NAMESPACE_BEGIN

IMPLEMENT_DYNAMIC(GeometryException, CException)

namespace {
// Building a std::string from a null pointer is undefined, so null names become empty ones.
std::string SafeString(const char* s) { return s != nullptr ? std::string(s) : std::string(); }
}  // namespace

GeometryException::GeometryException() = default;

GeometryException::GeometryException(const char* message) { SetMessage(message); }

GeometryException::GeometryException(const char* message, const char* className, const char* methodName)
    : m_strClass(SafeString(className)), m_strMethod(SafeString(methodName)) {
  SetMessage(message);
}

GeometryException::GeometryException(EType /*type*/, UINT code, const char* message) : m_nCode(code) {
  SetMessage(message);
}

GeometryException::GeometryException(EType type, const char* message, const char* className, const char* methodName)
    : m_eType(type), m_strClass(SafeString(className)), m_strMethod(SafeString(methodName)) {
  SetMessage(message);
}

void GeometryException::SetMessage(const char* message) {
  std::memset(m_szMessage, 0, sizeof m_szMessage);
  if (message == nullptr) return;
  // strncpy adds no terminator when it cuts a text; the zeroed last byte, left out of the count,
  // supplies it.
  std::strncpy(m_szMessage, message, kMessageCapacity - 1);
}

BOOL GeometryException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* /*pnHelpContext*/) const {
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // One place is kept for the terminator: "Overflow" with a size of 5 gives "Over".
  const std::size_t n = std::min<std::size_t>(std::strlen(m_szMessage), nMaxError - 1);
  std::memcpy(lpszError, m_szMessage, n);
  lpszError[n] = '\0';
  return TRUE;
}

// Message and code are not compared, so two errors from the same method with different texts count
// as the same.
bool GeometryException::IsTheSameAs(const GeometryException* other) const {
  if (other == nullptr) return false;
  return m_eType == other->m_eType && m_strClass == other->m_strClass && m_strMethod == other->m_strMethod;
}

OVO_NAMESPACE_END
