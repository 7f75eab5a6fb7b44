// A headless container for control libraries, in place of a host program:
// it installs a library file on the sandbox's C drive, loads it, calls its
// exports, and embeds a control with the services a container offers: a
// client site (whose ambient UserMode the test sets), a property bag, an
// event sink and a parent window.
//
// Loading a control library starts the suite's modules in the process, so
// every scenario that loads one runs in a child process (RunInChild) and
// reports its findings as text lines; the registry and the files it left are
// then read by the test in the parent.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/afxctl.h"
#include "platform/libloader.h"
#include "platform/propbag.h"
#include "tests/support/Sandbox.h"

namespace ovotest {

// The exports of a loaded control library (null when it lacks one).
struct ControlLibrary {
  HMODULE module = nullptr;
  HRESULT (*registerServer)() = nullptr;
  HRESULT (*unregisterServer)() = nullptr;
  HRESULT (*getClassObject)(REFCLSID, REFIID, LPVOID*) = nullptr;
  HRESULT (*canUnloadNow)() = nullptr;
  int (*showAbout)() = nullptr;
};

// Copies the built library (and, when asked, its type library beside it)
// to <C:>\<folder>\<file name>; answers the drive-form path of the copy.
std::string InstallLibrary(Sandbox& box, const std::string& builtFile, const std::string& folder, bool withTypeLib);
// Loads the library from a drive-form path; false (and the loader's error)
// when it cannot be loaded.
bool LoadLibraryExports(const std::string& drivePath, ControlLibrary& lib);

// Runs body in a child process and answers the lines it reported (one
// "name=value" a line). A child that dies gives a line "died=<signal or
// status>".
using Report = std::map<std::string, std::string>;
Report RunInChild(const std::function<void(Report&)>& body);
std::string Hex(HRESULT hr);

// Every key below HKEY_CLASSES_ROOT, as paths relative to it, sorted
// without case.
std::vector<std::string> ClassesKeys();
// The unnamed or named text value of a key below HKEY_CLASSES_ROOT; empty
// when absent.
std::string ClassesText(const std::string& key, const char* name = nullptr);

// The client site: IOleClientSite, and IDispatch for the ambient
// properties (UserMode only; others are not found).
class HostSite : public ComObject<IOleClientSite, IID_IOleClientSite> {
 public:
  bool userMode = true;
  int showObjectCalls = 0;
  STDMETHOD(SaveObject)() override { return S_OK; }
  STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHOD(GetContainer)(IOleContainer**) override { return E_NOINTERFACE; }
  STDMETHOD(ShowObject)() override {
    ++showObjectCalls;
    return S_OK;
  }
  STDMETHOD(OnShowWindow)(BOOL) override { return S_OK; }
  STDMETHOD(RequestNewObjectLayout)() override { return E_NOTIMPL; }

 protected:
  void* QueryInterfaceExtra(REFIID riid) override;

 private:
  class Ambient : public IDispatch {
   public:
    explicit Ambient(HostSite* site) : m_site(site) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override { return m_site->QueryInterface(riid, ppv); }
    STDMETHOD_(ULONG, AddRef)() override { return m_site->AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return m_site->Release(); }
    STDMETHOD(GetTypeInfoCount)(UINT* n) override;
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override;

   private:
    HostSite* m_site;
  };
  Ambient m_ambient{this};
};

// An event sink: records every event (its dispid and its integer
// arguments); with answerParam1 set it writes that value (VT_BOOL) into a
// by-reference last argument.
class HostSink : public ComObject<IDispatch, IID_IDispatch> {
 public:
  struct Event {
    DISPID id;
    std::vector<LONG> ints;
  };
  std::vector<Event> events;
  bool answerParam1 = false;
  bool param1Value = false;

  STDMETHOD(GetTypeInfoCount)(UINT* n) override;
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;
};

// One embedded control: site set, state loaded from the bag (or new),
// events advised, activated in place in a parent window of the host.
class Embedding {
 public:
  Embedding() = default;
  Embedding(const Embedding&) = delete;
  Embedding& operator=(const Embedding&) = delete;
  ~Embedding();

  // control: the new object (a reference is taken); eventsIid: the
  // control's event interface. False at the first step that fails (its
  // HRESULT in lastHr).
  bool Embed(IUnknown* control, REFIID eventsIid, bool loadFromBag);
  // Saves the control's properties into the bag.
  HRESULT SaveToBag();
  // Unadvises, closes, drops the site and releases the control.
  void Unembed();

  // Where the control is activated in the parent window, and what the host
  // does after loading its state and before activating it.
  RECT position{10, 10, 310, 260};
  std::function<void(IDispatch*)> beforeActivation;

  HostSite* site = new HostSite;
  HostSink* sink = new HostSink;
  OvoPropertyBag* bag = new OvoPropertyBag;
  HWND parent = nullptr;
  IOleObject* object = nullptr;
  IDispatch* dispatch = nullptr;
  HRESULT lastHr = S_OK;

 private:
  IConnectionPoint* m_point = nullptr;
  DWORD m_cookie = 0;
};

}  // namespace ovotest
