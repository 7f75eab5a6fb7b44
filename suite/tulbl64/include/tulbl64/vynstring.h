// String helpers of the base library between the class library's 8-bit
// strings (the ANSI code page, Windows-1252) and COM's UTF-16 BSTRs.
#pragma once

#include "platform/afxstr.h"
#include "platform/com.h"
#include "tulbl64/ovons.h"

OVO_NAMESPACE_BEGIN

class VynString {
 public:
  // A new BSTR of the text converted from the ANSI code page (every byte one
  // UTF-16 unit; 0x80 is the euro sign U+20AC). Embedded nulls are kept; an
  // empty text gives an empty BSTR. The caller frees it (SysFreeString).
  // Null only when memory runs out.
  static BSTR CStringToBSTR(const CString& text);
  // The same for a null-terminated text; null gives an empty BSTR.
  static BSTR CStringToBSTR(const char* text);
  // The text of a BSTR in the ANSI code page; characters it lacks become '?'.
  // Null gives an empty text.
  static CString BSTRToCString(BSTR text);
  // The text of a new random GUID without braces
  // ("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper case): a name no other
  // call gives.
  static CString GetUniqueStringGuid();
};

// The system's message for the thread's last error, without its line end;
// empty when the last error is 0 or has no message. The last error stays.
CString vynGetErrorMessage();

OVO_NAMESPACE_END
