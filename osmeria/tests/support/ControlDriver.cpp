// Driving the control: dispatch helpers, the native object, the factory and
// the window's pictures.
#include "tests/support/ControlDriver.h"

#include <cstdio>
#include <filesystem>

#include "platform/fileapi.h"
#include "tests/support/ControlHost.h"
#include "tests/support/Sandbox.h"
#include "tulbl64/nativeobject.h"

namespace ovotest {

// The extern declarations in the header give these constants external linkage; a plain const at
// namespace scope would be private to this file.
const CLSID kTalvaneCtrlClass = {0x1BF74BAF, 0xDAB3, 0x4A68, {0xA6, 0xEC, 0x40, 0x9E, 0x7A, 0xAA, 0x24, 0xBB}};
const IID kTalvaneEvents = {0xE3F7BFD4, 0x9E56, 0x4255, {0x90, 0x2C, 0xD8, 0x5B, 0x38, 0x0D, 0x96, 0x91}};

namespace {
// Sets a property by id. The copy of the VARIANT is shallow, so a string in it still belongs to
// the caller, who frees it after the call.
HRESULT PutValue(IDispatch* d, DISPID id, const VARIANT& value) {
  VARIANT arg = value;
  // A property put has to pass its new value as an argument named DISPID_PROPERTYPUT, hence one
  // argument and one named id.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// The method's result; VT_EMPTY when the call failed.
VARIANT Method(IDispatch* d, DISPID id, std::vector<VARIANT> args) {
  VARIANT result;
  VariantInit(&result);
  if (FAILED(Call(d, id, std::move(args), &result))) {
    // A failing call may still have left something in the result; it is freed before the result
    // goes back to VT_EMPTY.
    VariantClear(&result);
    VariantInit(&result);
  }
  return result;
}
}  // namespace

// The BSTR is allocated here and freed here, after the put and whatever its outcome.
HRESULT PutText(IDispatch* d, DISPID id, const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocStringUtf8(text.c_str());
  const HRESULT hr = PutValue(d, id, v);
  VariantClear(&v);
  return hr;
}

HRESULT PutBool(IDispatch* d, DISPID id, bool value) { return PutValue(d, id, BoolVariant(value)); }

HRESULT PutLong(IDispatch* d, DISPID id, LONG value) { return PutValue(d, id, IntVariant(value)); }

// On success the caller owns the VARIANT and has to clear it when it can hold a string or an
// interface.
VARIANT Get(IDispatch* d, DISPID id) {
  VARIANT v;
  VariantInit(&v);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (FAILED(d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr))) {
    VariantClear(&v);
    VariantInit(&v);
  }
  return v;
}

// Answers "?" when the call fails or the value is no string, which keeps that apart from an empty
// text. The text is copied before the VARIANT that owns it is cleared.
std::string GetText(IDispatch* d, DISPID id) {
  VARIANT v = Get(d, id);
  const std::string text = v.vt == VT_BSTR ? Utf16ToUtf8(BstrView(v.bstrVal)) : std::string("?");
  VariantClear(&v);
  return text;
}

// A failed call reads as false, and so does a VT_BOOL holding 1, because VARIANT_TRUE is -1.
bool GetBool(IDispatch* d, DISPID id) {
  VARIANT v = Get(d, id);
  return v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
}

bool CallBool(IDispatch* d, DISPID id) {
  VARIANT r = Method(d, id, {});
  return r.vt == VT_BOOL && r.boolVal == VARIANT_TRUE;
}

bool CallBool(IDispatch* d, DISPID id, const std::string& text) {
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocStringUtf8(text.c_str());
  VARIANT r = Method(d, id, {arg});
  VariantClear(&arg);
  // The answer is taken before the result is cleared, which would reset its type.
  const bool answer = r.vt == VT_BOOL && r.boolVal == VARIANT_TRUE;
  VariantClear(&r);
  return answer;
}

// IID_NativeObject answers the control's own class; the conversion to its
// base is not checked against a run-time type the tests do not have.
__attribute__((no_sanitize("vptr"))) Ovo::TulCtrlDual* NativeControl(IDispatch* d) {
  // Asks the control for its view, then the view for the native object. The view's reference is
  // dropped again before returning, so the pointer is good only while someone else keeps the
  // control alive.
  VARIANT view = Method(d, Ovo::TalvaneCtrl::eDispidGetView, {});
  if (view.vt != VT_UNKNOWN && view.vt != VT_DISPATCH) {
    VariantClear(&view);
    return nullptr;
  }
  void* native = nullptr;
  // punkVal also serves a VT_DISPATCH result, since IDispatch derives from IUnknown. If the query
  // fails, native keeps its null.
  if (view.punkVal != nullptr) view.punkVal->QueryInterface(IID_NativeObject, &native);
  VariantClear(&view);
  // The void pointer is first cast to the class it was made from; the conversion to the base on
  // return can then adjust the address. A direct cast to the base would skip that adjustment.
  return static_cast<Ovo::VynGLCtrl*>(native);
}

// The call through the control's own class: no run-time type check of it.
__attribute__((no_sanitize("vptr"))) bool LoadModel(Ovo::TulCtrlDual* control, bool store) {
  return static_cast<Ovo::VynGLCtrl*>(control)->LoadModel(store);
}

// Each step that fails leaves m_pFactory null, and IsReady reports just that, without the reason.
ControlFactory::ControlFactory(const std::string& drivePath) {
  CoInitialize(nullptr);
  if (!LoadLibraryExports(drivePath, m_lib) || m_lib.getClassObject == nullptr) return;
  m_lib.getClassObject(kTalvaneCtrlClass, IID_IClassFactory, reinterpret_cast<void**>(&m_pFactory));
}

ControlFactory::~ControlFactory() {
  if (m_pFactory != nullptr) m_pFactory->Release();
}

// The null outer object asks for a control that is not aggregated.
IUnknown* ControlFactory::Create() {
  IUnknown* control = nullptr;
  if (m_pFactory != nullptr) m_pFactory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&control));
  return control;
}

bool ControlFactory::Embed(Embedding& host, bool loadFromBag) {
  IUnknown* control = Create();
  if (control == nullptr) return false;
  const bool ok = host.Embed(control, kTalvaneEvents, loadFromBag);
  // The creation reference goes in both outcomes. After this the control lives on the references
  // the host took, until Unembed releases them.
  control->Release();
  return ok;
}

HWND ControlWindow(const Embedding& host) { return GetDlgItem(host.parent, 0); }

std::string Paint(const Embedding& host, const std::string& pngPath) {
  HWND window = ControlWindow(host);
  if (window == nullptr) return {};
  // UpdateWindow sends WM_PAINT only when part of the window is invalid; without this line an
  // already painted window would not draw again.
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  // The process id in the temporary name keeps tests running in parallel from overwriting each
  // other's picture.
  const std::string path =
      pngPath.empty() ? (std::filesystem::temp_directory_path() / ("ovo-paint-" + std::to_string(::getpid()) + ".png")).string()
                      : pngPath;
  HDC dc = GetDC(window);
  const bool saved = OvoSaveRasterPNG(dc, path.c_str()) != FALSE;
  ReleaseDC(window, dc);
  // Read before the temporary file is removed; a failed save answers an empty string.
  std::string bytes = saved ? Sandbox::ReadAll(path) : std::string();
  if (pngPath.empty()) std::filesystem::remove(path);
  return bytes;
}

// Reads what the window shows now and requests no painting, so call Paint first when the control
// has changed.
COLORREF PixelAt(const Embedding& host, int x, int y) {
  HWND window = ControlWindow(host);
  HDC dc = GetDC(window);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return c;
}

}  // namespace ovotest
