// Driving the control library's control in a child process of a test: the
// library loaded from the sandbox, controls created through its class
// factory and embedded by the host (TestHost.h), properties and methods by
// dispatch id, the control object behind them for what no interface shows
// yet, and the pictures of the control's window.
#pragma once

#include <string>

#include "TalvaneCtrl.h"
#include "tests/support/TestHost.h"

namespace ovotest {

// The control's class and event interface.
extern const CLSID kTalvaneCtrlClass;  // {1BF74BAF-DAB3-4A68-A6EC-409E7AAA24BB}
extern const IID kTalvaneEvents;       // {E3F7BFD4-9E56-4255-902C-D85B380D9691}

// Dispatch by id. Put* answer Invoke's HRESULT; Get answers VT_EMPTY when
// the call fails.
HRESULT PutText(IDispatch* d, DISPID id, const std::string& text);
HRESULT PutBool(IDispatch* d, DISPID id, bool value);
HRESULT PutLong(IDispatch* d, DISPID id, LONG value);
VARIANT Get(IDispatch* d, DISPID id);
std::string GetText(IDispatch* d, DISPID id);
bool GetBool(IDispatch* d, DISPID id);
// A method with no argument or one text argument; true when it answered
// VARIANT_TRUE.
bool CallBool(IDispatch* d, DISPID id);
bool CallBool(IDispatch* d, DISPID id, const std::string& text);

// The control object behind the dispatch interface (through its view part
// and IID_NativeObject; no reference), as its base of the control-commons
// library; null when it does not answer. (The control's own class has its
// run-time type in the control library, which tests do not link.)
Ovo::TulCtrlDual* NativeControl(IDispatch* d);
// The control's LoadModel.
bool LoadModel(Ovo::TulCtrlDual* control, bool store);

// The loaded library and its control factory, for one child process.
class ControlFactory {
 public:
  // Loads the library from its drive-form path (InstallLibrary).
  explicit ControlFactory(const std::string& drivePath);
  ~ControlFactory();
  ControlFactory(const ControlFactory&) = delete;
  ControlFactory& operator=(const ControlFactory&) = delete;

  bool IsReady() const { return m_pFactory != nullptr; }
  // The library's DllCanUnloadNow (E_FAIL when it has none).
  HRESULT CanUnloadNow() const { return m_lib.canUnloadNow != nullptr ? m_lib.canUnloadNow() : E_FAIL; }
  // A new control, or null; the caller holds the reference.
  IUnknown* Create();
  // Creates a control and embeds it (site, bag or new, sink, activation);
  // false when either step fails.
  bool Embed(Embedding& host, bool loadFromBag);

 private:
  ControlLibrary m_lib;
  IClassFactory* m_pFactory = nullptr;
};

// The control's window (the host's parent window's child).
HWND ControlWindow(const Embedding& host);
// Paints the control's window (WM_PAINT through UpdateWindow) and answers
// its pixels as PNG bytes, also written to pngPath when it is not empty.
std::string Paint(const Embedding& host, const std::string& pngPath = std::string());
COLORREF PixelAt(const Embedding& host, int x, int y);

}  // namespace ovotest
