// The control's global API object and its module object's technology part,
// created through the loaded library's class factory in a child process:
// technologies by name, the reference probes, the queries, and the
// application lock each object takes and gives back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TulApiComProxy.h"
#include "platform/comimpl.h"
#include "tests/support/TestHost.h"
#include "tulbl64/nativeobject.h"
#include "tulcom64/TalvoModule.h"

using namespace ovotest;

namespace {
constexpr CLSID kApiClass = {0xDA3EF301, 0xE066, 0x42EE, {0xBC, 0xF4, 0x4E, 0xAF, 0xCB, 0x41, 0xDC, 0xB5}};

// An object of a count the test can read; it stands for interfaces that
// are only queried (no object behind them).
class Probe : public ComObject<IUnknown, IID_IUnknown> {};

class GlobalApi : public ::testing::Test {
 protected:
  // Loads the library in a child, creates one API object and runs body on
  // it; "created" reports the creation's result.
  Report RunWithApi(const std::function<void(Ovo::IGlobalAPIEx_Tul*, Report&)>& body) {
    // The API object lives only for the length of body: it is created first, handed over, and
    // released here once body returns. If creation fails, body does not run and the report holds
    // only what Create noted, so a test that reads its own keys should first check "created".
    return RunWithLibrary([&](const ControlLibrary& lib, Report& out) {
      Ovo::IGlobalAPIEx_Tul* api = Create(lib, out);
      if (api == nullptr) return;
      body(api, out);
      api->Release();
    });
  }
  // The library is installed by the test process, before the child starts; everything that loads
  // or calls it runs in the child. A crash in the library therefore ends the child and not the
  // test run. The parent sees only the text that body put into the report.
  Report RunWithLibrary(const std::function<void(const ControlLibrary&, Report&)>& body) {
    const std::string path = InstallLibrary(box, OSMERIA_OCX, "Suite", false);
    return RunInChild([&](Report& out) {
      CoInitialize(nullptr);
      ControlLibrary lib;
      // A failed load leaves the report without body's keys, so the parent's look-ups of them
      // fail.
      if (!LoadLibraryExports(path, lib)) return;
      body(lib, out);
    });
  }
  // Makes one object the way a COM client does, from class object to factory to instance. The
  // caller owns the one reference that comes back, or gets null. Each call writes "factory" and
  // "created" again, so after two calls the report shows the second call's results.
  static Ovo::IGlobalAPIEx_Tul* Create(const ControlLibrary& lib, Report& out) {
    IClassFactory* factory = nullptr;
    out["factory"] = Hex(lib.getClassObject(kApiClass, IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    if (factory == nullptr) return nullptr;
    IGlobalAPI_Tul* api = nullptr;
    out["created"] = Hex(factory->CreateInstance(nullptr, IID_IGlobalAPI_Tul, reinterpret_cast<void**>(&api)));
    // The factory is needed for one creation only; the object made by it has its own reference.
    factory->Release();
    // The object is requested by the base interface's IID and then cast down without a run-time
    // check, which holds only as long as this class's objects implement the extended interface. A
    // null pointer stays null through the cast.
    return static_cast<Ovo::IGlobalAPIEx_Tul*>(api);
  }
  Sandbox box;
};

// One technology look-up. The label is also the report key, so labels must differ from one
// another, and result is compared as text in the form that Hex writes.
struct NameCase {
  const char* label;
  const char* name;  // null: no name
  const char* result;
};

// The child loops over this table to make the calls and the parent loops over it to check them, so
// a new row needs no other change. A missing name and an empty one are kept apart: null is refused
// as a missing parameter, 0x8002000F, while "" is just a name that matches nothing, 0x80004002.
const NameCase kNames[] = {
    {"own", "Ovo", "0x00000000"},
    {"lower case", "ovo", "0x80004002"},
    {"upper case", "OVO", "0x80004002"},
    {"longer", "Ovo2", "0x80004002"},
    {"modeller prefix", "OCCTX", "0x80004002"},
    {"modeller other case", "occt", "0x80004002"},
    {"empty", "", "0x80004002"},
    {"unknown", "Cascade", "0x80004002"},
    {"no name", nullptr, "0x8002000F"},
};
}  // namespace

TEST_F(GlobalApi, TechnologiesByExactName) {
  const Report r = RunWithApi([](Ovo::IGlobalAPIEx_Tul* api, Report& out) {
    for (const NameCase& c : kNames) {
      // The address 1 marks a pointer that the call did not touch. The test below accepts either
      // an untouched or a nulled pointer as "no object" and uses the pointer only when it is
      // neither.
      void* tech = reinterpret_cast<void*>(1);
      out[c.label] = Hex(api->GetTechnology(c.name, &tech));
      if (tech != reinterpret_cast<void*>(1) && tech != nullptr) {
        BSTR name = nullptr;
        static_cast<ITechnology_Ovo*>(tech)->GetTechnologyName(&name);
        out[std::string(c.label) + ".name"] = Utf16ToUtf8(BstrView(name));
        // The string belongs to the caller, as COM has it for out parameters, and is freed after
        // its text is copied.
        SysFreeString(name);
        static_cast<ITechnology_Ovo*>(tech)->Release();
      }
    }
  });
  // The streamed message is evaluated only when the assertion fails, so r.at("died") is not looked
  // up in a report that lacks the key.
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  ASSERT_EQ(r.at("created"), "0x00000000");
  for (const NameCase& c : kNames) EXPECT_EQ(r.at(c.label), c.result) << c.label;
  EXPECT_EQ(r.at("own.name"), "Ovo");
  // No name entry means that the refused look-up handed out no object.
  EXPECT_EQ(r.count("lower case.name"), 0u);
}

TEST_F(GlobalApi, TechnologyPartOfTheModule) {
  const Report r = RunWithApi([](Ovo::IGlobalAPIEx_Tul* api, Report& out) {
    ITechnology_Ovo* tech = nullptr;
    api->GetTechnology("Ovo", reinterpret_cast<void**>(&tech));
    if (tech == nullptr) return;
    IUnknown* unknown = nullptr;
    out["unknown"] = Hex(tech->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    // The module part answers the IUnknown query with the very same pointer, not with a separate
    // identity object.
    out["same"] = unknown == tech ? "yes" : "no";
    // A non-null start value makes the difference visible: the refused query has to set the
    // pointer to null itself.
    void* other = reinterpret_cast<void*>(1);
    const HRESULT otherHr = tech->QueryInterface(IID_IGlobalAPI_Tul, &other);
    out["other"] = Hex(otherHr) + (other == nullptr ? " null" : " set");
    out["noOut"] = Hex(tech->QueryInterface(IID_ITechnology_Ovo, nullptr));
    // The count never reaches 0, however often it is released.
    ULONG last = 0;
    // The test holds two references here, one from GetTechnology and one from the IUnknown query,
    // so six releases go well past them. The last result has to be 1, and the object has to stay
    // usable, because the calls below still go through it.
    for (int i = 0; i < 6; ++i) last = tech->Release();
    out["floor"] = std::to_string(last);
    // After the floor of 1 the count must still move: AddRef returns 2, and 2 - 1 gives the
    // expected "1".
    out["addRef"] = std::to_string(tech->AddRef() - last);
    out["nameNull"] = Hex(tech->GetTechnologyName(nullptr));
    void* object = reinterpret_cast<void*>(1);
    // These five services are present in the interface but refuse every request made here with
    // E_NOINTERFACE. The const_casts only fit the literals to the non-const char* parameters.
    out["interface2"] = Hex(tech->GetInterface2(1, const_cast<char*>("Model"), nullptr,
                                                const_cast<char*>("IModel"), &object));
    out["interface"] = Hex(tech->GetInterface(1, const_cast<char*>("Model"), const_cast<char*>("IModel"), &object));
    out["pointer"] = Hex(tech->GetPointer(const_cast<char*>("x"), &object));
    out["global"] = Hex(tech->GetGlobalObjectPointer(const_cast<char*>("x"), &object));
    out["execute"] = Hex(tech->execute(1, const_cast<char*>("op"), 0, 0));
    // Each of the two calls lacks one half of the pair, first the function and then the object,
    // and both are refused as a missing parameter.
    Probe* probe = new Probe;
    out["callbackNoFunc"] = Hex(tech->SetTechnologyToAppCallback(0, probe));
    out["callbackNoObject"] = Hex(tech->SetTechnologyToAppCallback(1, nullptr));
    probe->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("unknown"), "0x00000000");
  EXPECT_EQ(r.at("same"), "yes");
  EXPECT_EQ(r.at("other"), "0x80004002 null");
  EXPECT_EQ(r.at("noOut"), "0x8002000F");
  EXPECT_EQ(r.at("floor"), "1");
  EXPECT_EQ(r.at("addRef"), "1");
  EXPECT_EQ(r.at("nameNull"), "0x00000000");
  for (const char* k : {"interface2", "interface", "pointer", "global", "execute"}) EXPECT_EQ(r.at(k), "0x80004002") << k;
  EXPECT_EQ(r.at("callbackNoFunc"), "0x8002000F");
  EXPECT_EQ(r.at("callbackNoObject"), "0x8002000F");
}

TEST_F(GlobalApi, ReferenceProbes) {
  const Report r = RunWithApi([](Ovo::IGlobalAPIEx_Tul* api, Report& out) {
    Probe* probe = new Probe;  // count 1
    out["noCountNoInterface"] = Hex(api->GetReferenceCount(nullptr, nullptr));
    out["noInterface"] = Hex(api->GetReferenceCount(nullptr, reinterpret_cast<int*>(&out)));
    // A start value that no reference count takes, so a call that succeeds without writing the
    // count would show.
    int count = -7;
    // Each call first, then what it left.
    const auto note = [&](const char* key, HRESULT hr, ULONG value) {
      out[key] = Hex(hr) + " " + std::to_string(value);
    };
    // The call and the reading of count are separate statements because the order in which
    // function arguments are evaluated is unspecified. The count runs 1, 2, 3, 2, 1 through the
    // calls, and the Release at the end drops the last reference.
    HRESULT hr = api->GetReferenceCount(probe, &count);
    note("count", hr, static_cast<ULONG>(count));
    hr = api->AddRefUnsafe(probe, &count);
    note("addRef", hr, static_cast<ULONG>(count));
    hr = api->AddRefUnsafe(probe, nullptr);
    // Without a count parameter the result can be read only from the probe itself, which shows
    // that the reference was still taken.
    note("addRefNoCount", hr, probe->RefCount());
    hr = api->ReleaseUnsafe(probe, &count);
    note("release", hr, static_cast<ULONG>(count));
    hr = api->ReleaseUnsafe(probe, nullptr);
    note("releaseNoCount", hr, probe->RefCount());
    out["addRefNull"] = Hex(api->AddRefUnsafe(nullptr, &count));
    out["releaseNull"] = Hex(api->ReleaseUnsafe(nullptr, &count));
    probe->Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("noCountNoInterface"), "0x00000000");
  EXPECT_EQ(r.at("noInterface"), "0x8002000F");
  EXPECT_EQ(r.at("count"), "0x00000000 1");
  EXPECT_EQ(r.at("addRef"), "0x00000000 2");
  EXPECT_EQ(r.at("addRefNoCount"), "0x00000000 3");
  EXPECT_EQ(r.at("release"), "0x00000000 2");
  EXPECT_EQ(r.at("releaseNoCount"), "0x00000000 1");
  EXPECT_EQ(r.at("addRefNull"), "0x8002000F");
  EXPECT_EQ(r.at("releaseNull"), "0x8002000F");
}

TEST_F(GlobalApi, QueriesAndTheServicesThatNeedOtherObjects) {
  const Report r = RunWithApi([](Ovo::IGlobalAPIEx_Tul* api, Report& out) {
    // Starts non-null so that the refused generator query has to clear it. The later technology
    // query uses the same variable, and only its result is noted.
    void* p = reinterpret_cast<void*>(1);
    const HRESULT generator = api->QueryInterface(IID_IObjectGenerator_Ovo, &p);
    out["generator"] = Hex(generator) + (p == nullptr ? " null" : " set");
    IUnknown* unknown = nullptr;
    out["unknown"] = Hex(api->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    if (unknown != nullptr) unknown->Release();
    out["technology"] = Hex(api->QueryInterface(IID_ITechnology_Ovo, &p));
    // Interfaces without an object behind them (no IID_NativeObject).
    Probe* model = new Probe;
    // The probes implement nothing beyond IUnknown. The casts to IModel and IView below therefore
    // hold only while LaunchExplorer limits itself to the IUnknown methods on them; with both
    // given it ends in E_UNEXPECTED, while a null one is refused as a missing parameter.
    Probe* view = new Probe;
    out["explorerNoView"] = Hex(api->LaunchExplorer(reinterpret_cast<IModel*>(model), nullptr));
    out["explorerNoModel"] = Hex(api->LaunchExplorer(nullptr, reinterpret_cast<IView*>(view)));
    out["explorerNoObjects"] =
        Hex(api->LaunchExplorer(reinterpret_cast<IModel*>(model), reinterpret_cast<IView*>(view)));
    model->Release();
    view->Release();
    IControlInitialisationContext_Tul* context = reinterpret_cast<IControlInitialisationContext_Tul*>(1);
    const HRESULT locked = api->LockInitialisationContext(&context);
    out["context"] = Hex(locked) + (context == nullptr ? " null" : " set");
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("generator"), "0x80004002 null");
  EXPECT_EQ(r.at("unknown"), "0x00000000");
  EXPECT_EQ(r.at("technology"), "0x80004002");
  EXPECT_EQ(r.at("explorerNoView"), "0x8002000F");
  EXPECT_EQ(r.at("explorerNoModel"), "0x8002000F");
  EXPECT_EQ(r.at("explorerNoObjects"), "0x8000FFFF");
  EXPECT_EQ(r.at("context"), "0x80004001 null");
}

// Each object locks the application and gives its lock back when it goes:
// also while the control-commons module is referenced (which used to keep
// every lock, so that the server never unloaded).
TEST_F(GlobalApi, EachObjectUnlocksWhatItLocked) {
  // Uses RunWithLibrary and not RunWithApi, because the test needs two objects at once and decides
  // itself when each is released.
  const Report r = RunWithLibrary([](const ControlLibrary& lib, Report& out) {
    // The address of one of the library's own exports selects the library's module state, whose
    // object count is the number of locks.
    const AFX_MODULE_STATE* state = AfxModuleStateOf(reinterpret_cast<const void*>(lib.canUnloadNow));
    Ovo::dynaModuleTalvo.AddRef();
    Ovo::dynaModuleTalvo.AddRef();
    // All counts below are differences from this value, so locks that were there before do not
    // matter.
    const LONG before = state->m_nObjectCount.load();
    Ovo::IGlobalAPIEx_Tul* first = Create(lib, out);
    if (first == nullptr) return;
    out["first"] = std::to_string(state->m_nObjectCount.load() - before);
    // The second object takes the module's place: the module releases the
    // first, which goes when the test lets it go too.
    Ovo::IGlobalAPIEx_Tul* second = Create(lib, out);
    if (second == nullptr) return;
    out["both"] = std::to_string(state->m_nObjectCount.load() - before);
    out["distinct"] = static_cast<void*>(second) != static_cast<void*>(first) ? "yes" : "no";
    // The module has already let the first object go, so this is its last reference: the result is
    // 0 and its lock goes, taking the difference from 2 to 1.
    out["firstLast"] = std::to_string(first->Release());
    out["afterFirst"] = std::to_string(state->m_nObjectCount.load() - before);
    // The module holds the second.
    out["secondLeft"] = std::to_string(second->Release());
    // The second object is still alive through the module's reference, so its lock makes the
    // answer S_FALSE, 0x00000001.
    out["canUnload"] = Hex(lib.canUnloadNow());
    Ovo::dynaModuleTalvo.Release();
    Ovo::dynaModuleTalvo.Release();
  });
  ASSERT_EQ(r.count("died"), 0u) << r.at("died");
  EXPECT_EQ(r.at("first"), "1");
  EXPECT_EQ(r.at("both"), "2");
  EXPECT_EQ(r.at("distinct"), "yes");
  EXPECT_EQ(r.at("firstLast"), "0");
  EXPECT_EQ(r.at("afterFirst"), "1");
  EXPECT_EQ(r.at("secondLeft"), "1");
  EXPECT_EQ(r.at("canUnload"), "0x00000001");
}
