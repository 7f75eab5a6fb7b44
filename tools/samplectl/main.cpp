// samplectl [output folder]
//
// The control's main job, as a host program runs it: the bundled sample
// model (a box with a cylinder, written as STEP at build time) is copied
// into the output folder, which becomes the installation folder (the
// registry value "InstallDir"); a control is created through the control
// library's class factory, its ModelPath set to the relative name
// "sample.step", activated in place in a 400 x 300 window and painted.
// Written into the folder (default out/samplectl):
//   sample.png              the control window's picture
//   out.brep, out.step, out.mvx
//                           the model saved through SaveAs
//   embedded.png            a second control's picture, loaded from the
//                           property bag the first one saved with
//                           EmbeddedModel true and no model file
//   drive_c/                the machine the control saw (registry, log)
// It prints one line per step and answers 0 when every step succeeded.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/ModuleFolders.h"
#include "platform/afxctl.h"
#include "platform/libloader.h"
#include "platform/propbag.h"
#include "platform/registry.h"

namespace {
namespace fs = std::filesystem;

constexpr CLSID kControlClass = {0x1BF74BAF, 0xDAB3, 0x4A68, {0xA6, 0xEC, 0x40, 0x9E, 0x7A, 0xAA, 0x24, 0xBB}};
constexpr DISPID kDispModelPath = 1;
constexpr DISPID kDispSaveAs = 8;
constexpr DISPID kDispEmbeddedModel = 14;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

int g_failures = 0;

bool Step(const char* what, bool ok) {
  std::printf("%-44s %s\n", what, ok ? "ok" : "FAILED");
  if (!ok) ++g_failures;
  return ok;
}

HRESULT PutText(IDispatch* d, DISPID id, const char* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8(text);
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&v, &named, 1, 1};
  const HRESULT hr = d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
  VariantClear(&v);
  return hr;
}

HRESULT PutBool(IDispatch* d, DISPID id, bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&v, &named, 1, 1};
  return d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

bool SaveAs(IDispatch* d, const char* name) {
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocStringUtf8(name);
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = d->Invoke(kDispSaveAs, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  VariantClear(&arg);
  return SUCCEEDED(hr) && result.vt == VT_BOOL && result.boolVal == VARIANT_TRUE;
}

// One embedded control: state new or from a bag, then (after prepare)
// activated in place in its own window.
struct Embedded {
  IOleObject* object = nullptr;
  IDispatch* dispatch = nullptr;
  HWND parent = nullptr;
  HWND window = nullptr;

  bool Create(IClassFactory* factory, IPropertyBag* bag) {
    IUnknown* unknown = nullptr;
    if (FAILED(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown)))) return false;
    HRESULT hr = unknown->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object));
    if (SUCCEEDED(hr)) hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
    IPersistPropertyBag* persist = nullptr;
    if (SUCCEEDED(hr)) hr = unknown->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist));
    unknown->Release();
    if (FAILED(hr)) return false;
    hr = bag != nullptr ? persist->Load(bag, nullptr) : persist->InitNew();
    persist->Release();
    return SUCCEEDED(hr);
  }
  bool Activate() {
    parent = OvoCreateWindow(nullptr, RECT{0, 0, kWidth, kHeight}, 0, &DefWindowProcA, nullptr);
    const RECT pos{0, 0, kWidth, kHeight};
    if (FAILED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, parent, &pos))) return false;
    window = GetDlgItem(parent, 0);
    return window != nullptr;
  }
  // Paints the window (WM_PAINT) and writes its pixels as PNG.
  bool PaintTo(const fs::path& png) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const bool ok = OvoSaveRasterPNG(dc, png.string().c_str()) != FALSE;
    ReleaseDC(window, dc);
    return ok;
  }
  HRESULT SaveToBag(IPropertyBag* bag) {
    IPersistPropertyBag* persist = nullptr;
    HRESULT hr = object->QueryInterface(IID_IPersistPropertyBag, reinterpret_cast<void**>(&persist));
    if (FAILED(hr)) return hr;
    hr = persist->Save(bag, TRUE, TRUE);
    persist->Release();
    return hr;
  }
  ~Embedded() {
    if (dispatch != nullptr) dispatch->Release();
    if (object != nullptr) {
      object->Close(OLECLOSE_NOSAVE);
      object->Release();
    }
    if (parent != nullptr) DestroyWindow(parent);
  }
};

bool SetInstallDir(const std::string& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyA(HKEY_LOCAL_MACHINE, Ovo::kProductKey, &key) != ERROR_SUCCESS) return false;
  const LSTATUS s = RegSetValueExA(key, "InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                   static_cast<DWORD>(folder.size() + 1));
  RegCloseKey(key);
  return s == ERROR_SUCCESS;
}

std::string ReadAll(const fs::path& p) {
  std::string s;
  if (FILE* f = std::fopen(p.string().c_str(), "rb")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}
}  // namespace

int main(int argc, char** argv) {
  const fs::path out = fs::absolute(argc > 1 ? argv[1] : "out/samplectl");
  std::error_code ec;
  fs::create_directories(out / "drive_c", ec);
  for (const char* name : {"sample.step", "out.brep", "out.step", "out.mvx", "sample.png", "embedded.png"})
    fs::remove(out / name, ec);
  fs::copy_file(OVO_SAMPLE_MODEL, out / "sample.step", fs::copy_options::overwrite_existing, ec);
  if (!Step("sample model copied", !ec)) return 1;
  // The control's machine: its C drive, registry and log inside the folder.
  ::setenv("OVO_DRIVE_C", (out / "drive_c").string().c_str(), 1);
  ::setenv("OVO_REGISTRY_ROOT", (out / "drive_c" / "registry").string().c_str(), 1);
  if (!Step("installation folder set", SetInstallDir(OvoDrivePath(out.string()) + "\\"))) return 1;

  CoInitialize(nullptr);
  HMODULE library = LoadLibraryExA(OvoDrivePath(OSMERIA_OCX).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!Step("control library loaded", library != nullptr)) return 1;
  auto getClassObject =
      reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>(GetProcAddress(library, "DllGetClassObject"));
  IClassFactory* factory = nullptr;
  if (!Step("class factory", getClassObject != nullptr &&
                                 SUCCEEDED(getClassObject(kControlClass, IID_IClassFactory,
                                                          reinterpret_cast<void**>(&factory)))))
    return 1;

  auto* bag = new OvoPropertyBag;
  {
    Embedded first;
    if (Step("control created", first.Create(factory, nullptr)) &&
        Step("ModelPath = sample.step", SUCCEEDED(PutText(first.dispatch, kDispModelPath, "sample.step"))) &&
        Step("activated in place (400 x 300)", first.Activate())) {
      Step("painted: sample.png", first.PaintTo(out / "sample.png"));
      for (const char* name : {"out.brep", "out.step", "out.mvx"})
        Step((std::string("SaveAs ") + name).c_str(), SaveAs(first.dispatch, name) && fs::exists(out / name));
      Step("EmbeddedModel = true", SUCCEEDED(PutBool(first.dispatch, kDispEmbeddedModel, true)));
      Step("saved into a property bag", SUCCEEDED(first.SaveToBag(bag)));
    }
  }
  {
    // The bag names out.mvx, which is removed: the model comes from the bag.
    fs::remove(out / "out.mvx.bak", ec);
    fs::rename(out / "out.mvx", out / "out.mvx.bak", ec);
    Embedded second;
    if (Step("second control loaded from the bag", second.Create(factory, bag)) &&
        Step("activated in place (400 x 300)", second.Activate())) {
      Step("painted: embedded.png", second.PaintTo(out / "embedded.png"));
      Step("same picture as sample.png", ReadAll(out / "embedded.png") == ReadAll(out / "sample.png"));
    }
    fs::rename(out / "out.mvx.bak", out / "out.mvx", ec);
  }
  bag->Release();
  factory->Release();
  std::printf("output folder: %s\n", out.string().c_str());
  return g_failures == 0 ? 0 : 1;
}
