// The control library's own control, embedded by the headless host in a
// child process: created through DllGetClassObject, its site in user mode,
// InitNew, an event sink advised, activated in place in the host's window.
// The body reaches the control's parts through COM and the object itself
// through IID_NativeObject (only its inline and virtual members: the
// library is loaded, not linked).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "VynGLCtrl.h"
#include "tests/support/ControlDriver.h"
#include "tests/support/TestHost.h"

namespace ovotest {

// An event sink that keeps every argument's type and value; with answer set
// it writes VT_BOOL true into a by-reference last argument.
class EventSink : public HostSink {
 public:
  struct Arg {
    VARTYPE vt;          // for a by-reference VARIANT, the type it held
    bool byRef;
    LONGLONG value;      // integers and booleans
    IUnknown* unknown;   // VT_UNKNOWN (not counted)
  };
  struct Fired {
    DISPID id;
    std::vector<Arg> args;  // in call order
  };
  std::vector<Fired> fired;
  bool answer = false;

  STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                    EXCEPINFO* info, UINT* argErr) override;
  // The events of that dispid.
  std::vector<Fired> Of(DISPID id) const;
};

struct EmbeddedControl {
  Embedding host;
  EventSink* sink = nullptr;
  IUnknown* unknown = nullptr;  // what the factory created (one reference)
  IView* view = nullptr;        // the control's IView (one reference)
  Ovo::VynGLCtrl* ctl = nullptr;
  ULONG Count() {
    unknown->AddRef();
    return unknown->Release();
  }
};

// Loads the library (installed in the sandbox) in a child, embeds a control
// and runs body; then unembeds and releases everything and reports
// "unload" (DllCanUnloadNow) and "created" (yes or no). When
// given, before runs on the control after its state is loaded and before
// it is activated (the control is not initialised yet), and after runs
// last, once the control is gone.
using ControlBody = std::function<void(EmbeddedControl&, Report&)>;
Report RunWithControl(Sandbox& box, const ControlBody& body, const std::function<void(Report&)>& after = nullptr,
                      const ControlBody& before = nullptr);

// A method call by dispid with any arguments (in call order); the answer's
// HRESULT, the result in result when given.
HRESULT Call(IDispatch* d, DISPID id, std::vector<VARIANT> args, VARIANT* result);

// Where the information text went in a picture of the control (cx x cy
// pixels on dc): "drawn, N outside" (or "missing, ..."), counting the
// pixels other than the background inside and outside the text's box at
// the bottom left (x = 4, 4 pixels above the bottom, the view's
// information font).
std::string InfoTextPlacement(HDC dc, int cx, int cy, const LOGFONTA& font, const char* text, COLORREF background);

VARIANT BoolVariant(bool b);
VARIANT IntVariant(LONG v);

}  // namespace ovotest
