// The embedded control of the host tests: the recording sink, the child
// run and the dispatch helpers.
#include "tests/support/ControlHost.h"

#include "tulbl64/nativeobject.h"
#include "tulgd64/CGC.h"

namespace ovotest {

// Records the event, optionally answers it, then passes it on to HostSink, which keeps its own
// record. If the base's answerParam1 is set as well, the base writes last and its value stands.
HRESULT EventSink::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* info, UINT* argErr) {
  Fired f{id, {}};
  const UINT n = params != nullptr ? params->cArgs : 0;
  // DISPPARAMS holds the arguments last first, so counting down restores call order: with three
  // arguments the indices run 2, 1, 0. Testing before the decrement keeps the unsigned index from
  // wrapping.
  for (UINT i = n; i-- > 0;) {
    const VARIANT& a = params->rgvarg[i];
    const bool byRef = a.vt == (VT_BYREF | VT_VARIANT);
    const VARIANT& v = byRef ? *a.pvarVal : a;
    Arg arg{v.vt, byRef, 0, nullptr};
    switch (v.vt) {
      case VT_I2: arg.value = v.iVal; break;
      case VT_I4: arg.value = v.lVal; break;
      case VT_INT: arg.value = v.intVal; break;
      case VT_UINT: arg.value = v.uintVal; break;
      case VT_BOOL: arg.value = v.boolVal; break;
      case VT_UNKNOWN: arg.unknown = v.punkVal; break;
      // Other types, strings for example, are kept by type alone, with value 0 and a null pointer.
      default: break;
    }
    f.args.push_back(arg);
  }
  fired.push_back(f);
  // Index 0 is the last argument of the call. The answer is written after recording, so the record
  // shows the value that came in.
  if (answer && n > 0 && params->rgvarg[0].vt == (VT_BYREF | VT_VARIANT)) {
    VARIANT* p = params->rgvarg[0].pvarVal;
    VariantClear(p);
    p->vt = VT_BOOL;
    p->boolVal = VARIANT_TRUE;
  }
  return HostSink::Invoke(id, riid, lcid, flags, params, result, info, argErr);
}

std::vector<EventSink::Fired> EventSink::Of(DISPID id) const {
  std::vector<Fired> out;
  for (const Fired& f : fired)
    if (f.id == id) out.push_back(f);
  return out;
}

// The lambda runs in a forked child: what body, before and after change in captured variables is
// lost to the caller, and results come back through the Report alone.
Report RunWithControl(Sandbox& box, const ControlBody& body, const std::function<void(Report&)>& after,
                      const ControlBody& before) {
  const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", false);
  return RunInChild([&](Report& out) {
    ControlFactory factory(path);
    if (!factory.IsReady()) return;
    {
      // The inner scope destroys the host, with its site, sink and window, before the library is
      // asked whether it can unload.
      EmbeddedControl c;
      c.unknown = factory.Create();
      out["created"] = c.unknown != nullptr ? "yes" : "no";
      if (c.unknown == nullptr) return;
      // The host comes with a plain sink and releases whatever sink it holds at its end. The
      // replacement's one reference therefore passes to the host, and c.sink merely borrows it.
      c.host.sink->Release();
      c.sink = new EventSink;
      c.host.sink = c.sink;
      c.unknown->QueryInterface(IID_IView, reinterpret_cast<void**>(&c.view));
      if (c.view != nullptr) {
        void* native = nullptr;
        c.view->QueryInterface(IID_NativeObject, &native);
        c.ctl = static_cast<Ovo::VynGLCtrl*>(native);
      }
      if (before && c.ctl != nullptr) c.host.beforeActivation = [&](IDispatch*) { before(c, out); };
      out["embed"] = c.host.Embed(c.unknown, kTalvaneEvents, false) ? "ok" : Hex(c.host.lastHr);
      // Runs even when embedding failed, so a body that needs an active control should look at
      // "embed" first.
      if (c.ctl != nullptr) body(c, out);
      if (c.view != nullptr) c.view->Release();
      c.host.Unembed();
      c.unknown->Release();
    }
    // All references taken above are gone here, so "0x00000000" (S_OK) means the library counts
    // nothing as alive and "0x00000001" (S_FALSE) that something still is.
    out["unload"] = Hex(factory.CanUnloadNow());
    if (after) after(out);
  });
}

// Measures the text with the given font on the same device context, then sorts every pixel that
// differs from the background into inside or outside the expected box.
std::string InfoTextPlacement(HDC dc, int cx, int cy, const LOGFONTA& font, const char* text, COLORREF background) {
  Ovo::CGC gc;
  gc.SetDC(dc);
  gc.SetCurrentFont(font);
  int tw = 0, th = 0;
  gc.GetTextBounds(text, tw, th);
  int inside = 0, outside = 0;
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      if (GetPixel(dc, x, y) == background) continue;
      // With cy = 200 and a text 12 high the box covers rows 184 to 195; with a width of 50 it
      // covers columns 4 to 53.
      const bool in = x >= 4 && x < 4 + tw && y >= cy - th - 4 && y < cy - 4;
      ++(in ? inside : outside);
    }
  return std::string(inside > 0 ? "drawn" : "missing") + ", " + std::to_string(outside) + " outside";
}

HRESULT Call(IDispatch* d, DISPID id, std::vector<VARIANT> args, VARIANT* result) {
  // Invoke expects the last argument first, so {a, b, c} is passed as c, b, a. The copies are
  // shallow and the caller still clears its own arguments.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

VARIANT BoolVariant(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT IntVariant(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace ovotest
