// The library's exception: a class-library exception with a kind, a message
// and the names of the class and method that raised it. Thrown by pointer;
// the catcher deletes it.
#pragma once

#include <string>

#include "platform/afxwin.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class GeometryException : public CException {
  DECLARE_DYNAMIC(GeometryException)

 public:
  enum EType : std::int32_t {
    eTypeGeneral = 0,
    // A loop that crosses itself; also raised by an arc that cannot be
    // initialised when its central angle is asked for.
    eTypeSelfIntersection = 1,
  };

  static constexpr std::size_t kMessageCapacity = 260;  // 259 characters and a terminator

  GeometryException();
  explicit GeometryException(const char* message);
  GeometryException(const char* message, const char* className, const char* methodName);
  // Stores the code and the message; the kind stays 0.
  GeometryException(EType type, UINT code, const char* message);
  GeometryException(EType type, const char* message, const char* className, const char* methodName);
  ~GeometryException() override = default;

  // Copies the text into the message buffer, cut to 259 characters.
  void SetMessage(const char* message);
  std::string GetMessageA() const { return m_szMessage; }

  // Copies at most nMaxError - 1 characters and a terminator; a null buffer
  // or a size of 0 writes nothing. The help context is not written.
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  // Same kind, class name and method name; false for null.
  virtual bool IsTheSameAs(const GeometryException* other) const;

  EType GetType() const { return m_eType; }
  UINT GetCode() const { return m_nCode; }
  const std::string& GetClassName() const { return m_strClass; }
  const std::string& GetMethodName() const { return m_strMethod; }

 private:
  EType m_eType = eTypeGeneral;
  char m_szMessage[kMessageCapacity] = {};
  std::string m_strClass;
  std::string m_strMethod;
  UINT m_nCode = 0;
};

OVO_NAMESPACE_END
