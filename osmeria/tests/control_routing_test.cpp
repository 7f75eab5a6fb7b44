// Interface queries of the control object through its parts, on a control
// that the loaded library created and the host embedded: which part or
// object answers each interface, what is refused, the guard of the model
// part, the view part that waits for initialisation, and the references
// each answer carries.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/comimpl.h"
#include "tests/support/ControlHost.h"
#include "tulbl64/nativeobject.h"
#include "tulgd64/ModelRend.h"

using namespace ovotest;

namespace {

constexpr IID kUnknownIid = {0x0D1E2A77, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

// Names the objects a query may answer with, in the child.
struct Answers {
  std::map<const void*, std::string> names;
  void Add(EmbeddedControl& c, REFIID iid, const char* name) {
    names[c.ctl->GetInterface(&iid)] = name;  // a map lookup: no reference
  }
  explicit Answers(EmbeddedControl& c) {
    Add(c, IID_IModel, "XModel");
    Add(c, IID_IView, "XView");
    Add(c, IID_IView2, "XView2");
    Add(c, IID_IViewIntern, "XViewIntern");
    Add(c, IID_IViewModal, "XViewModal");
    Add(c, IID_IArray2, "XViewPoints");
    Add(c, IID_IArray, "XExternModels");
    Add(c, IID_IViewPointArray, "XViewPointArray");
    Add(c, IID_IPropertyArray, "XPropertyArray");
    Add(c, IID_IVirtualView, "XVirtualView");
    Add(c, IID_INotify, "XNotify");
    Add(c, IID_IViewAdaptorPriv_Tul64, "XViewAdaptorPriv");
    Add(c, IID_IView_Ovo, "XView_Ovo");
    Add(c, IID_IOleObject, "control's IOleObject");
    Ovo::GraphicsGateway* g = c.ctl->GrGateway();
    names[static_cast<ILook*>(&g->m_xLook)] = "gateway's ILook";
    names[static_cast<ILookEx*>(&g->m_xLookEx)] = "gateway's ILookEx";
    names[static_cast<Ovo::VynGLCtrl*>(c.ctl)] = "control object";
    names[c.ctl->GetModelRend()] = "model object";
    names[nullptr] = "null";
  }
  std::string Of(const void* p) const {
    const auto it = names.find(p);
    return it != names.end() ? it->second : "other";
  }
};

// Queries one part and reports the result, what answered and how the
// control's own count moved (the gateway's parts count on the gateway);
// the answer is released afterwards, unless it is a native object, which
// carries no reference.
std::string Ask(EmbeddedControl& c, const Answers& answers, IUnknown* part, REFIID iid) {
  const ULONG before = c.Count();
  void* p = reinterpret_cast<void*>(1);
  const HRESULT hr = part->QueryInterface(iid, &p);
  const ULONG after = c.Count();
  const bool native = IsEqualIID(iid, IID_NativeObject) != 0;
  const std::string line = Hex(hr) + " " + answers.Of(p) + " +" + std::to_string(after - before);
  if (hr == S_OK && !native) static_cast<IUnknown*>(p)->Release();
  return line;
}

struct RouteCase {
  const char* label;
  const IID* iid;
  const char* expected;  // result, answering object, count change
};

// XView, in the 3D view type of a new control.
const RouteCase kViewRoutes[] = {
    {"IView gives the part", &IID_IView, "0x00000000 XView +1"},
    {"IUnknown gives the part too", &IID_IUnknown, "0x00000000 XView +1"},
    {"ILook is the gateway's", &IID_ILook, "0x00000000 gateway's ILook +0"},
    {"ILookEx is the gateway's", &IID_ILookEx, "0x00000000 gateway's ILookEx +0"},
    {"IPropertyArray", &IID_IPropertyArray, "0x00000000 XPropertyArray +1"},
    {"IView2 before initialisation still gives the part", &IID_IView2, "0x00000000 XView2 +1"},
    {"IView_Ovo", &IID_IView_Ovo, "0x00000000 XView_Ovo +1"},
    {"IViewPointArray", &IID_IViewPointArray, "0x00000000 XViewPointArray +1"},
    {"IViewModal", &IID_IViewModal, "0x00000000 XViewModal +1"},
    {"the native object carries no reference", &IID_NativeObject, "0x00000000 control object +0"},
    {"IVirtualView", &IID_IVirtualView, "0x00000000 XVirtualView +1"},
    {"I2DView_Tul is refused in 3D", &IID_I2DView_Tul, "0x80004002 null +0"},
    {"the adaptor part", &IID_IViewAdaptorPriv_Tul64, "0x00000000 XViewAdaptorPriv +1"},
    {"no dual-mode part", &IID_IDualMode_Tul, "0x80004002 null +0"},
    {"IMenu_Tul without a menu", &IID_IMenu_Tul, "0x80004002 null +0"},
    {"IDraw is nobody's", &IID_IDraw, "0x80004002 null +0"},
    {"the view point object answers only natively", &IID_IViewPoint, "0x80004002 null +0"},
    {"the class library's parts come last", &IID_IOleObject, "0x00000000 control's IOleObject +1"},
    {"an unknown interface", &kUnknownIid, "0x80004002 null +0"},
};

// XModel.
const RouteCase kModelRoutes[] = {
    {"IModel gives the part", &IID_IModel, "0x00000000 XModel +1"},
    {"IUnknown gives the part", &IID_IUnknown, "0x00000000 XModel +1"},
    {"the model answers the native object", &IID_NativeObject, "0x00000000 model object +0"},
    {"I2DView_Tul is refused in 3D", &IID_I2DView_Tul, "0x80004002 null +0"},
    {"the class library's parts come last", &IID_IOleObject, "0x00000000 control's IOleObject +1"},
    {"IDraw is nobody's", &IID_IDraw, "0x80004002 null +0"},
    {"an unknown interface", &kUnknownIid, "0x80004002 null +0"},
};

// The parts that answer their own interface and pass the rest on.
struct PartCase {
  const char* label;
  const IID* part;
  const IID* asked;
  const char* expected;
};

const PartCase kPartRoutes[] = {
    {"notify: own", &IID_INotify, &IID_INotify, "0x00000000 XNotify +1"},
    {"notify: IUnknown", &IID_INotify, &IID_IUnknown, "0x00000000 XNotify +1"},
    {"view sink: IUnknown", &IID_IViewIntern, &IID_IUnknown, "0x00000000 XViewIntern +1"},
    {"adaptor: IUnknown", &IID_IViewAdaptorPriv_Tul64, &IID_IUnknown, "0x00000000 XViewAdaptorPriv +1"},
    {"modal: IUnknown", &IID_IViewModal, &IID_IUnknown, "0x00000000 XViewModal +1"},
    {"virtual view: IUnknown", &IID_IVirtualView, &IID_IUnknown, "0x00000000 XVirtualView +1"},
    {"extern models: own", &IID_IArray, &IID_IArray, "0x00000000 XExternModels +1"},
    // The class library's IUnknown is the first part of the map.
    {"extern models: IUnknown is the control's", &IID_IArray, &IID_IUnknown, "0x00000000 XModel +1"},
    {"view points: own", &IID_IArray2, &IID_IArray2, "0x00000000 XViewPoints +1"},
    {"view points: IUnknown is the control's", &IID_IArray2, &IID_IUnknown, "0x00000000 XModel +1"},
    {"property array: own", &IID_IPropertyArray, &IID_IPropertyArray, "0x00000000 XPropertyArray +1"},
    {"view point array: passes on", &IID_IViewPointArray, &IID_IOleObject, "0x00000000 control's IOleObject +1"},
    {"notify: no views", &IID_INotify, &IID_IView, "0x00000000 XView +1"},
    {"view_Ovo: own", &IID_IView_Ovo, &IID_IView_Ovo, "0x00000000 XView_Ovo +1"},
    {"view_Ovo: the rest as the view", &IID_IView_Ovo, &IID_ILook, "0x00000000 gateway's ILook +0"},
    {"view_Ovo: the native object as the view", &IID_IView_Ovo, &IID_NativeObject, "0x00000000 control object +0"},
    {"notify: nothing more", &IID_INotify, &kUnknownIid, "0x80004002 null +0"},
};

class ControlRouting : public ::testing::Test {
 protected:
  Sandbox box;
};

TEST_F(ControlRouting, ViewPartRoutesEachInterface) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    const Answers answers(c);
    for (const RouteCase& k : kViewRoutes) out[k.label] = Ask(c, answers, c.view, *k.iid);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("embed"), "ok");
  for (const RouteCase& k : kViewRoutes) EXPECT_EQ(r.at(k.label), k.expected) << k.label;
  EXPECT_EQ(r.at("unload"), "0x00000000");  // every answer's reference came back
}

TEST_F(ControlRouting, ModelPartRoutesEachInterface) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    const Answers answers(c);
    IUnknown* model = c.ctl->GetInterface(&IID_IModel);
    for (const RouteCase& k : kModelRoutes) out[k.label] = Ask(c, answers, model, *k.iid);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  for (const RouteCase& k : kModelRoutes) EXPECT_EQ(r.at(k.label), k.expected) << k.label;
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

TEST_F(ControlRouting, OtherPartsAnswerTheirOwnInterfaceAndPassTheRestOn) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    const Answers answers(c);
    for (const PartCase& k : kPartRoutes) out[k.label] = Ask(c, answers, c.ctl->GetInterface(k.part), *k.asked);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  for (const PartCase& k : kPartRoutes) EXPECT_EQ(r.at(k.label), k.expected) << k.label;
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

TEST_F(ControlRouting, EveryPartRefusesANullOutPointer) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    for (const IID* iid : {&IID_IModel, &IID_IView, &IID_IView2, &IID_IViewIntern, &IID_IViewModal, &IID_IArray2,
                           &IID_IArray, &IID_IViewPointArray, &IID_IPropertyArray, &IID_IVirtualView, &IID_INotify,
                           &IID_IViewAdaptorPriv_Tul64, &IID_IView_Ovo})
      out[GuidToString(*iid)] = Hex(c.ctl->GetInterface(iid)->QueryInterface(IID_IUnknown, nullptr));
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  int parts = 0;
  for (const auto& [key, value] : r) {
    if (key.front() != '{') continue;
    ++parts;
    EXPECT_EQ(value, "0x8002000F") << key;
  }
  EXPECT_EQ(parts, 13);
}

TEST_F(ControlRouting, SecondViewPartAnswersOnlyOnceTheControlIsInitialised) {
  const auto ask = [](EmbeddedControl& c, Report& out, const std::string& when) {
    const Answers answers(c);
    IUnknown* view2 = c.ctl->GetInterface(&IID_IView2);
    for (const auto& [name, iid] : {std::pair{"IView2", &IID_IView2}, std::pair{"IUnknown", &IID_IUnknown},
                                    std::pair{"native", &IID_NativeObject}, std::pair{"ole", &IID_IOleObject},
                                    std::pair{"2D", &IID_I2DView_Tul}})
      out[when + " " + name] = Ask(c, answers, view2, *iid);
    out[when + " initialised"] = c.ctl->IsInitialized() ? "yes" : "no";
  };
  // Activation in place initialises the control.
  const Report r = RunWithControl(
      box, [&](EmbeddedControl& c, Report& out) { ask(c, out, "after"); }, nullptr,
      [&](EmbeddedControl& c, Report& out) { ask(c, out, "before"); });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("before initialised"), "no");
  for (const char* name : {"IView2", "IUnknown", "native", "ole", "2D"})
    EXPECT_EQ(r.at(std::string("before ") + name), "0x80004002 null +0") << name;
  EXPECT_EQ(r.at("after initialised"), "yes");
  EXPECT_EQ(r.at("after IView2"), "0x00000000 XView2 +1");
  EXPECT_EQ(r.at("after IUnknown"), "0x00000000 XView2 +1");
  EXPECT_EQ(r.at("after native"), "0x00000000 control object +0");
  EXPECT_EQ(r.at("after ole"), "0x00000000 control's IOleObject +1");
  EXPECT_EQ(r.at("after 2D"), "0x80004002 null +0");
  EXPECT_EQ(r.at("unload"), "0x00000000");
}

// A model whose query asks the control's model part again, once, for the
// same interface, and keeps that inner answer.
class ReenteringModel : public Ovo::ModelRend {
 public:
  IUnknown* part = nullptr;
  HRESULT inner = S_FALSE;
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (part != nullptr && inner == S_FALSE) {
      void* p = nullptr;
      inner = part->QueryInterface(iid, &p);
      if (p != nullptr) static_cast<IUnknown*>(p)->Release();
    }
    return ModelRend::QueryInterface(iid, ppv);
  }
};

TEST_F(ControlRouting, ModelPartRefusesAQueryComingBackThroughTheModel) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    auto* model = new ReenteringModel;
    IUnknown* part = c.ctl->GetInterface(&IID_IModel);
    model->part = part;
    // The replaced model lets go of the control's registration with it.
    c.ctl->ExternalAddRef();
    c.ctl->AttachModel(model);
    void* p = nullptr;
    out["outer"] = Hex(part->QueryInterface(IID_IOleObject, &p));
    if (p != nullptr) static_cast<IUnknown*>(p)->Release();
    out["inner"] = Hex(model->inner);
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  // The class library's part still answers the outer query; the one that
  // came back while the model was asked is refused.
  EXPECT_EQ(r.at("outer"), "0x00000000");
  EXPECT_EQ(r.at("inner"), "0x80004002");
}

// A context menu with one sub-menu that answers IMenu_Tul with a probe.
class Probe : public ComObject<IUnknown, IID_IUnknown> {};
class SubMenu : public Ovo::MenuOI {
 public:
  Probe* probe = new Probe;
  ~SubMenu() override { probe->Release(); }
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!IsEqualIID(iid, IID_IMenu_Tul)) return MenuOI::QueryInterface(iid, ppv);
    probe->AddRef();
    *ppv = probe;
    return S_OK;
  }
};
class Menu : public Ovo::MenuOI {
 public:
  SubMenu sub;
  Ovo::MenuOI* GetSubMenu(int index) const override { return index == 0 ? const_cast<SubMenu*>(&sub) : nullptr; }
};

TEST_F(ControlRouting, MenuInterfaceIsTheFirstSubMenusWhileTheContextMenuIsEnabled) {
  const Report r = RunWithControl(box, [](EmbeddedControl& c, Report& out) {
    auto* menu = new Menu;
    menu->AddRef();
    c.ctl->m_pContextMenu = menu;
    for (const bool enabled : {true, false}) {
      c.ctl->EnableContextMenu(enabled);
      void* p = nullptr;
      const HRESULT hr = c.view->QueryInterface(IID_IMenu_Tul, &p);
      out[enabled ? "enabled" : "disabled"] =
          Hex(hr) + (p == menu->sub.probe ? " probe" : p == nullptr ? " null" : " other");
      if (p != nullptr) static_cast<IUnknown*>(p)->Release();
    }
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("enabled"), "0x00000000 probe");
  EXPECT_EQ(r.at("disabled"), "0x80004002 null");
}

// A held context menu whose Release answers non-zero: the control lets go
// of its own reference only. Releasing twice would free the menu under the
// holder's reference (the child would die on the count read after the
// control is gone).
TEST_F(ControlRouting, DestructionReleasesTheContextMenuOnce) {
  Menu* menu = nullptr;
  const Report r = RunWithControl(
      box,
      [&](EmbeddedControl& c, Report&) {
        menu = new Menu;
        menu->AddRef();  // the test's
        menu->AddRef();  // the control's
        c.ctl->m_pContextMenu = menu;
      },
      [&](Report& out) {
        out["menuCount"] = std::to_string(menu->GetRefCount());
        menu->Release();
      });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("unload"), "0x00000000");
  EXPECT_EQ(r.at("menuCount"), "1");
}

}  // namespace
