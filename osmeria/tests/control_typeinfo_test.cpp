// The control's type information through its IDispatch, on a control that
// the loaded library created and the host embedded: the dispatch
// interface's description from the registered type library (kept in the
// module's cache), agreeing with the control's own name look-up, the
// refusal when the library is not registered, and module files read for
// their type library resource.
#include <gtest/gtest.h>

#include <string>

#include "platform/libloader.h"
#include "platform/typeinfo.h"
#include "tests/support/ControlHost.h"

using namespace ovotest;

namespace {
constexpr IID kDispatch = {0xA07CC224, 0x5F1A, 0x48C7, {0x9B, 0xF1, 0x0E, 0x54, 0x22, 0x10, 0xC7, 0x09}};

std::string Take(BSTR b) {
  const std::string s = b != nullptr ? Utf16ToUtf8(BstrView(b)) : "<null>";
  SysFreeString(b);
  return s;
}

// The loaded control library's own registration.
HRESULT RegisterLibrary() {
  HMODULE module = GetModuleHandleA("C:\\Suite\\Osmeria.ocx");  // where RunWithControl installs it
  auto reg = reinterpret_cast<HRESULT (*)()>(GetProcAddress(module, "DllRegisterServer"));
  return reg != nullptr ? reg() : E_FAIL;
}

IDispatch* DispatchOf(EmbeddedControl& c) {
  void* p = nullptr;
  c.unknown->QueryInterface(IID_IDispatch, &p);
  return static_cast<IDispatch*>(p);
}

class ControlTypeInfo : public ::testing::Test {
 protected:
  Sandbox box;
};

TEST_F(ControlTypeInfo, DispatchInterfaceIsDescribedFromTheRegisteredLibrary) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    out["register"] = Hex(RegisterLibrary());
    IDispatch* d = DispatchOf(c);
    if (d == nullptr) return;
    UINT count = 0;
    const HRESULT counted = d->GetTypeInfoCount(&count);
    out["count"] = Hex(counted) + " " + std::to_string(count);
    ITypeInfo* info = nullptr;
    out["info"] = Hex(d->GetTypeInfo(0, 0x409, &info));
    ITypeInfo* second = reinterpret_cast<ITypeInfo*>(1);
    const HRESULT past = d->GetTypeInfo(1, 0x409, &second);
    out["second"] = Hex(past) + (second == nullptr ? " null" : " set");
    if (info != nullptr) {
      TYPEATTR* attr = nullptr;
      if (info->GetTypeAttr(&attr) == S_OK) {
        out["kind"] = std::to_string(attr->typekind);
        out["guid"] = GuidToString(attr->guid);
        info->ReleaseTypeAttr(attr);
      }
      // Each dispid's name, and the control's own id for that name.
      for (MEMBERID id = 1; id <= 15; ++id) {
        BSTR name = nullptr;
        info->GetDocumentation(id, &name, nullptr, nullptr, nullptr);
        std::u16string text = name != nullptr ? std::u16string(BstrView(name)) : u"";
        LPOLESTR names[] = {text.data()};
        DISPID own = 0;
        MEMBERID described = 0;
        const HRESULT a = d->GetIDsOfNames(IID_NULL, names, 1, 0x409, &own);
        const HRESULT b = info->GetIDsOfNames(names, 1, &described);
        out["id" + std::to_string(id)] =
            Take(name) + " " + Hex(a) + " " + std::to_string(own) + " " + Hex(b) + " " + std::to_string(described);
      }
      ITypeLib* lib = nullptr;
      UINT index = 0;
      info->GetContainingTypeLib(&lib, &index);
      if (lib != nullptr) {
        TLIBATTR* la = nullptr;
        if (lib->GetLibAttr(&la) == S_OK) {
          out["lib"] = GuidToString(la->guid) + " " + std::to_string(la->wMajorVerNum) + "." +
                       std::to_string(la->wMinorVerNum) + " " + std::to_string(la->lcid) + " " +
                       std::to_string(la->wLibFlags & LIBFLAG_FCONTROL) + " " +
                       std::to_string(lib->GetTypeInfoCount());
          lib->ReleaseTLibAttr(la);
        }
        // A second request is answered from the module's cache: the same library.
        ITypeInfo* again = nullptr;
        ITypeLib* lib2 = nullptr;
        if (d->GetTypeInfo(0, 0x409, &again) == S_OK) {
          again->GetContainingTypeLib(&lib2, nullptr);
          again->Release();
        }
        out["cached"] = lib2 == lib ? "same" : "other";
        if (lib2 != nullptr) lib2->Release();
        lib->Release();
      }
      info->Release();
    }
    d->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("register"), "0x00000000");
  EXPECT_EQ(r.at("count"), "0x00000000 1");
  EXPECT_EQ(r.at("info"), "0x00000000");
  EXPECT_EQ(r.at("second"), "0x8002000B null");
  EXPECT_EQ(r.at("kind"), "4");  // TKIND_DISPATCH
  EXPECT_EQ(r.at("guid"), "{A07CC224-5F1A-48C7-9BF1-0E542210C709}");
  const char* names[] = {"ModelPath", "ShowGlobalAxes", "ShowLocalAxes", "VynBackColor", "RenderSolid",
                         "GetModel", "Save", "SaveAs", "UpdateSurface", "GetView", "RequestClientDraw",
                         "RequestEvent", "UpdateView", "EmbeddedModel", "TransparBackgrEnabled"};
  // UpdateSurface (9) and UpdateView (13) are described but not yet in the
  // control's map; where the map has the name, both give the same id.
  for (int id = 1; id <= 15; ++id) {
    const std::string n = std::to_string(id);
    const std::string described = std::string(names[id - 1]) + " 0x00000000 " + n + " 0x00000000 " + n;
    const std::string waiting = std::string(names[id - 1]) + " 0x80020006 -1 0x00000000 " + n;
    if (id == 9 || id == 13) {
      EXPECT_TRUE(r.at("id" + n) == described || r.at("id" + n) == waiting) << r.at("id" + n);
    } else {
      EXPECT_EQ(r.at("id" + n), described);
    }
  }
  EXPECT_EQ(r.at("lib"), "{11B9E887-5331-431E-9348-BA3F6C1CB487} 1.3 1033 2 446");
  EXPECT_EQ(r.at("cached"), "same");
  EXPECT_EQ(r.at("unload"), "0x00000000");  // type information holds no lock on the module
}

TEST_F(ControlTypeInfo, UnregisteredLibraryIsRefused) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    IDispatch* d = DispatchOf(c);
    if (d == nullptr) return;
    UINT count = 0;
    d->GetTypeInfoCount(&count);
    out["count"] = std::to_string(count);
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
    const HRESULT refused = d->GetTypeInfo(0, 0, &info);
    out["info"] = Hex(refused) + (info == nullptr ? " null" : " set");
    // Registering afterwards serves the next request: a failure is not cached.
    out["register"] = Hex(RegisterLibrary());
    out["again"] = Hex(d->GetTypeInfo(0, 0, &info));
    if (info != nullptr) info->Release();
    d->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("count"), "1");
  EXPECT_EQ(r.at("info"), "0x8002801D null");
  EXPECT_EQ(r.at("register"), "0x00000000");
  EXPECT_EQ(r.at("again"), "0x00000000");
}

TEST_F(ControlTypeInfo, ModuleFilesServeTheirTypeLibraryResource) {
  const std::string control = InstallLibrary(box, OSMERIA_OCX, "Suite", false);
  const std::string other = InstallLibrary(box, HOST_TEST_CTRL, "Other", false);
  const Report r = RunInChild([&](Report& out) {
    for (const auto& [key, path] : {std::pair{"control", control}, std::pair{"other", other}}) {
      ITypeLib* lib = nullptr;
      const HRESULT hr = LoadTypeLib(Utf8ToUtf16(path).c_str(), &lib);
      out[key] = Hex(hr) + " " + std::to_string(lib != nullptr ? lib->GetTypeInfoCount() : 0);
      if (lib != nullptr) lib->Release();
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("control"), "0x00000000 446");
  EXPECT_EQ(r.at("other"), "0x80029C4A 0");  // a module without the resource
}

}  // namespace
