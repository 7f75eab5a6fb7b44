// The headless container: installing and loading control libraries, child
// processes, registry listings, the client site, the sink and embedding.
#include "tests/support/TestHost.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/registry.h"

namespace ovotest {

namespace {
std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can have; hence the
  // cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Lists the tree depth first, a key before its sub-keys, as full paths joined with backslashes.
void Walk(HKEY key, const std::string& prefix, std::vector<std::string>& out) {
  char name[300];
  for (DWORD i = 0;; ++i) {
    // Reset on every round, because the call replaces the buffer size with the length of the name
    // it found.
    DWORD cch = sizeof name;
    if (RegEnumKeyExA(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::string path = prefix.empty() ? name : prefix + "\\" + name;
    out.push_back(path);
    HKEY sub = nullptr;
    // A key that cannot be opened is still listed, but without what lies below it.
    if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
      Walk(sub, path, out);
      RegCloseKey(sub);
    }
  }
}

// The host's parent window does nothing of its own; the default processing
// validates it when painted, so a message pump (a print's abort procedure)
// does not get its WM_PAINT for ever.
LRESULT ParentProc(HWND h, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(h, message, w, l); }
}  // namespace

// Copies the built library into a folder of the sandbox's drive C and answers the path as a
// Windows program would write it: folder "Suite" and file "x.ocx" give "C:\Suite\x.ocx".
std::string InstallLibrary(Sandbox& box, const std::string& builtFile, const std::string& folder, bool withTypeLib) {
  namespace fs = std::filesystem;
  const fs::path target = fs::path(box.DriveC()) / folder;
  fs::create_directories(target);
  const fs::path source(builtFile);
  // This overload throws when the built file is missing, so a test does not go on with a library
  // that was not installed.
  fs::copy_file(source, target / source.filename(), fs::copy_options::overwrite_existing);
  if (withTypeLib) {
    fs::path tlb = source;
    // The type library is expected next to the built file, under the same name with the extension
    // .tlb.
    tlb.replace_extension(".tlb");
    fs::copy_file(tlb, target / tlb.filename(), fs::copy_options::overwrite_existing);
  }
  std::string drive = "C:\\" + folder + "\\" + source.filename().string();
  // Turns the slashes of a nested folder such as "A/B" into backslashes.
  std::replace(drive.begin(), drive.end(), '/', '\\');
  return drive;
}

// Fails only when the module does not load. An export the library lacks leaves its pointer null,
// so callers check a pointer before calling through it.
bool LoadLibraryExports(const std::string& drivePath, ControlLibrary& lib) {
  // With this flag the library's own dependencies are looked up beginning in its folder rather
  // than in that of the running program.
  lib.module = LoadLibraryExA(drivePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (lib.module == nullptr) return false;
  lib.registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(lib.module, "DllRegisterServer"));
  lib.unregisterServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(lib.module, "DllUnregisterServer"));
  lib.getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(GetProcAddress(lib.module, "DllGetClassObject"));
  lib.canUnloadNow = reinterpret_cast<HRESULT (*)()>(GetProcAddress(lib.module, "DllCanUnloadNow"));
  lib.showAbout = reinterpret_cast<int (*)()>(GetProcAddress(lib.module, "ShowAbout"));
  return true;
}

// Runs body in a forked child and brings its Report back over a pipe as "key=value" lines. Loaded
// libraries and COM state end with the child, and a crash in it becomes a "died" entry instead of
// ending the test program.
Report RunInChild(const std::function<void(Report&)>& body) {
  int pipeFds[2];
  Report report;
  if (::pipe(pipeFds) != 0) {
    report["died"] = "no pipe";
    return report;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    Report mine;
    // Nothing is sent until body has returned, so a child that crashes in it delivers none of its
    // entries.
    body(mine);
    std::string text;
    // A line break ends an entry, so values have to be a single line and keys must not contain
    // "=".
    for (const auto& [k, v] : mine) text += k + "=" + v + "\n";
    std::size_t done = 0;
    // A write to a pipe may take just part of the text; the loop sends the rest.
    while (done < text.size()) {
      const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // the loaded libraries stay as they are; nothing runs at exit
  }
  ::close(pipeFds[1]);
  // The parent's copy of the write end is closed by now; while it stayed open, the read below
  // would never see the end of the data.
  std::string text;
  char buf[4096];
  // The pipe is drained before waiting for the child. The other way round, a report larger than
  // the pipe's buffer would block the child in write and the parent in waitpid.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Splits at the first "=", so "a=b=c" gives key "a" and value "b=c".
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) report[line.substr(0, eq)] = line.substr(eq + 1);
  }
  // Added to whatever arrived: a child ended by signal 11 reports "signal 11", one that exits with
  // code 3 "status 3".
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    report["died"] = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                          : "status " + std::to_string(WEXITSTATUS(status));
  return report;
}

std::string Hex(HRESULT hr) {
  char buf[16];
  // The cast prints failure codes, which are negative, as their usual eight digits: E_FAIL becomes
  // "0x80004005".
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

// Keys keep their spelling but are sorted without regard to case, so a listing's order does not
// depend on how a name was written.
std::vector<std::string> ClassesKeys() {
  std::vector<std::string> keys;
  HKEY root = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &root) != ERROR_SUCCESS) return keys;
  Walk(root, "", keys);
  RegCloseKey(root);
  std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  return keys;
}

// A null name reads the key's default value. A missing key, a missing value and a value that is
// not REG_SZ all answer an empty string, just like an empty text.
std::string ClassesText(const std::string& key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return {};
  char buf[1024] = {};
  // One byte is held back so that the zeroed buffer stays terminated even if the stored text has
  // no terminator. Longer values make the query fail and read as empty.
  DWORD size = sizeof buf - 1;
  DWORD type = 0;
  const LSTATUS r = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(h);
  return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buf) : std::string();
}

// ---------------------------------------------------------------- site and sink
void* HostSite::QueryInterfaceExtra(REFIID riid) {
  // The cast picks the IDispatch part before the pointer loses its type as void*.
  return IsEqualIID(riid, IID_IDispatch) ? static_cast<IDispatch*>(&m_ambient) : nullptr;
}

HRESULT HostSite::Ambient::GetTypeInfoCount(UINT* n) {
  if (n == nullptr) return E_POINTER;
  *n = 0;
  return S_OK;
}

HRESULT HostSite::Ambient::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) {
  // User mode is the one ambient property on offer; for the others the control is told there is no
  // such member.
  if (id != DISPID_AMBIENT_USERMODE || result == nullptr) return DISP_E_MEMBERNOTFOUND;
  VariantInit(result);
  result->vt = VT_BOOL;
  result->boolVal = m_site->userMode ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT HostSink::GetTypeInfoCount(UINT* n) {
  if (n == nullptr) return E_POINTER;
  *n = 0;
  return S_OK;
}

HRESULT HostSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  Event e{id, {}};
  const UINT n = params != nullptr ? params->cArgs : 0;
  // From the last index down, which is call order. Only 16 and 32 bit integers are kept, so
  // positions can shift: (short 3, bool, long 7) is stored as {3, 7}.
  for (UINT i = n; i-- > 0;) {
    const VARIANT& a = params->rgvarg[i];
    if (a.vt == VT_I2) e.ints.push_back(a.iVal);
    if (a.vt == VT_I4) e.ints.push_back(a.lVal);
  }
  if (answerParam1 && n > 0 && params->rgvarg[0].vt == (VT_BYREF | VT_VARIANT)) {
    VARIANT* p = params->rgvarg[0].pvarVal;
    // Frees what the caller's VARIANT held before the answer overwrites it.
    VariantClear(p);
    p->vt = VT_BOOL;
    p->boolVal = param1Value ? VARIANT_TRUE : VARIANT_FALSE;
  }
  events.push_back(e);
  return S_OK;
}

// ---------------------------------------------------------------- embedding
Embedding::~Embedding() {
  // The control goes first, while the site, sink and bag it was given still exist; the parent
  // window goes last.
  Unembed();
  site->Release();
  sink->Release();
  bag->Release();
  if (parent != nullptr) DestroyWindow(parent);
}

// Walks a control through a container's start: client site, state, event sink, dispatch,
// activation. On false lastHr keeps the code of the step that failed, and the pointers gained so
// far stay for Unembed to release.
bool Embedding::Embed(IUnknown* control, REFIID eventsIid, bool loadFromBag) {
  lastHr = control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
  if (FAILED(lastHr)) return false;
  // The site is set before the state is loaded, so the control can already ask for its ambient
  // properties while loading.
  if (FAILED(lastHr = object->SetClientSite(site))) return false;
  IPersistPropertyBag* persist = nullptr;
  if (FAILED(lastHr = object->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist)))) return false;
  // Exactly one of the two runs: a control gets its state from the bag or starts as new.
  lastHr = loadFromBag ? persist->Load(bag, nullptr) : persist->InitNew();
  persist->Release();
  if (FAILED(lastHr)) return false;
  IConnectionPointContainer* points = nullptr;
  if (FAILED(lastHr = object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points))))
    return false;
  lastHr = points->FindConnectionPoint(eventsIid, &m_point);
  points->Release();
  // Advised before activation, so events fired while the control activates reach the sink.
  if (FAILED(lastHr) || FAILED(lastHr = m_point->Advise(sink, &m_cookie))) return false;
  if (FAILED(lastHr = object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) return false;
  // The last moment at which the control has its state but no window.
  if (beforeActivation) beforeActivation(dispatch);
  parent = OvoCreateWindow(nullptr, RECT{0, 0, 640, 480}, 0, &ParentProc, nullptr);
  lastHr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, parent, &position);
  return SUCCEEDED(lastHr);
}

// Needs the object from an earlier Embed. The flags clear the control's dirty state and ask for
// all properties, including those still at their defaults.
HRESULT Embedding::SaveToBag() {
  IPersistPropertyBag* persist = nullptr;
  HRESULT hr = object->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist));
  if (FAILED(hr)) return hr;
  hr = persist->Save(bag, TRUE, TRUE);
  persist->Release();
  return hr;
}

// Can be called more than once: released pointers become null, so the destructor's call after an
// explicit one finds nothing to do. It also cleans up after an Embed that stopped halfway.
void Embedding::Unembed() {
  if (m_point != nullptr) {
    // A zero cookie means Advise never succeeded, so there is no connection to end, just the point
    // to release.
    if (m_cookie != 0) m_point->Unadvise(m_cookie);
    m_point->Release();
    m_point = nullptr;
    m_cookie = 0;
  }
  if (dispatch != nullptr) {
    dispatch->Release();
    dispatch = nullptr;
  }
  if (object != nullptr) {
    // Closed while the site is still set, so the control can reach its container during
    // deactivation; the site is taken away afterwards.
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(nullptr);
    object->Release();
    object = nullptr;
  }
}

}  // namespace ovotest
