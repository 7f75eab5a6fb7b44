// RunGuarded: Open CASCADE exceptions, mapped signals and the other
// exception families turned into a false answer.
#define OCC_CONVERT_SIGNALS 1
#include "tulgme64/OccGuard.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <exception>

#include "platform/afxwin.h"

// Runs a piece of work and turns every C++ exception it throws into false with a readable reason,
// so callers handle one kind of failure. When the work itself returns false, the reason is
// whatever it left there.
OVO_NAMESPACE_BEGIN

bool RunGuarded(const std::function<bool(std::string& reason)>& work, std::string& reason) {
  try {
    // Must stand inside the try block, before the work, so that a signal converted by Open CASCADE
    // arrives in the handlers below.
    OCC_CATCH_SIGNALS
    return work(reason);
  } catch (const Standard_Failure& e) {
    const char* text = e.GetMessageString();
    reason = std::string("Open CASCADE ") + e.DynamicType()->Name() + (text && *text ? std::string(": ") + text : "");
  } catch (CException* e) {
    char text[256] = {};
    e->GetErrorMessage(text, sizeof text);
    reason = text[0] ? text : "class-library exception";
    // These exceptions are thrown as pointers, so the handler must delete them once the text is
    // copied.
    e->Delete();
  } catch (const std::exception& e) {
    reason = e.what();
  } catch (...) {
    reason = "unexpected failure";
  }
  return false;
}

OVO_NAMESPACE_END
